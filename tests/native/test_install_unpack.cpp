// Unpacking a package's cabinets into the run's own folder below the
// temporary folder.
#include <algorithm>

#include "install_fixture.h"
#include "setup/core/startup.h"
#include "setup/core/unpack.h"

namespace kv::test {

using namespace kv::install;

class UnpackTest : public InstallTest {
protected:
    StartupRecord load() {
        writeFile("C:\\pkg\\data.tag", "[APPINFO]\r\n1=App\r\n");
        StartupRecord rec;
        RecordingUi ui;
        EXPECT_EQ(loadSetupData(rec, ui), LoadResult::Ok);
        EXPECT_TRUE(makeUnpackFolder(rec));
        return rec;
    }
    // Source files with some bulk, so a small cabinet size spans a set.
    void sources() {
        platform().createFolder("C:\\src");
        // Noise, so that it does not compress below the cabinet size.
        std::string big;
        uint32_t x = 12345;
        for (int i = 0; i < 30000; ++i) {
            x = x * 1103515245u + 12345u;
            big += static_cast<char>(x >> 24);
        }
        writeFile("C:\\src\\app.exe", big);
        writeFile("C:\\src\\readme.txt", "read me\r\n");
        writeFile("C:\\src\\unsow.exe", "uninstaller");
    }
};

TEST_F(UnpackTest, SingleSetUnpacksFlatWithTimesAndAttributes) {
    sources();
    platform().setFileDosTime("C:\\src\\readme.txt", static_cast<uint16_t>((20 << 9) | (5 << 5) | 17),
                              static_cast<uint16_t>((13 << 11) | (45 << 5) | 10));
    platform().setFileAttributes("C:\\src\\readme.txt", kAttrReadOnly | kAttrHidden | kAttrArchive);
    makeCabinet("C:\\pkg\\", "file1.cab",
                {{"app.exe", "C:\\src\\app.exe"}, {"readme.txt", "C:\\src\\readme.txt"}});
    StartupRecord rec = load();
    RecordingUi ui;
    EXPECT_FALSE(isMultiDiskPackage(rec));
    ASSERT_EQ(unpackPackage(rec, ui), UnpackError::None);
    EXPECT_EQ(readFile(rec.unpackFolder + "app.exe"), readFile("C:\\src\\app.exe"));
    EXPECT_EQ(readFile(rec.unpackFolder + "readme.txt"), "read me\r\n");
    uint16_t d = 0, t = 0;
    ASSERT_TRUE(platform().fileDosTime(rec.unpackFolder + "readme.txt", d, t));
    EXPECT_EQ(d, (20 << 9) | (5 << 5) | 17);
    EXPECT_EQ(t, (13 << 11) | (45 << 5) | 10);
    uint32_t a = 0;
    ASSERT_TRUE(platform().fileAttributes(rec.unpackFolder + "readme.txt", a));
    EXPECT_EQ(a & 0x27u, static_cast<uint32_t>(kAttrReadOnly | kAttrHidden | kAttrArchive));

    // A second run replaces the read-only copy the first one left.
    EXPECT_EQ(unpackPackage(rec, ui), UnpackError::None);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(UnpackTest, MultiDiskSetThenIceCabinet) {
    sources();
    platform().createFolder("C:\\stage");
    makeCabinet("C:\\stage\\", "ice1.cab",
                {{"app.exe", "C:\\src\\app.exe"}, {"unsow.exe", "C:\\src\\unsow.exe"}});
    makeCabinet("C:\\pkg\\", "multi1.cab", {{"ice1.cab", "C:\\stage\\ice1.cab"}}, 12000, "multi%d.cab");
    ASSERT_TRUE(platform().fileExists("C:\\pkg\\multi2.cab"));
    StartupRecord rec = load();
    EXPECT_TRUE(isMultiDiskPackage(rec));
    EXPECT_EQ(mainCabinet(rec, true), rec.unpackFolder + "ice1.cab");
    RecordingUi ui;
    ASSERT_EQ(unpackPackage(rec, ui), UnpackError::None);
    EXPECT_EQ(readFile(rec.unpackFolder + "ice1.cab"), readFile("C:\\stage\\ice1.cab"));
    EXPECT_EQ(readFile(rec.unpackFolder + "app.exe"), readFile("C:\\src\\app.exe"));
    EXPECT_EQ(readFile(rec.unpackFolder + "unsow.exe"), "uninstaller");
    EXPECT_TRUE(ui.nextDiskAsks.empty());
}

// The disks of a large package carry ice1.cab and the cabinets that
// continue it; once the disks are unpacked, ice1.cab finds them beside it
// without asking for a disk.
TEST_F(UnpackTest, MultiDiskSetCarryingAnIceSetOfSeveralCabinets) {
    sources();
    std::string more = readFile("C:\\src\\app.exe");
    std::reverse(more.begin(), more.end());  // no match within the window: it does not compress
    writeFile("C:\\src\\more.bin", more);
    platform().createFolder("C:\\stage");
    makeCabinet("C:\\stage\\", "ice1.cab",
                {{"app.exe", "C:\\src\\app.exe"}, {"more.bin", "C:\\src\\more.bin"},
                 {"unsow.exe", "C:\\src\\unsow.exe"}},
                20000, "file%d.cab");
    std::vector<std::pair<std::string, std::string>> iceSet = {{"ice1.cab", "C:\\stage\\ice1.cab"}};
    for (int n = 2; platform().fileExists("C:\\stage\\file" + std::to_string(n) + ".cab"); ++n)
        iceSet.push_back({"file" + std::to_string(n) + ".cab", "C:\\stage\\file" + std::to_string(n) + ".cab"});
    ASSERT_GE(iceSet.size(), 3u);
    makeCabinet("C:\\pkg\\", "multi1.cab", iceSet, 25000, "multi%d.cab");
    StartupRecord rec = load();
    RecordingUi ui;
    ASSERT_EQ(unpackPackage(rec, ui), UnpackError::None);
    EXPECT_EQ(readFile(rec.unpackFolder + "app.exe"), readFile("C:\\src\\app.exe"));
    EXPECT_EQ(readFile(rec.unpackFolder + "more.bin"), readFile("C:\\src\\more.bin"));
    EXPECT_EQ(readFile(rec.unpackFolder + "unsow.exe"), "uninstaller");
    EXPECT_TRUE(rec.wasUnpacked("more.bin"));
    EXPECT_TRUE(ui.nextDiskAsks.empty());
}

TEST_F(UnpackTest, MissingNextDiskAsksUntilItIsThereOrCancelled) {
    sources();
    makeCabinet("C:\\pkg\\", "file1.cab", {{"app.exe", "C:\\src\\app.exe"}}, 12000, "file%d.cab");
    ASSERT_TRUE(platform().moveFile("C:\\pkg\\file2.cab", "C:\\file2.cab"));
    StartupRecord rec = load();

    RecordingUi cancel;
    EXPECT_EQ(unpackPackage(rec, cancel), UnpackError::Cancelled);
    EXPECT_EQ(cancel.nextDiskAsks, std::vector<std::string>{"file2.cab"});
    EXPECT_STREQ(unpackMessage(UnpackError::Cancelled), "");

    // OK while the disk is still missing asks again; OK once it is in goes on.
    RecordingUi ok;
    ok.onNextDisk = [&](const std::string&) {
        if (ok.nextDiskAsks.size() == 2) platform().moveFile("C:\\file2.cab", "C:\\pkg\\file2.cab");
        return true;
    };
    EXPECT_EQ(unpackPackage(rec, ok), UnpackError::None);
    EXPECT_EQ(ok.nextDiskAsks.size(), 2u);
    EXPECT_EQ(readFile(rec.unpackFolder + "app.exe"), readFile("C:\\src\\app.exe"));
}

// Each run gets a new folder of its own below the temporary folder, named
// as the self-extractor names its own, and leaves nothing behind.
TEST_F(UnpackTest, EachRunUnpacksIntoAFolderOfItsOwnThatGoesAtTheEnd) {
    sources();
    makeCabinet("C:\\pkg\\", "file1.cab",
                {{"app.exe", "C:\\src\\app.exe"}, {"readme.txt", "C:\\src\\readme.txt"}});
    platform().setFileAttributes("C:\\src\\readme.txt", kAttrReadOnly);
    // Somebody else's files of the same names in the shared folder.
    writeFile("C:\\TEMP\\app.exe", "planted");
    writeFile("C:\\TEMP\\readme.txt", "planted");

    StartupRecord first = load();
    StartupRecord second = load();
    for (const StartupRecord* rec : {&first, &second}) {
        const std::string& f = rec->unpackFolder;
        ASSERT_EQ(f.compare(0, 10, "C:\\TEMP\\kv"), 0) << f;
        EXPECT_EQ(f.size(), 19u) << f;  // "kv", eight digits, a backslash
        EXPECT_EQ(f.back(), '\\');
        EXPECT_TRUE(platform().folderExists(f));
    }
    EXPECT_NE(first.unpackFolder, second.unpackFolder);

    RecordingUi ui;
    ASSERT_EQ(unpackPackage(first, ui), UnpackError::None);
    EXPECT_EQ(readFile(first.unpackFolder + "app.exe"), readFile("C:\\src\\app.exe"));
    EXPECT_EQ(readFile("C:\\TEMP\\app.exe"), "planted");
    EXPECT_EQ(readFile("C:\\TEMP\\readme.txt"), "planted");
    platform().createFolder(first.unpackFolder + "sub");
    writeFile(first.unpackFolder + "sub\\more.txt", "more");

    const std::string gone = first.unpackFolder;
    removeUnpackFolder(first);
    EXPECT_TRUE(first.unpackFolder.empty());
    EXPECT_FALSE(platform().folderExists(gone));  // read-only file and subfolder included
    removeUnpackFolder(second);
    std::vector<DirEntry> left;
    ASSERT_TRUE(platform().listFolder("C:\\TEMP", left));
    std::vector<std::string> names;
    for (const DirEntry& e : left) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"app.exe", "readme.txt"}));
}

