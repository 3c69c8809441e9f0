// Our DEFLATE decoder against zlib's on the same inputs: streams zlib made at
// every level and strategy (stored, fixed and dynamic blocks), chained the way
// MSZIP chains its blocks (each one's history is the output before it), then
// the same streams damaged, cut short and replaced by noise. The two must
// produce the same bytes and come to the same end every time.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/cab/inflate.h"
#include "tests/native/xorshift.h"

namespace kv::cab {
namespace {

using Bytes = std::vector<uint8_t>;

using Rng = kv::test::XorShift;

// Data of several shapes: noise, words, long runs, a skewed alphabet, and a
// mix with repeats from far back (to use long distances).
Bytes makeData(int kind, size_t size, Rng& r) {
    Bytes d;
    d.reserve(size);
    static const char* words[] = {"install ", "folder ", "cabinet ", "\r\n", "Program Files ", "setup.exe ", "0x00401000 "};
    while (d.size() < size) {
        switch (kind) {
            case 0:
                d.push_back(static_cast<uint8_t>(r.next()));
                break;
            case 1:
                for (const char* w = words[r.below(7)]; *w; ++w) d.push_back(static_cast<uint8_t>(*w));
                break;
            case 2:
                d.insert(d.end(), 1 + r.below(600), static_cast<uint8_t>(r.below(3)));
                break;
            case 3:
                d.push_back(static_cast<uint8_t>('a' + r.below(r.below(26) + 1)));
                break;
            default:
                if (d.size() > 300 && r.below(3) == 0) {
                    size_t back = 1 + r.below(static_cast<uint32_t>(d.size() < 32768 ? d.size() : 32768));
                    size_t n = 3 + r.below(300);
                    for (size_t i = 0; i < n; ++i) d.push_back(d[d.size() - back]);
                } else {
                    d.push_back(static_cast<uint8_t>(r.next() & 0x3F));
                }
        }
    }
    d.resize(size);
    return d;
}

// Raw DEFLATE of `data` with `hist` as the preset history, ended by a final block.
Bytes zlibDeflate(const Bytes& data, const Bytes& hist, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
    if (!hist.empty()) deflateSetDictionary(&z, hist.data(), static_cast<uInt>(hist.size()));
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 64);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Result {
    InflateStatus status;
    Bytes out;
    bool full = false;  // zlib only: it stopped because the room ran out
};

Result viaZlib(const Bytes& in, const Bytes& hist, size_t room) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    Result r;
    if (!hist.empty() && inflateSetDictionary(&z, hist.data(), static_cast<uInt>(hist.size())) != Z_OK)
        ADD_FAILURE() << "zlib refused the history";
    r.out.resize(room);
    z.next_in = const_cast<uint8_t*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = r.out.data();
    z.avail_out = static_cast<uInt>(room);
    int rc = inflate(&z, Z_FINISH);
    r.full = z.avail_out == 0 && rc != Z_STREAM_END;
    r.status = rc == Z_STREAM_END                         ? InflateStatus::End
               : rc == Z_BUF_ERROR && z.avail_in == 0 ? InflateStatus::OutOfInput
                                                          : InflateStatus::Damaged;
    r.out.resize(room - z.avail_out);
    inflateEnd(&z);
    return r;
}

Result viaOurs(const Bytes& in, const Bytes& hist, size_t room) {
    Bytes buf(hist);
    buf.resize(hist.size() + room, 0xCD);
    Bytes guard(buf.begin() + static_cast<long>(hist.size()), buf.end());
    size_t produced = 12345;
    Result r;
    r.status = rawInflate(in.data(), in.size(), buf.data(), hist.size(), buf.size(), produced);
    EXPECT_LE(produced, room);
    EXPECT_TRUE(std::equal(hist.begin(), hist.end(), buf.begin())) << "the history was changed";
    r.out.assign(buf.begin() + static_cast<long>(hist.size()), buf.begin() + static_cast<long>(hist.size() + produced));
    return r;
}

const char* name(InflateStatus s) {
    return s == InflateStatus::End ? "End" : s == InflateStatus::OutOfInput ? "OutOfInput" : "Damaged";
}

// The two decoders on one input: the same bytes and the same ending; when
// zlib ran out of room ours must call the data damaged (it never writes past
// the room) after producing a beginning of zlib's output. Also the cabinet
// reader's question: is this exactly `expect` bytes?
void compare(const Bytes& in, const Bytes& hist, size_t room, const std::string& what) {
    Result z = viaZlib(in, hist, room);
    Result o = viaOurs(in, hist, room);
    if (z.full) {
        ASSERT_EQ(o.status, InflateStatus::Damaged) << what;
        ASSERT_LE(o.out.size(), z.out.size()) << what;
        ASSERT_TRUE(std::equal(o.out.begin(), o.out.end(), z.out.begin())) << what;
        return;
    }
    ASSERT_EQ(name(o.status), std::string(name(z.status))) << what;
    ASSERT_EQ(o.out.size(), z.out.size()) << what;
    ASSERT_TRUE(o.out == z.out) << what;
}

// How the cabinet reader decides: room for one byte more than the block
// says, accepted when the data ended (or ran out) with exactly that size.
bool zlibAccepts(const Bytes& in, const Bytes& hist, size_t expect) {
    Result z = viaZlib(in, hist, expect + 1);
    return z.status != InflateStatus::Damaged && !z.full && z.out.size() == expect;
}
bool oursAccepts(const Bytes& in, const Bytes& hist, size_t expect) {
    Result o = viaOurs(in, hist, expect);
    return o.status != InflateStatus::Damaged && o.out.size() == expect;
}

const int kLevels[] = {0, 1, 6, 9};
const int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};

