// Cabinets written by our writer, read back by the system's own cabinet
// library (FDI in cabinet.dll) and by our reader on Windows. Contents are
// compared byte for byte; exit codes prove nothing here.
#include <fcntl.h>
#include <fdi.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/cab/cab_reader.h"
#include "common/cab/cab_writer.h"
#include "tests/windows/win32_fixture.h"

namespace kv::test {
namespace {

// Fills a string with repeatable test data: the same size, seed and percentage give the same
// bytes. Each draw adds either 64 random bytes or one word, so the percentage counts draws, not
// bytes. The words average 8 bytes, so at 30 percent about 1920 of every 2480 bytes are random; at
// 100 the data will not compress.
std::string makeData(size_t size, uint64_t seed, int randomPercent) {
    std::string s;
    // The added 99 keeps seed 0 from giving a zero state, which the shifts below could never
    // leave.
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 99;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    static const char* words[] = {"setup ", "cabinet ", "folder ", "\r\n", "Program Files ", "0x00401000 "};
    while (s.size() < size) {
        if (static_cast<int>(next() % 100) < randomPercent)
            for (int i = 0; i < 64; ++i) s.push_back(static_cast<char>(next() >> 32));
        else
            s += words[next() % 6];
    }
    // The last draw may overshoot by up to 63 bytes, so the string is cut to the exact size.
    s.resize(size);
    return s;
}

// --- the system's decompressor, with the run-time library's file calls ----

FNALLOC(fdiAlloc) { return std::malloc(cb); }
FNFREE(fdiFree) { std::free(pv); }
FNOPEN(fdiOpen) { return _open(pszFile, oflag, pmode); }
// A failed _read gives -1, which the cast turns into the all-ones UINT that FDI takes as a read
// error.
FNREAD(fdiRead) { return static_cast<UINT>(_read(static_cast<int>(hf), pv, cb)); }
FNWRITE(fdiWrite) { return static_cast<UINT>(_write(static_cast<int>(hf), pv, cb)); }
FNCLOSE(fdiClose) { return _close(static_cast<int>(hf)); }
FNSEEK(fdiSeek) { return _lseek(static_cast<int>(hf), dist, seektype); }

// Travels through FDICopy as the user pointer, so one run gathers the counts of all the cabinets
// passed to it.
struct FdiRun {
    std::string dest;
    std::map<std::string, int> copies;
    int partials = 0;
};

// The return value means something different for each notification: a file handle for a copy
// request, TRUE for a good close, and otherwise 0 to go on or -1 to stop.
FNFDINOTIFY(fdiNotify) {
    FdiRun* run = static_cast<FdiRun*>(pfdin->pv);
    switch (fdint) {
    case fdintCOPY_FILE: {
        ++run->copies[pfdin->psz1];
        std::string p = run->dest + pfdin->psz1;
        // FDI writes through this handle with fdiWrite. A failed open returns -1, which makes
        // FDICopy stop.
        return _open(p.c_str(), _O_BINARY | _O_CREAT | _O_TRUNC | _O_WRONLY, _S_IREAD | _S_IWRITE);
    }
    case fdintCLOSE_FILE_INFO:
        // FDI leaves closing the target to this notification; without it each extracted file would
        // keep its handle open.
        _close(static_cast<int>(pfdin->hf));
        return TRUE;
    // Sent for a file that began in an earlier cabinet. Nothing is opened for it, since the copy
    // started in that cabinet has already followed it to its end.
    case fdintPARTIAL_FILE:
        ++run->partials;
        return 0;
    case fdintNEXT_CABINET:
        // With an error set, FDI is asking again after failing to use the next cabinet. Returning
        // 0 then would repeat the same request without end, so -1 gives up.
        return pfdin->fdie == FDIERROR_NONE ? 0 : -1;
    default:
        return 0;
    }
}

class NamingCallbacks : public cab::CabWriterCallbacks {
public:
    explicit NamingCallbacks(const char* pattern) : pattern_(pattern) {}
    bool nextCabinet(int n, std::string& name) override {
        char buf[32];
        // The pattern must hold exactly one %d: "file%d.CAB" with 2 gives "file2.CAB". Longer
        // names are cut to 31 characters.
        std::snprintf(buf, sizeof buf, pattern_, n);
        name = buf;
        return true;
    }

private:
    const char* pattern_;
};

struct Source {
    std::string name;  // "+" = folder break
    std::string data;
};

class CabFdiTest : public Win32Test {
protected:
    // Writes the sources and packs them as file1.CAB, file2.CAB, ... into `out`.
    int pack(const std::vector<Source>& sources, uint32_t maxSize, const std::string& out,
             cab::CabCompression compression = cab::CabCompression::Mszip) {
        CreateDirectoryA(path("src").c_str(), nullptr);
        CreateDirectoryA(out.c_str(), nullptr);
        NamingCallbacks names("file%d.CAB");
        cab::CabParams p;
        p.maxCabinetSize = maxSize;
        p.cabinetPath = out + "\\";
        // The first name is given here and not by the callback, so it must fit the callback's
        // pattern or the count below finds nothing.
        p.cabinetName = "file1.CAB";
        cab::CabWriter w;
        w.setCompression(compression);
        EXPECT_TRUE(w.create(p, &names));
        for (const Source& s : sources) {
            if (s.name == "+") {
                EXPECT_TRUE(w.flushFolder());
                continue;
            }
            writeFile(path("src\\" + s.name), s.data);
            EXPECT_TRUE(w.addFile(path("src\\" + s.name), s.name, false)) << s.name;
        }
        EXPECT_TRUE(w.flushCabinet(false));
        EXPECT_TRUE(w.destroy());
        int count = 0;
        // Counts upwards to the first missing number: with file1 to file4 present the result is 4.
        // The folder must be new for each call, as cabinets left from an earlier one would be
        // counted too.
        while (GetFileAttributesA((out + "\\file" + std::to_string(count + 1) + ".CAB").c_str()) !=
               INVALID_FILE_ATTRIBUTES)
            ++count;
        return count;
    }

