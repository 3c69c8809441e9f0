/*
 * Shows one splash window from its settings and cleans up after it. onInit finds and shows a
 * picture from a file, or starts a download whose completion message shows it later; then it
 * starts the sound, sizes the window and sets the closing timer. Whichever way a picture is shown,
 * it leaves its control's id and size in pictureId_ and pictureSize_, which layout reads, so
 * layout has to run after it. GIF frames advance by timer and are drawn when their control paints.
 * onDestroy releases the controls' files and images before deleting what they used.
 */
#include "companions/splash/splash_window.h"

#include <commctrl.h>
#include <mmsystem.h>

#include "common/text.h"
#include "companions/splash/splash_resource.h"
#include "ui/controls.h"
#include "updater/download_worker_win32.h"
#include "updater/gif_player_win32.h"

namespace kv::splash {

namespace {

enum Timers : UINT_PTR {
    kCloseTimer = 1,  // the seconds of [SPLASH] 21 or 22
    kFrameTimer = 2,  // the GIF's next frame
};

constexpr int kMargin = 10;           // around the picture and the button
constexpr SIZE kEmptyPicture = {320, 200};  // the area shown without a picture
constexpr int kMinClientWidth = 220;  // room for the caption's text and the button

// The settings keep red in the high byte, a COLORREF in the low one: 0xFF0000 becomes 0x0000FF.
COLORREF colorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

bool fileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// At most `limit` bytes of a file; empty when it cannot be read.
std::string readFile(const std::string& path, DWORD limit) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    const DWORD size = GetFileSize(f, nullptr);
    // A file whose size cannot be read counts as empty. After a short read the text is cut to the
    // bytes that really arrived.
    std::string bytes(size == INVALID_FILE_SIZE ? 0 : (size < limit ? size : limit), '\0');
    DWORD got = 0;
    if (!bytes.empty() && !ReadFile(f, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
    CloseHandle(f);
    bytes.resize(got);
    return bytes;
}

// A GIF is read whole; the decoder's own limits keep a hostile one small.
constexpr DWORD kMaxGifBytes = 32u * 1024 * 1024;

}  // namespace

CSplashWindow::CSplashWindow(const WindowSettings& settings, const std::string& caption,
                             const std::string& dataFolder, const std::string& playerFolder)
    : Dialog(IDD_SPLASH_WINDOW),
      settings_(settings),
      caption_(caption),
      dataFolder_(dataFolder),
      playerFolder_(playerFolder) {}

bool CSplashWindow::onInit() {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PLAYER));
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    setCaption(caption_);
    // Kept until onDestroy, since onColor hands out this same brush each time a background is
    // painted.
    brush_ = CreateSolidBrush(colorRef(settings_.colour));
    showItem(IDCANCEL, settings_.cancelButton);

    if (settings_.fromUrl) {
        startFetch();
    } else if (!settings_.picture.empty()) {
        const std::string path = findFile(settings_.picture);
        if (!path.empty()) showPicture(path);
    }
    if (settings_.sound) playSound();
    // A picture being fetched has no size yet, so this first pass uses the empty area; the
    // completion message lays the window out again.
    layout();
    // readWindow allows at most 86400 seconds, so the product is at most 86,400,000 milliseconds
    // and fits a UINT.
    if (settings_.closeAfterSeconds > 0) startTimer(kCloseTimer, static_cast<UINT>(settings_.closeAfterSeconds) * 1000u);
    SetForegroundWindow(hwnd());
    return !settings_.cancelButton;  // focus on Cancel when there is one
}

std::string CSplashWindow::findFile(const std::string& name) const {
    for (const std::string& path : fileCandidates(name, dataFolder_, playerFolder_))
        if (fileExists(path)) return path;
    return std::string();
}

bool CSplashWindow::showPicture(const std::string& path) {
    // The content decides, not the file's extension or the kind named in the settings. 16 bytes
    // are enough, as sniff looks at no more than the first 14.
    switch (sniff(readFile(path, 16))) {
        case FileKind::Bitmap: return showBitmap(path);
        case FileKind::Gif: return showGif(path);
        case FileKind::Avi: return showAvi(path);
        case FileKind::Unknown: break;
    }
    return false;
}

