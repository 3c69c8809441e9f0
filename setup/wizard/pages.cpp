/*
 * Fills and runs the wizard's pages, passing what the user chooses into the shared Engine state
 * that the installation later reads. Page constructors bind edit fields to Engine strings,
 * onInit() puts in the language's texts and starting values, and click handlers or record() pick
 * up the other choices. Bound fields are written back in CPage::onDeactivate(), so a page's typed
 * values reach the Engine only when it is left. The summary page therefore builds its text on
 * entry, after the earlier pages have stored theirs.
 */
#include "setup/wizard/pages.h"

#include <commctrl.h>

#include "common/language_keys.h"
#include "common/text.h"
#include "platform/platform.h"
#include "setup/wizard/resource.h"
#include "ui/controls.h"
#include "ui/folder_chooser.h"

namespace kv::setup {

namespace {

// A text file as a multi-line box shows it: every line end a CR LF.
std::string boxText(const std::string& file) {
    // Only a line feed without a carriage return before it gains one: "a\nb\r\nc" becomes
    // "a\r\nb\r\nc", and a lone carriage return stays as it is. The reserve leaves room for one
    // added character per 32, and a file with shorter lines merely makes the string grow again.
    std::string out;
    out.reserve(file.size() + file.size() / 32);
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\n' && (i == 0 || file[i - 1] != '\r')) out += '\r';
        out += c;
    }
    return out;
}

const install::StartupRecord& rec() { return engine().rec; }

}  // namespace

// --- every page ------------------------------------------------------------------

CPage::CPage(int templateId, bool withBand) : Page(templateId, engineModule()) {
    if (withBand) useHeaderBand(IDC_BAND, IDC_TITLE, IDC_SUBTITLE);
}

bool CPage::onInit() {
    Page::onInit();
    band().alsoOnBand(IDC_HEADER_ICON);
    return true;
}

bool CPage::onDeactivate() {
    // A page that overrides onDeactivate() without calling this one, as CSetupType, CDCustom and
    // CStartCopying do, does not store bound fields. Give such a page a field table and it must
    // call the base method too.
    storeFields();
    return true;
}

void CPage::setHeader(int titleKey, int subtitleKey) {
    setItemText(IDC_TITLE, engine().key(titleKey));
    setItemText(IDC_SUBTITLE, engine().key(subtitleKey));
}

HBRUSH CPage::onColor(HDC dc, HWND control, UINT message) {
    // Read-only text boxes (license, read-me, summary) read as paper, not as
    // disabled fields.
    if (message == WM_CTLCOLORSTATIC && ui::windowClass(control) == "Edit" &&
        (GetWindowLongA(control, GWL_STYLE) & ES_READONLY)) {
        // The text background has to match the returned brush, or the lines of text would stand
        // out as bands of another colour.
        SetBkColor(dc, RGB(255, 255, 255));
        return ui::HeaderBand::whiteBrush();
    }
    return Page::onColor(dc, control, message);
}

// --- Welcome and Complete ----------------------------------------------------------

HFONT CPicturePage::titleFont() {
    // Created on the first call and shared by both picture pages for the rest of the process, so
    // no page may delete it.
    static HFONT font = ui::createFont("Tahoma", 14, true);
    return font;
}

bool CPicturePage::onInit() {
    CPage::onInit();
    setItemFont(IDC_TITLE, titleFont());
    showPicture();
    return true;
}

