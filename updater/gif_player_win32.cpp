#include "updater/gif_player_win32.h"

#include <process.h>

#include <memory>

namespace kv::gif {

bool loadResource(HINSTANCE module, int id, Image& out) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "GIF");
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    return decode(static_cast<const uint8_t*>(data), SizeofResource(module, found), out);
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

struct PlayArgs {
    HWND control;
    Image image;
    COLORREF background;
    HANDLE stopEvent;
};

void drawCanvas(HWND control, const Animation& anim, COLORREF background) {
    if (!IsWindowVisible(control)) return;
    RECT rc;
    GetClientRect(control, &rc);
    HDC dc = GetDC(control);
    if (!dc) return;
    paintCanvas(dc, rc, anim, background);
    ReleaseDC(control, dc);
}

unsigned __stdcall playMain(void* p) {
    std::unique_ptr<PlayArgs> args(static_cast<PlayArgs*>(p));
    Animation anim(args->image);
    while (true) {
        const DWORD ms = static_cast<DWORD>(anim.next());
        drawCanvas(args->control, anim, args->background);
        if (WaitForSingleObject(args->stopEvent, ms) != WAIT_TIMEOUT) break;
    }
    return 0;
}

}  // namespace

bool Player::start(HWND control, const Image& image, COLORREF background) {
    stop();
    if (image.frames.empty()) return false;
    stopEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!stopEvent_) return false;
    auto* args = new PlayArgs{control, image, background, stopEvent_};
    uintptr_t h = _beginthreadex(nullptr, 0, playMain, args, 0, nullptr);
    if (h == 0) {
        delete args;
        CloseHandle(stopEvent_);
        stopEvent_ = nullptr;
        return false;
    }
    thread_ = reinterpret_cast<HANDLE>(h);
    return true;
}

void Player::stop() {
    if (thread_) {
        SetEvent(stopEvent_);
        // The thread draws with its own device contexts and never waits for
        // this one, so it ends at once; the limit only guards against a
        // system that hangs in a drawing call.
        const bool ended = WaitForSingleObject(thread_, 5000) == WAIT_OBJECT_0;
        CloseHandle(thread_);
        thread_ = nullptr;
        // A thread that did not end still waits on the event: leave it open.
        if (!ended) stopEvent_ = nullptr;
    }
    if (stopEvent_) {
        CloseHandle(stopEvent_);
        stopEvent_ = nullptr;
    }
}

}  // namespace kv::gif
