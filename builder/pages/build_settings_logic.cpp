#include "builder/pages/build_settings_logic.h"

namespace kv::pages {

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

}  // namespace kv::pages
