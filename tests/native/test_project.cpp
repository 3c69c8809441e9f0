/*
 * Checks the project model and its INI-style text form: new-project defaults, saving, loading,
 * repair of missing values, and the limits and fault checks on its lists. Cases fill a Project or
 * a single section, pass it through the save functions into an in-memory Document or a sandbox
 * file, then compare raw text, single keys or the fields read back. Whole-project round trips go
 * through dump, which turns a Project into text. Loads run as Reader::Builder and as
 * Reader::Engine where both views matter, since the two keep different lengths and counts. Cases
 * on the ProjectTest fixture can reach the sandbox's files and registry, while the plain TEST
 * cases work in memory only.
 */
#include "common/project.h"
#include "common/stored_names.h"
#include "sandbox_fixture.h"

namespace kv::test {

using namespace kv::project;
using profile::Document;

namespace {

// Ends each line with CR LF, the last one included, so the results of two calls can be joined with
// + and still form whole lines. For example, "[FILES]" and "TOTAL=0" give
// "[FILES]\r\nTOTAL=0\r\n", which is how a saved document looks.
std::string lines(std::initializer_list<const char*> ls) {
    std::string s;
    for (const char* l : ls) s += std::string(l) + "\r\n";
    return s;
}

// Every field of a project as text, so a round trip compares all of them and
// a difference names the field.
std::string dump(const Project& p) {
    // A round trip notices a lost or changed value only if it has a line in this function, so a
    // field added to Project needs one here too.
    std::string s;
    auto add = [&](const std::string& name, const std::string& v) { s += name + "=" + v + "\n"; };
    const AppInfo& a = p.appInfo;
    add("app.name", a.name), add("app.exe", a.executable), add("app.version", a.version);
    add("app.company", a.company), add("app.dest", a.destination), add("app.lang", a.language);
    add("app.desc", a.description), add("app.preview", a.preview);
    const MainWindow& m = p.mainWindow;
    // mw.bitmap and mw.BITMAP are two fields: the first is key 2 of the section, the second is the
    // key that is itself called BITMAP. The labels differ only in case.
    add("mw.title", m.title), add("mw.bitmap", m.bitmap), add("mw.3", m.unused3);
    add("mw.colour", m.colour), add("mw.bg", m.background), add("mw.BITMAP", m.bitmapMode);
    add("mw.ADVANCED", m.advanced);
    const Dialog& g = p.dialog;
    for (int i = 0; i < kDialogPageKeys; ++i) add("dlg." + std::to_string(i), g.page[i]);
    // The saved DS and COMPLETE keys count from 1 but the arrays from 0, so ds[0] is labelled DS1
    // and complete[5] is labelled COMPLETE6.
    for (int i = 0; i < 5; ++i) add("dlg.DS" + std::to_string(i + 1), g.ds[i]);
    add("dlg.USER1", g.user1);
    for (int i = 0; i < 6; ++i) add("dlg.COMPLETE" + std::to_string(i + 1), g.complete[i]);
    add("dlg.TopImageS", g.topImageS), add("dlg.TopImage", g.topImage);
    add("dlg.LeftImage", g.leftImage);
    // The splash array is indexed by the key number itself, so the loop runs from 1 to 23 and slot
    // 0 is left out.
    for (int k = 1; k <= 23; ++k) add("splash." + std::to_string(k), p.splash.key[k]);
    // Group numbers start at 1 and the groups array at 0: groupName(c + 1) names the row kept in
    // groups[c]. The same shift is needed wherever the two meet.
    for (int c = 0; c < dirspec::kGroupCount; ++c) {
        std::string n = dirspec::groupName(c + 1);
        add(n + ".2", p.groups[c].status), add(n + ".3", p.groups[c].overwrite);
        add(n + ".4", p.groups[c].selfRegistered);
    }
    // heldFile is compared as well as the entries because it decides what an empty list saves:
    // TOTAL=0 if a file was ever held, nothing at all if not.
    add("files.held", p.files.heldFile ? "1" : "0");
    // List rows are added in their stored order and without an index, so a round trip that swaps
    // two entries fails just as one that loses an entry does.
    for (const auto& e : p.files.entries) add("file", e.name + "|" + e.source + "|" + e.node);
    for (const auto& n : p.setupType.names) add("setuptype", n);
    for (const auto& c : p.folder.shortcuts)
        add("shortcut", c.name + "|" + c.folder + "|" + c.show + "|" + c.target + "|" + c.startIn);
    const Build& b = p.build;
    add("build", b.mediaType + "|" + b.mediaSize + "|" + b.style + "|" + b.autorun + "|" +
                     b.compress + "|" + b.glimwright);
    for (const auto& e : p.ini.entries)
        add("ini", e.section + "|" + e.key + "|" + e.value + "|" + e.file + "|" + e.folder);
    for (const auto& v : p.envir.vars) add("env", v.name + "|" + v.value + "|" + v.scope);
    const System& y = p.system;
    add("system", y.memory + "|" + y.memoryMessage + "|" + y.depthMessage + "|" +
                      y.resolutionMessage + "|" + y.depth + "|" + y.resolution + "|" + y.platforms);
    add("freshet", p.freshet.versionUrl + "|" + p.freshet.patchUrl);
    for (const auto& r : p.regFiles.entries) add("regfile", r.open + "|" + r.path);
    for (const auto& v : p.regValues.entries)
        add("regvalue", v.root + "|" + v.key + "|" + v.name + "|" + v.type + "|" + v.data + "|" + v.wholeKey);
    for (const auto& x : p.extensions.entries)
        add("extension", x.extension + "|" + x.typeName + "|" + x.description + "|" + x.file + "|" + x.icon);
    for (const auto& a : p.actions.entries)
        add("action", a.program + "|" + a.arguments + "|" + a.when + "|" + a.wait + "|" + a.hidden + "|" + a.silent);
    return s;
}

// Derives the source from the name but takes the node as given: file("a.exe", node) has the source
// C:\src\a.exe. Callers that need another source, such as a web entry, build the FileEntry
// themselves.
FileEntry file(const std::string& name, const std::string& node) {
    return {name, "C:\\src\\" + name, node};
}

}  // namespace

// Adds a small set of new-project answers to the sandbox fixture, so that the cases starting from
// a default project share the same name, language and install folder.
class ProjectTest : public SandboxTest {
protected:
    NewProject newInfo() {
        NewProject n;
        n.name = "MyApp";
        n.language = "English";
        n.description = "My test app";
        n.installFolder = "C:\\Kestrova";
        return n;
    }
};

// A small new project, saved: proves every write order and every default.
TEST_F(ProjectTest, SavedNewProjectHasExactBytes) {
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::English);
    // The node is the entry's place in the tree, file name included, and ends in a backslash. It
    // is saved as it stands under ON0.
    ASSERT_EQ(p.files.add({"app.exe", "C:\\src\\app.exe", "Program Files\\yourcompany\\MyApp\\app.exe\\"}),
              AddResult::Added);
    p.ini.add({"Settings", "Path", "<Install Dir>", "app.ini", "<Install Dir>"});
    p.envir.vars.push_back({"MYAPP", "<Install Dir>", "User"});
    ASSERT_TRUE(platform().createFolder("C:\\Kestrova"));
    ASSERT_TRUE(saveProject("C:\\Kestrova\\MyApp.psi", p));

    // The eleven group sections differ only in their status text and in group 2, the one group
    // that starts as "Never Overwrite", so they are built in a loop rather than written out.
    std::string groups;
    const char* status[] = {"Copying program files...", "Copying Shared DLLs...", "Copying files...",
                            "Copying Files...", "Copying Files...", "Copying Favorites Files...",
                            "Copying Documents...", "Copying Pictures...", "Copying Music...",
                            "Copying SendTO Files...", "Copying Fonts..."};
    for (int c = 1; c <= 11; ++c)
        groups += "[" + std::string(dirspec::groupName(c)) + "]\r\n2=" + status[c - 1] + "\r\n3=" +
                  (c == 2 ? "Never Overwrite" : "Always Overwrite") + "\r\n4=No\r\n";

