/*
 * Takes the cursor from a module loaded as data only and caches the outcome of the first call, a
 * failure included.
 */
#include "ui/help_cursor.h"

#include <string>

namespace kv::ui {

HCURSOR helpHandCursor() {
    static HCURSOR cursor = [] {
        char folder[MAX_PATH];
        UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return HCURSOR(nullptr);
        std::string path = std::string(folder) + "\\winhlp32.exe";
        HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!module) return HCURSOR(nullptr);
        HCURSOR c = LoadCursorA(module, MAKEINTRESOURCEA(106));
        // The copy stays valid after FreeLibrary unloads the module.
        HCURSOR copy = c ? CopyCursor(c) : nullptr;
        FreeLibrary(module);
        return copy;
    }();
    return cursor;
}

}  // namespace kv::ui
