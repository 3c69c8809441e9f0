// Registry values, file associations and commands: what the installation
// writes and starts, what it records in install.log, and what the
// uninstaller takes back (only what still is as the setup left it).
#include <algorithm>

#include "common/profile.h"
#include "companions/unsow/uninstaller.h"
#include "install_fixture.h"
#include "setup/core/installation.h"
#include "setup/core/unpack.h"
#include "setup/hushrun/hushrun.h"

namespace kv::test {

using namespace kv::install;
using namespace kv::uninstall;

class SystemChangesTest : public InstallTest {
protected:
    const std::string installDir = "C:\\Program Files\\Acme\\Hello";
    const std::string logPath = installDir + "\\install.log";
    const std::string typeKey = "Software\\Classes\\Acme.Greeting";

    void SetUp() override {
        InstallTest::SetUp();
        // Keys every machine has.
        platform().regCreateKey(RegRoot::LocalMachine, "Software\\Classes");
        platform().regCreateKey(RegRoot::CurrentUser, "Software");
    }

    // The package's setup data with the given extra sections; install()
    // unpacks its files.
    void package(const std::string& extra, bool preview = false) {
        writeFile("C:\\pkg\\data.tag",
                  std::string(preview ? "[APPINFO]\r\nPreview=YES\r\n" : "[APPINFO]\r\n") + "1=Hello\r\n3=1.0\r\n4=Acme\r\n5=<Program Files>\\Acme\\Hello\r\n"
                  "[Program Files]\r\n3=Always Overwrite\r\n"
                  "[FILES]\r\nTOTAL=1\r\nPR0=hello.exe\r\nPA0=C:\\dev\\hello.exe\r\n"
                  "ON0=Program Files\\Acme\\Hello\\hello.exe\\\r\n" +
                      extra);
    }
    static std::string allThree() {
        return "[REGVALUES]\r\nTOTAL=4\r\n"
               "R0=HKLM\r\nK0=Software\\Acme\\Hello\\Settings\r\nN0=Home\r\nT0=String\r\nD0=<Install Dir>\\data\r\nX0=0\r\n"
               "R1=HKCU\r\nK1=Software\\Acme\\Hello\r\nN1=Path\r\nT1=Expandable String\r\nD1=%APPDATA%\\Hello\r\nX1=1\r\n"
               "R2=HKLM\r\nK2=Software\\Acme\\Hello\\Settings\r\nN2=Level\r\nT2=DWORD\r\nD2=0x10\r\nX2=0\r\n"
               "R3=HKLM\r\nK3=Software\\Acme\\Hello\\Settings\r\nN3=\r\nT3=String\r\nD3=Program Files stays\r\nX3=0\r\n"
               "[EXTENSIONS]\r\nTOTAL=1\r\nE0=hlo\r\nT0=Acme.Greeting\r\nD0=Hello greeting\r\n"
               "F0=Program Files\\Acme\\Hello\\hello.exe\\\r\nI0=1\r\n"
               "[ACTIONS]\r\nTOTAL=2\r\nP0=Program Files\\Acme\\Hello\\hello.exe\\\r\nA0=/setup \"<Install Dir>\"\r\n"
               "W0=After Copy\r\nS0=1\r\nH0=1\r\nQ0=1\r\n"
               "P1=<Windows Directory>\\notepad.exe\r\nA1=readme.txt\r\nW1=On Finish\r\nS1=0\r\nH1=0\r\nQ1=0\r\n";
    }
    void install(InstallOptions options = InstallOptions()) {
        StartupRecord rec;
        RecordingUi ui;
        ASSERT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        // Unpacked into the run's own folder, as the engines do.
        ASSERT_TRUE(makeUnpackFolder(rec));
        for (const char* f : {"hello.exe", "unsow.exe"}) writeFile(rec.unpackFolder + f, f);
        Installation inst(rec, ui, options);
        inst.open();
        inst.run();
        ASSERT_TRUE(inst.done());
        finish_ = inst.finishCommands();
        failed_ = inst.commandFailed();
    }
    std::set<std::string> registry() {
        std::set<std::string> out;
        for (const auto& l : snapshot())
            if (l.compare(0, 4, "REG ") == 0) out.insert(l.substr(4));
        return out;
    }
    std::vector<std::string> started() {
        std::vector<std::string> out;
        for (const auto& l : sandbox().launches())
            if (l.what == "start") out.push_back(l.commandLine);
        return out;
    }
    std::string logged(const std::string& section, const std::string& key) {
        profile::Document d;
        d.load(logPath);
        return d.get(section, key, 300);
    }
    std::vector<project::Action> finish_;
    bool failed_ = false;
};

TEST_F(SystemChangesTest, InstallWritesResolvesRecordsAndStarts) {
    package(allThree());
    install();
    const RegRoot lm = RegRoot::LocalMachine, cu = RegRoot::CurrentUser;
    EXPECT_EQ(reg(lm, "Software\\Acme\\Hello\\Settings", "Home"), installDir + "\\data");
    EXPECT_EQ(reg(lm, "Software\\Acme\\Hello\\Settings", ""), "Program Files stays");
    EXPECT_EQ(platform().regValueType(cu, "Software\\Acme\\Hello", "Path"), RegType::ExpandString);
    EXPECT_EQ(reg(cu, "Software\\Acme\\Hello", "Path"), "%APPDATA%\\Hello");
    uint32_t level = 0;
    EXPECT_TRUE(platform().regReadNumber(lm, "Software\\Acme\\Hello\\Settings", "Level", level));
    EXPECT_EQ(level, 16u);

    // The association, and the shell told once.
    const std::string exe = installDir + "\\hello.exe";
    EXPECT_EQ(reg(lm, "Software\\Classes\\.hlo", ""), "Acme.Greeting");
    EXPECT_EQ(reg(lm, typeKey, ""), "Hello greeting");
    EXPECT_EQ(reg(lm, typeKey + "\\DefaultIcon", ""), exe + ",1");
    EXPECT_EQ(reg(lm, typeKey + "\\shell\\open\\command", ""), "\"" + exe + "\" \"%1\"");
    EXPECT_EQ(sandbox().associationNotices(), 1);

    // The command after the copy ran hidden in its folder; the Finish one is
    // left to the complete page.
    ASSERT_EQ(started(), std::vector<std::string>{"\"" + exe + "\" /setup \"" + installDir + "\""});
    const auto& launch = sandbox().launches().back();
    EXPECT_EQ(launch.show, ShowMode::Hidden);
    EXPECT_EQ(launch.workingDir, installDir + "\\");
    ASSERT_EQ(finish_.size(), 1u);
    EXPECT_EQ(finish_[0].program, "<Windows Directory>\\notepad.exe");
    EXPECT_FALSE(failed_);

    // The log: each value with the data as written, the keys the setup made
    // (Software\Acme existed under neither root), the association.
    EXPECT_EQ(logged("REGVALUE", "DATA0"), installDir + "\\data");
    EXPECT_EQ(logged("REGVALUE", "TYPE1"), "Expandable String");
    EXPECT_EQ(logged("REGVALUE", "DATA2"), "16");
    EXPECT_EQ(logged("REGVALUE", "NAME3"), "");
    EXPECT_EQ(logged("REGVALUE", "KEY3"), "Software\\Acme\\Hello\\Settings");
    EXPECT_EQ(logged("REGKEY", "KEY0"), "Software\\Acme\\Hello\\Settings");  // Software\Acme\Hello: the app key
    EXPECT_EQ(logged("REGKEY", "ROOT1"), "HKCU");
    EXPECT_EQ(logged("REGKEY", "KEY1"), "Software\\Acme");
    EXPECT_EQ(logged("REGKEY", "KEY2"), "Software\\Acme\\Hello");
    EXPECT_EQ(logged("REGKEY", "TREE2"), "1");
    EXPECT_EQ(logged("ASSOC", "EXT0"), ".hlo");
    EXPECT_EQ(logged("ASSOC", "COMMAND0"), "\"" + exe + "\" \"%1\"");
    EXPECT_EQ(logged("ASSOC", "NEWCLASS0"), "1");
}

TEST_F(SystemChangesTest, UninstallLeavesTheRegistryAsBefore) {
    package(allThree());
    const std::set<std::string> before = registry();
    install();
    // Something of the user's own in the key that goes whole.
    platform().regWrite(RegRoot::CurrentUser, "Software\\Acme\\Hello\\Recent", "1", "a.hlo");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_TRUE(report.refused.empty());
    EXPECT_EQ(registry(), before);
    EXPECT_EQ(sandbox().associationNotices(), 2);
}

// What the user or another program did after the installation stays theirs.
TEST_F(SystemChangesTest, ChangedValuesAndTakenOverAssociationsStay) {
    // An extension that opened with another program before, and a key that
    // was there before (without the flag, so it is never removed whole).
    platform().regWrite(RegRoot::LocalMachine, "Software\\Classes\\.hlo", "", "Old.Type");
    platform().regWrite(RegRoot::LocalMachine, "Software\\Classes\\.old", "", "Acme.Greeting");
    platform().regWrite(RegRoot::CurrentUser, "Software\\Acme\\Hello", "Mine", "x");
    package(allThree() + "[EXTENSIONS]\r\nTOTAL=2\r\nE1=old\r\nT1=Acme.Greeting\r\nD1=Hello greeting\r\n"
                         "F1=Program Files\\Acme\\Hello\\hello.exe\\\r\nI1=0\r\n");
    install();
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Classes\\.hlo", ""), "Acme.Greeting");
    EXPECT_EQ(logged("ASSOC", "PREVIOUS0"), "Old.Type");
    // The user changes one value; the DWORD's type changes too.
    platform().regWrite(RegRoot::LocalMachine, "Software\\Acme\\Hello\\Settings", "Home", "D:\\data");
    platform().regWrite(RegRoot::LocalMachine, "Software\\Acme\\Hello\\Settings", "Level", "16");

    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\Hello\\Settings", "Home"), "D:\\data");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\Hello\\Settings", "Level"), "16");
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Acme\\Hello\\Settings", ""), "<none>");
    // The HKCU key existed before: only the setup's value went.
    EXPECT_EQ(reg(RegRoot::CurrentUser, "Software\\Acme\\Hello", "Mine"), "x");
    EXPECT_EQ(reg(RegRoot::CurrentUser, "Software\\Acme\\Hello", "Path"), "<none>");
    // The extension gets its earlier type back; the type and its second
    // extension (which named it before the setup did) are gone or as before.
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Classes\\.hlo", ""), "Old.Type");
    EXPECT_EQ(reg(RegRoot::LocalMachine, typeKey + "\\shell\\open\\command", ""), "<none>");
}

