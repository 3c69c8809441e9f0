// The text and messages page (105), the ODBC resources page (286) and the
// update page (107).
#pragma once

#include <memory>

#include "common/project.h"
#include "ui/page.h"

namespace kv::pages {

std::unique_ptr<ui::Page> createTextPage();
std::unique_ptr<ui::Page> createOdbcPage();
std::unique_ptr<ui::Page> createUpdatePage(project::Project& project);

}  // namespace kv::pages
