#include "updater/freshet_dialog.h"

#include "ui/controls.h"
#include "ui/message_box.h"
#include "updater/download_worker_win32.h"
#include "updater/freshet_check_win32.h"
#include "updater/freshet_resource.h"

namespace kv::freshet {

namespace {

enum Timer : UINT_PTR {
    kCheckTimer = 1,     // every second: has the version check ended?
    kDownloadTimer = 2,  // every 3 s: is the patch complete?
    kCloseTimer = 3,     // 3 s after the patch was started: the program ends
};

// Written once by the check worker, as its last act; process-wide, so that a
// worker still running when the window has gone writes into live memory.
volatile LONG g_checkState = kCheckRunning;

}  // namespace

CUpdateDialog::CUpdateDialog(const Settings& settings)
    : Dialog(IDD_FRESHET),
      settings_(settings),
      dialogue_(*this, *this, {kDownloadTimer, IDC_PROGRESS, IDC_TIMELEFT, IDC_RATE, false}) {}

bool CUpdateDialog::onInit() {
    HINSTANCE module = GetModuleHandleA(nullptr);
    bigIcon_ = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(IDI_FRESHET), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(IDI_FRESHET), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

    band_.attach(hwnd(), IDC_BAND, IDC_APPNAME, IDC_STATUS);
    band_.alsoOnBand(IDC_PICTURE);
    gif::Image picture;
    if (gif::loadResource(module, IDR_ANIMATION, picture))
        player_.start(item(IDC_PICTURE), picture, RGB(255, 255, 255));

    download::DialogueTexts texts;
    download::loadProgressTexts(module, texts.progress);
    texts.retryCaption = kCaption;
    dialogue_.setTexts(texts);

    setItemText(IDC_APPNAME, settings_.appName);
    g_checkState = kCheckRunning;
    startVersionCheck(settings_, &g_checkState);
    startTimer(kCheckTimer, 1000);
    return true;
}

HBRUSH CUpdateDialog::onColor(HDC dc, HWND control, UINT) { return band_.color(dc, control); }

void CUpdateDialog::onDestroy() {
    player_.stop();
    if (bigIcon_) DestroyIcon(bigIcon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
    bigIcon_ = smallIcon_ = nullptr;
}

void CUpdateDialog::showOutcome(const char* message, const char* status) {
    setItemText(IDCANCEL, kTextOk);
    setItemText(IDC_MESSAGE, message);
    setItemText(IDC_STATUS, status);
    showItem(IDC_PICTURE, false);
}

void CUpdateDialog::onTimer(UINT_PTR id) {
    switch (id) {
        case kCheckTimer: {
            const Timer1Action a = timer1Action(g_checkState);
            if (!a.act) break;
            stopTimer(kCheckTimer);
            if (a.startDownload)
                startDownload();
            else
                showOutcome(a.message.c_str(), a.status.c_str());
            break;
        }
        case kDownloadTimer:
            if (!dialogue_.takeFinished()) break;
            stopTimer(kDownloadTimer);
            patchDownloaded();
            break;
        case kCloseTimer:
            stopTimer(kCloseTimer);
            end(IDCANCEL);
            break;
        default:
            break;
    }
}

void CUpdateDialog::startDownload() {
    showItem(IDC_PICTURE, false);
    ui::progressPosition(item(IDC_PROGRESS), 0);
    showItem(IDC_PROGRESS, true);
    setItemText(IDC_MESSAGE, kTextDownloadProgress);
    setItemText(IDC_STATUS, kTextDownloading);
    if (!privateFolder_ && !(privateFolder_ = usePrivatePatchFolder(settings_))) {
        dialogue_.fail();
        return;
    }
    download::DownloadJob job;
    job.address = settings_.patchUrl;
    job.folder = settings_.tempFolder;
    dialogue_.start(job);
}

// A downloaded patch is started only when its signature or its published
// checksum vouches for it; it is checked once before the user is asked to
// close the application and once more right before it is opened.
void CUpdateDialog::patchDownloaded() {
    WinTrustVerifier verifier;
    PatchVerdict verdict = verifyPatch(settings_, verifier);
    if (patchMayStart(verdict)) {
        ui::messageBox(hwnd(), closeToInstallText(settings_.appName), MB_OK);
        ShowWindow(hwnd(), SW_MINIMIZE);
        startTimer(kCloseTimer, 3000);
        bool opened = false;
        verdict = startPatch(settings_, verifier, opened);
        if (patchMayStart(verdict)) return;
        stopTimer(kCloseTimer);
        ShowWindow(hwnd(), SW_RESTORE);
    }
    ui::messageBox(hwnd(), refusalText(verdict), MB_OK | MB_ICONSTOP);
    showOutcome(kTextClickOk, kTextProcessComplete);
}

bool CUpdateDialog::onMessage(UINT msg, WPARAM w, LPARAM, INT_PTR& result) {
    if (!dialogue_.onMessage(msg, w)) return false;
    result = TRUE;
    return true;
}

}  // namespace kv::freshet
