// Cabinets: round trips through our writer and reader, checked byte for byte
// against the sources and against independent readers (cabextract, gcab);
// damaged and hostile cabinets; output independent of the thread count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

#include "common/cab/cab_reader.h"
#include "common/cab/cab_writer.h"
#include "tests/native/sandbox_fixture.h"

namespace kv::cab {
namespace {

// Deterministic contents: a mix of text-like and random bytes.
std::string makeData(size_t size, uint64_t seed, int randomPercent = 30) {
    std::string s;
    s.reserve(size);
    // A xorshift state of zero stays zero for good, so the added constant keeps seed 0 usable, and
    // the multiplication moves neighbouring seeds such as 1 and 2 far apart.
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 12345;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    static const char* words[] = {"setup ", "install ", "folder ", "cabinet ", "file ", "group ",
                                  "shortcut ", "registry ", "\r\n", "Program Files ", "0x401000 "};
    // The percentage picks chunks, not bytes. A random pick adds up to 64 bytes and a word about
    // 7.5 on average, so at 30 percent roughly 0.3 * 64 = 19 random bytes stand against 0.7 * 7.5
    // = 5 bytes of words. At 100 no word is ever chosen and the data cannot be compressed.
    while (s.size() < size) {
        if (static_cast<int>(next() % 100) < randomPercent) {
            for (int i = 0; i < 64 && s.size() < size; ++i) s.push_back(static_cast<char>(next() >> 32));
        } else {
            s += words[next() % 11];
        }
    }
    // The last word may run past the wanted size, while the random branch checks the size before
    // each byte; this cuts the excess.
    s.resize(size);
    return s;
}

// The shell's "command -v" exits with 0 only when it can find the name, so nothing of the tool
// itself is run.
bool haveTool(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Returns the raw status of system(), which is not the plain exit code on Linux, so callers
// compare it only with 0. In a chain joined by && the redirection covers just the last command.
int run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

std::string readHost(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    // A marker instead of an empty string: otherwise a file the tool failed to extract would pass
    // as equal to an empty source.
    if (!f) return "<missing>";
    std::string s;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// Names the cabinets that follow the first one. The pattern must agree with the "file1.CAB" that
// the tests set as the first name, because they build later names such as "file3.CAB" from the
// same pattern.
class NamingCallbacks : public CabWriterCallbacks {
public:
    bool nextCabinet(int n, std::string& name) override {
        name = "file" + std::to_string(n) + ".CAB";
        return true;
    }
    // Returning 0 lets the writer go on; FailingCallbacks below returns -1 here to abort.
    int filePlaced(const std::string& cab, const std::string& name, uint32_t size, bool cont) override {
        placed.push_back(cab + ":" + name + (cont ? "+" : ""));
        return 0;
    }
    std::vector<std::string> placed;
};

// One entry of a pack list. An entry with the path "+" has no file behind it, so code that writes
// or compares files must skip it.
struct Source {
    std::string path;  // sandbox path, or "+"
    std::string data;
};

struct Extracted {
    std::string name;
    std::string data;
    // Read back from the extracted file, not copied from the notification, so they show what
    // really reached the disk.
    uint16_t date = 0, time = 0, attribs = 0;
};

// Sources live in C:\src, cabinets in C:\out and extracted files in C:\x. They are kept apart
// because cabinets() reports whatever its folder holds, so a stray file in C:\out would count as a
// cabinet.
class CabTest : public test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(platform().createFolder("C:\\src"));
        ASSERT_TRUE(platform().createFolder("C:\\out"));
        ASSERT_TRUE(platform().createFolder("C:\\x"));
    }

    // Writes the sources and packs them into C:\out\file1.CAB ...
    bool pack(const std::vector<Source>& sources, uint32_t maxSize, unsigned threads = 0,
              const std::string& folder = "C:\\out\\") {
        // All sources are written before the first one is packed, so a set must not repeat a path
        // with different contents: both entries would then be packed with the later data.
        for (const Source& s : sources) {
            if (s.path == "+") continue;
            writeFile(s.path, s.data);
            // a fixed time, so that packing the same sources twice gives the same bytes
            platform().setFileDosTime(s.path, 0x3B2F, 0x6A00);
        }
        CabParams p;
        p.maxCabinetSize = maxSize;
        p.cabinetPath = folder;
        p.cabinetName = "file1.CAB";
        CabWriter w;
        w.setThreads(threads);
        w.setCompression(compression_);
        if (!w.create(p, &callbacks_)) return false;
        for (const Source& s : sources) {
            // Only the part after the last backslash is stored, so C:\src\a\readme.txt becomes
            // readme.txt and files from different folders can share a stored name.
            bool ok = s.path == "+" ? w.flushFolder()
                                    : w.addFile(s.path, s.path.substr(s.path.find_last_of('\\') + 1), false);
            if (!ok) {
                lastError_ = w.error();
                return false;
            }
        }
        // Ends the set by writing out the last cabinet; files added so far are not complete on
        // disk before this.
        bool ok = w.flushCabinet(false);
        lastError_ = w.error();
        // destroy() stands first so that it also runs when the flush failed; with the operands
        // swapped, && would skip it. The error is read before it for the same reason of order.
        return w.destroy() && ok;
    }

    // Names come in the order listFolder gives them. In a name-sorted listing file10.CAB precedes
    // file2.CAB, so tests that need one particular cabinet build its name from its number instead
    // of indexing this list.
    std::vector<std::string> cabinets(const std::string& folder = "C:\\out") {
        std::vector<DirEntry> entries;
        platform().listFolder(folder, entries);
        std::vector<std::string> out;
        for (const DirEntry& e : entries) out.push_back(e.name);
        return out;
    }

    // Extracts with our reader, keeping every notification's result in order.
    CabReadError extract(const std::string& cab, std::vector<Extracted>& out,
                         const std::string& folder = "C:\\out\\") {
        out.clear();
        CabReader r;
        EXPECT_TRUE(r.create());
        // Outputs are numbered instead of named, so two stored files with the same name do not
        // overwrite each other. The number moves on only at the close notification, which must
        // therefore follow its own CopyFile before the next file opens.
        int n = 0;
        bool ok = r.copy(cab, folder, [&](CabNotification& note) -> CabHandle {
            if (note.type == CabNotify::CopyFile) {
                return cabOpenOutput("C:\\x\\" + std::to_string(n));
            }
            // The file is closed, read back, recorded and deleted at once, so no output stays in
            // C:\x. A file that never gets this notification never appears in the result, which
            // the damage tests rely on.
            if (note.type == CabNotify::CloseFileInfo) {
                std::string path = "C:\\x\\" + std::to_string(n++);
                bool closed = cabCloseOutput(note.handle, path, note.date, note.time, note.attribs);
                Extracted e;
                e.name = note.name;
                e.data = readFile(path);
                platform().fileDosTime(path, e.date, e.time);
                uint32_t a = 0;
                platform().fileAttributes(path, a);
                e.attribs = static_cast<uint16_t>(a);
                // A read-only attribute restored from the cabinet could block the deletion below,
                // so it is cleared after it has been recorded.
                platform().setFileAttributes(path, kAttrNormal);
                platform().deleteFile(path);
                out.push_back(e);
                return closed ? 1 : 0;
            }
            // Covers NextCabinet too: the folder in the notification stays as it is, which is
            // enough while the whole set lies in one folder. When the next cabinet is missing, the
            // copy ends with CabinetNotFound.
            return 0;
        });
        CabReadError e = ok ? CabReadError::None : r.error();
        if (ok) EXPECT_EQ(e, CabReadError::None);
        return e;
    }

    // Checks the extracted files against the sources (in list order).
    void expectSame(const std::vector<Source>& sources, const std::vector<Extracted>& got) {
        std::vector<const Source*> files;
        for (const Source& s : sources)
            if (s.path != "+") files.push_back(&s);
        // This has to be an ASSERT: the loop below indexes the extracted list by the source count
        // and would run past its end if files were missing.
        ASSERT_EQ(got.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(got[i].name, files[i]->path.substr(files[i]->path.find_last_of('\\') + 1));
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a
            // mismatch, and some of them are over a megabyte of binary data.
            EXPECT_TRUE(got[i].data == files[i]->data) << "content of " << got[i].name;
        }
    }

    // cabextract -t passes and cabextract extracts the same bytes.
    void expectCabextract(const std::vector<Source>& sources) {
        // External tools see the host's file system and not the sandbox drive, so each path is
        // translated first. Only the first cabinet is named; for a spanning set cabextract finds
        // the others beside it.
        std::string cab = sandbox().hostPath("C:\\out\\file1.CAB");
        EXPECT_EQ(run("cabextract -q -t '" + cab + "'"), 0);
        std::string dir = sandbox().hostPath("C:\\ce");
        // The target folder is removed first, so files left by an earlier extraction cannot pass
        // for this one's output.
        ASSERT_EQ(run("rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cabextract -q -d '" + dir + "' '" + cab + "'"), 0);
        std::map<std::string, std::string> last;  // same names: the last one wins on disk
        for (const Source& s : sources)
            if (s.path != "+") last[s.path.substr(s.path.find_last_of('\\') + 1)] = s.data;
        for (const auto& kv : last) EXPECT_TRUE(readHost(dir + "/" + kv.first) == kv.second) << kv.first;
    }

    // Same comparison with gcab as the second independent reader. It is meant for sets that fit in
    // one cabinet, since only file1.CAB is handed over.
    void expectGcab(const std::vector<Source>& sources) {
        std::string cab = sandbox().hostPath("C:\\out\\file1.CAB");
        std::string dir = sandbox().hostPath("C:\\gc");
        ASSERT_EQ(run("rm -rf '" + dir + "' && mkdir -p '" + dir + "' && gcab -x -C '" + dir + "' '" + cab + "'"), 0);
        std::map<std::string, std::string> last;
        for (const Source& s : sources)
            if (s.path != "+") last[s.path.substr(s.path.find_last_of('\\') + 1)] = s.data;
        for (const auto& kv : last) EXPECT_TRUE(readHost(dir + "/" + kv.first) == kv.second) << kv.first;
    }

    NamingCallbacks callbacks_;
    // Kept in the fixture because the writer is local to pack() and already gone when a failed
    // assertion wants to print the error.
    CabError lastError_ = CabError::None;
    // Read by pack() when it sets up the writer, so a test must set it beforehand.
    CabCompression compression_ = CabCompression::Mszip;
};

struct RoundTrip {
    // Becomes the last part of the test name, so it must be unique in the suite and contain only
    // letters, digits and underscores.
    const char* title;
    std::vector<std::pair<std::string, size_t>> files;  // name ("+" = folder break), size
    uint32_t maxSize;
    // Handed to makeData for each file of the case: 100 gives data that does not shrink, low
    // values give data that does.
    int randomPercent;
    // Placed last with a default, so the compressed cases can leave it out of their braces.
    CabCompression compression = CabCompression::Mszip;
};

// The seed advances for files only, so each file of a set has different contents, and adding a
// folder break to a case leaves the data of its files unchanged.
std::vector<Source> sourcesOf(const RoundTrip& t) {
    std::vector<Source> out;
    uint64_t seed = 1;
    for (const auto& f : t.files) {
        if (f.first == "+") out.push_back({"+", ""});
        else out.push_back({"C:\\src\\" + f.first, makeData(f.second, seed++, t.randomPercent)});
    }
    return out;
}

class CabRoundTrip : public CabTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CabRoundTrip, OursCabextractAndGcabExtractTheSources) {
    // A missing tool fails the test here instead of skipping it, so a machine without the
    // independent readers cannot report success.
    ASSERT_TRUE(haveTool("cabextract") && haveTool("gcab")) << "cabextract and gcab are needed";
    const RoundTrip& t = GetParam();
    std::vector<Source> src = sourcesOf(t);
    compression_ = t.compression;
    ASSERT_TRUE(pack(src, t.maxSize)) << cabErrorText(lastError_);
    std::vector<std::string> cabs = cabinets();
    uint64_t packed = 0, plain = 0;
    for (const std::string& c : cabs) {
        uint64_t size = 0;
        ASSERT_TRUE(platform().fileSize("C:\\out\\" + c, size));
        EXPECT_LE(size, t.maxSize) << c;
        packed += size;
    }
    // Packed size is the sum over all cabinets, headers included. Small sets are exempt from the
    // compressed comparison because headers and directory can outweigh the saving: "block" has
    // only 32768 bytes. Sets above 50 percent random, such as "spanning" with 80, are exempt
    // because they hardly shrink.
    for (const Source& s : src) plain += s.data.size();
    // Mostly compressible data: only a stored set is as large as its files.
    if (t.compression == CabCompression::None) EXPECT_GT(packed, plain);
    else if (t.randomPercent <= 50 && plain > 100000) EXPECT_LT(packed, plain);
    std::vector<Extracted> got;
    // Only the first cabinet is named; the reader follows the rest of a spanning set by itself.
    ASSERT_EQ(extract("file1.CAB", got), CabReadError::None);
    expectSame(src, got);
    expectCabextract(src);
    if (cabs.size() == 1) expectGcab(src);  // gcab reads no spanning sets
}

std::vector<std::pair<std::string, size_t>> manySmall() {
    std::vector<std::pair<std::string, size_t>> v;
    // 977 and 3001 share no factor, so all 300 sizes differ: 0, 977, 1954, 2931, then 3908 - 3001
    // = 907. Only the first file is empty, and many files share one 32768-byte block.
    for (int i = 0; i < 300; ++i) v.push_back({"s" + std::to_string(i) + ".txt", static_cast<size_t>((i * 977) % 3001)});
    return v;
}

// The format cuts data into blocks of 32768 bytes, so "block" fills exactly one and "blockPlusOne"
// leaves a single byte for a second. The limit of 470000000 is far above every set here and yields
// one cabinet. A limit of 60000 splits sets, and 4000 is smaller than a stored block, so that
// single blocks must be divided over several cabinets.
INSTANTIATE_TEST_SUITE_P(
    Sets, CabRoundTrip,
    ::testing::Values(
        RoundTrip{"empty", {{"empty.txt", 0}}, 470000000, 30},
        RoundTrip{"block", {{"a.bin", 32768}}, 470000000, 30},
        RoundTrip{"blockPlusOne", {{"a.bin", 32769}}, 470000000, 30},
        RoundTrip{"emptyAmongOthers", {{"a.bin", 40000}, {"e.txt", 0}, {"b.bin", 100}}, 470000000, 30},
        // Incompressible megabytes: the folder threshold starts new folders,
        // and files cross block boundaries at odd offsets.
        RoundTrip{"folders", {{"r1.bin", 1000001}, {"r2.bin", 65537}, {"r3.bin", 1200000}, {"t.txt", 5000}}, 470000000, 100},
        RoundTrip{"manySmall", manySmall(), 470000000, 30},
        RoundTrip{"folderBreaks", {{"a.txt", 50000}, {"+", 0}, {"b.txt", 7000}, {"+", 0}, {"+", 0}, {"c.txt", 70000}}, 470000000, 30},
        RoundTrip{"spanning", {{"a.bin", 300000}, {"b.txt", 20000}, {"+", 0}, {"c.bin", 150000}, {"e.txt", 0}, {"d.bin", 90000}}, 60000, 80},
        RoundTrip{"spanningTiny", {{"a.bin", 70000}, {"b.txt", 3000}, {"c.bin", 40000}}, 4000, 90},
        // The "none" type: blocks copied as they are, split over cabinets alike.
        RoundTrip{"storedFolders", {{"r1.bin", 1000001}, {"e.txt", 0}, {"+", 0}, {"t.txt", 70000}}, 470000000, 30,
                  CabCompression::None},
        RoundTrip{"storedSpanning", {{"a.bin", 300000}, {"b.txt", 20000}, {"c.bin", 150000}}, 60000, 30,
                  CabCompression::None},
        RoundTrip{"storedSpanningTiny", {{"a.bin", 70000}, {"b.txt", 3000}}, 4000, 30, CabCompression::None}),
    [](const ::testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.title); });

