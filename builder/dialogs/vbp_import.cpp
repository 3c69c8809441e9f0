/*
 * Reads a Visual Basic project as plain text lines and derives from it the runtime files and the
 * executable of a new project. parseVbp collects controls and references up to fixed limits and
 * counts what it drops; importedProgram turns the result into full paths, and vbpReport describes
 * it for the user. Nothing here touches the disk: the text and the folders come from the caller.
 */
#include "builder/dialogs/vbp_import.h"

#include <cstdio>

#include "common/text.h"

namespace kv::dialogs {

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string withoutCarriageReturn(std::string s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

std::string unquoted(std::string s) {
    // At least two characters are required, or a lone quote would count as both the opening and
    // the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// A type library path may carry a resource index after its extension
// ("msado15.dll\2"): a path whose fourth-last character is not "." is cut
// three characters after its last ".".
std::string referencePath(std::string path) {
    // In "msado15.dll\2" the fourth-last character is "l" and the last "." is at 7, so the path is
    // cut to 11 characters, "msado15.dll". The size test keeps resize from lengthening a path with
    // a short extension such as "a.b".
    if (path.size() >= 4 && path[path.size() - 4] != '.') {
        std::size_t dot = path.rfind('.');
        if (dot != std::string::npos && dot + 4 < path.size()) path.resize(dot + 4);
    }
    return path;
}

struct ReportTexts {
    const char* linesCut;
    const char* controlsCut;
    const char* referencesCut;
    const char* runtimeCut;
};
const ReportTexts kReportTexts[2] = {
    {"Note: the project file has more than %d lines; only the first %d were read.\r\n",
     "Note: %d more OCX files were found than the %d that are kept.\r\n",
     "Note: %d more reference files were found than the %d that are kept.\r\n",
     "Note: the runtime file list holds %d files; %d files were left out.\r\n"},
    {"Aviso: o arquivo do projeto tem mais de %d linhas; somente as primeiras %d foram lidas.\r\n",
     "Aviso: foram encontrados %d arquivos OCX al\xe9m dos %d que s\xe3o guardados.\r\n",
     "Aviso: foram encontradas %d refer\xeancias al\xe9m das %d que s\xe3o guardadas.\r\n",
     "Aviso: a lista de arquivos de runtime guarda %d arquivos; %d arquivos ficaram de fora.\r\n"},
};

// Each pattern must take exactly two ints, in the order its caller passes them. Text beyond 255
// characters is cut.
std::string format(const char* pattern, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

}  // namespace

VbpProject parseVbp(const std::string& text) {
    VbpProject p;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
        // Tested only when another line feed has been found, so a file of exactly 100 lines is not
        // reported as cut.
        if (static_cast<int>(lines.size()) == kMaxVbpLines) {
            p.linesCut = true;
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    for (const std::string& line : lines) {
        // The key is looked for anywhere in the line, and a later match replaces an earlier one.
        if (contains(line, "ExeName32")) {
            std::size_t eq = line.find('=');
            // The carriage return must go first; behind the closing quote it would keep unquoted
            // from seeing a pair.
            if (eq != std::string::npos) p.executable = unquoted(withoutCarriageReturn(line.substr(eq + 1)));
        }
        if (!contains(line, "Reference") && !contains(line, "Object")) continue;
        // Only all-lower or all-upper case counts. A "Reference" line that names an ocx and has a
        // semicolon goes into both lists.
        if (contains(line, "ocx") || contains(line, "OCX")) {
            std::size_t semi = line.find(';');
            if (semi != std::string::npos) {
                // The blank after the semicolon is not part of the name.
                std::string name = withoutCarriageReturn(line.substr(semi + 1));
                // "Object={...}#1.2#0; comdlg32.ocx" leaves " comdlg32.ocx" after the semicolon,
                // and the name without its first character.
                if (!name.empty()) name.erase(0, 1);
                if (static_cast<int>(p.controls.size()) < kMaxVbpControls)
                    p.controls.push_back(name);
                else
                    ++p.controlsDropped;
            }
        }
        if (contains(line, "Reference")) {
            std::size_t hash = std::string::npos;
            std::size_t at = 0;
            int found = 0;
            // The path starts after the third "#": "Reference=*\G{...}#2.0#0#C:\lib\x.tlb#My
            // Library" gives C:\lib\x.tlb, and the text after the fourth "#" is the description.
            // Without a fourth one the path runs to the end of the line and the description stays
            // empty.
            while (found < 3 && (hash = line.find('#', at)) != std::string::npos) {
                ++found;
                at = hash + 1;
            }
            if (found < 3) continue;  // not a type library reference
            std::size_t end = line.find('#', at);
            VbpReference r;
            r.path = referencePath(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end != std::string::npos) r.description = withoutCarriageReturn(line.substr(end + 1));
            if (static_cast<int>(p.references.size()) < kMaxVbpReferences)
                p.references.push_back(r);
            else
                ++p.referencesDropped;
        }
    }
    return p;
}

std::string executablePath(const std::string& vbpPath, const std::string& executable) {
    // No separator is added, so the folder has to come with its trailing one.
    return path::folder(vbpPath) + executable;
}

ImportedProgram importedProgram(const VbpProject& p, const std::string& vbpPath, const std::string& systemFolder) {
    ImportedProgram out;
    // Controls go in before references, so when the list fills up it is the references at the end
    // that are left out.
    for (const std::string& c : p.controls) out.runtimeFiles.add(systemFolder + "\\" + c);
    for (const VbpReference& r : p.references) out.runtimeFiles.add(r.path);
    out.executable = executablePath(vbpPath, p.executable);
    return out;
}

std::string vbpReport(const VbpProject& p, const std::string& vbpPath, const std::string& systemFolder,
                      bool portuguese) {
    char buf[64];
    std::string r = "+Added Visual Basic Runtime library\r\n\r\n";
    // The totals count the entries kept; those beyond the limits appear only in the notes below.
    std::snprintf(buf, sizeof buf, "+Total OCX files found:%i\r\n", static_cast<int>(p.controls.size()));
    r += buf;
    for (const std::string& c : p.controls) r += "OCX Name: " + c + "\r\n";
    r += "\r\n";
    std::snprintf(buf, sizeof buf, "+Total reference files found:%i\r\n", static_cast<int>(p.references.size()));
    r += buf;
    for (const VbpReference& ref : p.references) r += ref.description + " - " + ref.path + "\r\n";
    r += "\r\nProject Filename: " + vbpPath;

    const ReportTexts& t = kReportTexts[portuguese ? 1 : 0];
    std::string notes;
    if (p.linesCut) notes += format(t.linesCut, kMaxVbpLines, kMaxVbpLines);
    if (p.controlsDropped) notes += format(t.controlsCut, p.controlsDropped, kMaxVbpControls);
    if (p.referencesDropped) notes += format(t.referencesCut, p.referencesDropped, kMaxVbpReferences);
    // The list is built here just for its drop count, by the same function that makes the real
    // one, so note and import agree. With room for 50, 40 controls and 30 references leave 20 out.
    const int runtimeDropped = importedProgram(p, vbpPath, systemFolder).runtimeFiles.dropped;
    if (runtimeDropped) notes += format(t.runtimeCut, kMaxRuntimeFiles, runtimeDropped);
    if (!notes.empty()) r += "\r\n\r\n" + notes;
    return r;
}

}  // namespace kv::dialogs
