// The builder's appearance pages end to end under Wine: the main window page
// with its splash window dialog and the dialog boxes page with its previews
// and compact installation files, driven as a user drives them, then the
// saved MAINWINDOW, SPLASH, DIALOG and SETUPTYPE sections compared with what
// the pages showed.
#include "tests/windows/builder/builder_fixture.h"

namespace kv::e2e {
namespace {

// Main window page and splash window dialog.
const int kMwBrowse = 1001, kMwTitle = 1002, kMwBitmap = 1003, kMwColour = 1011, kMwBackground = 1061,
          kMwBitmapMode = 1064, kMwAdvancedMode = 1143;
// Control ids count only inside their own dialog. 1002 is the title box on the main window page
// and the before-install picture here, and 1011 is the colour combo there and the animation choice
// here, so each id has to be looked up in the right parent window.
const int kSpBeforeUsed = 1069, kSpBeforeUrl = 1012, kSpBeforePicture = 1002, kSpBeforeBrowse = 1142,
          kSpBeforeCancel = 1065, kSpAfterUsed = 1068, kSpAfterAnimation = 1011, kSpAfterPicture = 1004,
          kSpAfterBrowse = 1144, kSpAfterLoop = 1071, kSpAfterClose = 1007, kSpBeforeClose = 1006, kSpColour = 1014,
          kSpBeforeLoop = 1067;

// The starting state the first test checks and then edits: BackGround=SIM loads as a ticked box,
// and BITMAP=1 with ADVANCED=0 selects the bitmap mode. Keys 3, 5 and 6 are not touched by the
// test and must come back from a save unchanged.
const char kMainWindowSection[] =
    "[MAINWINDOW]\r\n1=Walk Setup\r\n2=C:\\kvbuilder\\old.bmp\r\n3=\r\n4=Red\r\n5=1\r\n6=1\r\nBackGround=SIM\r\n"
    "LeftImageS=0\r\nTopImageS=1\r\nLeftImage=\r\nTopImage=\r\nBITMAP=1\r\nADVANCED=0\r\n";

// Opens one known project for both appearance pages. DialogBoxesTest builds on it and passes
// further sections through openWalk.
class AppearanceTest : public BuilderTest {
protected:
    // Writes the project before the builder starts, because its path is handed over at the start.
    // `extra` is appended as raw text, so it must hold complete sections with their own headers
    // and CRLF line ends.
    HWND openWalk(const std::string& extra = "") {
        EXPECT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) + kMainWindowSection + extra));
        HWND main = openProject(install("walk.psi"), "Walk App");
        // The title awaited is the English one, so a test that runs the builder in Portuguese has
        // to open the project itself. A null result means that the window or its first page did
        // not come up in time.
        if (!main || !waitTitle(main, "General Information")) return nullptr;
        return main;
    }
    // The page has one button for both modes, and it leads to this dialog only while its caption
    // is "Configure". Callers switch to advanced mode and wait for that caption first; in bitmap
    // mode the same click opens the file dialog.
    HWND openSplashDialog(HWND page) {
        click(child(page, kMwBrowse));
        return waitTop(builder_.pid(), "Splash Window Configuration...", kStep, "#32770");
    }
    // CB_SELECTSTRING with -1 searches from the first item and takes the first one that begins
    // with `colour`, ignoring case. It sends the parent no CBN_SELCHANGE, so the choice counts
    // only when the builder reads the combo itself.
    static void chooseColour(HWND combo, const char* colour) {
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(colour));
    }
};