// Seeded random sets: odd sizes, empty files, folder breaks and cabinet sizes
// down to a kilobyte, where blocks split over several cabinets and files
// continue through many of them.
TEST_F(CabTest, SeededRandomSetsRoundTrip) {
    ASSERT_TRUE(haveTool("cabextract"));
    uint64_t x = 2024;
    // Gives 0 to n - 1. The start value is fixed and not zero, so the sequence neither stalls nor
    // changes from run to run.
    auto rnd = [&](uint32_t n) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return static_cast<uint32_t>(x % n);
    };
    const uint32_t caps[] = {1100, 1500, 3000, 5000, 20000, 70000, 470000000};
    for (int iter = 0; iter < 20; ++iter) {
        // Each iteration gets its own folder, so cabinets(out) cannot pick up cabinets of an
        // earlier and larger set. The source paths are reused, which is fine because pack()
        // rewrites every listed file first.
        std::string out = "C:\\r" + std::to_string(iter) + "\\";
        ASSERT_TRUE(platform().createFolder(out));
        std::vector<Source> src;
        int files = 1 + static_cast<int>(rnd(10));
        for (int i = 0; i < files; ++i) {
            // On average one file in eight is preceded by a break, which may also be the first
            // entry of the list, before any file.
            if (rnd(8) == 0) src.push_back({"+", ""});
            // Five kinds of size: empty, below 100, one of 32767, 32768 or 32769 around the block
            // boundary, up to just under four blocks, and up to a little over twelve blocks.
            size_t sizes[] = {0, rnd(100), 32767 + rnd(3), rnd(131072), rnd(400000)};
            src.push_back({"C:\\src\\f" + std::to_string(i), makeData(sizes[rnd(5)], x, static_cast<int>(rnd(101)))});
        }
        // The argument must equal the number of entries in caps; a larger one would read past the
        // array.
        uint32_t cap = caps[rnd(7)];
        ASSERT_TRUE(pack(src, cap, 2, out)) << "iteration " << iter << ": " << cabErrorText(lastError_);
        for (const std::string& c : cabinets(out)) {
            uint64_t size = 0;
            ASSERT_TRUE(platform().fileSize(out + c, size));
            EXPECT_LE(size, cap) << "iteration " << iter << " " << c;
        }
        std::vector<Extracted> got;
        ASSERT_EQ(extract("file1.CAB", got, out), CabReadError::None) << "iteration " << iter;
        expectSame(src, got);
        EXPECT_EQ(run("cabextract -q -t '" + sandbox().hostPath(out + "file1.CAB") + "'"), 0) << "iteration " << iter;
    }
}

