/*
 * Runs the designer's main window, where a tree picks the page to edit or the help to read.
 * Changing the tree's selection is what changes the view: Back, Next and the help command move the
 * selection, the tree's notification reaches onNotify, and showItem then updates the header,
 * buttons and page. The pages hold the working copy of the title and functions; loadPages fills
 * them and save writes them to project_.file. buildProject saves first, builds the output folder
 * from that file and can start the finished player.
 */
#include "designer/main_window.h"

#include "common/profile.h"
#include "common/suite_settings.h"
#include "designer/glimwright_resource.h"
#include "designer/options.h"
#include "designer/welcome_project.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace kv::welcome {

namespace {

const COLORREF kBandBlue = RGB(63, 79, 128);

// Which view an item needs: the help view, or one of the two pages that edit the project.
enum Page { kHelpPage, kTitlePage, kFunctionsPage };

// The tree, in order. A parent is shown expanded with its children below it.
struct TreeItem {
    const char* text;
    // A parent must stand before its children, because fillTree needs the parent's handle when it
    // inserts a child.
    int parent;          // index of the parent item, -1 at the root
    Page page;
    // Must be set for each kHelpPage item, because showItem appends it to a path; the two editing
    // pages leave it null.
    const char* help;    // the help page under <install folder>\html\, for help items
    const char* subtitle;
};
// The position in this table is the item's identity: it is the `parent` value of the children, the
// lParam in the tree and the value of the constants below. Inserting or moving a row means
// adjusting these, and the count of 7 is repeated in fillTree.
const TreeItem kItems[7] = {
    {"Welcome", -1, kHelpPage, "splash.htm", "Design the welcome screen of your CD."},
    {"Help", -1, kHelpPage, "help.htm", "How the designer works."},
    {"Configure Splash Window", -1, kHelpPage, "d1.htm", "The title and the buttons of the welcome screen."},
    {"Title", 2, kTitlePage, nullptr, "A picture, a text or an animation across the top, and a sound."},
    {"Functions", 2, kFunctionsPage, nullptr, "Up to four buttons, each with the command it runs."},
    {"Prepare for Release", -1, kHelpPage, "d2.htm", "Build the folder that goes onto the CD."},
    {"Build Splash Screen", 5, kHelpPage, "d3.htm", "Click Build to make the output folder."},
};
constexpr int kWelcomeItem = 0, kHelpItem = 1, kBuildItem = 6;

const char* const kBuildQuestion = "Build Complete. You would like to run your project ?";

// Starts the player detached. Its whole command line is the quoted tag
// path, with no program name in front, so the tag is its argument 0.
bool startPlayer(const std::string& player, const std::string& tagPath, const std::string& folder) {
    // CreateProcess takes a writable command line, hence a local string passed by its first
    // character. The program is named separately, since this line does not contain it.
    std::string line = playerCommandLine(tagPath);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(player.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return false;
    // Closing the handles does not end the player; it only gives up this program's hold on it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace

// functions_ is built from the member installFolder_, so that member must be declared before it in
// the class.
CMainWindow::CMainWindow(const std::string& installFolder, const Project& project)
    : Dialog(IDD_MAIN), installFolder_(installFolder), project_(project), functions_(installFolder_) {}

bool CMainWindow::onInit() {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_GLIMWRIGHT));
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    band_.attach(hwnd(), IDC_BAND, IDC_BAND_TITLE, IDC_BAND_TEXT);
    band_.setColors(kBandBlue, RGB(255, 255, 255));
    updateCaption();

    // The pages, the help view and the tree must be ready before the selectItem call at the end,
    // because that selection leads to showItem, which uses them.
    host_.attach(hwnd(), IDC_PAGE_AREA);
    host_.add(title_);
    host_.add(functions_);
    RECT area;
    GetWindowRect(item(IDC_PAGE_AREA), &area);
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's. The
    // rectangle is converted as two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&area), 2);
    help_.create(hwnd(), IDC_HELP_VIEW, area);  // "app:" links have no owner: not followed

    loadPages();
    createToolbar();
    fillTree();
    selectItem(kWelcomeItem);
    return true;
}

void CMainWindow::updateCaption() { setCaption("Kestrova Glimwright [" + project_.name + "]"); }

void CMainWindow::createToolbar() {
    TBBUTTON buttons[3] = {};
    const int images[3] = {STD_FILENEW, STD_FILEOPEN, STD_FILESAVE};
    const int commands[3] = {ID_FILE_NEW, ID_FILE_LOAD, ID_FILE_SAVE};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = images[i];
        buttons[i].idCommand = commands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = TBSTYLE_BUTTON;
    }
    // The pictures come from the common controls' own standard bitmap, which is why the STD_
    // values can serve as image indexes. The 15 is the number of images in that bitmap.
    HWND bar = CreateToolbarEx(hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP,
                               IDC_TOOLBAR, 15, HINST_COMMCTRL, IDB_STD_SMALL_COLOR, buttons, 3, 16, 16, 16, 16,
                               sizeof(TBBUTTON));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
}

