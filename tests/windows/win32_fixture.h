// Windows-side tests run against the real system (under Wine here): each test
// gets a fresh folder below the system's temporary folder and the win32
// backend as the process's platform.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/win32_platform.h"
#include "tests/windows/wizard/driver.h"

namespace kv::test {

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&machine_);
        char name[64];
        static unsigned counter = 0;
        std::snprintf(name, sizeof name, "kvtest-%lu-%u", GetCurrentProcessId(), ++counter);
        dir_ = machine_.tempFolder() + name;
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
    }
    void TearDown() override { e2e::removeTree(dir_); }

    // A path inside the test's own folder.
    std::string path(const std::string& name) const { return dir_ + "\\" + name; }

    static void writeFile(const std::string& p, const std::string& bytes) {
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static std::string readFile(const std::string& p) { return e2e::readBytes(p); }

    Win32Platform machine_;
    std::string dir_;
};

}  // namespace kv::test
