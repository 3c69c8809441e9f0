/*
 * Runs four modal dialogs, each built as a temporary that lives until its run function's modal
 * loop ends. Three run on the caller's thread; the loading window gets its own, so it keeps
 * handling messages while the main thread is busy. The two threads meet through a window handle, a
 * finished flag and the progress counts in the process state. A start must come before its finish,
 * because starting clears the flag and the handle.
 */
#include "builder/shell/small_dialogs.h"

#include <commctrl.h>

#include "builder/shell/resource.h"
#include "builder/shell/shell_logic.h"
#include "builder/shell/texts.h"
#include "common/suite_settings.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/help_view.h"
#include "ui/link_control.h"
#include "ui/options_dialog.h"

namespace kv::shell {

// --- first-run welcome -------------------------------------------------------

namespace {

class CFirstRun : public ui::Dialog {
public:
    CFirstRun() : Dialog(IDD_FIRST_RUN) {}

protected:
    bool onInit() override {
        view_.setPortuguese(state().portuguese);
        view_.attach(hwnd(), IDC_FIRST_VIEW);
        view_.navigate(state().installFolder + "\\html\\welcome.htm");
        return true;
    }
    bool onCommand(int id, int code, HWND) override {
        if (id == IDC_FIRST_DONT_SHOW && code == BN_CLICKED) {
            writeChoice();
            return true;
        }
        if (id == IDOK) {
            // Only a ticked box needs writing here, since each click on it has already stored its
            // state.
            if (isChecked(IDC_FIRST_DONT_SHOW)) settings::write(settings::kFirstTime, settings::kFirstTimeDone);
            end(IDOK);
            return true;
        }
        return false;
    }
    // Closed from the system menu: the box's state is written as a click on it
    // writes it (not toggled: closing changes no choice).
    void onClose() override {
        writeChoice();
        end(IDCANCEL);
    }

private:
    void writeChoice() {
        settings::write(settings::kFirstTime, isChecked(IDC_FIRST_DONT_SHOW) ? settings::kFirstTimeDone : "");
    }
    ui::HelpView view_;
};

}  // namespace

void runFirstRun() { CFirstRun().runModal(nullptr); }

// --- loading window ------------------------------------------------------------

namespace {

enum : UINT_PTR { kProgressTimer = 1 };

// Written by the main thread, read by the loading thread: single aligned
// values, no lock.
volatile HWND g_loadingWindow = nullptr;
volatile LONG g_loadingFinished = 0;

class CLoadingEx : public ui::Dialog {
public:
    CLoadingEx() : Dialog(IDD_LOADING) {}

protected:
    bool onInit() override {
        applyTexts(hwnd(), kLoadingTexts, state().portuguese);
        Animate_Open(item(IDC_LOADING_ANIMATION), MAKEINTRESOURCEA(IDR_AVI_WORKING));
        // Plays from frame 0 to the last frame (-1) and repeats without end (-1).
        Animate_Play(item(IDC_LOADING_ANIMATION), 0, -1, -1);
        ui::progressRange(item(IDC_LOADING_BAR), 0, 100);
        // The handle is published before the flag is tested, mirroring finishLoadingWindow, which
        // sets the flag before it reads the handle. With either pair swapped, a finish could fall
        // between the steps and no message would be posted.
        g_loadingWindow = hwnd();
        // The main window may have finished before this window existed.
        if (g_loadingFinished) PostMessageA(hwnd(), WM_KV_LOADING_FINISHED, 0, 0);
        startTimer(kProgressTimer, 500);
        return false;
    }
    void onTimer(UINT_PTR) override {
        const int loaded = state().loadedFiles;
        const int total = state().totalFiles;
        // Works on the local copies, so the total tested is the one divided by even if the main
        // thread changes it meanwhile. With 30 of 120 files loaded the bar goes to 25; with
        // nothing loaded or no total yet it stays put.
        if (loaded != 0 && total > 0) ui::progressPosition(item(IDC_LOADING_BAR), loaded * 100 / total);
    }
    bool onMessage(UINT msg, WPARAM, LPARAM, INT_PTR& result) override {
        if (msg != WM_KV_LOADING_FINISHED) return false;
        // Cleared before the dialog ends, so that a later finish finds no handle to post to.
        g_loadingWindow = nullptr;
        end(IDOK);
        result = TRUE;
        return true;
    }
    void onClose() override {}  // only the main window closes it
};

DWORD WINAPI loadingThread(LPVOID) {
    CLoadingEx().runModal(nullptr);
    return 0;
}

}  // namespace

void startLoadingWindow() {
    // Both resets must precede the thread's creation: a flag left at 1 by an earlier run would
    // make the new window close as soon as it initialised.
    g_loadingFinished = 0;
    g_loadingWindow = nullptr;
    HANDLE thread = CreateThread(nullptr, 0, loadingThread, nullptr, 0, nullptr);
    // Closing the handle does not stop the thread; nothing waits for it. If creation failed, no
    // window appears and finishLoadingWindow finds a null handle.
    if (thread) CloseHandle(thread);
}

void finishLoadingWindow() {
    g_loadingFinished = 1;
    if (HWND w = g_loadingWindow) PostMessageA(w, WM_KV_LOADING_FINISHED, 0, 0);
}

namespace {

class CAbout : public ui::Dialog {
public:
    CAbout() : Dialog(IDD_ABOUT) {}

protected:
    bool onInit() override {
        home_.attach(hwnd(), IDC_ABOUT_HOME, itemText(IDC_ABOUT_HOME));
        maker_.attach(hwnd(), IDC_ABOUT_MAKER, itemText(IDC_ABOUT_MAKER));
        Animate_Open(item(IDC_ABOUT_ANIMATION), MAKEINTRESOURCEA(IDR_AVI_WORKING));
        Animate_Play(item(IDC_ABOUT_ANIMATION), 0, -1, -1);
        return true;
    }

private:
    ui::LinkControl home_, maker_;
};

}  // namespace

void runOptions(HWND owner) {
    static const ui::OptionsIds kIds = {IDD_OPTIONS,          IDC_OPTIONS_BAND,   IDC_OPTIONS_TITLE,
                                        IDC_OPTIONS_SUBTITLE, IDC_OPTIONS_FOLDER, IDC_OPTIONS_BROWSE};
    std::string root = settings::read(settings::kPathSetup);
    // The dialog edits the local copy, and the setting is written back only when it reports true.
    if (ui::runOptionsDialog(owner, kIds, root)) settings::write(settings::kPathSetup, root);
}

void runAbout(HWND owner) { CAbout().runModal(owner); }

}  // namespace kv::shell
