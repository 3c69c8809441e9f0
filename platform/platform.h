// The operating-system boundary. Everything the suite asks of the machine goes
// through this interface, so that the logic (project data, build, installation)
// runs unchanged against the real Windows API and against the sandbox that the
// native tests and the Linux command-line build use.
//
// Paths are ANSI Windows paths ("C:\\Program Files\\App\\a.exe"). The sandbox
// maps drive paths under its root folder and also accepts host paths, so that
// the Linux build can read "/home/me/app/app.exe" as a source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

enum class RegRoot { LocalMachine, CurrentUser };

enum class ShowMode { Normal, Minimized, Maximized, Hidden };

// The kind of a registry value, as far as the suite writes values.
enum class RegType { Missing, String, ExpandString, Number, Other };

struct DirEntry {
    std::string name;  // bare name, never "." or ".."
    bool isDirectory = false;
};

struct OsVersion {
    // 1 = Windows 95 family, 2 = Windows NT family (as the system reports it)
    int platformId = 2;
    int major = 0;
    int minor = 0;
    int build = 0;
};

struct FileVersion {
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
};

// File attribute bits as Windows defines them.
enum : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrNormal = 0x80,
};

struct ShellLink {
    std::string target;
    std::string arguments;
    std::string workingDir;
    std::string description;
    ShowMode show = ShowMode::Normal;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- paths -----------------------------------------------------------
    // The path the C run-time can open for `path` (identity on Windows).
    virtual std::string hostPath(const std::string& path) const = 0;
    // fopen through hostPath.
    FILE* openFile(const std::string& path, const char* mode) const;
    // Flushes a file opened by openFile through the C run-time and the
    // system's cache to the disk, so a rename that follows cannot expose a
    // file whose data never reached the disk.
    static bool flushToDisk(FILE* f);

    // --- folders ---------------------------------------------------------
    virtual std::string windowsFolder() = 0;         // no trailing backslash
    virtual std::string systemFolder() = 0;          // no trailing backslash
    virtual std::string tempFolder() = 0;            // ends with a backslash (may be empty)
    virtual std::string currentFolder() = 0;         // no trailing backslash except a drive root
    virtual bool setCurrentFolder(const std::string& path) = 0;
    virtual std::string specialFolder(int csidl) = 0;  // empty when the shell has none
    virtual std::string moduleFileName() = 0;        // the running program's own path
    virtual std::string environment(const std::string& name) = 0;
    // A new unique file name in `folder` with `prefix`; empty on failure.
    virtual std::string tempFileName(const std::string& folder, const std::string& prefix) = 0;
    // Creates a new folder with a unique name beginning with `prefix` in
    // `parent` that only the current user (and the administrators and the
    // system) can write or read; returns its path without a trailing
    // backslash, empty on failure.
    virtual std::string createPrivateFolder(const std::string& parent, const std::string& prefix) = 0;

