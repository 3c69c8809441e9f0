// The wizard pages: property pages at the wizard window's top left. Each
// reads what it shows when it is created (hidden, when the wizard opens);
// the values the user gives are bound to the engine state in the page's
// field table or handed on by its handlers.
#pragma once

#include <windows.h>

#include "setup/wizard/engine.h"
#include "setup/wizard/resource.h"
#include "ui/header_band.h"
#include "ui/page.h"

namespace kv::setup {

class CPage : public ui::Page {
public:
    // `withBand`: the page has the white header band (every page but
    // Welcome and Complete).
    CPage(int templateId, bool withBand);

protected:
    HWND wizard() const { return GetParent(hwnd()); }
    // The header band's title and subtitle, from the two language keys.
    void setHeader(int titleKey, int subtitleKey);

    bool onInit() override;
    // What the user typed goes to the engine state when the page is left.
    bool onDeactivate() override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
};

// Welcome and Complete: white, the picture on the left, a large title.
class CPicturePage : public CPage {
public:
    explicit CPicturePage(int templateId) : CPage(templateId, false) {}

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
    CWelcome() : CPicturePage(IDD_WELCOME) {}

protected:
    bool onInit() override;
};

class CLicense : public CPage {
public:
    CLicense() : CPage(IDD_LICENSE, true) {}
    bool accepted() const { return isChecked(IDC_LICENSE_ACCEPT); }

protected:
    bool onInit() override;
    bool onButtonClicked(int id) override;
};

class CReadme : public CPage {
public:
    CReadme() : CPage(IDD_README, true) {}

protected:
    bool onInit() override;
};

class CUser : public CPage {
public:
    CUser();

protected:
    bool onInit() override;
};

class CDestination : public CPage {
public:
    CDestination() : CPage(IDD_DESTINATION, true) {}

protected:
    bool onInit() override;
    bool onButtonClicked(int id) override;

private:
    void showFolder();
};

class CSetupType : public CPage {
public:
    CSetupType() : CPage(IDD_SETUPTYPE, true) {}
    // What the page held when it was last shown or hidden.
    install::Selection::Type lastChoice() const { return lastChoice_; }
    bool customRequested() const { return lastChoice_ == install::Selection::Type::Custom; }

protected:
    bool onInit() override;
    void onActivate() override { record(); }
    bool onDeactivate() override {
        record();
        return true;
    }

private:
    void record();
    install::Selection::Type lastChoice_ = install::Selection::Type::Typical;
};

class CDCustom : public CPage {
public:
    CDCustom() : CPage(IDD_CUSTOM, true) {}

protected:
    bool onInit() override;
    void onActivate() override { record(); }
    bool onDeactivate() override {
        record();
        return true;
    }

private:
    void record();
};

class CFolder : public CPage {
public:
    CFolder();

protected:
    bool onInit() override;
    bool onPageCommand(int id, int code, HWND control) override;
};

class CStartCopying : public CPage {
public:
    CStartCopying() : CPage(IDD_START, true) {}

protected:
    bool onInit() override;
    void onActivate() override { fill(); }
    bool onDeactivate() override {
        fill();
        return true;
    }

private:
    void fill();
};

class CComplete : public CPicturePage {
public:
    CComplete() : CPicturePage(IDD_COMPLETE) {}
    static constexpr std::size_t kMaxCommandBoxes = 5;

protected:
    bool onInit() override;
    bool onButtonClicked(int id) override;

private:
    void addCommandBoxes();
};

}  // namespace kv::setup
