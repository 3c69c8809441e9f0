// wrenlet.exe end to end under Wine: packages in the "Kestrova Style -
// Wrenkit 80kb" style built by kestrova-build, installed by their setup.exe
// while the test only waits (and reads the windows as a user sees them),
// the machine then compared with what hushrun.exe leaves for the same
// package; a preview refused, the link cancelling between steps, a damaged
// cabinet, and (on a 16-bit display) a colour depth requirement that stops it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/windows/wizard/driver.h"

namespace kv::e2e {

namespace {

const DWORD kWindowWait = 60000;  // the preparation window alone takes 3 seconds
const char* const kStepTexts[] = {"  Verifing system requeriments", "  Creating directories",
                                  "  Copying files",                "  Creating folders",
                                  "  Updating Registry entries",    "  Finishing installation"};
enum { kWaiting = 0, kWorking = 1, kDone = 2 };

// Every file below `folder` with its contents, by path relative to it.
void collect(const std::string& folder, const std::string& rel, std::map<std::string, std::string>& out) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string n = fd.cFileName;
        if (n == "." || n == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[rel + n + "\\"] = "";
            collect(folder + "\\" + n, rel + n + "\\", out);
        } else {
            out[rel + n] = readBytes(folder + "\\" + n);
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

std::string regValue(HKEY root, const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
    char buf[1024];
    DWORD size = sizeof buf, type = 0;
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return "<none>";
    return std::string(buf, strnlen(buf, size));
}

// The image (state icon) of each row of a list view in another process.
std::vector<int> rowImages(HWND list) {
    std::vector<int> images;
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return images;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
    const int rows = listViewCount(list);
    images.assign(static_cast<std::size_t>(rows > 0 ? rows : 0), -1);
    // Last row first: the window may tick steps between two reads (it pumps
    // messages inside a step), and steps only move forward in row order, so
    // reading the later rows first never shows a later step ahead of an
    // earlier one.
    for (int i = rows - 1; remote && i >= 0; --i) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        item.iImage = -1;
        DWORD_PTR ok = 0;
        if (!WriteProcessMemory(process, remote, &item, sizeof item, nullptr) ||
            !SendMessageTimeoutA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 30000,
                                 &ok) ||
            !ReadProcessMemory(process, remote, &item, sizeof item, nullptr))
            item.iImage = -1;
        images[static_cast<std::size_t>(i)] = item.iImage;
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return images;
}

std::string imagesText(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += std::to_string(i);
    return s;
}

// The visible message box of a process and its text; nullptr when none.
HWND messageBoxOf(DWORD pid, std::string* textOut = nullptr) {
    for (HWND h : topWindows(pid)) {
        if (className(h) != "#32770" || !GetDlgItem(h, 0xFFFF)) continue;
        if (textOut) *textOut = messageBoxText(h);
        return h;
    }
    return nullptr;
}

HWND waitMessageBox(DWORD pid, std::string& textOut, DWORD ms) {
    HWND box = nullptr;
    waitUntil([&] { return (box = messageBoxOf(pid, &textOut)) != nullptr; }, ms);
    return box;
}

// The middle of the installation window's link, in the window's client
// coordinates: the link is a plain label, so the window itself gets the
// mouse over it.
POINT linkCentre(HWND window) {
    RECT r;
    GetWindowRect(GetDlgItem(window, 1017), &r);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(window, &p);
    return p;
}

void clickLink(HWND window) {
    const POINT p = linkCentre(window);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

HWND captureOf(HWND window) {
    GUITHREADINFO gi = {};
    gi.cbSize = sizeof gi;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gi) ? gi.hwndCapture : nullptr;
}

// Runs a command line with its output thrown away and waits; the exit code,
// or -1 when it did not start or did not end within two minutes.
int runQuiet(const std::string& commandLine, const std::string& folder) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi;
    const bool started = createProcess(nullptr, commandLine, folder.c_str(), 0, true, si, pi);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

class WrenletE2E : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        tag_ = std::to_string(GetCurrentProcessId());
        root_ = std::string(tmp) + "kvwren-" + tag_ + "-" + name_;
        removeTree(root_);
        for (const char* sub : {"", "\\src", "\\kestrova", "\\proj", "\\out", "\\markers"})
            ASSERT_TRUE(CreateDirectoryA((root_ + sub).c_str(), nullptr)) << root_ + sub;
        SetEnvironmentVariableA("KV_WREN_MARKERS", (root_ + "\\markers").c_str());
        app_ = "Kv Wren " + tag_ + " " + name_.substr(0, 16);
        company_ = "Kv Wren Co " + tag_;
        clean();
    }
    void TearDown() override {
        if (HasFailure()) screenshot("wrenlet-" + name_ + "-failed");
        program_.kill();
        closeFolderWindows();
        clean();
        removeTree(root_);
        CoUninitialize();
    }

