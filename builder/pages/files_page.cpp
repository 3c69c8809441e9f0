/*
 * Shows the project's file list as a tree of destination groups, folders and files and keeps the
 * two in step while the user edits. A tree node holds no link to its entry: the labels from the
 * root down to it form the path that finds the entry, so a label and the entry's node text have to
 * change together. The tree is built from the project when the page is first shown and again after
 * another page reports a change. Selecting a group loads its settings into three fields, whose
 * edits go straight back to the project.
 */
#include "builder/pages/files_page.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>

#include "builder/pages/content_logic.h"
#include "builder/pages/content_pages.h"
#include "builder/pages/files_handover.h"
#include "builder/pages/page_helpers.h"
#include "builder/pages/pages_resource.h"
#include "builder/shell/shell_logic.h"
#include "common/suite_settings.h"
#include "common/text.h"
#include "platform/platform.h"
#include "ui/help_view.h"
#include "ui/message_box.h"

namespace kv::pages {

namespace {

// Fixed images of the tree; file icons from the shell follow them.
enum Image { kClosedFolder, kOpenFolder, kUrlImage, kMissingImage, kPlainFile };

const Caption kCaptions[] = {
    {IDC_FILES_GROUPS_LABEL, "File Groups:", "Grupos"},
    {IDC_FILES_STATUS_LABEL, "Status Text:", "Texto:"},
    {IDC_FILES_OVERWRITE_LABEL, "Overwrite:", "Re-Gravar:"},
    {IDC_FILES_SELFREG_LABEL, "Self-Registered:", "Auto-Registra:"},
    {IDC_FILES_EXPLORER, "Launch Explorer", "Windows Explorer"},
    {IDC_FILES_HINT,
     "Click the Launch Explorer button to display the Windows Explorer. To add more files to the groups, simply "
     "drag and drop from the Explorer into the file groups.",
     "Clique executar Windows Explorer para visualizar o Explorer. Simplesmente arraste e solte os arquivos em "
     "cima do grupo desejado."},
};

const Caption kPropertyCaptions[] = {
    {IDC_PROP_NAME_LABEL, "FileName:", "Arquivo:"},
    {IDC_PROP_PATH_LABEL, "Path:", "Caminho:"},
    kCancelCaption,
};

constexpr const char* kSelfRegisteredNeedsGroup =
    "You must choose 'Program Files' or 'Shared Dlls' or 'Windows Disk' to change this settings.";
constexpr const char* kSelectFolder = "Please select a folder to insert a new directory";
constexpr const char* kFolderNameCaption[] = {"Please enter folder name", "Digite o nome da pasta"};
constexpr const char* kFolderNameLabel[] = {"Name:", "Nome:"};
constexpr const char* kUrlCaption[] = {"Enter URL file to install...", "Digite a URL do arquivo a instalar..."};

// The file name is cut out first, so a dot in a folder name does not count: "C:\v1.2\Setup.EXE"
// gives "exe", and a name without a dot gives an empty string.
std::string lowerExtension(const std::string& path) {
    const std::string name = path::fileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : str::lower(name.substr(dot + 1));
}

int addIcon(HIMAGELIST list, const char* name) {
    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_ICON, 16, 16, 0));
    // The image list keeps its own copy of the picture, so the icon can be destroyed right after
    // this call.
    const int index = ImageList_AddIcon(list, icon);
    if (icon) DestroyIcon(icon);
    return index;
}

// The File Properties dialog (348): the file name follows the path chosen.
class CFileProperties : public ui::Dialog {
public:
    // Both strings are the caller's and are written only on OK, so after Cancel they still hold
    // the old values.
    CFileProperties(std::string& name, std::string& path)
        : Dialog(IDD_FILE_PROPERTIES), name_(name), path_(path) {}

protected:
    bool onInit() override {
        applyCaptions(hwnd(), kPropertyCaptions, sizeof kPropertyCaptions / sizeof kPropertyCaptions[0]);
        setItemText(IDC_PROP_NAME, name_);
        setItemText(IDC_PROP_PATH, path_);
        sendItem(IDC_PROP_PATH, EM_LIMITTEXT, project::kPathSize - 1);
        return true;
    }
    bool onCommand(int id, int code, HWND) override {
        if (id == IDC_PROP_BROWSE) {
            browse();
            return true;
        }
        if (id == IDC_PROP_PATH && code == EN_CHANGE) {
            setItemText(IDC_PROP_NAME, path::fileName(itemText(IDC_PROP_PATH)));
            return true;
        }
        if (id == IDOK) {
            path_ = itemText(IDC_PROP_PATH);
            // The name is derived from the path once more; whatever stands in the name box is not
            // read back.
            name_ = path::fileName(path_);
            end(IDOK);
            return true;
        }
        return false;
    }

private:
    void browse() {
        char file[MAX_PATH] = {};
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = hwnd();
        ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
        if (GetOpenFileNameA(&ofn)) setItemText(IDC_PROP_PATH, file);
    }

