/*
 * Drives the dialog boxes page from one table: a row's RowProperties value decides its controls,
 * the dialog field its file box edits and its browse filter. fileField is the lookup shared by
 * rowHasFileBox, fileBoxText and storeFileBox, so these agree on which rows have a box. A row
 * number outside the table gets an empty or null answer, or is ignored when storing.
 */
#include "builder/pages/dialog_boxes_logic.h"

#include <algorithm>

#include "builder/pages/dialog_boxes_resource.h"

namespace kv::pages {

namespace {
// Portuguese texts in CP1252: \xE1 a-acute, \xE3 a-tilde, \xE7 c-cedilla,
// \xE9 e-acute, \xEA e-circumflex.
constexpr const char* kNoSettings = "There is no settings for this item.";
// A hex escape swallows every hex digit after it, so an accented letter followed by a digit or by
// a to f needs the literal split in two. Here `o` and a space end the escapes.
constexpr const char* kNoSettingsPt = "N\xE3o \xE9 necessario configurar este item.";
}  // namespace

// The order matters: the page inserts its list items in this order and uses the same number as
// index into the dialog record's `page` flags. Moving a row would attach saved ticks to another
// wizard page.
const DialogRow kDialogRowTable[kDialogRows] = {
    {"Welcome Message", "WELCOME", RowProperties::LeftBitmap, "Click browse to select Left Bitmap.",
     "Para selecionar o bitmap lateral, clique Procurar"},
    {"License Agreement", "LICENSE", RowProperties::LicenseFile,
     "Enter the file name of the text file to be displayed in the license agreement dialog.",
     "Entre o nome do arquivo texto que sera visualizado no contrato."},
    {"Readme Information", "README", RowProperties::ReadmeFile,
     "Enter the file name of the text file to be displayed in the Readme dialog.",
     "Entre o nome do arquivo teto que sera visualizado na janela Readme"},
    {"User Information", "USER", RowProperties::InformationType,
     "Choose what type of the information the user should enter for this installation.",
     "Escolha o tipo de informa\xE7\xE3o que o usu\xE1rio deve escolher durante a instala\xE7\xE3o."},
    {"Destination Location", "DESTINATION", RowProperties::None, kNoSettings, kNoSettingsPt},
    {"Setup Type", "SETUP", RowProperties::ConfigureTypes, kNoSettings, kNoSettingsPt},
    {"Select Program Folder", "FOLDER", RowProperties::ProgramFolder, "Enter the default program folder:",
     "Entre com a pasta padr\xE3o do programa:"},
    {"Start Copying Files", "START", RowProperties::None, kNoSettings, kNoSettingsPt},
    {"Progress Indicator", "PROGRESS", RowProperties::None, kNoSettings, kNoSettingsPt},
    {"Setup Complete", "COMPLETE", RowProperties::CompleteOptions, "Please choose the options:", "Selecione:"},
};

// The page hides all of these before it shows what rowControls returns. A control returned there
// but absent here would stay visible after another row is selected.
const std::vector<int> kRowSpecificControls = {
    IDC_DB_FILE,         IDC_DB_BROWSE,      IDC_DB_INFORMATION_TYPE,   IDC_DB_NAME_AND_COMPANY,
    IDC_DB_CONFIGURE_TYPES, IDC_DB_RESTART_LABEL, IDC_DB_RESTART_YES,  IDC_DB_RESTART_NO,
    IDC_DB_SHOW_README_OPTION, IDC_DB_SHOW_PROGRAM_OPTION, IDC_DB_RUN_PROGRAM, IDC_DB_RUN_README,
};

const std::vector<int> kGreyedByRestart = {IDC_DB_SHOW_README_OPTION, IDC_DB_SHOW_PROGRAM_OPTION,
                                           IDC_DB_RUN_PROGRAM};

std::string rowTitle(int row) {
    if (row < 0 || row >= kDialogRows) return std::string();
    return std::string(kDialogRowTable[row].label) + " Dialog";
}

std::vector<int> rowControls(int row) {
    if (row < 0 || row >= kDialogRows) return {};
    switch (kDialogRowTable[row].properties) {
        case RowProperties::LeftBitmap:
        case RowProperties::LicenseFile:
        case RowProperties::ReadmeFile: return {IDC_DB_FILE, IDC_DB_BROWSE};
        case RowProperties::ProgramFolder: return {IDC_DB_FILE};
        case RowProperties::InformationType: return {IDC_DB_INFORMATION_TYPE, IDC_DB_NAME_AND_COMPANY};
        case RowProperties::ConfigureTypes: return {IDC_DB_CONFIGURE_TYPES};
        case RowProperties::CompleteOptions:
            return {IDC_DB_RESTART_LABEL,       IDC_DB_RESTART_YES, IDC_DB_RESTART_NO, IDC_DB_SHOW_README_OPTION,
                    IDC_DB_SHOW_PROGRAM_OPTION, IDC_DB_RUN_PROGRAM, IDC_DB_RUN_README};
        // Leads to the same empty list as a row out of range. Without a default label, compilers
        // can warn when a new RowProperties value is not handled.
        case RowProperties::None: break;
    }
    return {};
}

namespace {
// The field a row's file box edits; nullptr for the rows without one.
template <class D>
auto fileField(D& d, int row) -> decltype(&d.leftImage) {
    // Being a template, this serves const and changeable dialogs alike: the return type follows
    // `leftImage`, so a const dialog yields a pointer to const. Each field returned must have that
    // same type.
    if (row < 0 || row >= kDialogRows) return nullptr;
    switch (kDialogRowTable[row].properties) {
        case RowProperties::LeftBitmap: return &d.leftImage;
        // The index is the DS number less one: DS1 is `ds[0]`, and the program folder's DS4 is
        // `ds[3]`.
        case RowProperties::LicenseFile: return &d.ds[0];
        case RowProperties::ReadmeFile: return &d.ds[1];
        case RowProperties::ProgramFolder: return &d.ds[3];
        default: return nullptr;
    }
}
}  // namespace

bool rowHasFileBox(int row) {
    // Any dialog will do, as only the row decides whether the pointer is null.
    project::Dialog d;
    return fileField(d, row) != nullptr;
}

std::string fileBoxText(const project::Dialog& d, int row, const std::string& projectName) {
    const std::string* f = fileField(d, row);
    if (!f) return std::string();
    // The project name is only returned, not stored. The null check above also guarantees that
    // `row` is a valid index here.
    if (f->empty() && kDialogRowTable[row].properties == RowProperties::ProgramFolder) return projectName;
    return *f;
}

void storeFileBox(project::Dialog& d, int row, const std::string& text) {
    // Paths are read back into the builder's 255-character buffers.
    if (std::string* f = fileField(d, row)) *f = project::cut(text, project::kPathSize);
}

const char* rowBrowseFilter(int row) {
    // Covers row -1 as well, which the page passes while no row is selected.
    if (row < 0 || row >= kDialogRows) return nullptr;
    switch (kDialogRowTable[row].properties) {
        case RowProperties::LeftBitmap: return kBitmapFilter;
        case RowProperties::LicenseFile:
        case RowProperties::ReadmeFile: return kTextFilter;
        default: return nullptr;
    }
}

std::string stretchNote(PictureSize actual, PictureSize expected) {
    // Both sides must be 0 to count as unreadable. A 200 x 301 picture where 161 x 301 is expected
    // gets the note, which names 161x301.
    if (actual.width == 0 && actual.height == 0) return std::string();
    if (actual.width == expected.width && actual.height == expected.height) return std::string();
    return "Note:\nKestrova will stretch this image to fit in setup window.\nDefault resolution is: " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
}

const char* readmeNote(bool portuguese) {
    return portuguese ? "Voc\xEA precisa adicionar um arquivo chamado README.TXT em 'Componentes e Diretorios' para "
                        "que este comando funcione corretamente."
                      : "To this feature work, you need to add a file called README.TXT in components and files.";
}

bool chooseSetupTypeFile(project::SetupType& s, const std::string& name) {
    // Names are compared exactly, so two spellings that differ in case count as two files. False
    // tells the caller that the list is unchanged.
    if (name.empty() || std::find(s.names.begin(), s.names.end(), name) != s.names.end()) return false;
    s.names.push_back(name);
    return true;
}

}  // namespace kv::pages
