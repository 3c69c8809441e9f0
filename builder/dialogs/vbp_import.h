// The Visual Basic import: what a .vbp project file says about the program
// (its executable, the controls and type libraries it uses), the report the
// import dialog shows, and the runtime files "Process" hands to the new
// project. Portable and tested natively; dialog 346 shows the report.
//
// Limits: 100 lines of the file, 100 controls, 100 references are kept and
// the runtime file list holds 50 entries; what lies beyond is left out and
// the report says so in a note at its end.
#pragma once

#include <string>
#include <vector>

#include "builder/dialogs/new_project.h"

namespace kv::dialogs {

constexpr int kMaxVbpLines = 100;
constexpr int kMaxVbpControls = 100;
constexpr int kMaxVbpReferences = 100;

struct VbpReference {
    std::string path;
    std::string description;
};

struct VbpProject {
    std::string executable;               // "ExeName32", without its quotes
    std::vector<std::string> controls;    // control file names ("comdlg32.ocx")
    std::vector<VbpReference> references;
    // What the limits left out.
    bool linesCut = false;
    int controlsDropped = 0;
    int referencesDropped = 0;
};

// Reads the text of a .vbp file. Lines end at each line feed (the text after
// the last one is not a line); a carriage return before it is not part of
// any value taken, so a file with bare line feeds reads the same.
VbpProject parseVbp(const std::string& text);

// "Process": each control as <system folder>\<name>, then each reference
// path as found, at most 50 (the rest counted as dropped).
ImportedProgram importedProgram(const VbpProject& p, const std::string& vbpPath, const std::string& systemFolder);

// The application's executable: the .vbp path with its file name replaced.
std::string executablePath(const std::string& vbpPath, const std::string& executable);

// The report box text, with a note for anything the limits left out.
std::string vbpReport(const VbpProject& p, const std::string& vbpPath, const std::string& systemFolder,
                      bool portuguese);

}  // namespace kv::dialogs
