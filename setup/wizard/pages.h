// The wizard pages: borderless child dialogs at the wizard window's top
// left. Each reads what it shows when it is created (hidden, when the wizard
// opens) and hands its values to the engine state as they change.
#pragma once

#include <windows.h>

#include "setup/wizard/engine.h"
#include "ui/dialog.h"
#include "ui/header_band.h"

namespace kv::setup {

class CPage : public ui::Dialog {
public:
    explicit CPage(int templateId) : Dialog(templateId, engineModule()) {}

    // The wizard shows and hides its pages through these.
    void showPage();
    void hidePage();

protected:
    virtual void onShow() {}
    virtual void onHide() {}
    HWND wizard() const { return GetParent(hwnd()); }
    // The header band's title and subtitle, from the two language keys.
    void setHeader(int titleKey, int subtitleKey);

    HBRUSH onColor(HDC dc, HWND control, UINT message) override;

    ui::HeaderBand band_;
    bool hasBand_ = true;
};

// Welcome and Complete: white, the picture on the left, a large title.
class CPicturePage : public CPage {
public:
    using CPage::CPage;

protected:
    bool onInit() override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
    // The picture: the developer's own left bitmap when the package carries
    // it, else the built-in one.
    void showPicture();
    static HFONT titleFont();
};

class CWelcome : public CPicturePage {
public:
    CWelcome() : CPicturePage(103) {}

protected:
    bool onInit() override;
};

class CLicense : public CPage {
public:
    CLicense() : CPage(104) {}
    bool accepted() const { return isChecked(1004); }

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
};

class CReadme : public CPage {
public:
    CReadme() : CPage(105) {}

protected:
    bool onInit() override;
};

class CUser : public CPage {
public:
    CUser() : CPage(106) {}

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
};

class CDestination : public CPage {
public:
    CDestination() : CPage(107) {}

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;

private:
    void showFolder();
};

class CSetupType : public CPage {
public:
    CSetupType() : CPage(108) {}
    // What the page held when it was last shown or hidden.
    install::Selection::Type lastChoice() const { return lastChoice_; }
    bool customRequested() const { return lastChoice_ == install::Selection::Type::Custom; }

protected:
    bool onInit() override;
    void onShow() override { record(); }
    void onHide() override { record(); }

private:
    void record();
    install::Selection::Type lastChoice_ = install::Selection::Type::Typical;
};

class CDCustom : public CPage {
public:
    CDCustom() : CPage(134) {}

protected:
    bool onInit() override;
    void onShow() override { record(); }
    void onHide() override { record(); }

private:
    void record();
};

class CFolder : public CPage {
public:
    CFolder() : CPage(109) {}

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
};

class CStartCopying : public CPage {
public:
    CStartCopying() : CPage(110) {}

protected:
    bool onInit() override;
    void onShow() override { fill(); }
    void onHide() override { fill(); }

private:
    void fill();
};

class CComplete : public CPicturePage {
public:
    CComplete() : CPicturePage(111) {}

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
};

}  // namespace kv::setup
