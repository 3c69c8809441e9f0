#include "common/cab/cab_writer.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "common/cab/cab_format.h"
#include "common/cab/cab_io.h"
#include "platform/file_handle.h"
#include "platform/platform.h"

namespace kv {
namespace cab {

using namespace fmt;

const char* cabErrorText(CabError e) {
    switch (e) {
    case CabError::None: return "no error";
    case CabError::OpenFile: return "a file could not be opened";
    case CabError::ReadFile: return "a source file could not be read";
    case CabError::WriteFile: return "a cabinet could not be written";
    case CabError::TempFile: return "no temporary file could be made";
    case CabError::BadName: return "the stored name is not a plain file name";
    case CabError::TooBig: return "the data exceeds the cabinet format's limits";
    case CabError::BadParameters: return "the cabinet parameters do not allow a cabinet";
    case CabError::UserAbort: return "a callback stopped the operation";
    case CabError::Memory: return "out of memory";
    case CabError::WrongOrder: return "operation out of order";
    }
    return "unknown error";
}

// ---------------------------------------------------------------------------
// Default callbacks

int CabWriterCallbacks::filePlaced(const std::string&, const std::string&, uint32_t, bool) {
    return 0;
}

bool CabWriterCallbacks::nextCabinet(int, std::string&) { return false; }

int CabWriterCallbacks::status(CabStatus, uint32_t, uint32_t) { return 0; }

FILE* CabWriterCallbacks::openFileInfo(const std::string& sourcePath, CabFileInfo& info) {
    Platform& p = platform();
    info = CabFileInfo();
    if (!p.fileDosTime(sourcePath, info.date, info.time)) {
        info.date = 0;
        info.time = 0;
    }
    uint32_t attrs = 0;
    if (p.fileAttributes(sourcePath, attrs)) info.attribs = static_cast<uint16_t>(attrs & kAttrMask);
    return p.openFile(sourcePath, "rb");
}

std::string CabWriterCallbacks::tempFileName() {
    Platform& p = platform();
    return p.tempFileName(p.tempFolder(), "xx");
}

// ---------------------------------------------------------------------------
// Block compression

namespace {

constexpr unsigned kBatch = 32;  // blocks compressed together; fixed so the output never
                                 // depends on the number of threads
constexpr uint32_t kOutCap = kBlockMax + 1024;
constexpr uint32_t kMinPart = 64;        // smallest first piece of a folder worth starting in a cabinet
// Room kept free behind every whole block, so that whatever block comes next
// can leave at least one byte of itself in this cabinet: readers join the two
// parts of a folder that continues into the next cabinet at a split block.
constexpr uint32_t kSplitReserve = kDataSize + 1;
constexpr uint32_t kMinCabinet = 1024;   // smaller cabinets cannot hold a useful set

struct Block {
    uint8_t in[kBlockMax];
    uint8_t out[kOutCap];
    uint32_t n = 0;        // uncompressed bytes
    uint32_t start = 0;    // folder offset of the first byte
    const uint8_t* dict = nullptr;  // the 32 KiB before it, or none at a folder's start
    uint32_t outLen = 0;
    uint32_t dataSum = 0;  // checksum of out[0..outLen)
};

// Each block gets a fresh deflate state: a state reused through deflateReset
// keeps the bytes of earlier blocks in its window, and the match search can
// look at them past the end of the input, so the output would depend on which
// thread compressed which block before. A new state starts clean (zlib clears
// the window bytes the search may read). The state's buffers are pooled.
class Deflater {
public:
    explicit Deflater(int level) : level_(level) {}
    ~Deflater() {
        for (Buf& b : pool_) std::free(b.p);
    }

