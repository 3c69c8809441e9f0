// Web addresses as the download worker understands them, and the local file
// a download is written to.
#pragma once

#include <cstdint>
#include <string>

namespace kv::download {

struct Url {
    bool https = false;
    std::string host;    // server name or address, without the port
    uint16_t port = 0;   // the explicit port, else 80 (http) or 443 (https)
    std::string object;  // the request path, beginning with '/', query kept, fragment dropped
};

// Splits "http://host[:port]/path" or "https://...". The scheme is matched
// without regard to case. Anything else (ftp, no host, a port that is not a
// number from 1 to 65535, blanks or control characters in the host, user
// names) is refused with false.
bool parseUrl(const std::string& address, Url& out);

// The name of the local file for an address: the text after the last '/' of
// its path, without query or fragment. Empty when the address does not parse
// or that text is no plain file name (empty, "." or "..", a device name such
// as NUL, or a character Windows does not allow in a name such as '\\' or
// ':'), so an address can never point the file outside its folder.
std::string localFileName(const std::string& address);

// folder + '\\' + name, without doubling a backslash the folder ends with.
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace kv::download
