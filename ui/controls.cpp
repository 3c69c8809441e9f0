/*
 * Carries texts and numbers between the program and its windows: captions, progress bars, list
 * views, list boxes, fonts and pop-up menus. Window texts arrive as narrow strings, become wide
 * through WideText just before the system call, and come back through narrowText. Both directions
 * share one code page kept here, so it has to be set before the first text is converted. Calls
 * that carry such texts use the wide functions, while messages that carry only numbers use the
 * ANSI ones, where the two forms act alike.
 */
#include "ui/controls.h"

#include "common/text.h"

namespace kv::ui {

void initCommonControls() {
    INITCOMMONCONTROLSEX icc;
    // The library tells the structure's version by its size and refuses the call without it.
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&icc);
}

std::string programName() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut off, and 0 means failure; both give an empty
    // path instead of a wrong name.
    return path::title(std::string(path, n < MAX_PATH ? n : 0));
}

namespace {

UINT codePage_ = CP_ACP;

}  // namespace

void setTextCodePage(unsigned codePage) {
    // A code page the system does not have would turn every text into
    // nothing: the system's own is the better guess.
    codePage_ = codePage != CP_ACP && IsValidCodePage(codePage) ? codePage : CP_ACP;
}

unsigned textCodePage() { return codePage_; }

WideText::WideText(const std::string& text) {
    if (text.empty()) return;
    // The first call only counts. Because the length is passed explicitly, no ending 0 is counted
    // or written: "abc" gives 3, so four characters are allocated and the last is set by hand.
    // Empty text returns earlier, since the system call rejects a length of 0, and get() then
    // supplies L"".
    const int n = MultiByteToWideChar(codePage_, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return;
    text_ = new wchar_t[static_cast<std::size_t>(n) + 1];
    length_ = MultiByteToWideChar(codePage_, 0, text.data(), static_cast<int>(text.size()), text_, n);
    // If the second call fails it returns 0, and the text becomes empty instead of uninitialised.
    text_[length_ > 0 ? length_ : 0] = L'\0';
}

std::wstring wideText(const std::string& text) {
    const WideText wide(text);
    // Building from the length, not up to the first 0, keeps zeros inside the text.
    return std::wstring(wide.get(), static_cast<std::size_t>(wide.length() > 0 ? wide.length() : 0));
}

std::string narrowText(const std::wstring& text) {
    if (text.empty()) return std::string();
    // Counts first, then fills, as WideText does. The last two arguments stay null, which the call
    // demands for UTF-8; letters the code page lacks are replaced by a substitute.
    const int n =
        WideCharToMultiByte(codePage_, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage_, 0, text.data(), static_cast<int>(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, &text[0], length + 1);
    // The length asked for beforehand may be larger than the real one, so the string is cut to
    // what was copied, which also drops the ending 0.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return narrowText(text);
}

void setWindowText(HWND window, const std::string& text) { SetWindowTextW(window, WideText(text).get()); }

std::string windowClass(HWND window) {
    char name[64];
    int n = GetClassNameA(window, name, sizeof name);
    return std::string(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

HFONT createFont(const char* face, int height, bool bold) {
    return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

int pointsToHeight(int points) {
    HDC screen = GetDC(nullptr);
    // A point is 1/72 inch: 9 points at 96 dots per inch give 9 * 96 / 72 = 12, returned as -12.
    int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return height;
}

void progressRange(HWND bar, int low, int high) {
    SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
}

void progressPosition(HWND bar, int position) {
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int progressGetPosition(HWND bar) { return static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)); }

void progressStep(HWND bar) { SendMessageA(bar, PBM_STEPIT, 0, 0); }

void listViewInit(HWND list, DWORD extendedStyle) {
    // The first value is the mask, so only the styles named are switched on and the others stay as
    // they are.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extendedStyle, extendedStyle);
}

void listViewAddColumn(HWND list, int width, const char* title) {
    const WideText wide(title ? title : "");
    LVCOLUMNW column = {};
    // Without a title the text flag is left out, and the list ignores pszText.
    column.mask = LVCF_WIDTH | (title ? LVCF_TEXT : 0);
    column.cx = width;
    column.pszText = wide.writable();
    // The number of existing columns is the index after the last, so the new one goes to the right
    // end.
    int count = Header_GetItemCount(ListView_GetHeader(list));
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column));
}

int listViewInsertItem(HWND list, int index, const std::string& text) {
    const WideText wide(text);
    LVITEMW row = {};
    row.mask = LVIF_TEXT;
    row.iItem = index;
    row.pszText = wide.writable();
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
}

void listViewSetSubItem(HWND list, int index, int column, const std::string& text) {
    const WideText wide(text);
    LVITEMW row = {};
    row.iSubItem = column;
    row.pszText = wide.writable();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
}

int listViewSelection(HWND list) {
    // Starting at -1 searches from the first row; the search leaves out the row it starts from.
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int listViewAddItem(HWND list, const std::string& text) { return listViewInsertItem(list, listViewCount(list), text); }

void listViewSetChecked(HWND list, int index, bool checked) {
    LVITEMA row = {};
    row.stateMask = LVIS_STATEIMAGEMASK;
    // A check box is a state image counted from 1: 1 is empty, 2 is ticked. The mask limits the
    // change to those bits, so selection and focus stay.
    row.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
}

bool listViewChecked(HWND list, int index) {
    LRESULT state = SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK);
    // The image number sits in bits 12 to 15: 0x2000 gives 2, ticked. A list without check boxes
    // gives 0 and so false.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

int listViewCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string listViewText(HWND list, int index) {
    wchar_t buf[512];
    LVITEMW row = {};
    row.iSubItem = 0;
    row.pszText = buf;
    // The size is in characters and includes the ending 0, so a longer text is cut to 511.
    row.cchTextMax = sizeof buf / sizeof buf[0];
    LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
    return narrowText(std::wstring(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
}

int listBoxAdd(HWND list, const std::string& text) {
    return static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(text).get())));
}

std::string listBoxText(HWND list, int index) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // LB_ERR is -1 and means there is no such row; it must not reach the size calculation below.
    if (length == LB_ERR) return std::string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return narrowText(text);
}

int listBoxSelection(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

SIZE windowSize(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
}

void moveWindowTo(HWND window, int x, int y) {
    // SWP_NOSIZE makes the two zeros for width and height count for nothing. For a child window x
    // and y are relative to its parent.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void popUpCommand(HWND owner, int commandId, const char* text) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId), WideText(text).get());
    POINT at;
    GetCursorPos(&at);
    // This returns only when the menu has closed, so it can be destroyed right after.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
    DestroyMenu(menu);
}

}  // namespace kv::ui
