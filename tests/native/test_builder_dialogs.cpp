// The rules behind the builder's dialogs: the project chooser's list, the new
// project dialog (dependency rows, runtime files, the project name), the
// Visual Basic import, and the build dialog's walk through the build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/dialogs/build_flow.h"
#include "builder/dialogs/new_project.h"
#include "builder/dialogs/project_list.h"
#include "builder/dialogs/vbp_import.h"
#include "common/profile.h"
#include "common/project.h"
#include "sandbox_fixture.h"

namespace kv::test {

using namespace kv::dialogs;

namespace {
const std::string kInstall = "C:\\Kestrova";
const std::string kSystem = "C:\\Windows\\system32";
}  // namespace

// --- project chooser -----------------------------------------------------------

using ProjectChooser = SandboxTest;

// The extension matches in any letter case, and a project without a Description keeps its row with
// an empty text. Even the empty x.PSI is listed, so the file's content doesn't decide.
TEST_F(ProjectChooser, ListsProjectsInReverseFindOrderWithDescriptions) {
    platform().createFolder("C:\\Kestrova");
    profile::write(kInstall + "\\a.psi", "APPINFO", "Description", "First one");
    profile::write(kInstall + "\\b.psi", "APPINFO", "Name", "no description");
    writeFile(kInstall + "\\x.PSI", "");
    writeFile(kInstall + "\\notes.txt", "");
    writeFile(kInstall + "\\a.lan", "");
    platform().createFolder(kInstall + "\\folder.psi");  // a folder is no project
    // 150 characters go past the limit of the description: 99 of them come back, and the row
    // itself stays.
    profile::write(kInstall + "\\long.psi", "APPINFO", "Description", std::string(150, 'd'));

    std::vector<ProjectRow> rows = readProjectList(kInstall);
    // The folder lists a, b, long, x (by name); each row goes on top.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "x");
    EXPECT_EQ(rows[1].name, "long");
    EXPECT_EQ(rows[2].name, "b");
    EXPECT_EQ(rows[3].name, "a");
    EXPECT_EQ(rows[3].description, "First one");
    EXPECT_EQ(rows[2].description, "");
    EXPECT_EQ(rows[1].description, std::string(99, 'd'));
}

// Neither an empty path nor a missing folder is an error here; both give an empty list.
TEST_F(ProjectChooser, EmptyOrMissingInstallFolderListsNothing) {
    EXPECT_TRUE(readProjectList("").empty());
    EXPECT_TRUE(readProjectList("C:\\Nowhere").empty());
}

// The return value tells whether a file was really removed, so the second call for the same name
// gives false.
TEST_F(ProjectChooser, DeleteRemovesTheProjectFileAndKeepsItsLanguageFile) {
    platform().createFolder("C:\\Kestrova");
    writeFile(kInstall + "\\demo.psi", "[APPINFO]\r\n");
    writeFile(kInstall + "\\demo.lan", "[LANGUAGE]\r\n");
    EXPECT_TRUE(deleteProjectFile(kInstall, "demo"));
    EXPECT_FALSE(platform().fileExists(kInstall + "\\demo.psi"));
    EXPECT_TRUE(platform().fileExists(kInstall + "\\demo.lan"));
    EXPECT_TRUE(readProjectList(kInstall).empty());
    EXPECT_FALSE(deleteProjectFile(kInstall, "demo"));  // already gone
}

// The list is read from the folder on each call and not kept between calls. "two" sorts after
// "one" and therefore lands on top.
TEST_F(ProjectChooser, AProjectAddedMeanwhileIsListedOnTheNextRead) {
    platform().createFolder("C:\\Kestrova");
    writeFile(kInstall + "\\one.psi", "");
    EXPECT_EQ(readProjectList(kInstall).size(), 1u);
    writeFile(kInstall + "\\two.psi", "");
    std::vector<ProjectRow> rows = readProjectList(kInstall);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "two");
}

// --- new project -----------------------------------------------------------------

