// Dialog templates, controls, icons and pictures of the full setup engine.
#pragma once

// Windows
#define IDD_WIZARD 102
#define IDD_WELCOME 103
#define IDD_LICENSE 104
#define IDD_README 105
#define IDD_USER 106
#define IDD_DESTINATION 107
#define IDD_SETUPTYPE 108
#define IDD_FOLDER 109
#define IDD_START 110
#define IDD_COMPLETE 111
#define IDD_SPLASH 131
#define IDD_PREPARE 132
#define IDD_PROGRESS 133
#define IDD_CUSTOM 134
#define IDD_CANCEL 135
#define IDD_RESTART 140

// Icons and pictures
#define IDI_SETUP 128
#define IDB_WELCOME 130
#define IDI_HEADER 136
#define IDI_RESTART 141

// Wizard window
#define IDC_NEXT 3
#define IDC_BACK 4
#define IDC_CANCEL_FINISH 1031

// Shared by the pages
#define IDC_BAND 1001
#define IDC_TITLE 1002
#define IDC_SUBTITLE 1003
#define IDC_PICTURE 1026
#define IDC_HEADER_ICON 1028

// Page controls (each page gives its own meaning to the numbers)
#define IDC_1004 1004
#define IDC_1005 1005
#define IDC_1006 1006
#define IDC_1007 1007
#define IDC_1009 1009
#define IDC_1010 1010
#define IDC_1011 1011
#define IDC_1013 1013
#define IDC_1014 1014
#define IDC_1015 1015
#define IDC_1016 1016
#define IDC_1017 1017
#define IDC_1018 1018
#define IDC_1019 1019
#define IDC_1021 1021
#define IDC_1022 1022
#define IDC_1023 1023
#define IDC_1024 1024

// Messages from the pages to the wizard window
#define WM_KV_ENABLE_NEXT 1061
#define WM_KV_DISABLE_NEXT 1062
