// KestrovaMM.exe, the multimedia splash player. The setup engine starts it
// from its temporary folder with "BEFORE \"<data.tag>\"" before the wizard
// and "AFTER \"<data.tag in the install folder>\"" on Finish, and waits for
// it to end. It shows that window of [SPLASH] and ends when the window
// closes; a window that is not used ends it at once. The exit code carries
// nothing: the installation goes on however the window was closed.
#include <windows.h>

#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"
#include "companions/splash/splash_logic.h"
#include "companions/splash/splash_window.h"
#include "platform/win32/win32_platform.h"
#include "ui/controls.h"

namespace {

std::string programFolder() {
    char path[MAX_PATH] = "";
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return std::string();
    return kv::path::folder(path);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::Win32Platform machine;
    kv::setPlatform(&machine);

    kv::splash::Command command;
    if (!kv::splash::parseCommandLine(GetCommandLineA(), command)) return 0;
    kv::profile::Document data;
    data.load(command.dataFile);
    const kv::splash::WindowSettings settings = kv::splash::readWindow(data, command.when);
    if (!settings.used) return 0;

    kv::ui::initCommonControls();
    kv::project::AppInfo app;
    kv::project::loadAppInfo(data, app, kv::project::Reader::Engine);
    const std::string caption = app.name.empty() ? "Corvantis Kestrova" : app.name;
    kv::splash::CSplashWindow window(settings, caption, kv::path::folder(command.dataFile), programFolder());
    window.runModal(nullptr);
    return 0;
}
