// The installation: copy phase, system changes, finishing routine and the
// install log, against the sandbox machine.
#include <algorithm>

#include "install_fixture.h"
#include "setup/core/installation.h"
#include "setup/core/unpack.h"

namespace kv::test {

using namespace kv::install;

// Drives the installation over generated setup data on the sandbox machine and compares the traces
// it leaves: files, registry, links, started programs and the install log. A test calls project()
// to write and load the data into rec_, unpacked() to lay package files into the run's folder, and
// install() to go through the phases. Whatever a test changes in rec_, user_ or company_ between
// those calls is picked up by install(), which copies the results into members because the
// Installation is gone when it returns. Many checks rest on the log's numbering, in which an entry
// can use up a number without getting a line.
class CopyTest : public InstallTest {
protected:
    // A project as the builder writes it; `files` and `extra` are appended.
    void project(const std::string& files, const std::string& extra = "",
                 const std::string& appinfo = "[APPINFO]\r\n1=My App\r\n3=2.5\r\n4=Acme\r\n"
                                              "5=<Program Files>\\Acme\\My App\\\r\n") {
        // The groups differ on purpose: Windows Directory has "Never Overwrite" and register flag
        // "Yes", the other two "Always Overwrite" and "No". A test that needs other modes writes
        // data.tag itself.
        writeFile("C:\\pkg\\data.tag",
                  appinfo +
                      "[Program Files]\r\n2=Copying program files...\r\n3=Always Overwrite\r\n4=No\r\n"
                      "[Shared DLLs]\r\n2=Copying Shared DLLs...\r\n3=Always Overwrite\r\n4=No\r\n"
                      "[Windows Directory]\r\n2=Copying Files...\r\n3=Never Overwrite\r\n4=Yes\r\n" +
                      files + extra);
        // Loading reports to a UI of its own, so that ui_ holds nothing but what the installation
        // reported; some tests compare its lists as a whole.
        RecordingUi quiet;
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with
        // whatever rec_ holds.
        ASSERT_EQ(loadSetupData(rec_, quiet), LoadResult::Ok);
    }
    // An unpacked package file in the run's own unpacking folder, made the
    // way the engines make it once the setup data is loaded.
    void unpacked(const std::string& name, const std::string& bytes) {
        // The folder is made on the first call and reused while the record names one. Its path
        // ends with a separator, as the file name is appended directly.
        if (rec_.unpackFolder.empty()) ASSERT_TRUE(makeUnpackFolder(rec_));
        writeFile(rec_.unpackFolder + name, bytes);
    }
    // Builds [FILES] from pairs of name and destination. The pair "app.exe" and "Program
    // Files\X\app.exe\" becomes PR0=app.exe, PA0=C:\dev\app.exe and ON0 with the destination as
    // given, so callers supply the closing backslash themselves. A name holding "://" is used as
    // its own source path, the way an internet entry appears in the setup data.
    static std::string files(const std::vector<std::pair<std::string, std::string>>& e) {
        std::string s = "[FILES]\r\nTOTAL=" + std::to_string(e.size()) + "\r\n";
        for (std::size_t i = 0; i < e.size(); ++i) {
            std::string n = std::to_string(i);
            std::string name = e[i].first;
            std::string pa = name.find("://") != std::string::npos ? name : "C:\\dev\\" + name;
            s += "PR" + n + "=" + name + "\r\nPA" + n + "=" + pa + "\r\nON" + n + "=" + e[i].second + "\r\n";
        }
        return s;
    }
    // When there is something to fetch, the first run() stops and waits. The queue is then copied,
    // reported as done without fetching anything, and the second run() carries on to the end.
    // Tests that look at downloads_ therefore see what would have been fetched. Selection and user
    // details are handed over before open().
    void install(InstallOptions o = InstallOptions(), const Selection& sel = Selection()) {
        Installation inst(rec_, ui_, o);
        inst.setSelection(sel);
        inst.setUserInfo(user_, company_);
        inst.open();
        inst.run();
        if (inst.waitingForDownloads()) {
            downloads_ = inst.downloads();
            inst.downloadsDone();
            inst.run();
        }
        EXPECT_TRUE(inst.done());
        EXPECT_EQ(inst.completion(), kCompletionDone);
        // Both values must be taken while the Installation still exists. The log file, in
        // contrast, is read by the tests after its end, when pending lines have been saved.
        installed_ = inst.log().installedFiles();
        logCounter_ = inst.log().logCounter();
    }
    // The default path fits the default project; a test with another install folder passes its
    // own.
    std::vector<std::string> log(const char* path = "C:\\Program Files\\Acme\\My App\\install.log") {
        return lines(readFile(path));
    }
    StartupRecord rec_;
    // Keeps collecting over every install() of one test, so whole-list comparisons suit tests that
    // install once.
    RecordingUi ui_;
    // Left empty, these lead to no NAME or COMPANY value in the application's key.
    std::string user_, company_;
    std::vector<Download> downloads_;
    // Indexed by log number: installed_[2] is the file that took number 2, whether or not the log
    // has a line for it.
    std::vector<std::string> installed_;
    // The next free number, so one more than the highest number used.
    int logCounter_ = 0;
};

// Ends with the application's name from key 1 of the setup data, so it fits projects called "My
// App".
const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App";
const char* kEnvKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// One project that touches nearly every feature, compared with the complete log. A change in
// numbering, order or wording anywhere in the installation shows up here first.
TEST_F(CopyTest, WholeInstallationLogLineForLine) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                   {"helper.dll", "Program Files\\Acme\\My App\\helper.dll\\"},
                   {"readme.txt", "Program Files\\Acme\\My App\\docs\\readme.txt\\"},
                   {"comctl.ocx", "Shared DLLs\\comctl.ocx\\"}}),
            "[FOLDER]\r\nTOTAL=2\r\nA0=My App\r\nB0=Programs Menu Folder\r\nC0=Maximized\r\n"
            "D0=C:\\dev\\build\\APP.EXE\r\nE0=<Install Dir>\\docs\r\n"
            "A1=Uninstall My App\r\nB1=Programs Menu Folder\r\nC1=Normal\r\nD1=C:\\Kestrova\\unsow.exe\r\nE1=\r\n"
            "[INI]\r\nTOTAL=1\r\nN10=Settings\r\nN20=Path\r\nN30=<Install Dir>\r\nN40=app.ini\r\n"
            "N50=<Windows Directory>\r\n"
            "[ENVIR]\r\nTOTAL=1\r\nA0=MYAPP_HOME\r\nB0=<Install Dir>\\bin\r\nC0=System\r\n");
    // unsow.exe is unpacked though [FILES] does not list it, because the installation copies it to
    // the system folder by itself. Each content names its file, so a mix-up between destinations
    // would show.
    for (const char* f : {"app.exe", "helper.dll", "readme.txt", "comctl.ocx", "unsow.exe"})
        unpacked(f, std::string("new ") + f);
    user_ = "Ann";
    company_ = "Ann's Shop";
    install();

    // The numbers in [DIR], [NEWDIR], [LOG] and [SHARED] run independently. In [LOG], app.exe
    // takes 0 and readme.txt takes 1 although helper.dll stands between them in the project,
    // because a DLL in the program folder uses no number.
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "[DIR]",
                         // Every level, also those above the install folder: they
                         // are recorded once the install folder (and so the log) is there.
                         "0=C:\\Program Files\\",
                         "1=C:\\Program Files\\Acme\\",
                         "2=C:\\Program Files\\Acme\\My App\\",
                         "3=C:\\Program Files\\Acme\\My App\\docs\\",
                         "4=C:\\WINDOWS\\",
                         "5=C:\\WINDOWS\\system32\\",
                         "6=C:\\Users\\user\\Start Menu\\Programs\\My App\\",
                         // Of those, the ones the setup created.
                         "[NEWDIR]",
                         "0=C:\\Program Files\\Acme\\",
                         "1=C:\\Program Files\\Acme\\My App\\",
                         "2=C:\\Program Files\\Acme\\My App\\docs\\",
                         "3=C:\\Users\\user\\Start Menu\\Programs\\My App\\",
                         "[LOG]",
                         "0=C:\\Program Files\\Acme\\My App\\app.exe",
                         "1=C:\\Program Files\\Acme\\My App\\docs\\readme.txt",
                         // 2 is the shared comctl.ocx (counted under [SHARED]), 3 the
                         // uninstaller's copy: numbered, no line
                         "4=C:\\Users\\user\\Start Menu\\Programs\\My App\\My App.lnk",
                         "5=C:\\Users\\user\\Start Menu\\Programs\\My App\\Uninstall My App.lnk",
                         "6=C:\\Users\\user\\Start Menu\\Programs\\My App\\",
                         "7=C:\\Program Files\\Acme\\My App\\data.tag",
                         // 8 is app.ini: its key is logged under [INI]
                         "[SHARED]",
                         "0=C:\\WINDOWS\\system32\\comctl.ocx",
                         "[UNINSTALL]",
                         "PATH=SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App",
                         "FORMAT=2",
                         "[CAMINHO]",
                         "PATH1=",
                         "PATH2=",
                         "PATH3=",
                         "PATH4=",
                         "[RTYPE]",
                         "QUELDARA=NAO",
                         "[INI]",
                         "FILE0=C:\\WINDOWS\\app.ini",
                         "SECTION0=Settings",
                         "KEY0=Path",
                         "NEWFILE0=1",
                         "[REGISTRY]",
                         "PATH=Software\\Acme\\My App",
                     }));
    // Numbers 0 to 8 were handed out, three of them without a line in [LOG], so the counter stands
    // at 9.
    EXPECT_EQ(logCounter_, 9);
    EXPECT_EQ(installed_[2], "C:\\WINDOWS\\system32\\comctl.ocx");
    EXPECT_EQ(installed_[8], "C:\\WINDOWS\\app.ini");
    EXPECT_EQ(installed_[3], "C:\\WINDOWS\\system32\\unsow.exe");

    // Files where they belong; the .dll was copied though it is not logged.
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\app.exe"), "new app.exe");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\helper.dll"), "new helper.dll");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\docs\\readme.txt"), "new readme.txt");
    EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\unsow.exe"), "new unsow.exe");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\data.tag"), readFile("C:\\pkg\\data.tag"));
    EXPECT_EQ(lines(readFile("C:\\WINDOWS\\app.ini")),
              (std::vector<std::string>{"[Settings]", "Path=C:\\Program Files\\Acme\\My App"}));

    // Registry.
    EXPECT_EQ(reg(RegRoot::LocalMachine, kUninstallKey, "DisplayName"), "My App");
    EXPECT_EQ(reg(RegRoot::LocalMachine, kUninstallKey, "UninstallString"),
              "C:\\WINDOWS\\system32\\unsow.exe \"C:\\Program Files\\Acme\\My App\\\\install.log\"");
    const char* appKey = "Software\\Acme\\My App";
    // Key 5 of the default project ends with a backslash, while the stored path has none.
    EXPECT_EQ(reg(RegRoot::LocalMachine, appKey, "PATH"), "C:\\Program Files\\Acme\\My App");
    EXPECT_EQ(reg(RegRoot::LocalMachine, appKey, "VERSION"), "2.5");
    EXPECT_EQ(reg(RegRoot::LocalMachine, appKey, "NAME"), "Ann");
    EXPECT_EQ(reg(RegRoot::LocalMachine, appKey, "COMPANY"), "Ann's Shop");
    EXPECT_EQ(reg(RegRoot::LocalMachine, kEnvKey, "MYAPP_HOME"), "C:\\Program Files\\Acme\\My App\\bin");

    // Shortcuts as the sandbox saves them.
    const std::string group = "C:\\Users\\user\\Start Menu\\Programs\\My App\\";
    // The shortcut's target was written as C:\dev\build\APP.EXE. The developer's folder is ignored
    // and the name is matched without regard to case, which finds the installed app.exe.
    EXPECT_EQ(sandbox().readLinkFile(group + "My App.lnk"),
              "[ShellLink]\r\nTarget=C:\\Program Files\\Acme\\My App\\app.exe\r\nArguments=\r\n"
              "WorkingDir=C:\\Program Files\\Acme\\My App\\docs\r\nDescription=\r\nShow=Maximized\r\n");
    // A shortcut to unsow.exe in the program group points to the copy in the system folder and
    // gets the log's path as its argument, so that the uninstaller knows what to remove. The same
    // target on the desktop gets no argument, as ShortcutLocationsAndTargets shows.
    EXPECT_EQ(sandbox().readLinkFile(group + "Uninstall My App.lnk"),
              "[ShellLink]\r\nTarget=C:\\WINDOWS\\system32\\unsow.exe\r\n"
              "Arguments=\"C:\\Program Files\\Acme\\My App\\install.log\"\r\nWorkingDir=\r\n"
              "Description=\r\nShow=Normal\r\n");

    // comctl.ocx registered (whatever the flag); the program group opened.
    std::vector<std::string> started, opened;
    // Anything that was not a "start" is counted as opened, so an unexpected kind of launch would
    // break the second comparison.
    for (const auto& l : sandbox().launches()) (l.what == "start" ? started : opened).push_back(l.commandLine);
    EXPECT_EQ(started, std::vector<std::string>{
                           "\"C:\\WINDOWS\\system32\\regsvr32.exe\" /s \"C:\\WINDOWS\\system32\\comctl.ocx\""});
    EXPECT_EQ(opened, std::vector<std::string>{"C:\\Users\\user\\Start Menu\\Programs\\My App"});

    // Progress: range TOTAL, status texts of the groups, stages in order.
    EXPECT_EQ(ui_.range, 4);
    EXPECT_EQ(ui_.position, 4);
    EXPECT_EQ(ui_.statusTexts, (std::vector<std::string>{"Copying program files...", "Copying program files...",
                                                         "Copying program files...", "Copying Shared DLLs..."}));
    // Comparing the whole list fixes the order and also shows that no Downloads or RegFiles stage
    // is reported when the project has no such entries.
    EXPECT_EQ(ui_.stages, (std::vector<Stage>{Stage::Folders, Stage::Files, Stage::Environment,
                                              Stage::Uninstaller, Stage::Shortcuts, Stage::UninstallEntry,
                                              Stage::DataFile, Stage::IniEntries, Stage::AppKey, Stage::SystemChanges,
                                              Stage::Done}));
}

