// The pointing hand that links show: cursor 106 of the system's help program
// winhlp32.exe in the Windows folder. Loaded once and kept for the process;
// nullptr when the help program is missing.
#pragma once

#include <windows.h>

namespace kv::ui {

HCURSOR helpHandCursor();

}  // namespace kv::ui
