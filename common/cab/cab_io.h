// Small file helpers of the cabinet code (64-bit sizes and offsets on every
// run-time library).
#pragma once

#include <cstdint>
#include <cstdio>

namespace kv {
namespace cab {

inline bool seek64(FILE* f, uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Size of an open file; leaves the position at the start.
inline bool streamSize(FILE* f, uint64_t& size) {
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0) return false;
    long long p = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0) return false;
    long long p = static_cast<long long>(ftello(f));
#endif
    if (p < 0 || !seek64(f, 0)) return false;
    size = static_cast<uint64_t>(p);
    return true;
}

}  // namespace cab
}  // namespace kv
