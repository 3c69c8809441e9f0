// The package build: turns a project file into a package folder (cabinets,
// setup engine, data.tag, language.tag, setup.bmp, autorun.inf, or one
// self-extracting image).
//
// A logic object without window code. The builder's build dialog runs its
// steps from window timers and the compression pass on a worker thread;
// kestrova-build runs the same steps in sequence (run()). Both implement
// BuildHost for the status line, message boxes and the progress bar.
//
// Step order and who calls what:
//   begin(settings)            dialog opening: clears the build state
//   prepareOutputFolder()      step 1 (timer 1)
//   collectSources()           step 2
//   checkSplashBitmap()        step 3
//   beginFirstPass()           step 4, then runPass() on the worker thread
//   poll()                     timer 2: SplitReady -> runPass() again,
//                              Finish -> finish(), Failed -> close
//   cancel()                   Cancel button
// A step that returns false has shown its message: the build ends there.
//
// Paths are Windows paths; the folders the build makes end with a backslash,
// or with a slash when the output root is a host path with slashes only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/package/compression_worker.h"
#include "builder/package/discs.h"
#include "common/profile.h"
#include "common/project.h"

namespace kv {
namespace build {

enum class MessageKind { Warning, Error };

// Texts of the build that exist in English and Portuguese (CP1252).
enum class BuildText {
    Title,           // dialog title while building
    Starting,        // step 1
    Validating,      // step 2
    CheckingSplash,  // step 3
    Compacting,      // step 4
    Splitting,       // split pass
    Finishing,       // finish
    SingleImage,     // single image step
    Canceling,       // after Cancel
    CompleteTitle,   // title once finished
    CompleteStatus,  // status once finished
    CancelButton,
    OkButton,
    OpenFolderButton,
};
const char* buildText(BuildText id, bool portuguese);

// Messages of the build (English only, as the builder shows them).
extern const char* const kNothingToBuildMessage;
extern const char* const kLicenseWarning;
extern const char* const kReadmeWarning;
extern const char* const kSplashBeforeMissing;
extern const char* const kSoundBeforeMissing;
extern const char* const kSplashAfterMissing;
extern const char* const kSoundAfterMissing;
extern const char* const kPlayerMissing;
extern const char* const kSplashBitmapMissing;
// The file-not-found message of step 2 for one project file.
std::string fileNotFoundMessage(const std::string& displayName, const std::string& sourceEntry);
// A source that a cabinet cannot hold: larger than the format's folder limit.
std::string sourceTooLargeMessage(const std::string& displayName, const std::string& sourceEntry,
                                  uint64_t size);
// A source path longer than the compressor's slot keeps (kSourceSlot - 1).
std::string sourcePathTooLongMessage(const std::string& displayName, const std::string& sourceEntry);
// The package folder could not be made, or a file in it could not be written.
std::string outputFolderMessage(const std::string& folder);
// The finished package could not take the previous one's place (`file` did
// not move); the previous package is kept.
std::string packageNotReplacedMessage(const std::string& folder, const std::string& file);
// A file the package cannot install without (`from`, to go in as `file`)
// could not be copied; the previous package is kept.
std::string packageIncompleteMessage(const std::string& from, const std::string& file);
// "Include Glimwright": no welcome project named, or a Single Image (which
// ignores it), and a welcome project or player that is not there ("WELCOME
// PROJECT" / "WELCOME PLAYER" and its path).
extern const char* const kWelcomeProjectUnnamed;
extern const char* const kWelcomeSingleImageWarning;
std::string welcomeMissingMessage(const char* what, const std::string& path);
// Disc 1 of a disc package has no room for cabinets beside setup's files.
std::string discTooSmallMessage(const std::string& mediaType, uint64_t capacity);

// Engine file in the install folder for a setup style text.
const char* engineForStyle(const std::string& setupStyle);

// Cabinet size of the split pass. Disk names keep their fixed sizes; a typed
// size under "Custom" counts in megabytes (1,000,000 bytes, a fraction
// allowed), as the build settings page labels it; any other media type reads
// the text as bytes. No leading digits give 0.
uint32_t splitPassCabinetSize(const std::string& mediaType, const std::string& mediaSizeText);

// True when the cabinets store the files without compression: "Compress
// Media" (`[BUILD]` 5) cleared for "CD-ROM" or "DVD", so a disc installs
// without inflating. Every other media type compresses whatever the flag.
bool mediaStoresFiles(const std::string& mediaType, const std::string& compressFlag);

// True when the media type re-packs the first pass into disk-sized cabinets.
bool mediaTypeSplits(const std::string& mediaType, const std::string& mediaSizeText);

// What the build shows and asks. The progress bar methods of BuildProgress
// are called from the thread that runs the compression pass.
class BuildHost : public BuildProgress {
public:
    virtual bool portuguese() const = 0;
    virtual void showStatus(const std::string& text) = 0;
    // A message box: warnings let the build go on, errors end it.
    virtual void showMessage(const std::string& text, MessageKind kind) = 0;
    // Finish reached: the dialog shows `title` and `status`, turns Cancel
    // into "Ok" and shows "Open Setup Folder".
    virtual void buildComplete(const std::string& title, const std::string& status) {}
    // A file that Finish copies into the package could not be copied (the
    // package lacks it). The builder shows nothing; kestrova-build warns.
    virtual void copyFailed(const std::string& source, const std::string& target) {}

