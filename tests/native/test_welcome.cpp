// The welcome designer's project file, chooser list and build, and the
// welcome player's reading of the tag and resolving of button commands.
#include "companions/welcome/welcome_logic.h"
#include "common/profile.h"
#include "designer/welcome_project.h"
#include "sandbox_fixture.h"

namespace kv::test {

using namespace kv::welcome;

// Gives each test an empty install folder inside the sandbox. kFile lies in that folder but is not
// created here, so a test that needs a project on disk must write or save it first; until then,
// reads of kFile meet a missing file.
class WelcomeTest : public SandboxTest {
protected:
    // The base set-up runs first because platform() belongs to the sandbox it prepares. A failed
    // ASSERT here is fatal, so the test body is then skipped instead of running without its
    // folder.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(platform().createFolder(kInstall));
    }
    const std::string kInstall = "C:\\Kestrova";
    const std::string kFile = "C:\\Kestrova\\disc.wel";
};

// Only real files ending in .wel may become rows. The text file, the .bak copy and the folder
// named like a project are there to be left out, and the empty gamma.wel shows that a project
// needs no content to be listed.
TEST_F(WelcomeTest, ChooserListsProjectsInTheReverseOfTheSearchOrder) {
    writeFile(kInstall + "\\alpha.wel", "[APPINFO]\r\nDescription=first one\r\n");
    writeFile(kInstall + "\\Beta.wel", "[APPINFO]\r\nDescription=second\r\n");
    writeFile(kInstall + "\\gamma.wel", "");
    writeFile(kInstall + "\\notes.txt", "");
    writeFile(kInstall + "\\x.wel.bak", "");
    ASSERT_TRUE(platform().createFolder(kInstall + "\\folder.wel"));

    // The expected order is taken from the folder listing itself, so the loop further down checks
    // the reversal without relying on how the file system sorts mixed case.
    std::vector<DirEntry> found;
    ASSERT_TRUE(platform().listFolder(kInstall, found));
    std::vector<std::string> searchOrder;
    // The size test must come before the substr calls: for a name shorter than four characters,
    // size() - 4 would wrap round to a huge offset and substr would throw.
    for (const auto& e : found)
        if (!e.isDirectory && e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".wel")
            searchOrder.push_back(e.name.substr(0, e.name.size() - 4));
    ASSERT_EQ(searchOrder.size(), 3u);

    const auto rows = listProjects(kInstall);
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 is compared with searchOrder[2] and row 2 with searchOrder[0]. The two size assertions
    // above keep 2 - r within range.
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r].name, searchOrder[2 - r]) << r;
    // Names sort as the file system lists them here: alpha, Beta, gamma.
    EXPECT_EQ(rows[0].name, "gamma");
    // A project without a Description key still gets its row, with an empty description.
    EXPECT_EQ(rows[0].description, "");
    EXPECT_EQ(rows[1].name, "Beta");
    EXPECT_EQ(rows[1].description, "second");
    EXPECT_EQ(rows[2].description, "first one");

    // A folder that does not exist gives an empty list, the same answer as a folder without
    // projects.
    EXPECT_TRUE(listProjects("C:\\Missing").empty());
}

TEST_F(WelcomeTest, TitleRoundTripsThroughTheProjectFile) {
    // The strings in each Title are picture, text, animation and sound, in that order.
    struct Case { Title in; int kindOut; int animOut; } cases[] = {
        {{kTitlePicture, kAnimatedGif, "C:\\pic\\title.bmp", "", "", ""}, kTitlePicture, kAnimatedGif},
        {{kTitleText, kWindowsAvi, "", "Welcome to the disc", "", "C:\\s\\hello.wav"}, kTitleText, kWindowsAvi},
        // An animation with no file is kept as it is: the designer does not check paths.
        {{kTitleAnimation, kAnimatedGif, "", "", "", ""}, kTitleAnimation, kAnimatedGif},
    };
    for (const auto& c : cases) {
        // Every case is saved over the same file, so each pass also proves that old values are
        // overwritten. The second case, for example, must blank the picture path left by the
        // first.
        ASSERT_TRUE(saveTitle(kFile, c.in, "the description"));
        Title out = loadTitle(kFile);
        EXPECT_EQ(out.kind, c.kindOut);
        EXPECT_EQ(out.animationKind, c.animOut);
        EXPECT_EQ(out.picture, c.in.picture);
        EXPECT_EQ(out.text, c.in.text);
        EXPECT_EQ(out.animation, c.in.animation);
        EXPECT_EQ(out.sound, c.in.sound);
        EXPECT_EQ(profile::read(kFile, "APPINFO", "Description"), "the description");
    }
    // The values as stored, key by key.
    EXPECT_EQ(profile::read(kFile, "TITLE", "0"), "2");
    // The file now holds the last case: kTitleAnimation was stored as 2 under key 0, and
    // kAnimatedGif as 0 under key 1.
    EXPECT_EQ(profile::read(kFile, "TITLE", "1"), "0");
}

