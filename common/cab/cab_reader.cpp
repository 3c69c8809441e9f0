/*
 * Unpacks cabinets, and sets of cabinets that continue each other, reporting each step through a
 * caller's callback. A copy parses the first cabinet's directory into memory, walks its files in
 * order, asks the callback for an output handle and writes the file's bytes from a decoded folder
 * stream. That stream is shared state: it holds one block plus up to 32 KiB of history, runs
 * forward only, and starts again when a file lies before its current block. Cabinets are chained
 * as the set is followed, either because the stream runs over a cabinet's end or because the file
 * walk reaches it. The public class forwards to the implementation and needs create() first;
 * helpers at the end open and close output files and extract a whole set.
 */
#include "common/cab/cab_reader.h"


#include <algorithm>
#include <cstring>
#include <vector>

#include "common/cab/cab_format.h"
#include "common/cab/cab_io.h"
#include "common/cab/cab_writer.h"
#include "common/cab/inflate.h"
#include "common/text.h"
#include "platform/file_handle.h"
#include "platform/platform.h"

namespace kv {
namespace cab {

using namespace fmt;

// Returns string literals, so the caller frees nothing. The return after the switch answers for a
// value outside the enumeration.
const char* cabReadErrorText(CabReadError e) {
    switch (e) {
    case CabReadError::None: return "no error";
    case CabReadError::CabinetNotFound: return "cabinet not found";
    case CabReadError::NotACabinet: return "not a cabinet";
    case CabReadError::UnknownVersion: return "unknown cabinet version";
    case CabReadError::CorruptCabinet: return "corrupt cabinet";
    case CabReadError::AllocFail: return "out of memory";
    case CabReadError::BadCompressionType: return "unsupported compression";
    case CabReadError::DecompressFail: return "data does not decompress";
    case CabReadError::TargetFile: return "an extracted file could not be written";
    case CabReadError::ReserveMismatch: return "reserved sizes differ within the set";
    case CabReadError::WrongCabinet: return "not the next cabinet of the set";
    case CabReadError::UserAbort: return "stopped by the caller";
    case CabReadError::BadName: return "a stored name is not a plain file name";
    }
    return "unknown error";
}

namespace {

// Asking again for a next cabinet ends after this many refusals, so that a
// callback that always says "go on" cannot loop for ever.
constexpr int kMaxNextCabinetAsks = 1000;
constexpr size_t kStreamBuffer = 64 * 1024;
// Marks an unknown position. Block offsets are built from 32-bit fields, so none can reach this
// all-ones 64-bit value.
constexpr uint64_t kNoPosition = ~uint64_t(0);

struct RFolder {
    uint32_t dataOffset = 0;
    uint16_t blocks = 0;
    uint16_t comp = 0;
};

// One directory entry. `start` and `size` count uncompressed bytes within the folder, and `folder`
// is either an index into Cabinet::folders or one of the three continuation values.
struct RFile {
    std::string name;
    uint32_t size = 0, start = 0;
    uint16_t folder = 0, date = 0, time = 0, attribs = 0;
};

// Both helpers accept kContinuedPrevAndNext, since a file that spans a whole cabinet comes from
// the previous one and also goes on into the next.
bool isFromPrev(uint16_t f) { return f == kContinuedFromPrev || f == kContinuedPrevAndNext; }
bool isToNext(uint16_t f) { return f == kContinuedToNext || f == kContinuedPrevAndNext; }

// One parsed cabinet of the set. The directory stays in memory after `file` is closed, so a
// released cabinet can still be listed and is reopened by `path` only when its data is needed.
struct Cabinet {
    std::string name;
    std::string path;   // as opened, to open it again after it was released
    FileHandle file;    // closed while the stream reads no more of it
    uint32_t size = 0;  // cbCabinet
    CabInfo info;
    std::string prevName, prevDisk, nextName, nextDisk;
    uint16_t reserveHeader = 0;
    uint8_t reserveFolder = 0, reserveData = 0;
    std::vector<RFolder> folders;
    std::vector<RFile> files;
    bool fromPrev = false;  // some file continues from the previous cabinet
    bool toNext = false;    // some file continues into the next cabinet
    uint64_t blockReadEnd = kNoPosition;  // where the last data block read ended
};

// A short read counts as failure, so callers never use a partly filled buffer.
bool readExact(FILE* f, void* buf, size_t n) { return std::fread(buf, 1, n, f) == n; }

// Data blocks are read one after another in large runs: a larger buffer than
// the run-time library's 4 KiB saves most read calls, which cost a round trip
// to the system each.
FILE* openCabinetFile(const std::string& path) {
    FILE* f = platform().openFile(path, "rb");
    if (f) std::setvbuf(f, nullptr, _IOFBF, kStreamBuffer);
    return f;
}

// Seeking to where the file already stands would still throw the read buffer
// away, once for every block.
bool seekToBlock(Cabinet& c, FILE* f, uint64_t offset) {
    // When blocks follow each other without a gap, the next offset equals the end of the last read
    // and the seek is skipped. For a block ending at 5000, a request for 5000 reads straight on.
    const bool there = c.blockReadEnd == offset;
    c.blockReadEnd = kNoPosition;  // until this block has been read whole
    return there || seek64(f, offset);
}

// Reads a zero-terminated string of at most kMaxName characters that ends
// before `limit`.
bool readString(FILE* f, uint64_t& pos, uint32_t limit, std::string& out) {
    // `pos` must equal the file position on entry and is advanced with every byte read. A string
    // of 255 characters and its zero passes; a 256th character fails.
    out.clear();
    for (;;) {
        if (pos >= limit) return false;
        int c = std::fgetc(f);
        if (c == EOF) return false;
        ++pos;
        if (c == 0) return true;
        if (out.size() >= kMaxName) return false;
        out.push_back(static_cast<char>(c));
    }
}

// Reads and checks the header (and with `directory` the folders and files).
CabReadError parseCabinet(FILE* f, Cabinet& c, bool directory) {
    // streamSize also rewinds the file, which the header read below relies on.
    uint64_t fileSize = 0;
    if (!streamSize(f, fileSize)) return CabReadError::NotACabinet;
    uint8_t h[kHeaderSize];
    if (!readExact(f, h, kHeaderSize) || std::memcmp(h + header::kSignature, kSignature, sizeof kSignature) != 0)
        return CabReadError::NotACabinet;
    if (h[header::kVersionMajor] != kVersionMajor || h[header::kVersionMinor] != kVersionMinor)
        return CabReadError::UnknownVersion;
    c.size = get32(h + header::kCabinetSize);
    uint32_t coffFiles = get32(h + header::kFilesOffset);
    uint16_t nFolders = get16(h + header::kFolderCount);
    uint16_t nFiles = get16(h + header::kFileCount);
    uint16_t flags = get16(h + header::kFlags);
    // The stated size may be smaller than the file, so data after the cabinet is tolerated, but
    // never larger. Later bounds are checked against c.size instead of the file's length.
    if (c.size < kHeaderSize || c.size > fileSize) return CabReadError::CorruptCabinet;
    c.info.cabinetSize = c.size;
    c.info.folderCount = nFolders;
    c.info.fileCount = nFiles;
    c.info.setId = get16(h + header::kSetId);
    c.info.cabinetIndex = get16(h + header::kCabinetIndex);
    c.info.hasPrev = (flags & kFlagPrev) != 0;
    c.info.hasNext = (flags & kFlagNext) != 0;
    c.info.hasReserve = (flags & kFlagReserve) != 0;
    uint64_t pos = kHeaderSize;
    if (c.info.hasReserve) {
        uint8_t r[kHeaderReserveFields];
        if (pos + sizeof r > c.size || !readExact(f, r, sizeof r)) return CabReadError::CorruptCabinet;
        pos += sizeof r;
        c.reserveHeader = get16(r);
        c.reserveFolder = r[2];
        c.reserveData = r[3];
        if (c.reserveHeader > 60000 || pos + c.reserveHeader > c.size ||
            !seek64(f, pos + c.reserveHeader))
            return CabReadError::CorruptCabinet;
        pos += c.reserveHeader;
    }
    if (c.info.hasPrev && (!readString(f, pos, c.size, c.prevName) || !readString(f, pos, c.size, c.prevDisk)))
        return CabReadError::CorruptCabinet;
    if (c.info.hasNext && (!readString(f, pos, c.size, c.nextName) || !readString(f, pos, c.size, c.nextDisk)))
        return CabReadError::CorruptCabinet;
    // Identification stops here, with `info` filled and the folder and file lists still empty.
    if (!directory) return CabReadError::None;

    const uint64_t folderEntry = kFolderSize + c.reserveFolder;
    // Checked in 64 bits before the list is sized, so a folder count that cannot fit in the
    // cabinet allocates nothing.
    if (pos + folderEntry * nFolders > c.size) return CabReadError::CorruptCabinet;
    c.folders.resize(nFolders);
    for (RFolder& fo : c.folders) {
        uint8_t b[kFolderSize];
        if (!readExact(f, b, kFolderSize)) return CabReadError::CorruptCabinet;
        fo.dataOffset = get32(b + folder::kDataStart);
        fo.blocks = get16(b + folder::kBlockCount);
        fo.comp = get16(b + folder::kCompression);
        // Only kFolderSize bytes of the entry were read; the seek skips the reserved bytes behind
        // them to reach the next entry.
        if (c.reserveFolder && !seek64(f, pos + folderEntry)) return CabReadError::CorruptCabinet;
        pos += folderEntry;
        if (fo.dataOffset < kHeaderSize || fo.dataOffset > c.size) return CabReadError::CorruptCabinet;
        // Each block needs at least its 8-byte header, so 100 blocks need 800 bytes between the
        // data start and the cabinet's end.
        if (fo.blocks > 0 && uint64_t(fo.dataOffset) + kDataSize * fo.blocks > c.size)
            return CabReadError::CorruptCabinet;
        uint16_t type = fo.comp & kCompMask;
        if (type != kCompNone && type != kCompMszip) return CabReadError::BadCompressionType;
    }
    // An unusable file offset matters only when there are files to read; a cabinet without files
    // is accepted with whatever offset it states.
    if (coffFiles < kHeaderSize || coffFiles >= c.size || !seek64(f, coffFiles))
        return nFiles == 0 ? CabReadError::None : CabReadError::CorruptCabinet;
    pos = coffFiles;
    // The smallest entry is 16 bytes and the zero of an empty name, so 10 files need at least 170
    // bytes. Longer names are checked one by one in the loop.
    if (pos + uint64_t(kFileSize + 1) * nFiles > c.size) return CabReadError::CorruptCabinet;
    c.files.resize(nFiles);
    for (RFile& fi : c.files) {
        uint8_t b[kFileSize];
        if (pos + kFileSize > c.size || !readExact(f, b, kFileSize)) return CabReadError::CorruptCabinet;
        pos += kFileSize;
        fi.size = get32(b + file::kSize);
        fi.start = get32(b + file::kFolderStart);
        fi.folder = get16(b + file::kFolderIndex);
        fi.date = get16(b + file::kDate);
        fi.time = get16(b + file::kTime);
        fi.attribs = get16(b + file::kAttributes);
        if (!readString(f, pos, c.size, fi.name)) return CabReadError::CorruptCabinet;
        // Added in 64 bits, because two 32-bit values could wrap and slip under the limit.
        if (uint64_t(fi.start) + fi.size > kFolderMax) return CabReadError::CorruptCabinet;
        // A continuation value requires a neighbouring cabinet and at least one folder here. copy
        // depends on the latter when it takes folders.size() - 1 as the index of the last folder.
        if (isFromPrev(fi.folder)) {
            if (!c.info.hasPrev || nFolders == 0) return CabReadError::CorruptCabinet;
            c.fromPrev = true;
        }
        if (isToNext(fi.folder)) {
            if (!c.info.hasNext || nFolders == 0) return CabReadError::CorruptCabinet;
            c.toNext = true;
        }
        // Values below the continuation range are plain indexes and have to name an existing
        // folder, since later code indexes `folders` without checking.
        if (fi.folder < kContinuedFromPrev && fi.folder >= nFolders) return CabReadError::CorruptCabinet;
    }
    return CabReadError::None;
}

}  // namespace

// ---------------------------------------------------------------------------

class CabReaderImpl {
public:
    bool copy(const std::string& name, const std::string& folder, const CabNotifyFn& notify);
    bool isCabinet(FILE* f, CabInfo& info);

