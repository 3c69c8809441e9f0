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

bool Platform::flushToDisk(FILE* f) {
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return ::fsync(fileno(f)) == 0;
#endif
}

Platform& platform() { return *g_platform; }
void setPlatform(Platform* p) { g_platform = p; }

}  // namespace kv
