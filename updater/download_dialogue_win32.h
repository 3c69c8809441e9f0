// One download shown in a window: the setup engine's installation page and
// the update client hold one of these each. It starts the worker, shows the
// worker's progress in a bar and two lines, records the completion for the
// window's polling timer, and asks the retry question when the worker fails.
//
//     download::DownloadDialogue dialogue_{*this, *this, {kDownloadTimer, IDC_BAR, IDC_TIME, IDC_RATE, false}};
//     dialogue_.setTexts(texts);                            // once, in the program's language
//     dialogue_.start(job);                                 // the worker runs, the timer polls
//     onMessage: if (dialogue_.onMessage(msg, w)) { result = TRUE; return true; }
//     onTimer(kDownloadTimer): if (dialogue_.takeFinished()) nextStep();
#pragma once

#include <windows.h>

#include <string>

#include "ui/dialog.h"
#include "updater/download_transfer.h"

namespace kv::download {

// What the polling timer reads: the worker's completion message (or a
// download given up) sets it to kDownloadDone.
enum DownloadState : int { kDownloadNotDone = 0, kDownloadDone = 255 };

// How often the window's timer looks whether the download has finished.
constexpr UINT kDownloadPollMs = 3000;

// The window's answer to the retry question.
class DownloadClient {
public:
    virtual void retryDownload() = 0;    // "Yes": start the same download again
    virtual void abandonDownload() = 0;  // "No"

protected:
    ~DownloadClient() = default;
};

struct DialogueSetup {
    UINT_PTR pollTimer;  // the window's timer that polls for the end
    int bar;             // progress bar, 0 to 100
    int timeLeft;        // "Estimated time left: ..." line
    int rate;            // "Transfer Rate: ..." line
    bool askOverOwner;   // the retry question belongs to the window's owner (a page's wizard)
};

// What the dialogue shows; a program in another language gives its own.
struct DialogueTexts {
    ProgressTexts progress;
    std::string retryQuestion = "Can't download file.\nTry again ?";
    std::string retryCaption;  // empty: the program's name
};

class DownloadDialogue {
public:
    DownloadDialogue(ui::Dialog& window, DownloadClient& client, const DialogueSetup& setup)
        : window_(window), client_(client), setup_(setup) {}

    void setTexts(const DialogueTexts& texts) { texts_ = texts; }
    // The bar back to 0, the polling timer started, the worker started on
    // `job` with the progress texts and the program's name as user agent.
    void start(DownloadJob job);
    // The worker's three messages; true when `msg` was one of them.
    bool onMessage(UINT msg, WPARAM w);
    // The download failed: the polling stops and the user is asked whether
    // to try again; the client hears the answer.
    void fail();
    // The download is skipped: the polling timer reports it finished.
    void giveUp();
    // On the polling timer: true once the download has finished (the state
    // goes back to not done).
    bool takeFinished();

private:
    ui::Dialog& window_;
    DownloadClient& client_;
    DialogueSetup setup_;
    DialogueTexts texts_;
    int state_ = kDownloadNotDone;
};

}  // namespace kv::download
