/*
 * Scales a bitmap resource to a static control's client area and hands the copy to that control,
 * freeing the copy it replaces.
 */
#include "builder/pages/picture_view.h"

namespace kv::pages {

namespace {
// The resource drawn at the size of `control`'s client area; nullptr when
// the resource is missing.
HBITMAP stretched(HWND control, int id) {
    HBITMAP source = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!source) return nullptr;
    BITMAP info = {};
    GetObjectA(source, sizeof info, &info);
    RECT frame;
    GetClientRect(control, &frame);
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one made
    // compatible with it would lose the colours.
    HBITMAP result = CreateCompatibleBitmap(screen, frame.right, frame.bottom);
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, result);
    SetStretchBltMode(to, HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);  // HALFTONE needs it set after the mode
    StretchBlt(to, 0, 0, frame.right, frame.bottom, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // A bitmap must be out of its DC before DeleteObject can free it, and `result` must be out
    // before the control can use it.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    DeleteObject(source);
    return result;
}
}  // namespace

void showPicture(HWND control, int id) {
    if (!control) return;
    HBITMAP bitmap = id ? stretched(control, id) : nullptr;
    // STM_SETIMAGE returns the bitmap the control held before, which the control does not free
    // itself. A missing resource sends null, so it clears the control as id 0 does.
    HGDIOBJ old = reinterpret_cast<HGDIOBJ>(
        SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (old && old != bitmap) DeleteObject(old);
    SetPropA(control, "kv.picture", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(bitmap ? id : 0)));
}

}  // namespace kv::pages
