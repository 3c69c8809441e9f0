// The help view under Wine: a page shown in the rich-edit control, a click on
// a link to another page, on an "app:" link and on a "#" link, as a user
// clicks them (button messages at the link's place in the control).
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <richedit.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/windows/wizard/driver.h"
#include "ui/help_view.h"

namespace kv::e2e {

namespace {

// Limits one wait, not a whole test: each waitTop and waitUntil call gets the full amount afresh.
const DWORD kWait = 20000;

// The folder of the source tree as Wine sees it.
std::string sourcePath(const std::string& relative) {
    // Wine maps the Unix root to drive Z:, so with a source root of "/src/kv" the page
    // "data/html/welcome.htm" becomes "Z:\src\kv\data\html\welcome.htm".
    std::string p = std::string("Z:") + KV_SOURCE_ROOT + "/" + relative;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

struct Sink : ui::HelpCommandSink {
    std::atomic<int> count{0};
    // Stored before count rises, so a thread that sees the new count finds the command already
    // complete.
    std::string last;
    void onHelpCommand(const std::string& command) override {
        last = command;
        ++count;
    }
};

// The rich-edit control is a grandchild of the dialog: it sits inside the control with id 1000.
// Null when either of the two is missing.
HWND richEditOf(HWND dialog) {
    HWND frame = GetDlgItem(dialog, 1000);
    return frame ? FindWindowExA(frame, nullptr, "RichEdit20A", nullptr) : nullptr;
}

// Presses and releases the left button over the character `needle` starts at.
bool clickText(HWND edit, const std::string& needle) {
    FINDTEXTA find = {};
    find.chrg.cpMin = 0;
    // -1 as the end searches to the end of the text. FR_DOWN is needed as well, since rich-edit
    // 2.0 searches backwards without it.
    find.chrg.cpMax = -1;
    find.lpstrText = needle.c_str();
    LRESULT at = SendMessageA(edit, EM_FINDTEXT, FR_DOWN | FR_MATCHCASE, reinterpret_cast<LPARAM>(&find));
    // Text that is not found sends no click. The tests ignore this result, so a missing link shows
    // up as the timeout of the wait that follows.
    if (at < 0) return false;
    POINTL p = {};
    // Asks for the second character of the needle and then moves a few pixels in, so the click
    // lands inside the link and not on its edge. The position is relative to the control's client
    // area, which is what the mouse messages expect.
    SendMessageA(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at + 1);
    const LPARAM where = MAKELPARAM(p.x + 2, p.y + 4);
    SendMessageA(edit, WM_MOUSEMOVE, 0, where);
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(edit, WM_LBUTTONUP, 0, where);
    return true;
}

// A string shorter than the prefix compares unequal, so "Page" does not start with "Page A".
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// showHelpDialog keeps the test thread until the dialog closes, so a second thread plays the user.
// That thread notes its first problem in `failure` and returns; the test reads the text only after
// the join.
TEST(HelpView, LinksOpenPagesAndHandCommandsToTheOwner) {
    CreateDirectoryA("C:\\kvhelp", nullptr);
    ASSERT_TRUE(writeBytes("C:\\kvhelp\\a.htm",
                           "<html><head><title>A</title></head><body><h1>Page A</h1>"
                           "<p>Go to <a href=\"b.htm\">page B</a> or <a href=\"app:build now\">build</a>.</p>"
                           "<p>" + std::string(60, 'x') + "<br>" + "</p><p><a href=\"#bottom\">to the bottom</a></p>" +
                           [] { std::string s; for (int i = 0; i < 80; ++i) s += "<p>line " + std::to_string(i) + "</p>"; return s; }() +
                           "<p><a name=\"bottom\"></a>The end</p></body></html>"));
    ASSERT_TRUE(writeBytes("C:\\kvhelp\\b.htm", "<h1>Page B</h1><p><a href=\"a.htm\">back</a></p>"));

    Sink sink;
    std::atomic<bool> ok{false};
    std::string failure;
    std::thread user([&] {
        HWND dialog = waitTop(GetCurrentProcessId(), "Help Test", kWait);
        if (!dialog) return void(failure = "no help window");
        HWND edit = richEditOf(dialog);
        if (!edit) return void(failure = "no rich-edit control in the view");
        if (!startsWith(text(edit), "Page A")) return void(failure = "page A not shown: " + text(edit));
        // The search is case-sensitive: "page B" is the link on page A, while "Page B" is the
        // heading that proves the other page has loaded.
        clickText(edit, "page B");
        if (!waitUntil([&] { return startsWith(text(edit), "Page B"); }, kWait))
            return void(failure = "the link to page B did nothing: " + text(edit).substr(0, 40));
        // Going back comes first because the "app:" link and the "#" link exist only on page A.
        clickText(edit, "back");
        if (!waitUntil([&] { return startsWith(text(edit), "Page A"); }, kWait))
            return void(failure = "the link back did nothing");
        clickText(edit, "build");
        if (!waitUntil([&] { return sink.count == 1; }, kWait)) return void(failure = "no command reached the owner");
        // Fixes the starting point: only from the top does a first visible line above 50 show that
        // the anchor link scrolled.
        if (SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0) != 0) return void(failure = "not at the top");
        clickText(edit, "to the bottom");
        if (!waitUntil([&] { return SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0) > 50; }, kWait))
            return void(failure = "the anchor link did not scroll");
        if (!startsWith(text(edit), "Page A")) return void(failure = "the anchor link left the page");
        ok = true;
        // Ends the showHelpDialog call on the test thread, which then returns IDOK.
        click(child(dialog, IDOK));
    });
    INT_PTR result = ui::showHelpDialog(nullptr, "C:\\kvhelp\\a.htm", "Help Test", &sink);
    user.join();
    EXPECT_TRUE(ok) << failure;
    EXPECT_EQ(result, IDOK);
    // The owner receives the link's address without its "app:" prefix.
    EXPECT_EQ(sink.last, "build now");
}

// A page that cannot be read still opens the dialog; the view then shows a message with the page's
// full path. No command sink is passed here.
TEST(HelpView, AMissingPageSaysSo) {
    std::string failure;
    std::thread user([&] {
        HWND dialog = waitTop(GetCurrentProcessId(), "Missing", kWait);
        if (!dialog) return void(failure = "no help window");
        std::string shown = text(richEditOf(dialog));
        if (shown.find("could not be read") == std::string::npos || shown.find("C:\\kvhelp\\none.htm") == std::string::npos)
            failure = "shown: " + shown;
        click(child(dialog, IDOK));
    });
    ui::showHelpDialog(nullptr, "C:\\kvhelp\\none.htm", "Missing");
    user.join();
    EXPECT_EQ(failure, "");
}

// The shipped pages as the builder shows them; the screenshot is of the
// welcome page.
TEST(HelpView, ShippedPageLooksRight) {
    std::string failure;
    std::thread user([&] {
        HWND dialog = waitTop(GetCurrentProcessId(), "Kestrova Help", kWait);
        if (!dialog) return void(failure = "no help window");
        MoveWindow(dialog, 40, 40, 640, 520, TRUE);
        HWND edit = richEditOf(dialog);
        // A mismatch is only noted, so the screenshot is still taken and the dialog is still
        // closed.
        if (!startsWith(text(edit), "Welcome to Kestrova")) failure = "shown: " + text(edit).substr(0, 60);
        waitUntil([&] { return IsWindowVisible(edit) != FALSE; }, kWait);
        // RDW_UPDATENOW paints the dialog and its children before the call returns, instead of
        // leaving that to a later message.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);  // the display server catches up with the drawing before the picture
        screenshot("help-welcome");
        click(child(dialog, IDOK));
    });
    ui::showHelpDialog(nullptr, sourcePath("data/html/welcome.htm"), "Kestrova Help");
    user.join();
    EXPECT_EQ(failure, "");
}

}  // namespace kv::e2e
