// The main window page: the setup engine's background window (title,
// colour, on or off) and its splash, one bitmap or, in Advanced mode, the
// splash windows of the splash window dialog. Edits MAINWINDOW; the dialog
// edits SPLASH.
#pragma once

#include <memory>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

std::unique_ptr<ui::Page> createMainWindowPage(project::Project& project);

}  // namespace kv::pages
