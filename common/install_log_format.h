// The names of install.log, shared by the engines that write it
// (setup/core/install_log) and the uninstaller that reads it, which links
// nothing of the installation. What each section holds is told in
// setup/core/install_log.h.
#pragma once

namespace kv::installlog {

inline constexpr char kFileName[] = "install.log";

// Sections: numbered keys from 0.
inline constexpr char kLog[] = "LOG";        // files, shortcuts, program group the setup created
inline constexpr char kDir[] = "DIR";        // every folder the setup asked to create
inline constexpr char kNewDir[] = "NEWDIR";  // those of them that did not exist before
inline constexpr char kShared[] = "SHARED";  // Shared DLLs files whose system-wide count was raised
inline constexpr char kIni[] = "INI";        // kIniFile<n>, kIniSection<n>, kIniKey<n>, kIniNewFile<n>
// The project's own registry changes, each record a group of "<field><n>" keys.
inline constexpr char kRegValue[] = "REGVALUE";  // kRoot, kKey, kName, kType, kData: a value as written
inline constexpr char kRegKey[] = "REGKEY";      // kRoot, kKey, kTree ("1": removed whole): a key it created
inline constexpr char kAssoc[] = "ASSOC";        // kExt, kClass, kCommand, kPrevious, kNewExt, kNewClass ("1")

// Sections with named keys.
inline constexpr char kUninstall[] = "UNINSTALL";  // kPath: the uninstall entry; kFormat
inline constexpr char kRegistry[] = "REGISTRY";    // kPath: the application's own key

inline constexpr char kIniFile[] = "FILE";
inline constexpr char kIniSection[] = "SECTION";
inline constexpr char kIniKey[] = "KEY";
inline constexpr char kIniNewFile[] = "NEWFILE";
inline constexpr char kRoot[] = "ROOT";
inline constexpr char kKey[] = "KEY";
inline constexpr char kName[] = "NAME";
inline constexpr char kType[] = "TYPE";
inline constexpr char kData[] = "DATA";
inline constexpr char kTree[] = "TREE";
inline constexpr char kExt[] = "EXT";
inline constexpr char kClass[] = "CLASS";
inline constexpr char kCommand[] = "COMMAND";
inline constexpr char kPrevious[] = "PREVIOUS";
inline constexpr char kNewExt[] = "NEWEXT";
inline constexpr char kNewClass[] = "NEWCLASS";
inline constexpr char kPath[] = "PATH";
inline constexpr char kFormat[] = "FORMAT";
// [UNINSTALL] FORMAT of a log that names only what the setup created; an
// older log has no FORMAT and reads as 1.
constexpr int kCurrentFormat = 2;

// Where the system counts the users of shared files: one number value per
// path, under HKEY_LOCAL_MACHINE.
inline constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

}  // namespace kv::installlog
