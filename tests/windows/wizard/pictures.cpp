// Takes the builder's pictures of our own setup windows: runs setup.exe on a
// sample package under Wine, walks it page by page as a user would, and at
// each window writes a screenshot of the screen (<name>.bmp, the driver's)
// and the window's rectangle (<name>.rect: left top width height), which
// scripts/make-pictures.sh crops and reduces into builder/pages/res/.
// Then the compact engine's window, and the bare desktop.
//
//     kv_wizard_pictures <setup.exe> <wrenlet.exe> <folder for the shots>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/win32_platform.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

namespace kv::e2e {
namespace {

const DWORD kStart = 60000;
const DWORD kStep = 15000;
const char kApp[] = "Sample Application";
std::string g_out;

bool fail(const char* what) {
    std::fprintf(stderr, "pictures: %s\n", what);
    return false;
}

// Every pending paint done, then the screen and where `window` is on it.
bool shoot(HWND window, const std::string& name) {
    if (!window) return fail(name.c_str());
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(200);  // the window's own timers draw its animations and progress
    screenshot(name);
    RECT r;
    GetWindowRect(window, &r);
    FILE* f = std::fopen((g_out + "\\" + name + ".rect").c_str(), "w");
    if (!f) return fail("cannot write the rectangle");
    std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fclose(f);
    std::printf("%s\n", name.c_str());
    return true;
}

void samplePackage(TestPackage& pkg) {
    pkg.standard(kApp);
    pkg.pages("11111111110");
    pkg.addEntry("app.exe", "MZ", "Program Files\\Kestrova Tests\\Sample Application\\app.exe\\");
    // Enough files for the progress page to stay up a moment.
    for (int i = 0; i < 40; ++i)
        pkg.addEntry("data" + std::to_string(i) + ".dat", std::string(200000, static_cast<char>('a' + i % 26)),
                     "Program Files\\Kestrova Tests\\Sample Application\\data" + std::to_string(i) + ".dat\\");
    pkg.addLoose("license.txt", "Sample license agreement.\r\n\r\nYou may use this application as you like.\r\n");
    pkg.addLoose("readme.txt", "Sample read-me.\r\n\r\nThank you for installing the Sample Application.\r\n");
    pkg.addLoose("unsow.exe", "MZ stand-in");
    pkg.set("DIALOG", "DS1", "license.txt");
    pkg.set("DIALOG", "DS2", "readme.txt");
    pkg.set("DIALOG", "COMPLETE4", "1");
}

bool wizardPictures(const std::string& setupExe) {
    removeTree("C:\\Program Files\\Kestrova Tests\\Sample Application");
    TestPackage pkg("C:\\kvpictures\\wizard");
    samplePackage(pkg);
    if (!pkg.write(setupExe)) return fail("cannot write the package");
    Program setup;
    if (!setup.start(pkg.folder() + "\\setup.exe", pkg.folder())) return fail("cannot start setup.exe");
    HWND prep = nullptr;
    waitUntil([&] { return (prep = findDialogWith(setup.pid(), 1009)) != nullptr; }, kStart);
    if (!shoot(prep, "start")) return false;

    HWND wizard = waitTop(setup.pid(), std::string(kApp) + " - Kestrova", kStart, "#32770");
    if (!wizard) return fail("no wizard");
    auto item = [&](int id) { return child(shownPage(wizard), id); };
    auto page = [&](const char* title, const char* name) {
        if (!waitUntil([&] { return pageTitle(wizard) == title; }, kStep)) return fail(title);
        return shoot(wizard, name);
    };
    auto next = [&] { click(child(wizard, 3)); };

    if (!waitUntil([&] { return pageTitle(wizard) == "Welcome to Kestrova for Sample Application."; }, kStep))
        return fail("welcome");
    // The cancel question over the first page; "No" (button 1) goes back
    // to the page, which is shot once it is the active window again.
    click(child(wizard, 1031));
    HWND question = waitTop(setup.pid(), "Corvantis Kestrova", kStep, "#32770");
    if (!shoot(question, "quit")) return false;
    click(child(question, IDOK));
    waitUntil([&] { return !IsWindow(question) && GetForegroundWindow() == wizard; }, kStep);
    if (!shoot(wizard, "welcome")) return false;
    next();
    if (!waitUntil([&] { return pageTitle(wizard) == "License Agreement"; }, kStep)) return fail("license");
    click(item(1004));
    waitUntil([&] { return enabled(child(wizard, 3)); }, kStep);
    if (!shoot(wizard, "license")) return false;
    next();
    if (!page("Information", "readme")) return false;
    next();
    if (!waitUntil([&] { return pageTitle(wizard) == "Customer Information"; }, kStep)) return fail("user");
    setText(item(1006), "Ada Lovelace");
    setText(item(1007), "Analytical Engines");
    if (!shoot(wizard, "user")) return false;
    next();
    if (!page("Choose Destination Location", "destination")) return false;
    next();
    if (!page("Setup Type", "setuptype")) return false;
    next();
    if (!page("Select Program Folder", "programfolder")) return false;
    next();
    if (!page("Start Copying Files", "startcopying")) return false;
    next();
    // The progress page once its bar has moved, so that it shows the copy at
    // work (a fast copy may finish first: the page is taken as it is then).
    if (!waitUntil([&] { return pageTitle(wizard) == "Copying Files"; }, kStep)) return fail("progress");
    waitUntil(
        [&] {
            HWND bar = FindWindowExA(shownPage(wizard), nullptr, "msctls_progress32", nullptr);
            return bar && SendMessageA(bar, PBM_GETPOS, 0, 0) > 0;
        },
        kStep);
    if (!shoot(wizard, "progress")) return false;
    if (!waitUntil([&] { return text(child(wizard, 1031)) == "Finish"; }, kStart)) return fail("finish");
    if (!page("Kestrova Complete", "complete")) return false;
    HWND run = item(1014);
    if (run && checked(run)) click(run);  // Finish starts nothing
    waitUntil([&] { return !checked(run); }, kStep);
    click(child(wizard, 1031));
    if (!setup.waitExit(kStep)) setup.kill();
    closeFolderWindows();
    return true;
}

bool compactPicture(const std::string& wrenletExe) {
    removeTree("C:\\Program Files\\Kestrova Tests\\Sample Application");
    TestPackage pkg("C:\\kvpictures\\compact");
    samplePackage(pkg);
    if (!pkg.write(wrenletExe)) return fail("cannot write the compact package");
    Program setup;
    if (!setup.start(pkg.folder() + "\\setup.exe", pkg.folder())) return fail("cannot start wrenlet.exe");
    HWND window = nullptr;
    // The installation window: the one with the steps list.
    waitUntil(
        [&] {
            for (HWND h : topWindows(setup.pid()))
                if (GetDlgItem(h, 1007)) window = h;
            return window != nullptr;
        },
        kStart);
    const bool ok = shoot(window, "compact");
    setup.kill();  // the window waits for "Done"; the picture is taken
    closeFolderWindows();
    return ok;
}

// The desktop with no window of ours: the silent style's picture.
bool desktopPicture() { return shoot(GetDesktopWindow(), "desktop"); }

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    using namespace kv::e2e;
    if (argc != 4) {
        std::fprintf(stderr, "usage: kv_wizard_pictures <setup.exe> <wrenlet.exe> <folder>\n");
        return 2;
    }
    kv::Win32Platform machine;
    kv::setPlatform(&machine);
    g_out = argv[3];
    CreateDirectoryA(g_out.c_str(), nullptr);
    // The driver's screenshots go where this program was told.
    SetEnvironmentVariableA("KV_SCREENSHOT_DIR", g_out.c_str());
    _putenv_s("KV_SCREENSHOT_DIR", g_out.c_str());
    CreateDirectoryA("C:\\kvpictures", nullptr);
    closeFolderWindows();
    const bool ok = desktopPicture() && wizardPictures(windowsPath(argv[1])) && compactPicture(windowsPath(argv[2]));
    return ok ? 0 : 1;
}
