// Dialog, controls, icon, picture and strings of the update client.
#pragma once

#define IDD_FRESHET 102
#define IDI_FRESHET 128
#define IDR_ANIMATION 130

#define IDC_BAND 1000
#define IDC_APPNAME 1001
#define IDC_STATUS 1002
#define IDC_PICTURE 1003
#define IDC_MESSAGE 1004
#define IDC_PROGRESS 1005
#define IDC_TIMELEFT 1006
#define IDC_RATE 1007

#define IDS_SOCKETS_FAILED 103
