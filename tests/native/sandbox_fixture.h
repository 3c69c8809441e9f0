// A fresh sandbox machine for each test, under a temporary host folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sandbox/sandbox_platform.h"

namespace kv::test {

// A machine whose renames fail: a save fails after its new copy is written.
class RenameRefusingSandbox : public SandboxPlatform {
public:
    using SandboxPlatform::SandboxPlatform;
    bool moveFile(const std::string&, const std::string&) override { return false; }
};

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kvtest-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        sandbox_ = std::make_unique<SandboxPlatform>(root_);
        setPlatform(sandbox_.get());
    }
    void TearDown() override {
        setPlatform(nullptr);
        sandbox_.reset();
        std::string cmd = "rm -rf '" + root_ + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", root_.c_str());
    }
    SandboxPlatform& sandbox() { return *sandbox_; }
    // Writes a file at a sandbox path, creating nothing else.
    void writeFile(const std::string& path, const std::string& bytes) {
        FILE* f = platform().openFile(path, "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string readFile(const std::string& path) {
        FILE* f = platform().openFile(path, "rb");
        if (!f) return std::string("<missing>");
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    }
    std::string root_;
    std::unique_ptr<SandboxPlatform> sandbox_;
};

}  // namespace kv::test
