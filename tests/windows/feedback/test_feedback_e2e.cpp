// feedback.exe under Wine, started as the builder starts it (the quoted
// path of the suite's data.tag as the whole command line, from another
// folder): what it shows, the mailto: address a mail program receives, the
// saved file when there is no mail program, a refused reply address.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>

#include "platform/win32/win32_platform.h"
#include "tests/windows/wizard/driver.h"
#include "tests/windows/wizard/package.h"

namespace kv::e2e {

// Filled by main() before any test runs, already converted by windowsPath().
std::string g_feedback, g_marker;

namespace {

const DWORD kStep = 15000;
const char kInstall[] = "C:\\kvfeedback\\Corvantis Kestrova";
const char kMailtoKey[] = "Software\\Classes\\mailto";
const int kProduct = 1001, kSystem = 1002, kText = 1003, kEmail = 1004;

// A process started the builder's way: no program name on the command line.
class Started {
public:
    // A test that stops at a failed assertion can leave the program running. The wait of 0 ms only
    // asks whether it has ended, so one that finished by itself is not terminated.
    ~Started() {
        if (process_) {
            if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
            CloseHandle(process_);
        }
    }
    bool start(const std::string& exe, const std::string& commandLine) {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        if (!createProcess(exe.c_str(), commandLine, "C:\\", DETACHED_PROCESS, false, si, pi)) return false;
        CloseHandle(pi.hThread);
        // This object owns the process handle until its destructor; while it is open, Windows does
        // not give the process id to another process.
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        return true;
    }
    DWORD pid() const { return pid_; }
    // False on a timeout and also when nothing was started.
    bool waitExit(DWORD ms) { return process_ && WaitForSingleObject(process_, ms) == WAIT_OBJECT_0; }

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

std::string documentsFolder() {
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path);
    return path;
}

class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&machine_);
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        removeTree(kInstall);
        CreateDirectoryA("C:\\kvfeedback", nullptr);
        // CreateDirectoryA makes one level at a time, so the parent comes first. It may exist from
        // an earlier test, which is why its result is not checked.
        CreateDirectoryA(kInstall, nullptr);
        ASSERT_TRUE(CopyFileA(g_feedback.c_str(), (std::string(kInstall) + "\\feedback.exe").c_str(), FALSE));
        // The tests expect these values back: entries 1 and 3 together as "Corvantis Kestrova
        // 9.8.7", ADDRESS as the recipient.
        ASSERT_TRUE(writeBytes(std::string(kInstall) + "\\data.tag",
                               "[APPINFO]\r\n1=Corvantis Kestrova\r\n3=9.8.7\r\n4=Corvantis\r\n"
                               "[FEEDBACK]\r\nADDRESS=feedback@corvantis.example\r\n"));
        // Nobody's mail program but the test's.
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, kMailtoKey);
        // The user's classes take precedence over the machine's, so an entry left here would hide
        // the one installMailProgram() writes.
        SHDeleteKeyA(HKEY_CURRENT_USER, kMailtoKey);
        // Tests check that no file was saved, or that one has the plain name without an addition,
        // so files from earlier runs must go first.
        for (const std::string& f : savedFiles()) DeleteFileA(f.c_str());
    }
    void TearDown() override {
        // program_ is destroyed with the fixture, after TearDown, so a window still open at the
        // failure is in the picture.
        if (HasFailure()) screenshot(name_ + "-failed");
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, kMailtoKey);
    }

    std::vector<std::string> savedFiles() const {
        std::vector<std::string> out;
        WIN32_FIND_DATAA fd;
        const std::string folder = documentsFolder();
        HANDLE h = FindFirstFileA((folder + "\\Kestrova Feedback*.txt").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return out;
        // FindFirstFileA has already delivered the first match in fd, hence the loop that tests at
        // its end.
        do out.push_back(folder + "\\" + fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return out;
    }

    // A mail program: the marker program, which writes its command line to
    // "<its path>.txt".
    std::string installMailProgram() {
        const std::string mailer = "C:\\kvfeedback\\mailer.exe";
        CopyFileA(g_marker.c_str(), mailer.c_str(), FALSE);
        // With the old record gone, one that appears later was written in this test.
        DeleteFileA((mailer + ".txt").c_str());
        HKEY key;
        const std::string command = std::string(kMailtoKey) + "\\shell\\open\\command";
        // Creates the missing keys on the way too, so kMailtoKey itself can be opened below. An
        // empty return tells the caller that the registration failed.
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, command.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return std::string();
        // The shell puts the address in place of %1; the quotes keep it one argument.
        const std::string value = "\"" + mailer + "\" \"%1\"";
        // The size of a REG_SZ value includes its terminating null, hence size() + 1.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
        HKEY root;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMailtoKey, 0, KEY_ALL_ACCESS, &root) == ERROR_SUCCESS) {
            // The presence of this value marks the class as a URL scheme for the shell; the single
            // byte is the terminating null.
            RegSetValueExA(root, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
            RegCloseKey(root);
        }
        return mailer + ".txt";
    }

    // Starts feedback.exe as the builder does and waits for its window.
    bool open() {
        // The quotes are needed because the folder name contains a blank.
        if (!program_.start(std::string(kInstall) + "\\feedback.exe",
                            "\"" + std::string(kInstall) + "\\data.tag\""))
            return false;
        window_ = waitTop(program_.pid(), "Send Feedback - Corvantis Kestrova", kStep, "#32770");
        return window_ != nullptr;
    }
    // Needs a successful open(), which sets window_.
    void type(const std::string& feedback, const std::string& email) {
        setText(child(window_, kText), feedback);
        setText(child(window_, kEmail), email);
    }

    Win32Platform machine_;
    std::string name_;
    Started program_;
    HWND window_ = nullptr;
};

