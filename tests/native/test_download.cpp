// The download worker's portable part: addresses, local names, progress
// texts and the transfer driven through fake HTTP, file and clock.
#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <string>
#include <vector>

#include "updater/download_format.h"
#include "updater/download_transfer.h"
#include "updater/url.h"

using namespace kv::download;

namespace {

// --- addresses -------------------------------------------------------------

struct UrlCase {
    const char* address;
    bool https;
    const char* host;
    int port;
    const char* object;
    const char* localName;
};

TEST(DownloadUrl, ParsesHostPortAndObject) {
    const UrlCase cases[] = {
        {"http://example.com/files/setup/data.zip", false, "example.com", 80, "/files/setup/data.zip", "data.zip"},
        {"http://127.0.0.1:8080/a/b.exe", false, "127.0.0.1", 8080, "/a/b.exe", "b.exe"},
        {"https://updates.example.com/patch.exe", true, "updates.example.com", 443, "/patch.exe", "patch.exe"},
        {"https://updates.example.com:8443/x/y/Setup.EXE", true, "updates.example.com", 8443, "/x/y/Setup.EXE",
         "Setup.EXE"},
        {"HTTP://Example.COM/v.txt", false, "Example.COM", 80, "/v.txt", "v.txt"},
        {"http://host:65535/get.exe?v=2&x=a/b#top", false, "host", 65535, "/get.exe?v=2&x=a/b", "get.exe"},
        {"http://host", false, "host", 80, "/", ""},
        {"http://host?q=1", false, "host", 80, "/?q=1", ""},
        {"http://host/folder/", false, "host", 80, "/folder/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Url u;
        ASSERT_TRUE(parseUrl(c.address, u));
        EXPECT_EQ(u.https, c.https);
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.object, c.object);
        EXPECT_EQ(localFileName(c.address), c.localName);
    }
}

TEST(DownloadUrl, RefusesWhatIsNotAnHttpAddress) {
    const char* refused[] = {
        "ftp://host/file.zip", "host/file.zip", "file:///C:/x.exe", "http:/host/x", "http://", "http:///x",
        "http://host:/x", "http://host:0/x", "http://host:65536/x", "http://host:80x/x", "http://host:-1/x",
        "http://user:pw@host/x", "http://ho st/x", "http://host/a b.exe", "http://host/a\tb", "",
    };
    for (const char* a : refused) {
        Url u;
        EXPECT_FALSE(parseUrl(a, u)) << a;
        EXPECT_EQ(localFileName(a), "") << a;
    }
}

TEST(DownloadUrl, LocalNameNeverLeavesTheFolder) {
    const char* refused[] = {
        "http://h/a/..", "http://h/.", "http://h/a\\..\\..\\windows\\evil.exe", "http://h/c:evil.exe",
        "http://h/x%3F/a|b", "http://h/NUL", "http://h/con.txt", "http://h/Com1.exe", "http://h/lpt9",
        "http://h/a\"b", "http://h/a<b>",
    };
    for (const char* a : refused) EXPECT_EQ(localFileName(a), "") << a;
    EXPECT_EQ(localFileName("http://h/computer.exe"), "computer.exe");
    EXPECT_EQ(localFileName("http://h/com10.exe"), "com10.exe");
    EXPECT_EQ(localFileName("http://h/..patch.exe"), "..patch.exe");
}

TEST(DownloadUrl, JoinsFolderAndName) {
    EXPECT_EQ(joinPath("C:\\Program Files\\MyApp", "data.zip"), "C:\\Program Files\\MyApp\\data.zip");
    EXPECT_EQ(joinPath("C:\\Temp\\", "p.exe"), "C:\\Temp\\p.exe");
    EXPECT_EQ(joinPath("C:\\", "p.exe"), "C:\\p.exe");
}

// --- texts -----------------------------------------------------------------

TEST(DownloadTexts, Sizes) {
    ProgressTexts t;
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 Bytes"},       {1023, "1023 Bytes"},      {1024, "1.0 KB"},
        {1536, "1.5 KB"},     {358605, "350.2 KB"},      {1048575, "1024.0 KB"},
        {1048576, "1.00 MB"}, {1572864, "1.50 MB"},      {5368709120ull, "5120.00 MB"},
        // An exact tie goes to the even digit, as printf rounds; 1331 is 1.2998 KB.
        {1280, "1.2 KB"},     {1331, "1.3 KB"},          {1049, "1.0 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(sizeText(c.first, t), c.second) << c.first;
}

TEST(DownloadTexts, Rates) {
    ProgressTexts t;
    const std::pair<double, const char*> cases[] = {
        {0.0, "0 Bytes/Sec"},   {0.5, "512 Bytes/Sec"}, {0.999, "1023 Bytes/Sec"}, {1.0, "1.00 KB/Sec"},
        {2.046, "2.05 KB/Sec"}, {9.5, "9.50 KB/Sec"},   {10.0, "10 KB/Sec"},       {123.6, "124 KB/Sec"},
        {1.125, "1.12 KB/Sec"}, {10.5, "10 KB/Sec"},    {11.5, "12 KB/Sec"},       {4194304.0, "4194304 KB/Sec"},
    };
    for (const auto& c : cases) EXPECT_EQ(rateText(c.first, t), c.second) << c.first;
}

TEST(DownloadTexts, TimeLeft) {
    ProgressTexts t;
    const std::pair<long, const char*> cases[] = {
        {0, "0 sec"}, {59, "59 sec"}, {60, "1 min"}, {65, "1 min 5 sec"}, {120, "2 min"}, {3599, "59 min 59 sec"},
    };
    for (const auto& c : cases) EXPECT_EQ(secondsText(c.first, t), c.second) << c.first;
    EXPECT_EQ(timeLeftText(65, 358605, 1258291, t), "1 min 5 sec (350.2 KB of 1.20 MB copied)");
}

TEST(DownloadTexts, ComeFromTheStringTable) {
    ProgressTexts t;
    *t.text(kIdSec) = "%1 s";
    *t.text(kIdOf) = "%2 / %1";
    *t.text(kIdCopied) = "[%2] %1";
    *t.text(kIdBytes) = "%1 B";
    EXPECT_EQ(t.text(106), nullptr);
    EXPECT_EQ(timeLeftText(7, 100, 1000, t), "[1000 B / 100 B] 7 s");
    EXPECT_EQ(formatText("%1%1 %2 %3 100%", "a", "b"), "aa b %3 100%");
}

TEST(DownloadTexts, ProgressMessageRoundTrip) {
    std::string m = progressMessage(28, "1 min 5 sec (350.2 KB of 1.20 MB copied)", "14 KB/Sec");
    EXPECT_EQ(m, "28,1 min 5 sec (350.2 KB of 1.20 MB copied),14 KB/Sec");
    ProgressView v = parseProgressMessage(m);
    EXPECT_EQ(v.percent, 28);
    EXPECT_EQ(v.timeLeftLine, "Estimated time left: 1 min 5 sec (350.2 KB of 1.20 MB copied)");
    EXPECT_EQ(v.rateLine, "Transfer Rate: 14 KB/Sec");

    v = parseProgressMessage("0,,512 Bytes/Sec");
    EXPECT_EQ(v.percent, 0);
    EXPECT_EQ(v.timeLeftLine, "Estimated time left: ");
    EXPECT_EQ(v.rateLine, "Transfer Rate: 512 Bytes/Sec");
    EXPECT_EQ(parseProgressMessage("75").percent, 75);
}

// --- progress step -------------------------------------------------------------

TEST(ProgressStep, ReportsOnlyAfterMoreThanOneSecond) {
    ProgressMeter m(ProgressTexts(), 1258291, 5000);
    std::string msg;
    EXPECT_FALSE(m.step(100000, 5500, msg));
    EXPECT_FALSE(m.step(200000, 6000, msg));  // exactly 1000 ms: still quiet
    EXPECT_EQ(m.percent(), 15);
    EXPECT_TRUE(msg.empty());
    ASSERT_TRUE(m.step(358605, 31000, msg));  // 26 s after the start
    EXPECT_EQ(msg, "28,1 min 5 sec (350.2 KB of 1.20 MB copied),14 KB/Sec");
    // The rate counts from the last report, not from the start.
    EXPECT_FALSE(m.step(359605, 31500, msg));
    ASSERT_TRUE(m.step(360653, 32001, msg));
    EXPECT_EQ(msg.substr(msg.rfind(',') + 1), "2.05 KB/Sec");
}

TEST(ProgressStep, SurvivesTheTickCounterWrapping) {
    ProgressMeter m(ProgressTexts(), 4096, 0xFFFFFE00u);
    std::string msg;
    EXPECT_FALSE(m.step(1024, 0x00000100u, msg));  // 768 ms later
    EXPECT_TRUE(m.step(2048, 0x00000200u, msg));   // 1024 ms later
    EXPECT_EQ(msg, "50,1 sec (2.0 KB of 4.0 KB copied),2.00 KB/Sec");
}

TEST(ProgressStep, WithoutLengthNoPercentageAndNoTimeLeft) {
    ProgressMeter m(ProgressTexts(), 0, 0);
    std::string msg;
    ASSERT_TRUE(m.step(500, 2000, msg));
    EXPECT_EQ(msg, "0,,256 Bytes/Sec");
}

TEST(ProgressStep, MoreThanAnnouncedStaysAtHundred) {
    ProgressMeter m(ProgressTexts(), 1000, 0);
    std::string msg;
    ASSERT_TRUE(m.step(1500, 1500, msg));
    EXPECT_EQ(msg, "100,0 sec (1.5 KB of 1000 Bytes copied),1.00 KB/Sec");
}

// --- transfer --------------------------------------------------------------

struct Log {
    std::vector<std::string> events;
};

class FakeClock : public Clock {
public:
    uint32_t now = 100000;
    uint32_t nowMs() override { return now; }
};

class FakeHttp : public HttpSession {
public:
    FakeHttp(Log& log, FakeClock& clock) : log_(log), clock_(clock) {}
    bool openOk = true, statusOk = true, hasLength = true;
    int status = 200;
    uint64_t length = 0;
    struct Piece {
        std::string bytes;
        uint32_t ms = 0;     // time the read takes
        bool fail = false;
    };
    std::deque<Piece> body;
    std::vector<size_t> capacities;
    Url url;
    std::string agent;

    bool open(const Url& u, const std::string& a) override {
        url = u;
        agent = a;
        log_.events.push_back("open");
        return openOk;
    }
    bool statusCode(int& s) override {
        s = status;
        return statusOk;
    }
    bool contentLength(uint64_t& t) override {
        t = length;
        return hasLength;
    }
    bool read(char* buf, size_t cap, size_t& got) override {
        capacities.push_back(cap);
        got = 0;
        if (body.empty()) return true;
        Piece& p = body.front();
        clock_.now += p.ms;
        if (p.fail) return false;
        got = std::min(cap, p.bytes.size());
        std::copy(p.bytes.begin(), p.bytes.begin() + got, buf);
        p.bytes.erase(0, got);
        p.ms = 0;
        if (p.bytes.empty()) body.pop_front();
        return true;
    }
    void close() override { log_.events.push_back("http closed"); }

private:
    Log& log_;
    FakeClock& clock_;
};

class FakeFile : public OutputFile {
public:
    explicit FakeFile(Log& log) : log_(log) {}
    bool createOk = true;
    size_t failAfter = SIZE_MAX;  // bytes written before a write fails
    std::string path, data;
    bool create(const std::string& p) override {
        path = p;
        log_.events.push_back("create");
        return createOk;
    }
    bool write(const char* d, size_t n) override {
        if (data.size() + n > failAfter) return false;
        data.append(d, n);
        return true;
    }
    void close() override { log_.events.push_back("file closed"); }

private:
    Log& log_;
};

class FakeListener : public DownloadListener {
public:
    explicit FakeListener(Log& log) : log_(log) {}
    std::vector<std::string> progressTexts;
    void progress(const std::string& t) override {
        progressTexts.push_back(t);
        log_.events.push_back("progress");
    }
    void complete() override { log_.events.push_back("complete"); }
    void failed() override { log_.events.push_back("failed"); }

private:
    Log& log_;
};

struct Rig {
    Log log;
    FakeClock clock;
    FakeHttp http{log, clock};
    FakeFile file{log};
    FakeListener listener{log};
    DownloadJob job;
    Rig() {
        job.address = "http://127.0.0.1:8080/files/setup/data.zip";
        job.folder = "C:\\Program Files\\MyApp";
        job.userAgent = "setup";
    }
    DownloadResult run() { return runDownload(job, http, file, clock, listener); }
};

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return s;
}

TEST(DownloadTransfer, FastTransferWritesTheBodyAndPostsNoProgress) {
    Rig r;
    std::string body = pattern(3000);
    r.http.length = body.size();
    r.http.body = {{body, 200}};
    EXPECT_EQ(r.run(), DownloadResult::Complete);
    EXPECT_EQ(r.file.path, "C:\\Program Files\\MyApp\\data.zip");
    EXPECT_EQ(r.file.data, body);
    EXPECT_EQ(r.http.url.host, "127.0.0.1");
    EXPECT_EQ(r.http.url.port, 8080);
    EXPECT_EQ(r.http.url.object, "/files/setup/data.zip");
    EXPECT_EQ(r.http.agent, "setup");
    for (size_t c : r.http.capacities) EXPECT_EQ(c, 1024u);
    EXPECT_EQ(r.http.capacities.size(), 4u);  // 1024 + 1024 + 952 + the empty read
    EXPECT_EQ(r.log.events,
              (std::vector<std::string>{"create", "open", "file closed", "http closed", "complete"}));
}

TEST(DownloadTransfer, SlowTransferReportsAboutOnceASecondAndAfterTheLastRead) {
    Rig r;
    r.http.length = 5000;
    for (int i = 0; i < 5; ++i) r.http.body.push_back({pattern(1000), 600});
    r.http.body.push_back({"", 600});  // the empty read comes 600 ms after the last piece
    EXPECT_EQ(r.run(), DownloadResult::Complete);
    EXPECT_EQ(r.listener.progressTexts,
              (std::vector<std::string>{
                  "40,1 sec (2.0 KB of 4.9 KB copied),1.67 KB/Sec",
                  "80,0 sec (3.9 KB of 4.9 KB copied),1.67 KB/Sec",
                  "100,0 sec (4.9 KB of 4.9 KB copied),853 Bytes/Sec",
              }));
    EXPECT_EQ(r.log.events.back(), "complete");
}

TEST(DownloadTransfer, StatusDecidesWhetherTheBodyIsRead) {
    struct Case {
        int status;
        DownloadResult result;
        std::vector<size_t> reads;  // capacities of the reads made
    };
    const Case cases[] = {
        {200, DownloadResult::Complete, {1024, 1024}},
        {206, DownloadResult::Complete, {1024, 1024}},
        {401, DownloadResult::AuthRequired, {50, 50, 50}},
        {407, DownloadResult::AuthRequired, {50, 50, 50}},
        {404, DownloadResult::BadStatus, {}},
        {500, DownloadResult::BadStatus, {}},
        {302, DownloadResult::BadStatus, {}},
        {204, DownloadResult::BadStatus, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Rig r;
        r.http.status = c.status;
        r.http.length = 80;
        r.http.body = {{pattern(80), 0}};
        EXPECT_EQ(r.run(), c.result);
        EXPECT_EQ(r.http.capacities, c.reads);
        EXPECT_EQ(r.file.data, c.result == DownloadResult::Complete ? pattern(80) : "");
        EXPECT_EQ(r.log.events.back(), c.result == DownloadResult::Complete ? "complete" : "failed");
    }
}

TEST(DownloadTransfer, FailuresCloseWhatWasOpenedAndPostFailedOnce) {
    using V = std::vector<std::string>;
    {
        Rig r;
        r.job.address = "ftp://host/file.zip";
        EXPECT_EQ(r.run(), DownloadResult::BadAddress);
        EXPECT_EQ(r.log.events, V{"failed"});
    }
    {
        Rig r;
        r.job.address = "http://host/a/..";
        EXPECT_EQ(r.run(), DownloadResult::BadAddress);
        EXPECT_EQ(r.log.events, V{"failed"});
    }
    {
        Rig r;
        r.file.createOk = false;
        EXPECT_EQ(r.run(), DownloadResult::FileNotCreated);
        EXPECT_EQ(r.log.events, (V{"create", "failed"}));
    }
    {
        Rig r;
        r.http.openOk = false;
        EXPECT_EQ(r.run(), DownloadResult::ConnectFailed);
        EXPECT_EQ(r.log.events, (V{"create", "open", "file closed", "http closed", "failed"}));
    }
    {
        Rig r;
        r.http.statusOk = false;
        EXPECT_EQ(r.run(), DownloadResult::StatusFailed);
        EXPECT_EQ(r.log.events, (V{"create", "open", "file closed", "http closed", "failed"}));
    }
    {
        Rig r;  // a read error keeps what arrived before it
        r.http.length = 4000;
        r.http.body = {{pattern(2048), 0}, {"", 0, true}};
        EXPECT_EQ(r.run(), DownloadResult::ReadFailed);
        EXPECT_EQ(r.file.data, pattern(2048));
        EXPECT_EQ(r.log.events, (V{"create", "open", "file closed", "http closed", "failed"}));
    }
    {
        Rig r;
        r.http.length = 4000;
        r.http.body = {{pattern(4000), 0}};
        r.file.failAfter = 2048;
        EXPECT_EQ(r.run(), DownloadResult::WriteFailed);
        EXPECT_EQ(r.file.data, pattern(2048));
        EXPECT_EQ(r.log.events, (V{"create", "open", "file closed", "http closed", "failed"}));
    }
}

// The body ends when the connection does; a transfer cut short must not
// pass for the whole file.
TEST(DownloadTransfer, ABodyOfAnotherLengthThanAnnouncedFails) {
    struct Case {
        uint64_t announced;
        bool hasLength;
        size_t sent;
        DownloadResult result;
    };
    const Case cases[] = {
        {100000, true, 3072, DownloadResult::CutShort},
        {100000, true, 0, DownloadResult::CutShort},
        {100, true, 120, DownloadResult::CutShort},
        {3072, true, 3072, DownloadResult::Complete},
        {0, false, 3072, DownloadResult::Complete},  // nothing announced: nothing to compare
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        Rig r;
        r.http.length = c.announced;
        r.http.hasLength = c.hasLength;
        r.http.body = {{pattern(c.sent), 0}};
        EXPECT_EQ(r.run(), c.result);
        EXPECT_EQ(r.log.events.back(), c.result == DownloadResult::Complete ? "complete" : "failed");
        EXPECT_EQ(std::count(r.log.events.begin(), r.log.events.end(), "file closed"), 1);
    }
}

TEST(DownloadTransfer, HttpsAddressAsksForTls) {
    Rig r;
    r.job.address = "https://updates.example.com/patch.exe";
    r.job.folder = "C:\\Temp\\";
    r.http.length = 10;
    r.http.body = {{"0123456789", 0}};
    EXPECT_EQ(r.run(), DownloadResult::Complete);
    EXPECT_TRUE(r.http.url.https);
    EXPECT_EQ(r.http.url.port, 443);
    EXPECT_EQ(r.file.path, "C:\\Temp\\patch.exe");
}

}  // namespace
