// The uninstaller: removes exactly what an install log names.
#include <algorithm>

#include "common/profile.h"
#include "companions/unsow/uninstaller.h"
#include "install_fixture.h"
#include "setup/core/installation.h"

namespace kv::test {

using namespace kv::install;
using namespace kv::uninstall;

// The tests mostly follow one path: lay out a package, run the real setup code on it in the
// sandbox, run the uninstaller on the log the setup wrote, then compare files and registry. Some
// write the log by hand instead, to feed the uninstaller lines a setup would not write.
class UnsowTest : public InstallTest {
protected:
    // Fits samplePackage and other packages with the same install folder. Tests that install
    // elsewhere spell out their own log path.
    const std::string logPath = "C:\\Program Files\\Acme\\My App\\install.log";

    // The package, unpacked in the temporary folder as the preparation leaves it.
    void samplePackage() {
        // Each list has a TOTAL, and its keys end with the entry's index, counted from 0. In [INI]
        // the first digit is the field and the last the entry: N10 is the section of entry 0, N20
        // its key, N30 the value, N40 the file and N50 the folder. The ON paths end with a
        // backslash even though they name files.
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
        // Each file holds its own name as content. unsow.exe is not among [FILES], yet it has to
        // lie here, because the setup installs it too.
        for (const char* f : {"app.exe", "core.dll", "guide.txt", "grid.ocx", "unsow.exe"})
            writeFile(std::string("C:\\TEMP\\") + f, f);
    }
    // Runs a whole setup from whatever package lies in C:\pkg and C:\TEMP, so both must be written
    // first. An ASSERT that fails in here ends only this helper; the calling test goes on and
    // fails at its own checks.
    void installSample() {
        StartupRecord rec;
        RecordingUi ui;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        // The tests lay the unpacked files out in the temporary folder themselves.
        rec.unpackFolder = rec.tempFolder;
        // The record is loaded and its unpack folder redirected before the installation gets it,
        // so that the files are taken from where the tests put them.
        Installation inst(rec, ui);
        inst.setUserInfo("Ann", "");
        inst.open();
        inst.run();
        ASSERT_TRUE(inst.done());
    }
    // A log that its uninstall entry names, as a setup leaves it; `body` holds
    // the sections the test is about.
    void registeredLog(const std::string& logPath, const std::string& app, const std::string& body) {
        const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app;
        // PATH leads from the log to its uninstall entry, and the UninstallString written below
        // leads back to the log. FORMAT=2 sets this log apart from the older kind, which a later
        // test writes without that line.
        writeFile(logPath, body + "[UNINSTALL]\r\nPATH=" + key + "\r\nFORMAT=2\r\n");
        platform().regWrite(RegRoot::LocalMachine, key, "DisplayName", app);
        // The folder keeps its backslash and the command adds another, which gives
        // "C:\App\\install.log". The uninstaller has to see that this is the same file as
        // "C:\App\install.log".
        std::string folder = logPath.substr(0, logPath.rfind('\\') + 1);
        platform().regWrite(RegRoot::LocalMachine, key, "UninstallString",
                            "C:\\WINDOWS\\system32\\unsow.exe \"" + folder + "\\install.log\"");
    }
    // A file that cannot be loaded gives false as well, so a test that expects false should also
    // check that the file exists.
    static bool holdsEntries(const std::string& iniFile) {
        profile::Document d;
        return d.load(iniFile) && d.holdsEntries();
    }
    // Gives what is in a but not in b, one direction only: tests that want both what was added and
    // what was lost call it twice. The order is that of the set, so the result can be compared
    // with a sorted list.
    static std::vector<std::string> difference(const std::set<std::string>& a, const std::set<std::string>& b) {
        std::vector<std::string> out;
        for (const auto& s : a)
            if (!b.count(s)) out.push_back(s);
        return out;
    }
};

TEST_F(UnsowTest, LeavesTheMachineAsItWasApartFromWhatTheLogDoesNotName) {
    samplePackage();
    // Taken after the package is laid out, so that the package and the unpacked files are in both
    // snapshots and do not show up as differences.
    std::set<std::string> before = snapshot();
    installSample();
    std::set<std::string> installed = snapshot();
    // Makes sure the setup left plenty behind; otherwise the comparison after the uninstall would
    // prove little.
    ASSERT_GT(installed.size(), before.size() + 10);

    Report report;
    // The name is written in full because uninstall is both a namespace and a function inside it.
    // Removed means that all the log names was dealt with, not that nothing of the application is
    // left, as the list below shows.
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
    // The other direction: before the setup the key was empty and had a marker line in the
    // snapshot, which went when MYAPP was written into it.
    EXPECT_EQ(difference(before, after), std::vector<std::string>{"REG HKCU\\\\Environment\t\t\x01"});
}

TEST_F(UnsowTest, WhatTheLogNamesGoesAndOnlyThat) {
    samplePackage();
    std::set<std::string> before = snapshot();
    installSample();
    // What the log does not name is deleted by hand, and before the uninstall: a folder goes only
    // when it is empty, so core.dll would hold My App and Acme in place.
    platform().deleteFile("C:\\Program Files\\Acme\\My App\\core.dll");
    platform().deleteFile("C:\\WINDOWS\\system32\\unsow.exe");
    platform().regDeleteValue(RegRoot::CurrentUser, "Environment", "MYAPP");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    std::set<std::string> after = snapshot();
    // The install folder and the company folder above it went: the setup
    // created both.
    EXPECT_TRUE(difference(after, before).empty());
    // With MYAPP deleted the Environment key is empty again, so its marker line is back and
    // nothing is lost in this direction either.
    EXPECT_TRUE(difference(before, after).empty());
    // Protected folders recorded by the setup stay even when empty.
    EXPECT_TRUE(platform().folderExists("C:\\Program Files"));
    EXPECT_TRUE(platform().folderExists("C:\\WINDOWS\\system32"));
}

TEST_F(UnsowTest, FoldersWithForeignFilesAndAppSettingsStay) {
    samplePackage();
    installSample();
    // The file lies in doc, between the install folder and doc\en. So en can go, while doc and the
    // folders above it have to stay.
    writeFile("C:\\Program Files\\Acme\\My App\\doc\\user-notes.txt", "mine");
    platform().regWrite(RegRoot::LocalMachine, "Software\\Acme\\My App", "LastWindow", "1,2,3,4");
    Report report;
    // A folder kept for the user's file does not make the result Incomplete.
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\doc\\user-notes.txt"), "mine");
    EXPECT_FALSE(platform().folderExists("C:\\Program Files\\Acme\\My App\\doc\\en"));
    EXPECT_FALSE(platform().fileExists(logPath));
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "LastWindow"), "1,2,3,4");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "PATH"), "<none>");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "NAME"), "<none>");
    std::vector<std::string> keys;
    // The uninstall entry has to go as a whole key, not just its values: listing the subkeys fails
    // only once the key itself is gone.
    EXPECT_FALSE(platform().regSubkeys(RegRoot::LocalMachine,
                                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App", keys));
}

TEST_F(UnsowTest, ReadOnlyFilesGoAndANamedFolderIsNeverEmptiedByForce) {
    samplePackage();
    installSample();
    // Windows refuses to delete a read-only file, so the attribute must be taken off before the
    // file can go.
    platform().setFileAttributes("C:\\Program Files\\Acme\\My App\\app.exe", kAttrReadOnly | kAttrArchive);
    // Where the log names a file, the user now keeps a folder with something in it.
    platform().deleteFile("C:\\WINDOWS\\myapp.ini");
    // The log still names this path as a file. The file has to be deleted first, since a file and
    // a folder cannot share a name.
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
    registeredLog("C:\\App\\install.log", "Crafted",
                  "[DIR]\r\n0=C:\\\r\n1=C:\\App\\sub\\..\\..\\WINDOWS\\\r\n2=C:\\App\\sub\\\r\n"
                  "[NEWDIR]\r\n0=C:\\App\\sub\\\r\n"
                  "[LOG]\r\n0=C:\\App\\..\\WINDOWS\\win.ini\r\n1=win.ini\r\n2=C:\\App\\*.txt\r\n"
                  "3=\\\\?\\C:\\WINDOWS\\win.ini\r\n4=C:\\App\\a.txt\r\n"
                  "[REGISTRY]\r\nPATH=Software\r\n");
    // PATH is the name of a value the setup writes into its own key. If the uninstaller took the
    // key "Software" from the log, this value would be deleted.
    platform().regWrite(RegRoot::LocalMachine, "Software", "PATH", "keep");
    Report report;
    // Incomplete rather than BadLog: the log is properly registered, so its good lines are carried
    // out and only the others are refused.
    EXPECT_EQ(kv::uninstall::uninstall("C:\\App\\install.log", report), Result::Incomplete);
    EXPECT_EQ(readFile("C:\\WINDOWS\\win.ini"), "[windows]\r\n");
    EXPECT_FALSE(platform().fileExists("C:\\App\\a.txt"));
    EXPECT_FALSE(platform().folderExists("C:\\App\\sub"));
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software", "PATH"), "keep");
    // Two from [DIR] (0 and 1), four from [LOG] (0 to 3) and the one [REGISTRY] path make 7. A
    // line added to the log above changes this count.
    EXPECT_EQ(report.refused.size(), 7u);
    // What the log names rightly is gone, the log with it, and then its
    // uninstall entry; its folder was not named.
    EXPECT_FALSE(platform().fileExists("C:\\App\\install.log"));
    EXPECT_EQ(reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Crafted",
                  "UninstallString"),
              "<none>");
    EXPECT_TRUE(platform().folderExists("C:\\App"));
}

