// The builder shell's rules: the command line, the page tree and its walk,
// Back and Next, the companions' command lines, the interface language.
#include <gtest/gtest.h>

#include "builder/shell/shell_logic.h"
#include "sandbox_fixture.h"

namespace kv::test {

using shell::PageKind;

TEST(ShellCommandLine, OnlyAProjectPathOpensAProject) {
    struct Case {
        const char* line;
        const char* project;
    } cases[] = {
        {"C:\\Kestrova\\demo.psi", "C:\\Kestrova\\demo.psi"},
        {"C:\\Kestrova\\DEMO.PSI", "C:\\Kestrova\\DEMO.PSI"},
        {"\"C:\\My Projects\\demo.psi\"", "C:\\My Projects\\demo.psi"},  // as the shell passes it
        {"  C:\\a.psi  ", "C:\\a.psi"},
        {"C:\\notes.txt", ""},
        {"C:\\demo.Psi", ""},  // the test is "PSI" or "psi" as written
        {"", ""},
        {"C:\\psi-tools\\notes.txt", "C:\\psi-tools\\notes.txt"},  // a plain substring test
    };
    for (const Case& c : cases) EXPECT_EQ(shell::projectFromCommandLine(c.line), c.project) << c.line;
}

TEST(ShellCompanions, CommandLineQuotesTheProgramAndTheDataFile) {
    EXPECT_EQ(shell::companionCommandLine("C:\\Program Files\\Kestrova", "feedback.exe"),
              "\"C:\\Program Files\\Kestrova\\feedback.exe\" \"C:\\Program Files\\Kestrova\\data.tag\"");
    EXPECT_EQ(shell::companionCommandLine("", "freshet.exe"), "\"\\freshet.exe\" \"\\data.tag\"");
}

class ShellLanguage : public SandboxTest {};

TEST_F(ShellLanguage, PortugueseOnlyWithTheMarkerFile) {
    ASSERT_TRUE(platform().createFolder("C:\\Kestrova"));
    EXPECT_FALSE(shell::portugueseInterface("C:\\Kestrova"));
    writeFile("C:\\Kestrova\\morvane.txt", "");
    EXPECT_TRUE(shell::portugueseInterface("C:\\Kestrova"));
    EXPECT_FALSE(shell::portugueseInterface(""));
}

TEST(ShellTree, EveryPageHasOneNodeAndTheCategoriesTheirHelpFiles) {
    int pages = 0;
    for (int i = 0; i < shell::kTreeNodes; ++i) {
        const shell::TreeNode& n = shell::kTree[i];
        if (n.page == PageKind::Help) {
            EXPECT_LE(n.depth, 1) << n.english;
            ASSERT_NE(n.helpFile, nullptr) << n.english;
        } else {
            ++pages;
            EXPECT_EQ(n.depth, 2) << n.english;
            EXPECT_EQ(shell::nodeOf(n.page), i) << n.english;
        }
    }
    EXPECT_EQ(pages, 19);  // the category help page is the twentieth
    EXPECT_STREQ(shell::kTree[shell::kRootNode].helpFile, "welcome.htm");
    EXPECT_STREQ(shell::nodeLabel(shell::nodeOf(PageKind::BuildSettings), true), "Construir Instala\xE7\xE3o");
    EXPECT_STREQ(shell::nodeLabel(shell::nodeOf(PageKind::GeneralInformation), false), "General Information");
    EXPECT_EQ(shell::nodeOf(PageKind::Help), -1);
}

TEST(ShellTree, BackAndNextWalkTheVisibleNodes) {
    const int general = shell::nodeOf(PageKind::GeneralInformation);
    const int build = shell::nodeOf(PageKind::BuildSettings);
    const int update = shell::nodeOf(PageKind::Update);
    // Back on General Information selects Organize Your Setup.
    EXPECT_STREQ(shell::nodeLabel(shell::previousNode(general), false), "Organize Your Setup");
    // Next on the last leaf before Prepare for Release selects that category, then Build Setup.
    EXPECT_STREQ(shell::nodeLabel(shell::nextNode(update), false), "Prepare for Release");
    EXPECT_EQ(shell::nextNode(shell::nextNode(update)), build);
    EXPECT_EQ(shell::nextNode(build), -1);
    EXPECT_EQ(shell::previousNode(shell::kRootNode), -1);
    // A full walk forward visits every node once.
    int seen = 0;
    for (int n = shell::kRootNode; n >= 0; n = shell::nextNode(n)) ++seen;
    EXPECT_EQ(seen, shell::kTreeNodes);
}

TEST(ShellTree, BackButtonState) {
    const int general = shell::nodeOf(PageKind::GeneralInformation);
    const int mainWindow = shell::nodeOf(PageKind::MainWindow);
    const int build = shell::nodeOf(PageKind::BuildSettings);
    struct Case {
        bool before;
        int from, to;
        bool after;
    } cases[] = {
        {false, -1, general, false},  // opening: nothing is left
        {false, general, mainWindow, true},
        {true, mainWindow, shell::kRootNode, false},
        {false, build, mainWindow, false},  // leaving the build settings page changes nothing
        {true, build, mainWindow, true},
        {false, shell::kRootNode, general, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::backEnabledAfter(c.before, c.from, c.to), c.after) << c.from << "->" << c.to;
}

TEST(ShellTree, NextBuildsOnItsBuildCaptions) {
    EXPECT_TRUE(shell::nextBuilds("Build"));
    EXPECT_TRUE(shell::nextBuilds("Construir"));
    EXPECT_TRUE(shell::nextBuilds(""));
    EXPECT_FALSE(shell::nextBuilds("Next >"));
    EXPECT_FALSE(shell::nextBuilds("Pr\xF3ximo >"));
}

}  // namespace kv::test

namespace kv::test {

TEST(ShellStart, OpensOnBuildSetupOnlyAfterAnImportFoundItsProgram) {
    shell::ProcessState s;
    EXPECT_FALSE(shell::opensOnBuild(s));
    s.runtimeFiles = {"C:\\Windows\\System32\\msvbvm60.dll"};
    EXPECT_FALSE(shell::opensOnBuild(s));  // runtime files from the dependency rows alone
    s.importedExecutable = "C:\\vb\\app.exe";
    EXPECT_TRUE(shell::opensOnBuild(s));
    s.runtimeFiles.clear();
    EXPECT_FALSE(shell::opensOnBuild(s));
}

}  // namespace kv::test
