// Message boxes as the suite shows them: a box without a caption of its own
// carries the program's name.
#pragma once

#include <windows.h>

#include <string>

namespace kv::ui {

// A message box with `caption`, or the program's name when it is nullptr;
// both texts in the program's text code page (controls.h).
int messageBox(HWND owner, const std::string& text, UINT style = MB_OK,
               const char* caption = nullptr);

}  // namespace kv::ui
