// The rules of the builder's content pages: node paths of drops, new
// folders, URLs and the new project's files; the directory scan and the
// 1,000-file rules; rename and delete on the file list; the shortcut
// program filter and start-in check; the registry files' install paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder/pages/content_logic.h"
#include "common/profile.h"
#include "common/text.h"
#include "sandbox_fixture.h"

namespace kv {
namespace {

using pages::DropOutcome;
using project::FileEntry;
using project::Files;

// Gives n distinct relative names, f0.txt up to f(n-1).txt, in the form a directory scan would
// return them, so the planning rules can be tested without writing files. With n = 0 the list is
// empty.
std::vector<std::string> numberedFiles(int n, const std::string& prefix = "f") {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i) + ".txt");
    return out;
}

// Builds a file list from node paths alone. A node ends in a backslash even when it stands for a
// file, so that backslash has to go before the last part can be taken as the name. The result of
// add is not looked at: a list longer than the file limit would come out short without a word.
Files filesWith(const std::vector<std::string>& nodes) {
    Files f;
    for (const std::string& n : nodes) f.add({path::fileName(project::dropTrailingBackslash(n)), "C:\\x", n});
    return f;
}

// Keeps the order of the entries, so a comparison with a literal list checks their order as well
// as their content.
std::vector<std::string> nodesOf(const Files& f) {
    std::vector<std::string> out;
    for (const FileEntry& e : f.entries) out.push_back(e.node);
    return out;
}

TEST(ContentPages, DroppedFileGoesUnderTheTargetWithItsNodePath) {
    // The node is the target, then the last part of the source path, then a closing backslash.
    // Only the source keeps the full original path.
    const FileEntry e = pages::fileEntryUnder("Program Files\\MyApp\\", "C:\\src\\bin\\app.exe");
    EXPECT_EQ(e.name, "app.exe");
    EXPECT_EQ(e.source, "C:\\src\\bin\\app.exe");
    EXPECT_EQ(e.node, "Program Files\\MyApp\\app.exe\\");
    // A target given without its trailing backslash reads the same.
    EXPECT_EQ(pages::fileEntryUnder("Shared DLLs", "C:\\w\\a.dll").node, "Shared DLLs\\a.dll\\");
}

TEST(ContentPages, DirectoryDropKeepsThePathBelowTheDroppedDirectory) {
    // The found names are relative to the dropped directory, so its own name goes in between:
    // target, then Data, then sub\b.txt. The name Data has to be found although the source path
    // ends in a backslash. The last argument is the number of files the project already holds.
    const auto d = pages::planDirectoryDrop("Program Files\\MyApp\\", "C:\\src\\Data\\",
                                            {"a.txt", "sub\\b.txt", "sub\\deep\\c.txt"}, 0);
    ASSERT_EQ(d.outcome, DropOutcome::Added);
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[0].node, "Program Files\\MyApp\\Data\\a.txt\\");
    EXPECT_EQ(d.entries[1].node, "Program Files\\MyApp\\Data\\sub\\b.txt\\");
    EXPECT_EQ(d.entries[2].node, "Program Files\\MyApp\\Data\\sub\\deep\\c.txt\\");
    EXPECT_EQ(d.entries[2].source, "C:\\src\\Data\\sub\\deep\\c.txt");
    EXPECT_EQ(d.entries[2].name, "c.txt");
}

