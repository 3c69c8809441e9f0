// The background window: maximised and topmost behind the wizard, filled
// with the project's colour and carrying its title with a black shadow.
#pragma once

#include <windows.h>

#include <string>

namespace kv::setup {

class BackgroundWindow {
public:
    ~BackgroundWindow();
    // `rgb` as 0xRRGGBB; white (0xFFFFFF) leaves the device context's default.
    bool show(const std::string& title, unsigned rgb);
    HWND hwnd() const { return hwnd_; }

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    void paint();

    HWND hwnd_ = nullptr;
    std::string title_;
    unsigned rgb_ = 0;
    HFONT font_ = nullptr;
};

}  // namespace kv::setup
