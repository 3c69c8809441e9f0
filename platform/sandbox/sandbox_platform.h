// A machine kept in a host folder: Windows drive paths live under the root
// ("C:\\Program Files" is <root>/C/Program Files), the registry is a text file
// beside them, shortcuts are small text files and started processes are only
// recorded. Host paths ("/home/me/app.exe") pass through unchanged, which is
// what the Linux command-line build needs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kv {

// Answers the Platform questions from plain fields instead of the real system, so that a run can
// be set up beforehand and inspected afterwards. The setters fill the same members that overrides
// such as windowsFolder() and screenWidth() hand back, so values go in before the code under test
// asks for them. What that code did is read back through launches(), restartRequested() and
// associationNotices(). Registry data sits in maps keyed by lower-cased ids, with private load and
// save steps beside them. The class declares no lock, so use one object from one thread at a time.
class SandboxPlatform : public Platform {
public:
    // `root` is a host folder (created when missing). An empty root makes a
    // host-only sandbox: drive paths are refused, the current folder is the
    // process's own.
    explicit SandboxPlatform(std::string root);

    // --- knobs for tests ---
    void setWindowsFolder(const std::string& p) { windows_ = p; }
    // Independent of setWindowsFolder(): moving that to "D:\\WIN" still leaves systemFolder() at
    // "C:\\WINDOWS\\system32" until this is called too.
    void setSystemFolder(const std::string& p) { system_ = p; }
    // Stored exactly as given. The default ends with a backslash, as GetTempPathA answers on
    // Windows, and none is added here to a path that lacks one.
    void setTempFolder(const std::string& p) { temp_ = p; }
    void setSpecialFolder(int csidl, const std::string& p) { special_[csidl] = p; }
    void setEnvironment(const std::string& name, const std::string& value);
    void setModuleFileName(const std::string& p) { module_ = p; }
    // Changes the version alone; the folder names keep their NT-style defaults, so a test of
    // another system sets those as well.
    void setOsVersion(const OsVersion& v) { os_ = v; }
    void setScreen(int w, int h, int bpp) { screenW_ = w; screenH_ = h; bpp_ = bpp; }
    void setPhysicalMemory(uint64_t bytes) { memory_ = bytes; }
    // One pair is held, not a queue of results: a second call replaces the first.
    void setProcessResult(bool ok, uint32_t exitCode) { processOk_ = ok; processExit_ = exitCode; }

    struct Launch {
        std::string what;  // "start" or "open"
        std::string commandLine;
        std::string workingDir;
        ShowMode show;
    };
    // A reference to the live list, not a copy. Recording another launch may reallocate it, so
    // copy an entry that has to outlast further calls.
    const std::vector<Launch>& launches() const { return launches_; }
    bool restartRequested() const { return restart_; }
    // Goes up by one with each notifyAssociationsChanged(). To judge a single step, compare before
    // and after: 3 and then 4 means it sent one notice.
    int associationNotices() const { return associationNotices_; }
    const std::string& root() const { return root_; }
    // The text a shell link or URL shortcut was saved as (empty when none).
    std::string readLinkFile(const std::string& path) const;

