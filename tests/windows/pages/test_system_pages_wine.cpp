// The registry, file extensions and custom actions pages under Wine, in this
// process: entries typed and added, refused ones told in a message box (a
// second thread closes each box and notes its text), a row deleted, and the
// project saved with what the lists show.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "builder/pages/system_pages.h"
#include "builder/pages/system_pages_resource.h"
#include "builder/shell/shell_logic.h"
#include "common/profile.h"
#include "common/project.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/pages/page_input.h"
#include "tests/windows/wizard/driver.h"

namespace kv::e2e {
namespace {

// BM_SETCHECK changes the box without sending the page a click notification, so a tick counts only
// because the page reads the box when Add is pressed.
void tick(HWND page, int id) { SendMessageA(GetDlgItem(page, id), BM_SETCHECK, BST_CHECKED, 0); }

// The page under test works directly on p_: what Add and Delete do there is read back from p_ with
// no save step between. Each test gets a new host window, project and box closer.
class SystemPagesWine : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = CreateWindowExA(0, "STATIC", "Kestrova pages", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                                20, 20, 540, 420, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        pages_.attach(host_);
        // A message box is modal and would hold this thread inside press() for ever, so the closer
        // has to be running before a test presses Add.
        boxes_.start();
        project::NewProject n;
        n.name = "Hello";
        n.installFolder = "C:\\Kestrova";
        project::newProjectDefaults(p_, n, project::UiLanguage::English);
        // The stored target ends in a backslash, but the pages offer it without one: the tests
        // choose "...\\hello.exe" and expect "...\\hello.exe\\" in the saved entry.
        p_.files.add({"hello.exe", "C:\\src\\hello.exe", "Program Files\\Acme\\Hello\\hello.exe\\"});
    }
    void TearDown() override {
        boxes_.stop();
        DestroyWindow(host_);
    }
    HWND show(int templateId) {
        page_ = pages::createSystemChangesPage(templateId, p_);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns a handle.
        EXPECT_TRUE(page_ && pages_.add(*page_));
        pages_.select(page_.get());
        return page_->hwnd();
    }
    void picture(const std::string& name) {
        // RDW_UPDATENOW has the windows painted before the call returns, so the picture does not
        // depend on a message loop running here.
        RedrawWindow(host_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);  // the display catches up before the picture; nothing is checked on it
        screenshot(name);
    }

