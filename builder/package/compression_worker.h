// The compression worker of the package build: writes the package's cabinets
// from the source list, in a first pass (file1.CAB, file2.CAB, ...) or in the
// split pass for removable disks, which re-packs the whole first-pass set into
// a spanning set multi1.CAB, multi2.CAB, ...: file1.CAB renamed to ice1.cab,
// then file2.CAB, ... under their own names, the names ice1.cab gives its
// continuation cabinets.
//
// No window code: the build dialog (or the command-line build) runs it on a
// worker thread, implements BuildProgress for its progress bar and polls the
// build status in CompressionShared.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {
namespace build {

// Build status values shared with the dialog.
constexpr int kBuildRunning = 0;
constexpr int kBuildDone = 255;
constexpr int kBuildFailed = 133;

// Cabinet sizes of the two passes.
constexpr uint32_t kFirstPassCabinetSize = 470000000u;
constexpr uint32_t kFolderThreshold = 900000u;
constexpr uint16_t kCabinetSetId = 12345;
// The environment variable that sets a smaller first-pass cabinet for tests
// (bytes, used when it reads as a number of at least 64 KiB): a test builds a
// set of several cabinets from a few hundred kilobytes.
constexpr const char* kCabinetSizeVariable = "KV_TEST_CABINET_SIZE";
// kFirstPassCabinetSize, or the smaller size a test sets.
uint32_t firstPassCabinetSize();
// A size a test sets in the environment variable `name`: its decimal value
// when it is at least `smallest` (and at most 2^40), else 0.
uint64_t testSizeSetting(const char* name, uint64_t smallest);
// A source entry is copied into a slot of this many bytes (so 254 characters).
constexpr size_t kSourceSlot = 255;

// The part of the build state that the worker shares with the build dialog.
// The dialog fills the inputs before starting a pass; the worker writes the
// error text first and the build status last. The flags are single integers.
struct CompressionShared {
    // inputs
    std::string outputFolder;          // ends with a backslash (or '/')
    std::vector<std::string> sources;  // full paths, "http..."/"ftp..." entries, "+" folder breaks
    // The name each source is stored under, where the project gives one
    // (project::storedNames); missing or empty: storedNameOf(source).
    std::vector<std::string> storedNames;
    uint32_t cabinetSize = kFirstPassCabinetSize;
    // Cleared "Compress Media" stores the files as they are (disc media only).
    bool stored = false;
    std::atomic<int> multi{0};         // 1 during the split pass
    std::atomic<int> cancel{0};        // set by Cancel; polled before each entry
    // outputs
    std::string errorText;             // written before buildStatus
    std::atomic<int> buildStatus{kBuildRunning};
};

// The build dialog's progress bar, as the worker drives it.
class BuildProgress {
public:
    virtual ~BuildProgress() = default;
    virtual void setRange(int lower, int upper) = 0;
    virtual void setPos(int pos) = 0;
    // Advances the position by `amount` (the worker steps by 10).
    virtual void step(int amount) = 0;
};

// Percentage of a folder copy: while `copied` exceeds 10,000,000 both values
// are shifted right by 3 bits; then copied * 100 / total, or 0 when total is 0.
int folderCopyPercent(uint32_t copied, uint32_t total);

// Cabinet size of the split pass for a media size text: the three disk names
// give 1,400,000, 10,000,000 and 12,000,000 bytes; any other text its leading
// decimal digits (none gives 0).
uint32_t splitCabinetSize(const std::string& mediaSizeText);

// "file%d.CAB", or "multi%d.CAB" in the split pass.
std::string cabinetName(int number, bool multi);

// The name a source is stored under: the part after its last backslash (or
// slash), the whole entry when it has none.
std::string storedNameOf(const std::string& sourceEntry);

class CompressionWorker {
public:
    // `progress` may be null; `out` receives the "placed file", "Compressing:"
    // and "Copying folder to cabinet:" lines (standard output by default).
    CompressionWorker(CompressionShared& shared, BuildProgress* progress, FILE* out = stdout);

    // Compression threads (0 = one per core). The output does not depend on it.
    void setThreads(unsigned threads) { threads_ = threads; }

    // Runs one pass synchronously. Returns 1 on success, 0 otherwise; the
    // result the dialog acts on is shared.buildStatus (255 done, 133 failed,
    // unchanged on cancel) and, on failure, shared.errorText.
    int run();

private:
    CompressionShared& shared_;
    BuildProgress* progress_;
    FILE* out_;
    unsigned threads_ = 0;
};

}  // namespace build
}  // namespace kv
