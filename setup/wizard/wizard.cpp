/*
 * Runs the wizard as one modal dialog that creates its page windows up front and then shows one at
 * a time. Next and Back deactivate the current page, move a wizard::Sequence, and let
 * showCurrent() activate the page at the new position or, at the progress entry, start the
 * installation. A timer then polls the install page; when it reports completion, the complete page
 * opens and the Cancel button becomes Finish. Choices, ticks and finish commands travel through
 * the shared engine() object. finish() ends the dialog with IDOK, the other exits with IDCANCEL.
 */
#include "setup/wizard/wizard.h"

#include "common/language_keys.h"
#include "platform/platform.h"
#include "setup/prepare/preparation.h"
#include "setup/wizard/resource.h"
#include "ui/message_box.h"

namespace kv::setup {

namespace {

enum Timer : UINT_PTR {
    kCompletionTimer = 1,  // 300 ms while installing
    kTopmostTimer = 2,     // once, 500 ms after opening above the background window
};

// Complete is the last enumerator, so its value 9 plus one gives ten slots; a page added behind it
// would have to be named here instead.
constexpr int kPageCount = static_cast<int>(wizard::Page::Complete) + 1;

// The two questions: their texts from the language file when there is one.
class CQuestion : public ui::Dialog {
public:
    // `captionKey` 0: the template's caption, a product name, stays.
    CQuestion(int templateId, int textId, int textKey, int yesId, int noId, int captionKey = 0)
        : Dialog(templateId, engineModule()), textId_(textId), textKey_(textKey), yesId_(yesId), noId_(noId),
          captionKey_(captionKey) {}

protected:
    bool onInit() override {
        // Without a language file the texts of the dialog template stay.
        if (engine().rec.hasLanguageFile) {
            setItemText(textId_, engine().key(textKey_));
            setItemText(yesId_, engine().key(language::kYesButton));
            setItemText(noId_, engine().key(language::kNoButton));
            if (captionKey_) setCaption(engine().key(captionKey_));
        }
        // The focus on the default button (button 1), so Enter answers it.
        focusItem(IDOK);
        // False follows the WM_INITDIALOG convention for a focus that was set by hand; true would
        // let the system move it to the first control.
        return false;
    }

private:
    int textId_, textKey_, yesId_, noId_, captionKey_;
};

}  // namespace

bool askCancel(HWND owner) {
    // "No" is button 1 (the default), "Yes" button 2.
    return CQuestion(IDD_CANCEL, IDC_CANCEL_QUESTION, language::kCancelQuestion, IDCANCEL, IDOK).runModal(owner) == IDCANCEL;
}

// The ids are the reverse of askCancel(): here "Yes" is IDOK and gets the focus, so Enter accepts
// the restart.
bool askRestart(HWND owner) {
    return CQuestion(IDD_RESTART, IDC_SUBTITLE, language::kRestartQuestion, IDOK, IDCANCEL, language::kRestartCaption)
               .runModal(owner) == IDOK;
}

// All slots exist from the start, as null pointers, so pageFor() can index with any Page value
// before its window is created.
CWizard::CWizard() : Dialog(IDD_WIZARD, engineModule()) { pages_.resize(kPageCount); }

CWizard::~CWizard() = default;

// Null for a page that is switched off or could not be created, and for the progress and complete
// pages, which live in their own members. The wizard keeps the ownership.
CPage* CWizard::pageFor(wizard::Page p) const { return pages_[static_cast<int>(p)].get(); }

CPage* CWizard::createPage(wizard::Page p) {
    std::unique_ptr<CPage> page;
    switch (p) {
        case wizard::Page::Welcome: page.reset(new CWelcome); break;
        case wizard::Page::License: page.reset(new CLicense); break;
        case wizard::Page::Readme: page.reset(new CReadme); break;
        case wizard::Page::User: page.reset(new CUser); break;
        case wizard::Page::Destination: page.reset(new CDestination); break;
        case wizard::Page::SetupType: page.reset(new CSetupType); break;
        case wizard::Page::Folder: page.reset(new CFolder); break;
        case wizard::Page::Start: page.reset(new CStartCopying); break;
        default: return nullptr;  // the installation and complete pages come when reached
    }
    if (!page->create(hwnd())) return nullptr;
    // Stored only after create() succeeded, so a filled slot always has its window; a page that
    // failed is freed on return.
    pages_[static_cast<int>(p)] = std::move(page);
    // The custom page has no entry in the page list, so it is made together with the setup type
    // page. next() and back() use custom_ without a null test because the sequence shows it only
    // after that page asked for it.
    if (p == wizard::Page::SetupType) {
        custom_.reset(new CDCustom);
        custom_->create(hwnd());
    }
    return pageFor(p);
}

void CWizard::setButtonCaptions() {
    const Engine& e = engine();
    const bool fromFile = e.rec.hasLanguageFile;
    setItemText(IDC_NEXT, fromFile ? e.key(language::kNextButton) : "Next >");
    setItemText(IDC_BACK, fromFile ? e.key(language::kBackButton) : "< Back");
    setItemText(IDC_CANCEL_FINISH, fromFile ? e.key(language::kCancelButton) : "Cancel");
}

bool CWizard::onInit() {
    Engine& e = engine();
    HINSTANCE module = engineModule();
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadImageA(module, MAKEINTRESOURCEA(IDI_SETUP), IMAGE_ICON, 32, 32, 0)));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadImageA(module, MAKEINTRESOURCEA(IDI_SETUP), IMAGE_ICON, 16, 16, 0)));
    if (e.rec.topmost) startTimer(kTopmostTimer, 500);
    // Without a language file the template's captions stay until a later Next or Back puts in the
    // built-in English ones.
    if (e.rec.hasLanguageFile) setButtonCaptions();
    setCaption(e.rec.appName + " - Kestrova");
    enableItem(IDC_BACK, false);

    std::vector<wizard::Page> list = wizard::buildPageList(e.dialog);
    // The progress page is in every list, so a single entry means there is nothing to ask. The
    // wizard then ends as cancelled before a page window or the sequence is created.
    if (wizard::noDialogsConfigured(list)) {
        ui::messageBox(hwnd(), "No dialogs configured!", MB_OK);
        end(IDCANCEL);
        return true;
    }
    // The progress and complete entries give null here, which is expected; startInstallation() and
    // onTimer() create those windows when their turn comes.
    for (wizard::Page p : list) createPage(p);
    sequence_.reset(new wizard::Sequence(list));
    showCurrent();
    return true;
}

