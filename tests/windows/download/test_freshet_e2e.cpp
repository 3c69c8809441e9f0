// freshet.exe started as a user starts it, in an install folder holding
// data.tag, against the fixture's web server: its window, the version
// check's outcomes, the offered patch downloaded (with a retry), verified and
// started, or refused when nothing vouches for it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "tests/windows/download/web.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"
#include "updater/sha256.h"

namespace kv::e2e {
namespace {

// Milliseconds allowed for a single step, not for a whole test.
const DWORD kStep = 20000;
// Goes into data.tag and also forms the registry path Software\<company>\<application>, so the
// version key written by the tests must use this same text.
const char kCompany[] = "Kestrova Tests";

std::string tempFolder() {
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, buf);
    // On success GetTempPathA returns the length without the terminator; a larger value means the
    // buffer was too small, and 0 means failure. Both give an empty string. A good path ends in a
    // backslash, so callers append names directly.
    return std::string(buf, n < MAX_PATH ? n : 0);
}

int progressPos(HWND bar) {
    DWORD_PTR pos = 0;
    // The bar belongs to another process, so the query gives up after five seconds or when that
    // window hangs; the position then stays 0.
    SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &pos);
    return static_cast<int>(pos);
}

// Starts a program with exactly this command line (the builder starts the
// update client with a data file's quoted path and no program name).
bool startExact(const std::string& exe, const std::string& commandLine, const std::string& folder,
                PROCESS_INFORMATION& pi) {
    // On success the caller owns the process and thread handles in `pi` and has to close both.
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return createProcess(exe.c_str(), commandLine, folder.c_str(), 0, false, si, pi);
}

