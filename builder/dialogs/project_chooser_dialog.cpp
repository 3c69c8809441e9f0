// The project chooser, dialog 176: the projects of the install folder, open
// one, start a new one, delete one; the main window runs while it hides.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "builder/dialogs/dialogs.h"
#include "builder/dialogs/dialogs_resource.h"
#include "builder/dialogs/project_list.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/header_band.h"

namespace kv::dialogs {

namespace {

// One language's labels. kChooserTexts fills the fields by position, so a new or moved field has
// to change in both of its entries too.
struct ChooserTexts {
    const char* title;
    const char* subtitle;
    const char* newProject;
    const char* help;
    const char* cancel;
    const char* projectColumn;
    const char* descriptionColumn;
    const char* deleteProject;
};
// Entry 0 is English, entry 1 Portuguese. The escapes are single bytes of the ANSI code page, to
// suit the A-suffixed calls; an escape swallows every hex digit after it, so the letter that
// follows one must not be 0-9 or a-f.
const ChooserTexts kChooserTexts[2] = {
    {"Welcome to Corvantis Kestrova 2002",
     "Select your project below or click 'New Project' to create a new installation.", "New Project", "Help",
     "Cancel", "Project", "Description", "Delete Project"},
    {"Bem Vindo ao Kestrova", "Selecione seu projeto abaixo ou clique 'Novo Projeto'", "Novo Projeto", "Ajuda",
     "Cancelar", "Projeto", "Descri\xe7\xe3o", "Excluir Projeto"},
};

constexpr int kColumnWidth = 250;

// Modal dialog over the rows of readProjectList. The rows themselves are not kept: the list view
// holds the only copy, and opening or deleting reads the name back from the selected row.
class CProjectChooser : public ui::Dialog {
public:
    CProjectChooser(const DialogsContext& context, ChooserHost& host)
        : Dialog(IDD_PROJECT_CHOOSER, context.module), context_(context), host_(host),
          texts_(kChooserTexts[context.portuguese ? 1 : 0]) {}

protected:
    // initList() has to come before fill(): the rows refer to icon 0 and to a second column, which
    // must exist by then.
    bool onInit() override {
        band_.attach(hwnd(), IDC_CHOOSER_BAND, IDC_CHOOSER_TITLE, IDC_CHOOSER_SUBTITLE);
        band_.alsoOnBand(IDC_CHOOSER_ANIMATION);
        setItemText(IDC_CHOOSER_TITLE, texts_.title);
        setItemText(IDC_CHOOSER_SUBTITLE, texts_.subtitle);
        setItemText(IDC_CHOOSER_NEW, texts_.newProject);
        setItemText(IDC_CHOOSER_HELP, texts_.help);
        setItemText(IDCANCEL, texts_.cancel);
        // The animation is a resource, so the control needs the module that holds it; without one
        // in the context the running program's own is used.
        HINSTANCE module = context_.module ? context_.module : GetModuleHandleA(nullptr);
        SendMessageA(item(IDC_CHOOSER_ANIMATION), ACM_OPENA, reinterpret_cast<WPARAM>(module),
                     reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(IDR_BUILDER_AVI)));
        // A repeat count of -1 loops without end; frames run from 0 in the low word to -1, the
        // last frame, in the high word.
        SendMessageA(item(IDC_CHOOSER_ANIMATION), ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1));
        initList();
        fill();
        return true;
    }

    // Handles the two buttons and the delete command of the popup menu. Any other id, IDCANCEL
    // among them, is reported as not handled.
    bool onCommand(int id, int code, HWND control) override {
        switch (id) {
            case IDC_CHOOSER_NEW:
                newProject();
                return true;
            case IDC_CHOOSER_HELP:
                platform().shellOpen(context_.installFolder + "\\kestrova.chm", "", context_.installFolder,
                                     ShowMode::Normal);
                return true;
            case ID_CHOOSER_DELETE:
                deleteSelected();
                return true;
            default:
                return false;
        }
    }

    bool onNotify(int id, NMHDR* header, LRESULT& result) override {
        if (id != IDC_CHOOSER_LIST) return false;
        if (header->code == NM_DBLCLK) {
            openSelected();
            return true;
        }
        if (header->code == NM_RCLICK) {
            showListMenu();
            return true;
        }
        return false;
    }

    HBRUSH onColor(HDC dc, HWND control, UINT message) override { return band_.color(dc, control); }

private:
    HWND list() const { return item(IDC_CHOOSER_LIST); }

