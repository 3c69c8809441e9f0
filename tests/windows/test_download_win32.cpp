// The download worker and the update client's Windows parts against real
// servers on 127.0.0.1: python's http.server (started by the kv_http ctest
// fixture, KV_HTTP_DIR) and, where the request itself is checked or an answer
// must be shaped, a one-shot socket server inside the test.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "updater/download_worker_win32.h"
#include "updater/freshet_check_win32.h"
#include "updater/freshet_logic.h"
#include "updater/sha256.h"

using namespace kv;
using namespace kv::download;

namespace {

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty one. Tests
// that expect "" therefore also check that the file exists.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A linear congruential generator; unsigned overflow wraps, so a seed gives the same bytes on each
// run. The byte is taken from bit 16 upwards because the lowest bits of such a generator repeat
// after very few steps.
std::string randomBytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>(seed >> 16);
    }
    return s;
}

// The notifications a download posts, caught by a hidden message-only window.
class Receiver {
public:
    // The text is filled for progress messages only and is empty for the two end messages.
    struct Event {
        UINT message;
        std::string text;
    };

    Receiver() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &Receiver::proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KvDownloadReceiver";
        RegisterClassA(&wc);  // a second registration fails harmlessly
        hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                nullptr);
        // The window keeps this object's address, so a Receiver must stay where it was built.
        // Messages sent during creation arrive before this line, and proc() passes them on because
        // it finds a null pointer.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Windows lets only the creating thread destroy a window, so a Receiver has to be built,
    // pumped and destroyed on one thread.
    ~Receiver() { DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

    // Pumps messages until complete or failed arrives; false on time-out.
    bool waitForEnd(DWORD timeoutMs = 20000) {
        DWORD start = GetTickCount();
        while (!ended()) {
            // The unsigned difference stays right even when the tick count wraps round to zero
            // between the two readings.
            if (GetTickCount() - start > timeoutMs) return false;
            // No handles are waited for, only messages. The 50 ms limit brings the loop back to
            // its time-out check when nothing is posted.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
        return true;
    }
    // Keeps pumping for a while to catch anything posted after the end.
    void drain(DWORD ms) {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            // Polls in short sleeps for the full time, since the absence of a message can only be
            // shown by waiting.
            Sleep(10);
        }
    }
    int count(UINT message) const {
        int n = 0;
        for (const auto& e : events) n += e.message == message;
        return n;
    }
    // Either end message counts, so a failed download ends the wait as quickly as a finished one.
    bool ended() const { return count(kMsgComplete) + count(kMsgFailed) > 0; }

    std::vector<Event> events;

private:
    // Runs inside DispatchMessageA on the thread that pumps, so the events list needs no lock even
    // though the worker posts from another thread.
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && (msg == kMsgProgress || msg == kMsgComplete || msg == kMsgFailed)) {
            // The text is fetched from the message parameter here, once per message, and kept in
            // the event for later checks.
            self->events.push_back({msg, msg == kMsgProgress ? takeProgressText(wp) : std::string()});
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    HWND hwnd_ = nullptr;
};

