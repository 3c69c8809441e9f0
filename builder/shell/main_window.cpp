/*
 * Runs the main dialog on one project: a tree that chooses the page shown, a toolbar, a menu, and
 * the save, build and preview commands. onInit creates the pages before it opens the project,
 * because openProject loads the fields of the pages already in the host. Tree clicks, Back, Next
 * and help links all meet in select, the one place that moves node_. saveAll comes before Preview
 * and before a build from Next, since both work from the file on disk. A wish to return to the
 * chooser leaves through state().backToChooser.
 */
#include "builder/shell/main_window.h"

#include <commctrl.h>

#include <cstdio>

#include "builder/pages/content_pages.h"
#include "builder/pages/system_pages.h"
#include "builder/pages/build_settings_page.h"
#include "builder/pages/dialog_boxes_page.h"
#include "builder/pages/general_page.h"
#include "builder/pages/main_window_page.h"
#include "builder/pages/small_pages.h"
#include "builder/shell/dialog_entries.h"
#include "builder/shell/resource.h"
#include "builder/shell/small_dialogs.h"
#include "builder/shell/texts.h"
#include "common/language.h"
#include "common/suite_settings.h"
#include "platform/platform.h"
#include "ui/message_box.h"

namespace kv::shell {

namespace {

enum Timer : UINT_PTR {
    kShowTimer = 1,   // once, 400 ms after opening: close the loading window, show this one
    kBlinkTimer = 2,  // 460 ms: the Build button blinks
};

// The maker's pages behind the Help menu.
constexpr const char* kSupportPage = "https://kestrova.corvantis.example/support/";
constexpr const char* kNewsPage = "https://kestrova.corvantis.example/news/";
constexpr const char* kHomePage = "https://kestrova.corvantis.example/";
constexpr const char* kMakerPage = "https://www.corvantis.example/";

// The toolbar's buttons: image index, command, tip.
struct ToolButton {
    // A negative index marks a separator, which has command 0 and no tip.
    int image;
    int command;
    const char* tip;
};
const ToolButton kToolButtons[] = {
    {0, ID_TOOL_NEW, "New Project"},  {1, ID_TOOL_LOAD, "Load Project"}, {2, ID_TOOL_SAVE, "Save Project"},
    {-1, 0, nullptr},                 {3, ID_TOOL_EXPLORER, "Launch Explorer"}, {4, ID_TOOL_BUILD, "Build"},
    {-1, 0, nullptr},                 {5, ID_TOOL_HELP, "Help"},
};

// The test on the tip keeps command 0 from matching a separator, so null means that there is
// nothing to show for this id.
const ToolButton* toolButton(int command) {
    for (const ToolButton& b : kToolButtons)
        if (b.command == command && b.tip) return &b;
    return nullptr;
}

}  // namespace

CMainWindow::CMainWindow() : Dialog(IDD_MAIN) {}

// A tree view does not destroy the image list it was given, so the window does.
CMainWindow::~CMainWindow() {
    if (images_) ImageList_Destroy(images_);
}

bool CMainWindow::onInit() {
    ProcessState& s = state();
    settings::outputRoot();  // makes the default output root on first use
    if (s.portuguese) applyTexts(hwnd(), kMainTexts, true);
    HINSTANCE module = GetModuleHandleA(nullptr);
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadImageA(module, MAKEINTRESOURCEA(IDI_KESTROVA), IMAGE_ICON, 32, 32, 0)));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadImageA(module, MAKEINTRESOURCEA(IDI_KESTROVA), IMAGE_ICON, 16, 16, 0)));
    band_.attach(hwnd(), IDC_MAIN_BAND, IDC_MAIN_TITLE, IDC_MAIN_SUBTITLE);
    createToolbar();
    createPages();
    buildTree();
    openProject();

    char caption[400];
    // The caption is made after openProject, which may replace projectName with the name stored in
    // the project; a longer text is cut at 399 characters.
    std::snprintf(caption, sizeof caption, kMainCaption, s.projectName.c_str());
    setCaption(caption);

    // The window stays hidden until this timer fires: onMessage strips the show flag for as long
    // as shown_ is false.
    startTimer(kShowTimer, 400);
    CheckMenuItem(GetMenu(hwnd()), ID_TOOLS_FASTLOAD,
                  s.fastLoad == settings::kFastLoadOn ? MF_CHECKED : MF_UNCHECKED);

    // The blinking lasts until the user starts a build or moves to a node that is not a build
    // node.
    if (opensOnBuild(s)) {
        select(nodeOf(PageKind::BuildSettings));
        blinking_ = true;
        startTimer(kBlinkTimer, 460);
    } else {
        select(nodeOf(PageKind::GeneralInformation));
    }
    return false;
}

