// The general information page's rules: the destination that follows the
// name and company as they are typed, the directory-specifier check and the
// executable list's filter.
#include <gtest/gtest.h>

#include "builder/pages/general_logic.h"

namespace kv::pages {
namespace {

TEST(GeneralPage, NameRebuildsTheDestinationFromThePagesCompany) {
    EXPECT_EQ(destinationForName("yourcompany", "Tally"), "<Program Files>\\yourcompany\\Tally");
    // The page's company text, not what the company box shows, is used.
    EXPECT_EQ(destinationForName("Machine Org", "Walk App"), "<Program Files>\\Machine Org\\Walk App");
    EXPECT_EQ(destinationForName("yourcompany", ""), "<Program Files>\\yourcompany\\");
}

TEST(GeneralPage, CompanyReplacesOnlyTheSecondPart) {
    struct Case {
        const char* destination;
        const char* company;
        const char* expected;
    } const cases[] = {
        {"<Program Files>\\yourcompany\\Tally", "Acme", "<Program Files>\\Acme\\Tally"},
        {"<Program Files>\\yourcompany\\Tally", "", "<Program Files>\\\\Tally"},
        {"<Windows Disk>\\Old\\Tally\\bin", "New Co", "<Windows Disk>\\New Co\\Tally\\bin"},
        {"<Program Files>\\\\Tally", "A", "<Program Files>\\A\\Tally"},
        {"C:\\Old\\", "Acme", "C:\\Acme\\"},
        // Fewer than two backslashes: the text stays and the company becomes
        // the second part.
        {"<Program Files>", "Acme", "<Program Files>\\Acme\\"},
        {"<Program Files>\\", "Acme", "<Program Files>\\Acme\\"},
        {"<Program Files>\\Tally", "Acme", "<Program Files>\\Acme\\Tally"},
        {"", "Acme", "\\Acme\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(destinationForCompany(c.destination, c.company), c.expected) << c.destination << " + " << c.company;
}

TEST(GeneralPage, TypingACompanyKeyByKeyOnAShortDestinationAppendsItOnce) {
    std::string d = "<Program Files>";
    for (const char* typed : {"A", "Ac", "Acm", "Acme"}) d = destinationForCompany(d, typed);
    EXPECT_EQ(d, "<Program Files>\\Acme\\");
    d = destinationForCompany(d, "Acm");  // a backspace
    EXPECT_EQ(d, "<Program Files>\\Acm\\");
}

TEST(GeneralPage, DestinationNeedsBothBracketsOfASpecifier) {
    struct Case {
        const char* destination;
        bool ok;
    } const cases[] = {
        {"<Program Files>\\Acme\\Tally", true}, {"<Windows Disk>", true}, {"x>\\<y", true},
        {"C:\\Tally", false}, {"<Program Files\\Tally", false}, {"Program Files>\\Tally", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasDirectorySpecifier(c.destination), c.ok) << c.destination;
}

TEST(GeneralPage, ExecutableListOffersNamesWithExeInLowerOrUpperCase) {
    struct Case {
        const char* name;
        bool offered;
    } const cases[] = {
        {"tally.exe", true}, {"SETUP.EXE", true}, {"exec-notes.txt", true}, {"my.EXE.bak", true},
        {"Tally.Exe", false}, {"readme.txt", false}, {"ex.e", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(offeredAsExecutable(c.name), c.offered) << c.name;
}

}  // namespace
}  // namespace kv::pages
