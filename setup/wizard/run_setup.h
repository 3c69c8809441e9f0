// The full setup engine from start to end: data loading, preparation window,
// background window, requirement checks, wizard. The exit code is 0 on every
// path.
#pragma once

#include <windows.h>

namespace kv::setup {

int runSetup(HINSTANCE module);

}  // namespace kv::setup
