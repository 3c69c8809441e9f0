// The silent engine's run, apart from its WinMain so that the native tests
// drive it against the sandbox.
#pragma once

#include "setup/core/installation.h"

namespace kv::install {

// Exit codes of hushrun.exe.
enum class HushrunExit {
    Installed = 0,       // installed (or previewed)
    NoDataFile = 1,      // no data.tag in the current folder
    NoPermission = 2,    // the Program Files folder cannot be found
    RequirementNotMet = 3,  // the platform requirement (the one that stops the wizard too)
    UnpackFailed = 4,    // a cabinet is missing, damaged, or the next disk is not there
    DownloadsSkipped = 5,  // installed, but a file named by web address could not be fetched
    CommandFailed = 6,     // installed, but a command the project waits for did not start or
                           // ended with an exit code other than 0
};

// Fetches one queued internet entry into its folder, the way the download
// worker does; true when the whole file arrived.
class Fetcher {
public:
    virtual ~Fetcher() = default;
    virtual bool fetch(const Download& d) = 0;
};

// Start-up, unpacking, requirement checks and the whole installation, on
// kv::platform(), with the package folder as the current folder. Nothing is
// shown: messages are dropped, the next-disk question is answered Cancel,
// the program group is not opened on the screen. With a `fetcher`, the
// internet entries are fetched one after another after the copy phase; one
// that fails is skipped (nobody is there to be asked again) and the exit
// code says so. Without one they are queued and not fetched. `observer`,
// when given, hears the messages, the next-disk question and the stages
// (for tests).
HushrunExit runSilent(InstallUi* observer = nullptr, Fetcher* fetcher = nullptr);

}  // namespace kv::install