TEST_F(CabTest, FolderBreakAndThresholdMakeFolders) {
    // "+" starts a new folder; the threshold (900,000 compressed bytes) too.
    std::vector<Source> src = {{"C:\\src\\a.txt", makeData(5000, 1)}, {"+", ""},
                               {"C:\\src\\b.txt", makeData(5000, 2)}, {"C:\\src\\c.bin", makeData(950000, 3, 100)},
                               {"C:\\src\\d.txt", makeData(100, 4)}};
    // Expected folders: a.txt alone before the break, then b.txt with c.bin, then d.txt. The
    // 950000 random bytes of c.bin do not compress, so they pass the threshold and d.txt has to
    // open a third folder.
    ASSERT_TRUE(pack(src, 470000000));
    std::string cab = readFile("C:\\out\\file1.CAB");
    // 36 bytes is the fixed part of a cabinet header, so the counts at offsets 26 and 28 can be
    // read without leaving the string.
    ASSERT_GE(cab.size(), 36u);
    // Header numbers are little-endian. The cast to uint8_t matters where char is signed: a byte
    // of 0xFF would otherwise widen to -1 and spoil the combined value.
    EXPECT_EQ(static_cast<uint8_t>(cab[26]) | (static_cast<uint8_t>(cab[27]) << 8), 3);  // cFolders
    EXPECT_EQ(static_cast<uint8_t>(cab[28]) | (static_cast<uint8_t>(cab[29]) << 8), 4);  // cFiles
}

