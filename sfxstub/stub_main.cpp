// The self-extractor: unpacks the image appended to its own file into a new
// private folder of its own below the temporary folder, starts setup.exe
// from there, waits for it and removes the folder. It never shows a message;
// whatever fails, the start of a missing setup.exe is the end.
#include <windows.h>
#include <shellapi.h>

#include "builder/package/single_image.h"
#include "platform/win32/private_folder.h"
#include "platform/win32/dll_search.h"

namespace {

// Starts setup.exe in `folder` (through the shell, which asks for the
// administrator rights the engine requests) and waits until it ends.
void runSetup(const char* folder) {
    char program[MAX_PATH + 16];
    if (lstrlenA(folder) >= MAX_PATH) return;
    lstrcpyA(program, folder);
    lstrcatA(program, "setup.exe");
    // The shell would say that it is missing; the stub says nothing.
    if (GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES) return;
    SHELLEXECUTEINFOA run;
    for (unsigned i = 0; i < sizeof run; ++i) reinterpret_cast<char*>(&run)[i] = 0;
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.lpVerb = "open";
    run.lpFile = program;
    run.lpDirectory = folder;
    run.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&run) || !run.hProcess) return;
    WaitForSingleObject(run.hProcess, INFINITE);
    CloseHandle(run.hProcess);
}

}  // namespace

// The image's entry point: no C run-time, so no main.
extern "C" __attribute__((force_align_arg_pointer)) void WinMainCRTStartup() {
    // Before any DLL is loaded by name: the folder the image was started
    // from (a download folder) holds whatever was downloaded beside it.
    kv::win32::restrictDllSearch();
    const int kTempSize = 150;
    char temp[kTempSize];
    // Room for "kv" + 8 digits + "\setup.exe" behind the longest temporary folder.
    char folder[kTempSize + 32];
    const DWORD n = GetTempPathA(kTempSize, temp);
    // A folder of this run only, that no other user can have prepared or
    // can write into while setup runs; the files go with it at the end.
    if (n > 0 && n < static_cast<DWORD>(kTempSize) &&
        kv::win32::createUniquePrivateFolder(temp, "kv", folder, sizeof folder)) {
        SetCurrentDirectoryA(folder);
        {
            // On the stack: a global would be stored in the file as 130 KB of zeros.
            kv::sfx::SingleImage image;
            image.extractAll(folder, nullptr, nullptr);
        }
        runSetup(folder);
        // Out of the folder, so that it can go.
        SetCurrentDirectoryA(temp);
        kv::win32::removeFolderTree(folder);
    }
    ExitProcess(0);
}