void CPicturePage::showPicture() {
    const std::string& left = engine().dialog.leftImage;
    if (!left.empty()) {
        // Only the file-name part of the setting is used, since the bitmap is looked for in the
        // unpacking folder and not at its original path. The plain concatenation needs
        // unpackFolder to end in a separator.
        const std::string stored = rec().unpackFolder + path::fileName(left);
        HBITMAP own = static_cast<HBITMAP>(
            LoadImageA(nullptr, stored.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        // When the bitmap can't be loaded, the control keeps the picture it already has.
        if (own) {
            HBITMAP old = reinterpret_cast<HBITMAP>(
                sendItem(IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(own)));
            // STM_SETIMAGE hands back the bitmap it replaced, and releasing that one falls to the
            // caller.
            if (old) DeleteObject(old);
        }
    }
    showItem(IDC_PICTURE, true);
}

HBRUSH CPicturePage::onColor(HDC dc, HWND, UINT) {
    SetBkColor(dc, RGB(255, 255, 255));
    return ui::HeaderBand::whiteBrush();
}

bool CWelcome::onInit() {
    CPicturePage::onInit();
    setItemText(IDC_TITLE, engine().key(language::kWelcomeTitle));
    setItemText(IDC_SUBTITLE, engine().key(language::kWelcomeText));
    return true;
}

bool CComplete::onInit() {
    CPicturePage::onInit();
    Engine& e = engine();
    setItemText(IDC_TITLE, e.key(language::kCompleteTitle));
    setItemText(IDC_COMPLETE_README, e.key(language::kCompleteReadme));
    setItemText(IDC_COMPLETE_RUN, e.key(language::kCompleteRun));
    // The Engine's ticks are set here together with the boxes, because onButtonClicked() changes
    // them only when the user clicks. A box that isn't offered leaves its tick false.
    e.readmeTick = e.runTick = false;
    const wizard::CompleteBoxes boxes = wizard::completeBoxes(e.dialog);
    if (boxes.readme) {
        setChecked(IDC_COMPLETE_README, true);
        showItem(IDC_COMPLETE_README, true);
        e.readmeTick = true;
    }
    if (boxes.run) {
        setChecked(IDC_COMPLETE_RUN, true);
        showItem(IDC_COMPLETE_RUN, true);
        e.runTick = true;
    }
    addCommandBoxes();
    return true;
}

// One ticked box per command of the project meant for Finish, below the two
// fixed ones, named by the program and its arguments. The page has room for
// kMaxCommandBoxes; commands past them run without a box to untick.
void CComplete::addCommandBoxes() {
    Engine& e = engine();
    // Sized by the commands, not by the boxes, so that each command has a tick even when it gets
    // no box. finishCommands must be filled before this page is created.
    e.finishTicks.assign(e.finishCommands.size(), true);
    HWND run = item(IDC_COMPLETE_RUN);
    // Dialog units, turned into pixels for the page's font. The second rectangle converts the row
    // pitch of 16 units: box 0 starts at 92 and box 4 at 92 + 4 * 16 = 156, each 10 units high.
    RECT r = {118, 92, 323, 102};
    MapDialogRect(hwnd(), &r);
    RECT unit = {0, 0, 0, 16};
    MapDialogRect(hwnd(), &unit);
    for (std::size_t i = 0; i < e.finishCommands.size() && i < kMaxCommandBoxes; ++i) {
        const project::Action& a = e.finishCommands[i];
        std::string caption = path::fileName(project::dropTrailingBackslash(a.program));
        if (!a.arguments.empty()) caption += " " + a.arguments;
        const int y = r.top + static_cast<int>(i) * unit.bottom;
        // For a child window the menu argument is the control id. Ids run upwards from
        // IDC_COMPLETE_COMMAND0, which lets onButtonClicked() get the command's index back by
        // subtraction.
        HWND box = CreateWindowExA(0, "BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                   r.left, y, r.right - r.left, r.bottom - r.top, hwnd(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COMPLETE_COMMAND0 + i)),
                                   GetModuleHandleA(nullptr), nullptr);
        // A window made by hand starts with the system font, so the box takes the font of the
        // fixed box above it.
        SendMessageA(box, WM_SETFONT, SendMessageA(run, WM_GETFONT, 0, 0), TRUE);
        SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    }
}

bool CComplete::onButtonClicked(int id) {
    Engine& e = engine();
    // Id 1402 gives index 2, while the fixed boxes' ids, 1013 and 1014, give negative numbers and
    // fall through to the tests below.
    const int command = id - IDC_COMPLETE_COMMAND0;
    if (command >= 0 && static_cast<std::size_t>(command) < e.finishTicks.size()) {
        e.finishTicks[static_cast<std::size_t>(command)] = isChecked(id);
        return true;
    }
    if (id == IDC_COMPLETE_README) engine().readmeTick = isChecked(IDC_COMPLETE_README);
    else if (id == IDC_COMPLETE_RUN) engine().runTick = isChecked(IDC_COMPLETE_RUN);
    else return false;
    return true;
}

// --- License --------------------------------------------------------------------------

bool CLicense::onInit() {
    CPage::onInit();
    Engine& e = engine();
    setHeader(language::kLicenseTitle, language::kLicenseSubtitle);
    setItemText(IDC_LICENSE_DECLINE, e.key(language::kLicenseDecline));
    setItemText(IDC_LICENSE_ACCEPT, e.key(language::kLicenseAccept));
    setItemText(IDC_LICENSE_TEXT, boxText(wizard::readWholeFile(rec().unpackFolder + e.licenseName())));
    // Declining is the starting choice. The wizard's Next button is told nothing here, only on a
    // click.
    setChecked(IDC_LICENSE_DECLINE, true);
    return true;
}

bool CLicense::onButtonClicked(int id) {
    if (id != IDC_LICENSE_ACCEPT && id != IDC_LICENSE_DECLINE) return false;
    SendMessageA(wizard(), id == IDC_LICENSE_ACCEPT ? WM_KV_ENABLE_NEXT : WM_KV_DISABLE_NEXT, 0, 0);
    return true;
}

// --- Readme ----------------------------------------------------------------------------

bool CReadme::onInit() {
    CPage::onInit();
    setHeader(language::kReadmeTitle, language::kReadmeSubtitle);
    setItemText(IDC_README_TEXT, boxText(wizard::readWholeFile(rec().unpackFolder + engine().readmeName())));
    return true;
}

// --- User information ------------------------------------------------------------------

// The name and company go into the application key: 99 characters each.
CUser::CUser() : CPage(IDD_USER, true) {
    // Bound to strings inside the current Engine, which startEngine() deletes, so the page must
    // not outlive that run.
    fields().text(IDC_USER_NAME, engine().userName, project::kValueSize);
    fields().text(IDC_USER_COMPANY, engine().company, project::kValueSize);
}

bool CUser::onInit() {
    CPage::onInit();
    Engine& e = engine();
    setHeader(language::kUserTitle, language::kUserSubtitle);
    setItemText(IDC_USER_NAME_LABEL, e.key(language::kUserNameLabel));
    setItemText(IDC_USER_COMPANY_LABEL, e.key(language::kUserCompanyLabel));
    return true;
}

// --- Destination -----------------------------------------------------------------------

bool CDestination::onInit() {
    CPage::onInit();
    Engine& e = engine();
    const std::string earlier = wizard::findEarlierInstall(e.rec.appName);
    // Runs when the page is created, so an earlier installation's folder replaces the default even
    // if the user never visits this page.
    if (!earlier.empty()) e.rec.folders.installFolder = earlier;
    setHeader(language::kDestinationTitle, language::kDestinationSubtitle);
    setItemText(IDC_DEST_INSTALL_TO, e.key(language::kDestinationInstallTo));
    setItemText(IDC_DEST_BROWSE, e.key(language::kDestinationBrowse));
    showFolder();
    return true;
}

// Only the display is shortened. The full path stays in the start-up record and must not be read
// back from this control.
void CDestination::showFolder() { setItemText(IDC_DEST_FOLDER, wizard::shortenedFolder(rec().installFolder())); }

bool CDestination::onButtonClicked(int id) {
    if (id != IDC_DEST_BROWSE) return false;
    const Engine& e = engine();
    ui::FolderChooser chooser;
    chooser.title = "Corvantis Kestrova";
    chooser.prompt = e.key(language::kChooserPrompt);
    chooser.path = rec().installFolder();
    chooser.messages = wizard::folderMessages(e.text());
    // A chooser that is cancelled leaves both the stored folder and the display unchanged.
    if (chooser.run(wizard())) {
        engine().rec.folders.installFolder = chooser.path;
        showFolder();
    }
    return true;
}

// --- Setup type and the custom page ----------------------------------------------------

bool CSetupType::onInit() {
    CPage::onInit();
    Engine& e = engine();
    setHeader(language::kSetupTypeTitle, language::kSetupTypeSubtitle);
    setItemText(IDC_TYPE_TYPICAL, e.key(language::kTypicalButton));
    setItemText(IDC_TYPE_TYPICAL_TEXT, e.key(language::kTypicalText));
    setItemText(IDC_TYPE_COMPACT, e.key(language::kCompactButton));
    setItemText(IDC_TYPE_COMPACT_TEXT, e.key(language::kCompactText));
    setItemText(IDC_TYPE_CUSTOM, e.key(language::kCustomButton));
    setItemText(IDC_TYPE_CUSTOM_TEXT, e.key(language::kCustomText));
    // CheckRadioButton clears every id in the range, so the three buttons' ids must stay
    // consecutive (1004 to 1006).
    CheckRadioButton(hwnd(), IDC_TYPE_TYPICAL, IDC_TYPE_CUSTOM, IDC_TYPE_TYPICAL);
    return true;
}

// The page remembers what it held and always comes back with "Typical".
void CSetupType::record() {
    using Type = install::Selection::Type;
    // Read before the reset below. Leaving with Custom ticked records Custom and puts the button
    // back to Typical; coming back records Typical. So lastChoice() tells the user's choice only
    // from leaving the page until it is shown again.
    lastChoice_ = isChecked(IDC_TYPE_CUSTOM) ? Type::Custom : isChecked(IDC_TYPE_COMPACT) ? Type::Compact : Type::Typical;
    CheckRadioButton(hwnd(), IDC_TYPE_TYPICAL, IDC_TYPE_CUSTOM, IDC_TYPE_TYPICAL);
}

bool CDCustom::onInit() {
    CPage::onInit();
    setHeader(language::kCustomTitle, language::kCustomSubtitle);
    HWND list = item(IDC_CUSTOM_LIST);
    ui::listViewInit(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT r;
    GetClientRect(list, &r);
    // Leaves room for a vertical scroll bar, so that a long list doesn't need a horizontal one as
    // well.
    ui::listViewAddColumn(list, r.right - r.left - GetSystemMetrics(SM_CXVSCROLL));
    project::Files files;
    project::loadFiles(engine().data, files, project::Reader::Engine);
    for (const project::FileEntry& f : files.entries) {
        // record() reads the names back from the list, so a name longer than the limit enters the
        // selection in its cut form.
        int row = ui::listViewAddItem(list, str::cutToBuffer(f.name, wizard::kCustomNameSize));
        if (row >= 0) ui::listViewSetChecked(list, row, true);
    }
    return true;
}

void CDCustom::record() {
    HWND list = item(IDC_CUSTOM_LIST);
    std::vector<std::string>& names = engine().selection.customNames;
    // record() runs on entering and on leaving the page; without clearing, the ticked names would
    // pile up twice.
    names.clear();
    for (int i = 0, n = ui::listViewCount(list); i < n; ++i)
        if (ui::listViewChecked(list, i)) names.push_back(ui::listViewText(list, i));
}

// --- Program folder ----------------------------------------------------------------------

CFolder::CFolder() : CPage(IDD_FOLDER, true) {
    fields().text(IDC_FOLDER_NAME, engine().programFolder, 0);
}

bool CFolder::onInit() {
    Engine& e = engine();
    // Set ahead of the base onInit(), so that the bound string already holds this name while the
    // base class sets up the page.
    e.programFolder = e.rec.appName;  // the folder offered first
    CPage::onInit();
    setHeader(language::kFolderTitle, language::kFolderSubtitle);
    setItemText(IDC_FOLDER_LIST_LABEL, e.key(language::kFolderListLabel));
    std::vector<DirEntry> entries;
    const std::string programs = platform().specialFolder(2);  // the user's Programs folder
    // If the folder is unknown or can't be listed, the list stays empty and the name can still be
    // typed.
    if (!programs.empty() && platform().listFolder(programs, entries)) {
        HWND list = item(IDC_FOLDER_LIST);
        for (const std::string& name : wizard::programFolderNames(entries)) ui::listBoxAdd(list, name);
    }
    return true;
}

bool CFolder::onPageCommand(int id, int code, HWND) {
    if (id != IDC_FOLDER_LIST || code != LBN_SELCHANGE) return false;
    HWND list = item(IDC_FOLDER_LIST);
    int sel = ui::listBoxSelection(list);
    // Changes only the edit field; the Engine gets the name when the page is left. A negative
    // index means nothing is selected.
    if (sel >= 0) setItemText(IDC_FOLDER_NAME, ui::listBoxText(list, sel));
    return true;
}

// --- Start copying ------------------------------------------------------------------------

bool CStartCopying::onInit() {
    CPage::onInit();
    Engine& e = engine();
    setHeader(language::kStartTitle, language::kStartSubtitle);
    setItemText(IDC_START_TEXT, e.key(language::kStartExplanation));
    setItemText(IDC_START_SETTINGS_LABEL, e.key(language::kStartSettingsLabel));
    return true;
}

// Called on each entry and exit rather than in onInit(), which runs before the user has filled in
// the earlier pages. The install folder is given in full here, unlike on the destination page.
void CStartCopying::fill() {
    const Engine& e = engine();
    setItemText(IDC_START_SETTINGS,
                wizard::summaryText(e.text(), e.rec.installFolder(), e.userName, e.company, e.programFolder));
}

}  // namespace kv::setup