// Valid streams, chained like MSZIP blocks of one folder: byte-identical output.
TEST(Inflate, DecodesWhatZlibMadeAtEveryLevelAndStrategy) {
    Rng r(1);
    const size_t sizes[] = {0, 1, 100, 5000, 32768};
    for (int kind = 0; kind < 5; ++kind)
        for (int level : kLevels)
            for (int strategy : kStrategies) {
                Bytes all = makeData(kind, 3 * 32768 + 777, r);
                Bytes hist;
                size_t at = 0;
                for (size_t block = 0; at < all.size(); ++block) {
                    size_t n = std::min<size_t>(all.size() - at, block < 5 ? sizes[block] : 32768);
                    Bytes part(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + n));
                    Bytes packed = zlibDeflate(part, hist, level, strategy);
                    std::string what = "kind " + std::to_string(kind) + " level " + std::to_string(level) +
                                       " strategy " + std::to_string(strategy) + " block " + std::to_string(block);
                    Result o = viaOurs(packed, hist, n);
                    ASSERT_EQ(o.status, InflateStatus::End) << what;
                    ASSERT_TRUE(o.out == part) << what;
                    compare(packed, hist, n + 300, what);
                    hist.insert(hist.end(), part.begin(), part.end());
                    if (hist.size() > 32768) hist.erase(hist.begin(), hist.end() - 32768);
                    at += n;
                }
            }
}

