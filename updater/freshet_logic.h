// The update client's logic apart from its window: where the data file is,
// the settings and the installed version, the version check, what the dialog
// shows for each state, and the verification that comes before a downloaded
// patch is started.
#pragma once

#include <string>

namespace kv::freshet {

// Texts of the program, as it shows them.
extern const char* const kCaption;          // "Corvantis Freshet"
extern const char* const kProgramName;      // message boxes without a caption of their own
extern const char* const kCheckUserAgent;   // "Talmund"
extern const char* const kTextSocketsFailed;
extern const char* const kTextNoDataFile;
extern const char* const kTextCantConnect;
extern const char* const kTextOfferUpdate;
extern const char* const kTextOk;
extern const char* const kTextClickOk;
extern const char* const kTextProcessComplete;
extern const char* const kTextNoUpdates;
extern const char* const kTextNoUpdateFile;
extern const char* const kTextDownloadProgress;
extern const char* const kTextDownloading;

// Check states written by the version-check worker.
enum CheckState : int {
    kCheckRunning = 0,
    kCheckNoUpdate = 100,
    kCheckEnded = 133,
    kCheckNoVersionText = 222,
    kCheckDownloadWanted = 255,
};

// Longest version text read from the version file.
constexpr int kVersionBytes = 10;

struct Settings {
    std::string dataFile;
    std::string appName;      // [APPINFO] 1
    std::string company;      // [APPINFO] 4
    std::string versionUrl;   // [FRESHET] 2
    std::string patchUrl;     // [FRESHET] 3
    std::string patchHash;    // [FRESHET] 4: SHA-256 of the patch, hex
    std::string publisher;    // [FRESHET] 5: the name the patch's signing certificate gives its signer
    std::string installedProgram;  // the data file's folder + the file name of [APPINFO] 2 (empty without one)
    std::string installedVersion;
    std::string tempFolder;   // ends with a backslash
    std::string patchFileName;
    std::string patchPath;
};

// <folder>\data.tag, without a second backslash after a drive root.
std::string dataFileInFolder(const std::string& folder);

// The data file: data.tag in the current folder, else the first word of the
// command line; false when neither is a file.
bool findDataFile(const std::string& commandLine, std::string& path);

// Software\<company>\<application>, or Software\<application> without company.
std::string versionKey(const std::string& company, const std::string& appName);
// The installed version from HKEY_LOCAL_MACHINE; empty when there is none.
std::string readInstalledVersion(const std::string& company, const std::string& appName);

// Everything the program reads at start-up. False when no data file is found.
bool loadSettings(const std::string& commandLine, Settings& out);

// A version text read as the C library's atof reads it: leading blanks, an
// optional sign, digits with an optional '.' fraction; the first other
// character ends it; no number gives 0.
double versionNumber(const std::string& text);

// Where a version check comes from: the version address fetched over HTTP
// (with the "Talmund" user agent), at most kVersionBytes bytes read once.
class VersionSource {
public:
    virtual ~VersionSource() = default;
    // False when the address cannot be opened. `status` is the answer's HTTP
    // status (200 when the address is no HTTP address).
    virtual bool fetch(const std::string& url, std::string& text, int& status) = 0;
};

// The two questions the check puts to the user.
class CheckPrompts {
public:
    virtual ~CheckPrompts() = default;
    virtual void cantConnect() = 0;  // "Can't connect, ..."
    virtual bool offerUpdate() = 0;  // "There are a new version available! ...": true for Yes
};

// Runs the version check and returns the check state it ends in
// (kCheckEnded, kCheckNoVersionText, kCheckDownloadWanted or kCheckNoUpdate).
int runVersionCheck(const Settings& settings, VersionSource& source, CheckPrompts& prompts);

// What timer 1 does for a check state.
struct Timer1Action {
    bool act = false;            // false while the check runs: nothing changes
    bool startDownload = false;  // hide the picture, stop the timer, start the download
    // Otherwise an outcome: stop the timer, button 2 reads kTextOk, 1004 and
    // 1002 get these texts, the picture is hidden.
    std::string message;         // control 1004
    std::string status;          // control 1002
};
Timer1Action timer1Action(int checkState);

// "Please close <application> to install patch...".
std::string closeToInstallText(const std::string& appName);

// The Authenticode check of a file (WinVerifyTrust on Windows).
class SignatureVerifier {
public:
    virtual ~SignatureVerifier() = default;
    // True when the file carries a valid signature that chains to a trusted
    // root; `signer` is then the signing certificate's subject name.
    virtual bool signer(const std::string& path, std::string& signer) = 0;
    bool trusted(const std::string& path) {
        std::string name;
        return signer(path, name);
    }
};

enum class PatchVerdict {
    Signed,            // a valid signature by the publisher or by the installed program's signer
    HashMatched,       // SHA-256 equals [FRESHET] 4
    NotVerifiable,     // no valid signature and no hash published
    UnknownSigner,     // a valid signature, but by someone who speaks for neither
    HashMismatch,
    BadPublishedHash,  // [FRESHET] 4 is not 64 hex digits
    Unreadable,        // the downloaded file cannot be read
};

bool patchMayStart(PatchVerdict v);
// The message shown when a patch is refused (empty for the verdicts that start it).
std::string refusalText(PatchVerdict v);

// A published hash decides alone: the patch may start when its SHA-256
// equals it (hex, case does not matter). Without one, a valid signature
// counts only when its signer is the publisher the data file names or the
// signer of the installed program: anyone can buy a certificate.
PatchVerdict verifyPatch(const Settings& settings, SignatureVerifier& verifier);

// Verifies the patch once more and opens it with the shell's default action
// when it passes; the verdict tells what happened (nothing is started when
// patchMayStart(verdict) is false). `opened` reports the shell's answer. The
// patch is held open, so that nobody can write, rename or delete it, from
// before the check until the shell has started it.
PatchVerdict startPatch(const Settings& settings, SignatureVerifier& verifier, bool& opened);

// Moves the patch into a new folder of the temporary folder that only the
// current user can write (made once per run), so that no other user can put
// a file where the patch is checked and started. False when none can be made.
bool usePrivatePatchFolder(Settings& settings);

}  // namespace kv::freshet
