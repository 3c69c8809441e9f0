/*
 * Fills the screen with a maximized topmost window in one colour, with a shadowed title at its top
 * left. show creates the font and the window and hands over the object's pointer; procedure gets
 * it back for later messages and sends WM_PAINT on to paint. They share hwnd_, which also tells
 * the destructor whether a window is left.
 */
#include "setup/wizard/background.h"

#include "setup/wizard/engine.h"
#include "ui/controls.h"

namespace kv::setup {

namespace {
const char kClassName[] = "KestrovaBackground";
}

BackgroundWindow::~BackgroundWindow() {
    // The window goes before the font, which paint still needs while the window exists.
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
}

bool BackgroundWindow::show(const std::string& title, unsigned rgb) {
    title_ = title;
    rgb_ = rgb;
    HINSTANCE module = engineModule();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = module;
    wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(128));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // a second window in the same run finds the class there
    font_ = CreateFontA(40, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, "Times New Roman");
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST, kClassName, "Corvantis Kestrova", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, module, this);
    if (!hwnd_) return false;
    ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
    UpdateWindow(hwnd_);
    return true;
}

LRESULT CALLBACK BackgroundWindow::procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, hence the checks
    // below.
    auto* self = reinterpret_cast<BackgroundWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_PAINT:
            if (self) {
                self->hwnd_ = hwnd;
                self->paint();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;  // the whole client area is painted by WM_PAINT
        case WM_NCDESTROY:
            // Keeps the destructor from destroying a window that is already gone.
            if (self) self->hwnd_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

void BackgroundWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT r;
    GetClientRect(hwnd_, &r);
    // rgb_ holds red in bits 16 to 23, a COLORREF in its lowest byte: 0x0000FF, blue, becomes
    // 0xFF0000.
    const COLORREF colour = RGB((rgb_ >> 16) & 0xFF, (rgb_ >> 8) & 0xFF, rgb_ & 0xFF);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, font_);
    SetTextColor(dc, RGB(0, 0, 0));
    const ui::WideText title(title_);
    // Black first, then white three pixels further up and left, so the black shows as a shadow;
    // the transparent mode keeps the second text's background from wiping it out.
    TextOutW(dc, 24, 14, title.get(), title.length());
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, 21, 11, title.get(), title.length());
    SelectObject(dc, old);
    EndPaint(hwnd_, &ps);
}

}  // namespace kv::setup
