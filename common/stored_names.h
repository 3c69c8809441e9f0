// The names a package's files are stored under in its cabinets. The build
// packs every [FILES] entry under such a name, and the setup engines find
// the unpacked file in their temporary folder by the same name, computing it
// from the same [FILES] list of data.tag: nothing else is written.
//
// A file is stored under its display name `PR<i>`, which the files page sets
// to the source's file name and which the engines have always looked for
// (the part after the last `\` or `/` of it; the source's file name when it
// is empty), so packages whose files all have different names are the same
// as ever. The temporary folder is flat, so a second file of the
// same name from another folder (`en\strings.txt`, `de\strings.txt`) gets
// a name of its own: "strings~2.txt", "strings~3.txt", ..., skipping every
// name another entry of the list is stored under. Names compare without
// regard to case, as the system's file names do.
//
//   std::vector<std::string> names = kv::project::storedNames(files.entries);
#pragma once

#include <string>
#include <vector>

#include "common/project.h"

namespace kv::project {

// One name per entry, in entry order; empty for a web entry and a folder
// break ("+"), which are not packed. Entries with the same source share its
// name (the file is the same).
std::vector<std::string> storedNames(const std::vector<FileEntry>& entries);

}  // namespace kv::project
