/*
 * Implements three builder pages that edit lists in the project: registry values, file extensions
 * and custom actions. CSystemListPage holds the common flow and calls the derived pages through
 * count, rowTexts, erase, addFromFields and clearFields. Adding reads the fields into a new entry,
 * checks it, appends it to the project and then shows its row; deleting removes the entry and then
 * its row. List row i has to stand for entry i throughout, because rows carry no other link to
 * their entries. Changes go into the project at once and are flagged with setChanged.
 */
#include "builder/pages/system_pages.h"

#include "builder/pages/page_helpers.h"
#include "builder/pages/system_pages_logic.h"
#include "builder/pages/system_pages_resource.h"

namespace kv::pages {

namespace {

constexpr const char* kTooMany = "A project holds at most 255 entries here. Nothing was added.";
constexpr const char* kTooManyPt = "Um projeto tem no m\xE1ximo 255 itens aqui. Nada foi adicionado.";
const Caption kRegistryCaptions[] = {
    {IDC_REG_ROOT_LABEL, "Root:", "Raiz:"},
    {IDC_REG_TYPE_LABEL, "Type:", "Tipo:"},
    {IDC_REG_KEY_LABEL, "Key:", "Chave:"},
    {IDC_REG_NAME_LABEL, "Name:", "Nome:"},
    {IDC_REG_DATA_LABEL, "Data:", "Dado:"},
    {IDC_REG_WHOLE_KEY, "Remove the whole key when uninstalling", "Remover a chave inteira ao desinstalar"},
    {IDC_REG_DELETE, "Delete", "Apagar"},
    {IDC_REG_ADD, "Add", "Adicionar"},
};

// In the icon captions the c is written \x63 because a hex escape takes as many hex digits as
// follow: "\xCDcone" would read the c as part of the number.
const Caption kExtensionCaptions[] = {
    {IDC_EXT_EXTENSION_LABEL, "Extension:", "Extens\xE3o:"},
    {IDC_EXT_ICON_LABEL, "Icon index:", "\xCD\x63one n\xBA:"},
    {IDC_EXT_TYPE_LABEL, "Document type:", "Tipo:"},
    {IDC_EXT_DESCRIPTION_LABEL, "Description:", "Descri\xE7\xE3o:"},
    {IDC_EXT_PROGRAM_LABEL, "Open with:", "Abrir com:"},
    {IDC_EXT_DELETE, "Delete", "Apagar"},
    {IDC_EXT_ADD, "Add", "Adicionar"},
};

const Caption kActionCaptions[] = {
    {IDC_ACT_PROGRAM_LABEL, "Program:", "Programa:"},
    {IDC_ACT_ARGUMENTS_LABEL, "Arguments:", "Argumentos:"},
    {IDC_ACT_WHEN_LABEL, "Run:", "Rodar:"},
    {IDC_ACT_WAIT, "Wait until it ends", "Esperar terminar"},
    {IDC_ACT_HIDDEN, "Hidden", "Oculto"},
    {IDC_ACT_SILENT, "Run in a silent install too", "Rodar tamb\xE9m na instala\xE7\xE3o silenciosa"},
    {IDC_ACT_DELETE, "Delete", "Apagar"},
    {IDC_ACT_ADD, "Add", "Adicionar"},
};

// Takes the table by reference to an array, so the compiler supplies the count and it cannot drift
// from the table.
template <std::size_t N>
void captions(HWND window, const Caption (&table)[N]) {
    applyCaptions(window, table, static_cast<int>(N));
}

const char* yesNo(const std::string& flag) { return project::isOn(flag) ? pick("Yes", "Sim") : pick("No", "N\xE3o"); }

// Refills a combo box without losing its text. CB_RESETCONTENT empties the edit box along with the
// list, so the text is read first and put back at the end.
void fillNodes(HWND combo, const std::vector<std::string>& nodes, bool withSpecifiers) {
    char typed[300] = "";
    GetWindowTextA(combo, typed, sizeof typed);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (withSpecifiers) fillSpecifiers(combo);
    for (const auto& n : nodes) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    SetWindowTextA(combo, typed);
}

}  // namespace

// Picks the page class by dialog template; the caller owns the result and must be ready for
// nullptr on another id.
std::unique_ptr<ui::Page> createSystemChangesPage(int templateId, project::Project& project) {
    switch (templateId) {
        case IDD_REGISTRY_PAGE: return std::unique_ptr<ui::Page>(new CRegistryPage(project));
        case IDD_EXTENSIONS_PAGE: return std::unique_ptr<ui::Page>(new CExtensionsPage(project));
        case IDD_ACTIONS_PAGE: return std::unique_ptr<ui::Page>(new CActionsPage(project));
        default: return nullptr;
    }
}

// --- the shared list ---------------------------------------------------------------

CSystemListPage::CSystemListPage(int templateId, int listId, int addId, int deleteId, project::Project& project)
    : Page(templateId), project_(project), listId_(listId), addId_(addId), deleteId_(deleteId) {}

// Fills the list on the first activation only. Later ones return early, since add and deleteRow
// keep the rows in step and a second fill would show the entries twice.
void CSystemListPage::onActivate() {
    if (shown_) return;
    shown_ = true;
    for (std::size_t i = 0; i < count(); ++i) addRow(item(listId_), rowTexts(i));
}

// Adds one entry from the fields, or tells the user why not and returns false. On failure the
// fields keep their text, so the user can correct it and try again.
bool CSystemListPage::add() {
    // Checked before the fields are read, so a full list is reported first. The one constant
    // limits all three pages' lists.
    if (count() >= static_cast<std::size_t>(project::kMaxRegValues)) {
        tell(hwnd(), pick(kTooMany, kTooManyPt));
        return false;
    }
    const project::EntryFault f = addFromFields();
    if (f != project::EntryFault::None) {
        tell(hwnd(), faultMessage(f, portuguese()));
        return false;
    }
    // addFromFields appends at the end, so the new entry is the last one: with 3 entries now, row
    // texts come from index 2.
    addRow(item(listId_), rowTexts(count() - 1));
    clearFields();
    setChanged(true);
    return true;
}

bool CSystemListPage::onButtonClicked(int id) {
    if (id == addId_) {
        add();
        return true;
    }
    if (id == deleteId_) {
        // With nothing selected selectedRow gives -1, which deleteRow ignores.
        deleteRow(selectedRow(item(listId_)));
        return true;
    }
    return false;
}

bool CSystemListPage::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id != listId_ || header->code != NM_RCLICK) return false;
    // popupMenu returns the index plus 1, so 1 is the single item and 0 means the menu was
    // dismissed.
    if (popupMenu(hwnd(), {pick("Delete Item", "Apagar Item")}) == 1) deleteRow(selectedRow(item(listId_)));
    // A nonzero result tells the list view to skip its own handling of the right click.
    result = TRUE;
    return true;
}

