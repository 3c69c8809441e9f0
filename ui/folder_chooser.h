// The folder chooser: the system's folder browser for file-system folders
// with a one-line box above the tree that shows the selected folder and can
// be typed in. OK checks the typed path: an invalid one is refused, a
// missing one may be created level by level after a question.
#pragma once

#include <windows.h>

#include <string>

#include "ui/folder_path.h"

namespace kv::ui {

// The typed-path box's control id inside the browser window.
constexpr int kChooserPathBoxId = 14150;

struct FolderChooser {
    std::string title;   // the browser window's caption
    std::string prompt;  // the text above the tree
    // In: the folder preselected (and shown in the box). Out: the path OK
    // accepted, exactly as typed.
    std::string path;
    FolderMessages messages;  // of the questions OK may ask

    // True when the user left with OK.
    bool run(HWND owner);
};

}  // namespace kv::ui