// Damaged streams: flipped bits, overwritten and inserted bytes, cut short,
// and plain noise; with and without history.
TEST(Inflate, DamagedStreamsEndLikeZlib) {
    Rng r(2);
    for (int round = 0; round < 1500; ++round) {
        int kind = static_cast<int>(r.below(5));
        size_t n = 1 + r.below(r.below(2) ? 40000 : 2000);
        Bytes hist = r.below(2) ? makeData(kind, 1 + r.below(32768), r) : Bytes();
        Bytes data = makeData(kind, n, r);
        Bytes packed = zlibDeflate(data, hist, kLevels[r.below(4)], kStrategies[r.below(5)]);
        Bytes bad = packed;
        std::string what = "round " + std::to_string(round) + " ";
        switch (r.below(5)) {
            case 0:
                for (uint32_t k = 1 + r.below(4); k > 0; --k) bad[r.below(static_cast<uint32_t>(bad.size()))] ^= 1u << r.below(8);
                what += "bit flips";
                break;
            case 1:
                for (uint32_t k = 1 + r.below(3); k > 0; --k)
                    bad[r.below(static_cast<uint32_t>(bad.size()))] = static_cast<uint8_t>(r.next());
                what += "bytes overwritten";
                break;
            case 2:
                bad.insert(bad.begin() + r.below(static_cast<uint32_t>(bad.size() + 1)), static_cast<uint8_t>(r.next()));
                what += "byte inserted";
                break;
            case 3:
                bad.resize(r.below(static_cast<uint32_t>(bad.size())));
                what += "cut short";
                break;
            default:
                for (uint8_t& b : bad) b = static_cast<uint8_t>(r.next());
                if (!bad.empty()) bad[0] = static_cast<uint8_t>((bad[0] & ~6u) | (r.below(3) << 1));  // stored, fixed or dynamic
                what += "noise";
        }
        compare(bad, hist, n + r.below(600), what);
        ASSERT_EQ(oursAccepts(bad, hist, n), zlibAccepts(bad, hist, n)) << what;
    }
}

// Streams written bit by bit, for the corners that damage rarely reaches.
struct Bits {
    Bytes b;
    int n = 0;
    void put(uint32_t v, int len) {  // least significant bit first, as DEFLATE's fields
        for (int i = 0; i < len; ++i, ++n) {
            if (n % 8 == 0) b.push_back(0);
            b.back() |= static_cast<uint8_t>(((v >> i) & 1) << (n % 8));
        }
    }
    void code(uint32_t c, int len) {  // Huffman codes go first bit first
        for (int i = len - 1; i >= 0; --i) put((c >> i) & 1, 1);
    }
    void fixedLit(int s) {
        if (s < 144) code(0x30 + s, 8);
        else if (s < 256) code(0x190 + s - 144, 9);
        else if (s < 280) code(s - 256, 7);
        else code(0xC0 + s - 280, 8);
    }
};

// A dynamic block header sending every length as a plain code-length symbol;
// the code-length code is symbols 0..15 at four bits each (complete).
void dynamicHeader(Bits& w, const std::vector<int>& litLens, const std::vector<int>& distLens) {
    w.put(static_cast<uint32_t>(litLens.size() - 257), 5);
    w.put(static_cast<uint32_t>(distLens.size() - 1), 5);
    w.put(19 - 4, 4);
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int i = 0; i < 19; ++i) w.put(order[i] < 16 ? 4 : 0, 3);
    for (int l : litLens) w.code(static_cast<uint32_t>(l), 4);
    for (int l : distLens) w.code(static_cast<uint32_t>(l), 4);
}