TEST(DependencyRows, TwentyFiveRowsInOrderWithTheirFiles) {
    // Labels are pinned to their indexes because other code addresses rows by number: ticksForType
    // ticks 22 for Visual Basic, so a row inserted above it would tick the wrong runtime.
    const auto& rows = dependencyRows();
    EXPECT_STREQ(rows[0].label, "ATL Module for Windows");
    EXPECT_STREQ(rows[15].label, "Microsoft OLE 2.40 for Windows NT(TM) and Windows 95(TM)");
    EXPECT_STREQ(rows[22].label, "Visual Basic Runtime Library");
    EXPECT_STREQ(rows[24].label, "Windows Common Controls ActiveX Control DLL");
    EXPECT_EQ(rows[15].files.size(), 4u);
    EXPECT_EQ(rows[22].files.size(), 6u);
    int files = 0;
    for (const auto& r : rows) files += static_cast<int>(r.files.size());
    // Rows 15 and 22 hold 4 and 6 files, which leaves 23 files for the other 23 rows, 33 in all.
    EXPECT_EQ(files, 23 + 4 + 6);
}

TEST(DependencyRows, ProjectTypesTickTheirRuntimes) {
    struct Case {
        ProjectType type;
        std::vector<int> ticked;
        bool importWithName;
    } cases[] = {
        {ProjectType::MfcStatic, {}, false},
        {ProjectType::MfcShared, {4, 5, 6}, false},
        {ProjectType::VisualBasic, {22}, true},
    };
    for (const Case& c : cases) {
        RowTicks ticks = ticksForType(c.type);
        std::vector<int> got;
        // The indexes are gathered in rising order, so the expected lists in the table must be in
        // rising order too.
        for (int i = 0; i < kDependencyRows; ++i)
            if (ticks[static_cast<std::size_t>(i)]) got.push_back(i);
        EXPECT_EQ(got, c.ticked) << projectTypeText(c.type);
        // The import needs both the Visual Basic type and a project name; with an empty name it
        // stays off for each of the three types.
        EXPECT_EQ(importEnabled(c.type, "App"), c.importWithName);
        EXPECT_FALSE(importEnabled(c.type, ""));
    }
}

// Files follow the row number, not the order in which rows were ticked: row 22 is ticked first
// here, yet row 15 leads once both are on.
TEST(RuntimeFileList, TickedRowsAddTheirFilesInRowOrder) {
    RowTicks ticks{};
    ticks[22] = true;
    RuntimeFiles alone;
    addTickedRows(ticks, kSystem, alone);
    ASSERT_EQ(alone.files.size(), 6u);
    EXPECT_EQ(alone.files[0], kSystem + "\\msvbvm60.dll");
    EXPECT_EQ(alone.files[5], kSystem + "\\comcat.dll");

    // Row 15 gives 4 files at indexes 0 to 3 and row 22 gives 6 at 4 to 9. Nothing merges
    // duplicates, so oleaut32.dll appears at 3 and again at 5, and both count toward the list's
    // limit.
    ticks[15] = true;
    RuntimeFiles both;
    addTickedRows(ticks, kSystem, both);
    ASSERT_EQ(both.files.size(), 10u);
    EXPECT_EQ(both.files[0], kSystem + "\\olepro32.dll");  // row 15 first
    EXPECT_EQ(both.files[3], kSystem + "\\oleaut32.dll");
    EXPECT_EQ(both.files[5], kSystem + "\\oleaut32.dll");  // and again for row 22
    EXPECT_EQ(both.dropped, 0);
}

// Adds f0 to f52. The first fifty stay, so the last one kept is f49, and f50 to f52 are only
// counted in dropped. A full list refuses new entries rather than pushing out old ones.
TEST(RuntimeFileList, HoldsFiftyAndCountsTheRest) {
    RuntimeFiles list;
    for (int i = 0; i < 53; ++i) list.add("f" + std::to_string(i));
    EXPECT_EQ(list.files.size(), 50u);
    EXPECT_EQ(list.files.back(), "f49");
    EXPECT_EQ(list.dropped, 3);
}

using NewProjectName = SandboxTest;

