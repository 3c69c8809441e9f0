/*
 * Text, path and command-line helpers that work only on their arguments and keep no state between
 * calls, so they can be called in any order. The case-blind tests build on one another: the suffix
 * test cuts off the tail and hands it to the equality test, which checks sizes and leaves the
 * character loop to the prefix test. The path functions find the last separator or dot and return
 * copies of the parts, and the command-line functions walk the text once from left to right.
 */
#include "common/text.h"

namespace kv::str {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string cutToBuffer(const std::string& s, std::size_t bufferSize) {
    // Without this exit, bufferSize - 1 would wrap round to the largest size and the whole text
    // would be kept.
    if (bufferSize == 0) return std::string();
    return s.size() > bufferSize - 1 ? s.substr(0, bufferSize - 1) : s;
}

std::string lower(std::string s) {
    for (auto& c : s) c = lowerChar(c);
    return s;
}

std::string upper(std::string s) {
    for (auto& c : s) c = upperChar(c);
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    // With equal sizes the prefix test covers the whole text, so it decides equality.
    return a.size() == b.size() && startsWithNoCase(a, b);
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerChar(s[i]) != lowerChar(prefix[i])) return false;
    return true;
}

bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    // The size test must come first: for a shorter `s` the subtraction would wrap and substr would
    // throw.
    return s.size() >= suffix.size() && equalsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

namespace {
template <class Unsigned>
std::string digitsOf(Unsigned magnitude, bool negative) {
    char text[21];  // 20 digits of the largest 64-bit value and a sign
    char* p = text + sizeof text;
    // Digits come out lowest first, so they are written backwards from the end of the buffer: 305
    // negative stores 5, 0, 3, then '-'. The body runs before the test so that 0 still gives "0".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--p = '-';
    return std::string(p, static_cast<std::size_t>(text + sizeof text - p));
}
}  // namespace

std::string decimalDigits32(uint32_t magnitude, bool negative) { return digitsOf(magnitude, negative); }
std::string decimalDigits64(uint64_t magnitude, bool negative) { return digitsOf(magnitude, negative); }

}  // namespace kv::str

namespace kv::path {

std::string fileName(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folder(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string title(const std::string& path) {
    // Folders are cut off first so that a dot in one is not taken for the extension:
    // "C:\v1.2\setup" gives "setup".
    std::string name = fileName(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool isWebAddress(const std::string& entry) {
    return str::startsWith(entry, "http") || str::startsWith(entry, "ftp");
}

bool hasForbiddenChar(const std::string& name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)
            return true;
    return false;
}

bool isDeviceName(const std::string& name) {
    // Cuts at the first dot, not the last, so "nul.tar.gz" is tested as "NUL"; without a dot the
    // whole name is kept.
    std::string base = str::upper(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* d : devices)
        if (base == d) return true;
    // The size test guards base[3] and also rules out "COM10"; "COM0" fails the digit range.
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace kv::path

namespace kv::cmdline {

std::vector<std::string> split(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : commandLine) {
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set for a quote too, so that "" yields an empty word instead of nothing.
        inWord = true;
        if (c == '"') quoted = !quoted;
        else word += c;
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string firstWord(const std::string& commandLine) {
    std::vector<std::string> words = split(commandLine);
    return words.empty() ? std::string() : words[0];
}

const char* afterProgramName(const char* commandLine) {
    const char* p = commandLine;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        // Steps over the closing quote, but stays on the terminating NUL when the quote is never
        // closed.
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    return p;
}

std::string afterProgramName(const std::string& commandLine) {
    return afterProgramName(commandLine.c_str());
}

}  // namespace kv::cmdline

namespace kv::regkey {

std::string uninstallKey(const std::string& appName) {
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + appName;
}

}  // namespace kv::regkey
