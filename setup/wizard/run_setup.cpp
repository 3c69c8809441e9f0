#include "setup/wizard/run_setup.h"

#include "common/language.h"
#include "common/language_keys.h"
#include "setup/core/requirements.h"
#include "setup/core/startup.h"
#include "setup/core/unpack.h"
#include "setup/prepare/preparation.h"
#include "setup/wizard/background.h"
#include "setup/wizard/engine.h"
#include "setup/wizard/resource.h"
#include "setup/wizard/wizard.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace kv::setup {

namespace {

// Start-up's messages and the requirement warnings: plain message boxes,
// above the background window once it is up.
class StartupUi : public install::InstallUi {
public:
    HWND owner = nullptr;
    void message(const std::string& text) override { ui::messageBox(owner, text, MB_OK); }
};

}  // namespace

int runSetup(HINSTANCE module) {
    setEngineModule(module);
    ui::initCommonControls();
    Engine& e = startEngine();
    StartupUi startupUi;
    if (install::loadSetupData(e.rec, startupUi) != install::LoadResult::Ok) return 0;
    // Every way out of this function, Cancel included, removes it again.
    install::UnpackFolder unpackFolder(e.rec);
    e.loadWizardData();
    // The package's texts are in its language's code page, whatever the
    // system's is: every window shows them through that one.
    ui::setTextCodePage(language::codePage(e.appInfo.language));

    prepare::PreparationSettings settings;
    settings.dialogId = IDD_PREPARE;
    settings.textId = IDC_PREPARE_TEXT;
    settings.barId = IDC_PREPARE_BAR;
    settings.splashDialogId = IDD_SPLASH;
    settings.splashPictureId = IDC_SPLASH_PICTURE;
    settings.splashAndPlayer = &prepare::kFullEngineSplashAndPlayer;
    if (e.rec.hasLanguageFile) {
        settings.text = e.text().get(language::kPreparingText, 170);
        settings.cancelText = e.text().get(language::kCancelButton, 170);
    }
    // Cancelled, the window may leave a worker running (one waiting at
    // "Please insert next disk...") until the process ends: its state stays.
    auto* preparation = new prepare::CPreparation(e.rec, settings, module);
    if (preparation->run() != IDOK) return 0;
    delete preparation;  // confirmed: both workers have finished

    BackgroundWindow background;
    if (e.rec.background) {
        project::MainWindow m;
        project::loadMainWindow(e.data, m, project::Reader::Engine);
        if (background.show(e.rec.title, m.backgroundRgb())) {
            e.rec.topmost = true;
            startupUi.owner = background.hwnd();
        }
    }
    if (!install::runRequirementChecks(e.rec.dataFile, startupUi)) return 0;

    CWizard wizard;
    wizard.run();
    return 0;
}

}  // namespace kv::setup
