// setup.exe: the full setup engine. It takes no arguments and works on the
// package in its current folder.
#include <windows.h>

#include <cstdlib>

#include "platform/win32/win32_platform.h"
#include "setup/core/engine_win32.h"
#include "setup/wizard/run_setup.h"

// No exception leaves the engine; the run-time's default handler for one
// that would (it prints the demangled type name) is not worth its 46 KB.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    kv::install::restrictDllSearch();
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    kv::setup::runSetup(instance);
    return 0;
}
