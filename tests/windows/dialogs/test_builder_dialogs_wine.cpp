// The builder's dialogs under Wine, shown in this process while a second
// thread works them as a user would, with window messages: the project
// chooser (list, double-click, the end check, Delete Project, New Project),
// the new project dialog with its refusals and the Visual Basic import
// through the file-open dialog, the build dialog and Preview.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "builder/dialogs/dialogs.h"
#include "builder/dialogs/dialogs_resource.h"
#include "common/profile.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/wizard/driver.h"

namespace kv::e2e {

// Filled from --marker= in main before the tests run. Without the option it stays empty, and the
// two tests that copy it stop at their CopyFileA assertion. The copy is named setup.exe and is
// expected to leave setup.exe.txt beside itself.
std::string g_marker;  // a program that notes its start: the package's setup.exe

namespace {

// Upper limit of one wait, in milliseconds. The waits end as soon as their condition holds, so the
// full time is spent only when something has gone wrong.
const DWORD kWait = 30000;
const std::string kRoot = "C:\\kvdialogs";

// CreateDirectoryA makes one level at a time, so the root comes first and path must lie directly
// under it. The root usually exists already; that failure is ignored on purpose.
void freshFolder(const std::string& path) {
    removeTree(path);  // what an earlier run left
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

// Gives the rows from top to bottom, so one comparison with an expected vector checks both their
// number and their order.
std::vector<std::string> rows(HWND list) {
    std::vector<std::string> out;
    for (int i = 0; i < listViewCount(list); ++i) out.push_back(listViewText(list, i));
    return out;
}

// Column 0 is the item itself, 1 the first column after it. The control writes straight into this
// stack buffer, which works because the list belongs to the same process. At most 255 characters
// come back, and an empty string if nothing is written.
std::string cell(HWND list, int row, int column) {
    char buf[256] = "";
    LVITEMA it = {};
    it.iSubItem = column;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
    return buf;
}

void selectRow(HWND list, int row) {
    LVITEMA it = {};
    // The mask limits the change to these two bits; other states of the row, such as a tick, keep
    // their value.
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
}

// A double click on a row, as the mouse sends it (posted: the list view
// follows a press with its own message loop).
void doubleClickRow(HWND list, int row) {
    RECT r = {};
    // An input: the list view reads from left which part of the row to measure, then overwrites
    // the whole rectangle with the answer.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // The middle of the label in client coordinates, which is what mouse messages carry. A label
    // from (20, 16) to (100, 32) gives (60, 24).
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    // Windows sends the second press of a double click as this message instead of a second
    // WM_LBUTTONDOWN, so the order is down, up, double click, up.
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// The message box of this process that is up now, or after a wait.
HWND waitMessageBox(DWORD ms) {
    HWND box = nullptr;
    // The result of the wait is not needed: box stays null if the time runs out, and callers test
    // for that.
    waitUntil([&] {
        // Class #32770 is common to ordinary dialog boxes, so the class alone is not enough. The
        // second test asks for a control with id 0xFFFF, the one that holds a message box's text.
        for (HWND h : topWindows(GetCurrentProcessId()))
            if (className(h) == "#32770" && GetDlgItem(h, 0xFFFF)) return (box = h) != nullptr;
        return false;
    }, ms);
    return box;
}

// Chooses an item of a combo box as the user does (the owner hears of it).
void chooseComboItem(HWND dialog, int id, int index) {
    // CB_SETCURSEL changes the selection without telling the parent, so the notification is sent
    // by hand. Without it the dependency ticks and the import button would not follow the new
    // type. Because it is sent and not posted, the dialog has handled it when this returns.
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void pictureOf(HWND window, const std::string& name) {
    // Marks the window and its children as dirty and has them painted before the call returns, so
    // the picture shows the current state and not an older one.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);  // the display catches up with the drawing before the picture; nothing is checked on it
    screenshot(name);
}

// Two Object lines and one Reference: the test below counts on exactly these for the import report
// and for the first three runtime files. ExeName32 has no folder, so the expected path of the
// program must come from the folder of the .vbp.
const char kVbp[] =
    "Type=Exe\r\n"
    "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation\r\n"
    "Object={F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0; COMDLG32.OCX\r\n"
    "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX\r\n"
    "Form=Form1.frm\r\n"
    "ExeName32=\"Inventory.exe\"\r\n";

// Plays the main window for the chooser: it opens nothing, records what it was asked to open, and
// decides by its return value whether the chooser is shown again.
class Host : public dialogs::ChooserHost {
public:
    // Atomic because the user thread polls it while the chooser is running. The other fields are
    // read by the test only after the chooser has returned and the thread is joined.
    std::atomic<int> calls{0};
    std::vector<std::string> paths;
    bool createdGiven = false;
    dialogs::NewProjectResult created;
    std::string install;

    bool runMainWindow(const std::string& path, const dialogs::NewProjectResult* made) override {
        paths.push_back(path);
        if (made) {
            createdGiven = true;
            // A copy, so the test can look at the result after the chooser and its dialogs are
            // gone.
            created = *made;
        }
        // Raised after the path is stored, so whoever sees 1 finds the first path in place. The
        // file c.psi is written later than this, which is why the user thread goes on to wait for
        // three rows and not for the count alone.
        ++calls;
        if (calls == 1) {
            // The main window's time: a project appears meanwhile, then Load Project.
            profile::write(install + "\\c.psi", "APPINFO", "Description", "Added meanwhile");
            // True brings the chooser back, with c expected in its list. Every later call returns
            // false and ends it.
            return true;
        }
        return false;
    }
};

}  // namespace

// The steps build on each other. Opening a brings the chooser back with c added, deleting b leaves
// c and a, and c then serves as the name already taken in the new project dialog. Completing VbApp
// causes the second runMainWindow call, whose false ends the chooser.
TEST(BuilderDialogs, ChooserNewProjectAndVisualBasicImport) {
    const std::string install = kRoot + "\\install";
    freshFolder(install);
    CreateDirectoryA((install + "\\languages").c_str(), nullptr);
    // The file's name is what the dialog is expected to show as the language English, and its
    // bytes are expected again in temp.lan at the end.
    ASSERT_TRUE(writeBytes(install + "\\languages\\english.dat", "[LANGUAGE]\r\n1=Next >\r\n"));
    profile::write(install + "\\a.psi", "APPINFO", "Description", "Alpha project");
    profile::write(install + "\\b.psi", "APPINFO", "Description", "Beta project");
    // Lies beside b.psi to show that Delete Project removes the project file and leaves the
    // language file.
    ASSERT_TRUE(writeBytes(install + "\\b.lan", "[LANGUAGE]\r\n"));
    const std::string vbp = kRoot + "\\vb\\Inventory.vbp";
    CreateDirectoryA((kRoot + "\\vb").c_str(), nullptr);
    ASSERT_TRUE(writeBytes(vbp, kVbp));

    Host host;
    host.install = install;
    dialogs::DialogsContext context;
    context.installFolder = install;
    // Written only by the user thread and read only after join, so it needs no lock. It holds the
    // first problem met, since the thread returns at once after setting it.
    std::string failure;
    std::thread user([&] {
        const DWORD pid = GetCurrentProcessId();
        HWND chooser = waitTop(pid, "Kestrova 2002", kWait);
        // The cast to void lets one statement both store the reason and leave a lambda that
        // returns nothing.
        if (!chooser) return void(failure = "no chooser");
        HWND list = child(chooser, IDC_CHOOSER_LIST);
        // Wine finds the files in name order: each goes on top.
        if (rows(list) != std::vector<std::string>{"b", "a"}) return void(failure = "rows not b, a");
        if (cell(list, 1, 1) != "Alpha project") return void(failure = "description: " + cell(list, 1, 1));
        pictureOf(chooser, "builder-chooser");

        // Row 1 of {b, a} is a, hence a.psi as the first path checked at the end.
        doubleClickRow(list, 1);
        if (!waitUntil([&] { return host.calls == 1; }, kWait)) return void(failure = "double-click opened nothing");
        // Both conditions are needed: the window may be back before its list is read again, and
        // three rows appear only once c.psi has been found.
        if (!waitUntil([&] { return visible(chooser) && rows(list).size() == 3; }, kWait))
            return void(failure = "the chooser did not come back with a fresh list");
        if (rows(list) != std::vector<std::string>{"c", "b", "a"}) return void(failure = "fresh list not c, b, a");

        // In the fresh list c, b, a, row 1 is now b, no longer a.
        selectRow(list, 1);
        PostMessageA(chooser, WM_COMMAND, ID_CHOOSER_DELETE, 0);  // the pop-up menu's command
        if (!waitUntil([&] { return rows(list) == std::vector<std::string>{"c", "a"}; }, kWait))
            return void(failure = "Delete Project left the row");

        click(child(chooser, IDC_CHOOSER_NEW));
        HWND np = waitTop(pid, "Corvantis Kestrova - New Project", kWait);
        if (!np) return void(failure = "no new project dialog");
        if (text(child(np, IDC_NEW_LANGUAGE)) != "English") return void(failure = "language not English");
        if (enabled(child(np, IDC_NEW_IMPORT))) return void(failure = "import enabled at first");
        if (listViewCount(child(np, IDC_NEW_DEPENDENCIES)) != 25) return void(failure = "not 25 rows");

        // Each name must be refused with its own message while the dialog stays open for the next
        // try. The second case relies on c.psi, written by the first runMainWindow call; the third
        // on '?' not being allowed in a Windows file name.
        struct Refusal {
            const char* name;
            const char* message;
        } refusals[] = {
            {"", "You must enter the project name..."},
            {"c", "There is already a project with this name."},
            {"what?", "The project name must be usable as a file name."},
        };
        for (const Refusal& r : refusals) {
            setText(child(np, IDC_NEW_NAME), r.name);
            click(child(np, IDOK));
            HWND box = waitMessageBox(kWait);
            if (!box) return void(failure = std::string("no message for '") + r.name + "'");
            // Read before the click, because the click destroys the box and its text.
            const std::string said = messageBoxText(box);
            click(child(box, IDOK));
            // rfind with position 0 can match only at the very start, so this is a prefix test:
            // the box may say more after the expected sentence.
            if (said.rfind(r.message, 0) != 0) return void(failure = "message: " + said);
            // Without this wait the next round could find the old box again and compare its text
            // with the wrong message.
            if (!waitUntil([&] { return !IsWindow(box); }, kWait)) return void(failure = "message stays");
        }

        setText(child(np, IDC_NEW_NAME), "VbApp");
        setText(child(np, IDC_NEW_DESCRIPTION), "Inventory for the shop");
        chooseComboItem(np, IDC_NEW_TYPE, 1);  // MFC in a shared DLL
        HWND deps = child(np, IDC_NEW_DEPENDENCIES);
        // Checks in both directions: rows 4, 5 and 6 must be ticked and the other 22 must not be.
        for (int row = 0; row < 25; ++row)
            if (listViewChecked(deps, row) != (row >= 4 && row <= 6)) return void(failure = "MFC ticks wrong");
        chooseComboItem(np, IDC_NEW_TYPE, 2);  // Visual Basic
        // Row 22 on and row 4 off: a new type replaces the ticks of the previous one and does not
        // add to them.
        if (!listViewChecked(deps, 22) || listViewChecked(deps, 4)) return void(failure = "VB ticks wrong");
        if (!enabled(child(np, IDC_NEW_IMPORT))) return void(failure = "import not enabled for VB");
        pictureOf(np, "builder-new-project");

        click(child(np, IDC_NEW_IMPORT));
        HWND open = waitTop(pid, "Open", kWait);
        if (!open) return void(failure = "no file-open dialog");
        HWND nameBox = child(open, 1148);  // the file name combo
        // Some forms of the file-open dialog have a plain edit box with this id in place of the
        // combo.
        if (!nameBox) nameBox = child(open, 1152);
        setText(nameBox, vbp);
        click(child(open, IDOK));
        HWND import = waitTop(pid, "Kestrova Visual Basic Project Import", kWait);
        if (!import) return void(failure = "no import dialog");
        const std::string report = text(child(import, IDC_VB_REPORT));
        if (report.find("+Total OCX files found:2\r\nOCX Name: COMDLG32.OCX\r\nOCX Name: MSCOMCTL.OCX\r\n") ==
            std::string::npos)
            return void(failure = "report: " + report);
        pictureOf(import, "builder-vb-import");
        click(child(import, IDOK));  // Process: the new project is complete
    });
    // Keeps this thread busy with the dialogs until the host returns false. The user thread must
    // therefore be started before it and joined after it.
    dialogs::runProjectChooser(nullptr, context, host);
    user.join();
    // Comes first and stops the test, since the checks below would only repeat the consequences of
    // a step that failed in the user thread.
    ASSERT_EQ(failure, "");

    ASSERT_EQ(host.paths.size(), 2u);
    EXPECT_EQ(host.paths[0], install + "\\a.psi");
    EXPECT_EQ(host.paths[1], install + "\\VbApp.psi");
    EXPECT_FALSE(exists(install + "\\b.psi"));
    EXPECT_TRUE(exists(install + "\\b.lan"));
    ASSERT_TRUE(host.createdGiven);
    EXPECT_EQ(host.created.name, "VbApp");
    EXPECT_EQ(host.created.description, "Inventory for the shop");
    EXPECT_EQ(host.created.language, "English");
    EXPECT_EQ(host.created.type, dialogs::ProjectType::VisualBasic);
    EXPECT_EQ(host.created.executable, kRoot + "\\vb\\Inventory.exe");
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    const std::vector<std::string>& files = host.created.runtimeFiles.files;
    // Indexes 0 and 1 are the controls, 2 is the reference, and 3 to 8 are the six files of the
    // runtime row.
    ASSERT_EQ(files.size(), 3u + 6u);  // two controls, one reference, the VB runtime row
    // The .vbp names controls without a folder, and they are expected in the system folder. The
    // reference at index 2 keeps its relative path just as the .vbp gives it.
    EXPECT_EQ(files[0], std::string(system) + "\\COMDLG32.OCX");
    EXPECT_EQ(files[2], "..\\..\\WINDOWS\\system32\\stdole2.tlb");
    EXPECT_EQ(files[3], std::string(system) + "\\msvbvm60.dll");
    EXPECT_EQ(readBytes(install + "\\temp.lan"), "[LANGUAGE]\r\n1=Next >\r\n");
    EXPECT_FALSE(exists(install + "\\VbApp.psi"));  // written by the main window's first save
}

// The import call does not return while its message box is up, so a second thread has to close it.
// If no box appears, said stays empty and the comparison below fails.
TEST(BuilderDialogs, AnUnreadableVisualBasicProjectChangesNothing) {
    dialogs::DialogsContext context;
    context.installFolder = kRoot;
    std::string said;
    std::thread user([&] {
        HWND box = waitMessageBox(kWait);
        if (!box) return;
        said = messageBoxText(box);
        click(child(box, IDOK));
    });
    dialogs::ImportedProgram imported;
    // A known value put in beforehand, so that any write by the failed import would show.
    imported.executable = "untouched";
    EXPECT_FALSE(dialogs::runVbImportDialog(nullptr, context, imported, kRoot + "\\missing\\none.vbp"));
    user.join();
    EXPECT_EQ(said, "The Visual Basic project file could not be read:\n\n" + kRoot + "\\missing\\none.vbp");
    EXPECT_EQ(imported.executable, "untouched");
    EXPECT_TRUE(imported.runtimeFiles.files.empty());
}

// The order matters: the build makes the package, and the first preview uses it up by removing
// setup.exe and marking data.tag. The second preview has to manage from that state, without a
// warning.
TEST(BuilderDialogs, BuildThenPreviewWarnsOnceRunsSetupAndRemovesIt) {
    const std::string install = kRoot + "\\install2";
    freshFolder(install);
    freshFolder(kRoot + "\\out");
    // The engine that the build copies into the package. Here it is the marker program, so that a
    // preview starting it can be noticed.
    ASSERT_TRUE(CopyFileA(g_marker.c_str(), (install + "\\setup.exe").c_str(), FALSE)) << g_marker;
    ASSERT_TRUE(writeBytes(install + "\\unsow.exe", "the uninstaller"));
    ASSERT_TRUE(writeBytes(install + "\\app.txt", "the program's file"));
    const std::string project = install + "\\Shop.psi";
    profile::write(project, "APPINFO", "Name", "Shop");
    profile::write(project, "FILES", "TOTAL", "1");
    // Entries count from 0 up to TOTAL - 1: PR holds the file's name, PA the full path of its
    // source.
    profile::write(project, "FILES", "PR0", "app.txt");
    profile::write(project, "FILES", "PA0", install + "\\app.txt");
    ASSERT_TRUE(writeBytes(install + "\\Shop.lan", "[LANGUAGE]\r\n"));
    build::BuildSettings settings;
    settings.projectPath = project;
    settings.installFolder = install;
    settings.outputRoot = kRoot + "\\out";
    const std::string package = kRoot + "\\out\\Shop Setup\\";
    dialogs::DialogsContext context;
    context.installFolder = install;

    std::string failure;
    std::thread user([&] {
        HWND dialog = nullptr;
        // Found by its progress bar and not by its caption, so that a wrong caption is reported as
        // such on the next check.
        if (!waitUntil([&] { return (dialog = findDialogWith(GetCurrentProcessId(), IDC_BUILD_PROGRESS)) != nullptr; }, kWait))
            return void(failure = "no build dialog");
        if (text(dialog) != "Kestrova") return void(failure = "caption " + text(dialog));
        // One button serves for both: it is Cancel during the build and reads Ok at the end. Its
        // text is thus the sign that the build is over, and the same id is clicked to close.
        if (!waitUntil([&] { return text(child(dialog, IDC_BUILD_CANCEL)) == "Ok"; }, kWait))
            return void(failure = "the build did not finish: " + text(child(dialog, IDC_BUILD_STATUS)));
        if (text(child(dialog, IDC_BUILD_TITLE)) != "Build Complete!") return void(failure = "title");
        if (text(child(dialog, IDC_BUILD_STATUS)) != "Click Ok to close.") return void(failure = "status");
        if (!visible(child(dialog, IDC_BUILD_OPEN_FOLDER))) return void(failure = "no Open Setup Folder");
        if (SendMessageA(child(dialog, IDC_BUILD_PROGRESS), PBM_GETPOS, 0, 0) <= 0)
            return void(failure = "the progress bar never moved");
        pictureOf(dialog, "builder-build-complete");
        click(child(dialog, IDC_BUILD_CANCEL));
    });
    dialogs::BuildResult built = dialogs::buildProject(nullptr, settings, context);
    user.join();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(built.outcome, build::BuildOutcome::Done);
    EXPECT_EQ(built.setupPath, package + "setup.exe");
    EXPECT_TRUE(exists(package + "setup.exe"));
    EXPECT_TRUE(exists(package + "language.tag"));
    EXPECT_TRUE(exists(package + "file1.CAB"));
    // The counterpart of the YES expected after each preview: a fresh build must reset the mark.
    EXPECT_EQ(profile::read(package + "data.tag", "APPINFO", "Preview"), "NO");

    // Two previews: the warning comes before the first only.
    for (int preview = 0; preview < 2; ++preview) {
        std::vector<std::string> boxes;
        std::atomic<bool> done{false};
        // Runs beside the preview and answers every box, so none can block it. The short wait of
        // 100 ms lets the loop look at done again soon after the preview ends.
        std::thread watcher([&] {
            while (!done) {
                if (HWND box = waitMessageBox(100)) {
                    boxes.push_back(messageBoxText(box));
                    click(child(box, IDOK));
                    // Until the box is gone the next round would find it again and count it twice,
                    // and the check for exactly one box would fail.
                    waitUntil([&] { return !IsWindow(box); }, kWait);
                }
            }
        });
        // Removes the trace of the previous run; otherwise the second round would pass on the file
        // left by the first.
        DeleteFileA((package + "setup.exe.txt").c_str());
        const bool ran = dialogs::previewProject(nullptr, settings, context);
        // Set only after the preview has returned. After the join nothing else touches boxes, so
        // it can be read without a lock.
        done = true;
        watcher.join();
        EXPECT_TRUE(ran) << preview;
        if (preview == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "Preview will overwrite your current setup files.\nAfter run preview, you will need "
                                "to click 'Build Button' again.");
        } else {
            // The message is evaluated only when the check fails, and then boxes has an element,
            // so boxes[0] is valid there.
            EXPECT_TRUE(boxes.empty()) << boxes[0];
        }
        // Looked for without any wait, so this also demands that previewProject returns only after
        // the started program has done its work.
        EXPECT_TRUE(exists(package + "setup.exe.txt")) << "setup.exe did not run";
        EXPECT_FALSE(exists(package + "setup.exe")) << "setup.exe left behind";
        EXPECT_EQ(profile::read(package + "data.tag", "APPINFO", "Preview"), "YES");
    }
}

// The media type "Single Image": the dialog's build joins the package
// behind the stub the program carries as resource "SFX_EXE" 204.
TEST(BuilderDialogs, SingleImageFromTheBuildDialog) {
    const std::string install = kRoot + "\\install5";
    freshFolder(install);
    freshFolder(kRoot + "\\out5");
    ASSERT_TRUE(CopyFileA(g_marker.c_str(), (install + "\\setup.exe").c_str(), FALSE)) << g_marker;
    ASSERT_TRUE(writeBytes(install + "\\unsow.exe", "the uninstaller"));
    ASSERT_TRUE(writeBytes(install + "\\app.txt", "the program's file"));
    const std::string project = install + "\\Solo.psi";
    profile::write(project, "FILES", "TOTAL", "1");
    profile::write(project, "FILES", "PR0", "app.txt");
    profile::write(project, "FILES", "PA0", install + "\\app.txt");
    // This entry is what sets the project apart from the one in the test above; the rest of the
    // setup is nearly the same.
    profile::write(project, "BUILD", "1", "Single Image");
    ASSERT_TRUE(writeBytes(install + "\\Solo.lan", "[LANGUAGE]\r\n"));
    build::BuildSettings settings;
    settings.projectPath = project;
    settings.installFolder = install;
    settings.outputRoot = kRoot + "\\out5";
    dialogs::DialogsContext context;
    context.installFolder = install;
    std::string failure;
    std::thread user([&] {
        HWND dialog = nullptr;
        if (!waitUntil([&] { return (dialog = findDialogWith(GetCurrentProcessId(), IDC_BUILD_PROGRESS)) != nullptr; }, kWait))
            return void(failure = "no build dialog");
        if (!waitUntil([&] { return text(child(dialog, IDC_BUILD_CANCEL)) == "Ok"; }, kWait))
            return void(failure = "the build did not finish: " + text(child(dialog, IDC_BUILD_STATUS)));
        click(child(dialog, IDC_BUILD_CANCEL));
    });
    dialogs::BuildResult built = dialogs::buildProject(nullptr, settings, context);
    user.join();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(built.outcome, build::BuildOutcome::Done);
    // No Name is written to this project, so the folder and Solo.exe must take their name from
    // Solo.psi.
    const std::string package = kRoot + "\\out5\\Solo Setup\\";
    const std::string image = readBytes(package + "Solo.exe");
    // A Windows program begins with MZ, so the stub has to be at the front, with the package
    // behind it.
    EXPECT_EQ(image.compare(0, 2, "MZ"), 0);
    EXPECT_NE(image.find("!KVEL_SFX!"), std::string::npos);
    // Once joined into the image, the separate files must no longer lie in the folder.
    for (const char* replaced : {"setup.exe", "data.tag", "language.tag", "file1.cab"})
        EXPECT_FALSE(exists(package + replaced)) << replaced;
}

// Cancel while the worker compresses: the cancel status, the dialog gone a
// second later with the worker stopped before its next file, no engine copied.
TEST(BuilderDialogs, CancelStopsTheWorkerAndCloses) {
    const std::string install = kRoot + "\\install3";
    freshFolder(install);
    freshFolder(kRoot + "\\out3");
    // Plain text is enough, as nothing in this test starts it; only its absence from the package
    // is checked.
    ASSERT_TRUE(writeBytes(install + "\\setup.exe", "engine"));
    ASSERT_TRUE(writeBytes(install + "\\unsow.exe", "the uninstaller"));
    const std::string project = install + "\\Big.psi";
    // Many files of incompressible bytes: the pass takes long enough to be
    // cancelled, and the worker sees the flag between files.
    const int files = 60;
    // 1 << 20 is 1 MiB, so the 60 files come to 60 MiB.
    std::string bytes(1 << 20, '\0');
    unsigned seed = 12345;
    // A linear congruential generator; the unsigned arithmetic wraps modulo 2^32, and the fixed
    // seed gives the same bytes on every run. The top byte is taken because the low bits of such a
    // generator repeat quickly. The first step gives 3554416254, whose top byte is 211.
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    for (int i = 0; i < files; ++i) {
        const std::string name = "part" + std::to_string(i) + ".bin";
        // Gives each file a different first byte, 0 to 59, so no two are identical.
        bytes[0] = static_cast<char>(i);
        ASSERT_TRUE(writeBytes(install + "\\" + name, bytes));
        profile::write(project, "FILES", "PR" + std::to_string(i), name);
        profile::write(project, "FILES", "PA" + std::to_string(i), install + "\\" + name);
    }
    profile::write(project, "FILES", "TOTAL", std::to_string(files));
    ASSERT_TRUE(writeBytes(install + "\\Big.lan", "[LANGUAGE]\r\n"));
    build::BuildSettings settings;
    settings.projectPath = project;
    settings.installFolder = install;
    settings.outputRoot = kRoot + "\\out3";
    dialogs::DialogsContext context;
    context.installFolder = install;

    std::string failure;
    std::atomic<DWORD> cancelledAt{0};
    std::thread user([&] {
        HWND dialog = nullptr;
        if (!waitUntil([&] { return (dialog = findDialogWith(GetCurrentProcessId(), IDC_BUILD_PROGRESS)) != nullptr; }, kWait))
            return void(failure = "no build dialog");
        // Cancelling before this status would test a build that has not begun to compress.
        if (!waitUntil([&] { return text(child(dialog, IDC_BUILD_STATUS)) == "Compacting Files..."; }, kWait))
            return void(failure = "never compressing: " + text(child(dialog, IDC_BUILD_STATUS)));
        click(child(dialog, IDC_BUILD_CANCEL));
        if (!waitUntil([&] { return text(child(dialog, IDC_BUILD_STATUS)) == "Please Wait, Canceling Build..."; }, kWait))
            return void(failure = "no cancel status");
        cancelledAt = GetTickCount();
    });
    dialogs::BuildResult built = dialogs::buildProject(nullptr, settings, context);
    // Taken before the join, so that time spent waiting for the user thread is not counted.
    const DWORD closedAt = GetTickCount();
    user.join();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(built.outcome, build::BuildOutcome::Cancelled);
    // Unsigned subtraction stays right even if the tick count wraps in between: from 0xFFFFFF00 to
    // 0x100 is 0x200, or 512 ms. The limit leaves ample room for the one-second close and for
    // finishing the current file.
    EXPECT_LT(closedAt - cancelledAt, 15000u) << "the worker went on after Cancel";
    // A pass that ran to its end would have written the cabinet.
    EXPECT_FALSE(exists(kRoot + "\\out3\\Big Setup\\file1.CAB"));
    EXPECT_FALSE(exists(kRoot + "\\out3\\Big Setup\\setup.exe"));
    EXPECT_FALSE(exists(kRoot + "\\out3\\Big Setup\\data.tag"));
}

// The Portuguese interface: each window's captions from its table.
TEST(BuilderDialogs, PortugueseCaptions) {
    const std::string install = kRoot + "\\install4";
    freshFolder(install);
    profile::write(install + "\\p.psi", "APPINFO", "Description", "Projeto");
    dialogs::DialogsContext context;
    context.installFolder = install;
    context.portuguese = true;
    // The chooser needs a host, but no project is opened here, so the answer does not matter.
    struct NoMainWindow : dialogs::ChooserHost {
        bool runMainWindow(const std::string&, const dialogs::NewProjectResult*) override { return false; }
    } host;
    std::string failure;
    std::thread user([&] {
        const DWORD pid = GetCurrentProcessId();
        HWND chooser = waitTop(pid, "Kestrova 2002", kWait);
        if (!chooser) return void(failure = "no chooser");
        struct Expect {
            HWND window;
            int id;
            const char* text;
        };
        // Expected texts are bytes of the Western ANSI code page, as the windows are read through
        // the A functions. A hex escape takes in every hex digit that follows it, so a letter from
        // a to f directly after one would change the character.
        for (Expect e : {Expect{chooser, IDC_CHOOSER_TITLE, "Bem Vindo ao Kestrova"},
                         Expect{chooser, IDC_CHOOSER_NEW, "Novo Projeto"}, Expect{chooser, IDC_CHOOSER_HELP, "Ajuda"},
                         Expect{chooser, IDCANCEL, "Cancelar"}})
            if (text(child(e.window, e.id)) != e.text) return void(failure = "chooser: " + text(child(e.window, e.id)));
        click(child(chooser, IDC_CHOOSER_NEW));
        // This caption is expected in English even with the Portuguese interface; only the
        // controls inside are translated.
        HWND np = waitTop(pid, "Corvantis Kestrova - New Project", kWait);
        if (!np) return void(failure = "no new project dialog");
        for (Expect e : {Expect{np, IDC_NEW_NAME_LABEL, "Nome do Projeto:"},
                         Expect{np, IDC_NEW_DESCRIPTION_LABEL, "Descri\xe7\xe3o do Projeto:"},
                         Expect{np, IDC_NEW_LANGUAGE_LABEL, "Idioma:"},
                         Expect{np, IDC_NEW_TYPE_LABEL, "Linguagem de Programa\xe7\xe3o:"},
                         Expect{np, IDC_NEW_GROUP, "Novo Projeto"}, Expect{np, IDC_NEW_DEPENDENCY_GROUP, "Dependencias"},
                         Expect{np, IDC_NEW_IMPORT, "Importar Projeto VB"}, Expect{np, IDCANCEL, "Cancelar"},
                         Expect{np, IDC_NEW_LANGUAGE, "Portugu\xeas"}})
            if (text(child(e.window, e.id)) != e.text) return void(failure = "new project: " + text(child(e.window, e.id)));
        pictureOf(np, "builder-new-project-pt");
        click(child(np, IDCANCEL));
        // The chooser is cancelled only after the inner dialog has gone, and that cancel is what
        // lets runProjectChooser return.
        if (!waitUntil([&] { return !IsWindow(np); }, kWait)) return void(failure = "new project stays");
        click(child(chooser, IDCANCEL));
    });
    dialogs::runProjectChooser(nullptr, context, host);
    user.join();
    EXPECT_EQ(failure, "");
}

}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Google Test has already taken its own options out of argv, so what is left here is for this
    // program.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--marker=", 9) == 0) {
            // 9 is the length of "--marker=", so this points at the path after it.
            kv::e2e::g_marker = argv[i] + 9;
            for (char& c : kv::e2e::g_marker)
                if (c == '/') c = '\\';
            // A path that starts at the root of the Unix file system is reached under Wine through
            // drive Z:. For example, /tmp/m.exe first becomes \tmp\m.exe and then Z:\tmp\m.exe.
            if (kv::e2e::g_marker[0] == '\\') kv::e2e::g_marker = "Z:" + kv::e2e::g_marker;
        }
    // Static because setPlatform receives only its address: the object has to live as long as the
    // tests run.
    static kv::Win32Platform machine;
    kv::setPlatform(&machine);
    return RUN_ALL_TESTS();
}