TEST_F(WelcomeTest, TitleReadsUnknownKindsAsPictureAndCutsLongValues) {
    const std::string longText(150, 'x');
    // Three bad values in one file: a kind outside the known ones, a word where a number belongs,
    // and a text of 150 characters.
    writeFile(kFile, "[TITLE]\r\n0=7\r\n1=YES\r\n3=" + longText + "\r\n");
    Title t = loadTitle(kFile);
    EXPECT_EQ(t.kind, kTitlePicture);
    EXPECT_EQ(t.animationKind, kAnimatedGif);
    // Only the first 99 characters survive loading; the other 51 are dropped without an error.
    EXPECT_EQ(t.text, longText.substr(0, 99));
    // A missing file reads as the defaults.
    Title none = loadTitle("C:\\Kestrova\\none.wel");
    EXPECT_EQ(none.kind, kTitlePicture);
    EXPECT_EQ(none.picture, "");
}

// An entry needs both a caption and a command line. The third field, the pane text, may be empty,
// as the entry D shows.
TEST_F(WelcomeTest, FunctionsListLastFirstAndAtMostFour) {
    FunctionList list;
    EXPECT_EQ(list.add({"", "x.exe", ""}), FunctionList::AddResult::Incomplete);
    EXPECT_EQ(list.add({"A", "", ""}), FunctionList::AddResult::Incomplete);
    EXPECT_EQ(list.add({"A", "a.exe", "pa"}), FunctionList::AddResult::Added);
    EXPECT_EQ(list.add({"B", "b.exe", "pb"}), FunctionList::AddResult::Added);
    EXPECT_EQ(list.add({"C", "c.exe", "pc"}), FunctionList::AddResult::Added);
    // Rows show the buttons last first.
    EXPECT_EQ(list.atRow(0).caption, "C");
    // With n entries, row r shows entry n - 1 - r. Here n is 3, so row 0 is entry 2 (C) and row 2
    // is entry 0 (A).
    EXPECT_EQ(list.atRow(1).caption, "B");
    EXPECT_EQ(list.atRow(2).caption, "A");
    EXPECT_EQ(list.add({"D", "d.exe", ""}), FunctionList::AddResult::Added);
    // A refused entry leaves the list as it was, so the count checked next is still four.
    EXPECT_EQ(list.add({"E", "e.exe", ""}), FunctionList::AddResult::Full);
    EXPECT_EQ(list.count(), 4);
    // With four entries the valid rows are 0 to 3. The values just outside both ends are refused,
    // not clamped to the nearest row.
    EXPECT_FALSE(list.removeRow(4));
    EXPECT_FALSE(list.removeRow(-1));
}

TEST_F(WelcomeTest, DeletingTheMiddleRowThenSavingMovesTheRestUp) {
    FunctionList list;
    list.add({"A", "a.exe", "pa"});
    list.add({"B", "b.exe", "pb"});
    list.add({"C", "c.exe", "pc"});
    ASSERT_TRUE(list.save(kFile));
    ASSERT_TRUE(list.removeRow(1));  // the row showing B
    // This save goes over the file that already holds three entries, which is what leaves keys
    // behind for the checks below.
    ASSERT_TRUE(list.save(kFile));

    // Entries are numbered afresh on each save: C was written under index 2 the first time and
    // takes index 1 once B is gone.
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "TOTAL"), "2");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "A0"), "A");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "B0"), "a.exe");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "C0"), "pa");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "A1"), "C");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "B1"), "c.exe");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "C1"), "pc");
    // The third entry's keys stay from the earlier save; TOTAL says they are stale.
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "A2"), "C");

    FunctionList again;
    again.load(kFile);
    // Loading trusts TOTAL and not the keys present, so the leftover A2 does not come back as a
    // third button.
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.entries()[0].caption, "A");
    EXPECT_EQ(again.entries()[1].caption, "C");
    EXPECT_EQ(again.entries()[1].paneText, "pc");  // C<i> kept as loaded
}

