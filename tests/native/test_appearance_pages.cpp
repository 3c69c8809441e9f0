// The appearance pages' rules: the splash window dialog's enabling, its
// opening defaults and what its OK stores; the file dialogs' filters; the
// dialog boxes page's rows, file box, notes and restart greying; the project
// save of the dialog boxes, the splash windows and the compact installation
// files.
#include <gtest/gtest.h>

#include <algorithm>

#include "builder/pages/dialog_boxes_logic.h"
#include "builder/pages/dialog_boxes_resource.h"
#include "builder/pages/main_window_page_resource.h"
#include "builder/pages/splash_dialog_logic.h"
#include "common/profile.h"
#include "common/project.h"
#include "companions/splash/splash_logic.h"
#include "fake_controls.h"
#include "sandbox_fixture.h"
#include "ui/file_filter.h"

namespace kv::test {

using project::Splash;
using pages::kSplashAfter;
using pages::kSplashBefore;
using pages::SplashGroup;
using pages::SplashMode;

namespace {

// The dialog opened on `record` as the window does it.
struct SplashDialog {
    // The record is copied first, because the field table is tied to this object's own record:
    // ok() writes there, not into the caller's Splash. For the same reason a SplashDialog should
    // not be copied. Loading puts the stored values on the page, and only then can openSplash fill
    // in defaults and set the enabling from them. fileExists = false stands for a project that has
    // not been saved yet.
    explicit SplashDialog(const Splash& r, bool fileExists = true) : record(r) {
        pages::declareSplashFields(table, record);
        table.load(page);
        pages::openSplash(page, record, fileExists);
    }
    void ok() { table.store(page); }

