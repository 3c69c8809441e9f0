// The splash window dialog: the before-install and after-install windows of
// the multimedia splash player, kept in SPLASH.
#pragma once

#include <windows.h>

#include "common/project.h"

namespace kv::pages {

// Shows `splash`; OK stores every control back into it under the key the
// dialog read it from, Cancel leaves it as it was. `projectFileExists`:
// the project has been saved at least once.
bool runSplashDialog(HWND owner, project::Splash& splash, bool projectFileExists);

}  // namespace kv::pages
