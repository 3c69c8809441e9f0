/*
 * Edits parts of the project in place through dialog pages, with a list or tree as the view of the
 * project's vectors. The pages built on CRowsPage share its flow: rows are shown on the first
 * activation, then the add button and the right-click menu change one vector element and one list
 * row together, so row n must stay element n. The INI page instead rebuilds its tree after an add,
 * a rename or a delete, because its nodes carry vector indexes. The requirements page just binds
 * fields. filling_ marks changes made by the code itself, so that their notifications are not
 * stored as user edits.
 */
#include "builder/pages/list_pages.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>

#include "builder/pages/content_logic.h"
#include "builder/pages/page_helpers.h"
#include "builder/pages/pages_resource.h"
#include "platform/platform.h"

namespace kv::pages {

namespace {

constexpr const char* kStartInNeedsSpecifier =
    "The default 'Start in' directory, must have one of directory specifiers.\ni.e.: <Program Files>,<Install Dir>..";
constexpr const char* kStartInNeedsSpecifierPt =
    "O diretorio 'Funcionando em' precisa ter um Especificador de Diretorio.\nExemplo: <Program Files>,<Install Dir>..";
constexpr const char* kTooManyShortcuts = "A project holds at most 255 shortcuts. The shortcut was not added.";
constexpr const char* kTooManyIni = "A project holds at most 255 INI entries and INI files. Nothing was added.";
constexpr const char* kTooManyRegFiles = "The compact setup opens at most 100 files. The file was not added.";
constexpr const char* kCreateIniFirst = "Please create a INI File first";
constexpr const char* kChooseIniFile = "Please choose a valid INI file";
constexpr const char* kNewIniFile = "NewFile.ini";

int deleteItemMenu(HWND owner) { return popupMenu(owner, {pick("Delete Item", "Apagar Item")}); }

const Caption kIniCaptions[] = {
    {IDC_INI_TARGET_LABEL, "Target:", "Alvo:"},
    {IDC_INI_SECTION_LABEL, "Section:", "Se\xE7\xE3o:"},
    {IDC_INI_KEYWORD_LABEL, "Keyword:", "Chave:"},
    {IDC_INI_VALUE_LABEL, "Value:", "Valor:"},
    {IDC_INI_ADD, "Add to List", "Adicionar"},
};

const Caption kRequirementCaptions[] = {
    {IDC_REQ_MEMORY_GROUP, "Memory (RAM)", "Memoria (RAM)"},
    {IDC_REQ_MEMORY_LABEL, "Show message, if RAM smaller than", "Mostra mensagem se a memoria \xE9 menor que"},
    {IDC_REQ_MEMORY_MESSAGE_LABEL, "Message:", "Mensagem:"},
    {IDC_REQ_DEPTH_GROUP, "Color-depth", "Cores"},
    {IDC_REQ_DEPTH_LABEL, "Show message, if depth smaller than", "Mostra mensagem se as cores forem menores que:"},
    {IDC_REQ_DEPTH_MESSAGE_LABEL, "Message:", "Mensagem:"},
    {IDC_REQ_RESOLUTION_GROUP, "Screen Resolution", "Resolu\xE7\xE3o:"},
    {IDC_REQ_RESOLUTION_LABEL, "Show message, if screen size is smaller than", "Mostra mensagem se a resolu\xE7\xE3o for menor"},
    {IDC_REQ_RESOLUTION_MESSAGE_LABEL, "Message:", "Mensagem:"},
    {IDC_REQ_PLATFORMS_LABEL, "Windows Requeriments", "Sistema Necess\xE1rio:"},
};

// Taking the table by reference lets the compiler deduce its length, so a row added to a caption
// table needs no count changed elsewhere.
template <std::size_t N>
void captions(HWND window, const Caption (&table)[N]) {
    applyCaptions(window, table, static_cast<int>(N));
}

// Adds the small icon for a path to the image list and returns its index, or -1 when there is
// none. SHGFI_USEFILEATTRIBUTES makes the shell go by the name alone, so the file need not exist
// on this machine. The image list keeps its own copy, so the icon handle is destroyed here.
int shellIcon(HIMAGELIST list, const std::string& path) {
    SHFILEINFOA info = {};
    if (!SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                        SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) ||
        !info.hIcon)
        return -1;
    const int index = ImageList_AddIcon(list, info.hIcon);
    DestroyIcon(info.hIcon);
    return index;
}

}  // namespace

