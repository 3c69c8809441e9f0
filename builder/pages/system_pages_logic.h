// The rules of the registry (175), file extensions (288) and custom actions
// (271) pages, apart from their windows: which project files they offer, when
// a typed program is accepted, and what a refused entry is told.
#pragma once

#include <string>
#include <vector>

#include "common/project.h"

namespace kv::pages {

// The node paths of the project's installable files (no folder breaks, no
// web addresses), without their trailing backslash, in list order.
std::vector<std::string> projectFileNodes(const project::Files& files);
// A command's program: one of the project's files, or a path that begins
// with a directory specifier (as a shortcut's Start in must).
bool programAccepted(const std::string& program, const project::Files& files);
// The message a refused entry shows, in the builder's language (CP1252).
const char* faultMessage(project::EntryFault f, bool portuguese);

}  // namespace kv::pages
