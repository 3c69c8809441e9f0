/*
 * Ties an object to a window built from a dialog template. runModal or create sends the object's
 * address along with the creation call, procedure stores it in the window at WM_INITDIALOG, and
 * later messages find the object there and go through dispatch to the handlers. hwnd_ is set from
 * WM_INITDIALOG until WM_NCDESTROY, and several methods use it to tell whether there is a window.
 * The object must stay alive for that whole time.
 */
#include "ui/dialog.h"

#include "ui/controls.h"

namespace kv::ui {

// With no module given, the template is looked up in the running program's own file; a template
// kept in a DLL needs that DLL's handle.
Dialog::Dialog(int templateId, HINSTANCE module)
    : templateId_(templateId), module_(module ? module : GetModuleHandleA(nullptr)) {}

Dialog::~Dialog() {
    // A modeless dialog still open when its object goes: take the window
    // down with it so that no message reaches a dead object.
    if (hwnd_ && !modal_) DestroyWindow(hwnd_);
}

INT_PTR Dialog::runModal(HWND owner) {
    // Set before the call because the dialog's messages, WM_INITDIALOG first, already arrive
    // inside it, and dispatch and end read the flag. The call returns what end() was given.
    modal_ = true;
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(templateId_), owner, procedure,
                           reinterpret_cast<LPARAM>(this));
}

bool Dialog::create(HWND parent) {
    modal_ = false;
    // WM_INITDIALOG is handled before this returns, so on success hwnd_ is already set and onInit
    // has run.
    return CreateDialogParamW(module_, MAKEINTRESOURCEW(templateId_), parent, procedure,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::end(INT_PTR result) {
    if (!hwnd_) return;
    // EndDialog only marks the dialog, which closes after the current handler returns.
    // DestroyWindow acts at once, so for a modeless dialog hwnd_ is already null when this
    // returns. The wrong one of the two would leave a modal loop running or a modeless window
    // merely hidden.
    if (modal_)
        EndDialog(hwnd_, result);
    else
        DestroyWindow(hwnd_);
}

void Dialog::show(bool visible) const {
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

bool Dialog::isVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }

void Dialog::setCaption(const std::string& text) const { setWindowText(hwnd_, text); }

HWND Dialog::item(int id) const { return GetDlgItem(hwnd_, id); }

void Dialog::setItemText(int id, const std::string& text) const {
    if (HWND h = item(id)) setWindowText(h, text);
}

std::string Dialog::itemText(int id) const {
    HWND h = item(id);
    return h ? windowText(h) : std::string();
}

void Dialog::showItem(int id, bool visible) const {
    if (HWND h = item(id)) ShowWindow(h, visible ? SW_SHOW : SW_HIDE);
}

void Dialog::enableItem(int id, bool enabled) const {
    if (HWND h = item(id)) EnableWindow(h, enabled ? TRUE : FALSE);
}

bool Dialog::isChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }

void Dialog::setChecked(int id, bool checked) const {
    CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Dialog::setItemFont(int id, HFONT font) const {
    // The control does not copy the font, so whoever made it must keep it until the control is
    // gone or has another.
    sendItem(id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Dialog::focusItem(int id) const {
    if (HWND h = item(id)) SetFocus(h);
}

LRESULT Dialog::sendItem(int id, UINT msg, WPARAM w, LPARAM l) const {
    return SendDlgItemMessageA(hwnd_, id, msg, w, l);
}

void Dialog::startTimer(UINT_PTR id, UINT periodMs) {
    if (!hwnd_) return;
    SetTimer(hwnd_, id, periodMs, nullptr);
    // One bit per timer: id 3 sets the value 8. Ids from 64 up do run, but timerRunning reports
    // false for them and WM_DESTROY does not stop them.
    if (id < 64) timers_ |= 1ull << id;
}

void Dialog::stopTimer(UINT_PTR id) {
    if (hwnd_) KillTimer(hwnd_, id);
    if (id < 64) timers_ &= ~(1ull << id);
}

bool Dialog::timerRunning(UINT_PTR id) const { return id < 64 && (timers_ & (1ull << id)); }

void Dialog::onClose() {
    // Closing is first offered as a click on Cancel, so a handler that returns true there can keep
    // the dialog open.
    if (!onCommand(IDCANCEL, BN_CLICKED, nullptr)) end(IDCANCEL);
}

INT_PTR CALLBACK Dialog::procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // The dialogs are wide-character windows, so that their captions and
    // their edit controls hold any language's letters; the handlers still
    // take the controls' notifications in their ANSI form. Controls ask while
    // the template is being built, before the dialog has its object.
    if (msg == WM_NOTIFYFORMAT && l == NF_QUERY) {
        // A dialog procedure hands such an answer over in this slot; the TRUE it returns only says
        // that the message was handled.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, NFR_ANSI);
        return TRUE;
    }
    Dialog* self;
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(l);
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        // Set before dispatch so that onInit can already reach the controls.
        self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) have no object yet.
    if (!self) return FALSE;
    INT_PTR result = self->dispatch(msg, w, l);
    // WM_NCDESTROY is the window's last message. The link is cut only after dispatch, so the
    // handlers still have a valid hwnd_ while it is handled, and afterwards end() and the
    // destructor find nothing left to close.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
        self->timers_ = 0;
    }
    return result;
}

INT_PTR Dialog::dispatch(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_INITDIALOG:
            // TRUE lets the system put the focus on the first control; onInit returns false when
            // it has set the focus itself.
            return onInit() ? TRUE : FALSE;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (onCommand(id, HIWORD(w), reinterpret_cast<HWND>(l))) return TRUE;
            // A modal dialog ends on OK and Cancel (the keys or their
            // buttons); a page leaves them to its owner.
            if (modal_ && (id == IDOK || id == IDCANCEL)) {
                end(id);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            NMHDR* header = reinterpret_cast<NMHDR*>(l);
            LRESULT result = 0;
            if (!onNotify(static_cast<int>(header->idFrom), header, result)) return FALSE;
            SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, result);
            return TRUE;
        }
        case WM_TIMER:
            onTimer(w);
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            HWND control = msg == WM_CTLCOLORDLG ? hwnd_ : reinterpret_cast<HWND>(l);
            HBRUSH brush = onColor(reinterpret_cast<HDC>(w), control, msg);
            // The colour messages are an exception: the brush is the procedure's own return value,
            // not put in DWLP_MSGRESULT.
            return reinterpret_cast<INT_PTR>(brush);  // nullptr: the system's colours
        }
        case WM_CLOSE:
            onClose();
            return TRUE;
        case WM_DESTROY:
            // The timers stop while hwnd_ is still valid and before onDestroy, so the handler
            // finds none marked as running.
            for (UINT_PTR id = 0; id < 64; ++id)
                if (timers_ & (1ull << id)) KillTimer(hwnd_, id);
            timers_ = 0;
            onDestroy();
            return TRUE;
        default: {
            INT_PTR result = 0;
            // The result is passed on as the procedure's return value; a handler whose message
            // needs DWLP_MSGRESULT has to set that itself.
            if (onMessage(msg, w, l, result)) return result;
            return FALSE;
        }
    }
}

}  // namespace kv::ui
