/*
 * Carries one download from its address to a closed local file, working through interfaces for
 * connection, file, clock and listener. Address and file are settled first, then the connection,
 * the status and the body. Every way out passes through finish, which closes what was opened
 * before the listener hears the outcome.
 */
#include "updater/download_transfer.h"

#include <cstdlib>

namespace kv::download {

StatusAction statusAction(int status) {
    if (status == 200 || status == 206) return StatusAction::Read;
    if (status == 401 || status == 407) return StatusAction::DrainThenFail;
    return StatusAction::Fail;
}

std::string localFilePath(const DownloadJob& job) {
    std::string name = localFileName(job.address);
    // Without a name the path stays empty, which runDownload reports as a bad address.
    return name.empty() ? std::string() : joinPath(job.folder, name);
}

namespace {

// Null stands for something not opened yet. Closing comes before the notification, so a receiver
// can use the file as soon as it hears of completion.
DownloadResult finish(DownloadResult r, HttpSession* http, OutputFile* file, DownloadListener& listener) {
    if (file) file->close();
    if (http) http->close();
    if (r == DownloadResult::Complete)
        listener.complete();
    else
        listener.failed();
    return r;
}

}  // namespace

DownloadResult runDownload(const DownloadJob& job, HttpSession& http, OutputFile& file, Clock& clock,
                           DownloadListener& listener) {
    Url url;
    std::string path = localFilePath(job);
    if (!parseUrl(job.address, url) || path.empty())
        return finish(DownloadResult::BadAddress, nullptr, nullptr, listener);
    // Created before any network traffic, so a folder that cannot be written to fails without a
    // request being sent.
    if (!file.create(path)) return finish(DownloadResult::FileNotCreated, nullptr, nullptr, listener);
    // A failed open may have got part of the way, so the session is still handed over for closing.
    if (!http.open(url, job.userAgent)) return finish(DownloadResult::ConnectFailed, &http, &file, listener);

    int status = 0;
    if (!http.statusCode(status)) return finish(DownloadResult::StatusFailed, &http, &file, listener);
    switch (statusAction(status)) {
        case StatusAction::Read:
            break;
        case StatusAction::DrainThenFail: {
            // Reading the answer to its end keeps the connection usable; we
            // have no credentials to send, so the download has failed.
            char scrap[kDrainPiece];
            size_t got = 0;
            while (http.read(scrap, sizeof scrap, got) && got != 0) {
            }
            return finish(DownloadResult::AuthRequired, &http, &file, listener);
        }
        case StatusAction::Fail:
            return finish(DownloadResult::BadStatus, &http, &file, listener);
    }

    uint64_t total = 0;
    // Zero stands for an unknown length: it turns off the percentage, the time left and the length
    // check at the end.
    if (!http.contentLength(total)) total = 0;
    ProgressMeter meter(job.texts, total, clock.nowMs());
    uint64_t soFar = 0;
    char buffer[kReadPiece];
    for (;;) {
        size_t got = 0;
        if (!http.read(buffer, sizeof buffer, got)) return finish(DownloadResult::ReadFailed, &http, &file, listener);
        if (got != 0) {
            if (!file.write(buffer, got)) return finish(DownloadResult::WriteFailed, &http, &file, listener);
            soFar += got;
        }
        std::string message;
        // This also runs after the empty read that ends the body, so a last progress text may go
        // out just before the outcome.
        if (meter.step(soFar, clock.nowMs(), message)) listener.progress(message);
        if (got != 0) continue;
        // A connection that closes early ends the body like a complete
        // answer does; only the announced length tells them apart.
        if (total != 0 && soFar != total) return finish(DownloadResult::CutShort, &http, &file, listener);
        return finish(DownloadResult::Complete, &http, &file, listener);
    }
}

}  // namespace kv::download
