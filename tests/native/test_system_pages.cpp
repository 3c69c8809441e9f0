// The rules of the registry, file extensions and custom actions pages.
#include <gtest/gtest.h>

#include "builder/pages/system_pages_logic.h"

namespace kv::pages {
namespace {

// The third field is the installed path, which ends with a backslash even though it names a file.
// Two entries lie under a known root and have a plain file name; the "+" entry, the web address
// and the one under Nowhere are those the offered list must leave out.
project::Files sampleFiles() {
    project::Files f;
    f.add({"hello.exe", "C:\\src\\hello.exe", "Program Files\\Acme\\Hello\\hello.exe\\"});
    f.add({"+", "+", "Program Files\\Acme\\Hello\\+\\"});
    f.add({"http://h/x.zip", "http://h/x.zip", "Program Files\\Acme\\Hello\\http://h/x.zip\\"});
    f.add({"tool.exe", "C:\\src\\tool.exe", "Windows Directory\\tool.exe\\"});
    f.add({"stray.exe", "C:\\src\\stray.exe", "Nowhere\\stray.exe\\"});
    return f;
}

TEST(SystemPages, OfferedFilesAreTheInstallableOnes) {
    // The nodes keep the order in which the files were added and lose the closing backslash.
    EXPECT_EQ(projectFileNodes(sampleFiles()),
              (std::vector<std::string>{"Program Files\\Acme\\Hello\\hello.exe", "Windows Directory\\tool.exe"}));
}

// A project file matches with or without its closing backslash. A specifier counts only at the
// very start, so "x<Install Dir>\a.exe" fails, as does an ordinary absolute path.
TEST(SystemPages, AProgramIsAProjectFileOrBeginsWithASpecifier) {
    const project::Files files = sampleFiles();
    struct Case {
        const char* program;
        bool accepted;
    } cases[] = {
        {"Program Files\\Acme\\Hello\\hello.exe", true},
        {"Program Files\\Acme\\Hello\\hello.exe\\", true},
        {"<Windows Directory>\\notepad.exe", true},
        {"<Install Dir>\\hello.exe", true},
        {"C:\\Windows\\notepad.exe", false},
        {"notepad.exe", false},
        {"Nowhere\\stray.exe", false},
        {"x<Install Dir>\\a.exe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(programAccepted(c.program, files), c.accepted) << c.program;
}

TEST(SystemPages, EveryRefusalHasItsMessageInBothLanguages) {
    using F = project::EntryFault;
    // This list is written by hand: a new fault value goes untested until it is added here.
    for (F f : {F::BadRoot, F::EmptyKey, F::BadKey, F::BadType, F::NotANumber, F::TooLong, F::EmptyExtension,
                F::BadExtension, F::EmptyTypeName, F::EmptyProgram, F::BadWhen}) {
        EXPECT_STRNE(faultMessage(f, false), "") << static_cast<int>(f);
        EXPECT_STRNE(faultMessage(f, true), "") << static_cast<int>(f);
        // Equal texts would mean that one language shows the other's message.
        EXPECT_STRNE(faultMessage(f, true), faultMessage(f, false)) << static_cast<int>(f);
    }
    EXPECT_STREQ(faultMessage(F::None, false), "");
}

}  // namespace
}  // namespace kv::pages