// Follows the numbers through a run: a.exe takes 0, b.dll takes none, so c.exe gets 1. The
// uninstaller takes 2 without a line, data.tag gets 3 and x.ini takes 4. odd.dll.ini is treated
// like a DLL and takes none, which leaves the counter at 5.
TEST_F(CopyTest, DllRuleReusesTheSlotAndTheUninstallerLeavesAGap) {
    project(files({{"a.exe", "Program Files\\Acme\\My App\\a.exe\\"},
                   {"b.dll", "Program Files\\Acme\\My App\\b.dll\\"},
                   {"c.exe", "Program Files\\Acme\\My App\\c.exe\\"}}),
            "[INI]\r\nTOTAL=2\r\nN10=S\r\nN20=k\r\nN30=v\r\nN40=x.ini\r\nN50=<Install Dir>\r\n"
            "N11=S\r\nN21=k\r\nN31=v\r\nN41=odd.dll.ini\r\nN51=<Install Dir>\r\n");
    for (const char* f : {"a.exe", "b.dll", "c.exe", "unsow.exe"}) unpacked(f, f);
    install();
    std::vector<std::string> l = log();
    auto logSection = std::find(l.begin(), l.end(), "[LOG]");
    ASSERT_NE(logSection, l.end());
    // Five lines are compared so that the next section header is included; it proves that nothing
    // else was logged in between.
    EXPECT_EQ(std::vector<std::string>(logSection, logSection + 5),
              (std::vector<std::string>{"[LOG]", "0=C:\\Program Files\\Acme\\My App\\a.exe",
                                        "1=C:\\Program Files\\Acme\\My App\\c.exe",
                                        "3=C:\\Program Files\\Acme\\My App\\data.tag", "[UNINSTALL]"}));
    EXPECT_EQ(logCounter_, 5);  // x.ini took 4 without a line
    // Neither the DLL nor an INI file whose path holds ".dll" is kept.
    for (const auto& p : installed_) EXPECT_EQ(p.find(".dll"), std::string::npos) << p;
    // Being left out of the list concerns the record alone: the INI file itself is written.
    EXPECT_TRUE(platform().fileExists("C:\\Program Files\\Acme\\My App\\odd.dll.ini"));
}

