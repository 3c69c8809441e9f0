// A dialog from a resource template, as every program of the suite shows
// them. "rcprobe.exe N" shows it and closes it by itself with exit code N, so
// one run proves the whole chain: compiler, resource compiler, static link,
// the dialog manager and the exit code coming back.
#include <windows.h>

#include <cstdlib>

#include "rcprobe_ids.h"

namespace {

// Exit codes that say which link of the chain broke.
const int kWrongTemplate = 200;  // the dialog is not the one in our resources
const int kNoDialog = 201;       // the dialog could not be created at all

int g_exitCode = 0;
bool g_closeByItself = false;

INT_PTR CALLBACK probeProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            char text[64] = "";
            GetDlgItemTextA(dlg, IDC_PROBE_TEXT, text, sizeof text);
            if (lstrcmpA(text, "Kestrova resource probe") != 0) g_exitCode = kWrongTemplate;
            // Close from the message loop, so the dialog really ran.
            if (g_closeByItself) SetTimer(dlg, 1, 100, nullptr);
            return TRUE;
        }
        case WM_TIMER:
            KillTimer(dlg, 1);
            EndDialog(dlg, g_exitCode);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
                EndDialog(dlg, g_exitCode);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    if (commandLine && *commandLine) {
        g_closeByItself = true;
        g_exitCode = std::atoi(commandLine);
    }
    INT_PTR r = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PROBE), nullptr, probeProc, 0);
    return r == -1 ? kNoDialog : static_cast<int>(r);
}
