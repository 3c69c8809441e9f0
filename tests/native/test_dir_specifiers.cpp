/*
 * Checks how folder labels such as Program Files, bare or in angle brackets, become real paths. A
 * BaseFolders is filled from the sandbox's system folders, registry, environment and shell
 * folders, and the two resolvers then replace labels from it. It keeps what was read at that
 * moment, so a test that changes the sandbox must fetch again before it resolves. resolveStartup
 * knows only a few specifiers, while resolvePath also moves paths to the chosen install folder and
 * reports a group code through its last argument. The label table and replaceAll need no system
 * and are tested without the fixture.
 */
#include "common/dir_specifiers.h"
#include "sandbox_fixture.h"

namespace kv::test {

using namespace kv::dirspec;

class DirSpecTest : public SandboxTest {
protected:
    // The base class has to set up the sandbox first, because computeBaseFolders reads from it. If
    // the folders are not available, the failed ASSERT keeps the test body from running.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(computeBaseFolders(f));
    }
    // GoogleTest builds a new fixture object for each test, so changes to these folders do not
    // carry over to the next one.
    BaseFolders f;
};

TEST(DirSpecTable, GroupCodesAndNamesAreOneTable) {
    const char* words[] = {"Program Files",    "Shared DLLs",        "Windows Disk",
                           "Common Files Directory", "Windows Directory", "Favorites Folder",
                           "Documents Folder", "My Pictures Folder", "My Music Folder",
                           "Send To Folder",   "Fonts Folder",       "Install Dir"};
    // Codes run from 1 to 12 while both arrays start at 0, hence the code - 1. The order of the
    // words is therefore part of what is tested: moving one changes its code.
    for (int code = 1; code <= 12; ++code) {
        // Compares the characters; EXPECT_EQ on two C strings would compare only their addresses.
        ASSERT_STREQ(groupName(code), words[code - 1]);
        EXPECT_EQ(groupCode(words[code - 1]), code);
        EXPECT_EQ(std::string(kSpecifiers[code - 1].bracketed), "<" + std::string(words[code - 1]) + ">");
        EXPECT_EQ(kSpecifiers[code - 1].code, code);
    }
    EXPECT_EQ(groupName(0), nullptr);
    EXPECT_EQ(groupName(13), nullptr);
    EXPECT_EQ(groupCode("program files"), 0);  // exact, case-sensitive
    EXPECT_EQ(groupCode("<Program Files>"), 0);
}

TEST_F(DirSpecTest, BaseFoldersComeFromTheSystemAndTheShell) {
    EXPECT_EQ(f.windows, "C:\\WINDOWS");
    EXPECT_EQ(f.windowsDisk, "C:");
    EXPECT_EQ(f.system, "C:\\WINDOWS\\system32");
    EXPECT_EQ(f.programFiles, "C:\\Program Files");
    EXPECT_EQ(f.commonFiles, "C:\\Program Files\\Common Files");
    // Distinct texts per CSIDL, so a swapped number shows.
    const int csidl[] = {6, 46, 39, 13, 9, 20};
    for (int c : csidl) sandbox().setSpecialFolder(c, "X:\\csidl" + std::to_string(c));
    // Setting a folder in the sandbox does not touch f; only this call brings the new texts in.
    fetchSpecialFolders(f);
    EXPECT_EQ(f.favorites, "X:\\csidl6");
    EXPECT_EQ(f.documents, "X:\\csidl46");
    EXPECT_EQ(f.pictures, "X:\\csidl39");
    EXPECT_EQ(f.music, "X:\\csidl13");
    EXPECT_EQ(f.sendTo, "X:\\csidl9");
    EXPECT_EQ(f.fonts, "X:\\csidl20");
    for (int code = 6; code <= 11; ++code)
        EXPECT_EQ(f.forCode(code), "X:\\csidl" + std::to_string(csidl[code - 6])) << code;
}

TEST_F(DirSpecTest, ProgramFilesFromRegistryThenEnvironment) {
    struct Case {
        const char* name;
        const char* registry;     // nullptr: the value is missing
        const char* environment;  // PROGRAMFILES
        const char* expect;
        bool available;
    } cases[] = {
        {"registry wins over the environment", "D:\\Apps", "E:\\Env", "D:\\Apps", true},
        {"missing value: environment", nullptr, "E:\\Env", "E:\\Env", true},
        {"empty value: environment", "", "E:\\Env", "E:\\Env", true},
        {"neither: unavailable", nullptr, "", "", false},
    };
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    for (const auto& c : cases) {
        // The missing value has to be deleted, not just left unwritten, because the case before
        // may have written one: the second case would otherwise still find D:\Apps.
        if (c.registry)
            sandbox().regWrite(RegRoot::LocalMachine, key, "ProgramFilesDir", c.registry);
        else
            sandbox().regDeleteValue(RegRoot::LocalMachine, key, "ProgramFilesDir");
        sandbox().setEnvironment("PROGRAMFILES", c.environment);
        // A new object for each case, so a folder found earlier cannot hide that this case found
        // none.
        BaseFolders b;
        // The result says whether a Program Files folder was found. When it is false, the folder
        // stays empty.
        EXPECT_EQ(computeBaseFolders(b), c.available) << c.name;
        EXPECT_EQ(b.programFiles, c.expect) << c.name;
    }
    // Common Files has no second source.
    sandbox().regDeleteValue(RegRoot::LocalMachine, key, "CommonFilesDir");
    sandbox().setEnvironment("COMMONPROGRAMFILES", "E:\\Common");
    BaseFolders b;
    fetchProgramFolders(b);
    // The environment variable is set, yet the folder stays empty: for Common Files only the
    // registry value counts.
    EXPECT_EQ(b.commonFiles, "");
}

