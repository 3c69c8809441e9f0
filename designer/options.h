// The Options dialog (158): the output root, PATHSETUP, with the folder
// chooser the builder uses. OK writes the box's text as it stands.
#pragma once

#include <windows.h>

namespace kv::welcome {

void runOptions(HWND owner);

}  // namespace kv::welcome