// A server for one connection: records the request, then sends the scripted
// pieces of the answer, waiting the given milliseconds before each.
class OneShotServer {
public:
    struct Piece {
        DWORD delayMs;
        std::string bytes;
    };
    // The socket is bound and listening before the constructor returns, so a client may connect at
    // once, even before the thread reaches accept().
    explicit OneShotServer(std::vector<Piece> answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname() then tells which one, and url()
        // needs that number.
        a.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(listener_, 1);
        // Started last, because serve() uses the listener and the answer, which must be in place
        // by then.
        thread_ = std::thread([this] { serve(); });
    }
    ~OneShotServer() {
        // Closing the listener wakes an accept() that is still waiting, so the join below also
        // ends when no client ever came.
        closesocket(listener_);
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    // The request as received; complete once the download has ended.
    std::string request() {
        // The join makes it sound to read request_, which the server thread writes. It waits until
        // the client has connected and closed its side, so call it after the download; a second
        // call skips the join.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void serve() {
        SOCKET c = accept(listener_, nullptr, nullptr);
        if (c == INVALID_SOCKET) return;
        char buf[4096];
        // The blank line that ends the headers may be split between two reads, so the search
        // covers all the text gathered so far. A client that closes early ends the loop too.
        while (request_.find("\r\n\r\n") == std::string::npos) {
            int n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, n);
        }
        for (const auto& p : answer_) {
            if (p.delayMs) Sleep(p.delayMs);
            send(c, p.bytes.data(), static_cast<int>(p.bytes.size()), 0);
        }
        // Says that the answer is complete but keeps reading until the client closes. Closing with
        // unread data waiting could reset the connection and cost the client the end of the
        // answer.
        shutdown(c, SD_SEND);
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
        closesocket(c);
    }
    std::vector<Piece> answer_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

class DownloadWin32Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tests open sockets of their own, which fail in Winsock until this call has been made
        // in the process.
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
    }
    void SetUp() override {
        setPlatform(&machine_);
        const char* unixDir = std::getenv("KV_HTTP_DIR");
        ASSERT_NE(unixDir, nullptr) << "KV_HTTP_DIR is set by the kv_http ctest fixture; run through ctest";
        // Under Wine, drive Z: is the root of the host's file system: "/tmp/kv" becomes
        // "Z:\tmp\kv" once the slashes are turned.
        serverDir_ = std::string("Z:") + unixDir;
        for (auto& c : serverDir_)
            if (c == '/') c = '\\';
        www_ = serverDir_ + "\\www";
        // A missing port file reads as "<missing>", which atoi() turns into 0, and the next check
        // stops the test.
        port_ = std::atoi(readAll(serverDir_ + "\\port").c_str());
        ASSERT_GT(port_, 0) << "no web server in " << serverDir_;

        static int counter = 0;
        char name[64];
        // Process id, tick count and counter together keep the folders of parallel runs and of
        // successive tests apart.
        std::snprintf(name, sizeof name, "kvdl-%lu-%lu-%d", GetCurrentProcessId(), GetTickCount(), ++counter);
        // The name is appended directly, so tempFolder() has to supply the trailing backslash.
        folder_ = machine_.tempFolder() + name;
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
    }
    void TearDown() override {
        std::vector<DirEntry> entries;
        if (machine_.listFolder(folder_, entries))
            for (const auto& e : entries) DeleteFileA((folder_ + "\\" + e.name).c_str());
        // Removes the folder only when it is empty, so the files in it have to be deleted first.
        RemoveDirectoryA(folder_.c_str());
        // machine_ is a member of the fixture and dies with it, so the global platform pointer
        // must not outlive the test.
        setPlatform(nullptr);
    }

    std::string url(const std::string& object, int port = 0) const {
        // Port 0 stands for the shared web server; a one-shot server passes its own port. The
        // object must begin with a slash.
        return "http://127.0.0.1:" + std::to_string(port ? port : port_) + object;
    }
    // Puts a file on the web server.
    void publish(const std::string& object, const std::string& bytes) {
        std::string path = www_;
        // Starts after the leading slash. For "/files/setup/payload.bin" the loop makes www\files
        // and www\files\setup, then the rest is written as payload.bin. Folders that exist already
        // just make CreateDirectoryA fail, which is ignored.
        size_t at = 1;
        for (;;) {
            size_t slash = object.find('/', at);
            if (slash == std::string::npos) break;
            path += "\\" + object.substr(at, slash - at);
            CreateDirectoryA(path.c_str(), nullptr);
            at = slash + 1;
        }
        writeAll(path + "\\" + object.substr(at), bytes);
    }
    // Runs one download to its end and waits for its thread.
    void download(const std::string& address, Receiver& rx, const std::string& agent = "kvtest") {
        DownloadJob job;
        job.address = address;
        job.folder = folder_;
        job.userAgent = agent;
        HANDLE thread = nullptr;
        ASSERT_TRUE(startDownload(job, rx.hwnd(), &thread));
        ASSERT_TRUE(rx.waitForEnd()) << "no end notification for " << address;
        // The end message is posted by a worker that may still be running, so its thread is waited
        // for separately before the handle is closed.
        EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0) << "the worker did not end";
        CloseHandle(thread);
        // Leaves time for a stray message after the end, which the next two checks would reveal:
        // there must be exactly one end message, and it must come last.
        rx.drain(100);
        EXPECT_EQ(rx.count(kMsgComplete) + rx.count(kMsgFailed), 1);
        EXPECT_TRUE(rx.events.back().message == kMsgComplete || rx.events.back().message == kMsgFailed);
    }

    Win32Platform machine_;
    std::string serverDir_, www_, folder_;
    int port_ = 0;
};

