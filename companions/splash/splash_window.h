// The splash player's window: one picture (bitmap, GIF or AVI, from a file
// of the package or fetched from an address) on the chosen background
// colour, a sound, an optional Cancel button, and a timer that closes it.
//
//     CSplashWindow window(settings, caption, dataFolder, playerFolder);
//     window.runModal(nullptr);   // IDOK closed by itself, IDCANCEL by the user
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "companions/splash/splash_logic.h"
#include "ui/dialog.h"
#include "updater/gif.h"

namespace kv::splash {

class CSplashWindow : public ui::Dialog {
public:
    CSplashWindow(const WindowSettings& settings, const std::string& caption, const std::string& dataFolder,
                  const std::string& playerFolder);

protected:
    bool onInit() override;
    bool onCommand(int id, int code, HWND control) override;
    void onTimer(UINT_PTR id) override;
    HBRUSH onColor(HDC dc, HWND control, UINT message) override;
    bool onMessage(UINT msg, WPARAM w, LPARAM l, INT_PTR& result) override;
    void onDestroy() override;

private:
    // The first candidate that exists, or "".
    std::string findFile(const std::string& name) const;
    // Shows the picture of `path`; false when it cannot be read.
    bool showPicture(const std::string& path);
    bool showBitmap(const std::string& path);
    bool showGif(const std::string& path);
    bool showAvi(const std::string& path);
    // The next frame of the GIF, and the timer for the one after it.
    void nextFrame();
    void startFetch();
    void playSound();
    // Sizes the window around the visible picture (or an empty area) and
    // the button row, and centres it on the screen.
    void layout();

    WindowSettings settings_;
    std::string caption_;
    std::string dataFolder_;
    std::string playerFolder_;
    HBRUSH brush_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    // A GIF plays on this window's thread: each frame is drawn when the
    // control paints, and a timer of the frame's delay brings the next.
    gif::Image gifImage_;
    std::unique_ptr<gif::Animation> animation_;
    bool gifLoop_ = false;
    int pictureId_ = 0;          // the control that shows the picture, 0 for none
    SIZE pictureSize_ = {0, 0};
    std::string fetched_;        // a picture fetched from an address, deleted at the end
    bool soundPlaying_ = false;
};

}  // namespace kv::splash