TEST_F(UnsowTest, ALogNoUninstallEntryLeadsToIsRefusedWhole) {
    // A log anyone could have written: in the shared documents, naming a
    // document and a file of the system.
    const std::string docs = "C:\\Users\\Public\\Documents\\";
    writeFile(docs + "thesis.doc", "years of work");
    writeFile("C:\\WINDOWS\\win.ini", "[windows]\r\n");
    // The log points to a well-formed uninstall key, so its own text gives no reason to refuse it.
    // What decides is whether that key's UninstallString names this very log.
    const std::string crafted = "[LOG]\r\n0=" + docs + "thesis.doc\r\n1=C:\\WINDOWS\\win.ini\r\n"
                                "[UNINSTALL]\r\nPATH=SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App\r\n";
    writeFile(docs + "install.log", crafted);
    struct Case {
        const char* what;
        const char* uninstallString;  // nullptr: no entry at all
    } cases[] = {
        {"no uninstall entry", nullptr},
        {"an entry naming another log",
         "C:\\WINDOWS\\system32\\unsow.exe \"C:\\Program Files\\Acme\\My App\\\\install.log\""},
        {"an entry without a quoted log", "C:\\WINDOWS\\system32\\unsow.exe"},
    };
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App";
    for (const auto& c : cases) {
        // Adds the case to each failure message inside the loop, since the checks are the same for
        // all cases.
        SCOPED_TRACE(c.what);
        // Takes away the value the case before has written, so that each case starts with no
        // UninstallString.
        platform().regDeleteValue(RegRoot::LocalMachine, key, "UninstallString");
        if (c.uninstallString) platform().regWrite(RegRoot::LocalMachine, key, "UninstallString", c.uninstallString);
        Report report;
        // The whole log is refused before anything is touched: nothing is listed as removed, both
        // named files keep their content, and the log itself stays unchanged.
        EXPECT_EQ(kv::uninstall::uninstall(docs + "install.log", report), Result::BadLog);
        EXPECT_TRUE(report.removed.empty());
        EXPECT_EQ(readFile(docs + "thesis.doc"), "years of work");
        EXPECT_EQ(readFile("C:\\WINDOWS\\win.ini"), "[windows]\r\n");
        EXPECT_EQ(readFile(docs + "install.log"), crafted);
    }
}