    std::string installFolder() const { return specialFolder(CSIDL_PROGRAM_FILES) + "\\" + company_ + "\\" + app_; }
    std::string group() const { return specialFolder(CSIDL_PROGRAMS) + "\\" + app_; }
    std::string desktopLink() const { return specialFolder(CSIDL_DESKTOPDIRECTORY) + "\\" + app_ + ".lnk"; }
    std::string iniFile() const { return windowsFolder() + "\\kvwren-" + tag_ + ".ini"; }
    std::string envName() const { return "KVWREN_" + tag_; }
    std::string uninstallKey() const { return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app_; }
    std::string appKey() const { return "Software\\" + company_ + "\\" + app_; }

    // Nothing of an installation of this test's application.
    void clean() {
        removeTree(installFolder());
        RemoveDirectoryA((specialFolder(CSIDL_PROGRAM_FILES) + "\\" + company_).c_str());
        removeTree(group());
        DeleteFileA(desktopLink().c_str());
        DeleteFileA(iniFile().c_str());
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, uninstallKey().c_str());
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, appKey().c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, ("Software\\" + company_).c_str());
        HKEY env;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_SET_VALUE, &env) == ERROR_SUCCESS) {
            RegDeleteValueA(env, envName().c_str());
            RegCloseKey(env);
        }
        removeTree(root_ + "\\markers");
        CreateDirectoryA((root_ + "\\markers").c_str(), nullptr);
    }

    // The builder's install folder with the engines, sources, a project in
    // the compact style, and kestrova-build.exe making the package from it.
    // `appinfo` and `system` are added to those sections; `web` adds a
    // file entry named by an address (no server answers there).
    // `media` is the [BUILD] media type and "Compress Media" lines.
    std::string buildPackage(const std::string& appinfo = "", const std::string& system = "7=All Platforms\r\n",
                             bool web = true, const std::string& media = "1=Package\r\n") {
        const std::string kest = root_ + "\\kestrova";
        EXPECT_TRUE(CopyFileA(windowsPath(KV_WRENLET_EXE).c_str(), (kest + "\\wrenlet.exe").c_str(), FALSE));
        EXPECT_TRUE(CopyFileA(windowsPath(KV_UNSOW_EXE).c_str(), (kest + "\\unsow.exe").c_str(), FALSE));
        const std::string src = root_ + "\\src\\";
        EXPECT_TRUE(writeBytes(src + "app.exe", "the application " + tag_));
        EXPECT_TRUE(writeBytes(src + "readme.txt", "Read me.\r\n"));
        EXPECT_TRUE(CopyFileA(windowsPath(KV_MARKER_EXE).c_str(), (src + "opened.exe").c_str(), FALSE));
        EXPECT_TRUE(CopyFileA(windowsPath(KV_MARKER_EXE).c_str(), (src + "notopened.exe").c_str(), FALSE));
        std::vector<std::pair<std::string, std::string>> files = {
            {"app.exe", "app.exe"},
            {"readme.txt", "docs\\readme.txt"},
            {"opened.exe", "opened.exe"},
            {"notopened.exe", "notopened.exe"},
        };
        if (web) files.push_back({"http://127.0.0.1:9/never.zip", "http://127.0.0.1:9/never.zip"});
        std::string block(64 * 1024, '\0');
        for (int i = 0; i < 12; ++i) {
            for (std::size_t k = 0; k < block.size(); ++k) block[k] = static_cast<char>((k * 7 + i * 13) ^ (k >> 9));
            std::string n = "data" + std::to_string(i) + ".bin";
            EXPECT_TRUE(writeBytes(src + n, block));
            files.push_back({n, "data\\" + n});
        }
        const std::string node = "Program Files\\" + company_ + "\\" + app_ + "\\";
        std::string list;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string n = std::to_string(i);
            const bool address = files[i].first.rfind("http", 0) == 0;
            list += "PR" + n + "=" + files[i].first + "\r\nPA" + n + "=" + (address ? "" : src) + files[i].first +
                    "\r\nON" + n + "=" + node + files[i].second + "\\\r\n";
        }
        std::string psi =
            "[APPINFO]\r\n1=" + app_ + "\r\n2=app.exe\r\n3=7.1\r\n4=" + company_ + "\r\n5=<Program Files>\\" +
            company_ + "\\" + app_ + "\\\r\nLanguage=English\r\n" + appinfo +
            "[MAINWINDOW]\r\n1=" + app_ + " Setup\r\nBackGround=SIM\r\n4=Blue\r\n"
            "[Program Files]\r\n2=Copying program files...\r\n3=Always Overwrite\r\n4=No\r\n"
            "[FILES]\r\n" + list + "TOTAL=" + std::to_string(files.size()) + "\r\n"
            "[FOLDER]\r\nTOTAL=2\r\n"
            "A0=" + app_ + "\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=" + src + "app.exe\r\nE0=<Install Dir>\r\n"
            "A1=" + app_ + "\r\nB1=Desktop Folder\r\nC1=Normal\r\nD1=" + src + "app.exe\r\nE1=<Install Dir>\\docs\r\n"
            "[INI]\r\nTOTAL=1\r\nN10=Paths\r\nN20=Home\r\nN30=<Install Dir>\r\nN40=kvwren-" + tag_ +
            ".ini\r\nN50=<Windows Directory>\r\n"
            "[ENVIR]\r\nTOTAL=1\r\nA0=" + envName() + "\r\nB0=<Install Dir>\\bin\r\nC0=User\r\n"
            "[REGFILES]\r\nTOTAL=2\r\n0=1\r\nCE0=<Install Dir>\\opened.exe\r\n1=0\r\nCE1=<Install Dir>\\notopened.exe\r\n"
            "[SYSTEM]\r\n1=0\r\n6=Disabled\r\n" + system +
            "[BUILD]\r\n" + media + "3=Kestrova Style - Wrenkit 80kb\r\n4=0\r\n";
        EXPECT_TRUE(writeBytes(root_ + "\\proj\\wren.psi", psi));
        const std::string args = "--install-folder \"" + kest + "\" --output-root \"" + root_ + "\\out\" \"" +
                                 root_ + "\\proj\\wren.psi\"";
        EXPECT_EQ(runQuiet("\"" + windowsPath(KV_BUILD_EXE) + "\" " + args, root_), 0) << args;
        const std::string pkg = root_ + "\\out\\wren Setup";
        // The style's engine is what the package carries as setup.exe.
        EXPECT_EQ(readBytes(pkg + "\\setup.exe"), readBytes(windowsPath(KV_WRENLET_EXE)));
        return pkg;
    }

    // The package's setup.exe, started as a user starts it.
    void startSetup(const std::string& pkg) { ASSERT_TRUE(program_.start(pkg + "\\setup.exe", pkg)); }

    HWND waitInstallWindow() { return waitTop(program_.pid(), "Kestrova2k Wrenset", kWindowWait); }

    // Waits until the link says "Done", keeping every different state of the
    // step list seen on the way. The link is read before the icons: the window
    // ticks the last step before it writes "Done", so once the link has been
    // seen saying it, the icons read after it are the final ones.
    bool waitDone(HWND window, std::vector<std::string>& seen) {
        HWND list = GetDlgItem(window, 1007);
        return waitUntil(
            [&] {
                const bool done = text(GetDlgItem(window, 1017)) == "Done";
                std::string now = imagesText(rowImages(list));
                if (seen.empty() || seen.back() != now) seen.push_back(now);
                return done;
            },
            kWindowWait);
    }

    // What an installation leaves: files with contents, the log, registry
    // values, links, the INI entry, the environment variable.
    std::map<std::string, std::string> machine() {
        std::map<std::string, std::string> m;
        std::map<std::string, std::string> files;
        collect(installFolder(), "", files);
        for (const auto& f : files) m["file " + f.first] = f.second;
        m["group"] = exists(group()) ? "yes" : "no";
        m["group link"] = exists(group() + "\\" + app_ + ".lnk") ? "yes" : "no";
        m["desktop link"] = exists(desktopLink()) ? "yes" : "no";
        m["ini"] = readBytes(iniFile());
        for (const char* v : {"DisplayName", "UninstallString"})
            m[std::string("uninstall ") + v] = regValue(HKEY_LOCAL_MACHINE, uninstallKey(), v);
        for (const char* v : {"PATH", "VERSION", "NAME", "COMPANY"})
            m[std::string("app key ") + v] = regValue(HKEY_LOCAL_MACHINE, appKey(), v);
        m["environment"] = regValue(HKEY_CURRENT_USER, "Environment", envName());
        return m;
    }

    std::string name_, tag_, root_, app_, company_;
    Program program_;
};

