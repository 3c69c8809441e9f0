// The compression worker: source list handling, progress, the standard-output
// lines, failures and cancellation, and the split pass into disk-sized sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/package/compression_worker.h"
#include "common/cab/cab_reader.h"
#include "tests/native/sandbox_fixture.h"

namespace kv::build {
namespace {

// The same seed gives the same bytes on every run. They do not compress, so the size of a cabinet
// stays close to the size asked for, which the split tests need.
std::string randomBytes(size_t size, uint64_t seed) {
    std::string s(size, '\0');
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 7;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x >> 40);
    }
    return s;
}

// Turns each call into text, so a test can compare the complete sequence, order included, with one
// list.
class RecordingProgress : public BuildProgress {
public:
    void setRange(int lower, int upper) override { calls.push_back("range " + std::to_string(lower) + ".." + std::to_string(upper)); }
    void setPos(int pos) override { calls.push_back("pos " + std::to_string(pos)); }
    void step(int amount) override { calls.push_back("step " + std::to_string(amount)); }
    std::vector<std::string> calls;
};

class WorkerTest : public test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(platform().createFolder("C:\\src"));
        ASSERT_TRUE(platform().createFolder("C:\\out"));
        ASSERT_TRUE(platform().createFolder("C:\\x"));
        // Tests fill in the rest of this shared state before runWorker. It outlives each worker,
        // so a second run in the same test sees what the first one left behind.
        shared_.outputFolder = "C:\\out\\";
    }

    // Returns the worker's own result, 1 when done and 0 on failure or cancellation. A temporary
    // file takes the place of standard output.
    int runWorker(std::string* output = nullptr) {
        FILE* out = std::tmpfile();
        CompressionWorker w(shared_, &progress_, out);
        int r = w.run();
        if (output) {
            // The stream was just written, and C requires repositioning before it may be read;
            // without this the text would also be read from its end.
            std::rewind(out);
            output->clear();
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) output->append(buf, n);
        }
        std::fclose(out);
        return r;
    }

    // Extracts a whole set into C:\x\ and returns the names in order.
    std::vector<std::string> extractSet(const std::string& first, const std::string& folder) {
        std::vector<std::string> names;
        cab::CabReader r;
        EXPECT_TRUE(r.create());
        bool ok = r.copy(first, folder, [&](cab::CabNotification& n) -> cab::CabHandle {
            if (n.type == cab::CabNotify::CopyFile) {
                names.push_back(n.name);
                // Outputs keep their stored names, so of two files with the same name the later
                // one remains on disk, while the returned list still shows both.
                return cab::cabOpenOutput("C:\\x\\" + n.name);
            }
            if (n.type == cab::CabNotify::CloseFileInfo)
                return cab::cabCloseOutput(n.handle, "C:\\x\\" + n.name, n.date, n.time, n.attribs);
            return 0;
        });
        EXPECT_TRUE(ok) << cab::cabReadErrorText(r.error());
        return names;
    }

    CompressionShared shared_;
    RecordingProgress progress_;
};

TEST(WorkerRules, FolderCopyPercentShiftsWithoutOverflow) {
    // Multiplying by 100 first would overflow 32 bits above 42949672 bytes, so large values are
    // the interesting ones. 3999999999 of 4000000000 must round down to 99, and a total that is
    // zero, or becomes zero by shifting, must give 0 instead of a division by zero.
    struct Case {
        uint32_t copied, total;
        int percent;
    } cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {50, 100, 50},
        {10000000u, 10000000u, 100},
        {10000001u, 20000002u, 50},
        {4000000000u, 4000000000u, 100},
        {2000000000u, 4000000000u, 50},
        {3999999999u, 4000000000u, 99},
        {4000000000u, 4, 0},  // total shifted to 0
    };
    for (const Case& c : cases) EXPECT_EQ(folderCopyPercent(c.copied, c.total), c.percent) << c.copied << "/" << c.total;
}

TEST(WorkerRules, SplitCabinetSizes) {
    // Known media names map to fixed sizes. Read as plain numbers, this one would give 3 and "Zip
    // Disk" would give 0.
    EXPECT_EQ(splitCabinetSize("3 1/2'' High Density Floppy (1.44 MB)"), 1400000u);
    EXPECT_EQ(splitCabinetSize("Zip Disk (100 MB)"), 10000000u);
    EXPECT_EQ(splitCabinetSize("3 1/2'' Super LS-120 Diskette (120 MB)"), 12000000u);
    EXPECT_EQ(splitCabinetSize("250000"), 250000u);
    EXPECT_EQ(splitCabinetSize("100"), 100u);
    // Other texts count by their leading digits only and the unit is ignored, so this means 650
    // bytes. Without a leading digit the result is 0, and a number too large for 32 bits stops at
    // the maximum.
    EXPECT_EQ(splitCabinetSize("650 MB"), 650u);
    EXPECT_EQ(splitCabinetSize("MB 650"), 0u);
    EXPECT_EQ(splitCabinetSize(""), 0u);
    EXPECT_EQ(splitCabinetSize("99999999999"), 0xFFFFFFFFu);
}

