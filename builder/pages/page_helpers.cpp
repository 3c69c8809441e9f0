/*
 * Wraps the Win32 calls that the builder's pages share: captions in the chosen language, pop-up
 * menus, filling of list views and combos, and a small modal prompt. Nothing is cached here; the
 * language is read from the shell's state at each call, so text already on screen keeps the
 * language it was given. List rows count from 0, but menu choices count from 1.
 */
#include "builder/pages/page_helpers.h"

#include <commctrl.h>

#include "builder/pages/pages_resource.h"
#include "builder/shell/shell_logic.h"
#include "common/dir_specifiers.h"
#include "ui/dialog.h"
#include "ui/message_box.h"

namespace kv::pages {

bool portuguese() { return shell::state().portuguese; }

// The parameter's trailing underscore keeps it from hiding portuguese(), which the body calls.
const char* pick(const char* english, const char* portuguese_) { return portuguese() ? portuguese_ : english; }

void applyCaptions(HWND window, const Caption* table, int count) {
    // English is the text already in the dialog template, so this cannot turn a Portuguese window
    // back.
    if (!portuguese()) return;
    for (int i = 0; i < count; ++i) SetDlgItemTextA(window, table[i].id, table[i].portuguese);
}

int popupMenu(HWND owner, const std::vector<const char*>& items) {
    HMENU menu = CreatePopupMenu();
    // Ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed. In filesMenu,
    // Delete Item is items[3] and comes back as 4.
    for (std::size_t i = 0; i < items.size(); ++i) AppendMenuA(menu, MF_STRING, i + 1, items[i]);
    POINT pt;
    GetCursorPos(&pt);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, owner, nullptr);
    DestroyMenu(menu);
    return chosen;
}

int filesMenu(HWND owner) {
    return popupMenu(owner, {pick("Add File", "Adicionar Arquivo"), pick("Add Directory", "Adicionar Diretorio"),
                             pick("Add URL", "Adicionar URL"), pick("Delete Item", "Apagar Item"),
                             pick("Rename Folder", "Renomear Pasta")});
}

void selectItemUnderCursor(HWND tree) {
    TVHITTESTINFO hit = {};
    GetCursorPos(&hit.pt);
    ScreenToClient(tree, &hit.pt);
    // A right click does not by itself move a tree's selection. Over empty space the hit test
    // gives null and the old selection stays.
    if (HTREEITEM it = TreeView_HitTest(tree, &hit)) TreeView_SelectItem(tree, it);
}

void addColumns(HWND owner, HWND list, const std::vector<std::pair<const char*, int>>& columns) {
    int index = 0;
    for (const auto& c : columns) {
        RECT r = {0, 0, c.second, 1};
        // Turns dialog units into pixels, which needs owner to be a dialog. With a font averaging
        // 8 pixels wide, 100 units become 100 * 8 / 4 = 200.
        MapDialogRect(owner, &r);
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(c.first);
        col.cx = r.right;
        SendMessageA(list, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&col));
    }
}

void makeCheckList(HWND list) {
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT r;
    GetClientRect(list, &r);
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    // Leaves room for the vertical scroll bar, so its appearance does not force a horizontal one:
    // 200 pixels less a 17 pixel bar gives 183.
    col.cx = r.right - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
}

int addRow(HWND list, const std::vector<std::string>& texts, int image) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>(texts.empty() ? "" : texts[0].c_str());
    item.iImage = image;
    // The other columns use the row returned here, not the one asked for, since a sorting list may
    // place the item elsewhere.
    const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (std::size_t c = 1; c < texts.size(); ++c) {
        LVITEMA sub = {};
        sub.iSubItem = static_cast<int>(c);
        sub.pszText = const_cast<char*>(texts[c].c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    }
    return row;
}

int selectedRow(HWND list) {
    // Searching from -1 includes row 0. The result is the first selected row, or -1 with none.
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void fillCombo(HWND combo, const std::vector<const char*>& items) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const char* s : items) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}

void fillSpecifiers(HWND combo) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // The install folder first, then the eleven groups, as the specifier list reads.
    SendMessageA(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(dirspec::kSpecifiers[dirspec::kInstallDirCode - 1].bracketed));
    // Codes count from 1 and the table from 0, so code 3 is entry 2; in an unsorted combo it lands
    // at index 3, after the install folder.
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dirspec::kSpecifiers[code - 1].bracketed));
}

std::string comboSelection(HWND combo) {
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return std::string();
    char text[512] = {};
    // The length excludes the terminating null: 511 characters fit, while 512 or more give an
    // empty string, the same result as no selection.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof text)) return std::string();
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

namespace {

class CAskText : public ui::Dialog {
public:
    CAskText(const char* caption, const char* label, std::string& text)
        : Dialog(IDD_ASK_TEXT), caption_(caption), label_(label), text_(text) {}

protected:
    bool onInit() override {
        setCaption(caption_);
        setItemText(IDC_ASK_LABEL, label_);
        applyCaptions(hwnd(), &kCancelCaption, 1);
        sendItem(IDC_ASK_TEXT, EM_LIMITTEXT, 259);
        focusItem(IDC_ASK_TEXT);
        // By the WM_INITDIALOG convention, false keeps the focus set above.
        return false;
    }
    bool onCommand(int id, int, HWND) override {
        if (id != IDOK) return false;
        // The caller's string is written only on OK, and an empty box is accepted too.
        text_ = itemText(IDC_ASK_TEXT);
        end(IDOK);
        return true;
    }

private:
    const char* caption_;
    const char* label_;
    std::string& text_;
};

}  // namespace

bool askText(HWND owner, const char* caption, const char* label, std::string& text) {
    CAskText ask(caption, label, text);
    return ask.runModal(owner) == IDOK;
}

void tell(HWND owner, const std::string& text) { ui::messageBox(owner, text, MB_OK | MB_ICONINFORMATION); }

}  // namespace kv::pages