TEST_F(WrenletE2E, InstallsWhileTheUserWaits) {
    const std::string pkg = buildPackage();
    startSetup(pkg);

    // The preparation window first, with its own ids.
    HWND prep = waitTop(program_.pid(), "Corvantis Kestrova", kWindowWait);
    ASSERT_NE(prep, nullptr);
    EXPECT_EQ(text(GetDlgItem(prep, 1003)),
              "Setup is preparing the Kestrova\xAE which will guide you through the application setup process. Please "
              "wait.");
    EXPECT_EQ(className(GetDlgItem(prep, 1009)), "msctls_progress32");
    EXPECT_EQ(text(GetDlgItem(prep, 2)), "Cancel");

    HWND window = waitInstallWindow();
    ASSERT_NE(window, nullptr);
    // No background window at any time, whatever the project asks.
    EXPECT_EQ(topWindows(program_.pid()).size(), 1u);
    EXPECT_EQ(text(GetDlgItem(window, 1002)), app_);
    HWND list = GetDlgItem(window, 1007);
    ASSERT_EQ(listViewCount(list), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(listViewText(list, i), kStepTexts[i]);
    EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
    EXPECT_EQ(text(GetDlgItem(window, 1017)), "Cancel");
    screenshot("wrenlet-installing");

    // Over the link the window holds the mouse; away from it, it lets go.
    const POINT over = linkCentre(window);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    EXPECT_TRUE(waitUntil([&] { return captureOf(window) == window; }, 20000));
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(over.x - 120, over.y - 30));
    EXPECT_TRUE(waitUntil([&] { return captureOf(window) == nullptr; }, 20000));

    std::vector<std::string> seen;
    ASSERT_TRUE(waitDone(window, seen)) << text(GetDlgItem(window, 1017));
    screenshot("wrenlet-done");
    // The steps tick off one after another: done ones, at most one working,
    // then waiting ones; and the test saw the list between its ends.
    for (const std::string& s : seen) {
        std::size_t firstNotDone = s.find_first_not_of('2');
        if (firstNotDone == std::string::npos) continue;
        EXPECT_EQ(s.find_first_not_of('0', firstNotDone + (s[firstNotDone] == '1' ? 1 : 0)), std::string::npos) << s;
    }
    EXPECT_EQ(seen.back(), "222222");
    EXPECT_GE(seen.size(), 3u);
    EXPECT_EQ(text(GetDlgItem(window, 1003)), "Instalation Complete...");
    for (int hidden : {1005, 1000, 1008}) EXPECT_FALSE(visible(GetDlgItem(window, hidden))) << hidden;
    EXPECT_TRUE(visible(GetDlgItem(window, 1003)));

    // It stays until the link is clicked.
    Sleep(1500);
    ASSERT_TRUE(program_.running());
    clickLink(window);
    DWORD code = 99;
    ASSERT_TRUE(program_.waitExit(10000, &code));
    EXPECT_EQ(code, 0u);

    const std::string dir = installFolder();
    EXPECT_EQ(readBytes(dir + "\\app.exe"), "the application " + tag_);
    EXPECT_EQ(readBytes(dir + "\\docs\\readme.txt"), "Read me.\r\n");
    EXPECT_EQ(readBytes(dir + "\\data.tag"), readBytes(pkg + "\\data.tag"));
    // The internet entry is neither fetched nor placed.
    EXPECT_FALSE(exists(dir + "\\never.zip"));
    // The [REGFILES] entry that is switched on was opened, hidden; the other not.
    // Read when readable, not when it exists: the marker renames its record
    // into place and the renaming handle holds it for a moment.
    const std::string record = root_ + "\\markers\\opened.exe.txt";
    std::string opened;
    EXPECT_TRUE(waitUntil([&] { return (opened = readBytes(record)) != "<missing>"; }, 10000));
    EXPECT_EQ(opened, "show=" + std::to_string(SW_HIDE));
    EXPECT_FALSE(exists(root_ + "\\markers\\notopened.exe.txt"));
    // No VERSION in the application's key, no environment variable.
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey(), "PATH"), dir);
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey(), "VERSION"), "<none>");
    EXPECT_EQ(regValue(HKEY_CURRENT_USER, "Environment", envName()), "<none>");
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "DisplayName"), app_);
}

