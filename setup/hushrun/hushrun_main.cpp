// hushrun.exe, the silent engine: the same start-up, unpacking and
// installation as setup.exe, with no window at all and no questions, into the
// default install folder. The exit code tells the outcome (see HushrunExit).
#include <windows.h>
#include <objbase.h>

#include "platform/win32/win32_platform.h"
#include "setup/core/engine_win32.h"
#include "setup/hushrun/hushrun.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::install::restrictDllSearch();
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    // The shell link objects want the component object library; each call
    // of the backend would start it anyway, once is cheaper.
    HRESULT com = CoInitialize(nullptr);
    int code = static_cast<int>(kv::install::runSilent());
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