// --- the rows pages ----------------------------------------------------------------

CRowsPage::CRowsPage(const RowsShape& shape, project::Project& project)
    : Page(shape.templateId), project_(project), shape_(shape) {}

bool CRowsPage::onInit() {
    Page::onInit();
    applyCaptions(hwnd(), shape_.captions.data(), static_cast<int>(shape_.captions.size()));
    SendMessageA(list(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, shape_.listStyle);
    std::vector<std::pair<const char*, int>> columns;
    for (const RowsShape::Column& c : shape_.columns) columns.push_back({pick(c.english, c.portuguese), c.width});
    addColumns(hwnd(), list(), columns);
    initControls();
    return true;
}

// The rows are added once, since add() and deleteRow() keep them current afterwards. refresh()
// runs on every activation, because the choices it offers can come from the file list, which other
// pages change.
void CRowsPage::onActivate() {
    if (!shown_) {
        shown_ = true;
        for (int row = 0; row < rowCount(); ++row) showRow(row);
    }
    refresh();
}

bool CRowsPage::onButtonClicked(int id) {
    if (id != shape_.addId) return false;
    add();
    return true;
}

bool CRowsPage::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id != shape_.listId) return false;
    if (header->code != NM_RCLICK) return onListNotify(header);
    // A row that cannot be removed here would have to be removed by editing
    // the project file by hand. The shortcuts list shares the files page's
    // menu; only Delete Item means something there.
    const bool remove = shape_.filesMenu ? filesMenu(hwnd()) == kFilesMenuDelete : deleteItemMenu(hwnd()) == 1;
    if (remove) deleteRow(selectedRow(list()));
    result = TRUE;
    return true;
}

void CRowsPage::deleteRow(int row) {
    // Guards the erase in the derived page: with three rows, -1 and 3 are both refused, and
    // neither the project nor the list changes.
    if (row < 0 || row >= rowCount()) return;
    eraseRow(row);
    SendMessageA(list(), LVM_DELETEITEM, row, 0);
    setChanged(true);
}

// --- folder and icons ------------------------------------------------------------

const RowsShape kFolderShape = {
    IDD_FOLDER_PAGE, IDC_FOLDER_LIST, IDC_FOLDER_ADD, LVS_EX_FULLROWSELECT,
    {{"Description", "Description", 200}, {"Folder", "Folder", 120}, {"Show", "Show", 120},
     {"Run Command", "Run Command", 200}, {"Start in", "Start in", 200}},
    {{IDC_FOLDER_PROGRAM_LABEL, "Program:", "Programa:"},
     {IDC_FOLDER_DESCRIPTION_LABEL, "Description:", "Descri\xE7\xE3o:"},
     {IDC_FOLDER_FOLDER_LABEL, "Folder:", "Pasta:"},
     {IDC_FOLDER_SHOW_LABEL, "Show Window:", "Visualizar:"},
     {IDC_FOLDER_STARTIN_LABEL, "Start in:", "Funcionando em:"},
     {IDC_FOLDER_ADD, "Add", "Adicionar"}},
    true,
};

CFolderPage::CFolderPage(project::Project& project) : CRowsPage(kFolderShape, project) {}

void CFolderPage::initControls() {
    // Must exist before the first showRow(), which adds an icon to it; onInit() runs this step
    // before onActivate() shows the rows.
    images_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 16);
    // The list owns the image list (it is not shared).
    SendMessageA(list(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
    fillCombo(item(IDC_FOLDER_FOLDER), {"Programs Menu Folder", "Start Menu Folder", "Desktop Folder",
                                        "Startup Folder", "Active Desktop Folder", "Favorites Folder"});
    fillCombo(item(IDC_FOLDER_SHOW), {"Normal", "Minimized", "Maximized"});
    fillSpecifiers(item(IDC_FOLDER_STARTIN));
    setItemText(IDC_FOLDER_FILTER, "*.*");
    // One less than kValueSize, which leaves room for the terminator within that size.
    sendItem(IDC_FOLDER_DESCRIPTION, EM_LIMITTEXT, project::kValueSize - 1);
}

std::vector<std::string> CFolderPage::sources() const {
    std::vector<std::string> out;
    for (const project::FileEntry& e : project_.files.entries) out.push_back(e.source);
    return out;
}

void CFolderPage::fillPrograms(const std::vector<std::string>& programs) {
    HWND box = item(IDC_FOLDER_PROGRAM);
    const std::string typed = itemText(IDC_FOLDER_PROGRAM);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& p : programs) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
    setItemText(IDC_FOLDER_PROGRAM, typed);
}

