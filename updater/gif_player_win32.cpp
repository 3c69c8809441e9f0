#include "updater/gif_player_win32.h"

#include <commctrl.h>
#include <process.h>

#include <memory>

#include "platform/win32/resource_bytes.h"

namespace kv::gif {

bool loadResource(HINSTANCE module, int id, Image& out) {
    const void* data = nullptr;
    DWORD size = 0;
    return win32::resourceBytes(module, MAKEINTRESOURCEA(id), "GIF", data, size) &&
           decode(static_cast<const uint8_t*>(data), size, out);
}

// The canvas over the background into a bitmap of the area's size, then
// one copy onto the device.
void paintCanvas(HDC dc, const RECT& area, const Animation& anim, COLORREF background) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return;
    uint32_t* out = static_cast<uint32_t*>(bits);
    const uint32_t ground = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    const int ox = (w - anim.width()) / 2, oy = (h - anim.height()) / 2;
    const std::vector<uint32_t>& canvas = anim.canvas();
    for (int y = 0; y < h; ++y) {
        const int cy = y - oy;
        for (int x = 0; x < w; ++x) {
            const int cx = x - ox;
            uint32_t p = ground;
            if (cx >= 0 && cy >= 0 && cx < anim.width() && cy < anim.height()) {
                const uint32_t c = canvas[static_cast<size_t>(cy) * anim.width() + cx];
                if (c != kClear) p = c & 0x00FFFFFFu;
            }
            out[static_cast<size_t>(y) * w + x] = p;
        }
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(dc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

namespace {

// Asks the control to show the frame the thread has just composed.
const UINT kFrameReady = WM_APP + 0x2F;
const UINT_PTR kPaintSubclass = 0x4B56;

}  // namespace

// The frames are timed and composed on the player's thread, and drawn by the
// control's own thread when it paints: a thread that draws into another
// thread's window meets that thread's window-manager calls, and under load
// on Wine the three (the dialog, a message box of the version check, the
// player) stalled one another for many seconds.
struct Player::State {
    explicit State(const Image& picture, COLORREF ground) : image(picture), anim(image), background(ground) {
        InitializeCriticalSection(&lock);
    }
    ~State() { DeleteCriticalSection(&lock); }

    CRITICAL_SECTION lock;  // the canvas, between the thread and the painting
    const Image image;
    Animation anim;         // refers to `image`
    const COLORREF background;
    HWND control = nullptr;
    HANDLE stopEvent = nullptr;
};

namespace {

LRESULT CALLBACK paintFrames(HWND control, UINT msg, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR data) {
    auto* s = reinterpret_cast<Player::State*>(data);
    switch (msg) {
        case kFrameReady:
            InvalidateRect(control, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // every paint covers the whole control
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(control, &ps);
            RECT rc;
            GetClientRect(control, &rc);
            EnterCriticalSection(&s->lock);
            paintCanvas(dc, rc, s->anim, s->background);
            LeaveCriticalSection(&s->lock);
            EndPaint(control, &ps);
            return 0;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(control, paintFrames, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(control, msg, w, l);
}

unsigned __stdcall playMain(void* p) {
    auto* s = static_cast<Player::State*>(p);
    while (true) {
        EnterCriticalSection(&s->lock);
        const DWORD ms = static_cast<DWORD>(s->anim.next());
        LeaveCriticalSection(&s->lock);
        PostMessageA(s->control, kFrameReady, 0, 0);
        if (WaitForSingleObject(s->stopEvent, ms) != WAIT_TIMEOUT) break;
    }
    return 0;
}

}  // namespace

bool Player::start(HWND control, const Image& image, COLORREF background) {
    stop();
    if (image.frames.empty() || !control) return false;
    auto state = std::make_unique<State>(image, background);
    state->control = control;
    state->stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!state->stopEvent) return false;
    if (!SetWindowSubclass(control, paintFrames, kPaintSubclass, reinterpret_cast<DWORD_PTR>(state.get()))) {
        CloseHandle(state->stopEvent);
        return false;
    }
    uintptr_t h = _beginthreadex(nullptr, 0, playMain, state.get(), 0, nullptr);
    if (h == 0) {
        RemoveWindowSubclass(control, paintFrames, kPaintSubclass);
        CloseHandle(state->stopEvent);
        return false;
    }
    thread_ = reinterpret_cast<HANDLE>(h);
    state_ = state.release();
    return true;
}

void Player::stop() {
    if (!thread_) return;
    SetEvent(state_->stopEvent);
    // The thread only composes and posts, so it ends at once; the limit only
    // guards against a system that hangs.
    const bool ended = WaitForSingleObject(thread_, 5000) == WAIT_OBJECT_0;
    CloseHandle(thread_);
    thread_ = nullptr;
    if (IsWindow(state_->control)) RemoveWindowSubclass(state_->control, paintFrames, kPaintSubclass);
    // A thread that did not end still uses its state: leave it.
    if (ended) {
        CloseHandle(state_->stopEvent);
        delete state_;
    }
    state_ = nullptr;
}

}  // namespace kv::gif
