// A folder only the current user, the administrators and the system can
// enter or write, for files that a program is about to start (the setup
// engines and their DLLs): the shared temporary folder lets anyone plant a
// file of the same name beside them. Plain Win32 with no C run-time, so that
// the self-extractor links it too.
//
//     char folder[MAX_PATH];
//     if (kv::win32::createUniquePrivateFolder(tempPath, "kv", folder, sizeof folder)) ...
//     ...
//     kv::win32::removeFolderTree(folder);
#pragma once

namespace kv::win32 {

// Creates `path` with a protected access list (current user, Administrators,
// SYSTEM: full control, inherited by everything inside). False when the
// folder exists already (so that nobody can have prepared it) or cannot be
// made.
bool createPrivateFolder(const char* path);

// A new private folder below `parent` (which ends with a backslash), named
// `prefix` and eight hexadecimal digits; `out` receives it with a trailing
// backslash. False when none could be made or `out` is too small.
bool createUniquePrivateFolder(const char* parent, const char* prefix, char* out, int outSize);

// Deletes `folder` (with or without a trailing backslash) and everything in
// it, read-only files included; best effort.
void removeFolderTree(const char* folder);

}  // namespace kv::win32