    // MSZIP: "CK" followed by one complete deflate stream whose history starts
    // with the previous block. Incompressible data goes into a stored block so
    // the block never exceeds the format's limit. False when zlib has no memory.
    bool compress(Block& b) {
        if (level_ == 0) return store(b);
        z_stream zs;
        std::memset(&zs, 0, sizeof zs);
        zs.zalloc = &Deflater::allocate;
        zs.zfree = &Deflater::release;
        zs.opaque = this;
        if (deflateInit2(&zs, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        b.out[0] = 'C';
        b.out[1] = 'K';
        bool ok = !b.dict || deflateSetDictionary(&zs, b.dict, kBlockMax) == Z_OK;
        if (ok) {
            zs.next_in = b.in;
            zs.avail_in = b.n;
            zs.next_out = b.out + 2;
            zs.avail_out = kOutCap - 2;
            int r = deflate(&zs, Z_FINISH);
            uint32_t len = 2 + (kOutCap - 2 - zs.avail_out);
            if (r == Z_STREAM_END && len <= b.n + 7) {
                b.outLen = len;
            } else {
                b.out[2] = 0x01;  // final block, stored
                put16(b.out + 3, static_cast<uint16_t>(b.n));
                put16(b.out + 5, static_cast<uint16_t>(~b.n));
                std::memcpy(b.out + 7, b.in, b.n);
                b.outLen = b.n + 7;
            }
            b.dataSum = checksum(b.out, b.outLen, 0);
        }
        deflateEnd(&zs);
        return ok;
    }

private:
    // The "none" type: the block's bytes as they are.
    static bool store(Block& b) {
        std::memcpy(b.out, b.in, b.n);
        b.outLen = b.n;
        b.dataSum = checksum(b.out, b.outLen, 0);
        return true;
    }

    struct Buf {
        void* p;
        size_t size;
        bool used;
    };
    static voidpf allocate(voidpf opaque, uInt items, uInt size) {
        Deflater* d = static_cast<Deflater*>(opaque);
        size_t n = static_cast<size_t>(items) * size;
        for (Buf& b : d->pool_) {
            if (!b.used && b.size == n) {
                b.used = true;
                return b.p;
            }
        }
        void* p = std::malloc(n);
        if (!p) return Z_NULL;
        d->pool_.push_back(Buf{p, n, true});
        return p;
    }
    static void release(voidpf opaque, voidpf p) {
        for (Buf& b : static_cast<Deflater*>(opaque)->pool_)
            if (b.p == p) b.used = false;
    }

    int level_;
    std::vector<Buf> pool_;
};

// Compresses a batch of blocks on all threads; the calling thread takes part.
class BlockPool {
public:
    BlockPool(unsigned threads, int level) : level_(level), main_(level) {
        for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this] { workerLoop(); });
    }
    ~BlockPool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // False when a block could not be compressed (no memory).
    bool compress(Block** blocks, unsigned count) {
        if (count == 0) return true;
        if (threads_.empty() || count == 1) {
            for (unsigned i = 0; i < count; ++i)
                if (!main_.compress(*blocks[i])) failed_ = true;
            return !failed_;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            job_ = blocks;
            count_ = count;
            next_.store(0);
            active_ = static_cast<unsigned>(threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        drain(main_);
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return active_ == 0; });
        job_ = nullptr;
        return !failed_;
    }

private:
    void drain(Deflater& d) {
        for (;;) {
            unsigned i = next_.fetch_add(1);
            if (i >= count_) break;
            if (!d.compress(*job_[i])) failed_ = true;
        }
    }
    void workerLoop() {
        Deflater d(level_);
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
            }
            drain(d);
            std::lock_guard<std::mutex> lock(m_);
            if (--active_ == 0) done_.notify_one();
        }
    }