TEST_F(CopyTest, SharedDllsVersionAndOverwriteRules) {
    struct Case {
        const char* mode;
        std::string existing;  // empty: no file there
        std::string incoming;
        bool replaced;
    } cases[] = {
        // The whole file version counts: 6.0.97.82 is newer than 6.0.84.95.
        {"Always Overwrite", versioned(6, 0, 84, 95), versioned(6, 0, 97, 82), true},
        {"Always Overwrite", versioned(6, 0, 97, 82), versioned(6, 0, 84, 95), false},
        {"Always Overwrite", versioned(6, 0, 84, 95), versioned(6, 0, 84, 95), false},
        {"Always Overwrite", versioned(6, 0, 84, 95), versioned(7, 0, 0, 0), true},
        {"Always Overwrite", versioned(5, 1, 0, 0), versioned(5, 0, 2195, 0), false},
        {"Always Overwrite", "no version here", versioned(9, 0, 0, 0), false},
        {"Always Overwrite", versioned(1, 0, 0, 0), "no version either", false},
        {"Never Overwrite", versioned(6, 0, 84, 95), versioned(7, 0, 0, 0), false},
        {"Never Overwrite", "", versioned(7, 0, 0, 0), true},
        {"Always Overwrite", "", "unversioned", true},
    };
    for (const auto& c : cases) {
        // The case number comes from the element's address, so the loop has to go by reference; a
        // copied element would have no place in the array.
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(&c - cases));
        writeFile("C:\\pkg\\data.tag",
                  "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\Acme\\My App\r\n[Shared DLLs]\r\n3=" +
                      std::string(c.mode) + "\r\n4=No\r\n" +
                      files({{"msvbvm60.dll", "Shared DLLs\\msvbvm60.dll\\"}}));
        RecordingUi quiet;
        ASSERT_EQ(loadSetupData(rec_, quiet), LoadResult::Ok);
        // Clears what the previous case left, so that a case with an empty existing content starts
        // without the file.
        platform().deleteFile("C:\\WINDOWS\\system32\\msvbvm60.dll");
        if (!c.existing.empty()) writeFile("C:\\WINDOWS\\system32\\msvbvm60.dll", c.existing);
        unpacked("msvbvm60.dll", c.incoming);
        install();
        EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\msvbvm60.dll"), c.replaced ? c.incoming : c.existing);
    }
    EXPECT_TRUE(sandbox().launches().empty());  // register flag "No", no .ocx
}

TEST_F(CopyTest, OcxInSharedDllsIsReplacedAndRegisteredAlways) {
    writeFile("C:\\pkg\\data.tag",
              "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\Acme\\My App\r\n[Shared DLLs]\r\n3=Never "
              "Overwrite\r\n4=No\r\n" +
                  files({{"comctl32.ocx", "Shared DLLs\\comctl32.ocx\\"}}));
    RecordingUi quiet;
    ASSERT_EQ(loadSetupData(rec_, quiet), LoadResult::Ok);
    writeFile("C:\\WINDOWS\\system32\\comctl32.ocx", versioned(9, 9, 9, 9));
    unpacked("comctl32.ocx", versioned(1, 0, 0, 0));
    install();
    EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\comctl32.ocx"), versioned(1, 0, 0, 0));
    ASSERT_EQ(sandbox().launches().size(), 1u);
    EXPECT_EQ(sandbox().launches()[0].commandLine,
              "\"C:\\WINDOWS\\system32\\regsvr32.exe\" /s \"C:\\WINDOWS\\system32\\comctl32.ocx\"");
    // The log lies in the install folder, not beside the first entry in the
    // system folder, where every application would share it.
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\system32\\install.log"));
    EXPECT_TRUE(platform().fileExists("C:\\Program Files\\Acme\\My App\\install.log"));
    EXPECT_EQ(reg(RegRoot::LocalMachine, kUninstallKey, "UninstallString"),
              "C:\\WINDOWS\\system32\\unsow.exe \"C:\\Program Files\\Acme\\My App\\\\install.log\"");
}

