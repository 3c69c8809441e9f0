// glimwright.exe as a new user meets it: the chooser lists the projects of
// the install folder, New Project refuses an empty name and asks before a
// taken one, the Title and Functions pages are filled in, Build makes the
// output folder and starts the player, and the player's button runs its
// program. Then the output folder is read back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/windows/wizard/driver.h"

namespace kv::e2e {
namespace {

const DWORD kStep = 20000;

std::string profileRead(const std::string& file, const char* section, const char* key) {
    char buf[256] = "";
    GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file.c_str());
    return buf;
}

// Answers a message box and waits until it has gone.
void answer(HWND box, int button) {
    ASSERT_NE(GetDlgItem(box, button), nullptr);
    click(GetDlgItem(box, button));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
}

HWND childByText(HWND parent, const std::string& caption) {
    struct Search {
        std::string caption;
        HWND found = nullptr;
    } s{caption};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (text(h) == s->caption && className(h) == "Button") {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Paints a window of the program and its controls now, so that a
// screenshot shows what was just typed (RDW_UPDATENOW has the program paint
// before the call returns).
void paintNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The shown page of the main window holding control `id`.
HWND waitPageWith(HWND main, int id) {
    HWND page = nullptr;
    waitUntil(
        [&] {
            page = shownPage(main);
            return page && GetDlgItem(page, id);
        },
        kStep);
    return page;
}

class WelcomeDesignerE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // A marker program of the test before may still be running from here.
        ASSERT_TRUE(waitUntil(
            [&] {
                removeTree(root_);
                return GetFileAttributesA(root_.c_str()) == INVALID_FILE_ATTRIBUTES;
            },
            kStep));
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(suite_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((suite_ + "\\html").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(out_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((out_ + "\\tools").c_str(), nullptr));
        ASSERT_TRUE(CopyFileA(windowsPath(KV_WELCOME_EXE).c_str(), (suite_ + "\\welcome.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(windowsPath(KV_MARKER_EXE).c_str(), (out_ + "\\tools\\marker.exe").c_str(), FALSE));
        for (const char* page : {"splash.htm", "help.htm", "d1.htm", "d2.htm", "d3.htm", "dirspec.htm"})
            ASSERT_TRUE(CopyFileA((windowsPath(KV_HTML_DIR) + "\\" + page).c_str(), (suite_ + "\\html\\" + page).c_str(),
                                  FALSE));
        // Two projects made earlier, and an AUTORUN.inf of the disc with a key of its own.
        ASSERT_TRUE(writeBytes(suite_ + "\\alpha.wel", "[APPINFO]\r\nDescription=First disc\r\n"));
        ASSERT_TRUE(writeBytes(suite_ + "\\beta.wel", "[APPINFO]\r\nDescription=Second disc\r\n"));
        ASSERT_TRUE(CreateDirectoryA((out_ + "\\Disc Setup").c_str(), nullptr));
        ASSERT_TRUE(writeBytes(out_ + "\\Disc Setup\\AUTORUN.inf", "[AutoRun]\r\nlabel=Orbital Tools\r\nopen=old.exe\r\n"));

        // The suite's settings key, as its installer leaves it.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
        savedPath_ = value("PATH");
        savedSetup_ = value("PATHSETUP");
        setValue("PATH", suite_);
        setValue("PATHSETUP", out_);
    }

    void TearDown() override {
        designer_.kill();
        if (player_) {
            TerminateProcess(player_, 0);
            CloseHandle(player_);
        }
        setValue("PATH", savedPath_);
        setValue("PATHSETUP", savedSetup_);
        RegCloseKey(key_);
    }

    std::string value(const char* name) {
        char buf[MAX_PATH] = "";
        DWORD size = sizeof buf, type = 0;
        if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
            return std::string();
        return buf;
    }
    void setValue(const char* name, const std::string& v) {
        RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>(v.size() + 1));
    }

    const char* kKey = "Software\\Corvantis\\Corvantis Kestrova";
    const std::string root_ = "C:\\kvwelcome";
    const std::string suite_ = root_ + "\\suite";
    const std::string out_ = root_ + "\\out";
    HKEY key_ = nullptr;
    std::string savedPath_, savedSetup_;
    Program designer_;
    HANDLE player_ = nullptr;
};

TEST_F(WelcomeDesignerE2E, ProjectMadeThroughTheChooserBuiltAndPlayed) {
    ASSERT_TRUE(designer_.start(windowsPath(KV_GLIMWRIGHT_EXE), root_));
    const DWORD pid = designer_.pid();

    // The chooser lists the projects in the reverse of the order the system finds them.
    HWND chooser = waitTop(pid, "Corvantis Glimwright", kStep);
    ASSERT_NE(chooser, nullptr);
    std::vector<std::string> found;
    WIN32_FIND_DATAA fd;
    HANDLE search = FindFirstFileA((suite_ + "\\*.wel").c_str(), &fd);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do found.insert(found.begin(), std::string(fd.cFileName, std::strlen(fd.cFileName) - 4));
    while (FindNextFileA(search, &fd));
    FindClose(search);
    HWND list = child(chooser, 1046);
    ASSERT_EQ(listViewCount(list), 2);
    EXPECT_EQ(listViewText(list, 0), found[0]);
    EXPECT_EQ(listViewText(list, 1), found[1]);
    screenshot("glimwright-chooser");

    // New Project: an empty name is refused, a taken one asks first.
    click(child(chooser, 1001));
    HWND create = waitTop(pid, "New Project", kStep);
    ASSERT_NE(create, nullptr);
    click(child(create, IDOK));
    HWND box = waitMessageBox(pid, "Kestrova", kStep);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(messageBoxText(box).find("name"), std::string::npos) << messageBoxText(box);
    answer(box, IDOK);
    setText(child(create, 1000), "beta");
    click(child(create, IDOK));
    box = waitMessageBox(pid, "Kestrova", kStep);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(messageBoxText(box).find("already exists"), std::string::npos) << messageBoxText(box);
    answer(box, IDNO);
    ASSERT_TRUE(IsWindow(create));  // still asking for a name
    setText(child(create, 1000), "Disc");
    setText(child(create, 1001), "Orbital Tools 4.0");
    click(child(create, IDOK));

    HWND main = waitTop(pid, "Kestrova Glimwright [Disc]", kStep);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(text(child(main, 1132)), "Welcome");
    EXPECT_FALSE(enabled(child(main, 1000)));  // "< Back" on the first item
    screenshot("glimwright-welcome");

    // Next through the help pages to the Title page.
    for (const char* title : {"Help", "Configure Splash Window", "Title"}) {
        click(child(main, 1001));
        ASSERT_TRUE(waitUntil([&] { return text(child(main, 1132)) == title; }, kStep)) << title;
    }
    HWND titlePage = waitPageWith(main, 1003);
    ASSERT_NE(titlePage, nullptr);
    EXPECT_TRUE(checked(child(titlePage, 1002)));  // a new project starts with "Picture"
    click(child(titlePage, 1003));
    ASSERT_TRUE(waitUntil([&] { return checked(child(titlePage, 1003)) && enabled(child(titlePage, 1005)); }, kStep));
    setText(child(titlePage, 1005), "Orbital Tools 4.0");
    paintNow(main);
    screenshot("glimwright-title");

    // The Functions page: four buttons, a fifth refused.
    click(child(main, 1001));
    HWND functionsPage = waitPageWith(main, 1046);
    ASSERT_NE(functionsPage, nullptr);
    const std::string marker = out_ + "\\tools\\marker.exe";
    const std::string markerOnDrive = marker.substr(2);  // "\kvwelcome\out\tools\marker.exe"
    const struct {
        const char* caption;
        std::string command;
    } buttons[] = {
        {"Install", "<Current Drive>" + markerOnDrive + " --from-welcome"},
        {"Browse the disc", "explorer.exe <Current Drive>\\"},
        {"Read Me", "readme.txt"},
        {"Web Site", "http://www.example.com/"},
        {"Fifth", "fifth.exe"},
    };
    HWND functions = child(functionsPage, 1046);
    for (int i = 0; i < 5; ++i) {
        setText(child(functionsPage, 1000), buttons[i].caption);
        setText(child(functionsPage, 1011), buttons[i].command);
        click(child(functionsPage, 1001));
        // Added: the row is in and the fields are empty for the next one
        // (the page empties them after the row goes in: wait for both).
        if (i < 4)
            ASSERT_TRUE(waitUntil(
                [&] {
                    return listViewCount(functions) == i + 1 && text(child(functionsPage, 1000)).empty() &&
                           text(child(functionsPage, 1011)).empty();
                },
                kStep))
                << i;
    }
    box = waitMessageBox(pid, "Kestrova", kStep);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Only 4 fields allowed.");
    answer(box, IDOK);
    EXPECT_EQ(listViewCount(functions), 4);
    EXPECT_EQ(listViewText(functions, 0), "Web Site");  // the last added on top
    EXPECT_EQ(listViewText(functions, 3), "Install");
    paintNow(main);
    screenshot("glimwright-functions");

    // On to Build.
    for (const char* title : {"Prepare for Release", "Build Splash Screen"}) {
        click(child(main, 1001));
        ASSERT_TRUE(waitUntil([&] { return text(child(main, 1132)) == title; }, kStep)) << title;
    }
    EXPECT_EQ(text(child(main, 1001)), "Build");
    screenshot("glimwright-build");
    click(child(main, 1001));
    box = waitMessageBox(pid, "Kestrova", kStep);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Build Complete. You would like to run your project ?");

    // The output folder, before the player runs.
    const std::string folder = out_ + "\\Disc Setup";
    const std::string project = suite_ + "\\Disc.wel";
    EXPECT_EQ(readBytes(folder + "\\Welcome.exe"), readBytes(suite_ + "\\welcome.exe"));
    ASSERT_TRUE(exists(project));
    EXPECT_FALSE(readBytes(project).empty());
    EXPECT_EQ(readBytes(folder + "\\Welcome.tag"), readBytes(project));
    EXPECT_EQ(profileRead(folder + "\\AUTORUN.inf", "AutoRun", "open"), "Welcome.exe");
    EXPECT_EQ(profileRead(folder + "\\AUTORUN.inf", "AutoRun", "icon"), "Welcome.exe,0");
    EXPECT_EQ(profileRead(folder + "\\AUTORUN.inf", "AutoRun", "label"), "Orbital Tools");
    EXPECT_EQ(profileRead(project, "TITLE", "0"), "1");
    EXPECT_EQ(profileRead(project, "TITLE", "3"), "Orbital Tools 4.0");
    EXPECT_EQ(profileRead(project, "APPINFO", "Description"), "Orbital Tools 4.0");
    EXPECT_EQ(profileRead(project, "FUNCTIONS", "TOTAL"), "4");
    EXPECT_EQ(profileRead(project, "FUNCTIONS", "A0"), "Install");
    EXPECT_EQ(profileRead(project, "FUNCTIONS", "B0"), buttons[0].command);
    EXPECT_EQ(profileRead(project, "FUNCTIONS", "A3"), "Web Site");

    // Yes starts the player on the tag; its buttons come in the project's order.
    answer(box, IDYES);
    HWND player = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            player = FindWindowA("#32770", "Orbital Tools 4.0");
            return player && IsWindowVisible(player);
        },
        kStep));
    DWORD playerPid = 0;
    GetWindowThreadProcessId(player, &playerPid);
    EXPECT_NE(playerPid, pid);
    player_ = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, playerPid);
    for (int i = 0; i < 4; ++i) {
        HWND button = childByText(player, buttons[i].caption);
        ASSERT_NE(button, nullptr) << buttons[i].caption;
        EXPECT_TRUE(visible(button));
    }
    EXPECT_EQ(childByText(player, "Fifth"), nullptr);
    screenshot("welcome-player");

    // "Install" runs the marker through <Current Drive>.
    const std::string record = marker + ".txt";
    DeleteFileA(record.c_str());
    click(childByText(player, "Install"));
    ASSERT_TRUE(waitUntil([&] { return GetFileAttributesA(record.c_str()) != INVALID_FILE_ATTRIBUTES; }, kStep));
    EXPECT_NE(readBytes(record).find("--from-welcome"), std::string::npos) << readBytes(record);

    // The player and the designer close as a user closes them.
    closeWindow(player);
    EXPECT_EQ(WaitForSingleObject(player_, kStep), WAIT_OBJECT_0);
    click(child(main, IDCANCEL));
    EXPECT_TRUE(designer_.waitExit(kStep));
}

TEST_F(WelcomeDesignerE2E, ACommandThatCannotStartIsSaidInThePlayer) {
    // A tag written by hand, the player started as AUTORUN.inf starts it: from its folder, no argument.
    const std::string disc = out_ + "\\Hand Setup";
    ASSERT_TRUE(CreateDirectoryA(disc.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(windowsPath(KV_WELCOME_EXE).c_str(), (disc + "\\Welcome.exe").c_str(), FALSE));
    ASSERT_TRUE(writeBytes(disc + "\\Welcome.tag",
                           "[APPINFO]\r\nDescription=Hand made\r\n[TITLE]\r\n0=1\r\n3=Hand made\r\n[FUNCTIONS]\r\nTOTAL=1\r\n"
                           "A0=Missing\r\nB0=<Current Drive>\\kvwelcome\\no such program.exe\r\n"));
    Program player;
    ASSERT_TRUE(player.start(disc + "\\Welcome.exe", disc));
    HWND window = waitTop(player.pid(), "Hand made", kStep);
    ASSERT_NE(window, nullptr);
    click(childByText(window, "Missing"));
    HWND box = waitMessageBox(player.pid(), "Welcome", kStep);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(messageBoxText(box).find("C:\\kvwelcome\\no such program.exe"), std::string::npos)
        << messageBoxText(box);
    answer(box, IDOK);
    closeWindow(window);
    EXPECT_TRUE(player.waitExit(kStep));
}

}  // namespace
}  // namespace kv::e2e
