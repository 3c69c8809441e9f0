// Layout of the Microsoft Cabinet format, shared by the writer and the reader.
// All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {
namespace cab {
namespace fmt {

// CFHEADER: "MSCF", reserved, cbCabinet, reserved, coffFiles, reserved,
// versionMinor, versionMajor, cFolders, cFiles, flags, setID, iCabinet.
constexpr size_t kHeaderSize = 36;
constexpr size_t kHeaderReserveFields = 4;  // cbCFHeader u16, cbCFFolder u8, cbCFData u8
constexpr size_t kFolderSize = 8;           // coffCabStart u32, cCFData u16, typeCompress u16
constexpr size_t kFileSize = 16;            // cbFile, uoffFolderStart, iFolder, date, time, attribs
constexpr size_t kDataSize = 8;             // csum u32, cbData u16, cbUncomp u16

// Field offsets, used by name by the writer and the reader.
namespace header {
constexpr size_t kSignature = 0;  // "MSCF"
constexpr size_t kCabinetSize = 8;
constexpr size_t kFilesOffset = 16;
constexpr size_t kVersionMinor = 24;
constexpr size_t kVersionMajor = 25;
constexpr size_t kFolderCount = 26;
constexpr size_t kFileCount = 28;
constexpr size_t kFlags = 30;
constexpr size_t kSetId = 32;
constexpr size_t kCabinetIndex = 34;
}  // namespace header
inline constexpr char kSignature[4] = {'M', 'S', 'C', 'F'};
constexpr uint8_t kVersionMinor = 3;
constexpr uint8_t kVersionMajor = 1;

namespace folder {
constexpr size_t kDataStart = 0;
constexpr size_t kBlockCount = 4;
constexpr size_t kCompression = 6;
}  // namespace folder

namespace file {
constexpr size_t kSize = 0;
constexpr size_t kFolderStart = 4;
constexpr size_t kFolderIndex = 8;
constexpr size_t kDate = 10;
constexpr size_t kTime = 12;
constexpr size_t kAttributes = 14;
}  // namespace file

namespace data {
constexpr size_t kChecksum = 0;
constexpr size_t kCompressedBytes = 4;
constexpr size_t kUncompressedBytes = 6;
}  // namespace data

constexpr uint16_t kFlagPrev = 0x0001;
constexpr uint16_t kFlagNext = 0x0002;
constexpr uint16_t kFlagReserve = 0x0004;

constexpr uint16_t kCompNone = 0;
constexpr uint16_t kCompMszip = 1;
constexpr uint16_t kCompMask = 0x000F;

constexpr uint16_t kContinuedFromPrev = 0xFFFD;
constexpr uint16_t kContinuedToNext = 0xFFFE;
constexpr uint16_t kContinuedPrevAndNext = 0xFFFF;

constexpr uint32_t kBlockMax = 32768;          // uncompressed bytes in one data block
constexpr uint32_t kMszipMaxData = 32768 + 12;  // compressed bytes in one MSZIP block
constexpr uint32_t kInputMax = 32768 + 6144;    // any block, with all its split parts
constexpr uint32_t kFolderMax = 0x7FFF8000u;    // uncompressed bytes in one folder
constexpr size_t kMaxName = 255;                // name characters (without the zero)

constexpr uint16_t kAttrMask = 0x27;  // read-only, hidden, system, archive
constexpr uint16_t kAttrExec = 0x40;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The data block checksum: the little-endian 32-bit words XORed together, the
// last one to three bytes packed high byte first.
inline uint32_t checksum(const uint8_t* data, size_t bytes, uint32_t seed) {
    uint32_t sum = seed;
    size_t words = bytes >> 2;
    for (size_t i = 0; i < words; ++i, data += 4) sum ^= get32(data);
    uint32_t tail = 0;
    switch (bytes & 3) {
    case 3: tail |= static_cast<uint32_t>(*data++) << 16; [[fallthrough]];
    case 2: tail |= static_cast<uint32_t>(*data++) << 8; [[fallthrough]];
    case 1: tail |= *data;
    }
    return sum ^ tail;
}

// Checksum of a whole CFDATA entry: the data, then cbData and cbUncomp.
inline uint32_t blockChecksum(uint32_t dataSum, uint16_t cbData, uint16_t cbUncomp) {
    uint8_t h[4];
    put16(h, cbData);
    put16(h + 2, cbUncomp);
    return checksum(h, 4, dataSum);
}

}  // namespace fmt
}  // namespace cab
}  // namespace kv
