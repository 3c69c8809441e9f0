/*
 * Runs the check list of wizard pages with the selected row's properties, and a modal preview of a
 * row's picture. Row ticks and file box edits are written to the project's dialog record as their
 * notifications arrive; the restart, option and banner controls are bound to its fields in the
 * constructor. Selecting a row leads to showRow, which sets `selected_`, the row that the file
 * box, Browse and preview handlers act on. `filling_` is raised around the page's own writes to
 * the list and file box, so that the notifications they cause are not taken for edits.
 */
#include "builder/pages/dialog_boxes_page.h"

#include <commctrl.h>

#include "builder/pages/dialog_boxes_logic.h"
#include "builder/pages/dialog_boxes_resource.h"
#include "builder/pages/page_helpers.h"
#include "builder/pages/picture_view.h"
#include "builder/pages/pictures.h"
#include "builder/shell/shell_logic.h"
#include "ui/message_box.h"
#include "ui/open_file.h"
#include "ui/picture.h"

namespace kv::pages {

namespace {

constexpr Caption kCaptions[] = {
    {IDC_DB_RESTART_YES, "Yes", "Sim"},
    {IDC_DB_RESTART_NO, "No", "N\xE3o"},
    {IDC_DB_RESTART_LABEL, "Restart Computer:", "Reiniciar"},
    {IDC_DB_NAME_AND_COMPANY, "Name and Company", "Nome e Empresa:"},
    {IDC_DB_SHOW_README_OPTION, "Show option to run readme file", "Op\xE7\xE3o para ler o arquivo readme."},
    {IDC_DB_SHOW_PROGRAM_OPTION, "Show option to run the program", "Op\xE7\xE3o para executar o programa."},
    {IDC_DB_RUN_PROGRAM, "Run program", "Executar o programa."},
    {IDC_DB_RUN_README, "Run readme file", "Executar arquivo leia-me.txt"},
    {IDC_DB_CONFIGURE_TYPES, "Configure Types", "Configurar"},
    {IDC_DB_FULL_PREVIEW, "Full Preview", "Visualizar"},
    {IDC_DB_BROWSE, "Browse", "Procurar"},
};

// The full-size picture of a wizard page ("Dialog Box Preview").
class CDialogPreview : public ui::Dialog {
public:
    explicit CDialogPreview(int picture) : Dialog(IDD_DIALOG_PREVIEW), picture_(picture) {}

protected:
    // The bitmap is loaded here only to be measured and is deleted again; showPicture is given the
    // resource number. If loading or measuring fails, the window keeps its template size.
    bool onInit() override {
        // The window grows or shrinks to hold the picture at its own size.
        HBITMAP b = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(picture_), IMAGE_BITMAP, 0, 0, 0));
        BITMAP info = {};
        if (b && GetObjectA(b, sizeof info, &info)) {
            RECT margin = {6, 6, 0, 26};  // dialog units: the border and the OK row
            // Turns dialog units into pixels for this dialog's font, so from here on `margin` can
            // be added to bitmap sizes. The RECT serves as a set of margins, not as a rectangle.
            MapDialogRect(hwnd(), &margin);
            SetWindowPos(item(IDC_DP_PICTURE), nullptr, margin.left, margin.top, info.bmWidth, info.bmHeight,
                         SWP_NOZORDER);
            RECT client = {0, 0, info.bmWidth + 2 * margin.left, info.bmHeight + margin.top + margin.bottom};
            // Widens the wanted client area by caption and borders, which makes left and top
            // negative. The window size is therefore the difference of the edges, not `right` and
            // `bottom` alone.
            AdjustWindowRectEx(&client, GetWindowLongA(hwnd(), GWL_STYLE), FALSE, GetWindowLongA(hwnd(), GWL_EXSTYLE));
            SetWindowPos(hwnd(), nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                         SWP_NOZORDER | SWP_NOMOVE);
            RECT ok;
            GetWindowRect(item(IDOK), &ok);
            const int w = ok.right - ok.left, h = ok.bottom - ok.top;
            // Centres OK below the picture. A 400 pixel picture with margins of 9 and a 75 pixel
            // button puts it at (400 + 18 - 75) / 2 = 171.
            SetWindowPos(item(IDOK), nullptr, (info.bmWidth + 2 * margin.left - w) / 2,
                         info.bmHeight + margin.top + (margin.bottom - h) / 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        }
        if (b) DeleteObject(b);
        showPicture(item(IDC_DP_PICTURE), picture_);
        return true;
    }

private:
    int picture_;
};

class CDialogBoxesPage : public ui::Page {
public:
    explicit CDialogBoxesPage(project::Project& project)
        : Page(IDD_DIALOG_BOXES_PAGE), project_(project), dialog_(project.dialog) {
        // The index is the place in the `complete` array. Readme comes before program in both
        // pairs: 2 and 3 for showing the options, 4 and 5 for running.
        fields().check(IDC_DB_RESTART_YES, dialog_.complete[0]);
        fields().check(IDC_DB_RESTART_NO, dialog_.complete[1]);
        fields().check(IDC_DB_SHOW_README_OPTION, dialog_.complete[2]);
        fields().check(IDC_DB_SHOW_PROGRAM_OPTION, dialog_.complete[3]);
        fields().check(IDC_DB_RUN_README, dialog_.complete[4]);
        fields().check(IDC_DB_RUN_PROGRAM, dialog_.complete[5]);
        fields().check(IDC_DB_NO_BANNER, dialog_.topImageS);
        fields().text(IDC_DB_BANNER_FILE, dialog_.topImage, project::kPathSize);
    }
    ~CDialogBoxesPage() override {
        // Still null if onInit never ran.
        if (titleFont_) DeleteObject(titleFont_);
    }

protected:
    bool onInit() override {
        applyCaptions(hwnd(), kCaptions, sizeof kCaptions / sizeof kCaptions[0]);
        // A negative height asks for characters 11 pixels high, without the internal leading. The
        // page owns the font and deletes it in its destructor.
        titleFont_ = CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
        setItemFont(IDC_DB_TITLE, titleFont_);
        // Ticked by hand, because the constructor binds no field to this box.
        setChecked(IDC_DB_NAME_AND_COMPANY, true);
        fillList();
        Page::onInit();
        return true;
    }