// Each name is checked against the rules for Windows file names and then against the projects
// already in the install folder, where "Taken" meets Taken.psi.
TEST_F(NewProjectName, RefusedBeforeAnythingIsWritten) {
    platform().createFolder("C:\\Kestrova");
    writeFile(kInstall + "\\Taken.psi", "[APPINFO]\r\n");
    struct Case {
        std::string name;
        NameProblem problem;
    } cases[] = {
        {"", NameProblem::Empty},
        {"My App", NameProblem::None},
        {"   ", NameProblem::None},  // blanks alone are a name
        {"Caf\xe9 2.0", NameProblem::None},
        {"a/b", NameProblem::NotAFileName},
        {"a\\b", NameProblem::NotAFileName},
        {"what?", NameProblem::NotAFileName},
        {"x:y", NameProblem::NotAFileName},
        {"say \"hi\"", NameProblem::NotAFileName},
        {"a|b", NameProblem::NotAFileName},
        {"tab\there", NameProblem::NotAFileName},
        {"CON", NameProblem::NotAFileName},
        {"com1", NameProblem::NotAFileName},
        {"Lpt9.old", NameProblem::NotAFileName},
        {"CONSOLE", NameProblem::None},
        {std::string(260, 'n'), NameProblem::NotAFileName},
        {"Taken", NameProblem::Exists},
    };
    // Device names are refused in any case and also with an extension, as com1 and Lpt9.old show,
    // but CONSOLE passes because it merely starts with one. The 260 letters are refused for their
    // length, and the tab because it is a control character.
    for (const Case& c : cases) EXPECT_EQ(checkProjectName(kInstall, c.name), c.problem) << c.name;
}

using NewProjectOk = SandboxTest;

// Completing the dialog writes the chosen language's texts to temp.lan and returns the rest in the
// result. The language goes in under its own spelling and comes out as the English name.
TEST_F(NewProjectOk, FormsThePathLanguageAndPendingTexts) {
    platform().createFolder("C:\\Kestrova");
    platform().createFolder("C:\\Kestrova\\languages");
    // The literal is split after \xe7 because a hex escape takes in all hex digits that follow;
    // joined to "ar" it would swallow the "a" and no longer fit in a char.
    writeFile(kInstall + "\\languages\\portugues.dat", "[LANGUAGE]\r\n1=Avan\xe7" "ar >\r\n");
    NewProjectInput in;
    in.name = "Demo";
    in.description = "A demo";
    in.language = "Portugu\xeas";
    in.type = ProjectType::MfcShared;
    in.ticks = ticksForType(in.type);
    NewProjectResult r = completeNewProject(in, kInstall, kSystem);
    EXPECT_EQ(r.path, kInstall + "\\Demo.psi");
    EXPECT_EQ(r.language, "Portuguese");
    EXPECT_EQ(r.description, "A demo");
    // The shared MFC type ticks rows 4, 5 and 6, and these give three files between them.
    ASSERT_EQ(r.runtimeFiles.files.size(), 3u);
    EXPECT_EQ(r.runtimeFiles.files[0], kSystem + "\\msvcrt.dll");
    EXPECT_EQ(readFile(kInstall + "\\temp.lan"), "[LANGUAGE]\r\n1=Avan\xe7" "ar >\r\n");
    EXPECT_FALSE(platform().fileExists(r.path));  // the project file waits for the first save
}

// The import's own files come first and the ticked rows are appended: 1 imported control plus the
// 6 files of row 22 make 7. The order matters because a full list drops what is added last.
TEST_F(NewProjectOk, AnImportFillsTheListBeforeTheTickedRows) {
    platform().createFolder("C:\\Kestrova");
    NewProjectInput in;
    in.name = "Vb";
    in.language = "English";
    in.type = ProjectType::VisualBasic;
    in.ticks = ticksForType(in.type);
    ImportedProgram imported;
    imported.runtimeFiles.add(kSystem + "\\mscomctl.ocx");
    imported.executable = "D:\\src\\vb\\app.exe";
    // The imported program is an optional last argument, passed by pointer; the test above leaves
    // it out. Its executable goes into the result unchanged.
    NewProjectResult r = completeNewProject(in, kInstall, kSystem, &imported);
    ASSERT_EQ(r.runtimeFiles.files.size(), 7u);
    EXPECT_EQ(r.runtimeFiles.files[0], kSystem + "\\mscomctl.ocx");
    EXPECT_EQ(r.runtimeFiles.files[1], kSystem + "\\msvbvm60.dll");
    EXPECT_EQ(r.executable, "D:\\src\\vb\\app.exe");
}

// --- Visual Basic import -------------------------------------------------------------

