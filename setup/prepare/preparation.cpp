#include "setup/prepare/preparation.h"

#include "common/profile.h"
#include "common/project.h"
#include "setup/core/unpack.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace kv::prepare {

namespace {

enum Timer : UINT_PTR { kBarTimer = 1, kCloseTimer = 2, kMainTimer = 3, kMultiTimer = 4, kWaitTimer = 5, kIceTimer = 6 };

constexpr int kBarEnd = 400;
constexpr int kWaitTicks = 50;

// The workers' questions and failures: plain message boxes. The window's
// Cancel stops them before their next file.
class WorkerUi : public install::InstallUi {
public:
    explicit WorkerUi(const std::atomic<int>& stop) : stop_(stop) {}
    void message(const std::string& text) override { ui::messageBox(nullptr, text, MB_OK); }
    bool askNextDisk(const std::string&) override {
        return ui::messageBox(nullptr, install::kInsertNextDisk, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
    }
    bool stopRequested() override { return stop_.load() != 0; }

private:
    const std::atomic<int>& stop_;
};

// How long a run called off waits for an unpacking worker to finish the file
// it is writing, so that the unpacking folder can go with everything in it.
constexpr DWORD kWorkerStopWait = 10000;

// --- splash picture window -----------------------------------------------------

struct SplashShared {
    std::atomic<int> state{kSplashOpening};
    std::string picture;  // setup.bmp in the package folder
    int dialogId = 0;
    int pictureId = 0;
    HINSTANCE module = nullptr;
};

class CSplash : public ui::Dialog {
public:
    CSplash(SplashShared& shared) : Dialog(shared.dialogId, shared.module), shared_(shared) {}

protected:
    bool onInit() override {
        HBITMAP picture = static_cast<HBITMAP>(
            LoadImageA(nullptr, shared_.picture.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (picture) {
            sendItem(shared_.pictureId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
            // The window takes the picture control's size and place.
            RECT r;
            GetWindowRect(item(shared_.pictureId), &r);
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(item(shared_.pictureId), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        }
        SIZE s = ui::windowSize(hwnd());
        ui::moveWindowTo(hwnd(), (GetSystemMetrics(SM_CXSCREEN) - s.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - s.cy) / 2);
        shared_.state.store(kSplashUp);
        ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
        startTimer(1, 500);
        return true;
    }
    void onTimer(UINT_PTR) override {
        if (shared_.state.load() == kSplashClose) end(IDOK);
    }

private:
    SplashShared& shared_;
};

DWORD WINAPI splashThread(LPVOID p) {
    SplashShared& shared = *static_cast<SplashShared*>(p);
    CSplash splash(shared);
    if (splash.runModal(nullptr) == -1) shared.state.store(kSplashUp);  // never block the waiter
    return 0;
}

SplashShared g_splash;

// --- unpacking workers -----------------------------------------------------------

struct WorkerStart {
    CPreparation* window;
    bool multiDisk;
};

DWORD WINAPI workerThread(LPVOID p) {
    WorkerStart* start = static_cast<WorkerStart*>(p);
    CPreparation* window = start->window;
    bool multi = start->multiDisk;
    delete start;
    window->unpack(multi);
    return 0;
}

}  // namespace

CPreparation::CPreparation(install::StartupRecord& rec, const PreparationSettings& settings, HINSTANCE module)
    : Dialog(settings.dialogId, module), rec_(rec), settings_(settings),
      module_(module ? module : GetModuleHandleA(nullptr)) {}

CPreparation::~CPreparation() {
    for (HANDLE& h : workers_)
        if (h) CloseHandle(h);
    if (splashThread_) CloseHandle(splashThread_);
}

INT_PTR CPreparation::run(HWND owner) {
    const INT_PTR result = runModal(owner);
    if (result != IDOK) stopWorkers();
    return result;
}

bool CPreparation::stopWorkers() {
    stop_.store(1);
    HANDLE running[2];
    DWORD n = 0;
    for (HANDLE h : workers_)
        if (h) running[n++] = h;
    // A worker that waits at a question (the next disk) is not waited for.
    return n == 0 || WaitForMultipleObjects(n, running, TRUE, kWorkerStopWait) != WAIT_TIMEOUT;
}

void CPreparation::unpack(bool multiDisk) {
    WorkerUi ui(stop_);
    const std::string cabinet = multiDisk ? rec_.multiCabinet : install::mainCabinet(rec_, useIce_.load() != 0);
    // The two workers never run at once, and the copy phase reads the list
    // only after both have finished.
    rec_.unpackedKnown = true;
    install::UnpackError e = install::unpackCabinet(cabinet, rec_.unpackFolder, ui, &rec_.unpacked);
    if (e == install::UnpackError::Stopped) return;
    if (e == install::UnpackError::Cancelled) {
        // Cancel on "Please insert next disk...": the program ends at once,
        // and nothing of this run stays behind.
        install::removeUnpackFolder(rec_);
        ExitProcess(0);
    }
    if (e != install::UnpackError::None) {
        // The window then stays until its Cancel: the finished flag never comes.
        extractionError_.store(255);
        ui.message(install::unpackMessage(e));
        return;
    }
    (multiDisk ? multiDone_ : mainDone_).store(1);
}

void CPreparation::startWorker(bool multiDisk) {
    HANDLE& slot = workers_[multiDisk ? 1 : 0];
    if (slot) CloseHandle(slot);
    slot = CreateThread(nullptr, 0, workerThread, new WorkerStart{this, multiDisk}, 0, nullptr);
}

bool CPreparation::onInit() {
    // Bottom right, above the task bar's usual place.
    SIZE s = ui::windowSize(hwnd());
    ui::moveWindowTo(hwnd(), GetSystemMetrics(SM_CXSCREEN) - s.cx, GetSystemMetrics(SM_CYSCREEN) - s.cy - 40);
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(module_, MAKEINTRESOURCEA(128))));
    if (!settings_.text.empty()) setItemText(settings_.textId, settings_.text);
    if (!settings_.cancelText.empty()) setItemText(IDCANCEL, settings_.cancelText);

    if (settings_.splashAndPlayer) {
        advanced_ = settings_.splashAndPlayer->open(rec_, settings_, module_, splashThread_);
        splashStarted_ = splashThread_ != nullptr;
    }
    HWND bar = item(settings_.barId);
    ui::progressRange(bar, 0, kBarEnd);
    ui::progressPosition(bar, 0);

    startTimer(install::isMultiDiskPackage(rec_) ? kMultiTimer : kMainTimer, 1000);
    return true;
}

void CPreparation::closeSplash() {
    if (splashStarted_) settings_.splashAndPlayer->closeSplash();
}

void CPreparation::onTimer(UINT_PTR id) {
    switch (id) {
        case kMainTimer:
            stopTimer(kMainTimer);
            startTimer(kBarTimer, 50);
            startWorker(false);
            break;
        case kBarTimer: {
            HWND bar = item(settings_.barId);
            ui::progressStep(bar);
            if (ui::progressGetPosition(bar) >= kBarEnd) {
                stopTimer(kBarTimer);
                barFull_ = true;
                startTimer(kCloseTimer, 100);
            }
            break;
        }
        case kCloseTimer:
            if (mainDone_.load() && barFull_) {
                stopTimer(kCloseTimer);
                if (advanced_)
                    settings_.splashAndPlayer->runPlayer(rec_, hwnd(), &cancelled_);
                else
                    closeSplash();
                if (!cancelled_) end(IDOK);
            }
            break;
        case kMultiTimer:
            stopTimer(kMultiTimer);
            startTimer(kWaitTimer, 50);
            startWorker(true);
            break;
        case kWaitTimer:
            if (++waitTicks_ >= kWaitTicks) {
                stopTimer(kWaitTimer);
                waitDone_ = true;
                startTimer(kIceTimer, 100);
            }
            break;
        case kIceTimer:
            if (multiDone_.load() && waitDone_) {
                stopTimer(kIceTimer);
                useIce_.store(1);
                barFull_ = false;
                startTimer(kMainTimer, 1000);
            }
            break;
        default:
            break;
    }
}

bool runSplashPlayer(const std::string& unpackFolder, const std::string& arguments, HWND window,
                     const bool* stop) {
    const std::string player = unpackFolder + "KestrovaMM.exe";
    std::string line = arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(player.c_str(), &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    // Keep the window painting while the player runs.
    while (!(stop && *stop) &&
           MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(m.wParam));
                CloseHandle(pi.hProcess);
                return true;
            }
            if (!window || !IsDialogMessageA(window, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
    CloseHandle(pi.hProcess);
    return true;
}

bool CPreparation::onCommand(int id, int code, HWND) {
    if (id == IDCANCEL) {
        cancelled_ = true;
        closeSplash();
        end(IDCANCEL);
        return true;
    }
    return false;
}

// --- the full engine's splash picture and player --------------------------------

namespace {

bool openSplash(const install::StartupRecord& rec, const PreparationSettings& settings, HINSTANCE module,
                HANDLE& thread) {
    profile::Document data;
    data.load(rec.dataFile);
    project::MainWindow window;
    project::loadMainWindow(data, window, project::Reader::Engine);
    if (window.engineAdvanced()) return true;
    if (window.bitmap.empty()) return false;
    g_splash.state.store(kSplashOpening);
    g_splash.picture = install::packageFilePath(rec.packageFolder, "setup.bmp");
    g_splash.dialogId = settings.splashDialogId;
    g_splash.pictureId = settings.splashPictureId;
    g_splash.module = module;
    thread = CreateThread(nullptr, 0, splashThread, &g_splash, 0, nullptr);
    // The picture window's start may send this thread messages (activation):
    // wait for it with those messages handled.
    while (thread && g_splash.state.load() == kSplashOpening) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return false;
}

void closeSplashWindow() { g_splash.state.store(kSplashClose); }

// Advanced mode: the multimedia player from the unpacking folder, before the
// wizard, with the setup data file's path; the window waits for it. Without
// a player configured ([SPLASH] 1 not "1") the window closes as in normal mode.
void runPlayerBefore(const install::StartupRecord& rec, HWND window, const bool* stop) {
    profile::Document data;
    data.load(rec.dataFile);
    project::Splash splash;
    project::loadSplash(data, splash, project::Reader::Engine);
    if (!splash.on(project::Splash::kBefore.used)) return;
    runSplashPlayer(rec.unpackFolder, "BEFORE \"" + rec.dataFile + "\"", window, stop);
}

}  // namespace

const SplashAndPlayer kFullEngineSplashAndPlayer = {openSplash, closeSplashWindow, runPlayerBefore};

}  // namespace kv::prepare
