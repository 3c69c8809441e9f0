// The builder, kestrova.exe, started under Wine as a user starts it: a
// settings key pointing at an install folder made here, windows found by
// caption and id and driven with window messages, then the project file,
// the settings key and the companions' command lines looked at.
#include "tests/windows/builder/builder_fixture.h"

#include <algorithm>

namespace kv::e2e {

// These strings have external linkage, unlike the tests below, which sit in an unnamed namespace.
// main fills them from the command line before RUN_ALL_TESTS, so no test may read them during
// static initialisation.
std::string g_kestrova;  // kestrova.exe under test
std::string g_setup, g_wrenwide, g_unsow, g_marker;  // engines and a stand-in companion
std::string g_data;      // the source tree's data folder (languages, html)
// Compared byte for byte with what the builder writes. The chooser test stops at once when it is
// empty, so that test needs --expected even though the usage text does not list it.
std::string g_expected;  // the project file a new project's first save writes

namespace {

// Starts on General Information, climbs two steps to the root, then goes down through all 26
// nodes, so both directions and both ends of the tree are covered by one run of the builder.
TEST_F(BuilderTest, WalksThePageTreeWithBackAndNext) {
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "General Information"));
    // Back is expected to be greyed here, yet the click sent to it below is still expected to move
    // the selection up one node. The two checks belong together: the greyed look alone does not
    // mean the button is dead.
    EXPECT_FALSE(enabled(child(main, kBack)));
    EXPECT_EQ(text(child(main, kNext)), "Next >");
    shot(main, "builder-general-information");

    // Back on General Information selects Organize Your Setup, then the root.
    click(child(main, kBack));
    ASSERT_TRUE(waitTitle(main, "Organize Your Setup"));
    EXPECT_TRUE(enabled(child(main, kBack)));
    // The category's page from the install folder's html\1.htm.
    EXPECT_NE(helpText(main).find("Organize Your Setup"), std::string::npos) << helpText(main);
    shot(main, "builder-category-help");
    click(child(main, kBack));
    ASSERT_TRUE(waitTitle(main, "Kestrova"));
    EXPECT_FALSE(enabled(child(main, kBack)));

    // Next walks every node down to Build Setup, where it becomes Build.
    const char* const walk[] = {"Organize Your Setup", "General Information", "Main Window",
                                "Specify Application Data", "Components and Files", "Setup Appearance",
                                "Dialog Boxes", "Text and Messages", "Billboards", "Configure Target System",
                                "Folder and Icons", "INI Files", "Registry", "Registry Files", "ODBC Resources",
                                "File Extensions", "Environment Variables", "Requeriments and Actions",
                                "Custom Actions", "Advanced Actions", "Requeriments", "Add-ins", "FeedBack",
                                "Freshet", "Prepare for Release", "Build Setup"};
    // Preview is checked before each click, so the check covers the root and every node down to
    // Prepare for Release, but not Build Setup. A wrong title ends the test, since each later name
    // would otherwise be compared one node out of step.
    for (const char* node : walk) {
        EXPECT_FALSE(visible(child(main, kPreview))) << node;
        click(child(main, kNext));
        ASSERT_TRUE(waitTitle(main, node)) << "after Next: " << title(main);
    }
    EXPECT_EQ(text(child(main, kNext)), "Build");
    EXPECT_TRUE(visible(child(main, kPreview)));
    shot(main, "builder-build-setup");
    // Leaving Build Setup: Next again, Preview hidden.
    click(child(main, kBack));
    ASSERT_TRUE(waitTitle(main, "Prepare for Release"));
    EXPECT_EQ(text(child(main, kNext)), "Next >");
    EXPECT_FALSE(visible(child(main, kPreview)));

    // The project file is read only after the process has ended, so a write made during shutdown
    // would be caught too.
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
    EXPECT_EQ(readBytes(install("walk.psi")), kWalkProject);  // Exit saves nothing
}