void CMainWindow::createToolbar() {
    HINSTANCE module = GetModuleHandleA(nullptr);
    toolbar_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0,
                               hwnd(), reinterpret_cast<HMENU>(IDC_MAIN_TOOLBAR), module, nullptr);
    // Without a toolbar the window still opens, and the tree keeps its place from the template.
    if (!toolbar_) return;
    // Has to come before TB_ADDBUTTONS: the size tells the control which layout of TBBUTTON it is
    // given.
    SendMessageA(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Images are 16 pixels wide, and magenta pixels become transparent.
    HIMAGELIST list = ImageList_LoadImageA(module, MAKEINTRESOURCEA(IDR_TOOLBAR), 16, 0, RGB(255, 0, 255),
                                           IMAGE_BITMAP, LR_CREATEDIBSECTION);
    SendMessageA(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    TBBUTTON buttons[sizeof kToolButtons / sizeof kToolButtons[0]] = {};
    int n = 0;
    for (const ToolButton& b : kToolButtons) {
        TBBUTTON& t = buttons[n++];
        t.iBitmap = b.image < 0 ? 6 : b.image;  // a separator's width
        t.idCommand = b.command;
        t.fsState = TBSTATE_ENABLED;
        t.fsStyle = b.image < 0 ? BTNS_SEP : BTNS_BUTTON;
    }
    SendMessageA(toolbar_, TB_ADDBUTTONS, n, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar_, TB_AUTOSIZE, 0, 0);
    // The tree starts right below the toolbar, whatever height the system
    // gives it.
    RECT bar, tree;
    GetWindowRect(toolbar_, &bar);
    GetWindowRect(item(IDC_MAIN_TREE), &tree);
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child in its parent's
    // client coordinates. Mapping two points converts both corners of the RECT at once.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&bar), 2);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&tree), 2);
    // The top edge moves down and the bottom edge stays: with a tree from 20 to 400 and a bar that
    // ends at 28, the height shrinks from 380 to 372.
    if (tree.top < bar.bottom)
        SetWindowPos(item(IDC_MAIN_TREE), nullptr, tree.left, bar.bottom, tree.right - tree.left,
                     tree.bottom - bar.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainWindow::createPages() {
    host_.attach(hwnd(), IDC_MAIN_FRAME);
    // Kept in help_ and not in pages_, because select also has to tell this page which file to
    // show.
    help_.reset(new CCategoryHelp(this));
    host_.add(*help_);
    // The window's page numbers, in the order it creates them.
    struct {
        int templateId;
        PageKind kind;
    } const pages[] = {
        {IDD_PAGE_GENERAL, PageKind::GeneralInformation},
        {IDD_PAGE_MAIN_WINDOW, PageKind::MainWindow},
        {IDD_PAGE_BUILD_SETTINGS, PageKind::BuildSettings},
        {IDD_PAGE_FILES, PageKind::Files},
        {IDD_PAGE_INI, PageKind::IniFiles},
        {IDD_PAGE_REGISTRY, PageKind::Registry},
        {IDD_PAGE_FEEDBACK, PageKind::Feedback},
        {IDD_PAGE_REQUIREMENTS, PageKind::Requirements},
        {IDD_PAGE_REGISTRY_FILES, PageKind::RegistryFiles},
        {IDD_PAGE_PROGRAM_FOLDER, PageKind::ProgramFolder},
        {IDD_PAGE_DIALOG_BOXES, PageKind::DialogBoxes},
        {IDD_PAGE_CUSTOM_ACTIONS, PageKind::CustomActions},
        {IDD_PAGE_UPDATE, PageKind::Update},
        {IDD_PAGE_ODBC, PageKind::Odbc},
        {IDD_PAGE_ENVIRONMENT, PageKind::Environment},
        {IDD_PAGE_FILE_EXTENSIONS, PageKind::FileExtensions},
        {IDD_PAGE_ADVANCED_ACTIONS, PageKind::AdvancedActions},
        {IDD_PAGE_TEXT, PageKind::TextAndMessages},
        {IDD_PAGE_BILLBOARDS, PageKind::Billboards},
    };
    for (const auto& p : pages) {
        // Templates with a factory of their own are matched here; the rest go to
        // createContentPage, then to createSystemChangesPage, and what neither knows gets a
        // placeholder. Each row therefore ends with a page.
        std::unique_ptr<ui::Page> page = p.templateId == IDD_PAGE_GENERAL          ? pages::createGeneralPage(project_)
                                         : p.templateId == IDD_PAGE_MAIN_WINDOW    ? pages::createMainWindowPage(project_)
                                         : p.templateId == IDD_PAGE_DIALOG_BOXES   ? pages::createDialogBoxesPage(project_)
                                         : p.templateId == IDD_PAGE_BUILD_SETTINGS ? pages::createBuildSettingsPage(project_)
                                         : p.templateId == IDD_PAGE_TEXT           ? pages::createTextPage()
                                         : p.templateId == IDD_PAGE_ODBC           ? pages::createOdbcPage()
                                         : p.templateId == IDD_PAGE_UPDATE         ? pages::createUpdatePage(project_)
                                                                                   : pages::createContentPage(p.templateId, project_);
        if (!page) page = pages::createSystemChangesPage(p.templateId, project_);
        if (!page) page.reset(new CPlaceholderPage(p.templateId, p.kind));
        // The host gets the page by reference and pages_ takes ownership. The page must be added
        // first, since page is empty after the move; the object itself stays at the same address.
        host_.add(*page);
        pages_.emplace_back(p.kind, std::move(page));
    }
}

void CMainWindow::buildTree() {
    HWND tree = item(IDC_MAIN_TREE);
    images_ = ImageList_LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_TREE), 16, 0, RGB(255, 0, 255),
                                   IMAGE_BITMAP, LR_CREATEDIBSECTION);
    TreeView_SetImageList(tree, images_, TVSIL_NORMAL);
    // parents[d] is the item under which a node of depth d goes. A node of depth 0 goes under the
    // root and becomes parents[1], a node of depth 1 after it goes under that and becomes
    // parents[2]. kTree must therefore list each parent before its children, and depth 2 is the
    // deepest level.
    HTREEITEM parents[3] = {TVI_ROOT, nullptr, nullptr};
    for (int i = 0; i < kTreeNodes; ++i) {
        TVINSERTSTRUCTA ins = {};
        ins.hParent = parents[kTree[i].depth];
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>(nodeLabel(i, state().portuguese));
        // One index serves as image number, as lParam and as position in kTree and items_, so the
        // tree bitmap must hold its images in the order of kTree.
        ins.item.iImage = ins.item.iSelectedImage = i;
        ins.item.lParam = i;
        items_[i] = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
        if (kTree[i].depth < 2) parents[kTree[i].depth + 1] = items_[i];
    }
    // Expanding waits for a second pass because an item without children cannot be expanded.
    for (int i = 0; i < kTreeNodes; ++i)
        if (kTree[i].depth < 2) TreeView_Expand(tree, items_[i], TVE_EXPAND);
    TreeView_EnsureVisible(tree, items_[kRootNode]);
}

void CMainWindow::openProject() {
    ProcessState& s = state();
    const project::UiLanguage ui = s.portuguese ? project::UiLanguage::Portuguese : project::UiLanguage::English;
    if (s.newProject) {
        // The flag is good for one window: cleared here, it lets the next project be read from
        // disk unless the chooser sets it again.
        s.newProject = false;
        project::NewProject n;
        n.name = s.projectName;
        n.language = s.newLanguage;
        n.description = s.newDescription;
        n.executable = s.importedExecutable;
        n.installFolder = s.installFolder;
        project::newProjectDefaults(project_, n, ui);
        pages::fillNewProject(project_);
    } else {
        project::openProject(s.projectPath, project_, ui);
        // An empty name in the project leaves projectName as it was.
        if (!project_.appInfo.name.empty()) s.projectName = project_.appInfo.name;
        s.totalFiles = static_cast<int>(project_.files.entries.size());
        s.loadedFiles = s.totalFiles;
    }
    // The pages were created before project_ had its content, so they take up their values only
    // now.
    for (ui::Page* page : host_.pages()) page->loadFields();
}

// Finds the page by the node's PageKind. Help nodes all share the one help page; an index outside
// the tree, or a kind without a page, gives null.
ui::Page* CMainWindow::pageFor(int node) {
    if (node < 0 || node >= kTreeNodes) return nullptr;
    if (kTree[node].page == PageKind::Help) return help_.get();
    for (auto& p : pages_)
        if (p.first == kTree[node].page) return p.second.get();
    return nullptr;
}

void CMainWindow::select(int node) {
    // Ignores an index outside the tree, and also the node already shown, which stops the
    // recursion described below.
    if (node < 0 || node >= kTreeNodes || node == node_) return;
    // On a refusal node_, the title and the buttons stay untouched. A click has moved the tree's
    // highlight by then, so it is put back; before the first selection there is nothing to go back
    // to.
    if (!host_.select(pageFor(node))) {
        // The page shown refuses to go: the tree stays on it.
        if (node_ >= 0) TreeView_SelectItem(item(IDC_MAIN_TREE), items_[node_]);
        return;
    }
    const bool portuguese = state().portuguese;
    const int from = node_;
    // Must be set before TreeView_SelectItem at the end: that call sends TVN_SELCHANGED, onNotify
    // calls select again with the same node, and the test at the top ends it there.
    node_ = node;
    enableItem(IDC_MAIN_BACK, backEnabledAfter(IsWindowEnabled(item(IDC_MAIN_BACK)) != FALSE, from, node));
    // The timer may have left the caption empty; once it is stopped, the caption set next stays.
    if (blinking_ && !isBuildNode(node)) {
        stopTimer(kBlinkTimer);
        blinking_ = false;
    }
    // The caption is more than a label: next reads it to decide between building and moving on.
    setItemText(IDC_MAIN_NEXT, pick(isBuildNode(node) ? kBuildCaption : kNextCaption, portuguese));
    showItem(IDC_MAIN_PREVIEW, isBuildNode(node));
    setItemText(IDC_MAIN_TITLE, nodeLabel(node, portuguese));
    setItemText(IDC_MAIN_SUBTITLE, "");
    if (kTree[node].page == PageKind::Help) help_->showFile(kTree[node].helpFile);
    TreeView_SelectItem(item(IDC_MAIN_TREE), items_[node]);
}

void CMainWindow::back() { select(previousNode(node_)); }

void CMainWindow::next() {
    // While the button blinks, the text passed here may be empty.
    if (nextBuilds(itemText(IDC_MAIN_NEXT))) {
        build(true);
        return;
    }
    select(nextNode(node_));
}

bool CMainWindow::saveAll() {
    const ProcessState& s = state();
    // A refusal by a page stops the save before anything is written.
    if (!host_.applyAll()) return false;
    if (!project::saveProject(s.projectPath, project_)) {
        // Saying nothing here would let Build and Preview go on with the
        // last file on disk as if the user's changes were in it.
        char text[1024];
        // snprintf cuts a very long path to fit the buffer, so the message may show only part of
        // it.
        std::snprintf(text, sizeof text, pick(kSaveFailed, s.portuguese), s.projectPath.c_str());
        ui::messageBox(hwnd(), text, MB_OK | MB_ICONERROR);
        return false;
    }
    // Runs only after a successful write, so a failed save leaves the pending language files where
    // they are.
    language::movePendingIntoPlace(s.installFolder, s.projectPath);
    return true;
}

void CMainWindow::build(bool fromNext) {
    ProcessState& s = state();
    // The caption is restored because the blink may have stopped in its empty phase.
    if (blinking_) {
        stopTimer(kBlinkTimer);
        blinking_ = false;
        setItemText(IDC_MAIN_NEXT, pick(kBuildCaption, s.portuguese));
    }
    // From Next the project is saved first; the toolbar builds the file as
    // last saved.
    if (fromNext && !saveAll()) return;
    runBuild(hwnd(), s.projectPath);
}

void CMainWindow::preview() {
    // runPreview gets only a path, so edits not yet saved would be absent from the preview; a
    // refused or failed save ends it here.
    if (!saveAll()) return;
    runPreview(hwnd(), state().projectPath);
}

void CMainWindow::backToChooser() {
    // Set before the dialog ends, because Shell::runMainWindow reads it as soon as runModal
    // returns.
    state().backToChooser = true;
    end(IDCANCEL);
}

void CMainWindow::toggleFastLoad() {
    HMENU menu = GetMenu(hwnd());
    // The menu's tick is what gets toggled; the stored setting, state() and the tick are then all
    // brought to the same new value.
    const bool ticked = (GetMenuState(menu, ID_TOOLS_FASTLOAD, MF_BYCOMMAND) & MF_CHECKED) != 0;
    const char* value = ticked ? settings::kFastLoadOff : settings::kFastLoadOn;
    settings::write(settings::kFastLoad, value);
    state().fastLoad = value;
    CheckMenuItem(menu, ID_TOOLS_FASTLOAD, ticked ? MF_UNCHECKED : MF_CHECKED);
}

void CMainWindow::startCompanion(const char* program) {
    const std::string& folder = state().installFolder;
    platform().startProcess(companionCommandLine(folder, program), folder, ShowMode::Normal, false, nullptr);
}

// Serves web addresses, "explorer.exe" and the help file alike, since the shell picks the handler
// from what it is given.
void CMainWindow::open(const std::string& address) {
    platform().shellOpen(address, std::string(), std::string(), ShowMode::Normal);
}

// Buttons, menu items and toolbar buttons all arrive here by id, and the menu and toolbar forms of
// a command share a branch. False leaves an unknown id to the caller.
bool CMainWindow::onCommand(int id, int code, HWND control) {
    switch (id) {
        case IDC_MAIN_BACK: back(); return true;
        case IDC_MAIN_NEXT: next(); return true;
        case IDC_MAIN_PREVIEW: preview(); return true;
        case IDOK: return true;  // Enter without a default button: nothing
        // Escape and the close box arrive as IDCANCEL too. backToChooser stays false on this way,
        // so runMainWindow reports that the user is not going back.
        case IDCANCEL:
        case ID_FILE_EXIT: end(IDCANCEL); return true;
        case ID_FILE_NEW:
        case ID_FILE_LOAD:
        case ID_TOOL_NEW:
        case ID_TOOL_LOAD: backToChooser(); return true;
        case ID_FILE_SAVE:
        case ID_TOOL_SAVE:
            // saveAll shows its own message when the write fails, so only success is announced
            // here.
            if (saveAll()) ui::messageBox(hwnd(), kProjectSaved, MB_OK | MB_ICONINFORMATION);
            return true;
        case ID_TOOL_BUILD: build(false); return true;
        case ID_TOOL_EXPLORER: open("explorer.exe"); return true;
        case ID_TOOLS_OPTIONS: runOptions(hwnd()); return true;
        case ID_TOOLS_FRESHET: startCompanion("freshet.exe"); return true;
        case ID_HELP_FEEDBACK: startCompanion("feedback.exe"); return true;
        case ID_TOOLS_FASTLOAD: toggleFastLoad(); return true;
        case ID_HELP_CONTENTS:
        case ID_TOOL_HELP: open(state().installFolder + "\\kestrova.chm"); return true;
        case ID_HELP_SUPPORT: open(kSupportPage); return true;
        case ID_HELP_NEWS: open(kNewsPage); return true;
        case ID_HELP_HOME: open(kHomePage); return true;
        case ID_HELP_MAKER: open(kMakerPage); return true;
        case ID_HELP_ABOUT: runAbout(hwnd()); return true;
        default: return false;
    }
}

bool CMainWindow::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id == IDC_MAIN_TREE && header->code == TVN_SELCHANGEDA) {
        const NMTREEVIEWA* tv = reinterpret_cast<const NMTREEVIEWA*>(header);
        // lParam is the index into kTree that buildTree stored.
        select(static_cast<int>(tv->itemNew.lParam));
        return true;
    }
    if (header->code == TTN_GETDISPINFOA) {
        NMTTDISPINFOA* tip = reinterpret_cast<NMTTDISPINFOA*>(header);
        // For a toolbar's tips idFrom is the command of the button under the mouse.
        if (const ToolButton* b = toolButton(static_cast<int>(header->idFrom))) {
            // The tips are literals, so the pointer stays valid after the notification returns.
            tip->lpszText = const_cast<char*>(b->tip);
            return true;
        }
    }
    return false;
}