    Splash record;
    ui::FieldTable table;
    FakePage page;
};

// Pairs of key number and value; keys not listed keep what a new Splash holds.
Splash withKeys(std::initializer_list<std::pair<int, const char*>> keys) {
    Splash s;
    for (const auto& k : keys) s.key[k.first] = k.second;
    return s;
}

}  // namespace

// The same empty record is opened twice, and only fileExists differs: the unsaved project gets
// Bitmap Image ticked in both groups, the saved one does not. White is shown in both cases.
TEST(SplashDialog, NewProjectOpensWithBitmapImageWhiteAndZeroSeconds) {
    SplashDialog d(Splash(), false);
    for (const SplashGroup* g : {&kSplashBefore, &kSplashAfter}) {
        EXPECT_TRUE(d.page.controlChecked(g->bitmap));
        EXPECT_FALSE(d.page.controlChecked(g->animation));
        EXPECT_FALSE(d.page.controlChecked(g->used));
        EXPECT_EQ(d.page.controlText(g->closeAfter), "0");
        // An unused group: nothing in it can be edited.
        for (int id : {g->bitmap, g->animation, g->url, g->picture, g->pictureBrowse, g->sound, g->soundFile,
                       g->soundBrowse, g->cancel, g->loopAnimation, g->loopSound, g->closeAfter})
            EXPECT_FALSE(d.page.isEnabled(id)) << id;
        // The one control that must stay enabled in an unused group, since it is the way to switch
        // the group on.
        EXPECT_TRUE(d.page.isEnabled(g->used));
    }
    EXPECT_EQ(d.page.controlText(IDC_SP_COLOUR), "WHITE");

    // A saved project without SPLASH selects no picture kind.
    SplashDialog saved(Splash(), true);
    EXPECT_FALSE(saved.page.controlChecked(kSplashBefore.bitmap));
    EXPECT_EQ(saved.page.controlText(IDC_SP_COLOUR), "WHITE");
}

TEST(SplashDialog, EnablingInsideAUsedGroup) {
    // The first strings are stored values, the flags after them what the page must show. Cancel is
    // greyed only for a bitmap, Browse only for a URL, and the sound box follows the sound tick.
    // The loop box depends on the picture's name, not on its kind: a name ending in .gif, in
    // either case and also in a URL, ticks and greys it. With no kind chosen, Cancel and Browse
    // behave as for an animation.
    struct Case {
        const char* name;
        const char* bitmap;
        const char* animation;
        const char* url;
        const char* sound;
        const char* picture;
        bool cancel, browse, soundBox, loopAnimation, loopTicked;
    } const cases[] = {
        {"bitmap", "1", "0", "0", "0", "C:\\a.bmp", false, true, false, true, false},
        {"animation", "0", "1", "0", "0", "C:\\a.avi", true, true, false, true, false},
        {"url", "0", "0", "1", "0", "http://x/a.bmp", true, false, false, true, false},
        {"no kind", "0", "0", "0", "0", "", true, true, false, true, false},
        {"sound", "1", "0", "0", "1", "", false, true, true, true, false},
        {"gif", "0", "1", "0", "0", "C:\\pics\\Intro.GIF", true, true, false, false, true},
        {"gif from url", "0", "0", "1", "1", "http://x/spin.gif", true, false, true, false, true},
    };
    for (const Case& c : cases) {
        for (const SplashGroup* g : {&kSplashBefore, &kSplashAfter}) {
            // The group's own key numbers let one table serve both windows, so the seven cases
            // open fourteen dialogs.
            const Splash::Window& k = *g->keys;
            SplashDialog d(withKeys({{k.used, "1"}, {k.bitmap, c.bitmap}, {k.animation, c.animation},
                                     {k.url, c.url}, {k.sound, c.sound}, {k.picture, c.picture}}));
            EXPECT_EQ(d.page.isEnabled(g->cancel), c.cancel) << c.name;
            EXPECT_EQ(d.page.isEnabled(g->pictureBrowse), c.browse) << c.name;
            EXPECT_EQ(d.page.isEnabled(g->soundFile), c.soundBox) << c.name;
            EXPECT_EQ(d.page.isEnabled(g->soundBrowse), c.soundBox) << c.name;
            EXPECT_EQ(d.page.isEnabled(g->loopAnimation), c.loopAnimation) << c.name;
            // No loop key is stored in these records, so a tick here can only come from opening
            // the dialog.
            EXPECT_EQ(d.page.controlChecked(g->loopAnimation), c.loopTicked) << c.name;
            // Enabled in every case of a used group, including "Loop sound" while no sound is
            // chosen.
            for (int id : {g->bitmap, g->animation, g->url, g->picture, g->sound, g->loopSound, g->closeAfter})
                EXPECT_TRUE(d.page.isEnabled(id)) << c.name << " " << id;
        }
    }
}

TEST(SplashDialog, ClicksChangeTheGroupsEnabling) {
    // An unsaved project, so Bitmap Image is already ticked when the group is switched on; that is
    // why Cancel is still greyed after the first refresh.
    SplashDialog d(Splash(), false);
    const SplashGroup& g = kSplashBefore;
    d.page.setControlChecked(g.used, true);
    // FakePage only notes the tick and runs no rule. The refresh that follows a click has to be
    // called by hand after each setControlChecked, or the enabling stays as it was.
    pages::refreshSplashGroup(d.page, g);
    EXPECT_FALSE(d.page.isEnabled(g.cancel));  // Bitmap Image
    EXPECT_TRUE(d.page.isEnabled(g.pictureBrowse));

    // Internet URL in an empty group: "http://", Browse greyed, the others cleared.
    pages::splashModeChosen(d.page, g, SplashMode::Url);
    // The prefix is put only into an empty box; the second choice of the same kind below shows
    // that existing text is left alone.
    EXPECT_EQ(d.page.controlText(g.picture), "http://");
    EXPECT_FALSE(d.page.isEnabled(g.pictureBrowse));
    EXPECT_TRUE(d.page.isEnabled(g.cancel));
    EXPECT_FALSE(d.page.controlChecked(g.bitmap));
    EXPECT_TRUE(d.page.controlChecked(g.url));
    // A typed address stays when the kind is chosen again.
    d.page.setControlText(g.picture, "http://example.test/a.bmp");
    pages::splashModeChosen(d.page, g, SplashMode::Url);
    EXPECT_EQ(d.page.controlText(g.picture), "http://example.test/a.bmp");

    pages::splashModeChosen(d.page, g, SplashMode::Animation);
    EXPECT_TRUE(d.page.isEnabled(g.pictureBrowse));
    EXPECT_FALSE(d.page.controlChecked(g.url));
    // The filter follows the kind ticked at that moment. The blank before the last bar belongs to
    // the expected text; systemFilter drops it later.
    EXPECT_STREQ(pages::splashPictureFilter(d.page, g), "GIF,AVI Files (*.gif;*.avi)|*.gif;*.avi |");
    pages::splashModeChosen(d.page, g, SplashMode::Bitmap);
    EXPECT_STREQ(pages::splashPictureFilter(d.page, g), "BMP Files (*.bmp)|*.bmp|");

    // "with Sound" opens the sound box; clearing the group greys it all.
    d.page.setControlChecked(g.sound, true);
    pages::refreshSplashGroup(d.page, g);
    EXPECT_TRUE(d.page.isEnabled(g.soundFile));
    d.page.setControlChecked(g.used, false);
    pages::refreshSplashGroup(d.page, g);
    // The sound tick is still set here: an unused group overrides the ticks inside it.
    EXPECT_FALSE(d.page.isEnabled(g.soundFile));
    EXPECT_FALSE(d.page.isEnabled(g.picture));
}

TEST(SplashDialog, AGifBrowsedForTheAfterWindowLeavesTheBeforeWindowAlone) {
    // Both windows used and both set to animation: keys 1 and 3 for the before window, 6 and 8 for
    // the after window. With equal starting states, any difference below comes from the chosen
    // file.
    SplashDialog d(withKeys({{1, "1"}, {3, "1"}, {6, "1"}, {8, "1"}}));
    // Stands for the result of Browse. It fills the box and applies the GIF rule to the given
    // group only.
    pages::splashPictureChosen(d.page, kSplashAfter, "C:\\pics\\spin.gif");
    EXPECT_EQ(d.page.controlText(kSplashAfter.picture), "C:\\pics\\spin.gif");
    EXPECT_TRUE(d.page.controlChecked(kSplashAfter.loopAnimation));
    EXPECT_FALSE(d.page.isEnabled(kSplashAfter.loopAnimation));
    EXPECT_FALSE(d.page.controlChecked(kSplashBefore.loopAnimation));
    EXPECT_TRUE(d.page.isEnabled(kSplashBefore.loopAnimation));
    // A cancelled Browse empties the box, and an AVI may loop or not again.
    pages::splashPictureChosen(d.page, kSplashAfter, "");
    EXPECT_EQ(d.page.controlText(kSplashAfter.picture), "");
    EXPECT_TRUE(d.page.isEnabled(kSplashAfter.loopAnimation));
}

TEST(SplashDialog, TwoKindsStoredOnShowTheLaterOne) {
    // Keys 2 and 3 are bitmap and animation of the before window, 7 and 16 bitmap and URL of the
    // after window. Only one kind may stay ticked, and the one with the higher key wins.
    SplashDialog d(withKeys({{1, "1"}, {2, "1"}, {3, "1"}, {6, "1"}, {7, "1"}, {16, "1"}}));
    EXPECT_FALSE(d.page.controlChecked(kSplashBefore.bitmap));
    EXPECT_TRUE(d.page.controlChecked(kSplashBefore.animation));
    EXPECT_FALSE(d.page.controlChecked(kSplashAfter.bitmap));
    EXPECT_TRUE(d.page.controlChecked(kSplashAfter.url));
}

TEST(SplashDialog, OkStoresEveryControlUnderTheKeyItWasReadFrom) {
    // Every key a value of its own: each control shows its key's value.
    Splash s;
    // Flags start at "0" and the others at a text naming their own key, such as "text12", so two
    // swapped controls show up at once. Even the close-after boxes take such text, as the dialog
    // handles them as plain strings.
    for (int k = 1; k <= 23; ++k) s.key[k] = Splash::isFlagKey(k) ? "0" : "text" + std::to_string(k);
    s.key[23] = "BLACK";
    SplashDialog d(s);
    const struct {
        int id;
        int key;
    } texts[] = {{IDC_SP_BEFORE_PICTURE, 11}, {IDC_SP_BEFORE_SOUND_FILE, 12}, {IDC_SP_AFTER_PICTURE, 13},
                 {IDC_SP_AFTER_SOUND_FILE, 14}, {IDC_SP_BEFORE_CLOSE_AFTER, 21}, {IDC_SP_AFTER_CLOSE_AFTER, 22},
                 {IDC_SP_COLOUR, 23}};
    for (const auto& t : texts) EXPECT_EQ(d.page.controlText(t.id), s.key[t.key]) << t.key;

    // Each flag's control ticked alone stores "1" under its key only.
    const struct {
        int id;
        int key;
    } flags[] = {{IDC_SP_BEFORE_USED, 1},           {IDC_SP_BEFORE_BITMAP, 2},      {IDC_SP_BEFORE_ANIMATION, 3},
                 {IDC_SP_BEFORE_CANCEL, 4},         {IDC_SP_BEFORE_SOUND, 5},       {IDC_SP_AFTER_USED, 6},
                 {IDC_SP_AFTER_BITMAP, 7},          {IDC_SP_AFTER_ANIMATION, 8},    {IDC_SP_AFTER_CANCEL, 9},
                 {IDC_SP_AFTER_SOUND, 10},          {IDC_SP_BEFORE_URL, 15},        {IDC_SP_AFTER_URL, 16},
                 {IDC_SP_BEFORE_LOOP_ANIMATION, 17}, {IDC_SP_BEFORE_LOOP_SOUND, 18}, {IDC_SP_AFTER_LOOP_ANIMATION, 19},
                 {IDC_SP_AFTER_LOOP_SOUND, 20}};
    for (const auto& f : flags) {
        // A new dialog for each flag, otherwise the ticks of earlier rounds would be stored as
        // well. The tick is set directly, without splashModeChosen, so no other kind is cleared by
        // it.
        SplashDialog one(s);
        one.page.setControlChecked(f.id, true);
        one.ok();
        // Checks the other flags too: a control stored under two keys, or under its neighbour's,
        // fails here.
        for (int k = 1; k <= 20; ++k)
            if (Splash::isFlagKey(k)) EXPECT_EQ(one.record.key[k], k == f.key ? "1" : "0") << f.key << " key " << k;
    }

    // Typed texts are stored as they stand; the saved section is in key order.
    d.page.setControlText(IDC_SP_BEFORE_PICTURE, "http://example.test/intro.bmp");
    d.page.setControlText(IDC_SP_AFTER_CLOSE_AFTER, "12");
    d.page.setComboText(IDC_SP_COLOUR, "RED");
    d.ok();
    profile::Document doc;
    project::saveSplash(doc, d.record);
    // Compares the whole section, so a missing, extra or reordered key fails. The order is
    // numeric, with 2 before 10, and untouched values such as text12 and text21 come back
    // unchanged.
    EXPECT_EQ(doc.text(),
              "[SPLASH]\r\n1=0\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n6=0\r\n7=0\r\n8=0\r\n9=0\r\n10=0\r\n"
              "11=http://example.test/intro.bmp\r\n12=text12\r\n13=text13\r\n14=text14\r\n15=0\r\n16=0\r\n17=0\r\n"
              "18=0\r\n19=0\r\n20=0\r\n21=text21\r\n22=12\r\n23=RED\r\n");
}

// Follows one setting through both programs: page controls, record, saved document and then the
// reader of the splash player. It fails if the dialog and the player disagree on a key number.
TEST(SplashDialog, TheSplashPlayerReadsWhatOkStored) {
    SplashDialog d(Splash(), false);
    const SplashGroup& g = kSplashAfter;
    d.page.setControlChecked(g.used, true);
    pages::splashModeChosen(d.page, g, SplashMode::Animation);
    pages::splashPictureChosen(d.page, g, "C:\\pics\\spin.gif");
    d.page.setControlChecked(g.cancel, true);
    d.page.setControlText(g.closeAfter, "7");
    d.page.setComboText(IDC_SP_COLOUR, "BLACK");
    d.ok();
    profile::Document data;
    project::saveSplash(data, d.record);

    const splash::WindowSettings after = splash::readWindow(data, splash::When::After);
    EXPECT_TRUE(after.used);
    // Bitmap Image was ticked when the dialog opened; choosing Animation has cleared it, and the
    // cleared state is what got stored.
    EXPECT_FALSE(after.bitmap);
    EXPECT_TRUE(after.animation);
    EXPECT_FALSE(after.fromUrl);
    EXPECT_EQ(after.picture, "C:\\pics\\spin.gif");
    EXPECT_TRUE(after.cancelButton);
    // The test never ticks this box: splashPictureChosen did so for the .gif name.
    EXPECT_TRUE(after.loopAnimation);  // a GIF loops
    EXPECT_FALSE(after.sound);
    // The box holds the text "7"; the player turns it into a number.
    EXPECT_EQ(after.closeAfterSeconds, 7);
    EXPECT_EQ(after.colour, 0x000000u);
    // The before-install window was left unused, as a Bitmap Image.
    const splash::WindowSettings before = splash::readWindow(data, splash::When::Before);
    EXPECT_FALSE(before.used);
    // Nothing in this group was touched. OK stores what the page shows, so the opening defaults,
    // the bitmap tick and "0" seconds, end up in the file as well.
    EXPECT_TRUE(before.bitmap);
    EXPECT_EQ(before.closeAfterSeconds, 0);
}

TEST(FileFilter, BarsBecomeTheSystemsForm) {
    using namespace std::string_literals;
    // The expected text is a std::string with the s suffix, because a plain C string would end at
    // the first NUL and the comparison would miss the rest. When adding a case, keep in mind that
    // a digit from 0 to 7 right after \0 becomes part of the escape.
    struct Case {
        const char* bars;
        std::string system;
    } const cases[] = {
        {"Text Files (*.txt)|*.txt |", "Text Files (*.txt)\0*.txt\0\0"s},
        {"BMP Files (*.bmp)|*.bmp|", "BMP Files (*.bmp)\0*.bmp\0\0"s},
        {"GIF,AVI Files (*.gif;*.avi)|*.gif;*.avi |", "GIF,AVI Files (*.gif;*.avi)\0*.gif;*.avi\0\0"s},
        {"A|*.a|B|*.b", "A\0*.a\0B\0*.b\0\0"s},
        {"", "\0"s},
    };
    // Each bar becomes a NUL and one more NUL ends the list. A closing bar may be left out, as in
    // "A|*.a|B|*.b", and a blank before it is dropped: "*.txt |" ends as "*.txt" and two NULs. An
    // empty filter gives a single NUL.
    for (const Case& c : cases) EXPECT_EQ(ui::systemFilter(c.bars), c.system) << c.bars;
}

// Adds nothing to SandboxTest; it gives the save tests a suite name of their own.
class AppearanceSave : public SandboxTest {};

TEST_F(AppearanceSave, SplashAndSetupTypeAreWrittenOnceAProjectHasThem) {
    project::Project p;
    project::NewProject n;
    n.name = "Tally";
    project::newProjectDefaults(p, n, project::UiLanguage::English);
    profile::Document fresh;
    project::saveProjectTo(fresh, p);
    // A project that uses neither feature must not gain empty sections by being saved.
    EXPECT_FALSE(fresh.hasSection(project::kSplash));
    EXPECT_FALSE(fresh.hasSection(project::kSetupType));

    p.splash.key[1] = "1";
    p.splash.key[11] = "C:\\a.bmp";
    p.setupType.names = {"tally.exe", "readme.txt"};
    profile::Document configured;
    project::saveProjectTo(configured, p);
    EXPECT_EQ(configured.get(project::kSplash, "1"), "1");
    // Key 2 was never set: once the section is written, it carries unset flags as "0" too.
    EXPECT_EQ(configured.get(project::kSplash, "2"), "0");
    EXPECT_EQ(configured.get(project::kSplash, "11"), "C:\\a.bmp");
    // Searches the full run of lines, which fixes the order and the numbering: TOTAL is the count,
    // the names start at A0.
    EXPECT_NE(configured.text().find("[SETUPTYPE]\r\nTOTAL=2\r\nA0=tally.exe\r\nA1=readme.txt\r\n"), std::string::npos)
        << configured.text();

    // Every chosen file removed again: the section says so.
    p.setupType.names.clear();
    // Saves into the same document, which still says TOTAL=2 from the save before. An empty list
    // must overwrite that; skipping it, as for the fresh project, would leave the removed files in
    // place.
    project::saveProjectTo(configured, p);
    EXPECT_EQ(configured.get(project::kSetupType, "TOTAL"), "0");
}

}  // namespace kv::test

