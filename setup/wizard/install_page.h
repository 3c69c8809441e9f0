// The installation page (dialog 133): runs the installation core from its
// timers, shows the progress, and fetches the queued internet entries one
// after another with the download worker.
#pragma once

#include <windows.h>

#include <memory>

#include "setup/core/installation.h"
#include "setup/wizard/pages.h"
#include "updater/download_dialogue_win32.h"

namespace kv::setup {

class CInstallPage : public CPage, private install::InstallUi, private download::DownloadClient {
public:
    CInstallPage();
    ~CInstallPage() override;

    // 255 while installing, 100 when everything is done (0 before it opens).
    int completion() const { return inst_ ? inst_->completion() : 0; }
    // The wizard holds the work while it asks whether to cancel.
    void pause(bool paused) { paused_ = paused; }
    // The installation, for the commands Finish starts (null before it opens).
    install::Installation* installation() { return inst_.get(); }

protected:
    bool onInit() override;
    void onTimer(UINT_PTR id) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;

private:
    // install::InstallUi
    void message(const std::string& text) override;
    void progressRange(int maximum) override;
    void progressPosition(int position) override;
    void statusText(const std::string& text) override;
    void currentPath(const std::string& path) override;

    // download::DownloadClient
    void retryDownload() override { startDownload(); }
    void abandonDownload() override { dialogue_.giveUp(); }

    void work();
    void startDownload();
    void downloadEnded();
    void downloadsFinished();

    std::unique_ptr<install::Installation> inst_;
    bool paused_ = false;
    bool comStarted_ = false;
    // The download queue's front: the index of the current download.
    std::size_t current_ = 0;
    download::DownloadDialogue dialogue_;
};

}  // namespace kv::setup