int CFolderPage::rowCount() const { return static_cast<int>(project_.folder.shortcuts.size()); }

void CFolderPage::showRow(int row) {
    const project::Shortcut& s = project_.folder.shortcuts[static_cast<std::size_t>(row)];
    // The texts must follow the order of kFolderShape's columns: description, folder, show,
    // command, start in. The icon comes from the target's name, and a target without one gets
    // image index -1.
    addRow(list(), {s.name, s.folder, s.show, s.target, s.startIn}, shellIcon(images_, s.target));
}

void CFolderPage::eraseRow(int row) { project_.folder.shortcuts.erase(project_.folder.shortcuts.begin() + row); }

// Offers the whole file list again on each activation, whatever the filter box holds; the filter
// takes effect when that box next loses the focus. The text typed in the program box survives
// both.
void CFolderPage::refresh() {
    std::vector<std::string> programs = sources();
    programs.push_back(platform().currentFolder() + "\\unsow.exe");
    fillPrograms(programs);
}

void CFolderPage::add() {
    project::Shortcut s;
    s.target = itemText(IDC_FOLDER_PROGRAM);
    s.name = itemText(IDC_FOLDER_DESCRIPTION);
    s.folder = comboSelection(item(IDC_FOLDER_FOLDER));
    s.show = comboSelection(item(IDC_FOLDER_SHOW));
    s.startIn = itemText(IDC_FOLDER_STARTIN);
    if (!s.complete()) return;
    // Tested before the push, so the list can reach kMaxShortcuts but not pass it. A refused or
    // incomplete shortcut leaves the typed values in the controls.
    if (project_.folder.shortcuts.size() >= static_cast<std::size_t>(project::kMaxShortcuts)) {
        tell(hwnd(), kTooManyShortcuts);
        return;
    }
    project_.folder.shortcuts.push_back(s);
    showRow(rowCount() - 1);
    setItemText(IDC_FOLDER_PROGRAM, "");
    setItemText(IDC_FOLDER_DESCRIPTION, "");
    sendItem(IDC_FOLDER_FOLDER, CB_SETCURSEL, static_cast<WPARAM>(-1));
    sendItem(IDC_FOLDER_SHOW, CB_SETCURSEL, static_cast<WPARAM>(-1));
    setItemText(IDC_FOLDER_STARTIN, "");
    setChanged(true);
}

void CFolderPage::checkStartIn() {
    if (startInAccepted(itemText(IDC_FOLDER_STARTIN))) return;
    tell(hwnd(), pick(kStartInNeedsSpecifier, kStartInNeedsSpecifierPt));
    setItemText(IDC_FOLDER_STARTIN, kInstallDir);
}

bool CFolderPage::onPageCommand(int id, int code, HWND) {
    if (id == IDC_FOLDER_FILTER && code == EN_KILLFOCUS) {
        fillPrograms(filterSources(sources(), itemText(IDC_FOLDER_FILTER)));
        return true;
    }
    // Picking a program from the list resets "Start in" to the install directory, replacing what
    // was there. Typing a program raises no CBN_SELCHANGE, so it leaves "Start in" alone.
    if (id == IDC_FOLDER_PROGRAM && code == CBN_SELCHANGE) {
        setItemText(IDC_FOLDER_STARTIN, kInstallDir);
        return true;
    }
    if (id == IDC_FOLDER_STARTIN && code == CBN_KILLFOCUS) {
        checkStartIn();
        return true;
    }
    return false;
}

// --- environment variables ----------------------------------------------------------

const RowsShape kEnvironmentShape = {
    IDD_ENVIRONMENT_PAGE, IDC_ENV_LIST, IDC_ENV_ADD, LVS_EX_FULLROWSELECT,
    {{"Name", "Nome", 170}, {"Value", "Valor", 170}, {"Type", "Tipo", 150}},
    {{IDC_ENV_NAME_LABEL, "Name:", "Nome:"},
     {IDC_ENV_VALUE_LABEL, "Value:", "Valor:"},
     {IDC_ENV_TYPE_LABEL, "Type", "Tipo"},
     {IDC_ENV_ADD, "Add", "Adicionar"}},
    false,
};