TEST_F(UnsowTest, AnEditedLogReachesNothingOutsideWhatTheSetupRecorded) {
    samplePackage();
    installSample();
    writeFile("C:\\Users\\Public\\Documents\\thesis.doc", "years of work");
    // Written after the installation, so the setup has no record of this file or of the thesis.
    writeFile("C:\\WINDOWS\\system32\\kernel32.dll", "system");
    // High numbers, so that the new lines do not replace entries the setup wrote under 0, 1 and so
    // on.
    profile::write(logPath, "LOG", "90", "C:\\Users\\Public\\Documents\\thesis.doc");
    profile::write(logPath, "LOG", "91", "C:\\WINDOWS\\system32\\kernel32.dll");
    Report report;
    // The uninstall entry still leads to this log, so it is not refused whole. Both added paths
    // are plain and absolute; they are refused because the setup did not record them.
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Incomplete);
    EXPECT_EQ(readFile("C:\\Users\\Public\\Documents\\thesis.doc"), "years of work");
    EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\kernel32.dll"), "system");
    EXPECT_EQ(report.refused, (std::vector<std::string>{"C:\\Users\\Public\\Documents\\thesis.doc",
                                                         "C:\\WINDOWS\\system32\\kernel32.dll"}));
    // The rest went.
    EXPECT_FALSE(platform().fileExists("C:\\Program Files\\Acme\\My App\\app.exe"));
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\myapp.ini"));
}