TEST_F(DownloadWin32Test, FileArrivesByteForByteAndReplacesAnOldOne) {
    // 307217 bytes is no multiple of a round buffer size, so the last read is a short one.
    std::string body = randomBytes(300 * 1024 + 17, 7);
    publish("/files/setup/payload.bin", body);
    // The old file is larger, 409600 bytes against 307217, so a download that wrote over it
    // without cutting it first would leave a tail and fail the size check.
    writeAll(folder_ + "\\payload.bin", randomBytes(400 * 1024, 9));  // a partial file of an earlier try

    Receiver rx;
    download(url("/files/setup/payload.bin"), rx);
    EXPECT_EQ(rx.count(kMsgComplete), 1);
    std::string got = readAll(folder_ + "\\payload.bin");
    EXPECT_EQ(got.size(), body.size());
    EXPECT_TRUE(got == body);
}

TEST_F(DownloadWin32Test, FailuresPostFailed) {
    {
        SCOPED_TRACE("404");
        Receiver rx;
        download(url("/no/such/file.bin"), rx);
        EXPECT_EQ(rx.count(kMsgFailed), 1);
        EXPECT_EQ(readAll(folder_ + "\\file.bin"), "");  // created, then nothing written
    }
    {
        SCOPED_TRACE("missing host");
        Receiver rx;
        // The .invalid top-level domain is reserved and does not resolve, so the failure comes
        // from the name lookup.
        download("http://kv-no-such-host.invalid:" + std::to_string(port_) + "/a.bin", rx);
        EXPECT_EQ(rx.count(kMsgFailed), 1);
    }
    {
        SCOPED_TRACE("nobody listening");
        // Binding to port 0 and closing again yields a port number that was free a moment ago, so
        // the connection should be refused.
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        int closedPort = ntohs(a.sin_port);
        closesocket(s);
        Receiver rx;
        download(url("/b.bin", closedPort), rx);
        EXPECT_EQ(rx.count(kMsgFailed), 1);
    }
    {
        // The plain server cannot speak TLS: a download that ignored https
        // would succeed here.
        SCOPED_TRACE("https to a plain server");
        publish("/tls.bin", "not over tls");
        Receiver rx;
        download("https://127.0.0.1:" + std::to_string(port_) + "/tls.bin", rx);
        EXPECT_EQ(rx.count(kMsgFailed), 1);
    }
    {
        SCOPED_TRACE("address without a file name");
        Receiver rx;
        // The download still starts, as download() asserts; the missing name has to be reported
        // through the failed message.
        download(url("/"), rx);
        EXPECT_EQ(rx.count(kMsgFailed), 1);
    }
}

