// libFuzzer target: the single-image directory reader and extraction on an
// arbitrary file. The component is linked here against an in-memory file
// seam that traps on any read past the end of the file and on any output
// name that is not a plain file name inside the destination.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "builder/package/sfx_io.h"
#include "builder/package/single_image.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

struct MemFile {
    bool output;
    uint64_t position;
};
MemFile g_image{false, 0};
MemFile g_output{true, 0};

const char kImagePath[] = "C:\\image.exe";
const char kDestination[] = "C:\\dest\\";

}  // namespace

namespace kv::sfx::io {

Handle openRead(const char* path) {
    if (std::strcmp(path, kImagePath) != 0) return nullptr;
    g_image.position = 0;
    return &g_image;
}

Handle createWrite(const char* path) {
    const size_t n = sizeof kDestination - 1;
    if (std::strncmp(path, kDestination, n) != 0) __builtin_trap();
    if (!kv::sfx::SingleImage::isPlainFileName(path + n)) __builtin_trap();
    g_output.position = 0;
    return &g_output;
}

bool close(Handle) { return true; }

bool read(Handle file, void* buffer, uint32_t size, uint32_t& got) {
    MemFile* f = static_cast<MemFile*>(file);
    if (f->output) __builtin_trap();
    // The reader checks the directory against the file before it reads:
    // asking for bytes that are not there is a fault.
    if (f->position + size > g_size) __builtin_trap();
    std::memcpy(buffer, g_data + f->position, size);
    f->position += size;
    got = size;
    return true;
}

bool write(Handle file, const void*, uint32_t size) {
    static_cast<MemFile*>(file)->position += size;
    return true;
}

bool seek(Handle file, uint64_t position) {
    MemFile* f = static_cast<MemFile*>(file);
    if (!f->output && position > g_size) __builtin_trap();
    f->position = position;
    return true;
}

bool fileSize(Handle, uint64_t& size) {
    size = g_size;
    return true;
}

bool moduleFileName(char* buffer, uint32_t size) {
    if (size < sizeof kImagePath) return false;
    std::memcpy(buffer, kImagePath, sizeof kImagePath);
    return true;
}

}  // namespace kv::sfx::io

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_data = data;
    g_size = size;
    static kv::sfx::SingleImage image;
    const int read = image.readDirectory(kImagePath);
    if (read == kv::sfx::kSuccess) {
        if (image.count() < 1 || image.count() > kv::sfx::kMaxRecords) __builtin_trap();
        for (int i = 0; i < image.count(); ++i) {
            const kv::sfx::Record& r = image.record(i);
            if (r.offset < 0 || r.size < 0 ||
                static_cast<uint64_t>(r.offset) + static_cast<uint64_t>(r.size) > size)
                __builtin_trap();
        }
    } else if (image.count() != 0) {
        __builtin_trap();
    }
    const int extracted = image.extractAll("C:\\dest", nullptr, nullptr);
    if (extracted != read && !(read == kv::sfx::kSuccess && extracted == kv::sfx::kWriteFailed))
        __builtin_trap();
    return 0;
}
