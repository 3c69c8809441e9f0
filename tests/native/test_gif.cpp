// The GIF reader and the frame composition of the update client's picture:
// LZW against an encoder written here, files made by ImageMagick, the
// graphic control extension, interlacing, and the disposal methods.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "updater/gif.h"
#include "updater/sha256.h"

using namespace kv;
using namespace kv::gif;

namespace {

// --- a GIF writer for the tests ------------------------------------------------

class BitWriter {
public:
    // Codes are packed low bits first, as GIF wants them. With put(4, 3), put(1, 3) and put(7, 3)
    // the accumulator reaches 0x1CC after nine bits, so 0xCC goes out and one bit stays for later.
    // A code must fit in its bits, since a higher bit would run into the code that follows. At
    // most 7 bits wait between calls, so a 12-bit code fits easily into the 32 bits.
    void put(int code, int bits) {
        acc_ |= static_cast<uint32_t>(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            out.push_back(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits, and adds nothing when the codes ended on a byte
    // boundary. It belongs after the last put(), because a flush between two codes would put
    // padding where the decoder expects the next code.
    void flush() {
        if (count_ > 0) out.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        count_ = 0;
    }
    std::vector<uint8_t> out;

private:
    uint32_t acc_ = 0;
    int count_ = 0;
};

// LZW as GIF writers do it. With clearWhenFull false the table stays full at
// 4096 codes and 12 bits (the "deferred clear" some writers use).
std::vector<uint8_t> lzwEncode(const std::vector<uint8_t>& pixels, int minCode, bool clearWhenFull) {
    // The roots take the codes below clear. For a minCode of 2 they are 0 to 3, clear is 4, end is
    // 5 and the first free code is 6, which needs bits to start at 3. A pixel of 1 << minCode or
    // more would be read as a control code.
    const int clear = 1 << minCode, end = clear + 1;
    BitWriter w;
    int bits = minCode + 1, next = clear + 2;
    // Maps a known string's code and the pixel after it to the code of the longer string, so a
    // string of any length is one pair of integers.
    std::map<std::pair<int, int>, int> table;
    w.put(clear, bits);
    if (!pixels.empty()) {
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const int k = pixels[i];
            // As long as the string grown by k is known, nothing is written. The output comes when
            // the first unknown pair ends the match.
            auto found = table.find({prefix, k});
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            w.put(prefix, bits);
            if (next < 4096) {
                table[{prefix, k}] = next++;
                // The decoder completes each entry one code later than the encoder, so the width
                // grows one entry after the codes need it. With minCode 2, codes 6 and 7 leave
                // next at 8 and the width at 3; when code 8 is added next becomes 9 and the width
                // 4. Widening at 8 would put the two sides out of step.
                if (next == (1 << bits) + 1 && bits < 12) ++bits;
            } else if (clearWhenFull) {
                // The clear code goes out in the old width, because the decoder is still reading
                // 12-bit codes when it meets it. The table and the width are reset after that.
                w.put(clear, bits);
                table.clear();
                bits = minCode + 1;
                next = clear + 2;
            }
            prefix = k;
        }
        // The loop writes a string when a pixel breaks it, so the last match is still pending
        // here. Empty input skips this and gives a clear code followed by the end code.
        w.put(prefix, bits);
    }
    w.put(end, bits);
    w.flush();
    return w.out;
}

// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 0x2C, 0x01.
void put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// GIF data comes in blocks of at most 255 bytes, each after its length, and a zero length ends the
// chain. 600 bytes give blocks of 255, 255 and 90. Empty data gives the closing zero alone.
void putBlocks(std::string& s, const std::vector<uint8_t>& data) {
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        s += static_cast<char>(n);
        s.append(reinterpret_cast<const char*>(data.data() + at), n);
    }
    s += '\0';
}

// What makeGif writes for one image. A transparent of -1 means no transparent index, and an empty
// localColours means the global table is used. The indices must hold width * height entries, since
// the interlaced path cuts whole rows out of them.
struct TestFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0, disposal = 0, transparent = -1;
    bool interlaced = false;
    std::vector<uint32_t> localColours;  // RGB
    std::vector<uint8_t> indices;        // in display order
};

// A GIF89a of 2^bits colours in its global table (none when bits is 0).
std::string makeGif(int width, int height, const std::vector<uint32_t>& global, const std::vector<TestFrame>& frames,
                    int globalBits) {
    std::string s = "GIF89a";
    put16(s, width);
    put16(s, height);
    // The top bit says that a global table follows and the low three bits hold its size less one,
    // so 2 bits of colour give 0x81 and a table of 4 entries.
    s += static_cast<char>(globalBits ? 0x80 | (globalBits - 1) : 0);
    s += '\0';
    s += '\0';
    // A table must have exactly 2^globalBits entries, so missing colours are filled with black.
    // Without this the reader would take the bytes that follow for colours.
    for (int i = 0; globalBits && i < (1 << globalBits); ++i) {
        const uint32_t c = i < static_cast<int>(global.size()) ? global[i] : 0;
        s += static_cast<char>((c >> 16) & 0xFF);
        s += static_cast<char>((c >> 8) & 0xFF);
        s += static_cast<char>(c & 0xFF);
    }
    for (const TestFrame& f : frames) {
        // Introducer, label and length of the graphic control extension. It must come before the
        // image it describes. The zero bytes further on are added as single characters because a
        // string literal would end at them.
        s += "\x21\xF9\x04";
        // The disposal method sits above the two lowest bits and bit 0 marks a transparent index,
        // so method 2 with transparency gives 9.
        s += static_cast<char>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
        put16(s, f.delay);
        s += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
        s += '\0';
        s += '\x2C';
        put16(s, f.left);
        put16(s, f.top);
        put16(s, f.width);
        put16(s, f.height);
        // Finds the smallest table that holds the local colours: 5 colours need 3 bits. A single
        // colour would come out as 0 bits, which means no table here, so it is raised to 1.
        int localBits = 0;
        while (!f.localColours.empty() && (1 << localBits) < static_cast<int>(f.localColours.size())) ++localBits;
        if (!f.localColours.empty() && localBits == 0) localBits = 1;
        s += static_cast<char>((localBits ? 0x80 | (localBits - 1) : 0) | (f.interlaced ? 0x40 : 0));
        for (int i = 0; localBits && i < (1 << localBits); ++i) {
            const uint32_t c = i < static_cast<int>(f.localColours.size()) ? f.localColours[i] : 0;
            s += static_cast<char>((c >> 16) & 0xFF);
            s += static_cast<char>((c >> 8) & 0xFF);
            s += static_cast<char>(c & 0xFF);
        }
        // Interlaced images are written pass by pass.
        std::vector<uint8_t> stored;
        if (f.interlaced) {
            // The four passes of GIF interlacing. For 11 rows they store 0 and 8, then 4, then 2,
            // 6 and 10, then 1, 3, 5, 7 and 9, so each row is written once.
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    stored.insert(stored.end(), f.indices.begin() + y * f.width,
                                  f.indices.begin() + (y + 1) * f.width);
        } else {
            stored = f.indices;
        }
        // GIF asks for a minimum code size of at least 2, even for two colours. A local table
        // takes precedence over the global one, as it does for the reader.
        const int bits = std::max(2, localBits ? localBits : globalBits);
        s += static_cast<char>(bits);
        putBlocks(s, lzwEncode(stored, bits, true));
    }
    s += '\x3B';
    return s;
}

// Decoded pixels carry alpha in the top byte above red, green and blue, so the table colour
// 0x123456 is expected as 0xFF123456.
uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// A fixed generator rather than a random one, so a failing case fails the same way on each run.
// The value is taken from bit 16 upwards because the low bits of such a generator repeat after a
// short period.
std::vector<uint8_t> noiseIndices(size_t n, int colours, unsigned seed) {
    std::vector<uint8_t> v(n);
    unsigned x = seed;
    for (auto& p : v) {
        x = x * 1103515245u + 12345u;
        p = static_cast<uint8_t>((x >> 16) % colours);
    }
    return v;
}

// --- LZW -------------------------------------------------------------------------

TEST(GifLzw, RoundTripsAcrossCodeWidthsAndFullTables) {
    struct Case {
        int minCode;
        int colours;
        size_t size;
        bool clearWhenFull;
    };
    // Few colours grow the table slowly; noise of 256 colours fills 4096
    // codes within a few thousand pixels, with and without a clear then.
    const Case cases[] = {
        {2, 2, 1, true},          {2, 4, 100, true},        {2, 3, 20000, true},
        {8, 256, 30000, true},    {8, 256, 30000, false},   {4, 16, 50000, false},
        {2, 2, 200000, false},    {7, 128, 10000, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> pixels = noiseIndices(c.size, c.colours, static_cast<unsigned>(c.size));
        const std::vector<uint8_t> data = lzwEncode(pixels, c.minCode, c.clearWhenFull);
        std::vector<uint8_t> back;
        ASSERT_TRUE(lzwDecode(c.minCode, data.data(), data.size(), pixels.size(), back))
            << c.minCode << " " << c.size << " " << c.clearWhenFull;
        EXPECT_EQ(back, pixels) << c.minCode << " " << c.size << " " << c.clearWhenFull;
    }
}

// With minCode 2 the encoder writes root 3, adds code 6 for the pair 3, 3 and sends 6 as its next
// code. The decoder has read one root by then and has no entry 6, so it must build it from the
// previous string plus that string's first pixel.
TEST(GifLzw, LongRunsUseTheCodeNotYetInTheTable) {
    // A single colour repeated: every code after the first is the one the
    // decoder is about to add (the K-w-K case).
    const std::vector<uint8_t> pixels(5000, 3);
    const std::vector<uint8_t> data = lzwEncode(pixels, 2, true);
    std::vector<uint8_t> back;
    ASSERT_TRUE(lzwDecode(2, data.data(), data.size(), pixels.size(), back));
    EXPECT_EQ(back, pixels);
}

TEST(GifLzw, DamagedAndShortData) {
    const std::vector<uint8_t> pixels = noiseIndices(400, 4, 7);
    const std::vector<uint8_t> data = lzwEncode(pixels, 2, true);
    std::vector<uint8_t> back;
    // Cut short: what was decoded stays, and it is the start of the picture.
    ASSERT_TRUE(lzwDecode(2, data.data(), data.size() / 2, pixels.size(), back));
    ASSERT_GT(back.size(), 0u);
    ASSERT_LT(back.size(), pixels.size());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), pixels.begin()));
    // More pixels than the image holds: cut at its size.
    ASSERT_TRUE(lzwDecode(2, data.data(), data.size(), 100, back));
    // back still holds the pixels of the previous call, so this also shows that decoding replaces
    // the output instead of adding to it.
    EXPECT_EQ(back, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 100));
    // A code far beyond the table (clear, root 1, then code 7 of 3 bits with only 6 defined).
    BitWriter w;
    w.put(4, 3);
    w.put(1, 3);
    // After the clear and one root, 6 is the code about to be added and could still be accepted by
    // the K-w-K rule. 7 is one past it and has no meaning.
    w.put(7, 3);
    w.flush();
    EXPECT_FALSE(lzwDecode(2, w.out.data(), w.out.size(), 10, back));
    // A first code that is no root.
    BitWriter w2;
    w2.put(4, 3);
    // Code 6 is the next free one, but right after a clear there is no previous string to build it
    // from.
    w2.put(6, 3);
    w2.flush();
    EXPECT_FALSE(lzwDecode(2, w2.out.data(), w2.out.size(), 10, back));
    for (int bad : {0, 1, 9, 12}) EXPECT_FALSE(lzwDecode(bad, data.data(), data.size(), 10, back)) << bad;
}

