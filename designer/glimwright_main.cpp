// glimwright.exe, the welcome designer: the project chooser first (Cancel
// ends the program), then the main window on the chosen project.
#include <windows.h>
#include <ole2.h>

#include "common/suite_settings.h"
#include "designer/chooser.h"
#include "designer/main_window.h"
#include "platform/win32/win32_platform.h"
#include "ui/controls.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    kv::ui::initCommonControls();
    // The picture loader, the file dialogs and the folder browser.
    OleInitialize(nullptr);

    const std::string installFolder = kv::settings::read(kv::settings::kPath);
    kv::welcome::Project project;
    if (kv::welcome::chooseProject(nullptr, installFolder, project))
        kv::welcome::CMainWindow(installFolder, project).runModal(nullptr);
    OleUninitialize();
    return 0;
}