TEST_F(WelcomeTest, ProjectWithoutFunctionsLoadsEmptyAndSavesZero) {
    writeFile(kFile, "[TITLE]\r\n0=1\r\n");
    FunctionList list;
    list.load(kFile);
    EXPECT_EQ(list.count(), 0);
    ASSERT_TRUE(list.save(kFile));
    // An empty list still writes TOTAL. Without that, an older count in the file would bring
    // deleted buttons back on the next load.
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "TOTAL"), "0");
    EXPECT_EQ(profile::read(kFile, "TITLE", "0"), "1");  // the rest of the file stays
    // A count beyond the player's four buttons is cut to four.
    writeFile(kFile, "[FUNCTIONS]\r\nTOTAL=9\r\nA0=x\r\nB0=y\r\n");
    list.load(kFile);
    // The count follows the capped TOTAL even though only two captions exist in the file, so code
    // that walks the entries can meet ones with empty fields.
    EXPECT_EQ(list.count(), 4);
}

TEST_F(WelcomeTest, SavingAProjectKeepsOtherKeysOrStartsFreshWhenItReplacesOne) {
    // Owner is a key the designer does not write itself, and A2 lies beyond the single button
    // saved below. Both serve as markers for whether the old file content survived.
    writeFile(kFile, "[APPINFO]\r\nDescription=old\r\nOwner=me\r\n[FUNCTIONS]\r\nTOTAL=3\r\nA2=stale\r\n");
    Title t;
    t.kind = kTitleText;
    t.text = "Hi";
    FunctionList list;
    list.add({"Go", "go.exe", ""});
    // With false as the last argument the save is merged into the existing file: the designer's
    // keys are overwritten and everything else stays.
    ASSERT_TRUE(saveProject(kFile, t, "new", list, false));
    EXPECT_EQ(profile::read(kFile, "APPINFO", "Owner"), "me");
    EXPECT_EQ(profile::read(kFile, "APPINFO", "Description"), "new");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "TOTAL"), "1");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "A2"), "stale");
    EXPECT_EQ(profile::read(kFile, "TITLE", "3"), "Hi");

    // With true the old content goes first, so both markers now read as empty while the newly
    // written keys are present.
    ASSERT_TRUE(saveProject(kFile, t, "replaced", list, true));
    EXPECT_EQ(profile::read(kFile, "APPINFO", "Owner"), "");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "A2"), "");
    EXPECT_EQ(profile::read(kFile, "FUNCTIONS", "A0"), "Go");
    EXPECT_EQ(profile::read(kFile, "APPINFO", "Description"), "replaced");
}

// Device names are refused in either case and also with an extension, as in nul.txt. Only the
// exact names count, so COM10 and console pass.
TEST(WelcomeNames, ProjectNamesThatCannotBeFilesAreRefused) {
    struct Case { const char* name; bool ok; } cases[] = {
        {"My Disc", true}, {"disc-2.0", true}, {"", false}, {"a\\b", false}, {"a/b", false},
        {"what?", false}, {"x:y", false}, {"\"q\"", false}, {"<a>", false}, {"a|b", false},
        {"a*", false}, {" lead", false}, {"trail ", false}, {"dot.", false},
        {"CON", false}, {"nul.txt", false}, {"com1", false}, {"LPT9", false}, {"COM10", true},
        {"console", true},
    };
    // projectNameProblem returns the complaint as text, and an empty string means the name is
    // acceptable.
    for (const auto& c : cases) EXPECT_EQ(projectNameProblem(c.name).empty(), c.ok) << c.name;
    // The length limit lies between these two lines: 99 characters pass and 100 are refused.
    EXPECT_FALSE(projectNameProblem(std::string(99, 'n')).size());
    EXPECT_TRUE(projectNameProblem(std::string(100, 'n')).size());
}

