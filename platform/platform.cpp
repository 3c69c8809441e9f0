/*
 * Opens, reads and flushes files on top of the backend's hostPath, and holds the pointer to the
 * backend in use. setPlatform must run before platform(), which dereferences a pointer that starts
 * as null.
 */
#include "platform/platform.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kv {

namespace {
Platform* g_platform = nullptr;
}

FILE* Platform::openFile(const std::string& path, const char* mode) const {
    return std::fopen(hostPath(path).c_str(), mode);
}

bool Platform::readWholeFile(const std::string& path, std::string& text) const {
    FILE* f = openFile(path, "rb");
    if (!f) return false;
    readAll(f, text);
    std::fclose(f);
    return true;
}

bool Platform::flushToDisk(FILE* f) {
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return ::fsync(fileno(f)) == 0;
#endif
}

bool Platform::readAll(FILE* f, std::string& text) {
    constexpr std::size_t kChunk = 16384;
    for (;;) {
        const std::size_t at = text.size();
        // A file of 20000 bytes arrives as 16384 and then 3616; the short count ends the loop.
        text.resize(at + kChunk);
        const std::size_t n = std::fread(&text[at], 1, kChunk, f);
        text.resize(at + n);
        if (n < kChunk) return std::ferror(f) == 0;
    }
}

Platform& platform() { return *g_platform; }
void setPlatform(Platform* p) { g_platform = p; }

}  // namespace kv