TEST_F(BuilderTest, SaveWritesTheProjectAndSaysSo) {
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    // These bytes are the baseline for the two later comparisons: the repeated save must reproduce
    // them, and the failed save must leave them alone.
    const std::string saved = readBytes(install("walk.psi"));
    // The opened values kept, every section the builder writes now present.
    EXPECT_NE(saved.find("[APPINFO]\r\n1=Walk App\r\n2=walk.exe\r\n3=2.5\r\n4=Walkers\r\n"), std::string::npos) << saved;
    for (const char* section : {"[MAINWINDOW]", "[Program Files]", "[SYSTEM]", "[FOLDER]", "[BUILD]",
                                "[INI]", "[DIALOG]", "[ENVIR]"})
        EXPECT_NE(saved.find(section), std::string::npos) << section;
    // A second save of the same project writes the same bytes.
    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    EXPECT_EQ(readBytes(install("walk.psi")), saved);

    // A save that cannot replace the file (another program holds it open
    // without sharing) says so instead of "Project saved...".
    HANDLE held = CreateFileA(install("walk.psi").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    command(main, kSave);
    HWND box = nullptr;
    // The lambda stores the window on every poll, so box holds the message box once the wait
    // succeeds. The assignment is inside the condition because the box may take several polls to
    // appear.
    ASSERT_TRUE(waitUntil([&] { return (box = findTop(builder_.pid(), "kestrova", "#32770")) != nullptr; }, kStep));
    // rfind with start position 0 can match only at the beginning, which makes this a "starts
    // with" test. The rest of the message, after the colon, is left open and printed on failure.
    EXPECT_EQ(messageBoxText(box).rfind("The project could not be saved:", 0), 0u) << messageBoxText(box);
    click(child(box, IDOK));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
    // The handle was opened with share mode 0, which shuts out this process as well. It has to be
    // closed before readBytes can open the project again.
    CloseHandle(held);
    EXPECT_EQ(readBytes(install("walk.psi")), saved);

    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, FastLoadToggleAndCompanionsWithTheQuotedDataTag) {
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    CopyFileA(g_marker.c_str(), install("freshet.exe").c_str(), FALSE);
    CopyFileA(g_marker.c_str(), install("feedback.exe").c_str(), FALSE);
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);

    command(main, kFastLoad);
    // The builder writes the setting in its own process, so the value is polled instead of being
    // read once. ON and then OFF shows that the command toggles and does not just switch on.
    EXPECT_TRUE(waitUntil([] { return setting("FASTLOAD") == "ON"; }, kStep));
    command(main, kFastLoad);
    EXPECT_TRUE(waitUntil([] { return setting("FASTLOAD") == "OFF"; }, kStep));

    // The quotation marks are part of the searched text, so a command line that passed the path
    // without them would not match.
    const std::string expected = std::string("\"") + kInstall + "\\data.tag\"";
    command(main, kFreshet);
    // readBytes gives "<missing>" for a file that is not there, so this waits until the companion
    // has been started and has left its file.
    EXPECT_TRUE(waitUntil([&] { return readBytes(install("freshet.exe.txt")) != "<missing>"; }, kStep));
    EXPECT_NE(readBytes(install("freshet.exe.txt")).find(expected), std::string::npos)
        << readBytes(install("freshet.exe.txt"));
    command(main, kFeedback);
    EXPECT_TRUE(waitUntil([&] { return readBytes(install("feedback.exe.txt")) != "<missing>"; }, kStep));
    EXPECT_NE(readBytes(install("feedback.exe.txt")).find(expected), std::string::npos);
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, PortugueseInterfaceWithTheMarkerFile) {
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    ASSERT_TRUE(writeBytes(install("morvane.txt"), ""));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    // The escapes are single bytes of the Windows-1252 code page, \xE7 for c with cedilla and \xE3
    // for a with tilde. A hex escape swallows every hex digit after it, so these strings work
    // unsplit only because the next letter is outside a to f.
    ASSERT_TRUE(waitTitle(main, "Informa\xE7\xE3o Geral"));
    EXPECT_EQ(text(child(main, kBack)), "< Anterior");
    EXPECT_EQ(text(child(main, kNext)), "Pr\xF3ximo >");
    EXPECT_EQ(text(child(main, IDCANCEL)), "Cancelar");
    EXPECT_EQ(text(child(main, kPreview)), "Preview da Instala\xE7\xE3o");
    shot(main, "builder-portuguese");
    click(child(main, IDCANCEL));
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, OutputRootDefaultsUnderMyDocuments) {
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    char docs[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, docs, 5, FALSE);  // the user's My Documents
    // docs starts empty and stays so if the folder cannot be found, which gives "c:\My Setups".
    // With a My Documents folder the root is that folder plus "\My Setups".
    const std::string root = std::string(*docs ? docs : "c:") + "\\My Setups";
    // Read once, without polling: openProject has already returned the main window, so the default
    // must be stored, and the folder made, by the time that window is up.
    EXPECT_EQ(setting("PATHSETUP"), root);
    EXPECT_TRUE(PathIsDirectoryA(root.c_str()));
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, NeverCreatesTheSettingsKey) {
    // The whole key goes, with any values the fixture put there, so the builder starts with no
    // settings at all. The test then triggers two writes, the welcome tick and the fast load
    // toggle, and looks whether either brought the key back.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kSettingsKey);
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    // No key: no FIRSTTIME either, so the first-run welcome comes first.
    ASSERT_TRUE(builder_.start(g_kestrova, kInstall, install("walk.psi")));
    HWND welcome = nullptr;
    // Both the control 1001 and the OK button's caption have to match, so another dialog that
    // happens to have a control with that id is not taken for the welcome.
    ASSERT_TRUE(waitUntil([&] { return (welcome = findDialogWith(builder_.pid(), 1001)) != nullptr &&
                                       text(child(welcome, IDOK)) == "Start Kestrova"; }, kStart));
    click(child(welcome, 1001));  // "Don't show this again": a write to a missing key does nothing
    click(child(welcome, IDOK));
    HWND main = waitTop(builder_.pid(), "Corvantis Kestrova [Walk App]", kStart, "#32770");
    ASSERT_NE(main, nullptr);
    // Toggling fast load is a second setting write, this time from the main window rather than
    // from the welcome dialog.
    command(main, kFastLoad);
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
    HKEY h;
    // Opened only after the builder has exited, so a write made while closing counts as well.
    // Success here would mean that some write created the key.
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &h), ERROR_SUCCESS);
}

TEST_F(BuilderTest, FirstRunWelcomeWritesFirstTime) {
    // An empty value brings up the welcome just as a missing key does in the test before this one.
    setSetting("FIRSTTIME", "");
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    ASSERT_TRUE(builder_.start(g_kestrova, kInstall, install("walk.psi")));
    HWND welcome = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (welcome = findDialogWith(builder_.pid(), 1001)) != nullptr &&
                                       text(child(welcome, IDOK)) == "Start Kestrova"; }, kStart));
    screenshot("builder-first-run");
    click(child(welcome, 1001));
    EXPECT_TRUE(waitUntil([] { return setting("FIRSTTIME") == "OK"; }, kStep));
    click(child(welcome, 1001));  // unticked again: empty
    EXPECT_TRUE(waitUntil([] { return setting("FIRSTTIME").empty(); }, kStep));
    // The third click leaves the box ticked, following OK and then empty. FIRSTTIME is read once
    // more after the main window opens, to show that the value outlives the welcome dialog.
    click(child(welcome, 1001));
    click(child(welcome, IDOK));
    HWND main = waitTop(builder_.pid(), "Corvantis Kestrova [Walk App]", kStart, "#32770");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(setting("FIRSTTIME"), "OK");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

