/*
 * Drives a whole package build, from the project file to the finished setup folder. The steps
 * depend on their order: begin() resets the state, prepareOutputFolder() reads the media settings,
 * collectSources() and checkSplashBitmap() validate, and beginFirstPass() sets up the compressor.
 * Then runPass() and poll() alternate until poll() asks for finish() or reports a failure. The
 * worker and the pipeline communicate through shared_, whose output folder is a staging folder
 * until finish() has moved the package into packageFolder_. A build that fails or is cancelled
 * after compression starts discards the staging folder.
 */
#include "builder/package/pipeline.h"

#include <cctype>
#include <memory>

#include "builder/package/discs.h"
#include "builder/package/single_image.h"
#include "builder/package/staging.h"
#include "common/cab/cab_format.h"
#include "common/profile.h"
#include "common/project.h"
#include "common/stored_names.h"
#include "common/text.h"
#include "designer/welcome_project.h"
#include "platform/platform.h"
#include "sfxstub/stub_resource.h"

namespace kv {
namespace build {

namespace {

// True when a file can be made in `folder` (the probe is removed again).
bool writable(const std::string& folder) {
    // Tries the folder by making a file in it, because only that shows whether cabinets can be
    // written there. An empty probe name counts as not writable.
    if (!platform().folderExists(folder)) return false;
    const std::string probe = platform().tempFileName(folder, "kv");
    if (probe.empty()) return false;
    platform().deleteFile(probe);
    return true;
}

// One interface text in both languages. The order of kTexts must follow BuildText exactly, since
// buildText() uses the enum value as the index. In the Portuguese texts a hex escape swallows
// every hex digit after it, so a letter from a to f directly behind one needs a split literal.
struct TextPair {
    const char* english;
    const char* portuguese;
};

// Indexed by BuildText. Portuguese texts are CP1252.
const TextPair kTexts[] = {
    {"Please Wait, Building in Progress...", "Por favor aguarde, construindo instala\xE7\xE3o..."},
    {"Starting Process...", "Iniciando Processo..."},
    {"Validating Data...", "Verificando Arquivos..."},
    {"Checking Splash Screen...", "Verificando Splash Screen..."},
    {"Compacting Files...", "Compactando Arquivos..."},
    {"Please Wait, Spliting Files...", "Aguarde, Quebrando arquivos..."},
    {"Finishing Building...", "Finalizando Constru\xE7\xE3o..."},
    {"Creating Single Image...", "Criando Single Image..."},
    {"Please Wait, Canceling Build...", "Aguarde, Cancelando Instala\xE7\xE3o..."},
    {"Build Complete!", "Instala\xE7\xE3o Completa!"},
    {"Click Ok to close.", "Clique Ok para fechar."},
    {"Cancel", "Cancelar"},
    {"Ok", "Ok"},
    {"Open Setup Folder", "Abrir Pasta"},
};

// Windows finds "file1.cab" whatever the case it was written in; a host
// file system may not. Returns the name as it is stored in `folder`, or
// `name` itself when no file matches.
std::string storedCase(const std::string& folder, const std::string& name) {
    // An exact match is looked for first, so where two names differ only in case the one asked for
    // wins. Otherwise "file1.cab" finds the "file1.CAB" that the worker writes.
    std::vector<DirEntry> entries;
    if (!platform().listFolder(folder, entries)) return name;
    for (const auto& e : entries)
        if (!e.isDirectory && e.name == name) return name;
    for (const auto& e : entries)
        if (!e.isDirectory && str::equalsNoCase(e.name, name)) return e.name;
    return name;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The separator to join onto `folder`: a backslash, as on Windows, unless the
// folder is a host path written with slashes only (the Linux build), so that
// the paths it shows read naturally there.
char separatorFor(const std::string& folder) {
    // "/home/u" gives a slash; "C:\Out", a mix of both separators and an empty folder give a
    // backslash.
    return folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos ? '/' : '\\';
}

// Drops a dot and a three-letter extension by length alone: "Demo.abc" gives "Demo". A text of
// four characters or fewer gives an empty string.
std::string dropLast4(const std::string& s) { return s.size() > 4 ? s.substr(0, s.size() - 4) : std::string(); }

}  // namespace

// The result points into the static table and stays valid; the caller does not free it.
const char* buildText(BuildText id, bool portuguese) {
    const TextPair& t = kTexts[static_cast<int>(id)];
    return portuguese ? t.portuguese : t.english;
}

const char* const kNothingToBuildMessage =
    "Nothing to build!\n\n"
    "Click 'Components and Files' in treeview, then\n"
    "drag and drop some files in File Groups.";
// This text and the read-me one are shown through warn(): the build goes on without the file.
const char* const kLicenseWarning =
    "License file not found...\n\n"
    "If you want to add the License Agreement, click 'Dialog Boxes' in tree view, then click "
    "'License Agreement'.\n"
    "Click browse then select some .txt file\n"
    "\n\nKestrova will continue to build your installation. Click OK";
const char* const kReadmeWarning =
    "Read-me file not found...\n\n"
    "If you want to add the Read-me file, click 'Dialog Boxes' in tree view, then click "
    "'Readme Information'.\n"
    "Click browse then select some .txt file\n"
    "\n\nKestrova will continue to build your installation. Click OK";
// Unlike the licence and read-me warnings, the splash, sound and player texts go through error()
// and stop the build.
const char* const kSplashBeforeMissing = "Splash Bitmap/Animation not found (before install)...";
const char* const kSoundBeforeMissing = "Sound not found (before install)...";
const char* const kSplashAfterMissing = "Splash Bitmap/Animation not found (after install)...";
const char* const kSoundAfterMissing = "Sound not found (after install)...";
const char* const kPlayerMissing = "Kestrova Multimidia not found, please contact Corvantis.";
const char* const kSplashBitmapMissing =
    "Splash Screen not found...\n\n"
    "Please click 'Main Window' in tree view,\n"
    "Click browse then select some .bmp file\n";

std::string fileNotFoundMessage(const std::string& displayName, const std::string& sourceEntry) {
    return "ERROR: FILE NOT FOUND!\n\n"
           "The file '" + displayName + "' was not found by Kestrova.\n"
           "Please verify if the program exists in your directory.\n\n"
           "FileName:" + displayName + "\n"
           "Path:" + sourceEntry + "\n\n"
           "Go to 'Components and Files', right-click this file, and select 'Delete Item'."
           "\nBuild canceled.";
}

// The limit printed is the same cab::fmt::kFolderMax that checkSourceFits() compares with, so text
// and test agree.
std::string sourceTooLargeMessage(const std::string& displayName, const std::string& sourceEntry,
                                  uint64_t size) {
    return "ERROR: FILE TOO LARGE!\n\n"
           "The file '" + displayName + "' holds " + std::to_string(size) +
           " bytes; a cabinet holds files of at most " + std::to_string(cab::fmt::kFolderMax) +
           " bytes.\n\n"
           "FileName:" + displayName + "\n"
           "Path:" + sourceEntry + "\n"
           "Build canceled.";
}

// `sourceEntry` arrives shortened to 254 characters, which is why the path is printed with dots
// behind it.
std::string sourcePathTooLongMessage(const std::string& displayName, const std::string& sourceEntry) {
    return "ERROR: PATH TOO LONG!\n\n"
           "The path of '" + displayName + "' is longer than " + std::to_string(kSourceSlot - 1) +
           " characters, the longest Kestrova can pack.\n"
           "Move the file to a shorter path.\n\n"
           "FileName:" + displayName + "\n"
           "Path:" + sourceEntry + "...\n"
           "Build canceled.";
}

// Also used by finish() when the disc folders cannot be filled; `folder` is then the path that
// failed.
std::string outputFolderMessage(const std::string& folder) {
    return "ERROR: CANNOT WRITE THE SETUP FOLDER!\n\n"
           "Kestrova cannot create or write the folder of the package.\n"
           "Please verify the output folder and its permissions.\n\n"
           "Folder:" + folder + "\n"
           "Build canceled.";
}

const char* const kWelcomeProjectUnnamed =
    "ERROR: NO WELCOME PROJECT!\n\n"
    "'Include Glimwright' is checked, but no welcome project is named.\n"
    "Click 'Build Setup' in tree view and choose the welcome project made with Glimwright.\n\n"
    "Build canceled.";
const char* const kWelcomeSingleImageWarning =
    "'Include Glimwright' has no effect on a Single Image: the image starts setup itself.\n\n"
    "Kestrova will continue to build your installation. Click OK";

// `what` is the capitalised name of the missing item, such as "WELCOME PICTURE".
std::string welcomeMissingMessage(const char* what, const std::string& path) {
    return std::string("ERROR: ") + what + " NOT FOUND!\n\n"
           "'Include Glimwright' packs the welcome screen, but this file was not found:\n" +
           path + "\n\nBuild canceled.";
}

// beginDiscPass() puts this text into shared_.errorText, and poll() shows it from there like a
// compression error.
std::string discTooSmallMessage(const std::string& mediaType, uint64_t capacity) {
    return "ERROR: THE DISC IS TOO SMALL!\n\n"
           "The files setup needs on the first disc leave no room for the cabinets.\n\n"
           "Media:" + mediaType + " (" + std::to_string(capacity) + " bytes)\n"
           "Build canceled.";
}

// Raised after the new package is complete, when replacePackage() fails; `file` is the path it
// reported.
std::string packageNotReplacedMessage(const std::string& folder, const std::string& file) {
    return "ERROR: CANNOT REPLACE THE SETUP FILES!\n\n"
           "The new package is complete, but Kestrova could not move it into the folder of the package.\n"
           "The previous package is kept as it was.\n\n"
           "Folder:" + folder + "\n"
           "File:" + file + "\n"
           "Build canceled.";
}

std::string packageIncompleteMessage(const std::string& from, const std::string& file) {
    return "ERROR: THE PACKAGE WOULD BE INCOMPLETE!\n\n"
           "Kestrova could not copy a file that setup needs into the new package.\n"
           "The previous package is kept as it was.\n\n"
           "File:" + from + "\n"
           "Package file:" + file + "\n"
           "Build canceled.";
}

// Gives the engine's name in the install folder; finish() stores it as setup.exe whatever the
// style. firstDiscBytes() asks here too, so the size it counts is that of the engine really
// packed. The style must match the text exactly.
const char* engineForStyle(const std::string& style) {
    if (style == "Windows 2000 Style - Wrenkit 176kb") return "wrenwide.exe";
    if (style == "Kestrova Style - Wrenkit 80kb") return "wrenlet.exe";
    if (style == "Silent Install") return "hushrun.exe";
    return "setup.exe";  // "Windows 2000 Style (Default)", empty or unknown
}

// The compress flag counts only for the two disc types; other media compress even when it is off.
bool mediaStoresFiles(const std::string& mediaType, const std::string& compressFlag) {
    return (mediaType == "CD-ROM" || mediaType == "DVD") && !project::isOn(compressFlag);
}

bool mediaTypeSplits(const std::string& mediaType, const std::string& mediaSizeText) {
    // Only "Custom" offers the disk sizes; the sizes shown for CD-ROM and DVD
    // are informative.
    return mediaType == "Custom" && !mediaSizeText.empty();
}

// Returns the cabinet size in bytes, capped at 4,294,967,295. The disk names must be caught before
// the typed-size parser, which would read the leading 3 of "3 1/2''" as 3 MB and find no number in
// "Zip Disk".
uint32_t splitPassCabinetSize(const std::string& mediaType, const std::string& text) {
    if (text == "3 1/2'' High Density Floppy (1.44 MB)" || text == "Zip Disk (100 MB)" ||
        text == "3 1/2'' Super LS-120 Diskette (120 MB)" || mediaType != "Custom")
        return splitCabinetSize(text);
    // A typed size: megabytes, as the page labels the box.
    uint64_t whole = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
        // Checked after each digit, so a long row of digits cannot overflow `whole`, and the
        // multiplication by 1,000,000 below still fits 64 bits.
        if (whole > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    // No leading digit, as in an empty text or ".5", gives 0.
    if (i == 0) return 0;
    // "1.44" becomes 1,000,000 + 4 * 100,000 + 4 * 10,000 = 1,440,000 bytes. A comma works like
    // the point, for texts typed the Portuguese way.
    uint64_t bytes = whole * 1000000ull;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        uint64_t scale = 100000;  // first decimal digit counts 100,000 bytes
        // `scale` reaches 0 after six decimals, which is one byte; further digits are ignored.
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10)
            bytes += static_cast<uint64_t>(text[i] - '0') * scale;
    }
    // "5000" is 5,000,000,000 bytes, more than 32 bits hold, so it is capped and does not wrap to
    // a small cabinet.
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

// Reads the install folder and the output root from the machine-wide registry key. A value that
// cannot be read leaves its field empty, whatever the failed read put there.
BuildSettings builderSettings(const std::string& projectPath) {
    BuildSettings s;
    s.projectPath = projectPath;
    if (!platform().regRead(RegRoot::LocalMachine, kSettingsKey, "PATH", s.installFolder))
        s.installFolder.clear();
    if (!platform().regRead(RegRoot::LocalMachine, kSettingsKey, "PATHSETUP", s.outputRoot))
        s.outputRoot.clear();
    return s;
}

BuildPipeline::BuildPipeline(BuildHost& host) : host_(host) {}

// Must be called before each build, since run() does not do it and the later steps append to these
// lists and test these flags. A cancel made before this call is forgotten. The remembered folder
// and setup path of the last finished build are left alone.
void BuildPipeline::begin(const BuildSettings& settings) {
    settings_ = settings;
    // installFile() adds its own separator, so trailing ones are taken off here.
    while (!settings_.installFolder.empty() && isSeparator(settings_.installFolder.back()))
        settings_.installFolder.pop_back();
    shared_.outputFolder.clear();
    packageFolder_.clear();
    shared_.sources.clear();
    shared_.storedNames.clear();
    shared_.stored = false;
    shared_.cabinetSize = kFirstPassCabinetSize;
    shared_.multi = 0;
    shared_.cancel = 0;
    shared_.errorText.clear();
    shared_.buildStatus = kBuildRunning;
    displayNames_.clear();
    mediaType_.clear();
    mediaSizeText_.clear();
    setupStyle_.clear();
    autorun_ = stored_ = splitPending_ = closeAtOnce_ = discPass_ = glimwright_ = false;
    welcomeProject_.clear();
    discCapacity_ = 0;
    discPlan_ = DiscPlan();
    discCount_ = 0;
    singleImagePath_.clear();
    singleImageResult_ = 0;
    missingFrom_.clear();
    missingName_.clear();
    lastError_.clear();
    failure_ = BuildFailure::None;
    messageSource_.clear();
}

void BuildPipeline::status(BuildText id) { host_.showStatus(buildText(id, host_.portuguese())); }

// Leaves lastError_ and failure_ untouched, because the build continues. messageSource_ is set
// before the host is called, so it is already current while the message is shown.
void BuildPipeline::warn(const std::string& text, const std::string& source) {
    messageSource_ = source;
    host_.showMessage(text, MessageKind::Warning);
}

// Records the failure before showing it, but does not stop anything: the caller still has to
// return false or a failed result.
void BuildPipeline::error(const std::string& text, BuildFailure kind, const std::string& source) {
    lastError_ = text;
    failure_ = kind;
    messageSource_ = source;
    host_.showMessage(text, MessageKind::Error);
}

// Reads the project from disk on every call, so each step works on the file as it is at that
// moment, not on one copy held for the whole build.
profile::Document BuildPipeline::loadProject() const {
    profile::Document d;
    d.load(settings_.projectPath);  // a missing file reads as empty
    return d;
}

std::string BuildPipeline::installFile(const char* name) const {
    return settings_.installFolder + separatorFor(settings_.installFolder) + name;
}

// The project path without its extension; ".lan" is joined to it to find the language file.
std::string BuildPipeline::projectBase() const { return dropLast4(settings_.projectPath); }

std::string BuildPipeline::projectNameBase() const { return dropLast4(path::fileName(settings_.projectPath)); }

// Loads the media settings that the later steps test, then makes the package folder and the
// staging folder beside it. The longest name tried, "Disc999", a separator and "multi999.CAB",
// takes 20 characters, so a staging path of up to 234 characters passes the limit of 254. The
// results of the createFolder calls are not used; the write test decides.
bool BuildPipeline::prepareOutputFolder() {
    status(BuildText::Starting);
    project::Build b;
    project::loadBuild(loadProject(), b);
    mediaType_ = b.mediaType;
    mediaSizeText_ = b.mediaSize;
    setupStyle_ = b.style;
    autorun_ = project::isOn(b.autorun);
    stored_ = mediaStoresFiles(b.mediaType, b.compress);
    glimwright_ = project::isOn(b.glimwright);
    welcomeProject_ = b.welcome;
    discCapacity_ = mediaDiscCapacity(b.mediaType);

    std::string folder = settings_.outputRoot;
    const char sep = separatorFor(folder);
    // An empty output root also gets a separator, so the package folder is then named from the
    // root.
    if (folder.empty() || !isSeparator(folder.back())) folder += sep;
    folder += projectNameBase() + " Setup";
    platform().createFolder(folder);
    folder += sep;
    packageFolder_ = folder;
    // The build writes beside the package folder and moves the finished
    // package in at the end; what an earlier build left there goes first.
    const std::string staging = stagingFolderFor(folder);
    removeBuildFolder(staging);
    // The trailing separator is taken off for the call; the paths built later need it, so
    // `staging` keeps it.
    platform().createFolder(staging.substr(0, staging.size() - 1));
    // From here every step writes into the staging folder; packageFolder_ is only named in
    // messages until finish() swaps them.
    shared_.outputFolder = staging;
    // A folder that cannot be written would only show as a cabinet error at
    // the end of the compression; a path too long for the compressor's slot
    // would be cut (the split pass names "<folder>ice1.cab" there).
    if (!writable(folder) || !writable(staging) ||
        staging.size() + std::char_traits<char>::length("Disc999") + 1 +
                std::char_traits<char>::length("multi999.CAB") >
            kSourceSlot - 1) {
        removeBuildFolder(staging);
        error(outputFolderMessage(folder), BuildFailure::OutputFolder);
        return false;
    }
    return true;
}

// Does not stop on failure: the problem is noted through packageLacks() and the remaining files
// are still copied, so the host hears about each file that fails.
void BuildPipeline::copyIntoPackage(const std::string& from, const std::string& name, bool needed) {
    if (!platform().copyFile(from, shared_.outputFolder + name, false)) packageLacks(from, name, needed);
}

void BuildPipeline::packageLacks(const std::string& from, const std::string& name, bool needed) {
    // Said as the package folder's file: the staging folder is a detail.
    host_.copyFailed(from, packageFolder_ + name);
    // Keeps the first needed file that failed; finish() tests missingName_ once after all copies.
    // A file that is not needed is only reported to the host.
    if (needed && missingName_.empty()) {
        missingFrom_ = from;
        missingName_ = packageFolder_ + name;
    }
}

// After a successful finish() both folders are the same, and the comparison keeps the finished
// package from being deleted.
void BuildPipeline::discardStaging() {
    if (shared_.outputFolder != packageFolder_) removeBuildFolder(shared_.outputFolder);
}

// `cut` says that the path was already shortened when the project was read, so it cannot lead to
// the file whatever its length is now. The message gets the first 254 characters, while the whole
// entry goes to messageSource_.
bool BuildPipeline::checkSourceFits(const std::string& displayName, const std::string& entry,
                                    bool cut) {
    if (cut || entry.size() > kSourceSlot - 1) {
        error(sourcePathTooLongMessage(displayName, entry.substr(0, kSourceSlot - 1)), BuildFailure::Source,
              entry);
        return false;
    }
    uint64_t size = 0;
    // A file of exactly kFolderMax bytes passes. When the size cannot be read the file passes too:
    // whether it exists is not decided here.
    if (platform().fileSize(entry, size) && size > cab::fmt::kFolderMax) {
        error(sourceTooLargeMessage(displayName, entry, size), BuildFailure::Source, entry);
        return false;
    }
    return true;
}

// An empty path means the project wants no such file and is passed over silently; a named but
// missing file gives a warning and is left out.
void BuildPipeline::appendOptional(const std::string& path, const char* warning) {
    if (path.empty()) return;
    if (platform().fileExists(path)) shared_.sources.push_back(path);
    else warn(warning, path);
}

// Appends the picture and, if switched on, the sound of one splash window. The members of `window`
// are indexes into splash.key, so the same code serves the windows before and after the install. A
// window that is not used counts as success.
bool BuildPipeline::appendSplashWindow(const project::Splash& splash,
                                       const project::Splash::Window& window,
                                       const char* pictureMessage, const char* soundMessage) {
    if (!splash.on(window.used)) return true;
    const std::string& picture = splash.key[window.picture];
    // A picture whose text contains "http" is packed as an entry without looking for it on disk; a
    // sound has no such exception.
    if (picture.find("http") == std::string::npos && !platform().fileExists(picture)) {
        error(pictureMessage, BuildFailure::Source, picture);
        return false;
    }
    shared_.sources.push_back(picture);
    if (splash.on(window.sound)) {
        const std::string& sound = splash.key[window.soundFile];
        if (!platform().fileExists(sound)) {
            error(soundMessage, BuildFailure::Source, sound);
            return false;
        }
        shared_.sources.push_back(sound);
    }
    return true;
}

// Builds the compressor's list in two parts: first the project's own files, then the extras such
// as licence, splash and uninstaller. The order matters, because displayNames_ and storedNames run
// parallel to the first part only. Returns false after the first error has been shown.
bool BuildPipeline::collectSources() {
    status(BuildText::Validating);
    const profile::Document doc = loadProject();
    // The files page holds at most 1,000 files; a project edited elsewhere
    // to list more would lose the rest from the package without a word.
    if (project::number(doc.get(project::kFiles, project::kTotal)) > project::kMaxFiles) {
        error(project::kTooManyFilesMessage, BuildFailure::NothingToBuild);
        return false;
    }
    project::Files files;
    project::loadFiles(doc, files, project::Reader::Builder);
    if (files.entries.empty()) {
        error(kNothingToBuildMessage, BuildFailure::NothingToBuild);
        return false;
    }
    // Nine is the most that can follow the project's files: licence, read-me, left bitmap, two
    // pictures, two sounds, the player and the uninstaller.
    shared_.sources.reserve(files.entries.size() + 9);
    displayNames_.reserve(files.entries.size());
    // Both lists grow together, so index i means the same file in displayNames_, sources and
    // files.entries. The extras added later have no stored name and are stored under the last part
    // of their path.
    for (const auto& e : files.entries) {
        displayNames_.push_back(e.name);
        shared_.sources.push_back(e.source);
    }
    // The engines compute the same names from data.tag.
    shared_.storedNames = project::storedNames(files.entries);
    for (size_t i = 0; i < displayNames_.size(); ++i) {
        const std::string& entry = shared_.sources[i];
        // "+" is a folder break for the compressor, not a file.
        if (entry == "+" || path::isWebAddress(entry)) continue;
        // Tested before the file is looked for; otherwise a shortened path would be reported as a
        // missing file, which hides the real cause.
        if (files.entries[i].sourceCut) {
            checkSourceFits(displayNames_[i], entry, true);
            return false;
        }
        if (!platform().fileExists(entry)) {
            error(fileNotFoundMessage(displayNames_[i], entry), BuildFailure::Source, entry);
            return false;
        }
        if (!checkSourceFits(displayNames_[i], entry, false)) return false;
    }

    project::Dialog dialog;
    project::loadDialog(doc, dialog, project::Reader::Builder);
    appendOptional(dialog.ds[0], kLicenseWarning);
    appendOptional(dialog.ds[1], kReadmeWarning);
    // The Welcome page's own left bitmap travels with the package so the
    // wizard can show it; a name that leads nowhere is left out quietly.
    if (!dialog.leftImage.empty() && platform().fileExists(dialog.leftImage))
        shared_.sources.push_back(dialog.leftImage);

    project::MainWindow mainWindow;
    project::loadMainWindow(doc, mainWindow, project::Reader::Builder);
    // Splash windows and their player are packed only when the main window is not in bitmap mode.
    if (!mainWindow.builderBitmapMode()) {
        project::Splash splash;
        project::loadSplash(doc, splash, project::Reader::Builder);
        if (!appendSplashWindow(splash, project::Splash::kBefore, kSplashBeforeMissing,
                                kSoundBeforeMissing) ||
            !appendSplashWindow(splash, project::Splash::kAfter, kSplashAfterMissing,
                                kSoundAfterMissing))
            return false;
        // One player serves both windows, so it is added once if either is used.
        if (splash.on(project::Splash::kBefore.used) || splash.on(project::Splash::kAfter.used)) {
            const std::string player = installFile("KestrovaMM.exe");
            if (!platform().fileExists(player)) {
                error(kPlayerMissing, BuildFailure::Source, player);
                return false;
            }
            shared_.sources.push_back(player);
        }
    }
    // The welcome files are checked here but not added to the sources: addWelcomeScreen() puts
    // them beside the cabinets, because they must run before anything is unpacked.
    if (!checkWelcome()) return false;
    // Not checked here: a missing uninstaller fails the compression on it.
    shared_.sources.push_back(installFile("unsow.exe"));
    // Starts behind the project's files, which were tested above, so only the extras are measured
    // here.
    for (size_t i = displayNames_.size(); i < shared_.sources.size(); ++i) {
        const std::string& entry = shared_.sources[i];
        if (!path::isWebAddress(entry) && !checkSourceFits(path::fileName(entry), entry, false)) return false;
    }
    return true;
}

std::string BuildPipeline::welcomeProjectPath() const {
    // A bare name is a project of the welcome designer, which keeps them in
    // the install folder; anything with a folder in it is a path.
    if (welcomeProject_.find_first_of("\\/") != std::string::npos) return welcomeProject_;
    return installFile((welcomeProject_ + ".wel").c_str());
}

// Lists the media files of the welcome screen with their source path and their name in the
// package. checkWelcome(), firstDiscBytes(), addWelcomeScreen() and finish() all call it, so they
// agree on the names and on which files count.
std::vector<BuildPipeline::WelcomeFile> BuildPipeline::welcomeFiles() const {
    const std::string project = welcomeProjectPath();
    const welcome::Title title = welcome::loadTitle(project);
    // Fixed names in the package: the designer's own names could be those
    // of setup's files (setup.bmp) or of each other.
    const struct {
        // The entry under TITLE in the welcome tag that addWelcomeScreen() rewrites to the
        // packaged name.
        const char* key;
        const char* what;
        const char* stem;
        // The title kind selects either the picture or the animation; a sound goes along with any
        // kind.
        bool used;
        // A reference into `title`, which therefore has to outlive the table.
        const std::string& path;
    } kinds[] = {
        {welcome::key::kPicture, "WELCOME PICTURE", "WelcomeTitle", title.kind == welcome::kTitlePicture,
         title.picture},
        {welcome::key::kAnimation, "WELCOME ANIMATION", "WelcomeAnimation", title.kind == welcome::kTitleAnimation,
         title.animation},
        {welcome::key::kSound, "WELCOME SOUND", "WelcomeSound", true, title.sound},
    };
    std::vector<WelcomeFile> files;
    for (const auto& k : kinds) {
        if (!k.used || k.path.empty()) continue;
        // A bare name is a file beside the project.
        const std::string from =
            k.path.find_first_of("\\/") == std::string::npos ? path::folder(project) + k.path : k.path;
        const std::string name = path::fileName(k.path);
        const size_t dot = name.rfind('.');
        // The extension is kept and the rest replaced: "intro.bmp" as the picture becomes
        // "WelcomeTitle.bmp". A name without a dot becomes the bare stem.
        files.push_back({k.key, k.what, from, k.stem + (dot == std::string::npos ? std::string() : name.substr(dot))});
    }
    return files;
}

// Puts the player, its tag, the media files and autorun.inf into the staging folder. Failures are
// collected by packageLacks(), and finish() stops on them afterwards.
void BuildPipeline::addWelcomeScreen() {
    const std::string& folder = shared_.outputFolder;
    // The disc opens the welcome screen; one of its buttons starts setup.
    copyIntoPackage(installFile(welcome::kPlayerSource), welcome::kPlayerName);
    // The tag must be in place before the loop, which edits this copy; the designer's own project
    // keeps its original names.
    copyIntoPackage(welcomeProjectPath(), welcome::kTagName);
    for (const WelcomeFile& f : welcomeFiles()) {
        copyIntoPackage(f.from, f.name);
        // The player takes a name without a folder from beside its tag.
        if (!profile::write(folder + welcome::kTagName, "TITLE", f.key, f.name))
            packageLacks(welcomeProjectPath(), welcome::kTagName, true);
    }
    // The ",0" picks the first icon of the player for the disc. Both entries are needed, so a
    // failed write of either marks the package as incomplete.
    const std::string autorun = folder + "autorun.inf";
    if (!profile::write(autorun, "Autorun", "OPEN", welcome::kPlayerName) ||
        !profile::write(autorun, "Autorun", "ICON", std::string(welcome::kPlayerName) + ",0"))
        packageLacks(autorun, "autorun.inf", true);
}

// Verifies the project, the player and every media file before compression begins, so that a
// missing file does not cost a whole pass. Returns true at once when no welcome screen is wanted.
bool BuildPipeline::checkWelcome() {
    if (!glimwright_) return true;
    if (mediaType_ == "Single Image") {
        // The image starts setup itself; a welcome screen has no disc to open.
        warn(kWelcomeSingleImageWarning, std::string());
        // Cleared so that the later steps, which test this flag again, treat the build as one
        // without a welcome screen.
        glimwright_ = false;
        return true;
    }
    if (welcomeProject_.empty()) {
        error(kWelcomeProjectUnnamed, BuildFailure::Source);
        return false;
    }
    const std::string project = welcomeProjectPath();
    if (!platform().fileExists(project)) {
        // The message shows the resolved path, while messageSource_ gets the name as the project
        // holds it.
        error(welcomeMissingMessage("WELCOME PROJECT", project), BuildFailure::Source, welcomeProject_);
        return false;
    }
    const std::string player = installFile(welcome::kPlayerSource);
    if (!platform().fileExists(player)) {
        error(welcomeMissingMessage("WELCOME PLAYER", player), BuildFailure::Source, player);
        return false;
    }
    for (const WelcomeFile& f : welcomeFiles()) {
        if (!platform().fileExists(f.from)) {
            error(welcomeMissingMessage(f.what, f.from), BuildFailure::Source, f.from);
            return false;
        }
    }
    return true;
}

// No bitmap named is valid and passes. A named one must exist, since beginFirstPass() copies it
// into the package.
bool BuildPipeline::checkSplashBitmap() {
    status(BuildText::CheckingSplash);
    project::MainWindow mainWindow;
    project::loadMainWindow(loadProject(), mainWindow, project::Reader::Builder);
    const std::string& bitmap = mainWindow.bitmap;
    if (bitmap.empty()) return true;
    if (!platform().fileExists(bitmap)) {
        error(kSplashBitmapMissing, BuildFailure::Source, bitmap);
        return false;
    }
    return true;
}

void BuildPipeline::beginFirstPass() {
    project::MainWindow mainWindow;
    project::loadMainWindow(loadProject(), mainWindow, project::Reader::Builder);
    // Copied before the compression, so setup.bmp already lies in the staging folder when
    // firstDiscBytes() measures it.
    if (!mainWindow.bitmap.empty()) copyIntoPackage(mainWindow.bitmap, "setup.bmp");
    status(BuildText::Compacting);
    shared_.cabinetSize = firstPassCabinetSize();
    shared_.stored = stored_;
    shared_.multi = 0;
    shared_.errorText.clear();
    shared_.buildStatus = kBuildRunning;
    // Decided once here and used up by poll() when the first pass is done.
    splitPending_ = mediaTypeSplits(mediaType_, mediaSizeText_);
}

// Changes only what differs for the second pass; the output folder stays, as the worker re-packs
// the cabinets found there. `stored` is already false, since only "Custom" media split and only
// discs store files.
void BuildPipeline::beginSplitPass() {
    status(BuildText::Splitting);
    shared_.multi = 1;
    shared_.cabinetSize = splitPassCabinetSize(mediaType_, mediaSizeText_);
    shared_.errorText.clear();
    shared_.buildStatus = kBuildRunning;
}

// Blocks until the pass has ended. The host doubles as the worker's progress bar. What happens
// next is decided from shared_.buildStatus by poll(), not from the returned value.
int BuildPipeline::runPass() {
    CompressionWorker worker(shared_, &host_, workerOut_);
    worker.setThreads(workerThreads_);
    return worker.run();
}

// A file whose size cannot be read counts as 0, so an absent language file takes no room in the
// plan.
uint64_t BuildPipeline::fileDiscBytes(const std::string& path) const {
    uint64_t size = 0;
    return platform().fileSize(path, size) ? discBytes(size) : 0;
}

// These two become data.tag and language.tag. They are measured at their source because finish()
// copies them only after the last pass.
uint64_t BuildPipeline::everyDiscBytes() const {
    return fileDiscBytes(settings_.projectPath) + fileDiscBytes(projectBase() + ".lan");
}

// Always includes everyDiscBytes(), so the result is never below what later discs carry, a
// condition planDiscs() insists on.
uint64_t BuildPipeline::firstDiscBytes(bool withStaged) const {
    // What finish() adds beside the cabinets, and (when asked) what the
    // staging folder holds already: the cabinets and setup.bmp.
    uint64_t bytes = everyDiscBytes() + fileDiscBytes(installFile(engineForStyle(setupStyle_)));
    // One sector of 2,048 bytes stands for autorun.inf, which is not written yet.
    if (autorun_ || glimwright_) bytes += discBytes(1);
    if (glimwright_) {
        bytes += fileDiscBytes(installFile(welcome::kPlayerSource)) + fileDiscBytes(welcomeProjectPath());
        for (const WelcomeFile& f : welcomeFiles()) bytes += fileDiscBytes(f.from);
    }
    const std::string& folder = shared_.outputFolder;
    std::vector<DirEntry> entries;
    platform().listFolder(folder, entries);
    for (const auto& e : entries) {
        // Cabinets are known by the first four letters of their name. They are left out when
        // planning the next pass, because that pass replaces them.
        const bool cabinet = str::equalsNoCase(e.name.substr(0, 4), "file");
        if (!e.isDirectory && (withStaged || !cabinet)) bytes += fileDiscBytes(folder + e.name);
    }
    return bytes;
}

// Plans before it deletes, so when the plan fails the staging folder is unchanged and errorText
// holds the reason. `multi` stays 0: the pass compresses the original sources again under the
// file<n>.CAB names.
bool BuildPipeline::beginDiscPass() {
    if (!planDiscs(discCapacity_, firstDiscBytes(false), everyDiscBytes(), kFirstPassCabinetSize, discPlan_)) {
        shared_.errorText = discTooSmallMessage(mediaType_, discCapacity_);
        return false;
    }
    status(BuildText::Splitting);
    // Removes the first set in number order up to the first missing one, so that layOutDiscs()
    // later counts only the cabinets of the new set.
    int first = 1;
    while (platform().deleteFile(shared_.outputFolder + cabinetName(first, false))) ++first;
    // Keeps poll() from planning a second disc pass and tells finish() to lay out the discs.
    discPass_ = true;
    shared_.cabinetSize = discPlan_.cabinetSize;
    shared_.errorText.clear();
    shared_.buildStatus = kBuildRunning;
    return true;
}

// Turns the worker's status into the next step. Each "done" is set back to running before it is
// acted on, so one finished pass is not handled twice. The two extra passes exclude each other:
// only "Custom" splits, and its disc capacity is 0.
PollResult BuildPipeline::poll() {
    const int s = shared_.buildStatus;
    if (s == kBuildDone && splitPending_) {
        shared_.buildStatus = kBuildRunning;
        splitPending_ = false;
        beginSplitPass();
        return PollResult::SplitReady;
    }
    // A disc package that does not fit one disc is compressed again into
    // disc-sized cabinets; one that fits stays as it is.
    if (s == kBuildDone && discCapacity_ > 0 && !discPass_ &&
        firstDiscBytes(true) + kDiscReserve > discCapacity_) {
        shared_.buildStatus = kBuildRunning;
        if (beginDiscPass()) return PollResult::SplitReady;
        discardStaging();
        error(shared_.errorText, BuildFailure::Compression);
        return PollResult::Failed;
    }
    if (s == kBuildDone) {
        status(BuildText::Finishing);
        shared_.buildStatus = kBuildRunning;
        return PollResult::Finish;
    }
    // The worker writes errorText before the status, so the text is complete once the failure is
    // seen here.
    if (s == kBuildFailed) {
        discardStaging();
        error(shared_.errorText, BuildFailure::Compression);
        return PollResult::Failed;
    }
    // Also the answer after a cancel, because the worker then leaves the status unchanged; the
    // caller has to test the cancel flag itself.
    return PollResult::Running;
}

// Packs the staging folder into one executable and then deletes the loose files it replaces. The
// outcome is kept in singleImageResult_; a failure does not fail the build, since the loose
// package remains.
void BuildPipeline::makeSingleImage() {
    status(BuildText::SingleImage);
    const std::string& folder = shared_.outputFolder;
    // 256 records of two paths each: too big for a stack.
    auto image = std::make_unique<sfx::SingleImage>();
    // Listed before the image file is created, so the image cannot contain itself.
    std::vector<DirEntry> entries;
    platform().listFolder(folder, entries);
    int added = 0;
    bool whole = true;  // every package file is in the image
    for (const auto& e : entries) {
        if (e.isDirectory || str::equalsNoCase(e.name, "install.exe")) continue;
        // The limit is tested first, so addFile() is not called on a full image. One file left out
        // makes `whole` false, and no image is written at all.
        if (added < kMaxImageFiles && image->addFile((folder + e.name).c_str())) ++added;
        else whole = false;
    }
    singleImagePath_ = folder + projectNameBase() + ".exe";
    singleImageResult_ = whole ? sfx::writeImageWithStub(*image, sfx::kStubResourceId, singleImagePath_.c_str(),
                                                         nullptr, nullptr)
                               : sfx::kOpenFailed;
    if (singleImageResult_ != sfx::kSuccess) {
        // A truncated image cannot start; the package files it would have
        // replaced stay, so the folder still holds a package that installs.
        platform().deleteFile(singleImagePath_);
        return;
    }
    // Reached only after the image was written. The names are looked up with storedCase() because
    // the worker writes "file1.CAB" in another case than this list.
    for (const char* name : {"setup.exe", "data.tag", "file1.cab", "language.tag", "setup.bmp"})
        platform().deleteFile(folder + storedCase(folder, name));
}

// Adds the loose files, then makes the image or the disc folders if needed, and replaces the old
// package last. `folder` is a reference to shared_.outputFolder, so it means the staging folder
// only until that field is reassigned near the end.
bool BuildPipeline::finish() {
    const std::string& folder = shared_.outputFolder;
    copyIntoPackage(installFile(engineForStyle(setupStyle_)), "setup.exe");
    copyIntoPackage(settings_.projectPath, "data.tag");
    // Without language.tag the engines show their built-in English texts.
    copyIntoPackage(projectBase() + ".lan", "language.tag", false);
    if (glimwright_) {
        addWelcomeScreen();
    } else if (autorun_) {
        profile::write(folder + "autorun.inf", "Autorun", "OPEN", "setup.exe");
    }
    // Tested before the image and the disc layout, so neither is made from an incomplete package.
    if (!missingName_.empty()) {
        discardStaging();
        error(packageIncompleteMessage(missingFrom_, missingName_), BuildFailure::Incomplete, missingFrom_);
        return false;
    }
    if (mediaType_ == "Single Image") makeSingleImage();
    // The split pass renames the first pass's file1.CAB to this name as its input, and setup does
    // not need it. In other builds there is nothing to delete.
    platform().deleteFile(folder + storedCase(folder, "ice1.cab"));
    if (discPass_) {
        std::string failedPath;
        // May name files that this build does not have, such as setup.bmp; layOutDiscs() skips
        // those.
        std::vector<std::string> firstDisc = {"setup.exe", "setup.bmp", "autorun.inf", welcome::kPlayerName,
                                              welcome::kTagName};
        if (glimwright_)
            for (const WelcomeFile& f : welcomeFiles()) firstDisc.push_back(f.name);
        // Takes the count per disc from the plan that sized these cabinets; another value would
        // overfill a disc or leave room unused.
        discCount_ = layOutDiscs(folder, discPlan_.cabinetsPerDisc, firstDisc, {"data.tag", "language.tag"},
                                 failedPath);
        if (discCount_ == 0) {
            discardStaging();
            error(outputFolderMessage(failedPath), BuildFailure::OutputFolder, failedPath);
            return false;
        }
    }

    // Only a complete package replaces the previous one.
    std::string failedPath;
    // Must run while `folder` still names the staging folder. If it fails, the staging folder is
    // removed and the build ends with an error.
    if (!replacePackage(folder, packageFolder_, failedPath)) {
        discardStaging();
        error(packageNotReplacedMessage(packageFolder_, failedPath), BuildFailure::OutputFolder, failedPath);
        return false;
    }
    // From here discardStaging() does nothing, which protects the package now in place.
    shared_.outputFolder = packageFolder_;
    // The path was made in the staging folder, so the file name is joined to the final folder.
    if (!singleImagePath_.empty()) singleImagePath_ = packageFolder_ + path::fileName(singleImagePath_);

    const bool pt = host_.portuguese();
    host_.buildComplete(buildText(BuildText::CompleteTitle, pt), buildText(BuildText::CompleteStatus, pt));
    rememberedFolder_ = packageFolder_;
    rememberedSetup_ = packageFolder_ + "setup.exe";
    project::AppInfo appInfo;
    project::loadAppInfo(loadProject(), appInfo, project::Reader::Builder);
    closeAtOnce_ = appInfo.preview == "YES";
    return true;
}

// Only raises the flag and shows the text. The worker sees the flag before its next entry, so a
// large file in progress is finished first; run() then cleans up.
void BuildPipeline::cancel() {
    shared_.cancel = 1;
    status(BuildText::Canceling);
}

// Runs the build from start to end on the calling thread; begin() must have been called. The loop
// makes at most two passes, because poll() asks for a split or a disc pass no more than once.
BuildOutcome BuildPipeline::run() {
    // The order counts: prepareOutputFolder() loads the media and welcome settings that
    // collectSources() tests. The first step that fails has shown its message and skips the
    // others.
    if (!prepareOutputFolder() || !collectSources() || !checkSplashBitmap()) return BuildOutcome::Stopped;
    beginFirstPass();
    for (;;) {
        runPass();
        // Tested before poll(), so a cancel that arrives while the last entry is packed still wins
        // over a "done" status and the package is not installed.
        if (shared_.cancel) {
            discardStaging();
            return BuildOutcome::Cancelled;
        }
        switch (poll()) {
            case PollResult::SplitReady:
                // Continues the outer loop, not the switch: poll() has already prepared the
                // settings of the next pass.
                continue;
            case PollResult::Finish:
                return finish() ? BuildOutcome::Done : BuildOutcome::Failed;
            case PollResult::Failed:
                return BuildOutcome::Failed;
            case PollResult::Running:
                // A synchronous pass always ends with a status; none means
                // the worker gave up without saying why.
                discardStaging();
                error(shared_.errorText.empty() ? "Building error, Unable to create CAB file."
                                                : shared_.errorText,
                      BuildFailure::Compression);
                return BuildOutcome::Failed;
        }
    }
}

}  // namespace build
}  // namespace kv