TEST_F(UnsowTest, FilesTheUserHadBeforeStay) {
    // "Never Overwrite" keeps a document the user had; "Always Overwrite"
    // outside the install folder replaces one, which still was not the setup's.
    writeFile("C:\\pkg\\data.tag",
              "[APPINFO]\r\n1=My App\r\n4=Acme\r\n5=<Program Files>\\Acme\\My App\r\n"
              "[Program Files]\r\n3=Always Overwrite\r\n[Documents Folder]\r\n3=Never Overwrite\r\n"
              "[Windows Directory]\r\n3=Always Overwrite\r\n"
              "[FILES]\r\nTOTAL=4\r\n"
              "PR0=app.exe\r\nPA0=C:\\dev\\app.exe\r\nON0=Program Files\\Acme\\My App\\app.exe\\\r\n"
              "PR1=notes.txt\r\nPA1=C:\\dev\\notes.txt\r\nON1=Documents Folder\\notes.txt\\\r\n"
              "PR2=sample.txt\r\nPA2=C:\\dev\\sample.txt\r\nON2=Documents Folder\\sample.txt\\\r\n"
              "PR3=shared.cfg\r\nPA3=C:\\dev\\shared.cfg\r\nON3=Windows Directory\\shared.cfg\\\r\n");
    // The content tells the setup's files from those the user had, which carry other texts under
    // the same names.
    for (const char* f : {"app.exe", "notes.txt", "sample.txt", "shared.cfg", "unsow.exe"})
        writeFile(std::string("C:\\TEMP\\") + f, std::string("setup's ") + f);
    // These two must be there before the setup runs, because it has to find them in place.
    // sample.txt is left out on purpose: it is the one document the setup really adds.
    writeFile("C:\\Users\\Public\\Documents\\notes.txt", "the user's own notes");
    writeFile("C:\\WINDOWS\\shared.cfg", "another application's");
    installSample();
    // Of the three files outside the install folder, sample.txt is new and goes later. shared.cfg
    // is overwritten but stays, as a file of that name was there before. notes.txt is not replaced
    // at all.
    EXPECT_EQ(readFile("C:\\Users\\Public\\Documents\\sample.txt"), "setup's sample.txt");
    EXPECT_EQ(readFile("C:\\WINDOWS\\shared.cfg"), "setup's shared.cfg");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_EQ(readFile("C:\\Users\\Public\\Documents\\notes.txt"), "the user's own notes");
    // Only its existence is checked: the setup wrote over the former content, and the uninstaller
    // does not bring it back.
    EXPECT_TRUE(platform().fileExists("C:\\WINDOWS\\shared.cfg"));
    EXPECT_FALSE(platform().fileExists("C:\\Users\\Public\\Documents\\sample.txt"));
    EXPECT_FALSE(platform().folderExists("C:\\Program Files\\Acme"));
    // The documents folder was there before the setup, so it stays even though a file the setup
    // put into it is gone.
    EXPECT_TRUE(platform().folderExists("C:\\Users\\Public\\Documents"));
}

