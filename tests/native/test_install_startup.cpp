// Start-up of the setup engines: the package paths, the flags, the base
// folders, the operating-system class and the requirement checks.
#include "install_fixture.h"
#include "setup/core/requirements.h"
#include "setup/core/startup.h"

namespace kv::test {

using namespace kv::install;
using StartupTest = InstallTest;

TEST_F(StartupTest, PackagePathsFollowTheDriveRootRule) {
    struct Case {
        const char* folder;
        const char* data;
        const char* cab;
        const char* lang;
        const char* multi;
    } cases[] = {
        {"D:\\", "D:\\data.tag", "D:\\file1.cab", "D:\\language.tag", "D:\\\\multi1.cab"},
        {"C:\\pkg", "C:\\pkg\\data.tag", "C:\\pkg\\file1.cab", "C:\\pkg\\language.tag",
         "C:\\pkg\\multi1.cab"},
        {"C:\\pkg\\My Setup", "C:\\pkg\\My Setup\\data.tag", "C:\\pkg\\My Setup\\file1.cab",
         "C:\\pkg\\My Setup\\language.tag", "C:\\pkg\\My Setup\\multi1.cab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(platform().createFolder(c.folder));
        ASSERT_TRUE(platform().setCurrentFolder(c.folder));
        writeFile(c.data, "[APPINFO]\r\n1=App\r\n5=<Program Files>\\App\r\n");
        RecordingUi ui;
        StartupRecord rec;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        EXPECT_EQ(rec.packageFolder, c.folder);
        EXPECT_EQ(rec.dataFile, c.data);
        EXPECT_EQ(rec.firstCabinet, c.cab);
        EXPECT_EQ(rec.languageFile, c.lang);
        EXPECT_EQ(rec.multiCabinet, c.multi);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// No data.tag is written here, so the load stops with its own result code. Comparing the whole
// message list also fails if a second message follows the first.
TEST_F(StartupTest, MissingDataFileIsReportedAndEndsTheLoad) {
    RecordingUi ui;
    StartupRecord rec;
    EXPECT_EQ(loadSetupData(rec, ui), LoadResult::NoDataFile);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Data file not found..."});
}

// The three blocks run in order on one data file, each after the source used by the block before
// has been taken away: first the registry value, then the environment, then neither.
TEST_F(StartupTest, ProgramFilesFromRegistryThenEnvironmentElseNoPermission) {
    // The value ends in a backslash and the expected install folder does not, so the load has to
    // drop it.
    writeFile("C:\\pkg\\data.tag", "[APPINFO]\r\n1=App\r\n5=<Program Files>\\Acme\\App\\\r\n");
    {
        RecordingUi ui;
        StartupRecord rec;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        EXPECT_EQ(rec.folders.programFiles, "C:\\Program Files");
        EXPECT_EQ(rec.installFolder(), "C:\\Program Files\\Acme\\App");
        EXPECT_EQ(rec.folders.defaultInstallFolder, "C:\\Program Files\\Acme\\App");
    }
    // With the registry value gone, E:\Progs can come only from the environment variable set next.
    platform().regDeleteValue(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir");
    sandbox().setEnvironment("PROGRAMFILES", "E:\\Progs");
    {
        RecordingUi ui;
        StartupRecord rec;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        EXPECT_EQ(rec.installFolder(), "E:\\Progs\\Acme\\App");
    }
    // An empty variable counts as no folder. The load must refuse here, because carrying on would
    // turn <Program Files>\Acme\App into a path at the root of the current drive.
    sandbox().setEnvironment("PROGRAMFILES", "");
    {
        RecordingUi ui;
        StartupRecord rec;
        EXPECT_EQ(loadSetupData(rec, ui), LoadResult::NoPermission);
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{"You don't have permission to run setup in this computer..."});
    }
}

// The two flags use different words: preview is on for YES, background for SIM. The language flag
// does not come from the data file but from whether language.tag lies beside it.
TEST_F(StartupTest, FlagsAreExactAndCaseSensitive) {
    struct Case {
        const char* preview;
        const char* background;
        bool language;
        bool expectPreview, expectBackground;
    } cases[] = {
        {"YES", "SIM", true, true, true},
        {"yes", "sim", false, false, false},
        {"NO", "NAO", false, false, false},
        {"YES ", "Sim", true, true, false},  // blanks around a value are not part of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview);
        // The whole file is rewritten for each case, so no flag is left from the one before. Key 1
        // stands in two sections and means two things: the application name under APPINFO, the
        // window title under MAINWINDOW.
        writeFile("C:\\pkg\\data.tag", std::string("[APPINFO]\r\n1=App\r\nPreview=") + c.preview +
                                           "\r\n[MAINWINDOW]\r\n1=App Setup\r\nBackGround=" +
                                           c.background + "\r\n");
        // The sandbox lasts through the loop. Without this delete, the file written by the first
        // case would still be there in the second, which expects none.
        platform().deleteFile("C:\\pkg\\language.tag");
        if (c.language) writeFile("C:\\pkg\\language.tag", "[LANGUAGE]\r\n1=x\r\n");
        RecordingUi ui;
        StartupRecord rec;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        EXPECT_EQ(rec.preview, c.expectPreview);
        EXPECT_EQ(rec.background, c.expectBackground);
        EXPECT_EQ(rec.hasLanguageFile, c.language);
        EXPECT_EQ(rec.appName, "App");
        EXPECT_EQ(rec.title, "App Setup");
    }
}

TEST_F(StartupTest, TemporaryFolderFallsBackToWindowsTemp) {
    writeFile("C:\\pkg\\data.tag", "[APPINFO]\r\n1=App\r\n");
    RecordingUi ui;
    StartupRecord rec;
    ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
    EXPECT_EQ(rec.tempFolder, "C:\\TEMP\\");
    sandbox().setTempFolder("");
    // The same record is loaded again, so the load has to replace the temporary folder it already
    // holds instead of keeping it.
    ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
    EXPECT_EQ(rec.tempFolder, "C:\\WINDOWS\\temp\\");
}

// A failed version query wins over the numbers: 2, 5, 1 gives "2000" when ok is true and "ERRO"
// when it is false. Versions outside the known ranges, older (3.51) or newer (6.1, 10.0), give an
// empty class, which the platform table below treats as a class of its own.
TEST(OsClass, Table) {
    struct Case {
        bool ok;
        int platformId, major, minor;
        const char* cls;
    } cases[] = {
        {true, 2, 4, 0, "NT"},   {true, 2, 5, 0, "2000"}, {true, 2, 5, 1, "2000"},
        {true, 2, 5, 2, "2000"}, {true, 1, 4, 0, "95"},   {true, 1, 4, 10, "98"},
        {true, 1, 4, 90, "98"},  {true, 2, 3, 51, ""},    {true, 2, 6, 1, ""},
        {true, 2, 10, 0, ""},    {false, 2, 5, 1, "ERRO"},
    };
    for (const auto& c : cases) {
        OsVersion v;
        v.platformId = c.platformId;
        v.major = c.major;
        v.minor = c.minor;
        EXPECT_EQ(osClassFor(c.ok, v), c.cls) << c.platformId << " " << c.major << "." << c.minor;
    }
}

// An empty message means the requirement is met. The message does not always repeat the
// requirement: "Windows XP" is refused with the text for Windows 2000, and the longest list with
// the text for 95/98/NT. Names are matched exactly, so "All Plataforms" must keep its spelling to
// pass, and "windows nt" falls through to the general message even on NT.
TEST(PlatformRequirement, Table) {
    const std::string ok;
    struct Case {
        const char* req;
        const char* cls;
        std::string msg;
    } cases[] = {
        {"", "ERRO", ok},
        {"All Platforms", "", ok},
        {"All Plataforms", "95", ok},
        {"Todas as plataformas", "NT", ok},
        {"Windows NT", "NT", ok},
        {"Windows NT", "2000", "This program only works with Windows NT"},
        {"Windows 95/98", "98", ok},
        {"Windows 95/98", "NT", "This program only works with Windows 95/98"},
        {"Windows 95/98/NT", "NT", ok},
        {"Windows 95/98/NT", "2000", "This program only works with Windows 95/98/NT"},
        {"Windows XP", "2000", ok},
        {"Windows 2000", "2000", ok},
        {"Windows XP", "NT", "This program only works with Windows 2000"},
        {"Windows 2000", "", "This program only works with Windows 2000"},
        {"Windows 95/98/NT/2000/XP", "95", ok},
        {"Windows 95/98/NT/2000/XP", "", "This program only works with Windows 95/98/NT"},
        {"Windows 95/98/NT/2000/XP", "ERRO", "This program only works with Windows 95/98/NT"},
        {"windows nt", "NT", "This program only works with WindowsOS."},
        {"Windows Vista", "", "This program only works with WindowsOS."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformMessage(c.req, c.cls), c.msg) << c.req << " on " << c.cls;
}

// One side that is too small is enough for a warning: 1024x599 fails 800x600 on height, 1023x2000
// fails 1024x768 on width. An equal size passes. Texts that hold no size ask for nothing.
TEST(ResolutionRequirement, Table) {
    struct Case {
        const char* req;
        int w, h;
        bool warn;
    } cases[] = {
        {"800x600", 1024, 768, false}, {"800x600", 640, 480, true},    {"800x600", 800, 600, false},
        {"800x600", 1024, 599, true},  {"1024x768", 1024, 768, false}, {"1024x768", 1023, 2000, true},
        {"1280x1024", 1280, 1024, false}, {"1280x1024", 1280, 1000, true}, {"1600x1200", 1280, 1024, true},
        {"Disabled", 1, 1, false},     {"", 1, 1, false},
        {"1024x768x256", 1, 1, false},  // 12 characters: width and height read as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolutionBelow(c.req, c.w, c.h), c.warn) << c.req << " " << c.w << "x" << c.h;
    int w, h;
    resolutionParts("1280x1024", w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
}

// Colour texts are matched whole and with their case. A text that does not match gives 0, which no
// screen can fall below.
TEST(ColorDepthAndMemoryRequirement, Tables) {
    EXPECT_EQ(colorDepthMinimum("16 Color (4-Bit)"), 4);
    EXPECT_EQ(colorDepthMinimum("256 Colors (8-Bit)"), 8);
    EXPECT_EQ(colorDepthMinimum("64K High-Color (16-Bit)"), 16);
    EXPECT_EQ(colorDepthMinimum("16M TrueColor (24-Bit)"), 24);
    EXPECT_EQ(colorDepthMinimum("Disabled"), 0);
    EXPECT_EQ(colorDepthMinimum("16m truecolor (24-bit)"), 0);

    // The requirement is in kilobytes, the memory in bytes. 65536 KB is 64 MB, so 32 MB is below
    // it; 32768 KB equals 32 MB and passes; 65537 KB is one kilobyte more than 64 MB and fails.
    // Zero or an empty text asks for nothing, even with one byte of memory.
    const uint64_t mb = 1024 * 1024;
    EXPECT_TRUE(memoryBelow("65536", 32 * mb));
    EXPECT_FALSE(memoryBelow("32768", 32 * mb));
    EXPECT_FALSE(memoryBelow("0", 1));
    EXPECT_FALSE(memoryBelow("", 1));
    EXPECT_TRUE(memoryBelow("65537", 64 * mb));
}

TEST_F(StartupTest, ChecksShowTheProjectsMessagesAndOnlyThePlatformIsFatal) {
    const std::string data = "C:\\pkg\\data.tag";
    writeFile(data,
              "[SYSTEM]\r\n1=65536\r\n2=More memory please\r\n3=More colours please\r\n"
              "4=Bigger screen please\r\n5=16M TrueColor (24-Bit)\r\n6=1024x768\r\n7=All Platforms\r\n");
    // Screen, colours and memory all fall short: 800x600 against 1024x768, 16 bits against 24, and
    // 32 MB against 65536 KB. The run must still return true.
    sandbox().setScreen(800, 600, 16);
    sandbox().setPhysicalMemory(32ull * 1024 * 1024);
    RecordingUi ui;
    EXPECT_TRUE(runRequirementChecks(data, ui));
    // The order is part of the check: screen, colours, memory, which is not the order of the keys
    // in the file.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Bigger screen please", "More colours please",
                                                      "More memory please"}));

    sandbox().setScreen(1024, 768, 32);
    sandbox().setPhysicalMemory(128ull * 1024 * 1024);
    // The recorder keeps adding to its list, so it is emptied before each further run.
    ui.messages.clear();
    EXPECT_TRUE(runRequirementChecks(data, ui));
    EXPECT_TRUE(ui.messages.empty());

    writeFile(data, "[SYSTEM]\r\n1=65536\r\n2=More memory please\r\n7=Windows NT\r\n");
    // 1024 bytes is far below the 64 MB asked for, yet the list below holds the platform message
    // alone: once the platform fails, the memory check adds nothing.
    sandbox().setPhysicalMemory(1024);
    // Version 5.1 on platform 2 has the class "2000", which a "Windows NT" requirement refuses.
    OsVersion xp{2, 5, 1, 2600};
    sandbox().setOsVersion(xp);
    ui.messages.clear();
    EXPECT_FALSE(runRequirementChecks(data, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"This program only works with Windows NT"});
    // In the first run a memory shortage gave a message and left the result true. Called directly,
    // the check returns false for it.
    EXPECT_FALSE(checkMemory(loadRequirements(data), ui));  // the compact engine's strict check
}

}  // namespace kv::test