TEST(WorkerRules, NamesOfCabinetsAndStoredFiles) {
    EXPECT_EQ(cabinetName(1, false), "file1.CAB");
    EXPECT_EQ(cabinetName(12, true), "multi12.CAB");
    EXPECT_EQ(storedNameOf("C:\\a\\readme.txt"), "readme.txt");
    EXPECT_EQ(storedNameOf("readme.txt"), "readme.txt");
    EXPECT_EQ(storedNameOf("/home/me/app.exe"), "app.exe");
}

TEST_F(WorkerTest, FirstPassPacksEntriesSkipsUrlsAndReports) {
    writeFile("C:\\src\\a.txt", "alpha");
    writeFile("C:\\src\\b.txt", std::string(40000, 'b'));
    platform().createFolder("C:\\src\\other");
    writeFile("C:\\src\\other\\a.txt", "second alpha");
    // Six entries: three files, two URLs and one folder break. The URLs are not packed but still
    // advance the progress.
    shared_.sources = {"C:\\src\\a.txt", "http://example.com/x.zip", "+", "C:\\src\\b.txt", "ftp://h/f",
                       "C:\\src\\other\\a.txt"};
    std::string out;
    EXPECT_EQ(runWorker(&out), 1);
    EXPECT_EQ(shared_.buildStatus.load(), kBuildDone);
    EXPECT_EQ(shared_.errorText, "");
    // range 0..entries*10, one step per entry except folder breaks
    std::vector<std::string> expect = {"pos 0", "range 0..60", "step 10", "step 10", "step 10", "step 10", "step 10"};
    EXPECT_EQ(progress_.calls, expect);
    EXPECT_NE(out.find("   placed file 'a.txt' (size 5) on cabinet 'file1.CAB'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   placed file 'b.txt' (size 40000) on cabinet 'file1.CAB'\n"), std::string::npos);
    EXPECT_NE(out.find("   placed file 'a.txt' (size 12) on cabinet 'file1.CAB'\n"), std::string::npos);
    // 5 + 40000 + 12 bytes of the three files; the compressed size after the arrow is left open.
    EXPECT_NE(out.find("Compressing:     40017 -> "), std::string::npos) << out;
    EXPECT_NE(out.find("             \r"), std::string::npos);
    EXPECT_NE(out.find("Copying folder to cabinet: 100%      \r"), std::string::npos);
    EXPECT_EQ(out.find("later segment"), std::string::npos);

    std::vector<std::string> names = extractSet("file1.CAB", "C:\\out\\");
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "a.txt"}));
    // Both stored a.txt files were extracted to the same path, so the second one's contents are
    // left.
    EXPECT_EQ(readFile("C:\\x\\a.txt"), "second alpha");
    EXPECT_EQ(readFile("C:\\x\\b.txt"), std::string(40000, 'b'));
    // the folder break made two folders
    std::string cab = readFile("C:\\out\\file1.CAB");
    EXPECT_EQ(static_cast<uint8_t>(cab[26]), 2);
}

TEST_F(WorkerTest, MissingSourceFailsWithItsText) {
    writeFile("C:\\src\\a.txt", "alpha");
    // The missing file stands between two good entries, so the message has to name the entry that
    // failed and not the first or last.
    shared_.sources = {"C:\\src\\a.txt", "C:\\src\\gone.exe", "C:\\src\\a.txt"};
    EXPECT_EQ(runWorker(), 0);
    EXPECT_EQ(shared_.buildStatus.load(), kBuildFailed);
    EXPECT_EQ(shared_.errorText,
              "Building error, File not found...\nC:\\src\\gone.exe\nPlease verify 'Components and Files'.");
}

TEST_F(WorkerTest, CabinetSizeZeroCannotCreate) {
    writeFile("C:\\src\\a.txt", "alpha");
    shared_.sources = {"C:\\src\\a.txt"};
    // Text without a leading digit gives size 0, which the writer refuses when it is created.
    shared_.cabinetSize = splitCabinetSize("no digits");
    EXPECT_EQ(runWorker(), 0);
    EXPECT_EQ(shared_.buildStatus.load(), kBuildFailed);
    EXPECT_EQ(shared_.errorText, "Building error, Unable to create CAB file.");
}

TEST_F(WorkerTest, CancelEndsBeforeTheNextEntryAndLeavesTheStatus) {
    writeFile("C:\\src\\a.txt", "alpha");
    shared_.sources = {"C:\\src\\a.txt", "C:\\src\\a.txt"};
    // Set before the run, so the worker must stop before its first entry. A cancelled run is
    // neither done nor failed, so the status stays as it was and no cabinet appears.
    shared_.cancel.store(1);
    EXPECT_EQ(runWorker(), 0);
    EXPECT_EQ(shared_.buildStatus.load(), kBuildRunning);
    EXPECT_EQ(shared_.errorText, "");
    EXPECT_FALSE(platform().fileExists("C:\\out\\file1.CAB"));
}