// Outside Shared DLLs no versions come into play: the group's mode alone decides about an existing
// file. The three entries cover an existing file that is kept, a new file, and an existing file
// that is replaced.
TEST_F(CopyTest, OtherGroupsOverwriteModeAndRegisterFlag) {
    writeFile("C:\\pkg\\data.tag",
              "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\Acme\\My App\r\n"
              "[Program Files]\r\n3=Never Overwrite\r\n4=No\r\n"
              "[Windows Directory]\r\n3=Always Overwrite\r\n4=Yes\r\n" +
                  files({{"keep.txt", "Program Files\\Acme\\My App\\keep.txt\\"},
                         {"new.txt", "Program Files\\Acme\\My App\\new.txt\\"},
                         {"win.cfg", "Windows Directory\\win.cfg\\"}}));
    RecordingUi quiet;
    ASSERT_EQ(loadSetupData(rec_, quiet), LoadResult::Ok);
    platform().createFolder("C:\\Program Files\\Acme");
    platform().createFolder("C:\\Program Files\\Acme\\My App");
    writeFile("C:\\Program Files\\Acme\\My App\\keep.txt", "old");
    writeFile("C:\\WINDOWS\\win.cfg", "old cfg");
    unpacked("keep.txt", "new");
    unpacked("new.txt", "fresh");
    unpacked("win.cfg", "new cfg");
    install();
    // "Never Overwrite": the existing file stays and, being the user's, is
    // not logged (only numbered); a missing one is copied and logged.
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\keep.txt"), "old");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\new.txt"), "fresh");
    // "Always Overwrite" replaces; the register flag "Yes" registers. The
    // file was there before, outside the install folder: not logged.
    EXPECT_EQ(readFile("C:\\WINDOWS\\win.cfg"), "new cfg");
    std::vector<std::string> l = log();
    // Looks for the name anywhere in a line, so the check holds whatever number or section the
    // entry might have been given.
    auto logged = [&](const char* name) {
        for (const auto& line : l)
            if (line.find(name) != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(logged("keep.txt"));
    // The number is 1 because the kept keep.txt took 0 without a line.
    EXPECT_NE(std::find(l.begin(), l.end(), "1=C:\\Program Files\\Acme\\My App\\new.txt"), l.end());
    EXPECT_FALSE(logged("win.cfg"));
    // The register flag is followed for any kind of file, here a .cfg. The Program Files entries
    // have the flag "No", so there is exactly one launch.
    ASSERT_EQ(sandbox().launches().size(), 1u);
    EXPECT_EQ(sandbox().launches()[0].commandLine,
              "\"C:\\WINDOWS\\system32\\regsvr32.exe\" /s \"C:\\WINDOWS\\win.cfg\"");
}

// Two files of one name from different folders: the build stored the
// second under a name of its own, and each destination gets its own file.
TEST_F(CopyTest, FilesOfOneNameFromDifferentFoldersEachInstallTheirOwn) {
    // The section is written out by hand because files() would give the first two entries the same
    // source path, and it is the source path that tells them apart.
    project("[FILES]\r\nTOTAL=3\r\n"
            "PR0=strings.txt\r\nPA0=C:\\dev\\en\\strings.txt\r\nON0=Program Files\\Acme\\My App\\en\\strings.txt\\\r\n"
            "PR1=strings.txt\r\nPA1=C:\\dev\\de\\strings.txt\r\nON1=Program Files\\Acme\\My App\\de\\strings.txt\\\r\n"
            "PR2=Strings.txt\r\nPA2=/home/dev/pt/Strings.txt\r\nON2=Program Files\\Acme\\My App\\pt\\Strings.txt\\\r\n");
    // The second file of a name is stored with "~2" before its extension and the third with "~3".
    // "Strings.txt" counts as the same name as "strings.txt" but keeps its own capital, hence
    // "Strings~3.txt". The third source path uses forward slashes, which must not upset the
    // matching.
    unpacked("strings.txt", "english");
    unpacked("strings~2.txt", "deutsch");
    unpacked("Strings~3.txt", "portugues");
    install();
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\en\\strings.txt"), "english");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\de\\strings.txt"), "deutsch");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\pt\\Strings.txt"), "portugues");
}

// Only what this run unpacked is installed: a file the cabinets lack is not
// taken from what another run left in the temporary folder.
TEST_F(CopyTest, AFileThisRunDidNotUnpackIsNotInstalled) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                   {"stale.dll", "Program Files\\Acme\\My App\\stale.dll\\"}}));
    unpacked("app.exe", "app");
    // The file really lies in the run's own folder, so its absence afterwards can come just from
    // the list of unpacked names below.
    unpacked("stale.dll", "left by someone else");
    unpacked("unsow.exe", "u");
    // With this flag set, rec_.unpacked decides what counts as unpacked by this run. Tests that
    // leave the flag alone have their files installed without filling the list.
    rec_.unpackedKnown = true;
    rec_.unpacked = {"app.exe", "unsow.exe"};
    install();
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\app.exe"), "app");
    EXPECT_FALSE(platform().fileExists("C:\\Program Files\\Acme\\My App\\stale.dll"));
    for (const auto& p : installed_) EXPECT_EQ(p.find("stale"), std::string::npos) << p;
}

// The uninstaller that goes into the system folder is the one this run
// unpacked into its own folder: never one lying in the shared temporary
// folder, and none at all when the cabinets did not hold it.
TEST_F(CopyTest, TheUninstallerCopiedIsTheOneThisRunUnpacked) {
    struct Case {
        bool unpackedIt;
        const char* expected;
    };
    // Three files of one name compete, each with its own content, so reading the system folder's
    // copy tells which one won.
    for (const Case& c : {Case{true, "ours"}, Case{false, "an earlier one"}}) {
        SCOPED_TRACE(c.unpackedIt);
        project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"}}));
        writeFile("C:\\TEMP\\unsow.exe", "planted");
        writeFile("C:\\WINDOWS\\system32\\unsow.exe", "an earlier one");
        unpacked("app.exe", "app");
        // Laid down in both cases; the difference between them is just whether the name is in
        // rec_.unpacked.
        unpacked("unsow.exe", "ours");
        rec_.unpackedKnown = true;
        rec_.unpacked = {"app.exe"};
        if (c.unpackedIt) rec_.unpacked.insert("unsow.exe");
        install();
        EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\unsow.exe"), c.expected);
        // When the uninstaller is not copied, it is not listed either, so the earlier copy in the
        // system folder does not pass for this run's file.
        EXPECT_EQ(std::count(installed_.begin(), installed_.end(), "C:\\WINDOWS\\system32\\unsow.exe"),
                  c.unpackedIt ? 1 : 0);
    }
}

TEST_F(CopyTest, FoldersAreCreatedLevelByLevelAndRecordedOnce) {
    // Two entries share the App folder, and the second adds a level below it, so a level recorded
    // twice would shift the numbers checked below. "Nowhere" is not one of the group words.
    project(files({{"a.exe", "Program Files\\App\\a.exe\\"},
                   {"b.exe", "Program Files\\App\\bin\\b.exe\\"},
                   {"c.txt", "Nowhere\\c.txt\\"}}),
            "", "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\App\r\n");
    for (const char* f : {"a.exe", "b.exe", "c.txt"}) unpacked(f, f);
    install();
    std::vector<std::string> l = lines(readFile("C:\\Program Files\\App\\install.log"));
    // Every level once; the entry without a group word still gets its
    // (relative) folder.
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[0], "[DIR]");
    EXPECT_EQ(l[1], "0=C:\\Program Files\\");
    EXPECT_EQ(l[2], "1=C:\\Program Files\\App\\");
    EXPECT_EQ(l[3], "2=C:\\Program Files\\App\\bin\\");
    EXPECT_EQ(l[4], "3=Nowhere\\");
    // The folder is relative and so ends up below the sandbox's current folder, which is C:\pkg
    // here.
    EXPECT_TRUE(platform().folderExists("C:\\pkg\\Nowhere"));
    // The entry without a group is neither copied nor logged.
    EXPECT_FALSE(platform().fileExists("C:\\pkg\\Nowhere\\c.txt"));
    for (const auto& line : l) EXPECT_EQ(line.find("c.txt"), std::string::npos) << line;
    EXPECT_EQ(Installation::folderLevels("C:\\a\\b\\c.txt"),
              (std::vector<std::string>{"C:\\a\\", "C:\\a\\b\\"}));
    EXPECT_TRUE(Installation::folderLevels("C:\\c.txt").empty());
}

TEST_F(CopyTest, ChosenInstallFolderMovesEverything) {
    // other.exe goes to a folder outside the project's own install folder. It must stay under
    // Program Files while the rest follows the user's choice.
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                   {"other.exe", "Program Files\\Other\\other.exe\\"}}),
            "[FOLDER]\r\nTOTAL=1\r\nA0=Go\r\nB0=Desktop Folder\r\nC0=Minimized\r\nD0=app.exe\r\nE0=<Install Dir>\r\n");
    unpacked("app.exe", "app");
    unpacked("other.exe", "other");
    platform().createFolder("D:\\");
    // Set after project(), because it replaces the folder that loading the setup data worked out.
    rec_.folders.installFolder = "D:\\Tools";
    install();
    EXPECT_EQ(readFile("D:\\Tools\\app.exe"), "app");
    EXPECT_EQ(readFile("C:\\Program Files\\Other\\other.exe"), "other");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "PATH"), "D:\\Tools");
    EXPECT_EQ(reg(RegRoot::LocalMachine, kUninstallKey, "UninstallString"),
              "C:\\WINDOWS\\system32\\unsow.exe \"D:\\Tools\\\\install.log\"");
    EXPECT_EQ(readFile("D:\\Tools\\data.tag"), readFile("C:\\pkg\\data.tag"));
    // Both the target and the working folder follow the chosen folder: app.exe is found where it
    // was really placed, and <Install Dir> expands to D:\Tools.
    EXPECT_EQ(sandbox().readLinkFile("C:\\Users\\user\\Desktop\\Go.lnk"),
              "[ShellLink]\r\nTarget=D:\\Tools\\app.exe\r\nArguments=\r\nWorkingDir=D:\\Tools\r\n"
              "Description=\r\nShow=Minimized\r\n");
}

