// The new project dialog (153) and the Visual Basic import (346): they show
// and collect; the rules are in new_project.* and vbp_import.*.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>

#include "builder/dialogs/dialogs.h"
#include "builder/dialogs/dialogs_resource.h"
#include "builder/dialogs/vbp_import.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/help_view.h"
#include "ui/message_box.h"

namespace kv::dialogs {

namespace {

const char kMessageCaption[] = "Kestrova";

// --- new project ---------------------------------------------------------------------

struct NewProjectTexts {
    const char* name;
    const char* description;
    const char* language;
    const char* type;
    const char* group;
    const char* dependencies;
    const char* import;
    const char* database;
    const char* cancel;
    const char* processColumn;
    const char* databaseHelpCaption;
    // The last three are the messages accept() picks from by NameProblem.
    const char* nameEmpty;
    const char* nameNotAFile;
    const char* nameExists;
};
// Index 0 is English, 1 Portuguese. The strings are matched to the fields by position, so a new
// field needs its text at the same place in both rows. Accented letters are written as single
// Windows-1252 bytes.
const NewProjectTexts kNewProjectTexts[2] = {
    {"Project Name:", "Project Description:", "Project Language:", "Project Type", "New Project",
     "Software Dependencies", "Import Visual Basic Project",
     "Database support for ODBC, OLE DB, ActiveX Data Objects (ADO), and Remote Data Services (RDS).", "Cancel",
     "Process Name", "Database Support",
     "You must enter the project name...",
     "The project name must be usable as a file name.\n\nLeave out \\ / : * ? \" < > |, do not use a device "
     "name such as CON, NUL, COM1 or LPT1, and keep it shorter.",
     "There is already a project with this name.\n\nChoose another name, or open that project from the list."},
    {"Nome do Projeto:", "Descri\xe7\xe3o do Projeto:", "Idioma:", "Linguagem de Programa\xe7\xe3o:", "Novo Projeto",
     "Dependencias", "Importar Projeto VB",
     "Suporte para banco de dados ODBC, OLE DB, ActiveX Data Objects (ADO), e Remote Data Services (RDS).",
     "Cancelar", "Nome do Processo", "Suporte a Banco de Dados",
     "Voc\xea deve digitar o nome do projeto...",
     "O nome do projeto precisa servir como nome de arquivo.\n\nN\xe3o use \\ / : * ? \" < > |, nem nomes de "
     "dispositivo como CON, NUL, COM1 ou LPT1, e use um nome mais curto.",
     "J\xe1 existe um projeto com este nome.\n\nEscolha outro nome, ou abra esse projeto na lista."},
};

constexpr int kProcessColumnWidth = 300;

// Collects the input for one new project. The result is written just once, when a name has been
// accepted, so a cancelled dialog leaves the caller's copy as it was. Context and result are held
// by reference and must outlive the modal run.
class CNewProject : public ui::Dialog {
public:
    CNewProject(const DialogsContext& context, NewProjectResult& result)
        : Dialog(IDD_NEW_PROJECT, context.module), context_(context), result_(result),
          texts_(kNewProjectTexts[context.portuguese ? 1 : 0]) {}

protected:
    bool onInit() override {
        setItemText(IDC_NEW_NAME_LABEL, texts_.name);
        setItemText(IDC_NEW_DESCRIPTION_LABEL, texts_.description);
        setItemText(IDC_NEW_LANGUAGE_LABEL, texts_.language);
        setItemText(IDC_NEW_TYPE_LABEL, texts_.type);
        setItemText(IDC_NEW_GROUP, texts_.group);
        setItemText(IDC_NEW_DEPENDENCY_GROUP, texts_.dependencies);
        setItemText(IDC_NEW_IMPORT, texts_.import);
        setItemText(IDC_NEW_DATABASE, texts_.database);
        setItemText(IDCANCEL, texts_.cancel);
        for (int i = 0; i < kProjectLanguages; ++i)
            sendItem(IDC_NEW_LANGUAGE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(projectLanguage(i)));
        // Sets the text and not a row: the Portuguese interface starts with a spelling the list
        // does not hold. accept() reads the text back for the same reason.
        setItemText(IDC_NEW_LANGUAGE, initialProjectLanguage(context_.portuguese));
        // Added in enum order, because type() casts the selected row straight back to ProjectType.
        // A combo that sorted its rows would give the wrong type.
        for (int t = 0; t < kProjectTypes; ++t)
            sendItem(IDC_NEW_TYPE, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(projectTypeText(static_cast<ProjectType>(t))));
        HWND list = item(IDC_NEW_DEPENDENCIES);
        ui::listViewInit(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        LVCOLUMNA c = {};
        c.mask = LVCF_WIDTH | LVCF_TEXT;
        c.cx = kProcessColumnWidth;
        // The field is not const because the same structure also serves for reading a column;
        // inserting one does not write to the text.
        c.pszText = const_cast<char*>(texts_.processColumn);
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
        // Item n of the list is dependency row n; typeChosen() and accept() rely on this.
        for (const DependencyRow& row : dependencyRows()) ui::listViewAddItem(list, row.label);
        return true;
    }

    bool onCommand(int id, int code, HWND control) override {
        switch (id) {
            case IDC_NEW_TYPE:
                if (code == CBN_SELCHANGE) typeChosen();
                return true;
            case IDC_NEW_NAME:
                // Checked at each edit, since the import needs a name as well as the Visual Basic
                // type; clearing the name disables the button again.
                if (code == EN_CHANGE) enableItem(IDC_NEW_IMPORT, importEnabled(type(), itemText(IDC_NEW_NAME)));
                return true;
            case IDC_NEW_IMPORT:
                importProject();
                return true;
            case IDC_NEW_DATABASE_HELP:
                ui::showHelpDialog(hwnd(), context_.installFolder + "\\html\\mdac.htm", texts_.databaseHelpCaption,
                                   nullptr, context_.portuguese);
                return true;
            case IDOK:
                accept(nullptr);
                return true;
            default:
                return false;
        }
    }

private:
    ProjectType type() const {
        const LRESULT sel = sendItem(IDC_NEW_TYPE, CB_GETCURSEL);
        // With nothing selected the combo answers CB_ERR (-1), which is taken as a static MFC
        // project, the type that ticks no rows.
        return sel >= 0 && sel < kProjectTypes ? static_cast<ProjectType>(sel) : ProjectType::MfcStatic;
    }

    // Sets all rows, so ticks made by hand are lost when the type changes. Going from shared MFC
    // to Visual Basic clears rows 4 to 6 and ticks row 22.
    void typeChosen() {
        const RowTicks ticks = ticksForType(type());
        for (int row = 0; row < kDependencyRows; ++row)
            ui::listViewSetChecked(item(IDC_NEW_DEPENDENCIES), row, ticks[static_cast<std::size_t>(row)]);
        enableItem(IDC_NEW_IMPORT, importEnabled(type(), itemText(IDC_NEW_NAME)));
    }

    void importProject() {
        // "Process" goes on as OK does and ends this dialog too if the name passes. The imported
        // data lives for this call alone: after a refused name the import has to be run again.
        ImportedProgram imported;
        // Cancelled: the dialog stays with its ticks.
        if (runVbImportDialog(hwnd(), context_, imported)) accept(&imported);
    }

    // The common end of OK (`imported` null) and of an import. The name is checked in both cases,
    // as an enabled import button shows just that it is not empty.
    void accept(const ImportedProgram* imported) {
        NewProjectInput in;
        in.name = itemText(IDC_NEW_NAME);
        in.description = itemText(IDC_NEW_DESCRIPTION);
        in.language = itemText(IDC_NEW_LANGUAGE);
        in.type = type();
        // Read from the list and not worked out from the type, because the user may have changed
        // the ticks since choosing it.
        for (int row = 0; row < kDependencyRows; ++row)
            in.ticks[static_cast<std::size_t>(row)] = ui::listViewChecked(item(IDC_NEW_DEPENDENCIES), row);
        const char* problem = nullptr;
        switch (checkProjectName(context_.installFolder, in.name)) {
            case NameProblem::None: break;
            case NameProblem::Empty: problem = texts_.nameEmpty; break;
            case NameProblem::NotAFileName: problem = texts_.nameNotAFile; break;
            case NameProblem::Exists: problem = texts_.nameExists; break;
        }
        // A refused name keeps the dialog open with its input, and nothing has been written yet.
        if (problem) {
            ui::messageBox(hwnd(), problem, MB_OK | MB_ICONEXCLAMATION, kMessageCaption);
            focusItem(IDC_NEW_NAME);
            return;
        }
        // Has to follow the name check: completing the project also creates the pending language
        // file. The result is filled before end(), so the caller finds it ready on IDOK.
        result_ = completeNewProject(in, context_.installFolder, platform().systemFolder(), imported);
        end(IDOK);
    }

    const DialogsContext& context_;
    NewProjectResult& result_;
    const NewProjectTexts& texts_;
};

// --- Visual Basic import ------------------------------------------------------------------

struct ImportTexts {
    const char* process;
    const char* cancel;
    const char* unreadable;
};
// The last literal is split after \xf4 because a hex escape takes in all hex digits that follow:
// the "de" of the word would otherwise become part of the number.
const ImportTexts kImportTexts[2] = {
    {"Process", "Cancel", "The Visual Basic project file could not be read:\n\n"},
    {"Processa", "Cancela", "O arquivo de projeto do Visual Basic n\xe3o p\xf4" "de ser lido:\n\n"},
};

// A .vbp is a few kilobytes; far more than the 100 lines read are never needed.
constexpr long kMaxVbpBytes = 4L * 1024 * 1024;

// Reads in blocks of 8192 bytes, so 512 full blocks reach the limit of 4194304. A longer file is
// cut there and still counts as read, and an empty file gives empty text and true.
bool readVbp(const std::string& path, std::string& text) {
    // Binary mode hands the line ends on unchanged and does not stop at a Ctrl+Z byte, as text
    // mode on Windows would.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    text.clear();
    char buf[8192];
    std::size_t n;
    while (static_cast<long>(text.size()) < kMaxVbpBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    // A read of zero bytes means either the end or an error; the stream has to be asked before it
    // is closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Shows the report of a project that is already parsed and turns it into an ImportedProgram on
// "Process". The parsed project is held by reference, so runVbImportDialog() keeps it alive until
// the dialog ends.
class CVbImport : public ui::Dialog {
public:
    CVbImport(const DialogsContext& context, const VbpProject& project, const std::string& vbpPath,
              ImportedProgram& result)
        : Dialog(IDD_VB_IMPORT, context.module), context_(context), project_(project), vbpPath_(vbpPath),
          result_(result), texts_(kImportTexts[context.portuguese ? 1 : 0]) {}

protected:
    bool onInit() override {
        setItemText(IDOK, texts_.process);
        setItemText(IDCANCEL, texts_.cancel);
        setItemText(IDC_VB_REPORT, vbpReport(project_, vbpPath_, platform().systemFolder(), context_.portuguese));
        // The report is read, not selected: the focus goes to "Process".
        focusItem(IDOK);
        // False, by the rule of WM_INITDIALOG, keeps the focus just set; true would let Windows
        // choose the control.
        return false;
    }

    bool onCommand(int id, int code, HWND control) override {
        // Cancel is left to the base dialog, so the caller's result stays untouched.
        if (id != IDOK) return false;
        result_ = importedProgram(project_, vbpPath_, platform().systemFolder());
        end(IDOK);
        return true;
    }

private:
    const DialogsContext& context_;
    const VbpProject& project_;
    std::string vbpPath_;
    ImportedProgram& result_;
    const ImportTexts& texts_;
};

// The file-open dialog of the import; empty when cancelled.
std::string askForVbp(HWND owner) {
    // Must start empty: the file dialog takes the buffer's content as the file name to show first.
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // Pairs of label and pattern, ended by an empty string: the written \0 and the literal's own
    // terminator make the two zeros needed.
    ofn.lpstrFilter = "Visual Basic Project (*.vbp)\0*.vbp\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = "vbp";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // Zero comes back for a failure as well as for Cancel, so both give an empty path.
    return GetOpenFileNameA(&ofn) ? std::string(file) : std::string();
}

}  // namespace

bool runNewProjectDialog(HWND owner, const DialogsContext& context, NewProjectResult& result) {
    ui::initCommonControls();
    return CNewProject(context, result).runModal(owner) == IDOK;
}

bool runVbImportDialog(HWND owner, const DialogsContext& context, ImportedProgram& result,
                       const std::string& vbpPath) {
    // A path from the caller skips the file dialog. An empty one after this means that nothing was
    // chosen, which ends the import without a message.
    const std::string path = vbpPath.empty() ? askForVbp(owner) : vbpPath;
    if (path.empty()) return false;
    std::string text;
    if (!readVbp(path, text)) {
        ui::messageBox(owner, kImportTexts[context.portuguese ? 1 : 0].unreadable + path,
                       MB_OK | MB_ICONEXCLAMATION, kMessageCaption);
        return false;
    }
    const VbpProject project = parseVbp(text);
    // Modal, so the local project outlives the dialog that refers to it.
    return CVbImport(context, project, path, result).runModal(owner) == IDOK;
}

}  // namespace kv::dialogs
