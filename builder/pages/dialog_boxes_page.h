// The dialog boxes page: which wizard pages the end user steps through and
// each page's options (DIALOG), the Welcome page's left bitmap and the top
// banner (three MAINWINDOW keys); "Configure Types" edits SETUPTYPE.
#pragma once

#include <windows.h>

#include <memory>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

std::unique_ptr<ui::Page> createDialogBoxesPage(project::Project& project);

// "Configure the minimal installation files...": OK keeps the chosen files
// in the project's SETUPTYPE, which its save writes; false when cancelled.
bool runSetupTypeFiles(HWND owner, project::Project& project);

}  // namespace kv::pages