TEST_F(WelcomeTest, BuildCopiesThePlayerAndTagAndKeepsForeignAutorunKeys) {
    const std::string out = "D:\\Setups";
    ASSERT_TRUE(platform().createFolder("D:\\"));
    ASSERT_TRUE(platform().createFolder(out));
    writeFile(kInstall + "\\welcome.exe", "player-v1");
    writeFile(kFile, "[FUNCTIONS]\r\nTOTAL=0\r\n");
    const std::string folder = out + "\\disc Setup";
    ASSERT_TRUE(platform().createFolder(folder));
    // The set-up folder already holds an autorun file with one key the build must replace (open)
    // and one it must not touch (label).
    writeFile(folder + "\\AUTORUN.inf", "[AutoRun]\r\nlabel=My Disc\r\nopen=old.exe\r\n");

    // The output folder is the project name with " Setup" added, below the given root. That it
    // exists already is no error.
    BuildResult r = build(kInstall, out, "disc", kFile);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.outputFolder, folder);
    EXPECT_EQ(r.tagPath, folder + "\\Welcome.tag");
    EXPECT_EQ(readFile(folder + "\\Welcome.exe"), "player-v1");
    // For this project, which names no title files, the tag is byte for byte the same as the
    // project file.
    EXPECT_EQ(readFile(r.tagPath), readFile(kFile));
    EXPECT_EQ(profile::read(folder + "\\AUTORUN.inf", "AutoRun", "open"), "Welcome.exe");
    EXPECT_EQ(profile::read(folder + "\\AUTORUN.inf", "AutoRun", "icon"), "Welcome.exe,0");
    EXPECT_EQ(profile::read(folder + "\\AUTORUN.inf", "AutoRun", "label"), "My Disc");

    // A second build replaces the copies.
    writeFile(kInstall + "\\welcome.exe", "player-v2");
    writeFile(kFile, "[FUNCTIONS]\r\nTOTAL=1\r\nA0=Go\r\nB0=go.exe\r\n");
    ASSERT_TRUE(build(kInstall, out, "disc", kFile).ok);
    EXPECT_EQ(readFile(folder + "\\Welcome.exe"), "player-v2");
    EXPECT_EQ(readFile(r.tagPath), readFile(kFile));

    // The path is put in quotes because the folder name contains a space; unquoted, it would split
    // into two arguments.
    EXPECT_EQ(playerCommandLine(r.tagPath), "\"D:\\Setups\\disc Setup\\Welcome.tag\"");
}

// Each part below removes one obstacle and runs into the next, and the error text must name the
// step that failed.
TEST_F(WelcomeTest, BuildReportsTheStepThatFailed) {
    writeFile(kFile, "[FUNCTIONS]\r\nTOTAL=0\r\n");
    ASSERT_TRUE(platform().createFolder("D:\\"));
    // No player in the install folder: a build without it would be no build.
    BuildResult noPlayer = build(kInstall, "D:", "disc", kFile);
    EXPECT_FALSE(noPlayer.ok);
    EXPECT_NE(noPlayer.error.find("welcome player"), std::string::npos) << noPlayer.error;
    // The autorun file must not be left behind by a build that had no player to copy, since it
    // would point at a program that is not there.
    EXPECT_FALSE(platform().fileExists("D:\\disc Setup\\AUTORUN.inf"));

    // From here on the player exists, so the following failures can only come from the output
    // folder and the project.
    writeFile(kInstall + "\\welcome.exe", "player");
    BuildResult noRoot = build(kInstall, "D:\\No\\Such", "disc", kFile);
    EXPECT_FALSE(noRoot.ok);
    EXPECT_NE(noRoot.error.find("output folder"), std::string::npos) << noRoot.error;

    BuildResult noProject = build(kInstall, "D:", "disc", "C:\\Kestrova\\unsaved.wel");
    EXPECT_FALSE(noProject.ok);
    EXPECT_NE(noProject.error.find("project"), std::string::npos) << noProject.error;
}

// ---- the player ----------------------------------------------------------

TEST(WelcomePlayer, TagPathFromTheCommandLine) {
    struct Case { const char* line; const char* expect; } cases[] = {
        // As the designer starts it: the quoted tag is argument 0.
        {"\"D:\\Out\\disc Setup\\Welcome.tag\"", "D:\\Out\\disc Setup\\Welcome.tag"},
        {"\"E:\\Welcome.exe\" \"F:\\other dir\\screen.tag\"", "F:\\other dir\\screen.tag"},
        {"Welcome.exe F:\\x.tag", "F:\\x.tag"},
        // Started from the disc by AUTORUN.inf or by a double-click.
        {"Welcome.exe", "E:\\Welcome.tag"},
        {"\"E:\\Welcome.exe\"  ", "E:\\Welcome.tag"},
        {"", "E:\\Welcome.tag"},
    };
    // The second argument is the player's own path. Its folder supplies the default Welcome.tag
    // when the command line names no tag.
    for (const auto& c : cases) EXPECT_EQ(tagPathFromCommandLine(c.line, "E:\\Welcome.exe"), c.expect) << c.line;
}

