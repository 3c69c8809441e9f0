// The compact engine's run against the sandbox: start-up, its requirement
// rules, the six steps as its timers run them, and the machine it leaves
// compared with the silent engine's run of the same package.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "compact/wrenlet_logic.h"
#include "install_fixture.h"
#include "setup/core/requirements.h"
#include "setup/core/unpack.h"
#include "setup/hushrun/hushrun.h"

namespace kv::test {

using namespace kv::install;
using namespace kv::compact;

class WindowUi : public CompactUi {
public:
    std::vector<std::string> messages;
    std::vector<std::pair<int, int>> steps;  // (item, state) in call order
    int range = -1, position = -1;
    std::vector<std::string> paths, status;

    void message(const std::string& t) override { messages.push_back(t); }
    void stepState(int step, StepState s) override { steps.emplace_back(step, s); }
    void progressRange(int m) override { range = m; }
    void progressPosition(int p) override { position = p; }
    void statusText(const std::string& t) override { status.push_back(t); }
    void currentPath(const std::string& p) override { paths.push_back(p); }
};

const char* kApp = "C:\\Program Files\\Acme\\Wren App";
const char* kAppKey = "Software\\Acme\\Wren App";
const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wren App";

class WrenletTest : public InstallTest {
protected:
    // A package with every kind of change: files (one from the internet),
    // a shortcut, an INI entry, an environment variable, [REGFILES].
    void package(const std::string& extra = "", const std::string& appinfo = "") {
        platform().createFolder("C:\\src");
        writeFile("C:\\src\\app.exe", "the app");
        writeFile("C:\\src\\notes.txt", "notes");
        writeFile("C:\\src\\unsow.exe", "the uninstaller");
        writeFile("C:\\pkg\\data.tag",
                  (appinfo.empty() ? "[APPINFO]\r\n1=Wren App\r\n3=1.5\r\n4=Acme\r\n5=<Program Files>\\Acme\\Wren App\\\r\n"
                                   : appinfo) +
                      "[Program Files]\r\n2=Copying program files...\r\n3=Always Overwrite\r\n4=No\r\n"
                      "[FILES]\r\nTOTAL=3\r\n"
                      "PR0=app.exe\r\nPA0=C:\\dev\\app.exe\r\nON0=Program Files\\Acme\\Wren App\\app.exe\\\r\n"
                      "PR1=http://example.org/big.zip\r\nPA1=http://example.org/big.zip\r\n"
                      "ON1=Program Files\\Acme\\Wren App\\http://example.org/big.zip\\\r\n"
                      "PR2=notes.txt\r\nPA2=C:\\dev\\notes.txt\r\nON2=Program Files\\Acme\\Wren App\\doc\\notes.txt\\\r\n"
                      "[FOLDER]\r\nTOTAL=1\r\nA0=Wren App\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=app.exe\r\nE0=\r\n"
                      "[INI]\r\nTOTAL=1\r\nN10=Paths\r\nN20=Home\r\nN30=<Install Dir>\r\nN40=wren.ini\r\n"
                      "N50=<Windows Directory>\r\n"
                      "[ENVIR]\r\nTOTAL=1\r\nA0=WREN_HOME\r\nB0=<Install Dir>\r\nC0=User\r\n"
                      "[REGFILES]\r\nTOTAL=3\r\n0=1\r\nCE0=<Install Dir>\\doc\\notes.txt\r\n"
                      "1=0\r\nCE1=<Install Dir>\\app.exe\r\n2=1\r\nCE2=<Windows Directory>\\wren.ini\r\n" +
                      extra);
        makeCabinet("C:\\pkg\\", "file1.cab",
                    {{"app.exe", "C:\\src\\app.exe"}, {"notes.txt", "C:\\src\\notes.txt"}, {"unsow.exe", "C:\\src\\unsow.exe"}});
    }

    // The package found, its unpacking folder made and its cabinets unpacked:
    // where the compact engine's window starts its steps.
    void unpacked() {
        ASSERT_EQ(startUp(rec_, ui_), StartResult::Ok);
        ASSERT_TRUE(makeUnpackFolder(rec_));
        ASSERT_EQ(unpackPackage(rec_, ui_), UnpackError::None);
    }