// "Compress Media" cleared on a CD-ROM: the cabinet stores the files as they
// are, and the compact engine installs from it exactly what it installs from
// the compressed package.
TEST_F(WrenletE2E, StoredDiscCabinetInstallsTheSameFilesAsTheCompressedOne) {
    std::map<std::string, std::string> installed[2];
    uint64_t cabinetSize[2] = {0, 0};
    const char* const media[2] = {"1=Package\r\n5=1\r\n", "1=CD-ROM\r\n5=0\r\n"};
    for (int stored = 0; stored < 2; ++stored) {
        SCOPED_TRACE(media[stored]);
        clean();
        const std::string pkg = buildPackage("", "7=All Platforms\r\n", false, media[stored]);
        const std::string cabinet = readBytes(pkg + "\\file1.CAB");
        cabinetSize[stored] = cabinet.size();
        // The first folder's compression type: 1 MSZIP, 0 none.
        ASSERT_GT(cabinet.size(), 44u);
        EXPECT_EQ(static_cast<int>(cabinet[42]), stored ? 0 : 1);
        startSetup(pkg);
        HWND window = waitInstallWindow();
        ASSERT_NE(window, nullptr);
        std::vector<std::string> seen;
        ASSERT_TRUE(waitDone(window, seen));
        clickLink(window);
        ASSERT_TRUE(program_.waitExit(10000));
        closeFolderWindows();
        collect(installFolder(), "", installed[stored]);
        // install.log and data.tag name the package; the program's files do not.
        installed[stored].erase("install.log");
        installed[stored].erase("data.tag");
    }
    EXPECT_GT(cabinetSize[1], cabinetSize[0] + 100000) << "the CD-ROM cabinet is not stored";
    EXPECT_GE(installed[0].size(), 14u);
    EXPECT_TRUE(installed[1] == installed[0]) << "the stored package installed other files";
}