// Each of the eight shortcuts covers one location or one kind of target. Five links are saved or
// attempted under known locations with a usable target; the DLL, the name that was not installed
// and the unknown location produce nothing.
TEST_F(CopyTest, ShortcutLocationsAndTargets) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                   {"lib.dll", "Program Files\\Acme\\My App\\lib.dll\\"}}),
            "[FOLDER]\r\nTOTAL=8\r\n"
            "A0=S\r\nB0=Start Menu Folder\r\nC0=Normal\r\nD0=app.exe\r\nE0=\r\n"
            "A1=U\r\nB1=Startup Folder\r\nC1=Normal\r\nD1=C:\\x\\App.Exe\r\nE1=\r\n"
            "A2=Q\r\nB2=Active Desktop Folder\r\nC2=Normal\r\nD2=app.exe\r\nE2=\r\n"
            "A3=F\r\nB3=Favorites Folder\r\nC3=Normal\r\nD3=app.exe\r\nE3=\r\n"
            "A4=L\r\nB4=Desktop Folder\r\nC4=Normal\r\nD4=C:\\dev\\lib.dll\r\nE4=\r\n"
            "A5=M\r\nB5=Desktop Folder\r\nC5=Normal\r\nD5=missing.exe\r\nE5=\r\n"
            "A6=X\r\nB6=Somewhere Else\r\nC6=Normal\r\nD6=app.exe\r\nE6=\r\n"
            "A7=Uninstall\r\nB7=Desktop Folder\r\nC7=Normal\r\nD7=unsow.exe\r\nE7=\r\n");
    unpacked("app.exe", "app");
    unpacked("lib.dll", "lib");
    unpacked("unsow.exe", "u");
    install();
    EXPECT_NE(sandbox().readLinkFile("C:\\Users\\user\\Start Menu\\S.lnk").find("Target=C:\\Program Files\\Acme\\My App\\app.exe"),
              std::string::npos);
    // The target C:\x\App.Exe is found by its name alone, in spite of the other folder and
    // spelling.
    EXPECT_NE(sandbox().readLinkFile("C:\\Users\\user\\Start Menu\\Programs\\Startup\\U.lnk").find("app.exe"),
              std::string::npos);
    // The Quick Launch folder does not exist: the save fails, and the path is
    // not logged (whatever lies there later is not the setup's).
    const std::string quick = "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\Q.lnk";
    EXPECT_FALSE(platform().fileExists(quick));
    // In Favorites the entry becomes an internet shortcut whose URL is the plain path of the
    // program, not a shell link.
    EXPECT_EQ(sandbox().readLinkFile("C:\\Users\\user\\Favorites\\F.url"),
              "[InternetShortcut]\r\nURL=C:\\Program Files\\Acme\\My App\\app.exe\r\n");
    EXPECT_FALSE(platform().fileExists("C:\\Users\\user\\Desktop\\L.lnk"));  // DLLs are not in the list
    EXPECT_FALSE(platform().fileExists("C:\\Users\\user\\Desktop\\M.lnk"));
    // unsow.exe on the desktop: an ordinary link, no argument.
    EXPECT_EQ(sandbox().readLinkFile("C:\\Users\\user\\Desktop\\Uninstall.lnk"),
              "[ShellLink]\r\nTarget=C:\\WINDOWS\\system32\\unsow.exe\r\nArguments=\r\nWorkingDir=\r\n"
              "Description=\r\nShow=Normal\r\n");
    std::vector<std::string> l = log();
    auto has = [&](const std::string& line) { return std::find(l.begin(), l.end(), line) != l.end(); };
    // app.exe took 0 and the uninstaller 1, while lib.dll took none, so the shortcuts begin at 2.
    // The failed Quick Launch link uses up 4 without a line. L, M and X take no number, which puts
    // the Favorites entry at 5 and the desktop link at 6.
    EXPECT_TRUE(has("2=C:\\Users\\user\\Start Menu\\S.lnk"));
    EXPECT_TRUE(has("3=C:\\Users\\user\\Start Menu\\Programs\\Startup\\U.lnk"));
    EXPECT_FALSE(has("4=" + quick));
    EXPECT_TRUE(has("5=C:\\Users\\user\\Favorites\\F.url"));
    EXPECT_TRUE(has("6=C:\\Users\\user\\Desktop\\Uninstall.lnk"));
    // The program group's folder is logged although none of these shortcuts was placed in it.
    EXPECT_TRUE(has("7=C:\\Users\\user\\Start Menu\\Programs\\My App\\"));
}

TEST_F(CopyTest, ShortcutsOfAShellFolderTheSystemLacksAreLeftOut) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"}}),
            "[FOLDER]\r\nTOTAL=2\r\nA0=D\r\nB0=Desktop Folder\r\nC0=Normal\r\nD0=app.exe\r\nE0=\r\n"
            "A1=P\r\nB1=Programs Menu Folder\r\nC1=Normal\r\nD1=app.exe\r\nE1=\r\n");
    unpacked("app.exe", "app");
    // Takes away the two shell folders that the shortcuts of this project ask for.
    sandbox().setSpecialFolder(0, "");
    sandbox().setSpecialFolder(2, "");
    install();
    for (const auto& l : log()) EXPECT_EQ(l.find(".lnk"), std::string::npos) << l;
    // If a missing shell folder were simply joined with the name, the link and the group folder
    // would land in the root of the drive. These two checks look there.
    EXPECT_FALSE(platform().fileExists("C:\\D.lnk"));
    EXPECT_FALSE(platform().folderExists("C:\\My App"));
    EXPECT_TRUE(sandbox().launches().empty());
}

TEST_F(CopyTest, NoShortcutsNoProgramGroup) {
    // The section is present but counts no shortcuts, and that is enough to leave out the program
    // group and the window that would show it.
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"}}), "[FOLDER]\r\nTOTAL=0\r\n");
    unpacked("app.exe", "app");
    install();
    EXPECT_FALSE(platform().folderExists("C:\\Users\\user\\Start Menu\\Programs\\My App"));
    EXPECT_TRUE(sandbox().launches().empty());
}

// "System" writes to the machine's environment key and "User" to the current user's. The third
// scope is "system" in small letters, which matches neither, so its variable is written nowhere.
TEST_F(CopyTest, EnvironmentScopes) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"}}),
            "[ENVIR]\r\nTOTAL=3\r\nA0=SYS_VAR\r\nB0=<Install Dir>\\bin\r\nC0=System\r\n"
            "A1=USER_VAR\r\nB1=<Windows Directory>\r\nC1=User\r\n"
            "A2=NOPE\r\nB2=x\r\nC2=system\r\n");
    unpacked("app.exe", "app");
    install();
    EXPECT_EQ(reg(RegRoot::LocalMachine, kEnvKey, "SYS_VAR"), "C:\\Program Files\\Acme\\My App\\bin");
    EXPECT_EQ(reg(RegRoot::CurrentUser, "Environment", "USER_VAR"), "C:\\WINDOWS");
    EXPECT_EQ(reg(RegRoot::LocalMachine, kEnvKey, "USER_VAR"), "<none>");
    EXPECT_EQ(reg(RegRoot::LocalMachine, kEnvKey, "NOPE"), "<none>");
    EXPECT_EQ(reg(RegRoot::CurrentUser, "Environment", "NOPE"), "<none>");
}

