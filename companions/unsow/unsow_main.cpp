// unsow.exe: started as  unsow.exe "<folder>\install.log"  by the uninstall
// entry or the program group's shortcut. Asks once (unless /S), removes what
// the log names, and says how it went (unless /S). No window of its own.
//
// Exit codes: 0 everything named is gone, 1 something named is still there
// or was refused, 2 no install log given or readable, or one that no
// uninstall entry leads to, 3 the user said no.
#include <windows.h>

#include <string>

#include "common/text.h"
#include "companions/unsow/uninstaller.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/dll_search.h"

namespace {

const char kCaption[] = "Uninstall";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    kv::win32::restrictDllSearch();
    kv::Win32Platform machine;
    kv::setPlatform(&machine);

    std::string logPath;
    bool silent = false;
    if (!kv::uninstall::parseCommandLine(kv::cmdline::afterProgramName(GetCommandLineA()), logPath, silent)) {
        if (!silent)
            MessageBoxA(nullptr, "Usage: unsow.exe [/S] \"<install folder>\\install.log\"", kCaption,
                        MB_OK | MB_ICONINFORMATION);
        return static_cast<int>(kv::uninstall::Result::BadLog);
    }
    kv::uninstall::LogContents contents;
    if (!kv::uninstall::readLog(logPath, contents)) {
        if (!silent)
            MessageBoxA(nullptr, ("The install log\n\n" + logPath + "\n\ncannot be read.").c_str(),
                        kCaption, MB_OK | MB_ICONEXCLAMATION);
        return static_cast<int>(kv::uninstall::Result::BadLog);
    }
    if (!kv::uninstall::isRegisteredLog(logPath, contents)) {
        if (!silent)
            MessageBoxA(nullptr,
                        ("The install log\n\n" + logPath +
                         "\n\nis not the one of an installed application. Nothing was removed.")
                            .c_str(),
                        kCaption, MB_OK | MB_ICONEXCLAMATION);
        return static_cast<int>(kv::uninstall::Result::BadLog);
    }
    std::string app = kv::uninstall::applicationName(contents);
    if (!silent) {
        std::string question = "Do you want to remove " + (app.empty() ? std::string("the application") : app) +
                               " and all of its components?";
        if (MessageBoxA(nullptr, question.c_str(), kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return static_cast<int>(kv::uninstall::Result::Cancelled);
    }
    kv::uninstall::Report report;
    kv::uninstall::Result r = kv::uninstall::uninstall(logPath, report);
    if (!silent) {
        std::string text;
        if (r == kv::uninstall::Result::Removed) {
            text = (app.empty() ? std::string("The application") : app) + " was removed.";
        } else {
            text = "Some items could not be removed:\n";
            int shown = 0;
            for (const auto* list : {&report.remaining, &report.refused})
                for (const auto& item : *list)
                    if (shown++ < 12) text += "\n" + item;
        }
        MessageBoxA(nullptr, text.c_str(), kCaption,
                    MB_OK | (r == kv::uninstall::Result::Removed ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    }
    return static_cast<int>(r);
}
