// The start of the programs a package carries and of the welcome player, in
// place of the MinGW start-up code (linked with -nostartfiles, see
// cmake/engine_build.cmake). That code prepares what these programs never
// use: the C argument vector and environment copy, thread-local storage and
// its callbacks, run-time relocation of imported data, its own exception
// filter. It costs about 10 KB in every engine. msvcrt.dll sets up its heap
// and streams itself when it is loaded, so this start only has to run the
// global constructors, call WinMain as the system would, run the destructors
// and leave through exit(), which flushes the streams.
//
// Compiled without link-time optimisation: the toolchain's constructor
// runner (__main, an archive member) calls atexit below, and binutils 2.40
// crashes when link-time code defines a symbol that such a member calls.
#include <windows.h>

#include <cstdlib>

#include "common/text.h"

extern "C" void __main();  // the compiler's runner of the global constructors

namespace {

// The destructors of global and function-local objects, registered as they
// are constructed. The MinGW start-up code keeps this list; msvcrt.dll's own
// atexit cannot be called from here without that code's run-time relocation
// on 64-bit Windows. The engines have a handful of such objects.
constexpr int kMaxExitFunctions = 32;
void (*exitFunctions[kMaxExitFunctions])();
int exitFunctionCount = 0;

}  // namespace

extern "C" int atexit(void (*function)()) {
    if (exitFunctionCount == kMaxExitFunctions) return -1;
    exitFunctions[exitFunctionCount++] = function;
    return 0;
}

// Named as the linker expects a windowed program's entry.
extern "C" int WinMainCRTStartup() {
    __main();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    char* arguments = const_cast<char*>(kv::cmdline::afterProgramName(GetCommandLineA()));
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, arguments, show);
    while (exitFunctionCount > 0) exitFunctions[--exitFunctionCount]();
    std::exit(code);
}
