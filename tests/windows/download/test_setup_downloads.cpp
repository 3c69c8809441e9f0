// A project's web entries fetched at install time: setup.exe driven through
// its wizard (the installation page's download lines, the retry question)
// and hushrun.exe without windows, against the fixture's web server; then
// the machine looked at.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "common/language.h"
#include "common/profile.h"
#include "platform/win32/win32_platform.h"
#include "tests/windows/download/web.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

namespace kv::e2e {
namespace {

const DWORD kStart = 60000;  // preparation included
const DWORD kStep = 15000;
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

int progressPos(HWND bar) {
    DWORD_PTR pos = 0;
    SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &pos);
    return static_cast<int>(pos);
}

class SetupDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&machine_);
        std::string why;
        ASSERT_TRUE(web_.attach(why)) << why;
        CreateDirectoryA("C:\\kvdl", nullptr);
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        pkg_.reset(new TestPackage("C:\\kvdl\\" + name_));
    }
    void TearDown() override {
        if (HasFailure()) screenshot("download-" + name_ + "-failed");
        setup_.kill();
    }

    void app(const std::string& name) {
        app_ = name;
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, (kUninstallKey + name).c_str());
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, ("Software\\Kestrova Tests\\" + name).c_str());
        removeTree("C:\\Program Files\\Kestrova Tests\\" + name);
        pkg_->standard(name);
        // The welcome page, then the installation page shown.
        pkg_->pages("10000000100");
        pkg_->addEntry("app.exe", "the app", node("app.exe"));
        pkg_->addLoose("unsow.exe", "MZ stand-in");
        entries_ = 1;
    }
    std::string folder() const { return "C:\\Program Files\\Kestrova Tests\\" + app_; }
    std::string node(const std::string& relative) const {
        return "Program Files\\Kestrova Tests\\" + app_ + "\\" + relative + "\\";
    }
    // A file entry named by web address, below `subfolder` of the install folder.
    void webEntry(const std::string& address, const std::string& subfolder) {
        const std::string n = std::to_string(entries_++);
        pkg_->set("FILES", "PR" + n, address);
        pkg_->set("FILES", "PA" + n, address);
        pkg_->set("FILES", "ON" + n, node((subfolder.empty() ? "" : subfolder + "\\") + address));
        pkg_->set("FILES", "TOTAL", std::to_string(entries_));
    }

    void start(const std::string& exe) {
        ASSERT_TRUE(pkg_->write(exe));
        ASSERT_TRUE(setup_.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));
    }
    // Welcome page, Next: the installation page shows.
    void intoInstallation() {
        wizard_ = waitTop(setup_.pid(), app_ + " - Kestrova", kStart, "#32770");
        ASSERT_NE(wizard_, nullptr);
        ASSERT_TRUE(waitUntil([&] { return pageTitle(wizard_).rfind("Welcome", 0) == 0; }, kStep));
        click(child(wizard_, 3));
        ASSERT_TRUE(waitUntil([&] { return pageTitle(wizard_) == "Copying Files"; }, kStep));
        page_ = shownPage(wizard_);
    }
    std::string pageText(int id) const { return text(child(page_, id)); }
    HWND retryQuestion(DWORD ms) { return waitTop(setup_.pid(), "Kestrova Error", ms, "#32770"); }
    void finish() {
        ASSERT_TRUE(waitUntil([&] { return text(child(wizard_, 1031)) == "Finish"; }, kStart));
        click(child(wizard_, 1031));
        DWORD code = 777;
        EXPECT_TRUE(setup_.waitExit(kStep, &code));
        EXPECT_EQ(code, 0u);
    }
    // The finishing routine ran: the uninstall entry and the application's key.
    void expectFinished() {
        EXPECT_NE(registryValue(HKEY_LOCAL_MACHINE, kUninstallKey + app_, "UninstallString"), "<no key>");
        EXPECT_EQ(registryValue(HKEY_LOCAL_MACHINE, "Software\\Kestrova Tests\\" + app_, "VERSION"), "1.0");
        EXPECT_EQ(readBytes(folder() + "\\app.exe"), "the app");
        EXPECT_TRUE(exists(folder() + "\\install.log"));
    }

    Win32Platform machine_;
    WebServer web_;
    std::string name_, app_;
    std::unique_ptr<TestPackage> pkg_;
    int entries_ = 0;
    Program setup_;
    HWND wizard_ = nullptr, page_ = nullptr;
};

