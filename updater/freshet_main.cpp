// freshet.exe, the update client: started in an application's install
// folder (or with the quoted path of a data file as its command line), it
// compares the published version with the installed one and offers,
// downloads, verifies and starts the patch.
#include <winsock2.h>
#include <windows.h>

#include "platform/win32/win32_platform.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "updater/freshet_dialog.h"
#include "updater/freshet_logic.h"
#include "updater/freshet_resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    kv::ui::initCommonControls();

    WSADATA wsa;
    if (WSAStartup(MAKEWORD(1, 1), &wsa) != 0) {
        char text[256] = "";
        LoadStringA(instance, IDS_SOCKETS_FAILED, text, sizeof text);
        kv::ui::messageBox(nullptr, text, MB_OK | MB_ICONSTOP);
        return 0;
    }

    kv::freshet::Settings settings;
    if (!kv::freshet::loadSettings(GetCommandLineA(), settings)) {
        kv::ui::messageBox(nullptr, kv::freshet::kTextNoDataFile, MB_OK | MB_ICONSTOP);
    } else {
        kv::freshet::CUpdateDialog dialog(settings);
        dialog.runModal(nullptr);
    }
    WSACleanup();
    return 0;
}
