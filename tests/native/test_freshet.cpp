// The update client's logic: data file, settings, version check and the
// verification before a patch is started; SHA-256 against known vectors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "common/profile.h"
#include "tests/native/sandbox_fixture.h"
#include "updater/freshet_logic.h"
#include "updater/sha256.h"

using namespace kv;
using namespace kv::freshet;

namespace {

// --- SHA-256 ---------------------------------------------------------------

TEST(Sha256, KnownVectors) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
         "rstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        // lengths around the padding boundary
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256::hex(c.first), c.second) << c.first.size();
}

TEST(Sha256, PiecesOfAnySizeGiveTheSameDigest) {
    const std::string million(1000000, 'a');
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(1000), size_t(4096)}) {
        Sha256 h;
        for (size_t at = 0; at < million.size(); at += piece)
            h.update(million.data() + at, std::min(piece, million.size() - at));
        uint8_t d[32];
        h.finish(d);
        EXPECT_EQ(toHex(d, 32), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0") << piece;
    }
}

// --- start-up --------------------------------------------------------------

TEST(FreshetStartup, DataFileNextToTheFolder) {
    EXPECT_EQ(dataFileInFolder("C:\\"), "C:\\data.tag");
    EXPECT_EQ(dataFileInFolder("C:\\Program Files\\App"), "C:\\Program Files\\App\\data.tag");
}

class FreshetTest : public test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(platform().createFolder("C:\\App"));
        ASSERT_TRUE(platform().createFolder("C:\\Other"));
        ASSERT_TRUE(platform().createFolder("C:\\Temp"));
        sandbox().setTempFolder("C:\\Temp\\");
        ASSERT_TRUE(platform().setCurrentFolder("C:\\App"));
    }
    void writeData(const std::string& path, const std::string& app, const std::string& company) {
        ASSERT_TRUE(profile::write(path, "APPINFO", "1", app));
        ASSERT_TRUE(profile::write(path, "APPINFO", "4", company));
        ASSERT_TRUE(profile::write(path, "FRESHET", "2", "http://updates.example.com/version.txt"));
        ASSERT_TRUE(profile::write(path, "FRESHET", "3", "http://updates.example.com:8080/dl/patch.exe"));
    }
};

TEST_F(FreshetTest, DataFileFromCurrentFolderThenFirstArgument) {
    std::string found;
    EXPECT_FALSE(findDataFile("\"C:\\Other\\data.tag\"", found));

    writeData("C:\\Other\\data.tag", "Other", "");
    ASSERT_TRUE(findDataFile("\"C:\\Other\\data.tag\"", found));
    EXPECT_EQ(found, "C:\\Other\\data.tag");

    writeData("C:\\App\\data.tag", "App", "");
    ASSERT_TRUE(findDataFile("\"C:\\Other\\data.tag\"", found));
    EXPECT_EQ(found, "C:\\App\\data.tag");

    // A folder named by the command line is no data file.
    ASSERT_TRUE(platform().setCurrentFolder("C:\\Temp"));
    EXPECT_FALSE(findDataFile("C:\\Other", found));
}

TEST_F(FreshetTest, SettingsAndInstalledVersion) {
    writeData("C:\\App\\data.tag", "Widget Pro", "Acme");
    ASSERT_TRUE(profile::write("C:\\App\\data.tag", "FRESHET", "4", "ABCDEF"));
    // The setup engine writes VERSION; value names do not depend on case.
    ASSERT_TRUE(platform().regWrite(RegRoot::LocalMachine, "Software\\Acme\\Widget Pro", "VERSION", "1.5"));
    ASSERT_TRUE(platform().regWrite(RegRoot::LocalMachine, "Software\\Widget Pro", "VERSION", "9.0"));

    Settings s;
    ASSERT_TRUE(loadSettings("C:\\App\\freshet.exe", s));
    EXPECT_EQ(s.dataFile, "C:\\App\\data.tag");
    EXPECT_EQ(s.appName, "Widget Pro");
    EXPECT_EQ(s.company, "Acme");
    EXPECT_EQ(s.versionUrl, "http://updates.example.com/version.txt");
    EXPECT_EQ(s.patchUrl, "http://updates.example.com:8080/dl/patch.exe");
    EXPECT_EQ(s.patchHash, "ABCDEF");
    EXPECT_EQ(s.installedVersion, "1.5");
    EXPECT_EQ(s.tempFolder, "C:\\Temp\\");
    EXPECT_EQ(s.patchFileName, "patch.exe");
    EXPECT_EQ(s.patchPath, "C:\\Temp\\patch.exe");

    // Without a company the key is Software\<application>.
    ASSERT_TRUE(profile::write("C:\\App\\data.tag", "APPINFO", "4", ""));
    ASSERT_TRUE(loadSettings("", s));
    EXPECT_EQ(s.installedVersion, "9.0");
    // A missing key reads as empty.
    ASSERT_TRUE(profile::write("C:\\App\\data.tag", "APPINFO", "1", "Gadget"));
    ASSERT_TRUE(loadSettings("", s));
    EXPECT_EQ(s.installedVersion, "");
}

