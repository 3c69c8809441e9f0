// Cabinet benchmark and command-line tool.
//
//   kv_cab_bench gen <folder> <megabytes> [files]
//                                              deterministic corpus: executable-like and text files
//                                              (about `files` of them when given: the same mix of
//                                              small, medium and large sizes around their mean)
//   kv_cab_bench pack <cabinet folder> <max cabinet size> <threads> <level> <files...>
//                                              (threads 0 = every core, level 0 = the default)
//                                              writes file1.CAB, file2.CAB, ... (a "+" is a folder break)
//   kv_cab_bench unpack <cabinet> <dest folder>  extracts a cabinet set
//
// Paths are host paths. Timings go to standard error as "<what> <seconds> s".
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/cab/cab_reader.h"
#include "common/cab/cab_writer.h"
#include "platform/sandbox/sandbox_platform.h"
#include "tests/native/xorshift.h"

namespace {

using Clock = std::chrono::steady_clock;

using Rng = kv::test::XorShift;

// Text: words from a fixed synthetic vocabulary with a skewed frequency,
// sentences and lines, some of them source-code-like.
void genText(Rng& r, std::vector<uint8_t>& out, size_t size) {
    // The word list is filled on the first call and kept for later ones. It has its own generator
    // with a fixed seed, so building it takes no draws from r, and every caller picks from the
    // same 3000 words.
    static std::vector<std::string> vocab;
    if (vocab.empty()) {
        Rng v(7);
        const char* syl[] = {"ka", "te", "ro", "mi", "sun", "dar", "el", "ion", "ver", "pre", "con", "st",
                             "an", "or", "is", "al", "the", "ing", "ed", "er", "ma", "lo", "qu", "ex"};
        for (int i = 0; i < 3000; ++i) {
            std::string w;
            int n = 1 + v.below(4);
            // The literal 24 must match the number of entries in syl, just as the 3000 used
            // further down must match the size of vocab.
            for (int j = 0; j < n; ++j) w += syl[v.below(24)];
            vocab.push_back(w);
        }
    }
    std::string line;
    // Here size is the length the whole vector should reach, not an amount to add, so callers pass
    // in an empty vector.
    while (out.size() < size) {
        line.clear();
        bool code = r.below(4) == 0;
        if (code) {
            line += std::string(4 * (1 + r.below(3)), ' ');
            // Names come from the first 200 to 300 words, which the skew below also favours, so
            // the code-like lines and the prose share vocabulary.
            line += vocab[r.below(200)] + "_" + vocab[r.below(200)] + " = " + vocab[r.below(300)] + "(" +
                    std::to_string(r.below(1000)) + ", " + vocab[r.below(100)] + ");\n";
        } else {
            int words = 5 + r.below(12);
            for (int i = 0; i < words; ++i) {
                uint32_t k = r.below(3000);
                // Squaring pulls the index towards zero: a draw of 1500 becomes 750 and 300
                // becomes 30, so half of the draws land in the first quarter of the list. The
                // largest draw, 2999, gives 2998, which stays in range.
                k = k * k / 3000;  // skew towards common words
                line += vocab[k];
                line += (i + 1 == words) ? ".\n" : (r.below(10) == 0 ? ", " : " ");
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    // Whole lines are appended, so the last one can overshoot; this cuts it to the exact size,
    // possibly in the middle of a word.
    out.resize(size);
}

// Executable-like: code made of common instruction patterns with varying
// operands, pointer tables, strings, zero padding and a part of packed
// (incompressible) resources.
void genExe(Rng& r, std::vector<uint8_t>& out, size_t size) {
    static const std::vector<std::vector<uint8_t>> ops = {
        {0x55}, {0x8B, 0xEC}, {0x83, 0xEC}, {0x53}, {0x56}, {0x57}, {0x8B, 0x45}, {0x8B, 0x4D},
        {0x89, 0x45}, {0xE8}, {0xFF, 0x15}, {0x6A}, {0x68}, {0x85, 0xC0}, {0x74}, {0x75},
        {0x5F}, {0x5E}, {0x5B}, {0xC9}, {0xC3}, {0x33, 0xC0}, {0x8D, 0x45}, {0x50}, {0x0F, 0x84},
        {0x3B, 0xC3}, {0xC7, 0x45}, {0x8B, 0x0D}, {0xA1}, {0x83, 0xC4}, {0x48, 0x89, 0x5C, 0x24},
        {0x48, 0x83, 0xEC}, {0x48, 0x8B, 0xCB}, {0x4C, 0x8D, 0x05}, {0xCC, 0xCC, 0xCC, 0xCC}};
    // Runs parallel to ops: imm[k] is how many generated bytes follow pattern k. A new pattern
    // needs an entry at the same position in both tables, or the loop below would read past the
    // end of this one.
    static const int imm[] = {0, 1, 1, 4, 4, 1, 1, 1, 1, 4, 4, 1, 4, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 4,
                              0, 5, 4, 4, 1, 1, 1, 0, 4, 0};
    // Drawn once per buffer, so all pointer tables in it refer to nearby addresses and share their
    // high bytes.
    uint32_t base = 0x401000 + r.below(0x10000) * 16;
    while (out.size() < size) {
        uint32_t kind = r.below(100);
        size_t len = 4096 + r.below(60000);
        // Each pass writes one section of 4096 to 64095 bytes, capped at what is left. The code
        // and pointer loops may run a few bytes past end, which the final resize trims.
        size_t end = std::min(size, out.size() + len);
        if (kind < 55) {  // code
            while (out.size() < end) {
                uint32_t k = r.below(static_cast<uint32_t>(ops.size()));
                // The same skew as in genText, so the order of ops sets the frequency: with 35
                // patterns a draw of 17 selects entry 8. Reordering the table changes the
                // statistics of the corpus.
                k = k * k / static_cast<uint32_t>(ops.size());
                out.insert(out.end(), ops[k].begin(), ops[k].end());
                for (int i = 0; i < imm[k]; ++i)
                    out.push_back(static_cast<uint8_t>(i == 0 ? r.below(64) * 4 : (r.below(8) == 0 ? r.below(256) : 0)));
            }
        } else if (kind < 65) {  // pointer tables
            uint32_t p = base + r.below(0x20000);
            while (out.size() < end) {
                p += 4 + r.below(64);
                // Stored low byte first: 0x00401234 becomes 34 12 40 00. As p only grows, by 4 to
                // 67 each time, neighbouring entries differ mostly in their low bytes.
                for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(p >> (8 * i)));
            }
        } else if (kind < 75) {  // strings
            std::vector<uint8_t> t;
            // A separate buffer is needed because genText counts from the start of its vector, and
            // because the newline replacement must not touch sections already written.
            genText(r, t, end - out.size());
            for (uint8_t& c : t)
                if (c == '\n') c = 0;
            out.insert(out.end(), t.begin(), t.end());
        } else if (kind < 85) {  // padding
            out.resize(end, 0);
        } else {  // packed resources
            while (out.size() < end) out.push_back(static_cast<uint8_t>(r.next() >> 24));
        }
    }
    out.resize(size);
}

bool writeHostFile(const std::string& path, const std::vector<uint8_t>& d) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(d.data(), 1, d.size(), f) == d.size();
    // fclose is called first so that the file is closed even after a short write. Its result
    // counts too, since buffered data may reach the disk only then, and a full disk can show up
    // here.
    return std::fclose(f) == 0 && ok;
}

int gen(const std::string& folder, int megabytes, int files) {
    ::mkdir(folder.c_str(), 0755);
    // The fixed seed makes a rerun repeat the corpus. Adding, removing or reordering a draw
    // changes everything generated after it.
    Rng r(12345);
    uint64_t total = static_cast<uint64_t>(megabytes) << 20, done = 0;
    // With a file count: small ones average a quarter of the mean, medium
    // ones the mean, large ones 5.5 times it, so the count comes out close.
    const uint32_t mean = files > 0 ? static_cast<uint32_t>(total / static_cast<uint64_t>(files)) : 0;
    std::vector<uint8_t> d;
    for (int i = 0; done < total; ++i) {
        uint32_t pick = r.below(100);
        size_t size;
        if (mean > 0) {
            if (pick < 60) size = 1024 + r.below(mean / 2);
            else if (pick < 90) size = mean / 2 + r.below(mean);
            else size = size_t{mean} * 3 + r.below(mean * 5);
        } else if (pick < 60) size = 1024 + r.below(120 * 1024);               // small files
        else if (pick < 90) size = 200 * 1024 + r.below(2 * 1024 * 1024);  // medium
        else size = 4 * 1024 * 1024 + r.below(12 * 1024 * 1024);        // large
        // Capping at the remainder makes the total exact and ends the loop, so the last file can
        // be smaller than its class allows.
        size = static_cast<size_t>(std::min<uint64_t>(size, total - done));
        bool text = r.below(3) == 0;
        d.clear();
        if (text) genText(r, d, size);
        else genExe(r, d, size);
        char name[64];
        std::snprintf(name, sizeof name, "/f%04d.%s", i, text ? "txt" : "dll");
        if (!writeHostFile(folder + name, d)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
        done += size;
    }
    return 0;
}

class PackCallbacks : public kv::cab::CabWriterCallbacks {
public:
    bool nextCabinet(int n, std::string& name) override {
        // Continues the pattern of the first name, which pack sets itself; the two must agree for
        // the set to be numbered consistently.
        name = "file" + std::to_string(n) + ".CAB";
        return true;
    }
};

int pack(const std::string& folder, uint32_t maxSize, unsigned threads, int level, int argc, char** argv) {
    kv::cab::CabParams p;
    p.maxCabinetSize = maxSize;
    p.cabinetPath = folder.back() == '/' ? folder : folder + "/";
    p.cabinetName = "file1.CAB";
    PackCallbacks cb;
    kv::cab::CabWriter w;
    w.setThreads(threads);
    if (level > 0) w.setLevel(level);
    // The measured time runs from create through destroy, so closing the set is included.
    auto t0 = Clock::now();
    if (!w.create(p, &cb)) {
        std::fprintf(stderr, "create: %s\n", kv::cab::cabErrorText(w.error()));
        return 1;
    }
    for (int i = 0; i < argc; ++i) {
        std::string src = argv[i];
        // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
        // argument is used as the name; "a/b/c.dll" gives "c.dll".
        bool ok = src == "+" ? w.flushFolder()
                             : w.addFile(src, src.substr(src.find_last_of('/') + 1), false);
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", src.c_str(), kv::cab::cabErrorText(w.error()));
            return 1;
        }
    }
    // destroy runs only if the flush succeeded, and its own failure also fails the command.
    if (!w.flushCabinet(false) || !w.destroy()) {
        std::fprintf(stderr, "flush: %s\n", kv::cab::cabErrorText(w.error()));
        return 1;
    }
    std::fprintf(stderr, "pack %.3f s\n", std::chrono::duration<double>(Clock::now() - t0).count());
    return 0;
}

int unpack(const std::string& cab, const std::string& dest) {
    // The clock starts before the folder is made. An mkdir failure is not checked, as the folder
    // may already exist.
    auto t0 = Clock::now();
    ::mkdir(dest.c_str(), 0755);
    kv::cab::CabReadError e = kv::cab::extractCabinetSet(cab, dest.back() == '/' ? dest : dest + "/");
    if (e != kv::cab::CabReadError::None) {
        std::fprintf(stderr, "unpack: %s\n", kv::cab::cabReadErrorText(e));
        return 1;
    }
    std::fprintf(stderr, "unpack %.3f s\n", std::chrono::duration<double>(Clock::now() - t0).count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared in main so that it outlives whichever command runs, and installed before any of
    // them starts.
    kv::SandboxPlatform host("");
    kv::setPlatform(&host);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "gen") == 0)
        return gen(argv[2], std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 0);
    // Six arguments are enough, so the file list may be empty; the loop in pack then adds nothing.
    if (argc >= 6 && std::strcmp(argv[1], "pack") == 0)
        return pack(argv[2], static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                    static_cast<unsigned>(std::atoi(argv[4])), std::atoi(argv[5]), argc - 6, argv + 6);
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) return unpack(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: kv_cab_bench gen <folder> <MB> [files] | pack <folder> <max size> <threads> <level> <files...> |"
                 " unpack <cabinet> <dest>\n");
    // Status 2 means a wrong command line, while a command that fails returns 1.
    return 2;
}