TEST(Inflate, HandMadeCornersEndLikeZlib) {
    std::vector<std::pair<std::string, Bytes>> cases;
    Bytes hist(100, 'h');
    {
        Bits w;  // fixed block: "ab", then a match reaching 2 bytes back, end
        w.put(1, 1), w.put(1, 2), w.fixedLit('a'), w.fixedLit('b'), w.fixedLit(257), w.code(1, 5), w.fixedLit(256);
        cases.push_back({"fixed block with a match", w.b});
    }
    for (int sym : {286, 287}) {
        Bits w;
        w.put(1, 1), w.put(1, 2), w.fixedLit('a'), w.fixedLit(sym);
        cases.push_back({"fixed literal/length code " + std::to_string(sym), w.b});
    }
    for (int d : {29, 30, 31}) {
        Bits w;  // distance code 29 is far beyond a 100-byte history; 30 and 31 do not exist
        w.put(1, 1), w.put(1, 2), w.fixedLit('a'), w.fixedLit(257), w.code(static_cast<uint32_t>(d), 5), w.put(0, 13);
        w.fixedLit(256);
        cases.push_back({"fixed distance code " + std::to_string(d), w.b});
    }
    {
        Bits w;  // a distance of 101: one byte into... the output, 100 bytes of history plus one
        w.put(1, 1), w.put(1, 2), w.fixedLit('x'), w.fixedLit(257), w.code(12, 5), w.put(101 - 65, 5), w.fixedLit(256);
        cases.push_back({"distance reaching the first history byte", w.b});
        Bits v;
        v.put(1, 1), v.put(1, 2), v.fixedLit('x'), v.fixedLit(257), v.code(12, 5), v.put(102 - 65, 5), v.fixedLit(256);
        cases.push_back({"distance one before the history", v.b});
    }
    {
        Bits w;  // block type 3
        w.put(1, 1), w.put(3, 2), w.put(0, 16);
        cases.push_back({"block type 3", w.b});
    }
    for (int nlenMatch : {1, 0}) {
        Bits w;  // stored block of 3 bytes, then a final empty fixed block
        w.put(0, 1), w.put(0, 2), w.put(0, 5), w.put(3, 16), w.put(nlenMatch ? 0xFFFC : 0xFFFD, 16);
        w.put('x', 8), w.put('y', 8), w.put('z', 8), w.put(1, 1), w.put(1, 2), w.fixedLit(256);
        cases.push_back({nlenMatch ? "stored block" : "stored block with a bad complement", w.b});
    }
    {
        // dynamic: literals 'a' and 'b' and end-of-block at length 2 but a fourth
        // code missing (incomplete), no distances at all
        std::vector<int> lit(257, 0), dist(1, 0);
        lit['a'] = 1, lit[256] = 1;
        Bits w;
        w.put(1, 1), w.put(2, 2), dynamicHeader(w, lit, dist), w.code(0, 1), w.code(0, 1), w.code(1, 1);
        cases.push_back({"dynamic block, complete one-bit literal code, no distance code", w.b});
        std::vector<int> dist1(1, 1);
        std::vector<int> lit2(258, 0);
        lit2['a'] = 1, lit2[256] = 2, lit2[257] = 2;
        Bits v;  // one one-bit distance code (incomplete, allowed) used for a match
        v.put(1, 1), v.put(2, 2), dynamicHeader(v, lit2, dist1), v.code(0, 1), v.code(3, 2), v.code(0, 1), v.code(2, 2);
        cases.push_back({"dynamic block, single one-bit distance code", v.b});
        Bits u;  // the same, using the missing distance code
        u.put(1, 1), u.put(2, 2), dynamicHeader(u, lit2, dist1), u.code(0, 1), u.code(3, 2), u.code(1, 1), u.code(2, 2);
        cases.push_back({"dynamic block, the missing distance code", u.b});
        std::vector<int> lit3(257, 0);
        lit3['a'] = 2, lit3['b'] = 2, lit3[256] = 2;
        Bits t;  // incomplete literal code of more than one bit: refused
        t.put(1, 1), t.put(2, 2), dynamicHeader(t, lit3, dist), t.code(0, 2), t.code(2, 2);
        cases.push_back({"dynamic block, incomplete two-bit literal code", t.b});
    }
    {
        Bits w;  // every code-length code length zero
        w.put(1, 1), w.put(2, 2), w.put(0, 5), w.put(0, 5), w.put(15, 4);
        for (int i = 0; i < 19; ++i) w.put(0, 3);
        for (int i = 0; i < 400; ++i) w.put(0, 1);
        cases.push_back({"empty code-length code", w.b});
    }
    int ends = 0, damaged = 0;
    for (const auto& c : cases)
        for (size_t cut = 0; cut <= c.second.size(); ++cut) {
            Bytes in(c.second.begin(), c.second.begin() + static_cast<long>(cut));
            compare(in, hist, 64, c.first + ", " + std::to_string(cut) + " bytes");
            if (cut == c.second.size()) {
                InflateStatus s = viaOurs(in, hist, 64).status;
                ends += s == InflateStatus::End;
                damaged += s == InflateStatus::Damaged;
            }
        }
    // the table holds both kinds, so the comparison above saw both
    EXPECT_GE(ends, 4);
    EXPECT_GE(damaged, 6);
}

}  // namespace
}  // namespace kv::cab