TEST_F(AppearanceTest, MainWindowPageAndItsSplashWindowsAreSaved) {
    // A bare signature is enough for both files, since the checks below compare the paths in the
    // boxes and in the saved project, not pixels.
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\splash.bmp", "BM"));
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\spin.gif", "GIF89a"));
    HWND main = openWalk();
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "Main Window");
    ASSERT_NE(page, nullptr);
    // nextTo goes by the title alone. This control proves that the page belonging to that title is
    // the one shown before the checks rely on its ids.
    ASSERT_NE(child(page, kMwBitmapMode), nullptr);

    // As loaded.
    EXPECT_EQ(text(child(page, kMwTitle)), "Walk Setup");
    // The test never creates old.bmp, so this also shows that a path is displayed as stored when
    // the test has put no file behind it.
    EXPECT_EQ(text(child(page, kMwBitmap)), "C:\\kvbuilder\\old.bmp");
    EXPECT_EQ(text(child(page, kMwColour)), "Red");
    EXPECT_TRUE(checked(child(page, kMwBackground)));
    EXPECT_TRUE(checked(child(page, kMwBitmapMode)));
    EXPECT_EQ(text(child(page, kMwBrowse)), "Browse");
    EXPECT_TRUE(enabled(child(page, kMwBitmap)));

    // Advanced and back keeps the bitmap path.
    click(child(page, kMwAdvancedMode));
    // The caption doubles as the signal that the mode switch was handled. The enabled state is
    // read after it, as the builder runs in another process.
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBrowse)) == "Configure"; }, kStep));
    EXPECT_FALSE(enabled(child(page, kMwBitmap)));
    click(child(page, kMwBitmapMode));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBrowse)) == "Browse"; }, kStep));
    EXPECT_TRUE(enabled(child(page, kMwBitmap)));
    EXPECT_EQ(text(child(page, kMwBitmap)), "C:\\kvbuilder\\old.bmp");

    // Browse: a cancelled choice empties the box, a chosen one fills it.
    click(child(page, kMwBrowse));
    ASSERT_TRUE(answerFileDialog(""));
    // The box held old.bmp before the cancel, so an empty text can only come from the builder's
    // own handling of it. The next Browse then starts from an empty box.
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBitmap)).empty(); }, kStep));
    click(child(page, kMwBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\splash.bmp"));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kMwBitmap)) == "C:\\kvbuilder\\splash.bmp"; }, kStep))
        << text(child(page, kMwBitmap));

    setText(child(page, kMwTitle), "Walk App Installer");
    chooseColour(child(page, kMwColour), "Blue");
    // The box was loaded ticked, so this click clears it and the save must turn BackGround=SIM
    // into NAO.
    click(child(page, kMwBackground));
    click(child(page, kMwAdvancedMode));
    // An assertion rather than an expectation: the next press of this button must open the splash
    // dialog, and without the switch it would bring up the file dialog instead.
    ASSERT_TRUE(waitUntil([&] { return text(child(page, kMwBrowse)) == "Configure"; }, kStep));
    shot(main, "builder-main-window-page");

    // The splash windows: a project without SPLASH shows no picture kind,
    // "WHITE" and zero seconds, every group greyed until it is ticked.
    HWND splash = openSplashDialog(page);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(text(child(splash, kSpColour)), "WHITE");
    EXPECT_EQ(text(child(splash, kSpBeforeClose)), "0");
    EXPECT_FALSE(enabled(child(splash, kSpBeforeUrl)));
    click(child(splash, kSpBeforeUsed));
    // The group is enabled by the builder in answer to the tick, so the test waits for it before
    // clicking a control inside the group.
    ASSERT_TRUE(waitUntil([&] { return enabled(child(splash, kSpBeforeUrl)); }, kStep));
    click(child(splash, kSpBeforeUrl));
    EXPECT_TRUE(waitUntil([&] { return text(child(splash, kSpBeforePicture)) == "http://"; }, kStep));
    EXPECT_FALSE(enabled(child(splash, kSpBeforeBrowse)));
    setText(child(splash, kSpBeforePicture), "http://127.0.0.1/intro.bmp");
    click(child(splash, kSpBeforeCancel));
    // The after-install window: an animated GIF ticks and greys its loop only.
    click(child(splash, kSpAfterUsed));
    ASSERT_TRUE(waitUntil([&] { return enabled(child(splash, kSpAfterAnimation)); }, kStep));
    click(child(splash, kSpAfterAnimation));
    click(child(splash, kSpAfterBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\spin.gif"));
    EXPECT_TRUE(waitUntil([&] { return text(child(splash, kSpAfterPicture)) == "C:\\kvbuilder\\spin.gif"; }, kStep));
    EXPECT_TRUE(waitUntil([&] { return checked(child(splash, kSpAfterLoop)); }, kStep));
    EXPECT_FALSE(enabled(child(splash, kSpAfterLoop)));
    // The before-install loop box is the counterpart check: its group was enabled above, and the
    // GIF chosen for the other window must neither tick nor grey it.
    EXPECT_FALSE(checked(child(splash, kSpBeforeLoop)));
    EXPECT_TRUE(enabled(child(splash, kSpBeforeLoop)));
    setText(child(splash, kSpAfterClose), "5");
    chooseColour(child(splash, kSpColour), "BLACK");
    shot(splash, "builder-splash-window-dialog");
    click(child(splash, IDOK));
    // The dialog must be gone before it is opened again, or waitTop could find the old window
    // under the same title.
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));

    // Cancel keeps nothing of what was changed.
    splash = openSplashDialog(page);
    ASSERT_NE(splash, nullptr);
    // Nothing has been written to the project file yet, so these values show that OK stores the
    // dialog's state in memory and that a new dialog is filled from it.
    EXPECT_EQ(text(child(splash, kSpColour)), "BLACK");
    EXPECT_TRUE(checked(child(splash, kSpBeforeUrl)));
    click(child(splash, kSpBeforeUsed));
    // If Cancel let this through, the saved section would have 22=99 instead of the 22=5 set
    // before OK.
    setText(child(splash, kSpAfterClose), "99");
    click(child(splash, IDCANCEL));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(splash); }, kStep));

    // command posts the message instead of sending it. The save ends in a modal box that this same
    // thread has to answer, so a sent WM_COMMAND could block the test until the box closed.
    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    const std::string saved = readBytes(install("walk.psi"));
    // Compared as a whole, so an unexpected change to an untouched key fails as well. Against the
    // loaded text, keys 1, 2 and 4, BackGround, BITMAP and ADVANCED differ; key 2 keeps the bitmap
    // path although the advanced mode is now selected.
    EXPECT_EQ(section(saved, "MAINWINDOW"),
              "[MAINWINDOW]\r\n1=Walk App Installer\r\n2=C:\\kvbuilder\\splash.bmp\r\n3=\r\n4=Blue\r\n5=1\r\n6=1\r\n"
              "BackGround=NAO\r\nLeftImageS=0\r\nTopImageS=1\r\nLeftImage=\r\nTopImage=\r\nBITMAP=0\r\nADVANCED=1\r\n");
    // The project was loaded without this section, so the builder writes it whole. Key 11 holds
    // the URL, 13 the GIF, 22 the five seconds and 23 the colour, all from the dialog closed with
    // OK.
    EXPECT_EQ(section(saved, "SPLASH"),
              "[SPLASH]\r\n1=1\r\n2=0\r\n3=0\r\n4=1\r\n5=0\r\n6=1\r\n7=0\r\n8=1\r\n9=0\r\n10=0\r\n"
              "11=http://127.0.0.1/intro.bmp\r\n12=\r\n13=C:\\kvbuilder\\spin.gif\r\n14=\r\n15=1\r\n16=0\r\n17=0\r\n"
              "18=0\r\n19=1\r\n20=0\r\n21=0\r\n22=5\r\n23=BLACK\r\n");
    command(main, kExit);
    // No message box is answered here, so an exit that stopped to ask something would run into
    // this timeout.
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(AppearanceTest, MainWindowPageInPortuguese) {
    // This empty file is what sets the run apart from the English one, and it must exist before
    // the builder starts. SetUp rebuilds the install folder, so it does not reach the next test.
    ASSERT_TRUE(writeBytes(install("morvane.txt"), ""));
    HWND main = nullptr;
    ASSERT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) + kMainWindowSection));
    main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    // The escapes are the Windows-1252 bytes for the accented letters, matching the ANSI calls
    // that read the text. Each hex escape takes in every hex digit after it, so the next character
    // must not be one; the "o" here is not.
    ASSERT_TRUE(waitTitle(main, "Informa\xE7\xE3o Geral"));
    click(child(main, kNext));
    // The page is recognised by a control it must hold, not by a translated title. The null check
    // covers a moment in which no page is shown.
    ASSERT_TRUE(waitUntil([&] { HWND p = shownPage(main); return p && child(p, kMwBitmapMode); }, kStep));
    HWND page = shownPage(main);
    const struct {
        int id;
        const char* caption;
    } captions[] = {{1033, "Cor de fundo:"}, {1032, "Janela de Fundo"}, {kMwBackground, "Usar janela de fundo"},
                    {kMwBrowse, "Procurar"}};
    for (const auto& c : captions) EXPECT_EQ(text(child(page, c.id)), c.caption) << c.id;
    shot(main, "builder-main-window-page-portuguese");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}


