/*
 * Decodes GIF bytes into frames of coloured pixels and plays them onto one canvas. decode walks
 * the blocks with a Reader, joins each image's sub-blocks, lets lzwDecode unpack them into colour
 * indices, then looks up the colours and puts the rows in order. Animation::next undoes the last
 * frame as its disposal asks, draws the following one and returns how long to show it. kClear
 * marks a transparent pixel in both halves. Data that merely ends early keeps what was decoded,
 * while an invalid code makes decode fail.
 */
#include "updater/gif.h"

#include <algorithm>
#include <cstring>

namespace kv::gif {

namespace {

constexpr int kMaxCodeBits = 12;
// 4096 entries, one for each code that 12 bits can express.
constexpr int kTableSize = 1 << kMaxCodeBits;

// byte, word and skip do not check the bounds; callers ask has first. That keeps at_ from passing
// size_, so the subtraction in has and left cannot wrap.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), size_(size) {}
    bool has(size_t n) const { return size_ - at_ >= n; }
    size_t left() const { return size_ - at_; }
    uint8_t byte() { return p_[at_++]; }
    int word() {
        // Low byte first: the bytes 0x40 0x01 give 64 + 256 = 320.
        int v = p_[at_] | (p_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    const uint8_t* here() const { return p_ + at_; }
    void skip(size_t n) { at_ += n; }

    // Sub-blocks up to the zero-length terminator, appended to `out` when
    // given. False when the data ends before the terminator.
    bool subBlocks(std::vector<uint8_t>* out) {
        while (has(1)) {
            size_t n = byte();
            if (n == 0) return true;
            // A block that announces 200 bytes with 50 left hands over those 50 and returns false,
            // so a cut file can still show the part of the picture it holds.
            if (!has(n)) {
                if (out) out->insert(out->end(), here(), here() + left());
                skip(left());
                return false;
            }
            if (out) out->insert(out->end(), here(), here() + n);
            skip(n);
        }
        return false;
    }

private:
    const uint8_t* p_;
    size_t size_;
    size_t at_ = 0;
};

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool colourTable(Reader& r, int packedSize, std::vector<uint32_t>& out) {
    // packedSize is a 3-bit field: 0 gives 2 colours, 7 gives 256 colours in 768 bytes.
    const size_t n = size_t(1) << (packedSize + 1);
    if (!r.has(3 * n)) return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t red = r.byte(), green = r.byte(), blue = r.byte();
        // The top byte is always 0xFF, so even black is stored as an opaque value, 0xFF000000.
        out[i] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
    return true;
}

// The row of the image each decoded row goes to: interlaced images come in
// four passes (every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1).
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // For height 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9: each row exactly once.
    static const int start[] = {0, 4, 2, 1};
    static const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

}  // namespace

// True does not promise count indices: the data or an end code may stop it sooner, and the caller
// must cope with fewer. False means an unusable code size or an impossible code, and indices may
// then hold a partial result.
bool lzwDecode(int minCodeSize, const uint8_t* data, size_t size, size_t count, std::vector<uint8_t>& indices) {
    indices.clear();
    // Indices are bytes, and the format sets 2 as the least size, 1-bit pictures included.
    if (minCodeSize < 2 || minCodeSize > 8) return false;
    // With minCodeSize 2 the roots are 0 to 3, clear is 4, end is 5, the first free entry is 6 and
    // codes start 3 bits wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;

    // Each code past the roots is an earlier code plus one byte; a string is
    // spelt backwards through `prefix` and turned round on the stack.
    std::vector<uint16_t> prefix(kTableSize);
    // first keeps the opening byte of each string, so it can be had without walking the whole
    // chain.
    std::vector<uint8_t> suffix(kTableSize), first(kTableSize);
    // An entry's prefix is always a lower code, so a walk ends at a root and takes less than one
    // slot per table entry; the extra slot leaves room for the byte pushed ahead of it.
    std::vector<uint8_t> stack(kTableSize + 1);
    for (int i = 0; i < clear; ++i) {
        suffix[i] = static_cast<uint8_t>(i);
        first[i] = static_cast<uint8_t>(i);
    }

    int codeBits = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    uint32_t bits = 0;
    int bitCount = 0;
    size_t at = 0;
    indices.reserve(count);

    while (indices.size() < count) {
        // Codes are packed from the lowest bit up and may cross bytes. With 3-bit codes, 0x84
        // holds 4, then 0, and leaves the bits 10; the lowest bit of the next byte becomes the top
        // bit of the third code. Fewer than 12 bits are waiting when a byte is added, so 32 bits
        // are ample.
        while (bitCount < codeBits && at < size) {
            bits |= static_cast<uint32_t>(data[at++]) << bitCount;
            bitCount += 8;
        }
        if (bitCount < codeBits) return true;  // cut short: keep what there is
        int code = static_cast<int>(bits & ((1u << codeBits) - 1));
        bits >>= codeBits;
        bitCount -= codeBits;

        if (code == clear) {
            codeBits = minCodeSize + 1;
            // The old entries are not erased. Lowering next puts them out of reach, since a code
            // above next is refused.
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return true;
        if (previous < 0) {
            // The first code after a clear is a root.
            if (code >= clear) return false;
            // No entry is added here, because there is no previous string to extend yet.
            indices.push_back(static_cast<uint8_t>(code));
            previous = code;
            continue;
        }
        // The code equal to next is the only one that may come before its entry exists. Anything
        // higher would read slots not filled since the last clear.
        if (code > next || (code == next && next >= kTableSize)) return false;

        int sp = 0;
        int c = code;
        // With minCodeSize 2, the codes 4, 0, 6 reach this case: 6 is still free, the previous
        // string is 0, so 6 stands for 0 0.
        if (code == next) {
            // The string not yet in the table: the previous one plus its own first byte.
            stack[sp++] = first[previous];
            c = previous;
        }
        while (c >= clear) {
            stack[sp++] = suffix[c];
            c = prefix[c];
        }
        // c is now a root and thus the first byte of the whole string; the new entry below needs
        // that same byte as its suffix.
        stack[sp++] = static_cast<uint8_t>(c);

        if (next < kTableSize) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = static_cast<uint8_t>(c);
            first[next] = first[previous];
            // With 3-bit codes, the step from 7 to 8 makes the next code 4 bits wide.
            ++next;
            // The code width grows once the table fills the present width;
            // at 12 bits it stays, and the table stays full until a clear.
            if (next >= (1 << codeBits) && codeBits < kMaxCodeBits) ++codeBits;
        }
        while (sp > 0 && indices.size() < count) indices.push_back(stack[--sp]);
        previous = code;
    }
    return true;
}

// Where the data runs out, the loop breaks and complete frames are kept; where it is invalid or
// too large, false is returned even if earlier frames were good. out is then partly filled, so the
// return value has to be checked.
bool decode(const uint8_t* data, size_t size, Image& out, std::string* error) {
    out = Image();
    Reader r(data, size);
    // 13 bytes are the signature and the 7-byte screen description, which covers the unchecked
    // reads down to the aspect ratio.
    if (!r.has(13) || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return fail(error, "not a GIF file");
    r.skip(6);
    out.width = r.word();
    out.height = r.word();
    const int packed = r.byte();
    out.backgroundIndex = r.byte();
    r.skip(1);  // aspect ratio
    if (out.width > kMaxSide || out.height > kMaxSide) return fail(error, "picture too large");
    if ((packed & 0x80) && !colourTable(r, packed & 7, out.globalColours))
        return fail(error, "global colour table cut short");

    // The graphic control extension applies to the image that follows it.
    int delay = 0, disposal = kDisposeNone, transparent = -1;
    size_t pixelsSoFar = 0;
    while (r.has(1)) {
        const int introducer = r.byte();
        if (introducer == 0x3B) break;  // trailer
        if (introducer == 0x21) {
            if (!r.has(1)) break;
            const int label = r.byte();
            // Six bytes are the size, four data bytes and the terminator. They are read through
            // here() without moving on, so that subBlocks below can skip this extension like any
            // other, starting at its size byte.
            if (label == 0xF9 && r.has(6) && r.here()[0] >= 4) {
                const uint8_t* b = r.here() + 1;
                // A packed byte of 0x09 gives disposal 2, and its lowest bit set makes b[3] the
                // transparent index.
                disposal = (b[0] >> 2) & 7;
                delay = b[1] | (b[2] << 8);
                transparent = (b[0] & 1) ? b[3] : -1;
            }
            if (!r.subBlocks(nullptr)) break;
            continue;
        }
        if (introducer != 0x2C) {
            if (out.frames.empty()) return fail(error, "unknown block");
            break;  // trailing rubbish after complete frames
        }

        if (!r.has(9)) break;
        Frame f;
        f.left = r.word();
        f.top = r.word();
        f.width = r.word();
        f.height = r.word();
        const int imagePacked = r.byte();
        f.interlaced = (imagePacked & 0x40) != 0;
        f.delay = delay;
        f.disposal = disposal;
        if (f.width > kMaxSide || f.height > kMaxSide) return fail(error, "frame too large");
        const size_t count = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
        // Summed over all frames and tested before this frame's pixels are allocated, so many
        // small frames are limited just as one large one is.
        pixelsSoFar += count;
        if (pixelsSoFar > kMaxPixels) return fail(error, "too many pixels");

        std::vector<uint32_t> local;
        if ((imagePacked & 0x80) && !colourTable(r, imagePacked & 7, local)) break;
        // A local table replaces the global one entirely for this frame; indices beyond its end do
        // not fall back to global colours.
        const std::vector<uint32_t>& colours = (imagePacked & 0x80) ? local : out.globalColours;
        if (colours.empty()) return fail(error, "frame without a colour table");

        if (!r.has(1)) break;
        const int minCodeSize = r.byte();
        std::vector<uint8_t> lzw;
        const bool whole = r.subBlocks(&lzw);
        std::vector<uint8_t> indices;
        if (!lzwDecode(minCodeSize, lzw.data(), lzw.size(), count, indices))
            return fail(error, "damaged image data");

        // Filled in advance, so pixels that a cut-short image never delivers stay transparent.
        f.pixels.assign(count, kClear);
        const std::vector<int> rows = rowOrder(f.height, f.interlaced);
        // A frame with a side of 0 has no indices, so the division by f.width is not reached.
        for (size_t i = 0; i < indices.size(); ++i) {
            const int y = rows[i / f.width];
            const int x = static_cast<int>(i % f.width);
            const int index = indices[i];
            // The transparent index is tested before the table size, so it may lie outside the
            // table. Any other index outside it becomes opaque black.
            uint32_t colour = kClear;
            if (index != transparent)
                colour = index < static_cast<int>(colours.size()) ? colours[index] : 0xFF000000u;
            f.pixels[static_cast<size_t>(y) * f.width + x] = colour;
        }
        out.frames.push_back(std::move(f));
        delay = 0;
        disposal = kDisposeNone;
        transparent = -1;
        // The frame cut off in its sub-blocks is kept, but nothing can follow it.
        if (!whole) break;
    }
    if (out.frames.empty()) return fail(error, "no image in the file");
    // A logical screen of 0 takes the size the frames need.
    if (out.width == 0 || out.height == 0) {
        // Both sides grow to fit, even when only one was 0: a frame at left 10 with width 20 needs
        // a width of 30.
        for (const Frame& f : out.frames) {
            out.width = std::max(out.width, std::min(kMaxSide, f.left + f.width));
            out.height = std::max(out.height, std::min(kMaxSide, f.top + f.height));
        }
    }
    return true;
}

bool decode(const std::string& bytes, Image& out, std::string* error) {
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// Delays of 0 to 4 hundredths become 100 ms; 5 is the first taken as given, at 50 ms.
int frameDelayMs(int delayHundredths) { return delayHundredths <= 4 ? 100 : delayHundredths * 10; }

Animation::Animation(const Image& image)
    : image_(image),
      width_(image.width),
      height_(image.height),
      canvas_(static_cast<size_t>(image.width) * image.height, kClear) {}

// Works only on the part of the frame inside the canvas. For kDisposePrevious, saved_ must still
// be the copy that draw made for this same frame.
void Animation::dispose(const Frame& f) {
    if (f.disposal != kDisposeBackground && f.disposal != kDisposePrevious) return;
    const int x0 = std::max(0, f.left), y0 = std::max(0, f.top);
    const int x1 = std::min(width_, f.left + f.width), y1 = std::min(height_, f.top + f.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t at = static_cast<size_t>(y) * width_ + x;
            canvas_[at] = f.disposal == kDisposeBackground ? kClear : saved_[at];
        }
}

void Animation::draw(const Frame& f) {
    // Copied before the first pixel is written, or dispose would bring back the frame itself.
    if (f.disposal == kDisposePrevious) saved_ = canvas_;
    for (int y = 0; y < f.height; ++y) {
        const int cy = f.top + y;
        if (cy < 0 || cy >= height_) continue;
        for (int x = 0; x < f.width; ++x) {
            const int cx = f.left + x;
            if (cx < 0 || cx >= width_) continue;
            const uint32_t p = f.pixels[static_cast<size_t>(y) * f.width + x];
            // A transparent pixel leaves what earlier frames drew there.
            if (p != kClear) canvas_[static_cast<size_t>(cy) * width_ + cx] = p;
        }
    }
}

int Animation::next() {
    const int count = static_cast<int>(image_.frames.size());
    if (count == 0) return frameDelayMs(0);
    // Disposal waits until the next call because the frame has to stay visible for its whole
    // delay.
    if (current_ >= 0) dispose(image_.frames[current_]);
    ++current_;
    if (current_ >= count) {
        // The canvas is emptied at the wrap, so that nothing of the last frame shows through and
        // each round starts as the first did.
        std::fill(canvas_.begin(), canvas_.end(), kClear);
        current_ = 0;
    }
    const Frame& f = image_.frames[current_];
    draw(f);
    return frameDelayMs(f.delay);
}

}  // namespace kv::gif