void CMainWindow::onTimer(UINT_PTR id) {
    if (id == kShowTimer) {
        // A Win32 timer repeats until it is killed, so it is stopped on its first tick.
        stopTimer(kShowTimer);
        finishLoadingWindow();
        // Must be true before ShowWindow, or onMessage would strip the show flag and the window
        // would stay hidden.
        shown_ = true;
        ShowWindow(hwnd(), SW_SHOW);
        SetForegroundWindow(hwnd());
        return;
    }
    // The caption itself holds the phase: an empty one is filled in, any other is emptied.
    if (id == kBlinkTimer)
        setItemText(IDC_MAIN_NEXT, itemText(IDC_MAIN_NEXT).empty() ? pick(kBuildCaption, state().portuguese) : "");
}

HBRUSH CMainWindow::onColor(HDC dc, HWND control, UINT) { return band_.color(dc, control); }

bool CMainWindow::onMessage(UINT msg, WPARAM, LPARAM l, INT_PTR& result) {
    if (msg == WM_WINDOWPOSCHANGING && !shown_) {
        // Hidden until the first timer tick, whatever the dialog manager does.
        reinterpret_cast<WINDOWPOS*>(l)->flags &= ~SWP_SHOWWINDOW;
        // False lets normal handling go on with the changed flags.
        return false;
    }
    // Lets another window ask for a save by message and learn from the result whether it
    // succeeded.
    if (msg == WM_KV_SAVE_ALL) {
        result = saveAll() ? TRUE : FALSE;
        return true;
    }
    return false;
}

// The whole command must equal a label exactly, but in either language whatever the interface
// uses; the first match wins and an unknown label does nothing.
void CMainWindow::onHelpCommand(const std::string& command) {
    // "app:<node label>" selects that node.
    for (int i = 0; i < kTreeNodes; ++i)
        if (command == kTree[i].english || command == kTree[i].portuguese) {
            select(i);
            return;
        }
}

}  // namespace kv::shell