    std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const auto& l : sandbox().launches())
            if (l.what == "open") out.push_back(l.commandLine + (l.show == ShowMode::Hidden ? " (hidden)" : ""));
        return out;
    }

    StartupRecord rec_;
    WindowUi ui_;
};

TEST_F(WrenletTest, StartUpRefusesPreviewAndMissingData) {
    EXPECT_EQ(startUp(rec_, ui_), StartResult::Failed);
    EXPECT_EQ(ui_.messages, std::vector<std::string>{kDataFileMissing});

    struct Case {
        const char* preview;
        StartResult result;
    } cases[] = {{"YES", StartResult::Preview}, {"yes", StartResult::Ok}, {"", StartResult::Ok}};
    for (const auto& c : cases) {
        package("", std::string("[APPINFO]\r\n1=Wren App\r\n5=<Program Files>\\Wren App\r\nPreview=") + c.preview + "\r\n");
        ui_.messages.clear();
        EXPECT_EQ(startUp(rec_, ui_), c.result) << c.preview;
        EXPECT_EQ(ui_.messages.size(), c.result == StartResult::Preview ? 1u : 0u) << c.preview;
        if (c.result == StartResult::Preview) {
            EXPECT_EQ(ui_.messages[0], kPreviewRefused);
        }
    }
}