namespace {
// Mixes usable lines with ones the parser must pass over: an Object that is no .ocx, a Reference
// without hashes, and a last line with no line end. ExeName32 occurs twice to show which one
// counts.
const char kVbp[] =
    "Type=Exe\r\n"
    "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation\r\n"
    "Reference=*\\G{00000205-0000-0010-8000-00AA006D2EA4}#2.5#0#C:\\Program Files\\Common Files\\System\\ado\\msado25.tlb\\3#Microsoft ActiveX Data Objects 2.5 Library\r\n"
    "Object={F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0; COMDLG32.OCX\r\n"
    "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; mscomctl.ocx\r\n"
    "Object={00000000-0000-0000-0000-000000000000}#1.0#0; notacontrol.dll\r\n"
    "Form=Form1.frm\r\n"
    "ExeName32=\"Old.exe\"\r\n"
    "ExeName32=\"Inventory.exe\"\r\n"
    "Name=\"Inventory\"\r\n"
    "Reference=this line has no hashes ocx\r\n"
    "Title=\"unterminated";  // no line feed: not a line
}  // namespace

// Controls keep the letter case and order of the file, and the notacontrol.dll object is left out.
TEST(VbpImport, ReadsExecutableControlsAndReferences) {
    VbpProject p = parseVbp(kVbp);
    EXPECT_EQ(p.executable, "Inventory.exe");  // the last line wins
    std::vector<std::string> controls = {"COMDLG32.OCX", "mscomctl.ocx", "this line has no hashes ocx"};
    // "Reference=this line has no hashes ocx" has no ";": it names no control.
    controls.pop_back();
    EXPECT_EQ(p.controls, controls);
    // The Reference without hashes is skipped, so two remain. A reference line is cut at its "#"
    // signs: the fourth part is the path and the fifth the description.
    ASSERT_EQ(p.references.size(), 2u);
    EXPECT_EQ(p.references[0].path, "..\\..\\WINDOWS\\system32\\stdole2.tlb");
    EXPECT_EQ(p.references[0].description, "OLE Automation");
    // The line itself ends the path in "msado25.tlb\3"; the part after the file name must go, or
    // the result would name no file.
    EXPECT_EQ(p.references[1].path, "C:\\Program Files\\Common Files\\System\\ado\\msado25.tlb");
    EXPECT_EQ(p.references[1].description, "Microsoft ActiveX Data Objects 2.5 Library");
    EXPECT_FALSE(p.linesCut);
}

TEST(VbpImport, BareLineFeedsReadTheSame) {
    std::string unix = kVbp;
    // Removes each carriage return, so the same lines end in a bare line feed.
    for (std::size_t at; (at = unix.find('\r')) != std::string::npos;) unix.erase(at, 1);
    VbpProject a = parseVbp(kVbp), b = parseVbp(unix);
    EXPECT_EQ(b.executable, a.executable);
    EXPECT_EQ(b.controls, a.controls);
    // Must stop the test on a mismatch, since the next line reads index 1.
    ASSERT_EQ(b.references.size(), a.references.size());
    EXPECT_EQ(b.references[1].description, a.references[1].description);
}

// Compares the whole report, blank lines included, and then the file list built from the same
// parsed project.
TEST(VbpImport, ReportTextAndProcessList) {
    const std::string vbp = "D:\\src\\inv\\Inventory.vbp";
    VbpProject p = parseVbp(kVbp);
    EXPECT_EQ(vbpReport(p, vbp, kSystem, false),
              "+Added Visual Basic Runtime library\r\n"
              "\r\n"
              "+Total OCX files found:2\r\n"
              "OCX Name: COMDLG32.OCX\r\n"
              "OCX Name: mscomctl.ocx\r\n"
              "\r\n"
              "+Total reference files found:2\r\n"
              "OLE Automation - ..\\..\\WINDOWS\\system32\\stdole2.tlb\r\n"
              "Microsoft ActiveX Data Objects 2.5 Library - C:\\Program Files\\Common Files\\System\\ado\\msado25.tlb\r\n"
              "\r\nProject Filename: D:\\src\\inv\\Inventory.vbp");
    ImportedProgram out = importedProgram(p, vbp, kSystem);
    // The project file gives a bare executable name; it's joined to the folder of the .vbp file.
    EXPECT_EQ(out.executable, "D:\\src\\inv\\Inventory.exe");
    // Controls come first and get the system folder in front, because the .vbp names them without
    // a path. References follow with their paths as written, even the relative one. The runtime
    // library that the report mentions isn't in this list; it comes from ticked row 22 when the
    // new project is completed.
    std::vector<std::string> files = {kSystem + "\\COMDLG32.OCX", kSystem + "\\mscomctl.ocx",
                                      "..\\..\\WINDOWS\\system32\\stdole2.tlb",
                                      "C:\\Program Files\\Common Files\\System\\ado\\msado25.tlb"};
    EXPECT_EQ(out.runtimeFiles.files, files);
}

