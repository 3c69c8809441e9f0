/*
 * Holds the feedback program's text work, without any window: finding the data file on the command
 * line, reading the product from it, checking the reply address and composing the message. body()
 * joins the user's text with the product and system lines; mailto() then escapes it into an
 * address of limited length, while savedText() puts it, uncut, under plain headers for a file.
 * mailto() expects UTF-8, and the caller converts.
 */
#include "companions/feedback/feedback_logic.h"

#include <cctype>

#include "common/project.h"
#include "common/text.h"

namespace kv::feedback {

std::vector<std::string> splitCommandLine(const std::string& commandLine) { return cmdline::split(commandLine); }

// Takes the first word that ends in .tag, in upper or lower case; empty when there is none.
std::string dataFileArgument(const std::string& commandLine) {
    for (const std::string& w : cmdline::split(commandLine))
        if (str::endsWithNoCase(w, ".tag")) return w;
    return std::string();
}

Product readProduct(const profile::Document& data) {
    project::AppInfo app;
    project::loadAppInfo(data, app, project::Reader::Engine);
    Product p;
    // A product without a name gets the default one, so the subject and the window never show a
    // blank; version and address may stay empty.
    p.name = app.name.empty() ? kDefaultProduct : app.name;
    p.version = app.version;
    project::Feedback feedback;
    project::loadFeedback(data, feedback);
    p.address = feedback.address;
    return p;
}

std::string productLine(const Product& p) { return p.version.empty() ? p.name : p.name + " " + p.version; }

// For 10, 0 and 19045 this gives "Windows 10.0 (build 19045)"; a service pack, if not empty,
// follows after a blank.
std::string systemLine(unsigned major, unsigned minor, unsigned build, const std::string& servicePack) {
    std::string s = "Windows " + std::to_string(major) + "." + std::to_string(minor) + " (build " +
                    std::to_string(build) + ")";
    if (!servicePack.empty()) s += " " + servicePack;
    return s;
}

// A rough check for slips of typing, not a proof that the address exists. It wants exactly one @,
// not in first place, and a dot after it with something on both sides.
bool plausibleAddress(const std::string& address) {
    if (address.empty()) return true;
    if (address.find_first_of(" \t\"',;<>()[]\\") != std::string::npos) return false;
    const std::size_t at = address.find('@');
    if (at == 0 || at == std::string::npos || address.find('@', at + 1) != std::string::npos) return false;
    const std::size_t dot = address.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < address.size();
}

namespace {

// Turns each line end, be it CR, LF or the pair, into CR LF. A pair is taken as one, so text that
// already has CR LF does not get its lines doubled.
std::string crlf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char
// above 127 can be.
bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The high four bits give the first digit and the low four the second: C3 becomes "%C3".
void encodeByte(unsigned char c, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Escapes everything that is not unreserved, byte by byte, except the characters in `keep`, which
// may be null. A zero byte is escaped in any case, never looked up in `keep`.
std::string encode(const std::string& text, const char* keep) {
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (unreserved(c) || (keep && c && std::string(keep).find(static_cast<char>(c)) != std::string::npos))
            out += static_cast<char>(c);
        else
            encodeByte(c, out);
    }
    return out;
}

// The length of the UTF-8 character that starts with `lead` (1 for a byte
// that starts none, so a damaged text still moves on).
std::size_t charLength(unsigned char lead) {
    // The lead byte alone decides: E2 gives 3. Continuation bytes (80 to BF) and F8 upwards give
    // 1.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string subject(const Product& p) { return "Feedback: " + productLine(p); }

std::string body(const Product& p, const std::string& system, const std::string& text, const std::string& replyTo) {
    std::string b = crlf(text);
    b += "\r\n\r\n--\r\nProduct: " + productLine(p) + "\r\nSystem: " + system;
    if (!replyTo.empty()) b += "\r\nReply to: " + replyTo;
    b += "\r\n";
    return b;
}

// Only the body is cut to fit; recipient and subject go in whole, even if they alone pass
// maxLength. The length is counted after escaping, where one character can take many places: the
// euro sign, E2 82 AC, becomes "%E2%82%AC", nine of them. A character goes in complete or not at
// all, so the cut leaves no broken UTF-8.
std::string mailto(const std::string& to, const std::string& subj, const std::string& bodyText,
                   std::size_t maxLength, bool* cut) {
    std::string url = "mailto:" + encode(to, "@") + "?subject=" + encode(subj, nullptr) + "&body=";
    bool wasCut = false;
    for (std::size_t i = 0; i < bodyText.size();) {
        // In a text that breaks off inside a character, substr returns just the bytes left, and
        // `i` then passes the end and stops the loop.
        const std::size_t n = charLength(static_cast<unsigned char>(bodyText[i]));
        const std::string piece = encode(bodyText.substr(i, n), nullptr);
        if (url.size() + piece.size() > maxLength) {
            wasCut = true;
            break;
        }
        url += piece;
        i += n;
    }
    if (cut) *cut = wasCut;
    return url;
}

std::string savedText(const std::string& to, const std::string& subj, const std::string& bodyText) {
    return "To: " + to + "\r\nSubject: " + subj + "\r\n\r\n" + bodyText;
}

// Tries the plain name, then " (2)" to " (99)". Empty when all are taken, which the caller must
// treat as having no file to write. The answer holds only for the moment of asking.
std::string freeFileName(const std::string& folder, const std::function<bool(const std::string&)>& exists) {
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    base += kFileName;
    if (!exists(base + ".txt")) return base + ".txt";
    for (int n = 2; n <= 99; ++n) {
        const std::string name = base + " (" + std::to_string(n) + ").txt";
        if (!exists(name)) return name;
    }
    return std::string();
}

}  // namespace kv::feedback