// Both the button and the menu end here. The range check comes before the cast, since -1 as a
// size_t would become a huge index.
void CSystemListPage::deleteRow(int row) {
    if (row < 0 || row >= static_cast<int>(count())) return;
    erase(static_cast<std::size_t>(row));
    sendItem(listId_, LVM_DELETEITEM, row);
    setChanged(true);
}

// --- registry ----------------------------------------------------------------------

CRegistryPage::CRegistryPage(project::Project& project)
    : CSystemListPage(IDD_REGISTRY_PAGE, IDC_REG_LIST, IDC_REG_ADD, IDC_REG_DELETE, project) {}

// Prepares the controls once; the rows wait for onActivate. The column order must match rowTexts,
// which fills the columns by position.
bool CRegistryPage::onInit() {
    Page::onInit();
    captions(hwnd(), kRegistryCaptions);
    HWND list = item(IDC_REG_LIST);
    // Lets a click in any column select the row, not just one on the first column. The zero mask
    // applies the given value to all extended styles.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    addColumns(hwnd(), list, {{pick("Root", "Raiz"), 30}, {pick("Key", "Chave"), 110}, {pick("Name", "Nome"), 50},
                              {pick("Type", "Tipo"), 50}, {pick("Data", "Dado"), 80}});
    fillCombo(item(IDC_REG_ROOT), {project::kRootMachine, project::kRootUser});
    fillCombo(item(IDC_REG_TYPE), {project::kTypeString, project::kTypeExpandString, project::kTypeNumber});
    fillSpecifiers(item(IDC_REG_KEY));
    fillSpecifiers(item(IDC_REG_DATA));
    // One more than a value holds, so that a longer text is refused, not cut.
    sendItem(IDC_REG_NAME, EM_LIMITTEXT, project::kPathSize);
    for (int id : {IDC_REG_KEY, IDC_REG_DATA}) sendItem(id, CB_LIMITTEXT, project::kPathSize);
    return true;
}

