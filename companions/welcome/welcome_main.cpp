// welcome.exe, the welcome player: started by AUTORUN.inf from a disc (it
// then reads Welcome.tag beside itself) or by the designer with the quoted
// path of a Welcome.tag as its whole command line.
#include <windows.h>

#include "companions/welcome/welcome_logic.h"
#include "companions/welcome/welcome_window.h"
#include "platform/win32/win32_platform.h"
#include "ui/controls.h"
#include "ui/message_box.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    kv::ui::initCommonControls();
    // The picture loader and the shell's default actions need the component library.
    OleInitialize(nullptr);

    const std::string tag = kv::welcome::tagPathFromCommandLine(GetCommandLineA(), machine.moduleFileName());
    kv::welcome::Screen screen;
    if (!screen.load(tag)) {
        kv::ui::messageBox(nullptr, "The welcome screen could not be found:\n\n" + tag, MB_OK | MB_ICONSTOP,
                           "Welcome");
    } else {
        const kv::welcome::PlayerFolders folders = kv::welcome::playerFolders();
        kv::welcome::CWelcomePlayer(screen, folders).runModal(nullptr);
    }
    OleUninitialize();
    return 0;
}
