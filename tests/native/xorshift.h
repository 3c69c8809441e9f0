// A small deterministic generator (xorshift64) for made-up test and
// benchmark data: a seed gives the same bytes on every machine and run.
#pragma once

#include <cstdint>

namespace kv::test {

struct XorShift {
    uint64_t s;
    explicit XorShift(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
};

}  // namespace kv::test
