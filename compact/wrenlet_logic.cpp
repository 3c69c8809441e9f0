/*
 * Runs the compact installation as a few calls that the window makes one after another. startUp()
 * fills the record and requirementsMet() judges the machine; CompactInstall then drives the shared
 * core forward phase by phase, so that each call does one part and returns. The core reports back
 * to the same object, which hands texts and progress to the window and turns the core's stages
 * into states of the step list.
 */
#include "compact/wrenlet_logic.h"

#include "common/cab/inflate.h"
#include "setup/core/requirements.h"

namespace kv::compact {

using install::Phase;
using install::Stage;

const char* stepText(int step) {
    static const char* const texts[kStepCount] = {
        "  Verifing system requeriments", "  Creating directories", "  Copying files",
        "  Creating folders",             "  Updating Registry entries", "  Finishing installation",
    };
    return step >= 0 && step < kStepCount ? texts[step] : "";
}

// `out` is a reference to the whole array, so sizeof gives its full size: 3 pictures of 40 + 1024
// + 64 = 1128 bytes, 3384 in all. A stream that ends early with fewer bytes is refused by the
// second test.
bool unpackStepPictures(const void* packed, size_t size, StepPictures& out) {
    size_t produced = 0;
    return cab::rawInflate(static_cast<const uint8_t*>(packed), size, out, 0, sizeof out, produced) ==
               cab::InflateStatus::End &&
           produced == sizeof out;
}

StartResult startUp(install::StartupRecord& rec, install::InstallUi& ui) {
    if (install::loadSetupData(rec, ui) != install::LoadResult::Ok) return StartResult::Failed;
    if (rec.preview) {
        ui.message(kPreviewRefused);
        return StartResult::Preview;
    }
    return StartResult::Ok;
}

bool requirementsMet(const std::string& dataFile, install::InstallUi& ui) {
    const project::System s = install::loadRequirements(dataFile);
    if (!install::checkPlatform(s, ui)) return false;
    install::checkResolution(s, ui);  // only a warning, as in the full engine
    if (!install::checkColorDepth(s, ui)) return false;
    return install::checkMemory(s, ui);
}

install::InstallOptions installOptions() {
    install::InstallOptions o;
    o.environment = false;
    o.versionValues = false;
    o.regFiles = true;
    o.fetchDownloads = false;
    o.openProgramGroup = true;
    o.moveUnpacked = true;
    // No complete page to offer the Finish commands on: they run at the end.
    o.finishCommandsAtEnd = true;
    return o;
}

CompactInstall::CompactInstall(install::StartupRecord& rec, CompactUi& ui)
    : rec_(rec), ui_(ui), inst_(rec, *this, installOptions()) {}

bool CompactInstall::open() {
    ui_.stepState(kStepCheck, kWorking);
    for (int i = kStepDirectories; i < kStepCount; ++i) ui_.stepState(i, kWaiting);
    finished_ = 0;
    if (!requirementsMet(rec_.dataFile, ui_)) return false;
    ui_.stepState(kStepCheck, kDone);
    inst_.open();
    return true;
}

// Stops before the work of `phase` is done, or earlier when step() reports that nothing is left,
// so a run that never reaches the phase still ends.
void CompactInstall::runUntil(Phase phase) {
    while (inst_.phase() != phase && inst_.step()) {
    }
}

void CompactInstall::countInternetEntries() {
    // One step at most, and only from the start phase: a later call changes nothing.
    if (inst_.phase() == Phase::Start) inst_.step();
}

void CompactInstall::directoriesAndFiles() {
    // The files step ends where the full engine would fetch the downloads
    // or set the environment; the compact engine does neither.
    runUntil(Phase::Environment);
}

void CompactInstall::finish() {
    inst_.run();
    finished_ = kFinished;
    ui_.stepState(kStepFinishing, kWorking);
}

// The core announces only beginnings, so an item turns to done when a later stage arrives. The
// last item is not moved here: finish() sets it working and the window sets it done.
void CompactInstall::stage(Stage s) {
    switch (s) {
        case Stage::Folders: ui_.stepState(kStepDirectories, kWorking); break;
        case Stage::Files:
            ui_.stepState(kStepDirectories, kDone);
            ui_.stepState(kStepFiles, kWorking);
            break;
        case Stage::Environment: ui_.stepState(kStepFiles, kDone); break;
        case Stage::Shortcuts: ui_.stepState(kStepFolders, kWorking); break;
        case Stage::UninstallEntry: ui_.stepState(kStepFolders, kDone); break;
        case Stage::DataFile: ui_.stepState(kStepRegistry, kWorking); break;
        case Stage::Done: ui_.stepState(kStepRegistry, kDone); break;
        default: break;
    }
}

}  // namespace kv::compact
