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

// The machine is chosen at run time (the Win32 one, or the sandbox of the
// native tests), except in the programs a package carries, which are built
// with KV_ONE_MACHINE: they only ever have the Win32 one, so there these
// functions are plain members that the Win32 backend defines. Calls go
// straight to them, and the linker drops those a program never calls.
#ifdef KV_ONE_MACHINE
#define KV_MACHINE_CALL
#define KV_MACHINE_ABSTRACT
#else
#define KV_MACHINE_CALL virtual
#define KV_MACHINE_ABSTRACT = 0
#endif

class Platform {
public:
    KV_MACHINE_CALL ~Platform() = default;

    // --- paths -----------------------------------------------------------
    // The path the C run-time can open for `path` (identity on Windows).
    KV_MACHINE_CALL std::string hostPath(const std::string& path) const KV_MACHINE_ABSTRACT;
    // fopen through hostPath.
    FILE* openFile(const std::string& path, const char* mode) const;
    // Flushes a file opened by openFile through the C run-time and the
    // system's cache to the disk, so a rename that follows cannot expose a
    // file whose data never reached the disk.
    static bool flushToDisk(FILE* f);

    // --- folders ---------------------------------------------------------
    KV_MACHINE_CALL std::string windowsFolder() KV_MACHINE_ABSTRACT;         // no trailing backslash
    KV_MACHINE_CALL std::string systemFolder() KV_MACHINE_ABSTRACT;          // no trailing backslash
    KV_MACHINE_CALL std::string tempFolder() KV_MACHINE_ABSTRACT;            // ends with a backslash (may be empty)
    KV_MACHINE_CALL std::string currentFolder() KV_MACHINE_ABSTRACT;         // no trailing backslash except a drive root
    KV_MACHINE_CALL bool setCurrentFolder(const std::string& path) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL std::string specialFolder(int csidl) KV_MACHINE_ABSTRACT;  // empty when the shell has none
    KV_MACHINE_CALL std::string moduleFileName() KV_MACHINE_ABSTRACT;        // the running program's own path
    KV_MACHINE_CALL std::string environment(const std::string& name) KV_MACHINE_ABSTRACT;
    // A new unique file name in `folder` with `prefix`; empty on failure.
    KV_MACHINE_CALL std::string tempFileName(const std::string& folder, const std::string& prefix) KV_MACHINE_ABSTRACT;
    // Creates a new folder with a unique name beginning with `prefix` in
    // `parent` that only the current user (and the administrators and the
    // system) can write or read; returns its path without a trailing
    // backslash, empty on failure.
    KV_MACHINE_CALL std::string createPrivateFolder(const std::string& parent, const std::string& prefix) KV_MACHINE_ABSTRACT;

    // --- files and folders ----------------------------------------------
    KV_MACHINE_CALL bool fileExists(const std::string& path) KV_MACHINE_ABSTRACT;  // a file, not a folder
    KV_MACHINE_CALL bool folderExists(const std::string& path) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool createFolder(const std::string& path) KV_MACHINE_ABSTRACT;  // one level; true when it exists afterwards
    KV_MACHINE_CALL bool copyFile(const std::string& from, const std::string& to, bool failIfExists) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool moveFile(const std::string& from, const std::string& to) KV_MACHINE_ABSTRACT;  // replaces `to`
    // Moves a file to `to` on the same volume, a rename that writes no data
    // again. False, with nothing changed, where copyFile(from, to,
    // !replaceExisting) would refuse (`to` exists, or is read-only) and
    // where the two paths lie on different volumes. The moved file keeps its
    // attributes and last-write time and, like a copy, takes the access
    // rights of its new folder.
    KV_MACHINE_CALL bool moveWithinVolume(const std::string& from, const std::string& to, bool replaceExisting) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool deleteFile(const std::string& path) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool removeFolder(const std::string& path) KV_MACHINE_ABSTRACT;  // empty folder only
    // Deletes a folder (with or without its trailing backslash) and
    // everything in it, read-only files included; best effort. True when the
    // folder is gone afterwards.
    KV_MACHINE_CALL bool removeFolderTree(const std::string& path) KV_MACHINE_ABSTRACT;
    // Entries of a folder in enumeration order; false when it cannot be read.
    KV_MACHINE_CALL bool listFolder(const std::string& path, std::vector<DirEntry>& out) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool fileSize(const std::string& path, uint64_t& size) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool fileAttributes(const std::string& path, uint32_t& attrs) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool setFileAttributes(const std::string& path, uint32_t attrs) KV_MACHINE_ABSTRACT;
    // Last-write time as MS-DOS date and time in local time.
    KV_MACHINE_CALL bool fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool setFileDosTime(const std::string& path, uint16_t date, uint16_t time) KV_MACHINE_ABSTRACT;
    // The same for a file still open for writing through openFile: its buffer
    // is written first, so closing it changes the time no more.
    KV_MACHINE_CALL bool setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool fileVersion(const std::string& path, FileVersion& out) KV_MACHINE_ABSTRACT;
    // Opens a file for reading so that nobody can write, rename or delete it
    // until releaseFile(): what is checked is then what is started. 0 when
    // the file cannot be opened so.
    KV_MACHINE_CALL intptr_t holdFile(const std::string& path) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL void releaseFile(intptr_t hold) KV_MACHINE_ABSTRACT;