TEST_F(SystemChangesTest, AnAssociationAnotherProgramTookOverStays) {
    package(allThree());
    install();
    platform().regWrite(RegRoot::LocalMachine, typeKey + "\\shell\\open\\command", "", "\"C:\\other.exe\" \"%1\"");
    Report report;
    EXPECT_EQ(kv::uninstall::uninstall(logPath, report), Result::Removed);
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Classes\\.hlo", ""), "Acme.Greeting");
    EXPECT_EQ(reg(RegRoot::LocalMachine, typeKey + "\\shell\\open\\command", ""), "\"C:\\other.exe\" \"%1\"");
    EXPECT_NE(std::find(report.kept.begin(), report.kept.end(), "association .hlo"), report.kept.end());
}

// Entries the builder would refuse are skipped whole; the good ones around
// them are written as usual.
TEST_F(SystemChangesTest, BadEntriesAreSkippedWithoutTouchingAnythingElse) {
    package("[REGVALUES]\r\nTOTAL=6\r\n"
            "R0=HKCR\r\nK0=Software\\Bad\r\nN0=a\r\nT0=String\r\nD0=x\r\n"
            "R1=HKLM\r\nK1=\r\nN1=a\r\nT1=String\r\nD1=x\r\n"
            "R2=HKLM\r\nK2=Software\\Bad\r\nN2=a\r\nT2=DWORD\r\nD2=twelve\r\n"
            "R3=HKLM\r\nK3=Software\\Bad\r\nN3=" + std::string(255, 'n') + "\r\nT3=String\r\nD3=x\r\n"
            "R4=HKLM\r\nK4=Software\\Good\r\nN4=a\r\nT4=String\r\nD4=x\r\n"
            "R5=HKLM\r\nK5=<Windows Disk>\\\\x\r\nN5=a\r\nT5=String\r\nD5=x\r\n"
            "[EXTENSIONS]\r\nTOTAL=2\r\nE0=exe\r\nT0=Acme.Exe\r\nD0=d\r\nF0=Program Files\\Acme\\Hello\\hello.exe\\\r\n"
            "E1=gone\r\nT1=Acme.Gone\r\nD1=d\r\nF1=Program Files\\Acme\\Hello\\missing.exe\\\r\n"
            "[ACTIONS]\r\nTOTAL=1\r\nP0=\r\nA0=\r\nW0=After Copy\r\n");
    const std::set<std::string> before = registry();
    install();
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Good", "a"), "x");
    EXPECT_EQ(logged("REGVALUE", "KEY0"), "Software\\Good");
    EXPECT_EQ(logged("REGVALUE", "KEY1"), "");
    std::vector<std::string> added;
    for (const auto& l : registry())
        if (!before.count(l) && l.find("Uninstall") == std::string::npos && l.find("Acme") == std::string::npos)
            added.push_back(l);
    EXPECT_EQ(added, (std::vector<std::string>{"HKLM\\\\Software\\\\Good\ta\tx"}));
    EXPECT_EQ(sandbox().associationNotices(), 0);
    EXPECT_TRUE(started().empty());
}

