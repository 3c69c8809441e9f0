// Message boxes as the suite shows them: a box without a caption of its own
// carries the program's name.
#pragma once

#include <windows.h>

#include <string>

namespace kv::ui {

// MessageBoxA with `caption`, or the program's name when it is nullptr.
int messageBox(HWND owner, const std::string& text, UINT style = MB_OK,
               const char* caption = nullptr);

}  // namespace kv::ui
