// A dialog on a template by number: modal, or modeless as a child page of
// another dialog. Messages go to virtual handlers; timers started through the
// dialog are killed with it.
//
//     class CAbout : public kv::ui::Dialog {
//     public:
//         CAbout() : Dialog(140) {}
//     protected:
//         bool onInit() override { setItemText(1003, "..."); return true; }
//     };
//     CAbout().runModal(owner);
#pragma once

#include <windows.h>

#include <string>

namespace kv::ui {

class Dialog {
public:
    explicit Dialog(int templateId, HINSTANCE module = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog until end(); returns end()'s value, or -1 when the
    // template cannot be loaded.
    INT_PTR runModal(HWND owner);
    // Creates the dialog modeless: a page when the template has WS_CHILD
    // (placed at the parent's top left), or an owned popup. Hidden until
    // show(true) unless the template says WS_VISIBLE.
    bool create(HWND parent);
    // Closes a modal dialog with `result`, or destroys a modeless one.
    void end(INT_PTR result);

    HWND hwnd() const { return hwnd_; }
    int templateId() const { return templateId_; }
    bool isModal() const { return modal_; }

    void show(bool visible) const;
    bool isVisible() const;
    void setCaption(const std::string& text) const;

    // Controls.
    HWND item(int id) const;
    void setItemText(int id, const std::string& text) const;
    std::string itemText(int id) const;
    void showItem(int id, bool visible) const;
    void enableItem(int id, bool enabled) const;
    bool isChecked(int id) const;
    void setChecked(int id, bool checked) const;
    void setItemFont(int id, HFONT font) const;
    void focusItem(int id) const;
    LRESULT sendItem(int id, UINT msg, WPARAM w = 0, LPARAM l = 0) const;

    // Timers of this dialog; a timer still running when the window goes
    // away is killed then.
    void startTimer(UINT_PTR id, UINT periodMs);
    void stopTimer(UINT_PTR id);
    bool timerRunning(UINT_PTR id) const;

protected:
    // WM_INITDIALOG. Return true to let the system set the focus.
    virtual bool onInit() { return true; }
    // WM_COMMAND from a control, a menu or the keyboard (IDOK, IDCANCEL).
    // Return true when handled. Unhandled IDOK and IDCANCEL end a modal dialog.
    virtual bool onCommand(int id, int code, HWND control) { return false; }
    // WM_NOTIFY; set `result` for the notifications that need one.
    virtual bool onNotify(int id, NMHDR* header, LRESULT& result) { return false; }
    virtual void onTimer(UINT_PTR id) {}
    // WM_CTLCOLOR* for `control` (the dialog itself for its background):
    // a brush to paint with, or nullptr for the system's colours.
    virtual HBRUSH onColor(HDC dc, HWND control, UINT message) { return nullptr; }
    // The close box. By default it acts as IDCANCEL.
    virtual void onClose();
    virtual void onDestroy() {}
    // Every other message; return true with `result` set when handled.
    virtual bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) { return false; }

private:
    static INT_PTR CALLBACK procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    INT_PTR dispatch(UINT msg, WPARAM w, LPARAM l);

    int templateId_;
    HINSTANCE module_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
    unsigned long long timers_ = 0;  // bit n: timer id n is running (ids 0..63)
};

}  // namespace kv::ui
