// Start-up of every setup engine: where the package is, what it holds, the
// machine's folders and the default install folder. The record lives for the
// whole run; the wizard changes only the install folder in it.
#pragma once

#include <string>

#include "common/dir_specifiers.h"
#include "common/name_set.h"
#include "setup/core/install_ui.h"

namespace kv::install {

constexpr const char* kDataFileMissing = "Data file not found...";
constexpr const char* kNoPermission = "You don't have permission to run setup in this computer...";

struct StartupRecord {
    std::string packageFolder;  // the current folder at start
    std::string dataFile;       // data.tag by the drive-root rule
    std::string languageFile;   // language.tag by the drive-root rule
    std::string firstCabinet;   // file1.cab by the drive-root rule
    std::string multiCabinet;   // package folder + "\multi1.cab", always with the separator
    std::string tempFolder;     // the system's temporary folder; ends with a backslash
    // This run's own private folder below it, where the cabinets are
    // unpacked and from which every unpacked file is copied or started; ends
    // with a backslash. Empty until makeUnpackFolder() (setup/core/unpack.h).
    std::string unpackFolder;
    dirspec::BaseFolders folders;  // base folders, install folder, default install folder

    std::string appName;  // [APPINFO] 1
    std::string title;    // [MAINWINDOW] 1
    bool preview = false;          // [APPINFO] Preview is exactly "YES"
    bool hasLanguageFile = false;  // language.tag exists
    bool background = false;       // [MAINWINDOW] BackGround is exactly "SIM"
    bool topmost = false;          // set by the window code once the background window is up
    // The files this run unpacked (lower case), once the unpacking has run:
    // the copy phase copies nothing else.
    bool unpackedKnown = false;
    NameSet unpacked;
    bool wasUnpacked(const std::string& storedName) const;
    // What the copy phase may take from the unpacking folder: a file this run
    // unpacked (any file while unpackedKnown is false, before any unpacking
    // ran, as in the tests that lay out the folder themselves).
    bool unpackedThisRun(const std::string& storedName) const { return !unpackedKnown || wasUnpacked(storedName); }

    const std::string& installFolder() const { return folders.installFolder; }
};

// `folder` + `name` when the folder is 3 characters long (a drive root such
// as "D:\"), otherwise `folder` + "\" + `name`.
std::string packageFilePath(const std::string& folder, const std::string& name);

enum class LoadResult {
    Ok,
    NoDataFile,    // "Data file not found..." was shown
    NoPermission,  // "You don't have permission to run setup in this computer..." was shown
};

// Loads the setup data from the current folder. Failures are shown through
// `ui` with their fixed messages.
LoadResult loadSetupData(StartupRecord& rec, InstallUi& ui);

}  // namespace kv::install