// The same package installed by the silent engine: the same files, log and
// registry, apart from what the compact engine leaves out.
TEST_F(WrenletE2E, LeavesWhatTheFullEngineLeavesApartFromVersionAndEnvironment) {
    // No internet entry: the full engine would try to fetch it.
    const std::string pkg = buildPackage("", "7=All Platforms\r\n", false);
    startSetup(pkg);
    HWND window = waitInstallWindow();
    ASSERT_NE(window, nullptr);
    std::vector<std::string> seen;
    ASSERT_TRUE(waitDone(window, seen));
    clickLink(window);
    ASSERT_TRUE(program_.waitExit(10000));
    closeFolderWindows();
    std::map<std::string, std::string> compact = machine();
    ASSERT_EQ(compact["file install.log"].empty(), false);

    clean();
    ASSERT_EQ(runQuiet("\"" + windowsPath(KV_HUSHRUN_EXE) + "\"", pkg), 0);
    std::map<std::string, std::string> silent = machine();

    EXPECT_EQ(silent["app key VERSION"], "7.1");
    EXPECT_EQ(silent["environment"], installFolder() + "\\bin");
    EXPECT_EQ(compact["app key VERSION"], "<none>");
    EXPECT_EQ(compact["environment"], "<none>");
    for (const char* leftOut : {"app key VERSION", "environment"}) {
        silent.erase(leftOut);
        compact.erase(leftOut);
    }
    EXPECT_EQ(compact, silent);
    // The comparison covers what matters.
    EXPECT_EQ(compact["group link"], "yes");
    EXPECT_EQ(compact["desktop link"], "yes");
    EXPECT_NE(compact["ini"].find("Home=" + installFolder()), std::string::npos);
    EXPECT_NE(compact["file install.log"].find("[REGISTRY]"), std::string::npos);
}