    CabReadError error = CabReadError::None;

private:
    // Keeps the first error, so an outer caller that reports a follow-up failure does not hide the
    // cause. Returning false lets callers write `return fail(...)`.
    bool fail(CabReadError e) {
        if (error == CabReadError::None) error = e;
        return false;
    }
    Cabinet* openCabinet(const std::string& path, CabReadError& why);
    FILE* cabFile(size_t index);
    void releaseBefore(size_t index);
    Cabinet* nextCabinet(size_t index);
    bool notifyCabinet(const Cabinet& c);
    bool extract(size_t ci, uint16_t folder, const RFile& file, FILE* out);
    // the folder stream
    bool beginStream(size_t ci, uint16_t folder);
    bool readBlock();
    bool streamTo(uint64_t offset);

    // Set by copy from its argument and used only while copy runs; the callback is not owned.
    const CabNotifyFn* notify_ = nullptr;
    // Folder prefix for opening cabinets. The callback may replace it when asked for a next
    // cabinet, and the new value then holds for later ones too.
    std::string folder_;
    // The set in order, with chain_[i + 1] following chain_[i]. The cabinets are held by pointer
    // so that references to one, and to its files, stay valid when extract adds another to the
    // chain.
    std::vector<std::unique_ptr<Cabinet>> chain_;