TEST(ContentPages, DirectoryLimitsAndTargets) {
    // Two separate rules meet in this table. More than 1,000 found files refuse the whole drop,
    // whatever the project holds. Otherwise the held count only limits the room: with 995 held
    // there is room for 5, so 10 found files give 5 entries and 5 skipped.
    struct Case {
        const char* target;
        int found;
        std::size_t held;
        DropOutcome outcome;
        std::size_t added;
        int skipped;
    } const cases[] = {
        {"Program Files\\", 1000, 0, DropOutcome::Added, 1000, 0},          // exactly the limit
        {"Program Files\\", 1001, 0, DropOutcome::TooMany, 0, 0},           // one more: none at all
        {"Program Files\\", 1001, 999, DropOutcome::TooMany, 0, 0},
        {"Shared DLLs\\X\\", 10, 995, DropOutcome::Added, 5, 5},            // the rest skipped silently
        {"Fonts Folder\\", 3, 1000, DropOutcome::Added, 0, 3},
        {"", 3, 0, DropOutcome::OutsideGroups, 0, 0},                        // the tree's empty area
        {"Nowhere\\", 3, 0, DropOutcome::OutsideGroups, 0, 0},               // no group at its start
    };
    for (const Case& c : cases) {
        // The source path has no trailing backslash here, unlike in the test before, and both
        // forms are accepted.
        const auto d = pages::planDirectoryDrop(c.target, "C:\\d", numberedFiles(c.found), c.held);
        EXPECT_EQ(d.outcome, c.outcome) << c.target << " " << c.found << " " << c.held;
        EXPECT_EQ(d.entries.size(), c.added) << c.target << " " << c.found << " " << c.held;
        EXPECT_EQ(d.skipped, c.skipped) << c.target << " " << c.found << " " << c.held;
    }
}

// Cancel clicked while the file numbered `cancelAt` is added (-1: never).
class CancelAt : public pages::AddingProgress {
public:
    explicit CancelAt(int cancelAt) : cancelAt_(cancelAt) {}
    // Takes the project's total after a file was added, not the number added by this drop. One
    // call comes per file, so the length of heldSeen counts the files added so far.
    void held(std::size_t files) override { heldSeen.push_back(files); }
    // The test for a negative number must come first: without it, -1 would already be below the
    // empty count of 0 and would cancel at once. With cancelAt_ = 2 the answer turns true when the
    // third report is in, so files 0, 1 and 2 stay.
    bool cancelled() const override { return cancelAt_ >= 0 && static_cast<int>(heldSeen.size()) > cancelAt_; }
    std::vector<std::size_t> heldSeen;

private:
    int cancelAt_;
};

TEST(ContentPages, AddingADroppedDirectoryStopsAfterTheFileDuringWhichCancelWasClicked) {
    struct Case {
        int cancelAt;
        std::size_t filesHeld;  // before the drop
        std::size_t added;
    };
    const Case cases[] = {
        {-1, 0, 5},   // never cancelled: all
        {0, 0, 1},    // cancelled during the first file: that one stays
        {2, 0, 3},    //
        {-1, 997, 3}, // the project's limit ends it quietly
    };
    // The plan is made for an empty project and holds all five files in each case. In the case
    // with 997 files it is therefore addPlannedEntries itself that has to stop at the limit, after
    // 1000 - 997 = 3 files.
    const auto plan = pages::planDirectoryDrop("Program Files\\", "C:\\d", numberedFiles(5), 0);
    for (const Case& c : cases) {
        Files files = filesWith({});
        // The filler files sit under another group and carry a number each, so none of them has
        // the node of a planned entry.
        for (std::size_t i = 0; i < c.filesHeld; ++i) files.add({"x", "C:\\x", "Fonts Folder\\x" + std::to_string(i) + "\\"});
        // A new progress object for each case, because the cancel rule counts the reports it has
        // seen since it was made.
        CancelAt progress(c.cancelAt);
        std::vector<std::string> shown;
        // The callback gets each entry that was really added, in plan order. Entries left out by
        // cancel or by the limit must not reach it.
        EXPECT_EQ(pages::addPlannedEntries(files, plan.entries, progress,
                                           [&](const FileEntry& e) { shown.push_back(e.node); }),
                  c.added)
            << c.cancelAt;
        // This must be an ASSERT: the back() calls below are undefined on an empty vector. Each
        // case adds at least one file, so a matching size is enough.
        ASSERT_EQ(shown.size(), c.added);
        EXPECT_EQ(files.entries.size(), c.filesHeld + c.added);
        // Numbering starts at 0, so after three added files the last one shown is f2.txt.
        EXPECT_EQ(shown.back(), "Program Files\\d\\f" + std::to_string(c.added - 1) + ".txt\\");
        EXPECT_EQ(progress.heldSeen.back(), c.filesHeld + c.added);
    }
}