// Dialog boxes page, its preview and the compact installation files dialog.
const int kDbBrowse = 1000, kDbFullPreview = 1001, kDbFile = 1002, kDbConfigureTypes = 1003, kDbNameAndCompany = 1008,
          kDbBannerFile = 1010, kDbBannerBrowse = 1011, kDbList = 1046, kDbInformation = 1051,
          kDbShowReadme = 1061, kDbRestartYes = 1063, kDbRestartNo = 1064, kDbShowProgram = 1065,
          kDbRunProgram = 1066, kDbRunReadme = 1067, kDbNoBanner = 1068, kDbTitle = 1132, kDbPreview = 1146;
// These belong to the compact installation files dialog and overlap the page's own ids: 1000 is
// Browse on the page and the file list here.
const int kStFiles = 1000, kStChosen = 1001, kStAdd = 1002, kStRemove = 1003;

// Keys 0 to 9 are the ticks of the ten rows in list order, so 2=0 leaves the third row, Readme
// Information, clear. DS3=kept is a marker value that the test never edits, to show that a save
// carries it through.
const char kDialogSection[] =
    "[DIALOG]\r\n0=1\r\n1=1\r\n2=0\r\n3=0\r\n4=1\r\n5=1\r\n6=1\r\n7=0\r\n8=1\r\n9=1\r\n10=0\r\n"
    "DS1=C:\\kvbuilder\\old-license.txt\r\nDS2=\r\nDS3=kept\r\nDS4=\r\nDS5=\r\nUSER1=1\r\nCOMPLETE1=0\r\n"
    "COMPLETE2=1\r\nCOMPLETE3=0\r\nCOMPLETE4=1\r\nCOMPLETE5=0\r\nCOMPLETE6=0\r\n";