TEST_F(UnsowTest, IniKeysGoAndAFileOnlyWhenTheSetupMadeItAndItIsEmpty) {
    struct Case {
        const char* what;
        const char* userKey;  // written into app.ini after the installation
        bool appIniStays;
    } cases[] = {
        {"nothing else in app.ini", nullptr, false},
        {"the user added a key to app.ini", "Window=1,2", true},
    };
    const std::string winIni = "[windows]\r\nload=\r\n[Fonts]\r\nArial=arial.ttf\r\n";
    // Each case runs a full setup and uninstall in the same sandbox, so the files it depends on
    // are written anew every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("C:\\pkg\\data.tag",
                  "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\My App\r\n[Program Files]\r\n3=Always Overwrite\r\n"
                  "[FILES]\r\nTOTAL=1\r\nPR0=app.exe\r\nPA0=C:\\dev\\app.exe\r\nON0=Program Files\\My App\\app.exe\\\r\n"
                  "[INI]\r\nTOTAL=3\r\n"
                  "N10=MyApp\r\nN20=Path\r\nN30=<Install Dir>\r\nN40=win.ini\r\nN50=<Windows Directory>\r\n"
                  "N11=windows\r\nN21=MyAppLoad\r\nN31=1\r\nN41=win.ini\r\nN51=<Windows Directory>\r\n"
                  "N12=Settings\r\nN22=Path\r\nN32=<Install Dir>\r\nN42=app.ini\r\nN52=<Windows Directory>\r\n");
        writeFile("C:\\TEMP\\app.exe", "app");
        writeFile("C:\\TEMP\\unsow.exe", "u");
        // win.ini exists before the setup and app.ini does not. That difference decides which of
        // the two files may be deleted later.
        writeFile("C:\\WINDOWS\\win.ini", winIni);
        installSample();
        // Shows that the key really was written, so that its absence after the uninstall means
        // something.
        EXPECT_EQ(profile::read("C:\\WINDOWS\\win.ini", "windows", "MyAppLoad"), "1");
        // userKey serves as a switch here, and the key written is spelled out in this call; change
        // both together.
        if (c.userKey) profile::write("C:\\WINDOWS\\app.ini", "Settings", "Window", "1,2");
        Report report;
        EXPECT_EQ(kv::uninstall::uninstall("C:\\Program Files\\My App\\install.log", report), Result::Removed);
        // win.ini holds what it held before, the setup's section header aside.
        EXPECT_EQ(readFile("C:\\WINDOWS\\win.ini"), "[windows]\r\nload=\r\n[Fonts]\r\nArial=arial.ttf\r\n[MyApp]\r\n");
        EXPECT_EQ(platform().fileExists("C:\\WINDOWS\\app.ini"), c.appIniStays);
        if (c.appIniStays) {
            // An empty string is also what a key that is not there gives, so this means the
            // setup's key was taken out.
            EXPECT_EQ(profile::read("C:\\WINDOWS\\app.ini", "Settings", "Path"), "");
            EXPECT_EQ(profile::read("C:\\WINDOWS\\app.ini", "Settings", "Window"), "1,2");
            // Removed by hand, so that a case added after this one would again start without the
            // file.
            platform().deleteFile("C:\\WINDOWS\\app.ini");
        }
    }
}

