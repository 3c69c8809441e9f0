// The uninstaller's logic: reads an install.log and removes what the setup
// created, and nothing else. Files first, then the INI keys, the shared files
// whose system-wide count drops to 0, the registry values the setup wrote
// (the application's key; then the file associations, the project's values
// while they still hold what the setup wrote, and the keys it created), the
// log itself, then the folders that are empty by then, deepest first; the
// uninstall entry last, so that a run that leaves something can be repeated.
// Folders of the system and of the user's shell are never removed, even when
// the setup recorded them and they happen to be empty.
//
// Which log is trusted: only the one that its uninstall entry (under
// HKEY_LOCAL_MACHINE, writable by administrators only) names. Within it:
//   a log of the current kind ([UNINSTALL] FORMAT=2) names only what the
//     setup created; a file is removed when it lies in the install folder
//     (the log's own folder), in a folder the setup recorded under [DIR], or
//     is a shortcut (.lnk, .url);
//   an older log also names files the setup found and kept, and whole INI
//     files such as win.ini: only files inside the install folder that the
//     application's key records (its PATH value) are removed; the rest is
//     refused and reported.
#pragma once

#include <string>
#include <vector>

namespace kv::uninstall {

struct IniRecord {
    std::string file, section, key;
    bool createdFile = false;
};

// [REGVALUE], [REGKEY] and [ASSOC] records of the install log.
struct RegValueRecord {
    std::string root, key, name, type, data;
};
struct RegKeyRecord {
    std::string root, key;
    bool wholeTree = false;
};
struct AssocRecord {
    std::string extension, typeName, command, previous;
    bool newExtension = false, newType = false;
};

struct LogContents {
    std::vector<std::string> placed;      // [LOG] values, in file order
    std::vector<std::string> folders;     // [DIR] values, in file order
    std::vector<std::string> newFolders;  // [NEWDIR] values
    std::vector<std::string> shared;      // [SHARED] values
    std::vector<IniRecord> ini;           // [INI] FILE<n>, SECTION<n>, KEY<n>, NEWFILE<n>
    std::string uninstallKey;             // [UNINSTALL] PATH
    int format = 1;                       // [UNINSTALL] FORMAT; 1 when missing
    std::string appKey;                   // [REGISTRY] PATH
    std::vector<RegValueRecord> regValues;  // [REGVALUE], records with a KEY
    std::vector<RegKeyRecord> regKeys;      // [REGKEY], records with a KEY
    std::vector<AssocRecord> associations;  // [ASSOC], records with EXT, CLASS and COMMAND
};


// Reads the sections of an install log, every key of [LOG] and [DIR]
// whatever its number (the numbering has gaps). False when the file cannot
// be read or names nothing at all.
bool readLog(const std::string& logPath, LogContents& out);

// True for an absolute path that names one thing: a drive path ("C:\x") or
// a share path ("\\server\share\x"), without "." or ".." parts, wildcards or
// device prefixes, and longer than a drive root.
bool isPlainAbsolutePath(const std::string& path);
// Runs of backslashes after the start collapsed to one ("a\\b" -> "a\b").
std::string normalizePath(const std::string& path);

enum class Result {
    Removed = 0,        // everything the log names is gone
    Incomplete = 1,     // something named could not be removed (or was refused)
    BadLog = 2,         // no such log, or not an install log
    Cancelled = 3,      // the user said no
};

struct Report {
    std::vector<std::string> removed;    // what was deleted
    std::vector<std::string> remaining;  // named and still there
    std::vector<std::string> refused;    // named, but not a plain path or key of the setup
    std::vector<std::string> kept;       // folders kept: not empty, or a folder of the system
};

// The application name the log belongs to (last part of [UNINSTALL] PATH).
std::string applicationName(const LogContents& log);

// True when the uninstall entry the log names points at this very log (its
// UninstallString carries the log's path).
bool isRegisteredLog(const std::string& logPath, const LogContents& log);

Result uninstall(const std::string& logPath, Report& report);

// The command line of unsow.exe: an optional /S (any case, anywhere) and the
// log path, quoted or not. False when no path is given.
bool parseCommandLine(const std::string& commandLine, std::string& logPath, bool& silent);

}  // namespace kv::uninstall
