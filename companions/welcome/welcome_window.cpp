/*
 * Shows a loaded screen as a dialog and runs the commands behind its buttons. onInit reads the
 * resolution first, because layout scales by it, then creates the brush and font, shows the
 * buttons, sizes the window and starts the title and the sound. From then on the window reacts to
 * messages: the title control is painted through drawTitle, and a button press goes to runCommand
 * with the player's folders. onDestroy stops what still plays, and the destructor frees the
 * drawing objects.
 */
#include "companions/welcome/welcome_window.h"

#include <commctrl.h>
#include <mmsystem.h>

#include "companions/welcome/welcome_resource.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace kv::welcome {

namespace {

// The suite's header blue, behind a text title and around a smaller animation.
const COLORREF kBand = RGB(63, 79, 128);
const COLORREF kGround = RGB(245, 246, 250);

// The title area at 96 DPI: a 512 x 89 picture fills it without stretching.
constexpr int kTitleWidth = 512, kTitleHeight = 89;
constexpr int kMargin = 14, kGap = 8, kButtonHeight = 28;

}  // namespace

// Both arguments are kept as references, so the caller's screen and folders must outlive the
// window.
CWelcomePlayer::CWelcomePlayer(const Screen& screen, const PlayerFolders& folders)
    : Dialog(IDD_WELCOME), screen_(screen), folders_(folders) {}

CWelcomePlayer::~CWelcomePlayer() {
    if (titleFont_) DeleteObject(titleFont_);
    if (ground_) DeleteObject(ground_);
}

bool CWelcomePlayer::onInit() {
    HDC screenDc = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screenDc, LOGPIXELSY);
    ReleaseDC(nullptr, screenDc);
    ground_ = CreateSolidBrush(kGround);
    titleFont_ = ui::createFont("Tahoma", ui::pointsToHeight(20), true);

    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_WELCOME));
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    setCaption(screen_.description.empty() ? "Welcome" : screen_.description);

    const auto& buttons = screen_.buttons.entries();
    // Entry i of the tag belongs to the control IDC_BUTTON0 + i; onCommand undoes the same sum.
    for (size_t i = 0; i < buttons.size(); ++i) {
        setItemText(IDC_BUTTON0 + static_cast<int>(i), buttons[i].caption);
        showItem(IDC_BUTTON0 + static_cast<int>(i), true);
    }
    layout();
    startTitle();
    // The sound plays in the background while the window opens. SND_NODEFAULT keeps Windows from
    // playing its default sound when the file is not found.
    if (!screen_.title.sound.empty())
        PlaySoundA(screen_.title.sound.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    // False goes with a focus placed by hand, as in WM_INITDIALOG; true leaves the choice to the
    // dialog.
    if (!buttons.empty()) {
        focusItem(IDC_BUTTON0);
        return false;
    }
    return true;
}

// The window is laid out in pixels scaled by the screen's resolution: the
// title area keeps the picture's proportions, the buttons share one row.
void CWelcomePlayer::layout() {
    const int width = scaled(kTitleWidth), titleHeight = scaled(kTitleHeight);
    MoveWindow(item(IDC_TITLE), 0, 0, width, titleHeight, FALSE);
    MoveWindow(item(IDC_ANIMATION), 0, 0, width, titleHeight, FALSE);

    const int count = screen_.buttons.count();
    const int margin = scaled(kMargin), gap = scaled(kGap), height = scaled(kButtonHeight);
    // The width is that of a full row of four, so fewer buttons do not grow but are centred. At 96
    // DPI it is (512 - 28 - 24) / 4 = 115 pixels; two buttons make a row of 238 that starts at x =
    // 137.
    const int buttonWidth = (width - 2 * margin - 3 * gap) / kMaxButtons;
    const int rowWidth = count * buttonWidth + (count > 0 ? (count - 1) * gap : 0);
    int x = (width - rowWidth) / 2;
    const int y = titleHeight + margin;
    for (int i = 0; i < count; ++i, x += buttonWidth + gap)
        MoveWindow(item(IDC_BUTTON0 + i), x, y, buttonWidth, height, FALSE);

    // At 96 DPI a window with buttons has a client height of 89 + 14 + 28 + 14 = 145 pixels.
    const int clientHeight = count > 0 ? y + height + margin : titleHeight;
    RECT frame = {0, 0, width, clientHeight};
    // The sizes so far are for the client area. This adds the border and caption by moving the
    // edges outwards, left and top below zero, so the window's size is taken from differences.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(hwnd(), nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER);
}

