// kestrova.exe: the builder's start-up. Settings from the machine-wide key,
// the first-run welcome, the interface language, then the project named on
// the command line or the project chooser.
#include <windows.h>
#include <ole2.h>

#include "builder/shell/dialog_entries.h"
#include "builder/shell/main_window.h"
#include "builder/shell/shell_logic.h"
#include "builder/shell/small_dialogs.h"
#include "common/suite_settings.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "ui/controls.h"

namespace kv::shell {

namespace {

class Shell : public MainWindowRunner {
public:
    bool runMainWindow(bool openedFromList) override {
        ProcessState& s = state();
        s.backToChooser = false;
        if (openedFromList) startLoadingWindow();
        CMainWindow window;
        window.runModal(nullptr);
        // A window that never reached its first tick leaves no loading window behind.
        finishLoadingWindow();
        const bool back = s.backToChooser;
        s.backToChooser = false;
        return back;
    }
};

int runBuilder(const std::string& commandLine) {
    // The folder picker and the shell's calls want COM on this thread.
    OleInitialize(nullptr);
    ui::initCommonControls();
    ProcessState& s = state();
    // PATH is read before the first-run welcome, which shows a page of the
    // install folder.
    s.installFolder = settings::read(settings::kPath);
    if (settings::read(settings::kFirstTime).empty()) runFirstRun();
    s.fastLoad = settings::read(settings::kFastLoad);
    s.portuguese = portugueseInterface(s.installFolder);

    Shell shell;
    const std::string project = projectFromCommandLine(commandLine);
    if (!project.empty()) {
        s.projectPath = project;
        if (!shell.runMainWindow(false)) {
            OleUninitialize();
            return 0;
        }
    }
    runChooser(shell);
    OleUninitialize();
    return 0;
}

}  // namespace

}  // namespace kv::shell

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    static kv::Win32Platform platform;
    kv::setPlatform(&platform);
    return kv::shell::runBuilder(commandLine ? commandLine : "");
}
