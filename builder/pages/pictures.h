// Which of the builder's pictures (pictures_resource.h) shows a window of
// our setup engines, for the pages that preview them.
#pragma once

#include <string>

namespace kv::pages {

// The picture of a dialog boxes page row by its internal name ("WELCOME",
// "LICENSE", "README", "USER", "DESTINATION", "SETUP", "FOLDER", "START",
// "PROGRESS", "COMPLETE"); 0 for any other name.
int dialogRowPicture(const std::string& internalName);

// The text and messages page's window list, in order, and the picture of
// each row (0 outside the list).
constexpr int kTextRows = 12;
extern const char* const kTextRowNames[kTextRows];
int textRowPicture(int row);

}  // namespace kv::pages
