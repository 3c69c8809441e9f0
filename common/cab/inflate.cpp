// Raw DEFLATE decoding. Accepts and rejects exactly what zlib's inflate does
// when it is handed the same data with the same history: the cabinet reader
// decides on "ended, or ran out of input with the expected size" either way,
// and tests/native/test_inflate.cpp holds the two side by side.
#include "common/cab/inflate.h"

#include <cstring>
#include <memory>

namespace kv::cab {
namespace {

constexpr int kMaxBits = 15;
constexpr int kFastBits = 10;          // codes up to this long are found with one table look-up
constexpr uint16_t kNoSymbol = 0xFFF;  // the place of a code an incomplete code leaves unused

// The steps taken for every symbol stay inside the decoding loop even where
// the engines are built for size: called, they make decoding about a fifth
// slower. The two larger ones are called everywhere else, which keeps the
// cost in size to one copy.
#define KV_EVERY_SYMBOL inline __attribute__((always_inline))
#define KV_CALLED __attribute__((noinline))

// A table entry is symbol << 4 | code length; 0 means a longer code starts
// with these bits.
struct Huffman {
    uint16_t fast[1 << kFastBits];
    uint16_t count[kMaxBits + 1];
    uint16_t symbol[288];
};

// Builds the decoding tables for code lengths lens[0..n). Like zlib, the only
// incomplete codes accepted are a single one-bit code and no code at all
// (using a missing code is then an error), and the code-length code must be
// complete; zlib decodes an empty code-length code as "length 0" in one bit,
// which leaves no end-of-block code and so fails a little later.
bool build(Huffman& h, const uint8_t* lens, int n, bool codeLengthCode) {
    std::memset(h.count, 0, sizeof h.count);
    for (int i = 0; i < n; ++i) h.count[lens[i]]++;
    h.count[0] = 0;
    int max = kMaxBits;
    while (max > 0 && h.count[max] == 0) --max;
    if (max == 0) {
        uint16_t e = static_cast<uint16_t>((codeLengthCode ? 0 : kNoSymbol) << 4 | 1);
        for (uint16_t& f : h.fast) f = e;
        return true;
    }
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        left = (left << 1) - h.count[len];
        if (left < 0) return false;  // over-subscribed
    }
    if (left > 0 && (codeLengthCode || max != 1)) return false;
    uint16_t offs[kMaxBits + 1];
    uint32_t next[kMaxBits + 1];
    offs[1] = 0;
    next[1] = 0;
    for (int len = 1; len < kMaxBits; ++len) {
        offs[len + 1] = static_cast<uint16_t>(offs[len] + h.count[len]);
        next[len + 1] = (next[len] + h.count[len]) << 1;
    }
    std::memset(h.fast, 0, sizeof h.fast);
    for (int s = 0; s < n; ++s) {
        int len = lens[s];
        if (len == 0) continue;
        h.symbol[offs[len]++] = static_cast<uint16_t>(s);
        uint32_t code = next[len]++;
        if (len > kFastBits) continue;
        uint32_t rev = 0;  // codes are sent from their first bit on
        for (int i = 0; i < len; ++i) rev |= ((code >> i) & 1u) << (len - 1 - i);
        uint16_t e = static_cast<uint16_t>(s << 4 | len);
        for (uint32_t i = rev; i < (1u << kFastBits); i += 1u << len) h.fast[i] = e;
    }
    if (left > 0)
        for (uint16_t& f : h.fast)
            if (f == 0) f = static_cast<uint16_t>(kNoSymbol << 4 | 1);
    return true;
}

constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int kNeedInput = -2;
constexpr int kBadCode = -1;

class Inflater {
public:
    Inflater(const uint8_t* in, size_t inLen, uint8_t* buf, size_t histLen, size_t cap)
        : ip_(in), iend_(in + inLen), buf_(buf), out_(buf + histLen), oend_(buf + cap) {}
    InflateStatus run();
    uint8_t* out() const { return out_; }

private:
    // Keeps at least 56 bits in hand while the input lasts. Bits above bc_
    // are either zero or the input that follows, so looking at them is safe.
    KV_CALLED void refill() { refillInLoop(); }
    KV_EVERY_SYMBOL void refillInLoop() {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (iend_ - ip_ >= 8) {
            uint64_t v;
            std::memcpy(&v, ip_, 8);
            bb_ |= v << bc_;
            ip_ += (63 - bc_) >> 3;
            bc_ |= 56;
            return;
        }
#endif
        while (bc_ < 56 && ip_ < iend_) {
            bb_ |= uint64_t(*ip_++) << bc_;
            bc_ += 8;
        }
    }
    KV_EVERY_SYMBOL void drop(int n) {
        bb_ >>= n;
        bc_ -= n;
    }
    KV_EVERY_SYMBOL uint32_t bits(int n) const { return static_cast<uint32_t>(bb_) & ((1u << n) - 1); }
    KV_CALLED int decode(const Huffman& h) { return decodeInLoop(h); }
    KV_EVERY_SYMBOL int decodeInLoop(const Huffman& h);
    InflateStatus stored();
    InflateStatus dynamicTables();
    InflateStatus codes();

