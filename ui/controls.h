// Small helpers for the common controls and for the few window chores every
// program repeats. Thin: each is one or two system calls with the casts.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace kv::ui {

// Dialog controls, the 3-D look and the common controls (progress bar,
// list view, animation).
void initCommonControls();

// The running program's file name without folder and extension ("setup").
std::string programName();

// --- texts ----------------------------------------------------------------------
// The suite's texts are ANSI strings. A setup shows those of its package's
// language, whose code page need not be the system's (a Polish package on a
// Western system), so every text the framework puts into a window or reads
// from one goes through these two, once, and reaches the window through the
// wide-character functions. The code page is the program's, set at start-up;
// 0, the default, is the system's ANSI code page.
void setTextCodePage(unsigned codePage);
unsigned textCodePage();
std::wstring wideText(const std::string& text);
std::string narrowText(const std::wstring& text);

// A text in the wide form for one call to a wide function, in a buffer of its
// own ended by a 0: what every text put into a window goes through, without
// the wide string class for the programs a package carries.
//     SetWindowTextW(window, WideText(text).get());
class WideText {
public:
    explicit WideText(const std::string& text);
    ~WideText() { delete[] text_; }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    const wchar_t* get() const { return text_ ? text_ : L""; }
    // For the few calls that take a writable pointer and do not write.
    wchar_t* writable() const { return const_cast<wchar_t*>(get()); }
    int length() const { return length_; }

private:
    wchar_t* text_ = nullptr;
    int length_ = 0;
};

// A window's text, and a text put into one (through the code page above).
std::string windowText(HWND window);
void setWindowText(HWND window, const std::string& text);
std::string windowClass(HWND window);

// A font by face name; `height` in logical units as CreateFont takes it
// (negative: character height). The caller deletes it.
HFONT createFont(const char* face, int height, bool bold);
// The character height of `points` on the screen, negative, for createFont.
int pointsToHeight(int points);

// Progress bar.
void progressRange(HWND bar, int low, int high);
void progressPosition(HWND bar, int position);
int progressGetPosition(HWND bar);
void progressStep(HWND bar);  // by the bar's step (10 unless changed)

// List view in report mode with check boxes.
void listViewInit(HWND list, DWORD extendedStyle);
void listViewAddColumn(HWND list, int width, const char* title = nullptr);
int listViewAddItem(HWND list, const std::string& text);
// A row put at `index` (0: the top); returns where it went.
int listViewInsertItem(HWND list, int index, const std::string& text);
void listViewSetSubItem(HWND list, int index, int column, const std::string& text);
// The selected row of a single-selection list, -1 when none.
int listViewSelection(HWND list);
void listViewSetChecked(HWND list, int index, bool checked);
bool listViewChecked(HWND list, int index);
int listViewCount(HWND list);
std::string listViewText(HWND list, int index);

// List box.
int listBoxAdd(HWND list, const std::string& text);
std::string listBoxText(HWND list, int index);
int listBoxSelection(HWND list);

// A pop-up menu of one command at the mouse pointer (a list's right-click
// menu); the command reaches `owner` as WM_COMMAND.
void popUpCommand(HWND owner, int commandId, const char* text);

// Window rectangle in screen coordinates, as width and height.
SIZE windowSize(HWND window);
void moveWindowTo(HWND window, int x, int y);

}  // namespace kv::ui
