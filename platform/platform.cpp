#include "platform/platform.h"

namespace kv {

namespace {
Platform* g_platform = nullptr;
}

FILE* Platform::openFile(const std::string& path, const char* mode) const {
    return std::fopen(hostPath(path).c_str(), mode);
}

Platform& platform() { return *g_platform; }
void setPlatform(Platform* p) { g_platform = p; }

}  // namespace kv
