// The build settings page: the project's BUILD section (media type, media
// size, the three check boxes and the setup style).
#pragma once

#include <memory>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

std::unique_ptr<ui::Page> createBuildSettingsPage(project::Project& project);

}  // namespace kv::pages