// The chooser's project names, in list order.
std::vector<std::string> chooserProjects(HWND chooser) {
    std::vector<std::string> names;
    HWND list = child(chooser, kChooserList);
    // The count is taken once, before the loop, so the result is a snapshot. A caller waiting for
    // a project to appear has to call the function again on each poll, as the Load Project test
    // does.
    for (int i = 0, n = listViewCount(list); i < n; ++i) names.push_back(listViewText(list, i));
    return names;
}

// Exact and case-sensitive, so "added" and "Added" are different names here. An empty list gives
// false.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v)
        if (x == s) return true;
    return false;
}

// Clicks setup's wizard through to Finish: the license accepted, no box
// on the last page ticked, no restart.
bool clickThroughSetup(Program& setup, const std::string& appName) {
    // The caption is built from the application's name, so the caller must pass the name stored in
    // the project, not the project's file name. No wizard within a minute counts as failure.
    HWND wizard = waitTop(setup.pid(), appName + " - Kestrova", 60000, "#32770");
    if (!wizard) return false;
    // One pass handles one page or waits out one busy stretch. The limit of 40 keeps a wizard that
    // never reaches Finish from holding the test for ever; running out of passes returns false.
    for (int step = 0; step < 40; ++step) {
        // The last page is recognised by the caption of control 1031, not by counting pages, so
        // the same loop serves packages that show different sets of pages.
        if (text(child(wizard, 1031)) == "Finish") {
            if (HWND page = shownPage(wizard)) {
                for (int box : {1013, 1014})
                    if (checked(child(page, box))) click(child(page, box));
                // Finish is clicked only after both boxes read as clear. Clicking earlier could
                // end the wizard while a box still counted as ticked.
                waitUntil([&] { return !checked(child(page, 1013)) && !checked(child(page, 1014)); }, kStep);
            }
            click(child(wizard, 1031));
            // A restart question: No.
            HWND question = nullptr;
            // The wait ends in one of two ways: setup has exited, leaving question null, or a
            // dialog with control 1003 is up. Only the second needs an answer. If neither happens
            // in time, waitExit below gets the last word.
            if (waitUntil([&] { return !setup.running() || (question = findDialogWith(setup.pid(), 1003)) != nullptr; },
                          kStep) && question)
                click(child(question, IDCANCEL));
            return setup.waitExit(kStep);
        }
        HWND page = shownPage(wizard);
        // Next, control 3, stays greyed on the license page until control 1004 is clicked. The
        // wait afterwards matters because the code below looks at the button's state straight
        // away.
        if (page && pageTitle(wizard) == "License Agreement" && !enabled(child(wizard, 3))) {
            click(child(page, 1004));  // accept
            waitUntil([&] { return enabled(child(wizard, 3)); }, kStep);
        }
        HWND next = child(wizard, 3);
        // The title is remembered before the click, because a changed title is how the function
        // knows that the page has turned. The result of that wait is not checked: if the page
        // stayed the same, the next pass simply tries again.
        const std::string before = pageTitle(wizard);
        if (visible(next) && enabled(next)) {
            click(next);
            waitUntil([&] { return pageTitle(wizard) != before || text(child(wizard, 1031)) == "Finish"; }, 60000);
        } else if (!waitUntil([&] {
                       return text(child(wizard, 1031)) == "Finish" || (visible(next) && enabled(next));
                   }, 60000)) {
            return false;
        }
    }
    return false;
}

