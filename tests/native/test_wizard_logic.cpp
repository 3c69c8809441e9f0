// The setup wizard's decisions apart from its windows: page list, navigation
// with the custom page, texts, destination proposal and shortening, summary,
// program folder list, Finish; and the program group name it hands to the
// installation.
#include <gtest/gtest.h>

#include <cstdio>

#include "install_fixture.h"
#include "sandbox_fixture.h"
#include "setup/core/installation.h"
#include "setup/wizard/wizard_logic.h"

namespace kv::test {

using wizard::Page;

// Builds the dialog settings from a string of flags: the character at position k sets page key k,
// so "10001000000" turns on keys 0 and 4 alone. It stops after eleven characters or at the end of
// a shorter string, which leaves the later keys as the constructor made them.
project::Dialog dialogFrom(const char* flags) {
    project::Dialog d;
    for (int k = 0; k <= 10 && flags[k]; ++k) d.page[k] = flags[k] == '1' ? "1" : flags[k] == 'x' ? "YES" : "0";
    return d;
}

TEST(WizardPages, ListFollowsTheDialogKeysInTheirFixedOrder) {
    struct Case {
        const char* flags;  // [DIALOG] 0..10; 'x' a value other than "1"
        std::vector<Page> pages;
    } cases[] = {
        {"11111111101", {Page::Welcome, Page::License, Page::Readme, Page::User, Page::Destination,
                         Page::SetupType, Page::Folder, Page::Start, Page::Progress, Page::Complete}},
        {"10001000000", {Page::Welcome, Page::Destination, Page::Progress}},
        {"00000001000", {Page::Start, Page::Progress}},
        {"00000000000", {Page::Progress}},
        {"x0000000000", {Page::Progress}},  // only exactly "1" counts
        {"00000000111", {Page::Progress, Page::Complete}},  // 8 and 9 name no page
    };
    for (const Case& c : cases) {
        // Keys 0 to 7 and 10 each bring in one page, while the progress page is in the list
        // whatever the keys say. In "10001000000", key 0 gives Welcome, key 4 gives Destination,
        // and Progress follows without a key of its own.
        EXPECT_EQ(wizard::buildPageList(dialogFrom(c.flags)), c.pages) << c.flags;
    }
    // The list is never empty, so "no dialogs" means a list with nothing but the progress page;
    // one more page, such as Start, makes it false.
    EXPECT_TRUE(wizard::noDialogsConfigured(wizard::buildPageList(dialogFrom("00000000000"))));
    EXPECT_FALSE(wizard::noDialogsConfigured(wizard::buildPageList(dialogFrom("00000001000"))));
    EXPECT_STREQ(wizard::pageName(Page::SetupType), "setuptype");
    EXPECT_EQ(wizard::pageDialog(Page::Progress), 133);
    EXPECT_EQ(wizard::pageDialog(Page::Complete), 111);
}

// The custom page is no entry of the list but a state on top of the setup type page: current()
// goes on naming SetupType while customShown() is true. The calls below build on each other, so
// their order matters.
TEST(WizardPages, CustomPageSitsBetweenSetupTypeAndTheNextPage) {
    wizard::Sequence s({Page::Welcome, Page::SetupType, Page::Folder, Page::Progress});
    EXPECT_TRUE(s.atFirst());
    s.back();  // nothing before the first page
    EXPECT_EQ(s.current(), Page::Welcome);
    // The result of next() tells whether the custom page is now to be shown, not whether the
    // position moved: here it is false although the sequence goes on from Welcome to SetupType.
    EXPECT_FALSE(s.next(true));  // "custom requested" means nothing away from the setup type page
    EXPECT_EQ(s.current(), Page::SetupType);
    // Custom chosen: the custom page, the position stays.
    EXPECT_TRUE(s.next(true));
    EXPECT_TRUE(s.customShown());
    EXPECT_EQ(s.current(), Page::SetupType);
    // Back from the custom page: the setup type page again.
    s.back();
    EXPECT_FALSE(s.customShown());
    EXPECT_EQ(s.current(), Page::SetupType);
    // Custom again, then Next leaves the custom page for the page after.
    EXPECT_TRUE(s.next(true));
    // The argument is the custom choice at the time of the call. With the custom page already
    // open, false closes it and moves on to Folder in the same step.
    EXPECT_FALSE(s.next(false));
    EXPECT_FALSE(s.customShown());
    EXPECT_EQ(s.current(), Page::Folder);
    s.back();
    EXPECT_EQ(s.current(), Page::SetupType);  // not the custom page
    // Without the custom choice the same page leads straight on: the first call goes to Folder,
    // the second to Progress.
    EXPECT_FALSE(s.next(false));
    EXPECT_FALSE(s.next(false));
    EXPECT_EQ(s.current(), Page::Progress);
    EXPECT_FALSE(s.next(false));  // nothing past the last page
    EXPECT_EQ(s.current(), Page::Progress);
}

class WizardTexts : public SandboxTest {};

TEST_F(WizardTexts, BuiltInEnglishWithoutLanguageFile) {
    // The second argument says whether there is a language file. With false the texts come from
    // the built-in English, and the path names a file this test never writes.
    wizard::Texts t("C:\\pkg\\language.tag", false, "My App");
    EXPECT_EQ(t.get(1), "Next >");
    EXPECT_EQ(t.get(5), "Welcome to Kestrova for My App.");
    EXPECT_EQ(t.get(4), "The Kestrova will install My App on your computer. To continue, click Next.");
    EXPECT_EQ(t.get(22), "Install My App to:");
    EXPECT_EQ(t.get(57), "Finish");
    // The second argument of get() is the size of the buffer the text is meant for, here the
    // preparation window's. The registered sign is one byte, 0xAE, as in the Windows ANSI code
    // page.
    EXPECT_EQ(t.get(50, 170),
              "Setup is preparing the Kestrova\xAE which will guide you through the application setup process. "
              "Please wait.");
    // The start copying page's whole explanation, longer than its key's buffer.
    EXPECT_EQ(t.get(41),
              "Setup has enough information to start copying the program files. If you want to review or change any "
              "settings, click Back. If you are satisfied with the settings, click Next to begin copying files.");
}

TEST_F(WizardTexts, LanguageFileKeysWithTheirBuffersAndTheNameMark) {
    platform().createFolder("C:\\pkg");
    // 200 letters are more than either buffer holds, so both cuts below show. Each buffer keeps
    // one place for the terminator: 100 gives 99 letters and 170 gives 169.
    const std::string long170(200, 'a');
    writeFile("C:\\pkg\\language.tag",
              "[LANGUAGE]\r\n1=Weiter >\r\n5=Willkommen bei ********!\r\n9=Ich ******** akzeptiere\r\n"
              "12=Info ********\r\n3=" + long170 + "\r\n");
    wizard::Texts t("C:\\pkg\\language.tag", true, "My App");
    EXPECT_EQ(t.get(1), "Weiter >");
    // The row of asterisks is replaced by the application's name, but only in certain keys: 5 and
    // 9 take it here, and 12 keeps the asterisks as they stand.
    EXPECT_EQ(t.get(5), "Willkommen bei My App!");
    EXPECT_EQ(t.get(9), "Ich My App akzeptiere");
    EXPECT_EQ(t.get(12), "Info ********");  // key 12 does not take the name
    EXPECT_EQ(t.get(2), "");                 // missing key: empty, no English fallback
    EXPECT_EQ(t.get(3), std::string(99, 'a'));        // the wizard's buffer of 100
    EXPECT_EQ(t.get(3, 170), std::string(169, 'a'));  // the preparation window's of 170
}

// Texts that had no key at first: a file that has them speaks its language,
// a file made before them shows the built-in English instead of nothing.
TEST_F(WizardTexts, LaterKeysFallBackToEnglishWhereTheFileLacksThem) {
    platform().createFolder("C:\\pkg");
    writeFile("C:\\pkg\\new.tag",
              "[LANGUAGE]\r\n53=Download-Fortschritt:\r\n58=Installation anpassen\r\n"
              "60=Setup installiert ******** in den Ordner:\r\n61=Benutzerinformationen:\r\n"
              "62=Programmordner:\r\n64=Der Ordner:\r\n65=ist ung\xFCltig.\r\n68=Restzeit:\r\n"
              "69=Rate:\r\n73=%1 von %2\r\n74=%1 (%2 kopiert)\r\n77=%1 Sek.\r\n80=Fehler beim Laden.\r\n"
              "81=Erneut?\r\n");
    // Only key 1 is present, as in a file made before the later keys, so the other texts asked of
    // it below are either built-in English or empty.
    writeFile("C:\\pkg\\old.tag", "[LANGUAGE]\r\n1=Weiter >\r\n");
    const wizard::Texts fresh("C:\\pkg\\new.tag", true, "My App");
    const wizard::Texts old("C:\\pkg\\old.tag", true, "My App");

    struct Case {
        int key;
        const char* fresh;
        const char* old;
    } cases[] = {
        {53, "Download-Fortschritt:", "Download Progress:"},
        {54, "Contacting the server...", "Contacting the server..."},  // missing from both
        {58, "Installation anpassen", "Customize your Installation"},
        {59, "Please check the files to install:", "Please check the files to install:"},
        {60, "Setup installiert My App in den Ordner:", "Setup will install My App in the directory:"},
        {82, "Kestrova Error", "Kestrova Error"},
        {2, "", ""},  // a key of the first range stays empty when missing
    };
    for (const Case& c : cases) {
        // The fallback is decided key by key, not for the whole file: the fresh file speaks German
        // for key 58 and still English for key 59, which it lacks. The name is put into both forms
        // of key 60.
        EXPECT_EQ(fresh.get(c.key), c.fresh) << c.key;
        EXPECT_EQ(old.get(c.key), c.old) << c.key;
    }

    // Keys 60, 61 and 62 give the three headings. Values stand on lines of their own after a ">"
    // and two spaces, a blank line parts the groups, and no line break follows the last value.
    EXPECT_EQ(wizard::summaryText(fresh, "D:\\App", "Ann", "Shop", "Grp"),
              "Setup installiert My App in den Ordner:\r\n>  D:\\App\r\n\r\nBenutzerinformationen:\r\n>  Ann\r\n"
              ">  Shop\r\n\r\nProgrammordner:\r\n>  Grp");
    const ui::FolderMessages m = wizard::folderMessages(fresh);
    EXPECT_EQ(ui::invalidFolderText("C:\\x.", m), "Der Ordner:\n\nC:\\x.\n\nist ung\xFCltig.");
    // A message can mix languages: the file has the opening words in key 64 but lacks the
    // question, which therefore comes from the built-in English.
    EXPECT_EQ(ui::missingFolderText("C:\\x", m),
              "Der Ordner:\n\nC:\\x\n\ndoes not exist. Do you want the folder to be created?");

    const download::ProgressTexts p = wizard::progressTexts(fresh);
    // The patterns nest. Key 77 makes "7 Sek." and key 73 makes "100 Bytes von 1000 Bytes"; key 74
    // then takes these two as its %1 and %2 and adds "kopiert".
    EXPECT_EQ(download::timeLeftText(7, 100, 1000, p), "7 Sek. (100 Bytes von 1000 Bytes kopiert)");
    // The message is split at its commas: the second field goes behind the time left label of key
    // 68, the third behind the rate label of key 69.
    const download::ProgressView v = download::parseProgressMessage("5,a,b", p);
    EXPECT_EQ(v.timeLeftLine, "Restzeit: a");
    EXPECT_EQ(v.rateLine, "Rate: b");
    // Keys 80 and 81 are joined by a line break into one message, and each falls back to English
    // by itself.
    EXPECT_EQ(wizard::downloadFailedText(fresh), "Fehler beim Laden.\nErneut?");
    EXPECT_EQ(wizard::downloadFailedText(old), "Can't download file.\nTry again ?");
}

// The custom page's title in the stock files: each in its own language,
// Portuguese as it always was.
TEST_F(WizardTexts, CustomPageTitleInEachStockLanguage) {
    struct Case {
        const char* file;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {"english.dat", "Customize your Installation", "Please check the files to install:"},
        {"portugues.dat", "Personalize sua instala\xE7\xE3o", "Selecione os arquivos que devem ser instalados."},
        {"german.dat", "Installation anpassen", "Bitte markieren Sie die zu installierenden Dateien:"},
        {"polish.dat", "Dostosuj instalacj\xEA", "Zaznacz pliki do zainstalowania:"},  // CP1250
    };
    platform().createFolder("C:\\pkg");
    for (const Case& c : cases) {
        // Stays empty when the stock file cannot be opened; the texts then have no key to read.
        std::string bytes;
        // Opened as binary so that the bytes arrive unchanged. The expected titles are written in
        // the single-byte code page of their language, for example 0xEA for the last letter of the
        // Polish one.
        if (FILE* f = std::fopen((std::string(KV_SOURCE_ROOT) + "/data/languages/" + c.file).c_str(), "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
            std::fclose(f);
        }
        // Each row overwrites the same file, so the texts are built anew after it.
        writeFile("C:\\pkg\\language.tag", bytes);
        const wizard::Texts t("C:\\pkg\\language.tag", true, "My App");
        EXPECT_EQ(t.get(58), c.title) << c.file;
        EXPECT_EQ(t.get(59), c.subtitle) << c.file;
    }
}

TEST(WizardDestination, EarlierInstallationFromTheUninstallString) {
    struct Case {
        const char* uninstall;
        const char* folder;
    } cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\unsow.exe \"D:\\Apps\\MyApp\\\\install.log\"", "D:\\Apps\\MyApp"},
        {"C:\\WINDOWS\\SYSTEM\\unsow.exe \"C:\\Program Files\\My App\\install.log\"", "C:\\Program Files\\My App"},
        {"C:\\WINDOWS\\SYSTEM\\unsow.exe D:\\Apps\\MyApp\\install.log", "D:\\Apps\\MyApp"},
        {"C:\\WINDOWS\\SYSTEM\\unsow.exe \"\\install.log\"", ""},
        {"unsow.exe", ""},  // no space: nothing after it
        {"", ""},
    };
    // The folder is what follows the first space, without the quotes, the log's name and the
    // backslashes before it. From "D:\Apps\MyApp\\install.log" both backslashes go, leaving
    // D:\Apps\MyApp. Cutting at a later space would break the row with Program Files. An empty
    // result means no earlier installation was found.
    for (const Case& c : cases) EXPECT_EQ(wizard::earlierInstallFolder(c.uninstall), c.folder) << c.uninstall;
}

