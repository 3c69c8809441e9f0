/*
 * Drives Windows programs from outside for the tests: starts them, finds their windows, reads and
 * sets their controls, and reads back the files, shortcuts and registry values they leave. The
 * window searches build on topWindows(), and the waits on waitUntil(), which polls until a
 * condition holds or time runs out. Messages that ask or set something are sent with a five-second
 * limit, so a hung program cannot hang the test; clicks, keys and closing are posted and return at
 * once, so the caller must wait for their effect. MessageBoxCloser stands apart: its own thread
 * answers dialogs of the calling process.
 */
#include "tests/windows/wizard/driver.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kv::e2e {

Program::~Program() {
    // kill() still needs the handle, so it comes before CloseHandle. It does nothing when the
    // process has already ended or was never started.
    kill();
    if (process_) CloseHandle(process_);
}

// Turns a Unix path into the one Wine shows on its Z: drive: "/opt/a.exe" becomes "Z:\opt\a.exe".
// A path that does not begin with a slash comes back unchanged, as does an empty one.
std::string windowsPath(const std::string& p) {
    if (p.empty() || p[0] != '/') return p;
    std::string w = "Z:" + p;
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

// Fills the path behind each option from arguments of the form name=value. Arguments that match no
// option are passed over, and when one is given twice the last wins.
bool readPathOptions(int argc, char** argv, std::initializer_list<PathOption> options, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        for (const PathOption& o : options) {
            const std::string flag = std::string(o.name) + "=";
            // rfind from position 0 can match only at the start, so this is a prefix test; the "="
            // in the flag keeps an option from matching a longer name that begins with it.
            if (a.rfind(flag, 0) == 0) *o.path = windowsPath(a.substr(flag.size()));
        }
    }
    // Checked after all arguments are read, so their order does not matter. A required option
    // given with nothing after the "=" counts as missing, but one whose path had a value
    // beforehand passes.
    for (const PathOption& o : options) {
        if (o.required && o.path->empty()) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return false;
        }
    }
    return true;
}

// Tries at most twice, with no pause between, and reports each failure on stderr. On success the
// caller owns both handles in pi.
bool createProcess(const char* exe, const std::string& commandLine, const char* folder, DWORD flags,
                   bool inheritHandles, STARTUPINFOA& si, PROCESS_INFORMATION& pi) {
    for (int attempt = 1;; ++attempt) {
        std::string line = commandLine;  // the call may write into it
        if (CreateProcessA(exe, &line[0], nullptr, nullptr, inheritHandles ? TRUE : FALSE, flags, nullptr, folder,
                           &si, &pi))
            return true;
        // Read before anything else is called, since fprintf may change the thread's last error.
        const unsigned long error = GetLastError();
        std::fprintf(stderr, "starting %s failed (error %lu)%s\n", exe ? exe : commandLine.c_str(), error,
                     attempt == 1 ? "; starting it again" : "");
        if (attempt == 2) return false;
    }
}

// The program's path is quoted so that blanks in it do not split it; the arguments go in as they
// are, so the caller quotes those that need it.
bool Program::start(const std::string& exe, const std::string& folder, const std::string& arguments) {
    const std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!createProcess(exe.c_str(), line, folder.c_str(), 0, false, si, pi)) return false;
    // Only the process handle is kept, for waiting, the exit code and kill(); closing the thread's
    // handle does not stop the thread.
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    return true;
}

// A wait of 0 ms only asks: a timeout means that the process has not ended yet.
bool Program::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// False means either never started or still running after ms. The handle stays open, so the call
// can be repeated and the exit code read again.
bool Program::waitExit(DWORD ms, DWORD* code) {
    if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return false;
    DWORD c = 0;
    GetExitCodeProcess(process_, &c);
    if (code) *code = c;
    return true;
}

void Program::kill() {
    if (running()) {
        TerminateProcess(process_, 99);
        // TerminateProcess returns before the process is gone. Waiting lets its open files be
        // released, so that a removeTree() afterwards can delete them.
        WaitForSingleObject(process_, 5000);
    }
}

// Deletes a folder with all it holds, depth first, since only an empty folder can be removed.
// Failures are not reported: a caller that needs the folder gone has to look, and may call again.
// A missing folder does no harm.
void removeTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            if (n == "." || n == "..") continue;
            std::string p = dir + "\\" + n;
            // DeleteFile refuses a read-only file, so the attributes are reset first. fd keeps
            // those from the search, so the test for a directory below still holds.
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(p);
            else
                DeleteFileA(p.c_str());
        } while (FindNextFileA(h, &fd));
        // The open search would hold the folder, so it is closed before the folder is removed.
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It comes first
    // in the expression so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

