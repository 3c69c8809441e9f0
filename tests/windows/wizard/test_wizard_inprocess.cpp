// The wizard's Finish run in this very process, on a machine whose restart
// and shell-open calls are only recorded: "Yes" on the restart question asks
// for a restart, and Finish opens what the complete keys and ticks say.
// A second thread clicks through the windows as a user would.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "setup/wizard/run_setup.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

namespace kv::e2e {

// main fills this with the test program's own path before the tests run, and run() hands it to the
// package when it writes it.
std::string g_setup;  // any file: the package needs a setup.exe to copy

namespace {

// Only the three calls overridden here are faked, and each reports success; everything else a
// Win32Platform does stays real. The installation therefore works on the machine's own disk and
// registry, which is why SetUp clears leftovers first.
class RecordingMachine : public Win32Platform {
public:
    int restarts = 0;
    std::vector<std::string> opened;
    std::vector<std::string> started;
    bool restartSystem() override {
        ++restarts;
        return true;
    }
    bool startProcess(const std::string& commandLine, const std::string&, ShowMode, bool, uint32_t* exitCode) override {
        started.push_back(commandLine);
        // Callers see a program that ran and ended with 0. The pointer may be null when the caller
        // does not want the exit code.
        if (exitCode) *exitCode = 0;
        return true;
    }
    bool shellOpen(const std::string& path, const std::string&, const std::string&, ShowMode) override {
        opened.push_back(path);
        return true;
    }
    // What Finish opened: the files, not the program group folder the
    // installation shows.
    std::vector<std::string> openedFiles() {
        // The folder test happens at the time of this call, not when the path was opened, so call
        // it after run(), while the installed tree still exists.
        std::vector<std::string> files;
        for (const std::string& p : opened)
            if (!folderExists(p)) files.push_back(p);
        return files;
    }
};

const DWORD kWait = 60000;

// SetUp only prepares the package in memory terms: a test adds its own keys afterwards, and run()
// writes the package and goes through the wizard. Keys set after run() has begun come too late for
// that run.
class FinishTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine is a member of the fixture, and the framework builds a new fixture for each
        // test, so the counts and lists start empty every time.
        setPlatform(&machine_);
        CreateDirectoryA("C:\\kvwiz", nullptr);
        // The test's name goes into the package folder, the application name and, through that,
        // the uninstall key and the installation folder. Tests therefore do not meet each other's
        // files, but renaming a test also leaves the old name's leftovers behind.
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        pkg_.reset(new TestPackage("C:\\kvwiz\\inproc-" + name_));
        app_ = "Wizard " + name_;
        // A previous run may have left its uninstall key, program folder and menu folder behind.
        // They go before the package is set up, so what a test finds later comes from its own
        // installation.
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app_).c_str());
        removeTree("C:\\Program Files\\Kestrova Tests\\" + app_);
        removeTree(machine_.specialFolder(2) + "\\" + app_);
        pkg_->standard(app_);
        pkg_->pages("10000000000");
        pkg_->addEntry("app.exe", "program", "Program Files\\Kestrova Tests\\" + app_ + "\\app.exe\\");
        pkg_->addEntry("notes.txt", "read me", "Program Files\\Kestrova Tests\\" + app_ + "\\notes.txt\\");
        pkg_->set("DIALOG", "DS2", "Z:\\src\\notes.txt");
        // TOTAL counts the entries and the digit ending each key is the entry's index from 0, so a
        // single entry uses the keys ending in 0. The ACTIONS, REGVALUES and EXTENSIONS sections
        // below are numbered the same way.
        pkg_->set("FOLDER", "TOTAL", "1");
        pkg_->set("FOLDER", "A0", "App");
        pkg_->set("FOLDER", "B0", "Programs Menu Folder");
        pkg_->set("FOLDER", "C0", "Normal");
        pkg_->set("FOLDER", "D0", "Z:\\src\\app.exe");
        pkg_->set("FOLDER", "E0", "");
    }

    // Runs setup here while `user` clicks on another thread.
    void run(const std::function<void(HWND wizard)>& user) {
        // A failed ASSERT returns from run() only, not from the test that called it. Both checks
        // come before the thread is made, so this early return leaves no thread unjoined.
        ASSERT_TRUE(pkg_->write(g_setup));
        ASSERT_TRUE(SetCurrentDirectoryA(pkg_->folder().c_str()));
        // The clicks need a thread of their own because runSetup keeps the calling thread busy
        // with the wizard. Capturing by reference is sound here because join() below comes before
        // the captured names go out of scope.
        std::thread clicker([&] {
            HWND wizard = waitTop(GetCurrentProcessId(), app_ + " - Kestrova", kWait, "#32770");
            if (!wizard) return;
            click(child(wizard, 3));  // Next: the installation
            // The button changing its text to "Finish" is the sign that the installation is over.
            // If that does not come in time, `user` is not called and the test's variables keep
            // their starting values, which its expectations then report.
            if (!waitUntil([&] { return text(child(wizard, 1031)) == "Finish"; }, kWait)) return;
            user(wizard);
        });
        setup::runSetup(GetModuleHandleA(nullptr));
        // After the join, whatever `user` stored in the test's locals can be read without a lock.
        clicker.join();
        SetCurrentDirectoryA("C:\\");
    }
    std::string installed(const std::string& name) const {
        return "C:\\Program Files\\Kestrova Tests\\" + app_ + "\\" + name;
    }

    RecordingMachine machine_;
    std::string name_, app_;
    std::unique_ptr<TestPackage> pkg_;
};