TEST_F(SetupDownloadTest, TwoWebEntriesAreFetchedIntoTheirFoldersTheSecondTwoSecondsAfterTheFirst) {
    app("Fetch Two");
    // The first comes slowly (about 3 s), so its progress lines show.
    const std::string first = noise(48 * 1024, 1), second = "second file\r\n";
    ASSERT_TRUE(web_.put("fetch-two-a.bin", first));
    ASSERT_TRUE(web_.put("fetch-two-b.txt", second));
    const std::string firstUrl = web_.url("/slow/120/fetch-two-a.bin");
    webEntry(firstUrl, "Data");
    webEntry(web_.url("/fetch-two-b.txt"), "");
    start(g_setup);
    intoInstallation();

    const std::string a = folder() + "\\Data\\fetch-two-a.bin", b = folder() + "\\fetch-two-b.txt";
    HWND bar = child(page_, 1011);
    // Everything the page shows while the first file comes, every 50 ms.
    std::vector<std::string> timeLines, rateLines;
    bool downloadLines = false;
    DWORD firstDone = 0, secondSeen = 0;
    int barBetween = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (pageText(1004) == "Downloading files from Internet..." && pageText(1005) == firstUrl) {
                downloadLines = downloadLines || (visible(child(page_, 1024)) && visible(child(page_, 1023)) &&
                                                  pageText(1024) == "Download Progress:");
                const std::string t = pageText(1021), r = pageText(1022);
                if (timeLines.empty() || timeLines.back() != t) timeLines.push_back(t);
                if (rateLines.empty() || rateLines.back() != r) rateLines.push_back(r);
            }
            if (!firstDone && readBytes(a) == first) firstDone = GetTickCount();
            if (firstDone && exists(b)) {
                secondSeen = GetTickCount();
                barBetween = progressPos(bar);
            }
            return secondSeen != 0;
        },
        kStart));
    EXPECT_TRUE(downloadLines);
    ASSERT_FALSE(timeLines.empty());
    EXPECT_EQ(timeLines.front(), "Contacting the server...");
    bool progressShown = false;
    for (const auto& t : timeLines)
        if (t.rfind("Estimated time left: ", 0) == 0 && t.find(" KB of 48.0 KB copied)") != std::string::npos)
            progressShown = true;
    EXPECT_TRUE(progressShown) << ::testing::PrintToString(timeLines);
    bool rateShown = false;
    for (const auto& r : rateLines)
        if (r.rfind("Transfer Rate: ", 0) == 0 && r.size() > 19 && r.compare(r.size() - 4, 4, "/Sec") == 0)
            rateShown = true;
    EXPECT_TRUE(rateShown) << ::testing::PrintToString(rateLines);

    // Noticed by the 3-second poll, then 2 seconds before the next starts.
    const DWORD gap = secondSeen - firstDone;
    EXPECT_GE(gap, 1900u);
    EXPECT_LE(gap, 9000u);
    // Three entries and two downloads: the copy phase leaves the bar at 2,
    // the first download moves it one step.
    EXPECT_EQ(barBetween, 3);
    screenshot("download-two-entries");
    finish();

    EXPECT_EQ(readBytes(a), first);
    EXPECT_EQ(readBytes(b), second);
    expectFinished();
    // Each fetched once, with the program's own name as its user agent.
    const auto ra = web_.requests("/fetch-two-a.bin"), rb = web_.requests("/fetch-two-b.txt");
    ASSERT_EQ(ra.size(), 1u);
    ASSERT_EQ(rb.size(), 1u);
    EXPECT_EQ(ra[0].agent, "setup");
    EXPECT_GE(rb[0].time - ra[0].time, 2.0);
    // Fetched files are no part of the install log.
    const std::string log = readBytes(folder() + "\\install.log");
    EXPECT_EQ(log.find("fetch-two"), std::string::npos) << log;
}