    // Section order and key order are both part of the expectation. The image keys stand under
    // [MAINWINDOW] although the Dialog record holds them, the groups come between [MAINWINDOW] and
    // [FILES], and [FILES] has its TOTAL after the entries while the other lists have it first.
    // Sections that saveProjectTo does not write here, such as [SPLASH], must be absent.
    const std::string expect =
        lines({"[APPINFO]", "1=MyApp", "2=", "3=1.0", "4=yourcompany",
               "5=<Program Files>\\yourcompany\\MyApp", "Language=English", "Description=My test app",
               "[MAINWINDOW]", "1=MyApp Setup", "2=", "3=", "4=Green", "5=1", "6=1", "BackGround=NAO",
               "LeftImageS=0", "TopImageS=1", "LeftImage=", "TopImage=", "BITMAP=1", "ADVANCED=0"}) +
        groups +
        lines({"[FILES]", "PR0=app.exe", "PA0=C:\\src\\app.exe",
               "ON0=Program Files\\yourcompany\\MyApp\\app.exe\\", "TOTAL=1",
               "[SYSTEM]", "1=0", "2=Not enough memory (RAM) available...",
               "3=Please select a graphic-mode with at least 16 colors!",
               "4=Please select a graphic-mode with a higher resolution!", "5=Disabled", "6=Disabled",
               "7=All Platforms",
               "[FOLDER]", "TOTAL=1", "A0=Uninstall MyApp", "B0=Programs Menu Folder", "C0=Normal",
               "D0=C:\\Kestrova\\unsow.exe", "E0=",
               "[BUILD]", "1=Package", "2=", "3=Windows 2000 Style (Default)", "4=0", "5=1", "6=0",
               "[INI]", "TOTAL=1", "N10=Settings", "N20=Path", "N30=<Install Dir>", "N40=app.ini",
               "N50=<Install Dir>",
               "[DIALOG]", "0=1", "1=1", "2=0", "3=0", "4=1", "5=0", "6=1", "7=0", "8=1", "9=1", "10=0",
               "DS1=", "DS2=", "DS3=", "DS4=", "DS5=", "USER1=1", "COMPLETE1=0", "COMPLETE2=1",
               "COMPLETE3=0", "COMPLETE4=0", "COMPLETE5=0", "COMPLETE6=0",
               "[ENVIR]", "TOTAL=1", "A0=MYAPP", "B0=<Install Dir>", "C0=User"});
    // Compares the raw bytes instead of loading the file again, so a mistake made alike by the
    // save and the load would still show.
    EXPECT_EQ(readFile("C:\\Kestrova\\MyApp.psi"), expect);
}

TEST_F(ProjectTest, NewProjectDefaultsFollowTheRegisteredOrganisation) {
    // With no organisation in the registry the company falls back to "yourcompany", and the same
    // text goes into the destination path.
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::English);
    EXPECT_EQ(p.appInfo.company, "yourcompany");
    EXPECT_EQ(p.appInfo.destination, "<Program Files>\\yourcompany\\MyApp");

    // The value is written only after the first half has run, because the defaults read the
    // registry at the time of the call. Set any earlier, it would hide the fallback checked above.
    sandbox().regWrite(RegRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion",
                       "RegisteredOrganization", "Acme Ltd");
    NewProject n = newInfo();
    n.executable = "C:\\vb\\app.exe";
    // Runs on the project already filled above, so it also shows that the defaults replace old
    // values instead of adding to them.
    newProjectDefaults(p, n, UiLanguage::English);
    EXPECT_EQ(registeredOrganization(), "Acme Ltd");
    EXPECT_EQ(p.appInfo.company, "Acme Ltd");
    EXPECT_EQ(p.appInfo.destination, "<Program Files>\\Acme Ltd\\MyApp");
    EXPECT_EQ(p.appInfo.executable, "C:\\vb\\app.exe");
    // Still one shortcut after two calls: the uninstall shortcut was replaced, not added a second
    // time. Naming an executable adds no shortcut either.
    ASSERT_EQ(p.folder.shortcuts.size(), 1u);
    EXPECT_TRUE(p.dialog.noBanner());
    EXPECT_FALSE(p.dialog.builderRestartYes());
    EXPECT_TRUE(p.mainWindow.builderBitmapMode());
    EXPECT_FALSE(p.mainWindow.engineAdvanced());
    EXPECT_EQ(p.mainWindow.backgroundRgb(), 0x008080u);
    EXPECT_FALSE(p.files.heldFile);
    EXPECT_EQ(uninstallShortcut("X", "C:\\").target, "C:\\unsow.exe");
}

// Every section through save then load, with values unlike every default.
TEST_F(ProjectTest, EverySectionRoundTrips) {
    // The values must differ from the defaults yet survive both readers and the save's own
    // clean-up. A value that is cut, repaired or normalised on the way would break the comparison
    // without any section being lost.
    Project p;
    p.appInfo = {"Name", "app.exe", "2.5", "Co", "<Program Files>\\Co\\Name", "German", "Desc", "NO"};
    // The bitmap path is exactly 8 characters long, which is all that the engine reader keeps of
    // this key. One character more and the Reader::Engine comparison below would fail.
    p.mainWindow = {"Title", "C:\\s.bmp", "", "Red", "SIM", "0", "1"};
    // Turns on pages 0, 3, 6 and 9 and leaves the others off, so neighbouring keys hold different
    // values and a shift by one would show.
    for (int i = 0; i < 10; ++i) p.dialog.page[i] = flagText(i % 3 == 0);
    // Key 10 is saved as "0" whatever the record holds, so "0" is the only value that can come
    // back equal.
    p.dialog.page[10] = "0";
    p.dialog.ds = {"C:\\lic.txt", "C:\\readme.txt", "kept3", "Prog Folder", "kept5"};
    p.dialog.user1 = "1";
    p.dialog.complete = {"1", "0", "1", "0", "1", "1"};
    p.dialog.topImageS = "0";
    p.dialog.topImage = "C:\\top.bmp";
    p.dialog.leftImage = "C:\\left.bmp";
    // A flag key is saved as "1" or "0" only, so other text there would not return unchanged. The
    // remaining keys get their own number in the text, which shows up any two that are exchanged.
    for (int k = 1; k <= 23; ++k)
        p.splash.key[k] = Splash::isFlagKey(k) ? flagText(k % 2 == 1) : "text" + std::to_string(k);
    // Odd indexes get "Never Overwrite", and indexes 0, 3, 6 and 9 get "Yes". The first group's
    // last field must not be empty, because openProject would then repair the groups and the final
    // comparison would fail.
    for (int c = 0; c < 11; ++c)
        p.groups[c] = {"status " + std::to_string(c), c % 2 ? "Never Overwrite" : "Always Overwrite",
                       c % 3 ? "No" : "Yes"};
    p.files.add(file("a.exe", "Program Files\\Co\\a.exe\\"));
    // A web entry has its address as both name and source, and the "+" entry has "+" in both.
    // Neither is a path on disk, and the save must leave them as they are.
    p.files.add({"http://example.com/x.zip", "http://example.com/x.zip", "Program Files\\Co\\http://example.com/x.zip\\"});
    p.files.add({"+", "+", "Program Files\\+\\"});
    p.setupType.names = {"a.exe", "b.dll"};
    p.folder.shortcuts = {{"Run", "Desktop Folder", "Maximized", "C:\\src\\a.exe", "<Install Dir>"},
                          {"Web", "Favorites Folder", "Normal", "C:\\src\\b.url", ""}};
    p.build = {"Custom", "100", "Silent Install", "1", "0", "1"};
    p.ini.add({"S", "K", "V", "f.ini", "<Windows Directory>"});
    p.ini.add({"S2", "K2", "", "g.ini", "<Install Dir>"});
    p.envir.vars = {{"A", "1", "System"}, {"B", "<Install Dir>\\bin", "User"}};
    // All seven fields are filled, since openProject puts defaults into the empty ones and the
    // project it returns would then differ from p.
    p.system = {"65536", "m2", "m3", "m4", "256 Colors (8-Bit)", "800x600", "Windows XP"};
    p.freshet = {"http://h/v.txt", "http://h/patch.exe"};
    p.regFiles.entries = {{"1", "<Install Dir>\\a.reg"}, {"0", "b.reg"}};
    // The last field is given as "0" or "1" because the save writes one of these two. Other text,
    // for example "yes", would come back as "0".
    p.regValues.entries = {{"HKLM", "Software\\Co\\Name", "Path", "String", "<Install Dir>", "0"},
                           {"HKCU", "Software\\Co", "", "DWORD", "0x10", "1"}};
    p.extensions.entries = {{"kvd", "Co.Document", "Co document", "Program Files\\Co\\a.exe\\", "1"}};
    p.actions.entries = {{"Program Files\\Co\\a.exe\\", "/first \"<Install Dir>\"", "On Finish", "1", "0", "1"}};

    // saveProjectTo leaves out the splash, setup type, freshet and reg file sections, so each
    // needs its own call. Registry values, extensions and actions need none: saveProjectTo writes
    // them when their lists have entries.
    Document d;
    saveProjectTo(d, p);
    saveSplash(d, p.splash);
    saveSetupType(d, p.setupType);
    saveFreshet(d, p.freshet);
    saveRegFiles(d, p.regFiles);
    ASSERT_TRUE(d.save("C:\\p.psi"));
    Document back;
    ASSERT_TRUE(back.load("C:\\p.psi"));

    Project q;
    loadAll(back, q, Reader::Builder);
    q.appInfo.preview = "NO";  // written by the build, not by the page save
    EXPECT_EQ(dump(q), dump(p));
    // Confirms why preview was set by hand above: the saves put no text under that key, so it
    // loads as empty.
    EXPECT_EQ(back.get(kAppInfo, "Preview"), "");

    // The engine reader keeps fewer characters of some keys, but the values above fit its limits,
    // so it must give the same project as the builder reader.
    Project e;
    loadAll(back, e, Reader::Engine);
    e.appInfo.preview = "NO";
    EXPECT_EQ(dump(e), dump(p));

    // Saving what was loaded writes the same bytes again.
    Document again;
    // Starts from the text already saved, so the saves meet keys that exist. Equal text then means
    // that values were replaced in place, with no key moved or written twice.
    again.loadText(back.text());
    saveProjectTo(again, q);
    saveSplash(again, q.splash);
    saveSetupType(again, q.setupType);
    saveFreshet(again, q.freshet);
    saveRegFiles(again, q.regFiles);
    EXPECT_EQ(again.text(), back.text());

    // The same through the builder's open.
    Project o;
    // openProject also fills in and repairs missing values. With nothing missing, it must return
    // the same project as a plain load.
    ASSERT_TRUE(openProject("C:\\p.psi", o, UiLanguage::English));
    o.appInfo.preview = "NO";
    EXPECT_EQ(dump(o), dump(p));
}

