// Cabinet decompressor: reads cabinets and cabinet sets of the Microsoft
// Cabinet format (stored and MSZIP folders), streaming: a cabinet is never
// read into memory as a whole, only its directory and one data block at a time.
//
// Operation set: create, isCabinet, copy (with notifications), destroy.
//
// Hostile input is expected: every offset, size and count is checked against
// the file, every data block's checksum is verified (when present), stored
// names that are paths are refused, and a file whose data cannot be produced
// exactly is reported as an error, never written short or wrong without one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/function_ref.h"

namespace kv {
namespace cab {

// Error record of the decompressor (the values follow the cabinet SDK's).
enum class CabReadError {
    None = 0,
    CabinetNotFound = 1,   // the cabinet file could not be opened
    NotACabinet = 2,       // no "MSCF" signature, or a header that cannot be
    UnknownVersion = 3,    // format version other than 1.3
    CorruptCabinet = 4,    // an offset, size, count or checksum does not fit
    AllocFail = 5,
    BadCompressionType = 6,  // a compression other than none and MSZIP
    DecompressFail = 7,    // the compressed data does not decode
    TargetFile = 8,        // writing an extracted file failed
    ReserveMismatch = 9,
    WrongCabinet = 10,     // the next cabinet is not the one of the set
    UserAbort = 11,        // a notification returned -1
    BadName = 12,          // a stored name is a path, or empty
};

const char* cabReadErrorText(CabReadError e);

// An output handle as the notifications exchange it: a FILE* carried in an
// integer. 0 means "skip this file", -1 "abort".
using CabHandle = intptr_t;

inline FILE* cabHandleFile(CabHandle h) { return reinterpret_cast<FILE*>(h); }
inline CabHandle cabFileHandle(FILE* f) { return reinterpret_cast<CabHandle>(f); }

// What is known about a cabinet after isCabinet().
struct CabInfo {
    uint32_t cabinetSize = 0;
    uint16_t folderCount = 0;
    uint16_t fileCount = 0;
    uint16_t setId = 0;
    uint16_t cabinetIndex = 0;  // position in the set, 0 for the first
    bool hasReserve = false;
    bool hasPrev = false;       // continues a previous cabinet
    bool hasNext = false;       // is continued by a next cabinet
};

enum class CabNotify {
    CabinetInfo,    // a cabinet was opened: name, diskName (of the next), folder; return 0 or -1
    PartialFile,    // a file continued from a cabinet before the first one copied; return 0 or -1
    CopyFile,       // name, size, date, time, attribs; return a handle, 0 to skip, -1 to abort
    CloseFileInfo,  // handle (close it), name, date, time, attribs; return 1 (true) or 0 (failure)
    NextCabinet,    // name, diskName, folder (may be changed), error; return 0 to go on, -1 to abort
    Enumerate,      // between folders; return 0 or -1
};

struct CabNotification {
    CabNotify type = CabNotify::CabinetInfo;
    std::string name;      // stored file name, or the next cabinet's name
    std::string diskName;  // disk of the next cabinet
    std::string folder;    // NextCabinet: where the next cabinet is opened; the
                           // callback may change it (ends with a separator)
    uint32_t size = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    uint16_t attribs = 0;  // as stored (not masked)
    bool execute = false;  // CloseFileInfo: the stored execute bit (0x40)
    CabHandle handle = 0;  // CloseFileInfo: the handle that CopyFile returned
    uint16_t setId = 0;
    uint16_t cabinetIndex = 0;
    // NextCabinet: None on the first request, otherwise why the cabinet
    // offered last time could not be used.
    CabReadError error = CabReadError::None;
};

using CabNotifyFn = FunctionRef<CabHandle(CabNotification&)>;

class CabReaderImpl;

class CabReader {
public:
    CabReader();
    ~CabReader();
    CabReader(const CabReader&) = delete;
    CabReader& operator=(const CabReader&) = delete;

    bool create();
    // True when `file` (opened for binary reading, positioned anywhere) holds
    // a cabinet; fills `info`. The caller closes the file.
    bool isCabinet(FILE* file, CabInfo& info);
    // Extracts the files of the cabinet `cabinetFolder + cabinetName`. When a
    // file or folder continues into the next cabinet of the set, the next
    // cabinet is opened (after a NextCabinet notification) and copying goes
    // on through it, so a copy started at the first cabinet extracts the whole
    // set. True when every file was handled (extracted or skipped by the
    // callback).
    bool copy(const std::string& cabinetName, const std::string& cabinetFolder,
              const CabNotifyFn& notify);
    bool destroy();

    CabReadError error() const;

private:
    std::unique_ptr<CabReaderImpl> impl_;
};

// Helpers for the notifications, through kv::platform():
// opens `path` for binary writing (create or replace); -1 when it cannot.
CabHandle cabOpenOutput(const std::string& path);
// Closes the handle, then sets the file's last-write time from the MS-DOS date
// and time (local time) and its attributes to `attribs` & 0x27. False when the
// close failed (a write error surfaced); time and attribute failures are
// ignored, as they are on the real system.
bool cabCloseOutput(CabHandle handle, const std::string& path, uint16_t date, uint16_t time,
                    uint16_t attribs);

// Extracts a whole set, starting at `cabinetPath`, into `destFolder` (ends
// with a separator). Next cabinets are looked for beside the first one; a
// missing one fails the copy. Returns the reader's error (None on success).
CabReadError extractCabinetSet(const std::string& cabinetPath, const std::string& destFolder);

}  // namespace cab
}  // namespace kv
