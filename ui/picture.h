// A picture file (BMP, GIF, JPG) through the system's picture loader, as
// the welcome designer measures it and the welcome player draws it.
//
//     kv::ui::Picture title;
//     if (title.load(path)) title.draw(dc, area);   // stretched to the area
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

namespace kv::ui {

class Picture {
public:
    Picture() = default;
    ~Picture() { reset(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // False, with nothing loaded, for a file that cannot be read or decoded.
    bool load(const std::string& path);
    void reset();
    bool loaded() const { return picture_ != nullptr; }
    // The picture's own size in pixels (the loader measured it at the
    // screen's resolution, which converts back here).
    SIZE size() const { return size_; }
    // Draws the picture stretched onto `area`.
    void draw(HDC dc, const RECT& area) const;

private:
    IPicture* picture_ = nullptr;
    SIZE size_ = {0, 0};
};

}  // namespace kv::ui
