// The texts of a download's progress: sizes, rates, time left, and the
// "%i,%s,%s" notification text that travels from the worker to the window.
#pragma once

#include <cstdint>
#include <string>

#include "updater/download_strings.h"

namespace kv::download {

// Ids of the progress texts in the programs' string tables.
enum StringId : int {
    kIdKbPerSec = IDS_DOWNLOAD_KB_PER_SEC,
    kIdBytes = IDS_DOWNLOAD_BYTES,
    kIdMb = IDS_DOWNLOAD_MB,
    kIdOf = IDS_DOWNLOAD_OF,
    kIdKb = IDS_DOWNLOAD_KB,
    kIdSec = IDS_DOWNLOAD_SEC,
    kIdMin = IDS_DOWNLOAD_MIN,
    kIdMinSec = IDS_DOWNLOAD_MIN_SEC,
    kIdCopied = IDS_DOWNLOAD_COPIED,
    kIdBytesPerSec = IDS_DOWNLOAD_BYTES_PER_SEC,
};

// The progress texts; a program may load its own from its string table
// (text(id) names the field for each id).
struct ProgressTexts {
    std::string kbPerSec = "%1 KB/Sec";
    std::string bytes = "%1 Bytes";
    std::string mb = "%1 MB";
    std::string of = "%1 of %2";
    std::string kb = "%1 KB";
    std::string sec = "%1 sec";
    std::string min = "%1 min";
    std::string minSec = "%1 min %2 sec";
    std::string copied = "%1 (%2 copied)";
    std::string bytesPerSec = "%1 Bytes/Sec";
    // The two lines a window shows: "<label> <time left>", "<label> <rate>".
    std::string timeLeftLabel = "Estimated time left:";
    std::string rateLabel = "Transfer Rate:";

    // The field for a string id, or nullptr for an id that is not one of them.
    std::string* text(int id);
};

// Replaces every "%1" with a1 and "%2" with a2; other text stays.
std::string formatText(const std::string& pattern, const std::string& a1,
                       const std::string& a2 = std::string());

std::string sizeText(uint64_t bytes, const ProgressTexts& t);
// Rate in bytes per millisecond, shown as kilobytes per second.
std::string rateText(double bytesPerMs, const ProgressTexts& t);
std::string secondsText(long seconds, const ProgressTexts& t);
// "1 min 5 sec (350.2 KB of 1.20 MB copied)".
std::string timeLeftText(long seconds, uint64_t soFar, uint64_t total, const ProgressTexts& t);

// The notification text "%i,%s,%s".
std::string progressMessage(int percent, const std::string& timeLeft, const std::string& rate);

// What a window shows for a progress notification: the bar position and the
// two label lines "Estimated time left: %s" and "Transfer Rate: %s" (the
// labels those of `texts`).
struct ProgressView {
    int percent = 0;
    std::string timeLeftLine;
    std::string rateLine;
};
// Splits at the first comma (percentage, read as atoi does) and the next one.
ProgressView parseProgressMessage(const std::string& text, const ProgressTexts& texts = ProgressTexts());

// The progress step run after every read of a transfer. Ticks are
// milliseconds since the system started and may wrap.
class ProgressMeter {
public:
    ProgressMeter(const ProgressTexts& texts, uint64_t total, uint32_t startTick);

    // Records the count after a read at `now`. True, with the notification
    // text in `message`, when more than a second has passed since the last
    // report; otherwise only the percentage is brought up to date.
    bool step(uint64_t soFar, uint32_t now, std::string& message);

    int percent() const { return percent_; }

private:
    ProgressTexts texts_;
    uint64_t total_;
    uint32_t startTick_;
    uint32_t lastTick_;
    uint64_t lastBytes_ = 0;
    int percent_ = 0;
    std::string timeLeft_;
};

}  // namespace kv::download