// TOTAL gives the number of entries, and the entries are numbered from 0. The PR names are what
// the compact installation dialog lists, in this order.
const char kTwoFiles[] =
    "[FILES]\r\nTOTAL=2\r\nPR0=tally.exe\r\nPA0=C:\\src\\tally.exe\r\nON0=Program Files\\\r\n"
    "PR1=README.TXT\r\nPA1=C:\\src\\README.TXT\r\nON1=Program Files\\\r\n";

// A 24-bit bitmap file of the given size.
void writeBitmap(const std::string& path, int width, int height) {
    // A failed ASSERT returns from this helper only. The test is marked as failed, but the caller
    // carries on with its next line.
    ASSERT_TRUE(writeBytes(path, solidBitmap(width, height, RGB(0x80, 0x80, 0x80))));
}

// Works on the dialog boxes page, where the selected list row decides which controls the page
// shows. A test moves the selection with key and then waits with shows before reading anything.
class DialogBoxesTest : public AppearanceTest {
protected:
    // Keys to the list, as the user moves through it.
    static void key(HWND list, UINT k) {
        PostMessageA(list, WM_KEYDOWN, k, 0);
        // Bits 30 and 31 mark a key that was down and is now released, as in a real WM_KEYUP. Both
        // messages are only queued, so the selection may not have moved yet when this returns.
        PostMessageA(list, WM_KEYUP, k, 0xC0000000);
    }
    static bool shows(HWND page, const std::string& t) {
        // Waiting for the row's title also waits for the queued keys. After two key presses in a
        // row, only the title of the last row needs to be checked.
        return waitUntil([&] { return text(child(page, kDbTitle)) == t; }, kStep);
    }
    // A window property can be read from another process, and the builder keeps the number of the
    // shown picture in this one. The expected numbers are 1401 plus the row index: 1401 for row 0,
    // 1402 for row 1 and 1410 for row 9. A missing property reads as 0.
    static INT_PTR picture(HWND control) { return reinterpret_cast<INT_PTR>(GetPropA(control, "kv.picture")); }
};