// Without a folder of its own (none could be made) nothing is unpacked,
// least of all into the current folder; a run called off stops.
TEST_F(UnpackTest, NoFolderOrARunCalledOffUnpacksNothing) {
    sources();
    makeCabinet("C:\\pkg\\", "file1.cab", {{"app.exe", "C:\\src\\app.exe"}});
    StartupRecord rec = load();
    RecordingUi ui;

    StartupRecord without = rec;
    without.tempFolder = "C:\\NoSuchFolder\\";
    EXPECT_FALSE(makeUnpackFolder(without));
    EXPECT_TRUE(without.unpackFolder.empty());
    EXPECT_EQ(unpackPackage(without, ui), UnpackError::ExtractFailed);
    EXPECT_FALSE(platform().fileExists("C:\\pkg\\app.exe"));
    EXPECT_FALSE(platform().fileExists("app.exe"));

    class StoppingUi : public RecordingUi {
    public:
        bool stopRequested() override { return true; }
    } stopping;
    EXPECT_EQ(unpackPackage(rec, stopping), UnpackError::Stopped);
    EXPECT_FALSE(platform().fileExists(rec.unpackFolder + "app.exe"));
    EXPECT_STREQ(unpackMessage(UnpackError::Stopped), "");
}

TEST_F(UnpackTest, FailuresGiveTheirMessages) {
    sources();
    StartupRecord rec = load();
    RecordingUi ui;
    EXPECT_EQ(unpackPackage(rec, ui), UnpackError::CannotOpen);
    EXPECT_STREQ(unpackMessage(UnpackError::CannotOpen), "error destroy...");

    writeFile("C:\\pkg\\file1.cab", "this is not a cabinet at all, just text");
    EXPECT_EQ(unpackPackage(rec, ui), UnpackError::NotCabinet);
    EXPECT_STREQ(unpackMessage(UnpackError::NotCabinet), "error, it's not DDC...");

    makeCabinet("C:\\pkg\\", "file1.cab", {{"app.exe", "C:\\src\\app.exe"}});
    std::string cab = readFile("C:\\pkg\\file1.cab");
    cab[cab.size() - 1500] = static_cast<char>(cab[cab.size() - 1500] ^ 0x5A);
    writeFile("C:\\pkg\\file1.cab", cab);  // damaged data blocks
    EXPECT_EQ(unpackPackage(rec, ui), UnpackError::ExtractFailed);
    EXPECT_STREQ(unpackMessage(UnpackError::ExtractFailed), "error...");
    EXPECT_STREQ(unpackMessage(UnpackError::NoContext), "error fdiNULL...");
    EXPECT_TRUE(ui.messages.empty());  // the caller shows them
}

}  // namespace kv::test