    // FDICopy on every cabinet of the set in turn, as an extractor that
    // processes a whole set does.
    void extractWithFdi(const std::string& folder, int cabinets, const std::string& dest, FdiRun& run) {
        CreateDirectoryA(dest.c_str(), nullptr);
        run.dest = dest + "\\";
        ERF erf = {};
        HFDI h = FDICreate(fdiAlloc, fdiFree, fdiOpen, fdiRead, fdiWrite, fdiClose, fdiSeek, cpu80386, &erf);
        // A failed ASSERT leaves only this helper; the calling test goes on to compare the files.
        ASSERT_NE(h, nullptr);
        std::string dir = folder + "\\";
        // A file that runs from cabinet 1 into 2 is written whole by the first call. When the loop
        // reaches cabinet 2, the same file shows up as a partial one.
        for (int i = 1; i <= cabinets; ++i) {
            std::string name = "file" + std::to_string(i) + ".CAB";
            int hf = _open((dir + name).c_str(), _O_BINARY | _O_RDONLY);
            ASSERT_NE(hf, -1);
            FDICABINETINFO info = {};
            EXPECT_TRUE(FDIIsCabinet(h, hf, &info)) << name;
            _close(hf);
            // pack() sets no ID, so this number has to come from the writer itself.
            EXPECT_EQ(info.setID, 12345);
            // FDI joins folder and name as they stand, hence the trailing backslash in dir. Both
            // go in as writable char pointers.
            EXPECT_TRUE(FDICopy(h, &name[0], &dir[0], 0, fdiNotify, nullptr, &run)) << name << " erf " << erf.erfOper;
        }
        EXPECT_TRUE(FDIDestroy(h));
    }