// --- files -------------------------------------------------------------------------

TEST(GifDecode, ColourTablesTransparencyAndTheControlExtension) {
    const std::vector<uint32_t> global = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    TestFrame a;
    a.width = 4;
    a.height = 2;
    a.delay = 25;
    a.disposal = kDisposeBackground;
    // Index 3 is white in the global table, yet it must come back as kClear: transparency wins
    // over the table's colour.
    a.transparent = 3;
    a.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    TestFrame b;  // a local table, no transparency, at an offset
    b.left = 1;
    b.top = 1;
    b.width = 2;
    b.height = 1;
    b.delay = 3;
    b.disposal = kDisposePrevious;
    // Two colours make a table of one bit, while the LZW data still uses a code size of 2. The
    // indices 1, 0 must give the second local colour first, and not red or green from the global
    // table.
    b.localColours = {0x123456, 0xABCDEF};
    b.indices = {1, 0};
    Image img;
    std::string error;
    ASSERT_TRUE(decode(makeGif(4, 2, global, {a, b}, 2), img, &error)) << error;
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 2);
    ASSERT_EQ(img.frames.size(), 2u);
    const Frame& fa = img.frames[0];
    EXPECT_EQ(fa.delay, 25);
    EXPECT_EQ(fa.disposal, kDisposeBackground);
    const std::vector<uint32_t> expectA = {opaque(0xFF0000), opaque(0x00FF00), opaque(0x0000FF), kClear,
                                           kClear,           opaque(0x0000FF), opaque(0x00FF00), opaque(0xFF0000)};
    EXPECT_EQ(fa.pixels, expectA);
    const Frame& fb = img.frames[1];
    EXPECT_EQ(fb.left, 1);
    EXPECT_EQ(fb.top, 1);
    EXPECT_EQ(fb.delay, 3);
    EXPECT_EQ(fb.disposal, kDisposePrevious);
    EXPECT_EQ(fb.pixels, (std::vector<uint32_t>{opaque(0xABCDEF), opaque(0x123456)}));
}

