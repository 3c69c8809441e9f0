// One run of the download worker, apart from the thread, WinInet and the
// window: the worker gives it an HTTP session, a local file, a clock and a
// listener, and it does the rest (address, local file, status, reading in
// pieces, progress, the final notification).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "updater/download_format.h"
#include "updater/url.h"

namespace kv::download {

// Pieces the body is read in, and the pieces an answer that asks for
// credentials is drained in.
constexpr size_t kReadPiece = 1024;
constexpr size_t kDrainPiece = 50;

class HttpSession {
public:
    virtual ~HttpSession() = default;
    // Opens the internet handle, connects to url.host:url.port and sends a
    // GET for url.object (over TLS when url.https). False on any failure.
    virtual bool open(const Url& url, const std::string& userAgent) = 0;
    virtual bool statusCode(int& status) = 0;
    // False when the answer announces no length.
    virtual bool contentLength(uint64_t& total) = 0;
    // got = 0 at the end of the body; false on a read error.
    virtual bool read(char* buffer, size_t capacity, size_t& got) = 0;
    virtual void close() = 0;
};

class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Creates the file, replacing one of that name; others may read it but
    // not write it while it is open.
    virtual bool create(const std::string& path) = 0;
    virtual bool write(const char* data, size_t size) = 0;
    virtual void close() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t nowMs() = 0;  // milliseconds since the system started
};

// Receives the three notifications; complete or failed comes exactly once,
// last, after everything opened has been closed.
class DownloadListener {
public:
    virtual ~DownloadListener() = default;
    virtual void progress(const std::string& text) = 0;
    virtual void complete() = 0;
    virtual void failed() = 0;
};

struct DownloadJob {
    std::string address;
    std::string folder;     // the local folder; must exist
    std::string userAgent;
    ProgressTexts texts;
};

enum class DownloadResult {
    Complete,
    BadAddress,       // not an http or https address, or no file name in it
    FileNotCreated,
    ConnectFailed,    // internet handle, connection, request or send
    StatusFailed,     // the status could not be read
    BadStatus,        // neither 200 nor 206
    AuthRequired,     // 401 or 407: the body was drained; no credentials are asked for
    ReadFailed,
    WriteFailed,
    CutShort,         // the body ended before the announced length (or ran past it)
};

// Statuses that are read (200, 206), drained and failed (401, 407), or failed.
enum class StatusAction { Read, DrainThenFail, Fail };
StatusAction statusAction(int status);

// The local file a job writes: folder joined with the address's file name;
// empty when the address has none.
std::string localFilePath(const DownloadJob& job);

DownloadResult runDownload(const DownloadJob& job, HttpSession& http, OutputFile& file, Clock& clock,
                           DownloadListener& listener);

}  // namespace kv::download
