// A static text that behaves as a hyperlink: link colours (blue, visited,
// hover), optional underline, the hand cursor of the system's help program,
// and on a click (or the space key when focused) the address opened through
// the shell, else through the command registered for ".htm" files. A failure
// beeps and says why.
#pragma once

#include <windows.h>

#include <string>

namespace kv::ui {

// Opens `address` as a link does: the shell's "open", else the command
// registered for ".htm" files; on failure beeps and tells `owner` why.
bool openLinkAddress(HWND owner, const std::string& address);

class LinkControl {
public:
    LinkControl() = default;
    ~LinkControl();
    LinkControl(const LinkControl&) = delete;
    LinkControl& operator=(const LinkControl&) = delete;

    // Takes over the static control `id` of `dialog`. An empty address
    // opens the control's own text.
    bool attach(HWND dialog, int id, const std::string& address = std::string(),
                bool underline = true);
    void setAddress(const std::string& address) { address_ = address; }
    const std::string& address() const { return address_; }
    bool visited() const { return visited_; }

    // Opens the address as a click does; false (after the message) when it
    // could not be opened.
    bool open();

    static COLORREF linkColor() { return RGB(0, 0, 255); }
    static COLORREF visitedColor() { return RGB(128, 0, 128); }
    static COLORREF hoverColor() { return RGB(255, 0, 0); }

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    void paint();
    void setHover(bool hover);
    static HCURSOR handCursor();

    HWND hwnd_ = nullptr;
    WNDPROC previous_ = nullptr;
    std::string address_;
    bool underline_ = true;
    bool hover_ = false;
    bool visited_ = false;
    HFONT font_ = nullptr;
};

}  // namespace kv::ui