// Gives the texts in the column order of onInit. The whole key flag is stored in the entry but has
// no column.
std::vector<std::string> CRegistryPage::rowTexts(std::size_t i) const {
    const project::RegValue& v = project_.regValues.entries[i];
    return {v.root, v.key, v.name, v.type, v.data};
}

void CRegistryPage::erase(std::size_t i) { project_.regValues.entries.erase(project_.regValues.entries.begin() + i); }

// Builds the entry apart from the project and appends it only when project::fault finds nothing,
// so a refused entry leaves the list untouched and add can rely on the last index.
project::EntryFault CRegistryPage::addFromFields() {
    project::RegValue v;
    v.root = comboSelection(item(IDC_REG_ROOT));
    v.key = itemText(IDC_REG_KEY);
    v.name = itemText(IDC_REG_NAME);
    v.type = comboSelection(item(IDC_REG_TYPE));
    v.data = itemText(IDC_REG_DATA);
    v.wholeKey = project::flagText(isChecked(IDC_REG_WHOLE_KEY));
    const project::EntryFault f = project::fault(v);
    if (f == project::EntryFault::None) project_.regValues.entries.push_back(v);
    return f;
}

// Root and type keep their selection, so several values under the same root can be added in a row.
void CRegistryPage::clearFields() {
    for (int id : {IDC_REG_KEY, IDC_REG_NAME, IDC_REG_DATA}) setItemText(id, "");
    setChecked(IDC_REG_WHOLE_KEY, false);
}

// --- file extensions -------------------------------------------------------------------

CExtensionsPage::CExtensionsPage(project::Project& project)
    : CSystemListPage(IDD_EXTENSIONS_PAGE, IDC_EXT_LIST, IDC_EXT_ADD, IDC_EXT_DELETE, project) {}

// Limits the lengths, sets the columns and gives the icon index its starting "0". The program box
// is left to onActivate, as its items depend on the project's files.
bool CExtensionsPage::onInit() {
    Page::onInit();
    captions(hwnd(), kExtensionCaptions);
    HWND list = item(IDC_EXT_LIST);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    addColumns(hwnd(), list, {{pick("Extension", "Extens\xE3o"), 40}, {pick("Document type", "Tipo"), 70},
                              {pick("Description", "Descri\xE7\xE3o"), 70}, {pick("Open with", "Abrir com"), 110},
                              {pick("Icon", "\xCD\x63one"), 30}});
    for (int id : {IDC_EXT_EXTENSION, IDC_EXT_TYPE, IDC_EXT_DESCRIPTION, IDC_EXT_ICON})
        sendItem(id, EM_LIMITTEXT, project::kValueSize);
    setItemText(IDC_EXT_ICON, "0");
    return true;
}

// Hides the base method's early return: the rows are filled once, but the program box is refilled
// on each activation.
void CExtensionsPage::onActivate() {
    CSystemListPage::onActivate();
    // The files may have changed on the files page since.
    fillNodes(item(IDC_EXT_PROGRAM), projectFileNodes(project_.files), false);
}

// Drops the backslash that addFromFields put after the program, so an entry stored as
// "tools\a.exe\" shows as "tools\a.exe".
std::vector<std::string> CExtensionsPage::rowTexts(std::size_t i) const {
    const project::Extension& e = project_.extensions.entries[i];
    return {e.dotted(), e.typeName, e.description, project::dropTrailingBackslash(e.file), e.icon};
}

void CExtensionsPage::erase(std::size_t i) { project_.extensions.entries.erase(project_.extensions.entries.begin() + i); }

project::EntryFault CExtensionsPage::addFromFields() {
    project::Extension e;
    e.extension = itemText(IDC_EXT_EXTENSION);
    e.typeName = itemText(IDC_EXT_TYPE);
    e.description = itemText(IDC_EXT_DESCRIPTION);
    const std::string program = comboSelection(item(IDC_EXT_PROGRAM));
    // An empty choice stays empty; a lone backslash would no longer look empty to the check in
    // project::fault.
    e.file = program.empty() ? program : program + "\\";  // a node path, as ON<i> of the files
    e.icon = itemText(IDC_EXT_ICON);
    const project::EntryFault f = project::fault(e);
    if (f == project::EntryFault::None) project_.extensions.entries.push_back(e);
    return f;
}