TEST_F(BuilderTest, NewProjectThroughTheChooserIsSavedBuiltAndInstalled) {
    ASSERT_FALSE(g_expected.empty()) << "--expected= names the expected project file";
    // The company a new project gets, and where packages go, made known.
    char org[256] = "";
    // In and out: SHGetValueA takes the buffer's size and replaces it with the number of bytes
    // read. That count is handed back to SHSetValueA at the end of the test to restore the old
    // value.
    DWORD orgSize = sizeof org;
    const bool hadOrg = SHGetValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization", nullptr, org, &orgSize) ==
                        ERROR_SUCCESS;
    // The size counts bytes including the terminating null: 14 characters in "Tidewater Labs" plus
    // 1 makes 15. The name also appears in the install path checked at the end, so the two have to
    // change together.
    SHSetValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization", REG_SZ, "Tidewater Labs", 15);
    setSetting("PATHSETUP", "C:\\kvbuilder\\Setups");
    CreateDirectoryA("C:\\kvbuilder\\Setups", nullptr);
    // Removes what an earlier run may have left, so that finding UninstallString later proves that
    // this installation wrote it.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewater");

    ASSERT_TRUE(builder_.start(g_kestrova, kInstall));
    HWND chooser = waitTop(builder_.pid(), "Kestrova 2002", kStart, "#32770");
    ASSERT_NE(chooser, nullptr);
    screenshot("builder-chooser");
    click(child(chooser, kChooserNew));
    HWND dialog = waitTop(builder_.pid(), "Corvantis Kestrova - New Project", kStep, "#32770");
    ASSERT_NE(dialog, nullptr);
    setText(child(dialog, kNewName), "Tidewater");
    setText(child(dialog, kNewDescription), "A project made through the chooser");
    click(child(dialog, IDOK));
    HWND main = waitTop(builder_.pid(), "Corvantis Kestrova [Tidewater]", kStart, "#32770");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "General Information"));
    EXPECT_EQ(readBytes(install("tidewater.psi")), "<missing>");  // nothing is written before Save

    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    const std::string saved = readBytes(install("tidewater.psi"));
    // The whole file is compared, so the expected file must have been written for the name,
    // description and company entered above. A change to any of the three needs a new expected
    // file.
    EXPECT_EQ(saved, readBytes(g_expected));
    // The pending language file moved beside the project.
    EXPECT_EQ(readBytes(install("tidewater.lan")), readBytes(install("languages\\english.dat")));
    EXPECT_EQ(readBytes(install("temp.lan")), "<missing>");

    // The files page has no editor yet: one file goes into the saved
    // project as that page writes it. The toolbar's Build takes the project
    // file as it is on disk.
    CreateDirectoryA("C:\\kvbuilder\\src", nullptr);
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\src\\readme.txt", "Tidewater\r\n"));
    const std::string project = install("tidewater.psi");
    WritePrivateProfileStringA("FILES", "PR0", "readme.txt", project.c_str());
    WritePrivateProfileStringA("FILES", "PA0", "C:\\kvbuilder\\src\\readme.txt", project.c_str());
    // The destination is the folder path followed by the file's name and a closing backslash. This
    // entry ends up as readme.txt in Tidewater Labs\Tidewater under Program Files, which the last
    // checks look for.
    WritePrivateProfileStringA("FILES", "ON0", "Program Files\\Tidewater Labs\\Tidewater\\readme.txt\\", project.c_str());
    // TOTAL is the number of files while the entries count from 0, so one file means PR0, PA0 and
    // ON0 with TOTAL=1.
    WritePrivateProfileStringA("FILES", "TOTAL", "1", project.c_str());
    // The profile functions may hold changes back in a cache. The builder is a separate process
    // reading the file from disk, so the flush has to come before the Build command.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, project.c_str());  // flushed
    command(main, kToolBuild);
    HWND build = nullptr;
    // The dialog is looked up afresh on every poll, because it does not exist at first and its
    // title reads "Build Complete!" only at the end. On a timeout the text of control 1133 is
    // printed, guarded against a dialog that never appeared.
    ASSERT_TRUE(waitUntil([&] {
        build = findTop(builder_.pid(), "Kestrova", "#32770");
        return build && text(child(build, kBuildTitle)) == "Build Complete!";
    }, 120000)) << (build ? text(child(build, 1133)) : "no build dialog");
    screenshot("builder-build-complete");
    click(child(build, kBuildOk));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(build); }, kStep));
    const std::string package = "C:\\kvbuilder\\Setups\\Tidewater Setup\\";
    // The package carries the project as an exact copy, and the installed data.tag is compared
    // with the same project again after setup has run. Nothing may write to the project between
    // these two checks.
    EXPECT_EQ(readBytes(package + "data.tag"), readBytes(install("tidewater.psi")));
    EXPECT_NE(readBytes(package + "data.tag").find("Preview=NO"), std::string::npos);
    EXPECT_EQ(readBytes(package + "language.tag"), readBytes(install("tidewater.lan")));
    command(main, kExit);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(main); }, kStep));
    // The chooser comes back only for New/Load Project: Exit ends the builder.
    EXPECT_TRUE(builder_.waitExit(kStep));

    // The package installs.
    Program setup;
    ASSERT_TRUE(setup.start(package + "setup.exe", package));
    ASSERT_TRUE(clickThroughSetup(setup, "Tidewater"));
    char value[512];
    DWORD size = sizeof value;
    // Setup has already exited when this is read, so one look at the registry is enough.
    EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewater",
                          "UninstallString", nullptr, value, &size),
              ERROR_SUCCESS);
    char programs[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAM_FILES, FALSE);
    const std::string installed = std::string(programs) + "\\Tidewater Labs\\Tidewater\\";
    EXPECT_EQ(readBytes(installed + "readme.txt"), "Tidewater\r\n");
    EXPECT_EQ(readBytes(installed + "data.tag"), readBytes(project));

    if (hadOrg)
        SHSetValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization", REG_SZ, org, orgSize);
    else
        SHDeleteValueA(HKEY_LOCAL_MACHINE, kOrgKey, "RegisteredOrganization");
}

// The message box of the builder's dialogs ("Kestrova", as the build
// dialog): found by its text control.
HWND messageBoxOf(DWORD pid) {
    // The class alone does not decide, because the main window and setup's wizard are #32770
    // dialogs too. The text of a standard message box has the id 0xFFFF. Null means no box is
    // open, which the preview test also uses as a check of its own.
    for (HWND w : topWindows(pid))
        if (className(w) == "#32770" && GetDlgItem(w, 0xFFFF)) return w;
    return nullptr;
}

