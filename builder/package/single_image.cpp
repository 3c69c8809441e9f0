#include "builder/package/single_image.h"

#include <cstring>

#include "builder/package/sfx_io.h"

namespace kv::sfx {

namespace {

constexpr uint32_t kInt32Max = 0x7fffffffu;
// Larger than the 1,000-byte steps one might expect: the stub reads with
// plain ReadFile calls, and a package of hundreds of megabytes would cost a
// system call per kilobyte. The bytes written are the same.
constexpr uint32_t kCopyChunk = 32768;
// Smallest directory entry: offset, size, a one-byte name, name length.
constexpr uint32_t kMinEntrySize = 13;

void putU32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t getU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t getU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Reads exactly `size` bytes at `position`.
bool readAt(io::Handle file, uint64_t position, void* buffer, uint32_t size) {
    uint32_t got = 0;
    return io::seek(file, position) && io::read(file, buffer, size, got) && got == size;
}

// Copies `size` bytes from the current position of `from` to `to`.
bool copyBytes(io::Handle from, io::Handle to, uint32_t size) {
    unsigned char buffer[kCopyChunk];
    while (size > 0) {
        const uint32_t want = size < kCopyChunk ? size : kCopyChunk;
        uint32_t got = 0;
        if (!io::read(from, buffer, want, got) || got != want) return false;
        if (!io::write(to, buffer, got)) return false;
        size -= got;
    }
    return true;
}

// Where the image proper ends. Authenticode signing appends a certificate
// table (8-byte aligned, so up to 7 zero bytes may sit before it) and points
// the PE security directory at it; when that table is what ends the file, the
// image ends just before it. Anything else: the file's own end.
uint64_t imageEnd(io::Handle file, uint64_t fileSize) {
    unsigned char dos[64];
    if (fileSize < sizeof dos || !readAt(file, 0, dos, sizeof dos)) return fileSize;
    if (dos[0] != 'M' || dos[1] != 'Z') return fileSize;
    const uint64_t pe = getU32(dos + 0x3c);
    // PE signature, file header (20 bytes), optional header up to the end of
    // the PE32+ data directories' fifth entry (112 + 5 * 8 bytes).
    unsigned char hdr[4 + 20 + 152];
    if (pe + sizeof hdr > fileSize || !readAt(file, pe, hdr, sizeof hdr)) return fileSize;
    if (std::memcmp(hdr, "PE\0\0", 4) != 0) return fileSize;
    const uint32_t optionalSize = getU16(hdr + 4 + 16);
    const unsigned char* opt = hdr + 24;
    uint32_t dirs;
    const uint16_t magic = getU16(opt);
    if (magic == 0x10b) dirs = 96;
    else if (magic == 0x20b) dirs = 112;
    else return fileSize;
    const uint32_t dirCount = getU32(opt + dirs - 4);
    const uint32_t security = dirs + 4 * 8;
    if (dirCount < 5 || optionalSize < security + 8) return fileSize;
    const uint64_t tableAt = getU32(opt + security);
    const uint64_t tableSize = getU32(opt + security + 4);
    if (tableSize == 0 || tableAt + tableSize != fileSize) return fileSize;

    // The marker ends in '!', so stripping zero bytes never eats into it.
    uint64_t end = tableAt;
    unsigned char pad[7];
    const uint32_t look = end < sizeof pad ? static_cast<uint32_t>(end) : sizeof pad;
    if (look > 0 && readAt(file, end - look, pad, look))
        for (uint32_t i = look; i > 0 && pad[i - 1] == 0; --i) --end;
    return end;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool SingleImage::isPlainFileName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    bool onlyDots = true;
    for (const char* p = name; *p; ++p) {
        if (isSeparator(*p) || *p == ':') return false;
        if (*p != '.') onlyDots = false;
    }
    return !onlyDots;
}

void SingleImage::clear() {
    for (int i = 0; i < count_; ++i) {
        records_[i].name[0] = '\0';
        records_[i].sourcePath[0] = '\0';
        records_[i].size = 0;
        records_[i].offset = 0;
    }
    count_ = 0;
    directoryLength_ = 0;
}

bool SingleImage::addFile(const char* sourcePath) {
    if (count_ >= kMaxRecords || sourcePath == nullptr) return false;
    const size_t length = std::strlen(sourcePath);
    if (length == 0 || length >= static_cast<size_t>(kPathSize)) return false;
    // Host paths on the native builder use slashes; either ends the folder part.
    const char* name = sourcePath;
    for (const char* p = sourcePath; *p; ++p)
        if (isSeparator(*p)) name = p + 1;
    if (!isPlainFileName(name)) return false;

    io::Handle file = io::openRead(sourcePath);
    if (!file) return false;
    uint64_t size = 0;
    const bool sized = io::fileSize(file, size);
    io::close(file);
    if (!sized || size > kInt32Max) return false;

    Record& r = records_[count_];
    std::memcpy(r.sourcePath, sourcePath, length + 1);
    std::memcpy(r.name, name, std::strlen(name) + 1);
    r.size = static_cast<int32_t>(size);
    r.offset = 0;
    ++count_;
    return true;
}

int SingleImage::writeImage(const StubBytes* stub, const char* outputPath, FileCallback callback,
                            void* arg) {
    if (count_ == 0) return kNoFiles;
    if (stub == nullptr || (stub->data == nullptr && stub->size != 0)) return kNoStub;

    io::Handle out = io::createWrite(outputPath);
    if (!out) return kWriteFailed;
    if (!io::write(out, stub->data, stub->size)) {
        io::close(out);
        return kWriteFailed;
    }
    uint64_t position = stub->size;
    for (int i = 0; i < count_; ++i) {
        Record& r = records_[i];
        io::Handle in = io::openRead(r.sourcePath);
        if (!in) {
            io::close(out);
            return kOpenFailed;
        }
        // Offsets are stored in 32 bits and read back as signed values.
        if (position + static_cast<uint32_t>(r.size) > kInt32Max) {
            io::close(in);
            io::close(out);
            return kWriteFailed;
        }
        r.offset = static_cast<int32_t>(position);
        const bool copied = copyBytes(in, out, static_cast<uint32_t>(r.size));
        io::close(in);
        if (!copied) {
            io::close(out);
            return kWriteFailed;
        }
        position += static_cast<uint32_t>(r.size);
        if (callback) callback(r, arg);
    }

    unsigned char entry[4 + 4 + kPathSize + 4];
    for (int i = 0; i < count_; ++i) {
        const Record& r = records_[i];
        const uint32_t nameLength = static_cast<uint32_t>(std::strlen(r.name));
        putU32(entry, static_cast<uint32_t>(r.offset));
        putU32(entry + 4, static_cast<uint32_t>(r.size));
        std::memcpy(entry + 8, r.name, nameLength);
        putU32(entry + 8 + nameLength, nameLength);
        if (!io::write(out, entry, 12 + nameLength)) {
            io::close(out);
            return kWriteFailed;
        }
    }
    unsigned char tail[4 + kMarkerSize];
    putU32(tail, static_cast<uint32_t>(count_));
    std::memcpy(tail + 4, kMarker, kMarkerSize);
    const bool written = io::write(out, tail, sizeof tail);
    if (!io::close(out) || !written) return kWriteFailed;
    return kSuccess;
}

int SingleImage::readDirectory(const char* imagePath) {
    clear();
    io::Handle file = io::openRead(imagePath);
    if (!file) return kOpenImageFailed;

    int result = kSuccess;
    uint64_t fileSize = 0;
    uint64_t end = 0;
    uint64_t position = 0;
    uint32_t count = 0;
    unsigned char tail[4 + kMarkerSize];

    if (!io::fileSize(file, fileSize)) {
        result = kOpenImageFailed;
        goto done;
    }
    end = imageEnd(file, fileSize);
    if (end < sizeof tail) {
        result = kNoMarker;
        goto done;
    }
    if (!readAt(file, end - sizeof tail, tail, sizeof tail)) {
        result = kOpenImageFailed;
        goto done;
    }
    if (std::memcmp(tail + 4, kMarker, kMarkerSize) != 0) {
        result = kNoMarker;
        goto done;
    }
    count = getU32(tail);
    if (count == 0) {
        result = kNoFiles;
        goto done;
    }
    position = end - sizeof tail;
    if (count > static_cast<uint32_t>(kMaxRecords) || position / kMinEntrySize < count) {
        result = kNoMarker;
        goto done;
    }

    // Walk the directory backwards: name length, name, size, offset.
    for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
        Record& r = records_[i];
        unsigned char word[8];
        if (position < 4) {
            result = kNoMarker;
            goto done;
        }
        if (!readAt(file, position - 4, word, 4)) {
            result = kOpenImageFailed;
            goto done;
        }
        position -= 4;
        const uint32_t nameLength = getU32(word);
        if (nameLength == 0 || nameLength >= static_cast<uint32_t>(kPathSize) ||
            position < nameLength + 8u) {
            result = kNoMarker;
            goto done;
        }
        if (!readAt(file, position - nameLength, r.name, nameLength)) {
            result = kOpenImageFailed;
            goto done;
        }
        r.name[nameLength] = '\0';
        // A name is text: an embedded terminator means the entry is damaged.
        if (std::strlen(r.name) != nameLength) {
            result = kNoMarker;
            goto done;
        }
        position -= nameLength;
        if (!readAt(file, position - 8, word, 8)) {
            result = kOpenImageFailed;
            goto done;
        }
        position -= 8;
        const uint32_t offset = getU32(word);
        const uint32_t size = getU32(word + 4);
        if (offset > kInt32Max || size > kInt32Max) {
            result = kNoMarker;
            goto done;
        }
        r.offset = static_cast<int32_t>(offset);
        r.size = static_cast<int32_t>(size);
        r.sourcePath[0] = '\0';
    }
    // Every file's data must lie before the directory.
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t dataEnd = static_cast<uint64_t>(static_cast<uint32_t>(records_[i].offset)) +
                                 static_cast<uint32_t>(records_[i].size);
        if (dataEnd > position) {
            result = kNoMarker;
            goto done;
        }
    }

done:
    io::close(file);
    if (result != kSuccess) {
        // Leave no half-read directory behind.
        count_ = count <= static_cast<uint32_t>(kMaxRecords) ? static_cast<int32_t>(count) : 0;
        clear();
        return result;
    }
    count_ = static_cast<int32_t>(count);
    directoryLength_ = static_cast<int32_t>(end - position);
    return kSuccess;
}