CEnvironmentPage::CEnvironmentPage(project::Project& project) : CRowsPage(kEnvironmentShape, project) {}

void CEnvironmentPage::initControls() {
    fillSpecifiers(item(IDC_ENV_VALUE));
    fillCombo(item(IDC_ENV_TYPE), {"System", "User"});
    sendItem(IDC_ENV_NAME, EM_LIMITTEXT, project::kValueSize - 1);
}

int CEnvironmentPage::rowCount() const { return static_cast<int>(project_.envir.vars.size()); }

void CEnvironmentPage::showRow(int row) {
    const project::EnvVar& v = project_.envir.vars[static_cast<std::size_t>(row)];
    addRow(list(), {v.name, v.value, v.scope});
}

void CEnvironmentPage::eraseRow(int row) { project_.envir.vars.erase(project_.envir.vars.begin() + row); }

void CEnvironmentPage::add() {
    project::EnvVar v;
    v.name = itemText(IDC_ENV_NAME);
    // The name box has a text limit set in initControls(), but the value combo has none, so its
    // text is cut to size here.
    v.value = project::cut(itemText(IDC_ENV_VALUE), project::kValueSize);
    v.scope = comboSelection(item(IDC_ENV_TYPE));
    if (!v.complete()) return;
    project_.envir.vars.push_back(v);
    showRow(rowCount() - 1);
    setItemText(IDC_ENV_NAME, "");
    setItemText(IDC_ENV_VALUE, "");
    sendItem(IDC_ENV_TYPE, CB_SETCURSEL, static_cast<WPARAM>(-1));
    setChanged(true);
}

// --- INI files --------------------------------------------------------------------

CIniPage::CIniPage(project::Project& project) : Page(IDD_INI_PAGE), project_(project) {}

bool CIniPage::onInit() {
    Page::onInit();
    captions(hwnd(), kIniCaptions);
    fillSpecifiers(item(IDC_INI_TARGET));
    fillSpecifiers(item(IDC_INI_VALUE));
    for (int id : {IDC_INI_SECTION, IDC_INI_KEYWORD}) sendItem(id, EM_LIMITTEXT, project::kValueSize - 1);
    // Stays disabled until a file node is selected, because a target belongs to a file; the
    // TVN_SELCHANGED handler switches it.
    enableItem(IDC_INI_TARGET, false);
    return true;
}

void CIniPage::onActivate() {
    if (shown_) return;
    shown_ = true;
    // Taken from the project once; from then on files_ is the page's own list. It can also hold
    // new files without entries, which reach the project with their first entry.
    files_ = project_.ini.fileNames();
    rebuild();
}

// Builds the whole tree anew from files_ and the project's entries. A node's lParam tells its kind
// and index: the third file carries kFile + 2, the sixth entry kEntry + 5. The file named
// selectFile ends up selected, or the root when no file has that name.
void CIniPage::rebuild(const std::string& selectFile) {
    HWND tree = item(IDC_INI_TREE);
    TreeView_DeleteAllItems(tree);
    auto insert = [&](HTREEITEM parent, const std::string& label, LPARAM kind) {
        TVINSERTSTRUCTA ins = {};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The cast is harmless for an insert: the tree view reads the text and copies it, so the
        // label need live no longer than the call.
        ins.item.pszText = const_cast<char*>(label.c_str());
        ins.item.lParam = kind;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    };
    HTREEITEM root = insert(TVI_ROOT, "INI Files", kRoot);
    HTREEITEM select = root;
    for (std::size_t f = 0; f < files_.size(); ++f) {
        HTREEITEM file = insert(root, files_[f], kFile + static_cast<LPARAM>(f));
        if (files_[f] == selectFile) select = file;
        // The index counts through the project's whole entry list, not within one file. With
        // entries for a.ini, b.ini and a.ini, the nodes under a.ini carry kEntry + 0 and kEntry +
        // 2.
        for (std::size_t i = 0; i < project_.ini.entries.size(); ++i) {
            const project::IniEntry& e = project_.ini.entries[i];
            if (e.file != files_[f]) continue;
            char label[400];
            snprintf(label, sizeof label, "[%s] %s=%s", e.section.c_str(), e.key.c_str(), e.value.c_str());
            insert(file, label, kEntry + static_cast<LPARAM>(i));
        }
        TreeView_Expand(tree, file, TVE_EXPAND);
    }
    TreeView_Expand(tree, root, TVE_EXPAND);
    // Selecting comes last, as it raises TVN_SELCHANGED, whose handler looks the node up in files_
    // and loads the target box from it.
    TreeView_SelectItem(tree, select);
}