    // --- files and folders ----------------------------------------------
    virtual bool fileExists(const std::string& path) = 0;  // a file, not a folder
    virtual bool folderExists(const std::string& path) = 0;
    virtual bool createFolder(const std::string& path) = 0;  // one level; true when it exists afterwards
    virtual bool copyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
    virtual bool moveFile(const std::string& from, const std::string& to) = 0;  // replaces `to`
    // Moves a file to `to` on the same volume, a rename that writes no data
    // again. False, with nothing changed, where copyFile(from, to,
    // !replaceExisting) would refuse (`to` exists, or is read-only) and
    // where the two paths lie on different volumes. The moved file keeps its
    // attributes and last-write time and, like a copy, takes the access
    // rights of its new folder.
    virtual bool moveWithinVolume(const std::string& from, const std::string& to, bool replaceExisting) = 0;
    virtual bool deleteFile(const std::string& path) = 0;
    virtual bool removeFolder(const std::string& path) = 0;  // empty folder only
    // Deletes a folder (with or without its trailing backslash) and
    // everything in it, read-only files included; best effort. True when the
    // folder is gone afterwards.
    virtual bool removeFolderTree(const std::string& path) = 0;
    // Entries of a folder in enumeration order; false when it cannot be read.
    virtual bool listFolder(const std::string& path, std::vector<DirEntry>& out) = 0;
    virtual bool fileSize(const std::string& path, uint64_t& size) = 0;
    virtual bool fileAttributes(const std::string& path, uint32_t& attrs) = 0;
    virtual bool setFileAttributes(const std::string& path, uint32_t attrs) = 0;
    // Last-write time as MS-DOS date and time in local time.
    virtual bool fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) = 0;
    virtual bool setFileDosTime(const std::string& path, uint16_t date, uint16_t time) = 0;
    // The same for a file still open for writing through openFile: its buffer
    // is written first, so closing it changes the time no more.
    virtual bool setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) = 0;
    virtual bool fileVersion(const std::string& path, FileVersion& out) = 0;
    // Opens a file for reading so that nobody can write, rename or delete it
    // until releaseFile(): what is checked is then what is started. 0 when
    // the file cannot be opened so.
    virtual intptr_t holdFile(const std::string& path) = 0;
    virtual void releaseFile(intptr_t hold) = 0;

    // --- registry (string values) ---------------------------------------
    virtual bool regRead(RegRoot root, const std::string& key, const std::string& name,
                         std::string& value) = 0;
    virtual bool regWrite(RegRoot root, const std::string& key, const std::string& name,
                          const std::string& value) = 0;  // creates the key as needed
    virtual bool regCreateKey(RegRoot root, const std::string& key) = 0;
    virtual bool regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) = 0;
    virtual bool regDeleteValue(RegRoot root, const std::string& key, const std::string& name) = 0;
    // Deletes `key` only when it holds no values and no subkeys; false when it
    // is missing, not empty or cannot be deleted.
    virtual bool regDeleteEmptyKey(RegRoot root, const std::string& key) = 0;
    // Number values (REG_DWORD), such as the system's shared-DLL counters. A
    // value of another type reads as missing.
    virtual bool regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                               uint32_t& value) = 0;
    virtual bool regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                                uint32_t value) = 0;  // creates the key as needed
    // An expandable string value (REG_EXPAND_SZ), which regRead reads too.
    virtual bool regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                                      const std::string& value) = 0;  // creates the key as needed
    virtual RegType regValueType(RegRoot root, const std::string& key, const std::string& name) = 0;
    // Deletes `key` with every value and subkey below it.
    virtual bool regDeleteTree(RegRoot root, const std::string& key) = 0;

    // --- processes and shell --------------------------------------------
    // Starts a command line; when `wait`, waits and stores the exit code.
    virtual bool startProcess(const std::string& commandLine, const std::string& workingDir,
                              ShowMode show, bool wait, uint32_t* exitCode) = 0;
    virtual bool shellOpen(const std::string& path, const std::string& params,
                           const std::string& workingDir, ShowMode show) = 0;
    virtual bool createShellLink(const std::string& linkPath, const ShellLink& link) = 0;
    virtual bool createUrlShortcut(const std::string& path, const std::string& url) = 0;
    // Sets a persistent environment variable for the machine or the user.
    virtual bool setEnvironmentVariable(bool forMachine, const std::string& name,
                                        const std::string& value) = 0;
    // Tells the shell that file associations changed, so that icons and
    // open commands of documents follow at once.
    virtual void notifyAssociationsChanged() = 0;

    // --- system facts ---------------------------------------------------
    virtual bool osVersion(OsVersion& out) = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    virtual int bitsPerPixel() = 0;
    virtual uint64_t physicalMemoryBytes() = 0;
    virtual bool restartSystem() = 0;  // forces running programs to close
    virtual void sleepMs(uint32_t ms) = 0;
};

// The platform the process runs on. Programs install their backend once at
// start; tests install a sandbox.
Platform& platform();
void setPlatform(Platform* p);

}  // namespace kv