TEST(WizardDestination, FolderShownWithAtMostSixtyCharacters) {
    // Three characters for the drive and 57 letters make exactly 60, the longest path shown whole.
    const std::string sixty = "C:\\" + std::string(57, 'f');
    EXPECT_EQ(wizard::shortenedFolder(sixty), sixty);
    // One character more and the path is cut to its first 60. The dots come on top of these, so
    // the text shown can reach 63 characters.
    EXPECT_EQ(wizard::shortenedFolder(sixty + "g"), sixty + "...");
    const std::string seventyFive = "C:\\" + std::string(72, 'f');
    EXPECT_EQ(wizard::shortenedFolder(seventyFive), seventyFive.substr(0, 60) + "...");
}

class WizardMachine : public SandboxTest {};

TEST_F(WizardMachine, EarlierInstallationReadFromTheRegistry) {
    // Without an uninstall key for the application the answer is an empty string, not an error.
    EXPECT_EQ(wizard::findEarlierInstall("My App"), "");
    // The key is named after the application, which is why the lookup for another name further
    // down finds nothing.
    platform().regWrite(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App",
                        "UninstallString", "C:\\WINDOWS\\SYSTEM\\unsow.exe \"D:\\Apps\\MyApp\\\\install.log\"");
    EXPECT_EQ(wizard::findEarlierInstall("My App"), "D:\\Apps\\MyApp");
    EXPECT_EQ(wizard::findEarlierInstall("My Other App"), "");
}

