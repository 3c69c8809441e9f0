/*
 * Loads a picture file into an IPicture and draws it scaled to a given area. load() copies the
 * whole file into global memory, wraps that in a stream for OleLoadPicture and works out the pixel
 * size from the screen's resolution. It drops the former picture first, so a failed load leaves
 * the object empty.
 */
#include "ui/picture.h"

namespace kv::ui {

namespace {

// The picture's HIMETRIC (0.01 mm) extent in screen pixels.
int himetricToPixels(long himetric, int pixelsPerInch) { return MulDiv(himetric, pixelsPerInch, 2540); }

}  // namespace

bool Picture::load(const std::string& path) {
    reset();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD bytes = GetFileSize(file, nullptr);
    // The loader reads from a stream on memory; a picture file of more than
    // 32 MB is no title picture.
    HGLOBAL memory = bytes != INVALID_FILE_SIZE && bytes > 0 && bytes < (32u << 20)
                         ? GlobalAlloc(GMEM_MOVEABLE, bytes) : nullptr;
    bool read = false;
    if (memory) {
        void* data = GlobalLock(memory);
        DWORD got = 0;
        // A short read counts as a failure, since the rest of the block would be uninitialised.
        read = data && ReadFile(file, data, bytes, &got, nullptr) && got == bytes;
        GlobalUnlock(memory);
    }
    CloseHandle(file);
    if (!read) {
        if (memory) GlobalFree(memory);
        return false;
    }
    IStream* stream = nullptr;
    // TRUE makes the stream own the memory and free it on its last release. Until this call
    // succeeds, each failure path has to free the block itself.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return false;
    }
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&picture_));
    // Released before the result is checked, so success and failure both give up this reference.
    stream->Release();
    if (FAILED(hr) || !picture_) {
        picture_ = nullptr;
        return false;
    }
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture_->get_Width(&w);
    picture_->get_Height(&h);
    HDC screen = GetDC(nullptr);
    // An inch is 2540 HIMETRIC units: a width of 5080 at 96 pixels per inch gives 192.
    size_.cx = himetricToPixels(w, GetDeviceCaps(screen, LOGPIXELSX));
    size_.cy = himetricToPixels(h, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return true;
}

// Clearing the pointer lets load() and the destructor call this again without a second Release.
void Picture::reset() {
    if (picture_) picture_->Release();
    picture_ = nullptr;
    size_ = {0, 0};
}

void Picture::draw(HDC dc, const RECT& area) const {
    if (!picture_) return;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture_->get_Width(&w);
    picture_->get_Height(&h);
    // HIMETRIC runs bottom up: the source starts at the bottom edge.
    picture_->Render(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, h, w, -h,
                     nullptr);
}

}  // namespace kv::ui
