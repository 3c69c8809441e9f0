// The builder's dialogs, each entered through one function: the project
// chooser, the new project dialog (with the Visual Basic import), the build
// dialog and the two commands that run it, Build and Preview Installation.
//
// The start of the builder, when no project was named on its command line:
//
//     class Shell : public kv::dialogs::ChooserHost {
//         bool runMainWindow(const std::string& path, const NewProjectResult* created) override {
//             ... load or create the project, run the main window ...
//             return backToChooser;  // New Project or Load Project was chosen there
//         }
//     };
//     kv::dialogs::runProjectChooser(nullptr, context, shell);
//
// Build ("Next >" as "Build" saves the pages first; the toolbar's Build does not):
//
//     kv::dialogs::buildProject(mainWindow, kv::dialogs::buildSettingsFor(projectPath), context);
//
// Preview Installation (after saving the pages):
//
//     kv::dialogs::previewProject(mainWindow, kv::dialogs::buildSettingsFor(projectPath), context);
#pragma once

#include <windows.h>

#include <string>

#include "builder/dialogs/build_flow.h"
#include "builder/dialogs/new_project.h"

namespace kv::dialogs {

struct DialogsContext {
    std::string installFolder;  // PATH of the settings key
    bool portuguese = false;    // the interface language (morvane.txt)
    HINSTANCE module = nullptr; // holds the templates; nullptr: the program
};

// --- project chooser (dialog 176) ----------------------------------------------------

class ChooserHost {
public:
    virtual ~ChooserHost() = default;
    // Runs the main window for the project at `projectPath`, opened from the
    // list (`created` null) or just made by the new project dialog. The
    // chooser is hidden meanwhile. Returns the back-to-chooser flag: true
    // brings the chooser back with its list read afresh, false ends it.
    virtual bool runMainWindow(const std::string& projectPath, const NewProjectResult* created) = 0;
};

// Modal; returns when the user leaves the builder (Cancel, or a main window
// that did not ask for the chooser again).
void runProjectChooser(HWND owner, const DialogsContext& context, ChooserHost& host);

// --- new project (dialog 153) and Visual Basic import (dialog 346) ----------------------

// True with `result` filled when the dialog ended with OK (or an import's
// "Process"); the stock language file is then the pending language file.
bool runNewProjectDialog(HWND owner, const DialogsContext& context, NewProjectResult& result);

// The import alone: asks for the .vbp file (unless `vbpPath` is given),
// shows the report, and on "Process" fills `result`. A file that cannot be
// read is said so and changes nothing (false).
bool runVbImportDialog(HWND owner, const DialogsContext& context, ImportedProgram& result,
                       const std::string& vbpPath = std::string());

// --- build dialog (dialog 340) and Preview ------------------------------------------------

struct BuildResult {
    build::BuildOutcome outcome = build::BuildOutcome::Stopped;
    std::string outputFolder;  // remembered for Preview once Finish ran
    std::string setupPath;
};

// The settings of a build: the project, PATH as the install folder and the
// output root (PATHSETUP, or its default, made on first use).
build::BuildSettings buildSettingsFor(const std::string& projectPath);

// The dialog alone: runs the build of `settings` as the project file says.
BuildResult runBuildDialog(HWND owner, const build::BuildSettings& settings, const DialogsContext& context);

// Build: [APPINFO] Preview = "NO", then the build dialog.
BuildResult buildProject(HWND owner, const build::BuildSettings& settings, const DialogsContext& context);

// Preview Installation: the overwrite warning on the first preview after a
// Build, [APPINFO] Preview = "YES", the build (the dialog closes by itself),
// then the package's setup.exe started in its folder while `mainWindow` is
// minimised, waited for, and deleted. False when no setup.exe was run.
bool previewProject(HWND mainWindow, const build::BuildSettings& settings, const DialogsContext& context);

}  // namespace kv::dialogs
