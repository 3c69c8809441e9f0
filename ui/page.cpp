/*
 * Ties a dialog's controls to a record through a FieldTable and lets a host show such pages one at
 * a time. onInit loads the controls, user commands mark the page changed, and apply() stores the
 * controls before onApply may write the record. PageHost keeps plain pointers to the pages it
 * created, so they must outlive its use of them.
 */
#include "ui/page.h"

namespace kv::ui {

// --- Page ------------------------------------------------------------------

void Page::useHeaderBand(int bandId, int titleId, int subtitleId) {
    bandIds_[0] = bandId;
    bandIds_[1] = titleId;
    bandIds_[2] = subtitleId;
}

bool Page::onInit() {
    if (bandIds_[0]) band_.attach(hwnd(), bandIds_[0], bandIds_[1], bandIds_[2]);
    loadFields();
    return true;
}

void Page::loadFields() {
    if (!hwnd()) return;
    fields_.load(*this);
    // Loading fires the controls' change notifications; the record and the
    // controls agree again.
    changed_ = false;
}

void Page::storeFields() {
    // Without a window there is nothing to read, and the record keeps its values.
    if (hwnd()) fields_.store(*this);
}

void Page::activate() {
    show(true);
    onActivate();
}

bool Page::deactivate() {
    if (!onDeactivate()) return false;
    show(false);
    return true;
}

// The record is already overwritten when onApply refuses; changed_ then stays as it was.
bool Page::apply() {
    storeFields();
    if (!onApply()) return false;
    changed_ = false;
    return true;
}

void Page::limitControlText(int id, std::size_t characters) {
    sendItem(id, EM_LIMITTEXT, characters);
}

void Page::setComboText(int id, const std::string& text) {
    // A drop-down list has no edit text: select the item with that text
    // (none when the list lacks it).
    HWND combo = item(id);
    if (!combo) return;
    // The combo type is a number in the low two bits, not a set of flags: CBS_DROPDOWN is 2 and
    // CBS_DROPDOWNLIST is 3, so the masked value must be compared whole.
    if ((GetWindowLongA(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) {
        LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageA(combo, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
    } else {
        SetWindowTextA(combo, text.c_str());
    }
}

bool Page::onCommand(int id, int code, HWND control) {
    const Field* bound = fields_.find(id);
    // BN_CLICKED is 0, the code a menu command carries too; the control handle tells the two
    // apart.
    if (code == BN_CLICKED && control) {
        if (bound && fields_.isButton(id)) {
            fields_.updateEnables(*this);
            changed_ = true;
        }
        // The enabling is already up to date here, so the page's handler can still override it. If
        // the handler declines, a bound control's click ends here and an unbound one goes on to
        // onPageCommand.
        if (onButtonClicked(id)) return true;
        if (bound) return true;
    } else if (bound && (code == EN_CHANGE || code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        changed_ = true;
    }
    return onPageCommand(id, code, control);
}

HBRUSH Page::onColor(HDC dc, HWND control, UINT message) {
    return bandIds_[0] ? band_.color(dc, control) : nullptr;
}

// --- PageHost --------------------------------------------------------------

void PageHost::attach(HWND window, int frameId) {
    window_ = window;
    frameId_ = frameId;
}

bool PageHost::add(Page& page) {
    if (!page.create(window_)) return false;
    if (HWND frame = frameId_ ? GetDlgItem(window_, frameId_) : nullptr) {
        RECT r;
        GetWindowRect(frame, &r);
        // A RECT passes as two points, converted from screen to client coordinates of the window.
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(page.hwnd(), frame, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE);
    }
    page.show(false);
    pages_.push_back(&page);
    return true;
}

bool PageHost::select(Page* page) {
    if (page == current_) return true;
    // A refusal leaves current_ unchanged. Selecting nullptr hides the current page and shows
    // none.
    if (current_ && !current_->deactivate()) return false;
    current_ = page;
    if (current_) current_->activate();
    return true;
}

bool PageHost::applyAll() {
    // Pages ahead of the refusing one stay applied.
    for (Page* page : pages_)
        if (!page->apply()) return false;
    return true;
}

}  // namespace kv::ui