TEST_F(ProjectTest, OpenMissingFileReadsNothing) {
    Project p;
    // A marker value: if the open cleared or filled the project before finding that the file is
    // missing, the name would no longer be "kept".
    p.appInfo.name = "kept";
    EXPECT_FALSE(openProject("C:\\none.psi", p, UiLanguage::English));
    EXPECT_EQ(p.appInfo.name, "kept");
}

TEST_F(ProjectTest, FailedSaveLeavesTheFile) {
    writeFile("C:\\p.psi", "[APPINFO]\r\n1=old\r\n");
    Project p;
    p.appInfo.name = "new";
    // Works on the same root folder as the fixture's sandbox, so the save sees the file written
    // above and fails while that file is there to be lost.
    RenameRefusingSandbox refusing(root_);
    setPlatform(&refusing);
    EXPECT_FALSE(saveProject("C:\\p.psi", p));
    // The fixture's sandbox must be put back before refusing goes out of scope, or the platform
    // would be left pointing at a destroyed object. The save is checked with EXPECT, not ASSERT,
    // so that a failure there still reaches this line.
    setPlatform(sandbox_.get());
    EXPECT_EQ(readFile("C:\\p.psi"), "[APPINFO]\r\n1=old\r\n");
}

// What the builder's pages show for missing values, and so save.
TEST_F(ProjectTest, OpenAppliesTheBuilderReadDefaults) {
    // Each section lacks a key or holds an odd value on purpose. "BackGround=sim" has the wrong
    // case and so counts as off, and the empty "4=" under [Program Files] starts the group repair,
    // which also replaces the status "x".
    writeFile("C:\\p.psi", lines({"[APPINFO]", "1=App", "[MAINWINDOW]", "1=T", "BackGround=sim",
                                  "[DIALOG]", "9=1", "COMPLETE1=0", "COMPLETE2=0", "COMPLETE5=1",
                                  "COMPLETE6=1", "[Program Files]", "2=x", "4=",
                                  "[SYSTEM]", "2=own message"}));
    Project p;
    ASSERT_TRUE(openProject("C:\\p.psi", p, UiLanguage::English));
    EXPECT_EQ(p.appInfo.version, "1.0");        // empty version shows "1.0"
    EXPECT_TRUE(p.dialog.noBanner());           // TopImageS missing: "No Banner Bitmap"
    EXPECT_FALSE(p.mainWindow.builderBitmapMode());  // no BITMAP: Advanced mode
    EXPECT_TRUE(p.dialog.builderRestartYes());  // both zero: "Yes"
    EXPECT_EQ(p.groups[0].status, "Copying program files...");  // repaired
    EXPECT_EQ(p.system.memoryMessage, "own message");
    EXPECT_EQ(p.system.platforms, "All Platforms");
    ASSERT_TRUE(saveProject("C:\\p.psi", p));

    Document d;
    ASSERT_TRUE(d.load("C:\\p.psi"));
    // The expected keys after open and save, when the shown defaults have become stored values.
    // BITMAP and ADVANCED come out as a pair of opposites, 0 and 1. COMPLETE1 turns from 0 into 1
    // because two zeros mean "Yes". The Favorites Folder status is the repair text, not the longer
    // one a new project gets.
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    } keys[] = {
        {"APPINFO", "3", "1.0"},        {"MAINWINDOW", "TopImageS", "1"},
        {"MAINWINDOW", "TopImage", ""}, {"MAINWINDOW", "BITMAP", "0"},
        {"MAINWINDOW", "ADVANCED", "1"}, {"MAINWINDOW", "BackGround", "NAO"},
        {"DIALOG", "0", "0"},           {"DIALOG", "9", "1"},
        {"DIALOG", "10", "0"},          {"DIALOG", "COMPLETE1", "1"},
        {"DIALOG", "COMPLETE2", "0"},   {"DIALOG", "COMPLETE5", "1"},
        {"DIALOG", "COMPLETE6", "1"},   {"DIALOG", "USER1", "1"},
        {"Program Files", "4", "No"},   {"Favorites Folder", "2", "Copying Files..."},
        {"SYSTEM", "2", "own message"}, {"SYSTEM", "5", "Disabled"},
    };
    for (const auto& k : keys) EXPECT_EQ(d.get(k.section, k.key), k.value) << k.section << "/" << k.key;
    // No file was ever in the tree: FILES gets no TOTAL.
    EXPECT_FALSE(d.hasSection("FILES"));
}

// [BUILD] 7, the welcome project, came later than the other keys: a project
// that never names one saves the bytes it always saved; one that names it
// keeps it, and clearing it writes it empty.
TEST(ProjectBuild, WelcomeProjectKeyOnlyOnceSet) {
    // The rows pair what is in the document with what is saved over it. Only an empty value with
    // no key before it leaves the key out; an empty value over "Disc" must keep the key and empty
    // it.
    struct Row {
        const char* before;  // [BUILD] 7 in the document before the save; null: absent
        const char* value;
        const char* after;   // null: absent
    } rows[] = {
        {nullptr, "", nullptr},
        {nullptr, "Disc", "Disc"},
        {"Disc", "", ""},
        {"Disc", "C:\\W\\other.wel", "C:\\W\\other.wel"},
    };
    for (const auto& r : rows) {
        profile::Document d;
        if (r.before) d.set("BUILD", "7", r.before);
        Build b = defaultBuild();
        b.welcome = r.value;
        saveBuild(d, b);
        const std::string text = d.text();
        // Searches the text because get returns an empty string for a missing key as well as for
        // an empty one. The leading line break makes "7=" match only at the start of a line.
        const size_t at = text.find("\r\n7=");
        if (!r.after) {
            EXPECT_EQ(at, std::string::npos) << text;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << text;
        // Loads into a fresh record, so the value compared must have come from the document and
        // not from b.
        Build read;
        loadBuild(d, read);
        EXPECT_EQ(read.welcome, r.after);
    }
}

TEST_F(ProjectTest, TopImageIsWrittenEmptyWhileNoBanner) {
    // Both saves go to the same document. The first shows that the path is held back while
    // topImageS is "1", the second that the record still had it and writes it once the flag is
    // "0".
    Document d;
    Dialog g;
    g.topImageS = "1";
    g.topImage = "C:\\banner.bmp";
    saveDialog(d, g);
    EXPECT_EQ(d.get(kMainWindow, "TopImage"), "");
    g.topImageS = "0";
    saveDialog(d, g);
    EXPECT_EQ(d.get(kMainWindow, "TopImage"), "C:\\banner.bmp");
}

TEST_F(ProjectTest, MainWindowSaveThenDialogSaveLeavesTheDialogImages) {
    // The main window page writes placeholders; the dialog page, saved later,
    // wins, and the keys keep the main window's order.
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::English);
    p.dialog.topImageS = "0";
    p.dialog.topImage = "C:\\top.bmp";
    p.dialog.leftImage = "C:\\left.bmp";
    Document d;
    saveProjectTo(d, p);
    const std::string t = d.text();
    // One search over six whole lines checks the order of the keys as well as their values.
    // Separate get calls would pass in any order.
    EXPECT_NE(t.find("LeftImageS=0\r\nTopImageS=0\r\nLeftImage=C:\\left.bmp\r\nTopImage=C:\\top.bmp\r\n"
                     "BITMAP=1\r\nADVANCED=0\r\n"),
              std::string::npos)
        << t;
}

