// The project chooser (dialog 102) and the New Project dialog (130): how the
// designer starts, and what File > New Project and Load Project run again.
//
//     kv::welcome::Project project;
//     if (!kv::welcome::chooseProject(owner, installFolder, project)) return;  // Cancel
#pragma once

#include <windows.h>

#include <string>

namespace kv::welcome {

// The project the designer edits.
struct Project {
    std::string name;
    std::string file;  // "<install folder>\<name>.wel"; made at the first save
    std::string description;
    // Set by New Project: the pages start empty instead of reading the file.
    bool isNew = false;
    // A new project took the name of an existing one and the user agreed to
    // replace it: the first save starts the file afresh.
    bool replacesExisting = false;
};

// Runs the chooser. True, with `project` set, when a project was opened
// (double-click) or created (New Project, OK); false on Cancel, leaving
// `project` as it was.
bool chooseProject(HWND owner, const std::string& installFolder, Project& project);

}  // namespace kv::welcome
