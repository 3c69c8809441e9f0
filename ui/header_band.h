// The header of a wizard page or a window: a white band across the top with
// a bold Tahoma title and a Tahoma subtitle in it. The page keeps the band's
// controls in its template (the band itself last, so that the texts lie
// above it) and lets the band answer its colour messages:
//
//     bool onInit() override { band_.attach(hwnd()); ... }
//     HBRUSH onColor(HDC dc, HWND c, UINT m) override { return band_.color(dc, c); }
#pragma once

#include <windows.h>

namespace kv::ui {

class HeaderBand {
public:
    void attach(HWND page, int bandId = 1001, int titleId = 1002, int subtitleId = 1003);
    // The band's colour for the band and the controls that lie on it (title, subtitle,
    // and any id added with alsoOnBand); nullptr for every other control.
    HBRUSH color(HDC dc, HWND control) const;
    void alsoOnBand(int id);
    // A band in another colour (the designer's blue with white texts).
    // The brush is made once per band and lives as long as the program.
    void setColors(COLORREF band, COLORREF text);

    // The fonts, made once for the whole process.
    static HFONT titleFont();
    static HFONT subtitleFont();
    static HBRUSH whiteBrush();

private:
    HWND page_ = nullptr;
    int ids_[6] = {0, 0, 0, 0, 0, 0};
    int count_ = 0;
    COLORREF bandColor_ = RGB(255, 255, 255);
    COLORREF textColor_ = RGB(0, 0, 0);
    HBRUSH brush_ = nullptr;  // nullptr: the stock white brush
};

}  // namespace kv::ui