// Places the player in the root of drive E:, as when it runs from a disc, and gives the tests the
// folder set that commands are resolved against.
class WelcomePlayerTest : public WelcomeTest {
protected:
    void SetUp() override {
        WelcomeTest::SetUp();
        sandbox().setModuleFileName("E:\\Welcome.exe");
        ASSERT_TRUE(platform().createFolder("E:\\"));
        sandbox().setTempFolder("C:\\TEMP\\");
        // Each special folder has its own number in its path, so a specifier that picked the wrong
        // folder shows up in the result: <Favorites Folder> must give C:\sf6 and no other.
        for (int c : {6, 46, 39, 13, 9, 20}) sandbox().setSpecialFolder(c, "C:\\sf" + std::to_string(c));
        // This comes last because the module name, temp folder and special folders set above are
        // what playerFolders() is expected to report.
        f = playerFolders();
    }
    PlayerFolders f;
};

TEST_F(WelcomePlayerTest, SpecifiersResolveToThePlayersFolders) {
    // Folders are held without a trailing backslash, even for a drive root. A command such as
    // <Current Drive>\setup.exe brings its own, so the result has exactly one.
    EXPECT_EQ(f.playerFolder, "E:");
    EXPECT_EQ(f.currentDrive, "E:");
    struct Case { const char* in; const char* out; } cases[] = {
        {"<Current Drive>\\setup.exe /s", "E:\\setup.exe /s"},
        {"<Temp Directory>\\x.txt", "C:\\TEMP\\x.txt"},
        {"<Program Files>\\App\\app.exe", "C:\\Program Files\\App\\app.exe"},
        {"<Shared DLLs>\\a.dll", "C:\\WINDOWS\\system32\\a.dll"},
        {"<Windows Disk>\\boot.ini", "C:\\boot.ini"},
        {"<Common Files Directory>\\c", "C:\\Program Files\\Common Files\\c"},
        {"<Windows Directory>\\notepad.exe", "C:\\WINDOWS\\notepad.exe"},
        {"<Favorites Folder>", "C:\\sf6"}, {"<Documents Folder>", "C:\\sf46"},
        {"<My Pictures Folder>", "C:\\sf39"}, {"<My Music Folder>", "C:\\sf13"},
        {"<Send To Folder>", "C:\\sf9"}, {"<Fonts Folder>", "C:\\sf20"},
        // Bare words are the author's own text.
        {"C:\\Program Files\\x.exe", "C:\\Program Files\\x.exe"},
        {"<Install Dir>\\x", "<Install Dir>\\x"},
    };
    // A name in angle brackets that is not a known specifier passes through unchanged, as <Install
    // Dir> does, and is not treated as an error.
    for (const auto& c : cases) EXPECT_EQ(resolveCommand(c.in, f), c.out) << c.in;
}

TEST_F(WelcomePlayerTest, CommandsAreCutIntoProgramAndArguments) {
    // The files are created first so that the unquoted paths with spaces name something real:
    // "docs\read me.txt" stays whole, while "-x y" is cut off after app.exe.
    writeFile("E:\\setup.exe", "");
    ASSERT_TRUE(platform().createFolder("C:\\Program Files"));
    ASSERT_TRUE(platform().createFolder("C:\\Program Files\\My App"));
    writeFile("C:\\Program Files\\My App\\app.exe", "");
    ASSERT_TRUE(platform().createFolder("E:\\docs"));
    writeFile("E:\\docs\\read me.txt", "");
    struct Case { const char* in; const char* program; const char* args; const char* folder; } cases[] = {
        {"E:\\setup.exe", "E:\\setup.exe", "", "E:\\"},
        {"setup.exe /quiet", "E:\\setup.exe", "/quiet", "E:\\"},
        {"C:\\Program Files\\My App\\app.exe -x y", "C:\\Program Files\\My App\\app.exe", "-x y", "C:\\Program Files\\My App"},
        {"\"C:\\Program Files\\My App\\app.exe\" \"a b\"", "C:\\Program Files\\My App\\app.exe", "\"a b\"", "C:\\Program Files\\My App"},
        {"docs\\read me.txt", "E:\\docs\\read me.txt", "", "E:\\docs"},
        {"notepad.exe readme.txt", "notepad.exe", "readme.txt", "E:\\"},
        {"http://example.com/", "http://example.com/", "", "E:\\"},
    };
    for (const auto& c : cases) {
        // A relative program found below the player's folder becomes a full path and runs in its
        // own folder. One not found there, such as notepad.exe, keeps its bare name and gets the
        // player's folder, as does a web address.
        Launch l = splitCommand(c.in, f);
        EXPECT_EQ(l.program, c.program) << c.in;
        EXPECT_EQ(l.arguments, c.args) << c.in;
        EXPECT_EQ(l.folder, c.folder) << c.in;
    }
}