    // decoding state of one folder, possibly running over several cabinets
    bool streamOpen_ = false;
    // The cabinet and folder where the stream began identify it: extract compares them to decide
    // whether it can go on decoding. curCab_ and curFolder_ tell where the next block is read and
    // move ahead of the origin when a folder spans cabinets.
    size_t originCab_ = 0;
    uint16_t originFolder_ = 0;
    size_t curCab_ = 0;
    uint16_t curFolder_ = 0;
    uint16_t comp_ = 0;
    // Blocks still unread in the current cabinet's part of the folder; at zero, readBlock looks
    // for a continuation in the next cabinet.
    uint32_t blocksLeft_ = 0;
    uint64_t nextBlock_ = 0;
    uint64_t pos_ = 0;  // folder offset of out_[0]
    uint32_t outLen_ = 0;
    // win_ holds the history (the last 32 KiB of the folder's output, ending
    // at kBlockMax) followed by the block being decoded, so back-references
    // into the previous blocks are plain offsets; out_ points at the block.
    std::vector<uint8_t> in_, win_;
    uint8_t* out_ = nullptr;
    uint32_t histLen_ = 0;

public:
    // win_ is 65536 bytes with out_ at 32768, leaving room for a full history before it and a full
    // block after it. Neither vector is resized later, so out_ stays valid.
    CabReaderImpl() : in_(kInputMax), win_(2 * kBlockMax) { out_ = win_.data() + kBlockMax; }
    bool ok() const { return !in_.empty() && out_ != nullptr; }
};

bool CabReaderImpl::isCabinet(FILE* f, CabInfo& info) {
    info = CabInfo();
    // The FILE stays the caller's: it is not stored in the Cabinet, so it is left open, though its
    // position has moved.
    if (!f || !seek64(f, 0)) return fail(CabReadError::NotACabinet);
    Cabinet c;
    CabReadError e = parseCabinet(f, c, false);
    if (e != CabReadError::None) return fail(e);
    info = c.info;
    return true;
}

Cabinet* CabReaderImpl::openCabinet(const std::string& path, CabReadError& why) {
    // On success `why` is None and the caller takes ownership of the returned cabinet; on failure
    // the unique_ptr closes the file and null is returned.
    std::unique_ptr<Cabinet> c(new Cabinet);
    c->file.reset(openCabinetFile(path));
    if (!c->file) {
        why = CabReadError::CabinetNotFound;
        return nullptr;
    }
    c->path = path;
    why = parseCabinet(c->file.get(), *c, true);
    if (why != CabReadError::None) return nullptr;
    return c.release();
}

FILE* CabReaderImpl::cabFile(size_t index) {
    Cabinet& c = *chain_[index];
    // Reopens a cabinet that was released earlier. A new handle stands at the file's start, so the
    // remembered read position must be dropped. The result is null if the reopening fails, which
    // readBlock checks.
    if (!c.file) {
        c.file.reset(openCabinetFile(c.path));
        c.blockReadEnd = kNoPosition;
    }
    return c.file.get();
}

// Cabinets before `index` that the stream no longer reads are closed, so a
// long set never holds many files open; a later restart opens them again.
void CabReaderImpl::releaseBefore(size_t index) {
    // With an open stream that began in cabinet 1 and index 3, only cabinet 0 is closed, because
    // another file of that folder may restart the stream at cabinet 1.
    size_t keep = streamOpen_ ? std::min(index, originCab_) : index;
    for (size_t j = 0; j < keep; ++j) chain_[j]->file.reset();
}

bool CabReaderImpl::notifyCabinet(const Cabinet& c) {
    CabNotification n;
    n.type = CabNotify::CabinetInfo;
    n.name = c.nextName;
    n.diskName = c.nextDisk;
    n.folder = folder_;
    n.setId = c.info.setId;
    n.cabinetIndex = c.info.cabinetIndex;
    // These values describe the opened cabinet, but the names are those of the cabinet after it,
    // and are empty when none follows.
    if ((*notify_)(n) == -1) return fail(CabReadError::UserAbort);
    return true;
}

// The cabinet after chain_[index], opened (once) after asking the caller.
Cabinet* CabReaderImpl::nextCabinet(size_t index) {
    // The stream may already have opened this cabinet while following a split folder; the file
    // walk then reuses it without asking again.
    if (index + 1 < chain_.size()) return chain_[index + 1].get();
    const Cabinet& cur = *chain_[index];
    if (!cur.info.hasNext) {
        fail(CabReadError::CorruptCabinet);
        return nullptr;
    }
    // The name comes from the cabinet itself and is joined to a folder below, so it must be a
    // plain file name that cannot lead elsewhere.
    if (!isSafeStoredName(cur.nextName)) {
        fail(CabReadError::BadName);
        return nullptr;
    }
    CabReadError why = CabReadError::None;
    for (int ask = 0; ask < kMaxNextCabinetAsks; ++ask) {
        CabNotification n;
        n.type = CabNotify::NextCabinet;
        n.name = cur.nextName;
        n.diskName = cur.nextDisk;
        n.folder = folder_;
        n.setId = cur.info.setId;
        n.cabinetIndex = static_cast<uint16_t>(cur.info.cabinetIndex + 1);
        // None on the first ask; afterwards the reason the last attempt was refused, so the
        // callback can tell a first request from a retry.
        n.error = why;
        if ((*notify_)(n) == -1) {
            fail(CabReadError::UserAbort);
            return nullptr;
        }
        folder_ = n.folder;
        std::unique_ptr<Cabinet> c(openCabinet(folder_ + cur.nextName, why));
        if (!c) continue;
        // The set number has to match and the index has to be exactly one higher, so a cabinet of
        // another set or one out of order is refused and the caller is asked again.
        if (c->info.setId != cur.info.setId || c->info.cabinetIndex != cur.info.cabinetIndex + 1 ||
            !c->info.hasPrev) {
            why = CabReadError::WrongCabinet;
            continue;
        }
        c->name = cur.nextName;
        // The cabinet joins the chain only after the callback accepts it; on an abort the
        // unique_ptr closes it.
        if (!notifyCabinet(*c)) return nullptr;
        chain_.emplace_back(c.release());
        return chain_.back().get();
    }
    fail(why);
    return nullptr;
}

bool CabReaderImpl::beginStream(size_t ci, uint16_t folder) {
    // Only resets the state; no data is read until readBlock. Clearing the history matters because
    // a folder's first block cannot refer back to another folder's output.
    const RFolder& fo = chain_[ci]->folders[folder];
    streamOpen_ = true;
    originCab_ = curCab_ = ci;
    originFolder_ = curFolder_ = folder;
    comp_ = fo.comp & kCompMask;
    blocksLeft_ = fo.blocks;
    nextBlock_ = fo.dataOffset;
    pos_ = 0;
    outLen_ = 0;
    histLen_ = 0;
    return true;
}

// Decodes the next data block of the stream into out_, following the folder
// into the next cabinet when it continues there.
bool CabReaderImpl::readBlock() {
    // `total` counts the compressed bytes gathered in in_, over more than one pass when the block
    // is split between cabinets.
    uint32_t total = 0;
    uint16_t uncomp = 0;
    for (;;) {
        if (blocksLeft_ == 0) {
            Cabinet& c = *chain_[curCab_];
            // Only a cabinet's last folder can go on in the next one. A request for data past the
            // end of any other folder means the directory promised more than the blocks hold.
            if (curFolder_ + 1u != c.folders.size() || !c.toNext) return fail(CabReadError::CorruptCabinet);
            Cabinet* n = nextCabinet(curCab_);
            if (!n) return false;
            // The next cabinet must agree that it continues the folder and must use the same
            // compression, since comp_ and the history carry over unchanged.
            if (!n->fromPrev || n->folders.empty() || (n->folders[0].comp & kCompMask) != comp_)
                return fail(CabReadError::CorruptCabinet);
            ++curCab_;
            curFolder_ = 0;
            blocksLeft_ = n->folders[0].blocks;
            nextBlock_ = n->folders[0].dataOffset;
            continue;
        }
        Cabinet& c = *chain_[curCab_];
        FILE* cf = cabFile(curCab_);
        uint8_t h[kDataSize];
        if (!cf || nextBlock_ + kDataSize + c.reserveData > c.size || !seekToBlock(c, cf, nextBlock_) ||
            !readExact(cf, h, kDataSize))
            return fail(CabReadError::CorruptCabinet);
        uint32_t sum = get32(h + data::kChecksum);
        uint16_t cbData = get16(h + data::kCompressedBytes);
        uncomp = get16(h + data::kUncompressedBytes);
        uint64_t dataAt = nextBlock_ + kDataSize + c.reserveData;
        // The first test keeps the read inside the cabinet, the second inside in_, where the parts
        // of a split block are appended to each other.
        if (dataAt + cbData > c.size || total + cbData > kInputMax) return fail(CabReadError::CorruptCabinet);
        if ((c.reserveData && !seek64(cf, dataAt)) || !readExact(cf, in_.data() + total, cbData))
            return fail(CabReadError::CorruptCabinet);
        c.blockReadEnd = dataAt + cbData;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // the fuzzer could hardly reach the decoder otherwise
        // A stored checksum of zero means none was recorded and is not compared. Each part of a
        // split block is checked alone, hence the start at in_ + total.
        if (sum != 0 && blockChecksum(checksum(in_.data() + total, cbData, 0), cbData, uncomp) != sum)
            return fail(CabReadError::CorruptCabinet);
#else
        (void)sum;
#endif
        total += cbData;
        nextBlock_ = dataAt + cbData;
        --blocksLeft_;
        // An uncompressed size of zero marks a part whose rest follows, so the loop goes on to
        // fetch it; the last part states the size of the whole block.
        if (uncomp != 0) break;
        // A block split between cabinets: the rest is the first block of the
        // next cabinet's first folder.
        if (blocksLeft_ != 0) return fail(CabReadError::CorruptCabinet);
    }
    if (uncomp > kBlockMax) return fail(CabReadError::CorruptCabinet);
    // Moves past the previous block before out_ is overwritten. outLen_ stays zero until the new
    // block is complete, so a failed decode never counts as output.
    pos_ += outLen_;
    outLen_ = 0;
    if (comp_ == kCompNone) {
        if (total != uncomp) return fail(CabReadError::CorruptCabinet);
        std::memcpy(out_, in_.data(), uncomp);
    } else {
        // Each MSZIP block opens with the two bytes 'CK', and the deflate data follows them.
        if (total < 2 || in_[0] != 'C' || in_[1] != 'K') return fail(CabReadError::DecompressFail);
        // A block decodes to exactly the size it states; data that simply
        // stops there without a final block is accepted, as zlib did.
        size_t produced = 0;
        // The output buffer begins at the history, so its limit is histLen_ plus the block. With
        // 32768 bytes of history and a block of 1000 the limit is 33768, within win_.
        InflateStatus st =
            rawInflate(in_.data() + 2, total - 2, out_ - histLen_, histLen_, histLen_ + size_t(uncomp), produced);
        if (st == InflateStatus::Damaged || produced != uncomp) return fail(CabReadError::DecompressFail);
    }
    outLen_ = uncomp;
    // the last 32 KiB of output become the next block's history, ending at out_
    uint32_t keep = std::min<uint32_t>(histLen_ + uncomp, kBlockMax);
    // With a full history and a block of 1000 bytes, the window slides down by 1000. The ranges
    // can overlap, hence memmove. The target ends at out_, so the decoded block itself stays
    // intact for extract to write from.
    std::memmove(out_ - keep, out_ + uncomp - keep, keep);
    histLen_ = keep;
    return true;
}

// Decodes until out_ holds the byte at `offset` (or ends exactly there).
bool CabReaderImpl::streamTo(uint64_t offset) {
    // Skips over data that no requested file needs. It must still be decoded, because later blocks
    // may refer back to it.
    while (pos_ + outLen_ < offset)
        if (!readBlock()) return false;
    return true;
}

bool CabReaderImpl::extract(size_t ci, uint16_t folder, const RFile& file, FILE* out) {
    // The stream a file belongs to starts where its folder first began.
    size_t oc = ci;
    uint16_t of = folder;
    // Steps back while the folder is the first of a cabinet that continues the one before. From
    // folder 0 of cabinet 2, with three folders in cabinet 1, it arrives at folder 2 of cabinet 1
    // and stops there, as that index is not 0.
    while (of == 0 && oc > 0 && chain_[oc]->fromPrev && chain_[oc - 1]->toNext) {
        --oc;
        of = static_cast<uint16_t>(chain_[oc]->folders.size() - 1);
    }
    if (file.size == 0) return true;  // nothing to decode
    // Going on with the open stream is possible as long as the file does not start before the
    // block in out_. Files stored in ascending order thus decode a folder once; one that lies
    // further back restarts it.
    if (!streamOpen_ || originCab_ != oc || originFolder_ != of || pos_ > file.start)
        beginStream(oc, of);
    if (!streamTo(file.start)) return false;
    uint64_t at = file.start;
    uint64_t end = uint64_t(file.start) + file.size;
    while (at < end) {
        if (at >= pos_ + outLen_ && !readBlock()) return false;
        if (at < pos_) return fail(CabReadError::CorruptCabinet);
        // With pos_ at 32768, a full block and a file starting at 40000, copying begins 7232 bytes
        // into out_ and takes at most 25536 bytes before the next block is read.
        uint64_t from = at - pos_;
        uint64_t n = std::min<uint64_t>(end - at, outLen_ - from);
        if (n > 0 && std::fwrite(out_ + from, 1, n, out) != n) return fail(CabReadError::TargetFile);
        at += n;
    }
    return true;
}

bool CabReaderImpl::copy(const std::string& name, const std::string& folder, const CabNotifyFn& notify) {
    error = CabReadError::None;
    notify_ = &notify;
    folder_ = folder;
    // Drops whatever an earlier copy left, so one reader can unpack several sets in turn.
    chain_.clear();
    streamOpen_ = false;

    CabReadError why = CabReadError::None;
    std::unique_ptr<Cabinet> first(openCabinet(folder + name, why));
    if (!first) return fail(why);
    first->name = name;
    if (!notifyCabinet(*first)) return false;
    chain_.emplace_back(first.release());

    bool ok = true;
    for (size_t ci = 0; ok; ++ci) {
        Cabinet& c = *chain_[ci];
        // True when this cabinet's first folder is the continuation of one already followed, so
        // its stream can be decoded from the beginning.
        bool chained = ci > 0 && chain_[ci - 1]->toNext && c.fromPrev;
        for (size_t i = 0; i < c.files.size() && ok; ++i) {
            const RFile& f = c.files[i];
            uint16_t fi = f.folder;
            // A file that goes on into the next cabinet lies in this cabinet's last folder;
            // readBlock follows it from there.
            if (fi == kContinuedToNext) fi = static_cast<uint16_t>(c.folders.size() - 1);
            // Without the earlier cabinet the start of the first folder is missing. That rules out
            // files continued from it and also files lying wholly in that folder, as their blocks
            // need the earlier history.
            bool partial = isFromPrev(f.folder) || (fi == 0 && c.fromPrev && !chained);
            if (isFromPrev(f.folder) && chained) continue;  // extracted with the previous cabinet
            CabNotification n;
            n.name = f.name;
            n.size = f.size;
            n.date = f.date;
            n.time = f.time;
            n.attribs = f.attribs;
            n.setId = c.info.setId;
            n.cabinetIndex = c.info.cabinetIndex;
            if (partial) {
                n.type = CabNotify::PartialFile;
                n.name = f.name;
                n.diskName = c.prevDisk;
                // A partial file is only reported and then passed over; unless the callback
                // answers -1, the walk continues with the next file.
                if (notify(n) == -1) ok = fail(CabReadError::UserAbort);
                continue;
            }
            // Checked before the callback sees a CopyFile request, so a callback that joins the
            // name to a folder receives no separators, drive colon or parent reference.
            if (!isSafeStoredName(f.name)) {
                ok = fail(CabReadError::BadName);
                break;
            }
            n.type = CabNotify::CopyFile;
            // The answer steers the copy: -1 stops it, 0 skips the file without decoding, and any
            // other value has to be a handle that wraps an open FILE.
            CabHandle h = notify(n);
            if (h == -1) {
                ok = fail(CabReadError::UserAbort);
                break;
            }
            if (h == 0) continue;
            FILE* out = cabHandleFile(h);
            if (!extract(ci, fi, f, out)) {
                // On failure the reader closes the file itself, since the callback gets no
                // CloseFileInfo for it. The incomplete file is left on disk.
                std::fclose(out);
                ok = false;
                break;
            }
            // From here the callback owns the handle and has to close it. A return of 0 reports
            // failure and ends the copy.
            n.type = CabNotify::CloseFileInfo;
            n.handle = h;
            n.execute = (f.attribs & kAttrExec) != 0;
            if (notify(n) == 0) ok = fail(CabReadError::UserAbort);
        }
        if (!ok || !chain_[ci]->info.hasNext) break;
        // Done before the next cabinet is opened, so the finished one is closed first unless the
        // open stream still needs it.
        releaseBefore(ci + 1);
        if (!nextCabinet(ci)) ok = false;
    }
    // Closes the remaining cabinets on success and failure alike; only `error` outlives the call.
    chain_.clear();
    streamOpen_ = false;
    return ok;
}

// ---------------------------------------------------------------------------

CabReader::CabReader() : impl_(nullptr) {}
// Defined here, where CabReaderImpl is a complete type, as destroying the object behind the
// pointer requires.
CabReader::~CabReader() = default;

bool CabReader::create() {
    impl_.reset(new CabReaderImpl);
    return impl_->ok();
}
// Before create() or after destroy(), this and copy return false, and error() reports AllocFail.
bool CabReader::isCabinet(FILE* file, CabInfo& info) { return impl_ && impl_->isCabinet(file, info); }
bool CabReader::copy(const std::string& cabinetName, const std::string& cabinetFolder,
                     const CabNotifyFn& notify) {
    return impl_ && impl_->copy(cabinetName, cabinetFolder, notify);
}
// Returns whether there was a reader to destroy, so a second call returns false.
bool CabReader::destroy() {
    bool was = impl_ != nullptr;
    impl_.reset();
    return was;
}
CabReadError CabReader::error() const { return impl_ ? impl_->error : CabReadError::AllocFail; }

CabHandle cabOpenOutput(const std::string& path) {
    FILE* f = platform().openFile(path, "wb");
    if (!f) return CabHandle(-1);
    // The reader hands over up to a block (32 KiB) at a time: a buffer of two
    // halves the write calls, each a round trip to the system.
    std::setvbuf(f, nullptr, _IOFBF, kStreamBuffer);
    return cabFileHandle(f);
}

bool cabCloseOutput(CabHandle handle, const std::string& path, uint16_t date, uint16_t time,
                    uint16_t attribs) {
    if (handle == 0 || handle == -1) return false;
    FILE* f = cabHandleFile(handle);
    Platform& p = platform();
    // Through the open file: opening it again by name costs more than the
    // setting itself.
    p.setOpenFileDosTime(f, date, time);
    // Buffered bytes may reach the disk only now, so a failed close means the file may be
    // incomplete and is reported as a failure.
    if (std::fclose(f) != 0) return false;
    // A file just made is marked for archiving and nothing else.
    uint32_t a = attribs & kAttrMask;
    // The mask drops the execute flag and other bits that are not file attributes. With no bits
    // left, the normal attribute is set instead, which clears the archive mark.
    if (a != kAttrArchive) p.setFileAttributes(path, a ? a : kAttrNormal);
    return true;
}

// Extracts every file of the set into destFolder, which is joined directly to each name and
// therefore has to end with a separator unless it is empty.
CabReadError extractCabinetSet(const std::string& cabinetPath, const std::string& destFolder) {
    const std::string folder = path::folder(cabinetPath);
    const std::string name = path::fileName(cabinetPath);
    bool openFailed = false;
    CabReader r;
    if (!r.create()) return CabReadError::AllocFail;
    bool ok = r.copy(name, folder, [&](CabNotification& n) -> CabHandle {
        switch (n.type) {
        case CabNotify::CopyFile: {
            CabHandle h = cabOpenOutput(destFolder + n.name);
            // copy knows a -1 only as a stop by the caller, so the flag remembers the real reason
            // and the result becomes TargetFile below.
            if (h == -1) openFailed = true;
            return h;
        }
        case CabNotify::CloseFileInfo:
            return cabCloseOutput(n.handle, destFolder + n.name, n.date, n.time, n.attribs) ? 1 : 0;
        case CabNotify::NextCabinet:
            // Agrees to the first request for a cabinet, looked for in the same folder, and stops
            // at the second, as asking again would change nothing without a user to supply the
            // disk.
            return n.error == CabReadError::None ? 0 : -1;
        default:
            return 0;
        }
    });
    CabReadError e = ok ? CabReadError::None : r.error();
    if (!ok && openFailed) e = CabReadError::TargetFile;
    r.destroy();
    return e;
}

}  // namespace cab
}  // namespace kv