    int level_;
    Deflater main_;
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    Block** job_ = nullptr;
    unsigned count_ = 0;
    std::atomic<unsigned> next_{0};
    unsigned active_ = 0;
    uint64_t generation_ = 0;
    bool quit_ = false;
    std::atomic<bool> failed_{false};
};

struct FileRec {
    std::string name;
    uint32_t start = 0;
    uint32_t size = 0;
    uint16_t date = 0, time = 0, attribs = 0;
    bool listed = false;     // listed in an earlier cabinet
    bool continues = false;  // ... as continued into the next one
    uint32_t end() const { return start + size; }
    uint32_t entryBytes() const { return static_cast<uint32_t>(kFileSize + name.size() + 1); }
};

// A folder as one cabinet holds it.
struct CabFolder {
    uint32_t dataOffset = 0;  // of its first block within the cabinet's data
    uint32_t blocks = 0;
};

struct FileEntry {
    const FileRec* rec;  // only for the name and attributes until the cabinet is written
    std::string name;
    uint32_t size, start;
    uint16_t folder, date, time, attribs;
    bool continuation;
};

}  // namespace

// ---------------------------------------------------------------------------

class CabWriterImpl {
public:
    unsigned threads = 0;
    int level = 5;  // measured: smaller output than level-6 writers without a carried history, much faster
    CabCompression compression = CabCompression::Mszip;

    bool create(const CabParams& params, CabWriterCallbacks* callbacks);
    bool addFile(const std::string& src, const std::string& storedName, bool executable);
    bool flushFolder();
    bool flushCabinet(bool getNext);
    bool destroy();

    CabError error = CabError::None;
    int errnum = 0;

private:
    bool fail(CabError e, int en = 0) {
        if (error == CabError::None) {
            error = e;
            errnum = en;
        }
        failed_ = true;
        return false;
    }
    bool ready() {
        if (!created_) return fail(CabError::WrongOrder);
        return !failed_;
    }

    bool startCabinet();
    bool closeCabinet(bool hasNext, const std::string& nextName);
    bool breakCabinet(const Block& b);
    bool closeIntoNextCabinet();
    bool moveToNextCabinet();
    bool processBlocks(unsigned count);
    bool processFull();
    bool writeBlock(Block& b);
    bool writeData(const uint8_t* data, uint16_t cbData, uint16_t cbUncomp, uint32_t sum);
    void listFolderFiles(uint16_t index, bool continuesToNext, uint32_t nextStart);
    uint32_t projectedSize() const;
    uint32_t nextNameReserve() const {
        return static_cast<uint32_t>(kMaxName + 1 + params_.diskName.size() + 1);
    }

    CabParams params_;
    CabWriterCallbacks* cb_ = nullptr;
    bool created_ = false;
    bool failed_ = false;
    std::unique_ptr<BlockPool> pool_;
    std::vector<std::unique_ptr<Block>> slots_;  // kBatch filling slots + 1 dictionary slot
    unsigned filled_ = 0;                        // full blocks waiting in slots_
    bool haveDict_ = false;

    // current cabinet
    bool cabOpen_ = false;
    int cabNumber_ = 0;
    std::string cabName_;
    bool hasPrev_ = false;
    std::string prevName_;
    std::vector<CabFolder> cabFolders_;
    std::vector<FileEntry> entries_;
    uint32_t entryBytes_ = 0;
    uint32_t dataBytes_ = 0;
    std::string tempPath_;
    FileHandle temp_;
    bool pendingNextCab_ = false;  // flushCabinet(true) asked for a new cabinet

    // current folder
    bool folderOpen_ = false;
    bool folderInCab_ = false;     // has a CabFolder in the current cabinet
    bool folderFromPrev_ = false;  // that CabFolder continues one of the previous cabinet
    bool folderSpanned_ = false;
    uint32_t fed_ = 0;             // uncompressed bytes fed into the folder
    uint64_t folderCompressed_ = 0;
    std::vector<FileRec> files_;   // files of the folder
    uint32_t pendingEntryBytes_ = 0;  // entries of those not yet finished in earlier cabinets
};

