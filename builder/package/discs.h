// Disc-sized packages for the media types "CD-ROM" and "DVD".
//
// A package that fits one disc is written as for any other media type. One
// that does not is compressed again into a spanning set file1.CAB, file2.CAB,
// ... whose cabinets are sized so that a whole number of them fills each
// disc, and laid out in one folder per disc:
//
//     Disc1\  setup.exe data.tag language.tag [setup.bmp autorun.inf
//             Welcome.exe Welcome.tag] file1.CAB ... file<k>.CAB
//     Disc2\  data.tag language.tag file<k+1>.CAB ...
//
// The engines start from disc 1 and ask "Please insert next disk..." for a
// continuation cabinet that is not on the disc in the drive. Every disc holds
// data.tag and language.tag because the engines read them again once the
// last disc is in the drive (the copy of data.tag into the install folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::build {

// What one disc of the media type holds, in bytes; 0 for media that are not
// discs. "CD-ROM": 650 MB of 1,048,576 bytes (a 74-minute disc holds
// 681,984,000). "DVD": a single-layer disc's 4,700,372,992 bytes.
uint64_t mediaDiscCapacity(const std::string& mediaType);

// The environment variable that sets a smaller disc for tests (bytes, used
// when it reads as a number of at least 64 KiB): a test builds a two-disc
// package from a few hundred kilobytes.
constexpr const char* kDiscSizeVariable = "KV_TEST_DISC_SIZE";

// Space a file takes on a disc: whole sectors of 2,048 bytes.
uint64_t discBytes(uint64_t fileSize);
// Kept free on every disc for the file system's own records.
constexpr uint64_t kDiscReserve = 128 * 1024;

struct DiscPlan {
    uint32_t cabinetSize = 0;  // each cabinet of the set at most this (a whole number of sectors)
    int cabinetsPerDisc = 0;
};

// Plans the spanning set for discs of `capacity` bytes when disc 1 also holds
// `firstDiscFiles` bytes (discBytes of each) and every later disc
// `otherDiscFiles`. Cabinets stay within `largestCabinet`. False when disc 1
// has no room for a useful cabinet.
bool planDiscs(uint64_t capacity, uint64_t firstDiscFiles, uint64_t otherDiscFiles, uint32_t largestCabinet,
               DiscPlan& plan);

// "Disc<n>".
std::string discFolderName(int disc);

// Moves the finished package in `folder` into disc folders: cabinet i
// (file<i>.CAB) to disc (i - 1) / cabinetsPerDisc + 1, `firstDiscOnly` files
// to disc 1, `everyDisc` files copied onto each disc. Returns the number of
// discs, 0 when a file could not be moved or copied (named in `failedPath`).
int layOutDiscs(const std::string& folder, int cabinetsPerDisc, const std::vector<std::string>& firstDiscOnly,
                const std::vector<std::string>& everyDisc, std::string& failedPath);

}  // namespace kv::build