    // The record may have been loaded or defaulted since the page was made:
    // the rows, the selected row's properties, the enabling and the preview.
    void onActivate() override {
        HWND list = item(IDC_DB_LIST);
        // Setting a check state sends LVN_ITEMCHANGED before the call returns. Without the flag,
        // onNotify would mark the project as changed just because the page was opened.
        filling_ = true;
        for (int row = 0; row < kDialogRows; ++row)
            ListView_SetCheckState(list, row, project::isOn(dialog_.page[row]));
        filling_ = false;
        if (selected_ < 0) {
            // Welcome selected, with the focus.
            ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            SetFocus(list);
        }
        // On the first activation the selection made above has normally called showRow(0) through
        // onNotify. Later activations change no selection, so this call is what refreshes the file
        // box from the record.
        showRow(selected_ < 0 ? 0 : selected_);
        // This and enableBanner read the check boxes, not the record, so the boxes must already
        // show the loaded values.
        enableRestartOptions();
        enableBanner();
    }

    bool onNotify(int id, NMHDR* header, LRESULT& result) override {
        if (id != IDC_DB_LIST || header->code != LVN_ITEMCHANGED) return Page::onNotify(id, header, result);
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(header);
        // The list view reports a change that applies to all items with index -1, which must not
        // be used as an index into `page`.
        if (n->iItem < 0 || n->iItem >= kDialogRows) return true;
        // The check box is the state image: its change is a tick or a clear.
        if ((n->uNewState ^ n->uOldState) & LVIS_STATEIMAGEMASK) {
            if (filling_) return true;
            // The new tick is read back from the list instead of being decoded from the state
            // bits.
            dialog_.page[n->iItem] = project::flagText(ListView_GetCheckState(item(IDC_DB_LIST), n->iItem) != 0);
            setChanged(true);
        }
        // Only the step from unselected to selected counts. When a row loses its selection nothing
        // happens, so the last row stays shown and editable.
        if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED)) showRow(n->iItem);
        return true;
    }

    bool onButtonClicked(int id) override {
        switch (id) {
            case IDC_DB_BROWSE: browseRowFile(); return true;
            case IDC_DB_BANNER_BROWSE: browseBanner(); return true;
            case IDC_DB_RESTART_YES:
            case IDC_DB_RESTART_NO: enableRestartOptions(); return true;
            case IDC_DB_SHOW_README_OPTION:
            // Comes up on every click, whether it ticks or clears the box.
            case IDC_DB_RUN_README: ui::messageBox(hwnd(), readmeNote(portuguese()), MB_OK | MB_ICONINFORMATION); return true;
            case IDC_DB_NO_BANNER: enableBanner(); return true;
            case IDC_DB_CONFIGURE_TYPES:
                if (runSetupTypeFiles(hwnd(), project_)) setChanged(true);
                return true;
            case IDC_DB_FULL_PREVIEW:
                // No row selected: nothing to show.
                if (selected_ >= 0) CDialogPreview(dialogRowPicture(kDialogRowTable[selected_].name)).runModal(hwnd());
                return true;
            default: return false;
        }
    }

    bool onPageCommand(int id, int code, HWND) override {
        if (id == IDC_DB_FILE && code == EN_CHANGE) {
            // EN_CHANGE also arrives when showRow fills the box. Unguarded, the project name shown
            // in place of an empty program folder would be stored as if typed.
            if (!filling_ && selected_ >= 0) {
                storeFileBox(dialog_, selected_, itemText(IDC_DB_FILE));
                setChanged(true);
            }
            return true;
        }
        return false;
    }

