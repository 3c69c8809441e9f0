// The builder end-to-end tests' common ground: kestrova.exe started on an
// install folder and settings key made by the test, its windows found and
// driven, its files read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/windows/wizard/driver.h"

namespace kv::e2e {

extern std::string g_kestrova;  // kestrova.exe under test
extern std::string g_setup, g_wrenwide, g_unsow, g_marker;  // engines and a stand-in companion
extern std::string g_data;      // the source tree's data folder (languages, html)
extern std::string g_expected;  // the project file a new project's first save writes

const DWORD kStart = 30000;
const DWORD kStep = 10000;
const char kSettingsKey[] = "Software\\Corvantis\\Corvantis Kestrova";
const char kInstall[] = "C:\\kvbuilder\\Kestrova";

// Main window controls and commands.
const int kBack = 1000, kNext = 1001, kTitle = 1132, kPreview = 1144;
const int kLoad = 32772, kToolBuild = 32796;
const int kChooserNew = 1001, kChooserList = 1046, kNewName = 1002, kNewDescription = 1003;
const int kBuildTitle = 1132, kBuildOk = 1152;
const char kOrgKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
const int kSave = 32773, kExit = 32774, kFreshet = 32806, kFastLoad = 32807, kFeedback = 32800;

inline std::string setting(const char* name) {
    char buf[1024];
    DWORD size = sizeof buf - 1;
    if (SHGetValueA(HKEY_LOCAL_MACHINE, kSettingsKey, name, nullptr, buf, &size) != ERROR_SUCCESS) return "<none>";
    buf[size < sizeof buf ? size : sizeof buf - 1] = '\0';
    return buf;
}

inline void setSetting(const char* name, const std::string& value) {
    SHSetValueA(HKEY_LOCAL_MACHINE, kSettingsKey, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

inline void copyTree(const std::string& from, const std::string& to) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((from + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            copyTree(from + "\\" + name, to + "\\" + name);
        else
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// A project as a user's earlier session left it.
const char kWalkProject[] =
    "[APPINFO]\r\n1=Walk App\r\n2=walk.exe\r\n3=2.5\r\n4=Walkers\r\n5=<Program Files>\\Walkers\\Walk App\r\n"
    "Language=English\r\nDescription=A project opened from the command line\r\nPreview=NO\r\n";

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        closeFolderWindows();  // the shell's program group window of an earlier install
        CreateDirectoryA("C:\\kvbuilder", nullptr);
        // The install folder and the settings key as the suite's installer leaves them.
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, kSettingsKey);
        removeInstall();
        CreateDirectoryA(kInstall, nullptr);
        copyTree(g_data + "\\languages", std::string(kInstall) + "\\languages");
        copyTree(g_data + "\\html", std::string(kInstall) + "\\html");
        CopyFileA(g_setup.c_str(), (std::string(kInstall) + "\\setup.exe").c_str(), FALSE);
        CopyFileA(g_wrenwide.c_str(), (std::string(kInstall) + "\\wrenwide.exe").c_str(), FALSE);
        CopyFileA(g_unsow.c_str(), (std::string(kInstall) + "\\unsow.exe").c_str(), FALSE);
        SHSetValueA(HKEY_LOCAL_MACHINE, kSettingsKey, "PATH", REG_SZ, kInstall, sizeof kInstall);
        setSetting("FIRSTTIME", "OK");
    }
    void TearDown() override {
        if (HasFailure()) screenshot("builder-" + name_ + "-failed");
        builder_.kill();
        closeFolderWindows();
    }
    static void removeInstall() {
        STARTUPINFOA si = {sizeof si};
        PROCESS_INFORMATION pi;
        if (createProcess(nullptr, std::string("cmd /c rmdir /s /q ") + kInstall, nullptr, CREATE_NO_WINDOW, false, si,
                          pi)) {
            WaitForSingleObject(pi.hProcess, 30000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    std::string install(const std::string& name) const { return std::string(kInstall) + "\\" + name; }

    // Starts the builder on `project` and waits for its main window.
    HWND openProject(const std::string& project, const std::string& appName) {
        EXPECT_TRUE(builder_.start(g_kestrova, kInstall, project));
        HWND main = waitTop(builder_.pid(), "Corvantis Kestrova [" + appName + "]", kStart, "#32770");
        EXPECT_NE(main, nullptr);
        return main;
    }
    static std::string title(HWND main) { return text(child(main, kTitle)); }
    static bool waitTitle(HWND main, const std::string& t) {
        return waitUntil([&] { return title(main) == t; }, kStep);
    }
    // The text the help page of the shown category node holds.
    static std::string helpText(HWND main) {
        HWND page = shownPage(main);
        HWND view = page ? child(page, 1000) : nullptr;
        HWND edit = view ? FindWindowExA(view, nullptr, "RichEdit20A", nullptr) : nullptr;
        return edit ? text(edit) : "<no view>";
    }
    // Every pending paint of the window done, so a screenshot shows it.
    static void shot(HWND main, const std::string& name) {
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        screenshot(name);
    }
    static void command(HWND main, int id) { PostMessageA(main, WM_COMMAND, id, 0); }
    // A message box of the builder with this text; closed with OK.
    bool answerMessage(const std::string& expected) {
        HWND box = nullptr;
        waitUntil([&] { return (box = findTop(builder_.pid(), "kestrova", "#32770")) != nullptr; }, kStep);
        if (!box) return false;
        EXPECT_EQ(messageBoxText(box), expected);
        click(child(box, IDOK));
        return waitUntil([&] { return !IsWindow(box); }, kStep);
    }

    // Next from the shown node until the page titled `t` is up; its page.
    static HWND nextTo(HWND main, const std::string& t) {
        for (int i = 0; i < 30 && title(main) != t; ++i) {
            const std::string before = title(main);
            click(child(main, kNext));
            if (!waitUntil([&] { return title(main) != before; }, kStep)) return nullptr;
        }
        return title(main) == t ? shownPage(main) : nullptr;
    }
    // The builder's file-open dialog: `path` typed and OK, or Cancel for an
    // empty path. False when no such dialog came or it did not close.
    bool answerFileDialog(const std::string& path) {
        const int kFileName = 1148;  // the dialog's file name box
        HWND dialog = nullptr;
        if (!waitUntil([&] { return (dialog = findDialogWith(builder_.pid(), kFileName)) != nullptr; }, kStep))
            return false;
        if (path.empty()) {
            click(child(dialog, IDCANCEL));
        } else {
            SendMessageA(child(dialog, kFileName), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            click(child(dialog, IDOK));
        }
        return waitUntil([&] { return !IsWindow(dialog); }, kStep);
    }

    std::string name_;
    Program builder_;
};

// The machine's registered organisation set for one test, put back after.
class RegisteredOrganization {
public:
    explicit RegisteredOrganization(const char* org) {
        had_ = SHGetValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization", nullptr, old_, &size_) ==
               ERROR_SUCCESS;
        SHSetValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization", REG_SZ, org,
                    static_cast<DWORD>(std::strlen(org) + 1));
    }
    ~RegisteredOrganization() {
        if (had_)
            SHSetValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization", REG_SZ, old_, size_);
        else
            SHDeleteValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization");
    }

private:
    char old_[256] = "";
    DWORD size_ = sizeof old_;
    bool had_ = false;
};

// The items of a combo box of the builder (the texts come back across the
// process boundary: the system carries CB_GETLBTEXT's buffer).
inline std::vector<std::string> comboItems(HWND combo) {
    std::vector<std::string> items;
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // Wide: the ANSI form comes back cut to its first character across
        // processes under Wine.
        wchar_t buf[300] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 300)
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
        char narrow[600] = "";
        WideCharToMultiByte(CP_ACP, 0, buf, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.push_back(narrow);
    }
    return items;
}

// The items of a list box of the builder, read wide for the same reason.
inline std::vector<std::string> listItems(HWND list) {
    std::vector<std::string> items;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        wchar_t buf[300] = L"";
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 300) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        char narrow[600] = "";
        WideCharToMultiByte(CP_ACP, 0, buf, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.push_back(narrow);
    }
    return items;
}

// One section of a project file, from its header to the next one.
inline std::string section(const std::string& file, const std::string& name) {
    const std::size_t at = file.find("[" + name + "]\r\n");
    if (at == std::string::npos) return "<missing>";
    const std::size_t end = file.find("\r\n[", at);
    return file.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

}  // namespace kv::e2e