bool CabWriterImpl::create(const CabParams& params, CabWriterCallbacks* callbacks) {
    if (created_) return fail(CabError::WrongOrder);
    params_ = params;
    cb_ = callbacks;
    if (!cb_ || params_.reserveHeader || params_.reserveFolder || params_.reserveData ||
        params_.maxCabinetSize < kMinCabinet || params_.diskName.size() > kMaxName ||
        !isSafeStoredName(params_.cabinetName))
        return fail(CabError::BadParameters);
    unsigned n = threads ? threads : std::thread::hardware_concurrency();
    if (n == 0) n = 1;
    if (n > 64) n = 64;
    try {
        // Level 0 tells the block compressor to store the bytes as they are.
        pool_.reset(new BlockPool(n, compression == CabCompression::None ? 0 : level));
        for (unsigned i = 0; i <= kBatch; ++i) slots_.emplace_back(new Block);
    } catch (...) {
        return fail(CabError::Memory);
    }
    tempPath_ = cb_->tempFileName();
    if (tempPath_.empty()) return fail(CabError::TempFile);
    temp_.reset(platform().openFile(tempPath_, "w+b"));
    if (!temp_) return fail(CabError::TempFile, errno);
    created_ = true;
    cabNumber_ = params_.firstCabinetNumber;
    cabName_ = params_.cabinetName;
    return startCabinet();
}

bool CabWriterImpl::startCabinet() {
    cabOpen_ = true;
    cabFolders_.clear();
    entries_.clear();
    entryBytes_ = 0;
    dataBytes_ = 0;
    if (std::fseek(temp_.get(), 0, SEEK_SET) != 0) return fail(CabError::WriteFile, errno);
    return true;
}

uint32_t CabWriterImpl::projectedSize() const {
    uint64_t s = kHeaderSize + nextNameReserve();
    if (hasPrev_) s += prevName_.size() + 1 + params_.diskName.size() + 1;
    s += kFolderSize * (cabFolders_.size() + (folderOpen_ && !folderInCab_ ? 1 : 0));
    s += entryBytes_ + pendingEntryBytes_ + dataBytes_;
    return s > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(s);
}

// Lists the files of the open folder in the current cabinet. A file whose data
// goes on past `nextStart` (the first byte the next cabinet holds) is marked
// as continued; a file listed in the previous cabinet as continued is marked
// as a continuation.
void CabWriterImpl::listFolderFiles(uint16_t index, bool continuesToNext, uint32_t nextStart) {
    for (FileRec& f : files_) {
        if (f.listed && !f.continues) continue;
        bool fromPrev = f.listed;
        bool toNext = continuesToNext && f.end() > nextStart;
        FileEntry e;
        e.rec = &f;
        e.name = f.name;
        e.size = f.size;
        e.start = f.start;
        e.date = f.date;
        e.time = f.time;
        e.attribs = f.attribs;
        e.continuation = fromPrev;
        e.folder = fromPrev ? (toNext ? kContinuedPrevAndNext : kContinuedFromPrev)
                            : (toNext ? kContinuedToNext : index);
        entries_.push_back(e);
        entryBytes_ += f.entryBytes();
        f.listed = true;
        f.continues = toNext;
    }
    pendingEntryBytes_ = 0;
    for (const FileRec& f : files_)
        if (!f.listed || f.continues) pendingEntryBytes_ += f.entryBytes();
}

bool CabWriterImpl::writeData(const uint8_t* data, uint16_t cbData, uint16_t cbUncomp,
                              uint32_t dataSum) {
    uint8_t h[kDataSize];
    put32(h + data::kChecksum, blockChecksum(dataSum, cbData, cbUncomp));
    put16(h + data::kCompressedBytes, cbData);
    put16(h + data::kUncompressedBytes, cbUncomp);
    if (std::fwrite(h, 1, kDataSize, temp_.get()) != kDataSize ||
        std::fwrite(data, 1, cbData, temp_.get()) != cbData)
        return fail(CabError::WriteFile, errno);
    dataBytes_ += static_cast<uint32_t>(kDataSize + cbData);
    if (!folderInCab_) {
        CabFolder cf;
        cf.dataOffset = dataBytes_ - static_cast<uint32_t>(kDataSize + cbData);
        cabFolders_.push_back(cf);
        folderInCab_ = true;
    }
    if (++cabFolders_.back().blocks == 0xFFFF) return fail(CabError::TooBig);
    return true;
}

