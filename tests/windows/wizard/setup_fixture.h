// The fixture of the tests that drive setup.exe through its wizard from the
// outside: a package folder of the test's own, an application name whose
// traces of an earlier run are gone, the wizard's window, and a package built
// by kestrova-build the way the builder's build makes it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

namespace kv::e2e {

constexpr DWORD kStart = 60000;  // a setup's start, preparation included
constexpr DWORD kStep = 15000;   // one page or one answer

class SetupTest : public ::testing::Test {
protected:
    // `testsRoot`: the folder that holds one folder per test.
    explicit SetupTest(const char* testsRoot) : testsRoot_(testsRoot) {}

    void SetUp() override {
        setPlatform(&machine_);
        CreateDirectoryA(testsRoot_, nullptr);
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::string(testsRoot_) + "\\" + name_;
        pkg_.reset(new TestPackage(root_));
    }
    void TearDown() override {
        if (HasFailure()) screenshot(name_ + "-failed");
        setup_.kill();
        closeFolderWindows();
    }

    // An application name of the test's own, and nothing of an earlier run:
    // its uninstall entry, its key, its folder and its program group.
    void app(const std::string& name) {
        app_ = name;
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, regkey::uninstallKey(name).c_str());
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, ("Software\\Kestrova Tests\\" + name).c_str());
        removeTree(defaultFolder());
        removeTree(machine_.specialFolder(2) + "\\" + name);
        pkg_->standard(name);
    }
    std::string defaultFolder() const { return "C:\\Program Files\\Kestrova Tests\\" + app_; }
    // A file entry's node path below the default install folder.
    std::string node(const std::string& relative) const {
        return "Program Files\\Kestrova Tests\\" + app_ + "\\" + relative + "\\";
    }

    bool waitWizard() {
        wizard_ = waitTop(setup_.pid(), app_ + " - Kestrova", kStart, "#32770");
        return wizard_ != nullptr;
    }
    bool waitTitle(const std::string& title) {
        return waitUntil([&] { return pageTitle(wizard_) == title; }, kStep);
    }
    DWORD exitCode() {
        DWORD code = 777;
        EXPECT_TRUE(setup_.waitExit(kStep, &code)) << "setup.exe did not end";
        return code;
    }

    // The package built by kestrova-build as the builder builds it: the
    // test's project saved as "<root>\<project>.psi", each of `programs`
    // (path, file name) copied into the builder's install folder
    // "<root>\kestrova", `environment` set for the builder only. The package
    // folder "<root>\out\<project> Setup\"; empty, with a failure added,
    // when the build did not succeed.
    std::string buildPackage(const std::string& builder, const std::string& project,
                             const std::vector<std::pair<std::string, std::string>>& programs,
                             const std::vector<std::pair<const char*, std::string>>& environment = {}) {
        const std::string install = root_ + "\\kestrova", out = root_ + "\\out";
        const std::string psi = root_ + "\\" + project + ".psi";
        for (const std::string& f : {install, out}) CreateDirectoryA(f.c_str(), nullptr);
        for (const auto& p : programs) {
            if (!CopyFileA(p.first.c_str(), (install + "\\" + p.second).c_str(), FALSE)) {
                ADD_FAILURE() << "cannot copy " << p.first << " into the builder's install folder";
                return std::string();
            }
        }
        if (!pkg_->saveProject(psi)) {
            ADD_FAILURE() << "cannot save " << psi;
            return std::string();
        }
        for (const auto& e : environment) SetEnvironmentVariableA(e.first, e.second.c_str());
        Program build;
        const bool started = build.start(
            builder, root_, "--install-folder \"" + install + "\" --output-root \"" + out + "\" \"" + psi + "\"");
        for (const auto& e : environment) SetEnvironmentVariableA(e.first, nullptr);
        DWORD code = 1;
        if (!started || !build.waitExit(kStart, &code) || code != 0) {
            ADD_FAILURE() << "kestrova-build " << (started ? "ended with " + std::to_string(code) : "did not start");
            return std::string();
        }
        return out + "\\" + project + " Setup\\";
    }

    Win32Platform machine_;
    std::string name_, root_, app_;
    std::unique_ptr<TestPackage> pkg_;
    Program setup_;
    HWND wizard_ = nullptr;

private:
    const char* testsRoot_;
};

}  // namespace kv::e2e
