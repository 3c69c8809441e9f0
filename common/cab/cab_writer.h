// Cabinet compressor: writes cabinet sets of the Microsoft Cabinet format
// (MSZIP or stored, checksums, folders, spanning sets with continued files and data
// blocks split across cabinets).
//
// Operation set: create, addFile (once per file), flushFolder, flushCabinet,
// destroy. Each returns true on success; on failure error() tells why.
//
// All file access goes through kv::platform().openFile, so paths are the
// platform's paths (Windows paths under the sandbox and on Windows).
//
// Blocks of 32 KiB are compressed on several threads at once; each block's
// dictionary is the uncompressed data before it, so the output is the same
// byte for byte whatever the number of threads. Memory stays bounded: the
// writer holds a batch of blocks, never a whole file or cabinet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kv {
namespace cab {

// Error record (the compressor's error record).
enum class CabError {
    None = 0,
    OpenFile,        // a source or output file could not be opened
    ReadFile,        // reading a source failed
    WriteFile,       // writing a cabinet or temporary file failed
    TempFile,        // no temporary file could be made
    BadName,         // a stored name is empty, too long or a path
    TooBig,          // a file or a cabinet exceeds the format's limits
    BadParameters,   // cabinet size too small to hold anything, bad sizes
    UserAbort,       // a callback asked to stop
    Memory,          // an allocation failed
    WrongOrder,      // an operation after destroy or before create
};

const char* cabErrorText(CabError e);

// Cabinet parameters (the compressor's cabinet parameter record).
struct CabParams {
    uint32_t maxCabinetSize = 0;      // bytes; each cabinet stays at or below it
    uint32_t folderThreshold = 900000;  // compressed bytes in a folder before a new one starts
    uint16_t reserveHeader = 0;       // reserved areas are not supported: must be 0
    uint8_t reserveFolder = 0;
    uint8_t reserveData = 0;
    int firstCabinetNumber = 1;       // number passed to the name callback for the first cabinet
    int diskNumber = 0;
    uint16_t setId = 12345;
    std::string diskName = "MyDisk";  // disk name written for every cabinet of the set
    std::string cabinetPath;          // folder of the cabinets, ends with a separator (or empty)
    std::string cabinetName;          // name of the first cabinet (no folder)
};

// What the status callback reports.
enum class CabStatus {
    Block = 0,    // a: compressed bytes of the block, b: uncompressed bytes
    Folder = 1,   // a: bytes copied so far into the cabinet, b: total bytes
    Cabinet = 2,  // a: the cabinet's final size, b: 0
};

// Date, time and attributes of a source, as the open-file-information
// callback returns them.
struct CabFileInfo {
    uint16_t date = 0;     // MS-DOS date (local time)
    uint16_t time = 0;     // MS-DOS time (local time)
    uint16_t attribs = 0;  // masked to read-only, hidden, system, archive (0x27)
};

// Callbacks of the compressor. Every method has a sound default, so a caller
// overrides only what it needs.
class CabWriterCallbacks {
public:
    virtual ~CabWriterCallbacks() = default;

    // A file (or a later segment of a continued file) went into a cabinet.
    // Return 0 to go on, -1 to abort.
    virtual int filePlaced(const std::string& cabinetName, const std::string& storedName,
                           uint32_t size, bool continuation);

    // Name (without folder) of the cabinet with the given number, asked when
    // the current cabinet is full. Return false to fail.
    virtual bool nextCabinet(int number, std::string& name);

    // Progress. Return 0 to go on, -1 to abort.
    virtual int status(CabStatus type, uint32_t a, uint32_t b);

    // Opens the source for binary reading and fills its date, time and
    // attributes. Returns nullptr when the file cannot be opened.
    // The default uses kv::platform() (openFile, fileDosTime, fileAttributes).
    virtual FILE* openFileInfo(const std::string& sourcePath, CabFileInfo& info);

    // A new unique temporary file name; empty on failure.
    // The default asks kv::platform() for one in its temporary folder with
    // the prefix "xx".
    virtual std::string tempFileName();
};

// How the data blocks of every folder are stored.
enum class CabCompression {
    Mszip,  // deflate blocks of at most 32 KiB, the history carried across blocks
    None,   // the bytes as they are: a reader copies instead of inflating
};

// Largest MS-DOS name length the writer accepts for a stored name.
constexpr size_t kMaxStoredName = 255;

// True when `name` may be stored: non-empty, at most kMaxStoredName
// characters, and a plain file name (no '\\', '/', ':', no "." or ".." name).
bool isSafeStoredName(const std::string& name);

class CabWriterImpl;

class CabWriter {
public:
    CabWriter();
    ~CabWriter();
    CabWriter(const CabWriter&) = delete;
    CabWriter& operator=(const CabWriter&) = delete;

    // Number of compression threads; 0 (default) = one per core. Set before
    // create(); the output does not depend on it.
    void setThreads(unsigned threads);
    // zlib compression level 1..9 (default 5: with the history carried across
    // blocks its output is smaller than level 6 without it, and much faster).
    void setLevel(int level);
    // Compression type of every folder (default MSZIP). Set before create().
    void setCompression(CabCompression compression);

    // create: `callbacks` must outlive the writer (until destroy()).
    bool create(const CabParams& params, CabWriterCallbacks* callbacks);
    // Adds one file under `storedName`. `executable` sets the execute bit
    // of the stored attributes (0x40).
    bool addFile(const std::string& sourcePath, const std::string& storedName, bool executable);
    // Ends the current folder: the next file starts a new compression folder.
    bool flushFolder();
    // Ends the current cabinet and writes it. With `getNextCabinet` the next
    // file starts a new cabinet of the set.
    bool flushCabinet(bool getNextCabinet = false);
    // Releases everything; an unflushed cabinet is dropped and the temporary
    // file is deleted. False when the writer was never created or the
    // temporary file could not be removed.
    bool destroy();

    CabError error() const;
    // Run-time error number (errno) that came with the error, 0 if none.
    int errorNumber() const;

private:
    std::unique_ptr<CabWriterImpl> impl_;
};

}  // namespace cab
}  // namespace kv
