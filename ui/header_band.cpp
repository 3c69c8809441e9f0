/*
 * Paints a page's header controls by matching their ids. attach() comes first, as it fills the id
 * list that color() searches for each colour message.
 */
#include "ui/header_band.h"

#include "ui/controls.h"

namespace kv::ui {

HFONT HeaderBand::titleFont() {
    static HFONT font = createFont("Tahoma", pointsToHeight(8), true);
    return font;
}

HFONT HeaderBand::subtitleFont() {
    static HFONT font = createFont("Tahoma", pointsToHeight(8), false);
    return font;
}

HBRUSH HeaderBand::whiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

void HeaderBand::attach(HWND page, int bandId, int titleId, int subtitleId) {
    page_ = page;
    // Starts the list over, so ids from alsoOnBand must be added after attach().
    count_ = 0;
    ids_[count_++] = bandId;
    ids_[count_++] = titleId;
    ids_[count_++] = subtitleId;
    SendDlgItemMessageA(page, titleId, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont()), TRUE);
    SendDlgItemMessageA(page, subtitleId, WM_SETFONT, reinterpret_cast<WPARAM>(subtitleFont()), TRUE);
}

void HeaderBand::alsoOnBand(int id) {
    // attach() takes three of the six places; ids beyond the last are ignored.
    if (count_ < 6) ids_[count_++] = id;
}

void HeaderBand::setColors(COLORREF band, COLORREF text) {
    bandColor_ = band;
    textColor_ = text;
    brush_ = CreateSolidBrush(band);
}

HBRUSH HeaderBand::color(HDC dc, HWND control) const {
    if (!page_ || GetParent(control) != page_) return nullptr;
    const int id = GetDlgCtrlID(control);
    for (int i = 0; i < count_; ++i) {
        if (ids_[i] == id) {
            // The text background has to match the brush, or texts would show boxes of another
            // colour.
            SetBkColor(dc, bandColor_);
            SetTextColor(dc, textColor_);
            return brush_ ? brush_ : whiteBrush();
        }
    }
    return nullptr;
}

}  // namespace kv::ui
