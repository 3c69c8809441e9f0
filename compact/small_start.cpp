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
// Compiled without link-time optimisation: it defines atexit, which the
// toolchain's own archive members may call, and binutils 2.40 crashes when
// link-time code defines a symbol that such a member calls.
#include <windows.h>

#include <cstdlib>

#include "common/text.h"

// The linker's lists of global constructors and destructors: its script
// writes -1, the functions, then 0. (The toolchain's runner of these lists,
// __main, would also keep a pointer of its own in .data: a section of the
// file for four bytes.)
extern "C" void (*__CTOR_LIST__[])();
extern "C" void (*__DTOR_LIST__[])();

namespace {

// Last to first, as the toolchain's runner does.
void runConstructors() {
    int count = 0;
    while (__CTOR_LIST__[count + 1]) ++count;
    for (; count > 0; --count) __CTOR_LIST__[count]();
}

void runDestructors() {
    for (auto* d = __DTOR_LIST__ + 1; *d; ++d) (*d)();
}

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
    runConstructors();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    char* arguments = const_cast<char*>(kv::cmdline::afterProgramName(GetCommandLineA()));
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, arguments, show);
    // The lists' destructors first: the toolchain's runner registers them
    // after the constructors, so they would be the first to run at exit.
    runDestructors();
    while (exitFunctionCount > 0) exitFunctions[--exitFunctionCount]();
    std::exit(code);
}
