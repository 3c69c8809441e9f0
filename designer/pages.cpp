/*
 * Runs the designer's two editing pages, each turning control contents into project data and back.
 * The title page binds its controls to the strings in record_: setTitle fills those strings and
 * pushes them out, and title pulls them back in before converting them. The functions page works
 * from list_ instead, and its list view is redrawn from that data after each change. An entry
 * added or deleted by the user therefore ends in refill and setChanged, so the view and the
 * changed mark follow the data.
 */
#include "designer/pages.h"

#include <commctrl.h>

#include "designer/glimwright_resource.h"
#include "ui/controls.h"
#include "ui/help_view.h"
#include "ui/message_box.h"
#include "ui/open_file.h"
#include "ui/picture.h"

namespace kv::welcome {

namespace {

// The title area of the player, in pixels at 96 DPI.
constexpr int kTitleWidth = 512, kTitleHeight = 89;

const char* const kStretchNote =
    "Note:\nKestrova will stretch this image to fit in setup window.\nDefault resolution is: 512x89";

// The specifiers a command line may begin with, as the combo box offers them.
const char* const kSpecifierItems[] = {
    "<Current Drive>", "<Temp Directory>", "<Program Files>", "<Shared DLLs>", "<Windows Disk>",
    "<Common Files Directory>", "<Windows Directory>", "<Favorites Folder>", "<Documents Folder>",
    "<My Pictures Folder>", "<My Music Folder>", "<Send To Folder>", "<Fonts Folder>",
};

}  // namespace

// ---- Title page ----------------------------------------------------------

CTitlePage::CTitlePage() : Page(IDD_TITLE_PAGE) {
    // The string is the value kind takes when that button is chosen, and the ids in braces are the
    // controls that go with the choice. The strings must match what setTitle writes and what title
    // compares.
    fields().radio(IDC_KIND_PICTURE, record_.kind, "0", {IDC_PICTURE, IDC_PICTURE_BROWSE});
    fields().radio(IDC_KIND_TEXT, record_.kind, "1", {IDC_TITLE_TEXT});
    fields().radio(IDC_KIND_ANIMATION, record_.kind, "2",
                   {IDC_ANIMATION, IDC_ANIMATION_BROWSE, IDC_ANIMATED_GIF, IDC_WINDOWS_AVI});
    fields().radio(IDC_ANIMATED_GIF, record_.animationKind, "0");
    fields().radio(IDC_WINDOWS_AVI, record_.animationKind, "1");
    fields().text(IDC_PICTURE, record_.picture, kValueSize);
    fields().text(IDC_TITLE_TEXT, record_.text, kValueSize);
    fields().text(IDC_ANIMATION, record_.animation, kValueSize);
    fields().text(IDC_SOUND, record_.sound, kValueSize);
    fields().check(IDC_PLAY_SOUND, record_.playSound, {IDC_SOUND, IDC_SOUND_BROWSE});
}

bool CTitlePage::onInit() {
    Page::onInit();
    setItemText(IDC_STRETCH_NOTE, kStretchNote);
    return true;
}

void CTitlePage::setTitle(const Title& t) {
    record_.kind = std::to_string(t.kind);
    record_.animationKind = std::to_string(t.animationKind);
    record_.picture = t.picture;
    record_.text = t.text;
    record_.animation = t.animation;
    record_.sound = t.sound;
    // Title has no flag for the check box, so it is derived from the path: "a.wav" ticks it and an
    // empty path clears it.
    record_.playSound = t.sound.empty() ? "0" : "1";
    loadFields();
    // A title just loaded shows no note; a picture is measured only when it is picked with the
    // browse button.
    showItem(IDC_STRETCH_NOTE, false);
}

Title CTitlePage::title() {
    // Must come first: until the controls are read again, record_ still holds the values of the
    // last transfer.
    storeFields();
    Title t;
    t.kind = record_.kind == "1" ? kTitleText : record_.kind == "2" ? kTitleAnimation : kTitlePicture;
    t.animationKind = record_.animationKind == "1" ? kWindowsAvi : kAnimatedGif;
    // The picture, text and animation are all returned whatever the kind, so a text typed earlier
    // is still there after the user saves the title as a picture.
    t.picture = record_.picture;
    t.text = record_.text;
    t.animation = record_.animation;
    t.sound = record_.sound;
    return t;
}

// Both sides must match for the note to stay hidden: a 512 x 89 picture hides it, while 512 x 88
// or 1024 x 178 shows it.
void CTitlePage::showStretchNote(const std::string& picture) {
    ui::Picture p;
    // A file the loader cannot read is passed over: no note.
    const bool stretched = p.load(picture) && (p.size().cx != kTitleWidth || p.size().cy != kTitleHeight);
    showItem(IDC_STRETCH_NOTE, stretched);
}

bool CTitlePage::onButtonClicked(int id) {
    std::string path;
    switch (id) {
        case IDC_PICTURE_BROWSE:
            if (ui::openFile(hwnd(), "Image Files (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg|", nullptr, path)) {
                setItemText(IDC_PICTURE, path);
                showStretchNote(path);
            }
            return true;
        case IDC_ANIMATION_BROWSE:
            if (ui::openFile(hwnd(), "AVI-GIF Files (*.gif;*.avi)|*.avi;*.gif|", nullptr, path))
                setItemText(IDC_ANIMATION, path);
            return true;
        case IDC_SOUND_BROWSE:
            if (ui::openFile(hwnd(), "Wav Files (*.wav)|*.wav|", nullptr, path)) setItemText(IDC_SOUND, path);
            return true;
        case IDC_PLAY_SOUND:
            // title() hands on only the path, and an empty path means no sound. If unticking left
            // the path in place, the sound would be saved and setTitle would tick the box again.
            if (!isChecked(IDC_PLAY_SOUND)) setItemText(IDC_SOUND, "");
            return true;
        default:
            return false;
    }
}

// ---- Functions page ------------------------------------------------------

CFunctionsPage::CFunctionsPage(const std::string& installFolder)
    : Page(IDD_FUNCTIONS_PAGE), installFolder_(installFolder) {}

bool CFunctionsPage::onInit() {
    Page::onInit();
    HWND list = item(IDC_FUNCTIONS);
    ui::listViewInit(list, LVS_EX_FULLROWSELECT);
    ui::listViewAddColumn(list, 150, "Button Name");
    ui::listViewAddColumn(list, 280, "Command Line");
    for (const char* s : kSpecifierItems) sendItem(IDC_COMMAND_LINE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // One less than kValueSize leaves room for the terminating null, so nobody can type more than
    // the 99 characters that survive reading the project back.
    sendItem(IDC_CAPTION, EM_LIMITTEXT, kValueSize - 1);
    sendItem(IDC_COMMAND_LINE, CB_LIMITTEXT, kValueSize - 1);
    sendItem(IDC_PANE_TEXT, EM_LIMITTEXT, kValueSize - 1);
    // Draws a list that setFunctions may have stored before the window existed.
    refill();
    return true;
}

void CFunctionsPage::setFunctions(const FunctionList& list) {
    list_ = list;
    refill();
}

// Row r shows entry count - 1 - r: the last button added is on top.
void CFunctionsPage::refill() {
    HWND list = item(IDC_FUNCTIONS);
    // Without a list view there is nothing to draw yet; list_ keeps the entries until onInit calls
    // this again.
    if (!list) return;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int row = 0; row < list_.count(); ++row) {
        const Function& f = list_.atRow(row);
        ui::listViewInsertItem(list, row, f.caption);
        ui::listViewSetSubItem(list, row, 1, f.commandLine);
    }
}

// Leaves the decision to list_.add and reacts to its answer. A refused entry stays in the boxes,
// so the user can complete it, or delete another button and try again; only an accepted one clears
// them for the next.
void CFunctionsPage::add() {
    const Function f{itemText(IDC_CAPTION), itemText(IDC_COMMAND_LINE), itemText(IDC_PANE_TEXT)};
    switch (list_.add(f)) {
        case FunctionList::AddResult::Incomplete:
            return;
        case FunctionList::AddResult::Full:
            ui::messageBox(hwnd(), "Only 4 fields allowed.", MB_OK | MB_ICONEXCLAMATION, "Kestrova");
            return;
        case FunctionList::AddResult::Added:
            refill();
            setItemText(IDC_CAPTION, "");
            setItemText(IDC_COMMAND_LINE, "");
            setItemText(IDC_PANE_TEXT, "");
            focusItem(IDC_CAPTION);
            setChanged(true);
            return;
    }
}

bool CFunctionsPage::onButtonClicked(int id) {
    if (id == IDC_ADD) {
        add();
        return true;
    }
    if (id == IDC_ABOUT_SPECIFIERS) {
        ui::showHelpDialog(hwnd(), installFolder_ + "\\html\\dirspec.htm", "About Command Line...");
        return true;
    }
    return false;
}

bool CFunctionsPage::onPageCommand(int id, int code, HWND control) {
    if (id != ID_DELETE_FUNCTION) return false;
    // With nothing selected the row is negative and removeRow refuses it, so neither the view nor
    // the changed mark is touched.
    const int row = ui::listViewSelection(item(IDC_FUNCTIONS));
    if (list_.removeRow(row)) {
        refill();
        setChanged(true);
    }
    return true;
}

bool CFunctionsPage::onNotify(int id, NMHDR* header, LRESULT& result) {
    if (id != IDC_FUNCTIONS || header->code != NM_RCLICK) return false;
    // The delete command acts on the selected row, so a right click with none selected is used up
    // without showing a menu.
    if (ui::listViewSelection(item(IDC_FUNCTIONS)) < 0) return true;
    ui::popUpCommand(hwnd(), ID_DELETE_FUNCTION, "Delete Function");
    return true;
}

}  // namespace kv::welcome