// Gives a name just for a file node. The root, an entry node, no selection and an index beyond
// files_ give an empty string, so adding an entry needs the file itself selected.
std::string CIniPage::selectedFile() const {
    HWND tree = item(IDC_INI_TREE);
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = TreeView_GetSelection(tree);
    if (!tv.hItem || !TreeView_GetItem(tree, &tv)) return std::string();
    if (tv.lParam < kFile || tv.lParam >= kEntry) return std::string();
    const std::size_t index = static_cast<std::size_t>(tv.lParam - kFile);
    return index < files_.size() ? files_[index] : std::string();
}

// The first entry speaks for the file, because a change of target is written to all entries of
// that file. A file without entries shows the install directory.
std::string CIniPage::targetOf(const std::string& file) const {
    for (const project::IniEntry& e : project_.ini.entries)
        if (e.file == file) return e.folder;
    return kInstallDir;
}

void CIniPage::createFile() {
    HWND tree = item(IDC_INI_TREE);
    HTREEITEM selected = TreeView_GetSelection(tree);
    if (!selected || selected != TreeView_GetRoot(tree)) return;
    if (files_.size() >= static_cast<std::size_t>(project::kMaxIniEntries)) {
        tell(hwnd(), kTooManyIni);
        return;
    }
    TVINSERTSTRUCTA ins = {};
    ins.hParent = selected;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<char*>(kNewIniFile);
    // The node gets the index its file will have, kFile + 2 after two files, but files_ holds no
    // such element until endEdit(). Until then selectedFile() finds the index out of range and
    // returns an empty string, which keeps the target box disabled.
    ins.item.lParam = kFile + static_cast<LPARAM>(files_.size());
    HTREEITEM added = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    TreeView_Expand(tree, selected, TVE_EXPAND);
    TreeView_SelectItem(tree, added);
    // Set before TreeView_EditLabel(), which sends TVN_BEGINLABELEDIT while it runs; with the flag
    // still false the handler would cancel the edit.
    editing_ = true;
    SetFocus(tree);
    TreeView_EditLabel(tree, added);
}

// Finishes what createFile() began. A cancelled edit arrives with a null text and is treated like
// an empty one: the file is still created, under the default name. The rebuild replaces the
// temporary node by one whose index is valid in files_.
bool CIniPage::endEdit(const NMTVDISPINFOA* info) {
    editing_ = false;
    const std::string name = info->item.pszText && *info->item.pszText ? info->item.pszText : kNewIniFile;
    // One name is one file, however often it is created.
    bool known = false;
    for (const std::string& f : files_) known = known || f == name;
    if (!known) files_.push_back(name);
    rebuild(name);
    filling_ = true;
    setItemText(IDC_INI_TARGET, kInstallDir);
    filling_ = false;
    enableItem(IDC_INI_TARGET, true);
    focusItem(IDC_INI_SECTION);
    return false;  // the tree was rebuilt with the name
}

void CIniPage::addEntry() {
    if (files_.empty()) {
        tell(hwnd(), kCreateIniFirst);
        return;
    }
    const std::string file = selectedFile();
    if (file.empty()) {
        tell(hwnd(), kChooseIniFile);
        return;
    }
    project::IniEntry e;
    e.folder = project::cut(itemText(IDC_INI_TARGET), project::kValueSize);
    e.section = itemText(IDC_INI_SECTION);
    e.key = itemText(IDC_INI_KEYWORD);
    e.value = project::cut(itemText(IDC_INI_VALUE), project::kValueSize);
    e.file = file;
    // When the project refuses the entry, the tree and the boxes stay as they were, so the typed
    // values are not lost.
    if (project_.ini.add(e) != project::AddResult::Added) {
        tell(hwnd(), kTooManyIni);
        return;
    }
    rebuild(file);
    for (int id : {IDC_INI_SECTION, IDC_INI_KEYWORD, IDC_INI_VALUE}) setItemText(id, "");
    focusItem(IDC_INI_SECTION);
    setChanged(true);
}