    HWND host_ = nullptr;
    ui::PageHost pages_;
    std::unique_ptr<ui::Page> page_;
    MessageBoxCloser boxes_;
    project::Project p_;
};

TEST_F(SystemPagesWine, RegistryPageAddsRefusesDeletesAndSaves) {
    HWND r = show(IDD_REGISTRY_PAGE);
    HWND list = GetDlgItem(r, IDC_REG_LIST);
    choose(r, IDC_REG_ROOT, "HKLM");
    choose(r, IDC_REG_TYPE, "String");
    type(r, IDC_REG_KEY, "Software\\Acme\\Hello");
    type(r, IDC_REG_NAME, "Home");
    type(r, IDC_REG_DATA, "<Install Dir>\\data");
    tick(r, IDC_REG_WHOLE_KEY);
    press(r, IDC_REG_ADD);
    EXPECT_EQ(text(GetDlgItem(r, IDC_REG_KEY)), "");  // emptied for the next one

    // A DWORD that is no number, and an empty key: refused, nothing added.
    choose(r, IDC_REG_TYPE, "DWORD");
    // Root HKLM is still chosen from the first entry. A refused Add must leave the fields as they
    // are: the lines below retype only what changes, and "Level" is typed just once for three
    // presses.
    type(r, IDC_REG_KEY, "Software\\Acme\\Hello");
    type(r, IDC_REG_NAME, "Level");
    type(r, IDC_REG_DATA, "high");
    press(r, IDC_REG_ADD);
    type(r, IDC_REG_KEY, "");
    // The data is valid this time, so the empty key is the only reason left to refuse.
    type(r, IDC_REG_DATA, "0x10");
    press(r, IDC_REG_ADD);
    // take() must also empty the notes: later checks in these tests expect only the boxes shown
    // since the previous call.
    EXPECT_EQ(boxes_.take(), (std::vector<std::string>{
                                 "The data must be a number: decimal, or hexadecimal after 0x, below 4294967296.",
                                 "Please type the registry key."}));
    type(r, IDC_REG_KEY, "Software\\Acme\\Hello");
    press(r, IDC_REG_ADD);
    choose(r, IDC_REG_ROOT, "HKCU");
    choose(r, IDC_REG_TYPE, "Expandable String");
    type(r, IDC_REG_KEY, "Software\\Acme\\Doomed");
    type(r, IDC_REG_NAME, "x");
    type(r, IDC_REG_DATA, "%TEMP%");
    press(r, IDC_REG_ADD);
    // Three rows from five presses, as two were refused. This stops the test here if the count is
    // wrong, since row 2 is selected next.
    ASSERT_EQ(listViewCount(list), 3);
    picture("builder-registry-page");
    // Rows count from 0, so this is the HKCU entry added last.
    ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
    press(r, IDC_REG_DELETE);
    EXPECT_EQ(listViewCount(list), 2);
    EXPECT_EQ(listViewText(list, 1), "HKLM");
    EXPECT_TRUE(page_->changed());

    ASSERT_EQ(p_.regValues.entries.size(), 2u);
    const project::RegValue& v = p_.regValues.entries[1];
    // The number is kept as typed, 0x10 and not 16. The whole-key box was ticked for the first
    // entry and never cleared by the test, so the 0 shows that Add cleared it.
    EXPECT_EQ(v.type + "|" + v.name + "|" + v.data + "|" + v.wholeKey, "DWORD|Level|0x10|0");
    EXPECT_EQ(p_.regValues.entries[0].wholeKey, "1");
}

TEST_F(SystemPagesWine, FileExtensionsPageOffersTheProjectFiles) {
    HWND e = show(IDD_EXTENSIONS_PAGE);
    EXPECT_EQ(SendDlgItemMessageA(e, IDC_EXT_PROGRAM, CB_GETCOUNT, 0, 0), 1);
    type(e, IDC_EXT_EXTENSION, "exe");
    type(e, IDC_EXT_TYPE, "Acme.Greeting");
    choose(e, IDC_EXT_PROGRAM, "Program Files\\Acme\\Hello\\hello.exe");
    press(e, IDC_EXT_ADD);
    ASSERT_EQ(boxes_.take().size(), 1u);  // a program's own extension is refused
    // The type name and program from the refused try are not entered again; they must still be in
    // the fields for this Add to succeed.
    type(e, IDC_EXT_EXTENSION, ".hlo");
    type(e, IDC_EXT_DESCRIPTION, "Hello greeting");
    type(e, IDC_EXT_ICON, "1");
    press(e, IDC_EXT_ADD);
    EXPECT_TRUE(boxes_.take().empty());
    ASSERT_EQ(listViewCount(GetDlgItem(e, IDC_EXT_LIST)), 1);
    picture("builder-extensions-page");
    ASSERT_EQ(p_.extensions.entries.size(), 1u);
    const project::Extension& x = p_.extensions.entries[0];
    EXPECT_EQ(x.dotted() + "|" + x.typeName + "|" + x.file + "|" + x.icon,
              ".hlo|Acme.Greeting|Program Files\\Acme\\Hello\\hello.exe\\|1");
}

TEST_F(SystemPagesWine, CustomActionsPageTakesProjectFilesAndSpecifierPaths) {
    HWND a = show(IDD_ACTIONS_PAGE);
    // A fixed path is refused, while the same program under <Windows Directory> is accepted
    // further down.
    type(a, IDC_ACT_PROGRAM, "C:\\Windows\\notepad.exe");
    press(a, IDC_ACT_ADD);
    const std::vector<std::string> told = boxes_.take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("directory specifiers"), std::string::npos) << told[0];
    choose(a, IDC_ACT_PROGRAM, "Program Files\\Acme\\Hello\\hello.exe");
    type(a, IDC_ACT_ARGUMENTS, "/setup \"<Install Dir>\"");
    tick(a, IDC_ACT_WAIT);
    tick(a, IDC_ACT_HIDDEN);
    tick(a, IDC_ACT_SILENT);
    press(a, IDC_ACT_ADD);
    type(a, IDC_ACT_PROGRAM, "<Windows Directory>\\notepad.exe");
    choose(a, IDC_ACT_WHEN, "On Finish");
    press(a, IDC_ACT_ADD);
    EXPECT_TRUE(boxes_.take().empty());
    ASSERT_EQ(listViewCount(GetDlgItem(a, IDC_ACT_LIST)), 2);
    picture("builder-actions-page");

