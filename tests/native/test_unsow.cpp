// The uninstaller: removes exactly what an install log names.
#include <algorithm>

#include "companions/unsow/uninstaller.h"
#include "install_fixture.h"
#include "setup/core/installation.h"

namespace kv::test {

using namespace kv::install;
using namespace kv::uninstall;

class UnsowTest : public InstallTest {
protected:
    const std::string logPath = "C:\\Program Files\\Acme\\My App\\install.log";

    // The package, unpacked in the temporary folder as the preparation leaves it.
    void samplePackage() {
        writeFile("C:\\pkg\\data.tag",
                  "[APPINFO]\r\n1=My App\r\n3=1.2\r\n4=Acme\r\n5=<Program Files>\\Acme\\My App\r\n"
                  "[Program Files]\r\n3=Always Overwrite\r\n[Shared DLLs]\r\n3=Always Overwrite\r\n"
                  "[FILES]\r\nTOTAL=4\r\n"
                  "PR0=app.exe\r\nPA0=C:\\dev\\app.exe\r\nON0=Program Files\\Acme\\My App\\app.exe\\\r\n"
                  "PR1=core.dll\r\nPA1=C:\\dev\\core.dll\r\nON1=Program Files\\Acme\\My App\\core.dll\\\r\n"
                  "PR2=guide.txt\r\nPA2=C:\\dev\\guide.txt\r\nON2=Program Files\\Acme\\My App\\doc\\en\\guide.txt\\\r\n"
                  "PR3=grid.ocx\r\nPA3=C:\\dev\\grid.ocx\r\nON3=Shared DLLs\\grid.ocx\\\r\n"
                  "[FOLDER]\r\nTOTAL=3\r\nA0=My App\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=app.exe\r\nE0=\r\n"
                  "A1=Uninstall My App\r\nB1=Programs Menu Folder\r\nC1=Normal\r\nD1=unsow.exe\r\nE1=\r\n"
                  "A2=My App\r\nB2=Desktop Folder\r\nC2=Normal\r\nD2=app.exe\r\nE2=\r\n"
                  "[INI]\r\nTOTAL=1\r\nN10=S\r\nN20=k\r\nN30=<Install Dir>\r\nN40=myapp.ini\r\n"
                  "N50=<Windows Directory>\r\n"
                  "[ENVIR]\r\nTOTAL=1\r\nA0=MYAPP\r\nB0=<Install Dir>\r\nC0=User\r\n");
        for (const char* f : {"app.exe", "core.dll", "guide.txt", "grid.ocx", "unsow.exe"})
            writeFile(std::string("C:\\TEMP\\") + f, f);
    }
    void installSample() {
        StartupRecord rec;
        RecordingUi ui;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        Installation inst(rec, ui);
        inst.setUserInfo("Ann", "");
        inst.open();
        inst.run();
        ASSERT_TRUE(inst.done());
    }
    static std::vector<std::string> difference(const std::set<std::string>& a, const std::set<std::string>& b) {
        std::vector<std::string> out;
        for (const auto& s : a)
            if (!b.count(s)) out.push_back(s);
        return out;
    }
};

TEST_F(UnsowTest, LeavesTheMachineAsItWasApartFromWhatTheLogDoesNotName) {
    samplePackage();
    std::set<std::string> before = snapshot();
    installSample();
    std::set<std::string> installed = snapshot();
    ASSERT_GT(installed.size(), before.size() + 10);

    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_TRUE(report.remaining.empty());
    EXPECT_TRUE(report.refused.empty());

    std::set<std::string> after = snapshot();
    // The uninstaller's own copy, the DLL (never logged), the folders that
    // still hold it (Acme's DIR line was lost: the log folder did not exist
    // yet) and the user's environment variable stay: the log does not name
    // them. The environment key lost its marker line to the value.
    EXPECT_EQ(difference(after, before),
              (std::vector<std::string>{"C/Program Files/Acme/", "C/Program Files/Acme/My App/",
                                        "C/Program Files/Acme/My App/core.dll", "C/WINDOWS/system32/unsow.exe",
                                        "REG HKCU\\\\Environment\tMYAPP\tC:\\\\Program Files\\\\Acme\\\\My App"}));
    EXPECT_EQ(difference(before, after), std::vector<std::string>{"REG HKCU\\\\Environment\t\t\x01"});
}

TEST_F(UnsowTest, WhatTheLogNamesGoesAndOnlyThat) {
    samplePackage();
    std::set<std::string> before = snapshot();
    installSample();
    platform().deleteFile("C:\\Program Files\\Acme\\My App\\core.dll");
    platform().deleteFile("C:\\WINDOWS\\system32\\unsow.exe");
    platform().regDeleteValue(RegRoot::CurrentUser, "Environment", "MYAPP");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    std::set<std::string> after = snapshot();
    // The install folder went (its DIR line was written); the company folder
    // above it was never recorded, so it stays, empty.
    EXPECT_EQ(difference(after, before), std::vector<std::string>{"C/Program Files/Acme/"});
    EXPECT_TRUE(difference(before, after).empty());
    // Protected folders recorded by the setup stay even when empty.
    EXPECT_TRUE(platform().folderExists("C:\\Program Files"));
    EXPECT_TRUE(platform().folderExists("C:\\WINDOWS\\system32"));
}

TEST_F(UnsowTest, FoldersWithForeignFilesAndAppSettingsStay) {
    samplePackage();
    installSample();
    writeFile("C:\\Program Files\\Acme\\My App\\doc\\user-notes.txt", "mine");
    platform().regWrite(RegRoot::LocalMachine, "Software\\Acme\\My App", "LastWindow", "1,2,3,4");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\doc\\user-notes.txt"), "mine");
    EXPECT_FALSE(platform().folderExists("C:\\Program Files\\Acme\\My App\\doc\\en"));
    EXPECT_FALSE(platform().fileExists(logPath));
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "LastWindow"), "1,2,3,4");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "PATH"), "<none>");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "NAME"), "<none>");
    std::vector<std::string> keys;
    EXPECT_FALSE(platform().regSubkeys(RegRoot::LocalMachine,
                                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App", keys));
}

TEST_F(UnsowTest, ReadOnlyFilesGoAndANamedFolderIsNeverEmptiedByForce) {
    samplePackage();
    installSample();
    platform().setFileAttributes("C:\\Program Files\\Acme\\My App\\app.exe", kAttrReadOnly | kAttrArchive);
    // Where the log names a file, the user now keeps a folder with something in it.
    platform().deleteFile("C:\\WINDOWS\\myapp.ini");
    platform().createFolder("C:\\WINDOWS\\myapp.ini");
    writeFile("C:\\WINDOWS\\myapp.ini\\x", "x");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_FALSE(platform().fileExists("C:\\Program Files\\Acme\\My App\\app.exe"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\myapp.ini\\x"), "x");
}

TEST_F(UnsowTest, RefusesWhatIsNotAPlainPathOrTheSetupsKey) {
    platform().createFolder("C:\\App");
    platform().createFolder("C:\\App\\sub");
    writeFile("C:\\WINDOWS\\win.ini", "[windows]\r\n");
    writeFile("C:\\App\\a.txt", "a");
    writeFile("C:\\App\\install.log",
              "[DIR]\r\n0=C:\\\r\n1=C:\\App\\sub\\..\\..\\WINDOWS\\\r\n2=C:\\App\\sub\\\r\n"
              "[LOG]\r\n0=C:\\App\\..\\WINDOWS\\win.ini\r\n1=win.ini\r\n2=C:\\App\\*.txt\r\n"
              "3=\\\\?\\C:\\WINDOWS\\win.ini\r\n4=C:\\App\\a.txt\r\n"
              "[UNINSTALL]\r\nPATH=SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\r\n"
              "[REGISTRY]\r\nPATH=Software\r\n");
    platform().regWrite(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "X", "y");
    platform().regWrite(RegRoot::LocalMachine, "Software", "PATH", "keep");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall("C:\\App\\install.log", report), Result::Incomplete);
    EXPECT_EQ(readFile("C:\\WINDOWS\\win.ini"), "[windows]\r\n");
    EXPECT_FALSE(platform().fileExists("C:\\App\\a.txt"));
    EXPECT_FALSE(platform().folderExists("C:\\App\\sub"));
    EXPECT_EQ(reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "X"), "y");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software", "PATH"), "keep");
    EXPECT_EQ(report.refused.size(), 8u);
    // What the log names rightly is gone, the log with it; its folder was not named.
    EXPECT_FALSE(platform().fileExists("C:\\App\\install.log"));
    EXPECT_TRUE(platform().folderExists("C:\\App"));
}

TEST_F(UnsowTest, OnlyAnInstallLogIsTaken) {
    writeFile("C:\\App.ini", "[LOG]\r\n0=C:\\x.txt\r\n");
    writeFile("C:\\x.txt", "x");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall("C:\\App.ini", report), Result::BadLog);
    EXPECT_EQ(kv::uninstall::uninstall("C:\\none\\install.log", report), Result::BadLog);
    EXPECT_EQ(kv::uninstall::uninstall("install.log", report), Result::BadLog);
    EXPECT_TRUE(platform().fileExists("C:\\x.txt"));
}