    void expectFiles(const std::vector<Source>& sources, const std::string& dest) {
        for (const Source& s : sources) {
            if (s.name == "+") continue;
            // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary
            // data.
            EXPECT_TRUE(readFile(dest + "\\" + s.name) == s.data) << s.name;
        }
    }
};

std::vector<Source> mixedSet() {
    // A cabinet data block holds at most 32768 unpacked bytes. The first file with data fills one
    // block exactly; the second fills another and spills one byte into a third.
    return {{"empty.txt", ""},
            {"block.bin", makeData(32768, 1, 30)},
            {"block1.bin", makeData(32769, 2, 30)},
            {"+", ""},
            {"random.bin", makeData(1000000, 3, 100)},
            {"text.txt", makeData(300000, 4, 5)},
            {"small.txt", "small"}};
}

TEST_F(CabFdiTest, SystemLibraryExtractsASingleCabinet) {
    std::vector<Source> src = mixedSet();
    // Sizes run from 0 to 119 * 37 = 4403 bytes, so s0.txt is a second empty file.
    for (int i = 0; i < 120; ++i) src.push_back({"s" + std::to_string(i) + ".txt", makeData(i * 37, 100 + i, 20)});
    ASSERT_EQ(pack(src, 470000000, path("out")), 1);
    FdiRun run;
    extractWithFdi(path("out"), 1, path("fdi"), run);
    expectFiles(src, path("fdi"));
    EXPECT_EQ(run.partials, 0);
}

TEST_F(CabFdiTest, SystemLibraryExtractsASpanningSet) {
    std::vector<Source> src = mixedSet();
    int cabs = pack(src, 250000, path("out"));
    // random.bin alone is 1000000 bytes that do not shrink, which takes at least four cabinets of
    // 250000.
    ASSERT_GE(cabs, 4);
    FdiRun run;
    extractWithFdi(path("out"), cabs, path("fdi"), run);
    expectFiles(src, path("fdi"));
    for (const auto& c : run.copies) EXPECT_EQ(c.second, 1) << c.first << " extracted more than once";
    EXPECT_GT(run.partials, 0);
}

TEST_F(CabFdiTest, SystemLibraryExtractsADiskSizedSetOfOneFile) {
    // The split pass's shape: one big file across floppy-sized cabinets.
    std::vector<Source> src = {{"ice1.cab", makeData(3000000, 9, 100)}};
    int cabs = pack(src, 1400000, path("out"));
    // 3000000 incompressible bytes at 1400000 per cabinet need a third one.
    ASSERT_GE(cabs, 3);
    FdiRun run;
    extractWithFdi(path("out"), cabs, path("fdi"), run);
    expectFiles(src, path("fdi"));
}

// "Compress Media" cleared: the "none" type, in one cabinet and across a set
// whose blocks are split between cabinets.
TEST_F(CabFdiTest, SystemLibraryExtractsStoredCabinets) {
    std::vector<Source> src = mixedSet();
    for (uint32_t size : {470000000u, 250000u}) {
        SCOPED_TRACE(size);
        const std::string out = path("stored" + std::to_string(size));
        const int cabs = pack(src, size, out, cab::CabCompression::None);
        // Unpacked, the set is 1365542 bytes; divided by 250000 that is about 5.5, so at least six
        // cabinets.
        ASSERT_GE(cabs, size == 250000u ? 6 : 1);
        FdiRun run;
        // Each size gets its own target folder, so files from the first pass cannot satisfy the
        // second.
        extractWithFdi(out, cabs, path("fdistored" + std::to_string(size)), run);
        expectFiles(src, path("fdistored" + std::to_string(size)));
    }
}

TEST_F(CabFdiTest, OurReaderOnWindowsExtractsTheSameSets) {
    std::vector<Source> src = mixedSet();
    for (uint32_t size : {470000000u, 250000u}) {
        std::string out = path("out" + std::to_string(size));
        std::string dest = path("ours" + std::to_string(size));
        pack(src, size, out);
        CreateDirectoryA(dest.c_str(), nullptr);
        // Only the first cabinet is named; the reader has to find the rest of the set by itself.
        EXPECT_EQ(cab::extractCabinetSet(out + "\\file1.CAB", dest + "\\"), cab::CabReadError::None);
        expectFiles(src, dest);
    }
}

}  // namespace
}  // namespace kv::test
