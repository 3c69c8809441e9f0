// setup.exe: the full setup engine. It takes no arguments and works on the
// package in its current folder.
#include <windows.h>

#include "platform/win32/win32_platform.h"
#include "platform/win32/dll_search.h"
#include "setup/wizard/run_setup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    kv::win32::restrictDllSearch();
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    kv::setup::runSetup(instance);
    return 0;
}