// Without a company the key moves up to Software\My App. A project without a version still gets a
// VERSION value, which is empty, whereas NAME and COMPANY are not created at all when the user
// gave nothing.
TEST_F(CopyTest, AppKeyWithoutCompanyAndWithoutUserInfo) {
    project(files({{"app.exe", "Program Files\\My App\\app.exe\\"}}), "",
            "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\My App\r\n");
    unpacked("app.exe", "app");
    install();
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\My App", "PATH"), "C:\\Program Files\\My App");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\My App", "VERSION"), "");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\My App", "NAME"), "<none>");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\My App", "COMPANY"), "<none>");
    std::vector<std::string> l = log("C:\\Program Files\\My App\\install.log");
    // The application's key is the last thing logged, so the uninstaller's path to it closes the
    // file.
    EXPECT_EQ(l.back(), "PATH=Software\\My App");
}

TEST_F(CopyTest, CompactEngineOptions) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"}}),
            "[ENVIR]\r\nTOTAL=1\r\nA0=V\r\nB0=x\r\nC0=System\r\n"
            "[REGFILES]\r\nTOTAL=3\r\n0=1\r\nCE0=<Install Dir>\\app.exe\r\n1=0\r\nCE1=skip.txt\r\n"
            "2=1\r\nCE2=<Windows Directory>\\notes.txt\r\n");
    unpacked("app.exe", "app");
    // The user's name is filled in so that the absent NAME value below can come just from the
    // options and not from an empty name.
    user_ = "Ann";
    InstallOptions o;
    o.environment = false;
    // Switches off NAME along with VERSION, while PATH is still written.
    o.versionValues = false;
    // Has the flagged entries of [REGFILES] opened with a hidden window. An entry whose numbered
    // key is 1 is opened and one with 0 is passed over, so skip.txt does not appear in the list.
    o.regFiles = true;
    install(o);
    EXPECT_EQ(reg(RegRoot::LocalMachine, kEnvKey, "V"), "<none>");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "PATH"), "C:\\Program Files\\Acme\\My App");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "VERSION"), "<none>");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\My App", "NAME"), "<none>");
    std::vector<std::string> opened;
    // Filtering on the hidden window keeps other openings, such as that of a program group, out of
    // the comparison.
    for (const auto& l : sandbox().launches())
        if (l.what == "open" && l.show == ShowMode::Hidden) opened.push_back(l.commandLine);
    EXPECT_EQ(opened, (std::vector<std::string>{"C:\\Program Files\\Acme\\My App\\app.exe",
                                                "C:\\WINDOWS\\notes.txt"}));
    EXPECT_NE(std::find(ui_.stages.begin(), ui_.stages.end(), Stage::RegFiles), ui_.stages.end());
}

TEST_F(CopyTest, InternetEntriesAreQueuedWithTheirFolder) {
    // Two addresses have a proper destination, one in the install folder and one in a subfolder.
    // The last names no known group, so it can be counted but not placed.
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                   {"http://example.org/files/setup/data.zip",
                    "Program Files\\Acme\\My App\\http://example.org/files/setup/data.zip\\"},
                   {"ftp://example.org/x.bin", "Program Files\\Acme\\My App\\sub\\ftp://example.org/x.bin\\"},
                   {"http://example.org/nogroup.bin", "Elsewhere\\http://example.org/nogroup.bin\\"}}));
    unpacked("app.exe", "app");
    install();
    // The four entries of [FILES] plus one more step for each of the three addresses. The one
    // without a group counts here although it is missing from the queue.
    EXPECT_EQ(ui_.range, 4 + 3);
    ASSERT_EQ(downloads_.size(), 2u);
    EXPECT_EQ(downloads_[0].address, "http://example.org/files/setup/data.zip");
    EXPECT_EQ(downloads_[0].folder, "C:\\Program Files\\Acme\\My App");
    EXPECT_EQ(downloads_[1].address, "ftp://example.org/x.bin");
    EXPECT_EQ(downloads_[1].folder, "C:\\Program Files\\Acme\\My App\\sub");
    // The subfolder is made for the sake of the download alone, since no packaged file goes there.
    EXPECT_TRUE(platform().folderExists("C:\\Program Files\\Acme\\My App\\sub"));
    for (const auto& l : log()) EXPECT_EQ(l.find("example.org"), std::string::npos) << l;

    // Engines that do not fetch go straight on, keeping the queue.
    Installation inst(rec_, ui_, [] {
        InstallOptions o;
        o.fetchDownloads = false;
        return o;
    }());
    inst.open();
    inst.run();
    EXPECT_TRUE(inst.done());
    EXPECT_EQ(inst.downloads().size(), 2u);
}

TEST_F(CopyTest, FilesWhoseNamesContainHttpAreOrdinaryFiles) {
    // One name begins with "http" and the other contains "ftp", but neither is an address, so a
    // test for those letters alone would queue them by mistake.
    project(files({{"httpd.conf", "Program Files\\Acme\\My App\\httpd.conf\\"},
                   {"sftp.exe", "Program Files\\Acme\\My App\\sftp.exe\\"}}));
    unpacked("httpd.conf", "conf");
    unpacked("sftp.exe", "sftp");
    install();
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\httpd.conf"), "conf");
    EXPECT_EQ(readFile("C:\\Program Files\\Acme\\My App\\sftp.exe"), "sftp");
    EXPECT_TRUE(downloads_.empty());
}

// The project holds a file, an address, a shortcut and an INI entry, all of which a preview must
// skip, and one environment variable, which it still writes.
TEST_F(CopyTest, PreviewWritesNothingButTheEnvironment) {
    project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                   {"http://example.org/a.zip", "Program Files\\Acme\\My App\\http://example.org/a.zip\\"}}),
            "[FOLDER]\r\nTOTAL=1\r\nA0=Go\r\nB0=Desktop Folder\r\nC0=Normal\r\nD0=app.exe\r\nE0=\r\n"
            "[INI]\r\nTOTAL=1\r\nN10=S\r\nN20=k\r\nN30=v\r\nN40=x.ini\r\nN50=<Windows Directory>\r\n"
            "[ENVIR]\r\nTOTAL=1\r\nA0=V\r\nB0=<Install Dir>\r\nC0=User\r\n",
            "[APPINFO]\r\n1=My App\r\n4=Acme\r\n5=<Program Files>\\Acme\\My App\r\nPreview=YES\r\n");
    unpacked("app.exe", "app");
    unpacked("unsow.exe", "u");
    ASSERT_TRUE(rec_.preview);
    // Taken after the package files were laid down, so those do not count as changes. Comparing
    // both ways finds what was added and what disappeared; a changed registry line would show up
    // in both lists.
    std::set<std::string> before = snapshot();
    install();
    std::set<std::string> after = snapshot();
    std::vector<std::string> added, removed;
    for (const auto& s : after)
        if (!before.count(s)) added.push_back(s);
    for (const auto& s : before)
        if (!after.count(s)) removed.push_back(s);
    // The registry file keeps a key without values as a marker line, which
    // goes once the key holds the variable.
    EXPECT_EQ(added,
              std::vector<std::string>{"REG HKCU\\\\Environment\tV\tC:\\\\Program Files\\\\Acme\\\\My App"});
    EXPECT_EQ(removed, std::vector<std::string>{"REG HKCU\\\\Environment\t\t\x01"});
    EXPECT_TRUE(downloads_.empty());
    EXPECT_TRUE(sandbox().launches().empty());
    // Even the stages of the skipped work are not reported, so the UI goes straight from the
    // environment to the end.
    EXPECT_EQ(ui_.stages, (std::vector<Stage>{Stage::Environment, Stage::Done}));
}