// Writes one compressed block into the current cabinet, splitting it over the
// following cabinets when it does not fit.
bool CabWriterImpl::writeBlock(Block& b) {
    uint32_t done = 0;
    while (!failed_) {
        uint32_t rest = b.outLen - done;
        uint32_t size = projectedSize();
        uint32_t avail = params_.maxCabinetSize > size ? params_.maxCabinetSize - size : 0;
        if (kDataSize + rest + kSplitReserve <= avail) {
            uint32_t sum = done == 0 ? b.dataSum : checksum(b.out + done, rest, 0);
            if (!writeData(b.out + done, static_cast<uint16_t>(rest), static_cast<uint16_t>(b.n), sum))
                return false;
            folderCompressed_ += b.outLen;
            if (cb_->status(CabStatus::Block, b.outLen, b.n) == -1) return fail(CabError::UserAbort);
            return true;
        }
        bool split = folderInCab_ ? (avail >= kDataSize + 1 && rest >= 2)
                                  : (avail >= kDataSize + kMinPart);
        if (split) {
            // The part that fits stays here, marked as having no uncompressed
            // bytes of its own; the rest follows in the next cabinet.
            uint32_t part = std::min(avail - static_cast<uint32_t>(kDataSize), rest - 1);
            if (!writeData(b.out + done, static_cast<uint16_t>(part), 0, checksum(b.out + done, part, 0)))
                return false;
            done += part;
        } else if (folderInCab_ || dataBytes_ == 0) {
            return fail(CabError::TooBig);  // the cabinet size leaves no room for the data
        }
        if (!breakCabinet(b)) return false;
    }
    return false;
}

// Ends the current cabinet with a link to the next one, whose name the
// caller gives; that one becomes the current cabinet.
bool CabWriterImpl::closeIntoNextCabinet() {
    std::string next;
    if (!cb_->nextCabinet(cabNumber_ + 1, next)) return fail(CabError::UserAbort);
    if (!isSafeStoredName(next)) return fail(CabError::BadName);
    if (!closeCabinet(true, next)) return false;
    hasPrev_ = true;
    prevName_ = cabName_;
    cabName_ = next;
    ++cabNumber_;
    return true;
}

bool CabWriterImpl::moveToNextCabinet() { return closeIntoNextCabinet() && startCabinet(); }

// The current cabinet is full while block `b` of the open folder is written.
bool CabWriterImpl::breakCabinet(const Block& b) {
    if (folderInCab_) {
        // Every file fed so far is listed here; those whose data reaches into
        // the block being split continue in the next cabinet.
        listFolderFiles(static_cast<uint16_t>(cabFolders_.size() - 1), true, b.start);
        if (!moveToNextCabinet()) return false;
        // The folder goes on as the first folder of the new cabinet.
        CabFolder cf;
        cf.dataOffset = 0;
        cabFolders_.push_back(cf);
        folderInCab_ = true;
        folderFromPrev_ = true;
        folderSpanned_ = true;
        return true;
    }
    // Nothing of the open folder is here yet: it starts afresh in the next cabinet.
    return moveToNextCabinet();
}

bool CabWriterImpl::processBlocks(unsigned count) {
    if (count == 0) return true;
    std::vector<Block*> batch(count);
    for (unsigned i = 0; i < count; ++i) {
        Block* b = slots_[i].get();
        b->dict = i == 0 ? (haveDict_ ? slots_[kBatch]->in : nullptr) : slots_[i - 1]->in;
        batch[i] = b;
    }
    if (!pool_->compress(batch.data(), count)) return fail(CabError::Memory);
    for (unsigned i = 0; i < count; ++i)
        if (!writeBlock(*batch[i])) return false;
    // The last block is the dictionary of the next one.
    std::swap(slots_[count - 1], slots_[kBatch]);
    haveDict_ = slots_[kBatch]->n == kBlockMax;
    return true;
}

