// The update client's one window, dialog 102: checks the published version,
// offers the patch, downloads it with the shared worker, verifies it and
// starts it.
#pragma once

#include <windows.h>

#include "ui/dialog.h"
#include "ui/header_band.h"
#include "updater/download_dialogue_win32.h"
#include "updater/freshet_logic.h"
#include "updater/gif_player_win32.h"

namespace kv::freshet {

class CUpdateDialog : public ui::Dialog, private download::DownloadClient {
public:
    explicit CUpdateDialog(const Settings& settings);

protected:
    bool onInit() override;
    void onTimer(UINT_PTR id) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
    void onDestroy() override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;

private:
    // download::DownloadClient
    void retryDownload() override { startDownload(); }
    void abandonDownload() override { showOutcome(kTextClickOk, kTextProcessComplete); }

    void startDownload();
    void patchDownloaded();
    // An outcome: button 2 reads "Ok", the message and status lines take
    // these texts, the picture goes.
    void showOutcome(const char* message, const char* status);

    Settings settings_;
    download::DownloadDialogue dialogue_;
    bool privateFolder_ = false;  // the patch folder only this user can write is made
    ui::HeaderBand band_;
    gif::Player player_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

}  // namespace kv::freshet
