// The rules of the new project dialog: the software dependency rows and the
// runtime files they add, what each project type ticks, the check of the
// project name, and what OK leaves for the main window. Portable, so every
// rule is tested natively; the dialog only shows and collects.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kv::dialogs {

// --- software dependencies ---------------------------------------------------

constexpr int kDependencyRows = 25;

struct DependencyRow {
    const char* label;
    std::vector<const char*> files;  // in the Windows system folder
};
const std::array<DependencyRow, kDependencyRows>& dependencyRows();

// Rows a project type ticks (after unticking every row).
enum class ProjectType { MfcStatic, MfcShared, VisualBasic };
constexpr int kProjectTypes = 3;
const char* projectTypeText(ProjectType type);
using RowTicks = std::array<bool, kDependencyRows>;
RowTicks ticksForType(ProjectType type);
// "Import Visual Basic Project" is enabled only for Visual Basic with a name.
bool importEnabled(ProjectType type, const std::string& projectName);

// --- runtime file list -------------------------------------------------------

// The process-wide list the files page adds to the package: 50 entries.
constexpr int kMaxRuntimeFiles = 50;

struct RuntimeFiles {
    std::vector<std::string> files;  // never more than kMaxRuntimeFiles
    int dropped = 0;                 // entries that did not fit

    // Appends `path`, or counts it as dropped when the list is full.
    void add(const std::string& path);
};

// The files of every ticked row, in row order, each as
// <system folder>\<file> (shared files come once per row that names them).
void addTickedRows(const RowTicks& ticks, const std::string& systemFolder, RuntimeFiles& out);

// --- the project name --------------------------------------------------------

enum class NameProblem {
    None,
    Empty,        // "You must enter the project name..."
    NotAFileName, // a character Windows refuses in file names, a device name, or too long
    Exists,       // <install folder>\<name>.psi is another project
};
// Checked before anything is written. Only the empty name was refused once;
// a name that cannot be a file, or that would write over another project's
// keys at the first save, is refused too. Blanks alone are a valid name.
NameProblem checkProjectName(const std::string& installFolder, const std::string& name);

// --- the language combo ------------------------------------------------------

constexpr int kProjectLanguages = 9;
const char* projectLanguage(int index);  // "English" ... "Danish"
// The text the combo shows when the dialog opens.
const char* initialProjectLanguage(bool portugueseUi);

// --- OK ------------------------------------------------------------------------

struct NewProjectInput {
    std::string name;
    std::string description;
    std::string language;  // the combo's text
    ProjectType type = ProjectType::MfcStatic;
    RowTicks ticks{};
};

// What the new project leaves in the process state for the main window.
struct NewProjectResult {
    std::string name;
    std::string path;         // <install folder>\<name>.psi
    std::string language;     // "Português" read as "Portuguese"
    std::string description;
    ProjectType type = ProjectType::MfcStatic;
    RuntimeFiles runtimeFiles;
    std::string executable;   // from a Visual Basic import, else empty
};

// What a Visual Basic import hands to OK ("Process").
struct ImportedProgram {
    RuntimeFiles runtimeFiles;  // the controls', then the references' files
    std::string executable;     // the application's executable path
};

// OK after the name passed checkProjectName(): forms the result, copies the
// stock language file to the pending file, and appends the ticked rows'
// files to the runtime file list, which an import has filled first.
NewProjectResult completeNewProject(const NewProjectInput& in, const std::string& installFolder,
                                    const std::string& systemFolder, const ImportedProgram* imported = nullptr);

}  // namespace kv::dialogs