    void setRange(int lower, int upper) override {}
    void setPos(int pos) override {}
    void step(int amount) override {}
};

struct BuildSettings {
    std::string projectPath;    // full path of the project file
    std::string installFolder;  // the builder's install folder (engines, unsow.exe, KestrovaMM.exe)
    std::string outputRoot;     // folder under which "<name> Setup" is made
};

// The builder's settings key (HKEY_LOCAL_MACHINE) and the two values a build reads.
constexpr const char* kSettingsKey = "Software\\Corvantis\\Corvantis Kestrova";
// The settings of a build in the builder: `PATH` as the install folder,
// `PATHSETUP` as the output root (each empty when it cannot be read).
BuildSettings builderSettings(const std::string& projectPath);

enum class PollResult {
    Running,     // the pass has not ended yet
    SplitReady,  // the first pass ended and the split pass is set up: run the worker again
    Finish,      // the last pass ended: call finish()
    Failed,      // the worker failed; its error text has been shown
};

// Why a build ended without a package, for callers that tell the cases
// apart (kestrova-build's exit codes). The message was shown already.
enum class BuildFailure {
    None,
    NothingToBuild,  // [FILES] TOTAL is 0, or more than the 1,000 files a project holds
    Source,          // a source is missing, too large for a cabinet, or its path too long
    OutputFolder,    // the package folder cannot be made or written
    Compression,     // the compression worker failed
    Incomplete,      // a file setup needs (engine, data.tag, setup.bmp, welcome screen) could not be copied
};

enum class BuildOutcome {
    Done,       // the package is complete
    Stopped,    // a check of steps 1-3 ended the build (its message was shown)
    Failed,     // the compression failed (its error text was shown)
    Cancelled,  // the cancel flag stopped the worker
};

// Files joined into a single image at most.
constexpr int kMaxImageFiles = 256;

class BuildPipeline {
public:
    explicit BuildPipeline(BuildHost& host);

    // Clears the build state and takes the paths of this build.
    void begin(const BuildSettings& settings);

    bool prepareOutputFolder();  // step 1
    bool collectSources();       // step 2
    bool checkSplashBitmap();    // step 3
    // Step 4 (the worker is started by the caller): copies the splash bitmap
    // into the staging folder and sets up the first pass. The previous
    // package stays untouched until finish() has a complete new one.
    void beginFirstPass();

    // Runs the compression worker on the shared state, synchronously, on the
    // calling thread (the dialog calls it on its worker thread).
    int runPass();

    // The timer-2 decision after (or while) a pass runs.
    PollResult poll();

    // Finish steps 1 to 9; then the complete package replaces the previous
    // one. False (its message shown) when it could not: the previous
    // package is kept.
    bool finish();

    // Cancel: sets the cancel flag (the worker stops before its next entry)
    // and shows the cancel status.
    void cancel();
    // Drops what a failed or cancelled build wrote (the staging folder); the
    // previous package was never touched. Call once the worker has stopped.
    void discardStaging();

    // Steps 1 to Finish in sequence, the worker on the calling thread.
    BuildOutcome run();

