/*
 * Works out how a package is divided over discs and then moves the finished files there. planDiscs
 * turns a disc's capacity, less the loose files and a reserve, into a cabinet size and a count per
 * disc. The caller compresses again with that size and passes the count to layOutDiscs, which
 * relies on the cabinets being numbered from 1 without a gap. The two share no state, so both
 * calls must use the same plan.
 */
#include "builder/package/discs.h"

#include "builder/package/compression_worker.h"
#include "platform/platform.h"

namespace kv::build {

namespace {

constexpr uint64_t kSector = 2048;
// The smallest disc a test may set: room for the engine and a few cabinets.
constexpr uint64_t kSmallestTestDisc = 64 * 1024;
// A cabinet smaller than this carries mostly its own header.
constexpr uint64_t kSmallestCabinet = 16 * 1024;

// Gives 0 when no usable test size is set, which mediaDiscCapacity takes as "use the real
// capacity".
uint64_t testDiscSize() { return testSizeSetting(kDiscSizeVariable, kSmallestTestDisc); }

}  // namespace

uint64_t mediaDiscCapacity(const std::string& mediaType) {
    uint64_t capacity = 0;
    if (mediaType == "CD-ROM") capacity = 650ull * 1048576ull;
    else if (mediaType == "DVD") capacity = 4700372992ull;
    // Media that are not discs stay at 0 even when a test size is set.
    if (capacity == 0) return 0;
    const uint64_t test = testDiscSize();
    return test ? test : capacity;
}

// Rounds up: 1 byte takes 2,048, 2,049 bytes take 4,096, and an empty file takes 0.
uint64_t discBytes(uint64_t fileSize) { return (fileSize + kSector - 1) / kSector * kSector; }

bool planDiscs(uint64_t capacity, uint64_t firstDiscFiles, uint64_t otherDiscFiles, uint32_t largestCabinet,
               DiscPlan& plan) {
    plan = DiscPlan();
    if (otherDiscFiles > firstDiscFiles || capacity < kDiscReserve + firstDiscFiles + kSmallestCabinet)
        return false;
    // Disc 1 has the least room; later discs hold as many cabinets as it does.
    const uint64_t room = capacity - kDiscReserve - firstDiscFiles;
    // Rounded up so that the equal shares stay within `largestCabinet`. A CD-ROM with no loose
    // files has 681,443,328 bytes of room; with a limit of 470,000,000 that gives 2 cabinets of
    // 340,721,664 bytes.
    const uint64_t perDisc = (room + largestCabinet - 1) / largestCabinet;
    const uint64_t size = room / perDisc / kSector * kSector;
    if (size < kSmallestCabinet) return false;
    plan.cabinetSize = static_cast<uint32_t>(size);
    plan.cabinetsPerDisc = static_cast<int>(perDisc);
    return true;
}

std::string discFolderName(int disc) { return "Disc" + std::to_string(disc); }

int layOutDiscs(const std::string& folder, int cabinetsPerDisc, const std::vector<std::string>& firstDiscOnly,
                const std::vector<std::string>& everyDisc, std::string& failedPath) {
    Platform& os = platform();
    const char sep = folder.back();
    int cabinets = 0;
    while (os.fileExists(folder + cabinetName(cabinets + 1, false))) ++cabinets;
    if (cabinets == 0 || cabinetsPerDisc < 1) return 0;
    // Five cabinets at two per disc give three discs, the last with one; cabinet 3 goes to disc (3
    // - 1) / 2 + 1 = 2.
    const int discs = (cabinets + cabinetsPerDisc - 1) / cabinetsPerDisc;
    const auto disc = [&](int n) { return folder + discFolderName(n) + sep; };
    const auto fail = [&](const std::string& path) {
        failedPath = path;
        return 0;
    };
    for (int d = 1; d <= discs; ++d)
        if (!os.createFolder(folder + discFolderName(d))) return fail(disc(d));
    for (int i = 1; i <= cabinets; ++i) {
        const std::string name = cabinetName(i, false);
        if (!os.moveFile(folder + name, disc((i - 1) / cabinetsPerDisc + 1) + name)) return fail(folder + name);
    }
    // The copies for later discs come before the move to disc 1, which takes the source away.
    // Names not in the folder are skipped.
    for (const auto& name : everyDisc) {
        for (int d = 2; d <= discs; ++d)
            if (os.fileExists(folder + name) && !os.copyFile(folder + name, disc(d) + name, false))
                return fail(disc(d) + name);
    }
    for (const auto* list : {&everyDisc, &firstDiscOnly})
        for (const auto& name : *list)
            if (os.fileExists(folder + name) && !os.moveFile(folder + name, disc(1) + name))
                return fail(folder + name);
    return discs;
}

}  // namespace kv::build
