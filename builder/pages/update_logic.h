// The update page's rules, apart from its window. The choice "Use Kestrova
// Freshet" is the presence of the update client among the package's files
// (where setup installs it beside the application, which is where it looks
// for its data.tag); the two addresses and the patch checksum are FRESHET
// 2, 3 and 4 of the project, which the update client reads.
#pragma once

#include <string>

#include "common/project.h"

namespace kv::pages {

constexpr const char* kFreshetExe = "freshet.exe";

// An entry of the package's files is the update client: its own node's
// label is "freshet.exe" (compared without regard to case).
bool usesFreshet(const project::Files& files);

// The node path of the update client in the application's folder: the
// destination with its directory specifier written as the group's label,
// "<Program Files>\Acme\Tally" -> "Program Files\Acme\Tally\freshet.exe\".
// A destination that does not begin with a specifier (a project written by
// hand) gives the default application folder, Program Files\company\name.
std::string freshetNode(const project::AppInfo& app);

// Adds the update client (the builder's own copy, `installFolder`\freshet.exe)
// to the application's folder unless the files hold it already. False when
// it is missing and the project cannot take one more file.
bool addFreshet(project::Files& files, const std::string& installFolder, const project::AppInfo& app);
// Removes every entry of the update client; the number removed.
int removeFreshet(project::Files& files);

// The patch checksum as the update client takes it: empty (the patch must
// then be signed) or 64 hexadecimal digits, spaces around allowed.
bool patchHashValid(const std::string& hash);
// The message when it is not.
extern const char* const kBadPatchHash[2];  // English, Portuguese

// The SHA-256 of a patch file, lower-case hexadecimal; false when the file
// cannot be read.
bool patchHashOf(const std::string& path, std::string& hash);

}  // namespace kv::pages
