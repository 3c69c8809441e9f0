// The text and messages, ODBC resources and update pages end to end under
// Wine: the pictures each window row shows, the machine's ODBC drivers and
// ticks that stay out of the project, and the update page's addresses,
// checksum and update client saved where freshet.exe and setup read them.
#include "tests/windows/builder/builder_fixture.h"

namespace kv::e2e {
namespace {

// Runs the real builder as a separate process and works it through window messages, the way a user
// would. Each test puts a project on disk, opens it, walks to a page by its title, reads or
// changes the controls there, and in most cases saves and exits so that the written project can be
// compared. The builder changes its windows in its own time, so steps that depend on a reaction
// wait for it instead of reading once. The project file and the registry carry state from one run
// of the builder to the next, so the order of writing, saving, exiting and reopening matters.
const int kTextWindows = 1046, kTextPreview = 1146, kTextList = 1047;
const int kOdbcList = 1062, kOdbcText = 1040;
const int kUpdateNo = 1008, kUpdateYes = 1009, kVersionUrl = 1002, kPatchUrl = 1003, kHash = 1004,
          kHashBrowse = 1005, kUpdateCheck = 1063;
const char kDriversKey[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";
// SHA-256 of "abc".
const char kAbcHash[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// GetPropA gives null for a window without the property, so "no picture" reads as 0 and never
// equals an expected number.
INT_PTR picture(HWND control) { return reinterpret_cast<INT_PTR>(GetPropA(control, "kv.picture")); }

// A list box of the builder's process: its items read as wide texts (Wine
// does not carry an ANSI list box text across processes).
std::vector<std::string> listItems(HWND list) {
    std::vector<std::string> items;
    // LB_GETCOUNT answers -1 on an error; the loop then does not run and the result is empty.
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        wchar_t buf[256] = {};
        // LB_GETTEXT is given no buffer size, so an item may have at most 255 characters. In a
        // code page of up to two bytes a character that makes 510 bytes and a terminator, which
        // fits the 512 below.
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        char narrow[512] = {};
        WideCharToMultiByte(CP_ACP, 0, buf, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.push_back(narrow);
    }
    return items;
}

// The steps shared by the tests, around the one builder process of the fixture.
class SmallPagesTest : public BuilderTest {
protected:
    // Writes walk.psi afresh on every call, so whatever an earlier save put there is lost; a test
    // that wants to see saved values again must use openProject. `extra` is appended as it is and
    // so has to be whole sections. Returns nullptr when the window or its first page does not
    // come, which callers must check.
    HWND openWalk(const std::string& extra = "") {
        EXPECT_TRUE(writeBytes(install("walk.psi"), std::string(kWalkProject) + extra));
        HWND main = openProject(install("walk.psi"), "Walk App");
        if (!main || !waitTitle(main, "General Information")) return nullptr;
        return main;
    }
    // True only once the builder's own message has appeared and been answered; the tests read the
    // project file after that, not straight after the command.
    bool save(HWND main) {
        command(main, kSave);
        return answerMessage("Project saved...");
    }
    // Waits for the process to end, so that the next run starts with nothing held over in memory.
    void exitBuilder(HWND main) {
        command(main, kExit);
        EXPECT_TRUE(builder_.waitExit(kStep));
    }
};

TEST_F(SmallPagesTest, TextAndMessagesShowsEachWindowsPictureAndChangesNothing) {
    HWND main = openWalk();
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "Text and Messages");
    ASSERT_NE(child(page, kTextWindows), nullptr);
    HWND windows = child(page, kTextWindows), preview = child(page, kTextPreview);
    // The order counts as well as the names: the picture's number is 1400 plus the row, so
    // "License Agreement" in row 2 shows 1402 and "Quit Message Box" in row 11 shows 1411.
    EXPECT_EQ(listItems(windows),
              (std::vector<std::string>{"Start Dialog", "Welcome Message", "License Agreement", "Readme Information",
                                        "User Information", "Destination Location", "Setup Type",
                                        "Select Program Folder", "Start Copying Files", "Progress Indicator",
                                        "Setup Complete", "Quit Message Box"}));
    EXPECT_EQ(SendMessageA(windows, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(picture(preview), 1400);
    for (int row : {2, 11, 9}) {
        SendMessageA(windows, LB_SETCURSEL, row, 0);
        // LB_SETCURSEL does not notify the parent as a user's click does, so the notification is
        // posted by hand. Being posted, it is handled later, hence the wait for the picture.
        PostMessageA(page, WM_COMMAND, MAKEWPARAM(kTextWindows, LBN_SELCHANGE), reinterpret_cast<LPARAM>(windows));
        EXPECT_TRUE(waitUntil([&] { return picture(preview) == 1400 + row; }, kStep)) << row;
    }
    HWND list = child(page, kTextList);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // These queries pass only numbers, no pointers, so they work on a control of another process
    // without memory shared with it.
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 50);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 400);
    shot(main, "builder-text-page");

    // The page keeps nothing: the saved project is the one a save without
    // visiting it writes.
    ASSERT_TRUE(save(main));
    const std::string saved = readBytes(install("walk.psi"));
    exitBuilder(main);
    HWND again = openWalk();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(save(again));
    // openWalk put the original project back before the second save, so the visit to the page is
    // the only difference between the two files.
    EXPECT_EQ(readBytes(install("walk.psi")), saved);
    exitBuilder(again);
}

TEST_F(SmallPagesTest, OdbcDriversOfTheMachineTickedOnlyWhileTheBuilderRuns) {
    const char* drivers[] = {"Kv Test Driver One", "Kv Test Driver Two"};
    HKEY key;
    // Opens the key if it already exists, so drivers registered before the test stay and are
    // expected in the list too.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDriversKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the terminator: nine letters and a null make 10.
    for (const char* d : drivers) RegSetValueExA(key, d, 0, REG_SZ, reinterpret_cast<const BYTE*>("Installed"), 10);
    // Every driver of the key, in enumeration order.
    std::vector<std::string> expected;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // Goes in as the buffer's size and comes back as the name's length without the null, so it
        // must be set again for each value.
        DWORD size = sizeof name;
        if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        expected.emplace_back(name, size);
    }
    RegCloseKey(key);

    HWND main = openWalk();
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "ODBC Resources");
    ASSERT_NE(child(page, kOdbcList), nullptr);
    EXPECT_EQ(text(child(page, kOdbcText)), "Check the box to each ODBC Resource you want o include in your setup.");
    HWND list = child(page, kOdbcList);
    // Has to stop the test on a mismatch, because the loop below uses the list's rows as indexes
    // into `expected`.
    ASSERT_EQ(listViewCount(list), static_cast<int>(expected.size()));
    int two = -1;
    for (int row = 0; row < listViewCount(list); ++row) {
        EXPECT_EQ(listViewText(list, row), expected[row]);
        EXPECT_FALSE(listViewChecked(list, row)) << row;
        if (expected[row] == drivers[1]) two = row;
    }
    ASSERT_GE(two, 0);
    ASSERT_TRUE(listViewSetChecked(list, two, true));
    shot(main, "builder-odbc-page");