    std::string& name_;
    std::string& path_;
};

// The window of a directory drop (279), on a user-interface thread of its
// own: the page's thread is busy scanning and adding, this window keeps
// drawing its count and answers Cancel. The two threads share only single
// aligned values, changed through the Interlocked functions.
class CDropProgress : public ui::Dialog, public AddingProgress {
public:
    CDropProgress() : Dialog(IDD_DROP_PROGRESS) {}
    // The window's thread works on this object, so it must have ended before the members go. After
    // an explicit finish() this second call returns at once, because thread_ is null by then.
    ~CDropProgress() override { finish(); }

    // If the thread cannot be created, thread_ stays null: the adding goes on without a window and
    // finish() has nothing to wait for.
    void start() { thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr); }
    void found(std::size_t files) { InterlockedExchange(&found_, static_cast<LONG>(files)); }
    void held(std::size_t files) override {
        InterlockedExchange(&held_, static_cast<LONG>(files));
        answerSentMessages();
    }
    bool cancelled() const override { return cancelled_ != 0; }
    // Closes the window and waits until its thread has ended.
    void finish() {
        if (!thread_) return;
        // The flag is set before window_ is read, while onInit stores window_ before it reads the
        // flag. Whichever side comes second sees what the other wrote, so at least one of them
        // posts the closing message and the wait below can end.
        InterlockedExchange(&finished_, 1);
        if (HWND w = reinterpret_cast<HWND>(InterlockedCompareExchangePointer(&window_, nullptr, nullptr)))
            PostMessageA(w, kMsgFinished, 0, 0);
        // A result of WAIT_OBJECT_0 + 1 means a sent message is waiting, and WAIT_OBJECT_0 means
        // the thread has ended. A plain wait on the thread could block for good if the window's
        // thread were itself waiting for an answer from this one.
        while (MsgWaitForMultipleObjects(1, &thread_, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
            answerSentMessages();
        CloseHandle(thread_);
        thread_ = nullptr;
    }

protected:
    bool onInit() override {
        Animate_Open(item(IDC_DROP_ANIMATION), MAKEINTRESOURCEA(IDR_PAGES_AVI));
        Animate_Play(item(IDC_DROP_ANIMATION), 0, -1, -1);
        applyCaptions(hwnd(), &kCancelCaption, 1);
        showCount();
        startTimer(kRefresh, 200);
        // Publishes the handle for finish(). This must stay ahead of the test of finished_ below;
        // in the other order both sides could miss each other and the window would never close.
        InterlockedExchangePointer(&window_, hwnd());
        // The adding may have ended before this window existed.
        if (finished_) PostMessageA(hwnd(), kMsgFinished, 0, 0);
        return true;
    }
    void onTimer(UINT_PTR) override { showCount(); }
    bool onCommand(int id, int, HWND) override {
        if (id != IDCANCEL) return false;
        // Cancel only raises a flag for the adding thread to read through cancelled(). The window
        // stays open until finish() closes it, and the disabled button shows that the request was
        // taken.
        InterlockedExchange(&cancelled_, 1);
        enableItem(IDCANCEL, false);
        return true;
    }
    void onClose() override {}  // only the end of the adding closes it
    bool onMessage(UINT msg, WPARAM, LPARAM, INT_PTR& result) override {
        if (msg != kMsgFinished) return false;
        // The handle is withdrawn before the dialog ends, so finish() does not pick up the handle
        // of a window that is going away.
        InterlockedExchangePointer(&window_, nullptr);
        end(IDOK);
        result = TRUE;
        return true;
    }

private:
    static constexpr UINT kMsgFinished = WM_APP + 1;
    static constexpr UINT_PTR kRefresh = 1;
    // The window's thread may send to the page's windows (activation, focus)
    // and waits for the answer: the busy page's thread answers such messages
    // between files, and while it waits for the window to go.
    static void answerSentMessages() {
        // PeekMessage delivers waiting sent messages by itself, even though nothing is taken out
        // of the queue. The PM_QS_SENDMESSAGE filter leaves mouse, key and other posted input
        // alone, so no page command can start in the middle of the adding.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    static DWORD WINAPI run(LPVOID self) {
        static_cast<CDropProgress*>(self)->runModal(nullptr);
        return 0;
    }
    void showCount() {
        char text[120];
        std::snprintf(text, sizeof text, pick("Please wait, adding files. (%i of %i)", "Aguarde, adicionando arquivos. (%i de %i)"),
                      static_cast<int>(held_), static_cast<int>(found_));
        // Runs on the window's own thread, from onInit and the timer; the adding thread changes
        // the numbers and never touches the text itself.
        setItemText(IDC_DROP_TEXT, text);
    }

    HANDLE thread_ = nullptr;
    volatile LONG found_ = 0;
    volatile LONG held_ = 0;
    volatile LONG cancelled_ = 0;
    volatile LONG finished_ = 0;
    // Null before the window exists and again once it is closing; finish() posts only to a handle
    // it finds here.
    PVOID volatile window_ = nullptr;
};

}  // namespace