TEST(VbpImport, LimitsCutWithANoteAndNeverOverrun) {
    std::string big;
    for (int i = 0; i < 60; ++i) big += "Object={X}#1.0#0; c" + std::to_string(i) + ".ocx\r\n";
    for (int i = 0; i < 30; ++i) big += "Reference=*\\G{Y}#1.0#0#C:\\t" + std::to_string(i) + ".tlb#T\r\n";
    for (int i = 0; i < 20; ++i) big += "Form=f" + std::to_string(i) + ".frm\r\n";
    big += "ExeName32=\"late.exe\"\r\n";  // line 111: beyond the lines read
    VbpProject p = parseVbp(big);
    EXPECT_TRUE(p.linesCut);
    // The executable stays empty because its line was never reached.
    EXPECT_EQ(p.executable, "");
    EXPECT_EQ(p.controls.size(), 60u);
    EXPECT_EQ(p.references.size(), 30u);
    ImportedProgram out = importedProgram(p, "C:\\v.vbp", kSystem);
    EXPECT_EQ(out.runtimeFiles.files.size(), 50u);
    // 60 controls and 30 references make 90 files; 50 fit, so 40 are dropped. As controls go in
    // first, all 30 references are among those left out.
    EXPECT_EQ(out.runtimeFiles.dropped, 40);
    std::string report = vbpReport(p, "C:\\v.vbp", kSystem, false);
    // The report counts what was parsed, not what fitted into the runtime list, so it says 60 and
    // then explains both cuts.
    EXPECT_NE(report.find("+Total OCX files found:60\r\n"), std::string::npos);
    EXPECT_NE(report.find("only the first 100 were read"), std::string::npos);
    EXPECT_NE(report.find("holds 50 files; 40 files were left out"), std::string::npos);

    // Tests the edge of the line limit: the 101st line sets linesCut and its control is ignored,
    // while 100 lines that each end in a line feed don't count as cut.
    std::string many;
    for (int i = 0; i < 100; ++i) many += "Object={X}#1.0#0; c" + std::to_string(i) + ".ocx\r\n";
    VbpProject full = parseVbp(many + "Object={X}#1.0#0; extra.ocx\r\n");
    EXPECT_TRUE(full.linesCut);
    EXPECT_EQ(full.controls.size(), 100u);
    EXPECT_EQ(parseVbp(many).linesCut, false);  // exactly 100 lines fit
}

// A report is still produced for an empty file, with a total of 0 in it.
TEST(VbpImport, EmptyFileReportsNothingFound) {
    VbpProject p = parseVbp("");
    EXPECT_TRUE(p.controls.empty());
    EXPECT_NE(vbpReport(p, "C:\\e.vbp", kSystem, true).find("+Total OCX files found:0"), std::string::npos);
}

// --- build dialog ------------------------------------------------------------------

namespace {

// The window as the walk sees it: timers and the worker recorded, the worker
// run at once when the test says so.
class RecordingWindow : public BuildWindow {
public:
    // The flow takes the window in its constructor, so the window must exist first and this
    // pointer is filled in afterwards. It must be set before fire is called.
    BuildFlow* flow = nullptr;
    std::vector<std::string> events;
    // Indexed by the timer id itself, so ids must stay below 4.
    bool timers[4] = {};
    // Counts the requests for a worker; no thread is started here. BuildDialogWalk::walk compares
    // this count with the passes it has run.
    int workers = 0;
    bool closed = false;
    std::string opened;
    std::string status, title;

    // Fixes the language to English, which the expected texts in the tests rely on.
    bool portuguese() const override { return false; }
    void showStatus(const std::string& text) override {
        status = text;
        events.push_back("status:" + text);
    }
    // Returns at once where a real message box would wait, so the flow goes straight on after the
    // message.
    void showMessage(const std::string& text, build::MessageKind) override { events.push_back("message:" + text); }
    void buildComplete(const std::string& t, const std::string& s) override {
        title = t;
        status = s;
        events.push_back("complete");
    }
    // The flag stays set when the timer fires and is cleared by stopTimer alone, as a window timer
    // keeps repeating until it's killed. The flow must therefore stop its own timers.
    void startTimer(unsigned id, unsigned ms) override {
        timers[id] = true;
        events.push_back("timer" + std::to_string(id) + ":" + std::to_string(ms));
    }
    void stopTimer(unsigned id) override { timers[id] = false; }
    void startWorker() override {
        ++workers;
        events.push_back("worker");
    }
    // Just records the request; the window object and the flow stay alive, so tests can still read
    // state and outcome.
    void closeWindow() override { closed = true; }
    void openFolder(const std::string& folder) override { opened = folder; }