// Runs one freshet.exe at a time in a folder named after the test. project() comes first, because
// installed(), publish() and the patch helpers use the names it stores; then start() launches the
// program and fills dialog_, which item() and expectOutcome() read. A test may call project() and
// start() again for a further run.
class FreshetTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&machine_);
        std::string why;
        ASSERT_TRUE(web_.attach(why)) << why;
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA("C:\\kvfresh", nullptr);
        folder_ = "C:\\kvfresh\\" + name_;
        // Clears what an earlier run left. CreateDirectoryA fails on an existing folder, so a
        // leftover that could not be removed stops the test here.
        removeTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    }
    void TearDown() override {
        // Taken before the program is killed, while its window is still on the screen.
        if (HasFailure()) screenshot("freshet-" + name_ + "-failed");
        program_.kill();
        // If project() never ran, app_ is empty and the path would stop at the company's key
        // instead of naming one application.
        if (!app_.empty()) SHDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string("Software\\") + kCompany + "\\" + app_).c_str());
    }

    // data.tag of an application whose files sit on the server under `stem`.
    void project(const std::string& app, const std::string& stem, const std::string& patchHash,
                 const std::string& versionUrl = "") {
        app_ = app;
        stem_ = stem;
        // The stem keeps the server files of different tests apart: "fresh-offer" gives
        // "fresh-offer-version.txt" and "fresh-offer-patch.exe".
        patchName_ = stem + "-patch.exe";
        profile::Document d;
        d.set("APPINFO", "1", app);
        d.set("APPINFO", "3", "1.0");
        d.set("APPINFO", "4", kCompany);
        d.set("FRESHET", "1", "YES");
        d.set("FRESHET", "2", versionUrl.empty() ? web_.url("/" + stem + "-version.txt") : versionUrl);
        // The pause is part of the address, but the server's request log lists the patch under its
        // plain name, as the request checks rely on.
        d.set("FRESHET", "3", web_.url("/slow/" + std::to_string(patchPause()) + "/" + patchName_));
        // Without a hash the entry is left out altogether, so data.tag publishes no checksum.
        if (!patchHash.empty()) d.set("FRESHET", "4", patchHash);
        ASSERT_TRUE(d.save(folder_ + "\\data.tag"));
        // Each run downloads into a new folder of its own: earlier ones go.
        for (const auto& f : patchFolders()) removeTree(f);
    }
    // The folders freshet made for its patches in the temporary folder.
    static std::vector<std::string> patchFolders() {
        std::vector<std::string> out;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((tempFolder() + "freshet-*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return out;
        do {
            // The search returns bare names, so the temporary folder is put in front again. Plain
            // files that match the pattern are skipped.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out.push_back(tempFolder() + fd.cFileName);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return out;
    }
    // Where this run's patch was downloaded (empty before the download).
    std::string patchPath() const {
        const auto folders = patchFolders();
        // Only a single folder identifies this run's download; with none or several the path is
        // empty. That is why project() removes the folders of earlier runs.
        return folders.size() == 1 ? folders[0] + "\\" + patchName_ : std::string();
    }
    // The installed version; empty: no key at all.
    void installed(const std::string& version) {
        const std::string key = std::string("Software\\") + kCompany + "\\" + app_;
        // Deleting the key first keeps the version of an earlier case from showing through, above
        // all when the new one is empty and no key may exist.
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
        if (version.empty()) return;
        HKEY h;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value includes the terminating null, hence the added one.
        RegSetValueExA(h, "VERSION", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                       static_cast<DWORD>(version.size() + 1));
        RegCloseKey(h);
    }
    void publish(const std::string& version) { ASSERT_TRUE(web_.put(stem_ + "-version.txt", version)); }
    // The patch: a program that leaves "<its path>.txt" behind when it runs.
    static std::string patchBytes() { return readBytes(g_marker); }
    // About three seconds for the whole patch, in pieces of 2 KB.
    static int patchPause() {
        // A patch of 102400 bytes makes 51 pieces; 3000 / 51 is 58, plus 1 gives 59 ms each, about
        // 3 s in all. The first added one avoids a division by zero for an empty file, the second
        // keeps the pause at 1 ms or more for a large one.
        const size_t pieces = patchBytes().size() / 2048 + 1;
        return static_cast<int>(3000 / pieces) + 1;
    }
    // Without a patch the result is a placeholder and not ".txt", so that checking for the marker
    // file simply finds nothing.
    std::string marker() const { return patchPath().empty() ? std::string("<no patch>") : patchPath() + ".txt"; }

    void start() {
        ASSERT_TRUE(program_.start(g_freshet, folder_));
        // Control 1004, the status line, tells the program's dialog from its message boxes. The
        // condition also stores the handle for the other helpers.
        ASSERT_TRUE(waitUntil([&] { return (dialog_ = findDialogWith(program_.pid(), 1004)) != nullptr; }, kStep));
    }
    std::string item(int id) const { return text(child(dialog_, id)); }
    // The outcome texts, then Ok ends the program.
    void expectOutcome(const std::string& message) {
        // The button reads "Cancel" while work is going on and "Ok" once it has ended, so the
        // final texts are read only after the change.
        EXPECT_TRUE(waitUntil([&] { return item(2) == "Ok"; }, kStep));
        EXPECT_EQ(item(1004), message);
        EXPECT_EQ(item(1002), "Process Complete.");
        EXPECT_FALSE(visible(child(dialog_, 1003)));
        click(child(dialog_, 2));
        // A value the program is not expected to return, so an exit code that was never filled in
        // fails the check for 0.
        DWORD code = 777;
        EXPECT_TRUE(program_.waitExit(kStep, &code));
        EXPECT_EQ(code, 0u);
    }
    void answer(HWND box, int button) {
        ASSERT_NE(box, nullptr);
        ASSERT_NE(child(box, button), nullptr);
        click(child(box, button));
        // Several boxes share the title "freshet". Waiting until this one is gone keeps the next
        // waitMessageBox from finding it again.
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
    }

    Win32Platform machine_;
    WebServer web_;
    std::string name_, folder_, app_, stem_, patchName_;
    Program program_;
    HWND dialog_ = nullptr;
};

// Every control at its place: the template's dialog units, scaled by the
// client area, which is the template's 320 x 143 units.
void expectLayout(HWND dialog) {
    struct Place {
        int id;
        const char* cls;
        int x, y, w, h;
    };
    const Place places[] = {
        {1000, "Static", 0, 0, 319, 41},           {1001, "Static", 21, 10, 171, 8},
        {1002, "Static", 33, 22, 172, 8},          {1003, "Static", 262, 0, 58, 40},
        {1004, "Static", 7, 63, 307, 8},           {1005, "msctls_progress32", 38, 80, 255, 14},
        {1006, "Static", 38, 96, 253, 8},          {1007, "Static", 38, 105, 253, 8},
        {2, "Button", 267, 127, 50, 14},
    };
    RECT client;
    GetClientRect(dialog, &client);
    // Pixels per dialog unit. With a client area of 640 x 286 both factors are 2, so the progress
    // bar at 38, 80 is expected at pixel 76, 160, give or take 2.
    const double sx = client.right / 320.0, sy = client.bottom / 143.0;
    for (const Place& p : places) {
        HWND c = GetDlgItem(dialog, p.id);
        ASSERT_NE(c, nullptr) << p.id;
        EXPECT_EQ(className(c), p.cls) << p.id;
        RECT r;
        GetWindowRect(c, &r);
        // Converts from screen to client coordinates; the count of 2 treats the rectangle as its
        // two corner points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_NEAR(r.left, p.x * sx, 2.0) << p.id;
        EXPECT_NEAR(r.top, p.y * sy, 2.0) << p.id;
        EXPECT_NEAR(r.right - r.left, p.w * sx, 2.0) << p.id;
        EXPECT_NEAR(r.bottom - r.top, p.h * sy, 2.0) << p.id;
    }
    // The group box around the lower area.
    bool group = false;
    // The group box is looked up by class and style instead of by an id. The low four bits of a
    // button's style hold its type. Should there be several group boxes, the last one decides.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (className(c) != "Button" || (GetWindowLongA(c, GWL_STYLE) & 0xF) != BS_GROUPBOX) continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        group = std::abs(r.left - 2 * sx) <= 2 && std::abs(r.top - 43 * sy) <= 2 &&
                std::abs(r.right - r.left - 317 * sx) <= 2 && std::abs(r.bottom - r.top - 78 * sy) <= 2;
    }
    EXPECT_TRUE(group);
    // Both directions must be scaled alike: a client height of 286 calls for a width of 640,
    // within 3 pixels.
    EXPECT_NEAR(client.right, 320 * (client.bottom / 143.0), 3.0);
}

// Walks the whole successful path: offer, failed download, retry, checksum, request to close the
// application, start of the patch and the program's own exit. The server's log then confirms which
// requests were made.
TEST_F(FreshetTest, OfferedPatchIsDownloadedAfterARetryCheckedAndStarted) {
    project("Fresh App", "fresh-offer", Sha256::hex(patchBytes()));
    installed("1.0");
    // The line end belongs to the published file and must not disturb the comparison with 1.0.
    publish("1.5\r\n");
    // Makes the first download fail with a 404, which brings up the retry question.
    web_.remove(patchName_);
    start();

    // The window as it opens; the question comes from the check while it shows.
    EXPECT_EQ(text(dialog_), "Corvantis Freshet");
    HWND offer = waitMessageBox(program_.pid(), "freshet", kStep);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(messageBoxText(offer), "There are a new version available! You would like to download now ?");
    EXPECT_EQ(item(1001), "Fresh App");
    EXPECT_EQ(item(1002), "Verifying for new software updates...");
    EXPECT_EQ(item(1004), "Please wait, contacting server...");
    EXPECT_EQ(item(2), "Cancel");
    EXPECT_TRUE(visible(child(dialog_, 1003)));
    EXPECT_FALSE(visible(child(dialog_, 1005)));
    expectLayout(dialog_);
    screenshot("freshet-offer");
    answer(offer, IDYES);

    // The patch is not on the server yet.
    HWND retry = waitMessageBox(program_.pid(), "Corvantis Freshet", kStep);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(messageBoxText(retry), "Can't download file.\nTry again ?");
    EXPECT_EQ(item(1004), "Download Progress:");
    EXPECT_EQ(item(1002), "Please wait, Downloading Patch...");
    EXPECT_TRUE(visible(child(dialog_, 1005)));
    EXPECT_FALSE(visible(child(dialog_, 1003)));
    // The patch has to be on the server before the answer, because "Yes" starts the second
    // download.
    ASSERT_TRUE(web_.put(patchName_, patchBytes()));
    answer(retry, IDYES);

    // Progress while it comes; the question after it, with nothing started yet.
    std::string timeLeft, rate;
    int position = 0;
    HWND close = nullptr;
    // The texts and the bar change while the patch arrives, so each poll keeps the latest matching
    // text and the highest position. The box is looked for with a wait of 0 to keep the polling
    // going until the closing question ends it.
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string t = item(1006), r = item(1007);
            if (t.rfind("Estimated time left: ", 0) == 0) timeLeft = t;
            if (r.rfind("Transfer Rate: ", 0) == 0) rate = r;
            position = std::max(position, progressPos(child(dialog_, 1005)));
            close = waitMessageBox(program_.pid(), "freshet", 0);
            return close != nullptr;
        },
        kStep));
    EXPECT_NE(timeLeft.find(" copied)"), std::string::npos) << timeLeft;
    EXPECT_EQ(rate.compare(rate.size() - 4, 4, "/Sec"), 0) << rate;
    EXPECT_GT(position, 0);
    EXPECT_EQ(messageBoxText(close), "Please close Fresh App to install patch...");
    EXPECT_EQ(readBytes(patchPath()), patchBytes());
    // Gives a patch started too early time to leave its marker.
    Sleep(500);
    EXPECT_FALSE(exists(marker())) << "the patch ran before the question was answered";
    answer(close, IDOK);

    EXPECT_TRUE(waitUntil([&] { return IsIconic(dialog_) != FALSE; }, kStep));
    // The patch creates its marker before it writes it: wait for the content.
    EXPECT_TRUE(waitUntil([&] { return readBytes(marker()).find(patchName_) != std::string::npos; }, kStep))
        << readBytes(marker());
    // Three seconds later the program ends by itself.
    DWORD code = 777;
    EXPECT_TRUE(program_.waitExit(kStep, &code));
    EXPECT_EQ(code, 0u);

    const auto version = web_.requests("/fresh-offer-version.txt");
    // The version is fetched once even though the download is retried. The two kinds of request
    // also name different agents.
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].agent, "Talmund");
    const auto patch = web_.requests("/" + patchName_);
    ASSERT_EQ(patch.size(), 2u);
    EXPECT_EQ(patch[0].status, 404);
    EXPECT_EQ(patch[1].status, 200);
    EXPECT_EQ(patch[1].agent, "freshet");
}