TEST_F(WizardMachine, LicenseAndReadmeFilesByTheirStoredNames) {
    // Only the part after the last separator counts, and both kinds of slash are separators. An
    // empty path gives the default name in the second argument.
    EXPECT_EQ(wizard::storedFileName("C:\\dev\\docs\\EULA.txt", "license.txt"), "EULA.txt");
    EXPECT_EQ(wizard::storedFileName("/home/dev/notes.txt", "readme.txt"), "notes.txt");
    EXPECT_EQ(wizard::storedFileName("", "license.txt"), "license.txt");
    writeFile("C:\\TEMP\\EULA.txt", "line 1\r\nline 2\r\n");
    // The line ends come back as stored, CR and LF. A missing file reads as empty text, so the
    // caller cannot tell it from an empty file.
    EXPECT_EQ(wizard::readWholeFile("C:\\TEMP\\EULA.txt"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(wizard::readWholeFile("C:\\TEMP\\missing.txt"), "");
}

TEST(WizardPagesText, SummaryOfTheStartCopyingPage) {
    const wizard::Texts builtIn("", false, "My App");
    EXPECT_EQ(wizard::summaryText(builtIn, "D:\\Apps\\MyApp", "Ann", "Ann's Shop", "My Group"),
              "Setup will install My App in the directory:\r\n"
              ">  D:\\Apps\\MyApp\r\n"
              "\r\n"
              "User Information:\r\n"
              ">  Ann\r\n"
              ">  Ann's Shop\r\n"
              "\r\n"
              "Program Folder:\r\n"
              ">  My Group");
}

TEST(WizardPagesText, ProgramFolderListLeavesOutLinksAndDots) {
    std::vector<DirEntry> entries = {{".", true},          {"..", true},         {"Accessories", true},
                                     {"Editor.lnk", false}, {"Old.pif", false},   {"notes.txt", false},
                                     {"Games", true},       {"Tool.LNK", false},  {"lnk", false}};
    // Names are judged by their ending alone, not by the folder flag: notes.txt stays though it is
    // a file. The comparison respects case, so Tool.LNK stays, and it needs no dot, so a plain
    // "lnk" is left out. The order of the entries is kept.
    EXPECT_EQ(wizard::programFolderNames(entries),
              (std::vector<std::string>{"Accessories", "notes.txt", "Games", "Tool.LNK"}));
}

TEST(WizardFinish, WhatFinishOpensByTheCompleteKeys) {
    // The array counts from 0 and the keys from 1: c1 and c2 are COMPLETE1 and COMPLETE2, while c5
    // and c6 land in places 4 and 5. COMPLETE3 and COMPLETE4 are held at 0.
    auto dialog = [](const char* c1, const char* c2, const char* c5, const char* c6) {
        project::Dialog d;
        d.complete = {c1, c2, "0", "0", c5, c6};
        return d;
    };
    const std::string readme = "D:\\Apps\\notes.txt", program = "D:\\Apps\\app.exe";
    // No restart: the ticks, then COMPLETE5 and COMPLETE6 (again when ticked too).
    wizard::FinishPlan p = wizard::finishPlan(dialog("0", "1", "1", "0"), true, false, "D:\\Apps", "notes.txt",
                                              "C:\\dev\\bin\\app.exe");
    EXPECT_FALSE(p.askRestart);
    // The readme is listed twice, once for its tick and once for COMPLETE5: the two sources are
    // added up without removing duplicates.
    EXPECT_EQ(p.opens, (std::vector<std::string>{readme, readme}));
    // COMPLETE2 is 7 here: values other than 0 and empty need not be 1 to skip the restart
    // question. The program's tick and COMPLETE6 each add the program, found in the installation
    // folder.
    p = wizard::finishPlan(dialog("0", "7", "0", "1"), false, true, "D:\\Apps", "notes.txt", "app.exe");
    EXPECT_EQ(p.opens, (std::vector<std::string>{program, program}));
    p = wizard::finishPlan(dialog("0", "1", "0", "0"), false, false, "D:\\Apps", "notes.txt", "app.exe");
    EXPECT_TRUE(p.opens.empty());
    // COMPLETE2 = 0: the restart question, nothing opened.
    p = wizard::finishPlan(dialog("0", "0", "1", "1"), true, true, "D:\\Apps", "notes.txt", "app.exe");
    EXPECT_TRUE(p.askRestart);
    // The restart question wins over everything else: both ticks and both keys are set, and still
    // nothing is opened.
    EXPECT_TRUE(p.opens.empty());
    p = wizard::finishPlan(dialog("0", "", "1", "1"), true, true, "D:\\Apps", "notes.txt", "app.exe");
    EXPECT_TRUE(p.askRestart);  // empty reads as 0
}

TEST(WizardFinish, CompletePageBoxesOnlyWhenCompleteOneIsZero) {
    project::Dialog d;
    d.complete = {"0", "1", "1", "1", "0", "0"};
    wizard::CompleteBoxes b = wizard::completeBoxes(d);
    EXPECT_TRUE(b.readme);
    EXPECT_TRUE(b.run);
    d.complete = {"0", "1", "2", "1", "0", "0"};  // COMPLETE3 must be exactly 1
    b = wizard::completeBoxes(d);
    // COMPLETE3 governs the readme box alone; the run box is unaffected by its value.
    EXPECT_FALSE(b.readme);
    EXPECT_TRUE(b.run);
    // With COMPLETE1 at 1 both boxes go, even though their own keys are still 1.
    d.complete = {"1", "1", "1", "1", "0", "0"};
    b = wizard::completeBoxes(d);
    EXPECT_FALSE(b.readme);
    EXPECT_FALSE(b.run);
}

// The program folder page's choice names the program group.
class WizardProgramGroup : public InstallTest {};

TEST_F(WizardProgramGroup, ShortcutsGoIntoTheFolderTheUserChose) {
    // The package names its shortcut's folder "My App" under the Programs menu. That is the group
    // the user's choice has to replace.
    writeFile("C:\\pkg\\data.tag",
              "[APPINFO]\r\n1=My App\r\n5=<Program Files>\\My App\r\n"
              "[Program Files]\r\n2=Copying...\r\n3=Always Overwrite\r\n4=No\r\n"
              "[FILES]\r\nTOTAL=1\r\nPR0=app.exe\r\nPA0=C:\\dev\\app.exe\r\nON0=Program Files\\My App\\app.exe\\\r\n"
              "[FOLDER]\r\nTOTAL=1\r\nA0=My App\r\nB0=Programs Menu Folder\r\nC0=Normal\r\nD0=C:\\dev\\app.exe\r\nE0=\r\n");
    // No cabinet is unpacked in this test, so the file to be installed is laid into the temporary
    // folder by hand.
    writeFile("C:\\TEMP\\app.exe", "MZ");
    RecordingUi ui;
    install::StartupRecord rec;
    ASSERT_EQ(install::loadSetupData(rec, ui), install::LoadResult::Ok);
    install::InstallOptions options;
    options.openProgramGroup = false;
    install::Installation inst(rec, ui, options);
    // The choice is handed over before open() and run(), so that it is in place when the shortcuts
    // are made.
    inst.setProgramFolder("Tools\\Mine");
    // Only the parent folder is made beforehand; Mine itself has to come from the run.
    platform().createFolder("C:\\Users\\user\\Start Menu\\Programs\\Tools");
    inst.open();
    inst.run();
    ASSERT_TRUE(inst.done());
    EXPECT_TRUE(platform().fileExists("C:\\Users\\user\\Start Menu\\Programs\\Tools\\Mine\\My App.lnk"));
    // The package's own group must not appear beside the chosen one: the choice replaces the name
    // and does not add a second folder.
    EXPECT_FALSE(platform().folderExists("C:\\Users\\user\\Start Menu\\Programs\\My App"));
}

}  // namespace kv::test
