// What feedback.exe does apart from its window: which data file it was
// given, what it reads there (product, version, the address feedback goes
// to), the message it makes, the mailto: address that hands the message to
// the user's mail program, and the text file it saves when there is none.
// The program has no network code of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/profile.h"

namespace kv::feedback {

// Texts the window shows.
constexpr const char* kDefaultProduct = "Corvantis Kestrova";
constexpr const char* kFileName = "Kestrova Feedback";  // + " (n)" + ".txt"

// The words of a command line as the C run time splits arguments
// (cmdline::split): quotes group and are dropped, blanks and tabs outside
// quotes separate.
std::vector<std::string> splitCommandLine(const std::string& commandLine);
// The data file the builder names: the first word that ends in ".tag"
// (any case); empty when there is none.
std::string dataFileArgument(const std::string& commandLine);

struct Product {
    std::string name;     // [APPINFO] 1, or "Corvantis Kestrova"
    std::string version;  // [APPINFO] 3
    std::string address;  // [FEEDBACK] ADDRESS: where the mail goes, may be empty
};
Product readProduct(const profile::Document& data);

// "Corvantis Kestrova 1.4", or the name alone without a version.
std::string productLine(const Product& p);
// "Windows 10.0 (build 19045)" with the service pack text after it when
// there is one.
std::string systemLine(unsigned major, unsigned minor, unsigned build, const std::string& servicePack);

// A plausible address: something, "@", something with a dot after it, and
// no blank, quote, comma, semicolon or angle bracket anywhere. Empty counts
// as valid: the address is optional.
bool plausibleAddress(const std::string& address);

// The subject and body of the message. Line ends in `text` become CRLF.
std::string subject(const Product& p);
std::string body(const Product& p, const std::string& system, const std::string& text, const std::string& replyTo);

// mailto: with the address, subject and body percent-encoded (every byte
// but the unreserved letters, digits and "-._~"; the address keeps its "@").
// The texts are UTF-8. The body is cut at a whole character so that the
// whole address stays within `maxLength`; `cut` tells whether it was.
std::string mailto(const std::string& to, const std::string& subject, const std::string& body,
                   std::size_t maxLength, bool* cut = nullptr);
// Longest mailto: address handed to the shell.
constexpr std::size_t kMaxMailtoLength = 8000;

// The saved message when there is no mail program: To, Subject, a blank
// line and the body.
std::string savedText(const std::string& to, const std::string& subject, const std::string& body);
// "<folder>\Kestrova Feedback.txt", or with " (2)" ... " (99)" when that
// name is taken; empty when all are.
std::string freeFileName(const std::string& folder, const std::function<bool(const std::string&)>& exists);

}  // namespace kv::feedback