// Shows the page at the position; reaching the installation page starts it.
void CWizard::showCurrent() {
    const wizard::Page p = sequence_->current();
    // With only these two entries in the list, onInit() gets here directly and the installation
    // starts as the wizard opens. Otherwise the last Next leads here.
    if (p == wizard::Page::Progress || p == wizard::Page::Complete) {
        startInstallation();
        return;
    }
    CPage* page = pageFor(p);
    if (!page) return;
    page->activate();
    switch (p) {
        case wizard::Page::License:
            // Next waits for the accept button (still chosen after a Back).
            enableItem(IDC_NEXT, static_cast<CLicense*>(page)->accepted());
            // The focus goes to the button that matches the current choice, so returning to the
            // page does not put it on the opposite answer.
            page->focusItem(static_cast<CLicense*>(page)->accepted() ? IDC_LICENSE_ACCEPT : IDC_LICENSE_DECLINE);
            break;
        case wizard::Page::User:
            page->focusItem(IDC_USER_NAME);
            break;
        case wizard::Page::Folder:
            page->focusItem(IDC_FOLDER_NAME);
            break;
        default:
            break;
    }
}

// Replaces the page sequence by the install page. The setup type is copied into the engine before
// that page is created, and the timer started last polls for its completion.
void CWizard::startInstallation() {
    showItem(IDC_BACK, false);
    showItem(IDC_NEXT, false);
    Engine& e = engine();
    // What the setup type page chose; "Typical" when the page is not shown.
    if (CSetupType* type = static_cast<CSetupType*>(pageFor(wizard::Page::SetupType)))
        e.selection.type = type->lastChoice();
    else
        e.selection.type = install::Selection::Type::Typical;
    installPage_.reset(new CInstallPage);
    // Blocks next() and back() from here on. It is not cleared after completion, so the sequence
    // cannot move again.
    installing_ = true;
    if (installPage_->create(hwnd())) installPage_->activate();
    startTimer(kCompletionTimer, 300);
}

// Leaves the visible page, then asks the sequence what follows. With Welcome, SetupType, Start and
// "Custom" chosen at position 1, the first Next shows the custom page and keeps position 1; the
// second moves to 2 and shows Start.
void CWizard::next() {
    if (installing_) return;
    bool customRequested = false;
    if (sequence_->customShown()) {
        // The setup type page is hidden already and keeps the choice it was left with.
        custom_->deactivate();
    } else if (CPage* current = pageFor(sequence_->current())) {
        current->deactivate();
        if (sequence_->current() == wizard::Page::SetupType)
            customRequested = static_cast<CSetupType*>(current)->customRequested();
    }
    if (sequence_->next(customRequested)) {
        custom_->activate();
        return;
    }
    // Both calls are needed: onInit() disabled the button, and back() hides it on the first page.
    if (!sequence_->atFirst()) {
        showItem(IDC_BACK, true);
        enableItem(IDC_BACK, true);
        setButtonCaptions();
    }
    showCurrent();
}

