// The Options dialog of the builder and of the welcome designer: the output
// root in a box with Browse (the folder chooser) under a header band. Each
// program keeps its own template; the ids say where its parts are. OK takes
// the box's text as it stands: the build makes the folder when it needs it.
//
//     std::string root = settings::read(settings::kPathSetup);
//     if (ui::runOptionsDialog(owner, kOptionsIds, root)) settings::write(settings::kPathSetup, root);
#pragma once

#include <windows.h>

#include <string>

namespace kv::ui {

struct OptionsIds {
    int dialog;
    int band, title, subtitle;  // the header band and the two texts on it
    int folder;                 // the output root's box
    int browse;
};

// Shows the dialog over `owner` with `folder` in the box. True, with the
// box's text in `folder`, when the user left with OK.
bool runOptionsDialog(HWND owner, const OptionsIds& ids, std::string& folder);

}  // namespace kv::ui
