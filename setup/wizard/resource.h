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

// Controls of each window, by what they are.
// License Agreement (104)
#define IDC_LICENSE_ACCEPT 1004
#define IDC_LICENSE_DECLINE 1005
#define IDC_LICENSE_TEXT 1006
// Readme Information (105)
#define IDC_README_TEXT 1006
// User Information (106)
#define IDC_USER_NAME 1006
#define IDC_USER_COMPANY 1007
#define IDC_USER_NAME_LABEL 1014
#define IDC_USER_COMPANY_LABEL 1015
// Destination Location (107)
#define IDC_DEST_INSTALL_TO 1004
#define IDC_DEST_BROWSE 1007
#define IDC_DEST_FOLDER 1010
// Setup Type (108)
#define IDC_TYPE_TYPICAL 1004
#define IDC_TYPE_COMPACT 1005
#define IDC_TYPE_CUSTOM 1006
#define IDC_TYPE_TYPICAL_TEXT 1017
#define IDC_TYPE_COMPACT_TEXT 1018
#define IDC_TYPE_CUSTOM_TEXT 1019
// Select Program Folder (109)
#define IDC_FOLDER_NAME 1006
#define IDC_FOLDER_LIST 1007
#define IDC_FOLDER_LIST_LABEL 1016
// Start Copying Files (110)
#define IDC_START_TEXT 1004
#define IDC_START_SETTINGS_LABEL 1005
#define IDC_START_SETTINGS 1006
// Setup Complete (111)
#define IDC_COMPLETE_README 1013
#define IDC_COMPLETE_RUN 1014
// The complete page's boxes of the project's Finish commands: this id and the
// next ones, made when the page opens.
#define IDC_COMPLETE_COMMAND0 1400
// Preparing window (132)
#define IDC_PREPARE_TEXT 1004
#define IDC_PREPARE_BAR 1009
// Splash picture (131)
#define IDC_SPLASH_PICTURE 1004
// Installation progress (133)
#define IDC_PROGRESS_STATUS 1004
#define IDC_PROGRESS_PATH 1005
#define IDC_PROGRESS_BAR 1011
#define IDC_DOWNLOAD_TIME 1021
#define IDC_DOWNLOAD_RATE 1022
#define IDC_DOWNLOAD_BAR 1023
#define IDC_DOWNLOAD_LABEL 1024
// Custom installation (134)
#define IDC_CUSTOM_LIST 1007
// Cancel question (135)
#define IDC_CANCEL_QUESTION 1004

// Messages from the pages to the wizard window
#define WM_KV_ENABLE_NEXT 1061
#define WM_KV_DISABLE_NEXT 1062