TEST_F(WrenletE2E, RefusesAPreview) {
    const std::string pkg = buildPackage("Preview=YES\r\n");
    startSetup(pkg);
    std::string message;
    HWND box = waitMessageBox(program_.pid(), message, kWindowWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(message, "Preview not available in Kestrova Style.");
    EXPECT_EQ(text(box), "setup");  // captioned with the program's file name
    closeWindow(box);
    ASSERT_TRUE(program_.waitExit(10000));
    EXPECT_FALSE(exists(installFolder()));
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "DisplayName"), "<no key>");
}

TEST_F(WrenletE2E, TheLinkCancelsBetweenSteps) {
    const std::string pkg = buildPackage();
    startSetup(pkg);
    HWND window = waitInstallWindow();
    ASSERT_NE(window, nullptr);
    HWND list = GetDlgItem(window, 1007);
    // The files are in place and the finishing step has not begun: the
    // window answers only between its timer steps.
    ASSERT_TRUE(waitUntil([&] { return imagesText(rowImages(list)).rfind("222", 0) == 0; }, kWindowWait));
    const std::string between = imagesText(rowImages(list));
    clickLink(window);
    ASSERT_TRUE(program_.waitExit(10000));
    ASSERT_EQ(between, "222000");

    // What was done stays; nothing of the finishing step happened.
    const std::string dir = installFolder();
    EXPECT_EQ(readBytes(dir + "\\app.exe"), "the application " + tag_);
    EXPECT_TRUE(exists(dir + "\\data\\data0.bin"));
    EXPECT_FALSE(exists(dir + "\\data.tag"));
    EXPECT_FALSE(exists(group()));
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "DisplayName"), "<no key>");
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, appKey(), "PATH"), "<no key>");
    EXPECT_EQ(readBytes(dir + "\\install.log").find("[UNINSTALL]"), std::string::npos);
    EXPECT_FALSE(exists(root_ + "\\markers\\opened.exe.txt"));
}

TEST_F(WrenletE2E, DamagedCabinetEndsWithInstallationError) {
    const std::string pkg = buildPackage();
    ASSERT_TRUE(writeBytes(pkg + "\\file1.CAB", "this is no cabinet at all"));
    startSetup(pkg);
    std::string message;
    HWND box = waitMessageBox(program_.pid(), message, kWindowWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(message, "error, it's not DDC...");
    closeWindow(box);
    // The preparation window stays until its Cancel.
    HWND prep = waitTop(program_.pid(), "Corvantis Kestrova", 5000);
    ASSERT_NE(prep, nullptr);
    Sleep(4000);
    ASSERT_TRUE(visible(prep));
    click(GetDlgItem(prep, IDCANCEL));
    box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = messageBoxOf(program_.pid(), &message)) && message != "error, it's not DDC..."; },
                          10000));
    EXPECT_EQ(message, "Installation error...");
    closeWindow(box);
    ASSERT_TRUE(program_.waitExit(10000));
    EXPECT_EQ(findTop(program_.pid(), "Kestrova2k Wrenset"), nullptr);
    EXPECT_FALSE(exists(installFolder()));
}

// Run by the wrenlet_e2e_16bpp test on a 16-bit display.
TEST_F(WrenletE2E, ColourDepthRequirementStopsIt) {
    HDC screen = GetDC(nullptr);
    const int bpp = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    if (bpp >= 24) {
        if (std::getenv("KV_EXPECT_16BPP")) FAIL() << "the display has " << bpp << " bits per pixel, not 16";
        GTEST_SKIP() << "needs a display of fewer than 24 bits per pixel";
    }
    const std::string pkg =
        buildPackage("", "5=16M TrueColor (24-Bit)\r\n3=True colour is needed.\r\n7=All Platforms\r\n", false);
    startSetup(pkg);
    std::string message;
    HWND box = waitMessageBox(program_.pid(), message, kWindowWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(message, "True colour is needed.");
    closeWindow(box);
    ASSERT_TRUE(program_.waitExit(10000));
    EXPECT_FALSE(exists(installFolder()));
    EXPECT_EQ(regValue(HKEY_LOCAL_MACHINE, uninstallKey(), "DisplayName"), "<no key>");

    // The full engine only warns (hushrun.exe shows nothing) and installs.
    EXPECT_EQ(runQuiet("\"" + windowsPath(KV_HUSHRUN_EXE) + "\"", pkg), 0);
    EXPECT_EQ(readBytes(installFolder() + "\\app.exe"), "the application " + tag_);
}

}  // namespace

}  // namespace kv::e2e
