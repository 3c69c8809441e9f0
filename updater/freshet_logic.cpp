/*
 * Takes an update from the data file to a started patch, without a window of its own. loadSettings
 * fills one Settings record, runVersionCheck turns the fetched version text and the user's answer
 * into a state number, and timer1Action turns that number into what the dialog shows. verifyPatch
 * and startPatch then judge the file at patchPath. usePrivatePatchFolder rewrites tempFolder and
 * patchPath, so it has to run before the download and before the patch is verified. Files,
 * registry and shell are reached through platform(); fetching, prompts and signatures come in as
 * interfaces.
 */
#include "updater/freshet_logic.h"

#include <algorithm>

#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"
#include "platform/platform.h"
#include "updater/sha256.h"
#include "updater/url.h"

namespace kv::freshet {

const char* const kCaption = "Corvantis Freshet";
const char* const kProgramName = "freshet";
const char* const kCheckUserAgent = "Talmund";
const char* const kTextSocketsFailed = "Windows sockets initialization failed.";
const char* const kTextNoDataFile = "Data file not found...";
const char* const kTextCantConnect = "Can't connect, check your connection and try later...";
const char* const kTextOfferUpdate = "There are a new version available! You would like to download now ?";
const char* const kTextOk = "Ok";
const char* const kTextClickOk = "Click Ok button to exit.";
const char* const kTextProcessComplete = "Process Complete.";
const char* const kTextNoUpdates = "There are no updates.";
const char* const kTextNoUpdateFile = "Update file not found, please contact support.";
const char* const kTextDownloadProgress = "Download Progress:";
const char* const kTextDownloading = "Please wait, Downloading Patch...";

namespace {

// The current and the temporary folder keep at most 150 characters: they
// are fetched into buffers of 151.
constexpr size_t kFolderBuffer = 151;

}  // namespace

std::string dataFileInFolder(const std::string& folder) {
    // Only the folder is cut, before the join, so the file name stays whole however long the
    // folder is.
    return download::joinPath(str::cutToBuffer(folder, kFolderBuffer), "data.tag");
}

// The current folder wins even when the command line names another existing file. path is written
// only on success.
bool findDataFile(const std::string& commandLine, std::string& path) {
    std::string here = dataFileInFolder(platform().currentFolder());
    if (platform().fileExists(here)) {
        path = here;
        return true;
    }
    std::string arg = cmdline::firstWord(commandLine);
    if (!arg.empty() && platform().fileExists(arg)) {
        path = arg;
        return true;
    }
    return false;
}

// An empty appName is not caught here and would leave a key ending in a backslash;
// readInstalledVersion turns that case away first.
std::string versionKey(const std::string& company, const std::string& appName) {
    if (company.empty()) return "Software\\" + appName;
    return "Software\\" + company + "\\" + appName;
}

// An empty result is no error to the version check: versionNumber reads it as 0, so any published
// version above 0 is then offered.
std::string readInstalledVersion(const std::string& company, const std::string& appName) {
    // Without an application name the key would be Software itself or the
    // company's: no version of ours lives there.
    if (appName.empty()) return std::string();
    std::string value;
    if (!platform().regRead(RegRoot::LocalMachine, versionKey(company, appName), "Version", value))
        return std::string();
    return value;
}

// Works on a local copy, so out is untouched when false is returned. Only a missing data file
// gives false; the results of the later reads are not tested.
bool loadSettings(const std::string& commandLine, Settings& out) {
    Settings s;
    if (!findDataFile(commandLine, s.dataFile)) return false;
    profile::Document data;
    data.load(s.dataFile);
    project::AppInfo app;
    project::loadAppInfo(data, app, project::Reader::Engine);
    project::Freshet addresses;
    project::loadFreshet(data, addresses);
    s.appName = app.name;
    s.company = app.company;
    s.versionUrl = addresses.versionUrl;
    s.patchUrl = addresses.patchUrl;
    s.patchHash = addresses.patchHash;
    s.publisher = addresses.publisher;
    const std::string programName = path::fileName(app.executable);
    // Left empty when the data file names no program, which makes verifyPatch skip the comparison
    // with the installed program's signer.
    if (!programName.empty()) s.installedProgram = path::folder(s.dataFile) + programName;
    s.installedVersion = readInstalledVersion(s.company, s.appName);
    s.tempFolder = str::cutToBuffer(platform().tempFolder(), kFolderBuffer);
    // patchPath is a plain concatenation and relies on this backslash. An empty folder stays
    // empty, since a lone backslash would point at the drive root.
    if (!s.tempFolder.empty() && s.tempFolder.back() != '\\') s.tempFolder += '\\';
    // An address that yields no file name leaves patchPath equal to the folder; verifyPatch and
    // startPatch test patchFileName for that reason.
    s.patchFileName = download::localFileName(s.patchUrl);
    s.patchPath = s.tempFolder + s.patchFileName;
    out = s;
    return true;
}

// Versions are compared as decimal numbers, not part by part: "1.10" is 1.1 and ranks below "1.9",
// and "2.1.7" stops at the second point and gives 2.1.
double versionNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && str::isSpace(text[i])) ++i;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1.0;
        ++i;
    }
    double whole = 0.0;
    while (i < text.size() && str::isDigit(text[i]))
        whole = whole * 10.0 + (text[i++] - '0');
    // The fraction as digits over a power of ten, so "2.10" and "2.1" are
    // the same number.
    double digits = 0.0, scale = 1.0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && str::isDigit(text[i])) {
            digits = digits * 10.0 + (text[i++] - '0');
            scale *= 10.0;
        }
    }
    // The sign covers whole and fraction together: "-1.25" gives -(1 + 25/100). Without a
    // fraction, scale is still 1 and the division changes nothing.
    return sign * (whole + digits / scale);
}

