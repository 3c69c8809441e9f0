// A property page: a child dialog on a template by number that a host
// window shows one at a time. The page declares its controls once in a
// FieldTable; the base loads them from the page's record when the page is
// created (and whenever loadFields() is called), stores them back on
// apply, keeps the controls that a check box or radio button enables in
// step, and marks the page changed when a bound control is edited.
//
//     class CGeneral : public kv::ui::Page {
//     public:
//         CGeneral() : Page(130) {
//             fields().text(IDC_APP_NAME, info_.name, project::kAppInfoFieldSize);
//             fields().check(IDC_FLAG, info_.flag, {IDC_FLAG_TEXT});
//         }
//     protected:
//         bool onApply() override { /* write info_ */ return true; }
//     private:
//         project::AppInfo info_;
//     };
//
//     PageHost host;
//     host.attach(window, IDC_PAGE_FRAME);
//     host.add(general);      // created hidden in the frame's rectangle
//     host.select(&general);  // the current page's onDeactivate may refuse
//     host.applyAll();        // every page, in the order added
#pragma once

#include <windows.h>

#include <vector>

#include "ui/dialog.h"
#include "ui/header_band.h"
#include "ui/page_fields.h"

namespace kv::ui {

class Page : public Dialog, private ControlAccess {
public:
    explicit Page(int templateId, HINSTANCE module = nullptr) : Dialog(templateId, module) {}

    // Shows the page and lets it refresh.
    void activate();
    // Asks the page to let go: false (and the page stays) when it refuses.
    // A page that lets go is hidden.
    bool deactivate();
    // Stores the controls into the record, then lets the page write it;
    // false when the page refuses (its controls hold a value it cannot take).
    bool apply();

    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    // Record -> controls (for a record loaded or defaulted after creation),
    // and controls -> record.
    void loadFields();
    void storeFields();

    // The page has the white header band of its template (band, title and
    // subtitle ids); call before the page is created.
    void useHeaderBand(int bandId, int titleId, int subtitleId);
    HeaderBand& band() { return band_; }

protected:
    FieldTable& fields() { return fields_; }
    // The page's controls as the portable rules reach them.
    ControlAccess& controls() { return *this; }

    // Overriders call Page::onInit() first: it sets up the band and loads
    // the fields.
    bool onInit() override;
    virtual void onActivate() {}
    virtual bool onDeactivate() { return true; }
    virtual bool onApply() { return true; }
    // A button of the page was clicked (after the table's own handling of
    // its check boxes and radio buttons).
    virtual bool onButtonClicked(int id) { return false; }
    // Every other command of the page's controls.
    virtual bool onPageCommand(int id, int code, HWND control) { return false; }

    bool onCommand(int id, int code, HWND control) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;

private:
    // ControlAccess, over the page's own controls.
    std::string controlText(int id) const override { return itemText(id); }
    void setControlText(int id, const std::string& text) override { setItemText(id, text); }
    void limitControlText(int id, std::size_t characters) override;
    void setComboText(int id, const std::string& text) override;
    bool controlChecked(int id) const override { return isChecked(id); }
    void setControlChecked(int id, bool checked) override { setChecked(id, checked); }
    void enableControl(int id, bool enabled) override { enableItem(id, enabled); }

    FieldTable fields_;
    HeaderBand band_;
    int bandIds_[3] = {0, 0, 0};
    bool changed_ = false;
};

// Creates pages as children of a window, moves each into the rectangle of
// an invisible frame control, and shows one at a time.
class PageHost {
public:
    // `frameId`: the control whose rectangle the pages fill; 0 places them
    // at the window's top left as their templates say.
    void attach(HWND window, int frameId = 0);
    // Creates the page hidden; false when its template cannot be loaded.
    bool add(Page& page);
    // Deactivates the current page and activates `page`; false when the
    // current page refuses to let go.
    bool select(Page* page);
    Page* current() const { return current_; }
    // Applies every created page in the order they were added; stops at and
    // returns false for the first that refuses.
    bool applyAll();
    const std::vector<Page*>& pages() const { return pages_; }

private:
    HWND window_ = nullptr;
    int frameId_ = 0;
    std::vector<Page*> pages_;
    Page* current_ = nullptr;
};

}  // namespace kv::ui