bool CSplashWindow::showBitmap(const std::string& path) {
    // With both sizes 0 and no LR_DEFAULTSIZE the bitmap loads at its own size. The handle belongs
    // to this window, which deletes it in onDestroy.
    bitmap_ = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap_) return false;
    BITMAP info;
    GetObjectA(bitmap_, sizeof info, &info);
    sendItem(IDC_BITMAP, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_));
    pictureId_ = IDC_BITMAP;
    pictureSize_ = {info.bmWidth, info.bmHeight};
    return true;
}

bool CSplashWindow::showGif(const std::string& path) {
    if (!gif::decode(readFile(path, kMaxGifBytes), gifImage_) || gifImage_.frames.empty()) return false;
    // A GIF chosen as a still picture shows its first frame.
    if (!settings_.animation) gifImage_.frames.resize(1);
    gifLoop_ = settings_.animation && settings_.loopAnimation;
    animation_.reset(new gif::Animation(gifImage_));
    pictureId_ = IDC_GIF;
    pictureSize_ = {gifImage_.width, gifImage_.height};
    nextFrame();
    return true;
}

void CSplashWindow::nextFrame() {
    const int last = static_cast<int>(gifImage_.frames.size()) - 1;
    // Played once: the last frame stays.
    if (animation_->current() == last && (!gifLoop_ || last == 0)) {
        stopTimer(kFrameTimer);
        return;
    }
    const int delay = animation_->next();
    InvalidateRect(item(IDC_GIF), nullptr, FALSE);
    // Frames may differ in their delays, so the timer is set anew for each one.
    startTimer(kFrameTimer, static_cast<UINT>(delay));
}

bool CSplashWindow::showAvi(const std::string& path) {
    // Without ACS_CENTER the control takes the size of the clip's frames.
    if (!sendItem(IDC_AVI, ACM_OPENA, 0, reinterpret_cast<LPARAM>(path.c_str()))) return false;
    // Read only after the clip is open, because opening it is what sizes the control.
    RECT r;
    GetClientRect(item(IDC_AVI), &r);
    pictureId_ = IDC_AVI;
    pictureSize_ = {r.right, r.bottom};
    const bool play = settings_.animation;
    // The count -1 repeats for ever, and 0xFFFF as the last frame means the clip's end. A clip
    // chosen as a still picture plays once from frame 0 to frame 0, which leaves its first frame
    // standing.
    sendItem(IDC_AVI, ACM_PLAY, static_cast<WPARAM>(play && settings_.loopAnimation ? -1 : 1),
             MAKELPARAM(0, play ? 0xFFFF : 0));
    return true;
}

void CSplashWindow::startFetch() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    // A folder of this run's own, so a file of the same name is never taken.
    std::string folder = std::string(temp) + "kvsplash" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    download::DownloadJob job;
    job.address = settings_.picture;
    job.folder = folder;
    job.userAgent = ui::programName();
    // Worked out before the start because the completion message is answered with this path. An
    // empty fetched_ means there is no file to show or to delete.
    fetched_ = download::localFilePath(job);
    if (fetched_.empty() || !download::startDownload(job, hwnd())) fetched_.clear();
}

void CSplashWindow::playSound() {
    const std::string path = findFile(settings_.soundFile);
    if (path.empty()) return;
    // SND_ASYNC returns at once, so the window opens while the sound plays; SND_NODEFAULT keeps
    // Windows from playing its default sound instead.
    UINT flags = SND_FILENAME | SND_ASYNC | SND_NODEFAULT;
    if (settings_.loopSound) flags |= SND_LOOP;
    soundPlaying_ = PlaySoundA(path.c_str(), nullptr, flags) != FALSE;
}