TEST(ContentPages, SingleFilesStopAtTheThousandthFile) {
    Files f;
    // ASSERT ends the test at the first refused file, since the check after the loop means nothing
    // unless the list is exactly full.
    for (int i = 0; i < project::kMaxFiles; ++i)
        ASSERT_EQ(f.add(pages::fileEntryUnder("Program Files\\", "C:\\f" + std::to_string(i))),
                  project::AddResult::Added);
    // A URL counts against the same limit as a file from disk, and the refused entry must leave
    // the list as it was.
    EXPECT_EQ(f.add(pages::urlEntryUnder("Program Files\\", "http://x/y.zip")), project::AddResult::LimitReached);
    EXPECT_EQ(f.entries.size(), 1000u);
}

TEST(ContentPages, UrlGetsHttpInFrontUnlessItHasIt) {
    EXPECT_EQ(pages::withHttp("example.com/a.zip"), "http://example.com/a.zip");
    EXPECT_EQ(pages::withHttp("http://example.com/a.zip"), "http://example.com/a.zip");
    // A URL is not cut at its slashes: the whole text serves as name, as source and as the last
    // part of the node. That makes the node look deeper than it is if it is ever split at forward
    // slashes.
    const FileEntry e = pages::urlEntryUnder("Program Files\\Web\\", "http://h/a.zip");
    EXPECT_EQ(e.name, "http://h/a.zip");
    EXPECT_EQ(e.source, "http://h/a.zip");
    EXPECT_EQ(e.node, "Program Files\\Web\\http://h/a.zip\\");
}

TEST(ContentPages, DeletingDataLeavesDatabaseAndDeletesAnyCapitals) {
    Files f = filesWith({"Program Files\\App\\Data\\a.txt\\", "Program Files\\App\\Database\\b.txt\\",
                         "Program Files\\App\\DATA\\c.txt\\", "Program Files\\App\\d.txt\\"});
    EXPECT_EQ(f.deleteFolder("Program Files\\App\\Data\\"), 2);
    EXPECT_EQ(nodesOf(f), (std::vector<std::string>{"Program Files\\App\\Database\\b.txt\\",
                                                    "Program Files\\App\\d.txt\\"}));
}

TEST(ContentPages, RenameRewritesOnlyTheFolderItself) {
    Files f = filesWith({"Program Files\\MyApp\\App\\a.exe\\", "Program Files\\MyApp\\App2\\b.exe\\",
                         "Program Files\\MyApp\\c.exe\\"});
    // The result is the number of entries rewritten. App2 begins with the same letters but is
    // another folder, so only a.exe counts.
    EXPECT_EQ(f.renameFolder("Program Files\\MyApp\\App\\", "Bin"), 1);
    EXPECT_EQ(nodesOf(f), (std::vector<std::string>{"Program Files\\MyApp\\Bin\\a.exe\\",
                                                    "Program Files\\MyApp\\App2\\b.exe\\",
                                                    "Program Files\\MyApp\\c.exe\\"}));
    // To its own name: nothing changes.
    EXPECT_EQ(f.renameFolder("Program Files\\MyApp\\Bin\\", "Bin"), 0);
    EXPECT_EQ(f.entries[0].node, "Program Files\\MyApp\\Bin\\a.exe\\");
}

