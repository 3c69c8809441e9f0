/*
 * Turns byte counts, rates and seconds into the short texts a download shows, and packs them into
 * one comma-separated line that can be split again where it is displayed. ProgressMeter::step
 * drives this side of it: it keeps the tick and byte count of the last report, works out rate and
 * time left from them, and builds the line through the text functions. Those choose a pattern by
 * size and fill it with numbers from decimal and fixed, so a change of language touches only the
 * patterns.
 */
#include "updater/download_format.h"

#include <cstdlib>

namespace kv::download {

namespace {

// Numbers are formatted here rather than with snprintf: the C library's
// printf family with its floating-point conversion is about 26 KB of every
// engine that shows or sends a download's progress.
std::string decimal(long long value) {
    // Digits are written backwards from the end. A 64-bit value takes at most 19 digits, a sign
    // and the terminator, so 24 bytes are enough.
    char buf[24];
    char* p = buf + sizeof buf;
    *--p = '\0';
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive
    // counterpart does not fit the signed type.
    unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    // The body runs once even for zero, which gives "0" and not an empty text.
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) *--p = '-';
    return p;
}

// `value` (not negative) with `decimals` places (0 to 2), rounded to the
// nearest and an exact tie to the even digit, as printf's "%.Nf" does.
std::string fixed(double value, int decimals) {
    const double scale = decimals == 2 ? 100.0 : decimals == 1 ? 10.0 : 1.0;
    const double scaled = value > 0 ? value * scale : 0.0;
    long long whole = static_cast<long long>(scaled);
    const double rest = scaled - static_cast<double>(whole);
    // 350.25 with one place scales to 3502.5; the tie stays at the even 3502 and gives "350.2",
    // while 350.75 goes from 3507.5 to 3508 and gives "350.8".
    if (rest > 0.5 || (rest == 0.5 && (whole & 1))) ++whole;
    std::string digits = decimal(whole);
    if (decimals == 0) return digits;
    // Pads so that a digit stands before the point: 0.05 with two places arrives as "5", becomes
    // "005" and then "0.05".
    if (digits.size() <= static_cast<std::size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
    return digits;
}

}  // namespace

// The pointer leads into this object, so a loader can overwrite the text in place. The two labels
// have no id and cannot be reached this way.
std::string* ProgressTexts::text(int id) {
    switch (id) {
        case kIdKbPerSec: return &kbPerSec;
        case kIdBytes: return &bytes;
        case kIdMb: return &mb;
        case kIdOf: return &of;
        case kIdKb: return &kb;
        case kIdSec: return &sec;
        case kIdMin: return &min;
        case kIdMinSec: return &minSec;
        case kIdCopied: return &copied;
        case kIdBytesPerSec: return &bytesPerSec;
        default: return nullptr;
    }
}

std::string formatText(const std::string& pattern, const std::string& a1, const std::string& a2) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // One pass over the pattern: inserted arguments are not scanned again, so a "%1" inside a1
        // stays as it is. A '%' followed by anything else, or at the end, is copied.
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? a1 : a2;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string sizeText(uint64_t bytes, const ProgressTexts& t) {
    if (bytes < 1024) return formatText(t.bytes, decimal(static_cast<long long>(bytes)));
    // The unit is chosen before rounding: 1536 bytes give "1.5 KB", and 1048575 still counts as
    // kilobytes and gives "1024.0 KB".
    if (bytes < 0x100000) return formatText(t.kb, fixed(bytes / 1024.0, 1));
    return formatText(t.mb, fixed(bytes / 1048576.0, 2));
}

std::string rateText(double bytesPerMs, const ProgressTexts& t) {
    // With the default texts 0.5 becomes "512 Bytes/Sec", 2.5 becomes "2.50 KB/Sec" and 42.4
    // becomes "42 KB/Sec".
    if (bytesPerMs < 1.0) return formatText(t.bytesPerSec, fixed(bytesPerMs * 1024, 0));
    if (bytesPerMs < 10.0) return formatText(t.kbPerSec, fixed(bytesPerMs, 2));
    return formatText(t.kbPerSec, fixed(bytesPerMs, 0));
}

std::string secondsText(long seconds, const ProgressTexts& t) {
    if (seconds < 60) return formatText(t.sec, decimal(seconds));
    long minutes = seconds / 60, rest = seconds % 60;
    if (rest == 0) return formatText(t.min, decimal(minutes));
    return formatText(t.minSec, decimal(minutes), decimal(rest));
}

std::string timeLeftText(long seconds, uint64_t soFar, uint64_t total, const ProgressTexts& t) {
    std::string of = formatText(t.of, sizeText(soFar, t), sizeText(total, t));
    return formatText(t.copied, secondsText(seconds, t), of);
}

// The time-left text must not contain a comma, because the parser splits at the first two. The
// rate comes last and may contain one.
std::string progressMessage(int percent, const std::string& timeLeft, const std::string& rate) {
    return decimal(percent) + "," + timeLeft + "," + rate;
}

ProgressView parseProgressMessage(const std::string& text, const ProgressTexts& texts) {
    ProgressView v;
    size_t first = text.find(',');
    v.percent = std::atoi(text.substr(0, first).c_str());
    std::string middle, rest;
    // A missing comma leaves the later parts empty; the labels are shown all the same.
    if (first != std::string::npos) {
        size_t second = text.find(',', first + 1);
        middle = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) rest = text.substr(second + 1);
    }
    v.timeLeftLine = texts.timeLeftLabel + " " + middle;
    v.rateLine = texts.rateLabel + " " + rest;
    return v;
}

ProgressMeter::ProgressMeter(const ProgressTexts& texts, uint64_t total, uint32_t startTick)
    : texts_(texts), total_(total), startTick_(startTick), lastTick_(startTick) {}

bool ProgressMeter::step(uint64_t soFar, uint32_t now, std::string& message) {
    // Without an announced length there is no percentage and no time left;
    // a server that sends more than it announced stays at 100.
    if (total_ != 0) {
        double p = soFar * 100.0 / total_;
        // The cast cuts off the fraction, so 99.9 shows as 99 and the bar reaches 100 only when
        // the announced length has arrived.
        percent_ = p >= 100.0 ? 100 : static_cast<int>(p);
    }
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x400 is 0x500,
    // or 1280 ms.
    uint32_t since = now - lastTick_;
    // Leaving before lastTick_ moves lets short steps add up to a second; it also keeps `since`
    // from being zero in the division below.
    if (since <= 1000) return false;

    double rate = static_cast<double>(soFar - lastBytes_) / since;
    std::string rateLine = rateText(rate, texts_);
    lastTick_ = now;
    lastBytes_ = soFar;

    if (soFar != 0 && total_ != 0) {
        // The rate covers the time since the last report, but this uses the average since the
        // start: 1000000 of 3000000 bytes in 10000 ms leave 20 seconds.
        double left = soFar >= total_ ? 0.0
                                      : static_cast<double>(now - startTick_) / soFar *
                                            static_cast<double>(total_ - soFar) * 0.001;
        if (left > 2e9) left = 2e9;  // a stalled start: keep the cast defined
        timeLeft_ = timeLeftText(static_cast<long>(left), soFar, total_, texts_);
    }
    message = progressMessage(percent_, timeLeft_, rateLine);
    return true;
}

}  // namespace kv::download