CFilesPage::CFilesPage(project::Project& project) : Page(IDD_FILES_PAGE), project_(project) {}

CFilesPage::~CFilesPage() {
    // A tree view does not destroy the image list it was given, so the page has to.
    if (images_) ImageList_Destroy(images_);
}

bool CFilesPage::onInit() {
    Page::onInit();
    applyCaptions(hwnd(), kCaptions, sizeof kCaptions / sizeof kCaptions[0]);
    fillCombo(item(IDC_FILES_OVERWRITE), {"Always Overwrite", "Never Overwrite"});
    fillCombo(item(IDC_FILES_SELFREG), {"Yes", "No"});
    sendItem(IDC_FILES_STATUS, EM_LIMITTEXT, project::kValueSize - 1);
    showItem(IDC_FILES_MISSING_ICON, false);
    showItem(IDC_FILES_MISSING_LABEL, false);
    for (int id : {IDC_FILES_STATUS, IDC_FILES_OVERWRITE, IDC_FILES_SELFREG}) enableItem(id, false);

    images_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 8, 32);
    // The order must match the Image enum, because nodes use the enum values directly as positions
    // in this list. Shell icons are appended later and take the positions after these.
    for (const char* name : {IDI_FOLDER_CLOSED, IDI_FOLDER_OPEN, IDI_URL, IDI_NOT_FOUND, IDI_PLAIN_FILE})
        addIcon(images_, name);
    TreeView_SetImageList(tree(), images_, TVSIL_NORMAL);
    DragAcceptFiles(hwnd(), TRUE);
    filesHandover() = hwnd();
    return true;
}

void CFilesPage::onDestroy() {
    // Clears the registration only if it is still this window's, so a page registered in the
    // meantime keeps its own.
    if (filesHandover() == hwnd()) filesHandover() = nullptr;
}

void CFilesPage::onActivate() {
    // Builds the tree on the first showing, and again once kMsgFilesChanged has cleared shown_;
    // otherwise the existing tree with its open folders is kept.
    if (!shown_) showFiles();
}

