// The compact engine's resources: numbers and control ids as the package's
// engines have always used them.
#pragma once

#define IDI_WRENLET 128
// The step list's state pictures, deflated (res/make_icons.py).
#define IDR_STEP_ICONS 130

#define IDD_INSTALL 102
#define IDD_PREPARE 129

// Preparation window.
#define IDC_PREPARE_TEXT 1003
#define IDC_PREPARE_BAR 1009

// Installation window.
#define IDC_PROGRESS 1000
#define IDC_BAND 1001
#define IDC_APPNAME 1002
#define IDC_STATUS 1003
#define IDC_PROGRESS_LABEL 1005
#define IDC_STEPS 1007
#define IDC_PATH 1008
#define IDC_LINK 1017
