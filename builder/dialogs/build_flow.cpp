/*
 * Drives one package build as a state machine that timer ticks and button presses move on.
 * Starting the walk hands the settings to the pipeline; the first tick prepares the build and
 * starts the worker, and the poll ticks then follow each pass to a split pass, the finish or a
 * failure. A tick counts only when its timer fits the current state, so a late one does nothing.
 * Each ending records its outcome before the window closes. The preview helper runs the built
 * setup and then removes it.
 */
#include "builder/dialogs/build_flow.h"

#include "platform/platform.h"

namespace kv::dialogs {

BuildFlow::BuildFlow(BuildWindow& window, const build::BuildSettings& settings)
    : window_(window), settings_(settings), pipeline_(window) {}

void BuildFlow::open() {
    pipeline_.begin(settings_);
    state_ = BuildState::Starting;
    window_.startTimer(kStartTimer, kStartDelayMs);
}

// Outcome and state are set first, since closing the window may wait for the worker.
void BuildFlow::close(build::BuildOutcome outcome) {
    outcome_ = outcome;
    state_ = BuildState::Closed;
    window_.closeWindow();
}

void BuildFlow::onTimer(unsigned id) {
    if (id == kStartTimer && state_ == BuildState::Starting) {
        // Stopped before the steps: the state stays Starting while they run, so another tick
        // handled meanwhile would run them twice.
        window_.stopTimer(kStartTimer);
        if (!pipeline_.prepareOutputFolder() || !pipeline_.collectSources() || !pipeline_.checkSplashBitmap())
            return close(build::BuildOutcome::Stopped);
        pipeline_.beginFirstPass();
        // Set before the worker starts, so that the next poll is accepted even when the pass ran
        // in place.
        state_ = BuildState::Compressing;
        window_.startTimer(kPollTimer, kPollPeriodMs);
        window_.startWorker();
    } else if (id == kPollTimer && state_ == BuildState::Compressing) {
        switch (pipeline_.poll()) {
            case build::PollResult::Running:
                break;
            case build::PollResult::SplitReady:
                window_.startTimer(kPollTimer, kPollPeriodMs);
                window_.startWorker();
                break;
            case build::PollResult::Finish:
                window_.stopTimer(kPollTimer);
                if (!pipeline_.finish()) return close(build::BuildOutcome::Failed);
                outcome_ = build::BuildOutcome::Done;
                state_ = BuildState::Finished;
                if (pipeline_.closeAtOnce()) close(build::BuildOutcome::Done);
                break;
            case build::PollResult::Failed:
                window_.stopTimer(kPollTimer);
                close(build::BuildOutcome::Failed);
                break;
        }
    } else if (id == kCloseTimer && state_ == BuildState::Cancelling) {
        window_.stopTimer(kCloseTimer);
        // Whatever the worker still holds open stays until the next build
        // clears the staging folder; the previous package was not touched.
        pipeline_.discardStaging();
        close(build::BuildOutcome::Cancelled);
    }
}

void BuildFlow::onCancelOrOk() {
    switch (state_) {
        case BuildState::Finished:
            close(build::BuildOutcome::Done);
            break;
        case BuildState::Starting:
        case BuildState::Compressing:
            // The worker stops before its next entry; nothing polls it any
            // more, so a failure it reports on the way out is not shown.
            window_.stopTimer(kStartTimer);
            window_.stopTimer(kPollTimer);
            pipeline_.cancel();
            // A second Cancel finds this state and falls to the default case, so the closing delay
            // is not restarted.
            state_ = BuildState::Cancelling;
            window_.startTimer(kCloseTimer, kCloseDelayMs);
            break;
        default:
            break;
    }
}

void BuildFlow::onOpenFolder() {
    if (state_ != BuildState::Finished) return;
    window_.openFolder(pipeline_.outputFolder());
    close(build::BuildOutcome::Done);
}

const char* const kPreviewOverwriteWarning =
    "Preview will overwrite your current setup files.\nAfter run preview, you will need to click 'Build Button' "
    "again.";

// The path is quoted because it may hold spaces. The exit code is not looked at: an installation
// that the user breaks off still counts as run.
bool runPreviewSetup(const std::string& outputFolder, const std::string& setupPath) {
    if (setupPath.empty() || !platform().fileExists(setupPath)) return false;
    uint32_t exitCode = 0;
    const bool started =
        platform().startProcess("\"" + setupPath + "\"", outputFolder, ShowMode::Normal, true, &exitCode);
    platform().deleteFile(setupPath);
    return started;
}

}  // namespace kv::dialogs