TEST_F(DirSpecTest, FoldersAreCutToTheFetchBuffer) {
    // The path has 3 + 200 = 203 characters, more than the buffer takes. One place goes to the
    // closing null, which leaves kFolderBufferSize - 1 characters. The drive is at the front and
    // survives the cut.
    sandbox().setWindowsFolder("C:\\" + std::string(200, 'w'));
    fetchSystemFolders(f);
    EXPECT_EQ(f.windows.size(), kFolderBufferSize - 1);
    EXPECT_EQ(f.windowsDisk, "C:");
}

// Every edge case of the resolvers, and the rules behind them.
TEST_F(DirSpecTest, ResolverCases) {
    enum Kind { Startup, Path };
    // For the path resolver, codeBefore is what the caller's variable holds beforehand. Values
    // other than 0 show that a text without any label leaves it alone. Start-up rows use 0 both
    // times, as that resolver takes no code.
    struct Case {
        Kind kind;
        const char* text;
        const char* install;         // path resolver: chosen install folder
        const char* defaultInstall;  // path resolver: default install folder
        int codeBefore;
        const char* expect;
        int codeAfter;
    } cases[] = {
        // start-up resolver: five specifiers, one trailing backslash
        {Startup, "<Program Files>\\MyApp\\", "", "", 0, "C:\\Program Files\\MyApp", 0},
        {Startup, "<Favorites Folder>\\MyApp", "", "", 0, "<Favorites Folder>\\MyApp", 0},
        {Startup, "<Windows Disk>\\Apps\\", "", "", 0, "C:\\Apps", 0},
        {Startup, "<Common Files Directory>\\Co", "", "", 0, "C:\\Program Files\\Common Files\\Co", 0},
        {Startup, "<Shared DLLs>\\x", "", "", 0, "C:\\WINDOWS\\system32\\x", 0},
        {Startup, "<Install Dir>\\x", "", "", 0, "<Install Dir>\\x", 0},
        {Startup, "Program Files\\MyApp", "", "", 0, "Program Files\\MyApp", 0},
        // path resolver, bare form
        {Path, "Shared DLLs\\comctl.ocx", "C:\\A", "C:\\A", 0, "C:\\WINDOWS\\system32\\comctl.ocx", 2},
        {Path, "Install Dir\\readme.txt", "C:\\A", "C:\\A", 0, "Install Dir\\readme.txt", 12},
        {Path, "Windows Disk\\boot.ini", "C:\\A", "C:\\A", 0, "C:\\boot.ini", 3},
        {Path, "Common Files Directory\\x.dll", "C:\\A", "C:\\A", 0,
         "C:\\Program Files\\Common Files\\x.dll", 4},
        {Path, "Documents Folder\\d.doc", "C:\\A", "C:\\A", 0, "C:\\Users\\Public\\Documents\\d.doc", 7},
        // the last word in code order wins, wherever it stands
        {Path, "Fonts Folder\\Program Files\\a", "C:\\A", "C:\\A", 0,
         "C:\\WINDOWS\\Fonts\\C:\\Program Files\\a", 11},
        // neither word nor specifier: unchanged less one backslash, code kept
        {Path, "readme.txt\\", "C:\\A", "C:\\A", 7, "readme.txt", 7},
        {Path, "program files\\a.exe", "C:\\A", "C:\\A", 3, "program files\\a.exe", 3},
        {Path, "", "C:\\A", "C:\\A", 5, "", 5},
        // "<" form: only bracketed specifiers replaced, bare words still set the code
        {Path, "<Install Dir>\\Shared DLLs notes.txt", "C:\\Program Files\\MyApp",
         "C:\\Program Files\\MyApp", 0, "C:\\Program Files\\MyApp\\Shared DLLs notes.txt", 2},
        {Path, "<Program Files>\\Shared DLLs\\x", "C:\\A", "C:\\A", 0,
         "C:\\Program Files\\Shared DLLs\\x", 2},
        {Path, "<Install Dir>", "C:\\A", "C:\\A", 4, "C:\\A", 4},
        {Path, "<Windows Directory>\\\\", "C:\\A", "C:\\A", 0, "C:\\WINDOWS\\", 0},
        {Path, "<My Music Folder>;<Send To Folder>", "C:\\A", "C:\\A", 0,
         "C:\\Users\\Public\\Music;C:\\Users\\user\\SendTo", 0},
        // retargeting to the chosen install folder
        {Path, "Program Files\\MyApp\\bin\\a.exe", "D:\\Tools", "C:\\Program Files\\MyApp", 0,
         "D:\\Tools\\bin\\a.exe", 1},
        {Path, "Program Files\\Other\\b.exe", "D:\\Tools", "C:\\Program Files\\MyApp", 0,
         "C:\\Program Files\\Other\\b.exe", 1},
        {Path, "<Program Files>\\MyApp\\a.ini", "D:\\Tools", "C:\\Program Files\\MyApp", 0,
         "D:\\Tools\\a.ini", 0},
        {Path, "<Install Dir>\\a.txt", "D:\\Tools", "C:\\Program Files\\MyApp", 0, "D:\\Tools\\a.txt", 0},
        // a chosen folder that contains the default one is not rewritten again
        {Path, "<Install Dir>\\a.txt", "C:\\App2", "C:\\App", 0, "C:\\App2\\a.txt", 0},
        {Path, "<Install Dir>\\a.txt", "C:\\App\\Sub", "C:\\App", 0, "C:\\App\\Sub\\a.txt", 0},
        {Path, "Program Files\\MyApp\\a.exe", "C:\\Program Files\\MyApp\\Sub",
         "C:\\Program Files\\MyApp", 0, "C:\\Program Files\\MyApp\\Sub\\a.exe", 1},
    };
    for (const auto& c : cases) {
        // Works on a copy, because the path rows write their own install folders and must not
        // affect the rows after them.
        BaseFolders b = f;
        int code = c.codeBefore;
        std::string got;
        if (c.kind == Startup) {
            got = resolveStartup(c.text, b);
        } else {
            // Both folders must be set before resolving, since the default one is what gets
            // swapped for the chosen one. Example: Program Files\MyApp\bin\a.exe first becomes
            // C:\Program Files\MyApp\bin\a.exe, and with D:\Tools chosen it ends as
            // D:\Tools\bin\a.exe.
            b.installFolder = c.install;
            b.defaultInstallFolder = c.defaultInstall;
            // The swap must not touch a path already in the chosen folder. With C:\App as default
            // and C:\App2 chosen, <Install Dir>\a.txt gives C:\App2\a.txt; replacing C:\App once
            // more would make it C:\App22\a.txt.
            got = resolvePath(c.text, b, code);
        }
        EXPECT_EQ(got, c.expect) << c.text << " (install " << c.install << ")";
        EXPECT_EQ(code, c.codeAfter) << c.text;
    }
}

