/*
 * Holds the media and style tables of the build settings and the lookups that turn stored text
 * into a row index or picture number, falling back to a default when nothing matches. Media and
 * style names are compared exactly, the ".wel" ending in any case.
 */
#include "builder/pages/build_settings_logic.h"

#include <algorithm>

#include "common/text.h"
#include "platform/platform.h"

namespace kv::pages {

// Order matters: the page uses the row index as list item and icon number, and mediaIndex falls
// back to row 1.
const MediaRow kMediaRows[kMediaTypes] = {
    {"Single Image", false, "", false, true},
    {"Package", false, "", false, true},
    {"CD-ROM", false, "650", true, false},
    {"DVD", false, "4.83", true, false},
    {"Custom", true, "100", false, true},
};

int mediaIndex(const std::string& mediaType) {
    for (int i = 0; i < kMediaTypes; ++i)
        if (mediaType == kMediaRows[i].name) return i;
    return 1;
}

const char* const kStyleNames[kStyles] = {"Windows 2000 Style (Default)", "Windows 2000 Style - Wrenkit 176kb",
                                          "Kestrova Style - Wrenkit 80kb", "Silent Install"};

int stylePicture(const std::string& style) {
    if (style == kStyleNames[2]) return 288;
    if (style == kStyleNames[3]) return 289;
    return 287;
}

std::vector<std::string> welcomeProjects(const std::string& installFolder) {
    std::vector<std::string> names;
    std::vector<DirEntry> entries;
    if (!platform().listFolder(installFolder, entries)) return names;
    // The length test keeps the substr start from wrapping below zero and drops a file named just
    // ".wel".
    for (const auto& e : entries)
        if (!e.isDirectory && e.name.size() > 4 && str::equalsNoCase(e.name.substr(e.name.size() - 4), ".wel"))
            names.push_back(e.name.substr(0, e.name.size() - 4));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kv::pages
