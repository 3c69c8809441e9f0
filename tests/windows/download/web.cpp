/*
 * Works with an already running local web server purely through the folder it shares with the
 * tests: files placed under www are what it serves, and its request log is read back as text.
 * attach() has to succeed first, because it supplies the folder, port and start time the other
 * methods rely on.
 */
#include "tests/windows/download/web.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

namespace kv::e2e {

std::string g_setup, g_hushrun, g_freshet, g_marker;
std::string g_languages;

namespace {

// Seconds since 1970, as the server writes them.
double epochNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // A FILETIME counts 100 ns steps from 1601 in two 32-bit halves. Once joined, the subtraction
    // moves the origin to 1970 and 1e7 steps make one second.
    const unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<double>(t - 116444736000000000ull) / 1e7;
}

}  // namespace

bool WebServer::attach(std::string& why) {
    const char* dir = std::getenv("KV_HTTP_DIR");
    if (!dir || !*dir) {
        why = "KV_HTTP_DIR is set by the kv_http ctest fixture; run through ctest";
        return false;
    }
    dir_ = windowsPath(dir);
    since_ = epochNow();
    // Text that does not start with a number converts to 0 and so fails the check below.
    port_ = std::atoi(readBytes(dir_ + "\\port").c_str());
    if (port_ <= 0) {
        why = "no web server in " + dir_;
        return false;
    }
    return true;
}

std::string WebServer::url(const std::string& object) const {
    return "http://127.0.0.1:" + std::to_string(port_) + object;
}

bool WebServer::put(const std::string& name, const std::string& bytes) const {
    // Under a temporary name first: the server never serves half a file.
    const std::string path = dir_ + "\\www\\" + name;
    if (!writeBytes(path + ".part", bytes)) return false;
    return MoveFileExA((path + ".part").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

void WebServer::remove(const std::string& name) const { DeleteFileA((dir_ + "\\www\\" + name).c_str()); }

std::vector<WebServer::Request> WebServer::requests(const std::string& suffix) const {
    std::vector<Request> out;
    std::istringstream log(readBytes(dir_ + "\\requests.log"));
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        Request r;
        fields >> r.time >> r.method >> r.path >> r.status;
        // The agent comes last because it may contain blanks; >> stops before the separating
        // blank, which is then cut off.
        std::getline(fields, r.agent);
        if (!r.agent.empty() && r.agent[0] == ' ') r.agent.erase(0, 1);
        if (r.time < since_) continue;
        // "/a.bin" also finds "/slow/120/a.bin". The length test keeps the subtraction from
        // wrapping.
        if (r.path.size() >= suffix.size() && r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(r);
    }
    return out;
}

std::string noise(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    // Xorshift never leaves zero; the added 1 makes seed 0 start from 1.
    unsigned x = seed * 2654435761u + 1;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

}  // namespace kv::e2e