TEST_F(FeedbackTest, StartedAsTheBuilderStartsItShowsTheSuitesVersion) {
    ASSERT_TRUE(open());
    EXPECT_EQ(text(child(window_, kProduct)), "Corvantis Kestrova 9.8.7");
    // Only the beginning is compared, since the rest depends on the system the test runs on.
    EXPECT_EQ(text(child(window_, kSystem)).rfind("Windows ", 0), 0u) << text(child(window_, kSystem));
    // Send without a text asks for one.
    click(child(window_, IDOK));
    HWND box = waitTop(program_.pid(), "Send Feedback", kStep, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Please write your feedback first.");
    click(child(box, IDOK));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
    type("The builder is pleasant.", "ada@example.org");
    screenshot("feedback-window");
    click(child(window_, IDCANCEL));
    EXPECT_TRUE(program_.waitExit(kStep));
    EXPECT_TRUE(savedFiles().empty());
}

TEST_F(FeedbackTest, SendHandsTheEscapedMessageToTheMailProgram) {
    const std::string record = installMailProgram();
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(open());
    type("50% done & more?\r\nSecond line", "ada@example.org");
    click(child(window_, IDOK));
    // The record appears by a rename, and for a moment after it the renaming
    // handle still holds it: wait until it can be read, not only until it exists.
    std::string line;
    // readBytes() gives "<missing>" for as long as the record cannot be read. The lambda keeps the
    // last text in line for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (line = readBytes(record)) != "<missing>"; }, kStep));
    // In the body "%" becomes %25, "&" %26, "?" %3F and a line break %0D%0A; a bare "&" would
    // start a new mailto field. The text stops after "Windows " because the version follows, so
    // the reply line is looked for separately.
    const std::string url =
        "mailto:feedback@corvantis.example?subject=Feedback%3A%20Corvantis%20Kestrova%209.8.7&body="
        "50%25%20done%20%26%20more%3F%0D%0ASecond%20line%0D%0A%0D%0A--%0D%0AProduct%3A%20Corvantis%20Kestrova%209.8.7"
        "%0D%0ASystem%3A%20Windows%20";
    EXPECT_NE(line.find(url), std::string::npos) << line;
    EXPECT_NE(line.find("%0D%0AReply%20to%3A%20ada%40example.org%0D%0A"), std::string::npos) << line;
    EXPECT_TRUE(program_.waitExit(kStep));
    EXPECT_TRUE(savedFiles().empty());
}

TEST_F(FeedbackTest, WithoutAMailProgramTheMessageIsSavedInTheDocuments) {
    ASSERT_TRUE(open());
    type("No mail here.", "");
    click(child(window_, IDOK));
    HWND box = waitTop(program_.pid(), "Send Feedback", kStep, "#32770");
    ASSERT_NE(box, nullptr);
    // The plain name can be expected because SetUp() deleted earlier files.
    const std::string file = documentsFolder() + "\\Kestrova Feedback.txt";
    EXPECT_EQ(messageBoxText(box), "No mail program is set up on this computer.\n\nYour feedback was saved as:\n" + file +
                                       "\n\nPlease send it to feedback@corvantis.example when you can.");
    screenshot("feedback-saved");
    const std::string saved = readBytes(file);
    EXPECT_EQ(saved.rfind("To: feedback@corvantis.example\r\nSubject: Feedback: Corvantis Kestrova 9.8.7\r\n\r\n"
                          "No mail here.\r\n\r\n--\r\nProduct: Corvantis Kestrova 9.8.7\r\nSystem: Windows ",
                          0),
              0u)
        << saved;
    click(child(box, IDOK));
    EXPECT_TRUE(program_.waitExit(kStep));
    // After an assertion that ends the test early this is not reached; the next SetUp() then
    // removes the file.
    DeleteFileA(file.c_str());
}

TEST_F(FeedbackTest, AMalformedReplyAddressIsRefused) {
    // A mail program is registered so that the missing record shows the refusal, not the lack of a
    // program to receive the message.
    const std::string record = installMailProgram();
    ASSERT_TRUE(open());
    // The brackets and the comma would turn the one reply address into two.
    type("Hello", "ada@example.org>, <eve@x.example");
    click(child(window_, IDOK));
    HWND box = waitTop(program_.pid(), "Send Feedback", kStep, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageBoxText(box), "Please check your e-mail address, or leave it empty.");
    click(child(box, IDOK));
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }, kStep));
    // The refusal leaves the feedback window open, so the address can be corrected.
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_FALSE(exists(record));
    click(child(window_, IDCANCEL));
    EXPECT_TRUE(program_.waitExit(kStep));
}

}  // namespace
}  // namespace kv::e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own options out of argv; arguments not recognised here
    // are ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // 11 is the length of "--feedback=", as 9 is that of "--marker=" below.
        if (a.rfind("--feedback=", 0) == 0) kv::e2e::g_feedback = kv::e2e::windowsPath(a.substr(11));
        if (a.rfind("--marker=", 0) == 0) kv::e2e::g_marker = kv::e2e::windowsPath(a.substr(9));
    }
    if (kv::e2e::g_feedback.empty() || kv::e2e::g_marker.empty()) {
        std::fprintf(stderr, "usage: kv_feedback_e2e --feedback=PATH --marker=PATH [gtest options]\n");
        // Differs from the 1 that RUN_ALL_TESTS returns for failed tests.
        return 2;
    }
    return RUN_ALL_TESTS();
}
