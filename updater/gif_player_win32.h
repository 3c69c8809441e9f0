// Plays an animated GIF in a control: a thread of its own times and composes
// each frame (updater/gif.h), and the control, subclassed while it plays,
// paints it centred over the window colour in its own thread; each frame
// stays for its delay.
#pragma once

#include <windows.h>

#include "updater/gif.h"

namespace kv::gif {

// Paints the animation's canvas centred in `area` of `dc`, over
// `background` where the picture is clear or absent, in one copy so that
// nothing flickers. For a control's own painting (WM_PAINT, WM_DRAWITEM).
void paintCanvas(HDC dc, const RECT& area, const Animation& anim, COLORREF background);

// The GIF resource `id` of type "GIF" in `module`; false when it is missing
// or not a picture.
bool loadResource(HINSTANCE module, int id, Image& out);

class Player {
public:
    Player() = default;
    ~Player() { stop(); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts playing `image` (copied) in `control`, whose background is
    // `background`. False when no thread could be started.
    bool start(HWND control, const Image& image, COLORREF background);
    // Signals the thread to stop and waits for it, at most 5 seconds. Both are
    // called from the control's own thread (the subclass belongs to it).
    void stop();
    bool playing() const { return thread_ != nullptr; }

    struct State;  // shared by the thread and the control's painting

private:
    HANDLE thread_ = nullptr;
    State* state_ = nullptr;
};

}  // namespace kv::gif
