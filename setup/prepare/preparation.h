// The preparation window: unpacks the package's cabinets into the run's own
// unpacking folder on worker threads while a progress bar fills, optionally behind a
// splash picture (its own thread) or followed by the multimedia player. The
// full engine runs it as dialog 132, the compact engine as dialog 129 without
// picture, player or language texts.
//
// Timers, all on the window's thread:
//   3 (1000 ms) start the bar (timer 1) and the main worker
//   1 (50 ms)   one step of the bar; full at 400: timer 2
//   2 (100 ms)  main worker done and bar full: close (or run the player)
//   4 (1000 ms) start timer 5 and the multi-disk worker
//   5 (50 ms)   the 50th tick: timer 6
//   6 (100 ms)  multi-disk worker done: the main worker takes ice1.cab, timer 3
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "setup/core/startup.h"
#include "ui/dialog.h"

namespace kv::prepare {

struct SplashAndPlayer;

// The ids are those of the engine's own resources, which each engine names.
struct PreparationSettings {
    int dialogId = 0;
    int textId = 0;
    int barId = 0;
    int splashDialogId = 0;   // the splash picture window
    int splashPictureId = 0;  // its picture control
    // Texts put into the window when not empty (the full engine's language
    // file keys 50 and 3).
    std::string text;
    std::string cancelText;
    // The full engine reads [MAINWINDOW] 2, 3 and ADVANCED: splash picture,
    // advanced mode and the multimedia player (kFullEngineSplashAndPlayer).
    // The compact engine leaves this null: it shows neither, and their code
    // stays out of it.
    const SplashAndPlayer* splashAndPlayer = nullptr;
};

class CPreparation : public ui::Dialog {
public:
    CPreparation(install::StartupRecord& rec, const PreparationSettings& settings,
                 HINSTANCE module = nullptr);
    ~CPreparation() override;

    // IDOK when every cabinet was unpacked (and the player has ended),
    // IDCANCEL when the end user pressed Cancel; then the workers are
    // stopped (see stopWorkers) before it returns.
    INT_PTR run(HWND owner = nullptr);
    // Calls the unpacking off: a worker stops before its next file. Waits a
    // while for the workers to end; false when one is still running (one
    // waiting at "Please insert next disk...").
    bool stopWorkers();
    // An unpacking worker failed (its message was shown).
    bool extractionFailed() const { return extractionError_.load() == 255; }

    // The worker side: unpacks one cabinet; false after a failure (message
    // shown). Public for the worker threads.
    void unpack(bool multiDisk);

protected:
    bool onInit() override;
    void onTimer(UINT_PTR id) override;
    bool onCommand(int id, int code, HWND control) override;

private:
    void startWorker(bool multiDisk);
    void closeSplash();

    install::StartupRecord& rec_;
    PreparationSettings settings_;
    HINSTANCE module_;
    bool advanced_ = false;
    bool splashStarted_ = false;
    int waitTicks_ = 0;
    bool barFull_ = false;
    bool waitDone_ = false;
    bool cancelled_ = false;

    // Single integers shared with the worker threads and the splash thread.
    std::atomic<int> mainDone_{0};
    std::atomic<int> multiDone_{0};
    std::atomic<int> useIce_{0};
    std::atomic<int> extractionError_{0};
    std::atomic<int> stop_{0};
    HANDLE workers_[2] = {nullptr, nullptr};
    HANDLE splashThread_ = nullptr;
};

// The window's part that only the full engine has, reached through its
// settings so that an engine without it links none of it.
struct SplashAndPlayer {
    // On opening: true in advanced mode; otherwise starts the splash picture
    // window when the project has a picture, and returns once it is up
    // (`thread` is then its thread).
    bool (*open)(const install::StartupRecord& rec, const PreparationSettings& settings, HINSTANCE module,
                 HANDLE& thread);
    void (*closeSplash)();
    // Advanced mode, once unpacked: the multimedia player before the wizard.
    void (*runPlayer)(const install::StartupRecord& rec, HWND window, const bool* stop);
};
extern const SplashAndPlayer kFullEngineSplashAndPlayer;

// Starts the multimedia player `<unpackFolder>KestrovaMM.exe` with `arguments`
// as its whole command line (no program name), detached, and waits for it to
// end while the thread's windows go on painting (`window`'s dialog keys
// included). Stops waiting as soon as `*stop` is set. False when the player
// could not be started.
bool runSplashPlayer(const std::string& unpackFolder, const std::string& arguments, HWND window,
                     const bool* stop = nullptr);

// The splash picture window's state, shared with its thread.
enum SplashState { kSplashOpening = 0, kSplashUp = 1, kSplashClose = 2 };

}  // namespace kv::prepare
