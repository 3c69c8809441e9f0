// Where the shell enters the dialogs of builder/dialogs: the project
// chooser with its new project dialog, and the build dialog with Build and
// Preview Installation.
#pragma once

#include <windows.h>

#include <string>

namespace kv::shell {

// The shell side of the chooser: runs the main window on state()'s project
// (opened from the list, or just created: state().newProject) and returns
// the back-to-chooser flag.
class MainWindowRunner {
public:
    virtual ~MainWindowRunner() = default;
    virtual bool runMainWindow(bool openedFromList) = 0;
};

// The project chooser until the user leaves the builder.
void runChooser(MainWindowRunner& runner);
// Build: [APPINFO] Preview = "NO", then the build dialog on the project
// file as it is on disk.
void runBuild(HWND owner, const std::string& projectPath);
// Preview Installation (the project saved before): the warning after a
// Build, Preview = "YES", the build, the package's setup.exe run while the
// window is minimised, then deleted.
void runPreview(HWND owner, const std::string& projectPath);

}  // namespace kv::shell