private:
    void fillList() {
        HWND list = item(IDC_DB_LIST);
        makeCheckList(list);
        // New items receive their first check state on insertion, which sends LVN_ITEMCHANGED too.
        filling_ = true;
        for (int row = 0; row < kDialogRows; ++row) {
            LVITEMA it = {};
            it.mask = LVIF_TEXT;
            it.iItem = row;
            // The structure's text pointer is not const, but inserting only reads the text.
            it.pszText = const_cast<char*>(kDialogRowTable[row].label);
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
        }
        filling_ = false;
    }

    void showRow(int row) {
        if (row < 0 || row >= kDialogRows) return;
        // Set before the controls are filled; this is the only assignment to `selected_`, and the
        // range check above keeps it a valid table index.
        selected_ = row;
        const DialogRow& r = kDialogRowTable[row];
        setItemText(IDC_DB_TITLE, rowTitle(row));
        setItemText(IDC_DB_INFORMATION, pick(r.english, r.portuguese));
        // Hiding everything first means that nothing depends on which row was shown before.
        for (int id : kRowSpecificControls) showItem(id, false);
        for (int id : rowControls(row)) showItem(id, true);
        if (rowHasFileBox(row)) {
            filling_ = true;
            setItemText(IDC_DB_FILE, fileBoxText(dialog_, row, shell::state().projectName));
            filling_ = false;
        }
        showPicture(item(IDC_DB_PREVIEW), dialogRowPicture(r.name));
    }

    // Restart "Yes" greys the after-setup boxes, keeping their ticks.
    void enableRestartOptions() {
        // Only "Yes" is looked at, so the boxes are also enabled when neither answer is ticked.
        const bool restart = isChecked(IDC_DB_RESTART_YES);
        for (int id : kGreyedByRestart) enableItem(id, !restart);
    }

    void enableBanner() {
        const bool none = isChecked(IDC_DB_NO_BANNER);
        enableItem(IDC_DB_BANNER_FILE, !none);
        enableItem(IDC_DB_BANNER_BROWSE, !none);
    }

    // A chosen picture of another size than the setup window shows it in
    // gets a note; Cancel empties the box.
    bool browse(int box, const char* filter, const char* defaultExt, const PictureSize* shown) {
        std::string path;
        const bool chosen = ui::openFile(hwnd(), filter, defaultExt, path);
        // `filling_` is left down, so for the row's file box this write reaches onPageCommand,
        // which stores the path and marks the change.
        setItemText(box, path);
        if (!chosen || !shown) return chosen;
        ui::Picture picture;
        // A picture that cannot be loaded counts as 0 x 0, for which stretchNote gives no note.
        const PictureSize actual = picture.load(path) ? PictureSize{picture.size().cx, picture.size().cy}
                                                      : PictureSize{0, 0};
        const std::string note = stretchNote(actual, *shown);
        if (!note.empty()) ui::messageBox(hwnd(), note, MB_OK | MB_ICONINFORMATION);
        return true;
    }

    void browseRowFile() {
        const char* filter = rowBrowseFilter(selected_);
        // Also returns while `selected_` is -1, so the table lookup below has a valid index.
        if (!filter) return;
        const bool bitmap = kDialogRowTable[selected_].properties == RowProperties::LeftBitmap;
        // Text files pass no picture size, which makes browse skip the measuring.
        browse(IDC_DB_FILE, filter, bitmap ? nullptr : "*.txt", bitmap ? &kLeftBitmapSize : nullptr);
    }

    void browseBanner() { browse(IDC_DB_BANNER_FILE, kBitmapFilter, nullptr, &kBannerSize); }

    project::Project& project_;
    // Refers into `project_`, so edits take effect in the project at once and the project must
    // outlive the page.
    project::Dialog& dialog_;
    HFONT titleFont_ = nullptr;
    // -1 until the page is first activated, after which it is never negative again.
    int selected_ = -1;     // the row whose properties are shown
    bool filling_ = false;  // the page itself sets the list or the file box
};

}  // namespace

// The page class is local to this source, so other code gets it only through here, as a ui::Page
// that the caller owns.
std::unique_ptr<ui::Page> createDialogBoxesPage(project::Project& project) {
    return std::unique_ptr<ui::Page>(new CDialogBoxesPage(project));
}

}  // namespace kv::pages
