/*
 * Holds the decisions behind a new project apart from its window. A project type gives a set of
 * row ticks, and the ticked rows become paths in a capped runtime file list. The name check has to
 * pass before the completion step, which takes the name as it is and prepares the language file on
 * disk. That step starts from an import's list, if there is one, and appends the ticked files
 * after it.
 */
#include "builder/dialogs/new_project.h"

#include <cctype>

#include "builder/dialogs/project_list.h"
#include "common/language.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::dialogs {

// The position in this table is the row's identity: the tick arrays, the dialog's list and the
// kRow constants all count by it. A row put in the middle shifts those constants.
const std::array<DependencyRow, kDependencyRows>& dependencyRows() {
    static const std::array<DependencyRow, kDependencyRows> rows = {{
        {"ATL Module for Windows", {"atl.dll"}},
        {"CMDialog ActiveX Control DLL", {"comdlg32.ocx"}},
        {"DBGrid32 OLE Control DLL", {"dbgrid32.ocx"}},
        {"MCI OLE Control DLL", {"mci32.ocx"}},
        {"Microsoft (R) C Runtime Library", {"msvcrt.dll"}},
        {"Microsoft (R) C++ Runtime Library", {"msvcirt.dll"}},
        {"Microsoft DLL Shared Library", {"mfc42.dll"}},
        {"Microsoft Common Controls 2 ActiveX Control DLL", {"comct232.ocx"}},
        {"Microsoft Common Controls 3 ActiveX Control DLL", {"comct332.ocx"}},
        {"Microsoft Component Category Manager Library", {"comcat.dll"}},
        {"Microsoft Data Binding Collection Object DLL", {"msbind.dll"}},
        {"Microsoft Data Environment Runtime", {"msderun.dll"}},
        {"Microsoft Data Report Runtime DLL", {"msdbrptr.dll"}},
        {"Microsoft Hierarchical FlexGrid Control", {"mshflxgd.ocx"}},
        {"Microsoft Internet Transfer Control DLL", {"msinet.ocx"}},
        {"Microsoft OLE 2.40 for Windows NT(TM) and Windows 95(TM)",
         {"olepro32.dll", "stdole2.tlb", "asycfilt.dll", "oleaut32.dll"}},
        {"Microsoft Standard Data Formating Object DLL", {"oleaut32.dll"}},
        {"Microsoft Typelib Information Library", {"msstdfmt.dll"}},
        {"Microsoft Winsock Control DLL", {"mswinsck.ocx"}},
        {"PicClip", {"picclp32.ocx"}},
        {"SysInfo", {"sysinfo.ocx"}},
        {"TABCTL32 OLE Control DLL", {"tabctl32.ocx"}},
        {"Visual Basic Runtime Library",
         {"msvbvm60.dll", "oleaut32.dll", "olepro32.dll", "asycfilt.dll", "stdole2.tlb", "comcat.dll"}},
        {"WebClassRuntime", {"mswcrun.dll"}},
        {"Windows Common Controls ActiveX Control DLL", {"comctl32.ocx"}},
    }};
    // Built on the first call and kept, so callers may hold the reference.
    return rows;
}

const char* projectTypeText(ProjectType type) {
    switch (type) {
        case ProjectType::MfcStatic: return "Visual C++ using MFC in a Static Library";
        case ProjectType::MfcShared: return "Visual C++ using MFC in a Shared DLL";
        case ProjectType::VisualBasic: return "Visual Basic";
    }
    return "";
}

namespace {
// Rows of the runtimes a project type needs.
constexpr int kRowCRuntime = 4, kRowCppRuntime = 5, kRowMfcShared = 6, kRowVisualBasic = 22;
}  // namespace

// Starts with all rows off, so a static MFC project ticks nothing. A shared MFC project ticks rows
// 4, 5 and 6: msvcrt.dll, msvcirt.dll and mfc42.dll.
RowTicks ticksForType(ProjectType type) {
    RowTicks ticks{};
    if (type == ProjectType::MfcShared) ticks[kRowCRuntime] = ticks[kRowCppRuntime] = ticks[kRowMfcShared] = true;
    if (type == ProjectType::VisualBasic) ticks[kRowVisualBasic] = true;
    return ticks;
}

bool importEnabled(ProjectType type, const std::string& projectName) {
    return type == ProjectType::VisualBasic && !projectName.empty();
}

// Duplicates are not looked for. With 48 entries present, the six files of the Visual Basic
// runtime row fill the last two places and raise `dropped` by four.
void RuntimeFiles::add(const std::string& path) {
    if (static_cast<int>(files.size()) < kMaxRuntimeFiles)
        files.push_back(path);
    else
        ++dropped;
}

// Adds to what `out` already holds. Ticking rows 15 and 22 adds 4 + 6 = 10 entries, in which the
// four OLE files of row 15 appear twice.
void addTickedRows(const RowTicks& ticks, const std::string& systemFolder, RuntimeFiles& out) {
    for (int row = 0; row < kDependencyRows; ++row)
        if (ticks[static_cast<std::size_t>(row)])
            for (const char* file : dependencyRows()[static_cast<std::size_t>(row)].files)
                out.add(systemFolder + "\\" + file);
}

namespace {

// Every path the build makes from a project must fit its 255-byte slots:
// the project file, and the output folder "<root>\<name> Setup\" below it.
constexpr std::size_t kMaxProjectPath = 254;

}  // namespace

NameProblem checkProjectName(const std::string& installFolder, const std::string& name) {
    if (name.empty()) return NameProblem::Empty;
    if (path::hasForbiddenChar(name) || path::isDeviceName(name)) return NameProblem::NotAFileName;
    const std::string path = projectFilePath(installFolder, name);
    // Too long is reported as not a file name, whose message also asks for a shorter one. In a
    // 20-character install folder, "\" and ".psi" leave 229 characters for the name.
    if (path.size() > kMaxProjectPath) return NameProblem::NotAFileName;
    if (platform().fileExists(path)) return NameProblem::Exists;
    return NameProblem::None;
}

const char* projectLanguage(int index) {
    // Sized by kProjectLanguages: raising that number without adding a name leaves a null pointer
    // at the end.
    static const char* const names[kProjectLanguages] = {"English", "Portuguese", "Spanish", "Italian", "German",
                                                         "French",  "Polish",     "Estonian", "Danish"};
    return index >= 0 && index < kProjectLanguages ? names[index] : "";
}

// The Portuguese text carries its accent and so differs from the list's "Portuguese";
// completeNewProject() brings it to the canonical name.
const char* initialProjectLanguage(bool portugueseUi) { return portugueseUi ? "Portugu\xeas" : "English"; }

NewProjectResult completeNewProject(const NewProjectInput& in, const std::string& installFolder,
                                    const std::string& systemFolder, const ImportedProgram* imported) {
    NewProjectResult r;
    r.name = in.name;
    r.type = in.type;
    r.path = projectFilePath(installFolder, in.name);
    // Needed before createPending(), which is given the canonical name and not the combo's text.
    r.language = language::canonicalName(in.language);
    r.description = in.description;
    language::createPending(installFolder, r.language, r.path);
    if (imported) {
        r.runtimeFiles = imported->runtimeFiles;
        r.executable = imported->executable;
    }
    // Comes after the import's list is copied, because that assignment would replace these files.
    // When the list runs full, the ticked rows lose their places first, and `dropped` goes on from
    // the import's count.
    addTickedRows(in.ticks, systemFolder, r.runtimeFiles);
    return r;
}

}  // namespace kv::dialogs