    profile::Document d;
    project::saveProjectTo(d, p_);
    EXPECT_EQ(d.get(project::kActions, "TOTAL"), "2");
    EXPECT_EQ(d.get(project::kActions, "P0", 300), "Program Files\\Acme\\Hello\\hello.exe\\");
    // Entries are numbered from 0. The three values joined give "111", one for each box ticked
    // before the first Add.
    EXPECT_EQ(d.get(project::kActions, "S0") + d.get(project::kActions, "H0") + d.get(project::kActions, "Q0"), "111");
    EXPECT_EQ(d.get(project::kActions, "W1"), "On Finish");
    // The boxes were not touched before the second Add, so "00" shows that the ticks do not carry
    // over to the next action.
    EXPECT_EQ(d.get(project::kActions, "S1") + d.get(project::kActions, "Q1"), "00");
}

// The header text of a list view's first column.
std::string firstColumn(HWND list) {
    // Starts empty, so a failed message gives "" and not stray bytes.
    char text[64] = "";
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
    return text;
}

// One page in the Portuguese interface: its list's first column, a label,
// the Add button, and what Add on the empty page says.
struct PortugueseCase {
    // The refusal may be just a part of the message, as it is searched for within the box's text;
    // column and caption must match exactly.
    int page, list;
    const char* column;
    int label;
    const char* caption;
    int add;
    const char* refusal;
};

class SystemPagesPortuguese : public SystemPagesWine, public ::testing::WithParamInterface<PortugueseCase> {
protected:
    void SetUp() override {
        SystemPagesWine::SetUp();
        // The flag is shared by the whole process. It is set before show() creates the page, and
        // TearDown clears it so that later tests get English again.
        shell::state().portuguese = true;
    }
    void TearDown() override {
        SystemPagesWine::TearDown();
        shell::state().portuguese = false;
    }
};

TEST_P(SystemPagesPortuguese, CaptionsColumnsAndRefusals) {
    const PortugueseCase& c = GetParam();
    HWND page = show(c.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(firstColumn(GetDlgItem(page, c.list)), c.column);
    char text[128] = "";
    GetDlgItemTextA(page, c.label, text, sizeof text);
    EXPECT_STREQ(text, c.caption);
    GetDlgItemTextA(page, c.add, text, sizeof text);
    EXPECT_STREQ(text, "Adicionar");
    if (c.page == IDD_ACTIONS_PAGE) picture("builder-actions-page-pt");
    press(page, c.add);
    // Nothing was filled in, so Add must stop at its first complaint: exactly one box and no row.
    const std::vector<std::string> told = boxes_.take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.refusal), std::string::npos) << told[0];
    EXPECT_EQ(listViewCount(GetDlgItem(page, c.list)), 0);
}

// Accented letters are single Windows-1252 bytes. A \x escape takes in every hexadecimal digit
// after it: "\xE3o" ends at the o, but a following a to f or digit would need the literal split in
// two.
INSTANTIATE_TEST_SUITE_P(
    Pages, SystemPagesPortuguese,
    ::testing::Values(
        PortugueseCase{IDD_REGISTRY_PAGE, IDC_REG_LIST, "Raiz", IDC_REG_KEY_LABEL, "Chave:", IDC_REG_ADD,
                       "Escolha a raiz: HKLM ou HKCU."},
        PortugueseCase{IDD_EXTENSIONS_PAGE, IDC_EXT_LIST, "Extens\xE3o", IDC_EXT_DESCRIPTION_LABEL,
                       "Descri\xE7\xE3o:", IDC_EXT_ADD, "Digite a extens\xE3o, por exemplo txt."},
        PortugueseCase{IDD_ACTIONS_PAGE, IDC_ACT_LIST, "Programa", IDC_ACT_SILENT,
                       "Rodar tamb\xE9m na instala\xE7\xE3o silenciosa", IDC_ACT_ADD, "Escolha o programa: um arquivo do projeto"}));

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The list view class must be registered before a dialog template that holds one is created,
    // or the dialog fails to open.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    // Static, so the object behind the pointer given to setPlatform lasts through all the tests.
    static kv::Win32Platform machine;
    kv::setPlatform(&machine);
    return RUN_ALL_TESTS();
}