TEST(ProjectValues, ReadRules) {
    // number skips leading blanks and tabs, takes a sign, and stops at the first character that is
    // not a digit: " 12abc" gives 12. Text with no leading number, such as "x1", gives 0.
    EXPECT_EQ(number(""), 0);
    EXPECT_EQ(number("65536"), 65536);
    EXPECT_EQ(number(" 12abc"), 12);
    EXPECT_EQ(number("-3"), -3);
    EXPECT_EQ(number("x1"), 0);
    EXPECT_EQ(number("\t+7"), 7);
    // Past a 32-bit long, each end holds, as Windows' strtol gives it.
    EXPECT_EQ(number("2147483647"), 2147483647L);
    EXPECT_EQ(number("99999999999"), 2147483647L);
    // Written as a subtraction because 2147483648 does not fit a 32-bit long, so the lowest value
    // cannot be written as one negated literal there.
    EXPECT_EQ(number("-2147483648"), -2147483647L - 1);
    EXPECT_EQ(number("-99999999999"), -2147483647L - 1);
    // isOn compares the text with "1" and does not read a number, so "01" and " 1" are off
    // although number would give 1 for both.
    EXPECT_TRUE(isOn("1"));
    EXPECT_FALSE(isOn("01"));
    EXPECT_FALSE(isOn(" 1"));

    AppInfo a;
    // The preview text is matched with its case: "YES" turns it on and "yes" does not. The
    // background text "SIM" below follows the same rule.
    a.preview = "YES";
    EXPECT_TRUE(a.previewOn());
    a.preview = "yes";
    EXPECT_FALSE(a.previewOn());
    EXPECT_EQ(a.versionShown(), "1.0");

    MainWindow m;
    m.background = "SIM";
    EXPECT_TRUE(m.backgroundOn());
    m.background = "sim";
    EXPECT_FALSE(m.backgroundOn());
    // Colour names are matched with their case too. An empty text gives the same 0x008080 as
    // "Green", while "green" or an unlisted name gives white, 0xFFFFFF.
    struct Colour {
        const char* text;
        unsigned rgb;
    } colours[] = {{"Blue", 0x0000FF}, {"Red", 0xFF0000}, {"Green", 0x008080},
                   {"", 0x008080},     {"green", 0xFFFFFF}, {"Yellow", 0xFFFFFF}};
    for (const auto& c : colours) {
        m.colour = c.text;
        EXPECT_EQ(m.backgroundRgb(), c.rgb) << c.text;
    }

    // COMPLETE keys: the builder's radio rule and the engines' number rules.
    struct Complete {
        const char* c1;
        const char* c2;
        bool builderYes, engine1, engine2;
    } completes[] = {
        {"1", "0", true, true, false}, {"0", "1", false, false, true}, {"0", "0", true, false, false},
        {"", "", true, false, false},  {"2", "1", true, true, true},   {"0", "7", false, false, true},
    };
    for (const auto& c : completes) {
        Dialog g;
        g.complete[0] = c.c1;
        g.complete[1] = c.c2;
        EXPECT_EQ(g.builderRestartYes(), c.builderYes) << c.c1 << "," << c.c2;
        EXPECT_EQ(g.engineComplete(1), c.engine1) << c.c1 << "," << c.c2;
        EXPECT_EQ(g.engineComplete(2), c.engine2) << c.c1 << "," << c.c2;
    }
    // engineComplete takes the key number, counted from 1, so complete[2] to complete[4] answer
    // for keys 3 to 5. These keys need the number 1 exactly: "2" is off, while " 1" reads as 1 and
    // is on. Key 7 does not exist and reads as off.
    Dialog g;
    g.complete[2] = "1";
    g.complete[3] = "2";
    g.complete[4] = " 1";
    EXPECT_TRUE(g.engineComplete(3));
    EXPECT_FALSE(g.engineComplete(4));  // exactly 1 for 3..6
    EXPECT_TRUE(g.engineComplete(5));   // read as a number
    EXPECT_FALSE(g.engineComplete(7));
    // The builder knows three states for a page row: "1" ticks it, other text such as "yes" clears
    // it, and an empty text gives -1. The engine only asks whether the page is on.
    g.page[0] = "1";
    g.page[1] = "";
    g.page[2] = "yes";
    EXPECT_EQ(g.builderRowState(0), 1);
    EXPECT_EQ(g.builderRowState(1), -1);  // empty leaves the box as it is
    EXPECT_EQ(g.builderRowState(2), 0);
    EXPECT_TRUE(g.enginePageOn(0));
    EXPECT_FALSE(g.enginePageOn(2));
    g.topImageS = "";
    EXPECT_TRUE(g.noBanner());
    g.topImageS = "0";
    EXPECT_FALSE(g.noBanner());

    Splash s;
    // An empty splash record shows substitutes: "WHITE" for the colour and "0" for the closing
    // time. The stored keys are not what is shown here. Key 22 is the one behind the kAfter time.
    EXPECT_EQ(s.colourShown(), "WHITE");
    EXPECT_EQ(s.closeAfterShown(Splash::kBefore), "0");
    s.key[22] = "5";
    EXPECT_EQ(s.closeAfterShown(Splash::kAfter), "5");
    // Build() has an empty media type, unlike a filled record, so this shows the substitute and
    // not a stored value.
    EXPECT_EQ(Build().mediaTypeShown(), "Package");
}

TEST_F(ProjectTest, ProjectSavedWithOnlySetupCompleteTicked) {
    Dialog g;
    // Empty pages are set to "0" first, so the loop below can expect definite text for each key
    // and only key 9 stands out.
    for (auto& v : g.page) v = "0";
    g.page[9] = "1";
    g.complete[4] = "1";  // "Run readme file"
    g.complete[5] = "1";  // "Run program"
    Document d;
    saveDialog(d, g);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(d.get(kDialog, std::to_string(i)), i == 9 ? "1" : "0") << i;
    EXPECT_EQ(d.get(kDialog, "COMPLETE5"), "1");
    EXPECT_EQ(d.get(kDialog, "COMPLETE6"), "1");
    // Key 10 is always written "0", whatever the record holds.
    g.page[10] = "1";
    saveDialog(d, g);
    EXPECT_EQ(d.get(kDialog, "10"), "0");
}

// Each reader's buffers: a reader keeps size-1 characters.
TEST_F(ProjectTest, ReadersCutToTheirBuffers) {
    // 300 characters is longer than the largest length expected below, 254, so each length read
    // back is the reader's own limit and not the length of the text.
    const std::string longText(300, 'v');
    Document d;
    for (const char* k : {"1", "Language"}) d.set(kAppInfo, k, longText);
    for (const char* k : {"1", "2", "3", "ADVANCED", "TopImage"}) d.set(kMainWindow, k, longText);
    for (const char* k : {"0", "DS1", "COMPLETE3"}) d.set(kDialog, k, longText);
    for (const char* k : {"1", "11", "21"}) d.set(kSplash, k, longText);
    // A list reader takes as many entries as TOTAL says. Without TOTAL=1 the long values below
    // would never be read and at(0) would throw.
    d.set(kFiles, "TOTAL", "1");
    d.set(kFiles, "PA0", longText);
    d.set(kFolder, "TOTAL", "1");
    d.set(kFolder, "A0", longText);
    d.set(kFolder, "D0", longText);
    d.set(kIni, "TOTAL", "1");
    d.set(kIni, "N30", longText);
    d.set(kEnvir, "TOTAL", "1");
    d.set(kEnvir, "B0", longText);
    d.set(kRegFiles, "TOTAL", "1");
    d.set(kRegFiles, "0", longText);
    d.set(kRegFiles, "CE0", longText);
    d.set("Program Files", "2", longText);
    d.set(kSystem, "4", longText);

    Project b, e;
    loadAll(d, b, Reader::Builder);
    loadAll(d, e, Reader::Engine);
    // The numbers are the characters kept, one fewer than the buffer: 99 stands for a buffer of
    // 100. The two readers are listed side by side because many limits differ, such as 254 and 8
    // for MAINWINDOW 2. The lambdas state their return type since without it they would return a
    // copy and not convert to this pointer type.
    struct Case {
        const char* what;
        size_t builder, engine;
        const std::string& (*get)(const Project&);
    } cases[] = {
        {"APPINFO 1", 99, 99, [](const Project& p) -> const std::string& { return p.appInfo.name; }},
        {"APPINFO Language", 99, 99, [](const Project& p) -> const std::string& { return p.appInfo.language; }},
        {"MAINWINDOW 1", 99, 99, [](const Project& p) -> const std::string& { return p.mainWindow.title; }},
        {"MAINWINDOW 2", 254, 8, [](const Project& p) -> const std::string& { return p.mainWindow.bitmap; }},
        {"MAINWINDOW 3", 99, 8, [](const Project& p) -> const std::string& { return p.mainWindow.unused3; }},
        {"MAINWINDOW ADVANCED", 9, 8, [](const Project& p) -> const std::string& { return p.mainWindow.advanced; }},
        {"MAINWINDOW TopImage", 254, 99, [](const Project& p) -> const std::string& { return p.dialog.topImage; }},
        {"DIALOG 0", 9, 4, [](const Project& p) -> const std::string& { return p.dialog.page[0]; }},
        {"DIALOG DS1", 254, 99, [](const Project& p) -> const std::string& { return p.dialog.ds[0]; }},
        {"DIALOG COMPLETE3", 9, 99, [](const Project& p) -> const std::string& { return p.dialog.complete[2]; }},
        {"SPLASH 1", 8, 8, [](const Project& p) -> const std::string& { return p.splash.key[1]; }},
        {"SPLASH 11", 254, 99, [](const Project& p) -> const std::string& { return p.splash.key[11]; }},
        {"SPLASH 21", 99, 99, [](const Project& p) -> const std::string& { return p.splash.key[21]; }},
        {"FILES PA0", 254, 254, [](const Project& p) -> const std::string& { return p.files.entries.at(0).source; }},
        {"FOLDER A0", 99, 99, [](const Project& p) -> const std::string& { return p.folder.shortcuts.at(0).name; }},
        {"FOLDER D0", 254, 254, [](const Project& p) -> const std::string& { return p.folder.shortcuts.at(0).target; }},
        {"INI N30", 99, 119, [](const Project& p) -> const std::string& { return p.ini.entries.at(0).value; }},
        {"ENVIR B0", 99, 99, [](const Project& p) -> const std::string& { return p.envir.vars.at(0).value; }},
        {"REGFILES 0", 8, 8, [](const Project& p) -> const std::string& { return p.regFiles.entries.at(0).open; }},
        {"REGFILES CE0", 254, 254, [](const Project& p) -> const std::string& { return p.regFiles.entries.at(0).path; }},
        {"Program Files 2", 99, 99, [](const Project& p) -> const std::string& { return p.groups[0].status; }},
        {"SYSTEM 4", 99, 99, [](const Project& p) -> const std::string& { return p.system.resolutionMessage; }},
    };
    // Loading cuts silently, so a changed limit would show up only as a shorter value. The message
    // says which reader and which key it was.
    for (const auto& c : cases) {
        EXPECT_EQ(c.get(b).size(), c.builder) << c.what << " (builder)";
        EXPECT_EQ(c.get(e).size(), c.engine) << c.what << " (engine)";
    }
}