TEST_F(FinishTest, RestartYesAsksWindowsToRestartAndOpensNothing) {
    pkg_->set("DIALOG", "COMPLETE2", "0");
    // The next test shows that this key alone makes Finish open the read-me. Setting it here gives
    // Finish something to open, so an empty list proves that the restart took its place.
    pkg_->set("DIALOG", "COMPLETE5", "1");
    bool asked = false;
    run([&](HWND wizard) {
        click(child(wizard, 1031));
        HWND question = waitTop(GetCurrentProcessId(), "Corvantis Kestrova - Information", kWait, "#32770");
        asked = question != nullptr;
        if (question) click(child(question, IDOK));  // "Yes"
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(machine_.restarts, 1);
    EXPECT_TRUE(machine_.openedFiles().empty());
}

TEST_F(FinishTest, ReadmeTickAndCompleteFiveOpenTheReadmeTwice) {
    pkg_->set("DIALOG", "COMPLETE3", "1");  // read-me box shown ticked
    pkg_->set("DIALOG", "COMPLETE4", "1");  // run box shown ticked ...
    pkg_->set("DIALOG", "COMPLETE5", "1");
    run([&](HWND wizard) {
        HWND page = shownPage(wizard);
        click(child(page, 1014));  // ... and unticked by the user
        // Finish must not be clicked while the box still counts as ticked, or app.exe would be
        // opened as well.
        waitUntil([&] { return !checked(child(page, 1014)); }, kWait);
        click(child(wizard, 1031));
    });
    EXPECT_EQ(machine_.restarts, 0);
    // One opening comes from the ticked read-me box and the other from COMPLETE5; the same file is
    // expected twice, not merged into one.
    EXPECT_EQ(machine_.openedFiles(),
              (std::vector<std::string>{installed("notes.txt"), installed("notes.txt")}));
}

TEST_F(FinishTest, RunTickAndCompleteSixStartTheProgram) {
    pkg_->set("DIALOG", "COMPLETE4", "1");
    pkg_->set("DIALOG", "COMPLETE6", "1");
    run([&](HWND wizard) { click(child(wizard, 1031)); });
    // The run box and COMPLETE6 each open the program once. Both are looked for among the
    // shell-opened paths, not in `started`, which holds the project's commands.
    EXPECT_EQ(machine_.openedFiles(), (std::vector<std::string>{installed("app.exe"), installed("app.exe")}));
}

// The project's commands: the one meant for after the copy runs during the
// installation; each one meant for Finish is a ticked box on the complete
// page, and Finish starts those still ticked.
TEST_F(FinishTest, FinishCommandsAreTickedBoxesAndRunWhenTicked) {
    pkg_->set("ACTIONS", "TOTAL", "3");
    // Each row is program, arguments and time of running. The three programs are written in three
    // forms, an install-folder placeholder, a package entry's path and a Windows-folder
    // placeholder, so that each form's expansion is covered.
    const std::string rows[3][3] = {{"<Install Dir>\\app.exe", "/after", "After Copy"},
                                    {"Program Files\\Kestrova Tests\\" + app_ + "\\app.exe\\", "/first", "On Finish"},
                                    {"<Windows Directory>\\notepad.exe", "/second", "On Finish"}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        pkg_->set("ACTIONS", "P" + n, rows[i][0]);
        pkg_->set("ACTIONS", "A" + n, rows[i][1]);
        pkg_->set("ACTIONS", "W" + n, rows[i][2]);
    }
    std::vector<std::string> startedBeforeFinish, captions;
    run([&](HWND wizard) {
        HWND page = shownPage(wizard);
        // This copy is taken while the complete page waits for its click, so it holds only what
        // the installation itself started.
        startedBeforeFinish = machine_.started;
        // Three ids are tried although two boxes are expected: a box wrongly made for the "After
        // Copy" command would appear as an extra caption.
        for (int id : {1400, 1401, 1402})
            if (HWND box = child(page, id)) captions.push_back(text(box) + (checked(box) ? " [x]" : " [ ]"));
        click(child(page, 1401));  // the second one unticked
        waitUntil([&] { return !checked(child(page, 1401)); }, kWait);
        click(child(wizard, 1031));
    });
    EXPECT_EQ(startedBeforeFinish, std::vector<std::string>{"\"" + installed("app.exe") + "\" /after"});
    EXPECT_EQ(captions, (std::vector<std::string>{"app.exe /first [x]", "notepad.exe /second [x]"}));
    EXPECT_EQ(machine_.started, (std::vector<std::string>{"\"" + installed("app.exe") + "\" /after",
                                                          "\"" + installed("app.exe") + "\" /first"}));
}

// The wizard writes the project's registry values and registers its file
// association through the same installation core as the silent engine, and
// records them for the uninstaller.
TEST_F(FinishTest, RegistryValuesAndAssociationAreWrittenAndRecorded) {
    const std::string key = "Software\\Kestrova Tests\\" + app_ + "\\Settings";
    const std::string ext = ".kvwizard", type = "KvWizardTest.Document";
    // The extension and type names are the same in every run, so old keys are removed first;
    // otherwise the checks could pass on values left by an earlier run.
    SHDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    SHDeleteKeyA(HKEY_CLASSES_ROOT, ext.c_str());
    SHDeleteKeyA(HKEY_CLASSES_ROOT, type.c_str());
    pkg_->set("REGVALUES", "TOTAL", "2");
    const std::string values[2][5] = {{"HKCU", key, "Home", "String", "<Install Dir>\\data"},
                                      {"HKCU", key, "Level", "DWORD", "7"}};
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        pkg_->set("REGVALUES", "R" + n, values[i][0]);
        pkg_->set("REGVALUES", "K" + n, values[i][1]);
        pkg_->set("REGVALUES", "N" + n, values[i][2]);
        pkg_->set("REGVALUES", "T" + n, values[i][3]);
        pkg_->set("REGVALUES", "D" + n, values[i][4]);
        pkg_->set("REGVALUES", "X" + n, "0");
    }
    pkg_->set("EXTENSIONS", "TOTAL", "1");
    pkg_->set("EXTENSIONS", "E0", ext);
    pkg_->set("EXTENSIONS", "T0", type);
    pkg_->set("EXTENSIONS", "D0", "Wizard test document");
    pkg_->set("EXTENSIONS", "F0", "Program Files\\Kestrova Tests\\" + app_ + "\\app.exe\\");
    pkg_->set("EXTENSIONS", "I0", "0");
    run([&](HWND wizard) { click(child(wizard, 1031)); });

    EXPECT_EQ(registryValue(HKEY_CURRENT_USER, key, "Home"), installed("data"));
    // The size goes in as the buffer's capacity in bytes. The type flag makes the read fail for
    // anything but a DWORD, so a "7" stored as a string would not pass.
    DWORD level = 0, size = sizeof level;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "Level", RRF_RT_REG_DWORD, nullptr, &level, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(level, 7u);
    EXPECT_EQ(registryValue(HKEY_CLASSES_ROOT, ext, ""), type);
    EXPECT_EQ(registryValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", ""),
              "\"" + installed("app.exe") + "\" \"%1\"");
    const std::string log = readBytes(installed("install.log"));
    EXPECT_NE(log.find("[REGVALUE]"), std::string::npos) << log;
    EXPECT_NE(log.find("[ASSOC]"), std::string::npos) << log;
    EXPECT_NE(log.find(type), std::string::npos) << log;

    // This removes the application's whole key, one level above Settings.
    SHDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Kestrova Tests\\" + app_).c_str());
    SHDeleteKeyA(HKEY_CLASSES_ROOT, ext.c_str());
    SHDeleteKeyA(HKEY_CLASSES_ROOT, type.c_str());
}

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    kv::e2e::g_setup = self;
    return RUN_ALL_TESTS();
}
