// Drives a setup program from the outside, as a user would, with window
// messages: finds its windows and controls by caption, class and id, reads
// their texts, clicks buttons and types into boxes; waits for pages to
// appear; and takes screenshots of the screen. With it, the small helpers
// every Windows-side test shares: the test's own files and folders, and the
// machine read back (links, special folders, registry values).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::e2e {

// CreateProcessA as every test starts a program. Once in many runs Wine has
// refused to start a program, before it ran a single line: this says why
// and tries once more. Nothing under test has happened yet, and a program
// that cannot start fails the second time too. `exe` may be null (the first
// word of the command line), `folder` too (the test's own).
bool createProcess(const char* exe, const std::string& commandLine, const char* folder, DWORD flags,
                   bool inheritHandles, STARTUPINFOA& si, PROCESS_INFORMATION& pi);

// A program started by the test; ended by its handle when the test leaves
// it running.
class Program {
public:
    ~Program();
    bool start(const std::string& exe, const std::string& folder, const std::string& arguments = "");
    DWORD pid() const { return pid_; }
    bool running() const;
    // True when it ended within `ms`; its exit code in `code`.
    bool waitExit(DWORD ms, DWORD* code = nullptr);
    void kill();

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// A path the build passes on a test's command line, as the program under
// Wine sees it: a Unix path becomes the same path on drive Z:.
std::string windowsPath(const std::string& path);

// How the build hands the programs under test to a test program: one
// "--name=PATH" argument each (gtest's own options pass through).
struct PathOption {
    const char* name;  // "--setup"
    std::string* path;
    bool required;
};
// Reads the options into their paths as Windows paths. False, with `usage`
// on standard error, when a required one is missing.
bool readPathOptions(int argc, char** argv, std::initializer_list<PathOption> options, const char* usage);

// --- the test's own files ------------------------------------------------------

// A folder with everything in it, read-only files and folders too.
void removeTree(const std::string& dir);
bool writeBytes(const std::string& path, const std::string& bytes);
// The whole file; "<missing>" when it cannot be read (an empty file is not
// a missing one).
std::string readBytes(const std::string& path);
bool exists(const std::string& path);

// --- windows ----------------------------------------------------------------------

// Polls `ready` every 50 ms until it is true or `ms` have passed.
bool waitUntil(const std::function<bool()>& ready, DWORD ms);

std::string text(HWND window);
// The text as the window holds it, in any script (text() gives it in the
// system's ANSI code page, where letters of other languages become "?").
std::wstring wideText(HWND window);
// Every visible window below `window`, nested pages included.
std::vector<HWND> visibleDescendants(HWND window);
// ANSI bytes of a Windows code page as wide characters.
std::wstring fromCodePage(const std::string& bytes, unsigned codePage);
std::string className(HWND window);
bool visible(HWND window);
bool enabled(HWND window);
bool checked(HWND button);

// The visible top-level windows of a process.
std::vector<HWND> topWindows(DWORD pid);
// The first visible top-level window of `pid` with exactly this caption
// (and this class when given); nullptr when there is none.
HWND findTop(DWORD pid, const std::string& caption, const char* cls = nullptr);
HWND waitTop(DWORD pid, const std::string& caption, DWORD ms, const char* cls = nullptr);
// A message box of `pid` with this caption: a dialog holding a message text
// (the standard box's static 0xFFFF). nullptr when none came within `ms`.
HWND waitMessageBox(DWORD pid, const std::string& caption, DWORD ms);
// A top-level dialog of `pid` holding a control with this id.
HWND findDialogWith(DWORD pid, int controlId);

HWND child(HWND parent, int id);
// The wizard's shown page: its visible child dialog.
HWND shownPage(HWND wizard);
// The shown page's title (control 1002).
std::string pageTitle(HWND wizard);
// The items of a list box.
std::vector<std::string> listBoxItems(HWND list);

// A list view of another process: its rows' texts and check boxes (the
// messages carry pointers, so they go through memory in that process).
int listViewCount(HWND list);
std::string listViewText(HWND list, int row);
bool listViewChecked(HWND list, int row);
bool listViewSetChecked(HWND list, int row, bool check);

// Posted BM_CLICK: the program handles it in its own time, so a click that
// opens a modal window does not hold the test.
void click(HWND button);
// WM_SETTEXT, as typing a whole text does (the box reports the change).
void setText(HWND box, const std::string& value);
// WM_CLOSE: the close box.
void closeWindow(HWND window);
// WM_KEYDOWN/WM_KEYUP of `key` to the focused control's dialog: the
// dialog manager's keyboard handling (Esc, Enter).
void pressKey(HWND dialog, UINT key);

// Closes the folder windows the shell opened (a setup shows its program
// group), so they do not pile up over the next test's windows. Returns how
// many it closed.
int closeFolderWindows();

// The message box text of a standard message box (its static 0xFFFF).
std::string messageBoxText(HWND box);

// A user of this process's own windows, on a thread of its own: closes every
// message box with OK and notes its text; hands each other dialog to
// `otherDialog`, which answers it and returns true, or leaves it alone.
//
//   MessageBoxCloser boxes;
//   boxes.start();
//   ...                                  // the page refuses an entry and says why
//   EXPECT_EQ(boxes.take().size(), 1u);
class MessageBoxCloser {
public:
    using DialogAnswer = std::function<bool(HWND dialog)>;
    ~MessageBoxCloser() { stop(); }
    void start(DialogAnswer otherDialog = nullptr);
    void stop();
    // The texts of the boxes closed since the last call.
    std::vector<std::string> take();

private:
    void run();

    DialogAnswer otherDialog_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

// The whole screen as a 24-bit BMP; the folder of KV_SCREENSHOT_DIR when it
// is set, else nothing is written.
void screenshot(const std::string& name);

// The bytes of a 24-bit BMP file of `width` x `height` in one colour.
std::string solidBitmap(int width, int height, COLORREF colour);

// --- the machine read back ---------------------------------------------------------

// A shell link read through the shell's link interface (COM initialised by
// the caller); `loaded` is false when the file is missing or no link.
struct ShellLink {
    bool loaded = false;
    std::string target, arguments, workingDir;
    int show = 0;
};
ShellLink readLink(const std::string& path);

// A special folder (CSIDL_...) and the Windows folder, without a trailing
// backslash.
std::string specialFolder(int csidl);
std::string windowsFolder();

// A string value: "<no key>" when the key cannot be opened, "<no value>"
// when the value is missing.
std::string registryValue(HKEY root, const std::string& key, const char* name);

}  // namespace kv::e2e
