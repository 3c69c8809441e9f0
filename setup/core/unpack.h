// Unpacking the package's cabinets into the temporary folder, flat, under
// their stored names: file1.cab (with the rest of its set), or for removable
// disks the spanning set multi1.cab first, whose only content is ice1.cab,
// and then ice1.cab from the temporary folder.
//
// The preparation window runs each call on a worker thread and shows the
// returned error's message; the silent engine just looks at the result.
#pragma once

#include <set>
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
};

// The message box text of an error; empty for None and Cancelled.
const char* unpackMessage(UnpackError e);

constexpr const char* kInsertNextDisk = "Please insert next disk...";

// One unpacking worker: extracts the set that begins at `cabinetPath` into
// `destFolder` (ends with a backslash). A continuation cabinet is looked for
// as `packageFolder` + "\" + its name; while it is missing, ui.askNextDisk()
// is asked (on the calling thread): OK looks again, Cancel gives Cancelled.
// Every file written is added to `unpacked` (lower case) when given.
UnpackError unpackCabinet(const std::string& cabinetPath, const std::string& destFolder,
                          const std::string& packageFolder, InstallUi& ui,
                          std::set<std::string>* unpacked = nullptr);

// True when the package is a multi-disk set (multi1.cab in the package folder).
bool isMultiDiskPackage(const StartupRecord& rec);
// The main worker's cabinet: file1.cab, or ice1.cab in the temporary folder
// once the multi-disk worker has finished.
std::string mainCabinet(const StartupRecord& rec, bool afterMultiDisk);

// Both stages in order, on the calling thread (the silent engine's way);
// records what they unpacked in `rec`.
UnpackError unpackPackage(StartupRecord& rec, InstallUi& ui);

}  // namespace kv::install