TEST_F(CabTest, SameNameTwiceIsStoredTwiceInListOrder) {
    platform().createFolder("C:\\src\\a");
    platform().createFolder("C:\\src\\b");
    // Both files are stored as readme.txt, so only their different contents show whether the order
    // was kept.
    std::vector<Source> src = {{"C:\\src\\a\\readme.txt", "first readme"}, {"C:\\src\\b\\readme.txt", "second one"}};
    ASSERT_TRUE(pack(src, 470000000));
    std::vector<Extracted> got;
    ASSERT_EQ(extract("file1.CAB", got), CabReadError::None);
    expectSame(src, got);
}

TEST_F(CabTest, OutputDoesNotDependOnThreadCount) {
    std::vector<Source> src = {{"C:\\src\\a.bin", makeData(700000, 5, 40)}, {"C:\\src\\b.txt", makeData(90000, 6)},
                               {"+", ""}, {"C:\\src\\c.bin", makeData(1300000, 7, 60)}};
    // The large limit tests a single cabinet, the small one a spanning set, where the points at
    // which blocks are split must not depend on the thread count either.
    for (uint32_t maxSize : {470000000u, 150000u}) {
        std::vector<std::string> reference;
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            std::string folder = "C:\\t" + std::to_string(maxSize) + "_" + std::to_string(threads) + "\\";
            ASSERT_TRUE(platform().createFolder(folder));
            ASSERT_TRUE(pack(src, maxSize, threads, folder));
            std::vector<std::string> cabs = cabinets(folder);
            std::vector<std::string> bytes;
            // The name is joined to the contents, so one comparison of the lists covers the number
            // of cabinets, their names and every byte.
            for (const std::string& c : cabs) bytes.push_back(c + ":" + readFile(folder + c));
            // The first pass, with one thread, supplies the reference for the runs with 2, 3 and 8
            // threads.
            if (reference.empty()) {
                reference = bytes;
                EXPECT_EQ(reference.size(), maxSize == 150000u ? cabs.size() : 1u);
            } else {
                EXPECT_TRUE(bytes == reference) << "threads " << threads << " size " << maxSize;
            }
        }
    }
}