TEST_F(BuilderTest, PreviewRunsTheBuiltSetupAndRemovesIt) {
    setSetting("PATHSETUP", "C:\\kvbuilder\\Setups");
    CreateDirectoryA("C:\\kvbuilder\\Setups", nullptr);
    CreateDirectoryA("C:\\kvbuilder\\src", nullptr);
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\src\\walk.txt", "walk\r\n"));
    ASSERT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) +
                                                    "[FILES]\r\nPR0=walk.txt\r\nPA0=C:\\kvbuilder\\src\\walk.txt\r\n"
                                                    "ON0=Program Files\\Walkers\\Walk App\\walk.txt\\\r\nTOTAL=1\r\n"
                                                    "[DIALOG]\r\n0=1\r\n"));  // the Welcome page
                 HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    // Build Setup, the tree's last node.
    HWND tree = child(main, 1013);
    // TVGN_LASTVISIBLE means the last expanded item, whatever the scroll position, so this reaches
    // Build Setup only while the tree's branches are open.
    const LPARAM last = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0);
    // Selecting by TVGN_CARET makes the tree notify its parent, so the page changes as it would
    // for a user. The item handle is an opaque value that can be passed to another process's tree
    // unchanged.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, last);
    ASSERT_TRUE(waitTitle(main, "Build Setup"));
    ASSERT_TRUE(visible(child(main, kPreview)));

    // A Build first: the first Preview after it warns once.
    command(main, kToolBuild);
    HWND build = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        build = findTop(builder_.pid(), "Kestrova", "#32770");
        return build && text(child(build, kBuildTitle)) == "Build Complete!";
    }, 120000));
    click(child(build, kBuildOk));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(build); }, kStep));
    const std::string setup = "C:\\kvbuilder\\Setups\\walk Setup\\setup.exe";
    // Setup must be there before the first preview. Otherwise "<missing>" further down would not
    // show that the preview removed it.
    ASSERT_NE(readBytes(setup), "<missing>");

    // Two previews with no Build between them. Round 0 expects the warning and round 1 must not
    // show it. As setup.exe is gone after round 0, the second preview also has to produce the
    // package again by itself.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click(child(main, kPreview));
        if (round == 0) {
            HWND box = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (box = messageBoxOf(builder_.pid())) != nullptr; }, kStep));
            EXPECT_EQ(messageBoxText(box), "Preview will overwrite your current setup files.\nAfter run preview, you "
                                           "will need to click 'Build Button' again.");
            click(child(box, IDOK));
        }
        // The package's setup.exe runs while the builder waits minimised.
        HWND wizard = nullptr;
        // The wizard belongs to setup's process, which the builder started and whose id the test
        // does not have, so the search goes by class and caption across all processes.
        ASSERT_TRUE(waitUntil([&] { return (wizard = FindWindowA("#32770", "Walk App - Kestrova")) != nullptr; },
                              60000));
        // Checked once the wizard is up, because by then any warning would already have been shown
        // and would be holding the preview back.
        EXPECT_EQ(messageBoxOf(builder_.pid()), nullptr);  // no second warning
        EXPECT_TRUE(waitUntil([&] { return IsIconic(main) != FALSE; }, kStep));
        closeWindow(wizard);  // the close box ends setup at once
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(wizard); }, kStart));
        // The order follows the builder's own: setup closes, its file is removed, then the main
        // window comes back from the taskbar. The next round clicks in that window, so it must be
        // restored first.
        EXPECT_TRUE(waitUntil([&] { return readBytes(setup) == "<missing>"; }, kStart));
        EXPECT_TRUE(waitUntil([&] { return !IsIconic(main); }, kStep));
    }
    // This test sends no Save, so the line got into the project file through Preview itself. A
    // Build followed by no preview leaves Preview=NO, as the chooser test checks.
    EXPECT_NE(readBytes(install("walk.psi")).find("Preview=YES"), std::string::npos);
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, LoadProjectBringsTheChooserBackWithAProjectAddedMeanwhile) {
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    // Written while the main window is open, so the chooser can list it only by looking at the
    // folder again when it returns.
    ASSERT_TRUE(writeBytes(install("added.psi"), "[APPINFO]\r\n1=Added\r\nDescription=Added while the builder ran\r\n"));
    command(main, kLoad);
    HWND chooser = waitTop(builder_.pid(), "Kestrova 2002", kStart, "#32770");
    ASSERT_NE(chooser, nullptr);
    // The list shows the file's base name: "added" from added.psi, not the "Added" stored as the
    // application's name. The comparison is case-sensitive, so it tells the two apart.
    EXPECT_TRUE(waitUntil([&] { return contains(chooserProjects(chooser), "added"); }, kStep));
    EXPECT_TRUE(contains(chooserProjects(chooser), "walk"));
    EXPECT_EQ(readBytes(install("walk.psi")), kWalkProject);  // nothing was saved
    click(child(chooser, IDCANCEL));
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, ACommandLineThatNamesNoProjectOpensTheChooser) {
    // The file does exist, so what sends the builder to the chooser is that it is no project, not
    // that it cannot be found.
    ASSERT_TRUE(writeBytes(install("notes.txt"), "not a project\r\n"));
    ASSERT_TRUE(builder_.start(g_kestrova, kInstall, install("notes.txt")));
    HWND chooser = waitTop(builder_.pid(), "Kestrova 2002", kStart, "#32770");
    ASSERT_NE(chooser, nullptr);
    click(child(chooser, IDCANCEL));
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, OptionsEditTheOutputRootAndAboutOpens) {
    setSetting("PATHSETUP", "C:\\kvbuilder\\Out");
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    command(main, 32805);  // Tools, Options
    HWND options = waitTop(builder_.pid(), "Options", kStep, "#32770");
    ASSERT_NE(options, nullptr);
    // The setting was stored before the builder started, so the box shows what was read from the
    // registry and not a default.
    EXPECT_EQ(text(child(options, 1005)), "C:\\kvbuilder\\Out");
    shot(options, "builder-options");
    // Taken as it stands: no check, no folder made.
    setText(child(options, 1005), "D:\\Elsewhere\\Packages");
    click(child(options, IDOK));
    EXPECT_TRUE(waitUntil([] { return setting("PATHSETUP") == "D:\\Elsewhere\\Packages"; }, kStep));
    EXPECT_FALSE(PathIsDirectoryA("D:\\Elsewhere\\Packages"));
    // Cancel writes nothing.
    command(main, 32805);
    options = waitTop(builder_.pid(), "Options", kStep, "#32770");
    ASSERT_NE(options, nullptr);
    setText(child(options, 1005), "C:\\Never");
    click(child(options, IDCANCEL));
    // The setting is checked only after the dialog has gone. Reading it earlier could miss a write
    // made while the dialog closes.
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(options); }, kStep));
    EXPECT_EQ(setting("PATHSETUP"), "D:\\Elsewhere\\Packages");

    command(main, 32775);  // Help, About Kestrova
    HWND about = waitTop(builder_.pid(), "About Kestrova", kStep, "#32770");
    ASSERT_NE(about, nullptr);
    shot(about, "builder-about");
    click(child(about, IDOK));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(about); }, kStep));
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, PortugueseChooserAndMainWindow) {
    ASSERT_TRUE(writeBytes(install("morvane.txt"), ""));
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    ASSERT_TRUE(builder_.start(g_kestrova, kInstall));
    HWND chooser = waitTop(builder_.pid(), "Kestrova 2002", kStart, "#32770");
    ASSERT_NE(chooser, nullptr);
    // Polled, since the chooser can be found by its caption before the button shows its Portuguese
    // text. The window's own caption stays "Kestrova 2002" in both languages.
    EXPECT_TRUE(waitUntil([&] { return text(child(chooser, kChooserNew)) == "Novo Projeto"; }, kStep));
    click(child(chooser, IDCANCEL));
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, GeneralInformationPageFollowsTypingAndSavesAppInfo) {
    const int kName = 1002, kExecutable = 1003, kVersion = 1004, kCompany = 1005, kDestination = 1006,
              kDescription = 1007, kLanguage = 1010;
    // Deliberately unlike the project's own company, Walkers, so that each rebuilt destination
    // shows which of the two names was used.
    RegisteredOrganization org("Machine Org");
    // The three files cover the executable list's filter: one name with "exe", one with "EXE", and
    // README.TXT with neither, which must be left out.
    ASSERT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) +
                                                    "[FILES]\r\nTOTAL=3\r\nPR0=tally.exe\r\nPA0=C:\\src\\tally.exe\r\nON0=Program "
                                                    "Files\\\r\nPR1=README.TXT\r\nPA1=C:\\src\\README.TXT\r\nON1=Program Files\\\r\n"
                                                    "PR2=SETUP.EXE\r\nPA2=C:\\src\\SETUP.EXE\r\nON2=Program Files\\\r\n"));
    ASSERT_TRUE(writeBytes(install("walk.lan"), "[project texts]\r\n"));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "General Information"));
    HWND page = shownPage(main);
    ASSERT_NE(child(page, kDestination), nullptr);
    HWND destination = child(page, kDestination);
    // The builder rebuilds the destination in its own process after a box changes, so each
    // expected value is waited for, not read once.
    auto destinationIs = [&](const std::string& d) {
        return waitUntil([&] { return text(destination) == d; }, kStep);
    };

    // Loaded: the stored destination wins over the ones computed while the
    // name and company boxes filled.
    EXPECT_EQ(text(child(page, kName)), "Walk App");
    EXPECT_EQ(text(child(page, kCompany)), "Walkers");
    EXPECT_EQ(text(child(page, kVersion)), "2.5");
    EXPECT_EQ(text(destination), "<Program Files>\\Walkers\\Walk App");
    // Of the package's files, those with "exe" or "EXE" in their names.
    EXPECT_EQ(comboItems(child(page, kExecutable)), (std::vector<std::string>{"SETUP.EXE", "tally.exe"}));
    // The stored executable is shown although it is not among the package's files. The list only
    // offers choices; it does not limit what the box can hold.
    EXPECT_EQ(text(child(page, kExecutable)), "walk.exe");

    // A new name rebuilds the destination from the page's company, which is
    // the machine's, not the loaded one, and renames the project.
    setText(child(page, kName), "Tally");
    EXPECT_TRUE(destinationIs("<Program Files>\\Machine Org\\Tally")) << text(destination);
    EXPECT_TRUE(waitUntil([&] { return text(main) == "Corvantis Kestrova [Tally]"; }, kStep)) << text(main);

    // A destination without a specifier, left: the message, then the defaults.
    setText(destination, "C:\\Plain");
    // Posted, not sent: the handler opens a message box and does not return until it is answered.
    // SendMessage would block this thread, the one that has to answer. The low word carries the
    // control's id and the high word the notification.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(kDestination, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(destination));
    ASSERT_TRUE(answerMessage("The default destination directory, must have an of directory specifiers.\n"
                              "i.e.: Program Files, Windows Disk, Shared DLLs ..."));
    EXPECT_TRUE(destinationIs("<Program Files>\\Machine Org\\Tally")) << text(destination);
    EXPECT_EQ(text(child(page, kCompany)), "Machine Org");

    // A company typed replaces only the middle part.
    setText(child(page, kCompany), "Acme Tools");
    // Name and root stay as they were, so "<Program Files>\Machine Org\Tally" becomes "<Program
    // Files>\Acme Tools\Tally".
    EXPECT_TRUE(destinationIs("<Program Files>\\Acme Tools\\Tally")) << text(destination);

    // The language: No keeps the project's texts, Yes copies the stock file at once.
    auto chooseLanguage = [&](int index, int answer) {
        HWND combo = child(page, kLanguage);
        // CB_SETCURSEL changes the selection without telling the parent, so the notification a
        // user's choice would cause has to follow by hand. It is posted because the question it
        // raises is modal and is answered below.
        SendMessageA(combo, CB_SETCURSEL, index, 0);
        PostMessageA(page, WM_COMMAND, MAKEWPARAM(kLanguage, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        HWND box = waitMessageBox(builder_.pid(), "Kestrova", kStep);
        if (!box) return false;
        EXPECT_EQ(messageBoxText(box),
                  "This will overwrite your current 'Text and Messages' settings. Are you sure ?");
        click(child(box, answer));
        return waitUntil([&] { return !IsWindow(box); }, kStep);
    };
    ASSERT_TRUE(chooseLanguage(5, IDNO));  // German
    EXPECT_EQ(readBytes(install("walk.lan")), "[project texts]\r\n");
    ASSERT_TRUE(chooseLanguage(3, IDYES));  // Spanish
    // Checked before the Save command, since the copy has to happen when Yes is clicked and not
    // when the project is stored.
    EXPECT_TRUE(waitUntil([&] { return readBytes(install("walk.lan")) == readBytes(g_data + "\\languages\\spanish.dat"); },
                          kStep));

    setText(child(page, kDescription), "Counts things");
    shot(main, "builder-general-page");
    // A value longer than the store keeps.
    const std::string longVersion(70, '9');
    // Only the first 59 characters are kept, so 11 of the 70 nines are dropped. The expected text
    // below also shows that the cut value does not run into the company line after it.
    setText(child(page, kVersion), longVersion);

    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    // The whole section is compared, so an extra key, a missing one or a different order fails
    // too. It also shows Spanish stored, not the German that was refused.
    EXPECT_EQ(section(readBytes(install("walk.psi")), "APPINFO"),
              "[APPINFO]\r\n1=Tally\r\n2=walk.exe\r\n3=" + longVersion.substr(0, 59) +
                  "\r\n4=Acme Tools\r\n5=<Program Files>\\Acme Tools\\Tally\r\nLanguage=Spanish\r\n"
                  "Description=Counts things\r\nPreview=NO\r\n");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, GeneralPageInPortugueseAndItsDestinationHelp) {
    ASSERT_TRUE(writeBytes(install("morvane.txt"), ""));
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    HWND page = nullptr;
    // The page's title is in Portuguese here, so the page is recognised by its control 1059
    // instead. Both the page and the control can be missing on early polls.
    ASSERT_TRUE(waitUntil([&] { return (page = shownPage(main)) != nullptr && child(page, 1059) != nullptr; }, kStep));
    const struct {
        int id;
        const char* label;
    } labels[] = {{1030, "Nome do Software:"}, {1033, "Empresa:"}, {1035, "Idioma:"}};
    for (const auto& l : labels) EXPECT_EQ(text(child(page, l.id)), l.label);

    click(child(page, 1059));
    // The help dialog is looked for by its English caption even though the interface is
    // Portuguese.
    HWND help = waitTop(builder_.pid(), "Default Destination Information", kStep, "#32770");
    ASSERT_NE(help, nullptr);
    click(child(help, IDOK));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(help); }, kStep));
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(BuilderTest, BuildSettingsPageMediaTableStylePictureAndSave) {
    const int kSize = 1002, kStyle = 1011, kMedia = 1046, kCompress = 1065, kPicture = 1146;
    ASSERT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) +
                                                    "[BUILD]\r\n1=\r\n2=\r\n3=Windows 2000 Style (Default)\r\n4=1\r\n5=1\r\n6=0\r\n"));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "General Information"));
    // From General Information it is 24 clicks to Build Setup, so 30 leaves room without risking
    // an endless loop. Waiting for the title to change after each click keeps one click equal to
    // one node.
    for (int i = 0; i < 30 && title(main) != "Build Setup"; ++i) {
        const std::string before = title(main);
        click(child(main, kNext));
        ASSERT_TRUE(waitUntil([&] { return title(main) != before; }, kStep)) << before;
    }
    ASSERT_EQ(title(main), "Build Setup");
    HWND page = shownPage(main);
    ASSERT_NE(child(page, kMedia), nullptr);
    HWND media = child(page, kMedia), size = child(page, kSize), compress = child(page, kCompress);
    // Searching from -1 starts before the first row. The result is the selected row's index, or -1
    // when none is selected.
    auto selected = [&] { return static_cast<int>(SendMessageA(media, LVM_GETNEXTITEM, -1, LVNI_SELECTED)); };
    // The picture is known by a number kept as a window property on the control. A property's
    // value can be read from another process, so no pixels need comparing.
    auto picture = [&] { return reinterpret_cast<INT_PTR>(GetPropA(child(page, kPicture), "kv.picture")); };
    auto key = [&](UINT k) {
        PostMessageA(media, WM_KEYDOWN, k, 0);
        // Bits 30 and 31 of lParam say that the key was down before and is now being released, as
        // in a real WM_KEYUP.
        PostMessageA(media, WM_KEYUP, k, 0xC0000000);
    };

    // An empty stored type shows "Package", with its boxes greyed.
    EXPECT_EQ(selected(), 1);
    EXPECT_FALSE(enabled(size));
    EXPECT_FALSE(enabled(compress));
    EXPECT_EQ(picture(), 287);

    // End goes to the last row, 4, where the size can be edited and compression is ticked but
    // fixed. Two steps left reach row 2, where it is the other way round: the size is fixed at 650
    // and compression is free and unticked.
    key(VK_END);  // "Custom"
    ASSERT_TRUE(waitUntil([&] { return selected() == 4; }, kStep)) << selected();
    EXPECT_TRUE(waitUntil([&] { return text(size) == "100"; }, kStep)) << text(size);
    EXPECT_TRUE(enabled(size));
    EXPECT_FALSE(enabled(compress));
    EXPECT_TRUE(checked(compress));
    key(VK_LEFT);
    key(VK_LEFT);  // "CD-ROM"
    ASSERT_TRUE(waitUntil([&] { return selected() == 2; }, kStep)) << selected();
    EXPECT_TRUE(waitUntil([&] { return text(size) == "650"; }, kStep)) << text(size);
    EXPECT_FALSE(enabled(size));
    EXPECT_TRUE(enabled(compress));
    EXPECT_FALSE(checked(compress));

    HWND style = child(page, kStyle);
    SendMessageA(style, CB_SETCURSEL, 3, 0);  // "Silent Install"
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(kStyle, CBN_SELCHANGE), reinterpret_cast<LPARAM>(style));
    // The picture follows the style: 287 for the stored Windows 2000 style, 289 for this one.
    EXPECT_TRUE(waitUntil([&] { return picture() == 289; }, kStep)) << picture();
    shot(main, "builder-build-settings-page");

    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    EXPECT_EQ(section(readBytes(install("walk.psi")), "BUILD"),
              "[BUILD]\r\n1=CD-ROM\r\n2=650\r\n3=Silent Install\r\n4=1\r\n5=0\r\n6=0\r\n");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

