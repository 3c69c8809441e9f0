/*
 * Runs the dialog side of a download: start() prepares the controls and launches the job,
 * onMessage() turns its messages into progress or an end state, and takeFinished() hands a
 * completion on. A failure asks the user and passes the answer to client_. Timer messages are not
 * handled here, so onMessage() returns false for them.
 */
#include "updater/download_dialogue_win32.h"

#include "ui/controls.h"
#include "ui/message_box.h"
#include "updater/download_worker_win32.h"

namespace kv::download {

void DownloadDialogue::start(DownloadJob job) {
    HWND bar = window_.item(setup_.bar);
    ui::progressPosition(bar, 0);
    ui::progressRange(bar, 0, 100);
    // State and timer are set before the job starts, so this setup cannot overwrite a result it
    // reports.
    state_ = kDownloadNotDone;
    window_.startTimer(setup_.pollTimer, kDownloadPollMs);
    job.userAgent = ui::programName();
    job.texts = texts_.progress;
    startDownload(job, window_.hwnd());
}

bool DownloadDialogue::onMessage(UINT msg, WPARAM w) {
    switch (msg) {
        case kMsgProgress: {
            const ProgressView v = parseProgressMessage(takeProgressText(w), texts_.progress);
            ui::progressPosition(window_.item(setup_.bar), v.percent);
            window_.setItemText(setup_.timeLeft, v.timeLeftLine);
            window_.setItemText(setup_.rate, v.rateLine);
            return true;
        }
        case kMsgComplete:
            state_ = kDownloadDone;
            return true;
        case kMsgFailed:
            fail();
            return true;
        default:
            return false;
    }
}

void DownloadDialogue::fail() {
    // The message box below pumps messages, so a running timer would keep firing behind the
    // question.
    window_.stopTimer(setup_.pollTimer);
    state_ = kDownloadNotDone;
    HWND owner = setup_.askOverOwner ? GetParent(window_.hwnd()) : window_.hwnd();
    const char* caption = texts_.retryCaption.empty() ? nullptr : texts_.retryCaption.c_str();
    if (ui::messageBox(owner, texts_.retryQuestion, MB_YESNO, caption) == IDYES)
        client_.retryDownload();
    else
        client_.abandonDownload();
}

// Sets the same state as a completed download, so the next takeFinished() returns true although
// nothing need have arrived.
void DownloadDialogue::giveUp() {
    state_ = kDownloadDone;
    window_.startTimer(setup_.pollTimer, kDownloadPollMs);
}

// Taking the result clears it: after one completion the first call returns true and the second
// false.
bool DownloadDialogue::takeFinished() {
    if (state_ != kDownloadDone) return false;
    state_ = kDownloadNotDone;
    return true;
}

}  // namespace kv::download