TEST_F(WrenletTest, RequirementsThatStopTheCompactEngine) {
    // Only the screen resolution merely warns; the full engine would only
    // warn for the colour depth and the memory too.
    struct Case {
        const char* system;
        bool met;
        const char* message;
    } cases[] = {
        {"7=All Platforms\r\n", true, nullptr},
        {"7=Windows 95/98\r\n", false, "This program only works with Windows 95/98"},
        {"6=1280x1024\r\n4=Bigger screen!\r\n", true, "Bigger screen!"},
        {"5=16M TrueColor (24-Bit)\r\n3=More colours!\r\n", false, "More colours!"},
        {"5=64K High-Color (16-Bit)\r\n3=More colours!\r\n", true, nullptr},
        {"1=999999999\r\n2=More memory!\r\n", false, "More memory!"},
        {"1=0\r\n2=More memory!\r\n", true, nullptr},
    };
    OsVersion xp{2, 5, 1, 2600};
    sandbox().setOsVersion(xp);
    sandbox().setScreen(1024, 768, 16);
    sandbox().setPhysicalMemory(256ull << 20);
    for (const auto& c : cases) {
        package(std::string("[SYSTEM]\r\n") + c.system);
        ASSERT_EQ(startUp(rec_, ui_), StartResult::Ok);
        ui_.messages.clear();
        EXPECT_EQ(requirementsMet(rec_.dataFile, ui_), c.met) << c.system;
        EXPECT_EQ(ui_.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.system;
        // The full engine goes on after every check but the platform's.
        RecordingUi full;
        EXPECT_EQ(runRequirementChecks(rec_.dataFile, full), std::string(c.system).rfind("7=", 0) != 0 || c.met);
    }

    // A stopped window touches nothing and leaves item 0 working.
    package("[SYSTEM]\r\n5=16M TrueColor (24-Bit)\r\n3=More colours!\r\n");
    ASSERT_EQ(startUp(rec_, ui_), StartResult::Ok);
    ui_.steps.clear();
    CompactInstall run(rec_, ui_);
    EXPECT_FALSE(run.open());
    EXPECT_EQ(ui_.steps.front(), std::make_pair(int(kStepCheck), int(kWorking)));
    EXPECT_EQ(std::count(ui_.steps.begin(), ui_.steps.end(), std::make_pair(int(kStepCheck), int(kDone))), 0);
    EXPECT_EQ(ui_.range, -1);
}

TEST_F(WrenletTest, TimersRunTheStepsInOrder) {
    package();
    ASSERT_NO_FATAL_FAILURE(unpacked());
    CompactInstall run(rec_, ui_);

    ASSERT_TRUE(run.open());
    EXPECT_EQ(ui_.range, 3);
    EXPECT_EQ(ui_.position, 0);
    std::vector<std::pair<int, int>> opening = {{0, kWorking}, {1, kWaiting}, {2, kWaiting}, {3, kWaiting},
                                                {4, kWaiting}, {5, kWaiting}, {0, kDone}};
    EXPECT_EQ(ui_.steps, opening);

    run.countInternetEntries();  // timer 1
    EXPECT_EQ(ui_.range, 4);
    EXPECT_FALSE(platform().folderExists(kApp));

    ui_.steps.clear();
    run.directoriesAndFiles();  // timer 2
    EXPECT_EQ(ui_.steps, (std::vector<std::pair<int, int>>{{1, kWorking}, {1, kDone}, {2, kWorking}, {2, kDone}}));
    EXPECT_EQ(readFile(std::string(kApp) + "\\doc\\notes.txt"), "notes");
    EXPECT_EQ(ui_.position, 2);
    EXPECT_EQ(ui_.paths.back(), std::string(kApp) + "\\doc\\notes.txt");
    EXPECT_EQ(ui_.status.back(), "Copying program files...");
    // The finishing step has not run: no uninstaller, no keys, no data.tag.
    EXPECT_FALSE(platform().fileExists("C:\\WINDOWS\\system32\\unsow.exe"));
    EXPECT_EQ(reg(RegRoot::LocalMachine, kUninstall, "DisplayName"), "<none>");
    EXPECT_FALSE(platform().fileExists(std::string(kApp) + "\\data.tag"));
    EXPECT_EQ(run.finished(), 0);

    ui_.steps.clear();
    run.finish();  // timer 3
    EXPECT_EQ(ui_.steps, (std::vector<std::pair<int, int>>{
                             {3, kWorking}, {3, kDone}, {4, kWorking}, {4, kDone}, {5, kWorking}}));
    EXPECT_EQ(run.finished(), kFinished);
    EXPECT_EQ(ui_.position, 3);  // TOTAL: the internet entry leaves the bar short of its range
    EXPECT_TRUE(ui_.messages.empty());

    // The internet entry is queued, never fetched or placed.
    ASSERT_EQ(run.installation().downloads().size(), 1u);
    EXPECT_EQ(run.installation().downloads()[0].address, "http://example.org/big.zip");
    EXPECT_FALSE(platform().fileExists(std::string(kApp) + "\\big.zip"));
    for (const auto& l : sandbox().launches()) EXPECT_EQ(l.commandLine.find("example.org"), std::string::npos);

    // The application key without VERSION (nor NAME, COMPANY); no environment.
    EXPECT_EQ(reg(RegRoot::LocalMachine, kAppKey, "PATH"), kApp);
    EXPECT_EQ(reg(RegRoot::LocalMachine, kAppKey, "VERSION"), "<none>");
    EXPECT_EQ(reg(RegRoot::CurrentUser, "Environment", "WREN_HOME"), "<none>");

    // The selected [REGFILES] entries opened hidden, resolved; the program
    // group shown first, as the finishing routine does.
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "C:\\Users\\user\\Start Menu\\Programs\\Wren App",
                            std::string(kApp) + "\\doc\\notes.txt (hidden)",
                            "C:\\WINDOWS\\wren.ini (hidden)",
                        }));
}

TEST_F(WrenletTest, WithoutRegFilesNothingIsOpenedHidden) {
    for (const char* regfiles : {"", "[REGFILES]\r\nTOTAL=0\r\n0=1\r\nCE0=<Install Dir>\\app.exe\r\n",
                                 "[REGFILES]\r\nTOTAL=2\r\n0=1\r\nCE0=\r\n1=1\r\nCE1=<Install Dir>\\app.exe\r\n"}) {
        package();
        // Replace the package's [REGFILES] by the case's.
        std::string data = readFile("C:\\pkg\\data.tag");
        data.erase(data.find("[REGFILES]"));
        writeFile("C:\\pkg\\data.tag", data + regfiles);
        ASSERT_NO_FATAL_FAILURE(unpacked());
        std::size_t before = sandbox().launches().size();
        CompactInstall run(rec_, ui_);
        ASSERT_TRUE(run.open());
        run.countInternetEntries();
        run.directoriesAndFiles();
        run.finish();
        EXPECT_EQ(run.finished(), kFinished);
        for (std::size_t i = before; i < sandbox().launches().size(); ++i)
            EXPECT_NE(sandbox().launches()[i].show, ShowMode::Hidden) << regfiles;
    }
}

