// Resource ids of welcome.exe.
#pragma once

#define IDI_WELCOME 1
#define IDD_WELCOME 100

#define IDC_TITLE 1000      // the title area: picture, text or GIF animation
#define IDC_ANIMATION 1001  // the AVI animation control over the title area
#define IDC_BUTTON0 1100    // the four buttons: IDC_BUTTON0 + i