    const uint8_t* ip_;
    const uint8_t* iend_;
    uint64_t bb_ = 0;
    int bc_ = 0;
    uint8_t* const buf_;
    uint8_t* out_;
    uint8_t* const oend_;
    Huffman lit_, dist_;
};

// The next symbol, kBadCode for a code no symbol has, kNeedInput when the
// input ends inside the code.
KV_EVERY_SYMBOL int Inflater::decodeInLoop(const Huffman& h) {
    uint16_t e = h.fast[bits(kFastBits)];
    if (e != 0) {
        int len = e & 15;
        if (len > bc_) return kNeedInput;
        drop(len);
        int s = e >> 4;
        return s == kNoSymbol ? kBadCode : s;
    }
    // a long code: walk the canonical code one bit at a time
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        if (len > bc_) return kNeedInput;
        code |= static_cast<int>((bb_ >> (len - 1)) & 1);
        int count = h.count[len];
        if (code - count < first) {
            drop(len);
            return h.symbol[index + (code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return kBadCode;
}

InflateStatus Inflater::stored() {
    drop(bc_ & 7);
    refill();
    if (bc_ < 32) return InflateStatus::OutOfInput;
    uint32_t len = bits(16);
    uint32_t nlen = static_cast<uint32_t>(bb_ >> 16) & 0xFFFF;
    drop(32);
    if (len != (~nlen & 0xFFFF)) return InflateStatus::Damaged;
    // hand the whole bytes still in the bit buffer back to the input
    ip_ -= bc_ >> 3;
    bb_ = 0;
    bc_ = 0;
    size_t n = len;
    if (static_cast<size_t>(iend_ - ip_) < n) n = static_cast<size_t>(iend_ - ip_);
    if (n > static_cast<size_t>(oend_ - out_)) return InflateStatus::Damaged;
    std::memcpy(out_, ip_, n);
    out_ += n;
    ip_ += n;
    return n < len ? InflateStatus::OutOfInput : InflateStatus::End;
}

InflateStatus Inflater::dynamicTables() {
    refill();
    if (bc_ < 14) return InflateStatus::OutOfInput;
    int nlen = 257 + static_cast<int>(bits(5));
    int ndist = 1 + static_cast<int>((bb_ >> 5) & 31);
    int ncode = 4 + static_cast<int>((bb_ >> 10) & 15);
    drop(14);
    if (nlen > 286 || ndist > 30) return InflateStatus::Damaged;
    uint8_t lens[286 + 30] = {};
    for (int i = 0; i < ncode; ++i) {
        refill();
        if (bc_ < 3) return InflateStatus::OutOfInput;
        lens[kLengthOrder[i]] = static_cast<uint8_t>(bits(3));
        drop(3);
    }
    if (!build(lit_, lens, 19, true)) return InflateStatus::Damaged;
    std::memset(lens, 0, 19);
    int have = 0;
    while (have < nlen + ndist) {
        refill();
        int s = decode(lit_);
        if (s == kNeedInput) return InflateStatus::OutOfInput;
        if (s < 0) return InflateStatus::Damaged;
        if (s < 16) {
            lens[have++] = static_cast<uint8_t>(s);
            continue;
        }
        int extra = s == 16 ? 2 : s == 17 ? 3 : 7;
        if (bc_ < extra) return InflateStatus::OutOfInput;
        uint8_t value = 0;
        int repeat;
        if (s == 16) {
            if (have == 0) return InflateStatus::Damaged;
            value = lens[have - 1];
            repeat = 3 + static_cast<int>(bits(2));
        } else {
            repeat = (s == 17 ? 3 : 11) + static_cast<int>(bits(extra));
        }
        drop(extra);
        if (have + repeat > nlen + ndist) return InflateStatus::Damaged;
        std::memset(lens + have, value, static_cast<size_t>(repeat));
        have += repeat;
    }
    if (lens[256] == 0) return InflateStatus::Damaged;  // no end-of-block code
    if (!build(lit_, lens, nlen, false) || !build(dist_, lens + nlen, ndist, false)) return InflateStatus::Damaged;
    return InflateStatus::End;
}

InflateStatus Inflater::codes() {
    for (;;) {
        refillInLoop();
        int s = decodeInLoop(lit_);
        if (s < 0) return s == kNeedInput ? InflateStatus::OutOfInput : InflateStatus::Damaged;
        if (s < 256) {
            if (out_ == oend_) return InflateStatus::Damaged;
            *out_++ = static_cast<uint8_t>(s);
            continue;
        }
        if (s == 256) return InflateStatus::End;
        s -= 257;
        if (s >= 29) return InflateStatus::Damaged;
        int eb = kLenExtra[s];
        if (bc_ < eb) return InflateStatus::OutOfInput;
        size_t len = kLenBase[s] + bits(eb);
        drop(eb);
        int d = decodeInLoop(dist_);
        if (d < 0) return d == kNeedInput ? InflateStatus::OutOfInput : InflateStatus::Damaged;
        if (d >= 30) return InflateStatus::Damaged;
        eb = kDistExtra[d];
        if (bc_ < eb) return InflateStatus::OutOfInput;
        size_t dist = kDistBase[d] + bits(eb);
        drop(eb);
        if (dist > static_cast<size_t>(out_ - buf_)) return InflateStatus::Damaged;  // before the history
        if (len > static_cast<size_t>(oend_ - out_)) return InflateStatus::Damaged;
        const uint8_t* from = out_ - dist;
        if (dist >= 8 && static_cast<size_t>(oend_ - out_) >= len + 8) {
            // eight bytes at a time; the overshoot stays inside the room left
            uint8_t* end = out_ + len;
            do {
                std::memcpy(out_, from, 8);
                out_ += 8;
                from += 8;
            } while (out_ < end);
            out_ = end;
        } else if (dist == 1) {
            std::memset(out_, *from, len);
            out_ += len;
        } else {
            for (size_t i = 0; i < len; ++i) out_[i] = from[i];
            out_ += len;
        }
    }
}

InflateStatus Inflater::run() {
    for (;;) {
        refill();
        if (bc_ < 3) return InflateStatus::OutOfInput;
        bool last = bits(1) != 0;
        uint32_t type = bits(3) >> 1;
        drop(3);
        InflateStatus st;
        if (type == 0) {
            st = stored();
        } else if (type == 1) {
            uint8_t lens[288 + 32];
            std::memset(lens, 8, 144);
            std::memset(lens + 144, 9, 112);
            std::memset(lens + 256, 7, 24);
            std::memset(lens + 280, 8, 8);
            std::memset(lens + 288, 5, 32);
            build(lit_, lens, 288, false);
            build(dist_, lens + 288, 32, false);
            st = codes();
        } else if (type == 2) {
            st = dynamicTables();
            if (st == InflateStatus::End) st = codes();
        } else {
            return InflateStatus::Damaged;
        }
        if (st != InflateStatus::End) return st;
        if (last) return InflateStatus::End;
    }
}

}  // namespace

InflateStatus rawInflate(const uint8_t* in, size_t inLen, uint8_t* buf, size_t histLen, size_t cap,
                         size_t& produced) {
    produced = 0;
    if (histLen > cap) return InflateStatus::Damaged;
    // The decoding tables are 5.7 KB: on the heap, not in the caller's frame.
    const std::unique_ptr<Inflater> f(new Inflater(in, inLen, buf, histLen, cap));
    InflateStatus st = f->run();
    produced = static_cast<size_t>(f->out() - (buf + histLen));
    return st;
}

}  // namespace kv::cab
