// The compact engine's run without its windows: start-up, the requirement
// checks with its own fatal rules, and the installation window's timed steps
// over the shared installation core, with the six-step list's states. The
// window (wrenlet_window) owns the timers and draws; this decides what each
// tick does, so the whole run is tested against the sandbox.
//
//     CompactInstall run(rec, ui);
//     if (!run.open()) close;        // window opens: checks, item 0 done
//     run.countInternetEntries();    // timer 1
//     run.directoriesAndFiles();     // timer 2
//     run.finish();                  // timer 3: finished() is 255 after it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/core/install_ui.h"
#include "setup/core/installation.h"
#include "setup/core/startup.h"

namespace kv::compact {

constexpr const char* kPreviewRefused = "Preview not available in Kestrova Style.";
constexpr const char* kInstallationError = "Installation error...";
constexpr const char* kComplete = "Instalation Complete...";
constexpr const char* kCancelText = "Cancel";
constexpr const char* kDoneText = "Done";

// The installation window's step list, in order.
enum Step { kStepCheck, kStepDirectories, kStepFiles, kStepFolders, kStepRegistry, kStepFinishing, kStepCount };
const char* stepText(int step);  // with its two leading blanks

// The icon an item shows: the index into the state image list.
enum StepState { kWaiting = 0, kWorking = 1, kDone = 2, kStepStateCount = 3 };

// The state pictures, 16 x 16 at 32 bits (their edges are soft), each as an
// icon resource holds it: header, colour rows, mask. The program carries
// them in state order as one deflated stream (res/make_icons.py): 3.4 KB
// that pack into 0.3 KB, with the decoder the engine has anyway.
constexpr size_t kStepPictureBytes = 40 + 16 * 16 * 4 + 16 * 4;
using StepPictures = uint8_t[kStepStateCount * kStepPictureBytes];
// False unless the stream is whole and unpacks to exactly the pictures.
bool unpackStepPictures(const void* packed, size_t size, StepPictures& out);

constexpr int kFinished = 255;

// What the installation window shows. The core's progress bar, status line
// and current path arrive through InstallUi.
class CompactUi : public install::InstallUi {
public:
    virtual void stepState(int step, StepState state) { (void)step, (void)state; }
};

enum class StartResult {
    Ok,
    Failed,   // the data file or the Program Files folder is missing (message shown)
    Preview,  // a preview was asked for: refused (message shown)
};

// Start-up as the full engine's, except that a preview is refused. The
// record's language and background settings are never used.
StartResult startUp(install::StartupRecord& rec, install::InstallUi& ui);

// Operating system, screen resolution, colour depth, memory: only the
// resolution merely warns. False when the installation must stop (the
// check has shown its message).
bool requirementsMet(const std::string& dataFile, install::InstallUi& ui);

// The installation core as the compact engine runs it: no environment, no
// downloads (internet entries stay queued), no VERSION/NAME/COMPANY, and the
// [REGFILES] entries opened.
install::InstallOptions installOptions();

class CompactInstall : private install::InstallUi {
public:
    CompactInstall(install::StartupRecord& rec, CompactUi& ui);

    // The window opens (after the component object library started): item 0
    // working, the others waiting; the requirement checks; item 0 done; the
    // progress bar to 0..[FILES] TOTAL. False when a check stops the run.
    bool open();
    // Timer 1: the internet entries widen the progress range.
    void countInternetEntries();
    // Timer 2: items 1 and 2, the folders and the files.
    void directoriesAndFiles();
    // Timer 3: items 3 and 4, the finishing routine; then item 5 working.
    void finish();

    // Set to kFinished by finish(); timer 4 waits for it.
    int finished() const { return finished_; }
    const install::Installation& installation() const { return inst_; }

private:
    // The core's calls, passed on to the window; its stages move the list.
    void message(const std::string& text) override { ui_.message(text); }
    void progressRange(int maximum) override { ui_.progressRange(maximum); }
    void progressPosition(int position) override { ui_.progressPosition(position); }
    void statusText(const std::string& text) override { ui_.statusText(text); }
    void currentPath(const std::string& path) override { ui_.currentPath(path); }
    void stage(install::Stage s) override;
    void runUntil(install::Phase phase);

    install::StartupRecord& rec_;
    CompactUi& ui_;
    install::Installation inst_;
    int finished_ = 0;
};

}  // namespace kv::compact