TEST_F(FreshetTest, PatchThatNothingVouchesForIsNotStarted) {
    struct Case {
        const char* hash;
        const char* message;
    };
    // The two cases lead to different refusals: a checksum that does not match, and no checksum at
    // all, since project() omits the entry for an empty hash.
    const Case cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "The downloaded patch does not match the checksum published for it; it may be damaged or altered.\n"
         "The patch was not started."},
        {"",
         "The downloaded patch could not be verified: it has no valid digital signature and no checksum is "
         "published for it.\nThe patch was not started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hash);
        project("Fresh Refused", "fresh-refused", c.hash);
        installed("2.9");
        publish("3");
        ASSERT_TRUE(web_.put(patchName_, patchBytes()));
        start();
        answer(waitMessageBox(program_.pid(), "freshet", kStep), IDYES);
        // answer() has already waited for the offer to close, so the next box with this title is
        // the refusal.
        HWND refused = waitMessageBox(program_.pid(), "freshet", kStep);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(messageBoxText(refused), c.message);
        EXPECT_EQ(readBytes(patchPath()), patchBytes());
        screenshot("freshet-refused");
        answer(refused, IDOK);
        // Nothing started, the window stays until Ok.
        Sleep(3500);
        // The pause is longer than the three seconds after which the program ends once it has
        // started a patch, so a program still running and not minimized shows that it took the
        // other path.
        EXPECT_FALSE(exists(marker()));
        EXPECT_TRUE(program_.running());
        EXPECT_FALSE(IsIconic(dialog_));
        expectOutcome("Click Ok button to exit.");
        EXPECT_FALSE(exists(marker()));
    }
}

