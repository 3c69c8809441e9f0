// Resource ids of glimwright.exe. Dialog numbers and control ids are the
// designer's own, shared by the windows and the tests that drive them.
#pragma once

#define IDI_GLIMWRIGHT 1

#define IDD_CHOOSER 102
#define IDD_TITLE_PAGE 105
#define IDD_MAIN 129
#define IDD_NEW_PROJECT 130
#define IDR_MAIN_MENU 132
#define IDD_FUNCTIONS_PAGE 140
#define IDD_ABOUT_COMMAND_LINE 150
#define IDD_OPTIONS 158

// Header band and its two labels (chooser and main window).
#define IDC_BAND 1002
#define IDC_BAND_TITLE 1132
#define IDC_BAND_TEXT 1133

// Project chooser 102.
#define IDC_NEW_PROJECT 1001
#define IDC_PROJECTS 1046

// New Project 130.
#define IDC_PROJECT_NAME 1000
#define IDC_PROJECT_DESCRIPTION 1001

// Main window 129.
#define IDC_BACK 1000
#define IDC_NEXT 1001
#define IDC_TREE 1013
#define IDC_PAGE_AREA 1057
#define IDC_HELP_VIEW 1058  // the help pages, over the page area
#define IDC_TOOLBAR 1059

// Title page 105.
#define IDC_PICTURE 1000
#define IDC_PICTURE_BROWSE 1001
#define IDC_KIND_PICTURE 1002
#define IDC_KIND_TEXT 1003
#define IDC_KIND_ANIMATION 1004
#define IDC_TITLE_TEXT 1005
#define IDC_ANIMATION 1006
#define IDC_ANIMATION_BROWSE 1007
#define IDC_ANIMATED_GIF 1008
#define IDC_WINDOWS_AVI 1009
#define IDC_SOUND 1010
#define IDC_SOUND_BROWSE 1011
#define IDC_PLAY_SOUND 1012
#define IDC_STRETCH_NOTE 1013

// Functions page 140.
#define IDC_CAPTION 1000
#define IDC_ADD 1001
#define IDC_PANE_TEXT 1005
#define IDC_PANE_BROWSE 1007
#define IDC_ABOUT_SPECIFIERS 1008
#define IDC_COMMAND_LINE 1011
#define IDC_FUNCTIONS 1046

// Options 158.
#define IDC_OUTPUT_ROOT 1000
#define IDC_BROWSE 1001
#define IDC_OPTIONS_BAND 1002
#define IDC_OPTIONS_TITLE 1003
#define IDC_OPTIONS_TEXT 1004

// Menu 132 and the pop-up menus.
#define ID_FILE_NEW 32771
#define ID_FILE_LOAD 32772
#define ID_FILE_SAVE 32773
#define ID_FILE_EXIT 32774
#define ID_OPTIONS_LOCATION 32775
#define ID_HELP_CONTENTS 32776
#define ID_HELP_ABOUT 32777
#define ID_DELETE_PROJECT 32778
#define ID_DELETE_FUNCTION 32779