// Deleting a file node removes its entries from the project as well, or they would remain there
// with no node to show them. Deleting an entry keeps its file in files_, even when it was the last
// one.
void CIniPage::deleteSelected() {
    HWND tree = item(IDC_INI_TREE);
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = TreeView_GetSelection(tree);
    if (!tv.hItem || !TreeView_GetItem(tree, &tv) || tv.lParam == kRoot) return;
    auto& entries = project_.ini.entries;
    // Entries are tested first, because their numbers lie above the file range and would also pass
    // a test against kFile.
    if (tv.lParam >= kEntry) {
        const std::size_t index = static_cast<std::size_t>(tv.lParam - kEntry);
        if (index < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        const std::size_t index = static_cast<std::size_t>(tv.lParam - kFile);
        if (index >= files_.size()) return;
        const std::string file = files_[index];
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const project::IniEntry& e) { return e.file == file; }),
                      entries.end());
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // An erase shifts the later indexes: after entry 1 of 0..2 goes, old entry 2 is entry 1, while
    // its node still says kEntry + 2. The rebuild numbers the nodes afresh.
    rebuild();
    setChanged(true);
}

bool CIniPage::onButtonClicked(int id) {
    if (id != IDC_INI_ADD) return false;
    addEntry();
    return true;
}

bool CIniPage::onPageCommand(int id, int code, HWND) {
    if (id != IDC_INI_TARGET || filling_ || (code != CBN_EDITCHANGE && code != CBN_SELCHANGE)) return false;
    const std::string file = selectedFile();
    if (file.empty()) return true;
    // At CBN_SELCHANGE the edit part still shows the old text, so the new choice is read from the
    // list; at CBN_EDITCHANGE the typed text is current.
    std::string target = code == CBN_SELCHANGE ? comboSelection(item(IDC_INI_TARGET)) : itemText(IDC_INI_TARGET);
    target = project::cut(target, project::kValueSize);
    // A file has one target: every entry of it moves.
    for (project::IniEntry& e : project_.ini.entries)
        if (e.file == file) e.folder = target;
    setChanged(true);
    return true;
}

bool CIniPage::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id != IDC_INI_TREE) return false;
    switch (header->code) {
        case NM_RCLICK: {
            // A right click does not move a tree view's selection by itself, and both commands act
            // on the selected node, so it is selected first.
            selectItemUnderCursor(item(IDC_INI_TREE));
            const int command = popupMenu(hwnd(), {pick("Create INI File", "Criar Arquivo INI"), pick("Delete", "Apagar")});
            if (command == 1) createFile();
            if (command == 2) deleteSelected();
            result = TRUE;
            return true;
        }
        case TVN_SELCHANGEDA: {
            const std::string file = selectedFile();
            enableItem(IDC_INI_TARGET, !file.empty());
            if (!file.empty()) {
                filling_ = true;
                setItemText(IDC_INI_TARGET, targetOf(file));
                filling_ = false;
            }
            return true;
        }
        case TVN_BEGINLABELEDITA:
            // TRUE cancels the edit. A click on a selected label would otherwise start one, so
            // labels can be edited just while createFile() has set editing_.
            result = editing_ ? FALSE : TRUE;
            return true;
        case TVN_ENDLABELEDITA:
            result = endEdit(reinterpret_cast<NMTVDISPINFOA*>(header)) ? TRUE : FALSE;
            return true;
        default:
            return false;
    }
}

// --- requirements ---------------------------------------------------------------------

CRequirementsPage::CRequirementsPage(project::Project& project) : Page(IDD_REQUIREMENTS_PAGE) {
    project::System& s = project.system;
    fields().text(IDC_REQ_MEMORY, s.memory, project::kValueSize);
    fields().text(IDC_REQ_MEMORY_MESSAGE, s.memoryMessage, project::kValueSize);
    fields().text(IDC_REQ_DEPTH_MESSAGE, s.depthMessage, project::kValueSize);
    fields().text(IDC_REQ_RESOLUTION_MESSAGE, s.resolutionMessage, project::kValueSize);
    fields().combo(IDC_REQ_DEPTH, s.depth, project::kValueSize);
    fields().combo(IDC_REQ_RESOLUTION, s.resolution, project::kValueSize);
    fields().combo(IDC_REQ_PLATFORMS, s.platforms, project::kValueSize);
}

