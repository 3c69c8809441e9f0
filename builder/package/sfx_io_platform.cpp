// Single-image file access in the builder: through the platform layer, so
// the same code writes images on Windows and, against the sandbox, natively.
#include <cstdio>
#include <cstring>
#include <string>

#include "builder/package/sfx_io.h"
#include "platform/platform.h"

namespace kv::sfx::io {

namespace {
FILE* asFile(Handle h) { return static_cast<FILE*>(h); }

bool seekTo(FILE* f, uint64_t position) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(position), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}
}  // namespace

Handle openRead(const char* path) {
    // fopen opens a folder for reading on some systems; only files count.
    if (!platform().fileExists(path)) return nullptr;
    return platform().openFile(path, "rb");
}

Handle createWrite(const char* path) { return platform().openFile(path, "wb"); }

bool close(Handle file) { return file && std::fclose(asFile(file)) == 0; }

bool read(Handle file, void* buffer, uint32_t size, uint32_t& got) {
    got = static_cast<uint32_t>(std::fread(buffer, 1, size, asFile(file)));
    return !std::ferror(asFile(file));
}

bool write(Handle file, const void* data, uint32_t size) {
    return size == 0 || std::fwrite(data, 1, size, asFile(file)) == size;
}

bool seek(Handle file, uint64_t position) { return seekTo(asFile(file), position); }

bool fileSize(Handle file, uint64_t& size) {
    FILE* f = asFile(file);
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0) return false;
    const __int64 end = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0) return false;
    const off_t end = ftello(f);
#endif
    if (end < 0) return false;
    size = static_cast<uint64_t>(end);
    return seekTo(f, 0);
}

bool moduleFileName(char* buffer, uint32_t size) {
    const std::string self = platform().moduleFileName();
    if (size == 0 || self.size() >= size) return false;
    std::memcpy(buffer, self.c_str(), self.size() + 1);
    return true;
}

}  // namespace kv::sfx::io
