// feedback.exe: the builder starts it from its install folder with the
// quoted path of its own data.tag as the whole command line. It reads the
// suite's product, version and feedback address there (or from data.tag
// beside itself when the command line names none) and shows its window.
#include <windows.h>

#include "companions/feedback/feedback_dialog.h"
#include "companions/feedback/feedback_logic.h"
#include "platform/win32/win32_platform.h"
#include "ui/controls.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    kv::ui::initCommonControls();

    std::string dataFile = kv::feedback::dataFileArgument(GetCommandLineA());
    if (dataFile.empty() || !machine.fileExists(dataFile)) {
        const std::string own = machine.moduleFileName();
        dataFile = own.substr(0, own.find_last_of('\\') + 1) + "data.tag";
    }
    kv::profile::Document data;
    data.load(dataFile);
    kv::feedback::CFeedback(kv::feedback::readProduct(data)).runModal(nullptr);
    return 0;
}
