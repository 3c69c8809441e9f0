// The silent engine's run: the whole road from the package folder to an
// installed application, and its exit codes.
#include "install_fixture.h"
#include "setup/hushrun/hushrun.h"

namespace kv::test {

using namespace kv::install;

// Runs the silent engine end to end on the fixture's sandbox machine and judges it by its exit
// code, by the files and registry it leaves, and by what the recording UI saw. A test calls
// package() to write the source files and the setup data, then cabinet() to pack those sources,
// then runSilent(). The order matters because cabinet() reads the files that package() creates.
// The two are separate so that a test can also run with setup data but no cabinet. Runs within one
// test share the machine, so later steps see what earlier ones left behind.
class HushrunTest : public InstallTest {
protected:
    // The extra text lands behind the last key of [FOLDER], so it has to start with a section
    // header of its own, such as "[SYSTEM]". A second call writes data.tag again, which ExitCodes
    // uses to swap requirements between runs.
    void package(const std::string& extra = "") {
        platform().createFolder("C:\\src");
        writeFile("C:\\src\\app.exe", "the app");
        writeFile("C:\\src\\unsow.exe", "the uninstaller");
        // Entry 0 comes from the cabinet and entry 1 is an internet address, so the package always
        // offers one thing to fetch. Tests search this text for "TOTAL=2", "[FILES]" and
        // "[FOLDER]" to splice in more, so those strings must stay findable.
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
    // No fetcher is passed here, yet the x.zip entry does not turn the result into
    // DownloadsSkipped; the last check of this test confirms that the Downloads stage was not
    // reported.
    EXPECT_EQ(runSilent(&seen), HushrunExit::Installed);
    EXPECT_EQ(readFile("C:\\Program Files\\Quiet\\app.exe"), "the app");
    EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\unsow.exe"), "the uninstaller");
    // Key 4 of the setup data is empty, so the application's key sits directly under Software with
    // no company level.
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Quiet", "VERSION"), "3.0");
    EXPECT_TRUE(platform().fileExists("C:\\Users\\user\\Start Menu\\Programs\\Quiet\\Quiet.lnk"));
    EXPECT_TRUE(platform().fileExists("C:\\Program Files\\Quiet\\install.log"));
    EXPECT_TRUE(seen.messages.empty());
    // Nothing shown on the screen, nothing fetched.
    for (const auto& l : sandbox().launches()) EXPECT_NE(l.what, "open") << l.commandLine;
    EXPECT_EQ(seen.stages.back(), Stage::Done);
    EXPECT_EQ(std::count(seen.stages.begin(), seen.stages.end(), Stage::Downloads), 0);
}

// The run unpacks into a folder of its own and leaves nothing in the
// temporary folder, whether it installed or failed; a file of a packaged
// name that somebody put into the temporary folder is neither installed nor
// touched.
TEST_F(HushrunTest, LeavesNothingInTheTemporaryFolder) {
    writeFile("C:\\TEMP\\app.exe", "planted");
    writeFile("C:\\TEMP\\unsow.exe", "planted");
    // Sorting the names makes two listings comparable whatever order the folder is read in.
    auto temporaryFolder = [] {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(platform().listFolder("C:\\TEMP", entries));
        std::vector<std::string> names;
        for (const DirEntry& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken before the first run, so it holds the two planted files, and the equality checks catch
    // both leftovers and deletions.
    const std::vector<std::string> before = temporaryFolder();
    RecordingUi seen;

    package();
    EXPECT_EQ(runSilent(&seen), HushrunExit::UnpackFailed);  // no file1.cab yet
    EXPECT_EQ(temporaryFolder(), before);

    cabinet();
    EXPECT_EQ(runSilent(&seen), HushrunExit::Installed);
    EXPECT_EQ(readFile("C:\\Program Files\\Quiet\\app.exe"), "the app");
    EXPECT_EQ(readFile("C:\\WINDOWS\\system32\\unsow.exe"), "the uninstaller");
    EXPECT_EQ(temporaryFolder(), before);
    EXPECT_EQ(readFile("C:\\TEMP\\app.exe"), "planted");
    EXPECT_EQ(readFile("C:\\TEMP\\unsow.exe"), "planted");
}

// The steps build on one machine, each removing the obstacle that stopped the run before it, so
// they cannot be reordered freely.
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
    // The memory demand is the same in this step and the next; just key 7 changes, from Windows NT
    // to Windows XP. That shows the system check stops the run, while the memory check merely
    // leaves its message.
    EXPECT_EQ(runSilent(&seen), HushrunExit::RequirementNotMet);
    EXPECT_FALSE(platform().fileExists("C:\\Program Files\\Quiet\\app.exe"));

    // Warnings do not stop it.
    package("[SYSTEM]\r\n7=Windows XP\r\n1=999999999\r\n2=Memory!\r\n");
    seen.messages.clear();
    EXPECT_EQ(runSilent(&seen), HushrunExit::Installed);
    EXPECT_EQ(seen.messages, std::vector<std::string>{"Memory!"});

    // This has to be the last step, since nothing puts the value back for a later run.
    platform().regDeleteValue(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir");
    EXPECT_EQ(runSilent(&seen), HushrunExit::NoPermission);
}

TEST_F(HushrunTest, MissingNextDiskIsNotAskedForButFails) {
    package();
    std::string big;
    // A fixed seed gives the same bytes in every run. The top byte is taken because the low bits
    // of such a generator repeat quickly, and noise hardly compresses, so the 40000 bytes have to
    // spread over several cabinets of 15000.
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
    // The next cabinet is requested once by name, and the run then gives up instead of asking
    // again.
    EXPECT_EQ(seen.nextDiskAsks, std::vector<std::string>{"file2.cab"});
}

// The fetcher hushrun.exe gives it, as a recording stand-in: it "fetches" by
// writing the file the worker would write, or fails for the listed addresses.
class FakeFetcher : public Fetcher {
public:
    std::vector<std::string> failing;
    std::vector<Download> asked;
    // Everything is recorded before the failure test, so a refused address also appears in asked
    // and index i means the same fetch in all three vectors.
    bool fetch(const Download& d) override {
        asked.push_back(d);
        // By then the copy phase has placed the files and made the folders.
        placedBefore.push_back(platform().fileExists("C:\\Program Files\\Quiet\\app.exe"));
        std::string version;
        // Either trace, the VERSION value or the uninstaller in the system folder, is enough to
        // show that finishing had begun. Both remain after a first run, so the flag tells
        // something just for the first one.
        finishedBefore.push_back(platform().regRead(RegRoot::LocalMachine, "Software\\Quiet", "VERSION", version) ||
                                 platform().fileExists("C:\\WINDOWS\\system32\\unsow.exe"));
        for (const auto& f : failing)
            if (f == d.address) return false;
        const std::string body = "fetched " + d.address;
        // The file is named by what follows the last slash: ".../dl/b.bin" gives "b.bin". The
        // folder arrives without a trailing backslash.
        FILE* f = platform().openFile(d.folder + "\\" + d.address.substr(d.address.rfind('/') + 1), "wb");
        if (!f) return false;
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
        return true;
    }
    std::vector<bool> placedBefore, finishedBefore;
};

TEST_F(HushrunTest, FetchesTheInternetEntriesAfterTheCopyPhaseAndSkipsAFailedOne) {
    package();
    // Two more entries: one in a folder of its own, one that fails.
    std::string data = readFile("C:\\pkg\\data.tag");
    // The first match is the count in [FILES]. It must cover the entries numbered 2 and 3 added
    // next.
    data.replace(data.find("TOTAL=2"), 7, "TOTAL=4");
    data.insert(data.find("[FOLDER]"),
                "PR2=http://example.org/dl/b.bin\r\nPA2=http://example.org/dl/b.bin\r\n"
                "ON2=Program Files\\Quiet\\Extra\\http://example.org/dl/b.bin\\\r\n"
                "PR3=http://example.org/gone.bin\r\nPA3=http://example.org/gone.bin\r\n"
                "ON3=Program Files\\Quiet\\http://example.org/gone.bin\\\r\n");
    writeFile("C:\\pkg\\data.tag", data);
    cabinet();
    FakeFetcher fetcher;
    fetcher.failing = {"http://example.org/gone.bin"};
    RecordingUi seen;
    EXPECT_EQ(runSilent(&seen, &fetcher), HushrunExit::DownloadsSkipped);
    ASSERT_EQ(fetcher.asked.size(), 3u);
    EXPECT_EQ(fetcher.asked[0].address, "http://example.org/x.zip");
    EXPECT_EQ(fetcher.asked[0].folder, "C:\\Program Files\\Quiet");
    EXPECT_EQ(fetcher.asked[1].address, "http://example.org/dl/b.bin");
    EXPECT_EQ(fetcher.asked[1].folder, "C:\\Program Files\\Quiet\\Extra");
    EXPECT_EQ(fetcher.asked[2].address, "http://example.org/gone.bin");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(fetcher.placedBefore[i]) << i;
        EXPECT_FALSE(fetcher.finishedBefore[i]) << "the finishing routine ran before fetch " << i;
    }
    EXPECT_EQ(readFile("C:\\Program Files\\Quiet\\Extra\\b.bin"), "fetched http://example.org/dl/b.bin");
    EXPECT_EQ(readFile("C:\\Program Files\\Quiet\\x.zip"), "fetched http://example.org/x.zip");
    // The skipped entry does not stop the rest: the finishing routine ran.
    EXPECT_EQ(reg(RegRoot::LocalMachine, "Software\\Quiet", "VERSION"), "3.0");
    EXPECT_TRUE(platform().fileExists("C:\\Program Files\\Quiet\\install.log"));
    EXPECT_EQ(seen.stages.back(), Stage::Done);
    EXPECT_EQ(std::count(seen.stages.begin(), seen.stages.end(), Stage::Downloads), 1);
    // Fetched files are no part of the log.
    EXPECT_EQ(readFile("C:\\Program Files\\Quiet\\install.log").find("b.bin"), std::string::npos);

    fetcher.failing.clear();
    fetcher.asked.clear();
    // With no address failing any more, the same package ends as Installed, and all three entries
    // are asked for again.
    EXPECT_EQ(runSilent(&seen, &fetcher), HushrunExit::Installed);
    EXPECT_EQ(fetcher.asked.size(), 3u);
}

TEST_F(HushrunTest, PreviewQueuesNothingToFetch) {
    package();
    std::string data = readFile("C:\\pkg\\data.tag");
    // Inserting before [FILES] makes the line the last key of [APPINFO].
    data.insert(data.find("[FILES]"), "Preview=YES\r\n");
    writeFile("C:\\pkg\\data.tag", data);
    cabinet();
    FakeFetcher fetcher;
    RecordingUi seen;
    EXPECT_EQ(runSilent(&seen, &fetcher), HushrunExit::Installed);
    EXPECT_TRUE(fetcher.asked.empty());
}

}  // namespace kv::test
