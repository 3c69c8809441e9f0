/*
 * Compares the system requirements of the setup data with the machine. loadRequirements reads them
 * from the data file, and each check function asks the platform layer for one fact, hands both to
 * a comparison function and shows a message through the InstallUi when the machine falls short.
 * The comparison functions query nothing themselves, so their results depend on their arguments
 * alone.
 */
#include "setup/core/requirements.h"


#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"

namespace kv::install {

// Platform id 2 is the NT family and 1 the Windows 9x line. For NT only the major number counts,
// so XP, version 5.1, comes out as "2000"; on the 9x line every minor number other than 0 gives
// "98".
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

// The classes of system a requirement can name, one bit each.
constexpr const char* kClasses[] = {"95", "98", "NT", "2000"};
// Bit i belongs to kClasses[i], so the two lists must keep the same order: "NT" at index 2 gives 1
// << 2 = 4, which is kNT.
enum : unsigned char { k95 = 1, k98 = 2, kNT = 4, k2000 = 8, kEveryClass = 0 };

unsigned char classBit(const std::string& cls) {
    for (unsigned i = 0; i < sizeof kClasses / sizeof kClasses[0]; ++i)
        if (cls == kClasses[i]) return static_cast<unsigned char>(1u << i);
    return 0;  // "", "ERRO": accepted only where every class is
}

// Each platform requirement the builder writes, what the refused systems are
// told and the classes it accepts.
struct PlatformRule {
    const char* requirement;
    const char* refusal;
    unsigned char accepted;
};
constexpr PlatformRule kPlatformRules[] = {
    {"All Plataforms", "", kEveryClass},
    {"Todas as plataformas", "", kEveryClass},
    {"All Platforms", "", kEveryClass},
    {"Windows NT", "This program only works with Windows NT", kNT},
    {"Windows 95/98", "This program only works with Windows 95/98", k95 | k98},
    {"Windows 95/98/NT", "This program only works with Windows 95/98/NT", k95 | k98 | kNT},
    {"Windows 2000", "This program only works with Windows 2000", k2000},
    {"Windows XP", "This program only works with Windows 2000", k2000},
    {"Windows 95/98/NT/2000/XP", "This program only works with Windows 95/98/NT", k95 | k98 | kNT | k2000},
};

}  // namespace

std::string platformMessage(const std::string& req, const std::string& cls) {
    if (req.empty()) return "";
    for (const PlatformRule& rule : kPlatformRules) {
        if (req != rule.requirement) continue;
        // kEveryClass is 0 and shares no bit with any class, so the mask alone would refuse
        // everyone; it has to be tested separately.
        if (rule.accepted == kEveryClass || (rule.accepted & classBit(cls))) return "";
        return rule.refusal;
    }
    // A requirement text that matches no rule is refused on every system.
    return "This program only works with WindowsOS.";
}

void resolutionParts(const std::string& req, int& width, int& height) {
    width = height = 0;
    // "800x600", "1024x768", "1280x1024": a width of three digits only in
    // the shortest, the height after the separator.
    if (req.size() < 7 || req.size() > 9) return;
    // "1024x768" has 8 characters: the width is the first 4, the height starts at position 5. The
    // length test above also keeps both substr calls inside the text.
    const std::size_t widthDigits = req.size() == 7 ? 3 : 4;
    width = static_cast<int>(project::number(req.substr(0, widthDigits)));
    height = static_cast<int>(project::number(req.substr(widthDigits + 1)));
}

bool resolutionBelow(const std::string& req, int screenWidth, int screenHeight) {
    // "Disabled" is 8 characters long and would pass the length test of resolutionParts, so it is
    // sorted out by name first.
    if (req.empty() || req == "Disabled") return false;
    int w, h;
    resolutionParts(req, w, h);
    return screenWidth < w || screenHeight < h;
}

int colorDepthMinimum(const std::string& req) {
    static constexpr struct {
        const char* requirement;
        unsigned char bits;
    } kDepths[] = {
        {"16 Color (4-Bit)", 4},
        {"256 Colors (8-Bit)", 8},
        {"64K High-Color (16-Bit)", 16},
        {"16M TrueColor (24-Bit)", 24},
    };
    for (const auto& d : kDepths)
        if (req == d.requirement) return d.bits;
    return 0;
}

bool memoryBelow(const std::string& reqKb, uint64_t physicalBytes) {
    if (reqKb == "0") return false;
    long need = project::number(reqKb);
    // A negative need would become a huge unsigned number in the cast below and exceed the memory
    // of any machine.
    if (need <= 0) return false;
    // Bytes are cut to whole kilobytes: a need of 65536 against 67108864 bytes compares 65536 with
    // 65536 and passes.
    return static_cast<uint64_t>(need) > (physicalBytes >> 10);
}

project::System loadRequirements(const std::string& dataFile) {
    profile::Document d;
    d.load(dataFile);
    project::System s;
    project::loadSystem(d, s);
    return s;
}

bool checkPlatform(const project::System& s, InstallUi& ui) {
    std::string msg = platformMessage(s.platforms, osClass());
    if (msg.empty()) return true;
    ui.message(msg);
    return false;
}

bool checkResolution(const project::System& s, InstallUi& ui) {
    if (!resolutionBelow(s.resolution, platform().screenWidth(), platform().screenHeight())) return true;
    ui.message(s.resolutionMessage);
    return false;
}

bool checkColorDepth(const project::System& s, InstallUi& ui) {
    int minimum = colorDepthMinimum(s.depth);
    if (minimum == 0 || platform().bitsPerPixel() >= minimum) return true;
    ui.message(s.depthMessage);
    return false;
}

bool checkMemory(const project::System& s, InstallUi& ui) {
    if (!memoryBelow(s.memory, platform().physicalMemoryBytes())) return true;
    ui.message(s.memoryMessage);
    return false;
}

bool runRequirementChecks(const std::string& dataFile, InstallUi& ui) {
    const project::System s = loadRequirements(dataFile);
    if (!checkPlatform(s, ui)) return false;
    // The three results are ignored, so one run can show several warnings and still go on.
    checkResolution(s, ui);
    checkColorDepth(s, ui);
    checkMemory(s, ui);
    return true;
}

}  // namespace kv::install
