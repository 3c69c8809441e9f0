// The suite's machine-wide settings: string values under
// HKEY_LOCAL_MACHINE\Software\Corvantis\Corvantis Kestrova, shared by the
// builder and the welcome designer.
//
// The suite's own installer creates the key and PATH; the programs only read
// and write values in it. A write to a missing key does nothing (the key is
// never created here), and a failed write is not reported to the user.
//
//     std::string installFolder = settings::read(settings::kPath);
//     settings::write(settings::kFastLoad, "ON");
#pragma once

#include <string>

namespace kv::settings {

constexpr const char* kKey = "Software\\Corvantis\\Corvantis Kestrova";

// The install folder: the programs, languages\, html\, the help file and
// every project file.
constexpr const char* kPath = "PATH";
// The output root under which each build makes its output folder.
constexpr const char* kPathSetup = "PATHSETUP";
// "ON": the files page shows generic icons; "OFF" or empty: system icons.
constexpr const char* kFastLoad = "FASTLOAD";
// "OK" once the first-run welcome is switched off; empty otherwise.
constexpr const char* kFirstTime = "FIRSTTIME";

constexpr const char* kFastLoadOn = "ON";
constexpr const char* kFastLoadOff = "OFF";
constexpr const char* kFirstTimeDone = "OK";

// The value, or "" when the key or the value cannot be read.
std::string read(const char* name);
// Sets the value (REG_SZ) in the existing key; false, and nothing written,
// when the key is missing or the write fails.
bool write(const char* name, const std::string& value);
bool keyExists();

// Where the output root goes when PATHSETUP is empty: `documents` (the
// user's My Documents folder, "" when there is none) + "\My Setups", on
// "c:" without a documents folder.
std::string defaultOutputRoot(const std::string& documents);
// PATHSETUP, or, when it is empty, the default output root written to
// PATHSETUP with its folder created (one level; an existing one is fine).
std::string outputRoot();

}  // namespace kv::settings
