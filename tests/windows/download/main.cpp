// The end-to-end download tests: the programs under test come on the
// command line as the build wrote them (Unix paths, drive Z: under Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/windows/download/web.h"
#include "tests/windows/wizard/driver.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using namespace kv::e2e;
    if (!readPathOptions(argc, argv,
                         {{"--setup", &g_setup, true},
                          {"--hushrun", &g_hushrun, true},
                          {"--freshet", &g_freshet, true},
                          {"--marker", &g_marker, true},
                          {"--languages", &g_languages, true}},
                         "kv_download_e2e --setup= --hushrun= --freshet= --marker= --languages= [gtest options]"))
        return 2;
    return RUN_ALL_TESTS();
}