void CWelcomePlayer::startTitle() {
    const Title& t = screen_.title;
    if (t.kind == kTitlePicture) {
        picture_.load(t.picture);  // a picture that cannot be read leaves the plain band
    } else if (t.kind == kTitleAnimation && t.animationKind == kWindowsAvi) {
        // ACM_OPEN gives zero when the control cannot open the file. The controls are swapped only
        // on success, so a failed AVI leaves the title control and its plain band in view.
        if (sendItem(IDC_ANIMATION, ACM_OPENA, 0, reinterpret_cast<LPARAM>(t.animation.c_str()))) {
            showItem(IDC_TITLE, false);
            showItem(IDC_ANIMATION, true);
        }
    } else if (t.kind == kTitleAnimation) {
        std::string bytes;
        gif::Image image;
        if (platform().readWholeFile(t.animation, bytes) && gif::decode(bytes, image))
            gifPlayer_.start(item(IDC_TITLE), image, kBand);
    }
}

void CWelcomePlayer::drawTitle(const DRAWITEMSTRUCT& d) const {
    const RECT& area = d.rcItem;
    if (picture_.loaded()) {
        picture_.draw(d.hDC, area);
        return;
    }
    HBRUSH band = CreateSolidBrush(kBand);
    FillRect(d.hDC, &area, band);
    DeleteObject(band);
    if (screen_.title.kind != kTitleText) return;
    RECT text = area;
    InflateRect(&text, -scaled(16), -scaled(6));
    HGDIOBJ old = SelectObject(d.hDC, titleFont_);
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, RGB(255, 255, 255));
    // One line centred in the band; a long title wraps and stays centred.
    RECT measure = text;
    // DT_VCENTER works for single lines only, so the wrapped height is measured first and the top
    // moved down by half the space left. At 96 DPI the area is 77 pixels high, and text of 33
    // moves down by 22. Text that is too tall starts at the top.
    DrawTextA(d.hDC, screen_.title.text.c_str(), -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    const int h = measure.bottom - measure.top;
    if (h < text.bottom - text.top) text.top += (text.bottom - text.top - h) / 2;
    DrawTextA(d.hDC, screen_.title.text.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The font must be out of the device context before the destructor deletes it.
    SelectObject(d.hDC, old);
}

bool CWelcomePlayer::onCommand(int id, int code, HWND control) {
    const int index = id - IDC_BUTTON0;
    // Other ids, such as IDCANCEL, fall outside the range and are left to the base class.
    if (index < 0 || index >= screen_.buttons.count()) return false;
    std::string error;
    if (!runCommand(screen_.buttons.entries()[index].commandLine, folders_, error))
        ui::messageBox(hwnd(), error, MB_OK | MB_ICONEXCLAMATION, "Welcome");
    return true;
}

bool CWelcomePlayer::onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) {
    if (msg == WM_DRAWITEM && w == IDC_TITLE) {
        drawTitle(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
        result = TRUE;
        return true;
    }
    return false;
}

HBRUSH CWelcomePlayer::onColor(HDC dc, HWND control, UINT message) {
    // Windows does not free a brush returned here, so the one made in onInit serves each request
    // and must live as long as the window.
    if (control == hwnd() || control == item(IDC_ANIMATION)) {
        SetBkColor(dc, kGround);
        return ground_;
    }
    return nullptr;
}

void CWelcomePlayer::onDestroy() {
    gifPlayer_.stop();
    // A null name stops the sound that onInit left playing.
    PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace kv::welcome
