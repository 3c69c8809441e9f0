// Template, control ids and icons of the build settings page.
#pragma once

#define IDD_BUILD_SETTINGS_PAGE 338

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDC_BS_HELP 1001
#define IDC_BS_SIZE 1002
#define IDC_BS_STYLE 1011
#define IDC_BS_MEDIA 1046
#define IDC_BS_AUTORUN 1061
#define IDC_BS_COMPRESS 1065
#define IDC_BS_GLIMWRIGHT 1066
#define IDC_BS_STYLE_GROUP 1113
#define IDC_BS_SIZE_GROUP 1114
#define IDC_BS_MEDIA_GROUP 1115
#define IDC_BS_PICTURE 1146
#define IDC_BS_SIZE_LABEL 1156
// "Include Glimwright"'s welcome project ([BUILD] 7) and its label.
#define IDC_BS_WELCOME 1157
#define IDC_BS_WELCOME_LABEL 1158
#define IDI_MEDIA_SINGLE 3380
#define IDI_MEDIA_PACKAGE 3381
#define IDI_MEDIA_CD 3382
#define IDI_MEDIA_DVD 3383
#define IDI_MEDIA_CUSTOM 3384