bool CabWriterImpl::addFile(const std::string& src, const std::string& storedName, bool executable) {
    if (!ready()) return false;
    if (!isSafeStoredName(storedName)) return fail(CabError::BadName);
    CabFileInfo info;
    FileHandle f(cb_->openFileInfo(src, info));
    if (!f) return fail(CabError::OpenFile, errno);
    uint64_t size = 0;
    if (!streamSize(f.get(), size)) return fail(CabError::ReadFile, errno);
    if (size > kFolderMax) return fail(CabError::TooBig);
    if (pendingNextCab_) {
        pendingNextCab_ = false;
        if (!startCabinet()) return false;
    }
    if (folderOpen_ && fed_ + size > kFolderMax && !flushFolder()) return false;
    // A new entry must not eat the room kept for splitting the folder's next
    // block; when it would, the folder ends here and the file starts a new one.
    uint32_t entry = static_cast<uint32_t>(kFileSize + storedName.size() + 1);
    if (folderOpen_ && folderInCab_ &&
        uint64_t(projectedSize()) + entry + kSplitReserve > params_.maxCabinetSize && !flushFolder())
        return false;
    if (!folderOpen_) {
        folderOpen_ = true;
        folderInCab_ = false;
        folderFromPrev_ = false;
        folderSpanned_ = false;
        fed_ = 0;
        folderCompressed_ = 0;
        haveDict_ = false;
        files_.clear();
        pendingEntryBytes_ = 0;
    }
    FileRec rec;
    rec.name = storedName;
    rec.start = fed_;
    rec.size = static_cast<uint32_t>(size);
    rec.date = info.date;
    rec.time = info.time;
    rec.attribs = static_cast<uint16_t>((info.attribs & kAttrMask) | (executable ? kAttrExec : 0));
    files_.push_back(rec);
    pendingEntryBytes_ += rec.entryBytes();

    uint64_t left = size;
    while (left > 0) {
        Block* b = slots_[filled_].get();
        if (b->n == 0) b->start = fed_;
        uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(left, kBlockMax - b->n));
        if (std::fread(b->in + b->n, 1, take, f.get()) != take) return fail(CabError::ReadFile, errno);
        b->n += take;
        fed_ += take;
        left -= take;
        if (b->n == kBlockMax && ++filled_ == kBatch) {
            bool ok = processBlocks(kBatch);
            filled_ = 0;
            for (unsigned i = 0; i < kBatch; ++i) slots_[i]->n = 0;
            if (!ok) return false;
        }
    }
    f.reset();
    // The threshold counts compressed bytes: when the blocks still waiting
    // could reach it, compress them now to know.
    uint64_t waiting = uint64_t(filled_) * kBlockMax + slots_[filled_]->n + 7u * (filled_ + 1u);
    if (!folderSpanned_ && folderCompressed_ < params_.folderThreshold &&
        folderCompressed_ + waiting >= params_.folderThreshold && !processFull())
        return false;
    if (folderSpanned_ || folderCompressed_ >= params_.folderThreshold) return flushFolder();
    return true;
}

// Compresses and writes the full blocks waiting; the block being filled
// stays and moves to the front.
bool CabWriterImpl::processFull() {
    unsigned count = filled_;
    if (count == 0) return true;
    bool ok = processBlocks(count);
    for (unsigned i = 0; i < count; ++i) slots_[i]->n = 0;
    std::swap(slots_[0], slots_[count]);
    filled_ = 0;
    return ok;
}

