/*
 * Packs the build's files into cabinets, in one of two passes that the shared multi flag selects.
 * The first pass compresses the listed sources into file1.CAB onward; the second packs those
 * cabinets into multi1.CAB onward, so it needs the first pass's output in the same folder. run()
 * takes its orders from CompressionShared and leaves its outcome there, with buildStatus stored
 * last. WorkerCallbacks names the follow-on cabinets and writes progress to an optional stream.
 */
#include "builder/package/compression_worker.h"

#include <array>
#include <cinttypes>
#include <cstring>

#include "common/cab/cab_writer.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv {
namespace build {

int folderCopyPercent(uint32_t copied, uint32_t total) {
    // Keeps copied * 100 within 32 bits, as 10000000 * 100 still fits. Both values shrink alike,
    // so the ratio holds: 40000000 of 80000000 becomes 5000000 of 10000000, 50 percent.
    while (copied > 10000000u) {
        copied >>= 3;
        total >>= 3;
    }
    // Covers a total that came in as zero and one the shifts have brought down to it.
    if (total == 0) return 0;
    return static_cast<int>(copied * 100u / total);
}

// The named disks are compared first, since their labels may begin with digits too. Other text
// counts by its leading digits: "650000 bytes" gives 650000, text without any gives 0, and a
// number too large for 32 bits gives the largest value.
uint32_t splitCabinetSize(const std::string& text) {
    if (text == "3 1/2'' High Density Floppy (1.44 MB)") return 1400000u;
    if (text == "Zip Disk (100 MB)") return 10000000u;
    if (text == "3 1/2'' Super LS-120 Diskette (120 MB)") return 12000000u;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(v);
}

std::string cabinetName(int number, bool multi) {
    char buf[32];
    std::snprintf(buf, sizeof buf, multi ? "multi%d.CAB" : "file%d.CAB", number);
    return buf;
}

std::string storedNameOf(const std::string& entry) { return path::fileName(entry); }

// Zero means no usable setting: the variable is empty, holds anything but digits, exceeds 2^40 or
// is below the smallest allowed. With a smallest of 65536, "65536" is taken and "64K" is not.
uint64_t testSizeSetting(const char* name, uint64_t smallest) {
    const std::string text = platform().environment(name);
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > (1ull << 40)) return 0;
    }
    return v >= smallest ? v : 0;
}

uint32_t firstPassCabinetSize() {
    const uint64_t test = testSizeSetting(kCabinetSizeVariable, 64 * 1024);
    // The setting can only make cabinets smaller than the normal size, never larger.
    return test && test < kFirstPassCabinetSize ? static_cast<uint32_t>(test) : kFirstPassCabinetSize;
}

namespace {

class WorkerCallbacks : public cab::CabWriterCallbacks {
public:
    // A null stream silences the output; the naming of cabinets works without it.
    WorkerCallbacks(FILE* out, bool multi) : out_(out), multi_(multi) {}

    int filePlaced(const std::string& cabinet, const std::string& name, uint32_t size,
                   bool continuation) override {
        if (!out_) return 0;
        std::fprintf(out_, "   placed file '%s' (size %" PRIu32 ") on cabinet '%s'\n", name.c_str(), size,
                     cabinet.c_str());
        if (continuation) std::fprintf(out_, "      (Above file is a later segment of a continued file)\n");
        return 0;
    }

    bool nextCabinet(int number, std::string& name) override {
        // Must follow the same scheme as the first name given in CabParams, or the set would mix
        // "file" and "multi" names.
        name = cabinetName(number, multi_);
        return true;
    }

    int status(cab::CabStatus type, uint32_t a, uint32_t b) override {
        if (type == cab::CabStatus::Block) {
            // Each block reports its own sizes, compressed first, so the totals are summed here,
            // with or without a stream.
            compressed_ += a;
            uncompressed_ += b;
            if (out_) {
                // The carriage return lets the next report overwrite this one; as no line ends,
                // the stream is flushed by hand.
                std::fprintf(out_, "Compressing: %9" PRId64 " -> %9" PRId64 "             \r", uncompressed_,
                             compressed_);
                std::fflush(out_);
            }
        } else if (type == cab::CabStatus::Folder && out_) {
            std::fprintf(out_, "Copying folder to cabinet: %d%%      \r", folderCopyPercent(a, b));
            std::fflush(out_);
        }
        return 0;
    }

private:
    FILE* out_;
    bool multi_;
    int64_t compressed_ = 0;
    int64_t uncompressed_ = 0;
};

}  // namespace

CompressionWorker::CompressionWorker(CompressionShared& shared, BuildProgress* progress, FILE* out)
    : shared_(shared), progress_(progress), out_(out) {}