bool CRequirementsPage::onInit() {
    captions(hwnd(), kRequirementCaptions);
    fillCombo(item(IDC_REQ_DEPTH), {"Disabled", "16 Color (4-Bit)", "256 Colors (8-Bit)", "64K High-Color (16-Bit)",
                                    "16M TrueColor (24-Bit)"});
    fillCombo(item(IDC_REQ_RESOLUTION), {"Disabled", "640x480", "800x600", "1024x768", "1280x1024", "1600x1200"});
    fillCombo(item(IDC_REQ_PLATFORMS), {pick("All Platforms", "Todas as plataformas"), "Windows 95/98",
                                        "Windows 95/98/NT", "Windows NT", "Windows 2000", "Windows XP",
                                        "Windows 95/98/NT/2000/XP"});
    // Called last, unlike on the INI page: this page has bound fields, and the combos should hold
    // their choices when the stored values are loaded.
    return Page::onInit();
}

// --- registry files ---------------------------------------------------------------------

const RowsShape kRegFilesShape = {
    IDD_REGFILES_PAGE, IDC_REGF_LIST, IDC_REGF_ADD, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES,
    {{"File to open", "Arquivo", 310}},
    {{IDC_REGF_HINT, "Files the compact setup opens after installing (ticked entries only):",
      "Arquivos que a instala\xE7\xE3o compacta abre ap\xF3s instalar (somente os marcados):"}},
    false,
};

CRegFilesPage::CRegFilesPage(project::Project& project) : CRowsPage(kRegFilesShape, project) {}

void CRegFilesPage::initControls() { sendItem(IDC_REGF_PATH, CB_LIMITTEXT, project::kPathSize - 1); }

void CRegFilesPage::refresh() {
    // The project's files, where they land, are the likely choices.
    HWND box = item(IDC_REGF_PATH);
    const std::string typed = itemText(IDC_REGF_PATH);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (const project::FileEntry& e : project_.files.entries) {
        // A file without an installed path is left out of the choices; the user can still type a
        // path.
        const std::string path = installedPath(e);
        if (!path.empty()) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }
    setItemText(IDC_REGF_PATH, typed);
}

int CRegFilesPage::rowCount() const { return static_cast<int>(project_.regFiles.entries.size()); }

void CRegFilesPage::showRow(int row) {
    const project::RegFile& f = project_.regFiles.entries[static_cast<std::size_t>(row)];
    // Inserting a row in a list with check boxes raises LVN_ITEMCHANGED for the new, unticked box.
    // Without the flag, onListNotify() would store that as "off" in the entry, and since f is a
    // reference, the next line would read "off" for a file stored as ticked. The page would also
    // count as changed merely by being shown.
    filling_ = true;
    const int shown = addRow(list(), {f.path});
    ListView_SetCheckState(list(), shown, project::isOn(f.open));
    filling_ = false;
}

void CRegFilesPage::eraseRow(int row) { project_.regFiles.entries.erase(project_.regFiles.entries.begin() + row); }

void CRegFilesPage::add() {
    const std::string path = itemText(IDC_REGF_PATH);
    if (path.empty()) return;
    if (project_.regFiles.entries.size() >= static_cast<std::size_t>(project::kMaxRegFilesOpened)) {
        tell(hwnd(), kTooManyRegFiles);
        return;
    }
    // A new entry starts switched on; showRow() then ticks its box from this stored flag.
    project_.regFiles.entries.push_back({"1", path});
    showRow(rowCount() - 1);
    setItemText(IDC_REGF_PATH, "");
    setChanged(true);
}

bool CRegFilesPage::onListNotify(NMHDR* header) {
    if (header->code != LVN_ITEMCHANGED) return false;
    if (filling_) return true;
    auto& entries = project_.regFiles.entries;
    const NMLISTVIEW* lv = reinterpret_cast<const NMLISTVIEW*>(header);
    // Selection and focus changes arrive here too, so the check box bits are compared. Unticked is
    // 0x1000 and ticked 0x2000: a tick gives 0x3000 after the XOR, while a mere selection leaves 0
    // under the mask and stores nothing. The range test also rejects item -1, which stands for all
    // items at once.
    if ((lv->uChanged & LVIF_STATE) && lv->iItem >= 0 && lv->iItem < static_cast<int>(entries.size()) &&
        ((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK)) {
        entries[static_cast<std::size_t>(lv->iItem)].open =
            project::flagText(ListView_GetCheckState(list(), lv->iItem) != 0);
        setChanged(true);
    }
    return true;
}

}  // namespace kv::pages