void CSplashWindow::layout() {
    const SIZE picture = pictureId_ ? pictureSize_ : kEmptyPicture;
    // A picture larger than the screen is shown from its top left.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The margins held back leave room for the frame, the caption and the button: on a 1920 x 1080
    // screen a picture gets at most 1880 x 1000.
    const int pw = picture.cx < screenW - 4 * kMargin ? picture.cx : screenW - 4 * kMargin;
    const int ph = picture.cy < screenH - 8 * kMargin ? picture.cy : screenH - 8 * kMargin;

    const SIZE button = ui::windowSize(item(IDCANCEL));
    int clientW = pw + 2 * kMargin;
    // A picture 100 wide would need 120, so the client area becomes 220 and the picture starts at
    // x = 60. Without a picture the area is 340 x 220 before any button row.
    if (clientW < kMinClientWidth) clientW = kMinClientWidth;
    int clientH = ph + 2 * kMargin;
    if (settings_.cancelButton) clientH += button.cy + kMargin;

    const int px = (clientW - pw) / 2;
    // At most one of the three is shown; pictureId_ 0 matches none and hides them all.
    for (int id : {IDC_BITMAP, IDC_GIF, IDC_AVI}) {
        if (id != pictureId_) {
            showItem(id, false);
            continue;
        }
        SetWindowPos(item(id), nullptr, px, kMargin, pw, ph, SWP_NOZORDER | SWP_NOACTIVATE);
        showItem(id, true);
    }
    SetWindowPos(item(IDCANCEL), nullptr, clientW - kMargin - button.cx, clientH - kMargin - button.cy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    RECT r = {0, 0, clientW, clientH};
    // Turns the client size into the outer size. The left and top edges may become negative, so
    // width and height are taken as differences.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd(), HWND_TOPMOST, (screenW - w) / 2, (screenH - h) / 2, w, h, SWP_NOACTIVATE);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

bool CSplashWindow::onCommand(int id, int, HWND) {
    // Esc in a dialog arrives as IDCANCEL too, so the window can be closed by hand even while the
    // button is hidden.
    if (id == IDCANCEL) {
        end(IDCANCEL);
        return true;
    }
    return id == IDOK;  // Enter does not close the window
}

void CSplashWindow::onTimer(UINT_PTR id) {
    if (id == kCloseTimer) end(IDOK);
    if (id == kFrameTimer) nextFrame();
}

HBRUSH CSplashWindow::onColor(HDC dc, HWND control, UINT message) {
    if (message == WM_CTLCOLORBTN) return nullptr;
    // The dialog asks for its own background with its own handle, hence the first test. Cancel is
    // left out of the splash colour; the picture controls share it with the window.
    if (control != hwnd() && GetDlgCtrlID(control) == IDCANCEL) return nullptr;
    SetBkColor(dc, colorRef(settings_.colour));
    return brush_;
}

bool CSplashWindow::onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) {
    switch (msg) {
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            // Without a decoded GIF there is nothing to paint, and the message is left unhandled.
            if (d->CtlID != IDC_GIF || !animation_) return false;
            gif::paintCanvas(d->hDC, d->rcItem, *animation_, colorRef(settings_.colour));
            break;
        }
        case download::kMsgProgress:
            // The window has no place for progress, so the text is taken from the message and
            // dropped.
            download::takeProgressText(w);
            break;
        case download::kMsgComplete:
            // A fetched file that is no picture leaves the window empty.
            if (!fetched_.empty() && showPicture(fetched_)) layout();
            break;
        case download::kMsgFailed:
            break;  // the window stays, without its picture
        default:
            return false;
    }
    result = TRUE;
    return true;
}

void CSplashWindow::onDestroy() {
    if (soundPlaying_) PlaySoundA(nullptr, nullptr, 0);
    // Closes the clip first: a fetched AVI still open in the control could not be deleted below.
    sendItem(IDC_AVI, ACM_OPENA, 0, 0);
    // Takes the bitmap out of its control before the handle is deleted.
    sendItem(IDC_BITMAP, STM_SETIMAGE, IMAGE_BITMAP, 0);
    if (bitmap_) DeleteObject(bitmap_);
    if (brush_) DeleteObject(brush_);
    bitmap_ = nullptr;
    brush_ = nullptr;
    // A fetch still running keeps its file open; it is left to the system's
    // temporary folder then.
    if (!fetched_.empty() && DeleteFileA(fetched_.c_str())) RemoveDirectoryA(path::folder(fetched_).c_str());
}

}  // namespace kv::splash