void CWizard::back() {
    if (installing_) return;
    setButtonCaptions();
    // Undoes a Next that the license page left disabled. It must come before showCurrent(), which
    // disables the button again if the license page is the one shown.
    enableItem(IDC_NEXT, true);
    // The position still points at the setup type page, so dropping the custom page is enough to
    // show that page again. Back from the page after it also leads to the setup type page, not to
    // the custom page.
    if (sequence_->customShown()) {
        custom_->deactivate();
        sequence_->back();
        showCurrent();
        return;
    }
    if (CPage* current = pageFor(sequence_->current())) current->deactivate();
    sequence_->back();
    if (sequence_->atFirst()) showItem(IDC_BACK, false);
    showCurrent();
}

void CWizard::cancelOrFinish() {
    if (completed_) {
        finish();
        return;
    }
    if (installPage_) installPage_->pause(true);
    const bool yes = askCancel(hwnd());
    // Released before the answer is used, so each pause(true) has its counterpart even when "Yes"
    // ends the dialog.
    if (installPage_) installPage_->pause(false);
    if (yes) end(IDCANCEL);
}

// Order matters: the after-install window, then the commands, then the restart or the files to
// open. The commands run through the Installation object of the install page, so that page has to
// outlive its window's turn. A command without a tick entry counts as ticked: three commands with
// ticks {true, false} run the first and the third.
void CWizard::finish() {
    Engine& e = engine();
    // The after-install window comes first; the wizard has done its part.
    const std::string after = wizard::afterPlayerArguments(e.data, e.rec.preview, e.rec.dataFile, e.rec.installFolder());
    if (!after.empty()) {
        show(false);
        prepare::runSplashPlayer(e.rec.unpackFolder, after, hwnd());
    }
    // The project's commands that stayed ticked, before a restart can end everything.
    if (install::Installation* inst = installPage_ ? installPage_->installation() : nullptr)
        for (std::size_t i = 0; i < e.finishCommands.size(); ++i)
            if (i >= e.finishTicks.size() || e.finishTicks[i]) inst->runCommand(e.finishCommands[i]);
    const wizard::FinishPlan plan =
        wizard::finishPlan(e.dialog, e.readmeTick, e.runTick, e.rec.installFolder(), e.readmeName(),
                           e.appInfo.executable);
    // Restart and opening files exclude each other: after "No" to the restart nothing is opened
    // either.
    if (plan.askRestart) {
        if (askRestart(hwnd())) platform().restartSystem();
    } else {
        for (const std::string& path : plan.opens) platform().shellOpen(path, std::string(), std::string(), ShowMode::Normal);
    }
    end(IDOK);
}

bool CWizard::onCommand(int id, int code, HWND) {
    switch (id) {
        case IDC_NEXT:
            next();
            return true;
        case IDC_BACK:
            back();
            return true;
        case IDC_CANCEL_FINISH:
            cancelOrFinish();
            return true;
        case IDCANCEL:
            // The close box and Esc end setup at once, without the question.
            end(IDCANCEL);
            return true;
        case IDOK:
            return true;  // Enter without a default button: nothing
        default:
            return false;
    }
}

void CWizard::onTimer(UINT_PTR id) {
    if (id == kTopmostTimer) {
        stopTimer(kTopmostTimer);
        SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // Each tick before completion ends here and the timer simply fires again.
    if (id != kCompletionTimer || !installPage_ || installPage_->completion() != install::kCompletionDone) return;
    // Stopped first, so that the complete page is built only once.
    stopTimer(kCompletionTimer);
    installPage_->deactivate();
    // Copied into the engine, where finish() later reads the list; the install page itself is only
    // deactivated and keeps its Installation.
    if (install::Installation* inst = installPage_->installation()) engine().finishCommands = inst->finishCommands();
    complete_.reset(new CComplete);
    if (complete_->create(hwnd())) complete_->activate();
    // From now on the same button calls finish() in cancelOrFinish() instead of asking the cancel
    // question.
    completed_ = true;
    const Engine& e = engine();
    setItemText(IDC_CANCEL_FINISH, e.rec.hasLanguageFile ? e.key(language::kFinishButton) : "Finish");
    // Enter now means Finish: Next is gone.
    SendMessageA(hwnd(), DM_SETDEFID, IDC_CANCEL_FINISH, 0);
    focusItem(IDC_CANCEL_FINISH);
}

// Two private messages switch the Next button, so a sender needs only the window handle. Every
// other message is left to the base dialog by returning false.
bool CWizard::onMessage(UINT msg, WPARAM, LPARAM, INT_PTR& result) {
    if (msg != WM_KV_ENABLE_NEXT && msg != WM_KV_DISABLE_NEXT) return false;
    enableItem(IDC_NEXT, msg == WM_KV_ENABLE_NEXT);
    result = TRUE;
    return true;
}

}  // namespace kv::setup