// Rebuilds the whole tree from the project. Item handles taken before this call are no longer
// valid, and folders without a file are lost, since the project knows folders only through the
// paths of its files.
void CFilesPage::showFiles() {
    shown_ = true;
    HWND t = tree();
    SendMessageA(t, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(t);
    // Codes start at 1 and groups_ is indexed by the code itself. The code is also added to kGroup
    // in the node's kind, from which selectNode gets it back.
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        groups_[code] = insertNode(TVI_ROOT, dirspec::groupName(code), kGroup + code, kClosedFolder);
    // The cache holds tree handles, so it lives for this one build only.
    FolderCache cache;
    for (const project::FileEntry& e : project_.files.entries) insertEntry(e, cache);
    // The application folder of a new project shows even before it holds a file.
    const ApplicationFolder& app = applicationFolder();
    // The empty path makes folderUnder leave the cache aside and look among the children, so
    // folders that the entries have already created are reused instead of doubled.
    if (takeNewProjectFolder() && !app.company.empty() && !app.name.empty())
        folderUnder(folderUnder(groups_[1], app.company, &cache, ""), app.name, &cache, "");
    TreeView_Expand(t, groups_[1], TVE_EXPAND);
    SendMessageA(t, WM_SETREDRAW, TRUE, 0);
    // Needed after the build because imageFor can show the legend but never hides it.
    updateLegend();
}

// A code out of range gives null, so findFolder can pass on the result of groupCode unchecked.
HTREEITEM CFilesPage::groupItem(int code) const { return code >= 1 && code <= dirspec::kGroupCount ? groups_[code] : nullptr; }

// The kind is kFile, kFolder or, for a group, kGroup plus the group's code.
LPARAM CFilesPage::kindOf(HTREEITEM it) const {
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = it;
    TreeView_GetItem(tree(), &tv);
    return tv.lParam;
}

// The buffer holds 599 characters and the terminating null; a longer label comes back cut.
std::string CFilesPage::labelOf(HTREEITEM it) const {
    char text[600] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = it;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// Climbs from the item to the root and puts each label in front, so a folder App inside Acme gives
// the group's name, then Acme, then App. The result is compared with the node text of the entries,
// so it must be taken before the item is deleted or relabelled.
std::string CFilesPage::nodePathOf(HTREEITEM it) const {
    std::vector<std::string> labels;
    for (; it; it = TreeView_GetParent(tree(), it)) labels.insert(labels.begin(), labelOf(it));
    return joinNode(labels);
}

HTREEITEM CFilesPage::insertNode(HTREEITEM parent, const std::string& label, LPARAM kind, int image) {
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(label.c_str());
    ins.item.lParam = kind;
    ins.item.iImage = image;
    // A closed folder turns into an open one while it is selected; other images stay the same.
    ins.item.iSelectedImage = image == kClosedFolder ? kOpenFolder : image;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Compares with regard to case and passes over files, so a file with the folder's name is not
// taken for it. "Docs" and "docs" can therefore be two sibling nodes, which deleteItem has to
// allow for. Returns null when no child matches.
HTREEITEM CFilesPage::childFolder(HTREEITEM parent, const std::string& label) const {
    HTREEITEM child = TreeView_GetChild(tree(), parent);
    for (; child; child = TreeView_GetNextSibling(tree(), child))
        if (kindOf(child) != kFile && labelOf(child) == label) break;
    return child;
}

// Goes down one label at a time from the group and gives null as soon as one of them has no node.
HTREEITEM CFilesPage::findFolder(const std::string& node) const {
    const std::vector<std::string> labels = splitNode(node);
    if (labels.empty()) return nullptr;
    HTREEITEM it = groupItem(dirspec::groupCode(labels[0]));
    for (std::size_t i = 1; it && i < labels.size(); ++i) it = childFolder(it, labels[i]);
    return it;
}

// Finds or creates a folder. The cache key is the full path from the root, since the same label
// may occur under several parents. It saves a walk over all siblings, with messages to the tree
// for each, when many files share a folder.
HTREEITEM CFilesPage::folderUnder(HTREEITEM parent, const std::string& label, FolderCache* cache,
                                  const std::string& path) {
    if (cache && !path.empty()) {
        auto found = cache->find(path);
        if (found != cache->end()) return found->second;
    }
    HTREEITEM child = childFolder(parent, label);
    if (!child) child = insertNode(parent, label, kFolder, kClosedFolder);
    if (cache && !path.empty()) (*cache)[path] = child;
    return child;
}

// Adds the node of one entry and the folders on its way. A node text with a single label names no
// group and goes under group 1; an unknown first label gets a folder of its own at the root.
HTREEITEM CFilesPage::insertEntry(const project::FileEntry& e, FolderCache& cache) {
    std::vector<std::string> labels = splitNode(e.node);
    if (labels.size() < 2) labels.insert(labels.begin(), dirspec::groupName(1));
    const int code = dirspec::groupCode(labels[0]);
    HTREEITEM parent = code >= 1 && code <= dirspec::kGroupCount
                           ? groups_[code]
                           : folderUnder(TVI_ROOT, labels[0], &cache, labels[0] + "\\");
    std::string path = labels[0] + "\\";
    // Stops before the last label, which is the file itself. For G\Acme\App\a.exe the loop handles
    // Acme with the key "G\Acme\" and App with "G\Acme\App\"; a.exe is then inserted under App.
    for (std::size_t i = 1; i + 1 < labels.size(); ++i) {
        path += labels[i] + "\\";
        parent = folderUnder(parent, labels[i], &cache, path);
    }
    return insertNode(parent, labels.back(), kFile, imageFor(e));
}

// Web addresses and the source "+" are never looked up on the disk and so never count as missing.
bool CFilesPage::isMissing(const project::FileEntry& e) const {
    return !path::isWebAddress(e.source) && e.source != "+" && !platform().fileExists(e.source);
}

// Besides choosing the picture this shows the legend for missing files as soon as it meets one.
// Hiding it again is left to updateLegend.
int CFilesPage::imageFor(const project::FileEntry& e) {
    if (path::isWebAddress(e.source)) return kUrlImage;
    if (isMissing(e)) {
        showItem(IDC_FILES_MISSING_ICON, true);
        showItem(IDC_FILES_MISSING_LABEL, true);
        return kMissingImage;
    }
    // With fast load on the shell is not asked at all; missing files and web addresses have been
    // dealt with above and keep their own pictures.
    if (shell::state().fastLoad == settings::kFastLoadOn) return kPlainFile;
    // Programs and icons carry their own picture; every other file looks
    // like the others of its type, so the shell is asked once per type.
    const std::string ext = lowerExtension(e.source);
    const bool own = ext == "exe" || ext == "ico" || ext == "dll";
    if (!own) {
        auto found = extensionImages_.find(ext);
        if (found != extensionImages_.end()) return found->second;
    }
    SHFILEINFOA info = {};
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the extension and does not open the file.
    // Programs, icons and libraries are asked for without it, as their picture is inside the file.
    const UINT flags = SHGFI_ICON | SHGFI_SMALLICON | (own ? 0 : SHGFI_USEFILEATTRIBUTES);
    int image = kPlainFile;
    if (SHGetFileInfoA(e.source.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags) && info.hIcon) {
        image = ImageList_AddIcon(images_, info.hIcon);
        DestroyIcon(info.hIcon);
        if (image < 0) image = kPlainFile;
    }
    // A failed request is remembered too, as the plain picture, so the shell is not asked again
    // for that type.
    if (!own) extensionImages_[ext] = image;
    return image;
}

// Decides from the whole list, because deleting or repointing one file does not tell whether
// another is still missing. The search ends at the first one found.
void CFilesPage::updateLegend() {
    bool missing = false;
    for (const project::FileEntry& e : project_.files.entries)
        if (isMissing(e)) {
            missing = true;
            break;
        }
    showItem(IDC_FILES_MISSING_ICON, missing);
    showItem(IDC_FILES_MISSING_LABEL, missing);
}

// --- group settings ----------------------------------------------------------

void CFilesPage::selectNode(HTREEITEM it) {
    const LPARAM kind = it ? kindOf(it) : kFolder;
    // Group kinds lie above kGroup: kGroup + 3 gives group 3. A file, a folder or no item gives 0,
    // which disables the three fields.
    group_ = kind > kGroup ? static_cast<int>(kind - kGroup) : 0;
    for (int id : {IDC_FILES_STATUS, IDC_FILES_OVERWRITE, IDC_FILES_SELFREG}) enableItem(id, group_ != 0);
    if (group_) showGroup(group_);
}

void CFilesPage::showGroup(int code) {
    // Comes before the group is read below, so the fields show the group as this call leaves it.
    // Group 1 is left out.
    if (code != 1) project::fillEmptyGroupOnSelect(project_.groups, code);
    const project::Group& g = project_.groups[code - 1];
    // Setting the status text raises the same notification as typing. Without this flag, merely
    // selecting a group would store the fields and mark the project as changed.
    filling_ = true;
    setItemText(IDC_FILES_STATUS, g.status);
    setItemText(IDC_FILES_OVERWRITE, g.overwrite);
    const LRESULT index = sendItem(IDC_FILES_SELFREG, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(g.selfRegistered.c_str()));
    // A value that is not in the list clears the selection instead of leaving that of the previous
    // group.
    sendItem(IDC_FILES_SELFREG, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index);
    filling_ = false;
}

// Writes back the one field that was changed. It does nothing while showGroup fills the fields,
// and with no group selected there is nowhere to store the value.
void CFilesPage::storeGroupField(int id) {
    if (filling_) return;
    if (!group_) {
        if (id == IDC_FILES_SELFREG) tell(hwnd(), kSelfRegisteredNeedsGroup);
        return;
    }
    project::Group& g = project_.groups[group_ - 1];
    if (id == IDC_FILES_STATUS) g.status = itemText(IDC_FILES_STATUS);
    if (id == IDC_FILES_OVERWRITE) {
        // While a list choice is being reported the edit part still holds the old text, so the
        // list is asked first. Typed text has no list selection and is then read from the edit
        // part.
        const std::string chosen = comboSelection(item(IDC_FILES_OVERWRITE));
        g.overwrite = project::cut(chosen.empty() ? itemText(IDC_FILES_OVERWRITE) : chosen, project::kValueSize);
    }
    if (id == IDC_FILES_SELFREG) g.selfRegistered = comboSelection(item(IDC_FILES_SELFREG));
    setChanged(true);
}

// --- commands ---------------------------------------------------------------------

bool CFilesPage::onButtonClicked(int id) {
    if (id == IDC_FILES_EXPLORER) {
        platform().shellOpen("explorer.exe", std::string(), std::string(), ShowMode::Normal);
        return true;
    }
    if (id == IDC_FILES_SPECIFIERS) {
        ui::showHelpDialog(hwnd(), shell::state().installFolder + "\\html\\dirspec.htm",
                           "Default Destination Information", nullptr, portuguese());
        return true;
    }
    return false;
}

bool CFilesPage::onPageCommand(int id, int code, HWND) {
    if (id == IDC_FILES_STATUS && code == EN_CHANGE) storeGroupField(id);
    else if (id == IDC_FILES_OVERWRITE && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) storeGroupField(id);
    else if (id == IDC_FILES_SELFREG && code == CBN_SELCHANGE) storeGroupField(id);
    else return false;
    return true;
}

void CFilesPage::contextMenu() {
    // A right click does not move the tree's selection, and runCommand works on the selection, so
    // it has to be moved before the menu opens.
    selectItemUnderCursor(tree());
    if (const int command = filesMenu(hwnd())) runCommand(command);
}

void CFilesPage::runCommand(int command) {
    HTREEITEM selected = TreeView_GetSelection(tree());
    switch (command) {
        case kAddFile: addFiles(selected); break;
        case kAddDirectory: addDirectory(selected); break;
        case kAddUrl: addUrl(selected); break;
        case kDeleteItem: deleteItem(selected); break;
        case kRenameFolder: {
            HTREEITEM drop = TreeView_GetDropHilight(tree());
            renameFolder(drop ? drop : selected);
            break;
        }
        default: break;
    }
}

// Files cannot hold anything, so a file stands for the folder it lies in; null stays null.
HTREEITEM CFilesPage::folderTarget(HTREEITEM it) const {
    if (it && kindOf(it) == kFile) return TreeView_GetParent(tree(), it);
    return it;
}

// Adds the paths one by one, first to the project and then to the tree. At the limit it stops with
// a message and returns false, but what was added before stays: if only three of five fit, those
// three remain in both.
bool CFilesPage::addFileEntries(const std::vector<std::string>& paths, HTREEITEM folder) {
    const std::string node = nodePathOf(folder);
    bool allAdded = true;
    for (const std::string& path : paths) {
        const project::FileEntry e = fileEntryUnder(node, path);
        if (project_.files.add(e) == project::AddResult::LimitReached) {
            tell(hwnd(), project::kTooManyFilesMessage);
            allAdded = false;
            break;
        }
        insertNode(folder, e.name, kFile, imageFor(e));
    }
    TreeView_Expand(tree(), folder, TVE_EXPAND);
    setChanged(true);
    return allAdded;
}

void CFilesPage::addFiles(HTREEITEM folder) {
    if (!folder || kindOf(folder) == kFile) return;
    // Large because all chosen names come back in one buffer. If they do not fit, the dialog call
    // fails and nothing is added. The zeros also make the box start without a suggested name.
    std::vector<char> buffer(65536, '\0');
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd();
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn)) return;
    // One name: the full path. Several: the folder, then each name.
    std::vector<std::string> parts;
    // The names follow one another, each with its own null, and an empty string ends the list. A
    // folder and two names give three parts and therefore two paths.
    for (const char* p = buffer.data(); *p; p += std::string(p).size() + 1) parts.push_back(p);
    std::vector<std::string> paths;
    if (parts.size() == 1) {
        paths = parts;
    } else {
        // The root of a drive comes with a backslash and other folders without one. Dropping it
        // first gives exactly one: "C:\" and "a.txt" become "C:\a.txt".
        const std::string folderPath = project::dropTrailingBackslash(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(folderPath + "\\" + parts[i]);
    }
    addFileEntries(paths, folder);
}

void CFilesPage::addDirectory(HTREEITEM folder) {
    if (!folder || kindOf(folder) == kFile) {
        tell(hwnd(), kSelectFolder);
        return;
    }
    std::string name;
    const char* caption = pick(kFolderNameCaption[0], kFolderNameCaption[1]);
    if (!askText(hwnd(), caption, pick(kFolderNameLabel[0], kFolderNameLabel[1]), name) || name.empty()) return;
    // The folder exists only as a tree node until a file is put into it: nothing is stored in the
    // project, so it is not marked as changed. The new folder is selected so that the next command
    // works inside it.
    HTREEITEM added = insertNode(folder, name, kFolder, kClosedFolder);
    TreeView_Expand(tree(), folder, TVE_EXPAND);
    TreeView_SelectItem(tree(), added);
}

void CFilesPage::addUrl(HTREEITEM it) {
    std::string text;
    if (!askText(hwnd(), pick(kUrlCaption[0], kUrlCaption[1]), "URL:", text) || text.empty()) return;
    HTREEITEM folder = folderTarget(it);
    // Unlike files from the disk, an address needs no selection; without one it goes into group 1.
    if (!folder) folder = groups_[1];
    // The prefix is added before the cut, so it counts towards the size limit.
    const project::FileEntry e = urlEntryUnder(nodePathOf(folder), project::cut(withHttp(text), project::kPathSize));
    if (project_.files.add(e) == project::AddResult::LimitReached) {
        tell(hwnd(), project::kTooManyFilesMessage);
        return;
    }
    insertNode(folder, e.name, kFile, kUrlImage);
    TreeView_Expand(tree(), folder, TVE_EXPAND);
    setChanged(true);
}

void CFilesPage::deleteItem(HTREEITEM it) {
    if (!it) return;
    const LPARAM kind = kindOf(it);
    // Read now, while the item still exists; both branches need the path to find the entries.
    const std::string node = nodePathOf(it);
    if (kind == kFile) {
        const int index = findEntry(project_.files, node);
        if (index >= 0) project_.files.entries.erase(project_.files.entries.begin() + index);
        TreeView_DeleteItem(tree(), it);
    } else {
        project_.files.deleteFolder(node);
        // The files of a sibling folder spelt with other capitals went too
        // (folders compare without regard to case): their nodes go with them.
        HTREEITEM parent = TreeView_GetParent(tree(), it);
        const std::string label = labelOf(it);
        // The siblings are collected first and deleted afterwards, because the walk needs the
        // current item to find the next one.
        std::vector<HTREEITEM> gone;
        HTREEITEM sibling = parent ? TreeView_GetChild(tree(), parent) : nullptr;
        for (; sibling; sibling = TreeView_GetNextSibling(tree(), sibling))
            if (sibling != it && kindOf(sibling) == kFolder && lstrcmpiA(labelOf(sibling).c_str(), label.c_str()) == 0)
                gone.push_back(sibling);
        for (HTREEITEM g : gone) TreeView_DeleteItem(tree(), g);
        if (kind > kGroup) {
            // A group stays: only what it holds goes.
            while (HTREEITEM child = TreeView_GetChild(tree(), it)) TreeView_DeleteItem(tree(), child);
        } else {
            TreeView_DeleteItem(tree(), it);
        }
    }
    setChanged(true);
    updateLegend();
}

void CFilesPage::renameFolder(HTREEITEM it) {
    if (!it || kindOf(it) != kFolder) return;
    // Must be set before the edit begins: TreeView_EditLabel sends TVN_BEGINLABELEDIT at once, and
    // onNotify refuses any edit without this flag. The tree also needs the focus before it can
    // edit a label.
    renaming_ = true;
    SetFocus(tree());
    TreeView_EditLabel(tree(), it);
}

bool CFilesPage::endRename(const NMTVDISPINFOA* info) {
    // Only an edit that Rename Folder started, and only its first end, can
    // rename: the editor may report its end twice.
    if (!renaming_) return false;
    renaming_ = false;
    if (!info->item.pszText || !*info->item.pszText) return false;  // cancelled: nothing changes
    // The item still has its old label here, since the tree takes over the new text only after
    // this method has returned true. That is why nodePathOf still gives the old path the project
    // needs.
    const std::string oldNode = nodePathOf(info->item.hItem);
    project_.files.renameFolder(oldNode, info->item.pszText);
    setChanged(true);
    return true;
}

void CFilesPage::fileProperties(HTREEITEM it) {
    if (!it || kindOf(it) != kFile) return;
    const std::string node = nodePathOf(it);
    const int index = findEntry(project_.files, node);
    if (index < 0) return;
    project::FileEntry& e = project_.files.entries[static_cast<std::size_t>(index)];
    // The dialog edits copies, so Cancel or an empty path leaves the entry untouched.
    std::string name = e.name;
    std::string path = e.source;
    CFileProperties dialog(name, path);
    if (dialog.runModal(hwnd()) != IDOK || path.empty()) return;
    e.name = name;
    e.source = path;
    // The last label of the node text must follow the new name, or findEntry would no longer match
    // the tree item with its entry.
    e.node = renamedFileNode(e.node, name);
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = it;
    tv.pszText = const_cast<char*>(e.name.c_str());
    // Comes after the new source is stored, because imageFor chooses the picture from it.
    tv.iImage = tv.iSelectedImage = imageFor(e);
    SendMessageA(tree(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    setChanged(true);
    updateLegend();
}

// --- drops -------------------------------------------------------------------------

void CFilesPage::dropPaths(const std::vector<std::string>& paths, HTREEITEM target) {
    if (!shown_) showFiles();
    target = folderTarget(target);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::vector<std::string> files;
    // Folders are handled at once, one after the other; single files are gathered and added
    // together afterwards, so the message about a missing target appears once and not for every
    // file.
    for (const std::string& path : paths) {
        if (platform().folderExists(path)) {
            dropDirectory(path, target);
        } else {
            files.push_back(path);
        }
    }
    if (!files.empty()) {
        if (target) addFileEntries(files, target);
        else tell(hwnd(), kChooseSpecifier);
    }
    SetCursor(old);
}

void CFilesPage::dropDirectory(const std::string& directory, HTREEITEM target) {
    const std::string targetNode = target ? nodePathOf(target) : std::string();
    // A trial plan without files, which only tests whether the target will do. It spares the user
    // the progress window and the scan when the drop is refused anyway.
    if (planDirectoryDrop(targetNode, directory, {}, 0).outcome == DropOutcome::OutsideGroups) {
        tell(hwnd(), kChooseSpecifier);
        return;
    }
    {
        // The block sets the window's lifetime: its destructor closes the window and waits for its
        // thread before the project is marked as changed.
        CDropProgress progress;
        // The count starts from the files the project already holds, the same number the plan
        // below is given.
        progress.held(project_.files.entries.size());
        progress.start();
        const std::vector<std::string> found = scanDirectory(directory);
        progress.found(found.size());
        const DirectoryDrop drop = planDirectoryDrop(targetNode, directory, found, project_.files.entries.size());
        if (drop.outcome == DropOutcome::TooMany) {
            // The window is closed before the message appears, so the two are not on the screen
            // together.
            progress.finish();
            tell(hwnd(), project::kTooManyFilesMessage);
            return;
        }
        HWND t = tree();
        SendMessageA(t, WM_SETREDRAW, FALSE, 0);
        // Starts empty although the tree may already hold folders: on a miss folderUnder looks
        // among the children and reuses what it finds.
        FolderCache cache;
        addPlannedEntries(project_.files, drop.entries, progress,
                          [&](const project::FileEntry& e) { insertEntry(e, cache); });
        TreeView_Expand(t, target, TVE_EXPAND);
        SendMessageA(t, WM_SETREDRAW, TRUE, 0);
    }
    setChanged(true);
}

// --- the general information page ------------------------------------------------

ApplicationFolder& CFilesPage::applicationFolder() {
    if (!folderKnown_) {
        folderKnown_ = true;
        folder_ = {project_.appInfo.company, project_.appInfo.name};
    }
    return folder_;
}

void CFilesPage::followGeneralPage(FolderPart part, const std::string& text) {
    // The project's paths are handled here even when the tree is not built. An empty result means
    // there is no folder to relabel.
    const std::string oldNode = followApplicationFolder(project_.files, applicationFolder(), part, text);
    if (oldNode.empty()) return;
    setChanged(true);
    if (!shown_) return;
    // Searched by the old path, because the tree still has the old label. Changing this one label
    // is enough: the paths of everything below are put together from the labels when needed.
    HTREEITEM folder = findFolder(oldNode);
    if (!folder) return;
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = folder;
    tv.pszText = const_cast<char*>(text.c_str());
    SendMessageA(tree(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

// --- notifications ---------------------------------------------------------------

bool CFilesPage::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id != IDC_TREE) return false;
    switch (header->code) {
        case TVN_SELCHANGEDA:
            selectNode(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem);
            return true;
        case NM_RCLICK:
            contextMenu();
            // A nonzero result tells the tree that the click has been handled; for the double
            // click below it also keeps the item from opening or closing.
            result = TRUE;
            return true;
        case NM_DBLCLK:
            fileProperties(TreeView_GetSelection(tree()));
            result = TRUE;
            return true;
        case TVN_BEGINLABELEDITA:
            // Labels change only through Rename Folder.
            result = renaming_ ? FALSE : TRUE;
            return true;
        case TVN_ENDLABELEDITA:
            // TRUE lets the tree take over the typed text, FALSE keeps the old label.
            result = endRename(reinterpret_cast<NMTVDISPINFOA*>(header)) ? TRUE : FALSE;
            return true;
        default:
            return false;
    }
}

bool CFilesPage::onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) {
    if (msg == kMsgFilesChanged) {
        // The tree is rebuilt from the project when the page is next shown.
        shown_ = false;
        result = TRUE;
        return true;
    }
    if (msg == kMsgCompanyLeft || msg == kMsgNameLeft) {
        char* text = reinterpret_cast<char*>(l);
        // The text is a malloc'ed copy that belongs to this page once it arrives, so it is freed
        // below in every case; free accepts null. The call makes its own string from it, so
        // nothing points to it afterwards.
        if (text) followGeneralPage(msg == kMsgCompanyLeft ? FolderPart::Company : FolderPart::Name, text);
        std::free(text);
        result = TRUE;
        return true;
    }
    if (msg != WM_DROPFILES) return false;
    HDROP drop = reinterpret_cast<HDROP>(w);
    POINT pt = {};
    DragQueryPoint(drop, &pt);
    // The drop point is relative to the page, but the hit test expects it relative to the tree.
    MapWindowPoints(hwnd(), tree(), &pt, 1);
    TVHITTESTINFO hit = {};
    hit.pt = pt;
    HTREEITEM target = TreeView_HitTest(tree(), &hit);
    // The hit test also reports an item for the empty space beside its label. Only a drop on the
    // picture or the label itself counts as a target.
    if (!(hit.flags & TVHT_ONITEM)) target = nullptr;
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[261] = {};  // 260 characters of each path
        DragQueryFileA(drop, i, path, sizeof path);
        paths.push_back(path);
    }
    // The paths have been copied, so the drop handle is released before the adding, which may take
    // long or stop at a message.
    DragFinish(drop);
    dropPaths(paths, target);
    result = 0;
    return true;
}

}  // namespace kv::pages