TEST(GifDecode, InterlacedRowsComeBackInPlace) {
    TestFrame f;
    f.width = 3;
    f.height = 11;
    f.interlaced = true;
    // Each row starts 3 above the one before it, modulo 16, and no two of the 11 rows start alike.
    // A row put back in the wrong place therefore shows up as wrong colours.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) f.indices.push_back(static_cast<uint8_t>((y * 3 + x) % 16));
    std::vector<uint32_t> global;
    for (uint32_t i = 0; i < 16; ++i) global.push_back(i * 0x111111);
    Image img;
    ASSERT_TRUE(decode(makeGif(3, 11, global, {f}, 4), img));
    ASSERT_EQ(img.frames.size(), 1u);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(img.frames[0].pixels[i], opaque(global[f.indices[i]])) << i;
}

TEST(GifDecode, RefusesWhatIsNoPicture) {
    TestFrame f;
    f.width = 2;
    f.height = 2;
    f.indices = {0, 1, 1, 0};
    const std::string good = makeGif(2, 2, {0, 0xFFFFFF}, {f}, 1);
    Image img;
    std::string error;
    ASSERT_TRUE(decode(good, img, &error)) << error;
    // The cuts follow the layout: 6 bytes of signature and 7 of screen descriptor end at 13, and a
    // table of two colours takes 6 more and ends at 19.
    const std::pair<std::string, const char*> bad[] = {
        {"", "empty"},
        {"GIF89", "header only"},
        {"PNG89a" + good.substr(6), "other signature"},
        {good.substr(0, 13), "global colour table cut short"},
        {good.substr(0, 19), "no image"},
        {makeGif(2, 2, {}, {f}, 0), "no colour table at all"},
        {good.substr(0, 20), "first image cut in its descriptor"},
    };
    for (const auto& b : bad) EXPECT_FALSE(decode(b.first, img, &error)) << b.second;
    // A file cut after its first frame keeps that frame.
    std::string two = makeGif(2, 2, {0, 0xFFFFFF}, {f, f}, 1);
    // The last 8 bytes are the second image's flag byte, its code size, a block of 3 data bytes
    // with its length and closing zero, and the trailer. The cut thus falls inside the second
    // descriptor, after a complete first frame.
    ASSERT_TRUE(decode(two.substr(0, two.size() - 8), img, &error)) << error;
    EXPECT_GE(img.frames.size(), 1u);
}