TEST_F(WelcomePlayerTest, RunOpensTheResolvedProgramOrSaysWhyNot) {
    writeFile("E:\\setup.exe", "");
    std::string error;
    // The whole chain in one call: the specifier is resolved, the command is cut into program and
    // arguments, and the result is launched.
    ASSERT_TRUE(runCommand("<Current Drive>\\setup.exe /s", f, error)) << error;
    ASSERT_EQ(sandbox().launches().size(), 1u);
    EXPECT_EQ(sandbox().launches()[0].what, "open");
    EXPECT_EQ(sandbox().launches()[0].commandLine, "E:\\setup.exe /s");
    EXPECT_EQ(sandbox().launches()[0].workingDir, "E:\\");

    EXPECT_FALSE(runCommand("<Current Drive>\\missing.exe", f, error));
    // The message gives the resolved path and not the specifier, so the user sees which file was
    // looked for.
    EXPECT_NE(error.find("E:\\missing.exe"), std::string::npos) << error;
    // A command of blanks only is refused as well.
    EXPECT_FALSE(runCommand("   ", f, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(WelcomePlayerTest, ScreenLoadsFromTheTag) {
    writeFile("E:\\Welcome.tag",
              "[TITLE]\r\n0=1\r\n3=Hello\r\n5=E:\\s.wav\r\n[FUNCTIONS]\r\nTOTAL=2\r\nA0=Install\r\nB0=setup.exe\r\n"
              "A1=Browse\r\nB1=explorer.exe <Current Drive>\\\r\n");
    Screen s;
    ASSERT_TRUE(s.load("E:\\Welcome.tag"));
    EXPECT_EQ(s.title.kind, kTitleText);
    EXPECT_EQ(s.title.text, "Hello");
    EXPECT_EQ(s.title.sound, "E:\\s.wav");
    ASSERT_EQ(s.buttons.count(), 2);
    EXPECT_EQ(s.buttons.entries()[0].caption, "Install");
    // The specifier is still in the loaded command line. Loading does not resolve it; that happens
    // when the command is run.
    EXPECT_EQ(s.buttons.entries()[1].commandLine, "explorer.exe <Current Drive>\\");
    // A missing tag is a failure here, unlike loadTitle, which answers a missing file with
    // defaults.
    EXPECT_FALSE(Screen().load("E:\\none.tag"));

    // A package's tag names the title's files without a folder: beside the tag.
    platform().createFolder("E:\\Disc");
    writeFile("E:\\Disc\\Welcome.tag", "[TITLE]\r\n0=0\r\n2=WelcomeTitle.bmp\r\n4=WelcomeAnimation.gif\r\n"
                                         "5=WelcomeSound.wav\r\n");
    Screen packaged;
    ASSERT_TRUE(packaged.load("E:\\Disc\\Welcome.tag"));
    // The bare name gets the tag's own folder in front, E:\Disc, not the player's E:\. The sound
    // path in the first tag already had a folder and came through unchanged.
    EXPECT_EQ(packaged.title.picture, "E:\\Disc\\WelcomeTitle.bmp");
    EXPECT_EQ(packaged.title.animation, "E:\\Disc\\WelcomeAnimation.gif");
    EXPECT_EQ(packaged.title.sound, "E:\\Disc\\WelcomeSound.wav");
}

}  // namespace kv::test
