// The builder shell's rules apart from its windows: the page tree and its
// walk, the command line, the companion programs' command lines, the
// interface language. Tested natively.
#pragma once

#include <string>
#include <vector>

namespace kv::shell {

// --- the builder's process state -------------------------------------------
// One builder process holds these for as long as it runs. The loading
// window's thread reads the two progress values while the main thread
// writes them: plain integers, a stale value only moves the bar late.
constexpr int kMaxRuntimeFiles = 50;

struct ProcessState {
    bool portuguese = false;      // fixed at start-up
    std::string installFolder;    // PATH
    std::string fastLoad;         // FASTLOAD as read at start-up, then as toggled
    std::string projectPath;      // the open project file
    std::string projectName;      // the main window's caption
    bool newProject = false;      // the main window fills defaults instead of loading
    // What the new project dialog chose, for the defaults of a new project.
    std::string newLanguage;
    std::string newDescription;
    // Runtime files chosen in the new project dialog or found by a Visual
    // Basic import (at most kMaxRuntimeFiles), and the application
    // executable such an import found.
    std::vector<std::string> runtimeFiles;
    std::string importedExecutable;
    bool backToChooser = false;   // New/Load Project ended the main window
    volatile int loadedFiles = 0;
    volatile int totalFiles = 0;
};
ProcessState& state();
// The main window opens on "Build Setup" with a blinking Build button when
// an import found the executable and its runtime files.
bool opensOnBuild(const ProcessState& s);

// --- start-up -------------------------------------------------------------
// The project the command line names, or "" when it names none: the text
// is taken when it contains "PSI" or "psi" (case as written). One pair of
// surrounding quotes and outer blanks are dropped, as the shell quotes a
// path it passes.
std::string projectFromCommandLine(const std::string& commandLine);
// Portuguese when <install folder>\morvane.txt exists.
bool portugueseInterface(const std::string& installFolder);
// <install folder>\<program> started with the quoted path of the builder's
// own data.tag as its one argument.
std::string companionCommandLine(const std::string& installFolder, const char* program);

// --- the page tree ----------------------------------------------------------
enum class PageKind {
    Help,  // a category node: the help page shows a file of the html folder
    GeneralInformation,
    MainWindow,
    Files,
    DialogBoxes,
    TextAndMessages,
    Billboards,
    ProgramFolder,
    IniFiles,
    Registry,
    RegistryFiles,
    Odbc,
    FileExtensions,
    Environment,
    CustomActions,
    AdvancedActions,
    Requirements,
    Feedback,
    Update,
    BuildSettings,
};

struct TreeNode {
    const char* english;
    const char* portuguese;
    int depth;             // 0 the root, 1 a category, 2 a page under it
    PageKind page;
    const char* helpFile;  // Help nodes: the page in the html folder
};
constexpr int kTreeNodes = 27;
extern const TreeNode kTree[kTreeNodes];
constexpr int kRootNode = 0;
int nodeOf(PageKind page);  // the node that shows `page` (not Help); -1 when none
const char* nodeLabel(int node, bool portuguese);
bool isBuildNode(int node);

// Every category is expanded, so the visible nodes are the table's order.
// -1 past either end.
int previousNode(int node);
int nextNode(int node);

// Back's state after the selection moves from `from` (-1: none) to `to`:
// leaving any page but the build settings enables it, selecting the root
// disables it.
bool backEnabledAfter(bool enabled, int from, int to);
// Next runs the build when its caption is "Build", "Construir" or empty
// (the blink's dark phase).
bool nextBuilds(const std::string& nextCaption);

}  // namespace kv::shell
