/*
 * Turns a static control of a dialog into a link that opens an address by click or space key, and
 * offers the same opening to other code through openLinkAddress. attach replaces the window's
 * procedure and hangs the object on the window as a property; procedure finds it there and passes
 * messages to handle, which paints, tracks the mouse and calls open. Hovering and mouse capture go
 * together: setHover changes both. Opening tries the shell first, then the program registered for
 * ".htm" files, and tells the user when both fail.
 */
#include "ui/link_control.h"

#include <shellapi.h>

#include "ui/controls.h"
#include "ui/help_cursor.h"
#include "ui/link_failure.h"
#include "ui/message_box.h"

namespace kv::ui {

namespace {

const char kSelfProperty[] = "kv.link";

// Reads the default value of a key under HKEY_CLASSES_ROOT. False for a missing key, a value that
// is not a string, or one longer than 1023 bytes.
bool readClassesValue(const std::string& key, std::string& value) {
    HKEY h;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
    char buf[1024];
    DWORD size = sizeof buf - 1, type = 0;
    LONG rc = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // Registry strings may be stored without a terminator. One byte of the buffer was held back
    // for it, so a value of 1023 bytes still fits.
    buf[size < sizeof buf ? size : sizeof buf - 1] = '\0';
    value = buf;
    return true;
}

// The command registered for ".htm" files, started directly with the address.
bool openWithHtmCommand(const std::string& address) {
    std::string cls, command;
    if (!readClassesValue(".htm", cls) || cls.empty()) return false;
    // The value of ".htm" names a class; with "htmlfile" the command is read from
    // "htmlfile\shell\open\command".
    if (!readClassesValue(cls + "\\shell\\open\\command", command) || command.empty()) return false;
    std::string line = htmCommandFor(command, address);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // CreateProcess is given the string's own writable buffer as command line. Success means that
    // the program started, not that it could show the address.
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    // Closing the handles does not end the program; it only gives up our hold on it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace

LinkControl::~LinkControl() {
    if (hwnd_ && IsWindow(hwnd_)) {
        // If the window outlives the object, it gets its old procedure back before the property
        // goes, so no later message reaches a deleted object. IsWindow covers a dialog that is
        // already destroyed.
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropA(hwnd_, kSelfProperty);
    }
    if (font_) DeleteObject(font_);
}

HCURSOR LinkControl::handCursor() { return helpHandCursor(); }

bool LinkControl::attach(HWND dialog, int id, const std::string& address, bool underline) {
    hwnd_ = GetDlgItem(dialog, id);
    if (!hwnd_) return false;
    // Without an address, the control's text at this moment is the address; changing the text
    // later does not change where the link goes.
    address_ = address.empty() ? windowText(hwnd_) : address;
    underline_ = underline;
    // Clicks reach a static only with SS_NOTIFY; the space key needs the focus.
    LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
    SetWindowLongPtrA(hwnd_, GWL_STYLE, style | SS_NOTIFY | WS_TABSTOP);
    HFONT base = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    LOGFONTA lf;
    if (base && GetObjectA(base, sizeof lf, &lf)) {
        lf.lfUnderline = underline_ ? TRUE : FALSE;
        // A copy of the control's font, owned by this object. When there is no font to copy, paint
        // uses what the control reports.
        font_ = CreateFontIndirectA(&lf);
    }
    // Must come before the procedure is swapped, since procedure looks the object up by this
    // property.
    SetPropA(hwnd_, kSelfProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

LRESULT CALLBACK LinkControl::procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    LinkControl* self = static_cast<LinkControl*>(GetPropA(hwnd, kSelfProperty));
    if (!self) return DefWindowProcA(hwnd, msg, w, l);
    return self->handle(msg, w, l);
}

void LinkControl::setHover(bool hover) {
    if (hover_ == hover) return;
    // Changed before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // that handler then finds nothing left to do. The capture is what lets us see the mouse leave
    // the control.
    hover_ = hover;
    if (hover)
        SetCapture(hwnd_);
    else if (GetCapture() == hwnd_)
        ReleaseCapture();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT LinkControl::handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // paint() fills the background
        case WM_MOUSEMOVE: {
            RECT r;
            GetClientRect(hwnd_, &r);
            // The casts to short keep the sign: with the mouse captured, positions left of or
            // above the control are negative.
            POINT p = {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
            setHover(PtInRect(&r, p) != FALSE);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the capture, so leaving would go unnoticed; the hover ends here.
            if (hover_ && reinterpret_cast<HWND>(l) != hwnd_) {
                hover_ = false;
                InvalidateRect(hwnd_, nullptr, TRUE);
            }
            return 0;
        case WM_SETCURSOR:
            if (HCURSOR hand = handCursor()) {
                SetCursor(hand);
                return TRUE;
            }
            break;
        case WM_LBUTTONUP: {
            RECT r;
            GetClientRect(hwnd_, &r);
            POINT p = {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
            if (PtInRect(&r, p)) {
                // Gives the capture back before open, which may show a message box that needs the
                // mouse.
                setHover(false);
                open();
            }
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (w == VK_SPACE) {
                open();
                return 0;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd_, nullptr, TRUE);
            break;
        case WM_SETTEXT: {
            // The static stores the new text first; the repaint then reads it back through
            // windowText.
            LRESULT r = CallWindowProcA(previous_, hwnd_, msg, w, l);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return r;
        }
        default:
            break;
    }
    return CallWindowProcA(previous_, hwnd_, msg, w, l);
}

void LinkControl::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT r;
    GetClientRect(hwnd_, &r);
    HWND parent = GetParent(hwnd_);
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    // Set after asking the parent for its brush, because the parent may set a text colour in the
    // same dc. Hovering wins over visited.
    SetTextColor(dc, hover_ ? hoverColor() : visited_ ? visitedColor() : linkColor());
    HFONT font = font_ ? font_ : reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    const std::string text = windowText(hwnd_);
    DrawTextA(dc, text.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    if (GetFocus() == hwnd_) {
        RECT f = r;
        // Measures the text in a copy of the rectangle, so the focus frame fits the text and not
        // the whole control.
        DrawTextA(dc, text.c_str(), -1, &f, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        DrawFocusRect(dc, &f);
    }
    if (old) SelectObject(dc, old);
    EndPaint(hwnd_, &ps);
}

bool openLinkAddress(HWND owner, const std::string& address) {
    HINSTANCE rc = ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    const int code = static_cast<int>(reinterpret_cast<INT_PTR>(rc));
    // ShellExecute reports success by a value above 32. The message shown below uses the shell's
    // code, even though the second attempt failed as well.
    if (code > 32 || openWithHtmCommand(address)) return true;
    MessageBeep(0);
    messageBox(owner, linkFailureMessage(code), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool LinkControl::open() {
    // A failed opening leaves the link in its unvisited colour.
    if (!openLinkAddress(GetParent(hwnd_), address_)) return false;
    visited_ = true;
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

}  // namespace kv::ui