TEST_F(ProjectTest, GeneralInformationFieldsHold59Characters) {
    // The name and destination are cut when saved, from 80 to 59 characters, while the description
    // keeps all 80. This is tighter than loading, where the readers take 99 characters of the
    // name.
    AppInfo a;
    a.name = std::string(80, 'n');
    a.destination = std::string(80, 'd');
    a.description = std::string(80, 'x');
    Document d;
    saveAppInfo(d, a);
    EXPECT_EQ(d.get(kAppInfo, "1").size(), 59u);
    EXPECT_EQ(d.get(kAppInfo, "5").size(), 59u);
    EXPECT_EQ(d.get(kAppInfo, "Description").size(), 80u);
}

TEST_F(ProjectTest, WritePreview) {
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::English);
    ASSERT_TRUE(saveProject("C:\\p.psi", p));
    // Writes the one key into a project that is already on disk. p knows nothing of it, so the
    // save further down could lose the key only by rewriting the file from nothing.
    ASSERT_TRUE(writePreview("C:\\p.psi", true));
    EXPECT_EQ(profile::read("C:\\p.psi", "APPINFO", "Preview"), "YES");
    ASSERT_TRUE(writePreview("C:\\p.psi", false));
    EXPECT_EQ(profile::read("C:\\p.psi", "APPINFO", "Preview"), "NO");
    // A later page save keeps it.
    ASSERT_TRUE(saveProject("C:\\p.psi", p));
    // The save changes the keys it owns and leaves others in the file alone, so "NO" stays
    // although p never held it.
    EXPECT_EQ(profile::read("C:\\p.psi", "APPINFO", "Preview"), "NO");
}

// --- lists --------------------------------------------------------------------

TEST_F(ProjectTest, ReadersReadExactlyTotalEntries) {
    Document d;
    // Each section tests another form of TOTAL: 2 with a third entry left over, 0 with an entry
    // present, none at all, " 1x" which reads as 1, and -4 which gives no entries. The texts
    // "stale" mark values that must not be read.
    d.loadText(lines({"[FILES]", "TOTAL=2", "PR0=a", "PA0=pa", "ON0=Program Files\\a\\", "PR1=b",
                      "PR2=stale", "PA2=stale", "[FOLDER]", "TOTAL=0", "A0=stale", "[INI]", "N10=s",
                      "[ENVIR]", "TOTAL= 1x", "A0=V", "A1=stale", "[SETUPTYPE]", "TOTAL=-4", "A0=x",
                      "[REGFILES]", "TOTAL=1", "0=1", "CE0=a.reg", "1=1", "CE1=stale.reg"}));
    // Both readers must count alike here. They part only at the upper limits, which are far above
    // these numbers.
    for (Reader r : {Reader::Builder, Reader::Engine}) {
        Project p;
        loadAll(d, p, r);
        ASSERT_EQ(p.files.entries.size(), 2u);
        EXPECT_EQ(p.files.entries[1].name, "b");
        EXPECT_EQ(p.files.entries[1].source, "");  // a missing key reads empty
        EXPECT_TRUE(p.files.heldFile);
        EXPECT_TRUE(p.folder.shortcuts.empty());
        EXPECT_TRUE(p.ini.entries.empty());  // no TOTAL reads as 0
        ASSERT_EQ(p.envir.vars.size(), 1u);  // leading number
        EXPECT_TRUE(p.setupType.names.empty());
        EXPECT_EQ(p.regFiles.selected(), std::vector<std::string>{"a.reg"});
    }
}

TEST_F(ProjectTest, DeletingFilesRenumbersAndIgnoresStaleKeys) {
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::English);
    // Gives each file a node that ends in its own name, so the entry that moves up after the
    // deletion can be told by its node as well.
    for (const char* n : {"one.exe", "two.dll", "three.txt"})
        p.files.add(file(n, std::string("Program Files\\App\\") + n + "\\"));
    ASSERT_TRUE(saveProject("C:\\p.psi", p));

    // Deleting moves three.txt from index 2 to 1, and the save numbers entries by index. PR1 is
    // therefore overwritten, while the old PR2 is neither needed nor removed; TOTAL=2 keeps it
    // from being read.
    p.files.entries.erase(p.files.entries.begin() + 1);  // the second of three
    ASSERT_TRUE(saveProject("C:\\p.psi", p));
    Document d;
    ASSERT_TRUE(d.load("C:\\p.psi"));
    EXPECT_EQ(d.get(kFiles, "TOTAL"), "2");
    EXPECT_EQ(d.get(kFiles, "PR0"), "one.exe");
    EXPECT_EQ(d.get(kFiles, "PR1"), "three.txt");
    EXPECT_EQ(d.get(kFiles, "PR2"), "three.txt");  // stale, left behind
    Project q;
    ASSERT_TRUE(openProject("C:\\p.psi", q, UiLanguage::English));
    ASSERT_EQ(q.files.entries.size(), 2u);
    EXPECT_EQ(q.files.entries[1].node, "Program Files\\App\\three.txt\\");

    // All deleted: TOTAL 0, nothing read back.
    q.files.entries.clear();
    ASSERT_TRUE(saveProject("C:\\p.psi", q));
    EXPECT_EQ(profile::read("C:\\p.psi", kFiles, "TOTAL"), "0");
    Project r;
    ASSERT_TRUE(openProject("C:\\p.psi", r, UiLanguage::English));
    EXPECT_TRUE(r.files.entries.empty());
    // heldFile follows the entries actually read, so a file with TOTAL=0 loads as one that has
    // held none.
    EXPECT_FALSE(r.files.heldFile);
}

TEST_F(ProjectTest, TotalIsNotWrittenWhenTheTreeNeverHeldAFile) {
    writeFile("C:\\p.psi", lines({"[APPINFO]", "1=App", "[FILES]", "PR0=stale"}));
    Project p;
    ASSERT_TRUE(openProject("C:\\p.psi", p, UiLanguage::English));
    EXPECT_FALSE(p.files.heldFile);
    Document d;
    ASSERT_TRUE(d.load("C:\\p.psi"));
    // Saves only the files section into the loaded document, so unchanged text means that an
    // unused list touches nothing, not even the entry left over there.
    saveFiles(d, p.files);
    EXPECT_EQ(d.text(), lines({"[APPINFO]", "1=App", "[FILES]", "PR0=stale"}));

    // A file added and deleted again: the tree held one, TOTAL=0 is written.
    Files f;
    // add sets heldFile and clearing the entries does not reset it. That separates this list from
    // one that was never used, though both are empty.
    f.add(file("a.exe", "Program Files\\a.exe\\"));
    f.entries.clear();
    Document e;
    saveFiles(e, f);
    EXPECT_EQ(e.text(), lines({"[FILES]", "TOTAL=0"}));
}

