#include "setup/wizard/install_page.h"

#include "common/language_keys.h"

#include <objbase.h>

#include "setup/wizard/resource.h"
#include "setup/wizard/wizard_logic.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace kv::setup {

namespace {

enum Timer : UINT_PTR {
    kStartTimer = 1,     // 500 ms after opening: the copy phase begins
    kDownloadTimer = 2,  // every 3 s: has the current download finished?
    kNextTimer = 3,      // 2 s after a download: the next one
    kWorkTimer = 4,      // the installation's steps, a slice per tick
};

// The installation runs in slices so that the page keeps painting; a slice
// stops after this long.
constexpr DWORD kSliceMs = 40;

}  // namespace

CInstallPage::CInstallPage()
    : CPage(IDD_PROGRESS, true),
      dialogue_(*this, *this, {kDownloadTimer, IDC_DOWNLOAD_BAR, IDC_DOWNLOAD_TIME, IDC_DOWNLOAD_RATE, true}) {}

CInstallPage::~CInstallPage() {
    if (comStarted_) CoUninitialize();
}

bool CInstallPage::onInit() {
    CPage::onInit();
    Engine& e = engine();
    if (e.rec.hasLanguageFile) {
        setItemText(IDC_TITLE, e.key(language::kProgressTitle));
        setItemText(IDC_PROGRESS_STATUS, e.key(language::kProgressTitle));
        setItemText(IDC_SUBTITLE, e.key(language::kProgressSubtitle));
        setItemText(IDC_DOWNLOAD_LABEL, e.key(language::kDownloadLabel));
    }
    // Sizes, rates, times and the retry question in the package's language.
    download::DialogueTexts texts;
    texts.progress = wizard::progressTexts(e.text());
    texts.retryQuestion = wizard::downloadFailedText(e.text());
    texts.retryCaption = e.key(language::kErrorCaption);
    dialogue_.setTexts(texts);
    // Without [DIALOG] 8 the installation runs unseen behind the wizard.
    if (!e.dialog.enginePageOn(8))
        SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HRESULT hr = CoInitialize(nullptr);
    comStarted_ = SUCCEEDED(hr);
    if (FAILED(hr)) message("ERROR CO-INITIALIZE");

    // Moved into place, an unpacked file is written once instead of twice.
    // The after-install player is all that still reads the unpacking folder
    // once the files are placed: when it will run, they are copied.
    install::InstallOptions options;
    options.moveUnpacked =
        wizard::afterPlayerArguments(e.data, e.rec.preview, e.rec.dataFile, e.rec.installFolder()).empty();
    inst_.reset(new install::Installation(e.rec, *this, options));
    inst_->setSelection(e.selection);
    inst_->setUserInfo(e.userName, e.company);
    inst_->setProgramFolder(e.programFolder);
    inst_->open();
    startTimer(kStartTimer, 500);
    return true;
}

void CInstallPage::message(const std::string& text) { ui::messageBox(GetParent(hwnd()), text, MB_OK); }

void CInstallPage::progressRange(int maximum) { ui::progressRange(item(IDC_PROGRESS_BAR), 0, maximum); }

void CInstallPage::progressPosition(int position) { ui::progressPosition(item(IDC_PROGRESS_BAR), position); }

void CInstallPage::statusText(const std::string& text) { setItemText(IDC_PROGRESS_STATUS, text); }

void CInstallPage::currentPath(const std::string& path) {
    setItemText(IDC_PROGRESS_PATH, path);
    UpdateWindow(hwnd());
}

void CInstallPage::work() {
    if (paused_) return;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kSliceMs) {
        if (inst_->step()) continue;
        stopTimer(kWorkTimer);
        if (inst_->waitingForDownloads()) {
            current_ = 0;
            if (!inst_->downloads().empty() && !inst_->downloads()[0].address.empty())
                startDownload();
            else
                downloadsFinished();
        }
        return;
    }
}

void CInstallPage::onTimer(UINT_PTR id) {
    switch (id) {
        case kStartTimer:
            stopTimer(kStartTimer);
            startTimer(kWorkTimer, 10);
            work();
            break;
        case kWorkTimer:
            work();
            break;
        case kDownloadTimer:
            if (dialogue_.takeFinished()) downloadEnded();
            break;
        case kNextTimer:
            stopTimer(kNextTimer);
            startDownload();
            break;
        default:
            break;
    }
}

// The current download has finished or was skipped: one more step on the
// bar, and the next one 2 s later, or the queue is done.
void CInstallPage::downloadEnded() {
    HWND bar = item(IDC_PROGRESS_BAR);
    ui::progressPosition(bar, ui::progressGetPosition(bar) + 1);
    setItemText(IDC_DOWNLOAD_TIME, "");
    setItemText(IDC_DOWNLOAD_RATE, "");
    ++current_;
    const auto& queue = inst_->downloads();
    if (current_ < queue.size() && !queue[current_].address.empty()) {
        startTimer(kNextTimer, 2000);
    } else {
        stopTimer(kDownloadTimer);
        ui::progressPosition(bar, inst_->fileTotal() + inst_->internetCount() - 1);
        downloadsFinished();
    }
}

void CInstallPage::startDownload() {
    const install::Download& d = inst_->downloads()[current_];
    for (int id : {IDC_DOWNLOAD_LABEL, IDC_DOWNLOAD_BAR, IDC_DOWNLOAD_TIME, IDC_DOWNLOAD_RATE}) showItem(id, true);
    setItemText(IDC_DOWNLOAD_TIME, engine().key(language::kDownloadContacting));
    setItemText(IDC_PROGRESS_STATUS, engine().key(language::kDownloadStatus));
    setItemText(IDC_PROGRESS_PATH, d.address);
    download::DownloadJob job;
    job.address = d.address;
    job.folder = d.folder;
    dialogue_.start(job);
}

// The queue is done: the environment and the finishing routine follow.
void CInstallPage::downloadsFinished() {
    inst_->downloadsDone();
    startTimer(kWorkTimer, 10);
}

bool CInstallPage::onMessage(UINT msg, WPARAM w, LPARAM, INT_PTR& result) {
    if (!dialogue_.onMessage(msg, w)) return false;
    result = TRUE;
    return true;
}

}  // namespace kv::setup