TEST_F(UnsowTest, TwoApplicationsWithWindowsDirectoryEntriesGoOneAfterTheOther) {
    // Both first entries lie in the Windows folder; each log lies in its own
    // install folder, so removing one leaves the other whole.
    auto package = [&](const std::string& app, const std::string& file) {
        // Every call writes over the package of the one before, while what was installed stays.
        // The application's name is used for its folder, its program and its section in
        // shared.ini, which both applications write to.
        writeFile("C:\\pkg\\data.tag",
                  "[APPINFO]\r\n1=" + app + "\r\n5=<Program Files>\\" + app + "\r\n"
                  "[Windows Directory]\r\n3=Always Overwrite\r\n[Program Files]\r\n3=Always Overwrite\r\n"
                  "[FILES]\r\nTOTAL=2\r\n"
                  "PR0=" + file + "\r\nPA0=C:\\dev\\" + file + "\r\nON0=Windows Directory\\" + file + "\\\r\n"
                  "PR1=" + app + ".exe\r\nPA1=C:\\dev\\x.exe\r\nON1=Program Files\\" + app + "\\" + app + ".exe\\\r\n"
                  "[INI]\r\nTOTAL=1\r\nN10=" + app + "\r\nN20=Path\r\nN30=<Install Dir>\r\nN40=shared.ini\r\n"
                  "N50=<Windows Directory>\r\n");
        writeFile("C:\\TEMP\\" + file, app);
        writeFile("C:\\TEMP\\" + app + ".exe", app);
        writeFile("C:\\TEMP\\unsow.exe", "u");
        installSample();
    };
    package("Alpha", "alpha.cfg");
    package("Beta", "beta.cfg");
    // The first entry of each package goes to the Windows folder. A log put beside it would be one
    // file for both applications, and removing the first would take the second's entries along.
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\install.log"));
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall("C:\\Program Files\\Alpha\\install.log", report), Result::Removed);
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\alpha.cfg"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\beta.cfg"), "Beta");
    EXPECT_EQ(readFile("C:\\Program Files\\Beta\\Beta.exe"), "Beta");
    // <Install Dir> was replaced by the real folder when the setup wrote the value. Beta's section
    // is untouched while Alpha's key in the same file is gone.
    EXPECT_EQ(profile::read("C:\\WINDOWS\\shared.ini", "Beta", "Path"), "C:\\Program Files\\Beta");
    EXPECT_EQ(profile::read("C:\\WINDOWS\\shared.ini", "Alpha", "Path"), "");
    // Alpha's uninstall could not delete shared.ini, as Beta's key was still in it. Now that it is
    // empty, Beta's log gives no right to delete it.
    EXPECT_EQ(kv::uninstall::uninstall("C:\\Program Files\\Beta\\install.log", report), Result::Removed);
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\beta.cfg"));
    // Alpha made shared.ini; Beta only added to it, and its key is gone.
    EXPECT_TRUE(platform().fileExists("C:\\WINDOWS\\shared.ini"));
    // Goes together with the check above, because this would be false for a file that does not
    // exist as well.
    EXPECT_FALSE(holdsEntries("C:\\WINDOWS\\shared.ini"));
    EXPECT_FALSE(platform().folderExists("C:\\Program Files\\Alpha"));
    EXPECT_FALSE(platform().folderExists("C:\\Program Files\\Beta"));
}

