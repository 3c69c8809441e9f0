/*
 * Supplies the WinInet, file, clock and window-message implementations that runDownload needs, and
 * runs it either on a thread of its own or on the caller's. startDownload hands a heap copy of the
 * job to workerMain, which owns it from then on and talks to the window only through posted
 * messages. Progress texts cross the threads as heap copies that takeProgressText turns back into
 * strings. fetchNow uses the same pieces with a listener that ignores everything.
 */
#include "updater/download_worker_win32.h"

#include <process.h>
#include <wininet.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kv::download {

namespace {

// Holds three nested handles: session, connection, request. An open that fails midway leaves the
// earlier ones set, and close releases them; the queries and read need an open that succeeded.
class WinInetSession : public HttpSession {
public:
    ~WinInetSession() override { close(); }

    bool open(const Url& url, const std::string& userAgent) override {
        inet_ = InternetOpenA(userAgent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        if (!inet_) return false;
        connection_ = InternetConnectA(inet_, url.host.c_str(), url.port, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0);
        if (!connection_) return false;
        // WinInet expects the list of accepted types to end with a null pointer.
        LPCSTR accept[] = {"*/*", nullptr};
        // These flags make WinInet fetch from the server instead of its cache and keep the answer
        // out of the cache.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                      INTERNET_FLAG_PRAGMA_NOCACHE;
        if (url.https) flags |= INTERNET_FLAG_SECURE;
        request_ = HttpOpenRequestA(connection_, "GET", url.object.c_str(), nullptr, nullptr, accept, flags, 0);
        if (!request_) return false;
        // Success here says nothing about the HTTP status; a 404 also gets this far and is sorted
        // out by statusCode and statusAction.
        return HttpSendRequestA(request_, nullptr, 0, nullptr, 0) != FALSE;
    }

    bool statusCode(int& status) override {
        char text[32] = {};
        DWORD size = sizeof text;
        if (!HttpQueryInfoA(request_, HTTP_QUERY_STATUS_CODE, text, &size, nullptr)) return false;
        status = std::atoi(text);
        return true;
    }

    bool contentLength(uint64_t& total) override {
        char text[32] = {};
        DWORD size = sizeof text;
        if (!HttpQueryInfoA(request_, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return false;
        // Digits read here: strtoull would bring the C library's locale-aware
        // number parser into every engine for this one header.
        const char* p = text;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p < '0' || *p > '9') return false;
        uint64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Tested before multiplying, so value * 10 + 9 still fits into 64 bits. A longer
            // number counts as no announced length.
            if (value > (UINT64_MAX - 9) / 10) return false;  // no length a transfer could have
            value = value * 10 + static_cast<uint64_t>(*p - '0');
        }
        total = value;
        return true;
    }

    bool read(char* buffer, size_t capacity, size_t& got) override {
        DWORD n = 0;
        // A successful call with zero bytes is how WinInet signals the end of the body.
        if (!InternetReadFile(request_, buffer, static_cast<DWORD>(capacity), &n)) return false;
        got = n;
        return true;
    }

    void close() override {
        // Children are closed before their parents. Clearing the handles makes a second call
        // harmless, which matters because runDownload closes and the destructor closes again.
        if (request_) InternetCloseHandle(request_);
        if (connection_) InternetCloseHandle(connection_);
        if (inet_) InternetCloseHandle(inet_);
        request_ = connection_ = inet_ = nullptr;
    }

private:
    HINTERNET inet_ = nullptr;
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
};

class Win32File : public OutputFile {
public:
    ~Win32File() override { close(); }
    bool create(const std::string& path) override {
        handle_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so that is also the
        // value for "not open" throughout this class.
        return handle_ != INVALID_HANDLE_VALUE;
    }
    bool write(const char* data, size_t size) override {
        DWORD written = 0;
        // A short write, as on a full disk, counts as a failure too.
        return WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    }
    void close() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class TickClock : public Clock {
public:
    // Wraps to zero after about 49.7 days, which ProgressMeter's unsigned differences allow for.
    uint32_t nowMs() override { return GetTickCount(); }
};

class PostingListener : public DownloadListener {
public:
    explicit PostingListener(HWND window) : window_(window) {}
    void progress(const std::string& text) override {
        // The message is handled after this call has returned, so the text travels as its own
        // allocation. If posting fails nobody will receive it, and it is freed here.
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        if (!PostMessageA(window_, kMsgProgress, reinterpret_cast<WPARAM>(copy), 0)) delete[] copy;
    }
    void complete() override { PostMessageA(window_, kMsgComplete, 0, 0); }
    void failed() override { PostMessageA(window_, kMsgFailed, 0, 0); }

private:
    HWND window_;
};

class QuietListener : public DownloadListener {
public:
    void progress(const std::string&) override {}
    void complete() override {}
    void failed() override {}
};

// The job is held by value because startDownload returns while the thread is still using it.
struct WorkerArgs {
    DownloadJob job;
    HWND window;
};

unsigned __stdcall workerMain(void* p) {
    // Takes over the arguments, so they are freed however the download ends.
    std::unique_ptr<WorkerArgs> args(static_cast<WorkerArgs*>(p));
    WinInetSession http;
    Win32File file;
    TickClock clock;
    PostingListener listener(args->window);
    runDownload(args->job, http, file, clock, listener);
    return 0;
}

}  // namespace

void loadProgressTexts(HINSTANCE module, ProgressTexts& texts) {
    // Every id listed here must be known to ProgressTexts::text, since its result is used below
    // without a null check.
    static const int ids[] = {kIdKbPerSec, kIdBytes, kIdMb, kIdOf, kIdKb, kIdSec,
                              kIdMin, kIdMinSec, kIdCopied, kIdBytesPerSec};
    for (int id : ids) {
        char buf[256];
        // LoadStringA returns 0 for a missing id, and cuts a text off at 255 characters to fit the
        // buffer.
        int n = LoadStringA(module, id, buf, sizeof buf);
        if (n > 0) *texts.text(id) = std::string(buf, n);
    }
}

bool startDownload(const DownloadJob& job, HWND window, HANDLE* thread) {
    if (thread) *thread = nullptr;
    auto* args = new WorkerArgs{job, window};
    uintptr_t h = _beginthreadex(nullptr, 0, workerMain, args, 0, nullptr);
    // _beginthreadex returns 0 on failure. The thread never took the arguments then, so they are
    // freed here, and the window hears of it by the same message as any other failure.
    if (h == 0) {
        delete args;
        PostMessageA(window, kMsgFailed, 0, 0);
        return false;
    }
    // Closing the handle does not stop the thread; it only gives up the means to wait for it.
    if (thread)
        *thread = reinterpret_cast<HANDLE>(h);
    else
        CloseHandle(reinterpret_cast<HANDLE>(h));
    return true;
}

// Blocks until the download has ended; the outcome is known from the return value alone.
DownloadResult fetchNow(const DownloadJob& job) {
    WinInetSession http;
    Win32File file;
    TickClock clock;
    QuietListener listener;
    return runDownload(job, http, file, clock, listener);
}

// Call this exactly once for each kMsgProgress: it frees the copy, so the wParam is dead
// afterwards. A zero wParam gives an empty text.
std::string takeProgressText(WPARAM wParam) {
    std::unique_ptr<char[]> text(reinterpret_cast<char*>(wParam));
    return text ? std::string(text.get()) : std::string();
}

}  // namespace kv::download