TEST(ContentPages, ApplicationFolderFollowsTheGeneralPage) {
    using pages::FolderPart;
    // One change typed on the general page and what must come of it. The field nodes lists the
    // whole file list afterwards, so entries that should stay put are checked along with those
    // that move.
    struct Case {
        const char* what;
        FolderPart part;
        const char* text;
        const char* oldNode;  // the folder renamed; "" when none
        std::vector<std::string> nodes;
    };
    // Chosen for the near misses: Toolbox begins with Tool, c.txt lies directly in the company
    // folder, and the same two folder names appear under Shared DLLs, where no change may reach
    // them.
    const std::vector<std::string> start = {"Program Files\\Acme\\Tool\\tool.exe\\",
                                            "Program Files\\Acme\\Tool\\Data\\a.txt\\",
                                            "Program Files\\Acme\\Toolbox\\b.txt\\",
                                            "Program Files\\Acme\\c.txt\\", "Shared DLLs\\Acme\\Tool\\d.dll\\"};
    const Case cases[] = {
        {"a new name moves the application folder only", FolderPart::Name, "Writer", "Program Files\\Acme\\Tool\\",
         {"Program Files\\Acme\\Writer\\tool.exe\\", "Program Files\\Acme\\Writer\\Data\\a.txt\\",
          "Program Files\\Acme\\Toolbox\\b.txt\\", "Program Files\\Acme\\c.txt\\",
          "Shared DLLs\\Acme\\Tool\\d.dll\\"}},
        {"a new company moves the company folder", FolderPart::Company, "Zenith", "Program Files\\Acme\\",
         {"Program Files\\Zenith\\Tool\\tool.exe\\", "Program Files\\Zenith\\Tool\\Data\\a.txt\\",
          "Program Files\\Zenith\\Toolbox\\b.txt\\", "Program Files\\Zenith\\c.txt\\",
          "Shared DLLs\\Acme\\Tool\\d.dll\\"}},
        {"the same name changes nothing", FolderPart::Name, "Tool", "", start},
        {"an empty company changes nothing", FolderPart::Company, "", "", start},
    };
    for (const Case& c : cases) {
        Files files = filesWith(start);
        // Made anew for each case, because followApplicationFolder writes the new company or name
        // into it.
        pages::ApplicationFolder folder{"Acme", "Tool"};
        // The result is the node of the folder before the rename, or an empty text when no folder
        // was renamed.
        EXPECT_EQ(pages::followApplicationFolder(files, folder, c.part, c.text), c.oldNode) << c.what;
        EXPECT_EQ(nodesOf(files), c.nodes) << c.what;
        // The stored part takes the new text, except that an empty one is not taken over: the
        // company then stays Acme.
        EXPECT_EQ(c.part == FolderPart::Name ? folder.name : folder.company, *c.text ? c.text : "Acme") << c.what;
    }

    // One change after the other: the second renames the folder the first made.
    Files files = filesWith({"Program Files\\Acme\\Tool\\tool.exe\\"});
    pages::ApplicationFolder folder{"Acme", "Tool"};
    pages::followApplicationFolder(files, folder, FolderPart::Company, "Zenith");
    pages::followApplicationFolder(files, folder, FolderPart::Name, "Writer");
    EXPECT_EQ(files.entries[0].node, "Program Files\\Zenith\\Writer\\tool.exe\\");
    // A folder not made yet only takes the text.
    pages::ApplicationFolder none{"", ""};
    EXPECT_EQ(pages::followApplicationFolder(files, none, FolderPart::Name, "Other"), "");
    EXPECT_EQ(none.name, "Other");
    EXPECT_EQ(files.entries[0].node, "Program Files\\Zenith\\Writer\\tool.exe\\");
}

TEST(ContentPages, FindEntryAndFilePropertiesRename) {
    // The second node is stored without its closing backslash on purpose. Each lookup below uses
    // the opposite form of the stored one, so findEntry must ignore that backslash on both sides.
    // It returns the index, or -1 when nothing matches.
    Files f = filesWith({"Program Files\\a.txt\\", "Program Files\\b.txt"});
    EXPECT_EQ(pages::findEntry(f, "Program Files\\b.txt\\"), 1);
    EXPECT_EQ(pages::findEntry(f, "Program Files\\a.txt"), 0);
    EXPECT_EQ(pages::findEntry(f, "Program Files\\c.txt\\"), -1);
    // Only the last part changes; the folders before it and the closing backslash stay.
    EXPECT_EQ(pages::renamedFileNode("Program Files\\App\\old.exe\\", "new.exe"), "Program Files\\App\\new.exe\\");
}

TEST(ContentPages, FolderLabelsHaveNoDotInTheirLastFourCharacters) {
    EXPECT_TRUE(pages::isFolderLabel("Data"));
    // The last four characters are "tuff", so the dot at the third place is not seen.
    EXPECT_TRUE(pages::isFolderLabel("My.Stuff"));  // a dot further left does not count
    EXPECT_FALSE(pages::isFolderLabel("a.exe"));
    // Shorter than four characters: the whole text is looked at, without reading before its start.
    EXPECT_FALSE(pages::isFolderLabel("x.h"));
}