    // Away and back: still ticked. Saved: nowhere in the project.
    click(child(main, kBack));
    // Without this wait the next walk could find the old page still showing and take it as
    // reached.
    ASSERT_TRUE(waitUntil([&] { return title(main) != "ODBC Resources"; }, kStep));
    page = nextTo(main, "ODBC Resources");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(listViewChecked(child(page, kOdbcList), two));
    ASSERT_TRUE(save(main));
    // The part common to both names, so neither the ticked nor the unticked driver may appear.
    EXPECT_EQ(readBytes(install("walk.psi")).find("Kv Test Driver"), std::string::npos);
    exitBuilder(main);

    // A new run starts without ticks; a machine without the key shows none.
    main = openWalk();
    ASSERT_NE(main, nullptr);
    page = nextTo(main, "ODBC Resources");
    ASSERT_NE(page, nullptr);
    // The key has not changed since the first run, so `two` still points at the same driver.
    EXPECT_FALSE(listViewChecked(child(page, kOdbcList), two));
    exitBuilder(main);
    // Removes the key with all its values, the drivers that were there before the test included,
    // so the expected count is 0.
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, kDriversKey);
    main = openWalk();
    ASSERT_NE(main, nullptr);
    page = nextTo(main, "ODBC Resources");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(listViewCount(child(page, kOdbcList)), 0);
    exitBuilder(main);
}