    // --- registry (string values) ---------------------------------------
    KV_MACHINE_CALL bool regRead(RegRoot root, const std::string& key, const std::string& name,
                         std::string& value) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool regWrite(RegRoot root, const std::string& key, const std::string& name,
                          const std::string& value) KV_MACHINE_ABSTRACT;  // creates the key as needed
    KV_MACHINE_CALL bool regCreateKey(RegRoot root, const std::string& key) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool regDeleteValue(RegRoot root, const std::string& key, const std::string& name) KV_MACHINE_ABSTRACT;
    // Deletes `key` only when it holds no values and no subkeys; false when it
    // is missing, not empty or cannot be deleted.
    KV_MACHINE_CALL bool regDeleteEmptyKey(RegRoot root, const std::string& key) KV_MACHINE_ABSTRACT;
    // Number values (REG_DWORD), such as the system's shared-DLL counters. A
    // value of another type reads as missing.
    KV_MACHINE_CALL bool regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                               uint32_t& value) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                                uint32_t value) KV_MACHINE_ABSTRACT;  // creates the key as needed
    // An expandable string value (REG_EXPAND_SZ), which regRead reads too.
    KV_MACHINE_CALL bool regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                                      const std::string& value) KV_MACHINE_ABSTRACT;  // creates the key as needed
    KV_MACHINE_CALL RegType regValueType(RegRoot root, const std::string& key, const std::string& name) KV_MACHINE_ABSTRACT;
    // Deletes `key` with every value and subkey below it.
    KV_MACHINE_CALL bool regDeleteTree(RegRoot root, const std::string& key) KV_MACHINE_ABSTRACT;

    // --- processes and shell --------------------------------------------
    // Starts a command line; when `wait`, waits and stores the exit code.
    KV_MACHINE_CALL bool startProcess(const std::string& commandLine, const std::string& workingDir,
                              ShowMode show, bool wait, uint32_t* exitCode) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool shellOpen(const std::string& path, const std::string& params,
                           const std::string& workingDir, ShowMode show) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool createShellLink(const std::string& linkPath, const ShellLink& link) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool createUrlShortcut(const std::string& path, const std::string& url) KV_MACHINE_ABSTRACT;
    // Sets a persistent environment variable for the machine or the user.
    KV_MACHINE_CALL bool setEnvironmentVariable(bool forMachine, const std::string& name,
                                        const std::string& value) KV_MACHINE_ABSTRACT;
    // Tells the shell that file associations changed, so that icons and
    // open commands of documents follow at once.
    KV_MACHINE_CALL void notifyAssociationsChanged() KV_MACHINE_ABSTRACT;

    // --- system facts ---------------------------------------------------
    KV_MACHINE_CALL bool osVersion(OsVersion& out) KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL int screenWidth() KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL int screenHeight() KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL int bitsPerPixel() KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL uint64_t physicalMemoryBytes() KV_MACHINE_ABSTRACT;
    KV_MACHINE_CALL bool restartSystem() KV_MACHINE_ABSTRACT;  // forces running programs to close
    KV_MACHINE_CALL void sleepMs(uint32_t ms) KV_MACHINE_ABSTRACT;
};

// The platform the process runs on. Programs install their backend once at
// start; tests install a sandbox.
Platform& platform();
void setPlatform(Platform* p);

}  // namespace kv