// The update client's own picture, made by ImageMagick (updater/res): each
// composed frame equals ImageMagick's own composition ("-coalesce", clear
// pixels as 0), given here by its SHA-256.
std::string readFile(const std::string& path) {
    std::string s;
    // Binary mode keeps Windows from translating line ends inside the picture. A file that can't
    // be opened gives an empty string, which the caller must check for.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// Writes each pixel low byte first whatever the machine's byte order, so 0xFF0000AA is hashed as
// AA 00 00 FF and the digests hold on every platform.
std::string canvasDigest(const std::vector<uint32_t>& canvas) {
    std::string bytes;
    for (uint32_t p : canvas)
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((p >> (8 * i)) & 0xFF);
    return Sha256::hex(bytes);
}

TEST(GifAnimation, TheClientsPictureComposesAsImageMagickDoes) {
    const std::string path = std::string(KV_SOURCE_ROOT) + "/updater/res/freshet.gif";
    const std::string bytes = readFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    Image img;
    std::string error;
    ASSERT_TRUE(decode(bytes, img, &error)) << error;
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 64);
    ASSERT_EQ(img.frames.size(), 6u);
    const char* composed[] = {
        "a4c2e9350b5f97dea56a674fbe5db31006f86760a6f197c8138cf7fbe06e9e6b",
        "814fbaadcf6e182562aaade2260fb92e3be29852476955815886d0ff9951c2f4",
        "9d7d2093fb54f701033047151b519686805c1c72af1df5c4e0f85b2c69cd549c",
        "7a06504a0d28840efbcc218b2b1a5f32b8c5c674304800796fccdb09fbf2ee48",
        "3de4349d56cfd448bdab36bf2bed243c212db3b414ded69744b4a3a5049d6aaa",
        "fc2cfddab43c30f0b903355f0c6106569fb1373ce44e8b5837a473a2e3dfc302",
    };
    // Nothing is shown until the first next(), which composes frame 0. Each call draws one frame
    // and returns how long it stays, in milliseconds.
    Animation anim(img);
    // The second round must give the same digests, which proves that nothing of the last frame
    // survives the return to the first.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 6; ++i) {
            const int ms = anim.next();
            EXPECT_EQ(anim.current(), i);
            EXPECT_EQ(ms, frameDelayMs(img.frames[i].delay));
            EXPECT_EQ(canvasDigest(anim.canvas()), composed[i]) << "round " << round << " frame " << i;
        }
    }
    // The picture uses every rule the player has.
    EXPECT_EQ(img.frames[0].disposal, kDisposeKeep);
    EXPECT_EQ(img.frames[1].disposal, kDisposePrevious);
    EXPECT_EQ(img.frames[5].disposal, kDisposeBackground);
    EXPECT_EQ(img.frames[4].delay, 3);
}