// What the compact engine leaves on the machine is what the silent engine
// leaves, apart from the environment variable and the VERSION value.
TEST_F(WrenletTest, SameMachineAsTheFullEngineApartFromWhatItLeavesOut) {
    package();
    ASSERT_NO_FATAL_FAILURE(unpacked());
    {
        CompactInstall run(rec_, ui_);
        ASSERT_TRUE(run.open());
        run.countInternetEntries();
        run.directoriesAndFiles();
        run.finish();
    }
    removeUnpackFolder(rec_);  // as the program does at its end
    const std::set<std::string> compact = snapshot();
    const std::string compactLog = readFile(std::string(kApp) + "\\install.log");

    // A new machine for the full engine.
    TearDown();
    SetUp();
    package();
    ASSERT_EQ(runSilent(), HushrunExit::Installed);
    const std::set<std::string> full = snapshot();

    // The sandbox's registry file escapes backslashes and marks a key that
    // holds no value with a line of its own (HKCU\Environment on the
    // compact engine's machine): only values are compared.
    auto values = [](const std::set<std::string>& s) {
        std::vector<std::string> out;
        for (const auto& l : s)
            if (l.back() != '\x01') out.push_back(l);
        return out;
    };
    const std::vector<std::string> c = values(compact), f = values(full);
    std::vector<std::string> onlyFull, onlyCompact;
    std::set_difference(f.begin(), f.end(), c.begin(), c.end(), std::back_inserter(onlyFull));
    std::set_difference(c.begin(), c.end(), f.begin(), f.end(), std::back_inserter(onlyCompact));
    EXPECT_EQ(onlyFull,
              (std::vector<std::string>{"REG HKCU\\\\Environment\tWREN_HOME\tC:\\\\Program Files\\\\Acme\\\\Wren App",
                                        "REG HKLM\\\\Software\\\\Acme\\\\Wren App\tVERSION\t1.5"}));
    EXPECT_EQ(onlyCompact, std::vector<std::string>{});
    EXPECT_EQ(compactLog, readFile(std::string(kApp) + "\\install.log"));
}

// The pictures the program carries unpack to three 16 x 16 icon images at
// 32 bits, each whole (its header, colour rows and mask fill its share);
// damaged or cut data gives none.
TEST(WrenletPictures, TheCarriedStreamUnpacksToThreeWholeIconImages) {
    std::ifstream in(KV_SOURCE_ROOT "/compact/res/step_icons.bin", std::ios::binary);
    const std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(packed.empty());
    StepPictures pictures;
    ASSERT_TRUE(unpackStepPictures(packed.data(), packed.size(), pictures));
    for (int i = 0; i < kStepStateCount; ++i) {
        const uint8_t* image = pictures + i * kStepPictureBytes;
        int32_t header[3];
        uint16_t planes[2];
        std::memcpy(header, image, sizeof header);
        std::memcpy(planes, image + 12, sizeof planes);
        EXPECT_EQ(header[0], 40) << i;       // header size
        EXPECT_EQ(header[1], 16) << i;       // width
        EXPECT_EQ(header[2], 32) << i;       // colour rows and mask: twice the height
        EXPECT_EQ(planes[1], 32) << i;       // bits per pixel
        bool drawn = false;                  // not an empty picture
        for (size_t p = 40 + 3; p < 40 + 16 * 16 * 4; p += 4) drawn = drawn || image[p] == 255;
        EXPECT_TRUE(drawn) << i;
    }

    const std::vector<uint8_t> cut(packed.begin(), packed.end() - 8);
    EXPECT_FALSE(unpackStepPictures(cut.data(), cut.size(), pictures));
    std::vector<uint8_t> damaged = packed;
    damaged[0] = 0xFF;  // a block type that does not exist
    EXPECT_FALSE(unpackStepPictures(damaged.data(), damaged.size(), pictures));
}

}  // namespace kv::test
