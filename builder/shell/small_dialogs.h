// The builder's small windows: the first-run welcome (303), the loading
// window (275) on its own user-interface thread, the options (306) and the
// about box (100).
#pragma once

#include <windows.h>

namespace kv::shell {

// Shows the first-run welcome; FIRSTTIME follows its check box.
void runFirstRun();

// The loading window while a project opens: started on a thread of its
// own, closed by the main window's first timer tick (WM_USER + 54).
void startLoadingWindow();
void finishLoadingWindow();

// Tools -> Options: PATHSETUP.
void runOptions(HWND owner);

void runAbout(HWND owner);

}  // namespace kv::shell