TEST_F(SetupDownloadTest, FailedDownloadsAskAgainNoSkipsAndYesFetchesOnceTheServerHasTheFile) {
    app("Fetch Retry");
    web_.remove("fetch-retry-gone.bin");
    web_.remove("fetch-retry-late.bin");
    // ftp is queued like http and handed to the same worker, which refuses it.
    webEntry("ftp://127.0.0.1:" + std::to_string(web_.port()) + "/fetch-retry-ftp.bin", "Ftp");
    webEntry(web_.url("/fetch-retry-gone.bin"), "Gone");
    webEntry(web_.url("/fetch-retry-late.bin"), "Late");
    start(g_setup);
    intoInstallation();

    // The ftp entry, then the missing file: both answered No.
    for (int i = 0; i < 2; ++i) {
        HWND box = retryQuestion(kStart);
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(messageBoxText(box), "Can't download file.\nTry again ?");
        EXPECT_NE(child(box, IDYES), nullptr);
        ASSERT_NE(child(box, IDNO), nullptr);
        if (i == 1) screenshot("download-retry-question");
        click(child(box, IDNO));
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
    }
    // The third fails too; the file appears before Yes is pressed.
    HWND box = retryQuestion(kStart);
    ASSERT_NE(box, nullptr);
    const std::string late = noise(5000, 7);
    ASSERT_TRUE(web_.put("fetch-retry-late.bin", late));
    click(child(box, IDYES));
    finish();

    EXPECT_FALSE(exists(folder() + "\\Ftp\\fetch-retry-ftp.bin"));
    EXPECT_EQ(readBytes(folder() + "\\Late\\fetch-retry-late.bin"), late);
    expectFinished();
    // The missing file was asked for once: No does not ask again.
    EXPECT_EQ(web_.requests("/fetch-retry-gone.bin").size(), 1u);
    const auto lateRequests = web_.requests("/fetch-retry-late.bin");
    ASSERT_EQ(lateRequests.size(), 2u);
    EXPECT_EQ(lateRequests[0].status, 404);
    EXPECT_EQ(lateRequests[1].status, 200);
}

// A German package: the download's lines with their sizes, rates and times,
// and the question after a failed download, all in German.
TEST_F(SetupDownloadTest, GermanPackageShowsTheDownloadInGerman) {
    app("Fetch Deutsch");
    const std::string bytes = readBytes(g_languages + "\\german.dat");
    ASSERT_FALSE(bytes.empty()) << g_languages;
    pkg_->languageFile(bytes);
    pkg_->set("APPINFO", "Language", "German");
    profile::Document de;
    de.loadText(bytes);
    const auto t = [&](int key) {
        return fromCodePage(language::replaceAppName(de.get("LANGUAGE", std::to_string(key), 1000), app_), 1252);
    };
    const std::string slow = noise(48 * 1024, 5);
    ASSERT_TRUE(web_.put("fetch-de.bin", slow));
    web_.remove("fetch-de-gone.bin");
    webEntry(web_.url("/slow/120/fetch-de.bin"), "");
    webEntry(web_.url("/fetch-de-gone.bin"), "");
    start(g_setup);

    wizard_ = waitTop(setup_.pid(), app_ + " - Kestrova", kStart, "#32770");
    ASSERT_NE(wizard_, nullptr);
    ASSERT_TRUE(waitUntil([&] { return wideText(child(shownPage(wizard_), 1002)) == t(5); }, kStep));
    click(child(wizard_, 3));
    ASSERT_TRUE(waitUntil([&] { return wideText(child(shownPage(wizard_), 1002)) == t(51); }, kStep));
    page_ = shownPage(wizard_);
    EXPECT_EQ(wideText(child(page_, 1003)), t(52));

    std::vector<std::wstring> timeLines, rateLines;
    bool label = false, shot = false;
    HWND box = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (wideText(child(page_, 1004)) == t(55)) {
                label = label || (visible(child(page_, 1024)) && wideText(child(page_, 1024)) == t(53));
                const std::wstring tl = wideText(child(page_, 1021)), r = wideText(child(page_, 1022));
                if (timeLines.empty() || timeLines.back() != tl) timeLines.push_back(tl);
                if (rateLines.empty() || rateLines.back() != r) rateLines.push_back(r);
                if (!shot && tl.rfind(t(68), 0) == 0) {
                    screenshot("language-german-download");
                    shot = true;
                }
            }
            return (box = findTop(setup_.pid(), "Kestrova-Fehler", "#32770")) != nullptr;
        },
        kStart));
    EXPECT_TRUE(label);
    ASSERT_FALSE(timeLines.empty());
    EXPECT_EQ(timeLines.front(), t(54));
    bool progress = false, rate = false;
    for (const auto& l : timeLines)
        progress = progress || (l.rfind(t(68) + L" ", 0) == 0 && l.find(L" KB von 48.0 KB kopiert)") != std::wstring::npos);
    for (const auto& r : rateLines)
        rate = rate || (r.rfind(t(69) + L" ", 0) == 0 && r.size() > 2 && r.compare(r.size() - 2, 2, L"/s") == 0);
    EXPECT_TRUE(progress) << timeLines.size() << " time lines";
    EXPECT_TRUE(rate) << rateLines.size() << " rate lines";

    // The missing file: the question in German, answered No.
    EXPECT_EQ(wideText(GetDlgItem(box, 0xFFFF)), t(80) + L"\n" + t(81));
    ASSERT_NE(child(box, IDNO), nullptr);
    // Painted before the picture is taken (the box has only just come up).
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    screenshot("language-german-retry");
    click(child(box, IDNO));
    ASSERT_TRUE(waitUntil([&] { return wideText(child(wizard_, 1031)) == t(57); }, kStart));
    click(child(wizard_, 1031));
    EXPECT_TRUE(setup_.waitExit(kStep));
    EXPECT_EQ(readBytes(folder() + "\\fetch-de.bin"), slow);
}