void CMainWindow::fillTree() {
    HWND tree = item(IDC_TREE);
    for (int i = 0; i < 7; ++i) {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = kItems[i].parent < 0 ? TVI_ROOT : items_[kItems[i].parent];
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(kItems[i].text);
        // The table index travels with the item, and onNotify reads it back to know what to show.
        insert.item.lParam = i;
        items_[i] = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Expanding needs a second pass, since a parent has no children to show at the time it is
    // inserted. Parents with two children are simply expanded twice.
    for (int i = 0; i < 7; ++i)
        if (kItems[i].parent >= 0) TreeView_Expand(tree, items_[kItems[i].parent], TVE_EXPAND);
}

// Moves the tree's selection and leaves the display to the notification, so the tree and the page
// cannot disagree.
void CMainWindow::selectItem(int index) { TreeView_SelectItem(item(IDC_TREE), items_[index]); }

// What selecting an item does: the header, the buttons and the page.
void CMainWindow::showItem(int index) {
    const TreeItem& it = kItems[index];
    shown_ = index;
    setItemText(IDC_BAND_TITLE, it.text);
    setItemText(IDC_BAND_TEXT, it.subtitle);
    // The Next button doubles as Build on the last item; onCommand makes the same distinction
    // through shown_.
    setItemText(IDC_NEXT, index == kBuildItem ? "Build" : "Next >");
    enableItem(IDC_BACK, index != kWelcomeItem);
    if (it.page == kHelpPage) {
        // The help view lies over the page area, so one is put away before the other is shown.
        host_.select(nullptr);
        help_.navigate(installFolder_ + "\\html\\" + it.help);
        ShowWindow(help_.hwnd(), SW_SHOW);
    } else {
        ShowWindow(help_.hwnd(), SW_HIDE);
        // The cast gives both branches a common type, as the two pages are of different classes.
        host_.select(it.page == kTitlePage ? static_cast<ui::Page*>(&title_) : &functions_);
    }
}

void CMainWindow::step(bool forward) {
    HWND tree = item(IDC_TREE);
    HTREEITEM at = TreeView_GetSelection(tree);
    // Steps follow the rows as the tree shows them. Next on "Configure Splash Window" goes to
    // "Title", but to "Prepare for Release" if the user has collapsed that branch. At either end
    // there is no further row and the selection stays.
    HTREEITEM next = forward ? TreeView_GetNextVisible(tree, at) : TreeView_GetPrevVisible(tree, at);
    if (next) TreeView_SelectItem(tree, next);
}

void CMainWindow::loadPages() {
    // A new project is not read from its path, where the file of the project it replaces may still
    // lie.
    if (project_.isNew) {
        title_.setTitle(Title());
        functions_.setFunctions(FunctionList());
        return;
    }
    profile::Document doc;
    doc.load(project_.file);
    title_.setTitle(loadTitle(doc));
    FunctionList list;
    list.load(doc);
    functions_.setFunctions(list);
}

bool CMainWindow::save() {
    // The flag is cleared only after a successful save, so a retry after a failure still starts
    // the file afresh, while later saves do not.
    if (!saveProject(project_.file, title_.title(), project_.description, functions_.functions(),
                     project_.replacesExisting)) {
        ui::messageBox(hwnd(), "The project could not be saved:\n" + project_.file, MB_OK | MB_ICONSTOP, "Kestrova");
        return false;
    }
    project_.replacesExisting = false;  // the file is this project's now
    return true;
}

void CMainWindow::buildProject() {
    // The build is given the project's file and not the pages, so unsaved edits must be on disk
    // first. A failed save has already been reported and ends the build.
    if (!save()) return;
    const std::string installFolder = settings::read(settings::kPath);
    // An empty PATHSETUP gets the builder's default output root, as the
    // builder's main window gives it, rather than the root of the drive.
    const std::string outputRoot = settings::outputRoot();
    const BuildResult r = build(installFolder, outputRoot, project_.name, project_.file);
    if (!r.ok) {
        ui::messageBox(hwnd(), "The welcome screen was not built.\n\n" + r.error, MB_OK | MB_ICONSTOP, "Kestrova");
        return;
    }
    if (ui::messageBox(hwnd(), kBuildQuestion, MB_YESNO, "Kestrova") != IDYES) return;
    // The player started is the one in the output folder, with that folder as its working
    // directory, so the user sees the built result.
    const std::string player = r.outputFolder + "\\" + kPlayerName;
    if (!startPlayer(player, r.tagPath, r.outputFolder))
        ui::messageBox(hwnd(), "The welcome screen could not be started:\n" + player, MB_OK | MB_ICONEXCLAMATION,
                       "Kestrova");
}

// New Project keeps the pages as they are, to be saved into the project
// chosen; Load Project reads the chosen one into them.
void CMainWindow::chooseAgain(bool reload) {
    // A separate object receives the choice, so Cancel keeps the current project and its pages.
    Project chosen;
    if (!chooseProject(hwnd(), installFolder_, chosen)) return;
    project_ = chosen;
    updateCaption();
    if (reload) loadPages();
}

bool CMainWindow::onCommand(int id, int code, HWND control) {
    switch (id) {
        case IDC_BACK:
            step(false);
            return true;
        case IDC_NEXT:
            if (shown_ == kBuildItem) buildProject();
            else step(true);
            return true;
        case ID_FILE_NEW:
            chooseAgain(false);
            return true;
        case ID_FILE_LOAD:
            chooseAgain(true);
            return true;
        case ID_FILE_SAVE:
            // The result can be ignored, because save() reports its own failure.
            save();
            return true;
        case ID_FILE_EXIT:
            end(IDCANCEL);
            return true;
        case ID_OPTIONS_LOCATION:
            runOptions(hwnd());
            return true;
        case ID_HELP_CONTENTS:
            // Goes through the tree like a click on "Help", so the header and buttons follow.
            selectItem(kHelpItem);
            return true;
        case ID_HELP_ABOUT:
            ui::messageBox(hwnd(),
                           "Corvantis Glimwright\n\nThe welcome screen designer of Corvantis Kestrova.\n"
                           "It builds the folder of a CD that opens a welcome screen when the disc is inserted.",
                           MB_OK | MB_ICONINFORMATION, "About Glimwright");
            return true;
        default:
            return false;
    }
}

bool CMainWindow::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id == IDC_TREE && header->code == TVN_SELCHANGEDA) {
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
        showItem(static_cast<int>(change->itemNew.lParam));
        return true;
    }
    // Tested by code and not by IDC_TOOLBAR: the request comes from the toolbar's tooltip control,
    // and idFrom holds the command of the button under the mouse.
    if (header->code == TTN_GETDISPINFOA) {
        // The toolbar's tips: the menu's own words.
        auto* tip = reinterpret_cast<NMTTDISPINFOA*>(header);
        const UINT_PTR command = header->idFrom;
        // The tooltip reads the text after this handler returns, so it must outlive the call, as
        // string literals do.
        tip->lpszText = const_cast<char*>(command == ID_FILE_NEW    ? "New Project"
                                          : command == ID_FILE_LOAD ? "Load Project"
                                          : command == ID_FILE_SAVE ? "Save Project"
                                                                    : "");
        return true;
    }
    return false;
}

HBRUSH CMainWindow::onColor(HDC dc, HWND control, UINT message) { return band_.color(dc, control); }

}  // namespace kv::welcome
