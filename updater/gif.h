// A small GIF reader for the update client's animated picture: the header,
// the global and local colour tables, the graphic control extension (delay,
// disposal, transparency), interlaced and plain images and their LZW data;
// and the frame-by-frame composition the picture shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::gif {

// Pixels are 0xAARRGGBB; alpha is 0 (the background shows) or 255.
constexpr uint32_t kClear = 0;

// Disposal methods of the graphic control extension.
enum Disposal : int {
    kDisposeNone = 0,        // not said: left in place
    kDisposeKeep = 1,        // left in place
    kDisposeBackground = 2,  // the frame's area goes back to the background
    kDisposePrevious = 3,    // the frame's area goes back to what was there before
};

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0;     // hundredths of a second, as written
    int disposal = kDisposeNone;
    bool interlaced = false;
    std::vector<uint32_t> pixels;  // width * height, row by row, colours resolved
};

struct Image {
    int width = 0, height = 0;  // the logical screen
    int backgroundIndex = 0;
    std::vector<uint32_t> globalColours;
    std::vector<Frame> frames;
};

// Limits that keep a damaged or hostile file from taking the machine's memory.
constexpr int kMaxSide = 4096;
constexpr size_t kMaxPixels = 16u * 1024 * 1024;  // over all frames

// Reads a whole GIF (87a or 89a). False, with a reason in `error` when given,
// for a file that is not a GIF, a frame without any colour table, a code that
// the LZW table does not hold, or data that ends before the first frame is
// complete. Data cut short after a complete frame keeps the frames before it;
// an image whose LZW data ends early keeps the pixels it has and leaves the
// rest clear. Extensions other than graphic control are skipped.
bool decode(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
bool decode(const std::string& bytes, Image& out, std::string* error = nullptr);

// Decodes one image's LZW data (the sub-blocks already joined) into at most
// `count` colour indices. False for a bad minimum code size or a code the
// table does not hold; `indices` keeps what was decoded before it.
bool lzwDecode(int minCodeSize, const uint8_t* data, size_t size, size_t count, std::vector<uint8_t>& indices);

// How long a frame stays: the GIF delay in hundredths of a second times 10
// ms; 4 hundredths or less stay 100 ms.
int frameDelayMs(int delayHundredths);

// The picture as it plays: each next() disposes of the frame shown (method 2
// clears its area to the background, method 3 puts back what was under it),
// draws the following frame at its place (clear pixels let what is below
// show), and returns how long it stays. After the last frame the whole area
// is cleared and the first frame comes again.
class Animation {
public:
    explicit Animation(const Image& image);

    int next();
    const std::vector<uint32_t>& canvas() const { return canvas_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The frame on the canvas, -1 before the first next().
    int current() const { return current_; }

private:
    void dispose(const Frame& f);
    void draw(const Frame& f);

    const Image& image_;
    int width_, height_;
    int current_ = -1;
    std::vector<uint32_t> canvas_;
    std::vector<uint32_t> saved_;  // under a frame with method 3
};

}  // namespace kv::gif