TEST_F(UnsowTest, SharedFilesAreCountedAndGoWhenTheLastUserGoes) {
    // Each value here is named by the full path of a file and holds the number of its users.
    const char* counts = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // Both packages install the same two shared files, so only the application's name differs. The
    // counts must come from the setups themselves; the test writes none.
    auto package = [&](const std::string& app) {
        writeFile("C:\\pkg\\data.tag",
                  "[APPINFO]\r\n1=" + app + "\r\n5=<Program Files>\\" + app + "\r\n"
                  "[Shared DLLs]\r\n3=Always Overwrite\r\n"
                  "[FILES]\r\nTOTAL=2\r\n"
                  "PR0=grid.ocx\r\nPA0=C:\\dev\\grid.ocx\r\nON0=Shared DLLs\\grid.ocx\\\r\n"
                  "PR1=msvbvm60.dll\r\nPA1=C:\\dev\\msvbvm60.dll\r\nON1=Shared DLLs\\msvbvm60.dll\\\r\n");
        writeFile("C:\\TEMP\\grid.ocx", "grid");
        writeFile("C:\\TEMP\\msvbvm60.dll", "vb");
        writeFile("C:\\TEMP\\unsow.exe", "u");
        installSample();
    };
    // The runtime was there before, without a count: it has an owner of its own.
    writeFile("C:\\WINDOWS\\system32\\msvbvm60.dll", "vb");
    package("Alpha");
    package("Beta");
    uint32_t n = 0;
    EXPECT_TRUE(platform().regReadNumber(RegRoot::LocalMachine, counts, "C:\\WINDOWS\\system32\\grid.ocx", n));
    // Alpha and Beta count one each, as the file was not there before.
    EXPECT_EQ(n, 2u);
    EXPECT_TRUE(platform().regReadNumber(RegRoot::LocalMachine, counts, "C:\\WINDOWS\\system32\\msvbvm60.dll", n));
    // The owner from before counts as one, although it had left no count, and the two applications
    // bring it to 3.
    EXPECT_EQ(n, 3u);
    // A second run of the same package counts nothing twice.
    package("Beta");
    EXPECT_TRUE(platform().regReadNumber(RegRoot::LocalMachine, counts, "C:\\WINDOWS\\system32\\grid.ocx", n));
    EXPECT_EQ(n, 2u);

    Report report;
    // Takes grid.ocx from 2 to 1, so the file has to stay for Beta.
    EXPECT_EQ(kv::uninstall::uninstall("C:\\Program Files\\Alpha\\install.log", report), Result::Removed);
    EXPECT_TRUE(platform().fileExists("C:\\WINDOWS\\system32\\grid.ocx"));
    EXPECT_EQ(kv::uninstall::uninstall("C:\\Program Files\\Beta\\install.log", report), Result::Removed);
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\system32\\grid.ocx"));
    // At 0 the value is deleted together with the file, not left behind with a zero.
    EXPECT_FALSE(platform().regReadNumber(RegRoot::LocalMachine, counts, "C:\\WINDOWS\\system32\\grid.ocx", n));
    EXPECT_TRUE(platform().fileExists("C:\\WINDOWS\\system32\\msvbvm60.dll"));
    EXPECT_TRUE(platform().regReadNumber(RegRoot::LocalMachine, counts, "C:\\WINDOWS\\system32\\msvbvm60.dll", n));
    // From 3 down by two leaves 1 for the first owner, which is why the file survives both
    // applications.
    EXPECT_EQ(n, 1u);
}