TEST_F(CabTest, DateTimeAndAttributesAreStoredMaskedAndRestored) {
    writeFile("C:\\src\\a.txt", "attributes");
    // 2009-06-15 13:45:30
    const uint16_t date = static_cast<uint16_t>(((2009 - 1980) << 9) | (6 << 5) | 15);
    // DOS time stores seconds in steps of two, so 30 seconds are written as 15: 26624 + 1440 + 15
    // = 0x6DAF. An odd second could not survive the round trip, which is why an even one is needed
    // here.
    const uint16_t time = static_cast<uint16_t>((13 << 11) | (45 << 5) | 15);
    ASSERT_TRUE(platform().setFileDosTime("C:\\src\\a.txt", date, time));
    ASSERT_TRUE(platform().setFileAttributes("C:\\src\\a.txt", kAttrReadOnly | kAttrHidden | kAttrArchive));
    CabParams p;
    p.maxCabinetSize = 470000000;
    p.cabinetPath = "C:\\out\\";
    p.cabinetName = "file1.CAB";
    // The writer is driven directly because pack() would replace the date and time under test with
    // its own fixed stamp.
    CabWriter w;
    ASSERT_TRUE(w.create(p, &callbacks_));
    ASSERT_TRUE(w.addFile("C:\\src\\a.txt", "a.txt", false));
    ASSERT_TRUE(w.flushCabinet(false));
    ASSERT_TRUE(w.destroy());
    platform().setFileAttributes("C:\\src\\a.txt", kAttrNormal);

    std::vector<Extracted> got;
    CabReader r;
    ASSERT_TRUE(r.create());
    ASSERT_TRUE(r.copy("file1.CAB", "C:\\out\\", [&](CabNotification& n) -> CabHandle {
        if (n.type == CabNotify::CopyFile) {
            EXPECT_EQ(n.date, date);
            EXPECT_EQ(n.time, time);
            EXPECT_EQ(n.attribs, kAttrReadOnly | kAttrHidden | kAttrArchive);
            return cabOpenOutput("C:\\x\\a.txt");
        }
        if (n.type == CabNotify::CloseFileInfo) return cabCloseOutput(n.handle, "C:\\x\\a.txt", n.date, n.time, n.attribs);
        return 0;
    }));
    uint16_t d = 0, t = 0;
    ASSERT_TRUE(platform().fileDosTime("C:\\x\\a.txt", d, t));
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
    uint32_t a = 0;
    ASSERT_TRUE(platform().fileAttributes("C:\\x\\a.txt", a));
    // In the Windows values 0x27 covers read-only (0x01), hidden (0x02), system (0x04) and archive
    // (0x20). A system bit that appeared from nowhere would fail the check, while bits outside the
    // mask are ignored.
    EXPECT_EQ(a & 0x27u, uint32_t(kAttrReadOnly | kAttrHidden | kAttrArchive));
    EXPECT_EQ(readFile("C:\\x\\a.txt"), "attributes");
    platform().setFileAttributes("C:\\x\\a.txt", kAttrNormal);
}

TEST_F(CabTest, StoredNamesThatArePathsAreRefused) {
    // The source exists, so a refusal below can only come from the stored name and not from a
    // failed open.
    writeFile("C:\\src\\a.txt", "x");
    CabParams p;
    p.maxCabinetSize = 470000000;
    p.cabinetPath = "C:\\out\\";
    p.cabinetName = "file1.CAB";
    // The names cover the two dot entries, both kinds of slash, a drive letter, an absolute path
    // and the empty name. Each gets a new writer, so the error of one cannot be mistaken for that
    // of the next.
    for (const char* bad : {"..", ".", "a\\b.txt", "../b.txt", "c:b.txt", "/etc/passwd", ""}) {
        CabWriter w;
        ASSERT_TRUE(w.create(p, &callbacks_));
        EXPECT_FALSE(w.addFile("C:\\src\\a.txt", bad, false)) << bad;
        EXPECT_EQ(w.error(), CabError::BadName) << bad;
        w.destroy();
    }
    EXPECT_TRUE(isSafeStoredName("readme.txt"));
    // Leading dots alone do not make a name unsafe; only a name that is exactly "." or ".." points
    // at a folder.
    EXPECT_TRUE(isSafeStoredName("..hidden"));
    EXPECT_FALSE(isSafeStoredName(std::string(256, 'a')));
}

TEST_F(CabTest, MissingSourceAndTinyCabinetFail) {
    CabParams p;
    p.maxCabinetSize = 470000000;
    p.cabinetPath = "C:\\out\\";
    p.cabinetName = "file1.CAB";
    CabWriter w;
    ASSERT_TRUE(w.create(p, &callbacks_));
    EXPECT_FALSE(w.addFile("C:\\src\\nothing.txt", "nothing.txt", false));
    EXPECT_EQ(w.error(), CabError::OpenFile);
    w.destroy();
    p.maxCabinetSize = 0;
    CabWriter w2;
    // A limit of zero has to be refused at create(), before any file is added.
    EXPECT_FALSE(w2.create(p, &callbacks_));
}