TEST_F(WorkerTest, LongEntriesAreCutToTheirSlot) {
    // The path has 7 + 300 + 4 = 311 characters, of which the message shows the first 254.
    std::string longPath = "C:\\src\\" + std::string(300, 'n') + ".txt";
    shared_.sources = {longPath};
    EXPECT_EQ(runWorker(), 0);
    EXPECT_EQ(shared_.errorText, "Building error, File not found...\n" + longPath.substr(0, 254) +
                                     "\nPlease verify 'Components and Files'.");
}

struct SplitCase {
    const char* mediaSize;
    // Must fill at least three cabinets of the given size: 3500000 / 1400000 = 2.5 and 800000 /
    // 250000 = 3.2, rounded up to 3 and 4.
    size_t dataSize;
};

class WorkerSplit : public WorkerTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(WorkerSplit, SplitPassRepacksTheFirstCabinetIntoDiskSizedCabinets) {
    const SplitCase& c = GetParam();
    std::string big = randomBytes(c.dataSize, 3);
    writeFile("C:\\src\\big.bin", big);
    writeFile("C:\\src\\notes.txt", "notes");
    shared_.sources = {"C:\\src\\big.bin", "C:\\src\\notes.txt"};
    ASSERT_EQ(runWorker(), 1);
    std::string first = readFile("C:\\out\\file1.CAB");

    // split pass
    shared_.multi.store(1);
    // The first run left the status at done, so it is reset by hand. The source list stays and
    // still sets the progress range: two entries give 0..20.
    shared_.buildStatus.store(kBuildRunning);
    shared_.cabinetSize = splitCabinetSize(c.mediaSize);
    progress_.calls.clear();
    std::string out;
    ASSERT_EQ(runWorker(&out), 1) << shared_.errorText;
    EXPECT_EQ(shared_.buildStatus.load(), kBuildDone);
    EXPECT_FALSE(platform().fileExists("C:\\out\\file1.CAB"));
    // The first cabinet was renamed and not packed anew, so its bytes must be unchanged.
    EXPECT_EQ(readFile("C:\\out\\ice1.cab"), first);
    // no progress steps in the split pass
    EXPECT_EQ(progress_.calls, (std::vector<std::string>{"pos 0", "range 0..20"}));

    std::vector<DirEntry> entries;
    platform().listFolder("C:\\out", entries);
    int multis = 0;
    for (const DirEntry& e : entries) {
        // ice1.cab lies in the same folder and is passed over. The number check below expects the
        // names in listing order, which works while there are fewer than ten cabinets.
        if (e.name.rfind("multi", 0) != 0) continue;
        ++multis;
        EXPECT_EQ(e.name, "multi" + std::to_string(multis) + ".CAB");
        uint64_t size = 0;
        ASSERT_TRUE(platform().fileSize("C:\\out\\" + e.name, size));
        EXPECT_LE(size, shared_.cabinetSize) << e.name;
    }
    EXPECT_GE(multis, 3);
    // The packed ice1.cab runs across the cabinets, so in multi2.CAB it is reported as a later
    // segment, with its full size and not the size of the piece.
    EXPECT_NE(out.find("   placed file 'ice1.cab' (size " + std::to_string(first.size()) + ") on cabinet 'multi2.CAB'\n"
                       "      (Above file is a later segment of a continued file)\n"),
              std::string::npos);

    // multi1.CAB carries ice1.cab, which carries the sources
    ASSERT_TRUE(platform().createFolder("C:\\x"));
    EXPECT_EQ(extractSet("multi1.CAB", "C:\\out\\"), std::vector<std::string>{"ice1.cab"});
    EXPECT_EQ(readFile("C:\\x\\ice1.cab"), first);
    // Moved under a new name because C:\out already holds an ice1.cab. Extracting this copy checks
    // the inner layer, so the sources have passed through both passes.
    ASSERT_TRUE(platform().moveFile("C:\\x\\ice1.cab", "C:\\out\\again.cab"));
    EXPECT_EQ(extractSet("again.cab", "C:\\out\\"), (std::vector<std::string>{"big.bin", "notes.txt"}));
    EXPECT_EQ(readFile("C:\\x\\big.bin"), big);

    // an independent reader agrees
    std::string multi1 = sandbox().hostPath("C:\\out\\multi1.CAB");
    EXPECT_EQ(std::system(("cabextract -q -t '" + multi1 + "' >/dev/null 2>&1").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Media, WorkerSplit,
                         ::testing::Values(SplitCase{"3 1/2'' High Density Floppy (1.44 MB)", 3500000},
                                           SplitCase{"250000", 800000}),
                         [](const ::testing::TestParamInfo<SplitCase>& i) {
                             // The name depends on the position alone, so a third case would need
                             // its own name here; test names must be unique.
                             return std::string(i.index == 0 ? "Floppy" : "TypedSize");
                         });

}  // namespace
}  // namespace kv::build
