// Fuzz target for the cabinet reader: the input is one or two cabinets (the
// second one serves whatever next cabinet the first one names), extracted
// with every notification answered as the setup engines answer them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/cab/cab_reader.h"
#include "platform/sandbox/sandbox_platform.h"

namespace {

std::string g_dir;

bool writeAll(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kv::SandboxPlatform host("");
    kv::setPlatform(&host);
    char tmpl[] = "/dev/shm/kvcabfuzz-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    g_dir = std::string(d) + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes say where the first cabinet ends; the rest is the second one.
    size_t split = size;
    if (size >= 2) {
        split = 2 + ((size_t(data[0]) | (size_t(data[1]) << 8)) % (size - 1));
        if (split > size) split = size;
    }
    const uint8_t* first = size >= 2 ? data + 2 : data;
    size_t firstLen = size >= 2 ? split - 2 : size;
    if (!writeAll(g_dir + "first.cab", first, firstLen)) return 0;

    kv::cab::CabReader r;
    if (!r.create()) return 0;
    FILE* probe = kv::platform().openFile(g_dir + "first.cab", "rb");
    if (probe) {
        kv::cab::CabInfo info;
        r.isCabinet(probe, info);
        std::fclose(probe);
    }
    int nexts = 0;
    r.copy("first.cab", g_dir, [&](kv::cab::CabNotification& n) -> kv::cab::CabHandle {
        switch (n.type) {
        case kv::cab::CabNotify::CopyFile: {
            FILE* f = std::fopen("/dev/null", "wb");
            return f ? kv::cab::cabFileHandle(f) : -1;
        }
        case kv::cab::CabNotify::CloseFileInfo:
            std::fclose(kv::cab::cabHandleFile(n.handle));
            return 1;
        case kv::cab::CabNotify::NextCabinet:
            // Serve the second part under the asked name, once; later requests
            // for further cabinets find nothing and are refused.
            if (n.error != kv::cab::CabReadError::None || ++nexts > 1) return -1;
            if (n.name.find('/') != std::string::npos) return -1;
            if (!writeAll(g_dir + n.name, data + split, size - split)) return -1;
            return 0;
        default:
            return 0;
        }
    });
    r.destroy();
    return 0;
}