TEST_F(CabTest, ReaderExtractsGcabCabinets) {
    ASSERT_TRUE(haveTool("gcab"));
    std::vector<Source> src = {{"C:\\src\\one.txt", makeData(100000, 11)}, {"C:\\src\\two.bin", makeData(70000, 12, 100)},
                               {"C:\\src\\three.txt", ""}};
    // pack() is not used here, so the sources must be written by hand for gcab to find them on the
    // host.
    for (const Source& s : src) writeFile(s.path, s.data);
    std::string dir = sandbox().hostPath("C:\\src");
    std::string cab = sandbox().hostPath("C:\\out\\g.cab");
    // With -z gcab compresses the blocks, without it they are stored, so both block types from a
    // foreign writer are read.
    for (const char* flags : {"-c -z", "-c"}) {
        // The file names follow the order of src because expectSame compares by position. The old
        // cabinet is removed first, so the second round cannot read the first round's output.
        ASSERT_EQ(run("cd '" + dir + "' && rm -f '" + cab + "' && gcab " + flags + " '" + cab + "' one.txt two.bin three.txt"), 0);
        std::vector<Extracted> got;
        ASSERT_EQ(extract("g.cab", got), CabReadError::None) << flags;
        expectSame(src, got);
    }
}

// --- damaged and hostile cabinets -------------------------------------------

class CabDamage : public CabTest {
protected:
    void SetUp() override {
        CabTest::SetUp();
        src_ = {{"C:\\src\\a.txt", makeData(80000, 21)}, {"C:\\src\\b.bin", makeData(50000, 22, 100)}};
        // The 130000 bytes stay below the folder threshold, so this is one cabinet with one folder
        // and two files. The fixed offsets patched in the tests below depend on that layout.
        ASSERT_TRUE(pack(src_, 470000000));
        good_ = readFile("C:\\out\\file1.CAB");
    }
    CabReadError extractBytes(const std::string& bytes) {
        writeFile("C:\\out\\bad.CAB", bytes);
        std::vector<Extracted> got;
        return extract("bad.CAB", got);
    }
    std::vector<Source> src_;
    std::string good_;
};

// The control for the tests below: if the untouched bytes did not extract, every expected error
// there would prove nothing.
TEST_F(CabDamage, GoodCabinetExtracts) { EXPECT_EQ(extractBytes(good_), CabReadError::None); }

TEST_F(CabDamage, EveryFlippedDataByteIsAnError) {
    // The data area starts after the directory; every block carries a checksum.
    size_t dataStart = static_cast<uint8_t>(good_[36]) | (static_cast<uint8_t>(good_[37]) << 8) |
                       (static_cast<uint8_t>(good_[38]) << 16);
    // One byte in 997 is tried, since each try writes and extracts a whole cabinet.
    for (size_t at = dataStart; at < good_.size(); at += 997) {
        std::string bad = good_;
        // XOR with a non-zero mask always changes the byte, whereas writing a fixed value might
        // hit one that was already there.
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        EXPECT_NE(extractBytes(bad), CabReadError::None) << "byte " << at;
    }
}

TEST_F(CabDamage, TruncatedCabinetsAreErrors) {
    // The cuts leave nothing, part of the header, the header alone, part of the first file entry,
    // half of the cabinet, and all but the last byte. The last cut is the subtle one, as the whole
    // directory is still intact.
    for (size_t len : {size_t(0), size_t(10), size_t(36), size_t(60), good_.size() / 2, good_.size() - 1}) {
        EXPECT_NE(extractBytes(good_.substr(0, len)), CabReadError::None) << "length " << len;
    }
}

TEST_F(CabDamage, BadChecksumIsAnError) {
    // The first folder entry follows the 36-byte header and begins with the offset of its first
    // data block. Three of its four bytes are enough for a cabinet far below 16 MiB.
    size_t dataStart = static_cast<uint8_t>(good_[36]) | (static_cast<uint8_t>(good_[37]) << 8) |
                       (static_cast<uint8_t>(good_[38]) << 16);
    std::string bad = good_;
    bad[dataStart] = static_cast<char>(bad[dataStart] ^ 1);  // csum field of the first block
    EXPECT_EQ(extractBytes(bad), CabReadError::CorruptCabinet);
}

TEST_F(CabDamage, HeaderFieldsThatLieAreErrors) {
    struct Patch {
        size_t at;
        uint8_t value;
    };
    // In file order the offsets hit the signature (0), the cabinet size (8 and 11), the offset of
    // the file entries (16), the major version (25), the folder count (26), the file count (28),
    // the data offset (36 and 39) and the block count (40). A count of 1 is false because 130000
    // bytes need four blocks.
    for (Patch p : {Patch{0, 'X'}, Patch{25, 2}, Patch{8, 0xFF}, Patch{11, 0x7F}, Patch{26, 0xFF}, Patch{28, 0xFF},
                    Patch{16, 0xFF}, Patch{36, 0xFF}, Patch{39, 0x7F}, Patch{40, 0x01}}) {
        std::string bad = good_;
        bad[p.at] = static_cast<char>(p.value);
        EXPECT_NE(extractBytes(bad), CabReadError::None) << "offset " << p.at;
    }
}

TEST_F(CabDamage, AFileLongerThanItsFolderIsAnErrorNotAShortFile) {
    // Offset 16 holds the position of the first file entry, and that entry begins with the file's
    // four-byte size. Raising its third byte by one adds 65536: 80000 becomes 145536, more than
    // the 130000 bytes in the folder.
    size_t files = static_cast<uint8_t>(good_[16]) | (static_cast<uint8_t>(good_[17]) << 8);
    std::string bad = good_;
    bad[files + 2] = static_cast<char>(bad[files + 2] + 1);  // first file 64 KiB longer
    writeFile("C:\\out\\bad.CAB", bad);
    std::vector<Extracted> got;
    EXPECT_EQ(extract("bad.CAB", got), CabReadError::CorruptCabinet);
    EXPECT_TRUE(got.empty());  // no close notification for a file that could not be completed
}

