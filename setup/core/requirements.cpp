#include "setup/core/requirements.h"


#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"

namespace kv::install {

long leadingNumber(const std::string& text) {
    // Read as the C run-time reads a number; a value past the range of a
    // long stays at its largest instead of wrapping.
    const long long limit = 2147483647LL;
    long long v = 0;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && str::isDigit(text[i]); ++i)
        if ((v = v * 10 + (text[i] - '0')) > limit) v = limit;
    return static_cast<long>(negative ? -v : v);
}

std::string osClassFor(bool queryOk, const OsVersion& v) {
    if (!queryOk) return "ERRO";
    if (v.platformId == 2) {
        if (v.major == 4) return "NT";
        if (v.major == 5) return "2000";
        return "";
    }
    if (v.platformId == 1) return v.minor == 0 ? "95" : "98";
    return "";
}

std::string osClass() {
    OsVersion v;
    bool ok = platform().osVersion(v);
    return osClassFor(ok, v);
}

namespace {

// Each platform requirement the builder writes, the classes of system it
// accepts (none named: every one) and what the others are told.
struct PlatformRule {
    const char* requirement;
    const char* accepted[4];
    const char* refusal;
};
constexpr PlatformRule kPlatformRules[] = {
    {"All Plataforms", {}, ""},
    {"Todas as plataformas", {}, ""},
    {"All Platforms", {}, ""},
    {"Windows NT", {"NT"}, "This program only works with Windows NT"},
    {"Windows 95/98", {"95", "98"}, "This program only works with Windows 95/98"},
    {"Windows 95/98/NT", {"95", "98", "NT"}, "This program only works with Windows 95/98/NT"},
    {"Windows 2000", {"2000"}, "This program only works with Windows 2000"},
    {"Windows XP", {"2000"}, "This program only works with Windows 2000"},
    {"Windows 95/98/NT/2000/XP", {"95", "98", "NT", "2000"}, "This program only works with Windows 95/98/NT"},
};

}  // namespace

std::string platformMessage(const std::string& req, const std::string& cls) {
    if (req.empty()) return "";
    for (const PlatformRule& rule : kPlatformRules) {
        if (req != rule.requirement) continue;
        if (!rule.accepted[0]) return "";
        for (const char* a : rule.accepted)
            if (a && cls == a) return "";
        return rule.refusal;
    }
    return "This program only works with WindowsOS.";
}

void resolutionParts(const std::string& req, int& width, int& height) {
    width = height = 0;
    switch (req.size()) {
        case 7:
            width = static_cast<int>(leadingNumber(req.substr(0, 3)));
            height = static_cast<int>(leadingNumber(req.substr(4, 3)));
            break;
        case 8:
            width = static_cast<int>(leadingNumber(req.substr(0, 4)));
            height = static_cast<int>(leadingNumber(req.substr(5, 3)));
            break;
        case 9:
            width = static_cast<int>(leadingNumber(req.substr(0, 4)));
            height = static_cast<int>(leadingNumber(req.substr(5, 4)));
            break;
        default:
            break;
    }
}

bool resolutionBelow(const std::string& req, int screenWidth, int screenHeight) {
    if (req.empty() || req == "Disabled") return false;
    int w, h;
    resolutionParts(req, w, h);
    return screenWidth < w || screenHeight < h;
}

int colorDepthMinimum(const std::string& req) {
    if (req == "16 Color (4-Bit)") return 4;
    if (req == "256 Colors (8-Bit)") return 8;
    if (req == "64K High-Color (16-Bit)") return 16;
    if (req == "16M TrueColor (24-Bit)") return 24;
    return 0;
}

bool memoryBelow(const std::string& reqKb, uint64_t physicalBytes) {
    if (reqKb == "0") return false;
    long need = leadingNumber(reqKb);
    if (need <= 0) return false;
    return static_cast<uint64_t>(need) > (physicalBytes >> 10);
}

namespace {

// [SYSTEM] of the setup data file; a missing file reads as empty values.
project::System requirementsOf(const std::string& dataFile) {
    profile::Document d;
    d.load(dataFile);
    project::System s;
    project::loadSystem(d, s);
    return s;
}

}  // namespace

bool checkPlatform(const std::string& dataFile, InstallUi& ui) {
    std::string msg = platformMessage(requirementsOf(dataFile).platforms, osClass());
    if (msg.empty()) return true;
    ui.message(msg);
    return false;
}

bool checkResolution(const std::string& dataFile, InstallUi& ui) {
    const project::System s = requirementsOf(dataFile);
    if (!resolutionBelow(s.resolution, platform().screenWidth(), platform().screenHeight())) return true;
    ui.message(s.resolutionMessage);
    return false;
}

bool checkColorDepth(const std::string& dataFile, InstallUi& ui) {
    const project::System s = requirementsOf(dataFile);
    int minimum = colorDepthMinimum(s.depth);
    if (minimum == 0 || platform().bitsPerPixel() >= minimum) return true;
    ui.message(s.depthMessage);
    return false;
}

bool checkMemory(const std::string& dataFile, InstallUi& ui) {
    const project::System s = requirementsOf(dataFile);
    if (!memoryBelow(s.memory, platform().physicalMemoryBytes())) return true;
    ui.message(s.memoryMessage);
    return false;
}

bool runRequirementChecks(const std::string& dataFile, InstallUi& ui) {
    if (!checkPlatform(dataFile, ui)) return false;
    checkResolution(dataFile, ui);
    checkColorDepth(dataFile, ui);
    checkMemory(dataFile, ui);
    return true;
}

}  // namespace kv::install
