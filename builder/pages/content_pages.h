// The builder's content pages, for the main window: files and components
// (133), INI files (137), folder and icons (142), requirements (144),
// registry files (177) and environment variables (287). Each page edits the
// project record it is given.
#pragma once

#include <memory>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

// The page on template `templateId`, or nullptr when it is none of these.
std::unique_ptr<ui::Page> createContentPage(int templateId, project::Project& project);

// After a new project's defaults: the runtime files of the process state
// and the application's executable join the files, and the files page shows
// the application folder.
void fillNewProject(project::Project& project);
// True once after fillNewProject (the files page asks when it first shows).
bool takeNewProjectFolder();

}  // namespace kv::pages