TEST(UnsowPaths, PlainAbsolutePathTable) {
    struct Case {
        const char* path;
        bool plain;
    } cases[] = {
        {"C:\\Program Files\\App\\a.exe", true},
        {"C:\\Program Files\\App\\\\install.log", true},
        {"C:\\Program Files\\App\\", true},
        {"d:\\x", true},
        {"\\\\server\\share\\app\\a.exe", true},
        {"C:\\", false},
        {"C:", false},
        {"C:\\\\", false},
        {"a.exe", false},
        {"\\Windows\\a.exe", false},
        {"C:\\App\\..\\Windows", false},
        {"C:\\App\\.\\a", false},
        {"C:\\App\\ .. \\a", false},
        {"C:\\App\\*.exe", false},
        {"C:\\App\\a?.exe", false},
        {"C:/App/a.exe", false},
        {"C:\\App\\a.exe:stream", false},
        {"\\\\?\\C:\\App\\a.exe", false},
        {"\\\\.\\PhysicalDrive0\\x", false},
        {"\\\\server\\share", false},
        {"\\\\server\\share\\", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlainAbsolutePath(c.path), c.plain) << c.path;
    EXPECT_EQ(normalizePath("C:\\a\\\\b\\\\\\c"), "C:\\a\\b\\c");
    EXPECT_EQ(normalizePath("\\\\srv\\\\s\\x"), "\\\\srv\\s\\x");
}

TEST(UnsowCommandLine, Table) {
    struct Case {
        const char* line;
        bool ok;
        const char* path;
        bool silent;
    } cases[] = {
        {"\"C:\\Program Files\\App\\\\install.log\"", true, "C:\\Program Files\\App\\\\install.log", false},
        {"/S \"C:\\App\\install.log\"", true, "C:\\App\\install.log", true},
        {"\"C:\\App\\install.log\" /s", true, "C:\\App\\install.log", true},
        {"C:\\Program Files\\App\\install.log -S", true, "C:\\Program Files\\App\\install.log", true},
        {"  ", false, "", false},
        {"/S", false, "", true},
    };
    for (const auto& c : cases) {
        std::string path;
        bool silent = !c.silent;
        EXPECT_EQ(parseCommandLine(c.line, path, silent), c.ok) << c.line;
        EXPECT_EQ(path, c.path) << c.line;
        EXPECT_EQ(silent, c.silent) << c.line;
    }
}

}  // namespace kv::test
