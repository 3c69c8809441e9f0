// The self-extractor: unpacks the image appended to its own file into
// <temp>installtemp\ and opens setup.exe from there. It never shows a
// message; whatever fails, the shell's open of a missing setup.exe is the end.
#include <windows.h>
#include <shellapi.h>

#include "builder/package/single_image.h"

namespace {

// Appends `text` when it fits (terminator included); false otherwise.
bool append(char* buffer, int size, const char* text) {
    int at = lstrlenA(buffer);
    const int n = lstrlenA(text);
    if (at + n >= size) return false;
    for (int i = 0; i <= n; ++i) buffer[at + i] = text[i];
    return true;
}

}  // namespace

// The image's entry point: no C run-time, so no main.
extern "C" __attribute__((force_align_arg_pointer)) void WinMainCRTStartup() {
    const int kTempSize = 150;
    // Room for "installtemp\setup.exe" behind the longest temporary folder.
    char folder[kTempSize + 32];
    const DWORD n = GetTempPathA(kTempSize, folder);
    if (n > 0 && n < static_cast<DWORD>(kTempSize)) {
        append(folder, sizeof folder, "installtemp");
        CreateDirectoryA(folder, nullptr);
        append(folder, sizeof folder, "\\");
        SetCurrentDirectoryA(folder);
        // On the stack: a global would be stored in the file as 130 KB of zeros.
        kv::sfx::SingleImage image;
        image.extractAll(folder, nullptr, nullptr);
        Sleep(3000);
        append(folder, sizeof folder, "setup.exe");
        ShellExecuteA(nullptr, "open", folder, nullptr, nullptr, SW_SHOWNORMAL);
    }
    ExitProcess(0);
}
