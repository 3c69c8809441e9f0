// The silent engine's run: the whole road from the package folder to an
// installed application, and its exit codes.
#include "install_fixture.h"
#include "setup/hushrun/hushrun.h"

namespace kv::test {

using namespace kv::install;

class HushrunTest : public InstallTest {
protected:
    void package(const std::string& extra = "") {
        platform().createFolder("C:\\src");
        writeFile("C:\\src\\app.exe", "the app");
        writeFile("C:\\src\\unsow.exe", "the uninstaller");
        writeFile("C:\\pkg\\data.tag",
                  "[APPINFO]\r\n1=Quiet\r\n3=3.0\r\n4=\r\n5=<Program Files>\\Quiet\r\n"
                  "[FILES]\r\nTOTAL=2\r\nPR0=app.exe\r\nPA0=C:\\dev\\app.exe\r\nON0=Program Files\\Quiet\\app.exe\\\r\n"
                  "PR1=http://example.org/x.zip\r\nPA1=http://example.org/x.zip\r\n"
                  "ON1=Program Files\\Quiet\\http://example.org/x.zip\\\r\n"
                  "[FOLDER]\r\nTOTAL=1\r\nA0=Quiet\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=app.exe\r\nE0=\r\n" +
                      extra);
    }
    void cabinet() {
        makeCabinet("C:\\pkg\\", "file1.cab", {{"app.exe", "C:\\src\\app.exe"}, {"unsow.exe", "C:\\src\\unsow.exe"}});
    }
};

TEST_F(HushrunTest, InstallsSilently) {
    package();
    cabinet();
    RecordingUi seen;
    EXPECT_EQ(runSilent(&seen), HushrunExit::Installed);
    EXPECT_EQ(readFile("C:\\Program Files\\Quiet\\app.exe"), "the app");
    EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\unsow.exe"), "the uninstaller");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Quiet", "VERSION"), "3.0");
    EXPECT_TRUE(platform().fileExists("C:\\Users\\user\\Start Menu\\Programs\\Quiet\\Quiet.lnk"));
    EXPECT_TRUE(platform().fileExists("C:\\Program Files\\Quiet\\install.log"));
    EXPECT_TRUE(seen.messages.empty());
    // Nothing shown on the screen, nothing fetched.
    for (const auto& l : sandbox().launches()) EXPECT_NE(l.what, "open") << l.commandLine;
    EXPECT_EQ(seen.stages.back(), Stage::Done);
    EXPECT_EQ(std::count(seen.stages.begin(), seen.stages.end(), Stage::Downloads), 0);
}

TEST_F(HushrunTest, ExitCodes) {
    RecordingUi seen;
    EXPECT_EQ(runSilent(&seen), HushrunExit::NoDataFile);

    package();
    EXPECT_EQ(runSilent(&seen), HushrunExit::UnpackFailed);  // no file1.cab

    cabinet();
    OsVersion xp{2, 5, 1, 2600};
    sandbox().setOsVersion(xp);
    package("[SYSTEM]\r\n7=Windows NT\r\n1=999999999\r\n2=Memory!\r\n");
    seen.messages.clear();
    EXPECT_EQ(runSilent(&seen), HushrunExit::RequirementNotMet);
    EXPECT_FALSE(platform().fileExists("C:\\Program Files\\Quiet\\app.exe"));

    // Warnings do not stop it.
    package("[SYSTEM]\r\n7=Windows XP\r\n1=999999999\r\n2=Memory!\r\n");
    seen.messages.clear();
    EXPECT_EQ(runSilent(&seen), HushrunExit::Installed);
    EXPECT_EQ(seen.messages, std::vector<std::string>{"Memory!"});

    platform().regDeleteValue(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir");
    EXPECT_EQ(runSilent(&seen), HushrunExit::NoPermission);
}

TEST_F(HushrunTest, MissingNextDiskIsNotAskedForButFails) {
    package();
    std::string big;
    uint32_t x = 99;
    for (int i = 0; i < 40000; ++i) {
        x = x * 1103515245u + 12345u;
        big += static_cast<char>(x >> 24);
    }
    platform().createFolder("C:\\src");
    writeFile("C:\\src\\big.bin", big);
    makeCabinet("C:\\pkg\\", "file1.cab", {{"big.bin", "C:\\src\\big.bin"}}, 15000, "file%d.cab");
    platform().deleteFile("C:\\pkg\\file2.cab");
    RecordingUi seen;
    EXPECT_EQ(runSilent(&seen), HushrunExit::UnpackFailed);
    EXPECT_EQ(seen.nextDiskAsks, std::vector<std::string>{"file2.cab"});
}

}  // namespace kv::test
