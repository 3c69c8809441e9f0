// The uninstaller's logic: reads an install.log and removes what it names,
// and nothing else. Files first, then the registry values the setup wrote,
// then the log itself, then the folders that are empty by then, deepest
// first. Folders of the system and of the user's shell are never removed,
// even when the setup recorded them and they happen to be empty.
#pragma once

#include <string>
#include <vector>

namespace kv::uninstall {

struct LogContents {
    std::vector<std::string> placed;   // [LOG] values, in file order
    std::vector<std::string> folders;  // [DIR] values, in file order
    std::string uninstallKey;          // [UNINSTALL] PATH
    std::string appKey;                // [REGISTRY] PATH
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

Result uninstall(const std::string& logPath, Report& report);

// The command line of unsow.exe: an optional /S (any case, anywhere) and the
// log path, quoted or not. False when no path is given.
bool parseCommandLine(const std::string& commandLine, std::string& logPath, bool& silent);

}  // namespace kv::uninstall