TEST_F(SetupDownloadTest, PreviewFetchesNothing) {
    app("Fetch Preview");
    pkg_->set("APPINFO", "Preview", "YES");
    ASSERT_TRUE(web_.put("fetch-preview.bin", "not wanted"));
    webEntry(web_.url("/fetch-preview.bin"), "");
    start(g_setup);
    intoInstallation();
    ASSERT_TRUE(waitUntil([&] { return text(child(wizard_, 1031)) == "Finish"; }, kStart));
    click(child(wizard_, 1031));
    EXPECT_TRUE(setup_.waitExit(kStep));
    EXPECT_TRUE(web_.requests("/fetch-preview.bin").empty());
    EXPECT_FALSE(exists(folder() + "\\fetch-preview.bin"));
}

// hushrun.exe: no windows, no questions; a failed entry is skipped and the
// exit code says so.
TEST_F(SetupDownloadTest, SilentEngineFetchesWhatItCanAndSaysWhenOneFailed) {
    app("Fetch Silent");
    const std::string got = noise(70 * 1024, 3);
    ASSERT_TRUE(web_.put("fetch-silent.bin", got));
    web_.remove("fetch-silent-gone.bin");
    webEntry(web_.url("/fetch-silent-gone.bin"), "");
    webEntry(web_.url("/fetch-silent.bin"), "Data\\Deep");
    start(g_hushrun);
    DWORD code = 777;
    ASSERT_TRUE(setup_.waitExit(kStart, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(readBytes(folder() + "\\Data\\Deep\\fetch-silent.bin"), got);
    expectFinished();
    const auto r = web_.requests("/fetch-silent.bin");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].agent, "setup");  // the package's copy of the engine is setup.exe

    // Everything there: exit code 0.
    ASSERT_TRUE(web_.put("fetch-silent-gone.bin", "here now"));
    Program again;
    ASSERT_TRUE(again.start(pkg_->folder() + "\\setup.exe", pkg_->folder()));
    ASSERT_TRUE(again.waitExit(kStart, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(readBytes(folder() + "\\fetch-silent-gone.bin"), "here now");
}

// A connection that closes before the announced length is a failed
// download, not a complete one: the silent engine says so by its exit code,
// the wizard asks whether to try again.
TEST_F(SetupDownloadTest, ADownloadCutShortCountsAsFailed) {
    app("Fetch Cut");
    const std::string whole = noise(100000, 5);
    ASSERT_TRUE(web_.put("fetch-cut.bin", whole));
    webEntry(web_.url("/cut/3072/fetch-cut.bin"), "");
    start(g_hushrun);
    DWORD code = 777;
    ASSERT_TRUE(setup_.waitExit(kStart, &code));
    EXPECT_EQ(code, 5u);
    ASSERT_EQ(web_.requests("/cut/3072/fetch-cut.bin").size(), 1u);

    pkg_->set("FILES", "PA1", web_.url("/cut/4096/fetch-cut.bin"));
    pkg_->set("FILES", "PR1", web_.url("/cut/4096/fetch-cut.bin"));
    start(g_setup);
    intoInstallation();
    HWND box = retryQuestion(kStart);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Can't download file.\nTry again ?");
    screenshot("download-cut-short-retry");
    click(child(box, IDNO));
    finish();
}

}  // namespace
}  // namespace kv::e2e