// Delays are in hundredths of a second, so 12 gives 120 ms. The rule makes a step between 4 and 5:
// a delay of 4 is shown for 100 ms, but 5 is taken as it stands and gives 50.
TEST(GifAnimation, DelaysOfFourHundredthsOrLessStayATenthOfASecond) {
    const std::pair<int, int> cases[] = {{0, 100}, {1, 100}, {4, 100}, {5, 50}, {10, 100}, {12, 120}, {250, 2500}};
    for (const auto& c : cases) EXPECT_EQ(frameDelayMs(c.first), c.second) << c.first;
}

// Frames made by hand: a 4 x 1 canvas, colours A B C.
constexpr uint32_t A = 0xFF0000AAu, B = 0xFF0000BBu, C = 0xFF0000CCu;

// Makes a frame one row high, so pixels must hold exactly width entries. A negative left is
// allowed and puts the first columns outside the canvas.
Frame frame(int left, int width, std::vector<uint32_t> pixels, int disposal) {
    Frame f;
    f.left = left;
    f.width = width;
    f.height = 1;
    f.pixels = std::move(pixels);
    f.disposal = disposal;
    return f;
}

TEST(GifAnimation, DisposalMethods) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<std::vector<uint32_t>> canvases;  // after each next()
    };
    // A frame's disposal takes effect when the next one is drawn, so its own pixels are still
    // there after its next(). In the method 3 case B B is shown, then taken back to A A before C
    // lands on column 2, giving A A C A. In the last case a left of -1 drops A and leaves B C.
    // Lists with more canvases than frames check the return to the first frame.
    const Case cases[] = {
        {"kept frames pile up; clear pixels let the one below show",
         {frame(0, 4, {A, A, A, A}, kDisposeNone), frame(1, 2, {B, kClear}, kDisposeKeep), frame(3, 1, {C}, 0)},
         {{A, A, A, A}, {A, B, A, A}, {A, B, A, C}, {A, A, A, A}}},
        {"method 2 clears only the frame's area to the background",
         {frame(0, 4, {A, A, A, A}, kDisposeKeep), frame(1, 2, {B, B}, kDisposeBackground),
          frame(0, 1, {C}, kDisposeKeep)},
         {{A, A, A, A}, {A, B, B, A}, {C, kClear, kClear, A}}},
        {"method 3 puts back what was under the frame",
         {frame(0, 4, {A, A, A, A}, kDisposeKeep), frame(1, 2, {B, B}, kDisposePrevious),
          frame(2, 2, {C, kClear}, kDisposePrevious), frame(0, 1, {kClear}, kDisposeKeep)},
         {{A, A, A, A}, {A, B, B, A}, {A, A, C, A}, {A, A, A, A}}},
        {"after the last frame everything is cleared before the first comes again",
         {frame(1, 1, {B}, kDisposeKeep), frame(2, 1, {C}, kDisposeKeep)},
         {{kClear, B, kClear, kClear}, {kClear, B, C, kClear}, {kClear, B, kClear, kClear}}},
        {"frames reaching out of the picture are cut at its edge",
         {frame(-1, 3, {A, B, C}, kDisposeBackground), frame(3, 3, {A, B, C}, kDisposeKeep)},
         {{B, C, kClear, kClear}, {kClear, kClear, kClear, A}}},
    };
    for (const Case& c : cases) {
        Image img;
        img.width = 4;
        img.height = 1;
        img.frames = c.frames;
        Animation anim(img);
        for (size_t i = 0; i < c.canvases.size(); ++i) {
            anim.next();
            EXPECT_EQ(anim.canvas(), c.canvases[i]) << c.name << ", step " << i;
        }
    }
}

}  // namespace