// At most one prompt is shown per run: cantConnect when the fetch fails, or offerUpdate when the
// published version is higher.
int runVersionCheck(const Settings& settings, VersionSource& source, CheckPrompts& prompts) {
    std::string text;
    int status = 0;
    if (!source.fetch(settings.versionUrl, text, status)) {
        prompts.cantConnect();
        // A failed connection ends in the same state as a declined offer, because in both cases
        // the user has already seen a prompt.
        return kCheckEnded;
    }
    // An error page is no version file: "404 Not Found" must not read as
    // version 404.
    if (status != 200) return kCheckNoVersionText;
    // The text ends where the bytes read end, or at a NUL among them.
    text = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(kVersionBytes)));
    // Tested after the cut, so a text that begins with a NUL counts as a missing version file and
    // not as version 0.
    if (text.empty()) return kCheckNoVersionText;
    // Strictly greater: with 1.25 installed, "1.3" brings the offer, while "1.25" and "1.250" end
    // in kCheckNoUpdate.
    if (versionNumber(text) > versionNumber(settings.installedVersion))
        return prompts.offerUpdate() ? kCheckDownloadWanted : kCheckEnded;
    return kCheckNoUpdate;
}

// kCheckRunning and any unlisted number reach the default and leave act false, so the dialog's
// timer keeps asking.
Timer1Action timer1Action(int checkState) {
    Timer1Action a;
    switch (checkState) {
        case kCheckDownloadWanted:
            a.act = true;
            a.startDownload = true;
            break;
        case kCheckEnded:
            a.act = true;
            a.message = kTextClickOk;
            a.status = kTextProcessComplete;
            break;
        case kCheckNoUpdate:
            a.act = true;
            a.message = kTextNoUpdates;
            a.status = kTextProcessComplete;
            break;
        case kCheckNoVersionText:
            a.act = true;
            a.message = kTextNoUpdateFile;
            a.status = kTextProcessComplete;
            break;
        default:
            break;
    }
    return a;
}

std::string closeToInstallText(const std::string& appName) {
    return "Please close " + appName + " to install patch...";
}

// The one test of whether a verdict allows a start, shared by startPatch and the dialog. It names
// the passing verdicts, so a newly added one is refused until it is listed here.
bool patchMayStart(PatchVerdict v) { return v == PatchVerdict::Signed || v == PatchVerdict::HashMatched; }