TEST_F(FreshetTest, OutcomesWithoutAPatch) {
    struct Case {
        const char* what;
        const char* installed;
        const char* published;  // nullptr: the version address does not answer
        int offerAnswer;        // 0: no offer expected
        const char* message;
    };
    // Versions compare as decimal numbers: 2.10 is 2.1 and so lower than 2.9, and the first ten
    // bytes of 1.50000000009 are 1.50000000, equal to 1.5. With no version installed, even 0.5 is
    // offered.
    const Case cases[] = {
        {"equal versions", "1.5", "1.5", 0, "There are no updates."},
        {"2.10 reads as 2.1, below 2.9", "2.9", "2.10", 0, "There are no updates."},
        {"only the first ten bytes count", "1.5", "1.50000000009", 0, "There are no updates."},
        {"an empty version file", "1.0", "", 0, "Update file not found, please contact support."},
        {"the offer declined", "", "0.5", IDNO, "Click Ok button to exit."},
        {"no server", "1.0", nullptr, 0, "Click Ok button to exit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty address makes project() use the fixture's own; the last case passes one that
        // does not answer.
        project("Fresh Outcome", "fresh-outcome", "", c.published ? "" : "http://127.0.0.1:1/version.txt");
        installed(c.installed);
        if (c.published) publish(c.published);
        start();
        if (c.offerAnswer) answer(waitMessageBox(program_.pid(), "freshet", kStep), c.offerAnswer);
        if (!c.published) {
            HWND box = waitMessageBox(program_.pid(), "freshet", kStep);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(messageBoxText(box), "Can't connect, check your connection and try later...");
            answer(box, IDOK);
        }
        expectOutcome(c.message);
        if (c.offerAnswer == 0) EXPECT_EQ(waitMessageBox(program_.pid(), "freshet", 0), nullptr);
    }
    // The cases share one stem, so this single check covers them all: neither a declined offer nor
    // a missing one fetches the patch.
    EXPECT_TRUE(web_.requests("/fresh-outcome-patch.exe").empty());
}

TEST_F(FreshetTest, DeclinedRetryShowsTheEndedTexts) {
    project("Fresh Declined", "fresh-declined", Sha256::hex(patchBytes()));
    installed("1.0");
    publish("2");
    web_.remove(patchName_);
    start();
    answer(waitMessageBox(program_.pid(), "freshet", kStep), IDYES);
    HWND retry = waitMessageBox(program_.pid(), "Corvantis Freshet", kStep);
    ASSERT_NE(retry, nullptr);
    answer(retry, IDNO);
    expectOutcome("Click Ok button to exit.");
    // The one request is the download that failed; declining the retry must not send another.
    EXPECT_EQ(web_.requests("/" + patchName_).size(), 1u);
}

TEST_F(FreshetTest, ClosingEndsTheProgramAtOnceWhileTheCheckOrTheDownloadRuns) {
    // The version file answers only after 20 s: Esc ends the program meanwhile.
    project("Fresh Closed", "fresh-closed", Sha256::hex(patchBytes()), web_.url("/hang/20000/fresh-closed-version.txt"));
    installed("1.0");
    publish("2");
    ASSERT_TRUE(web_.put(patchName_, patchBytes()));
    start();
    Sleep(1500);
    // After 1.5 s the version request is still held by the server, so Esc arrives in the middle of
    // the check.
    EXPECT_EQ(item(1004), "Please wait, contacting server...");
    pressKey(dialog_, VK_ESCAPE);
    DWORD code = 777;
    // The limit is far below the roughly 18 s the server still holds its answer, so a program that
    // waited for it would fail here.
    EXPECT_TRUE(program_.waitExit(3000, &code));
    EXPECT_EQ(code, 0u);

    // Cancel while the patch comes: no question, nothing started.
    project("Fresh Closed", "fresh-closed", Sha256::hex(patchBytes()));
    start();
    answer(waitMessageBox(program_.pid(), "freshet", kStep), IDYES);
    // The visible progress bar shows that the download has begun. The slowed patch takes about 3
    // s, which leaves time to cancel it half-way.
    ASSERT_TRUE(waitUntil([&] { return visible(child(dialog_, 1005)); }, kStep));
    click(child(dialog_, 2));
    EXPECT_TRUE(program_.waitExit(3000, &code));
    EXPECT_EQ(code, 0u);
    Sleep(4000);
    // The 4 s pause exceeds the time the whole patch needs, so a download that had carried on
    // could have finished and started it by now.
    EXPECT_FALSE(exists(marker()));
}

TEST_F(FreshetTest, DataFileFromTheCommandLineOrNone) {
    project("Fresh Elsewhere", "fresh-elsewhere", "");
    // Equal versions lead straight to "There are no updates." without a question to answer.
    installed("4.0");
    publish("4.0");
    // This folder has no data.tag, so the application's name can only reach the window through the
    // path on the command line.
    const std::string other = folder_ + "\\other";
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));

    // As the builder starts it: no data.tag where it runs, the file's quoted path as the whole command line.
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(startExact(g_freshet, "\"" + folder_ + "\\data.tag\"", other, pi));
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Waits for the final text and not just for the window, so the check is over before
            // the button is clicked. Windows without control 1004 are passed over.
            for (HWND h : topWindows(pi.dwProcessId))
                if (GetDlgItem(h, 1004) && text(GetDlgItem(h, 1004)) == "There are no updates.") dialog = h;
            return dialog != nullptr;
        },
        kStep));
    EXPECT_EQ(text(GetDlgItem(dialog, 1001)), "Fresh Elsewhere");
    click(GetDlgItem(dialog, 2));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, kStep), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // From a shortcut in a folder without data.tag: the first word is the
    // program's own path, every setting reads empty, nothing can be reached.
    ASSERT_TRUE(program_.start(g_freshet, other));
    // The box is answered before the dialog is looked up. This run bypasses start(), so dialog_
    // must be set here before item() and expectOutcome() can use it.
    HWND unreachable = waitMessageBox(program_.pid(), "freshet", kStep);
    ASSERT_NE(unreachable, nullptr);
    EXPECT_EQ(messageBoxText(unreachable), "Can't connect, check your connection and try later...");
    answer(unreachable, IDOK);
    ASSERT_TRUE(waitUntil([&] { return (dialog_ = findDialogWith(program_.pid(), 1004)) != nullptr; }, kStep));
    EXPECT_EQ(item(1001), "");
    expectOutcome("Click Ok button to exit.");

    // A path that names nothing.
    ASSERT_TRUE(startExact(g_freshet, "\"" + folder_ + "\\missing\\data.tag\"", other, pi));
    // With a path that names no file, the program ends once this box is closed, and there is no
    // outcome to check in the main window.
    HWND box = waitMessageBox(pi.dwProcessId, "freshet", kStep);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Data file not found...");
    click(child(box, IDOK));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, kStep), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
}  // namespace kv::e2e
