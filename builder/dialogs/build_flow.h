// The build dialog's walk through the package build: which step each of its
// timers runs, when the compression worker starts, what Cancel, "Ok" and
// "Open Setup Folder" do; and the Preview around a build. The steps
// themselves are the build pipeline's (builder/package); this is only the
// order in which the dialog calls them, kept apart from the window so the
// walk is tested natively with the worker run in place.
//
//     timer 1 (300 ms, once)   steps 1-3, then the first pass: worker + timer 2
//     timer 2 (1000 ms)        poll: split pass (worker again), Finish, or failure
//     Cancel                   cancel flag, timer 3 (1000 ms) closes
//     "Ok"                     closes; "Open Setup Folder" opens the folder, closes
#pragma once

#include <string>

#include "builder/package/pipeline.h"

namespace kv::dialogs {

enum BuildTimerId : unsigned { kStartTimer = 1, kPollTimer = 2, kCloseTimer = 3 };
constexpr unsigned kStartDelayMs = 300;
constexpr unsigned kPollPeriodMs = 1000;
constexpr unsigned kCloseDelayMs = 1000;

// The window side the walk asks for; the pipeline's BuildHost shows texts.
class BuildWindow : public build::BuildHost {
public:
    virtual void startTimer(unsigned id, unsigned periodMs) = 0;
    virtual void stopTimer(unsigned id) = 0;
    // Runs BuildFlow::pipeline().runPass() once on a worker thread.
    virtual void startWorker() = 0;
    virtual void closeWindow() = 0;
    virtual void openFolder(const std::string& folder) = 0;
};

enum class BuildState {
    Idle,        // not opened yet
    Starting,    // timer 1 pending
    Compressing, // a pass runs, timer 2 polls
    Finished,    // "Ok" and "Open Setup Folder" wait
    Cancelling,  // timer 3 pending
    Closed,
};

class BuildFlow {
public:
    BuildFlow(BuildWindow& window, const build::BuildSettings& settings);

    void open();
    void onTimer(unsigned id);
    void onCancelOrOk();  // control 1152
    void onOpenFolder();  // control 3

    BuildState state() const { return state_; }
    build::BuildPipeline& pipeline() { return pipeline_; }
    // The outcome once closed: Done after Finish, else how it ended.
    build::BuildOutcome outcome() const { return outcome_; }

private:
    void close(build::BuildOutcome outcome);

    BuildWindow& window_;
    build::BuildSettings settings_;
    build::BuildPipeline pipeline_;
    BuildState state_ = BuildState::Idle;
    build::BuildOutcome outcome_ = build::BuildOutcome::Stopped;
};

// --- Preview ---------------------------------------------------------------------

// "Preview will overwrite your current setup files..." is shown on the first
// preview after a Build, once; the builder keeps one of these for its run.
class PreviewWarning {
public:
    void buildDone() { pending_ = true; }
    // True once after each Build: show the warning now.
    bool takeWarning() {
        const bool w = pending_;
        pending_ = false;
        return w;
    }

private:
    bool pending_ = false;
};
extern const char* const kPreviewOverwriteWarning;

// After a preview's build: starts <output folder>setup.exe with the output
// folder as its current folder, waits for it, and deletes that setup.exe.
// False when there was no setup.exe to start.
bool runPreviewSetup(const std::string& outputFolder, const std::string& setupPath);

}  // namespace kv::dialogs