// "Include Glimwright" as a user ticks it: the welcome project box, greyed
// until then, lists the welcome designer's projects of the install folder;
// the one chosen and the tick are what the project saves, and Build packs
// the welcome screen with its title picture.
TEST_F(BuilderTest, BuildSettingsPageIncludeGlimwrightNamesTheWelcomeProject) {
    const int kGlimwright = 1066, kWelcome = 1157, kWelcomeLabel = 1158;
    setSetting("PATHSETUP", "C:\\kvbuilder\\Setups");
    CreateDirectoryA("C:\\kvbuilder\\Setups", nullptr);
    CreateDirectoryA("C:\\kvbuilder\\src", nullptr);
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\src\\walk.txt", "walk\r\n"));
    const std::string banner = solidBitmap(512, 89, RGB(201, 31, 163));
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\src\\banner.bmp", banner));
    // A stand-in for the player: the build only copies it.
    ASSERT_TRUE(CopyFileA(g_marker.c_str(), install("welcome.exe").c_str(), FALSE));
    // Orbital names a title picture and Comet does not, so finding the banner in the package also
    // proves that the chosen project was the one packed.
    ASSERT_TRUE(writeBytes(install("Orbital.wel"), "[APPINFO]\r\nDescription=Orbital Disc\r\n[TITLE]\r\n0=0\r\n"
                                                   "2=C:\\kvbuilder\\src\\banner.bmp\r\n"));
    ASSERT_TRUE(writeBytes(install("Comet.wel"), "[APPINFO]\r\nDescription=Comet Disc\r\n"));
    ASSERT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) +
                                                    "[FILES]\r\nPR0=walk.txt\r\nPA0=C:\\kvbuilder\\src\\walk.txt\r\n"
                                                    "ON0=Program Files\\Walkers\\Walk App\\walk.txt\\\r\nTOTAL=1\r\n"
                                                    "[BUILD]\r\n1=CD-ROM\r\n2=650\r\n3=Windows 2000 Style (Default)\r\n4=0\r\n5=1\r\n"
                                                    "6=0\r\n"));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "Build Setup");
    ASSERT_NE(page, nullptr);
    HWND tick = child(page, kGlimwright), welcome = child(page, kWelcome);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(text(tick), "Include Glimwright");
    EXPECT_FALSE(checked(tick));
    EXPECT_FALSE(enabled(welcome));
    EXPECT_FALSE(enabled(child(page, kWelcomeLabel)));

    click(tick);
    ASSERT_TRUE(waitUntil([&] { return checked(tick) && enabled(welcome); }, kStep));
    EXPECT_TRUE(enabled(child(page, kWelcomeLabel)));
    std::vector<std::string> listed = comboItems(welcome);
    // Sorted before comparing, so the test does not depend on the order in which the box lists the
    // projects. The names are the files' base names, not their descriptions.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Comet", "Orbital"}));
    // The search starts at the top of the list. Like CB_SETCURSEL it does not notify the parent,
    // so without the message posted below the page would not learn of the choice.
    ASSERT_NE(SendMessageA(welcome, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Orbital")),
              CB_ERR);
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(kWelcome, CBN_SELCHANGE), reinterpret_cast<LPARAM>(welcome));
    EXPECT_TRUE(waitUntil([&] { return text(welcome) == "Orbital"; }, kStep)) << text(welcome);
    shot(main, "builder-build-settings-glimwright");

    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    EXPECT_EQ(section(readBytes(install("walk.psi")), "BUILD"),
              "[BUILD]\r\n1=CD-ROM\r\n2=650\r\n3=Windows 2000 Style (Default)\r\n4=0\r\n5=1\r\n6=1\r\n"
              "7=Orbital\r\n");

    command(main, kToolBuild);
    HWND build = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            build = findTop(builder_.pid(), "Kestrova", "#32770");
            return build && text(child(build, kBuildTitle)) == "Build Complete!";
        },
        120000));
    click(child(build, kBuildOk));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(build); }, kStep));
    const std::string package = "C:\\kvbuilder\\Setups\\walk Setup\\";
    EXPECT_EQ(readBytes(package + "Welcome.exe"), readBytes(g_marker));
    // Compared with a plain == so that a failure does not print tens of thousands of binary bytes.
    EXPECT_TRUE(readBytes(package + "WelcomeTitle.bmp") == banner);
    char value[MAX_PATH] = "";
    // The welcome project named the picture by its full path in the source folder. The packaged
    // copy must name it by its new file name alone, so that it is found beside Welcome.exe
    // wherever the package goes.
    GetPrivateProfileStringA("TITLE", "2", "", value, sizeof value, (package + "Welcome.tag").c_str());
    EXPECT_STREQ(value, "WelcomeTitle.bmp");
    // The buffer is reused without clearing: a missing key writes the empty default into it, so
    // the value from the call above cannot pass for this one.
    GetPrivateProfileStringA("Autorun", "OPEN", "", value, sizeof value, (package + "autorun.inf").c_str());
    EXPECT_STREQ(value, "Welcome.exe");

    // Cleared again, the box greys and the project says so.
    click(tick);
    ASSERT_TRUE(waitUntil([&] { return !checked(tick) && !enabled(welcome); }, kStep));
    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    EXPECT_NE(section(readBytes(install("walk.psi")), "BUILD").find("6=0\r\n"), std::string::npos);
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

}  // namespace

}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using namespace kv::e2e;
    // InitGoogleTest has to come first, because it takes its own options out of argc and argv and
    // leaves the rest for this call. When the paths cannot be read the program ends with 2, which
    // differs from the 0 or 1 that RUN_ALL_TESTS returns, so a caller can tell wrong usage from a
    // failed test.
    if (!readPathOptions(argc, argv,
                         {{"--kestrova", &g_kestrova, true},
                          {"--setup", &g_setup, true},
                          {"--wrenwide", &g_wrenwide, false},
                          {"--unsow", &g_unsow, false},
                          {"--marker", &g_marker, false},
                          {"--data", &g_data, true},
                          {"--expected", &g_expected, false}},
                         "kv_builder_e2e --kestrova=PATH --setup=PATH --wrenwide=PATH --unsow=PATH "
                         "--marker=PATH --data=FOLDER [gtest options]"))
        return 2;
    return RUN_ALL_TESTS();
}