    // Timer `id` fires, when it runs.
    void fire(unsigned id) {
        // A failed ASSERT returns from this function only: the flow isn't called, but the calling
        // test goes on.
        ASSERT_TRUE(timers[id]) << "timer " << id << " is not running";
        flow->onTimer(id);
    }
};

class BuildDialogWalk : public SandboxTest {
protected:
    void SetUp() override {
        // The base fixture goes first, before platform() and writeFile are used below.
        SandboxTest::SetUp();
        platform().createFolder("C:\\Kestrova");
        platform().createFolder("C:\\Out");
        platform().createFolder("C:\\src");
        writeFile("C:\\Kestrova\\setup.exe", "engine");
        writeFile("C:\\Kestrova\\unsow.exe", "uninstaller");
        writeFile("C:\\src\\app.exe", "program bytes");
        project_ = "C:\\Kestrova\\Demo.psi";
        writeFile("C:\\Kestrova\\Demo.lan", "[LANGUAGE]\r\n");
        settings_.projectPath = project_;
        settings_.installFolder = "C:\\Kestrova";
        settings_.outputRoot = "C:\\Out";
    }
    // Gives the project its one file: TOTAL is the count, and the PR and PA keys are numbered from
    // 0. Without this call the project has nothing to build, which
    // NothingToBuildClosesAfterItsMessage relies on.
    void addFile() {
        profile::write(project_, "FILES", "TOTAL", "1");
        profile::write(project_, "FILES", "PR0", "app.exe");
        profile::write(project_, "FILES", "PA0", "C:\\src\\app.exe");
    }
    // Runs the walk until it waits for the user or closes; the worker runs
    // where the window would start its thread.
    void walk(BuildFlow& flow, RecordingWindow& w) {
        w.fire(kStartTimer);
        int workersRun = 0;
        // Polling goes on as long as the build does. A finished build that waits for Ok has its
        // poll timer stopped, which ends the loop without the window being closed.
        while (!w.closed && w.timers[kPollTimer]) {
            // Runs each newly requested pass to its end before the next poll, on the same thread.
            // The poll then finds the pass complete, so the result doesn't depend on timing.
            while (workersRun < w.workers) {
                flow.pipeline().runPass();
                ++workersRun;
            }
            w.fire(kPollTimer);
        }
    }
    std::string project_;
    build::BuildSettings settings_;
};

}  // namespace

TEST_F(BuildDialogWalk, BuildsThenWaitsForOk) {
    addFile();
    // With preview off the flow stays open after the build and waits for the user.
    project::writePreview(project_, false);
    RecordingWindow w;
    BuildFlow flow(w, settings_);
    flow.pipeline().setWorkerOutput(nullptr);
    w.flow = &flow;
    flow.open();
    // Opening does no building yet; it just sets timer 1 to 300 ms, and the build begins when that
    // fires.
    EXPECT_EQ(w.events.front(), "timer1:300");
    EXPECT_EQ(flow.state(), BuildState::Starting);
    walk(flow, w);
    EXPECT_EQ(flow.state(), BuildState::Finished);
    EXPECT_FALSE(w.closed);
    EXPECT_EQ(w.title, "Build Complete!");
    EXPECT_EQ(w.status, "Click Ok to close.");
    EXPECT_EQ(w.workers, 1);
    EXPECT_TRUE(platform().fileExists("C:\\Out\\Demo Setup\\setup.exe"));
    // Either case of the extension is accepted for the cabinet file.
    EXPECT_TRUE(platform().fileExists("C:\\Out\\Demo Setup\\file1.CAB") ||
                platform().fileExists("C:\\Out\\Demo Setup\\file1.cab"));
    // Opening the folder also closes the window, and the outcome still counts as Done.
    flow.onOpenFolder();
    EXPECT_EQ(w.opened, "C:\\Out\\Demo Setup\\");
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(flow.outcome(), build::BuildOutcome::Done);
}