std::string readBytes(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    // A marker text instead of an empty string, so that a missing file differs from an empty one.
    // Two missing files do compare equal, so check exists() where that matters.
    if (!f) return "<missing>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Asks at least once, even with ms at 0, and then every 50 ms. The time spent inside ready()
// counts too, but cannot be cut short.
bool waitUntil(const std::function<bool()>& ready, DWORD ms) {
    const DWORD start = GetTickCount();
    while (true) {
        if (ready()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms.
        if (GetTickCount() - start >= ms) return false;
        Sleep(50);
    }
}

std::string text(HWND window) {
    if (!window) return "<no window>";
    char buf[4096];
    DWORD_PTR got = 0;
    // WM_GETTEXT is sent directly because GetWindowText does not fetch the text of a control in
    // another process. Text beyond 4095 characters is cut off.
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                             5000, &got))
        return "<no answer>";
    return std::string(buf, got < sizeof buf ? got : 0);
}

std::wstring wideText(HWND window) {
    if (!window) return L"<no window>";
    wchar_t buf[4096];
    DWORD_PTR got = 0;
    // The size here counts characters, 4096, and not the 8192 bytes of the buffer.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buf / sizeof buf[0], reinterpret_cast<LPARAM>(buf),
                             SMTO_ABORTIFHUNG, 5000, &got))
        return L"<no answer>";
    return std::wstring(buf, got < sizeof buf / sizeof buf[0] ? got : 0);
}