    void initList() {
        ui::listViewInit(list(), LVS_EX_FULLROWSELECT);
        const char* titles[2] = {texts_.projectColumn, texts_.descriptionColumn};
        for (int i = 0; i < 2; ++i) {
            LVCOLUMNA c = {};
            c.mask = LVCF_WIDTH | LVCF_TEXT;
            c.cx = kColumnWidth;
            // The structure wants a non-const pointer, but inserting a column only reads the text.
            c.pszText = const_cast<char*>(titles[i]);
            SendMessageA(list(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
        }
        // Every row carries the small icon the shell shows for a project file.
        SHFILEINFOA info = {};
        // SHGFI_USEFILEATTRIBUTES makes the shell go by the extension alone, so no file named
        // "project.psi" has to exist.
        SHGetFileInfoA("project.psi", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON);
        HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
        // The image list takes its own copy of the icon, so the handle the shell gave us is ours
        // to destroy. Without an icon the list stays empty.
        if (info.hIcon) {
            ImageList_AddIcon(images, info.hIcon);
            DestroyIcon(info.hIcon);
        }
        SendMessageA(list(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    }

    // The list read afresh from the install folder.
    void fill() {
        // fill() runs again after each return from the main window; without this the old rows
        // would stay and every project would show twice.
        SendMessageA(list(), LVM_DELETEALLITEMS, 0, 0);
        const std::vector<ProjectRow> rows = readProjectList(context_.installFolder);
        for (const ProjectRow& row : rows) {
            LVITEMA it = {};
            it.mask = LVIF_TEXT | LVIF_IMAGE;
            // The current count as position appends the row, which keeps the order readProjectList
            // chose.
            it.iItem = ui::listViewCount(list());
            it.pszText = const_cast<char*>(row.name.c_str());
            it.iImage = 0;
            // The description goes to the index the control reports, not to the one asked for,
            // since the control decides where the row lands.
            const int index = static_cast<int>(SendMessageA(list(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
            LVITEMA sub = {};
            sub.iSubItem = 1;
            sub.pszText = const_cast<char*>(row.description.c_str());
            SendMessageA(list(), LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        }
    }

    // Searching from -1 includes row 0. The result is -1 when nothing is selected, which the
    // callers test for.
    int selectedRow() const {
        return static_cast<int>(SendMessageA(list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }

    void openSelected() {
        const int row = selectedRow();
        if (row < 0) return;
        const std::string name = ui::listViewText(list(), row);
        // A file called just ".psi" is listed with an empty name; it is not opened.
        if (name.empty()) return;
        runMainWindow(projectFilePath(context_.installFolder, name), nullptr);
    }

    void newProject() {
        NewProjectResult created;
        if (!runNewProjectDialog(hwnd(), context_, created)) return;  // Cancel changes nothing
        // The second argument tells the host that the project is new; openSelected passes null
        // there.
        runMainWindow(created.path, &created);
    }

    // Hidden while the main window runs; then the end check.
    void runMainWindow(const std::string& path, const NewProjectResult* created) {
        show(false);
        // The call returns when the main window is done. False from the host closes the chooser as
        // well, true brings it back.
        const bool backToChooser = host_.runMainWindow(path, created);
        if (!backToChooser) {
            end(IDCANCEL);
            return;
        }
        show(true);
        // Projects may have been added, removed or given another description meanwhile, so the
        // folder is read again.
        fill();
        SetForegroundWindow(hwnd());
    }

    // The chosen command is posted to this dialog, so deleteSelected runs from onCommand after
    // this method has returned and the menu is gone.
    void showListMenu() {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, ID_CHOOSER_DELETE, texts_.deleteProject);
        POINT at;
        GetCursorPos(&at);
        // The command arrives as WM_COMMAND, as any menu's does.
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
        // A popup menu that belongs to no window is not freed by the system.
        DestroyMenu(menu);
    }

    void deleteSelected() {
        const int row = selectedRow();
        if (row < 0) return;
        // A file that cannot be deleted leaves the list all the same.
        deleteProjectFile(context_.installFolder, ui::listViewText(list(), row));
        SendMessageA(list(), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    }

    // References, not copies: the caller's context and host must outlive the dialog. texts_ points
    // into the constant table.
    const DialogsContext& context_;
    ChooserHost& host_;
    const ChooserTexts& texts_;
    ui::HeaderBand band_;
};

}  // namespace

// The common controls are set up first, as the dialog cannot create its list and animation before
// their window classes are registered. The temporary chooser lives until runModal returns.
void runProjectChooser(HWND owner, const DialogsContext& context, ChooserHost& host) {
    ui::initCommonControls();
    CProjectChooser(context, host).runModal(owner);
}

}  // namespace kv::dialogs