TEST_F(BuildDialogWalk, PreviewClosesAtOnceAndRunsAndRemovesSetup) {
    addFile();
    project::writePreview(project_, true);
    // The preview choice is stored in the project file itself, where the build flow finds it
    // through settings_.projectPath.
    EXPECT_EQ(profile::read(project_, "APPINFO", "Preview"), "YES");
    RecordingWindow w;
    BuildFlow flow(w, settings_);
    flow.pipeline().setWorkerOutput(nullptr);
    w.flow = &flow;
    flow.open();
    walk(flow, w);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(flow.outcome(), build::BuildOutcome::Done);
    // The pipeline still knows its output paths after the window has closed, and the preview is
    // started from them.
    const std::string setup = flow.pipeline().rememberedSetupPath();
    EXPECT_EQ(setup, "C:\\Out\\Demo Setup\\setup.exe");
    EXPECT_TRUE(runPreviewSetup(flow.pipeline().rememberedOutputFolder(), setup));
    ASSERT_FALSE(sandbox().launches().empty());
    // The quotes are needed because the folder name "Demo Setup" contains a blank; unquoted, the
    // command line could be split there.
    EXPECT_EQ(sandbox().launches().back().commandLine, "\"C:\\Out\\Demo Setup\\setup.exe\"");
    EXPECT_EQ(sandbox().launches().back().workingDir, "C:\\Out\\Demo Setup\\");
    // The preview removes setup.exe after running it but doesn't wipe the folder, as data.tag
    // shows. A second run therefore fails for want of a program.
    EXPECT_FALSE(platform().fileExists(setup));
    EXPECT_TRUE(platform().fileExists("C:\\Out\\Demo Setup\\data.tag"));
    EXPECT_FALSE(runPreviewSetup("C:\\Out\\Demo Setup\\", setup));  // nothing left to start
}

// addFile is left out on purpose. The flow finds this out when the start timer fires, and closes
// without asking for a worker.
TEST_F(BuildDialogWalk, NothingToBuildClosesAfterItsMessage) {
    RecordingWindow w;
    BuildFlow flow(w, settings_);
    w.flow = &flow;
    flow.open();
    w.fire(kStartTimer);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(w.workers, 0);
    EXPECT_EQ(flow.outcome(), build::BuildOutcome::Stopped);
    // rfind with position 0 can match at the start only, so this tests the beginning of the
    // message and leaves its remaining text open. It must also be the last event recorded.
    EXPECT_EQ(w.events.back().rfind("message:Nothing to build!", 0), 0u);
}

// Fires the timers by hand instead of using walk, so the requested pass never runs and the cancel
// arrives while the flow is still compressing.
TEST_F(BuildDialogWalk, CancelStopsPollingAndClosesOnTimerThree) {
    addFile();
    RecordingWindow w;
    BuildFlow flow(w, settings_);
    w.flow = &flow;
    flow.open();
    w.fire(kStartTimer);
    ASSERT_EQ(flow.state(), BuildState::Compressing);
    flow.onCancelOrOk();
    EXPECT_EQ(flow.state(), BuildState::Cancelling);
    EXPECT_EQ(w.status, "Please Wait, Canceling Build...");
    EXPECT_FALSE(w.timers[kPollTimer]);
    // Cancelling sets the flag in the pipeline's shared state and leaves the window open; closing
    // is left to the close timer.
    EXPECT_EQ(flow.pipeline().shared().cancel.load(), 1);
    EXPECT_FALSE(w.closed);
    flow.onCancelOrOk();  // a second press changes nothing
    w.fire(kCloseTimer);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(flow.outcome(), build::BuildOutcome::Cancelled);
}

// buildDone arms the warning, and takeWarning returns it and disarms it in one step. It's a flag
// and not a counter: two builds in a row still give a single warning.
TEST(PreviewWarningOnce, ShownOnTheFirstPreviewAfterEachBuild) {
    PreviewWarning warning;
    EXPECT_FALSE(warning.takeWarning());  // no build yet
    warning.buildDone();
    EXPECT_TRUE(warning.takeWarning());
    EXPECT_FALSE(warning.takeWarning());
    warning.buildDone();
    warning.buildDone();
    EXPECT_TRUE(warning.takeWarning());
    EXPECT_FALSE(warning.takeWarning());
}

}  // namespace kv::test