bool CabWriterImpl::flushFolder() {
    if (!ready()) return false;
    if (!folderOpen_) return true;
    unsigned count = filled_ + (slots_[filled_]->n > 0 ? 1 : 0);
    bool ok = processBlocks(count);
    filled_ = 0;
    for (unsigned i = 0; i <= kBatch; ++i) slots_[i]->n = 0;
    haveDict_ = false;
    if (!ok) return false;
    if (!files_.empty() || folderInCab_) {
        if (!folderInCab_) {
            // Only empty files: a folder without data blocks.
            if (projectedSize() > params_.maxCabinetSize) {
                if (!moveToNextCabinet()) return false;
                if (projectedSize() > params_.maxCabinetSize) return fail(CabError::TooBig);
            }
            CabFolder cf;
            cf.dataOffset = dataBytes_;
            cabFolders_.push_back(cf);
            folderInCab_ = true;
        }
        listFolderFiles(static_cast<uint16_t>(cabFolders_.size() - 1), false, fed_);
    }
    folderOpen_ = false;
    folderInCab_ = false;
    files_.clear();
    pendingEntryBytes_ = 0;
    return true;
}

bool CabWriterImpl::flushCabinet(bool getNext) {
    if (!ready()) return false;
    if (!flushFolder()) return false;
    if (pendingNextCab_) return true;  // nothing added since the last cabinet ended
    if (getNext) {
        if (!closeIntoNextCabinet()) return false;
        pendingNextCab_ = true;  // the next cabinet starts with the next file
        return true;
    }
    if (!closeCabinet(false, std::string())) return false;
    pendingNextCab_ = true;  // a further file starts a new cabinet without a link
    hasPrev_ = false;
    prevName_.clear();
    std::string next;
    if (cb_->nextCabinet(cabNumber_ + 1, next) && isSafeStoredName(next)) cabName_ = next;
    ++cabNumber_;
    return true;
}

