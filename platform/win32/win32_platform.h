// The real machine: the ANSI Win32 API, the shell and the component object
// library. Programs install it once at start:
//     kv::Win32Platform machine;
//     kv::setPlatform(&machine);
#pragma once

#include "platform/platform.h"

namespace kv {

#ifdef KV_ONE_MACHINE
// The interface's functions are this backend's own (platform/platform.h).
using Win32Platform = Platform;
#else
// Compiled only when KV_ONE_MACHINE is not defined; otherwise the name is an alias for Platform,
// so code that says Win32Platform builds either way. The methods override virtual functions of
// Platform, so a signature changed here must change there too, or override stops the build.
class Win32Platform : public Platform {
public:
    std::string hostPath(const std::string& path) const override;

    std::string windowsFolder() override;
    std::string systemFolder() override;
    std::string tempFolder() override;
    std::string currentFolder() override;
    bool setCurrentFolder(const std::string& path) override;
    // The CSIDL number travels as a plain int, so this declaration needs no shell header. Only a
    // string comes back, with no separate success flag to test.
    std::string specialFolder(int csidl) override;
    std::string moduleFileName() override;
    std::string environment(const std::string& name) override;
    std::string tempFileName(const std::string& folder, const std::string& prefix) override;
    std::string createPrivateFolder(const std::string& parent, const std::string& prefix) override;

    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    bool createFolder(const std::string& path) override;
    bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    // The flag has the opposite sense to copyFile's: true there refuses an existing target, true
    // here allows replacing it. A value can't be passed from one call to the other without
    // inverting it.
    bool moveWithinVolume(const std::string& from, const std::string& to, bool replaceExisting) override;
    bool deleteFile(const std::string& path) override;
    bool removeFolder(const std::string& path) override;
    bool removeFolderTree(const std::string& path) override;
    bool listFolder(const std::string& path, std::vector<DirEntry>& out) override;
    bool fileSize(const std::string& path, uint64_t& size) override;
    bool fileAttributes(const std::string& path, uint32_t& attrs) override;
    bool setFileAttributes(const std::string& path, uint32_t attrs) override;
    // Both halves are packed DOS words of the same type, so swapping them still compiles. 3
    // February 2001 is (21<<9)|(2<<5)|3 = 10819, counting years from 1980; 13:45:30 is
    // (13<<11)|(45<<5)|15 = 28079. Seconds are stored halved, so an odd second can't be kept.
    bool fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) override;
    bool setFileDosTime(const std::string& path, uint16_t date, uint16_t time) override;
    bool setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) override;
    bool fileVersion(const std::string& path, FileVersion& out) override;
    // The returned value is what releaseFile takes back, so the caller must keep it for as long as
    // the hold is wanted. Passing it as intptr_t keeps Windows handle types out of the interface.
    intptr_t holdFile(const std::string& path) override;
    void releaseFile(intptr_t hold) override;

    bool regRead(RegRoot root, const std::string& key, const std::string& name,
                 std::string& value) override;
    bool regWrite(RegRoot root, const std::string& key, const std::string& name,
                  const std::string& value) override;
    bool regCreateKey(RegRoot root, const std::string& key) override;
    bool regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) override;
    bool regDeleteValue(RegRoot root, const std::string& key, const std::string& name) override;
    bool regDeleteEmptyKey(RegRoot root, const std::string& key) override;
    bool regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                       uint32_t& value) override;
    bool regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                        uint32_t value) override;
    bool regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                              const std::string& value) override;
    RegType regValueType(RegRoot root, const std::string& key, const std::string& name) override;
    bool regDeleteTree(RegRoot root, const std::string& key) override;
    void notifyAssociationsChanged() override;

    // A process has an exit code only once it has ended, so exitCode is meaningful only together
    // with wait.
    bool startProcess(const std::string& commandLine, const std::string& workingDir, ShowMode show,
                      bool wait, uint32_t* exitCode) override;
    bool shellOpen(const std::string& path, const std::string& params,
                   const std::string& workingDir, ShowMode show) override;
    bool createShellLink(const std::string& linkPath, const ShellLink& link) override;
    bool createUrlShortcut(const std::string& path, const std::string& url) override;
    bool setEnvironmentVariable(bool forMachine, const std::string& name,
                                const std::string& value) override;

    bool osVersion(OsVersion& out) override;
    int screenWidth() override;
    int screenHeight() override;
    int bitsPerPixel() override;
    // Needs 64 bits: 4 GB is 4294967296, one more than a uint32_t can hold.
    uint64_t physicalMemoryBytes() override;
    bool restartSystem() override;
    void sleepMs(uint32_t ms) override;
};
#endif

}  // namespace kv
