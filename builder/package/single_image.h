// The single-image archive: one executable made of the self-extractor stub,
// the package files and a directory at its end. The same component writes the
// image in the builder and reads it in the stub, so it stays free of anything
// the stub cannot carry (no iostreams, no heap, no exceptions): fixed records,
// numeric result codes, and file access through sfx_io.h, which each program
// implements for itself.
//
// Image layout (every integer unsigned 32-bit little-endian, no padding):
//
//   stub bytes | file data in record order |
//   directory: per record offset, size, name bytes (no terminator), name length |
//   count | "!KVEL_SFX!"
//
// The name length follows the name so the directory can be walked backwards
// from the end of the file. Offsets count from the start of the image.
#pragma once

#include <cstdint>

namespace kv::sfx {

// Result codes.
enum : int {
    kOpenImageFailed = 1000,  // the image cannot be opened (or its end read) for its directory
    kNoMarker = 1001,         // the file does not end with the marker, or its directory does not fit the file
    kSuccess = 1002,
    kNoFiles = 1004,          // directory count 0, or writing asked for with no records
    kWriteFailed = 1005,      // an output file cannot be created / written, a read error while copying,
                              // or a stored name that is not a plain file name
    kOpenFailed = 1006,       // a source file (writing) or the image file (extracting) cannot be opened
    kNoStub = 1007,           // the stub resource cannot be found, loaded or locked
};

constexpr int kMaxRecords = 256;
constexpr int kPathSize = 260;  // name and source path buffers, terminator included
constexpr int kStubResourceId = 204;
constexpr const char* kStubResourceType = "SFX_EXE";
constexpr const char kMarker[] = "!KVEL_SFX!";
constexpr int kMarkerSize = 10;

struct Record {
    char name[kPathSize];        // the part of the source path after its last separator
    char sourcePath[kPathSize];  // where writing reads the file from (empty after read directory)
    int32_t size;                // bytes, taken when the file is added
    int32_t offset;              // position of the data in the image
};

// The stub bytes that an image starts with.
struct StubBytes {
    const void* data;
    uint32_t size;
};

// Called after each file is written into an image or extracted from one.
using FileCallback = void (*)(const Record& record, void* arg);

class SingleImage {
public:
    // Constant-initialised, so a process-wide instance needs no start-up code.
    constexpr SingleImage() = default;

    // Records the file; false when 256 records are in use, the path does not
    // fit the record, the file cannot be opened or is 2 GiB or larger.
    bool addFile(const char* sourcePath);

    // Writes stub, data, directory, count and marker to `outputPath`
    // (replacing it). `stub` is null when the stub could not be had: after the
    // no-records check that gives 1007. An image that would reach 2 GiB gives
    // 1005. A failure leaves the partial file behind.
    int writeImage(const StubBytes* stub, const char* outputPath, FileCallback callback, void* arg);

    // Fills the records from the directory at the end of `imagePath`. When the
    // file is a signed executable whose certificate table ends the file, the
    // directory is looked for just before that table. Offsets, sizes, name
    // lengths and the count are checked against the file: a directory that does
    // not fit gives 1001 and leaves no records.
    int readDirectory(const char* imagePath);

    // Extracts the running program's own image into `destinationFolder`.
    int extractAll(const char* destinationFolder, FileCallback callback, void* arg);

    // Extracts `imagePath` into `destinationFolder` (a backslash is added when
    // it ends in none). Files are written in reverse record order, replacing
    // files of the same name. Every stored name must be a plain file name (no
    // "\", "/", ":", not "." or ".."); otherwise 1005 and nothing is written.
    int extractImage(const char* imagePath, const char* destinationFolder, FileCallback callback,
                     void* arg);

    void clear();
    int count() const { return count_; }
    const Record& record(int i) const { return records_[i]; }
    // Bytes from the start of the directory to the marker's end; set by read directory.
    int32_t directoryLength() const { return directoryLength_; }

    // True for a name that extraction may write: not empty, no path separator
    // or drive colon, not made of dots alone.
    static bool isPlainFileName(const char* name);

private:
    Record records_[kMaxRecords] = {};
    int32_t count_ = 0;
    int32_t directoryLength_ = 0;
};

}  // namespace kv::sfx
