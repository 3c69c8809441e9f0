/*
 * Takes http and https addresses apart and derives Windows file names and paths. parseUrl()
 * separates host and port from the rest, checks them, and fills its result only when the whole
 * address passes. localFileName() builds on it and answers with an empty string when the last path
 * segment will not do as a name.
 */
#include "updater/url.h"

#include <cstring>

#include "common/text.h"

namespace kv::download {

namespace {

bool validHostChar(unsigned char c) {
    // Letters, digits and the punctuation of names and IPv4 addresses.
    return str::isAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c >= 0x80;
}

// CON, NUL, COM1 and the like open devices whatever their extension.
bool isDeviceName(const std::string& name) {
    // Only the part before the first dot counts, so "nul.tar.gz" is compared as "NUL". "COM10" is
    // no match, as its base has five characters.
    const std::string base = str::upper(name.substr(0, name.find('.')));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace

bool parseUrl(const std::string& address, Url& out) {
    Url u;
    size_t pos;
    if (str::startsWithNoCase(address, "http://")) {
        pos = 7;
    } else if (str::startsWithNoCase(address, "https://")) {
        u.https = true;
        pos = 8;
    } else {
        return false;
    }
    size_t end = address.find_first_of("/?#", pos);
    if (end == std::string::npos) end = address.size();
    std::string authority = address.substr(pos, end - pos);

    size_t colon = authority.find(':');
    std::string host = authority.substr(0, colon);
    if (host.empty()) return false;
    for (unsigned char c : host)
        if (!validHostChar(c)) return false;
    u.host = host;

    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        // Five digits give at most 99999, so `value` cannot overflow. Leading zeros pass: "00080"
        // is port 80.
        if (port.empty() || port.size() > 5) return false;
        unsigned long value = 0;
        for (unsigned char c : port) {
            if (!str::isDigit(static_cast<char>(c))) return false;
            value = value * 10 + (c - '0');
        }
        if (value == 0 || value > 65535) return false;
        u.port = static_cast<uint16_t>(value);
    } else {
        u.port = u.https ? 443 : 80;
    }

    std::string rest = address.substr(end);
    size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.erase(hash);
    if (rest.empty() || rest[0] != '/') rest.insert(0, "/");
    for (unsigned char c : rest)
        if (c < 0x20 || c == ' ' || c == 0x7f) return false;
    u.object = rest;
    out = u;
    return true;
}

std::string localFileName(const std::string& address) {
    Url url;
    if (!parseUrl(address, url)) return std::string();
    // The query goes first because it may hold slashes itself: "/a/b.zip?x=1/2" must give "b.zip",
    // not "2".
    std::string path = url.object.substr(0, url.object.find('?'));
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..") return std::string();
    for (unsigned char c : name)
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return std::string();
    if (isDeviceName(name)) return std::string();
    return name;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

}  // namespace kv::download