bool CabWriterImpl::closeCabinet(bool hasNext, const std::string& nextName) {
    cabOpen_ = false;
    if (cabFolders_.size() > 0xFFFF || entries_.size() > 0xFFFF) return fail(CabError::TooBig);
    std::vector<uint8_t> head;
    const std::string& disk = params_.diskName;
    size_t strings = 0;
    if (hasPrev_) strings += prevName_.size() + 1 + disk.size() + 1;
    if (hasNext) strings += nextName.size() + 1 + disk.size() + 1;
    size_t foldersAt = kHeaderSize + strings;
    size_t filesAt = foldersAt + kFolderSize * cabFolders_.size();
    size_t dataAt = filesAt + entryBytes_;
    uint64_t total = dataAt + static_cast<uint64_t>(dataBytes_);
    if (total > params_.maxCabinetSize) return fail(CabError::TooBig);
    head.resize(dataAt);
    uint8_t* h = head.data();
    std::memcpy(h + header::kSignature, kSignature, sizeof kSignature);
    put32(h + header::kCabinetSize, static_cast<uint32_t>(total));
    put32(h + header::kFilesOffset, static_cast<uint32_t>(filesAt));
    h[header::kVersionMinor] = kVersionMinor;
    h[header::kVersionMajor] = kVersionMajor;
    put16(h + header::kFolderCount, static_cast<uint16_t>(cabFolders_.size()));
    put16(h + header::kFileCount, static_cast<uint16_t>(entries_.size()));
    put16(h + header::kFlags, static_cast<uint16_t>((hasPrev_ ? kFlagPrev : 0) | (hasNext ? kFlagNext : 0)));
    put16(h + header::kSetId, params_.setId);
    put16(h + header::kCabinetIndex, static_cast<uint16_t>(cabNumber_ - params_.firstCabinetNumber));
    size_t at = kHeaderSize;
    auto putString = [&](const std::string& s) {
        std::memcpy(h + at, s.c_str(), s.size() + 1);
        at += s.size() + 1;
    };
    if (hasPrev_) {
        putString(prevName_);
        putString(disk);
    }
    if (hasNext) {
        putString(nextName);
        putString(disk);
    }
    for (const CabFolder& f : cabFolders_) {
        put32(h + at + folder::kDataStart, static_cast<uint32_t>(dataAt + f.dataOffset));
        put16(h + at + folder::kBlockCount, static_cast<uint16_t>(f.blocks));
        put16(h + at + folder::kCompression, compression == CabCompression::None ? kCompNone : kCompMszip);
        at += kFolderSize;
    }
    for (const FileEntry& e : entries_) {
        put32(h + at + file::kSize, e.size);
        put32(h + at + file::kFolderStart, e.start);
        put16(h + at + file::kFolderIndex, e.folder);
        put16(h + at + file::kDate, e.date);
        put16(h + at + file::kTime, e.time);
        put16(h + at + file::kAttributes, e.attribs);
        at += kFileSize;
        putString(e.name);
    }

    std::string path = params_.cabinetPath + cabName_;
    FileHandle out(platform().openFile(path, "wb"));
    if (!out) return fail(CabError::OpenFile, errno);
    bool ok = std::fwrite(h, 1, head.size(), out.get()) == head.size();
    if (ok && std::fflush(temp_.get()) != 0) ok = false;
    if (ok && std::fseek(temp_.get(), 0, SEEK_SET) != 0) ok = false;
    std::vector<uint8_t> buf(1 << 20);
    uint32_t copied = 0;
    while (ok && copied < dataBytes_) {
        size_t n = std::min<size_t>(buf.size(), dataBytes_ - copied);
        if (std::fread(buf.data(), 1, n, temp_.get()) != n || std::fwrite(buf.data(), 1, n, out.get()) != n) {
            ok = false;
            break;
        }
        copied += static_cast<uint32_t>(n);
        if (cb_->status(CabStatus::Folder, copied, dataBytes_) == -1) return fail(CabError::UserAbort);
    }
    int en = errno;
    if (!out.close()) ok = false;
    if (!ok) return fail(CabError::WriteFile, en);
    if (cb_->status(CabStatus::Cabinet, static_cast<uint32_t>(total), 0) == -1)
        return fail(CabError::UserAbort);
    for (const FileEntry& e : entries_)
        if (cb_->filePlaced(cabName_, e.name, e.size, e.continuation) == -1)
            return fail(CabError::UserAbort);
    entries_.clear();
    cabFolders_.clear();
    entryBytes_ = 0;
    dataBytes_ = 0;
    return true;
}

bool CabWriterImpl::destroy() {
    bool was = created_;
    created_ = false;
    pool_.reset();
    slots_.clear();
    bool ok = true;
    if (temp_) {
        temp_.reset();
        if (!platform().deleteFile(tempPath_)) ok = false;
    }
    return was && ok;
}

// ---------------------------------------------------------------------------

CabWriter::CabWriter() : impl_(new CabWriterImpl) {}
CabWriter::~CabWriter() {
    if (impl_) impl_->destroy();
}
void CabWriter::setThreads(unsigned threads) { impl_->threads = threads; }
void CabWriter::setLevel(int level) { impl_->level = std::max(1, std::min(9, level)); }

void CabWriter::setCompression(CabCompression compression) { impl_->compression = compression; }
bool CabWriter::create(const CabParams& params, CabWriterCallbacks* callbacks) {
    return impl_->create(params, callbacks);
}
bool CabWriter::addFile(const std::string& sourcePath, const std::string& storedName, bool executable) {
    return impl_->addFile(sourcePath, storedName, executable);
}
bool CabWriter::flushFolder() { return impl_->flushFolder(); }
bool CabWriter::flushCabinet(bool getNextCabinet) { return impl_->flushCabinet(getNextCabinet); }
bool CabWriter::destroy() { return impl_->destroy(); }
CabError CabWriter::error() const { return impl_->error; }
int CabWriter::errorNumber() const { return impl_->errnum; }

}  // namespace cab
}  // namespace kv
