// The names of install.log, shared by the engines that write it
// (setup/core/install_log) and the uninstaller that reads it, which links
// nothing of the installation. What each section holds is told in
// setup/core/install_log.h.
#pragma once

namespace kv::installlog {

constexpr char kFileName[] = "install.log";

// Sections: numbered keys from 0.
constexpr char kLog[] = "LOG";        // files, shortcuts, program group the setup created
constexpr char kDir[] = "DIR";        // every folder the setup asked to create
constexpr char kNewDir[] = "NEWDIR";  // those of them that did not exist before
constexpr char kShared[] = "SHARED";  // Shared DLLs files whose system-wide count was raised
constexpr char kIni[] = "INI";        // kIniFile<n>, kIniSection<n>, kIniKey<n>, kIniNewFile<n>
// The project's own registry changes, each record a group of "<field><n>" keys.
constexpr char kRegValue[] = "REGVALUE";  // kRoot, kKey, kName, kType, kData: a value as written
constexpr char kRegKey[] = "REGKEY";      // kRoot, kKey, kTree ("1": removed whole): a key it created
constexpr char kAssoc[] = "ASSOC";        // kExt, kClass, kCommand, kPrevious, kNewExt, kNewClass ("1")

// Sections with named keys.
constexpr char kUninstall[] = "UNINSTALL";  // kPath: the uninstall entry; kFormat
constexpr char kRegistry[] = "REGISTRY";    // kPath: the application's own key

constexpr char kIniFile[] = "FILE";
constexpr char kIniSection[] = "SECTION";
constexpr char kIniKey[] = "KEY";
constexpr char kIniNewFile[] = "NEWFILE";
constexpr char kRoot[] = "ROOT";
constexpr char kKey[] = "KEY";
constexpr char kName[] = "NAME";
constexpr char kType[] = "TYPE";
constexpr char kData[] = "DATA";
constexpr char kTree[] = "TREE";
constexpr char kExt[] = "EXT";
constexpr char kClass[] = "CLASS";
constexpr char kCommand[] = "COMMAND";
constexpr char kPrevious[] = "PREVIOUS";
constexpr char kNewExt[] = "NEWEXT";
constexpr char kNewClass[] = "NEWCLASS";
constexpr char kPath[] = "PATH";
constexpr char kFormat[] = "FORMAT";
// [UNINSTALL] FORMAT of a log that names only what the setup created; an
// older log has no FORMAT and reads as 1.
constexpr int kCurrentFormat = 2;

// Where the system counts the users of shared files: one number value per
// path, under HKEY_LOCAL_MACHINE.
constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

}  // namespace kv::installlog
