// The wizard window (dialog 102): the page list of [DIALOG], Back, Next and
// Cancel, the installation page, the complete page and Finish.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "setup/wizard/install_page.h"
#include "setup/wizard/pages.h"
#include "setup/wizard/wizard_logic.h"
#include "ui/dialog.h"

namespace kv::setup {

class CWizard : public ui::Dialog {
public:
    CWizard();
    ~CWizard() override;

    // IDOK after Finish, IDCANCEL when cancelled or closed.
    INT_PTR run() { return runModal(nullptr); }

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
    void onTimer(UINT_PTR id) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;

private:
    CPage* pageFor(wizard::Page p) const;
    CPage* createPage(wizard::Page p);
    void showCurrent();
    void next();
    void back();
    void cancelOrFinish();
    void finish();
    void startInstallation();
    void setButtonCaptions();

    std::unique_ptr<wizard::Sequence> sequence_;
    std::vector<std::unique_ptr<CPage>> pages_;  // by wizard::Page, created ones only
    std::unique_ptr<CDCustom> custom_;
    std::unique_ptr<CInstallPage> installPage_;
    std::unique_ptr<CComplete> complete_;
    bool installing_ = false;
    bool completed_ = false;
};

// The cancel question (dialog 135): true for "Yes".
bool askCancel(HWND owner);
// The restart question (dialog 140): true for "Yes".
bool askRestart(HWND owner);

}  // namespace kv::setup