TEST_F(ProjectTest, AThousandFilesAtMost) {
    Files f;
    for (int i = 0; i < kMaxFiles; ++i)
        ASSERT_EQ(f.add(file("f" + std::to_string(i) + ".dat", "Program Files\\f\\")), AddResult::Added);
    // At the limit add refuses the entry and leaves the list as it was: the size stays 1000 and
    // the last name is still f999.dat.
    EXPECT_EQ(f.add(file("over.dat", "Program Files\\over.dat\\")), AddResult::LimitReached);
    EXPECT_EQ(f.entries.size(), 1000u);
    EXPECT_EQ(f.entries.back().name, "f999.dat");
    // The directory check has the same limit: 1000 files fit, 1001 do not.
    EXPECT_TRUE(Files::directoryFits(1000));
    EXPECT_FALSE(Files::directoryFits(1001));

    // A file claiming more entries than a reader holds.
    Document d;
    // Only TOTAL is present, so the entries read are blank, yet they count. 5000 is cut to 1000
    // for the builder and to 1200 for the engine.
    d.set(kFiles, "TOTAL", "5000");
    Files b, e;
    loadFiles(d, b, Reader::Builder);
    loadFiles(d, e, Reader::Engine);
    EXPECT_EQ(b.entries.size(), 1000u);
    EXPECT_EQ(e.entries.size(), 1200u);

    Ini ini;
    // The rows are identical on purpose: add does not look for duplicates, so only the count can
    // make it refuse.
    for (int i = 0; i < kMaxIniEntries; ++i) ASSERT_EQ(ini.add({"s", "k", "v", "f.ini", ""}), AddResult::Added);
    EXPECT_EQ(ini.add({"s", "k", "v", "f.ini", ""}), AddResult::LimitReached);
}

// The largest project: every entry survives two saves (the second replaces
// every key in place) and an open.
TEST_F(ProjectTest, AThousandFilesRoundTrip) {
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::English);
    for (int i = 0; i < kMaxFiles; ++i) {
        std::string n = "file" + std::to_string(i) + ".dat";
        // Long sources and nodes make the text large. The name is part of both, so an entry stored
        // under a wrong number would show in the dump.
        p.files.add({n, "C:\\source\\data\\folder\\" + n, "Program Files\\yourcompany\\MyApp\\data\\" + n + "\\"});
    }
    ASSERT_TRUE(saveProject("C:\\big.psi", p));
    ASSERT_TRUE(saveProject("C:\\big.psi", p));
    Project q;
    ASSERT_TRUE(openProject("C:\\big.psi", q, UiLanguage::English));
    ASSERT_EQ(q.files.entries.size(), 1000u);
    EXPECT_EQ(dump(q), dump(p));
}

// --- groups ---------------------------------------------------------------------

TEST_F(ProjectTest, GroupRepairWhenProgramFilesSelfRegisteredIsEmpty) {
    Groups g = defaultGroups();
    // Gives all groups values that no default has, so a group that the repair left out would be
    // seen at once.
    for (auto& x : g) x = {"custom", "Never Overwrite", "Yes"};
    // This one empty field is the whole trigger. The other groups are complete, and the repair
    // still overwrites them.
    g[0].selfRegistered = "";
    ASSERT_TRUE(repairGroups(g));
    const Groups def = defaultGroups();
    // Groups 1 to 5 get back their new-project rows. Groups 6 to 11 get one common row instead, so
    // a repaired project differs from a new one there.
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(g[c - 1].status, def[c - 1].status) << c;
        EXPECT_EQ(g[c - 1].overwrite, def[c - 1].overwrite) << c;
        EXPECT_EQ(g[c - 1].selfRegistered, "No") << c;
    }
    for (int c = 6; c <= 11; ++c) {
        EXPECT_EQ(g[c - 1].status, "Copying Files...") << c;
        EXPECT_EQ(g[c - 1].overwrite, "Always Overwrite") << c;
        EXPECT_EQ(g[c - 1].selfRegistered, "No") << c;
    }
    EXPECT_EQ(def[5].status, "Copying Favorites Files...");  // the new-project row differs

    // Any value in "Program Files" 4 keeps every group as loaded.
    Groups h;
    // The other fields of h are still empty, which shows that only this field decides. With it
    // filled, the repair returns false and the empty status of group 2 stays.
    h[0].selfRegistered = "No";
    EXPECT_FALSE(repairGroups(h));
    EXPECT_EQ(h[1].status, "");

    // Takes the group number counted from 1 and fills that one group if it is empty, returning
    // whether it did. The second call for group 2 therefore returns false.
    EXPECT_TRUE(fillEmptyGroupOnSelect(h, 2));
    EXPECT_EQ(h[1].status, "Copying Shared DLLs...");
    EXPECT_EQ(h[1].overwrite, "Never Overwrite");
    EXPECT_TRUE(fillEmptyGroupOnSelect(h, 7));
    // This path has its own wording for group 7, with a small f. A new project has "Copying
    // Documents..." there and the repair writes "Copying Files...", so the three sources must not
    // be merged.
    EXPECT_EQ(h[6].status, "Copying files...");
    EXPECT_FALSE(fillEmptyGroupOnSelect(h, 1));  // never "Program Files"
    EXPECT_FALSE(fillEmptyGroupOnSelect(h, 2));  // only when empty
    EXPECT_TRUE(g[0].alwaysOverwrite());
    EXPECT_FALSE(g[1].alwaysOverwrite());
    EXPECT_FALSE(def[0].registers());
}

// --- SYSTEM defaults ------------------------------------------------------------

TEST_F(ProjectTest, SystemDefaultsInTheUiLanguage) {
    // The seven texts are keys 1 to 7 in order. Accented letters are written as hex escapes, and
    // such an escape takes in all hex digits that follow it. Each one here is followed by a
    // backslash or an "o", so it ends after two digits.
    struct Case {
        UiLanguage ui;
        const char* expect[7];
    } cases[] = {
        {UiLanguage::English,
         {"0", "Not enough memory (RAM) available...",
          "Please select a graphic-mode with at least 16 colors!",
          "Please select a graphic-mode with a higher resolution!", "Disabled", "Disabled",
          "All Platforms"}},
        {UiLanguage::Portuguese,
         {"0", "N\xE3o ha memoria (RAM) disponivel...",
          "Por favor selecione um modo grafico acima de 16 cores!",
          "Por favor selecione um modo grafico de resolu\xE7\xE3o maior!", "Disabled", "Disabled",
          "Todas as plataformas"}},
    };
    for (const auto& c : cases) {
        System s;
        applySystemDefaults(s, c.ui);
        Document d;
        saveSystem(d, s);
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(d.get(kSystem, std::to_string(k)), c.expect[k - 1]) << k;
        // Only empty fields are filled.
        System t;
        t.memory = "1024";
        t.platforms = "Windows NT";
        applySystemDefaults(t, c.ui);
        EXPECT_EQ(t.memory, "1024");
        EXPECT_EQ(t.platforms, "Windows NT");
        EXPECT_EQ(t.depth, "Disabled");
    }
    // The bytes on disk are CP1252, one byte per accented letter.
    Project p;
    newProjectDefaults(p, newInfo(), UiLanguage::Portuguese);
    ASSERT_TRUE(saveProject("C:\\pt.psi", p));
    EXPECT_NE(readFile("C:\\pt.psi").find("2=N\xE3o ha memoria"), std::string::npos);
    // The comparison text is the same sentence without accents. Equal lengths mean that each of
    // the two accented letters took one byte; in UTF-8 the value would be two bytes longer.
    EXPECT_EQ(profile::read("C:\\pt.psi", kSystem, "4").size(),
              std::string("Por favor selecione um modo grafico de resolucao maior!").size());
}

// --- node paths -----------------------------------------------------------------