// Runs one project under each setup type. Typical takes everything even though a [SETUPTYPE] list
// exists, Compact takes the names in that list, and Custom takes the names handed over in the
// selection.
TEST_F(CopyTest, SelectionFiltersWhatIsInstalled) {
    const std::string entries = files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                                       {"help.chm", "Program Files\\Acme\\My App\\help\\help.chm\\"},
                                       {"extra.txt", "Program Files\\Acme\\My App\\extra.txt\\"}});
    struct Case {
        Selection::Type type;
        std::vector<std::string> custom;
        std::vector<bool> present;
    } cases[] = {
        {Selection::Type::Typical, {}, {true, true, true}},
        {Selection::Type::Compact, {}, {true, false, true}},  // [SETUPTYPE] lists app.exe, extra.txt
        {Selection::Type::Custom, {"help.chm"}, {false, true, false}},
    };
    const char* paths[] = {"C:\\Program Files\\Acme\\My App\\app.exe",
                           "C:\\Program Files\\Acme\\My App\\help\\help.chm",
                           "C:\\Program Files\\Acme\\My App\\extra.txt"};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Removes what the previous case installed. Otherwise a file that this case must not
        // install would still be found.
        for (const char* p : paths) platform().deleteFile(p);
        platform().removeFolder("C:\\Program Files\\Acme\\My App\\help");
        project(entries, "[SETUPTYPE]\r\nTOTAL=2\r\nA0=app.exe\r\nA1=extra.txt\r\n");
        for (const char* f : {"app.exe", "help.chm", "extra.txt"}) unpacked(f, f);
        Selection sel;
        sel.type = c.type;
        sel.customNames = c.custom;
        install(InstallOptions(), sel);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(platform().fileExists(paths[i]), c.present[i]) << paths[i];
        // Unselected entries get no folder either.
        EXPECT_EQ(platform().folderExists("C:\\Program Files\\Acme\\My App\\help"), c.present[1]);
        int logged = 0;
        // Adds one for each exact match, so the sum also exposes an entry that was recorded twice.
        // The expected totals are 3, 2 and 1.
        for (const char* p : paths) {
            for (const auto& l : installed_) logged += l == p;
        }
        EXPECT_EQ(logged, static_cast<int>(std::count(c.present.begin(), c.present.end(), true)));
    }
}

// Moving unpacked files into place must leave the machine exactly as copying
// them does: a file two entries install, a kept file, a version test either
// way, the uninstaller also listed as a file, read-only attributes and times.
TEST_F(CopyTest, MovingIntoPlaceEndsAsCopying) {
    const std::string app = "C:\\Program Files\\Acme\\My App\\";
    // The order matters to the checks near the end of this test, which pick out kept.ini as number
    // 3 and ro.txt as number 5.
    const std::vector<std::string> placed = {
        app + "app.exe",           app + "a\\twice.txt", app + "b\\twice.txt", "C:\\WINDOWS\\kept.ini",
        "C:\\WINDOWS\\fresh.ini",  app + "ro.txt",       app + "unsow.exe",    "C:\\WINDOWS\\system32\\unsow.exe",
        "C:\\WINDOWS\\system32\\older.dll", "C:\\WINDOWS\\system32\\newer.dll",
    };
    // 15 July 2003, 13:33:30
    const uint16_t date = static_cast<uint16_t>(((2003 - 1980) << 9) | (7 << 5) | 15);
    // The DOS format stores hours from bit 11, minutes from bit 5 and seconds halved, so 13:33:30
    // becomes 26624 + 1056 + 15 = 27695. Adding a number shifted left by 5 therefore moves the
    // time on by that many minutes.
    const uint16_t time = static_cast<uint16_t>((13 << 11) | (33 << 5) | (30 / 2));
    struct Outcome {
        std::vector<std::string> files;  // content, time, attributes of each placed path
        std::string log;
        std::set<std::string> machine;  // files, folders, registry lines
        std::set<std::string> unpackedLeft;
    };
    // Sets up the same machine, installs with or without moving, and returns everything that can
    // be compared afterwards.
    auto run = [&](bool move) {
        // The old record names an unpacking folder on a machine that no longer exists, so each run
        // starts with a new one.
        rec_ = StartupRecord();
        project(files({{"app.exe", "Program Files\\Acme\\My App\\app.exe\\"},
                       {"twice.txt", "Program Files\\Acme\\My App\\a\\twice.txt\\"},
                       {"twice.txt", "Program Files\\Acme\\My App\\b\\twice.txt\\"},
                       {"kept.ini", "Windows Directory\\kept.ini\\"},
                       {"fresh.ini", "Windows Directory\\fresh.ini\\"},
                       {"ro.txt", "Program Files\\Acme\\My App\\ro.txt\\"},
                       {"unsow.exe", "Program Files\\Acme\\My App\\unsow.exe\\"},
                       {"older.dll", "Shared DLLs\\older.dll\\"},
                       {"newer.dll", "Shared DLLs\\newer.dll\\"}}));
        for (const char* f : {"app.exe", "twice.txt", "kept.ini", "fresh.ini", "ro.txt", "unsow.exe"})
            unpacked(f, std::string("new ") + f);
        unpacked("older.dll", versioned(2, 0, 0, 0));
        unpacked("newer.dll", versioned(2, 0, 0, 0));
        // Three files are there beforehand: kept.ini stays because its group never overwrites,
        // older.dll at version 1 gives way to version 2, and newer.dll at version 3 stays.
        writeFile("C:\\WINDOWS\\kept.ini", "old kept.ini");
        writeFile("C:\\WINDOWS\\system32\\older.dll", versioned(1, 0, 0, 0));
        writeFile("C:\\WINDOWS\\system32\\newer.dll", versioned(3, 0, 0, 0));
        // Every file of its own time, so that a time taken from the wrong one shows.
        uint16_t minute = 0;
        // The eight package files get minutes 34 to 41 and the three existing ones 42 to 44, all
        // below 60, so the hour is not disturbed.
        for (const char* f : {"app.exe", "twice.txt", "kept.ini", "fresh.ini", "ro.txt", "unsow.exe", "older.dll",
                              "newer.dll"})
            EXPECT_TRUE(platform().setFileDosTime(rec_.unpackFolder + f, date, time + (++minute << 5)));
        for (const char* f : {"C:\\WINDOWS\\kept.ini", "C:\\WINDOWS\\system32\\older.dll",
                              "C:\\WINDOWS\\system32\\newer.dll"})
            EXPECT_TRUE(platform().setFileDosTime(f, date, time + (++minute << 5)));
        EXPECT_TRUE(platform().setFileAttributes(rec_.unpackFolder + "ro.txt", kAttrReadOnly | kAttrHidden));
        InstallOptions o;
        o.moveUnpacked = move;
        install(o);

        Outcome out;
        for (const auto& p : placed) {
            uint16_t d = 0, t = 0;
            uint32_t a = 0;
            platform().fileDosTime(p, d, t);
            platform().fileAttributes(p, a);
            // Content, time and attributes go into one string, so a single comparison covers them
            // and a failure names the path.
            out.files.push_back(p + ": " + readFile(p) + " / " + std::to_string(d) + " " + std::to_string(t) +
                                " / " + std::to_string(a));
        }
        out.log = readFile(app + "install.log");
        // The unpacking folder's name differs from run to run.
        for (const auto& e : snapshot())
            if (e.rfind("C/TEMP/", 0) != 0) out.machine.insert(e);
        std::vector<DirEntry> left;
        EXPECT_TRUE(platform().listFolder(rec_.unpackFolder, left));
        for (const auto& e : left) out.unpackedLeft.insert(e.name);
        // A fresh machine for the other way.
        TearDown();
        // Called by hand to get a clean machine within one test. Setting up again straight after
        // the teardown also leaves a machine for the teardown that the test framework performs at
        // the end.
        SetUp();
        return out;
    };
    const Outcome copied = run(false);
    const Outcome moved = run(true);
    EXPECT_EQ(moved.files, copied.files);
    EXPECT_EQ(moved.log, copied.log);
    EXPECT_EQ(moved.machine, copied.machine);
    // The install itself, as it always was.
    EXPECT_EQ(copied.files[3].substr(0, copied.files[3].find(" / ")), "C:\\WINDOWS\\kept.ini: old kept.ini");
    // ro.txt is fifth in the list of times, hence minute 38. Its read-only and hidden attributes
    // survive, and the archive attribute is found in addition.
    EXPECT_EQ(copied.files[5], app + "ro.txt: new ro.txt / " + std::to_string(date) + " " +
                                   std::to_string(time + (5 << 5)) +
                                   " / " + std::to_string(kAttrReadOnly | kAttrHidden | kAttrArchive));
    // Copying leaves all eight package files where they were. Moving takes away app.exe,
    // fresh.ini, ro.txt and older.dll. The four that remain were needed twice, as twice.txt and
    // unsow.exe were, or were not installed, as with kept.ini and newer.dll.
    EXPECT_EQ(copied.unpackedLeft.size(), 8u);
    // Moved: only what served one entry and nothing after it left the
    // unpacking folder; the rest is still there for the others.
    EXPECT_EQ(moved.unpackedLeft,
              (std::set<std::string>{"twice.txt", "kept.ini", "unsow.exe", "newer.dll"}));
}

