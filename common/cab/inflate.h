// A small decoder for raw DEFLATE data (RFC 1951), as carried by MSZIP data
// blocks. The engines unpack with it; zlib stays for compression.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::cab {

enum class InflateStatus {
    End,         // the final block ended
    OutOfInput,  // the data stopped before the final block ended
    Damaged,     // bad data, a distance before the history, or more output than room
};

// Decodes in[0..inLen) into buf[histLen..cap). buf[0..histLen) is the output
// that went before (the previous blocks of an MSZIP folder), which distances
// may reach back into. Everything decodable is written, also when the status
// is not End; `produced` counts the bytes written after the history. Never
// writes outside buf[histLen..cap).
InflateStatus rawInflate(const uint8_t* in, size_t inLen, uint8_t* buf, size_t histLen, size_t cap,
                         size_t& produced);

}  // namespace kv::cab