TEST_F(SystemChangesTest, APreviewWritesAndStartsNothing) {
    package(allThree(), true);
    const std::set<std::string> before = registry();
    install();
    EXPECT_EQ(registry(), before);
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(finish_.empty());
    EXPECT_EQ(sandbox().associationNotices(), 0);
}

TEST_F(SystemChangesTest, EnginesWithoutACompletePageRunTheFinishCommandsAtTheEnd) {
    package(allThree());
    InstallOptions compact;
    compact.finishCommandsAtEnd = true;
    install(compact);
    EXPECT_EQ(started().size(), 2u);
    EXPECT_EQ(started().back(), "\"C:\\WINDOWS\\notepad.exe\" readme.txt");
    EXPECT_EQ(sandbox().launches().back().show, ShowMode::Normal);
}

// The silent engine starts only the commands flagged for it, and tells by
// its exit code when one it waited for failed.
TEST_F(SystemChangesTest, SilentEngineHonoursTheSilentFlagAndReportsAFailedWait) {
    platform().createFolder("C:\\src");
    writeFile("C:\\src\\hello.exe", "hello");
    writeFile("C:\\src\\unsow.exe", "unsow");
    makeCabinet("C:\\pkg\\", "file1.cab", {{"hello.exe", "C:\\src\\hello.exe"}, {"unsow.exe", "C:\\src\\unsow.exe"}});
    package(allThree());
    RecordingUi seen;
    EXPECT_EQ(runSilent(&seen), HushrunExit::Installed);
    const std::string exe = installDir + "\\hello.exe";
    EXPECT_EQ(started(), std::vector<std::string>{"\"" + exe + "\" /setup \"" + installDir + "\""});

    struct Case {
        bool starts;
        uint32_t exitCode;
        const char* wait;
        HushrunExit expect;
    } cases[] = {
        {true, 0, "1", HushrunExit::Installed},
        {true, 3, "1", HushrunExit::CommandFailed},
        {false, 0, "1", HushrunExit::CommandFailed},
        {true, 3, "0", HushrunExit::Installed},
        {false, 0, "0", HushrunExit::Installed},
    };
    for (const auto& c : cases) {
        sandbox().setProcessResult(c.starts, c.exitCode);
        package("[ACTIONS]\r\nTOTAL=1\r\nP0=<Install Dir>\\hello.exe\r\nW0=On Finish\r\nQ0=1\r\nS0=" +
                std::string(c.wait) + "\r\n");
        EXPECT_EQ(runSilent(&seen), c.expect) << c.starts << " " << c.exitCode << " " << c.wait;
    }
}

}  // namespace kv::test
