#include "setup/wizard/pages.h"

#include <commctrl.h>

#include "platform/platform.h"
#include "setup/wizard/resource.h"
#include "ui/controls.h"
#include "ui/folder_chooser.h"

namespace kv::setup {

namespace {

// A text file as a multi-line box shows it: every line end a CR LF.
std::string boxText(const std::string& file) {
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

void CPage::showPage() {
    show(true);
    onShow();
}

void CPage::hidePage() {
    onHide();
    show(false);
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
        SetBkColor(dc, RGB(255, 255, 255));
        return ui::HeaderBand::whiteBrush();
    }
    return hasBand_ ? band_.color(dc, control) : nullptr;
}

// --- Welcome and Complete ----------------------------------------------------------

HFONT CPicturePage::titleFont() {
    static HFONT font = ui::createFont("Tahoma", 14, true);
    return font;
}

bool CPicturePage::onInit() {
    hasBand_ = false;
    setItemFont(IDC_TITLE, titleFont());
    showPicture();
    return true;
}

void CPicturePage::showPicture() {
    const std::string left = engine().data.get(project::kMainWindow, "LeftImage", project::kPathSize);
    if (!left.empty()) {
        const std::string stored = rec().tempFolder + wizard::fileNamePart(left);
        HBITMAP own = static_cast<HBITMAP>(
            LoadImageA(nullptr, stored.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (own) {
            HBITMAP old = reinterpret_cast<HBITMAP>(
                sendItem(IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(own)));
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
    setItemText(IDC_TITLE, engine().key(5));
    setItemText(IDC_SUBTITLE, engine().key(4));
    return true;
}

bool CComplete::onInit() {
    CPicturePage::onInit();
    Engine& e = engine();
    setItemText(IDC_TITLE, e.key(43));
    setItemText(IDC_1013, e.key(48));
    setItemText(IDC_1014, e.key(49));
    e.readmeTick = e.runTick = false;
    const wizard::CompleteBoxes boxes = wizard::completeBoxes(e.dialog);
    if (boxes.readme) {
        setChecked(IDC_1013, true);
        showItem(IDC_1013, true);
        e.readmeTick = true;
    }
    if (boxes.run) {
        setChecked(IDC_1014, true);
        showItem(IDC_1014, true);
        e.runTick = true;
    }
    return true;
}

bool CComplete::onCommand(int id, int code, HWND) {
    if (code != BN_CLICKED) return false;
    if (id == IDC_1013) engine().readmeTick = isChecked(IDC_1013);
    else if (id == IDC_1014) engine().runTick = isChecked(IDC_1014);
    else return false;
    return true;
}

// --- License --------------------------------------------------------------------------

bool CLicense::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    Engine& e = engine();
    setHeader(6, 7);
    setItemText(IDC_1005, e.key(8));
    setItemText(IDC_1004, e.key(9));
    setItemText(IDC_1006, boxText(wizard::readWholeFile(rec().tempFolder + e.licenseName())));
    setChecked(IDC_1005, true);
    return true;
}

bool CLicense::onCommand(int id, int code, HWND) {
    if (code != BN_CLICKED || (id != IDC_1004 && id != IDC_1005)) return false;
    SendMessageA(wizard(), id == IDC_1004 ? WM_KV_ENABLE_NEXT : WM_KV_DISABLE_NEXT, 0, 0);
    return true;
}

// --- Readme ----------------------------------------------------------------------------

bool CReadme::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    setHeader(12, 13);
    setItemText(IDC_1006, boxText(wizard::readWholeFile(rec().tempFolder + engine().readmeName())));
    return true;
}

// --- User information ------------------------------------------------------------------

bool CUser::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    Engine& e = engine();
    setHeader(14, 15);
    setItemText(IDC_1014, e.key(16));
    setItemText(IDC_1015, e.key(17));
    sendItem(IDC_1006, EM_LIMITTEXT, 99);
    sendItem(IDC_1007, EM_LIMITTEXT, 99);
    return true;
}

bool CUser::onCommand(int id, int code, HWND) {
    if (code != EN_CHANGE) return false;
    if (id == IDC_1006) engine().userName = itemText(IDC_1006);
    else if (id == IDC_1007) engine().company = itemText(IDC_1007);
    else return false;
    return true;
}

// --- Destination -----------------------------------------------------------------------

bool CDestination::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    Engine& e = engine();
    const std::string earlier = wizard::findEarlierInstall(e.rec.appName);
    if (!earlier.empty()) e.rec.folders.installFolder = earlier;
    setHeader(19, 20);
    setItemText(IDC_1004, e.key(22));
    setItemText(IDC_1007, e.key(25));
    showFolder();
    return true;
}

void CDestination::showFolder() { setItemText(IDC_1010, wizard::shortenedFolder(rec().installFolder())); }

bool CDestination::onCommand(int id, int code, HWND) {
    if (id != IDC_1007 || code != BN_CLICKED) return false;
    ui::FolderChooser chooser;
    chooser.title = "Corvantis Kestrova";
    chooser.prompt = "Choose destination directory...";
    chooser.path = rec().installFolder();
    if (chooser.run(wizard())) {
        engine().rec.folders.installFolder = chooser.path;
        showFolder();
    }
    return true;
}

// --- Setup type and the custom page ----------------------------------------------------

bool CSetupType::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    Engine& e = engine();
    setHeader(26, 27);
    setItemText(IDC_1004, e.key(31));
    setItemText(IDC_1017, e.key(28));
    setItemText(IDC_1005, e.key(32));
    setItemText(IDC_1018, e.key(29));
    setItemText(IDC_1006, e.key(33));
    setItemText(IDC_1019, e.key(30));
    CheckRadioButton(hwnd(), IDC_1004, IDC_1006, IDC_1004);
    return true;
}

// The page remembers what it held and always comes back with "Typical".
void CSetupType::record() {
    using Type = install::Selection::Type;
    lastChoice_ = isChecked(IDC_1006) ? Type::Custom : isChecked(IDC_1005) ? Type::Compact : Type::Typical;
    CheckRadioButton(hwnd(), IDC_1004, IDC_1006, IDC_1004);
}

bool CDCustom::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    if (rec().hasLanguageFile) {
        setItemText(IDC_TITLE, "Personalize sua instala\xE7\xE3o");
        setItemText(IDC_SUBTITLE, "Selecione os arquivos que devem ser instalados.");
    }
    HWND list = item(IDC_1007);
    ui::listViewInit(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT r;
    GetClientRect(list, &r);
    ui::listViewAddColumn(list, r.right - r.left - GetSystemMetrics(SM_CXVSCROLL));
    const profile::Document& data = engine().data;
    long total = project::number(data.get(project::kFiles, project::kTotal));
    if (total > project::kEngineMaxFiles) total = project::kEngineMaxFiles;
    for (long n = 0; n < total; ++n) {
        const std::string name = data.get(project::kFiles, "PR" + std::to_string(n), wizard::kCustomNameSize);
        int row = ui::listViewAddItem(list, name);
        if (row >= 0) ui::listViewSetChecked(list, row, true);
    }
    return true;
}

void CDCustom::record() {
    HWND list = item(IDC_1007);
    std::vector<std::string>& names = engine().selection.customNames;
    names.clear();
    for (int i = 0, n = ui::listViewCount(list); i < n; ++i)
        if (ui::listViewChecked(list, i)) names.push_back(ui::listViewText(list, i));
}

// --- Program folder ----------------------------------------------------------------------

bool CFolder::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    Engine& e = engine();
    setHeader(34, 35);
    setItemText(IDC_1016, e.key(36));
    std::vector<DirEntry> entries;
    const std::string programs = platform().specialFolder(2);  // the user's Programs folder
    if (!programs.empty() && platform().listFolder(programs, entries)) {
        HWND list = item(IDC_1007);
        for (const std::string& name : wizard::programFolderNames(entries)) ui::listBoxAdd(list, name);
    }
    setItemText(IDC_1006, e.rec.appName);
    return true;
}

bool CFolder::onCommand(int id, int code, HWND) {
    if (id == IDC_1007 && code == LBN_SELCHANGE) {
        HWND list = item(IDC_1007);
        int sel = ui::listBoxSelection(list);
        if (sel >= 0) setItemText(IDC_1006, ui::listBoxText(list, sel));
        return true;
    }
    if (id == IDC_1006 && code == EN_CHANGE) {
        engine().programFolder = itemText(IDC_1006);
        return true;
    }
    return false;
}

// --- Start copying ------------------------------------------------------------------------

bool CStartCopying::onInit() {
    band_.attach(hwnd());
    band_.alsoOnBand(IDC_HEADER_ICON);
    Engine& e = engine();
    setHeader(39, 40);
    setItemText(IDC_1004, e.key(41));
    setItemText(IDC_1005, e.key(42));
    return true;
}

void CStartCopying::fill() {
    const Engine& e = engine();
    setItemText(IDC_1006, wizard::summaryText(e.rec.appName, e.rec.installFolder(), e.userName, e.company,
                                              e.programFolder));
}

}  // namespace kv::setup