TEST(ProjectNodes, NodePathHelpers) {
    EXPECT_EQ(dropTrailingBackslash("Program Files\\a.exe\\"), "Program Files\\a.exe");
    EXPECT_EQ(dropTrailingBackslash("Program Files\\a.exe"), "Program Files\\a.exe");
    // Only one backslash is dropped, so a text ending in two keeps the first of them.
    EXPECT_EQ(dropTrailingBackslash("a\\\\"), "a\\");
    // The group comes from the first part of the path, matched whole and with its case: "Program
    // Files Extra" and "program files" both give 0, which stands for no group. The group name
    // alone, with nothing after it, still counts.
    struct Case {
        const char* node;
        int group;
    } cases[] = {
        {"Program Files\\Data\\readme.txt\\", 1}, {"Program Files\\Data\\readme.txt", 1},
        {"Shared DLLs\\x.dll\\", 2},               {"Fonts Folder\\a.ttf", 11},
        {"Install Dir\\a.txt\\", 0},               {"program files\\a\\", 0},
        {"Program Files Extra\\a\\", 0},           {"Fonts Folder", 11},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(groupOfNode(c.node), c.group) << c.node;
    // Replaces the last part of the path and returns it with a closing backslash, whether or not
    // the node came with one.
    EXPECT_EQ(renamedNode("Program Files\\MyApp\\App\\", "Bin"), "Program Files\\MyApp\\Bin\\");
    EXPECT_EQ(renamedNode("Program Files\\MyApp\\App", "Bin"), "Program Files\\MyApp\\Bin\\");
}

TEST(ProjectNodes, RenameAndDeleteFolders) {
    Files f;
    f.add(file("a.exe", "Program Files\\Old\\a.exe\\"));
    f.add(file("b.dat", "Program Files\\Old\\sub\\b.dat\\"));
    f.add(file("c.exe", "Program Files\\Older\\c.exe\\"));
    f.add(file("d.exe", "Program Files\\MyApp\\App\\d.exe\\"));
    // Returns how many entries were changed. The match ends at a path separator, so "Old" takes
    // a.exe and the file in its subfolder but leaves "Older" alone.
    EXPECT_EQ(f.renameFolder("Program Files\\Old\\", "New"), 2);
    EXPECT_EQ(f.entries[0].node, "Program Files\\New\\a.exe\\");
    EXPECT_EQ(f.entries[1].node, "Program Files\\New\\sub\\b.dat\\");
    EXPECT_EQ(f.entries[2].node, "Program Files\\Older\\c.exe\\");
    // The folder may be given without its closing backslash and still matches. Only the last part
    // changes, so MyApp stays in the path.
    EXPECT_EQ(f.renameFolder("Program Files\\MyApp\\App", "Bin"), 1);
    EXPECT_EQ(f.entries[3].node, "Program Files\\MyApp\\Bin\\d.exe\\");
    EXPECT_EQ(f.renameFolder("Program Files\\MyApp\\Bin\\", "Bin"), 0);  // own name
    EXPECT_EQ(f.entries[3].node, "Program Files\\MyApp\\Bin\\d.exe\\");
    EXPECT_EQ(f.renameFolder("program files\\New\\", "X"), 0);  // prefix compared exactly

    Files g;
    g.add(file("a", "Program Files\\Data\\a\\"));
    g.add(file("b", "Program Files\\Database\\b\\"));
    g.add(file("c", "Program Files\\DATA\\sub\\c\\"));
    // Unlike renameFolder, deleteFolder ignores case, so "DATA" goes together with "Data".
    // "Database" stays, because the match has to end at a whole folder name.
    EXPECT_EQ(g.deleteFolder("Program Files\\Data"), 2);  // without regard to case
    ASSERT_EQ(g.entries.size(), 1u);
    EXPECT_EQ(g.entries[0].name, "b");
}

// --- shortcuts, INI, environment, compact files ----------------------------------

TEST(ProjectLists, RowsNeedTheirTexts) {
    Shortcut s{"Run", "Desktop Folder", "Normal", "C:\\a.exe", ""};
    EXPECT_TRUE(s.complete());  // start-in may be empty
    // Walks the four required fields through member pointers. Each round starts from a fresh copy
    // of the complete shortcut, so just one field is empty at a time.
    for (std::string Shortcut::*field : {&Shortcut::name, &Shortcut::folder, &Shortcut::show, &Shortcut::target}) {
        Shortcut t = s;
        t.*field = "";
        EXPECT_FALSE(t.complete());
    }
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping,
    // so the commas inside would split the macro's argument.
    EXPECT_TRUE((EnvVar{"A", "B", "User"}).complete());
    EXPECT_FALSE((EnvVar{"A", "", "User"}).complete());
    EXPECT_FALSE((EnvVar{"A", "B", ""}).complete());

    Ini ini;
    ini.add({"s", "k", "1", "same.ini", "<Install Dir>"});
    ini.add({"s", "k", "2", "same.ini", "<Windows Directory>"});
    ini.add({"s", "k", "3", "other.ini", "<Install Dir>"});
    ini.add({"s", "k", "4", "Same.ini", "<Install Dir>"});
    // Names are listed once each, in the order they first appear, and compared with their case.
    // "same.ini" appears once for two entries while "Same.ini" counts as another name.
    EXPECT_EQ(ini.fileNames(), (std::vector<std::string>{"same.ini", "other.ini", "Same.ini"}));
    // Two entries of one name and two targets are two files on the machine.
    EXPECT_NE(ini.entries[0].folder + "\\" + ini.entries[0].file,
              ini.entries[1].folder + "\\" + ini.entries[1].file);
}

TEST(ProjectLists, RegFilesSelection) {
    RegFiles f;
    // Two rows are there to trip the scan: "1 " is not exactly "1" and is passed over, while the
    // ticked row with an empty path ends the search, so e.reg behind it is not returned.
    f.entries = {{"1", "a.reg"}, {"0", "b.reg"}, {"1 ", "c.reg"}, {"1", "d.reg"}, {"1", ""}, {"1", "e.reg"}};
    EXPECT_EQ(f.selected(), (std::vector<std::string>{"a.reg", "d.reg"}));
    RegFiles many;
    for (int i = 0; i < 150; ++i) many.entries.push_back({"1", "f" + std::to_string(i)});
    // At most 100 files are returned, even with 150 ticked.
    EXPECT_EQ(many.selected().size(), 100u);
    EXPECT_TRUE(RegFiles().selected().empty());
}

TEST(ProjectLists, ListsWriteTotalFirstExceptFiles) {
    Document d;
    // Each list has one entry with distinct letters or digits as values, so the expected text
    // shows which field goes to which key. The order of the sections is the order of these calls.
    saveFolder(d, Folder{{{"a", "b", "c", "d", "e"}}});
    saveSetupType(d, SetupType{{"x.exe"}});
    saveEnvir(d, Envir{{{"N", "V", "System"}}});
    saveIni(d, Ini{{{"1", "2", "3", "4", "5"}}});
    saveRegFiles(d, RegFiles{{{"1", "r.reg"}}});
    EXPECT_EQ(d.text(), lines({"[FOLDER]", "TOTAL=1", "A0=a", "B0=b", "C0=c", "D0=d", "E0=e",
                               "[SETUPTYPE]", "TOTAL=1", "A0=x.exe", "[ENVIR]", "TOTAL=1", "A0=N",
                               "B0=V", "C0=System", "[INI]", "TOTAL=1", "N10=1", "N20=2", "N30=3",
                               "N40=4", "N50=5", "[REGFILES]", "TOTAL=1", "0=1", "CE0=r.reg"}));
    Document e;
    Splash s;
    s.key[1] = "1";
    // Key 2 is a flag, so any text but "1" is saved as "0". Key 11 is not one and keeps its path.
    s.key[2] = "yes";
    s.key[11] = "C:\\a.gif";
    saveSplash(e, s);
    EXPECT_EQ(e.get(kSplash, "1"), "1");
    EXPECT_EQ(e.get(kSplash, "2"), "0");
    EXPECT_EQ(e.get(kSplash, "11"), "C:\\a.gif");
    EXPECT_EQ(e.text().substr(0, 30), "[SPLASH]\r\n1=1\r\n2=0\r\n3=0\r\n4=0\r\n");
}

TEST(StoredNames, SecondAndLaterFilesOfANameGetTheirOwn) {
    // storedNames returns one name per entry, in the order of the entries. The source is part of
    // the input because two entries with the same source count as one file and may share a name.
    struct Case {
        const char* what;
        std::vector<FileEntry> entries;
        std::vector<std::string> names;
    };
    // In the numbering case the second s.txt cannot become s~2.txt, since the third entry, which
    // comes later, already has that name. All names must be known before any number is given, and
    // the result is s~3.txt. In the a.dll case the repeated source uses up no number, so the file
    // from the other folder gets ~2.
    const Case cases[] = {
        {"distinct names stay as they are",
         {{"a.exe", "C:\\d\\a.exe", ""}, {"b.txt", "/home/me/b.txt", ""}},
         {"a.exe", "b.txt"}},
        {"the same name from two folders",
         {{"strings.txt", "C:\\en\\strings.txt", ""}, {"strings.txt", "C:\\de\\strings.txt", ""}},
         {"strings.txt", "strings~2.txt"}},
        {"case does not tell names apart; no extension",
         {{"README", "C:\\a\\README", ""}, {"readme", "C:\\b\\readme", ""}},
         {"README", "readme~2"}},
        {"a numbered name another entry has is skipped",
         {{"s.txt", "C:\\a\\s.txt", ""}, {"s.txt", "C:\\b\\s.txt", ""}, {"s~2.txt", "C:\\c\\s~2.txt", ""}},
         {"s.txt", "s~3.txt", "s~2.txt"}},
        {"one source twice is one file",
         {{"a.dll", "C:\\x\\a.dll", ""}, {"a.dll", "C:\\x\\a.dll", ""}, {"a.dll", "C:\\y\\a.dll", ""}},
         {"a.dll", "a.dll", "a~2.dll"}},
        {"web entries and folder breaks are not packed",
         {{"http://h/a.zip", "http://h/a.zip", ""}, {"+", "+", ""}, {"a.zip", "C:\\a.zip", ""}},
         {"", "", "a.zip"}},
        {"no display name: the source's file name",
         {{"", "/home/me/app.exe", ""}},
         {"app.exe"}},
    };
    for (const auto& c : cases) EXPECT_EQ(storedNames(c.entries), c.names) << c.what;
}

}  // namespace kv::test

