/*
 * Connects the build settings dialog to the project's build data. The constructor binds most
 * controls to their stored values, while the media type is handled by hand: onActivate selects its
 * row and onNotify stores a new choice. A choice by the user also resets the size and the compress
 * tick, but showing the stored type must not, and showing_ tells the two apart.
 */
#include "builder/pages/build_settings_page.h"

#include <commctrl.h>

#include "builder/pages/build_settings_logic.h"
#include "builder/pages/build_settings_resource.h"
#include "builder/pages/picture_view.h"
#include "builder/shell/shell_logic.h"
#include "ui/help_view.h"

namespace kv::pages {
namespace {

constexpr const char* kSizes[] = {"3 1/2'' High Density Floppy (1.44 MB)", "Zip Disk (100 MB)",
                                  "3 1/2'' Super LS-120 Diskette (120 MB)"};
struct Caption {
    int id;
    const char* portuguese;
};
// The captions are single-byte text: in Windows-1252, \xE7 and \xE3 are c with cedilla and a with
// tilde. A hex escape runs on through every hex digit after it; here the "o" ends it, but a letter
// from a to f would be swallowed.
constexpr Caption kPortuguese[] = {
    {IDC_BS_MEDIA_GROUP, "Tipo de Midia"},
    {IDC_BS_SIZE_GROUP, "Tamanho da Midia e Propriedades"},
    {IDC_BS_SIZE_LABEL, "Tamanho da Midia"},
    {IDC_BS_AUTORUN, "Criar Autorun.inf"},
    {IDC_BS_COMPRESS, "Compactar Midia"},
    {IDC_BS_GLIMWRIGHT, "Incluir Glimwright"},
    {IDC_BS_WELCOME_LABEL, "Projeto de boas-vindas:"},
    {IDC_BS_STYLE_GROUP, "Estilos de Instala\xE7\xE3o"},
    {IDC_BS_HELP, "Sobre Estilos de Instala\xE7\xE3o"},
};

class CBuildSettingsPage : public ui::Page {
public:
    explicit CBuildSettingsPage(project::Project& project) : Page(IDD_BUILD_SETTINGS_PAGE), build_(project.build) {
        fields().combo(IDC_BS_SIZE, build_.mediaSize, project::kValueSize);
        fields().combo(IDC_BS_STYLE, build_.style, project::kValueSize);
        fields().check(IDC_BS_AUTORUN, build_.autorun);
        fields().check(IDC_BS_COMPRESS, build_.compress);
        fields().check(IDC_BS_GLIMWRIGHT, build_.glimwright, {IDC_BS_WELCOME, IDC_BS_WELCOME_LABEL});
        fields().combo(IDC_BS_WELCOME, build_.welcome, project::kValueSize);
    }

protected:
    bool onInit() override {
        if (shell::state().portuguese)
            for (const Caption& c : kPortuguese) setItemText(c.id, c.portuguese);
        for (const char* s : kSizes) SendDlgItemMessageA(hwnd(), IDC_BS_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        for (const char* s : kStyleNames)
            SendDlgItemMessageA(hwnd(), IDC_BS_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // The welcome designer keeps its projects in the install folder.
        for (const std::string& name : welcomeProjects(shell::state().installFolder))
            SendDlgItemMessageA(hwnd(), IDC_BS_WELCOME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        HWND list = item(IDC_BS_MEDIA);
        HIMAGELIST icons = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, kMediaTypes, 0);
        // Image i belongs to row i, so the icon resource ids must run on from IDI_MEDIA_SINGLE
        // without gaps, in the order of kMediaRows.
        for (int i = 0; i < kMediaTypes; ++i)
            ImageList_AddIcon(icons, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MEDIA_SINGLE + i)));
        // The list view destroys this image list along with itself unless it has the
        // LVS_SHAREIMAGELISTS style, which is why the page does not keep the handle.
        ListView_SetImageList(list, icons, LVSIL_NORMAL);
        for (int i = 0; i < kMediaTypes; ++i) {
            LVITEMA it = {};
            it.mask = LVIF_TEXT | LVIF_IMAGE;
            it.iItem = i;
            it.iImage = i;
            // The cast is needed because the same structure also serves for reading text back;
            // inserting an item only reads the string.
            it.pszText = const_cast<char*>(kMediaRows[i].name);
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
        }
        Page::onInit();
        return true;
    }

    // The stored media type selected and its row's enabling (the stored
    // size and ticks as loaded); the picture of the stored style.
    void onActivate() override {
        const int row = mediaIndex(build_.mediaType);
        // Writing the name back replaces an empty or unknown type with "Package", so the stored
        // value agrees with the row shown.
        build_.mediaType = kMediaRows[row].name;
        showing_ = true;
        // The list view sends LVN_ITEMCHANGED before this call returns. Without showing_ set
        // around it, onNotify would take the selection for a user's choice, overwrite the stored
        // size and tick with the row's defaults and mark the page as changed.
        ListView_SetItemState(item(IDC_BS_MEDIA), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        showing_ = false;
        enableFor(kMediaRows[row]);
        showStylePicture();
    }

    bool onNotify(int id, NMHDR* header, LRESULT& result) override {
        if (id != IDC_BS_MEDIA || header->code != LVN_ITEMCHANGED) return Page::onNotify(id, header, result);
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(header);
        // Moving from one row to another reports both the row that loses the selection and the one
        // that gains it. Only the step from unselected to selected counts; mere focus changes end
        // here too.
        if (showing_ || !(n->uNewState & LVIS_SELECTED) || (n->uOldState & LVIS_SELECTED)) return true;
        // An index of -1 stands for a change to all items at once and names no row in the table.
        if (n->iItem < 0 || n->iItem >= kMediaTypes) return true;
        const MediaRow& r = kMediaRows[n->iItem];
        build_.mediaType = r.name;
        // Picking "CD-ROM", for example, puts "650" in the size box and clears the compress tick;
        // enableFor then locks the size box but leaves compress usable.
        setItemText(IDC_BS_SIZE, r.sizeText);
        setChecked(IDC_BS_COMPRESS, r.compressChecked);
        enableFor(r);
        setChanged(true);
        return true;
    }

    bool onPageCommand(int id, int code, HWND) override {
        if (id == IDC_BS_STYLE && code == CBN_SELCHANGE) {
            showStylePicture();
            return true;
        }
        return false;
    }

    bool onButtonClicked(int id) override {
        if (id != IDC_BS_HELP) return false;
        ui::showHelpDialog(hwnd(), shell::state().installFolder + "\\html\\aboutstyles.htm", "Help About Styles",
                           nullptr, shell::state().portuguese);
        return true;
    }

private:
    // Changes only what can be edited, never the values, so onActivate can call it without
    // disturbing the stored size and tick.
    void enableFor(const MediaRow& r) {
        enableItem(IDC_BS_SIZE, r.sizeEnabled);
        enableItem(IDC_BS_COMPRESS, r.compressEnabled);
    }

    // The style's picture stretched to the frame.
    void showStylePicture() { showPicture(item(IDC_BS_PICTURE), stylePicture(itemText(IDC_BS_STYLE))); }

    // Refers into the project given to the constructor, so that project must outlive the page.
    project::Build& build_;
    bool showing_ = false;  // the page itself selects the stored type
};

}  // namespace

std::unique_ptr<ui::Page> createBuildSettingsPage(project::Project& project) {
    return std::unique_ptr<ui::Page>(new CBuildSettingsPage(project));
}

}  // namespace kv::pages
