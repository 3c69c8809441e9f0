/*
 * Shows the installation and paces it with timers: each handler runs one part of CompactInstall to
 * its end on the window's thread, then starts the timer for the next. While a part runs, the
 * core's reports come back through the CompactUi overrides, which repaint their controls at once
 * because the message loop is not turning. A slower timer polls for the end and then switches the
 * window to its finished look. Mouse handling makes a plain label act as a link, which closes the
 * window whether it reads Cancel or Done.
 */
#include "compact/wrenlet_window.h"

#include <objbase.h>

#include "compact/resource.h"
#include "platform/win32/resource_bytes.h"
#include "ui/controls.h"
#include "ui/help_cursor.h"
#include "ui/message_box.h"

namespace kv::compact {

namespace {

// The first three fire once each, as a chain; kDoneTimer keeps firing until the run is finished.
enum Timer : UINT_PTR { kCountTimer = 1, kFilesTimer = 2, kFinishTimer = 3, kDoneTimer = 4 };

HFONT makeFont(const char* face, int height, bool bold, bool underline) {
    return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

HICON loadIcon(int id, int size) {
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

CInstallWindow::CInstallWindow(install::StartupRecord& rec)
    : Dialog(IDD_INSTALL), rec_(rec), run_(rec, *this) {}

CInstallWindow::~CInstallWindow() {
    for (HFONT f : {nameFont_, textFont_, linkFont_})
        if (f) DeleteObject(f);
    if (band_) DeleteObject(band_);
    if (states_) ImageList_Destroy(states_);
}

// The fonts and the brush belong to the window and are freed in its destructor, since controls do
// not take over a font they are given. The name's height of 26 is positive, which CreateFont reads
// as the cell height in pixels, not a point size.
void CInstallWindow::makeFonts() {
    nameFont_ = makeFont("Arial", 26, true, false);
    textFont_ = makeFont("Tahoma", ui::pointsToHeight(8), false, false);
    linkFont_ = makeFont("Tahoma", ui::pointsToHeight(8), true, true);
    setItemFont(IDC_APPNAME, nameFont_);
    setItemFont(IDC_STATUS, textFont_);
    setItemFont(IDC_PROGRESS_LABEL, textFont_);
    setItemFont(IDC_LINK, linkFont_);
    band_ = CreateSolidBrush(bandColor());
}

// Builds the image list, then one row per step. Pictures are added in StepState order because
// stepState() uses the state itself as the image index: kDone is 2, so its picture is the one at
// byte 2 * 1128 = 2256. If the resource cannot be read or unpacked, the list stays without
// pictures but the rows still get their texts.
void CInstallWindow::fillSteps() {
    HWND list = item(IDC_STEPS);
    states_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, kStepStateCount, 0);
    const void* packed = nullptr;
    DWORD size = 0;
    // In static storage, not in the frame, which stays small
    // (cmake/engine_build.cmake).
    static StepPictures pictures;
    if (win32::resourceBytes(nullptr, MAKEINTRESOURCEA(IDR_STEP_ICONS), RT_RCDATA, packed, size) &&
        unpackStepPictures(packed, size, pictures)) {
        for (int i = 0; i < kStepStateCount; ++i) {
            HICON icon = CreateIconFromResourceEx(pictures + i * kStepPictureBytes, kStepPictureBytes, TRUE,
                                                  0x00030000, 16, 16, LR_DEFAULTCOLOR);
            // The image list keeps its own copy of the picture, so the icon can be destroyed right
            // after.
            ImageList_AddIcon(states_, icon);
            DestroyIcon(icon);
        }
    }
    ListView_SetImageList(list, states_, LVSIL_SMALL);
    RECT r;
    GetClientRect(list, &r);
    // The single column takes the full client width, so that step texts are not cut at a narrower
    // default.
    ListView_SetColumnWidth(list, 0, r.right - r.left);
    for (int i = 0; i < kStepCount; ++i) {
        LVITEMA row = {};
        row.mask = LVIF_TEXT | LVIF_IMAGE;
        row.iItem = i;
        row.pszText = const_cast<char*>(stepText(i));
        row.iImage = kWaiting;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
    }
}

bool CInstallWindow::onInit() {
    HICON big = loadIcon(IDI_WRENLET, GetSystemMetrics(SM_CXICON));
    HICON small = loadIcon(IDI_WRENLET, GetSystemMetrics(SM_CXSMICON));
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    makeFonts();
    // The help program's hand; where the system has no such program (newer
    // systems, Wine) the system's own hand.
    hand_ = ui::helpHandCursor();
    if (!hand_) hand_ = LoadCursorA(nullptr, IDC_HAND);
    fillSteps();
    setItemText(IDC_APPNAME, rec_.appName);

    // The shell's link objects need the component object library; without
    // it nothing can be installed properly, and the window closes unseen.
    com_ = SUCCEEDED(CoInitialize(nullptr));
    // The order matters: without the library, open() is not called at all, so no requirement check
    // shows a message. When a check fails, the window ends here before any timer is started.
    if (!com_ || !run_.open()) {
        end(IDOK);
        return true;
    }
    startTimer(kCountTimer, 500);
    return true;
}

// CoUninitialize must match a successful CoInitialize, and S_FALSE (already initialised on this
// thread) counts as one; com_ remembers that, and clearing it keeps a second call from releasing
// twice.
void CInstallWindow::onDestroy() {
    if (GetCapture() == hwnd()) ReleaseCapture();
    if (com_) CoUninitialize();
    com_ = false;
}

// Each of the first three timers is stopped before its work begins. Windows timers repeat, and a
// message box shown during a step runs its own message loop, which could otherwise deliver the
// same timer again and start the step a second time.
void CInstallWindow::onTimer(UINT_PTR id) {
    switch (id) {
        case kCountTimer:
            stopTimer(kCountTimer);
            // Started ahead of the work, so it may fire while later parts are still to come; the
            // test of finished() below makes those ticks do nothing.
            startTimer(kDoneTimer, 1000);
            run_.countInternetEntries();
            startTimer(kFilesTimer, 500);
            break;
        case kFilesTimer:
            stopTimer(kFilesTimer);
            run_.directoriesAndFiles();
            startTimer(kFinishTimer, 500);
            break;
        case kFinishTimer:
            stopTimer(kFinishTimer);
            run_.finish();
            break;
        case kDoneTimer:
            // finished() is 0 from open() until finish() has run the core to its end, so this
            // waits for the whole run, not for a fixed time.
            if (run_.finished() != kFinished) break;
            stopTimer(kDoneTimer);
            stepState(kStepFinishing, kDone);
            showItem(IDC_PROGRESS_LABEL, false);
            showItem(IDC_PROGRESS, false);
            showItem(IDC_PATH, false);
            setText(IDC_STATUS, kComplete);
            setText(IDC_LINK, kDoneText);
            break;
        default:
            break;
    }
}

// Sets the text colours and returns the brush for the control's background; the two must agree, or
// the text would stand in a box of another colour. Null means that the control is not coloured
// here. band_ is lent to Windows for painting and stays owned by the window.
HBRUSH CInstallWindow::onColor(HDC dc, HWND control, UINT message) {
    switch (GetDlgCtrlID(control)) {
        case IDC_BAND:
        case IDC_APPNAME:
        case IDC_STATUS:
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkColor(dc, bandColor());
            return band_;
        case IDC_LINK:
            SetTextColor(dc, RGB(0, 0, 255));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return GetSysColorBrush(COLOR_BTNFACE);
        default:
            return nullptr;
    }
}

// `point` holds client coordinates as a mouse message packs them. They are cast to short because,
// with the capture held, the mouse can be left of or above the window: a low word of 0xFFF6 means
// -10, not 65526. MapWindowPoints treats the rectangle as its two corner points, hence the count
// of 2.
bool CInstallWindow::overLink(LPARAM point) const {
    RECT r;
    GetWindowRect(item(IDC_LINK), &r);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    POINT p = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    return PtInRect(&r, p) != FALSE;
}

// The link is a plain label: the window itself tracks the mouse over it,
// holding the capture while it is there so that it sees it leave.
bool CInstallWindow::onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) {
    switch (msg) {
        case WM_MOUSEMOVE:
            if (overLink(l)) {
                if (GetCapture() != hwnd()) SetCapture(hwnd());
                // Set on every move, because Windows sends no WM_SETCURSOR while the mouse is
                // captured.
                if (hand_) SetCursor(hand_);
            } else if (GetCapture() == hwnd()) {
                ReleaseCapture();
            }
            result = 0;
            return true;
        case WM_LBUTTONDOWN:
            if (!overLink(l)) return false;
            // The capture is given back before the window ends, so that it is not held by a
            // closing window.
            if (GetCapture() == hwnd()) ReleaseCapture();
            end(IDCANCEL);
            result = 0;
            return true;
        default:
            return false;
    }
}

void CInstallWindow::setText(int id, const std::string& text) {
    setItemText(id, text);
    // Steps run inside timer handlers: show the change now, not after the step.
    if (HWND h = item(id)) {
        InvalidateRect(h, nullptr, TRUE);
        UpdateWindow(h);
    }
}

void CInstallWindow::message(const std::string& text) { ui::messageBox(hwnd(), text, MB_OK); }

void CInstallWindow::progressRange(int maximum) { ui::progressRange(item(IDC_PROGRESS), 0, maximum); }

// UpdateWindow paints the bar now; a long copy inside a timer handler would otherwise leave it
// standing still.
void CInstallWindow::progressPosition(int position) {
    ui::progressPosition(item(IDC_PROGRESS), position);
    UpdateWindow(item(IDC_PROGRESS));
}

void CInstallWindow::statusText(const std::string& text) { setText(IDC_STATUS, text); }

void CInstallWindow::currentPath(const std::string& path) { setText(IDC_PATH, path); }

// Only the image is in the mask, so the row keeps the text that fillSteps() gave it. `state`
// doubles as the image index.
void CInstallWindow::stepState(int step, StepState state) {
    HWND list = item(IDC_STEPS);
    LVITEMA row = {};
    row.mask = LVIF_IMAGE;
    row.iItem = step;
    row.iImage = state;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&row));
    UpdateWindow(list);
}

}  // namespace kv::compact