TEST_F(DialogBoxesTest, RowsPropertiesPreviewsAndSave) {
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\license.txt", "Terms"));
    // 200x100 matches neither 161x301 nor 85x55, so this one file raises the size note both as
    // left bitmap and as banner.
    writeBitmap("C:\\kvbuilder\\wide.bmp", 200, 100);
    writeBitmap("C:\\kvbuilder\\banner.bmp", 85, 55);
    HWND main = openWalk(std::string(kTwoFiles) + kDialogSection);
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "Dialog Boxes");
    ASSERT_NE(page, nullptr);
    HWND list = child(page, kDbList);
    ASSERT_NE(list, nullptr);

    // The ten rows as loaded, Welcome selected.
    const char* const labels[] = {"Welcome Message",     "License Agreement", "Readme Information",
                                  "User Information",    "Destination Location", "Setup Type",
                                  "Select Program Folder", "Start Copying Files", "Progress Indicator",
                                  "Setup Complete"};
    // Stops the test on a wrong count, so the loop below does not read rows that are not there.
    ASSERT_EQ(listViewCount(list), 10);
    const bool ticked[] = {true, true, false, false, true, true, true, false, true, true};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(listViewText(list, i), labels[i]);
        EXPECT_EQ(listViewChecked(list, i), ticked[i]) << labels[i];
    }
    ASSERT_TRUE(shows(page, "Welcome Message Dialog"));
    EXPECT_EQ(text(child(page, kDbInformation)), "Click browse to select Left Bitmap.");
    EXPECT_TRUE(visible(child(page, kDbFile)));
    EXPECT_TRUE(visible(child(page, kDbBrowse)));
    // The rows share one page, so a control of another row still exists and is merely hidden. That
    // is why visibility is checked here and not whether the child is found.
    EXPECT_FALSE(visible(child(page, kDbRestartYes)));
    EXPECT_EQ(picture(child(page, kDbPreview)), 1401);
    // A left bitmap of another size: the note, and the path kept.
    click(child(page, kDbBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\wide.bmp"));
    // The note is a modal box that follows the file dialog. Left open, it would stand in the way
    // of the next steps.
    ASSERT_TRUE(answerMessage("Note:\nKestrova will stretch this image to fit in setup window.\nDefault resolution is: 161x301"));
    EXPECT_EQ(text(child(page, kDbFile)), "C:\\kvbuilder\\wide.bmp");

    // License: a cancelled Browse empties DS1, a chosen file fills it.
    key(list, VK_DOWN);
    ASSERT_TRUE(shows(page, "License Agreement Dialog"));
    EXPECT_EQ(text(child(page, kDbFile)), "C:\\kvbuilder\\old-license.txt");
    EXPECT_EQ(picture(child(page, kDbPreview)), 1402);
    click(child(page, kDbBrowse));
    ASSERT_TRUE(answerFileDialog(""));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kDbFile)).empty(); }, kStep));
    click(child(page, kDbBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\license.txt"));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kDbFile)) == "C:\\kvbuilder\\license.txt"; }, kStep));

    // User Information: its one choice, ticked.
    key(list, VK_DOWN);
    // Two steps from row 1 lead over Readme Information to row 3.
    key(list, VK_DOWN);
    ASSERT_TRUE(shows(page, "User Information Dialog"));
    EXPECT_TRUE(visible(child(page, kDbNameAndCompany)));
    EXPECT_TRUE(checked(child(page, kDbNameAndCompany)));
    EXPECT_FALSE(visible(child(page, kDbFile)));

    // Setup Type: the compact installation files.
    key(list, VK_DOWN);
    key(list, VK_DOWN);
    ASSERT_TRUE(shows(page, "Setup Type Dialog"));
    EXPECT_EQ(text(child(page, kDbInformation)), "There is no settings for this item.");
    click(child(page, kDbConfigureTypes));
    HWND types = waitTop(builder_.pid(), "Configure the minimal installation files...", kStep, "#32770");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(listItems(child(types, kStFiles)), (std::vector<std::string>{"tally.exe", "README.TXT"}));
    // LB_SETCURSEL sends the parent no LBN_SELCHANGE, so the Add button has to read the selection
    // from the list when it is pressed.
    SendMessageA(child(types, kStFiles), LB_SETCURSEL, 0, 0);
    click(child(types, kStAdd));
    EXPECT_TRUE(waitUntil([&] { return listItems(child(types, kStChosen)).size() == 1; }, kStep));
    click(child(types, kStAdd));  // chosen once
    SendMessageA(child(types, kStFiles), LB_SETCURSEL, 1, 0);
    click(child(types, kStAdd));
    EXPECT_TRUE(waitUntil([&] { return listItems(child(types, kStChosen)).size() == 2; }, kStep));
    // The names matter beyond the count: had the second Add of tally.exe gone through, the list
    // could pass through a size of 2 as tally.exe twice, and the wait above would accept it.
    EXPECT_EQ(listItems(child(types, kStChosen)), (std::vector<std::string>{"tally.exe", "README.TXT"}));
    // Remove asks first: No keeps the file, Yes takes it out.
    auto remove = [&](int answer) {
        // The first chosen file is selected anew on each call, so both answers are tried on
        // tally.exe.
        SendMessageA(child(types, kStChosen), LB_SETCURSEL, 0, 0);
        click(child(types, kStRemove));
        // This box has the caption "Corvantis Kestrova". answerMessage looks for "kestrova", so it
        // is not used here.
        HWND box = waitMessageBox(builder_.pid(), "Corvantis Kestrova", kStep);
        if (!box) return false;
        EXPECT_EQ(messageBoxText(box), "Are you sure ?");
        // `answer` is IDYES or IDNO, which is also the id of the button in the message box.
        click(child(box, answer));
        return waitUntil([&] { return !IsWindow(box); }, kStep);
    };
    ASSERT_TRUE(remove(IDNO));
    EXPECT_EQ(listItems(child(types, kStChosen)).size(), 2u);
    ASSERT_TRUE(remove(IDYES));
    EXPECT_TRUE(waitUntil([&] { return listItems(child(types, kStChosen)).size() == 1; }, kStep));
    EXPECT_EQ(listItems(child(types, kStChosen)), (std::vector<std::string>{"README.TXT"}));
    click(child(types, IDOK));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(types); }, kStep));

    // Select Program Folder: the project name while DS4 is empty.
    key(list, VK_DOWN);
    ASSERT_TRUE(shows(page, "Select Program Folder Dialog"));
    // The name is only a display default: DS4 is still empty in the section saved at the end.
    EXPECT_EQ(text(child(page, kDbFile)), "Walk App");
    EXPECT_FALSE(visible(child(page, kDbBrowse)));

    // Setup Complete: restart Yes greys three boxes and keeps their ticks.
    key(list, VK_END);
    ASSERT_TRUE(shows(page, "Setup Complete Dialog"));
    // Loaded from COMPLETE1=0 and COMPLETE2=1. Choosing Yes below swaps the two in the saved
    // section.
    EXPECT_TRUE(checked(child(page, kDbRestartNo)));
    EXPECT_TRUE(enabled(child(page, kDbRunProgram)));
    click(child(page, kDbRestartYes));
    EXPECT_TRUE(waitUntil([&] { return !enabled(child(page, kDbRunProgram)); }, kStep));
    EXPECT_FALSE(enabled(child(page, kDbShowReadme)));
    EXPECT_FALSE(enabled(child(page, kDbShowProgram)));
    EXPECT_TRUE(checked(child(page, kDbShowProgram)));
    EXPECT_TRUE(enabled(child(page, kDbRunReadme)));
    click(child(page, kDbRunReadme));
    // The note is expected although this project lists README.TXT, and it does not take back the
    // tick, which is saved as COMPLETE5=1.
    ASSERT_TRUE(answerMessage("To this feature work, you need to add a file called README.TXT in components and files."));
    EXPECT_TRUE(checked(child(page, kDbRunReadme)));

    // The banner: greyed while "No Banner Bitmap" is ticked; a wrong size
    // gets the note, the right size none.
    EXPECT_TRUE(checked(child(page, kDbNoBanner)));
    EXPECT_FALSE(enabled(child(page, kDbBannerFile)));
    click(child(page, kDbNoBanner));
    ASSERT_TRUE(waitUntil([&] { return enabled(child(page, kDbBannerBrowse)); }, kStep));
    click(child(page, kDbBannerBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\wide.bmp"));
    ASSERT_TRUE(answerMessage("Note:\nKestrova will stretch this image to fit in setup window.\nDefault resolution is: 85x55"));
    click(child(page, kDbBannerBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\banner.bmp"));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kDbBannerFile)) == "C:\\kvbuilder\\banner.bmp"; }, kStep));

    // Rows ticked and cleared.
    ASSERT_TRUE(listViewSetChecked(list, 0, false));
    ASSERT_TRUE(listViewSetChecked(list, 7, true));
    // Ticking rows 0 and 7 must not move the selection, so the picture is still that of row 9.
    EXPECT_EQ(picture(child(page, kDbPreview)), 1410);
    shot(main, "builder-dialog-boxes-page");

    // The full preview of the selected row; no note came for the banner.
    click(child(page, kDbFullPreview));
    HWND preview = waitTop(builder_.pid(), "Dialog Box Preview", kStep, "#32770");
    ASSERT_NE(preview, nullptr);
    // The size notes carry the caption "kestrova", so finding no such window means that
    // banner.bmp, at exactly 85x55, raised none.
    EXPECT_EQ(findTop(builder_.pid(), "kestrova", "#32770"), nullptr);
    EXPECT_EQ(picture(child(preview, 1000)), 1410);
    shot(preview, "builder-dialog-preview");
    click(child(preview, IDOK));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(preview); }, kStep));

    command(main, kSave);
    ASSERT_TRUE(answerMessage("Project saved..."));
    const std::string saved = readBytes(install("walk.psi"));
    // Changed against the loaded section are rows 0 and 7, DS1, and COMPLETE1, 2 and 5.
    // COMPLETE4=1 shows that the greyed box kept its tick through the save.
    EXPECT_EQ(section(saved, "DIALOG"),
              "[DIALOG]\r\n0=0\r\n1=1\r\n2=0\r\n3=0\r\n4=1\r\n5=1\r\n6=1\r\n7=1\r\n8=1\r\n9=1\r\n10=0\r\n"
              "DS1=C:\\kvbuilder\\license.txt\r\nDS2=\r\nDS3=kept\r\nDS4=\r\nDS5=\r\nUSER1=1\r\nCOMPLETE1=1\r\n"
              "COMPLETE2=0\r\nCOMPLETE3=0\r\nCOMPLETE4=1\r\nCOMPLETE5=1\r\nCOMPLETE6=0\r\n");
    const std::string window = section(saved, "MAINWINDOW");
    // Both pictures chosen on this page are stored in MAINWINDOW, not in DIALOG. One search for
    // the three adjacent lines checks their order as well; the other test compares the full
    // section.
    EXPECT_NE(window.find("TopImageS=0\r\nLeftImage=C:\\kvbuilder\\wide.bmp\r\nTopImage=C:\\kvbuilder\\banner.bmp\r\n"),
              std::string::npos)
        << window;
    // The loaded project had no such section. It holds the one file left after the removal, with a
    // count and numbering from 0.
    EXPECT_EQ(section(saved, "SETUPTYPE"), "[SETUPTYPE]\r\nTOTAL=1\r\nA0=README.TXT\r\n");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

TEST_F(DialogBoxesTest, PortugueseCaptionsAndTexts) {
    ASSERT_TRUE(writeBytes(install("morvane.txt"), ""));
    ASSERT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) + kMainWindowSection + kDialogSection));
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "Informa\xE7\xE3o Geral"));
    HWND page = nullptr;
    // The page is searched for by its list control, so the test needs no translated titles. Ten
    // presses are the limit, and a press that leaves the title unchanged ends the test at once.
    for (int i = 0; i < 10 && !page; ++i) {
        const std::string before = title(main);
        click(child(main, kNext));
        ASSERT_TRUE(waitUntil([&] { return title(main) != before; }, kStep));
        HWND shown = shownPage(main);
        if (shown && child(shown, kDbList)) page = shown;
    }
    ASSERT_NE(page, nullptr);
    const struct {
        int id;
        const char* caption;
    } captions[] = {{kDbRestartYes, "Sim"},         {kDbRestartNo, "N\xE3o"},        {1069, "Reiniciar"},
                    {kDbNameAndCompany, "Nome e Empresa:"}, {kDbShowReadme, "Op\xE7\xE3o para ler o arquivo readme."},
                    {kDbShowProgram, "Op\xE7\xE3o para executar o programa."}, {kDbRunProgram, "Executar o programa."},
                    {kDbRunReadme, "Executar arquivo leia-me.txt"}, {kDbConfigureTypes, "Configurar"},
                    {kDbFullPreview, "Visualizar"}, {kDbBrowse, "Procurar"}};
    // The Welcome row is selected, so several of these controls are hidden. Their captions can be
    // read all the same, which saves walking through the rows.
    for (const auto& c : captions) EXPECT_EQ(text(child(page, c.id)), c.caption) << c.id;
    // The row titles stay English in this run while the information text below is translated, so
    // each is checked in its own language.
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kDbTitle)) == "Welcome Message Dialog"; }, kStep));
    EXPECT_EQ(text(child(page, kDbInformation)), "Para selecionar o bitmap lateral, clique Procurar");
    shot(main, "builder-dialog-boxes-page-portuguese");
    command(main, kExit);
    EXPECT_TRUE(builder_.waitExit(kStep));
}

}  // namespace
}  // namespace kv::e2e
