// The build dialog (340): the package build's steps run from its timers and
// the compression pass on a worker thread (build_flow.* says in which
// order); and the Build and Preview commands around it.
#include <windows.h>
#include <commctrl.h>

#include "builder/dialogs/dialogs.h"
#include "builder/dialogs/dialogs_resource.h"
#include "common/project.h"
#include "common/suite_settings.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/header_band.h"
#include "ui/message_box.h"

namespace kv::dialogs {

namespace {

const char kMessageCaption[] = "Kestrova";

// The builder's process: one Build makes the next Preview warn once.
PreviewWarning& previewWarning() {
    static PreviewWarning warning;
    return warning;
}

class CBuildDialog : public ui::Dialog, public BuildWindow {
public:
    CBuildDialog(const build::BuildSettings& settings, const DialogsContext& context)
        : Dialog(IDD_BUILD, context.module), context_(context), flow_(*this, settings) {
        // The worker's lines go nowhere in a windowed program.
        flow_.pipeline().setWorkerOutput(nullptr);
    }
    ~CBuildDialog() override { joinWorker(); }

    BuildResult result() {
        BuildResult r;
        r.outcome = flow_.outcome();
        r.outputFolder = flow_.pipeline().rememberedOutputFolder();
        r.setupPath = flow_.pipeline().rememberedSetupPath();
        return r;
    }

    // --- BuildHost ------------------------------------------------------------
    bool portuguese() const override { return context_.portuguese; }
    void showStatus(const std::string& text) override { setItemText(IDC_BUILD_STATUS, text); }
    void showMessage(const std::string& text, build::MessageKind kind) override {
        ui::messageBox(hwnd(), text,
                       MB_OK | (kind == build::MessageKind::Warning ? MB_ICONEXCLAMATION : MB_ICONSTOP),
                       kMessageCaption);
    }
    void buildComplete(const std::string& title, const std::string& status) override {
        setItemText(IDC_BUILD_CANCEL, build::buildText(build::BuildText::OkButton, context_.portuguese));
        sendItem(IDC_BUILD_ANIMATION, ACM_STOP);
        sendItem(IDC_BUILD_ANIMATION, ACM_PLAY, 1, MAKELONG(0, 0));  // shows the first frame
        setItemText(IDC_BUILD_OPEN_FOLDER, build::buildText(build::BuildText::OpenFolderButton, context_.portuguese));
        showItem(IDC_BUILD_OPEN_FOLDER, true);
        setItemText(IDC_BUILD_TITLE, title);
        setItemText(IDC_BUILD_STATUS, status);
    }
    // The worker's thread drives the bar: posted, so that a dialog thread
    // waiting for the worker never waits on its own messages.
    void setRange(int lower, int upper) override {
        PostMessageA(item(IDC_BUILD_PROGRESS), PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    void setPos(int pos) override { PostMessageA(item(IDC_BUILD_PROGRESS), PBM_SETPOS, static_cast<WPARAM>(pos), 0); }
    void step(int amount) override {
        PostMessageA(item(IDC_BUILD_PROGRESS), PBM_DELTAPOS, static_cast<WPARAM>(amount), 0);
    }

    // --- BuildWindow ------------------------------------------------------------
    void startTimer(unsigned id, unsigned periodMs) override { Dialog::startTimer(id, periodMs); }
    void stopTimer(unsigned id) override { Dialog::stopTimer(id); }
    void startWorker() override {
        joinWorker();  // the pass before has ended: its status said so
        worker_ = CreateThread(nullptr, 0, workerMain, this, 0, nullptr);
        if (!worker_) {
            // No thread: the pass runs here, and the next poll sees its end.
            flow_.pipeline().runPass();
        }
    }
    void closeWindow() override {
        // Cancel stops the worker before its next entry; it must be gone
        // before the state it writes to goes with this dialog.
        joinWorker();
        end(IDCANCEL);
    }
    void openFolder(const std::string& folder) override {
        platform().shellOpen(folder, "", folder, ShowMode::Normal);
    }

protected:
    bool onInit() override {
        band_.attach(hwnd(), IDC_BUILD_BAND, IDC_BUILD_TITLE, IDC_BUILD_STATUS);
        band_.alsoOnBand(IDC_BUILD_ANIMATION);
        setItemText(IDC_BUILD_TITLE, build::buildText(build::BuildText::Title, context_.portuguese));
        setItemText(IDC_BUILD_CANCEL, build::buildText(build::BuildText::CancelButton, context_.portuguese));
        HINSTANCE module = context_.module ? context_.module : GetModuleHandleA(nullptr);
        sendItem(IDC_BUILD_ANIMATION, ACM_OPENA, reinterpret_cast<WPARAM>(module),
                 reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(IDR_BUILDER_AVI)));
        sendItem(IDC_BUILD_ANIMATION, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1));
        flow_.open();
        return true;
    }

    bool onCommand(int id, int code, HWND control) override {
        switch (id) {
            case IDC_BUILD_CANCEL:
            case IDCANCEL:  // Esc: as the Cancel button, never a close under a running worker
                flow_.onCancelOrOk();
                return true;
            case IDC_BUILD_OPEN_FOLDER:
                flow_.onOpenFolder();
                return true;
            default:
                return false;
        }
    }

    void onTimer(UINT_PTR id) override { flow_.onTimer(static_cast<unsigned>(id)); }

    HBRUSH onColor(HDC dc, HWND control, UINT message) override { return band_.color(dc, control); }

private:
    static DWORD WINAPI workerMain(void* self) {
        static_cast<CBuildDialog*>(self)->flow_.pipeline().runPass();
        return 0;
    }

    void joinWorker() {
        if (!worker_) return;
        WaitForSingleObject(worker_, INFINITE);
        CloseHandle(worker_);
        worker_ = nullptr;
    }

    const DialogsContext& context_;
    BuildFlow flow_;
    ui::HeaderBand band_;
    HANDLE worker_ = nullptr;
};

}  // namespace

build::BuildSettings buildSettingsFor(const std::string& projectPath) {
    build::BuildSettings s;
    s.projectPath = projectPath;
    s.installFolder = settings::read(settings::kPath);
    s.outputRoot = settings::outputRoot();
    return s;
}

BuildResult runBuildDialog(HWND owner, const build::BuildSettings& settings, const DialogsContext& context) {
    ui::initCommonControls();
    CBuildDialog dialog(settings, context);
    dialog.runModal(owner);
    return dialog.result();
}

BuildResult buildProject(HWND owner, const build::BuildSettings& settings, const DialogsContext& context) {
    project::writePreview(settings.projectPath, false);
    previewWarning().buildDone();
    return runBuildDialog(owner, settings, context);
}

bool previewProject(HWND mainWindow, const build::BuildSettings& settings, const DialogsContext& context) {
    if (previewWarning().takeWarning())
        ui::messageBox(mainWindow, kPreviewOverwriteWarning, MB_OK | MB_ICONEXCLAMATION, kMessageCaption);
    project::writePreview(settings.projectPath, true);
    const BuildResult built = runBuildDialog(mainWindow, settings, context);
    if (built.outcome != build::BuildOutcome::Done) return false;
    if (mainWindow) ShowWindow(mainWindow, SW_MINIMIZE);
    const bool ran = runPreviewSetup(built.outputFolder, built.setupPath);
    if (mainWindow) ShowWindow(mainWindow, SW_RESTORE);
    return ran;
}

}  // namespace kv::dialogs
