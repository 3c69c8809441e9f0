// The build settings page's rules: the media type table and the style
// pictures.
#include <gtest/gtest.h>

#include "builder/pages/build_settings_logic.h"
#include "sandbox_fixture.h"

namespace kv::pages {
namespace {

// Runs each type through mediaIndex before reading kMediaRows, so the lookup and the table order
// are checked together: if "DVD" led to another row, the name check would fail first. Custom is
// the one row whose size can be edited, and the two disc rows are the ones that free the compress
// box.
TEST(BuildSettingsPage, EachMediaTypeSetsTheSizeAndCompressBoxes) {
    struct Case {
        const char* type;
        bool sizeEnabled;
        const char* size;
        bool compressEnabled;
        bool compressChecked;
    } const cases[] = {
        {"Single Image", false, "", false, true}, {"Package", false, "", false, true},
        {"CD-ROM", false, "650", true, false},    {"DVD", false, "4.83", true, false},
        {"Custom", true, "100", false, true},
    };
    for (const Case& c : cases) {
        const MediaRow& r = kMediaRows[mediaIndex(c.type)];
        EXPECT_STREQ(r.name, c.type);
        EXPECT_EQ(r.sizeEnabled, c.sizeEnabled) << c.type;
        EXPECT_STREQ(r.sizeText, c.size) << c.type;
        EXPECT_EQ(r.compressEnabled, c.compressEnabled) << c.type;
        EXPECT_EQ(r.compressChecked, c.compressChecked) << c.type;
    }
}

// The match is exact: "cd-rom" in lower case and "Package " with a trailing blank both miss and
// fall back to Package.
TEST(BuildSettingsPage, AnEmptyOrUnknownMediaTypeSelectsPackage) {
    for (const char* t : {"", "Floppy", "cd-rom", "Package "}) EXPECT_STREQ(kMediaRows[mediaIndex(t)].name, "Package") << t;
}

// An empty style gets 287, the same picture as the default style.
TEST(BuildSettingsPage, StylePictures) {
    EXPECT_EQ(stylePicture("Windows 2000 Style (Default)"), 287);
    EXPECT_EQ(stylePicture("Windows 2000 Style - Wrenkit 176kb"), 287);
    EXPECT_EQ(stylePicture("Kestrova Style - Wrenkit 80kb"), 288);
    EXPECT_EQ(stylePicture("Silent Install"), 289);
    EXPECT_EQ(stylePicture(""), 287);
}

class WelcomeChoices : public test::SandboxTest {};

// The welcome project box offers the designer's projects: the .wel files of
// the install folder, by name, in order; nothing else.
TEST_F(WelcomeChoices, WelcomeProjectsOfTheInstallFolder) {
    ASSERT_TRUE(platform().createFolder("C:\\Kestrova"));
    // A folder with the right extension shows that the name alone doesn't qualify an entry.
    ASSERT_TRUE(platform().createFolder("C:\\Kestrova\\folder.wel"));
    for (const char* f : {"Zeta.wel", "alpha.WEL", "Demo.psi", "welcome.exe", ".wel", "notes.wel.txt"})
        writeFile(std::string("C:\\Kestrova\\") + f, "x");
    // Zeta stands before alpha, so the order isn't a case-blind alphabetical one. The extension
    // matches in either case, and ".wel" drops out because no name is left before it.
    EXPECT_EQ(welcomeProjects("C:\\Kestrova"), (std::vector<std::string>{"Zeta", "alpha"}));
    EXPECT_TRUE(welcomeProjects("C:\\Nowhere").empty());
}

}  // namespace
}  // namespace kv::pages