TEST_F(CopyTest, TheLogOnDiskKeepsUpWithPlacedFilesAndIsCompleteWhenSetupStops) {
    // The log is saved in batches; a setup that dies or is cancelled in the
    // middle of a long copy must still leave the uninstaller nearly every
    // file it placed, and everything once the Installation is gone.
    const std::string app = "C:\\Program Files\\Acme\\My App\\";
    // Three full batches, expressed through the constant so that the test still fits if the batch
    // size changes.
    const int count = 3 * kLogLinesPerSave;
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = 0; i < count; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        list.push_back({name, "Program Files\\Acme\\My App\\" + name + "\\"});
    }
    project(files(list));
    for (const auto& f : list) unpacked(f.first, f.first);
    // Reads the file afresh at every call. The "=" and the "f" after the folder limit the count to
    // the files of this test, so data.tag does not enter into it.
    auto loggedOnDisk = [&] {
        int n = 0;
        for (const auto& l : log())
            if (l.find("=" + app + "f") != std::string::npos) ++n;
        return n;
    };
    // Stopping ten files before the end keeps the stop away from the last batch boundary, so that
    // some lines are still waiting to be saved.
    const int stopAfter = count - 10;
    {
        // The inner block ends the object's life before the final checks, which is how the test
        // imitates a setup that is abandoned half way.
        Installation inst(rec_, ui_);
        inst.open();
        while (inst.phase() != Phase::Place) ASSERT_TRUE(inst.step());
        // In the Place phase one step() places one file, so the loop's counter is the number of
        // files on the machine. The log on disk may lag behind it by one batch at most.
        for (int placed = 1; placed <= stopAfter; ++placed) {
            ASSERT_TRUE(inst.step());
            ASSERT_GE(loggedOnDisk(), placed - kLogLinesPerSave) << "after " << placed << " files";
        }
        // Without this check the equality after the block could hold by chance; it proves that the
        // remaining lines were written when the Installation went away.
        ASSERT_LT(loggedOnDisk(), stopAfter);  // a batch is still pending
    }
    EXPECT_EQ(loggedOnDisk(), stopAfter);
    // The names count from zero, so after stopAfter files the last one placed is stopAfter - 1 and
    // the file numbered stopAfter must not exist yet.
    EXPECT_TRUE(platform().fileExists(app + "f" + std::to_string(stopAfter - 1) + ".txt"));
    EXPECT_FALSE(platform().fileExists(app + "f" + std::to_string(stopAfter) + ".txt"));
}

TEST_F(CopyTest, ProjectWithoutFilesLogsIntoTheInstallFolder) {
    // No entry leads to the install folder here, yet it has to be created because the log and the
    // copy of data.tag live in it.
    project("[FILES]\r\nTOTAL=0\r\n");
    unpacked("unsow.exe", "u");
    install();
    EXPECT_TRUE(platform().folderExists("C:\\Program Files\\Acme\\My App"));
    EXPECT_EQ(reg(RegRoot::LocalMachine, kUninstallKey, "UninstallString"),
              "C:\\WINDOWS\\system32\\unsow.exe \"C:\\Program Files\\Acme\\My App\\\\install.log\"");
    std::vector<std::string> l = log();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "[DIR]");
    // The three levels Program Files, Acme and My App are numbered 0 to 2 below the header, which
    // puts the install folder on the fourth line.
    EXPECT_EQ(l[3], "2=C:\\Program Files\\Acme\\My App\\");
    // The uninstaller took number 0 without a line, so data.tag is 1.
    EXPECT_NE(std::find(l.begin(), l.end(), "1=C:\\Program Files\\Acme\\My App\\data.tag"), l.end());
}

// The first run gives the three programs 0 to 2, the uninstaller 3 and data.tag 4. The second run
// counts again from 0: a.exe is 0, the uninstaller 1 and data.tag 2. Key 2 is thus overwritten
// while key 4 stays, because the second run writes its keys into the existing log instead of
// starting an empty one.
TEST_F(CopyTest, SecondRunRestartsTheCountersAndKeepsStaleKeys) {
    project(files({{"a.exe", "Program Files\\Acme\\My App\\a.exe\\"},
                   {"b.exe", "Program Files\\Acme\\My App\\b.exe\\"},
                   {"c.exe", "Program Files\\Acme\\My App\\c.exe\\"}}));
    for (const char* f : {"a.exe", "b.exe", "c.exe"}) unpacked(f, f);
    install();
    project(files({{"a.exe", "Program Files\\Acme\\My App\\a.exe\\"}}));
    install();
    std::vector<std::string> l = log();
    auto has = [&](const std::string& line) { return std::find(l.begin(), l.end(), line) != l.end(); };
    EXPECT_TRUE(has("0=C:\\Program Files\\Acme\\My App\\a.exe"));
    EXPECT_TRUE(has("2=C:\\Program Files\\Acme\\My App\\data.tag"));  // overwritten by the second run
    EXPECT_TRUE(has("4=C:\\Program Files\\Acme\\My App\\data.tag"));  // left from the first
    // DIR 0 of the second run could be written this time: the folder exists.
    EXPECT_TRUE(has("0=C:\\Program Files\\"));
}

}  // namespace kv::test