std::vector<HWND> visibleDescendants(HWND window) {
    std::vector<HWND> found;
    EnumChildWindows(
        window,
        [](HWND h, LPARAM l) -> BOOL {
            // IsWindowVisible also looks at the parents, so a control on a hidden page is left out
            // though its own style says visible.
            if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring fromCodePage(const std::string& bytes, unsigned codePage) {
    if (bytes.empty()) return std::wstring();
    // The first call only measures. With the length passed explicitly no terminator is converted,
    // so n is exactly the length of the result.
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return wide;
}

std::string className(HWND window) {
    char buf[128];
    int n = GetClassNameA(window, buf, sizeof buf);
    return std::string(buf, n > 0 ? n : 0);
}

bool visible(HWND window) { return window && IsWindowVisible(window); }
bool enabled(HWND window) { return window && IsWindowEnabled(window); }

bool checked(HWND button) {
    // Stays 0 when the button does not answer, which reads as not checked.
    DWORD_PTR r = 0;
    SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
    return r == BST_CHECKED;
}

namespace {
struct TopSearch {
    DWORD pid;
    std::vector<HWND> found;
};
BOOL CALLBACK collectTop(HWND hwnd, LPARAM p) {
    TopSearch* s = reinterpret_cast<TopSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == s->pid && IsWindowVisible(hwnd)) s->found.push_back(hwnd);
    // TRUE keeps the enumeration going, so all windows of the process are collected and not just
    // the first.
    return TRUE;
}
}  // namespace

std::vector<HWND> topWindows(DWORD pid) {
    TopSearch s{pid, {}};
    EnumWindows(collectTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND findTop(DWORD pid, const std::string& caption, const char* cls) {
    for (HWND h : topWindows(pid))
        if (text(h) == caption && (!cls || className(h) == cls)) return h;
    return nullptr;
}

HWND waitTop(DWORD pid, const std::string& caption, DWORD ms, const char* cls) {
    HWND found = nullptr;
    waitUntil([&] { return (found = findTop(pid, caption, cls)) != nullptr; }, ms);
    return found;
}

// A message box keeps its text in a control with the id 0xFFFF; asking for it tells the box from
// other dialogs with the same class and caption.
HWND waitMessageBox(DWORD pid, const std::string& caption, DWORD ms) {
    HWND found = nullptr;
    waitUntil(
        [&] {
            for (HWND h : topWindows(pid))
                if (className(h) == "#32770" && text(h) == caption && GetDlgItem(h, 0xFFFF)) found = h;
            return found != nullptr;
        },
        ms);
    return found;
}

HWND findDialogWith(DWORD pid, int controlId) {
    for (HWND h : topWindows(pid))
        if (className(h) == "#32770" && GetDlgItem(h, controlId)) return h;
    return nullptr;
}

HWND child(HWND parent, int id) { return parent ? GetDlgItem(parent, id) : nullptr; }

// Looks only at direct children: the pages are child dialogs of the wizard, and the first visible
// one is taken.
HWND shownPage(HWND wizard) {
    for (HWND c = GetWindow(wizard, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (className(c) == "#32770" && IsWindowVisible(c)) return c;
    return nullptr;
}

std::string pageTitle(HWND wizard) {
    HWND page = shownPage(wizard);
    return page ? text(GetDlgItem(page, 1002)) : std::string("<no page>");
}

std::vector<std::string> listBoxItems(HWND list) {
    std::vector<std::string> items;
    DWORD_PTR count = 0;
    SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
    // LB_GETCOUNT answers -1 on an error, which is a huge number here; the limit of 10000 keeps
    // the loop finite.
    for (DWORD_PTR i = 0; i < count && i < 10000; ++i) {
        char buf[1024];
        DWORD_PTR got = 0;
        DWORD_PTR len = 0;
        SendMessageTimeoutA(list, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, 5000, &len);
        // An entry that would not fit with its terminator is skipped, so later items then sit at a
        // lower index than in the list box.
        if (len >= sizeof buf) continue;
        SendMessageTimeoutA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, &got);
        items.emplace_back(buf, got < sizeof buf ? got : 0);
    }
    return items;
}

namespace {

// A block of memory inside the process that owns a window.
class RemoteBlock {
public:
    // The system copies the buffers of messages such as WM_GETTEXT between processes, but not
    // those of list view messages. Their structures must therefore lie in the memory of the
    // process that owns the control. If either step fails, ok() is false and the block must not be
    // used.
    RemoteBlock(HWND window, SIZE_T size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBlock() {
        // MEM_RELEASE wants a size of 0 and frees the whole block; it needs the process handle,
        // which is closed after it.
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    bool ok() const { return address_ != nullptr; }
    char* at(SIZE_T offset) const { return static_cast<char*>(address_) + offset; }
    bool put(SIZE_T offset, const void* data, SIZE_T n) {
        return WriteProcessMemory(process_, at(offset), data, n, nullptr) != FALSE;
    }
    bool get(SIZE_T offset, void* data, SIZE_T n) {
        return ReadProcessMemory(process_, at(offset), data, n, nullptr) != FALSE;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    SIZE_T size_;
};

}  // namespace

int listViewCount(HWND list) {
    DWORD_PTR n = 0;
    SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &n);
    return static_cast<int>(n);
}

// The block holds the LVITEMA first and 512 bytes for the text after it. Both processes need the
// same pointer size, since the structure contains pointers.
std::string listViewText(HWND list, int row) {
    RemoteBlock block(list, sizeof(LVITEMA) + 512);
    if (!block.ok()) return "<no memory>";
    LVITEMA item = {};
    item.iSubItem = 0;
    // An address in the other process: the control writes there, and get() below fetches it. It
    // must not be dereferenced here.
    item.pszText = block.at(sizeof item);
    item.cchTextMax = 512;
    block.put(0, &item, sizeof item);
    DWORD_PTR got = 0;
    SendMessageTimeoutA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(block.at(0)), SMTO_ABORTIFHUNG, 5000,
                        &got);
    char buf[512] = {};
    block.get(sizeof item, buf, sizeof buf);
    return std::string(buf, got < sizeof buf ? got : 0);
}

bool listViewChecked(HWND list, int row) {
    DWORD_PTR state = 0;
    SendMessageTimeoutA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK, SMTO_ABORTIFHUNG, 5000, &state);
    // The state image number sits in bits 12 to 15, with 1 for an empty box and 2 for a ticked
    // one: 0x2000 >> 12 is 2.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

bool listViewSetChecked(HWND list, int row, bool check) {
    RemoteBlock block(list, sizeof(LVITEMA));
    if (!block.ok()) return false;
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
    block.put(0, &item, sizeof item);
    DWORD_PTR r = 0;
    // True only if the message was answered in time and the control accepted the change.
    return SendMessageTimeoutA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(block.at(0)), SMTO_ABORTIFHUNG,
                               5000, &r) != 0 && r != 0;
}

// Posted, not sent: a click that opens a modal dialog would not return until that dialog closed.
void click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void setText(HWND box, const std::string& value) {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()), SMTO_ABORTIFHUNG, 5000, &r);
}

void closeWindow(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

void pressKey(HWND dialog, UINT key) {
    // The dialog manager sees keys through its message loop, addressed to
    // the control with the focus.
    DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    GUITHREADINFO gi = {};
    gi.cbSize = sizeof gi;
    HWND target = dialog;
    // Falls back to the dialog itself when no control has the focus.
    if (GetGUIThreadInfo(thread, &gi) && gi.hwndFocus) target = gi.hwndFocus;
    PostMessageA(target, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

namespace {
BOOL CALLBACK closeFolderWindow(HWND hwnd, LPARAM closed) {
    const std::string cls = className(hwnd);
    if (IsWindowVisible(hwnd) && (cls == "ExplorerWClass" || cls == "CabinetWClass")) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        // Counts the windows asked to close; they may still be open when closeFolderWindows()
        // returns.
        ++*reinterpret_cast<int*>(closed);
    }
    return TRUE;
}
}  // namespace

int closeFolderWindows() {
    int closed = 0;
    EnumWindows(closeFolderWindow, reinterpret_cast<LPARAM>(&closed));
    return closed;
}

std::string messageBoxText(HWND box) { return text(GetDlgItem(box, 0xFFFF)); }

// The callback and the flag are set before the thread starts, since run() reads both. Call stop()
// before starting again: assigning to a thread that is still joinable ends the program.
void MessageBoxCloser::start(DialogAnswer otherDialog) {
    otherDialog_ = std::move(otherDialog);
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

// Returns after the current pass of run(), which can take up to 10 seconds for each dialog slow to
// close. Calling it twice, or without start(), is harmless.
void MessageBoxCloser::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> MessageBoxCloser::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    // The swap empties the list, so each text is handed out once.
    out.swap(seen_);
    return out;
}

void MessageBoxCloser::run() {
    // A dialog that was answered is seen again until it has closed: it is
    // noted once.
    auto waitGone = [](HWND w) { waitUntil([w] { return !IsWindow(w) || !IsWindowVisible(w); }, 10000); };
    while (running_) {
        for (HWND w : topWindows(GetCurrentProcessId())) {
            if (className(w) != "#32770" || !IsWindowVisible(w)) continue;
            if (HWND box = GetDlgItem(w, 0xFFFF)) {
                {
                    // Held just for noting the text, so that take() is not blocked while
                    // waitGone() waits.
                    std::lock_guard<std::mutex> lock(mutex_);
                    seen_.push_back(text(box));
                }
                PostMessageA(w, WM_COMMAND, IDOK, 0);
                waitGone(w);
            } else if (otherDialog_ && otherDialog_(w)) {
                waitGone(w);
            }
        }
        Sleep(30);
    }
}

// Saves the whole screen as a 24-bit BMP, and does nothing unless KV_SCREENSHOT_DIR is set.
void screenshot(const std::string& name) {
    const char* dir = std::getenv("KV_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    HDC screen = GetDC(nullptr);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A positive height means rows from the bottom up, as a BMP file stores them, so the bits can
    // be written out unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    // GDI may still hold the copy in its batch; the flush makes sure that it is done before bits
    // is read directly.
    GdiFlush();
    // Rows are padded to a multiple of 4 bytes: a width of 1366 takes 4098 bytes, padded to 4100.
    const DWORD stride = ((w * 3 + 3) & ~3u);
    const DWORD size = stride * h;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    std::string path = std::string(dir) + "\\" + name + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        std::fwrite(bits, 1, size, f);
        std::fclose(f);
    }
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// Builds a whole BMP file in memory: 2 by 2 pixels give rows of 8 bytes and 54 + 16 = 70 bytes in
// all.
std::string solidBitmap(int width, int height, COLORREF colour) {
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        // BMP pixels are stored blue, green, red. The padding at the end of the row stays zero.
        row[x * 3] = static_cast<char>(GetBValue(colour));
        row[x * 3 + 1] = static_cast<char>(GetGValue(colour));
        row[x * 3 + 2] = static_cast<char>(GetRValue(colour));
    }
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int y = 0; y < height; ++y) bytes += row;
    return bytes;
}

// COM must be initialised on the calling thread. On failure loaded stays as ShellLink sets it by
// default.
ShellLink readLink(const std::string& path) {
    ShellLink l;
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return l;
    IPersistFile* file = nullptr;
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char buf[MAX_PATH * 2];
            l.loaded = true;
            // Emptied before each call, so that one that fails does not leave the previous field's
            // text in the next.
            buf[0] = 0;
            // SLGP_RAWPATH gives the target as stored, with environment variables not expanded.
            link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH);
            l.target = buf;
            buf[0] = 0;
            link->GetArguments(buf, sizeof buf);
            l.arguments = buf;
            buf[0] = 0;
            link->GetWorkingDirectory(buf, sizeof buf);
            l.workingDir = buf;
            link->GetShowCmd(&l.show);
        }
        file->Release();
    }
    link->Release();
    return l;
}

std::string specialFolder(int csidl) {
    char buf[MAX_PATH] = "";
    // FALSE: the folder is not created if missing. On failure buf stays empty.
    SHGetSpecialFolderPathA(nullptr, buf, csidl, FALSE);
    return buf;
}

std::string windowsFolder() {
    char buf[MAX_PATH] = "";
    GetWindowsDirectoryA(buf, sizeof buf);
    return buf;
}

std::string registryValue(HKEY root, const std::string& key, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return "<no key>";
    char buf[1024];
    // One byte is kept back because stored strings may lack their terminator, which is added
    // below. A value over 1023 bytes fails the query and is reported as no value.
    DWORD size = sizeof buf - 1, type = 0;
    LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return "<no value>";
    buf[size < sizeof buf ? size : sizeof buf - 1] = '\0';
    return buf;
}

}  // namespace kv::e2e
