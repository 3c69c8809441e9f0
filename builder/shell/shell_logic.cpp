/*
 * Answers the shell's questions without touching a window: what the command line opens, which
 * language applies, which tree node comes next and how Back and Next behave. Tree nodes are plain
 * indexes into one constant table kept in display order, so a walk is an index step and -1 stands
 * for no node. Apart from the process-wide state and one file check through the platform layer,
 * results depend only on the arguments and that table.
 */
#include "builder/shell/shell_logic.h"

#include "platform/platform.h"

namespace kv::shell {

// The object is built on the first call and every caller gets the same one, so a change made
// through the reference is seen by the whole process.
ProcessState& state() {
    static ProcessState s;
    return s;
}

bool opensOnBuild(const ProcessState& s) { return !s.runtimeFiles.empty() && !s.importedExecutable.empty(); }

std::string projectFromCommandLine(const std::string& commandLine) {
    if (commandLine.find("PSI") == std::string::npos && commandLine.find("psi") == std::string::npos)
        return std::string();
    // The match above proves there is a non-blank character, so both searches succeed. For
    // example, a blank followed by "C:\a b.PSI" in quotes loses the blank here and the quotes
    // below, while the inner space stays.
    std::size_t first = commandLine.find_first_not_of(" \t");
    std::size_t last = commandLine.find_last_not_of(" \t");
    std::string path = commandLine.substr(first, last - first + 1);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return path;
}

bool portugueseInterface(const std::string& installFolder) {
    return platform().fileExists(installFolder + "\\morvane.txt");
}

std::string companionCommandLine(const std::string& installFolder, const char* program) {
    return "\"" + installFolder + "\\" + program + "\" \"" + installFolder + "\\data.tag\"";
}

// clang-format off
const TreeNode kTree[kTreeNodes] = {
    {"Kestrova", "Kestrova", 0, PageKind::Help, "welcome.htm"},
    {"Organize Your Setup", "Organize sua Instala\xE7\xE3o", 1, PageKind::Help, "1.htm"},
    {"General Information", "Informa\xE7\xE3o Geral", 2, PageKind::GeneralInformation, nullptr},
    {"Main Window", "Janela Principal", 2, PageKind::MainWindow, nullptr},
    {"Specify Application Data", "Especifique os Arquivos", 1, PageKind::Help, "2.htm"},
    {"Components and Files", "Componentes e Diretorios", 2, PageKind::Files, nullptr},
    {"Setup Appearance", "Aparencia da Instala\xE7\xE3o", 1, PageKind::Help, "3.htm"},
    {"Dialog Boxes", "Caixas de Dialogo", 2, PageKind::DialogBoxes, nullptr},
    {"Text and Messages", "Texto e Mensagens", 2, PageKind::TextAndMessages, nullptr},
    {"Billboards", "Billboards", 2, PageKind::Billboards, nullptr},
    {"Configure Target System", "Configure Sistema Alvo", 1, PageKind::Help, "4.htm"},
    {"Folder and Icons", "Pastas e Icones", 2, PageKind::ProgramFolder, nullptr},
    {"INI Files", "Arquivos INI", 2, PageKind::IniFiles, nullptr},
    {"Registry", "Registro", 2, PageKind::Registry, nullptr},
    {"Registry Files", "Arquivos de Registro", 2, PageKind::RegistryFiles, nullptr},
    {"ODBC Resources", "ODBC Resources", 2, PageKind::Odbc, nullptr},
    {"File Extensions", "File Extensions", 2, PageKind::FileExtensions, nullptr},
    {"Environment Variables", "Environment Variables", 2, PageKind::Environment, nullptr},
    {"Requeriments and Actions", "A\xE7\xF5""es e Requerimentos", 1, PageKind::Help, "5.htm"},
    {"Custom Actions", "A\xE7\xE3o Personalizada", 2, PageKind::CustomActions, nullptr},
    {"Advanced Actions", "A\xE7\xF5""es Avan\xE7""adas", 2, PageKind::AdvancedActions, nullptr},
    {"Requeriments", "Requerimentos", 2, PageKind::Requirements, nullptr},
    {"Add-ins", "Add-ins", 1, PageKind::Help, "6.htm"},
    {"FeedBack", "FeedBack", 2, PageKind::Feedback, nullptr},
    {"Freshet", "Freshet", 2, PageKind::Update, nullptr},
    {"Prepare for Release", "Distribui\xE7\xE3o", 1, PageKind::Help, "7.htm"},
    {"Build Setup", "Construir Instala\xE7\xE3o", 2, PageKind::BuildSettings, nullptr},
};
// clang-format on

int nodeOf(PageKind page) {
    // Eight nodes share the Help kind, so it cannot name a single one.
    if (page == PageKind::Help) return -1;
    for (int i = 0; i < kTreeNodes; ++i)
        if (kTree[i].page == page) return i;
    return -1;
}

const char* nodeLabel(int node, bool portuguese) {
    if (node < 0 || node >= kTreeNodes) return "";
    return portuguese ? kTree[node].portuguese : kTree[node].english;
}

bool isBuildNode(int node) { return node == nodeOf(PageKind::BuildSettings); }

int previousNode(int node) { return node > 0 && node < kTreeNodes ? node - 1 : -1; }

int nextNode(int node) { return node >= 0 && node + 1 < kTreeNodes ? node + 1 : -1; }

// The root test comes last so that it wins: moving from node 3 to 0 first sets true, then false.
// Leaving node 26, the build settings, for another page keeps the state as it was.
bool backEnabledAfter(bool enabled, int from, int to) {
    if (from >= 0 && !isBuildNode(from)) enabled = true;
    if (to == kRootNode) enabled = false;
    return enabled;
}

bool nextBuilds(const std::string& nextCaption) {
    return nextCaption == "Build" || nextCaption == "Construir" || nextCaption.empty();
}

}  // namespace kv::shell
