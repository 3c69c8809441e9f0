// The general information page: the project's APPINFO section, and a
// default destination that follows the name and company as they are typed.
#pragma once

#include <memory>
#include <string>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

std::unique_ptr<ui::Page> createGeneralPage(project::Project& project);

}  // namespace kv::pages