    // --- state ------------------------------------------------------------
    const BuildSettings& settings() const { return settings_; }
    // The package folder "<output root>\<name> Setup\".
    const std::string& outputFolder() const { return packageFolder_; }
    // Where the build writes now: the staging folder beside the package
    // folder until the finished package has moved in, then the package folder.
    const std::string& workFolder() const { return shared_.outputFolder; }
    const std::vector<std::string>& sources() const { return shared_.sources; }
    const std::vector<std::string>& displayNames() const { return displayNames_; }
    CompressionShared& shared() { return shared_; }
    bool splitPending() const { return splitPending_; }
    // "Compress Media" cleared on a disc: the cabinets store the files.
    bool storesFiles() const { return stored_; }
    // "Include Glimwright" packs the welcome screen (path of its project).
    bool includesWelcome() const { return glimwright_; }
    std::string welcomeProject() const { return glimwright_ ? welcomeProjectPath() : std::string(); }
    // Bytes of one disc for "CD-ROM" and "DVD", else 0.
    uint64_t discCapacity() const { return discCapacity_; }
    // Once finish() has laid the package out on discs: their number (0 when
    // the package fits one disc or is no disc package) and the set's plan.
    int discCount() const { return discCount_; }
    const DiscPlan& discPlan() const { return discPlan_; }
    bool autorun() const { return autorun_; }
    const std::string& mediaType() const { return mediaType_; }
    const std::string& mediaSizeText() const { return mediaSizeText_; }
    const std::string& setupStyle() const { return setupStyle_; }
    // Path of the single image once finish() made one (empty otherwise).
    const std::string& singleImagePath() const { return singleImagePath_; }
    int singleImageResult() const { return singleImageResult_; }
    // Kept after the build for the Preview command.
    const std::string& rememberedOutputFolder() const { return rememberedFolder_; }
    const std::string& rememberedSetupPath() const { return rememberedSetup_; }
    // Finish found [APPINFO] Preview = "YES": the dialog closes at once.
    bool closeAtOnce() const { return closeAtOnce_; }
    // The last error message shown (empty when none) and what it was about.
    const std::string& lastError() const { return lastError_; }
    BuildFailure failure() const { return failure_; }
    // The source entry (a project value) the last message was about; empty
    // when it was about none. Read by the host while it shows the message.
    const std::string& messageSource() const { return messageSource_; }

    // Lines of the compression worker ("placed file", "Compressing:"); null
    // keeps them out of sight. Standard output by default.
    void setWorkerOutput(FILE* out) { workerOut_ = out; }
    void setWorkerThreads(unsigned threads) { workerThreads_ = threads; }

private:
    void status(BuildText id);
    void error(const std::string& text, BuildFailure kind, const std::string& source = std::string());
    void warn(const std::string& text, const std::string& source);
    // False (with its message shown) when the compressor cannot take the entry.
    bool checkSourceFits(const std::string& displayName, const std::string& entry, bool cut);
    void beginSplitPass();
    // The disc pass: plans the disc-sized set and deletes the first pass's
    // cabinets. False (the error text set) when a disc is too small.
    bool beginDiscPass();
    // "Include Glimwright": the welcome project, the player and the files
    // the project's title names must be there.
    bool checkWelcome();
    std::string welcomeProjectPath() const;
    // A file the welcome screen shows or plays, named by the welcome
    // project's [TITLE] `key`; it goes into the package as `name`, which the
    // package's Welcome.tag then names instead of the designer's path.
    struct WelcomeFile {
        const char* key;
        const char* what;  // for the missing-file message: "WELCOME PICTURE", ...
        std::string from;
        std::string name;
    };
    std::vector<WelcomeFile> welcomeFiles() const;
    // The welcome screen's files in the package being built: player, tag
    // (naming the title's files as copied), the title's files, autorun.inf.
    void addWelcomeScreen();
    uint64_t fileDiscBytes(const std::string& path) const;
    // Bytes every disc holds besides cabinets (data.tag, language.tag).
    uint64_t everyDiscBytes() const;
    // Bytes disc 1 holds besides cabinets, and with the staged cabinets.
    uint64_t firstDiscBytes(bool withStaged) const;
    profile::Document loadProject() const;
    std::string installFile(const char* name) const;
    std::string projectBase() const;  // project path less its last 4 characters
    std::string projectNameBase() const;  // project file name less its last 4 characters
    void appendOptional(const std::string& path, const char* warning);
    bool appendSplashWindow(const project::Splash& splash, const project::Splash::Window& window,
                            const char* pictureMessage, const char* soundMessage);
    void makeSingleImage();
    // Copies `from` into the package being built as `name`; a failure is
    // reported to the host, and for a `needed` file remembered so that the
    // build ends before the package replaces the previous one.
    void copyIntoPackage(const std::string& from, const std::string& name, bool needed = true);
    // `name` (from `from`) could not be put into the package.
    void packageLacks(const std::string& from, const std::string& name, bool needed);

    BuildHost& host_;
    BuildSettings settings_;
    CompressionShared shared_;
    std::string packageFolder_;
    std::vector<std::string> displayNames_;
    std::string mediaType_, mediaSizeText_, setupStyle_;
    bool autorun_ = false;
    bool stored_ = false;
    bool glimwright_ = false;
    std::string welcomeProject_;
    uint64_t discCapacity_ = 0;
    bool discPass_ = false;
    DiscPlan discPlan_;
    int discCount_ = 0;
    bool splitPending_ = false;
    bool closeAtOnce_ = false;
    std::string singleImagePath_;
    int singleImageResult_ = 0;
    // The first needed file that could not be copied (source, package name).
    std::string missingFrom_, missingName_;
    std::string rememberedFolder_, rememberedSetup_;
    std::string lastError_;
    BuildFailure failure_ = BuildFailure::None;
    std::string messageSource_;
    FILE* workerOut_ = stdout;
    unsigned workerThreads_ = 0;
};

}  // namespace build
}  // namespace kv
