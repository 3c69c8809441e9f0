/*
 * Connects the shell with the project chooser and the build and preview dialogs. With
 * KV_WITH_DIALOGS defined, the dialogs get their context from state(), and ChooserBridge carries
 * the user's choice back into state() before it starts the main window. Without it the same three
 * functions only show a message, so callers need no condition of their own.
 */
#include "builder/shell/dialog_entries.h"

#include "builder/shell/shell_logic.h"

#ifdef KV_WITH_DIALOGS

#include "builder/dialogs/dialogs.h"

namespace kv::shell {

namespace {

dialogs::DialogsContext context() {
    dialogs::DialogsContext c;
    c.installFolder = state().installFolder;
    c.portuguese = state().portuguese;
    return c;
}

class ChooserBridge : public dialogs::ChooserHost {
public:
    // Keeps a reference only, so the runner must outlive the bridge; runChooser holds both for the
    // length of the call.
    explicit ChooserBridge(MainWindowRunner& runner) : runner_(runner) {}
    bool runMainWindow(const std::string& projectPath, const dialogs::NewProjectResult* created) override {
        ProcessState& s = state();
        s.projectPath = projectPath;
        // Cleared for every project, so that the files and executable of one created earlier do
        // not carry over to one opened from the list.
        s.runtimeFiles.clear();
        s.importedExecutable.clear();
        if (created) {
            s.newProject = true;
            s.projectName = created->name;
            s.newLanguage = created->language;
            s.newDescription = created->description;
            s.runtimeFiles = created->runtimeFiles.files;
            s.importedExecutable = created->executable;
        }
        // A null created means the project came from the list, which is what the runner's flag
        // asks.
        return runner_.runMainWindow(created == nullptr);
    }

private:
    MainWindowRunner& runner_;
};

}  // namespace

void runChooser(MainWindowRunner& runner) {
    ChooserBridge bridge(runner);
    dialogs::runProjectChooser(nullptr, context(), bridge);
}

void runBuild(HWND owner, const std::string& projectPath) {
    dialogs::buildProject(owner, dialogs::buildSettingsFor(projectPath), context());
}

void runPreview(HWND owner, const std::string& projectPath) {
    dialogs::previewProject(owner, dialogs::buildSettingsFor(projectPath), context());
}

}  // namespace kv::shell

#else

#include "ui/message_box.h"

// This tree has no builder/dialogs yet: the builder opens a project named
// on its command line and says that it cannot choose, create or build one.
namespace kv::shell {

void runChooser(MainWindowRunner&) {
    ui::messageBox(nullptr,
                   "This build of Kestrova has no project chooser: start kestrova.exe with a project file (.psi).",
                   MB_OK | MB_ICONINFORMATION);
}

void runBuild(HWND owner, const std::string&) {
    ui::messageBox(owner, "This build of Kestrova has no build dialog: build the project with kestrova-build.",
                   MB_OK | MB_ICONINFORMATION);
}

// The path is not used; Preview gives the same message as Build.
void runPreview(HWND owner, const std::string& projectPath) { runBuild(owner, projectPath); }

}  // namespace kv::shell

#endif
