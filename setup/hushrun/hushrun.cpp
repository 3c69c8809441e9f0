/*
 * Carries out a whole installation without a window and boils the outcome down to one exit code.
 * runSilent loads the setup data, unpacks, checks the requirements and then drives one
 * Installation, fetching queued downloads between its first and second run. SilentUi stands in for
 * the user throughout and passes what it hears to an optional observer.
 */
#include "setup/hushrun/hushrun.h"

#include "setup/core/requirements.h"
#include "setup/core/unpack.h"

namespace kv::install {

namespace {
// Silence, or the test's observer.
class SilentUi : public InstallUi {
public:
    explicit SilentUi(InstallUi* observer) : observer_(observer) {}
    void message(const std::string& text) override {
        if (observer_) observer_->message(text);
    }
    // The observer's answer is dropped: a missing disk counts as Cancel, so the run ends with
    // UnpackFailed.
    bool askNextDisk(const std::string& name) override {
        if (observer_) observer_->askNextDisk(name);
        return false;
    }
    void stage(Stage s) override {
        if (observer_) observer_->stage(s);
    }

private:
    InstallUi* observer_;
};
}  // namespace

HushrunExit runSilent(InstallUi* observer, Fetcher* fetcher) {
    SilentUi ui(observer);
    StartupRecord rec;
    switch (loadSetupData(rec, ui)) {
        case LoadResult::NoDataFile: return HushrunExit::NoDataFile;
        case LoadResult::NoPermission: return HushrunExit::NoPermission;
        case LoadResult::Ok: break;
    }
    // Removed again on every way out, failures included.
    UnpackFolder unpackFolder(rec);
    if (unpackPackage(rec, ui) != UnpackError::None) return HushrunExit::UnpackFailed;
    if (!runRequirementChecks(rec.dataFile, ui)) return HushrunExit::RequirementNotMet;

    InstallOptions options;
    options.fetchDownloads = fetcher != nullptr;
    options.openProgramGroup = false;
    options.moveUnpacked = true;
    options.finishCommandsAtEnd = true;
    options.silentCommandsOnly = true;
    // Declared after unpackFolder, so it is destroyed first, while the folder with the unpacked
    // files still exists.
    Installation inst(rec, ui, options);
    inst.open();
    inst.run();
    bool skipped = false;
    if (inst.waitingForDownloads()) {
        // As the wizard's queue does: an entry without an address ends it.
        for (const Download& d : inst.downloads()) {
            if (d.address.empty()) break;
            if (!fetcher->fetch(d)) skipped = true;
        }
        inst.downloadsDone();
        inst.run();
    }
    // A skipped download outranks a failed command: when both happen the exit code is 5, not 6.
    if (skipped) return HushrunExit::DownloadsSkipped;
    return inst.commandFailed() ? HushrunExit::CommandFailed : HushrunExit::Installed;
}

}  // namespace kv::install
