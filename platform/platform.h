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
// native tests), except in the small programs built for size (the engines,
// the uninstaller, the update client, the welcome player), which are built
// with KV_ONE_MACHINE: they only ever have the Win32 one, so there these
// functions are plain members that the Win32 backend defines. Calls go
// straight to them, and the linker drops those a program never calls.
#ifdef KV_ONE_MACHINE
#define KV_VIRTUAL
#define KV_PURE
#else
#define KV_VIRTUAL virtual
#define KV_PURE = 0
#endif

class Platform {
public:
    KV_VIRTUAL ~Platform() = default;

    // --- paths -----------------------------------------------------------
    // The path the C run-time can open for `path` (identity on Windows).
    KV_VIRTUAL std::string hostPath(const std::string& path) const KV_PURE;
    // fopen through hostPath.
    FILE* openFile(const std::string& path, const char* mode) const;
    // Appends what the file holds to `text` (readAll); false when it cannot
    // be opened. A read that fails part-way keeps what came before it.
    bool readWholeFile(const std::string& path, std::string& text) const;
    // Flushes a file opened by openFile through the C run-time and the
    // system's cache to the disk, so a rename that follows cannot expose a
    // file whose data never reached the disk.
    static bool flushToDisk(FILE* f);
    // Appends the rest of an open file to `text`, read straight into it: no
    // buffer on the stack (the 32-bit engines allow no large frame). False
    // when reading failed; what was read before is kept.
    static bool readAll(FILE* f, std::string& text);

    // --- folders ---------------------------------------------------------
    KV_VIRTUAL std::string windowsFolder() KV_PURE;         // no trailing backslash
    KV_VIRTUAL std::string systemFolder() KV_PURE;          // no trailing backslash
    KV_VIRTUAL std::string tempFolder() KV_PURE;            // ends with a backslash (may be empty)
    KV_VIRTUAL std::string currentFolder() KV_PURE;         // no trailing backslash except a drive root
    KV_VIRTUAL bool setCurrentFolder(const std::string& path) KV_PURE;
    KV_VIRTUAL std::string specialFolder(int csidl) KV_PURE;  // empty when the shell has none
    KV_VIRTUAL std::string moduleFileName() KV_PURE;        // the running program's own path
    KV_VIRTUAL std::string environment(const std::string& name) KV_PURE;
    // A new unique file name in `folder` with `prefix`; empty on failure.
    KV_VIRTUAL std::string tempFileName(const std::string& folder, const std::string& prefix) KV_PURE;
    // Creates a new folder with a unique name beginning with `prefix` in
    // `parent` that only the current user (and the administrators and the
    // system) can write or read; returns its path without a trailing
    // backslash, empty on failure.
    KV_VIRTUAL std::string createPrivateFolder(const std::string& parent, const std::string& prefix) KV_PURE;