    // --- Platform ---
    std::string hostPath(const std::string& path) const override;
    std::string windowsFolder() override { return windows_; }
    std::string systemFolder() override { return system_; }
    std::string tempFolder() override { return temp_; }
    std::string currentFolder() override;
    bool setCurrentFolder(const std::string& path) override;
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
    // The Win32 counterpart fails rather than copying to another volume, and without
    // replaceExisting it leaves an existing target alone. Callers have to be ready for that false
    // and fall back to a copy themselves.
    bool moveWithinVolume(const std::string& from, const std::string& to, bool replaceExisting) override;
    bool deleteFile(const std::string& path) override;
    bool removeFolder(const std::string& path) override;
    bool removeFolderTree(const std::string& path) override;
    bool listFolder(const std::string& path, std::vector<DirEntry>& out) override;
    bool fileSize(const std::string& path, uint64_t& size) override;
    bool fileAttributes(const std::string& path, uint32_t& attrs) override;
    bool setFileAttributes(const std::string& path, uint32_t attrs) override;
    bool fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) override;
    bool setFileDosTime(const std::string& path, uint16_t date, uint16_t time) override;
    bool setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) override;
    bool fileVersion(const std::string& path, FileVersion& out) override;
    intptr_t holdFile(const std::string& path) override;
    void releaseFile(intptr_t hold) override;

    bool regRead(RegRoot root, const std::string& key, const std::string& name,
                 std::string& value) override;
    bool regWrite(RegRoot root, const std::string& key, const std::string& name,
                  const std::string& value) override;
    bool regCreateKey(RegRoot root, const std::string& key) override;
    bool regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) override;
    bool regDeleteValue(RegRoot root, const std::string& key, const std::string& name) override;
    // On Win32 this refuses a key that still has a value or a subkey, which is what separates it
    // from regDeleteTree().
    bool regDeleteEmptyKey(RegRoot root, const std::string& key) override;
    bool regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                       uint32_t& value) override;
    bool regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                        uint32_t value) override;
    bool regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                              const std::string& value) override;
    RegType regValueType(RegRoot root, const std::string& key, const std::string& name) override;
    bool regDeleteTree(RegRoot root, const std::string& key) override;

    // The Win32 counterpart accepts a null exitCode and writes it only after a successful wait, so
    // a caller that passes wait as false should not count on a value there.
    bool startProcess(const std::string& commandLine, const std::string& workingDir, ShowMode show,
                      bool wait, uint32_t* exitCode) override;
    bool shellOpen(const std::string& path, const std::string& params,
                   const std::string& workingDir, ShowMode show) override;
    bool createShellLink(const std::string& linkPath, const ShellLink& link) override;
    bool createUrlShortcut(const std::string& path, const std::string& url) override;
    bool setEnvironmentVariable(bool forMachine, const std::string& name,
                                const std::string& value) override;
    void notifyAssociationsChanged() override { ++associationNotices_; }

    bool osVersion(OsVersion& out) override;
    int screenWidth() override { return screenW_; }
    int screenHeight() override { return screenH_; }
    int bitsPerPixel() override { return bpp_; }
    uint64_t physicalMemoryBytes() override { return memory_; }
    bool restartSystem() override;
    void sleepMs(uint32_t ms) override;

private:
    // The maps holding these entries are keyed by lower-cased text, so the original spelling would
    // be lost if it were not carried here.
    struct RegValue {
        std::string key;  // as first written
        std::string name;
        std::string value;
    };
    static std::string regId(RegRoot root, const std::string& key);
    void loadRegistry();
    // Reports failure through its result, which loadRegistry() cannot do because it returns
    // nothing.
    bool saveRegistry();
    std::string registryFile() const;
    void markAsCopied(const std::string& from, const std::string& to);

    std::string root_;
    std::string windows_ = "C:\\WINDOWS";
    std::string system_ = "C:\\WINDOWS\\system32";
    std::string temp_ = "C:\\TEMP\\";
    std::string current_;
    std::string module_;
    std::map<int, std::string> special_;
    // Windows treats "Path" and "PATH" as one variable. Folding the name gives both the same
    // entry, provided lookups fold it in the same way as writes.
    std::map<std::string, std::string> env_;  // upper-case names
    // Keyed by host path, so different Windows spellings that resolve to one host file share an
    // entry. The map does not follow the file by itself when that is renamed or deleted.
    std::map<std::string, uint32_t> attrs_;   // host path -> extra attribute bits
    // registry: lower-cased "ROOT\\key" -> lower-cased value name -> value
    std::map<std::string, std::map<std::string, RegValue>> reg_;
    // Holds one spelling per key rather than per value, so even a key without values, which has no
    // RegValue to carry its name, can keep its upper and lower case.
    std::map<std::string, std::string> regKeyNames_;  // lower-cased id -> id as written
    OsVersion os_{2, 5, 1, 2600};
    int screenW_ = 1024, screenH_ = 768, bpp_ = 32;
    // The ull suffix makes the whole product 64-bit: 512 MiB is 536,870,912 bytes. With plain int
    // factors, a change to 4096 would overflow.
    uint64_t memory_ = 512ull * 1024 * 1024;
    bool processOk_ = true;
    uint32_t processExit_ = 0;
    std::vector<Launch> launches_;
    bool restart_ = false;
    int associationNotices_ = 0;
    // Counts per object. Two sandboxes over the same root both start at 0, so the number alone
    // does not make a name unique between them.
    unsigned tempCounter_ = 0;
};

}  // namespace kv
