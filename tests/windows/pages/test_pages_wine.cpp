// The builder's content pages under Wine, in this process: files dropped
// onto the files tree with a real HDROP (files, directories, the tree's
// empty area, 1,000 and 1,001 files), Delete Item and Rename Folder, Add
// URL, the group settings; the shortcut, environment, INI, requirements and
// registry files pages; each project saved and its sections compared with
// what the pages showed. A second thread answers the pages' questions and
// notes their message boxes, as a user would.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "builder/pages/files_page.h"
#include "builder/pages/general_page.h"
#include "builder/pages/general_resource.h"
#include "builder/pages/list_pages.h"
#include "builder/pages/pages_resource.h"
#include "builder/pages/small_pages.h"
#include "builder/shell/shell_logic.h"
#include "common/profile.h"
#include "common/project.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/pages/page_input.h"
#include "tests/windows/wizard/driver.h"

namespace kv::e2e {
namespace {

// The tests put their files below this folder and leave them there, so setup steps ignore "already
// exists" results and project files are deleted before each save. The shortcut test's table spells
// the path out in its D1 row, so a change here needs the same change there.
const std::string kRoot = "C:\\kvpages";

// Makes f0.txt up to f(files-1).txt, one byte each. The parent must exist, as CreateDirectoryA
// makes a single level. A folder left by an earlier run keeps its count, because the same names
// are written again. A failed ASSERT here returns from this helper, not from the calling test.
void makeFolderOf(const std::string& folder, int files) {
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int i = 0; i < files; ++i) ASSERT_TRUE(writeBytes(folder + "\\f" + std::to_string(i) + ".txt", "x"));
}

// Answers the pages' own dialogs and notes the text of every message box
// shown in this process, closing each with OK.
class User {
public:
    // The callback holds `this`, so stop() has to run before the object goes away; the fixture
    // does that in TearDown.
    void start() {
        boxes_.start([this](HWND dialog) { return answerDialog(dialog); });
    }
    void stop() { boxes_.stop(); }
    // One answer serves one dialog: answerDialog() erases it when used. It has to be stored before
    // the command that opens the dialog is run. A second answer for the same caption replaces one
    // still waiting.
    void answer(const std::string& caption, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[caption] = text;
    }
    // The texts of the controls of the last dialog answered with `caption`,
    // as it showed before the answer went in.
    std::vector<std::string> seen(const std::string& caption) {
        // The closer's thread fills seen_ while the test's thread reads it here.
        std::lock_guard<std::mutex> lock(mutex_);
        // A caption that was never answered gives an empty list, so a comparison fails with a
        // plain difference.
        return seen_[caption];
    }
    // The message boxes seen since the last call.
    std::vector<std::string> messages() { return boxes_.take(); }

private:
    // On the closer's thread: types the answer waiting for this dialog's
    // caption and presses OK.
    bool answerDialog(HWND w) {
        // Copied out under the lock, so that the lock is free again before the messages below go
        // to the dialog's thread.
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = answers_.find(text(w));
            // No answer waits for this caption: nothing is noted or typed, and false tells the
            // closer that the window was not handled here.
            if (found == answers_.end()) return false;
            reply = found->second;
            // Used up. Another dialog with this caption needs another answer().
            answers_.erase(found);
            std::vector<std::string>& texts = seen_[text(w)];
            texts.clear();
            // Children come in Z order, the order in which the expected lists name them, for
            // example "Nome:", "", "OK", "Cancelar". This runs before the reply is typed, which is
            // why the text box shows as "" there.
            for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(text(c));
        }
        // SendMessageA returns after the text is in the box, so the OK posted next finds it, and
        // `reply` stays alive for as long as it is read.
        SendMessageA(GetDlgItem(w, IDC_ASK_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(reply.c_str()));
        // Posted rather than sent: the closer's thread does not wait while the dialog acts on OK
        // and closes.
        PostMessageA(w, WM_COMMAND, IDOK, 0);
        return true;
    }

    MessageBoxCloser boxes_;
    // Guards the two maps below, which the test's thread and the closer's thread both use.
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    // By caption, the control texts of the latest answered dialog; a later one with the same
    // caption overwrites them.
    std::map<std::string, std::vector<std::string>> seen_;
};

// Gives each test a real top-level window, a page host attached to it and a running User. Pages
// are locals of the test body, so they are destroyed before TearDown and before pages_. That is
// why several tests end with select(nullptr): the host must not keep a page as selected once it is
// gone.
class PagesWine : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = CreateWindowExA(0, "STATIC", "Kestrova pages", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                                20, 20, 540, 420, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host_, nullptr);
        pages_.attach(host_);
        user_.start();
    }
    void TearDown() override {
        // The closer's thread stops first, then the window goes.
        user_.stop();
        DestroyWindow(host_);
    }
    // A page has to be added before it can be selected. Tests that need a page created but not yet
    // shown call add() and select() themselves.
    void show(ui::Page& page) {
        ASSERT_TRUE(pages_.add(page));
        pages_.select(&page);
    }
    void picture(const std::string& name) {
        // The test body runs no message loop of its own, so the window and its children are
        // painted at once here instead of on a later WM_PAINT.
        RedrawWindow(host_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);  // the display catches up before the picture; nothing is checked on it
        screenshot(name);
    }

    HWND host_ = nullptr;
    ui::PageHost pages_;
    User user_;
};

// --- the files tree ----------------------------------------------------------------

std::string label(HWND tree, HTREEITEM item) {
    // Zeroed, so a request that fails reads as an empty label. A label longer than the buffer
    // comes back cut.
    char buf[400] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buf;
    tv.cchTextMax = sizeof buf;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return buf;
}

// The item at "Program Files\Tool\Data" (labels from a root down).
HTREEITEM findItem(HWND tree, const std::string& path) {
    // Takes the path one label at a time among siblings, then goes down a level. For "Program
    // Files\Tool\Data" the cuts are at 13 and 18, so the labels start at 0, 14 and 19. The
    // comparison is exact and case-sensitive, and the first match among siblings wins. Null means
    // that some label is missing, which the tests use to check that an item is gone.
    HTREEITEM item = TreeView_GetRoot(tree);
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = path.find('\\', from);
        // Without a further backslash the rest of the path is the last label. Forward slashes do
        // not cut, so a URL stays one label.
        const std::string want = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        while (item && label(tree, item) != want) item = TreeView_GetNextSibling(tree, item);
        if (!item || slash == std::string::npos) return item;
        // A side effect to know about: the parents on the way stay expanded after the search,
        // which moves the items below them.
        TreeView_Expand(tree, item, TVE_EXPAND);
        // Null for a parent without children; the next turn then returns null.
        item = TreeView_GetChild(tree, item);
        from = slash + 1;
    }
}

