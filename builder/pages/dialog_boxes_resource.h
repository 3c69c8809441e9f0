// Control ids of the dialog boxes page (template 178), its full preview
// (template 134) and the compact installation dialog that "Configure Types"
// opens (template 285).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_DIALOG_BOXES_PAGE 178
#define IDC_DB_BROWSE 1000
#define IDC_DB_FULL_PREVIEW 1001
#define IDC_DB_FILE 1002
#define IDC_DB_CONFIGURE_TYPES 1003
#define IDC_DB_NAME_AND_COMPANY 1008
#define IDC_DB_BANNER_FILE 1010
#define IDC_DB_BANNER_BROWSE 1011
#define IDC_DB_LIST 1046
#define IDC_DB_INFORMATION 1051
#define IDC_DB_INFORMATION_TYPE 1052
#define IDC_DB_SHOW_README_OPTION 1061   // COMPLETE3
#define IDC_DB_RESTART_YES 1063          // COMPLETE1
#define IDC_DB_RESTART_NO 1064           // COMPLETE2
#define IDC_DB_SHOW_PROGRAM_OPTION 1065  // COMPLETE4
#define IDC_DB_RUN_PROGRAM 1066          // COMPLETE6
#define IDC_DB_RUN_README 1067           // COMPLETE5
#define IDC_DB_NO_BANNER 1068
#define IDC_DB_RESTART_LABEL 1069
#define IDC_DB_TITLE 1132
#define IDC_DB_PREVIEW 1146
#define IDC_DB_DIALOGS_GROUP 1120
#define IDC_DB_PROPERTIES_GROUP 1121
#define IDC_DB_BANNER_GROUP 1122

#define IDD_DIALOG_PREVIEW 134
#define IDC_DP_PICTURE 1000

#define IDD_SETUP_TYPE_FILES 285
#define IDC_ST_FILES 1000
#define IDC_ST_CHOSEN 1001
#define IDC_ST_ADD 1002
#define IDC_ST_REMOVE 1003