// The icon index goes back to "0" rather than to empty, the same state onInit gives it.
void CExtensionsPage::clearFields() {
    for (int id : {IDC_EXT_EXTENSION, IDC_EXT_TYPE, IDC_EXT_DESCRIPTION}) setItemText(id, "");
    setItemText(IDC_EXT_ICON, "0");
}

// --- custom actions ---------------------------------------------------------------------

CActionsPage::CActionsPage(project::Project& project)
    : CSystemListPage(IDD_ACTIONS_PAGE, IDC_ACT_LIST, IDC_ACT_ADD, IDC_ACT_DELETE, project) {}

// Sets up the columns and boxes in the order rowTexts uses. The widths add up to 92 + 58 + 44 + 36
// + 34 + 46 = 310 units, which leaves 14 of the list's 324, so widening a column means checking
// the sum.
bool CActionsPage::onInit() {
    Page::onInit();
    captions(hwnd(), kActionCaptions);
    HWND list = item(IDC_ACT_LIST);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    // Wide enough for the longer Portuguese titles; the list is 324 units wide.
    addColumns(hwnd(), list, {{pick("Program", "Programa"), 92}, {pick("Arguments", "Argumentos"), 58},
                              {pick("Run", "Rodar"), 44}, {pick("Wait", "Esperar"), 36}, {pick("Hidden", "Oculto"), 34},
                              {pick("Silent", "Silenciosa"), 46}});
    fillSpecifiers(item(IDC_ACT_ARGUMENTS));
    fillCombo(item(IDC_ACT_WHEN), {project::kWhenAfterCopy, project::kWhenOnFinish});
    // Starts with an item selected, so addFromFields reads a time to run even when the user leaves
    // the box alone.
    sendItem(IDC_ACT_WHEN, CB_SETCURSEL, 0);
    for (int id : {IDC_ACT_PROGRAM, IDC_ACT_ARGUMENTS}) sendItem(id, CB_LIMITTEXT, project::kPathSize);
    return true;
}

// Refills the program box on each activation as the extensions page does, but with the directory
// specifiers too, since an action may also run a program given by a path.
void CActionsPage::onActivate() {
    CSystemListPage::onActivate();
    fillNodes(item(IDC_ACT_PROGRAM), projectFileNodes(project_.files), true);
}

// The three flags are shown as words in the builder's language, while the entry itself keeps the
// flag texts.
std::vector<std::string> CActionsPage::rowTexts(std::size_t i) const {
    const project::Action& a = project_.actions.entries[i];
    return {project::dropTrailingBackslash(a.program), a.arguments, a.when, yesNo(a.wait), yesNo(a.hidden),
            yesNo(a.silent)};
}

void CActionsPage::erase(std::size_t i) { project_.actions.entries.erase(project_.actions.entries.begin() + i); }

// Builds an action and appends it only after two checks. The program is read with itemText because
// it may be typed rather than picked from the list.
project::EntryFault CActionsPage::addFromFields() {
    project::Action a;
    const std::string program = itemText(IDC_ACT_PROGRAM);
    a.arguments = itemText(IDC_ACT_ARGUMENTS);
    a.when = comboSelection(item(IDC_ACT_WHEN));
    a.wait = project::flagText(isChecked(IDC_ACT_WAIT));
    a.hidden = project::flagText(isChecked(IDC_ACT_HIDDEN));
    a.silent = project::flagText(isChecked(IDC_ACT_SILENT));
    // A file of the project is kept as its node path; a typed path as it stands.
    a.program = program.empty() || program[0] == '<' ? program : program + "\\";
    // The entry's own check comes first, so its fault is the one reported when both would refuse.
    const project::EntryFault f = project::fault(a);
    if (f != project::EntryFault::None) return f;
    // Compares the text without the added backslash with the project's files. A refusal is
    // returned as EmptyProgram, so add shows that fault's message and the entry is not stored.
    if (!programAccepted(program, project_.files)) return project::EntryFault::EmptyProgram;
    project_.actions.entries.push_back(a);
    return f;
}

// The time to run keeps its selection for the next action; the texts and the three ticks are
// cleared.
void CActionsPage::clearFields() {
    for (int id : {IDC_ACT_PROGRAM, IDC_ACT_ARGUMENTS}) setItemText(id, "");
    for (int id : {IDC_ACT_WAIT, IDC_ACT_HIDDEN, IDC_ACT_SILENT}) setChecked(id, false);
}

}  // namespace kv::pages
