// wrenlet.exe, the compact setup engine: no wizard, no language file, no
// choices. It takes no arguments and installs the package in its current
// folder into the project's default folder: the preparation window unpacks
// the cabinets, the installation window runs the steps.
#include <windows.h>

#include "compact/resource.h"
#include "compact/wrenlet_logic.h"
#include "compact/wrenlet_window.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/dll_search.h"
#include "setup/core/unpack.h"
#include "setup/prepare/preparation.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace {

class StartupUi : public kv::install::InstallUi {
public:
    void message(const std::string& text) override { kv::ui::messageBox(nullptr, text, MB_OK); }
};

void runWrenlet(HINSTANCE module) {
    using namespace kv;
    ui::initCommonControls();
    StartupUi startupUi;
    install::StartupRecord rec;
    if (compact::startUp(rec, startupUi) != compact::StartResult::Ok) return;
    // Every way out of this function, Cancel included, removes it again.
    install::UnpackFolder unpackFolder(rec);

    prepare::PreparationSettings settings;
    settings.dialogId = IDD_PREPARE;
    settings.textId = IDC_PREPARE_TEXT;
    settings.barId = IDC_PREPARE_BAR;
    INT_PTR prepared;
    bool failed;
    {
        prepare::CPreparation preparation(rec, settings, module);
        prepared = preparation.run();
        failed = preparation.extractionFailed();
    }
    if (failed) {
        startupUi.message(compact::kInstallationError);
        return;
    }
    if (prepared != IDOK) return;

    compact::CInstallWindow window(rec);
    window.run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    kv::win32::restrictDllSearch();
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    runWrenlet(instance);
    return 0;
}
