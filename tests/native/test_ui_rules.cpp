// The folder chooser's rules for a typed path, its folder creation and
// texts; the link control's failure texts and its fallback command.
#include <gtest/gtest.h>

#include "sandbox_fixture.h"
#include "ui/folder_path.h"
#include "ui/link_failure.h"

namespace kv::test {

// The verdict rests on the text alone, as no folder is created first. A path needs a letter, a
// colon and a backslash; each name after that must be non-empty, may not begin or end with a blank
// or a period, and may not hold a tab or a character Windows reserves.
TEST(FolderPath, TypedPathsThatAreValidOrNot) {
    struct Case {
        const char* path;
        bool valid;
    } cases[] = {
        {"C:\\", true},
        {"c:\\Program Files\\My App", true},
        {"D:\\a\\b\\c", true},
        {"C:\\My App.", false},       // a name ending with a period
        {"C:\\My App", true},
        {"C:\\ leading", false},      // a name beginning with a blank
        {"C:\\trailing \\x", false},
        {"C:\\tab\t", false},
        {"C:\\.hidden", false},
        {"C:\\a\\\\b", false},        // an empty name
        {"C:\\a\\", false},           // a trailing backslash other than the root
        {"C:", false},
        {"C:a", false},
        {"1:\\a", false},
        {"\\\\server\\share", false},
        {"", false},
        {"C:\\a\"b", false},
        {"C:\\a*b", false},
        {"C:\\a/b", false},
        {"C:\\a:b", false},
        {"C:\\a<b", false},
        {"C:\\a>b", false},
        {"C:\\a?b", false},
        {"C:\\a|b", false},
        {"C:\\a.b\\c d", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::isValidFolderPath(c.path), c.valid) << c.path;
}

// Parents come before children, so creating the levels in this order works. The drive itself is no
// level, which leaves nothing for "C:\".
TEST(FolderPath, LevelsFromTheDriveDown) {
    EXPECT_EQ(ui::folderLevels("C:\\a\\b\\c"), (std::vector<std::string>{"C:\\a", "C:\\a\\b", "C:\\a\\b\\c"}));
    EXPECT_EQ(ui::folderLevels("C:\\a"), (std::vector<std::string>{"C:\\a"}));
    EXPECT_TRUE(ui::folderLevels("C:\\").empty());
}

TEST(FolderPath, QuestionTexts) {
    EXPECT_EQ(ui::invalidFolderText("C:\\x."), "The folder:\n\nC:\\x.\n\nis invalid. Please reenter.");
    EXPECT_EQ(ui::missingFolderText("C:\\x"),
              "The folder:\n\nC:\\x\n\ndoes not exist. Do you want the folder to be created?");
    EXPECT_EQ(ui::cannotCreateFolderText("C:\\x"), "The folder:\n\nC:\\x\n\ncan not be created. Please double check.");
    // This check is about the drive form only; isValidFolderPath above judges the names as well.
    EXPECT_TRUE(ui::isDrivePath("C:\\x"));
    EXPECT_FALSE(ui::isDrivePath("\\\\server\\x"));
    EXPECT_FALSE(ui::isDrivePath(""));
}

// Adds nothing to the sandbox; the class exists because TEST_F takes the suite's name from it.
class FolderCreation : public SandboxTest {};

TEST_F(FolderCreation, EachMissingLevelIsMade) {
    platform().createFolder("C:\\Apps");
    EXPECT_TRUE(ui::createFolderLevels("C:\\Apps\\New\\Deeper"));
    EXPECT_TRUE(platform().folderExists("C:\\Apps\\New"));
    EXPECT_TRUE(platform().folderExists("C:\\Apps\\New\\Deeper"));
    // A level that is already there counts as success, so the call can be repeated.
    EXPECT_TRUE(ui::createFolderLevels("C:\\Apps\\New\\Deeper"));  // all there already
}

TEST_F(FolderCreation, ALevelThatCannotBeMadeIsNamed) {
    // A file stands where a folder level should go.
    platform().createFolder("C:\\Apps");
    writeFile("C:\\Apps\\blocked", "a file");
    std::string failed;
    // The name given back is the level that failed, not the whole path that was asked for. The
    // test above leaves the pointer out, so it is optional.
    EXPECT_FALSE(ui::createFolderLevels("C:\\Apps\\blocked\\inner", &failed));
    EXPECT_EQ(failed, "C:\\Apps\\blocked");
    EXPECT_FALSE(platform().folderExists("C:\\Apps\\blocked\\inner"));
}

// The codes are the error values ShellExecute returns, which are 32 or less. A code without a text
// of its own, such as 4 or a negative one, falls through to the text that shows its number. Line
// breaks and the blank after "occurred." are part of the expected texts.
TEST(LinkFailure, TextForEachShellCode) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {4, "Unknown Error (4) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::linkFailureText(c.code), c.text) << c.code;
    EXPECT_EQ(ui::linkFailureMessage(2), "Can't open link:\n\nThe specified file was not found.");
}

// The command is cut at %1 together with a quote right before it, which would otherwise stay
// unclosed. The blank in front of the mark remains and another is put before the address, hence
// two blanks; a command without the mark gets just one.
TEST(LinkFailure, HtmCommandCutAtTheArgumentMark) {
    EXPECT_EQ(ui::htmCommandFor("\"C:\\ie\\iexplore.exe\" -nohome \"%1\"", "http://x/"),
              "\"C:\\ie\\iexplore.exe\" -nohome  http://x/");
    EXPECT_EQ(ui::htmCommandFor("C:\\browser.exe %1", "http://x/"), "C:\\browser.exe  http://x/");
    EXPECT_EQ(ui::htmCommandFor("C:\\browser.exe", "http://x/"), "C:\\browser.exe http://x/");
}

}  // namespace kv::test
