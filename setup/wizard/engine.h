// The full setup engine's process-wide state: the start-up record, the
// setup data's wizard settings, the texts of the windows, and the values
// the pages hand on to the installation. It lives for the whole run.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/profile.h"
#include "common/project.h"
#include "setup/core/installation.h"
#include "setup/core/startup.h"
#include "setup/wizard/wizard_logic.h"

namespace kv::setup {

struct Engine {
    install::StartupRecord rec;
    profile::Document data;      // the setup data file
    project::AppInfo appInfo;    // [APPINFO] as the engines read it
    project::Dialog dialog;      // [DIALOG] as the engines read it
    std::unique_ptr<wizard::Texts> texts;

    // Values the pages hand on.
    std::string userName;
    std::string company;
    std::string programFolder;
    install::Selection selection;
    bool readmeTick = false;
    bool runTick = false;
    // The project's commands meant for Finish, each a check box on the
    // complete page, ticked at first.
    std::vector<project::Action> finishCommands;
    std::vector<bool> finishTicks;

    // Reads the wizard's part of the setup data once start-up has loaded it.
    void loadWizardData();
    const wizard::Texts& text() const { return *texts; }
    std::string key(int k) const { return texts->get(k); }
    // "readme.txt", or the file-name part of [DIALOG] DS2 when it names one.
    std::string readmeName() const;
    std::string licenseName() const;
};

// The state of the run in progress; startEngine() begins a new one from
// nothing (tests run several in one process).
Engine& engine();
Engine& startEngine();

// The engine's module: its templates, icons and pictures.
HINSTANCE engineModule();
void setEngineModule(HINSTANCE module);

}  // namespace kv::setup