std::string refusalText(PatchVerdict v) {
    const char* tail = "\nThe patch was not started.";
    switch (v) {
        case PatchVerdict::Signed:
        case PatchVerdict::HashMatched:
            return std::string();
        case PatchVerdict::UnknownSigner:
            return std::string("The downloaded patch is signed by someone who is neither the publisher named "
                               "for this application nor the signer of the installed program.") + tail;
        case PatchVerdict::NotVerifiable:
            return std::string("The downloaded patch could not be verified: it has no valid digital "
                               "signature and no checksum is published for it.") + tail;
        case PatchVerdict::HashMismatch:
            return std::string("The downloaded patch does not match the checksum published for it; "
                               "it may be damaged or altered.") + tail;
        case PatchVerdict::BadPublishedHash:
            return std::string("The checksum published for the patch is not a valid SHA-256 value.") + tail;
        case PatchVerdict::Unreadable:
            return std::string("The downloaded patch could not be read.") + tail;
    }
    // Reached only by a value outside the enumeration, as each named verdict returns above.
    return std::string();
}

PatchVerdict verifyPatch(const Settings& settings, SignatureVerifier& verifier) {
    if (settings.patchFileName.empty()) return PatchVerdict::Unreadable;
    // Trimmed first, so that an entry of blanks counts as no published hash instead of a malformed
    // one.
    std::string published = str::trim(settings.patchHash);
    if (published.empty()) {
        std::string signer;
        if (!verifier.signer(settings.patchPath, signer)) {
            // A false from signer does not tell why; the existence test separates a missing file
            // from one without a valid signature.
            return platform().fileExists(settings.patchPath) ? PatchVerdict::NotVerifiable
                                                             : PatchVerdict::Unreadable;
        }
        const std::string publisher = str::trim(settings.publisher);
        // The names must match exactly, case included. An empty publisher is ruled out first, or
        // it would match an empty signer name.
        if (!publisher.empty() && signer == publisher) return PatchVerdict::Signed;
        std::string installedSigner;
        // The installed program's signer counts only when its own signature passes the verifier;
        // otherwise the result is UnknownSigner.
        if (!settings.installedProgram.empty() && verifier.signer(settings.installedProgram, installedSigner) &&
            installedSigner == signer)
            return PatchVerdict::Signed;
        return PatchVerdict::UnknownSigner;
    }
    // A malformed hash refuses the patch outright. There is no fall back to the signature, even if
    // the patch has a valid one.
    if (published.size() != 64) return PatchVerdict::BadPublishedHash;
    for (size_t i = 0; i < published.size(); ++i) {
        const char c = published[i];
        if (!str::isHexDigit(c)) return PatchVerdict::BadPublishedHash;
        // Folded to lower case because the comparison with digest below is exact.
        published[i] = str::lowerChar(c);
    }
    std::string digest;
    if (!sha256File(settings.patchPath, digest)) return PatchVerdict::Unreadable;
    return published == digest ? PatchVerdict::HashMatched : PatchVerdict::HashMismatch;
}

PatchVerdict startPatch(const Settings& settings, SignatureVerifier& verifier, bool& opened) {
    opened = false;
    if (settings.patchFileName.empty()) return PatchVerdict::Unreadable;
    const intptr_t hold = platform().holdFile(settings.patchPath);
    if (!hold) return PatchVerdict::Unreadable;
    PatchVerdict v = verifyPatch(settings, verifier);
    // opened can stay false with a passing verdict, when the shell did not open the file; a caller
    // that needs to know must look at both.
    if (patchMayStart(v)) opened = platform().shellOpen(settings.patchPath, "", "", ShowMode::Normal);
    // Reached for every verdict. A return added between holdFile and this line would leave the
    // patch held.
    platform().releaseFile(hold);
    return v;
}

// On failure settings is unchanged, so the call can be repeated. After a success a second call
// would make a folder inside the first, which is why the dialog remembers that it has been done.
bool usePrivatePatchFolder(Settings& settings) {
    const std::string folder = platform().createPrivateFolder(settings.tempFolder, "freshet-");
    if (folder.empty()) return false;
    settings.tempFolder = folder + "\\";
    settings.patchPath = settings.tempFolder + settings.patchFileName;
    return true;
}

}  // namespace kv::freshet