TEST_F(CabDamage, PathNamesInACabinetAreRefused) {
    // Rename "a.txt" to "..\\xt" in place (same length): nothing is written.
    std::string bad = good_;
    // The search includes the terminating zero, so it matches the complete name in the file entry.
    size_t at = bad.find(std::string("a.txt") + '\0');
    ASSERT_NE(at, std::string::npos);
    // Both names have five characters, so no offset moves and the block checksums still hold; the
    // name alone is left as a reason to refuse.
    bad.replace(at, 5, "..\\xt");
    writeFile("C:\\out\\bad.CAB", bad);
    CabReader r;
    ASSERT_TRUE(r.create());
    int copies = 0;
    EXPECT_FALSE(r.copy("bad.CAB", "C:\\out\\", [&](CabNotification& n) -> CabHandle {
        if (n.type == CabNotify::CopyFile) ++copies;
        return 0;
    }));
    EXPECT_EQ(r.error(), CabReadError::BadName);
    // The refusal must come before any CopyFile notification, so a caller never gets to open an
    // output under such a name.
    EXPECT_EQ(copies, 0);
}

TEST_F(CabDamage, IsCabinetTellsCabinetsFromOtherFiles) {
    CabReader r;
    ASSERT_TRUE(r.create());
    CabInfo info;
    // isCabinet works on an open file that stays with the caller, so the test closes it after both
    // calls.
    FILE* f = platform().openFile("C:\\out\\file1.CAB", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(r.isCabinet(f, info));
    std::fclose(f);
    EXPECT_EQ(info.fileCount, 2);
    // pack() sets no set number, so this is the default value.
    EXPECT_EQ(info.setId, 12345);
    EXPECT_FALSE(info.hasNext);
    // The text has 59 characters, more than the 36 of a header, so the answer is decided by the
    // contents and not by a short read.
    writeFile("C:\\out\\not.CAB", "MZ this is not a cabinet at all, but long enough to be read");
    f = platform().openFile("C:\\out\\not.CAB", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(r.isCabinet(f, info));
    std::fclose(f);
}

// --- spanning sets through the reader ---------------------------------------

TEST_F(CabTest, NextCabinetIsAskedAndAMissingOneFails) {
    std::vector<Source> src = {{"C:\\src\\big.bin", makeData(200000, 31, 100)}};
    ASSERT_TRUE(pack(src, 60000));
    // 200000 random bytes at 60000 per cabinet need at least four, so a cabinet still follows the
    // missing third one.
    ASSERT_GE(cabinets().size(), 4u);
    // Move the third cabinet away: the reader asks for it, the callback puts
    // it back in another folder and says where.
    ASSERT_TRUE(platform().createFolder("C:\\disk3"));
    ASSERT_TRUE(platform().moveFile("C:\\out\\file3.CAB", "C:\\disk3\\file3.CAB"));
    std::vector<std::string> asked;
    CabReader r;
    ASSERT_TRUE(r.create());
    std::string data;
    ASSERT_TRUE(r.copy("file1.CAB", "C:\\out\\", [&](CabNotification& n) -> CabHandle {
        switch (n.type) {
        case CabNotify::CopyFile: return cabOpenOutput("C:\\x\\big.bin");
        case CabNotify::CloseFileInfo: return cabCloseOutput(n.handle, "C:\\x\\big.bin", n.date, n.time, n.attribs);
        case CabNotify::NextCabinet:
            // A repeated question carries an error, marked here with "!". The expected list is
            // file2.CAB, file3.CAB, file3.CAB! and then file4.CAB.
            asked.push_back(n.name + (n.error == CabReadError::None ? "" : "!"));
            // The first question about file3.CAB is left unanswered so that the search fails; the
            // repeated one gets the new folder. For file4.CAB the folder is set back to C:\out
            // explicitly.
            if (n.error != CabReadError::None) n.folder = "C:\\disk3\\";
            else if (n.name != "file3.CAB") n.folder = "C:\\out\\";
            return 0;
        default: return 0;
        }
    })) << cabReadErrorText(r.error());
    EXPECT_EQ(readFile("C:\\x\\big.bin"), src[0].data);
    ASSERT_GE(asked.size(), 4u);
    EXPECT_EQ(asked[0], "file2.CAB");
    EXPECT_EQ(asked[1], "file3.CAB");
    EXPECT_EQ(asked[2], "file3.CAB!");
    // Without the cabinet, refusing to go on is an error.
    platform().moveFile("C:\\disk3\\file3.CAB", "C:\\x\\gone.CAB");
    std::vector<Extracted> got;
    EXPECT_EQ(extract("file1.CAB", got), CabReadError::CabinetNotFound);
}

TEST_F(CabTest, StartingAtALaterCabinetReportsPartialFiles) {
    std::vector<Source> src = {{"C:\\src\\big.bin", makeData(150000, 41, 100)}, {"C:\\src\\small.txt", "tail file"}};
    // 150000 random bytes fill more than two cabinets, so the last one begins with the tail of
    // big.bin and also holds small.txt.
    ASSERT_TRUE(pack(src, 60000));
    std::vector<std::string> cabs = cabinets();
    ASSERT_GE(cabs.size(), 3u);
    std::string last = "file" + std::to_string(cabs.size()) + ".CAB";
    CabReader r;
    ASSERT_TRUE(r.create());
    std::vector<std::string> seen;
    // Returning 0 for CopyFile skips the file, so the copy can succeed without writing anything.
    ASSERT_TRUE(r.copy(last, "C:\\out\\", [&](CabNotification& n) -> CabHandle {
        if (n.type == CabNotify::PartialFile) seen.push_back("partial:" + n.name);
        if (n.type == CabNotify::CopyFile) seen.push_back("copy:" + n.name);
        return 0;
    }));
    ASSERT_FALSE(seen.empty());
    // The reader cannot restore big.bin from its tail, so it must report it as partial, before the
    // files that start in this cabinet.
    EXPECT_EQ(seen[0], "partial:big.bin");
}


// --- no file left open on a failure ------------------------------------------

// Descriptors this process holds open (Linux).
int openDescriptors() {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    // The count includes "." and ".." as well as the descriptor opendir itself uses. These are the
    // same on every call, so only differences between two results mean anything.
    int n = 0;
    while (readdir(d)) ++n;
    closedir(d);
    return n;
}

// Callbacks that fail at one chosen point of a spanning write.
class FailingCallbacks : public NamingCallbacks {
public:
    // kNone makes no callback fail and serves the case whose failure comes from the missing
    // source.
    enum Point { kNone, kCabinetCopy, kNextName, kUnsafeName, kPlaced };
    explicit FailingCallbacks(Point at) : at_(at) {}
    bool nextCabinet(int n, std::string& name) override {
        if (at_ == kNextName) return false;
        name = at_ == kUnsafeName ? "..\\up.CAB" : "file" + std::to_string(n) + ".CAB";
        return true;
    }
    // Aborts at the first Folder status, while finished data is being copied into a cabinet.
    int status(CabStatus type, uint32_t, uint32_t) override {
        return at_ == kCabinetCopy && type == CabStatus::Folder ? -1 : 0;
    }
    int filePlaced(const std::string&, const std::string&, uint32_t, bool) override {
        return at_ == kPlaced ? -1 : 0;
    }

private:
    Point at_;
};

TEST_F(CabTest, FailuresLeaveNoFileOpen) {
    // Random data does not shrink, so 200000 bytes overflow the 60000 limit and the writer really
    // reaches the point where it asks for a second cabinet.
    const std::string big = makeData(200000, 51, 100);
    writeFile("C:\\src\\big.bin", big);
    struct Case {
        const char* what;
        FailingCallbacks::Point at;
        const char* source;
        CabError error;
    };
    const Case cases[] = {
        {"missing source", FailingCallbacks::kNone, "C:\\src\\nothing.bin", CabError::OpenFile},
        {"abort while a cabinet is copied out", FailingCallbacks::kCabinetCopy, "C:\\src\\big.bin", CabError::UserAbort},
        {"no next cabinet name", FailingCallbacks::kNextName, "C:\\src\\big.bin", CabError::UserAbort},
        {"unsafe next cabinet name", FailingCallbacks::kUnsafeName, "C:\\src\\big.bin", CabError::BadName},
        {"abort when a file is placed", FailingCallbacks::kPlaced, "C:\\src\\big.bin", CabError::UserAbort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = openDescriptors();
        // Rules out the -1 of a failed opendir; two failed counts would otherwise compare as
        // equal.
        ASSERT_GT(before, 0);
        {
            // The callbacks are declared before the writer and so outlive it. No destroy() is
            // called: leaving this block must be enough to release every file before the
            // descriptors are counted again.
            FailingCallbacks cb(c.at);
            CabParams p;
            p.maxCabinetSize = 60000;
            p.cabinetPath = "C:\\x\\";
            p.cabinetName = "file1.CAB";
            CabWriter w;
            ASSERT_TRUE(w.create(p, &cb));
            // Data may be written out while adding or only at the flush, so a failure in either
            // step counts.
            const bool ok = w.addFile(c.source, "big.bin", false) && w.flushCabinet(false);
            EXPECT_FALSE(ok);
            EXPECT_EQ(w.error(), c.error) << cabErrorText(w.error());
        }
        EXPECT_EQ(openDescriptors(), before);
    }

    // The reader: a set whose third cabinet is missing, and a copy aborted
    // by the caller in the middle of a set.
    std::vector<Source> src = {{"C:\\src\\big.bin", big}, {"C:\\src\\small.txt", "tail file"}};
    ASSERT_TRUE(pack(src, 60000));
    ASSERT_TRUE(platform().moveFile("C:\\out\\file3.CAB", "C:\\x\\away.CAB"));
    const int before = openDescriptors();
    std::vector<Extracted> got;
    EXPECT_EQ(extract("file1.CAB", got), CabReadError::CabinetNotFound);
    EXPECT_EQ(openDescriptors(), before);
    ASSERT_TRUE(platform().moveFile("C:\\x\\away.CAB", "C:\\out\\file3.CAB"));
    {
        CabReader r;
        ASSERT_TRUE(r.create());
        int copies = 0;
        EXPECT_FALSE(r.copy("file1.CAB", "C:\\out\\", [&](CabNotification& n) -> CabHandle {
            if (n.type != CabNotify::CopyFile) return 0;
            // The first CopyFile is skipped with 0 and the second aborted with -1, so the reader
            // stops after it has already worked on the set.
            return ++copies == 2 ? CabHandle(-1) : 0;
        }));
        EXPECT_EQ(r.error(), CabReadError::UserAbort);
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace kv::cab