TEST(ContentPages, RuntimeFilesMapToGroupLabels) {
    // These folders lie inside one another: system32 in the Windows folder, Common Files in
    // Program Files, and all of them on C:. The most specific one has to be tried first, or
    // msvbvm60.dll would end up under Windows Directory.
    dirspec::BaseFolders f;
    f.windows = "C:\\WINDOWS";
    f.windowsDisk = "C:";
    f.system = "C:\\WINDOWS\\system32";
    f.programFiles = "C:\\Program Files";
    f.commonFiles = "C:\\Program Files\\Common Files";
    EXPECT_EQ(pages::runtimeNode("C:\\WINDOWS\\system32\\msvbvm60.dll", f), "Shared DLLs\\msvbvm60.dll\\");
    // The folder is compared without regard to case, while the rest of the path goes into the node
    // as it was written.
    EXPECT_EQ(pages::runtimeNode("c:\\windows\\SYSTEM32\\x.ocx", f), "Shared DLLs\\x.ocx\\");
    EXPECT_EQ(pages::runtimeNode("C:\\WINDOWS\\fonts\\a.ttf", f), "Windows Directory\\fonts\\a.ttf\\");
    EXPECT_EQ(pages::runtimeNode("C:\\Program Files\\Common Files\\S\\m.dll", f),
              "Common Files Directory\\S\\m.dll\\");
    EXPECT_EQ(pages::runtimeNode("C:\\Program Files\\V\\v.dll", f), "Program Files\\V\\v.dll\\");
    EXPECT_EQ(pages::runtimeNode("C:\\tools\\t.dll", f), "Windows Disk\\tools\\t.dll\\");
    // No base folder covers drive D:, so there is no group to use and the node is empty.
    EXPECT_EQ(pages::runtimeNode("D:\\t.dll", f), "");
}

class ContentPagesSandbox : public test::SandboxTest {};

TEST_F(ContentPagesSandbox, ScanListsFilesThenSubfoldersAndStopsAtTheLimit) {
    platform().createFolder("C:\\d");
    platform().createFolder("C:\\d\\sub");
    writeFile("C:\\d\\a.txt", "a");
    writeFile("C:\\d\\sub\\b.txt", "b");
    std::vector<std::string> all = pages::scanDirectory("C:\\d\\");
    // Sorting makes the comparison independent of the order in which the files are listed.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a.txt", "sub\\b.txt"}));
    // The second argument caps the number of names returned: one of the two files comes back.
    EXPECT_EQ(pages::scanDirectory("C:\\d", 1).size(), 1u);
    // A folder that does not exist gives an empty list, the same as a folder without files.
    EXPECT_TRUE(pages::scanDirectory("C:\\missing").empty());
}

TEST_F(ContentPagesSandbox, ScanOfMoreThanAThousandFilesIsRefusedWhole) {
    platform().createFolder("C:\\big");
    for (int i = 0; i < 1001; ++i) writeFile("C:\\big\\f" + std::to_string(i) + ".txt", "");
    const auto found = pages::scanDirectory("C:\\big");
    // The scan has to let more than 1,000 names through by default. If it stopped at exactly
    // 1,000, the plan could not tell a full directory from one that is too large, and would add
    // part of it.
    EXPECT_EQ(found.size(), 1001u);
    EXPECT_EQ(pages::planDirectoryDrop("Program Files\\", "C:\\big", found, 0).outcome, DropOutcome::TooMany);
}

TEST_F(ContentPagesSandbox, NewProjectAddsExistingRuntimeFilesThenTheExecutable) {
    platform().createFolder("C:\\WINDOWS");
    platform().createFolder("C:\\WINDOWS\\system32");
    platform().createFolder("C:\\src");
    writeFile("C:\\WINDOWS\\system32\\msvbvm60.dll", "x");
    writeFile("C:\\src\\app.exe", "x");
    dirspec::BaseFolders f;
    f.windows = "C:\\WINDOWS";
    f.windowsDisk = "C:";
    f.system = "C:\\WINDOWS\\system32";
    // The Program Files base folder is left unset above, yet the executable must land in that
    // group: its node is made from the company and the name given here, not from its place on
    // disk.
    project::Project p;
    p.appInfo.company = "Acme";
    p.appInfo.name = "Tool";
    p.appInfo.executable = "C:\\src\\app.exe";
    // The file gone.ocx is never written, so it must be left out without stopping the rest.
    pages::addNewProjectFiles(p, {"C:\\WINDOWS\\system32\\msvbvm60.dll", "C:\\WINDOWS\\system32\\gone.ocx"}, f);
    EXPECT_EQ(nodesOf(p.files), (std::vector<std::string>{"Shared DLLs\\msvbvm60.dll\\",
                                                          "Program Files\\Acme\\Tool\\app.exe\\"}));
    EXPECT_EQ(p.files.entries[1].source, "C:\\src\\app.exe");
}

