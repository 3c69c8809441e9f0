// Small file helpers of the cabinet code (64-bit sizes and offsets on every
// run-time library).
#pragma once

#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#endif

namespace kv {
namespace cab {

// On Windows through fsetpos, whose position is a 64-bit offset there, and
// the file's length: msvcrt.dll of older systems has no _fseeki64, and the
// toolchain's stand-in for it costs every engine its own code and data.
inline bool seek64(FILE* f, uint64_t offset) {
#ifdef _WIN32
    const fpos_t position = static_cast<fpos_t>(offset);
    return fsetpos(f, &position) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Size of an open file; leaves the position at the start.
inline bool streamSize(FILE* f, uint64_t& size) {
#ifdef _WIN32
    long long p = _filelengthi64(_fileno(f));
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