namespace kv::test {

using namespace kv::project;

// The three sections of registry values, file associations and commands, as
// the builder writes them: TOTAL first, then each entry's keys in order.
TEST(ProjectSystemChanges, SavedKeysInOrder) {
    Project p;
    // "yes" is not a valid flag text and is saved as X0=0. In the action below, the empty hidden
    // flag likewise becomes H0=0.
    p.regValues.entries = {{"HKLM", "Software\\Co", "Path", "String", "<Install Dir>", "yes"}};
    // The extension keeps its leading dot in the file. The empty icon stays empty as I0=, since it
    // is a number field and not a flag.
    p.extensions.entries = {{".kvd", "Co.Doc", "Co document", "Program Files\\Co\\a.exe\\", ""}};
    p.actions.entries = {{"<Install Dir>\\a.exe", "", "After Copy", "1", "", "1"}};
    profile::Document d;
    saveRegValues(d, p.regValues);
    saveExtensions(d, p.extensions);
    saveActions(d, p.actions);
    EXPECT_EQ(d.text(),
              "[REGVALUES]\r\nTOTAL=1\r\nR0=HKLM\r\nK0=Software\\Co\r\nN0=Path\r\nT0=String\r\n"
              "D0=<Install Dir>\r\nX0=0\r\n"
              "[EXTENSIONS]\r\nTOTAL=1\r\nE0=.kvd\r\nT0=Co.Doc\r\nD0=Co document\r\n"
              "F0=Program Files\\Co\\a.exe\\\r\nI0=\r\n"
              "[ACTIONS]\r\nTOTAL=1\r\nP0=<Install Dir>\\a.exe\r\nA0=\r\nW0=After Copy\r\nS0=1\r\nH0=0\r\nQ0=1\r\n");
}

// A project that never had these sections is saved without them, and one
// that had them keeps an empty list (TOTAL=0) rather than stale entries.
TEST(ProjectSystemChanges, SectionsOnlyWhenUsedOrPresent) {
    Project p;
    profile::Document d;
    d.loadText("[APPINFO]\r\n1=A\r\n");
    saveProjectTo(d, p);
    EXPECT_FALSE(d.hasSection(kRegValues));
    EXPECT_FALSE(d.hasSection(kExtensions));
    EXPECT_FALSE(d.hasSection(kActions));

    profile::Document had;
    // The sections have a TOTAL while the project's lists are empty. Resetting TOTAL to 0 is
    // enough, since the readers go by it and the R0 key left behind is no longer read.
    had.loadText("[REGVALUES]\r\nTOTAL=1\r\nR0=HKLM\r\n[ACTIONS]\r\nTOTAL=2\r\n");
    saveProjectTo(had, p);
    EXPECT_EQ(had.get(kRegValues, kTotal), "0");
    EXPECT_EQ(had.get(kActions, kTotal), "0");
    // A save adds no section that was absent and has nothing to hold, even when its neighbours are
    // rewritten.
    EXPECT_FALSE(had.hasSection(kExtensions));
}

TEST(ProjectSystemChanges, CapacityIs255) {
    profile::Document d;
    // None of the entries' own keys are present, so the sizes come from TOTAL alone: 300 and 256
    // are both cut to 255, and a negative count gives an empty list.
    d.set(kRegValues, kTotal, "300");
    d.set(kExtensions, kTotal, "256");
    d.set(kActions, kTotal, "-4");
    RegValues v;
    Extensions e;
    Actions a;
    loadRegValues(d, v);
    loadExtensions(d, e);
    loadActions(d, a);
    EXPECT_EQ(v.entries.size(), 255u);
    EXPECT_EQ(e.entries.size(), 255u);
    EXPECT_EQ(a.entries.size(), 0u);
}

TEST(ProjectSystemChanges, RegistryValueFaults) {
    // The two lengths on either side of the limit: key, name and data may each have 254
    // characters, and 255 is too long.
    const std::string long255(255, 'k');
    const std::string long254(254, 'k');
    // Each faulty row departs from a good entry in one field, so the result does not hang on the
    // order of the checks. A DWORD may be decimal or 0x hex up to 4294967295, which is 2^32 - 1;
    // one more is refused. A key made only of backslashes counts as empty, while a leading,
    // doubled or closing backslash in a real key is a bad key.
    struct Case {
        RegValue v;
        EntryFault expect;
    } cases[] = {
        {{"HKLM", "Software\\Co", "Path", "String", "x", ""}, EntryFault::None},
        {{"HKCU", "Software\\Co", "", "Expandable String", "%PATH%", "1"}, EntryFault::None},
        {{"HKLM", "Software\\Co", "n", "DWORD", "4294967295", ""}, EntryFault::None},
        {{"HKLM", "Software\\Co", "n", "DWORD", "0xFFFFffff", ""}, EntryFault::None},
        {{"HKLM", long254, long254, "String", long254, ""}, EntryFault::None},
        {{"HKCR", "Software\\Co", "n", "String", "x", ""}, EntryFault::BadRoot},
        {{"hklm", "Software\\Co", "n", "String", "x", ""}, EntryFault::BadRoot},
        {{"HKLM", "", "n", "String", "x", ""}, EntryFault::EmptyKey},
        {{"HKLM", "\\\\", "n", "String", "x", ""}, EntryFault::EmptyKey},
        {{"HKLM", "\\Software", "n", "String", "x", ""}, EntryFault::BadKey},
        {{"HKLM", "Software\\\\Co", "n", "String", "x", ""}, EntryFault::BadKey},
        {{"HKLM", "Software\\Co\\", "n", "String", "x", ""}, EntryFault::BadKey},
        {{"HKLM", "Software\\Co", "n", "Binary", "x", ""}, EntryFault::BadType},
        {{"HKLM", "Software\\Co", "n", "DWORD", "12a", ""}, EntryFault::NotANumber},
        {{"HKLM", "Software\\Co", "n", "DWORD", "", ""}, EntryFault::NotANumber},
        {{"HKLM", "Software\\Co", "n", "DWORD", "-1", ""}, EntryFault::NotANumber},
        {{"HKLM", "Software\\Co", "n", "DWORD", "4294967296", ""}, EntryFault::NotANumber},
        {{"HKLM", "Software\\Co", "n", "DWORD", "0x", ""}, EntryFault::NotANumber},
        {{"HKLM", long255, "n", "String", "x", ""}, EntryFault::TooLong},
        {{"HKLM", "Software\\Co", long255, "String", "x", ""}, EntryFault::TooLong},
        {{"HKLM", "Software\\Co", "n", "String", long255, ""}, EntryFault::TooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault(c.v), c.expect) << c.v.root << " " << c.v.key << " " << c.v.type << " " << c.v.data;
}

TEST(ProjectSystemChanges, ExtensionAndActionFaults) {
    const std::string node = "Program Files\\Co\\a.exe\\";
    // One leading dot is allowed and ignored, so "." alone counts as empty, while the second dot
    // in "tar.gz" is refused. "EXE" and ".lnk" are refused as extensions, with or without the dot
    // or capitals. A space in the type name reports the same BadExtension. The description and the
    // icon may be empty.
    struct ExtCase {
        Extension e;
        EntryFault expect;
    } exts[] = {
        {{"kvd", "Co.Doc", "d", node, "0"}, EntryFault::None},
        {{".kvd", "Co.Doc", "", node, ""}, EntryFault::None},
        {{".", "Co.Doc", "d", node, "0"}, EntryFault::EmptyExtension},
        {{"", "Co.Doc", "d", node, "0"}, EntryFault::EmptyExtension},
        {{"kvd", "", "d", node, "0"}, EntryFault::EmptyTypeName},
        {{"kvd", "Co.Doc", "d", "", "0"}, EntryFault::EmptyProgram},
        {{"k v", "Co.Doc", "d", node, "0"}, EntryFault::BadExtension},
        {{"a\\b", "Co.Doc", "d", node, "0"}, EntryFault::BadExtension},
        {{"tar.gz", "Co.Doc", "d", node, "0"}, EntryFault::BadExtension},
        {{"kvd", "Co Doc", "d", node, "0"}, EntryFault::BadExtension},
        {{"EXE", "Co.Doc", "d", node, "0"}, EntryFault::BadExtension},
        {{".lnk", "Co.Doc", "d", node, "0"}, EntryFault::BadExtension},
        {{"kvd", "Co.Doc", "d", node, "one"}, EntryFault::NotANumber},
        {{"kvd", "Co.Doc", std::string(100, 'd'), node, "0"}, EntryFault::TooLong},
    };
    for (const auto& c : exts) EXPECT_EQ(fault(c.e), c.expect) << c.e.extension << " " << c.e.typeName;

    // The three flags may be empty. The time must match one of the known texts with its case, so
    // "on finish" is refused, and an empty one gives the same BadWhen rather than a fault of its
    // own.
    struct ActionCase {
        Action a;
        EntryFault expect;
    } actions[] = {
        {{node, "", "After Copy", "1", "0", "0"}, EntryFault::None},
        {{"<Install Dir>\\a.exe", "/x", "On Finish", "", "", ""}, EntryFault::None},
        {{"", "", "After Copy", "", "", ""}, EntryFault::EmptyProgram},
        {{node, "", "", "", "", ""}, EntryFault::BadWhen},
        {{node, "", "on finish", "", "", ""}, EntryFault::BadWhen},
        {{node, std::string(255, 'a'), "After Copy", "", "", ""}, EntryFault::TooLong},
    };
    for (const auto& c : actions) EXPECT_EQ(fault(c.a), c.expect) << c.a.program << " " << c.a.when;
}

}  // namespace kv::test