namespace kv::test {

using pages::kDialogRows;
using pages::kDialogRowTable;

TEST(DialogBoxesPage, TenRowsInTheirOrderWithTheirProperties) {
    // The position in this array is the row number that the page functions take. Program folder,
    // row 6, is the odd one: it has a file box but no Browse button, hence no filter.
    const struct {
        const char* label;
        const char* name;
        std::vector<int> controls;
        bool fileBox;
        const char* filter;
    } rows[kDialogRows] = {
        {"Welcome Message", "WELCOME", {IDC_DB_FILE, IDC_DB_BROWSE}, true, "BMP Files (*.bmp)|*.bmp |"},
        {"License Agreement", "LICENSE", {IDC_DB_FILE, IDC_DB_BROWSE}, true, "Text Files (*.txt)|*.txt |"},
        {"Readme Information", "README", {IDC_DB_FILE, IDC_DB_BROWSE}, true, "Text Files (*.txt)|*.txt |"},
        {"User Information", "USER", {IDC_DB_INFORMATION_TYPE, IDC_DB_NAME_AND_COMPANY}, false, nullptr},
        {"Destination Location", "DESTINATION", {}, false, nullptr},
        {"Setup Type", "SETUP", {IDC_DB_CONFIGURE_TYPES}, false, nullptr},
        {"Select Program Folder", "FOLDER", {IDC_DB_FILE}, true, nullptr},
        {"Start Copying Files", "START", {}, false, nullptr},
        {"Progress Indicator", "PROGRESS", {}, false, nullptr},
        {"Setup Complete",
         "COMPLETE",
         {IDC_DB_RESTART_LABEL, IDC_DB_RESTART_YES, IDC_DB_RESTART_NO, IDC_DB_SHOW_README_OPTION,
          IDC_DB_SHOW_PROGRAM_OPTION, IDC_DB_RUN_PROGRAM, IDC_DB_RUN_README},
         false,
         nullptr},
    };
    for (int i = 0; i < kDialogRows; ++i) {
        EXPECT_STREQ(kDialogRowTable[i].label, rows[i].label) << i;
        EXPECT_STREQ(kDialogRowTable[i].name, rows[i].name) << i;
        // If kDialogRows grows without a new entry here, the label is null and building a string
        // from it is undefined, so extend the array together with the table.
        EXPECT_EQ(pages::rowTitle(i), std::string(rows[i].label) + " Dialog");
        // Compares the order of the controls as well, not just which ones there are.
        EXPECT_EQ(pages::rowControls(i), rows[i].controls) << rows[i].label;
        EXPECT_EQ(pages::rowHasFileBox(i), rows[i].fileBox) << rows[i].label;
        if (rows[i].filter)
            EXPECT_STREQ(pages::rowBrowseFilter(i), rows[i].filter) << rows[i].label;
        else
            EXPECT_EQ(pages::rowBrowseFilter(i), nullptr) << rows[i].label;
        // Every control a row shows is one the page hides for the others.
        for (int id : rows[i].controls)
            EXPECT_NE(std::find(pages::kRowSpecificControls.begin(), pages::kRowSpecificControls.end(), id),
                      pages::kRowSpecificControls.end())
                << id;
    }
    // Row numbers just outside 0 to 9 give an empty list instead of reading past the table.
    EXPECT_TRUE(pages::rowControls(-1).empty());
    EXPECT_TRUE(pages::rowControls(kDialogRows).empty());
}

TEST(DialogBoxesPage, InformationTextsInEnglishAndPortuguese) {
    // Rows 1, 4 and 7 are not covered here. Texts are compared byte for byte, spelling included,
    // so a wording changed in the table must change here too. Accented letters are single bytes,
    // \xE7 for a c with cedilla. A hex escape swallows every hex digit after it, so split the
    // literal if a letter from a to f follows.
    const struct {
        int row;
        const char* english;
        const char* portuguese;
    } texts[] = {
        {0, "Click browse to select Left Bitmap.", "Para selecionar o bitmap lateral, clique Procurar"},
        {2, "Enter the file name of the text file to be displayed in the Readme dialog.",
         "Entre o nome do arquivo teto que sera visualizado na janela Readme"},
        {3, "Choose what type of the information the user should enter for this installation.",
         "Escolha o tipo de informa\xE7\xE3o que o usu\xE1rio deve escolher durante a instala\xE7\xE3o."},
        {5, "There is no settings for this item.", "N\xE3o \xE9 necessario configurar este item."},
        {6, "Enter the default program folder:", "Entre com a pasta padr\xE3o do programa:"},
        {8, "There is no settings for this item.", "N\xE3o \xE9 necessario configurar este item."},
        {9, "Please choose the options:", "Selecione:"},
    };
    for (const auto& t : texts) {
        EXPECT_STREQ(kDialogRowTable[t.row].english, t.english) << t.row;
        EXPECT_STREQ(kDialogRowTable[t.row].portuguese, t.portuguese) << t.row;
    }
}

TEST(DialogBoxesPage, FileBoxShowsAndEditsTheRowsField) {
    // The box shows a different field for each row: row 0 the left image, row 1 ds[0], row 2 ds[1]
    // and row 6 ds[3]. Saved names count from one, so ds[0] is DS1.
    project::Dialog d;
    d.leftImage = "C:\\art\\left.bmp";
    d.ds[0] = "C:\\docs\\license.txt";
    d.ds[1] = "C:\\docs\\readme.txt";
    d.ds[2] = "kept 3";
    d.ds[4] = "kept 5";
    EXPECT_EQ(pages::fileBoxText(d, 0, "Tally"), "C:\\art\\left.bmp");
    EXPECT_EQ(pages::fileBoxText(d, 1, "Tally"), "C:\\docs\\license.txt");
    EXPECT_EQ(pages::fileBoxText(d, 2, "Tally"), "C:\\docs\\readme.txt");
    // An empty program folder shows the project name and stays empty.
    EXPECT_EQ(pages::fileBoxText(d, 6, "Tally"), "Tally");
    // The project name is only shown in place of the empty folder; reading the box must not write
    // it into the record.
    EXPECT_EQ(d.ds[3], "");
    EXPECT_EQ(pages::fileBoxText(d, 4, "Tally"), "");

    pages::storeFileBox(d, 6, "Tally Tools");
    EXPECT_EQ(d.ds[3], "Tally Tools");
    // A stored text takes precedence over the project name.
    EXPECT_EQ(pages::fileBoxText(d, 6, "Tally"), "Tally Tools");
    pages::storeFileBox(d, 1, "");  // a cancelled Browse empties DS1
    EXPECT_EQ(d.ds[0], "");
    pages::storeFileBox(d, 0, "C:\\art\\other.bmp");
    EXPECT_EQ(d.leftImage, "C:\\art\\other.bmp");
    // 300 characters go in and 254 are kept.
    pages::storeFileBox(d, 2, std::string(300, 'r'));
    EXPECT_EQ(d.ds[1].size(), 254u);  // a path is kept as the builder reads it back
    // Rows without a box change nothing; DS3 and DS5 are only kept.
    for (int row : {3, 4, 5, 7, 8, 9, -1, 10}) pages::storeFileBox(d, row, "typed");
    // ds[2] and ds[4] were filled with marks at the start, so a row number mapped to the wrong
    // field would overwrite one of them.
    EXPECT_EQ(d.ds[2], "kept 3");
    EXPECT_EQ(d.ds[4], "kept 5");
    EXPECT_EQ(d.ds[3], "Tally Tools");
}

TEST(DialogBoxesPage, StretchNotesForOtherPictureSizes) {
    // The size named in the note is the second argument, the size expected, not that of the
    // picture.
    const std::string banner = "Note:\nKestrova will stretch this image to fit in setup window.\nDefault resolution is: 85x55";
    const std::string left = "Note:\nKestrova will stretch this image to fit in setup window.\nDefault resolution is: 161x301";
    EXPECT_EQ(pages::stretchNote({200, 100}, pages::kBannerSize), banner);
    // One differing side is enough: here only the height is off, by a single pixel.
    EXPECT_EQ(pages::stretchNote({85, 56}, pages::kBannerSize), banner);
    EXPECT_EQ(pages::stretchNote({85, 55}, pages::kBannerSize), "");
    EXPECT_EQ(pages::stretchNote({0, 0}, pages::kBannerSize), "");  // not a picture: no note
    EXPECT_EQ(pages::stretchNote({161, 300}, pages::kLeftBitmapSize), left);
    EXPECT_EQ(pages::stretchNote({161, 301}, pages::kLeftBitmapSize), "");
}

TEST(DialogBoxesPage, RestartGreysTheThreeOfferingBoxes) {
    // The Run Readme box, the last control of the Setup Complete row, is not in this list and so
    // stays usable with a restart.
    EXPECT_EQ(pages::kGreyedByRestart,
              (std::vector<int>{IDC_DB_SHOW_README_OPTION, IDC_DB_SHOW_PROGRAM_OPTION, IDC_DB_RUN_PROGRAM}));
    EXPECT_STREQ(pages::readmeNote(false),
                 "To this feature work, you need to add a file called README.TXT in components and files.");
    EXPECT_STREQ(pages::readmeNote(true),
                 "Voc\xEA precisa adicionar um arquivo chamado README.TXT em 'Componentes e Diretorios' para que este "
                 "comando funcione corretamente.");
}

TEST(DialogBoxesPage, CompactInstallationFilesAreChosenOnce) {
    project::SetupType s;
    // The result says whether the name was added. A duplicate or an empty name returns false and
    // leaves the list as it was. The order of choosing is kept, and it becomes A0, A1 and so on in
    // the project file.
    EXPECT_TRUE(pages::chooseSetupTypeFile(s, "tally.exe"));
    EXPECT_TRUE(pages::chooseSetupTypeFile(s, "readme.txt"));
    EXPECT_FALSE(pages::chooseSetupTypeFile(s, "tally.exe"));
    EXPECT_FALSE(pages::chooseSetupTypeFile(s, ""));
    EXPECT_EQ(s.names, (std::vector<std::string>{"tally.exe", "readme.txt"}));
}

// New-project defaults, then the page's ticks and restart choice, saved in
// the order the setup engines and the builder read them back.
TEST_F(AppearanceSave, DialogBoxesDefaultsAndSaveOrder) {
    project::Project p;
    project::NewProject n;
    n.name = "Tally";
    project::newProjectDefaults(p, n, project::UiLanguage::English);
    profile::Document fresh;
    project::saveDialog(fresh, p.dialog);
    // The full text of a new project's page, in this fixed order: rows 0 to 10, DS1 to DS5, USER1,
    // COMPLETE1 to COMPLETE6. Saving the dialog boxes also writes the [MAINWINDOW] images, as the
    // left image and banner belong to the same record.
    EXPECT_EQ(fresh.text(),
              "[DIALOG]\r\n0=1\r\n1=1\r\n2=0\r\n3=0\r\n4=1\r\n5=0\r\n6=1\r\n7=0\r\n8=1\r\n9=1\r\n10=0\r\n"
              "DS1=\r\nDS2=\r\nDS3=\r\nDS4=\r\nDS5=\r\nUSER1=1\r\nCOMPLETE1=0\r\nCOMPLETE2=1\r\nCOMPLETE3=0\r\n"
              "COMPLETE4=0\r\nCOMPLETE5=0\r\nCOMPLETE6=0\r\n"
              "[MAINWINDOW]\r\nTopImageS=1\r\nTopImage=\r\nLeftImage=\r\n");

    // Restart Yes with the three greyed boxes still ticked, a banner.
    p.dialog.page[9] = "0";
    p.dialog.page[2] = "1";
    // Restart is a pair of values: this turns the defaults COMPLETE1=0 and COMPLETE2=1 into 1 and
    // 0.
    p.dialog.setRestart(true);
    // The array counts from zero and the keys from one, so these are COMPLETE3, COMPLETE4 and
    // COMPLETE6. Greying does not clear a box: all three must still be saved as "1".
    p.dialog.complete[2] = p.dialog.complete[3] = p.dialog.complete[5] = "1";
    pages::storeFileBox(p.dialog, 1, "C:\\docs\\license.txt");
    // Both banner values differ from the defaults "1" and empty, so a later part of the project
    // save that put the defaults back would be noticed.
    p.dialog.topImageS = "0";
    p.dialog.topImage = "C:\\art\\banner.bmp";
    profile::Document saved;
    project::saveProjectTo(saved, p);
    EXPECT_EQ(saved.get(project::kDialog, "9"), "0");
    EXPECT_EQ(saved.get(project::kDialog, "10"), "0");
    EXPECT_EQ(saved.get(project::kDialog, "DS1"), "C:\\docs\\license.txt");
    for (const char* k : {"COMPLETE1", "COMPLETE3", "COMPLETE4", "COMPLETE6"})
        EXPECT_EQ(saved.get(project::kDialog, k), "1") << k;
    for (const char* k : {"COMPLETE2", "COMPLETE5"}) EXPECT_EQ(saved.get(project::kDialog, k), "0") << k;
    // The dialog boxes page is saved after the main window page: its images stay.
    EXPECT_EQ(saved.get(project::kMainWindow, "TopImageS"), "0");
    EXPECT_EQ(saved.get(project::kMainWindow, "TopImage"), "C:\\art\\banner.bmp");
    // The setup engine reads the rows as the page saved them.
    project::Dialog engine;
    project::loadDialog(saved, engine, project::Reader::Engine);
    // Page 2 was switched on above, while 10 kept its default "0".
    EXPECT_TRUE(engine.enginePageOn(2));
    EXPECT_FALSE(engine.enginePageOn(10));
    // engineComplete counts from one like the keys: 1 means COMPLETE1, the restart choice. Read as
    // an array index it would hit COMPLETE2, which is "0" here.
    EXPECT_TRUE(engine.engineComplete(1));
}

}  // namespace kv::test
