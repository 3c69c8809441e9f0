// Unpacking the package's cabinets into the run's own private folder, flat,
// under their stored names: file1.cab (with the rest of its set), or for
// removable disks the spanning set multi1.cab first, which holds ice1.cab and
// the cabinets that continue it (file2.cab, ...), and then ice1.cab from that
// folder.
//
// The preparation window runs each call on a worker thread and shows the
// returned error's message; the silent engine just looks at the result.
#pragma once

#include <string>

#include "setup/core/install_ui.h"
#include "setup/core/startup.h"

namespace kv::install {

enum class UnpackError {
    None,
    NoContext,      // "error fdiNULL..."
    CannotOpen,     // "error destroy..."
    NotCabinet,     // "error, it's not DDC..."
    ExtractFailed,  // "error..." (extraction or clean-up)
    Cancelled,      // Cancel on "Please insert next disk...": the program ends at once
    Stopped,        // the window's Cancel called the run off (InstallUi::stopRequested)
};

// The message box text of an error; empty for None and Cancelled.
const char* unpackMessage(UnpackError e);

constexpr const char* kInsertNextDisk = "Please insert next disk...";

// The run's own unpacking folder: a new folder below the temporary folder,
// named "kv" and eight hexadecimal digits as the self-extractor's is, that
// only the current user, the administrators and the system can write. What
// the engine later installs, copies into the system folder (unsow.exe) or
// starts (KestrovaMM.exe) comes from there, so nobody can have planted a
// file of that name beforehand or swap one while setup runs. An engine that
// a self-extractor started inside its own private folder still makes one:
// it cannot tell that current folder apart from any other.
//
//     UnpackFolder unpackFolder(rec);  // rec.unpackFolder set, empty when none could be made
//     unpackPackage(rec, ui);          // fails without a folder
//     ...                              // the folder and its files go with `unpackFolder`
bool makeUnpackFolder(StartupRecord& rec);
// Removes the folder with everything in it and empties rec.unpackFolder.
void removeUnpackFolder(StartupRecord& rec);

class UnpackFolder {
public:
    explicit UnpackFolder(StartupRecord& rec) : rec_(rec) { makeUnpackFolder(rec_); }
    ~UnpackFolder() { removeUnpackFolder(rec_); }
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

private:
    StartupRecord& rec_;
};

// One unpacking worker: extracts the set that begins at `cabinetPath` into
// `destFolder` (ends with a backslash; empty fails as ExtractFailed, so that
// nothing is ever written into the current folder). A continuation cabinet
// is looked for beside the first one (the package folder, which is the
// drive of a disc, or the unpacking folder for ice1.cab); while it is
// missing, ui.askNextDisk() is asked (on the calling thread): OK looks again,
// Cancel gives Cancelled. Before each file ui.stopRequested() is asked: true gives
// Stopped. Every file written is added to `unpacked` (lower case) when given.
UnpackError unpackCabinet(const std::string& cabinetPath, const std::string& destFolder, InstallUi& ui,
                          NameSet* unpacked = nullptr);

// True when the package is a multi-disk set (multi1.cab in the package folder).
bool isMultiDiskPackage(const StartupRecord& rec);
// The main worker's cabinet: file1.cab, or ice1.cab in the unpacking folder
// once the multi-disk worker has finished.
std::string mainCabinet(const StartupRecord& rec, bool afterMultiDisk);

// Both stages in order, on the calling thread (the silent engine's way);
// records what they unpacked in `rec`.
UnpackError unpackPackage(StartupRecord& rec, InstallUi& ui);

}  // namespace kv::install