TEST_F(DirSpecTest, LaterReplacementsSearchInsertedText) {
    // The Windows folder is replaced before the system folder; a Windows
    // folder whose text holds a later word has that word replaced too.
    sandbox().setWindowsFolder("D:\\Shared DLLs");
    fetchSystemFolders(f);
    int code = 0;
    // Step by step: Windows Directory\x becomes D:\Shared DLLs\x, and then the inserted Shared
    // DLLs is replaced by the system folder, which the sandbox keeps separately from the Windows
    // folder.
    EXPECT_EQ(resolvePath("Windows Directory\\x", f, code), "D:\\C:\\WINDOWS\\system32\\x");
    // The code comes from the text as it was passed in: the label that arrived with the inserted
    // folder does not count.
    EXPECT_EQ(code, 5);
    // ...but not a word that was replaced before the insertion.
    sandbox().setWindowsFolder("D:\\Program Files");
    fetchSystemFolders(f);
    // Program Files has its turn before Windows Directory, so the inserted words are no longer
    // looked for.
    EXPECT_EQ(resolvePath("Windows Directory\\x", f, code), "D:\\Program Files\\x");
}

TEST_F(DirSpecTest, StartupSetsBothInstallFolders) {
    // The closing backslash is dropped on the way. Both folders start out equal, so nothing is
    // moved until another install folder is chosen.
    setInstallFolderAtStart(f, "<Program Files>\\yourcompany\\MyApp\\");
    EXPECT_EQ(f.installFolder, "C:\\Program Files\\yourcompany\\MyApp");
    EXPECT_EQ(f.defaultInstallFolder, f.installFolder);
    EXPECT_EQ(f.forCode(12), f.installFolder);
    // Codes outside 1 to 12 give an empty text here, whereas groupName answers them with a null
    // pointer.
    EXPECT_EQ(f.forCode(0), "");
    EXPECT_EQ(f.forCode(13), "");
}

TEST(DirSpecReplace, ReplaceAllDoesNotSearchItsOwnInsertion) {
    // The search goes on behind the inserted text. If it went back to the start of it, the X just
    // put in would be found again and the loop would not end.
    EXPECT_EQ(replaceAll("aXbX", "X", "XX"), "aXXbXX");
    // An empty search text would match at every position without moving forward, so the input is
    // returned unchanged.
    EXPECT_EQ(replaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(replaceAll("AbAb", "ab", "z"), "AbAb");
}

}  // namespace kv::test
