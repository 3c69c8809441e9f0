/*
 * Runs the system's open dialog on a converted filter and hands back the chosen path.
 */
#include "ui/open_file.h"

#include <commdlg.h>

namespace kv::ui {

bool openFile(HWND owner, const char* barFilter, const char* defaultExt, std::string& path) {
    const std::string filter = systemFilter(barFilter);
    // Both forms end up alike: "*.bmp" is cut to "bmp", and "bmp" passes unchanged.
    std::string ext = defaultExt ? defaultExt : "";
    // The dialog wants the extension alone.
    if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // A dialog that fails returns false just as a cancelled one does; `path` keeps its old value.
    if (!GetOpenFileNameA(&ofn)) return false;
    path = file;
    return true;
}

}  // namespace kv::ui
