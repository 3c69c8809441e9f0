// Small text, path and command-line helpers that every program shares. Plain
// functions over std::string, ASCII case rules (texts are ANSI; the code
// page's letters above 127 keep their case, as the system's own
// case-insensitive compares of file and key names do for these programs).
//
//   std::string name = kv::str::cutToBuffer(value, 100);       // 99 kept
//   std::string file = kv::path::fileName("C:\\App\\a.exe");    // "a.exe"
//   auto words = kv::cmdline::split(GetCommandLineA());
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kv::str {

// `s` as a reader with a buffer of `bufferSize` characters gets it: the
// last place holds the terminating NUL, so at most bufferSize - 1
// characters are kept; longer values are cut silently. A size of 0 keeps
// nothing.
std::string cutToBuffer(const std::string& s, std::size_t bufferSize);

std::string lower(std::string s);
std::string upper(std::string s);

// Character classes and case by the ASCII rules: what the C library gives in
// the "C" locale these programs run in (no program sets another), without
// the engines importing its functions. Bytes above 127 belong to no class
// and keep their case.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAlnum(char c) { return isDigit(c) || isAlpha(c); }
constexpr bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// Without the blanks and tabs at either end.
std::string trim(const std::string& s);

bool equalsNoCase(const std::string& a, const std::string& b);
bool startsWith(const std::string& s, const std::string& prefix);  // exact case
bool startsWithNoCase(const std::string& s, const std::string& prefix);
// A file name's extension test: "SETUP.TAG" ends with ".tag".
bool endsWithNoCase(const std::string& s, const std::string& suffix);

// The decimal digits of any integer, with '-' before a negative one: what
// std::to_string gives, without the standard library's formatting code.
// A 32-bit value is converted with 32-bit arithmetic only, so the 32-bit
// engines carry no 64-bit division for it.
std::string decimalDigits32(uint32_t magnitude, bool negative);
std::string decimalDigits64(uint64_t magnitude, bool negative);
template <class T>
std::string decimal(T n) {
    static_assert(std::is_integral_v<T>, "decimal() takes integers");
    using Unsigned = std::make_unsigned_t<T>;
    const bool negative = n < T(0);
    // Negated as unsigned, so that the most negative value has its magnitude.
    const Unsigned magnitude = negative ? Unsigned(Unsigned(0) - Unsigned(n)) : Unsigned(n);
    if constexpr (sizeof(T) <= 4) return decimalDigits32(magnitude, negative);
    else return decimalDigits64(magnitude, negative);
}

}  // namespace kv::str

namespace kv::path {

// The part after the last `\` or `/`; the whole text when it has neither.
std::string fileName(const std::string& path);
// The part up to and including the last `\` or `/`, so that
// folder(p) + fileName(p) == p; empty when the text has neither.
std::string folder(const std::string& path);
// fileName() without its extension (from the last '.'): "setup" for
// "C:\\Temp\\setup.exe".
std::string title(const std::string& path);

// A file entry that names a web address instead of a file: it begins with
// "http" or "ftp" (exactly, in lower case), which also covers https.
bool isWebAddress(const std::string& entry);

// A control character or one of \ / : * ? " < > |: Windows refuses the
// name as a file name.
bool hasForbiddenChar(const std::string& name);
// CON, PRN, AUX, NUL, COM1-9 or LPT1-9, in any case, with or without an
// extension: the system opens the device instead of a file. Blanks before
// the extension do not count, as the system ignores them.
bool isDeviceName(const std::string& name);

}  // namespace kv::path

namespace kv::cmdline {

// The words of a command line as the C run time splits its arguments:
// blanks and tabs outside quotes separate words; a quote switches quoting
// on or off and is dropped, so "a"b is one word ab and an unclosed quote
// runs to the end. Backslashes are plain characters: Windows paths end
// with them and are never escapes here.
std::vector<std::string> split(const std::string& commandLine);

// The first word of split(), or empty.
std::string firstWord(const std::string& commandLine);

// What follows the program's own name on a full command line
// (GetCommandLineA): the system ends a quoted name at the next quote and an
// unquoted one at the first blank or tab; the text after it is returned as
// it stands. The first form points into the same text.
const char* afterProgramName(const char* commandLine);
std::string afterProgramName(const std::string& commandLine);

}  // namespace kv::cmdline

namespace kv::regkey {

// HKEY_LOCAL_MACHINE path of an application's uninstall entry, which the
// engines write and the uninstaller removes.
std::string uninstallKey(const std::string& appName);

}  // namespace kv::regkey
