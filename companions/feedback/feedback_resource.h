// Ids of feedback.exe's window and icon.
#pragma once

#define IDI_FEEDBACK 1
#define IDD_FEEDBACK 100

#define IDC_PRODUCT 1001   // "Corvantis Kestrova 1.4"
#define IDC_SYSTEM 1002    // "Windows 10.0 (build 19045)"
#define IDC_TEXT 1003      // the feedback
#define IDC_EMAIL 1004     // the sender's address, optional
#define IDC_SEND IDOK
