// The system's file-open dialog with a filter written as the builder's
// pages give it, "name|patterns|name|patterns|" (each part may carry blanks
// around it, which are dropped).
//
//     std::string path;
//     if (kv::ui::openFile(hwnd, "BMP Files (*.bmp)|*.bmp |", "*.bmp", path)) use(path);
#pragma once

#include <windows.h>

#include <string>

#include "ui/file_filter.h"

namespace kv::ui {

// True with the chosen file's full path; false when cancelled. `defaultExt`
// may be nullptr or a "*.ext" / "ext" text.
bool openFile(HWND owner, const char* barFilter, const char* defaultExt, std::string& path);

}  // namespace kv::ui