int CompressionWorker::run() {
    CompressionShared& s = shared_;
    // Read once, so the whole run stays in one mode.
    const bool multi = s.multi.load() != 0;
    auto failWith = [&](const std::string& text) {
        // The text is written before the status, so whoever sees kBuildFailed finds the message in
        // place.
        s.errorText = text;
        s.buildStatus.store(kBuildFailed);
        return 0;
    };

    if (progress_) {
        // Ten units an entry, to match step(10) below: 25 sources give a range of 250. The upper
        // end stops at 0xFFFF.
        long upper = static_cast<long>(s.sources.size()) * 10;
        progress_->setPos(0);
        progress_->setRange(0, static_cast<int>(upper > 0xFFFF ? 0xFFFF : upper));
    }

    // The working copy: each entry in a fixed slot, cut to fit it.
    std::vector<std::array<char, kSourceSlot>> work;
    auto addWork = [&work](const std::string& entry) {
        work.emplace_back();
        // strncpy writes no terminator when the entry fills the slot; the next line supplies it.
        std::strncpy(work.back().data(), entry.c_str(), kSourceSlot - 1);
        work.back()[kSourceSlot - 1] = '\0';
    };
    if (!multi) {
        work.reserve(s.sources.size());
        for (const std::string& entry : s.sources) addWork(entry);
    } else {
        // Every cabinet of the first pass goes onto the disks, or the files
        // of file2.CAB onward would never reach the user's machine. The
        // engines unpack the disks' set flat into one folder and then read
        // ice1.cab there, which finds its continuation cabinets beside it.
        const std::string ice = s.outputFolder + "ice1.cab";
        // Only the first cabinet gets a new name. The later ones keep theirs, because each cabinet
        // records the file name of the one that follows it.
        platform().moveFile(s.outputFolder + cabinetName(1, false), ice);
        addWork(ice);
        // The set is numbered without gaps, so the first missing number ends it.
        for (int n = 2; platform().fileExists(s.outputFolder + cabinetName(n, false)); ++n)
            addWork(s.outputFolder + cabinetName(n, false));
    }

    cab::CabParams params;
    params.maxCabinetSize = s.cabinetSize;
    params.folderThreshold = kFolderThreshold;
    params.firstCabinetNumber = 1;
    params.diskNumber = 0;
    params.setId = kCabinetSetId;
    params.diskName = "MyDisk";
    params.cabinetPath = s.outputFolder;
    params.cabinetName = cabinetName(1, multi);

    WorkerCallbacks callbacks(out_, multi);
    cab::CabWriter writer;
    writer.setThreads(threads_);
    writer.setCompression(s.stored ? cab::CabCompression::None : cab::CabCompression::Mszip);
    if (!writer.create(params, &callbacks)) {
        writer.destroy();
        return failWith("Building error, Unable to create CAB file.");
    }

    for (size_t index = 0; index < work.size(); ++index) {
        // Cancel is looked at between entries, so a file already being added is finished first.
        // The status is left as it was: neither done nor failed.
        if (s.cancel.load() != 0) return 0;  // the writer drops what it holds
        const char* entry = work[index].data();
        // A "+" entry is no file but a separator: it closes the current folder, and the files
        // after it start a new one.
        if (std::strcmp(entry, "+") == 0) {
            if (!writer.flushFolder()) {
                writer.destroy();
                return failWith("FCIFlushFolder Error.");
            }
            continue;
        }
        if (!multi && progress_) progress_->step(10);
        // Web addresses are not packed, though they have moved the progress bar like a file.
        if (path::isWebAddress(entry)) continue;
        // In the first pass work has one slot for each source, separators included, so the same
        // index fits storedNames. In the second pass the slots are cabinets and the index would
        // mean nothing there. An empty or absent name falls back to the file's own.
        const bool named = !multi && index < s.storedNames.size() && !s.storedNames[index].empty();
        if (!writer.addFile(entry, named ? s.storedNames[index] : storedNameOf(entry), false)) {
            writer.destroy();
            return failWith(std::string("Building error, File not found...\n") + entry +
                            "\nPlease verify 'Components and Files'.");
        }
    }
    if (!writer.flushCabinet(false)) {
        writer.destroy();
        return failWith("FCIFlushCabinet Error");
    }
    // Closing the writer can still fail, so its result decides whether the build counts as done.
    if (!writer.destroy()) return failWith("FCIDestroy Error");
    // The disks' set holds the first pass's continuation cabinets now.
    for (int n = 2; multi && platform().deleteFile(s.outputFolder + cabinetName(n, false));) ++n;
    // Stored after the leftover cabinets are deleted, so whoever waits for this status finds the
    // folder in its final state.
    s.buildStatus.store(kBuildDone);
    return 1;
}

}  // namespace build
}  // namespace kv
