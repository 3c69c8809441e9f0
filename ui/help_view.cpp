/*
 * Reads a help page from disk and shows it as styled text in a read-only rich-edit control inside
 * a frame window. navigate keeps the parsed page in doc_, and show puts its text in the control
 * and formats it by character position. A click returns to the frame as EN_LINK, and follow looks
 * its position up in the same doc_, so document and displayed text must stay in step. create or
 * attach has to come before navigate, or there is no control to fill. The second half puts such a
 * view in a modal dialog built from a template in memory.
 */
#include "ui/help_view.h"

#include <richedit.h>

#include <cstdio>
#include <vector>

#include "ui/help_cursor.h"
#include "ui/link_control.h"

namespace kv::ui {

namespace {

const char kFrameClass[] = "KvHelpView";

// The look of our pages' style sheet: Tahoma 9 pt text, headings in the
// pages' blue, links blue and underlined.
const COLORREF kTextColor = RGB(0x20, 0x20, 0x20);
const COLORREF kHeadingColor = RGB(0x3f, 0x4f, 0x80);
const int kTextTwips = 180;      // 9 pt
const int kHeading1Twips = 240;  // 12 pt
const int kHeading2Twips = 200;  // 10 pt
const int kIndentTwips = 300;    // per list level
const int kHangTwips = 240;      // wrapped lines of an item start after its marker
// Pixels, unlike the twips above, because EM_SETMARGINS takes pixels.
const int kMarginPixels = 10;

struct ViewTexts {
    const char* unreadable;
};
// Indexed by portuguese_ (0 or 1). The literal is split after \xf4 because "d" and "e" are hex
// digits and would be read as part of the escape. The closing "\r" puts the path that navigate
// appends in a paragraph of its own.
const ViewTexts kTexts[2] = {
    {"This help page could not be read:\r"},
    {"Esta p\xe1gina de ajuda n\xe3o p\xf4" "de ser lida:\r"},
};

// Remembers success only, so a failed attempt is made again at the next create. The library handle
// is not freed: the rich-edit class has to stay registered as long as views may be made.
bool registerFrameClass() {
    static bool done = false;
    if (done) return true;
    // The rich-edit control's window class comes with its library.
    if (!LoadLibraryA("riched20.dll")) return false;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;  // replaced by the view once it is made
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kFrameClass;
    // A class of this name that is already registered counts as success.
    done = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return done;
}

// False when the file cannot be opened or a read fails; in the second case `out` holds what was
// read so far. An empty file is a success with empty text.
bool readFile(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    std::size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // Has to be asked before fclose, which ends the stream.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// `end` is exclusive, so a run is selected as start to start + length, and equal values just place
// the caret.
void select(HWND edit, int start, int end) {
    CHARRANGE r = {start, end};
    SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

// The mask names each attribute that formatFor may change. An effect whose mask bit is set but
// whose effect bit is not gets switched off, so applying this format also clears earlier bold,
// italic or link marks.
CHARFORMAT2A baseFormat() {
    CHARFORMAT2A f = {};
    f.cbSize = sizeof f;
    f.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_WEIGHT | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
    f.wWeight = FW_NORMAL;
    f.yHeight = kTextTwips;
    f.crTextColor = kTextColor;
    lstrcpynA(f.szFaceName, "Tahoma", LF_FACESIZE);
    return f;
}

// Later tests override earlier ones. A link inside an h1 (8 | 32) comes out bold at 240 twips from
// the heading, but in the link colour and underlined, because the link test runs last.
CHARFORMAT2A formatFor(unsigned styles) {
    CHARFORMAT2A f = baseFormat();
    if (styles & (kHelpBold | kHelpHeading1 | kHelpHeading2)) {
        f.dwEffects |= CFE_BOLD;
        f.wWeight = FW_BOLD;
    }
    if (styles & kHelpItalic) f.dwEffects |= CFE_ITALIC;
    if (styles & kHelpCode) lstrcpynA(f.szFaceName, "Courier New", LF_FACESIZE);
    if (styles & (kHelpHeading1 | kHelpHeading2)) {
        f.yHeight = (styles & kHelpHeading1) ? kHeading1Twips : kHeading2Twips;
        f.crTextColor = kHeadingColor;
    }
    if (styles & kHelpLink) {
        // CFE_LINK is what makes the control report the mouse over this text as EN_LINK; the
        // underline and colour alone would not be clickable.
        f.dwEffects |= CFE_LINK | CFE_UNDERLINE;
        f.crTextColor = LinkControl::linkColor();
    }
    return f;
}

}  // namespace

HelpView::~HelpView() {
    if (frame_) {
        // Detach the object first: the messages DestroyWindow sends then go to DefWindowProcA and
        // not into a view being destroyed. The edit control goes with its parent frame.
        SetWindowLongPtrA(frame_, GWLP_USERDATA, 0);
        DestroyWindow(frame_);
    }
}

bool HelpView::attach(HWND parent, int placeholderId, HelpCommandSink* owner) {
    HWND placeholder = GetDlgItem(parent, placeholderId);
    if (!placeholder) return false;
    RECT r;
    GetWindowRect(placeholder, &r);
    // The rectangle is passed as its two corner points, from screen to client coordinates of the
    // parent, which create expects.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const bool bordered = (GetWindowLongA(placeholder, GWL_STYLE) & (WS_BORDER | SS_SUNKEN)) ||
                          (GetWindowLongA(placeholder, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    // Rectangle and border styles are read above because the window is gone from here on. Removing
    // it before create also keeps two controls from sharing the id.
    DestroyWindow(placeholder);
    if (!create(parent, placeholderId, r, owner)) return false;
    if (bordered) {
        SetWindowLongA(frame_, GWL_EXSTYLE, GetWindowLongA(frame_, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        // A changed border style takes effect only when the frame is recalculated, which
        // SWP_FRAMECHANGED asks for.
        SetWindowPos(frame_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return true;
}

bool HelpView::create(HWND parent, int id, const RECT& rect, HelpCommandSink* owner) {
    // One object holds one window: a second create is refused while the first frame exists.
    if (frame_ || !registerFrameClass()) return false;
    owner_ = owner;
    HINSTANCE module = GetModuleHandleA(nullptr);
    frame_ = CreateWindowExA(0, kFrameClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
    if (!frame_) return false;
    // The pointer is stored before the procedure is swapped, so frameProcedure finds its view from
    // the first message on. Messages sent during creation went to DefWindowProcA, so handle does
    // not run before frame_ is set.
    SetWindowLongPtrA(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProcedure));
    RECT inside;
    GetClientRect(frame_, &inside);
    edit_ = CreateWindowExA(0, RICHEDIT_CLASSA, "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY |
                                ES_AUTOVSCROLL,
                            0, 0, inside.right, inside.bottom, frame_, nullptr, module, nullptr);
    if (!edit_) return false;
    SendMessageA(edit_, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    SendMessageA(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kMarginPixels, kMarginPixels));
    // Without this mask the control sends no EN_LINK, and links would show but not react.
    SendMessageA(edit_, EM_SETEVENTMASK, 0, ENM_LINK);
    return true;
}

LRESULT CALLBACK HelpView::frameProcedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    HelpView* self = reinterpret_cast<HelpView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, w, l);
    return self->handle(msg, w, l);
}

LRESULT HelpView::handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_SIZE:
            if (edit_) MoveWindow(edit_, 0, 0, LOWORD(l), HIWORD(l), TRUE);
            return 0;
        case WM_SETFOCUS:
            // The frame has nothing to do with the keyboard itself; passing the focus on lets the
            // keys scroll the text.
            if (edit_) SetFocus(edit_);
            return 0;
        case WM_NOTIFY: {
            NMHDR* h = reinterpret_cast<NMHDR*>(l);
            if (h->hwndFrom != edit_ || h->code != EN_LINK) break;
            ENLINK* link = reinterpret_cast<ENLINK*>(l);
            if (link->msg == WM_SETCURSOR) {
                if (HCURSOR hand = helpHandCursor()) {
                    SetCursor(hand);
                    // Nonzero tells the control that the message is dealt with, so it does not set
                    // its own cursor; the zero below leaves the cursor to it.
                    return 1;
                }
                return 0;
            }
            // The button's release opens the link: a press alone may be the
            // start of a selection.
            if (link->msg == WM_LBUTTONUP) {
                // cpMin is the first character of the link's range, a position in the text and so
                // also in doc_.
                follow(link->chrg.cpMin);
                return 1;
            }
            return 0;
        }
        case WM_DESTROY:
            // The parent may destroy the frame before the view object ends. Clearing the handles
            // keeps the destructor from destroying it again and makes show and scrollTo do
            // nothing; the remaining messages go to DefWindowProcA.
            SetWindowLongPtrA(frame_, GWLP_USERDATA, 0);
            frame_ = nullptr;
            edit_ = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProcA(frame_, msg, w, l);
}

bool HelpView::navigate(const std::string& path) {
    std::string html;
    const bool ok = readFile(path, html);
    // Set even when reading failed, so page() names the page that was asked for.
    page_ = path;
    if (ok) {
        doc_ = readHelpPage(html);
    } else {
        // An empty document drops the old page's links and anchors, which would otherwise point
        // into the error text.
        doc_ = HelpDocument();
        doc_.text = std::string(kTexts[portuguese_ ? 1 : 0].unreadable) + path;
    }
    show(doc_);
    return ok;
}

void HelpView::show(const HelpDocument& doc) {
    if (!edit_) return;
    SendMessageA(edit_, WM_SETREDRAW, FALSE, 0);
    // The text goes in first since the positions below index it. The base format then covers the
    // whole text before the runs, as it would wipe their styles if applied later.
    SetWindowTextA(edit_, doc.text.c_str());
    CHARFORMAT2A base = baseFormat();
    SendMessageA(edit_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&base));
    for (const HelpRun& run : doc.runs) {
        CHARFORMAT2A f = formatFor(run.styles);
        select(edit_, run.start, run.start + run.length);
        SendMessageA(edit_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
    }
    for (const HelpIndent& indent : doc.indents) {
        PARAFORMAT2 p = {};
        p.cbSize = sizeof p;
        p.dwMask = PFM_STARTINDENT | PFM_OFFSET;
        // Level 2 starts at 2 * 300 = 600 twips. The offset counts from the first line, so wrapped
        // lines start at 600 + 240 = 840.
        p.dxStartIndent = kIndentTwips * indent.level;
        p.dxOffset = kHangTwips;
        select(edit_, indent.start, indent.start + indent.length);
        SendMessageA(edit_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    }
    // Formatting worked through the selection; collapsing it leaves no text highlighted.
    select(edit_, 0, 0);
    SendMessageA(edit_, WM_SETREDRAW, TRUE, 0);
    scrollTo(0);
    // Changes made while redraw was off were not painted, so the control is repainted as a whole.
    InvalidateRect(edit_, nullptr, TRUE);
}

void HelpView::scrollTo(int position) {
    if (!edit_) return;
    const LRESULT line = SendMessageA(edit_, EM_EXLINEFROMCHAR, 0, position);
    const LRESULT first = SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageA(edit_, EM_LINESCROLL, 0, line - first);
}

bool HelpView::follow(int position) {
    const HelpLink* link = doc_.linkAt(position);
    if (!link) return false;
    // `target` holds its own strings. `link` points into doc_, which navigate replaces, so it must
    // not be used after that call.
    const HelpLinkTarget target = resolveHelpLink(page_, link->address);
    switch (target.kind) {
        case HelpTarget::Command:
            if (owner_) owner_->onHelpCommand(target.path);
            return true;
        case HelpTarget::Page:
            navigate(target.path);
            // Looked up after navigate, so in the new page's anchors. An unreadable or anchorless
            // page stays at its top.
            if (!target.anchor.empty() && doc_.anchorPosition(target.anchor) >= 0)
                scrollTo(doc_.anchorPosition(target.anchor));
            return true;
        case HelpTarget::Anchor:
            if (doc_.anchorPosition(target.anchor) >= 0) scrollTo(doc_.anchorPosition(target.anchor));
            return true;
        case HelpTarget::External:
            // A failure is reported by openLinkAddress itself; the result here only says that
            // there was a link.
            openLinkAddress(GetParent(frame_), target.path);
            return true;
    }
    return false;
}

// --- the help window ---------------------------------------------------------

namespace {

// Sizes in dialog units.
const int kDialogWidth = 340, kDialogHeight = 250;
const int kButtonWidth = 50, kButtonHeight = 14, kGap = 7;
const int kViewId = 1000;

// Lives on the stack of showHelpDialog for the whole modal loop; the dialog keeps a pointer to it
// in DWLP_USER.
struct HelpWindow {
    std::string page, caption;
    HelpCommandSink* sink = nullptr;
    bool portuguese = false;
    HelpView view;
    int buttonWidth = 0, buttonHeight = 0, gap = 0;  // pixels
};

// For a 600 x 400 client area, gap 10 and an 80 x 24 button: the button goes to (510, 366), and
// the view gets 580 x 346 at (10, 10), ending at 356, one gap above the button.
void layout(HWND dialog, HelpWindow& w) {
    RECT c;
    GetClientRect(dialog, &c);
    const int buttonTop = c.bottom - w.gap - w.buttonHeight;
    MoveWindow(GetDlgItem(dialog, IDOK), c.right - w.gap - w.buttonWidth, buttonTop, w.buttonWidth,
               w.buttonHeight, TRUE);
    MoveWindow(w.view.hwnd(), w.gap, w.gap, c.right - 2 * w.gap, buttonTop - 2 * w.gap, TRUE);
}

INT_PTR CALLBACK helpWindowProcedure(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    HelpWindow* w = reinterpret_cast<HelpWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            w = reinterpret_cast<HelpWindow*>(lp);
            SetWindowLongPtrA(dialog, DWLP_USER, lp);
            SetWindowTextA(dialog, w->caption.c_str());
            RECT units = {0, 0, kButtonWidth, kButtonHeight};
            // Dialog units depend on the dialog's font, so the pixel sizes can be worked out only
            // once the dialog exists.
            MapDialogRect(dialog, &units);
            w->buttonWidth = units.right;
            w->buttonHeight = units.bottom;
            RECT gap = {0, 0, kGap, kGap};
            MapDialogRect(dialog, &gap);
            w->gap = gap.right;
            HWND ok = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                                      0, 0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
                                      GetModuleHandleA(nullptr), nullptr);
            // A control made by hand starts with the system font, not the dialog's.
            SendMessageA(ok, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
            RECT none = {0, 0, 1, 1};
            w->view.setPortuguese(w->portuguese);
            w->view.create(dialog, kViewId, none, w->sink);
            SetWindowLongA(w->view.hwnd(), GWL_EXSTYLE, GetWindowLongA(w->view.hwnd(), GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
            // Gives the button and the view, both made with dummy sizes, their real places before
            // the page is loaded into the view.
            layout(dialog, *w);
            w->view.navigate(w->page);
            SetFocus(ok);
            // FALSE keeps the dialog manager from moving the focus away from the button.
            return FALSE;
        }
        case WM_SIZE:
            // The size message can come before WM_INITDIALOG, when there is no HelpWindow yet.
            if (w) layout(dialog, *w);
            return TRUE;
        case WM_COMMAND:
            // Enter arrives as IDOK, Escape and the close box as IDCANCEL; each ends the dialog
            // with IDOK.
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

// An in-memory template: the help window is shared by several programs and
// none of them has to carry it in its resources.
std::vector<WORD> helpWindowTemplate() {
    std::vector<WORD> t;
    auto dword = [&t](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&t](const wchar_t* s) {
        // The loop copies the terminating zero too, which the template needs after the face name.
        do t.push_back(static_cast<WORD>(*s)); while (*s++);
    };
    // The system reads these fields by position, so their order is fixed. DS_SETFONT announces the
    // font size and face name at the end; flag and fields must go together.
    dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    dword(0);                 // extended style
    t.push_back(0);           // no controls: made in WM_INITDIALOG
    t.push_back(0);           // x
    t.push_back(0);           // y
    t.push_back(kDialogWidth);
    t.push_back(kDialogHeight);
    t.push_back(0);           // no menu
    t.push_back(0);           // the dialog class
    t.push_back(0);           // caption: set in WM_INITDIALOG (ANSI)
    t.push_back(8);           // font size
    text(L"MS Shell Dlg");
    return t;
}

}  // namespace

INT_PTR showHelpDialog(HWND owner, const std::string& page, const std::string& caption, HelpCommandSink* sink,
                       bool portuguese) {
    HelpWindow w;
    w.page = page;
    w.caption = caption;
    w.sink = sink;
    w.portuguese = portuguese;
    std::vector<WORD> t = helpWindowTemplate();
    // Modal, so `t` and `w` outlive the dialog. Its window is gone when this returns, and the
    // view's destructor then finds no frame to destroy.
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATE>(t.data()), owner,
                                   helpWindowProcedure, reinterpret_cast<LPARAM>(&w));
}

}  // namespace kv::ui