int SingleImage::extractAll(const char* destinationFolder, FileCallback callback, void* arg) {
    char self[kPathSize + 1];
    if (!io::moduleFileName(self, sizeof self)) self[0] = '\0';
    return extractImage(self, destinationFolder, callback, arg);
}

int SingleImage::extractImage(const char* imagePath, const char* destinationFolder,
                              FileCallback callback, void* arg) {
    char path[2 * kPathSize];
    const size_t folderLength = destinationFolder ? std::strlen(destinationFolder) : 0;
    if (folderLength + 1 >= sizeof path - kPathSize) return kWriteFailed;
    std::memcpy(path, destinationFolder ? destinationFolder : "", folderLength);
    size_t prefix = folderLength;
    if (prefix == 0 || !isSeparator(path[prefix - 1])) path[prefix++] = '\\';

    const int result = readDirectory(imagePath);
    if (result != kSuccess) return result;
    // A stored name is a file name, never a path: check them all before
    // writing anything, so a hostile image writes nothing at all.
    for (int i = 0; i < count_; ++i)
        if (!isPlainFileName(records_[i].name)) return kWriteFailed;

    io::Handle image = io::openRead(imagePath);
    if (!image) return kOpenFailed;
    for (int i = count_ - 1; i >= 0; --i) {
        const Record& r = records_[i];
        std::memcpy(path + prefix, r.name, std::strlen(r.name) + 1);
        io::Handle out = io::createWrite(path);
        if (!out) {
            io::close(image);
            return kWriteFailed;
        }
        const bool copied = io::seek(image, static_cast<uint32_t>(r.offset)) &&
                            copyBytes(image, out, static_cast<uint32_t>(r.size));
        const bool closed = io::close(out);
        if (!copied || !closed) {
            io::close(image);
            return kWriteFailed;
        }
        if (callback) callback(r, arg);
    }
    io::close(image);
    return kSuccess;
}

}  // namespace kv::sfx
