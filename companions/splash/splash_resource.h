// Ids of the multimedia splash player's window and icon.
#pragma once

#define IDI_PLAYER 1
#define IDD_SPLASH_WINDOW 100

#define IDC_BITMAP 1001      // a bitmap picture (static, SS_BITMAP)
#define IDC_GIF 1002         // a GIF, drawn frame by frame
#define IDC_AVI 1003         // an AVI, played by the animation control