TEST_F(UnsowTest, AnOlderLogRemovesOnlyInsideTheRecordedInstallFolder) {
    // A log of an earlier engine: beside its first file in the Windows
    // folder, naming a kept document and the whole of win.ini.
    platform().createFolder("C:\\Program Files\\Old App");
    writeFile("C:\\Program Files\\Old App\\old.exe", "old");
    writeFile("C:\\WINDOWS\\old.cfg", "old cfg");
    writeFile("C:\\WINDOWS\\win.ini", "[windows]\r\nOldApp=1\r\n");
    writeFile("C:\\Users\\Public\\Documents\\letter.doc", "mine");
    // This value gives the install folder, and the log's [REGISTRY] section leads to it. It draws
    // the line for an older log: only what lies inside this folder is removed.
    platform().regWrite(RegRoot::LocalMachine, "Software\\Old App", "PATH", "C:\\Program Files\\Old App");
    const std::string old = "C:\\WINDOWS\\install.log";
    // Has no FORMAT line and no [NEWDIR], so nothing in it says which files and folders the setup
    // made and which were there before.
    writeFile(old, "[DIR]\r\n0=C:\\Program Files\\Old App\\\r\n1=C:\\Users\\Public\\Documents\\\r\n"
                   "[LOG]\r\n0=C:\\WINDOWS\\old.cfg\r\n1=C:\\Program Files\\Old App\\old.exe\r\n"
                   "2=C:\\Users\\Public\\Documents\\letter.doc\r\n3=C:\\WINDOWS\\win.ini\r\n"
                   "[UNINSTALL]\r\nPATH=SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Old App\r\n"
                   "[REGISTRY]\r\nPATH=Software\\Old App\r\n");
    // The entry names the log with a doubled backslash, and it still has to be recognised as this
    // log. Without the entry the whole log would be refused.
    platform().regWrite(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Old App",
                        "UninstallString", "C:\\WINDOWS\\system32\\unsow.exe \"C:\\WINDOWS\\\\install.log\"");
    Report report;
    // Entries outside the install folder are kept, not refused, so the result is still Removed and
    // not Incomplete.
    EXPECT_EQ(kv::uninstall::uninstall(old, report), Result::Removed);
    EXPECT_FALSE(platform().folderExists("C:\\Program Files\\Old App"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\old.cfg"), "old cfg");
    EXPECT_EQ(readFile("C:\\WINDOWS\\win.ini"), "[windows]\r\nOldApp=1\r\n");
    EXPECT_EQ(readFile("C:\\Users\\Public\\Documents\\letter.doc"), "mine");
    // The order shows how the log is worked through: first the plain files of [LOG], then win.ini,
    // then the folder from [DIR], although [DIR] comes first in the log. Folders have to wait
    // until the files in them are gone.
    EXPECT_EQ(report.kept, (std::vector<std::string>{"C:\\WINDOWS\\old.cfg", "C:\\Users\\Public\\Documents\\letter.doc",
                                                      "C:\\WINDOWS\\win.ini", "C:\\Users\\Public\\Documents\\"}));
    // The log itself goes too, though it lies outside the install folder.
    EXPECT_FALSE(platform().fileExists(old));
}

TEST_F(UnsowTest, OnlyAnInstallLogIsTaken) {
    writeFile("C:\\App.ini", "[LOG]\r\n0=C:\\x.txt\r\n");
    writeFile("C:\\x.txt", "x");
    Report report;
    // The file holds a proper [LOG] section, but its name is not install.log. The next two calls
    // try a log that does not exist and a name without a folder.
    EXPECT_EQ(kv::uninstall::uninstall("C:\\App.ini", report), Result::BadLog);
    EXPECT_EQ(kv::uninstall::uninstall("C:\\none\\install.log", report), Result::BadLog);
    EXPECT_EQ(kv::uninstall::uninstall("install.log", report), Result::BadLog);
    EXPECT_TRUE(platform().fileExists("C:\\x.txt"));
}

// A doubled backslash inside a path is accepted, because the uninstall entry writes the log that
// way. A drive root is refused in each spelling, and a network path needs something below the
// share. Blanks around ".." do not get it through, and a second colon is refused, as it would name
// a stream of the file.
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
    // Each run of backslashes becomes one, except for the two that begin a network path.
    EXPECT_EQ(normalizePath("C:\\a\\\\b\\\\\\c"), "C:\\a\\b\\c");
    EXPECT_EQ(normalizePath("\\\\srv\\\\s\\x"), "\\\\srv\\s\\x");
}

// A path without quotes is taken whole even when it holds blanks, unlike the words cmdline::split
// gives. The switch may stand before or after the path, with a slash or a hyphen, in either case.
// The path comes back as it was written, doubled backslash included.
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
        // Starts as the opposite of what is expected, so a row passes only if the function really
        // sets the value. This holds for lines without a path too: "/S" alone fails but still
        // reports silent.
        bool silent = !c.silent;
        EXPECT_EQ(parseCommandLine(c.line, path, silent), c.ok) << c.line;
        EXPECT_EQ(path, c.path) << c.line;
        EXPECT_EQ(silent, c.silent) << c.line;
    }
}

}  // namespace kv::test