TEST_F(SmallPagesTest, UpdatePageSavesAddressesChecksumAndTheUpdateClient) {
    ASSERT_TRUE(writeBytes("C:\\kvbuilder\\patch.exe", "abc"));
    // One file entry is there beforehand, so that the update client has to be added behind it, as
    // entry 1.
    HWND main = openWalk("[FILES]\r\nTOTAL=1\r\nPR0=walk.exe\r\nPA0=C:\\src\\walk.exe\r\nON0=Program "
                         "Files\\Walkers\\Walk App\\walk.exe\\\r\n");
    ASSERT_NE(main, nullptr);
    HWND page = nextTo(main, "Freshet");
    ASSERT_NE(child(page, kUpdateYes), nullptr);
    // An existing project without the update client: not used, boxes empty
    // and greyed; the options box is always greyed.
    EXPECT_TRUE(checked(child(page, kUpdateNo)));
    EXPECT_FALSE(checked(child(page, kUpdateYes)));
    for (int id : {kVersionUrl, kPatchUrl, kHash, kHashBrowse}) {
        EXPECT_FALSE(enabled(child(page, id))) << id;
    }
    EXPECT_EQ(text(child(page, kVersionUrl)), "");
    EXPECT_FALSE(enabled(child(page, kUpdateCheck)));

    click(child(page, kUpdateYes));
    ASSERT_TRUE(waitUntil([&] { return enabled(child(page, kVersionUrl)); }, kStep));
    for (int id : {kPatchUrl, kHash, kHashBrowse}) EXPECT_TRUE(enabled(child(page, id))) << id;
    setText(child(page, kVersionUrl), "http://127.0.0.1/walk/version.txt");
    setText(child(page, kPatchUrl), "http://127.0.0.1/walk/patch.exe");

    // A checksum the update client could not use keeps the page.
    setText(child(page, kHash), "12345");
    click(child(main, kNext));
    ASSERT_TRUE(answerMessage(
        "The patch checksum must be the 64 hexadecimal digits of its SHA-256, or empty for a signed patch."));
    EXPECT_EQ(title(main), "Freshet");
    // "..." computes it from the chosen patch.
    click(child(page, kHashBrowse));
    ASSERT_TRUE(answerFileDialog("C:\\kvbuilder\\patch.exe"));
    EXPECT_TRUE(waitUntil([&] { return text(child(page, kHash)) == kAbcHash; }, kStep)) << text(child(page, kHash));
    shot(main, "builder-update-page");

    // Saved with the page still open: the values must reach the file without the page being left
    // first.
    ASSERT_TRUE(save(main));
    std::string saved = readBytes(install("walk.psi"));
    EXPECT_EQ(section(saved, "FRESHET"), std::string("[FRESHET]\r\n2=http://127.0.0.1/walk/version.txt\r\n3="
                                                     "http://127.0.0.1/walk/patch.exe\r\n4=") +
                                             kAbcHash + "\r\n5=\r\n");
    // TOTAL goes from 1 to 2, entry 0 is untouched, and the new entry is placed in the same folder
    // as walk.exe.
    EXPECT_EQ(section(saved, "FILES"), "[FILES]\r\nTOTAL=2\r\nPR0=walk.exe\r\nPA0=C:\\src\\walk.exe\r\nON0=Program "
                                       "Files\\Walkers\\Walk App\\walk.exe\\\r\nPR1=freshet.exe\r\nPA1="
                                       "C:\\kvbuilder\\Kestrova\\freshet.exe\r\nON1=Program Files\\Walkers\\Walk "
                                       "App\\freshet.exe\\\r\n");
    exitBuilder(main);

    // Opened again: the choice and the addresses as saved; "Do not use"
    // takes the update client out of the files and keeps the addresses.
    main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitTitle(main, "General Information"));
    page = nextTo(main, "Freshet");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(checked(child(page, kUpdateYes)));
    EXPECT_EQ(text(child(page, kPatchUrl)), "http://127.0.0.1/walk/patch.exe");
    click(child(page, kUpdateNo));
    ASSERT_TRUE(waitUntil([&] { return !enabled(child(page, kVersionUrl)); }, kStep));
    ASSERT_TRUE(save(main));
    saved = readBytes(install("walk.psi"));
    // One entry left (the readers take TOTAL entries; a save leaves stale keys).
    EXPECT_EQ(section(saved, "FILES").substr(0, 42), "[FILES]\r\nTOTAL=1\r\nPR0=walk.exe\r\nPA0=C:\\src");
    EXPECT_NE(section(saved, "FRESHET").find("3=http://127.0.0.1/walk/patch.exe\r\n"), std::string::npos);
    exitBuilder(main);
}

TEST_F(SmallPagesTest, PortugueseCaptions) {
    // The empty file alone brings the Portuguese captions, and it is written before the builder
    // starts.
    ASSERT_TRUE(writeBytes(install("morvane.txt"), ""));
    ASSERT_TRUE(writeBytes(install("walk.psi"), kWalkProject));
    // openWalk cannot be used here, since it waits for the English title of the first page; the
    // test waits for any page instead.
    HWND main = openProject(install("walk.psi"), "Walk App");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shownPage(main) != nullptr; }, kStep));
    HWND page = nextTo(main, "Texto e Mensagens");
    ASSERT_NE(page, nullptr);
    // Control ids repeat between pages: 1040 is this label here and the ODBC page's text further
    // down, so a control is looked up in its own page.
    EXPECT_EQ(text(child(page, 1040)), "Janelas");
    page = nextTo(main, "ODBC Resources");
    ASSERT_NE(page, nullptr);
    // Accented letters are single ANSI bytes written as hex escapes. Such an escape takes in every
    // hex digit after it, so a caption with a letter from a to f right behind one needs its
    // literal split there.
    EXPECT_EQ(text(child(page, kOdbcText)),
              "Selecione o recurso de ODBC que voc\xEA quer disponibilizar na sua instala\xE7\xE3o");
    page = nextTo(main, "Freshet");
    ASSERT_NE(page, nullptr);
    const struct {
        int id;
        const char* caption;
    } captions[] = {
        {kUpdateNo, "N\xE3o usar o Kestrova Freshet"},
        {kUpdateYes, "Usar o Kestrova Freshet"},
        {1041, "Nome da URL onde estara a vers\xE3o do software"},
        {1042, "Nome da URL onde estara o patch para download"},
    };
    for (const auto& c : captions) EXPECT_EQ(text(child(page, c.id)), c.caption) << c.id;
    EXPECT_EQ(text(child(page, 1076)).substr(0, 47), "Adiciona um programa chamado 'freshet.exe' que ");
    shot(main, "builder-update-page-portuguese");
    exitBuilder(main);
}

}  // namespace
}  // namespace kv::e2e