TEST(ContentPages, ProgramFilterKeepsSourcesContainingTheFilterAfterTwoCharacters) {
    const std::vector<std::string> s = {"C:\\a\\app.exe", "C:\\a\\readme.txt", "C:\\a\\tool.EXE"};
    // The comparison is case-sensitive, so tool.EXE is left out.
    EXPECT_EQ(pages::filterSources(s, "*.exe"), (std::vector<std::string>{"C:\\a\\app.exe"}));
    // No path here contains a star, so this filter and the single star below must mean every
    // source and cannot be searched for as text.
    EXPECT_EQ(pages::filterSources(s, "*.*"), s);
    EXPECT_EQ(pages::filterSources(s, "*"), s);
    EXPECT_EQ(pages::filterSources(s, "*.zip"), std::vector<std::string>());
}

TEST(ContentPages, StartInNeedsASpecifier) {
    EXPECT_TRUE(pages::startInAccepted("<Program Files>\\Acme"));
    // A specifier alone is enough; no folder has to follow it.
    EXPECT_TRUE(pages::startInAccepted("<Install Dir>"));
    EXPECT_FALSE(pages::startInAccepted("C:\\Acme"));
    EXPECT_FALSE(pages::startInAccepted(""));
}

TEST(ContentPages, InstalledPathsOfProjectFilesUseTheirGroupSpecifier) {
    // The fields are name, source and node. The group at the start of the node gets its brackets,
    // and the closing backslash goes.
    EXPECT_EQ(pages::installedPath({"a.txt", "C:\\a.txt", "Program Files\\Acme\\a.txt\\"}),
              "<Program Files>\\Acme\\a.txt");
    EXPECT_EQ(pages::installedPath({"f.ttf", "C:\\f.ttf", "Fonts Folder\\f.ttf\\"}), "<Fonts Folder>\\f.ttf");
    // A downloaded entry gets no installed path, although its node does start with a known group.
    EXPECT_EQ(pages::installedPath({"http://h/a", "http://h/a", "Program Files\\http://h/a\\"}), "");
    EXPECT_EQ(pages::installedPath({"a", "C:\\a", "Elsewhere\\a\\"}), "");
}

TEST(ContentPages, RegistryFilesAreSavedAsTheCompactEngineReadsThem) {
    project::Project p;
    // Each entry is a flag and a path, where "1" marks a selected file. The lines below show the
    // layout: TOTAL holds the count, the key 0 the first flag and CE0 the first path, numbered
    // from zero.
    p.regFiles.entries = {{"1", "<Install Dir>\\readme.txt"}, {"0", "<Program Files>\\Acme\\notes.txt"}};
    profile::Document d;
    project::saveProjectTo(d, p);
    EXPECT_EQ(d.get("REGFILES", "TOTAL", 100), "2");
    EXPECT_EQ(d.get("REGFILES", "0", 100), "1");
    EXPECT_EQ(d.get("REGFILES", "CE0", 255), "<Install Dir>\\readme.txt");
    EXPECT_EQ(d.get("REGFILES", "1", 100), "0");
    project::RegFiles back;
    project::loadRegFiles(d, back);
    // Only the entry with the flag "1" comes back from selected(); notes.txt was saved with "0".
    EXPECT_EQ(back.selected(), (std::vector<std::string>{"<Install Dir>\\readme.txt"}));
    // A project that never listed one gets no section; one that had the
    // section and lost its entries says TOTAL 0.
    profile::Document empty;
    project::saveProjectTo(empty, project::Project());
    EXPECT_FALSE(empty.hasSection("REGFILES"));
    // The document d still has the section from the first save, and that alone sets this call
    // apart from the one on the fresh document.
    project::saveProjectTo(d, project::Project());
    EXPECT_EQ(d.get("REGFILES", "TOTAL", 100), "0");
}

}  // namespace
}  // namespace kv