    // --- files and folders ----------------------------------------------
    KV_VIRTUAL bool fileExists(const std::string& path) KV_PURE;  // a file, not a folder
    KV_VIRTUAL bool folderExists(const std::string& path) KV_PURE;
    // One level; true when it exists afterwards.
    KV_VIRTUAL bool createFolder(const std::string& path) KV_PURE;
    KV_VIRTUAL bool copyFile(const std::string& from, const std::string& to, bool failIfExists) KV_PURE;
    KV_VIRTUAL bool moveFile(const std::string& from, const std::string& to) KV_PURE;  // replaces `to`
    // Moves a file to `to` on the same volume, a rename that writes no data
    // again. False, with nothing changed, where copyFile(from, to,
    // !replaceExisting) would refuse (`to` exists, or is read-only) and
    // where the two paths lie on different volumes. The moved file keeps its
    // attributes and last-write time and, like a copy, takes the access
    // rights of its new folder.
    KV_VIRTUAL bool moveWithinVolume(const std::string& from, const std::string& to,
                                     bool replaceExisting) KV_PURE;
    KV_VIRTUAL bool deleteFile(const std::string& path) KV_PURE;
    KV_VIRTUAL bool removeFolder(const std::string& path) KV_PURE;  // empty folder only
    // Deletes a folder (with or without its trailing backslash) and
    // everything in it, read-only files included; best effort. True when the
    // folder is gone afterwards.
    KV_VIRTUAL bool removeFolderTree(const std::string& path) KV_PURE;
    // Entries of a folder in enumeration order; false when it cannot be read.
    KV_VIRTUAL bool listFolder(const std::string& path, std::vector<DirEntry>& out) KV_PURE;
    KV_VIRTUAL bool fileSize(const std::string& path, uint64_t& size) KV_PURE;
    KV_VIRTUAL bool fileAttributes(const std::string& path, uint32_t& attrs) KV_PURE;
    KV_VIRTUAL bool setFileAttributes(const std::string& path, uint32_t attrs) KV_PURE;
    // Last-write time as MS-DOS date and time in local time.
    KV_VIRTUAL bool fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) KV_PURE;
    KV_VIRTUAL bool setFileDosTime(const std::string& path, uint16_t date, uint16_t time) KV_PURE;
    // The same for a file still open for writing through openFile: its buffer
    // is written first, so closing it changes the time no more.
    KV_VIRTUAL bool setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) KV_PURE;
    KV_VIRTUAL bool fileVersion(const std::string& path, FileVersion& out) KV_PURE;
    // Opens a file for reading so that nobody can write, rename or delete it
    // until releaseFile(): what is checked is then what is started. 0 when
    // the file cannot be opened so.
    KV_VIRTUAL intptr_t holdFile(const std::string& path) KV_PURE;
    KV_VIRTUAL void releaseFile(intptr_t hold) KV_PURE;

    // --- registry (string values) ---------------------------------------
    KV_VIRTUAL bool regRead(RegRoot root, const std::string& key, const std::string& name,
                            std::string& value) KV_PURE;
    KV_VIRTUAL bool regWrite(RegRoot root, const std::string& key, const std::string& name,
                             const std::string& value) KV_PURE;  // creates the key as needed
    KV_VIRTUAL bool regCreateKey(RegRoot root, const std::string& key) KV_PURE;
    KV_VIRTUAL bool regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) KV_PURE;
    KV_VIRTUAL bool regDeleteValue(RegRoot root, const std::string& key, const std::string& name) KV_PURE;
    // Deletes `key` only when it holds no values and no subkeys; false when it
    // is missing, not empty or cannot be deleted.
    KV_VIRTUAL bool regDeleteEmptyKey(RegRoot root, const std::string& key) KV_PURE;
    // Number values (REG_DWORD), such as the system's shared-DLL counters. A
    // value of another type reads as missing.
    KV_VIRTUAL bool regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                                  uint32_t& value) KV_PURE;
    KV_VIRTUAL bool regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                                   uint32_t value) KV_PURE;  // creates the key as needed
    // An expandable string value (REG_EXPAND_SZ), which regRead reads too.
    KV_VIRTUAL bool regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                                         const std::string& value) KV_PURE;  // creates the key as needed
    KV_VIRTUAL RegType regValueType(RegRoot root, const std::string& key, const std::string& name) KV_PURE;
    // Deletes `key` with every value and subkey below it.
    KV_VIRTUAL bool regDeleteTree(RegRoot root, const std::string& key) KV_PURE;

    // --- processes and shell --------------------------------------------
    // Starts a command line; when `wait`, waits and stores the exit code.
    KV_VIRTUAL bool startProcess(const std::string& commandLine, const std::string& workingDir,
                                 ShowMode show, bool wait, uint32_t* exitCode) KV_PURE;
    KV_VIRTUAL bool shellOpen(const std::string& path, const std::string& params,
                              const std::string& workingDir, ShowMode show) KV_PURE;
    KV_VIRTUAL bool createShellLink(const std::string& linkPath, const ShellLink& link) KV_PURE;
    KV_VIRTUAL bool createUrlShortcut(const std::string& path, const std::string& url) KV_PURE;
    // Sets a persistent environment variable for the machine or the user.
    KV_VIRTUAL bool setEnvironmentVariable(bool forMachine, const std::string& name,
                                           const std::string& value) KV_PURE;
    // Tells the shell that file associations changed, so that icons and
    // open commands of documents follow at once.
    KV_VIRTUAL void notifyAssociationsChanged() KV_PURE;

    // --- system facts ---------------------------------------------------
    KV_VIRTUAL bool osVersion(OsVersion& out) KV_PURE;
    KV_VIRTUAL int screenWidth() KV_PURE;
    KV_VIRTUAL int screenHeight() KV_PURE;
    KV_VIRTUAL int bitsPerPixel() KV_PURE;
    KV_VIRTUAL uint64_t physicalMemoryBytes() KV_PURE;
    KV_VIRTUAL bool restartSystem() KV_PURE;  // forces running programs to close
    KV_VIRTUAL void sleepMs(uint32_t ms) KV_PURE;
};

// The platform the process runs on. Programs install their backend once at
// start; tests install a sandbox.
Platform& platform();
void setPlatform(Platform* p);

}  // namespace kv
