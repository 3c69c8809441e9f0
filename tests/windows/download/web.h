// The local web server of the kv_http fixture as the end-to-end download
// tests see it: its folder, the files it serves, its request log.
#pragma once

#include <string>
#include <vector>

namespace kv::e2e {

// Paths and programs given on the command line.
extern std::string g_setup, g_hushrun, g_freshet, g_marker;
extern std::string g_languages;  // the stock language files' folder

class WebServer {
public:
    // Reads KV_HTTP_DIR and the port the fixture wrote; false when there is
    // no server (the test then fails with `why`).
    bool attach(std::string& why);

    int port() const { return port_; }
    // http://127.0.0.1:<port><object>
    std::string url(const std::string& object) const;
    // Serves `bytes` as /<name> (and /slow/<ms>/<name>).
    bool put(const std::string& name, const std::string& bytes) const;
    void remove(const std::string& name) const;

    struct Request {
        double time = 0;  // seconds since the epoch
        std::string method, path, agent;
        int status = 0;
    };
    // The requests since attach() whose path ends with `suffix`, in the
    // order they came (the log holds earlier tests' too).
    std::vector<Request> requests(const std::string& suffix) const;

private:
    double since_ = 0;
    std::string dir_;  // the fixture's folder as Wine sees it
    int port_ = 0;
};

// Bytes that do not compress, the same for the same seed.
std::string noise(std::size_t size, unsigned seed);

}  // namespace kv::e2e
