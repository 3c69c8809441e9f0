// A page's field table against a fake page: what it loads, stores and
// enables; and the suite's settings key.
#include <gtest/gtest.h>

#include <map>

#include "common/suite_settings.h"
#include "fake_controls.h"
#include "sandbox_fixture.h"
#include "ui/page_fields.h"

namespace kv::test {

namespace {

// declare() ties the table's rows to these fields, and store() later writes back through them, so
// a Record has to outlive the table built on it. Each test declares the record before the table,
// which destroys it after.
struct Record {
    std::string name, colour, background, mode, flag;
};

enum { kName = 1, kColour, kBackground, kBitmapMode, kAdvancedMode, kBitmapBox, kBrowse, kFlag };

// The table a page would declare: a text cut to 60, a combo, a check with
// its own on/off texts, a radio pair and a check that shares a control.
void declare(ui::FieldTable& t, Record& r) {
    // 60 is a buffer size with one place kept for the terminator, so 59 characters at most pass in
    // either direction: a name of 80 is loaded as 59, and 70 typed ones are stored as 59.
    t.text(kName, r.name, 60);
    t.combo(kColour, r.colour, 100);
    t.check(kBackground, r.background, {kColour}, "SIM", "NAO");
    // Both radios are bound to r.mode, each with the text it stands for. load() ticks the one
    // whose text equals the field, and store() writes the text of the one that is on: "1" here,
    // "0" for kAdvancedMode.
    t.radio(kBitmapMode, r.mode, "1", {kBitmapBox, kBrowse});
    t.radio(kAdvancedMode, r.mode, "0");
    // kBrowse is listed here and under kBitmapMode, so updateEnables() has to combine both owners:
    // it is enabled when both are on, not when the last row looked at is.
    t.check(kFlag, r.flag, {kBrowse});
}

}  // namespace

TEST(PageFields, LoadPutsTheRecordIntoTheControlsAndCutsToTheBuffer) {
    Record r{std::string(80, 'n'), "Blue", "SIM", "0", "1"};
    ui::FieldTable t;
    declare(t, r);
    FakePage page;
    t.load(page);
    EXPECT_EQ(page.texts[kName], std::string(59, 'n'));
    EXPECT_EQ(page.limits[kName], 59u);
    EXPECT_EQ(page.texts[kColour], "Blue");
    EXPECT_TRUE(page.checks[kBackground]);
    EXPECT_FALSE(page.checks[kBitmapMode]);
    EXPECT_TRUE(page.checks[kAdvancedMode]);
    EXPECT_TRUE(page.checks[kFlag]);
}

TEST(PageFields, StoreWritesEachKindItsWay) {
    // mode starts as "1" while the page has kAdvancedMode on, so the "0" expected below can come
    // from store() alone.
    Record r{"", "", "", "1", ""};
    ui::FieldTable t;
    declare(t, r);
    FakePage page;
    page.texts[kName] = std::string(70, 'x');
    page.texts[kColour] = "Red";
    page.checks[kBackground] = false;
    page.checks[kAdvancedMode] = true;
    page.checks[kFlag] = true;
    t.store(page);
    EXPECT_EQ(r.name, std::string(59, 'x'));
    EXPECT_EQ(r.colour, "Red");
    EXPECT_EQ(r.background, "NAO");  // the check's own "off" text
    EXPECT_EQ(r.mode, "0");          // the radio that is on
    EXPECT_EQ(r.flag, "1");
}

TEST(PageFields, ARadioGroupWithNothingOnKeepsItsValue) {
    Record r{"", "", "", "odd", ""};
    ui::FieldTable t;
    declare(t, r);
    FakePage page;
    t.load(page);  // "odd" ticks neither button
    EXPECT_FALSE(page.checks[kBitmapMode]);
    EXPECT_FALSE(page.checks[kAdvancedMode]);
    t.store(page);
    EXPECT_EQ(r.mode, "odd");
}

TEST(PageFields, EnablingFollowsTheChecksAndRadios) {
    struct Case {
        bool background, bitmapMode, flag;
        bool colour, bitmapBox, browse;
    } cases[] = {
        {true, true, true, true, true, true},
        {false, true, true, false, true, true},
        {true, false, true, true, false, false},   // browse needs the bitmap mode too
        {true, true, false, true, true, false},    // ... and the flag
        {false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Record r;
        ui::FieldTable t;
        declare(t, r);
        FakePage page;
        // The checks are set straight on the page without load(), since updateEnables() works from
        // the page's buttons and not from the record, which is empty here.
        page.checks[kBackground] = c.background;
        page.checks[kBitmapMode] = c.bitmapMode;
        page.checks[kAdvancedMode] = !c.bitmapMode;
        page.checks[kFlag] = c.flag;
        t.updateEnables(page);
        EXPECT_EQ(page.enabled[kColour], c.colour);
        EXPECT_EQ(page.enabled[kBitmapBox], c.bitmapBox);
        EXPECT_EQ(page.enabled[kBrowse], c.browse);
        EXPECT_EQ(page.enabled.count(kName), 0u);  // a control no row lists is left alone
    }
}

TEST(PageFields, ButtonsAreTheChecksAndRadios) {
    Record r;
    ui::FieldTable t;
    declare(t, r);
    EXPECT_TRUE(t.isButton(kBackground));
    EXPECT_TRUE(t.isButton(kAdvancedMode));
    EXPECT_FALSE(t.isButton(kName));
    EXPECT_FALSE(t.isButton(kBrowse));
    // kBrowse appears in the table as a dependant of two rows but has no row of its own, so find()
    // gives null for it.
    EXPECT_EQ(t.find(kBrowse), nullptr);
}

// --- the settings key ------------------------------------------------------

class SuiteSettings : public SandboxTest {};

TEST_F(SuiteSettings, MissingKeyReadsEmptyAndIsNeverCreated) {
    EXPECT_EQ(settings::read(settings::kPath), "");
    EXPECT_FALSE(settings::write(settings::kFastLoad, "ON"));
    EXPECT_FALSE(settings::keyExists());
    std::string v;
    EXPECT_FALSE(platform().regRead(RegRoot::LocalMachine, settings::kKey, settings::kFastLoad, v));
}

TEST_F(SuiteSettings, ExistingKeyIsReadAndWritten) {
    // The key is made through the platform, because settings::write() refuses when it is missing.
    ASSERT_TRUE(platform().regWrite(RegRoot::LocalMachine, settings::kKey, settings::kPath, "C:\\Kestrova"));
    EXPECT_EQ(settings::read(settings::kPath), "C:\\Kestrova");
    EXPECT_TRUE(settings::write(settings::kFirstTime, "OK"));
    EXPECT_EQ(settings::read(settings::kFirstTime), "OK");
    EXPECT_TRUE(settings::write(settings::kFirstTime, ""));
    EXPECT_EQ(settings::read(settings::kFirstTime), "");
}

TEST_F(SuiteSettings, OutputRootDefault) {
    EXPECT_EQ(settings::defaultOutputRoot("C:\\Users\\me\\Documents"), "C:\\Users\\me\\Documents\\My Setups");
    EXPECT_EQ(settings::defaultOutputRoot(""), "c:\\My Setups");

    ASSERT_TRUE(platform().regCreateKey(RegRoot::LocalMachine, settings::kKey));
    // With the key present but no path stored, outputRoot() works out the default, stores it under
    // kPathSetup and creates the folder. settings::write() needs the key to exist, hence the
    // regCreateKey above.
    const std::string root = settings::outputRoot();
    EXPECT_EQ(root, settings::defaultOutputRoot(platform().specialFolder(5)));
    EXPECT_EQ(settings::read(settings::kPathSetup), root);
    EXPECT_TRUE(platform().folderExists(root));

    ASSERT_TRUE(settings::write(settings::kPathSetup, "D:\\Out"));
    EXPECT_EQ(settings::outputRoot(), "D:\\Out");
    EXPECT_FALSE(platform().folderExists("D:\\Out"));  // a set root is taken as it stands
}

}  // namespace kv::test
