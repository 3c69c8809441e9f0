// The end-to-end download tests: the programs under test come on the
// command line as the build wrote them (Unix paths, drive Z: under Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/windows/download/web.h"

namespace {

std::string windowsPath(const std::string& p) {
    if (p.empty() || p[0] != '/') return p;
    std::string w = "Z:" + p;
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const struct {
        const char* flag;
        std::string* path;
    } options[] = {{"--setup=", &kv::e2e::g_setup},
                   {"--hushrun=", &kv::e2e::g_hushrun},
                   {"--freshet=", &kv::e2e::g_freshet},
                   {"--marker=", &kv::e2e::g_marker}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        for (const auto& o : options)
            if (a.rfind(o.flag, 0) == 0) *o.path = windowsPath(a.substr(std::string(o.flag).size()));
    }
    for (const auto& o : options) {
        if (o.path->empty()) {
            std::fprintf(stderr, "usage: kv_download_e2e --setup= --hushrun= --freshet= --marker= [gtest options]\n");
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