TEST_F(DownloadWin32Test, SendsTheExpectedRequest) {
    OneShotServer server({{0, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"}});
    Receiver rx;
    download(url("/dir/sub/file.txt", server.port()), rx, "setup");
    EXPECT_EQ(rx.count(kMsgComplete), 1);
    EXPECT_EQ(readAll(folder_ + "\\file.txt"), "hello");
    // Joins the server thread, which can finish because download() has already waited for the
    // worker to end.
    std::string req = server.request();
    // rfind() with position 0 can match only at the very start, so this tests how the request
    // begins.
    EXPECT_EQ(req.rfind("GET /dir/sub/file.txt HTTP/1.1\r\n", 0), 0u) << req;
    EXPECT_NE(req.find("User-Agent: setup\r\n"), std::string::npos) << req;
    EXPECT_NE(req.find("Accept: */*\r\n"), std::string::npos) << req;
    EXPECT_NE(req.find("Pragma: no-cache\r\n"), std::string::npos) << req;
    // The port belongs in the Host header because it is not the default 80.
    EXPECT_NE(req.find("Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos) << req;
}

TEST_F(DownloadWin32Test, CredentialsWantedIsDrainedThenFailed) {
    OneShotServer server({{0, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 120\r\nConnection: close\r\n\r\n" +
                                  std::string(120, 'x')}});
    Receiver rx;
    download(url("/secret.bin", server.port()), rx);
    EXPECT_EQ(rx.count(kMsgFailed), 1);
    // The file exists but is empty: none of the 120 bytes of the error page may end up in it.
    EXPECT_EQ(readAll(folder_ + "\\secret.bin"), "");
}

TEST_F(DownloadWin32Test, SlowTransferPostsProgressWithItsText) {
    // Four pieces 600 ms apart: more than a second passes by the third read.
    std::string body = randomBytes(4096, 3);
    std::vector<OneShotServer::Piece> answer = {
        {0, "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n" + body.substr(0, 1024)}};
    // Pieces 1 to 3 follow after 600, 1200 and 1800 ms, each with the next 1024 bytes of the body.
    for (int i = 1; i < 4; ++i) answer.push_back({600, body.substr(i * 1024, 1024)});
    OneShotServer server(answer);
    Receiver rx;
    download(url("/slow.bin", server.port()), rx);
    EXPECT_EQ(rx.count(kMsgComplete), 1);
    EXPECT_EQ(readAll(folder_ + "\\slow.bin"), body);
    // Without this check the loop below would pass even if no progress had been posted.
    ASSERT_GE(rx.count(kMsgProgress), 1);
    for (const auto& e : rx.events) {
        if (e.message != kMsgProgress) continue;
        ProgressView v = parseProgressMessage(e.text);
        // The first piece already holds 1024 of 4096 bytes, which is 25 percent.
        EXPECT_GE(v.percent, 25) << e.text;
        EXPECT_LE(v.percent, 100) << e.text;
        // 4096 bytes are shown as "4.0 KB"; the copied amount before it depends on timing and is
        // left open.
        EXPECT_NE(v.timeLeftLine.find(" KB of 4.0 KB copied)"), std::string::npos) << e.text;
        EXPECT_EQ(v.rateLine.substr(v.rateLine.size() - 4), "/Sec") << e.text;
    }
}

// --- update client ---------------------------------------------------------

class AutoPrompts : public freshet::CheckPrompts {
public:
    explicit AutoPrompts(bool yes) : yes_(yes) {}
    // The counters are changed with interlocked calls because the check runs on its own thread.
    // The tests read them after that thread has been waited for.
    void cantConnect() override { InterlockedIncrement(&cantConnect_); }
    bool offerUpdate() override {
        InterlockedIncrement(&offered_);
        return yes_;
    }
    volatile LONG cantConnect_ = 0, offered_ = 0;

private:
    bool yes_;
};

class FreshetWin32Test : public DownloadWin32Test {
protected:
    int check(const std::string& versionUrl, const std::string& installed, AutoPrompts& prompts) {
        freshet::Settings s;
        s.versionUrl = versionUrl;
        s.installedVersion = installed;
        // The check writes its result through this pointer to a local variable, so the wait below
        // must come before the return. A check that sets no result shows up as still running.
        volatile LONG state = freshet::kCheckRunning;
        HANDLE thread = nullptr;
        EXPECT_TRUE(freshet::startVersionCheck(s, &state, &prompts, nullptr, &thread));
        EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
        CloseHandle(thread);
        return state;
    }
};

TEST_F(FreshetWin32Test, VersionCheckAgainstTheServer) {
    publish("/v/higher.txt", "2.5");
    publish("/v/equal.txt", "2.0");
    publish("/v/empty.txt", "");
    // Read in full, this would be higher than the installed 2.0 and be offered; its first ten
    // characters are equal to it.
    publish("/v/long.txt", "2.00000000999");  // judged by "2.00000000"
    struct Case {
        std::string address;
        bool yes;
        int state;
        LONG offered, cantConnect;
    };
    // An offer is expected only for a higher version, and the answer then decides the final state.
    // The cannot-connect prompt is expected only when no server could be reached; a 404 is an
    // answer and raises no prompt.
    const Case cases[] = {
        {url("/v/higher.txt"), true, freshet::kCheckDownloadWanted, 1, 0},
        {url("/v/higher.txt"), false, freshet::kCheckEnded, 1, 0},
        {url("/v/equal.txt"), true, freshet::kCheckNoUpdate, 0, 0},
        {url("/v/empty.txt"), true, freshet::kCheckNoVersionText, 0, 0},
        {url("/v/long.txt"), true, freshet::kCheckNoUpdate, 0, 0},
        {url("/v/missing.txt"), true, freshet::kCheckNoVersionText, 0, 0},  // 404: no version file
        {"http://kv-no-such-host.invalid/v.txt", true, freshet::kCheckEnded, 0, 1},
        {"", true, freshet::kCheckEnded, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        AutoPrompts prompts(c.yes);
        EXPECT_EQ(check(c.address, "2.0", prompts), c.state);
        EXPECT_EQ(prompts.offered_, c.offered);
        EXPECT_EQ(prompts.cantConnect_, c.cantConnect);
    }
}

TEST_F(FreshetWin32Test, VersionCheckSendsTalmundAndReadsTenBytes) {
    OneShotServer server({{0, "HTTP/1.1 200 OK\r\nContent-Length: 14\r\nConnection: close\r\n\r\n"
                              "3.000000000001"}});
    freshet::WinInetVersionSource source;
    std::string text;
    int status = 0;
    ASSERT_TRUE(source.fetch(url("/version.txt", server.port()), text, status));
    // The server sends 14 characters and ten are kept, so the final digits "0001" are lost.
    EXPECT_EQ(text, "3.00000000");
    EXPECT_EQ(status, 200);
    std::string req = server.request();
    EXPECT_EQ(req.rfind("GET /version.txt HTTP/1.1\r\n", 0), 0u) << req;
    EXPECT_NE(req.find("User-Agent: Talmund\r\n"), std::string::npos) << req;
}

// A missing version file answers with an error page: its status says so.
TEST_F(FreshetWin32Test, VersionCheckReportsTheStatus) {
    OneShotServer server({{0, "HTTP/1.1 404 Not Found\r\nContent-Length: 13\r\nConnection: close\r\n\r\n"
                              "404 Not Found"}});
    freshet::WinInetVersionSource source;
    std::string text;
    int status = 0;
    // The fetch succeeds because an answer came. Callers must look at the status too, since the
    // page's text begins with "404" and could be taken for a version number.
    ASSERT_TRUE(source.fetch(url("/version.txt", server.port()), text, status));
    EXPECT_EQ(status, 404);
}

// Only refusals are checked here: Wine takes its trusted roots from the host's
// certificate bundle, so no test can make a signer trusted, and a valid
// signature is not exercised. The signed sample is the case Wine's own policy
// lets through (a chain that ends in an untrusted root).
TEST_F(FreshetWin32Test, AuthenticodeRefusesUnsignedAlteredAndUntrustedFiles) {
    freshet::WinTrustVerifier trust;
    EXPECT_FALSE(trust.trusted(machine_.moduleFileName()));  // unsigned
    std::string signedSample = serverDir_ + "\\signed.exe";
    // A missing file is refused as well, as the last check shows, so without this line the next
    // refusal would prove nothing.
    ASSERT_TRUE(machine_.fileExists(signedSample)) << "made by the signed_sample fixture";
    EXPECT_FALSE(trust.trusted(signedSample));  // signed, but by a root nobody trusts
    std::string tampered = readAll(signedSample);
    // The exclusive or with a nonzero value is certain to change the byte, while the file keeps
    // its length.
    tampered[tampered.size() / 2] ^= 0x55;
    writeAll(folder_ + "\\tampered.exe", tampered);
    EXPECT_FALSE(trust.trusted(folder_ + "\\tampered.exe"));
    EXPECT_FALSE(trust.trusted(folder_ + "\\missing.exe"));
}

TEST_F(FreshetWin32Test, PatchStartsOnlyWithTheRightHash) {
    // The patch: a command script that leaves a marker next to itself.
    const std::string patch = "@echo off\r\necho started> \"%~dp0marker.txt\"\r\n";
    publish("/dl/patch.cmd", patch);
    freshet::Settings s;
    s.patchUrl = url("/dl/patch.cmd");
    s.tempFolder = folder_ + "\\";
    s.patchFileName = localFileName(s.patchUrl);
    s.patchPath = s.tempFolder + s.patchFileName;
    ASSERT_EQ(s.patchFileName, "patch.cmd");

    Receiver rx;
    download(s.patchUrl, rx, "freshet");
    ASSERT_EQ(rx.count(kMsgComplete), 1);
    ASSERT_EQ(readAll(s.patchPath), patch);

    freshet::WinTrustVerifier trust;
    // Starts as true so that the checks below show startPatch() setting it to false, not merely
    // leaving it alone.
    bool opened = true;
    s.patchHash = Sha256::hex("something else");
    EXPECT_EQ(freshet::startPatch(s, trust, opened), freshet::PatchVerdict::HashMismatch);
    EXPECT_FALSE(opened);
    // With no hash the decision falls to the signature check, and this plain script carries no
    // signature.
    s.patchHash = "";
    EXPECT_EQ(freshet::startPatch(s, trust, opened), freshet::PatchVerdict::NotVerifiable);
    EXPECT_FALSE(opened);
    // Gives a wrongly started script time to write its marker; checked at once, the marker could
    // be missing only because the script was slow.
    Sleep(1500);
    EXPECT_FALSE(machine_.fileExists(folder_ + "\\marker.txt"));

    s.patchHash = Sha256::hex(patch);
    // The published hash may be in capitals, so the comparison must not depend on case.
    for (auto& c : s.patchHash) c = static_cast<char>(toupper(c));
    EXPECT_EQ(freshet::startPatch(s, trust, opened), freshet::PatchVerdict::HashMatched);
    EXPECT_TRUE(opened);
    bool marked = false;
    // The script runs in a process of its own, so its marker is polled for, up to 100 times 100 ms
    // or about ten seconds.
    for (int i = 0; i < 100 && !marked; ++i) {
        marked = machine_.fileExists(folder_ + "\\marker.txt");
        if (!marked) Sleep(100);
    }
    EXPECT_TRUE(marked) << "the verified patch did not run";
}

// Someone who can write the patch's folder tries to swap the file between
// the check and the start: while the patch is held, neither a write, a
// rename nor a delete gets through, and the file started is the one checked.
class SwappingVerifier : public freshet::SignatureVerifier {
public:
    explicit SwappingVerifier(const std::string& patch) : patch_(patch) {}
    // Tries the three changes each time it is asked, then reports no signer, so this verifier
    // never vouches for the file. The flags hold the results of the latest call only.
    bool signer(const std::string& path, std::string&) override {
        // Shares everything and asks only for write access, so a refusal comes from the way the
        // file is already held. OPEN_EXISTING leaves the content alone even if the open succeeds.
        HANDLE h = CreateFileA(patch_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        wrote = h != INVALID_HANDLE_VALUE;
        if (wrote) CloseHandle(h);
        renamed = MoveFileA(patch_.c_str(), (patch_ + ".old").c_str()) != FALSE;
        deleted = DeleteFileA(patch_.c_str()) != FALSE;
        ++checks;
        return false;
    }
    // The flags start as true, so a verifier that was never asked fails the tests instead of
    // passing them.
    bool wrote = true, renamed = true, deleted = true;
    int checks = 0;

private:
    std::string patch_;
};

TEST_F(FreshetWin32Test, ThePatchCannotBeSwappedBetweenTheCheckAndTheStart) {
    freshet::Settings s;
    s.tempFolder = folder_ + "\\";
    ASSERT_TRUE(freshet::usePrivatePatchFolder(s)) << GetLastError();
    s.patchFileName = "held.cmd";
    // Built after usePrivatePatchFolder(), so that the path uses whatever folder that call left in
    // the settings.
    s.patchPath = s.tempFolder + s.patchFileName;
    const std::string patch = "@echo off\r\necho held> \"%~dp0held.txt\"\r\n";
    writeAll(s.patchPath, patch);
    s.patchHash = Sha256::hex(patch);
    SwappingVerifier swapper(s.patchPath);
    bool opened = false;
    // The hash decides, so the verifier is not asked: ask it by hand while
    // the file is held, as the check would.
    const intptr_t hold = machine_.holdFile(s.patchPath);
    // Zero means the file could not be held, and the attempts below would then show nothing.
    ASSERT_NE(hold, 0);
    std::string ignored;
    swapper.signer(s.patchPath, ignored);
    EXPECT_FALSE(swapper.wrote);
    EXPECT_FALSE(swapper.renamed);
    EXPECT_FALSE(swapper.deleted);
    // Ends the hold taken by hand, so that startPatch() below works with a hold of its own.
    machine_.releaseFile(hold);

    EXPECT_EQ(freshet::startPatch(s, swapper, opened), freshet::PatchVerdict::HashMatched);
    EXPECT_TRUE(opened);
    // The content is compared again after the start, to show that the file that was run still
    // matches the hash.
    EXPECT_EQ(readAll(s.patchPath), patch);
    bool marked = false;
    for (int i = 0; i < 100 && !marked; ++i) {
        marked = machine_.fileExists(s.tempFolder + "held.txt");
        if (!marked) Sleep(100);
    }
    EXPECT_TRUE(marked) << "the held patch did not run";

    // Without a published hash the signature check runs under the hold.
    s.patchHash.clear();
    EXPECT_EQ(freshet::startPatch(s, swapper, opened), freshet::PatchVerdict::NotVerifiable);
    // One call was made by hand above and at least one more must come from startPatch(). Without
    // this count the flags checked next could be left over from the first call.
    EXPECT_GE(swapper.checks, 2);
    EXPECT_FALSE(swapper.wrote);
    EXPECT_FALSE(swapper.renamed);
    EXPECT_FALSE(swapper.deleted);
    EXPECT_EQ(readAll(s.patchPath), patch);
    // Released afterwards: the folder's owner may remove it.
    EXPECT_TRUE(DeleteFileA(s.patchPath.c_str()));
}

}  // namespace
