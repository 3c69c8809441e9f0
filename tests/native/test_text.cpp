/*
 * Checks the string, path, command line and registry key helpers, largely with tables of inputs
 * and expected results. The tests share no data and touch no files, so they can run in any order;
 * one of them sets the character locale of the process to "C" before it compares with the C
 * library. Where two helpers cover the same ground they are held against each other: folder and
 * file name must join to the path again, and the first word must equal the first of the split
 * words. The loops print the row's input or size, since all rows fail on the same source line.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <limits>

namespace kv::test {

// At most buffer - 1 characters stay, because the last place belongs to the NUL: "abcdef" into 5
// keeps 4. A buffer of 0 must give an empty string; an unsigned 0 - 1 would wrap to a huge length
// and keep everything.
TEST(Text, CutToBufferKeepsOneLessThanTheBuffer) {
    const struct {
        std::string value;
        std::size_t buffer;
        std::string kept;
    } cases[] = {
        {std::string(150, 'n'), 100, std::string(99, 'n')},  // the common 100-character buffer
        {std::string(99, 'n'), 100, std::string(99, 'n')},    // fits exactly
        {std::string(100, 'n'), 100, std::string(99, 'n')},   // one too many
        {"abcdef", 5, "abcd"},                                // the engines' page flags
        {"abc", 1, ""},                                       // room for the NUL only
        {"abc", 0, ""},
        {"", 100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str::cutToBuffer(c.value, c.buffer), c.kept) << c.value.size() << " into " << c.buffer;
}

TEST(Text, CaseAndBlanks) {
    EXPECT_EQ(str::lower("Install.LOG 1"), "install.log 1");
    EXPECT_EQ(str::upper("com1.txt"), "COM1.TXT");
    // Letters above 127 of the code page are left as they are.
    EXPECT_EQ(str::lower("\xC7\xC3O"), "\xC7\xC3o");

    // Only blanks and tabs are cut, and only at the ends. A carriage return stops the trimming, so
    // " \r x\r " keeps "\r x\r", although isSpace below counts it as space.
    const std::pair<const char*, const char*> trims[] = {
        {"  a b \t", "a b"}, {"\t\t", ""}, {"", ""}, {"x", "x"}, {" \r x\r ", "\r x\r"},
    };
    for (const auto& t : trims) EXPECT_EQ(str::trim(t.first), t.second) << '"' << t.first << '"';

    EXPECT_TRUE(str::equalsNoCase("File1.CAB", "file1.cab"));
    EXPECT_FALSE(str::equalsNoCase("file1.cab", "file1.cab "));
    EXPECT_TRUE(str::startsWithNoCase("HTTP://x", "http://"));
    // Here and with "wel" against ".wel" the text is shorter than what is looked for; the answer
    // must be false without reading beyond the text.
    EXPECT_FALSE(str::startsWithNoCase("htt", "http"));
    EXPECT_TRUE(str::startsWith("ftp.example.com", "ftp"));
    EXPECT_FALSE(str::startsWith("FTP.example.com", "ftp"));
    EXPECT_TRUE(str::endsWithNoCase("C:\\Disc\\WELCOME.Tag", ".tag"));
    EXPECT_TRUE(str::endsWithNoCase(".wel", ".wel"));
    EXPECT_FALSE(str::endsWithNoCase("wel", ".wel"));
    EXPECT_FALSE(str::endsWithNoCase("a.tag.txt", ".tag"));
}

// Digits as std::to_string writes them, at both ends of every width the
// programs pass: the 32-bit and 64-bit paths, signed and unsigned.
TEST(Text, DecimalDigitsAsTheStandardLibraryWritesThem) {
    using std::numeric_limits;
    // Zero needs its one digit; a loop that merely divides until nothing is left would write an
    // empty string.
    EXPECT_EQ(str::decimal(0), "0");
    EXPECT_EQ(str::decimal(7u), "7");
    EXPECT_EQ(str::decimal(-1), "-1");
    EXPECT_EQ(str::decimal(10), "10");
    // The smallest signed value has no positive counterpart in its own type, so negating it there
    // would overflow. The same edge is tested for 64 and 16 bits below.
    EXPECT_EQ(str::decimal(numeric_limits<int32_t>::min()), std::to_string(numeric_limits<int32_t>::min()));
    EXPECT_EQ(str::decimal(numeric_limits<int32_t>::max()), std::to_string(numeric_limits<int32_t>::max()));
    EXPECT_EQ(str::decimal(numeric_limits<uint32_t>::max()), "4294967295");
    EXPECT_EQ(str::decimal(numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(str::decimal(numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(str::decimal(uint64_t{1} << 32), "4294967296");  // just past 32 bits
    // unsigned long has 32 bits on Windows and 64 on most other 64-bit systems, so the call must
    // compile and work with either width.
    EXPECT_EQ(str::decimal(static_cast<unsigned long>(1000000)), "1000000");
    EXPECT_EQ(str::decimal(static_cast<int16_t>(-32768)), "-32768");
}

// The programs run in the "C" locale, where the C library's classes are the
// ASCII ones: every byte value, those above 127 included, must agree.
TEST(Text, CharacterClassesAreTheCLocales) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    for (int b = 0; b < 256; ++b) {
        // The C functions get the int, as they accept only unsigned char values and EOF. The
        // helpers get the char, which is negative above 127 where char is signed: 200 becomes -56.
        const char c = static_cast<char>(b);
        EXPECT_EQ(str::isDigit(c), std::isdigit(b) != 0) << b;
        EXPECT_EQ(str::isAlpha(c), std::isalpha(b) != 0) << b;
        EXPECT_EQ(str::isAlnum(c), std::isalnum(b) != 0) << b;
        EXPECT_EQ(str::isHexDigit(c), std::isxdigit(b) != 0) << b;
        EXPECT_EQ(str::isSpace(c), std::isspace(b) != 0) << b;
        EXPECT_EQ(str::lowerChar(c), static_cast<char>(std::tolower(b))) << b;
        EXPECT_EQ(str::upperChar(c), static_cast<char>(std::toupper(b))) << b;
    }
}

// The last separator of either kind is the cut, and it stays with the folder. That is why folder
// and name join to the exact path, also when one of them is empty.
TEST(Text, FileNameAndFolderCutAtEitherSeparator) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\Program Files\\App\\app.exe", "C:\\Program Files\\App\\", "app.exe"},
        {"/home/me/app.exe", "/home/me/", "app.exe"},
        {"C:\\mixed/dir\\file1.CAB", "C:\\mixed/dir\\", "file1.CAB"},
        {"C:\\dir/sub/x", "C:\\dir/sub/", "x"},
        {"readme.txt", "", "readme.txt"},
        {"C:\\App\\", "C:\\App\\", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path::folder(c.path), c.folder) << c.path;
        EXPECT_EQ(path::fileName(c.path), c.name) << c.path;
        EXPECT_EQ(path::folder(c.path) + path::fileName(c.path), c.path);
    }
    // Only the last extension goes, and a period in a folder name does not count:
    // "C:\a.b\archive.tar.gz" gives "archive.tar".
    const std::pair<const char*, const char*> titles[] = {
        {"C:\\Temp\\setup.exe", "setup"}, {"/x/kestrova-build", "kestrova-build"},
        {"C:\\a.b\\archive.tar.gz", "archive.tar"}, {"C:\\App\\", ""},
    };
    for (const auto& t : titles) EXPECT_EQ(path::title(t.first), t.second) << t.first;
}

TEST(Text, WebAddressesBeginWithHttpOrFtp) {
    const std::pair<const char*, bool> cases[] = {
        {"http://host/a.zip", true},  {"https://host/a.zip", true}, {"ftp://host/a.zip", true},
        {"httpd.conf", true},  // the rule is the prefix, as the engines read it
        {"HTTP://host/a.zip", false}, {"C:\\http\\a.zip", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(path::isWebAddress(c.first), c.second) << c.first;
}

// A quote switches quoting on or off without ending the word, so a"b c"d e gives "ab cd" and "e".
// Backslashes are kept as they are, doubled ones too, and an unclosed quote runs to the end of the
// line.
TEST(Text, CommandLineWordsAsTheRunTimeSplitsThem) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"\"C:\\Program Files\\Kestrova\\data.tag\"", {"C:\\Program Files\\Kestrova\\data.tag"}},
        {"\"C:\\My App\\freshet.exe\" extra", {"C:\\My App\\freshet.exe", "extra"}},
        {"C:\\App\\freshet.exe  \"x y\"", {"C:\\App\\freshet.exe", "x y"}},
        {"C:\\App\\freshet.exe\tx", {"C:\\App\\freshet.exe", "x"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"unterminated path", {"unterminated path"}},
        {"/S \"C:\\App\\\\install.log\" ", {"/S", "C:\\App\\\\install.log"}},
        {"  \t ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cmdline::split(c.line), c.words) << c.line;
        EXPECT_EQ(cmdline::firstWord(c.line), c.words.empty() ? std::string() : c.words[0]) << c.line;
    }
}

// The result starts right behind the program name and keeps the blank or tab that ended it, so a
// caller has to skip that itself. An unclosed quote makes the whole line the program name and
// leaves nothing.
TEST(Text, ArgumentsAfterTheProgramName) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"C:\\Program Files\\App\\unsow.exe\" /S \"C:\\App\\install.log\"", " /S \"C:\\App\\install.log\""},
        {"unsow.exe C:\\App\\install.log", " C:\\App\\install.log"},
        {"  unsow.exe\tx", "\tx"},
        {"\"C:\\no close quote x", ""},
        {"unsow.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cmdline::afterProgramName(c.first), c.second) << c.first;
        // The std::string form must agree with the pointer form above for each row.
        EXPECT_EQ(cmdline::afterProgramName(std::string(c.first)), c.second) << c.first;
    }
}

TEST(Text, UninstallKeyOfAnApplication) {
    EXPECT_EQ(regkey::uninstallKey("My App"), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\My App");
}

}  // namespace kv::test
