/*
 * Wraps the shell's folder browser and adds an edit box to its window, so that the text in the
 * box, not the tree's selection, decides the result. run() passes a Context on its stack to
 * browseCallback, which builds the box and then puts browserProcedure in front of the browser's
 * own window procedure. From then on tree selections fill the box through the callback, while
 * typing and OK reach browserProcedure. acceptTyped checks the text on OK and is what stores it in
 * the chooser's `path`.
 */
#include "ui/folder_chooser.h"

#include <shlobj.h>

#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/folder_path.h"
#include "ui/message_box.h"

namespace kv::ui {

namespace {

// Ids of the browser's own controls (the same in every version of the shell).
constexpr int kBrowserTreeId = 0x3741;
constexpr int kBrowserStatusId = 0x3743;

const char kContextProperty[] = "kv.chooser";

// Lives on run()'s stack, which is long enough because SHBrowseForFolderW returns only after the
// browser window is gone.
struct Context {
    FolderChooser* chooser;
    HWND dialog = nullptr;
    HWND box = nullptr;
    WNDPROC previous = nullptr;
    bool settingBox = false;  // the box is being filled from the tree
};

void enableOk(Context& c, bool enable) {
    SendMessageW(c.dialog, BFFM_ENABLEOK, 0, enable ? 1 : 0);
}

// OK pressed: true when the typed path may close the browser.
bool acceptTyped(Context& c) {
    // The checks go from cheap to lasting: form first, then existence, then creation. Every false
    // return leaves `path` untouched and the browser open for another try.
    const std::string typed = windowText(c.box);
    if (!isValidFolderPath(typed)) {
        messageBox(c.dialog, invalidFolderText(typed, c.chooser->messages), MB_OK | MB_ICONEXCLAMATION);
        SetFocus(c.box);
        return false;
    }
    if (!platform().folderExists(typed)) {
        if (messageBox(c.dialog, missingFolderText(typed, c.chooser->messages), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
        if (!createFolderLevels(typed)) {
            messageBox(c.dialog, cannotCreateFolderText(typed, c.chooser->messages), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    c.chooser->path = typed;
    return true;
}

// Returning 0 for a refused OK keeps the click from the browser's own procedure, which would close
// the window. An accepted OK falls through to it.
LRESULT CALLBACK browserProcedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Context* c = static_cast<Context*>(GetPropA(hwnd, kContextProperty));
    if (!c) return DefWindowProcW(hwnd, msg, w, l);
    if (msg == WM_COMMAND) {
        // Changes made while settingBox is set skip the second branch, since browseCallback then
        // sets the OK state itself.
        if (LOWORD(w) == IDOK && HIWORD(w) == BN_CLICKED) {
            if (!acceptTyped(*c)) return 0;
        } else if (LOWORD(w) == kChooserPathBoxId && HIWORD(w) == EN_CHANGE && !c->settingBox) {
            enableOk(*c, GetWindowTextLengthW(c->box) > 0);
            return 0;
        }
    } else if (msg == WM_NCDESTROY) {
        // The last message a window gets. The property and the procedure are undone first, yet `c`
        // stays usable because the property held only a pointer to run()'s Context.
        RemovePropA(hwnd, kContextProperty);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c->previous));
        return CallWindowProcW(c->previous, hwnd, msg, w, l);
    }
    return CallWindowProcW(c->previous, hwnd, msg, w, l);
}

// The box takes the status line's place, above the tree; without a status
// line it is made room for at the top of the tree.
void addPathBox(Context& c) {
    HWND tree = GetDlgItem(c.dialog, kBrowserTreeId);
    HWND status = GetDlgItem(c.dialog, kBrowserStatusId);
    RECT r;
    const int boxHeight = 20;
    if (status) {
        GetWindowRect(status, &r);
        ShowWindow(status, SW_HIDE);
    } else if (tree) {
        GetWindowRect(tree, &r);
    } else {
        // Turned into screen coordinates like the two window rectangles above, so that one
        // conversion below serves all three cases.
        GetClientRect(c.dialog, &r);
        MapWindowPoints(c.dialog, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    MapWindowPoints(nullptr, c.dialog, reinterpret_cast<POINT*>(&r), 2);
    RECT treeRect = {};
    if (tree) {
        GetWindowRect(tree, &treeRect);
        MapWindowPoints(nullptr, c.dialog, reinterpret_cast<POINT*>(&treeRect), 2);
        r.left = treeRect.left;
        r.right = treeRect.right;
    }
    int top = r.top;
    // With the tree's top at 60 and the status line's at 50 the gap is 10, less than 20: the box
    // goes to 60, and the tree starts at 84 and is 24 shorter. Without a status line the tree
    // always gives way.
    if (tree && (!status || treeRect.top - top < boxHeight)) {
        // Not enough room above the tree: the tree gives up its top.
        top = treeRect.top;
        SetWindowPos(tree, nullptr, treeRect.left, treeRect.top + boxHeight + 4, treeRect.right - treeRect.left,
                     treeRect.bottom - treeRect.top - boxHeight - 4, SWP_NOZORDER);
    }
    c.box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                            r.left, top, r.right - r.left, boxHeight, c.dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChooserPathBoxId)), nullptr, nullptr);
    // A new edit control starts with the system font; it takes the browser's instead.
    SendMessageW(c.box, WM_SETFONT, SendMessageW(c.dialog, WM_GETFONT, 0, 0), TRUE);
    SendMessageW(c.box, EM_LIMITTEXT, MAX_PATH - 1, 0);
    if (tree) SetWindowPos(c.box, tree, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // tab order: before the tree
}

int CALLBACK browseCallback(HWND dialog, UINT msg, LPARAM l, LPARAM data) {
    Context& c = *reinterpret_cast<Context*>(data);
    switch (msg) {
        case BFFM_INITIALIZED: {
            c.dialog = dialog;
            setWindowText(dialog, c.chooser->title);
            addPathBox(c);
            // Set before the procedure is replaced, because browserProcedure finds its Context,
            // and through it the previous procedure, by this property.
            SetPropA(dialog, kContextProperty, &c);
            c.previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(browserProcedure)));
            if (!c.chooser->path.empty())
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
                             reinterpret_cast<LPARAM>(WideText(c.chooser->path).get()));
            // The preselected folder may not exist yet: the box still shows it.
            c.settingBox = true;
            // Comes after the selection is sent, because a selection change rewrites the box and
            // could clear a path that does not exist yet.
            setWindowText(c.box, c.chooser->path);
            c.settingBox = false;
            enableOk(c, !c.chooser->path.empty());
            break;
        }
        case BFFM_SELCHANGED: {
            // A selection reported before the box is created has nothing to fill.
            if (!c.box) break;
            wchar_t wide[MAX_PATH] = L"";
            // A virtual folder has no path: the empty text then fails isDrivePath, so the box is
            // cleared and OK disabled.
            if (!SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(l), wide)) wide[0] = L'\0';
            const std::string path = narrowText(wide);
            const bool drive = isDrivePath(path);
            c.settingBox = true;
            setWindowText(c.box, drive ? path : std::string());
            c.settingBox = false;
            enableOk(c, drive);
            break;
        }
        default:
            break;
    }
    return 0;
}

}  // namespace

bool FolderChooser::run(HWND owner) {
    Context c;
    c.chooser = this;
    const std::string start = path;
    wchar_t display[MAX_PATH];
    const WideText widePrompt(prompt);
    BROWSEINFOW bi = {};
    bi.hwndOwner = owner;
    bi.pszDisplayName = display;
    bi.lpszTitle = widePrompt.get();
    // The status line is asked for because addPathBox hides it and uses its place.
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = browseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(&c);
    // The browser is a shell object: it needs the component library on this
    // thread (a second initialisation only counts up).
    const HRESULT com = CoInitialize(nullptr);
    LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
    // Only a successful CoInitialize is balanced, and that includes S_FALSE for a thread already
    // initialised.
    if (SUCCEEDED(com)) CoUninitialize();
    if (!chosen) {
        path = start;
        return false;
    }
    // The item list only tells that OK was pressed. Its folder is ignored, since the typed path
    // may differ from the selection, but the caller has to free it.
    CoTaskMemFree(chosen);
    return true;  // `path` holds what acceptTyped took
}

}  // namespace kv::ui