TEST_F(FreshetTest, TemporaryFolderGetsItsBackslashAndLongValuesAreCut) {
    writeData("C:\\App\\data.tag", std::string(150, 'n'), "");
    sandbox().setTempFolder("C:\\Temp");
    Settings s;
    ASSERT_TRUE(loadSettings("", s));
    EXPECT_EQ(s.tempFolder, "C:\\Temp\\");
    EXPECT_EQ(s.appName, std::string(99, 'n'));
}

TEST_F(FreshetTest, WithoutDataFileNothingLoads) {
    Settings s;
    EXPECT_FALSE(loadSettings("\"C:\\App\\missing.tag\"", s));
}

// --- version check ---------------------------------------------------------

TEST(FreshetVersion, ReadAsAtofReadsThem) {
    const std::pair<const char*, double> cases[] = {
        {"2.10", 2.1}, {"2.9", 2.9},   {"1.2.3", 1.2},  {"  3", 3.0},  {"1.5\r\n", 1.5}, {".5", 0.5},
        {"-1", -1.0},  {"+4.25", 4.25}, {"abc", 0.0},   {"", 0.0},     {"<html>", 0.0},  {"7x", 7.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(versionNumber(c.first), c.second) << c.first;
}

class FakeSource : public VersionSource {
public:
    bool ok = true;
    int status = 200;
    std::string text, asked;
    bool fetch(const std::string& url, std::string& out, int& answer) override {
        asked = url;
        out = text;
        answer = status;
        return ok;
    }
};

class FakePrompts : public CheckPrompts {
public:
    bool answer = true;
    int connectShown = 0, offered = 0;
    void cantConnect() override { ++connectShown; }
    bool offerUpdate() override {
        ++offered;
        return answer;
    }
};

TEST(FreshetVersion, CheckStates) {
    struct Case {
        std::string published;
        const char* installed;
        bool yes;
        int state;
        bool offered;
        int status = 200;
    };
    const Case cases[] = {
        {"2.0", "1.9", true, kCheckDownloadWanted, true},
        // an error page is no version file, whatever number it begins with
        {"404 Not Found", "1.0", true, kCheckNoVersionText, false, 404},
        {"503", "1.0", true, kCheckNoVersionText, false, 503},
        {"2.0", "1.0", true, kCheckNoVersionText, false, 302},
        {"2.0", "1.9", false, kCheckEnded, true},
        {"2.10", "2.9", true, kCheckNoUpdate, false},  // numeric: 2.10 is 2.1
        {"1.5", "1.5", true, kCheckNoUpdate, false},
        {"1.5", "1.50", true, kCheckNoUpdate, false},
        {"1.4", "1.5", true, kCheckNoUpdate, false},
        {"", "1.5", true, kCheckNoVersionText, false},
        {"0.1", "", true, kCheckDownloadWanted, true},  // nothing installed counts as 0
        {"<html><body>404", "1.0", true, kCheckNoUpdate, false},
        {"1.0000000009", "1.0", true, kCheckNoUpdate, false},  // only 10 bytes count
        {"1.00000001", "1.0", true, kCheckDownloadWanted, true},
        {std::string("\0" "2.0", 4), "1.0", true, kCheckNoVersionText, false},  // C text ends at NUL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published + " vs " + c.installed);
        Settings s;
        s.versionUrl = "http://h/version.txt";
        s.installedVersion = c.installed;
        FakeSource src;
        src.text = c.published;
        src.status = c.status;
        FakePrompts prompts;
        prompts.answer = c.yes;
        EXPECT_EQ(runVersionCheck(s, src, prompts), c.state);
        EXPECT_EQ(prompts.offered, c.offered ? 1 : 0);
        EXPECT_EQ(prompts.connectShown, 0);
        EXPECT_EQ(src.asked, "http://h/version.txt");
    }
}

TEST(FreshetVersion, NoConnectionSaysSoAndEnds) {
    Settings s;
    FakeSource src;
    src.ok = false;
    FakePrompts prompts;
    EXPECT_EQ(runVersionCheck(s, src, prompts), kCheckEnded);
    EXPECT_EQ(prompts.connectShown, 1);
    EXPECT_EQ(prompts.offered, 0);
}

TEST(FreshetVersion, TimerOneTable) {
    EXPECT_FALSE(timer1Action(kCheckRunning).act);
    Timer1Action a = timer1Action(kCheckDownloadWanted);
    EXPECT_TRUE(a.act);
    EXPECT_TRUE(a.startDownload);
    const std::tuple<int, const char*> outcomes[] = {
        {kCheckEnded, "Click Ok button to exit."},
        {kCheckNoUpdate, "There are no updates."},
        {kCheckNoVersionText, "Update file not found, please contact support."},
    };
    for (const auto& [state, message] : outcomes) {
        a = timer1Action(state);
        EXPECT_TRUE(a.act);
        EXPECT_FALSE(a.startDownload);
        EXPECT_EQ(a.message, message);
        EXPECT_EQ(a.status, "Process Complete.");
    }
    EXPECT_EQ(closeToInstallText("Widget"), "Please close Widget to install patch...");
}

// --- patch verification ----------------------------------------------------

// Signers by path; a path without one carries no valid signature.
class FakeVerifier : public SignatureVerifier {
public:
    std::map<std::string, std::string> signers;
    std::vector<std::string> asked;
    bool signer(const std::string& path, std::string& name) override {
        asked.push_back(path);
        auto it = signers.find(path);
        if (it == signers.end()) return false;
        name = it->second;
        return true;
    }
};

class PatchTest : public FreshetTest {
protected:
    void SetUp() override {
        FreshetTest::SetUp();
        settings.patchFileName = "patch.exe";
        settings.patchPath = "C:\\Temp\\patch.exe";
        writeFile(settings.patchPath, "patch body");
    }
    Settings settings;
    FakeVerifier verifier;
    const std::string rightHash = "cc014a37cdca89757f07192c734e9b9d8725368cae04a33521b338b83ef126df";
};

TEST_F(PatchTest, VerdictTable) {
    std::string upper = rightHash;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string wrong = rightHash;
    wrong[10] = wrong[10] == '0' ? '1' : '0';
    const std::string program = "C:\\Program Files\\Widget\\widget.exe";
    struct Case {
        const char* patchSigner;    // null: no valid signature
        const char* programSigner;  // the installed program's
        const char* publisher;      // [FRESHET] 5
        std::string hash;
        PatchVerdict verdict;
    };
    const Case cases[] = {
        {nullptr, nullptr, "", rightHash, PatchVerdict::HashMatched},
        {nullptr, nullptr, "", upper, PatchVerdict::HashMatched},
        {nullptr, nullptr, "", " " + rightHash + " ", PatchVerdict::HashMatched},
        {nullptr, nullptr, "", wrong, PatchVerdict::HashMismatch},
        {nullptr, nullptr, "", "", PatchVerdict::NotVerifiable},
        {nullptr, nullptr, "", rightHash.substr(1), PatchVerdict::BadPublishedHash},
        {nullptr, nullptr, "", rightHash.substr(0, 63) + "g", PatchVerdict::BadPublishedHash},
        // a published hash decides alone, whoever signed the file
        {"Acme Corp", "Acme Corp", "Acme Corp", wrong, PatchVerdict::HashMismatch},
        {"Acme Corp", nullptr, "Acme Corp", "", PatchVerdict::Signed},
        {"Acme Corp", "Acme Corp", "", "", PatchVerdict::Signed},
        {"Acme Corp", nullptr, "", "", PatchVerdict::UnknownSigner},
        {"Mallory Ltd", "Acme Corp", "Acme Corp", "", PatchVerdict::UnknownSigner},
        {"acme corp", "Acme Corp", "", "", PatchVerdict::UnknownSigner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash + " / " + (c.patchSigner ? c.patchSigner : "unsigned"));
        verifier.signers.clear();
        if (c.patchSigner) verifier.signers[settings.patchPath] = c.patchSigner;
        if (c.programSigner) verifier.signers[program] = c.programSigner;
        settings.installedProgram = program;
        settings.publisher = c.publisher;
        settings.patchHash = c.hash;
        PatchVerdict v = verifyPatch(settings, verifier);
        EXPECT_EQ(v, c.verdict);
        EXPECT_EQ(patchMayStart(v), v == PatchVerdict::Signed || v == PatchVerdict::HashMatched);
        EXPECT_EQ(refusalText(v).empty(), patchMayStart(v));
    }
}

TEST_F(PatchTest, SettingsNameThePublisherAndTheInstalledProgram) {
    writeFile("C:\\App\\data.tag",
              "[APPINFO]\r\n1=Widget\r\n2=C:\\dev\\bin\\widget.exe\r\n[FRESHET]\r\n5=Acme Corp\r\n");
    ASSERT_TRUE(platform().setCurrentFolder("C:\\App"));
    Settings s;
    ASSERT_TRUE(loadSettings("freshet.exe", s));
    EXPECT_EQ(s.publisher, "Acme Corp");
    EXPECT_EQ(s.installedProgram, "C:\\App\\widget.exe");
    // A project written on Linux names the program with slashes.
    writeFile("C:\\App\\data.tag", "[APPINFO]\r\n2=/home/dev/bin/widget.exe\r\n");
    ASSERT_TRUE(loadSettings("freshet.exe", s));
    EXPECT_EQ(s.installedProgram, "C:\\App\\widget.exe");
    writeFile("C:\\App\\data.tag", "[APPINFO]\r\n1=Widget\r\n");
    ASSERT_TRUE(loadSettings("freshet.exe", s));
    EXPECT_EQ(s.installedProgram, "");
}

// The patch goes into a folder of its own that only this user can open, a
// new one for each run.
TEST_F(PatchTest, PatchFolderIsPrivateAndNew) {
    settings.tempFolder = "C:\\Temp\\";
    ASSERT_TRUE(usePrivatePatchFolder(settings));
    const std::string first = settings.tempFolder;
    EXPECT_EQ(first.rfind("C:\\Temp\\freshet-", 0), 0u) << first;
    EXPECT_EQ(settings.patchPath, first + "patch.exe");
    struct stat st;
    ASSERT_EQ(::stat(platform().hostPath(first).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    settings.tempFolder = "C:\\Temp\\";
    ASSERT_TRUE(usePrivatePatchFolder(settings));
    EXPECT_NE(settings.tempFolder, first);
    settings.tempFolder = "C:\\NoSuchFolder\\";
    EXPECT_FALSE(usePrivatePatchFolder(settings));
}

TEST_F(PatchTest, MissingPatchIsUnreadable) {
    settings.patchHash = rightHash;
    ASSERT_TRUE(platform().deleteFile(settings.patchPath));
    EXPECT_EQ(verifyPatch(settings, verifier), PatchVerdict::Unreadable);
    settings.patchFileName = "";
    settings.patchPath = "C:\\Temp\\";
    EXPECT_EQ(verifyPatch(settings, verifier), PatchVerdict::Unreadable);
}

TEST_F(PatchTest, OnlyAVerifiedPatchIsStarted) {
    bool opened = true;
    settings.patchHash = rightHash;
    writeFile(settings.patchPath, "patch body, altered");
    EXPECT_EQ(startPatch(settings, verifier, opened), PatchVerdict::HashMismatch);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(sandbox().launches().empty());
    EXPECT_NE(refusalText(PatchVerdict::HashMismatch).find("not started"), std::string::npos);

    writeFile(settings.patchPath, "patch body");
    EXPECT_EQ(startPatch(settings, verifier, opened), PatchVerdict::HashMatched);
    EXPECT_TRUE(opened);
    ASSERT_EQ(sandbox().launches().size(), 1u);
    EXPECT_EQ(sandbox().launches()[0].what, "open");
    EXPECT_EQ(sandbox().launches()[0].commandLine, "C:\\Temp\\patch.exe");
}

}  // namespace