// Drops `paths` at `pt` (the page's client coordinates) as the shell does:
// a DROPFILES block in global memory, sent as WM_DROPFILES.
void dropAt(HWND page, const std::vector<std::string>& paths, POINT pt) {
    // The header, each path with its terminator, and one more byte that closes the list. Two paths
    // of 23 characters take 24 + 24 + 1 = 49 bytes after the header.
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths) size += p.size() + 1;
    // GHND zeroes the block, and that supplies the closing empty string: the copy loop never
    // writes the last byte. The memory is movable, hence the lock before it is written.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    DROPFILES* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the first path, which is where `out` begins.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = pt;
    // FALSE means that `pt` is in client coordinates, as pointOf() and emptyArea() return them.
    drop->fNC = FALSE;
    // The paths are single-byte strings; TRUE would have them read as UTF-16.
    drop->fWide = FALSE;
    char* out = reinterpret_cast<char*>(drop + 1);
    for (const std::string& p : paths) {
        std::memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    GlobalUnlock(memory);
    // The handle goes over to the receiver, which by the WM_DROPFILES convention frees it with
    // DragFinish, so it is not freed here. The message is sent, not posted: the drop has been
    // handled when this returns and tests can check the project at once.
    SendMessageA(page, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

// The middle of a tree item's label, in the page's coordinates.
POINT pointOf(HWND page, HWND tree, HTREEITEM item) {
    RECT r = {};
    // TRUE asks for the rectangle of the text alone, so its middle lies on the label and not in
    // the space beside it. The control gives a rectangle just for an item that is not hidden under
    // a collapsed parent.
    TreeView_GetItemRect(tree, item, &r, TRUE);
    POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The rectangle is in the tree's coordinates, while a drop point is in the page's.
    MapWindowPoints(tree, page, &pt, 1);
    return pt;
}

// A point of the tree below its last item: no node.
POINT emptyArea(HWND page, HWND tree) {
    RECT r;
    GetClientRect(tree, &r);
    // Four pixels above the bottom edge. This is empty only while the expanded items end higher
    // up, so a test that opens many folders first could hit a node.
    POINT pt = {r.right / 2, r.bottom - 4};
    MapWindowPoints(tree, page, &pt, 1);
    return pt;
}

// The nodes in entry order, so comparisons check the order as well. A node is the path in the tree
// down to the file, closed by a backslash.
std::vector<std::string> nodes(const project::Project& p) {
    std::vector<std::string> out;
    for (const auto& e : p.files.entries) out.push_back(e.node);
    return out;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// One long session in which later steps depend on earlier ones: two files and a folder of three
// make five entries, the delete leaves four and the URL makes five again. The saved sections are
// compared with that end state, so a step added in between changes the indexes below.
TEST_F(PagesWine, FilesDroppedRenamedDeletedAndSavedAsShown) {
    const std::string src = kRoot + "\\drop";
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA(src.c_str(), nullptr);
    ASSERT_TRUE(writeBytes(src + "\\one.txt", "x"));
    ASSERT_TRUE(writeBytes(src + "\\two.exe", "x"));
    CreateDirectoryA((src + "\\Tool").c_str(), nullptr);
    CreateDirectoryA((src + "\\Tool\\Data").c_str(), nullptr);
    // Its name begins with "Data" on purpose: a delete that matched the bare prefix would take
    // b.txt along with a.txt.
    CreateDirectoryA((src + "\\Tool\\Database").c_str(), nullptr);
    ASSERT_TRUE(writeBytes(src + "\\Tool\\readme.txt", "x"));
    ASSERT_TRUE(writeBytes(src + "\\Tool\\Data\\a.txt", "x"));
    ASSERT_TRUE(writeBytes(src + "\\Tool\\Database\\b.txt", "x"));
    // One file above the limit of 1,000, to be refused as a whole.
    makeFolderOf(kRoot + "\\big1001", 1001);

    project::Project p;
    p.groups = project::defaultGroups();
    p.groups[1].status = "";  // Shared DLLs: filled when its root is selected
    pages::CFilesPage page(p);
    show(page);
    HWND tree = page.item(IDC_FILES_TREE);
    HTREEITEM programFiles = findItem(tree, "Program Files");
    ASSERT_NE(programFiles, nullptr);

    // Two files onto the group, then a directory with its folders.
    dropAt(page.hwnd(), {src + "\\one.txt", src + "\\two.exe"}, pointOf(page.hwnd(), tree, programFiles));
    dropAt(page.hwnd(), {src + "\\Tool"}, pointOf(page.hwnd(), tree, programFiles));
    EXPECT_EQ(nodes(p), (std::vector<std::string>{
                            "Program Files\\one.txt\\", "Program Files\\two.exe\\", "Program Files\\Tool\\readme.txt\\",
                            "Program Files\\Tool\\Data\\a.txt\\", "Program Files\\Tool\\Database\\b.txt\\"}));
    EXPECT_NE(findItem(tree, "Program Files\\Tool\\Data\\a.txt"), nullptr);
    // messages() also empties the list, so the checks that follow see just the box of their own
    // step.
    EXPECT_TRUE(user_.messages().empty());

    // A directory outside every group, and one of 1,001 files: refused whole.
    dropAt(page.hwnd(), {src + "\\Tool"}, emptyArea(page.hwnd(), tree));
    EXPECT_EQ(user_.messages(), std::vector<std::string>{"You must choose one of the directories specifiers"});
    dropAt(page.hwnd(), {kRoot + "\\big1001"}, pointOf(page.hwnd(), tree, programFiles));
    EXPECT_EQ(user_.messages(), std::vector<std::string>{"Kestrova only support 1000 files. Operation Canceled."});
    // Still 2 + 3 entries: neither refused drop left a part of itself behind.
    EXPECT_EQ(p.files.entries.size(), 5u);

    // Delete Item on Data leaves Database alone.
    TreeView_SelectItem(tree, findItem(tree, "Program Files\\Tool\\Data"));
    page.runCommand(pages::CFilesPage::kDeleteItem);
    EXPECT_EQ(findItem(tree, "Program Files\\Tool\\Data"), nullptr);
    EXPECT_NE(findItem(tree, "Program Files\\Tool\\Database\\b.txt"), nullptr);

    // Rename Folder: Tool becomes Bin through the label editor.
    TreeView_SelectItem(tree, findItem(tree, "Program Files\\Tool"));
    page.runCommand(pages::CFilesPage::kRenameFolder);
    HWND edit = TreeView_GetEditControl(tree);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "Bin");
    // FALSE keeps the typed text, as pressing Enter in the editor would; TRUE cancels the edit.
    TreeView_EndEditLabelNow(tree, FALSE);
    EXPECT_NE(findItem(tree, "Program Files\\Bin\\readme.txt"), nullptr);
    // A cancelled edit changes nothing. The control tells its parent with
    // no text; Wine's tree sends the typed text even on a cancel, so the
    // notification is sent as Windows sends it.
    HTREEITEM bin = findItem(tree, "Program Files\\Bin");
    TreeView_SelectItem(tree, bin);
    page.runCommand(pages::CFilesPage::kRenameFolder);
    ASSERT_NE(TreeView_GetEditControl(tree), nullptr);
    SetWindowTextA(TreeView_GetEditControl(tree), "Other");
    NMTVDISPINFOA cancel = {};
    cancel.hdr.hwndFrom = tree;
    cancel.hdr.idFrom = IDC_FILES_TREE;
    cancel.hdr.code = TVN_ENDLABELEDITA;
    cancel.item.hItem = bin;
    cancel.item.pszText = nullptr;
    SendMessageA(page.hwnd(), WM_NOTIFY, IDC_FILES_TREE, reinterpret_cast<LPARAM>(&cancel));
    TreeView_EndEditLabelNow(tree, TRUE);
    EXPECT_NE(findItem(tree, "Program Files\\Bin"), nullptr);
    // Deleting a.txt took out index 3, so readme.txt is still at index 2. It shows the folder name
    // from before the cancelled edit.
    EXPECT_EQ(p.files.entries[2].node, "Program Files\\Bin\\readme.txt\\");

    // Add URL: "http://" goes in front.
    TreeView_SelectItem(tree, programFiles);
    // Stored before the command runs, so that the closer's thread has it when the dialog appears.
    user_.answer("Enter URL file to install...", "example.com/pkg.zip");
    page.runCommand(pages::CFilesPage::kAddUrl);
    EXPECT_NE(findItem(tree, "Program Files\\http://example.com/pkg.zip"), nullptr);

    // The Shared DLLs root gets its defaults when selected; a typed status
    // goes into the group at once.
    TreeView_SelectItem(tree, findItem(tree, "Shared DLLs"));
    EXPECT_EQ(text(page.item(IDC_FILES_STATUS)), "Copying Shared DLLs...");
    SetWindowTextA(page.item(IDC_FILES_STATUS), "Copying the libraries...");
    // Read straight after the text is set, with no save and no page change in between.
    EXPECT_EQ(p.groups[1].status, "Copying the libraries...");
    EXPECT_EQ(p.groups[1].overwrite, "Never Overwrite");
    TreeView_SelectItem(tree, findItem(tree, "Program Files\\Bin"));
    // Bin is a folder below a group and not a group's root, so the status box is not for it.
    EXPECT_FALSE(enabled(page.item(IDC_FILES_STATUS)));
    picture("builder-files-page.bmp");

    const std::string file = kRoot + "\\files.psi";
    // Takes away the file of an earlier run, so that what is loaded below was written by this
    // save. It may not exist, hence the ignored result.
    DeleteFileA(file.c_str());
    ASSERT_TRUE(project::saveProject(file, p));
    profile::Document saved;
    ASSERT_TRUE(saved.load(file));
    // Each row is the name, the source path and the node, saved under PR, PA and ON with the
    // entry's number. The rename shows in the nodes alone: the source paths still say Tool, since
    // the files on disk did not move. The deleted a.txt has no row, and the entries after it move
    // up by one.
    const std::vector<std::vector<std::string>> want = {
        {"one.txt", src + "\\one.txt", "Program Files\\one.txt\\"},
        {"two.exe", src + "\\two.exe", "Program Files\\two.exe\\"},
        {"readme.txt", src + "\\Tool\\readme.txt", "Program Files\\Bin\\readme.txt\\"},
        {"b.txt", src + "\\Tool\\Database\\b.txt", "Program Files\\Bin\\Database\\b.txt\\"},
        {"http://example.com/pkg.zip", "http://example.com/pkg.zip", "Program Files\\http://example.com/pkg.zip\\"},
    };
    EXPECT_EQ(saved.get("FILES", "TOTAL", 100), std::to_string(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(saved.get("FILES", "PR" + n, 255), want[i][0]) << i;
        EXPECT_EQ(saved.get("FILES", "PA" + n, 255), want[i][1]) << i;
        EXPECT_EQ(saved.get("FILES", "ON" + n, 255), want[i][2]) << i;
    }
    EXPECT_EQ(saved.get("Shared DLLs", "2", 100), "Copying the libraries...");
    EXPECT_EQ(saved.get("Shared DLLs", "3", 100), "Never Overwrite");
}

// Covers the limit from below, with exactly 1,000 files. The two times are printed and not
// checked, so a slow machine does not fail the test.
TEST_F(PagesWine, AThousandFilesDropAndLoadQuickly) {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    const std::string big = kRoot + "\\big1000";
    makeFolderOf(big, 1000);

    project::Project p;
    p.groups = project::defaultGroups();
    {
        pages::CFilesPage page(p);
        show(page);
        HWND tree = page.item(IDC_FILES_TREE);
        const auto start = std::chrono::steady_clock::now();
        dropAt(page.hwnd(), {big}, pointOf(page.hwnd(), tree, findItem(tree, "Program Files")));
        const double dropMs = msSince(start);
        std::printf("drop of a 1,000-file directory: %.0f ms\n", dropMs);
        EXPECT_EQ(p.files.entries.size(), 1000u);
        EXPECT_TRUE(user_.messages().empty());
        // 11 items for the default groups, 1 for the big1000 folder and 1,000 files, 1,012 in all.
        // The count includes items under collapsed parents.
        EXPECT_EQ(TreeView_GetCount(tree), 11u + 1u + 1000u);
        // f999.txt is the last file both in the order of creation and in the order of names ('.'
        // sorts before '9', so f99.txt comes before f990.txt).
        EXPECT_EQ(p.files.entries[999].node, "Program Files\\big1000\\f999.txt\\");
        // One more single file is refused with the limit's message.
        dropAt(page.hwnd(), {big + "\\f0.txt"}, pointOf(page.hwnd(), tree, findItem(tree, "Fonts Folder")));
        EXPECT_EQ(user_.messages(), std::vector<std::string>{"Kestrova only support 1000 files. Operation Canceled."});
        EXPECT_EQ(p.files.entries.size(), 1000u);
        pages_.select(nullptr);  // the host lets go of the page before it goes
    }
    const std::string file = kRoot + "\\thousand.psi";
    DeleteFileA(file.c_str());
    ASSERT_TRUE(project::saveProject(file, p));

    // Loading: the project file read, then the files page shown.
    const auto start = std::chrono::steady_clock::now();
    // A fresh project, so that what the page shows can only come from the file.
    project::Project loaded;
    ASSERT_TRUE(project::openProject(file, loaded, project::UiLanguage::English));
    pages::CFilesPage page(loaded);
    show(page);
    const double loadMs = msSince(start);
    std::printf("loading a 1,000-file project and showing its files page: %.0f ms\n", loadMs);
    EXPECT_EQ(TreeView_GetCount(page.item(IDC_FILES_TREE)), 11u + 1u + 1000u);
    // The sources in big1000 are still on disk, so nothing counts as missing.
    EXPECT_FALSE(visible(page.item(IDC_FILES_MISSING_LABEL)));
}

TEST_F(PagesWine, AMissingFileShowsTheLegendUntilItIsDeleted) {
    project::Project p;
    p.groups = project::defaultGroups();
    // The fields are the name, the source path and the node. No test here makes the "nowhere"
    // folder, so the source cannot be found.
    p.files.add({"gone.dll", kRoot + "\\nowhere\\gone.dll", "Shared DLLs\\gone.dll\\"});
    pages::CFilesPage page(p);
    show(page);
    EXPECT_TRUE(visible(page.item(IDC_FILES_MISSING_LABEL)));
    HWND tree = page.item(IDC_FILES_TREE);
    TreeView_SelectItem(tree, findItem(tree, "Shared DLLs\\gone.dll"));
    page.runCommand(pages::CFilesPage::kDeleteItem);
    // The legend goes with the delete itself; the page is not selected again in between.
    EXPECT_FALSE(visible(page.item(IDC_FILES_MISSING_LABEL)));
    EXPECT_TRUE(p.files.entries.empty());
}

// Typing on the general information page and leaving the box, as a user
// does: the focus moves on.
void typeAndLeave(HWND page, int id, const std::string& value) {
    // Setting the text alone does not take the focus away, so the box gets the focus first and
    // then loses it to the version box. SetFocus delivers the focus messages before it returns, so
    // a test can check the result at once. `id` must not be the version box itself, or the focus
    // would never leave.
    SetFocus(GetDlgItem(page, id));
    SetDlgItemTextA(page, id, value.c_str());
    SetFocus(GetDlgItem(page, IDC_GEN_VERSION));
}

TEST_F(PagesWine, GeneralPageNameAndCompanyRenameTheApplicationFolder) {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    ASSERT_TRUE(writeBytes(kRoot + "\\tool.exe", "x"));
    project::Project p;
    project::NewProject n;
    n.name = "Tool";
    project::newProjectDefaults(p, n, project::UiLanguage::English);
    p.appInfo.company = "Acme";
    p.files.add({"tool.exe", kRoot + "\\tool.exe", "Program Files\\Acme\\Tool\\tool.exe\\"});
    // Toolbox begins with Tool: renaming the application must leave this entry alone, while
    // renaming the company must move both.
    p.files.add({"other.exe", kRoot + "\\tool.exe", "Program Files\\Acme\\Toolbox\\other.exe\\"});

    std::unique_ptr<ui::Page> general = pages::createGeneralPage(p);
    pages::CFilesPage files(p);
    ASSERT_TRUE(pages_.add(*general));
    ASSERT_TRUE(pages_.add(files));  // created, not shown yet
    pages_.select(general.get());
    HWND g = general->hwnd();
    EXPECT_EQ(text(GetDlgItem(g, IDC_GEN_COMPANY)), "Acme");

    // Before the files page was ever shown: its files move all the same.
    typeAndLeave(g, IDC_GEN_NAME, "Writer");
    EXPECT_EQ(nodes(p), (std::vector<std::string>{"Program Files\\Acme\\Writer\\tool.exe\\",
                                                  "Program Files\\Acme\\Toolbox\\other.exe\\"}));
    pages_.select(&files);
    HWND tree = files.item(IDC_FILES_TREE);
    EXPECT_NE(findItem(tree, "Program Files\\Acme\\Writer\\tool.exe"), nullptr);

    // With the tree shown: the company folder is renamed in place.
    pages_.select(general.get());
    typeAndLeave(g, IDC_GEN_COMPANY, "Zenith Labs");
    EXPECT_EQ(nodes(p), (std::vector<std::string>{"Program Files\\Zenith Labs\\Writer\\tool.exe\\",
                                                  "Program Files\\Zenith Labs\\Toolbox\\other.exe\\"}));
    pages_.select(&files);
    EXPECT_NE(findItem(tree, "Program Files\\Zenith Labs\\Writer\\tool.exe"), nullptr);
    EXPECT_NE(findItem(tree, "Program Files\\Zenith Labs\\Toolbox\\other.exe"), nullptr);
    // The old company folder is gone from the tree, not left empty beside the new one.
    EXPECT_EQ(findItem(tree, "Program Files\\Acme"), nullptr);

    // Leaving the box without a change, or empty, renames nothing.
    pages_.select(general.get());
    typeAndLeave(g, IDC_GEN_NAME, "Writer");
    typeAndLeave(g, IDC_GEN_COMPANY, "");
    // The same name again and an empty company both leave the node as the last real rename made
    // it.
    EXPECT_EQ(p.files.entries[0].node, "Program Files\\Zenith Labs\\Writer\\tool.exe\\");
    EXPECT_TRUE(user_.messages().empty());
    pages_.select(nullptr);
}

// The update page adds or removes freshet.exe after the files tree was
// built: the tree shows the project's files when the files page is back.
TEST_F(PagesWine, FilesTreeFollowsTheUpdateClientChoice) {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    ASSERT_TRUE(writeBytes(kRoot + "\\tool.exe", "x"));
    shell::state().installFolder = kRoot;
    project::Project p;
    project::NewProject n;
    n.name = "Tool";
    project::newProjectDefaults(p, n, project::UiLanguage::English);
    p.appInfo.company = "Acme";
    p.files.add({"tool.exe", kRoot + "\\tool.exe", "Program Files\\Acme\\Tool\\tool.exe\\"});

    pages::CFilesPage files(p);
    std::unique_ptr<ui::Page> update = pages::createUpdatePage(p);
    ASSERT_TRUE(pages_.add(files));
    ASSERT_TRUE(pages_.add(*update));
    // Shown before the choice is made, so the tree is already built when the project's files
    // change behind it.
    pages_.select(&files);
    HWND tree = files.item(IDC_FILES_TREE);
    ASSERT_NE(findItem(tree, "Program Files\\Acme\\Tool\\tool.exe"), nullptr);
    EXPECT_EQ(findItem(tree, "Program Files\\Acme\\Tool\\freshet.exe"), nullptr);

    const int kUpdateYes = 1009, kUpdateNo = 1008;
    pages_.select(update.get());
    // BM_CLICK makes the button tell its parent before the call returns, so the entries can be
    // checked on the next line.
    SendMessageA(GetDlgItem(update->hwnd(), kUpdateYes), BM_CLICK, 0, 0);
    ASSERT_EQ(p.files.entries.size(), 2u);
    // Drops the node's closing backslash. With it, findItem() would go on to look for an empty
    // label below freshet.exe and return null.
    const std::string freshet = p.files.entries[1].node.substr(0, p.files.entries[1].node.size() - 1);
    // 12 is the length of "\freshet.exe". Only the end is checked; the folder is taken from the
    // page's own entry.
    ASSERT_EQ(freshet.substr(freshet.size() - 12), "\\freshet.exe");
    pages_.select(&files);
    EXPECT_NE(findItem(tree, freshet), nullptr);
    EXPECT_NE(findItem(tree, "Program Files\\Acme\\Tool\\tool.exe"), nullptr);

    pages_.select(update.get());
    SendMessageA(GetDlgItem(update->hwnd(), kUpdateNo), BM_CLICK, 0, 0);
    ASSERT_EQ(p.files.entries.size(), 1u);
    pages_.select(&files);
    EXPECT_EQ(findItem(tree, freshet), nullptr);
    EXPECT_NE(findItem(tree, "Program Files\\Acme\\Tool\\tool.exe"), nullptr);
    EXPECT_TRUE(user_.messages().empty());
    pages_.select(nullptr);
}

TEST_F(PagesWine, FileDialogsSpeakPortugueseWithTheMarkerFile) {
    const std::string install = kRoot + "\\pt";
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA(install.c_str(), nullptr);
    // Written without content: the file's presence is enough for the check below.
    ASSERT_TRUE(writeBytes(install + "\\morvane.txt", ""));
    ASSERT_TRUE(writeBytes(kRoot + "\\app.exe", "x"));
    // The flag belongs to the whole process. The destructor clears it on every way out of the
    // test, a failed ASSERT included, so later tests get English pages again.
    struct Restore {
        ~Restore() { shell::state().portuguese = false; }
    } restore;
    // Set before the page is made, so that its labels and its questions come out in Portuguese.
    shell::state().portuguese = shell::portugueseInterface(install);
    ASSERT_TRUE(shell::state().portuguese);

    project::Project p;
    p.groups = project::defaultGroups();
    p.files.add({"app.exe", kRoot + "\\app.exe", "Program Files\\app.exe\\"});
    pages::CFilesPage page(p);
    show(page);
    HWND tree = page.item(IDC_FILES_TREE);
    EXPECT_EQ(text(GetDlgItem(page.hwnd(), IDC_FILES_GROUPS_LABEL)), "Grupos");

    TreeView_SelectItem(tree, findItem(tree, "Program Files"));
    // Answers are matched by the exact caption, so a dialog shown in English would not get this
    // one.
    user_.answer("Digite o nome da pasta", "Docs");
    page.runCommand(pages::CFilesPage::kAddDirectory);
    EXPECT_EQ(user_.seen("Digite o nome da pasta"), (std::vector<std::string>{"Nome:", "", "OK", "Cancelar"}));
    EXPECT_NE(findItem(tree, "Program Files\\Docs"), nullptr);

    TreeView_SelectItem(tree, findItem(tree, "Program Files"));
    user_.answer("Digite a URL do arquivo a instalar...", "example.com/a.zip");
    page.runCommand(pages::CFilesPage::kAddUrl);
    EXPECT_EQ(user_.seen("Digite a URL do arquivo a instalar..."),
              (std::vector<std::string>{"URL:", "", "OK", "Cancelar"}));

    // File Properties opens on a double click on a file; the answer goes
    // into its path box (the same id as the question's text box).
    TreeView_SelectItem(tree, findItem(tree, "Program Files\\app.exe"));
    user_.answer("Kestrova", kRoot + "\\app.exe");
    // The notification is sent directly, without mouse input. It names the tree and not an item,
    // so the selection made above says which file is meant.
    NMHDR click = {tree, IDC_FILES_TREE, static_cast<UINT>(NM_DBLCLK)};
    SendMessageA(page.hwnd(), WM_NOTIFY, IDC_FILES_TREE, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(user_.seen("Kestrova"), (std::vector<std::string>{"Arquivo:", "app.exe", "Caminho:", kRoot + "\\app.exe",
                                                                "...", "OK", "Cancelar"}));
    EXPECT_TRUE(user_.messages().empty());
    pages_.select(nullptr);
}

// --- the list pages -----------------------------------------------------------------

void leave(HWND page, int id, WORD code) {
    // Sends the notification alone; the focus does not move. The caller passes the code that fits
    // the control, EN_KILLFOCUS for an edit box and CBN_KILLFOCUS for a combo box, as the two have
    // different values.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// Create INI File on the root, the name typed into the label editor.
void createIniFile(pages::CIniPage& page, const std::string& name) {
    HWND tree = page.item(IDC_INI_TREE);
    TreeView_SelectItem(tree, TreeView_GetRoot(tree));
    page.createFile();
    // Fails here when createFile() did not open the label editor. The ASSERT ends this helper, and
    // the calling test goes on.
    ASSERT_NE(TreeView_GetEditControl(tree), nullptr);
    SetWindowTextA(TreeView_GetEditControl(tree), name.c_str());
    TreeView_EndEditLabelNow(tree, FALSE);
}

// The entry goes into the INI file selected in the tree, so the caller selects one first; with the
// root selected, Add answers with "Please choose a valid INI file".
void addIniEntry(HWND page, const std::string& section, const std::string& key, const std::string& value) {
    type(page, IDC_INI_SECTION, section);
    type(page, IDC_INI_KEYWORD, key);
    type(page, IDC_INI_VALUE, value);
    press(page, IDC_INI_ADD);
}

// The five pages work on one project, which is saved once at the end, so a wrong value in the
// table can come from any of them. The row numbers in the saved keys follow from the order of the
// steps here.
TEST_F(PagesWine, ShortcutsEnvironmentIniRequirementsAndRegistryFilesSaveWhatTheyShow) {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    project::Project p;
    project::NewProject n;
    n.name = "Tool";
    // Shows up again as the folder of unsow.exe in the saved D0 key.
    n.installFolder = "C:\\Kestrova";
    project::newProjectDefaults(p, n, project::UiLanguage::English);
    p.appInfo.company = "Acme";
    p.files.add({"tool.exe", kRoot + "\\tool.exe", "Program Files\\Acme\\Tool\\tool.exe\\"});
    p.files.add({"readme.txt", kRoot + "\\readme.txt", "Program Files\\Acme\\Tool\\readme.txt\\"});

    // Folder and icons: the new project's row, then one added.
    pages::CFolderPage folder(p);
    show(folder);
    HWND f = folder.hwnd();
    EXPECT_EQ(listViewText(folder.item(IDC_FOLDER_LIST), 0), "Uninstall Tool");
    type(f, IDC_FOLDER_FILTER, "*.exe");
    leave(f, IDC_FOLDER_FILTER, EN_KILLFOCUS);
    // The filter takes effect when its box is left: of the project's two files, tool.exe alone
    // matches "*.exe".
    EXPECT_EQ(SendMessageA(folder.item(IDC_FOLDER_PROGRAM), CB_GETCOUNT, 0, 0), 1);
    choose(f, IDC_FOLDER_PROGRAM, kRoot + "\\tool.exe");
    EXPECT_EQ(text(folder.item(IDC_FOLDER_STARTIN)), "<Install Dir>");
    choose(f, IDC_FOLDER_FOLDER, "Desktop Folder");
    choose(f, IDC_FOLDER_SHOW, "Maximized");
    press(f, IDC_FOLDER_ADD);  // no description: nothing, the boxes stay
    // One row is the new project's own uninstall shortcut, so nothing was added.
    EXPECT_EQ(p.folder.shortcuts.size(), 1u);
    EXPECT_EQ(text(folder.item(IDC_FOLDER_PROGRAM)), kRoot + "\\tool.exe");
    type(f, IDC_FOLDER_STARTIN, "C:\\Acme");
    leave(f, IDC_FOLDER_STARTIN, CBN_KILLFOCUS);
    EXPECT_EQ(user_.messages(), std::vector<std::string>{"The default 'Start in' directory, must have one of "
                                                         "directory specifiers.\ni.e.: <Program Files>,<Install Dir>.."});
    // The refused text is replaced by the default. A text beginning with a specifier, as typed
    // next, is kept.
    EXPECT_EQ(text(folder.item(IDC_FOLDER_STARTIN)), "<Install Dir>");
    type(f, IDC_FOLDER_STARTIN, "<Program Files>\\Acme");
    leave(f, IDC_FOLDER_STARTIN, CBN_KILLFOCUS);
    EXPECT_TRUE(user_.messages().empty());
    type(f, IDC_FOLDER_DESCRIPTION, "Tool");
    press(f, IDC_FOLDER_ADD);
    ASSERT_EQ(p.folder.shortcuts.size(), 2u);
    EXPECT_EQ(listViewCount(folder.item(IDC_FOLDER_LIST)), 2);
    // A successful Add empties the boxes, unlike the refused one above.
    EXPECT_EQ(text(folder.item(IDC_FOLDER_DESCRIPTION)), "");
    picture("builder-folder-page.bmp");

    // Environment: two rows, the first deleted again.
    pages::CEnvironmentPage env(p);
    show(env);
    HWND e = env.hwnd();
    for (const char* name : {"OLD_VAR", "TOOL_HOME"}) {
        type(e, IDC_ENV_NAME, name);
        type(e, IDC_ENV_VALUE, "<Install Dir>\\data");
        choose(e, IDC_ENV_TYPE, "User");
        press(e, IDC_ENV_ADD);
    }
    type(e, IDC_ENV_NAME, "NO_TYPE");
    type(e, IDC_ENV_VALUE, "C:\\typed");
    press(e, IDC_ENV_ADD);  // no type: nothing
    // Takes out OLD_VAR. TOOL_HOME moves up to row 0, which is why it is saved as A0.
    env.deleteRow(0);
    EXPECT_EQ(listViewCount(env.item(IDC_ENV_LIST)), 1);
    picture("builder-environment-page.bmp");

    // INI files: the refusals, a file created by label editing, two entries.
    pages::CIniPage ini(p);
    show(ini);
    HWND i = ini.hwnd();
    press(i, IDC_INI_ADD);
    EXPECT_EQ(user_.messages(), std::vector<std::string>{"Please create a INI File first"});
    HWND iniTree = ini.item(IDC_INI_TREE);
    createIniFile(ini, "tool.ini");
    EXPECT_EQ(text(ini.item(IDC_INI_TARGET)), "<Install Dir>");
    TreeView_SelectItem(iniTree, TreeView_GetRoot(iniTree));
    press(i, IDC_INI_ADD);
    EXPECT_EQ(user_.messages(), std::vector<std::string>{"Please choose a valid INI file"});
    TreeView_SelectItem(iniTree, findItem(iniTree, "INI Files\\tool.ini"));
    for (const char* key : {"Path", "Mode"}) addIniEntry(i, "Settings", key, "<Install Dir>");
    EXPECT_NE(findItem(iniTree, "INI Files\\tool.ini\\[Settings] Mode=<Install Dir>"), nullptr);
    // The file's target moves every entry of it.
    TreeView_SelectItem(iniTree, findItem(iniTree, "INI Files\\tool.ini"));
    // Chosen after both entries were added with the first target, so N50 and N51 below show that
    // each was moved.
    choose(i, IDC_INI_TARGET, "<Windows Directory>");
    picture("builder-ini-page.bmp");

    // Requirements: the boxes into SYSTEM 1..7.
    pages::CRequirementsPage req(p);
    show(req);
    HWND r = req.hwnd();
    EXPECT_EQ(text(req.item(IDC_REQ_DEPTH)), "Disabled");
    type(r, IDC_REQ_MEMORY, "65536");
    choose(r, IDC_REQ_RESOLUTION, "800x600");
    choose(r, IDC_REQ_PLATFORMS, "Windows XP");
    picture("builder-requirements-page.bmp");
    // Takes the boxes over into the project, so it comes before the save.
    ASSERT_TRUE(req.apply());

    // Registry files: the project's files where they land; one unticked.
    pages::CRegFilesPage regf(p);
    show(regf);
    HWND g = regf.hwnd();
    // One choice for each file of the project, given as the path where it is installed and not as
    // the source path on disk.
    EXPECT_EQ(SendMessageA(regf.item(IDC_REGF_PATH), CB_GETCOUNT, 0, 0), 2);
    choose(g, IDC_REGF_PATH, "<Program Files>\\Acme\\Tool\\readme.txt");
    press(g, IDC_REGF_ADD);
    type(g, IDC_REGF_PATH, "<Install Dir>\\notes.txt");
    press(g, IDC_REGF_ADD);
    // Row 1 is notes.txt. Row 0 is never touched and is saved as ticked, so rows start out ticked.
    ListView_SetCheckState(regf.item(IDC_REGF_LIST), 1, FALSE);
    picture("builder-registry-files-page.bmp");

    const std::string file = kRoot + "\\lists.psi";
    DeleteFileA(file.c_str());
    ASSERT_TRUE(project::saveProject(file, p));
    profile::Document d;
    ASSERT_TRUE(d.load(file));
    // Each row is a section, a key and the expected value. In FOLDER and ENVIR a letter names the
    // column and the number the row. In INI the first digit after N is the field and the second
    // the entry: N21 is field 2, the key, of entry 1, "Mode". In REGFILES the bare number holds
    // the tick and CE with the number holds the path.
    const std::vector<std::vector<const char*>> want = {
        {"FOLDER", "TOTAL", "2"},
        {"FOLDER", "A0", "Uninstall Tool"},
        {"FOLDER", "D0", "C:\\Kestrova\\unsow.exe"},
        {"FOLDER", "A1", "Tool"},
        {"FOLDER", "B1", "Desktop Folder"},
        {"FOLDER", "C1", "Maximized"},
        {"FOLDER", "D1", "C:\\kvpages\\tool.exe"},
        {"FOLDER", "E1", "<Program Files>\\Acme"},
        {"ENVIR", "TOTAL", "1"},
        {"ENVIR", "A0", "TOOL_HOME"},
        {"ENVIR", "B0", "<Install Dir>\\data"},
        {"ENVIR", "C0", "User"},
        {"INI", "TOTAL", "2"},
        {"INI", "N10", "Settings"},
        {"INI", "N20", "Path"},
        {"INI", "N30", "<Install Dir>"},
        {"INI", "N40", "tool.ini"},
        {"INI", "N50", "<Windows Directory>"},
        {"INI", "N21", "Mode"},
        {"INI", "N51", "<Windows Directory>"},
        {"SYSTEM", "1", "65536"},
        {"SYSTEM", "5", "Disabled"},
        {"SYSTEM", "6", "800x600"},
        {"SYSTEM", "7", "Windows XP"},
        {"REGFILES", "TOTAL", "2"},
        {"REGFILES", "0", "1"},
        {"REGFILES", "CE0", "<Program Files>\\Acme\\Tool\\readme.txt"},
        {"REGFILES", "1", "0"},
        {"REGFILES", "CE1", "<Install Dir>\\notes.txt"},
    };
    for (const auto& w : want) EXPECT_EQ(d.get(w[0], w[1], 255), w[2]) << w[0] << " " << w[1];
}

// --- end to end: made through the pages, built, installed ----------------------

std::string userEnvironment(const std::string& name) {
    // Reads the stored value from the registry, because this process's own environment was copied
    // when it started and does not show what setup wrote. The value comes back as stored, without
    // expansion of variables.
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buf[512] = "";
    // One byte less than the zeroed buffer, so a value stored without a terminator still ends.
    DWORD size = sizeof buf - 1;
    const LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(buf) : "<none>";
}

// Runs a program in `folder` and waits for it; its exit code, -1 when it did
// not start or did not end.
int run(const std::string& exe, const std::string& arguments, const std::string& folder = kRoot) {
    Program program;
    DWORD code = 0;
    // Waits at most 120,000 ms, two minutes. Callers compare with 0, so a timeout fails the test
    // like any other error.
    if (!program.start(exe, folder, arguments) || !program.waitExit(120000, &code)) return -1;
    return static_cast<int>(code);
}

// Checks the pages by their effect: what they put into the project is saved, built into a package,
// installed, read back from the machine and uninstalled. The steps hand over through files on
// disk, so each one is asserted before the next starts.
TEST_F(PagesWine, ProjectMadeThroughThePagesInstallsItsFilesShortcutIniAndEnvironment) {
    // Shell links are COM objects, so this thread needs COM before the shortcuts are read back.
    CoInitialize(nullptr);
    // The process id goes into the names of the application, the company, the INI file and the
    // variable, so the checks do not pick up what another run left on the machine.
    const std::string tag = std::to_string(GetCurrentProcessId());
    const std::string app = "Pages App " + tag, company = "Kv Pages Co " + tag;
    const std::string ini = "kvpages-" + tag + ".ini", env = "KVPAGES_E2E_" + tag;
    const std::string src = kRoot + "\\e2e", kestrova = kRoot + "\\kestrova";
    // Parents come before their children, as each call makes one level.
    for (const std::string& f : {kRoot, src, src + "\\" + company, src + "\\" + company + "\\" + app, kestrova})
        CreateDirectoryA(f.c_str(), nullptr);
    // The source folders repeat company\application, so dropping the company's folder onto Program
    // Files gives the same path as the destination set below.
    const std::string appSource = src + "\\" + company + "\\" + app + "\\app.exe";
    ASSERT_TRUE(writeBytes(appSource, "the application"));
    ASSERT_TRUE(writeBytes(src + "\\" + company + "\\" + app + "\\readme.txt", "Read me."));
    // The builder gets this folder as its install folder, both in the project and on the command
    // line, so the two programs are copied into it first.
    ASSERT_TRUE(CopyFileA(windowsPath(KV_HUSHRUN_EXE).c_str(), (kestrova + "\\hushrun.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(windowsPath(KV_UNSOW_EXE).c_str(), (kestrova + "\\unsow.exe").c_str(), FALSE));

    project::Project p;
    project::NewProject n;
    n.name = app;
    n.installFolder = kestrova;
    project::newProjectDefaults(p, n, project::UiLanguage::English);
    p.appInfo.company = company;
    p.appInfo.destination = "<Program Files>\\" + company + "\\" + app + "\\";
    // Setup is started without arguments and nobody answers its windows, so the project itself has
    // to make it run unattended.
    p.build.style = "Silent Install";

    // Files: the company's folder dropped onto Program Files.
    pages::CFilesPage files(p);
    show(files);
    HWND tree = files.item(IDC_FILES_TREE);
    dropAt(files.hwnd(), {src + "\\" + company}, pointOf(files.hwnd(), tree, findItem(tree, "Program Files")));
    ASSERT_EQ(p.files.entries.size(), 2u);

    // A shortcut to the program in the Programs menu, started in the install folder.
    pages::CFolderPage folder(p);
    show(folder);
    HWND f = folder.hwnd();
    choose(f, IDC_FOLDER_PROGRAM, appSource);
    type(f, IDC_FOLDER_DESCRIPTION, app);
    choose(f, IDC_FOLDER_FOLDER, "Programs Menu Folder");
    choose(f, IDC_FOLDER_SHOW, "Normal");
    press(f, IDC_FOLDER_ADD);
    // The uninstall shortcut of the new project and this one; both are looked for after the
    // installation.
    ASSERT_EQ(p.folder.shortcuts.size(), 2u);

    // An INI entry in the Windows folder.
    pages::CIniPage iniPage(p);
    show(iniPage);
    HWND i = iniPage.hwnd();
    HWND iniTree = iniPage.item(IDC_INI_TREE);
    createIniFile(iniPage, ini);
    TreeView_SelectItem(iniTree, findItem(iniTree, "INI Files\\" + ini));
    // Chosen before the entry is added this time, so the new entry takes it over from the file.
    choose(i, IDC_INI_TARGET, "<Windows Directory>");
    // Kept as a specifier in the project; the installed INI file must hold the real folder
    // instead.
    addIniEntry(i, "Paths", "Home", "<Install Dir>");
    ASSERT_EQ(p.ini.entries.size(), 1u);

    // A user environment variable.
    pages::CEnvironmentPage envPage(p);
    show(envPage);
    HWND e = envPage.hwnd();
    type(e, IDC_ENV_NAME, env);
    type(e, IDC_ENV_VALUE, "<Install Dir>\\bin");
    choose(e, IDC_ENV_TYPE, "User");
    press(e, IDC_ENV_ADD);
    ASSERT_EQ(p.envir.vars.size(), 1u);
    EXPECT_TRUE(user_.messages().empty());
    pages_.select(nullptr);

    const std::string psi = kRoot + "\\pages.psi", out = kRoot + "\\out";
    DeleteFileA(psi.c_str());
    CreateDirectoryA(out.c_str(), nullptr);
    ASSERT_TRUE(project::saveProject(psi, p));
    ASSERT_EQ(run(windowsPath(KV_BUILD_EXE),
                  "--install-folder \"" + kestrova + "\" --output-root \"" + out + "\" \"" + psi + "\""),
              0);
    // Named after the project file, pages.psi, and not after the application.
    const std::string package = out + "\\pages Setup";
    ASSERT_EQ(run(package + "\\setup.exe", "", package), 0);

    // The folder that "<Install Dir>" must have become. The link's target and working folder, the
    // INI value and the variable are compared with it.
    const std::string dir = specialFolder(CSIDL_PROGRAM_FILES) + "\\" + company + "\\" + app;
    const std::string group = specialFolder(CSIDL_PROGRAMS) + "\\" + app;
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string iniPath = std::string(windows) + "\\" + ini;
    EXPECT_EQ(readBytes(dir + "\\app.exe"), "the application");
    EXPECT_EQ(readBytes(dir + "\\readme.txt"), "Read me.");
    const ShellLink link = readLink(group + "\\" + app + ".lnk");
    ASSERT_TRUE(link.loaded) << group;
    EXPECT_EQ(link.target, dir + "\\app.exe");
    // The page's "Start in" box was not touched here, so this checks its default, "<Install Dir>".
    EXPECT_EQ(link.workingDir, dir);
    EXPECT_TRUE(readLink(group + "\\Uninstall " + app + ".lnk").loaded);
    char value[512] = "";
    // A full path, so the file is looked for in the Windows folder itself. A missing file or key
    // gives "", which fails the comparison.
    GetPrivateProfileStringA("Paths", "Home", "", value, sizeof value, iniPath.c_str());
    EXPECT_EQ(std::string(value), dir);
    EXPECT_EQ(userEnvironment(env), dir + "\\bin");

    // The machine as it was: the uninstaller removes what setup made.
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, sizeof system);
    // The log's path contains spaces and needs the quotes.
    EXPECT_EQ(run(std::string(system) + "\\unsow.exe", "\"" + dir + "\\install.log\" /S"), 0);
    EXPECT_EQ(readBytes(dir + "\\app.exe"), "<missing>");
    CoUninitialize();
}

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Registers the tree view and list view classes, without which the pages' dialogs could not
    // create those controls.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    // setPlatform() gets a pointer, so the object has to live for as long as the tests run; static
    // keeps it until the process ends.
    static kv::Win32Platform machine;
    kv::setPlatform(&machine);
    return RUN_ALL_TESTS();
}
