// The package build against a sandbox machine: what lands in the package
// folder, byte for byte, and what the build says on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "builder/package/pipeline.h"
#include "builder/package/single_image.h"
#include "common/cab/cab_reader.h"
#include "common/profile.h"
#include "sandbox_fixture.h"

namespace kv::build {
namespace {

// These paths depend on one another: the output folder is kOutputRoot, then the project's file
// name without its last four characters, then " Setup", so Demo.psi gives C:\Setups\Demo Setup\.
// kOut and kSrc end in a backslash and take a file name directly, while kInstall needs one added.
const char* const kInstall = "C:\\Kestrova";
const char* const kOutputRoot = "C:\\Setups";
const char* const kProject = "C:\\Kestrova\\Demo.psi";
const char* const kOut = "C:\\Setups\\Demo Setup\\";
const char* const kSrc = "C:\\src\\";

struct Message {
    std::string text;
    MessageKind kind;
};

// Stands in for the dialog and keeps what the pipeline reports, in order, for the tests to
// compare. Nothing here is reset between builds, so a test that runs several and counts messages,
// statuses or copy failures clears the list itself before the next run.
class RecordingHost : public BuildHost {
public:
    bool pt = false;
    std::vector<std::string> statuses;
    std::vector<Message> messages;
    std::vector<std::pair<std::string, std::string>> copyFailures;
    std::string completeTitle, completeStatus;
    // Starts at -1, which no real range has, so a build that does not call setRange() cannot pass
    // for one that did. The expected upper bound is ten per source: nine sources give 90.
    int rangeUpper = -1;
    int stepped = 0;

    bool portuguese() const override { return pt; }
    void showStatus(const std::string& t) override { statuses.push_back(t); }
    void showMessage(const std::string& t, MessageKind k) override { messages.push_back({t, k}); }
    void buildComplete(const std::string& title, const std::string& status) override {
        completeTitle = title;
        completeStatus = status;
    }
    void copyFailed(const std::string& s, const std::string& t) override { copyFailures.push_back({s, t}); }
    void setRange(int, int upper) override { rangeUpper = upper; }
    void step(int amount) override { stepped += amount; }
};

using Section = std::vector<std::pair<std::string, std::string>>;

// Each test starts with an install folder holding the four engines, the uninstaller and Demo.lan,
// and with empty output and source folders. One pipeline and one host serve all builds of a test,
// so a second build also checks that begin() clears what the first one left, such as its failure
// and source list.
class PipelineTest : public test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        for (const char* f : {"C:\\Kestrova", "C:\\Setups", "C:\\src", "C:\\src\\one", "C:\\src\\two"})
            ASSERT_TRUE(platform().createFolder(f)) << f;
        for (const char* engine : {"setup.exe", "wrenwide.exe", "wrenlet.exe", "hushrun.exe"})
            writeFile(std::string(kInstall) + "\\" + engine, std::string("ENGINE ") + engine);
        // The pipeline adds unsow.exe after the project's own sources, so without this file a
        // build gets through its checks and then fails in the worker. Demo.lan is matched to the
        // project by base name and becomes language.tag.
        writeFile(std::string(kInstall) + "\\unsow.exe", "MZ uninstaller");
        writeFile(std::string(kInstall) + "\\Demo.lan", "[LANGUAGE]\r\n1=Next >\r\n");
        pipeline_ = std::make_unique<BuildPipeline>(host_);
        pipeline_->setWorkerOutput(nullptr);
        pipeline_->setWorkerThreads(2);
    }

    // A source file under C:\src with the given bytes; returns its path.
    std::string source(const std::string& name, const std::string& bytes) {
        std::string path = kSrc + name;
        writeFile(path, bytes);
        return path;
    }

    // Writes the project: [FILES] from (display name, source) pairs, then the
    // other sections as given.
    void writeProject(const std::vector<std::pair<std::string, std::string>>& files,
                      const std::vector<std::pair<std::string, Section>>& sections = {},
                      const std::string& path = kProject) {
        // The project is written from an empty document, so keys of an earlier project under the
        // same path are gone. Entries are numbered from 0 in PR (display name), PA (source path)
        // and ON (target folder), and TOTAL holds their count.
        profile::Document d;
        for (size_t i = 0; i < files.size(); ++i) {
            d.set("FILES", "PR" + std::to_string(i), files[i].first);
            d.set("FILES", "PA" + std::to_string(i), files[i].second);
            d.set("FILES", "ON" + std::to_string(i), "Program Files\\" + files[i].first + "\\");
        }
        d.set("FILES", "TOTAL", std::to_string(files.size()));
        // These come last so that a test can override a [FILES] key written above.
        for (const auto& s : sections)
            for (const auto& kv : s.second) d.set(s.first, kv.first, kv.second);
        // A failed assertion here ends this helper and not the test, which carries on with the
        // failure recorded and whatever project file is there.
        ASSERT_TRUE(d.save(path));
    }

    BuildOutcome build(const std::string& project = kProject) {
        pipeline_->begin({project, kInstall, kOutputRoot});
        return pipeline_->run();
    }

    std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<DirEntry> entries;
        std::vector<std::string> names;
        // A missing folder answers with a name no package contains, so a comparison with an empty
        // list fails for it. An empty result therefore proves that the folder exists and holds no
        // files; subfolders are left out of the list.
        if (!platform().listFolder(folder, entries)) return {"<no folder>"};
        for (const auto& e : entries)
            if (!e.isDirectory) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Extracts a cabinet set into a fresh folder; returns (name, bytes) sorted by name.
    std::vector<std::pair<std::string, std::string>> extract(const std::string& cabinet) {
        // Each call unpacks into its own numbered folder, so files of an earlier extraction cannot
        // make up for ones missing now. The counter stays readable as extractions_, which lets a
        // test go back to the folder it last unpacked.
        const std::string dest = "C:\\extract" + std::to_string(++extractions_) + "\\";
        EXPECT_TRUE(platform().createFolder(dest));
        // EXPECT is used in place of ASSERT because a fatal assertion returns without a value,
        // which this function cannot do. After an error the list of whatever was unpacked is still
        // returned and compared by the caller.
        EXPECT_EQ(cab::extractCabinetSet(cabinet, dest), cab::CabReadError::None) << cabinet;
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& n : filesIn(dest)) out.push_back({n, readFile(dest + n)});
        return out;
    }

    bool exists(const std::string& path) { return platform().fileExists(path); }

    // The build step by step as the dialog runs it, with `inject` called once
    // every check has passed, just before the compression starts.
    BuildOutcome buildInjecting(const std::function<void()>& inject) {
        pipeline_->begin({kProject, kInstall, kOutputRoot});
        // The steps run in this order and the first that refuses ends the build, having shown its
        // own message. A stop here comes before the first pass, so inject() is not called.
        if (!pipeline_->prepareOutputFolder() || !pipeline_->collectSources() || !pipeline_->checkSplashBitmap())
            return BuildOutcome::Stopped;
        pipeline_->beginFirstPass();
        inject();
        // runPass() works on this thread and returns when the pass is over, so poll() needs no
        // waiting. SplitReady means the first pass is done and a second has to cut it for the
        // media; Finish leads to the copying of the engine and the tags. Running after a pass
        // means that it ended without a result, and is given back as Stopped.
        for (;;) {
            pipeline_->runPass();
            // A cancelled pass leaves the status at running, so poll() could not tell it from one
            // still at work; the flag has to be looked at first. The staging folder is this
            // caller's to discard.
            if (pipeline_->shared().cancel) {
                pipeline_->discardStaging();
                return BuildOutcome::Cancelled;
            }
            switch (pipeline_->poll()) {
                case PollResult::SplitReady: continue;
                case PollResult::Finish: return pipeline_->finish() ? BuildOutcome::Done : BuildOutcome::Failed;
                case PollResult::Failed: return BuildOutcome::Failed;
                case PollResult::Running: return BuildOutcome::Stopped;
            }
        }
    }

    // Every file under `folder` (one level of subfolders) with its bytes.
    std::vector<std::pair<std::string, std::string>> snapshot(const std::string& folder) {
        // The folder passed in has to end in a backslash. Names are kept relative to it, files of
        // a subfolder as KESTROVA\welcome.tag, and anything deeper is passed over. Sorting makes
        // two snapshots comparable whatever order the folder is listed in.
        std::vector<std::pair<std::string, std::string>> out;
        std::vector<DirEntry> entries;
        platform().listFolder(folder, entries);
        for (const auto& e : entries) {
            if (!e.isDirectory) {
                out.push_back({e.name, readFile(folder + e.name)});
                continue;
            }
            for (const auto& f : filesIn(folder + e.name + "\\"))
                out.push_back({e.name + "\\" + f, readFile(folder + e.name + "\\" + f)});
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    RecordingHost host_;
    std::unique_ptr<BuildPipeline> pipeline_;
    int extractions_ = 0;
};

// Random bytes do not compress, so the size of a cabinet follows from the size of its sources. The
// generator's sequence is fixed by the C++ standard, which makes the same seed give the same bytes
// on every run; two sources of one test take different seeds, so a mix-up of the two would show.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// --- step 1 and the nothing-to-build end ---------------------------------------

// A build that one of its checks stops leaves the previous package as it
// was: the output folder is emptied only once every check has passed.
TEST_F(PipelineTest, ABuildThatACheckStopsLeavesThePreviousPackage) {
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup"));
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup\\KESTROVA"));
    const std::vector<std::string> previous = {"data.tag", "file1.CAB", "language.tag", "setup.bmp", "setup.exe"};
    for (const auto& f : previous) writeFile(kOut + f, "previous " + f);
    writeFile(std::string(kOut) + "KESTROVA\\welcome.tag", "previous");
    const std::string a = source("a.txt", "a");

    // All 1,001 entries point at the same existing a.txt, so the count is the one thing wrong with
    // this project. The text is put together by hand, like the other cases, because writeProject()
    // would add a TOTAL even where a case has to lack it.
    std::string many = "[FILES]\r\nTOTAL=1001\r\n";
    for (int i = 0; i < 1001; ++i) {
        const std::string n = std::to_string(i);
        many += "PR" + n + "=a.txt\r\nPA" + n + "=" + a + "\r\nON" + n + "=Program Files\\" + n + "\\a.txt\\\r\n";
    }
    struct Case {
        const char* what;
        std::string project;
        const char* message;  // the start of the message shown
    } cases[] = {
        {"no files", "[FILES]\r\nTOTAL=0\r\n", "Nothing to build!"},
        {"no TOTAL", "[FILES]\r\n", "Nothing to build!"},
        {"missing source", "[FILES]\r\nTOTAL=1\r\nPR0=gone.txt\r\nPA0=C:\\src\\gone.txt\r\n",
         "ERROR: FILE NOT FOUND!"},
        {"missing splash bitmap",
         "[FILES]\r\nTOTAL=1\r\nPR0=a.txt\r\nPA0=" + a + "\r\n[MAINWINDOW]\r\n2=C:\\src\\none.bmp\r\n",
         "Splash Screen not found..."},
        {"1,001 files", many, "Kestrova only support 1000 files. Operation Canceled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host_.messages.clear();
        writeFile(kProject, c.project);
        EXPECT_EQ(build(), BuildOutcome::Stopped);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(host_.messages[0].text.rfind(c.message, 0), 0u) << host_.messages[0].text;
        EXPECT_EQ(filesIn(kOut), previous);
        for (const auto& f : previous) EXPECT_EQ(readFile(kOut + f), "previous " + f);
        EXPECT_EQ(readFile(std::string(kOut) + "KESTROVA\\welcome.tag"), "previous");
    }
    // This is the result of the last case: a project over the limit ends with the same failure
    // kind as one with no files, and the message tells the two apart.
    EXPECT_EQ(pipeline_->failure(), BuildFailure::NothingToBuild);
}

// A build that gets past its checks replaces the files of the previous one;
// subfolders and their files other than KESTROVA's stay.
TEST_F(PipelineTest, ABuildReplacesThePreviousPackageFiles) {
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup"));
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup\\KESTROVA"));
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup\\keep"));
    writeFile(std::string(kOut) + "file2.CAB", "old cabinet");
    writeFile(std::string(kOut) + "setup.exe", "old engine");
    writeFile(std::string(kOut) + "KESTROVA\\welcome.tag", "old");
    writeFile(std::string(kOut) + "keep\\mine.txt", "kept");
    writeProject({{"a.txt", source("a.txt", "a")}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "file1.CAB", "language.tag", "setup.exe"}));
    EXPECT_EQ(readFile(std::string(kOut) + "setup.exe"), "ENGINE setup.exe");
    // filesIn() answers <no folder> for a folder that is gone, so an empty list here says that
    // KESTROVA is still there and its old welcome.tag is not. The keep folder beside it comes
    // through with its file.
    EXPECT_TRUE(filesIn(std::string(kOut) + "KESTROVA\\").empty());
    EXPECT_EQ(readFile(std::string(kOut) + "keep\\mine.txt"), "kept");
}

// The files page's limit is the build's too: 1,000 files build.
TEST_F(PipelineTest, AThousandFilesBuild) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string a = source("a.txt", "a");
    // The limit counts entries and not distinct files, so one source repeated 1,000 times reaches
    // it. unsow.exe does not count towards it, which is why the source list can end up at 1,001
    // without the build being refused.
    for (int i = 0; i < project::kMaxFiles; ++i) files.push_back({"a.txt", a});
    writeProject(files);
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(pipeline_->sources().size(), static_cast<size_t>(project::kMaxFiles) + 1);  // + unsow.exe
}

// --- the main path -------------------------------------------------------------

TEST_F(PipelineTest, PackageHoldsEngineDataLanguageSplashAutorunAndCabinet) {
    const std::string big = randomBytes(100000, 1);  // spans several 32 KiB blocks
    const std::string a = source("one\\app.exe", "MZ application");
    const std::string b = source("two\\data.bin", big);
    const std::string c = source("one\\empty.txt", "");
    const std::string license = source("license.txt", "the license");
    const std::string readme = source("readme.txt", "read me");
    const std::string bmp = source("splash.bmp", "BM splash");
    // With the web addresses and the "+" between real files, an entry wrongly dropped or packed
    // would shift the lists checked below. Of the nine sources the build ends up with, these three
    // have nothing to pack, which leaves six files in the cabinet.
    writeProject({{"app.exe", a},
                  {"http://example.com/extra.zip", "http://example.com/extra.zip"},
                  {"data.bin", b},
                  {"+", "+"},
                  {"ftp://example.com/f.txt", "ftp://example.com/f.txt"},
                  {"empty.txt", c}},
                 {{"DIALOG", {{"DS1", license}, {"DS2", readme}}},
                  {"MAINWINDOW", {{"2", bmp}, {"BITMAP", "1"}}},
                  {"BUILD", {{"1", "Package"}, {"3", "Windows 2000 Style (Default)"}, {"4", "1"}}},
                  {"APPINFO", {{"Preview", "NO"}}}});

    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_TRUE(host_.copyFailures.empty());

    // Web entries and the folder break pass the check and stay in the list;
    // the build appends license, read-me and the uninstaller.
    const std::vector<std::string> expectedSources = {
        a, "http://example.com/extra.zip", b, "+", "ftp://example.com/f.txt", c, license, readme,
        "C:\\Kestrova\\unsow.exe"};
    EXPECT_EQ(pipeline_->sources(), expectedSources);
    EXPECT_EQ(host_.rangeUpper, static_cast<int>(expectedSources.size()) * 10);

    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"autorun.inf", "data.tag", "file1.CAB",
                                                       "language.tag", "setup.bmp", "setup.exe"}));
    EXPECT_EQ(readFile(std::string(kOut) + "setup.exe"), "ENGINE setup.exe");
    EXPECT_EQ(readFile(std::string(kOut) + "data.tag"), readFile(kProject));
    EXPECT_EQ(readFile(std::string(kOut) + "language.tag"), "[LANGUAGE]\r\n1=Next >\r\n");
    EXPECT_EQ(readFile(std::string(kOut) + "setup.bmp"), "BM splash");
    EXPECT_EQ(readFile(std::string(kOut) + "autorun.inf"), "[Autorun]\r\nOPEN=setup.exe\r\n");

    const auto files = extract(std::string(kOut) + "file1.CAB");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"app.exe", "MZ application"}, {"data.bin", big},       {"empty.txt", ""},
        {"license.txt", "the license"}, {"readme.txt", "read me"}, {"unsow.exe", "MZ uninstaller"}};
    EXPECT_EQ(files, expected);

    EXPECT_EQ(host_.statuses,
              (std::vector<std::string>{"Starting Process...", "Validating Data...",
                                        "Checking Splash Screen...", "Compacting Files...",
                                        "Finishing Building..."}));
    EXPECT_EQ(host_.completeTitle, "Build Complete!");
    EXPECT_EQ(host_.completeStatus, "Click Ok to close.");
    EXPECT_EQ(pipeline_->rememberedOutputFolder(), kOut);
    EXPECT_EQ(pipeline_->rememberedSetupPath(), std::string(kOut) + "setup.exe");
    EXPECT_FALSE(pipeline_->closeAtOnce());
}

TEST_F(PipelineTest, PortugueseInterfaceShowsPortugueseTexts) {
    host_.pt = true;
    writeProject({{"a.txt", source("a.txt", "a")}});
    ASSERT_EQ(build(), BuildOutcome::Done);
    // The accented letters are single bytes as in Windows-1252, E7 for c with cedilla and E3 for a
    // with tilde, and not UTF-8. A hex escape in C++ takes in every hex digit that follows; here
    // the letter o after E3 ends it.
    EXPECT_EQ(host_.statuses,
              (std::vector<std::string>{"Iniciando Processo...", "Verificando Arquivos...",
                                        "Verificando Splash Screen...", "Compactando Arquivos...",
                                        "Finalizando Constru\xE7\xE3o..."}));
    EXPECT_EQ(host_.completeTitle, "Instala\xE7\xE3o Completa!");
    EXPECT_EQ(host_.completeStatus, "Clique Ok para fechar.");
}

// --- Finish: the engine by setup style, missing copies, Preview -------------------

TEST_F(PipelineTest, SetupStyleChoosesTheEngineCopiedAsSetupExe) {
    const std::string a = source("a.txt", "a");
    // Three styles name an engine of their own; the other texts here, empty, unknown or different
    // in case, fall back to setup.exe. Whatever engine is chosen lands in the package under the
    // one name setup.exe, which is what autorun.inf opens when no welcome screen is packed.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Windows 2000 Style (Default)", "ENGINE setup.exe"},
        {"Windows 2000 Style - Wrenkit 176kb", "ENGINE wrenwide.exe"},
        {"Kestrova Style - Wrenkit 80kb", "ENGINE wrenlet.exe"},
        {"Silent Install", "ENGINE hushrun.exe"},
        {"", "ENGINE setup.exe"},
        {"silent install", "ENGINE setup.exe"},  // compared exactly
        {"Compact", "ENGINE setup.exe"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE("style '" + row.first + "'");
        writeProject({{"a.txt", a}}, {{"BUILD", {{"3", row.first}}}});
        ASSERT_EQ(build(), BuildOutcome::Done);
        EXPECT_EQ(readFile(std::string(kOut) + "setup.exe"), row.second);
        // No autorun flag: no autorun.inf.
        EXPECT_FALSE(exists(std::string(kOut) + "autorun.inf"));
    }
}

// Both missing files are reported; without its engine the package could not
// install, so there is none, while a package without language.tag installs
// with the engine's built-in English texts.
TEST_F(PipelineTest, MissingEngineEndsTheBuildAndMissingLanguageFileIsLeftOut) {
    platform().deleteFile("C:\\Kestrova\\hushrun.exe");
    platform().deleteFile("C:\\Kestrova\\Demo.lan");
    writeProject({{"a.txt", source("a.txt", "a")}}, {{"BUILD", {{"3", "Silent Install"}}}});
    ASSERT_EQ(build(), BuildOutcome::Failed);
    EXPECT_EQ(pipeline_->failure(), BuildFailure::Incomplete);
    // The engine's copy fails first and the language file is still tried, so one run reports both.
    // The targets are named by their final place in the package folder, although the files are
    // gathered in a staging folder beside it. lastError() speaks of the engine, the one that ends
    // the build.
    EXPECT_EQ(host_.copyFailures,
              (std::vector<std::pair<std::string, std::string>>{
                  {"C:\\Kestrova\\hushrun.exe", std::string(kOut) + "setup.exe"},
                  {"C:\\Kestrova\\Demo.lan", std::string(kOut) + "language.tag"}}));
    EXPECT_EQ(pipeline_->lastError(),
              packageIncompleteMessage("C:\\Kestrova\\hushrun.exe", std::string(kOut) + "setup.exe"));
    EXPECT_EQ(filesIn(kOut), std::vector<std::string>{});

    writeFile("C:\\Kestrova\\hushrun.exe", "ENGINE hushrun.exe");
    host_.copyFailures.clear();
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(host_.copyFailures, (std::vector<std::pair<std::string, std::string>>{
                                      {"C:\\Kestrova\\Demo.lan", std::string(kOut) + "language.tag"}}));
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "file1.CAB", "setup.exe"}));
}

// closeAtOnce() answers to the exact text YES; yes in small letters, NO and an empty value leave
// it false. The flag is read from the project for each build, so the rows after the first also
// show that a true does not stick.
TEST_F(PipelineTest, PreviewFlagClosesAtOnce) {
    const std::string a = source("a.txt", "a");
    for (const auto& row : std::vector<std::pair<std::string, bool>>{
             {"YES", true}, {"NO", false}, {"yes", false}, {"", false}}) {
        SCOPED_TRACE("Preview=" + row.first);
        writeProject({{"a.txt", a}}, {{"APPINFO", {{"Preview", row.first}}}});
        ASSERT_EQ(build(), BuildOutcome::Done);
        EXPECT_EQ(pipeline_->closeAtOnce(), row.second);
        EXPECT_EQ(readFile(std::string(kOut) + "data.tag"), readFile(kProject));
    }
}

// --- step 2: checks ----------------------------------------------------------

TEST_F(PipelineTest, FirstMissingSourceStopsTheBuildWithItsMessage) {
    // Two of the three sources are missing, and one message is expected: the check goes through
    // the entries in order and stops at b.txt, so c.txt is not mentioned. The message gives the
    // display name from PR1 and the path from PA1.
    const std::string a = source("a.txt", "a");
    writeProject({{"a.txt", a},
                  {"b.txt", "C:\\src\\missing\\b.txt"},
                  {"c.txt", "C:\\src\\c.txt"}},
                 {{"BUILD", {{"4", "1"}}}});
    EXPECT_EQ(build(), BuildOutcome::Stopped);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(host_.messages[0].text,
              "ERROR: FILE NOT FOUND!\n\nThe file 'b.txt' was not found by Kestrova.\n"
              "Please verify if the program exists in your directory.\n\n"
              "FileName:b.txt\nPath:C:\\src\\missing\\b.txt\n\n"
              "Go to 'Components and Files', right-click this file, and select 'Delete Item'.\n"
              "Build canceled.");
    EXPECT_EQ(pipeline_->lastError(), host_.messages[0].text);
    EXPECT_TRUE(filesIn(kOut).empty());
}

// A license or read-me that is missing costs a warning and its place in the cabinet, unlike a
// missing project file, which stops the build. The license comes before the read-me in the
// warnings as it does in the source list.
TEST_F(PipelineTest, MissingLicenseAndReadmeWarnAndTheBuildGoesOn) {
    const std::string a = source("a.txt", "a");
    writeProject({{"a.txt", a}},
                 {{"DIALOG", {{"DS1", "C:\\src\\license.txt"}, {"DS2", "C:\\docs\\readme.txt"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done);
    ASSERT_EQ(host_.messages.size(), 2u);
    EXPECT_EQ(host_.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(host_.messages[0].text,
              "License file not found...\n\nIf you want to add the License Agreement, click "
              "'Dialog Boxes' in tree view, then click 'License Agreement'.\nClick browse then "
              "select some .txt file\n\n\nKestrova will continue to build your installation. "
              "Click OK");
    EXPECT_EQ(host_.messages[1].kind, MessageKind::Warning);
    EXPECT_EQ(host_.messages[1].text,
              "Read-me file not found...\n\nIf you want to add the Read-me file, click 'Dialog "
              "Boxes' in tree view, then click 'Readme Information'.\nClick browse then select "
              "some .txt file\n\n\nKestrova will continue to build your installation. Click OK");
    const auto files = extract(std::string(kOut) + "file1.CAB");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "a.txt");
    EXPECT_EQ(files[1].first, "unsow.exe");
}

TEST_F(PipelineTest, WelcomeLeftBitmapIsPackedWhenItExists) {
    const std::string a = source("a.txt", "a");
    const std::string left = source("left.bmp", "BM left");
    writeProject({{"a.txt", a}}, {{"MAINWINDOW", {{"LeftImage", left}}}});
    ASSERT_EQ(build(), BuildOutcome::Done);
    EXPECT_EQ(pipeline_->sources(), (std::vector<std::string>{a, left, "C:\\Kestrova\\unsow.exe"}));
    const auto files = extract(std::string(kOut) + "file1.CAB");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1], std::make_pair(std::string("left.bmp"), std::string("BM left")));

    // A name that leads nowhere is left out without a word.
    writeProject({{"a.txt", a}}, {{"MAINWINDOW", {{"LeftImage", "C:\\src\\gone.bmp"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done);
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(pipeline_->sources(), (std::vector<std::string>{a, "C:\\Kestrova\\unsow.exe"}));
}

// One row of the multimedia splash test. The [SPLASH] keys form two groups: 1 turns on the before
// window, with its picture in 11, sound flag in 5 and sound in 12; 6, 13, 10 and 14 do the same
// for the after window. A row with a message expects the check to refuse; appended is compared
// when message is null.
struct SplashCase {
    const char* name;
    Section splash;
    const char* bitmapMode;  // [MAINWINDOW] BITMAP
    bool player;             // KestrovaMM.exe in the install folder
    const char* message;     // the stopping message, or null
    std::vector<std::string> appended;  // entries after the project's file, before unsow.exe
};

TEST_F(PipelineTest, MultimediaSplashChecks) {
    const std::string a = source("a.txt", "a");
    const std::string pic1 = source("before.gif", "GIF1");
    const std::string snd1 = source("before.wav", "RIFF1");
    const std::string pic2 = source("after.avi", "RIFF2");
    const std::string snd2 = source("after.wav", "RIFF3");
    const std::string player = "C:\\Kestrova\\KestrovaMM.exe";
    // Each failing row has one thing wrong and the rest in place, so the message can be traced to
    // one check. A sound that is ticked with an empty path counts as missing. In the URL row the
    // picture is not looked for on disk, and the whole text goes into the source list, words
    // before the address included.
    const std::vector<SplashCase> cases = {
        {"bitmap mode skips every check", {{"1", "1"}, {"11", "C:\\none.gif"}}, "1", false, nullptr, {}},
        {"no window on", {{"1", "0"}, {"6", "0"}}, "0", false, nullptr, {}},
        {"before picture missing", {{"1", "1"}, {"11", "C:\\none.gif"}}, "0", true,
         kSplashBeforeMissing, {}},
        {"before picture by URL", {{"1", "1"}, {"11", "see http://example.com/a.gif"}}, "0", true,
         nullptr, {"see http://example.com/a.gif", player}},
        {"before sound missing", {{"1", "1"}, {"11", pic1}, {"5", "1"}, {"12", "C:\\none.wav"}}, "",
         true, kSoundBeforeMissing, {}},
        {"after picture missing", {{"6", "1"}, {"13", "C:\\none.avi"}}, "0", true,
         kSplashAfterMissing, {}},
        {"after sound missing", {{"6", "1"}, {"13", pic2}, {"10", "1"}, {"14", ""}}, "0", true,
         kSoundAfterMissing, {}},
        {"player missing", {{"1", "1"}, {"11", pic1}}, "0", false, kPlayerMissing, {}},
        {"both windows with sound", {{"1", "1"}, {"11", pic1}, {"5", "1"}, {"12", snd1},
                                     {"6", "1"}, {"13", pic2}, {"10", "1"}, {"14", snd2}},
         "0", true, nullptr, {pic1, snd1, pic2, snd2, player}},
        {"sound flag off leaves the sound out", {{"6", "1"}, {"13", pic2}, {"10", "0"}, {"14", snd2}},
         "0", true, nullptr, {pic2, player}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.messages.clear();
        if (c.player) writeFile(player, "MZ player");
        else platform().deleteFile(player);
        writeProject({{"a.txt", a}}, {{"SPLASH", c.splash}, {"MAINWINDOW", {{"BITMAP", c.bitmapMode}}}});
        pipeline_->begin({kProject, kInstall, kOutputRoot});
        ASSERT_TRUE(pipeline_->prepareOutputFolder());
        const bool passed = pipeline_->collectSources();
        if (c.message) {
            EXPECT_FALSE(passed);
            ASSERT_EQ(host_.messages.size(), 1u);
            EXPECT_EQ(host_.messages[0].text, c.message);
            EXPECT_EQ(host_.messages[0].kind, MessageKind::Error);
            continue;
        }
        EXPECT_TRUE(passed);
        EXPECT_TRUE(host_.messages.empty());
        std::vector<std::string> expected = {a};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        expected.push_back("C:\\Kestrova\\unsow.exe");
        EXPECT_EQ(pipeline_->sources(), expected);
    }
}

// This bitmap is looked for in checkSplashBitmap(), after the sources were collected, so the last
// status is "Checking Splash Screen..." and not the validation one. The stop still comes before
// compression and leaves the package folder present but empty.
TEST_F(PipelineTest, MissingSplashBitmapStopsTheBuild) {
    writeProject({{"a.txt", source("a.txt", "a")}}, {{"MAINWINDOW", {{"2", "C:\\src\\none.bmp"}}}});
    EXPECT_EQ(build(), BuildOutcome::Stopped);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text,
              "Splash Screen not found...\n\nPlease click 'Main Window' in tree view,\n"
              "Click browse then select some .bmp file\n");
    EXPECT_EQ(host_.statuses.back(), "Checking Splash Screen...");
    EXPECT_TRUE(filesIn(kOut).empty());
}

// --- worker outcomes ---------------------------------------------------------------

TEST_F(PipelineTest, MissingUninstallerFailsTheCompressionWithTheWorkersText) {
    // collectSources() adds the uninstaller to the list without looking for it, so its absence
    // first shows in the worker. That makes the outcome Failed and not Stopped, and since finish()
    // is not reached, neither the engine nor data.tag is copied.
    platform().deleteFile("C:\\Kestrova\\unsow.exe");
    writeProject({{"a.txt", source("a.txt", "a")}});
    EXPECT_EQ(build(), BuildOutcome::Failed);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(host_.messages[0].text,
              "Building error, File not found...\nC:\\Kestrova\\unsow.exe\n"
              "Please verify 'Components and Files'.");
    EXPECT_FALSE(exists(std::string(kOut) + "setup.exe"));
    EXPECT_FALSE(exists(std::string(kOut) + "data.tag"));
}

// cancel() sets a flag that the worker obeys, so a cancel given before the pass leaves it without
// a result. The status stays at kBuildRunning and poll() goes on answering Running: whoever drives
// the build has to look at shared().cancel to know that the pass is over.
TEST_F(PipelineTest, CancelStopsTheWorkerBeforeItsNextEntry) {
    writeProject({{"a.txt", source("a.txt", "a")}});
    pipeline_->begin({kProject, kInstall, kOutputRoot});
    ASSERT_TRUE(pipeline_->prepareOutputFolder());
    ASSERT_TRUE(pipeline_->collectSources());
    ASSERT_TRUE(pipeline_->checkSplashBitmap());
    pipeline_->beginFirstPass();
    pipeline_->cancel();
    EXPECT_EQ(host_.statuses.back(), "Please Wait, Canceling Build...");
    pipeline_->runPass();
    EXPECT_EQ(pipeline_->shared().buildStatus.load(), kBuildRunning);
    EXPECT_EQ(pipeline_->poll(), PollResult::Running);
    EXPECT_FALSE(exists(std::string(kOut) + "setup.exe"));
}

// --- split pass ----------------------------------------------------------------------

TEST(SplitPass, CabinetSizeOfTheMediaSizeText) {
    struct Row {
        const char* type;
        const char* text;
        uint32_t bytes;
    };
    // Under Custom, a text that starts with a number is taken as megabytes of 1,000,000 bytes, so
    // 1.5 gives 1,500,000 and the MB after 650 is ignored. "MB 100" does not start with one and
    // gives 0. 99999 would be 99,999,000,000, past what 32 bits hold, and is cut to 4,294,967,295.
    // The named media in the first three rows have sizes of their own and must be recognised
    // first: 3 1/2'' would otherwise read as 3 megabytes.
    const Row rows[] = {
        {"Custom", "3 1/2'' High Density Floppy (1.44 MB)", 1400000u},
        {"Custom", "Zip Disk (100 MB)", 10000000u},
        {"Custom", "3 1/2'' Super LS-120 Diskette (120 MB)", 12000000u},
        {"Custom", "100", 100000000u},  // megabytes, as the page labels the box
        {"Custom", "1.5", 1500000u},
        {"Custom", "650MB", 650000000u},
        {"Custom", "MB 100", 0u},
        {"Custom", "99999", 0xFFFFFFFFu},  // beyond 32 bits: the largest size
        {"Package", "250000", 250000u},    // outside Custom the text is bytes
    };
    for (const auto& r : rows)
        EXPECT_EQ(splitPassCabinetSize(r.type, r.text), r.bytes) << r.type << " / " << r.text;
}

TEST(SplitPass, OnlyCustomWithASizeSplits) {
    EXPECT_TRUE(mediaTypeSplits("Custom", "100"));
    EXPECT_TRUE(mediaTypeSplits("Custom", "Zip Disk (100 MB)"));
    EXPECT_FALSE(mediaTypeSplits("Custom", ""));
    for (const char* t : {"Package", "Single Image", "CD-ROM", "DVD", "", "custom"})
        EXPECT_FALSE(mediaTypeSplits(t, "650")) << t;
}

TEST_F(PipelineTest, CustomMediaSplitsIntoDiskSizedCabinetsAndDropsIce1) {
    // 2.6 MB that does not compress: three 1 MB disks.
    const std::string a = source("one\\a.bin", randomBytes(1300000, 7));
    const std::string b = source("two\\b.bin", randomBytes(1300000, 8));
    const std::string c = source("c.txt", "small");
    writeProject({{"a.bin", a}, {"b.bin", b}, {"c.txt", c}},
                 {{"BUILD", {{"1", "Custom"}, {"2", "1"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(std::count(host_.statuses.begin(), host_.statuses.end(), "Please Wait, Spliting Files..."), 1);
    EXPECT_EQ(pipeline_->shared().cabinetSize, 1000000u);

    const auto names = filesIn(kOut);
    EXPECT_EQ(names, (std::vector<std::string>{"data.tag", "language.tag", "multi1.CAB", "multi2.CAB",
                                               "multi3.CAB", "setup.exe"}));
    for (const auto& n : names) {
        if (n.compare(0, 5, "multi") != 0) continue;
        uint64_t size = 0;
        ASSERT_TRUE(platform().fileSize(kOut + n, size));
        EXPECT_LE(size, 1000000u) << n;
        EXPECT_GT(size, 250000u) << n;
    }
    // The disks carry ice1.cab, which carries the sources.
    const auto outer = extract(std::string(kOut) + "multi1.CAB");
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(outer[0].first, "ice1.cab");
    writeFile("C:\\ice1.cab", outer[0].second);
    const auto inner = extract("C:\\ice1.cab");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.bin", readFile(a)}, {"b.bin", readFile(b)}, {"c.txt", "small"}, {"unsow.exe", "MZ uninstaller"}};
    EXPECT_EQ(inner, expected);
}

// A package whose first pass is a set of several cabinets (a small first
// cabinet for the test) puts every one of them onto the disks: file1.CAB as
// ice1.cab, the others under the names ice1.cab continues into.
TEST_F(PipelineTest, CustomMediaCarriesEveryCabinetOfALargePackage) {
    // The variable sets the size of a first-pass cabinet to 100,000 bytes, so 270,000 random bytes
    // make three: file1, file2 and file3. The media size 0.2 then gives disks of 200,000, and the
    // three together take two of them.
    sandbox().setEnvironment(kCabinetSizeVariable, "100000");
    const std::string a = source("one\\a.bin", randomBytes(150000, 11));
    const std::string b = source("two\\b.bin", randomBytes(120000, 12));
    const std::string c = source("c.txt", "small");
    writeProject({{"a.bin", a}, {"b.bin", b}, {"c.txt", c}}, {{"BUILD", {{"1", "Custom"}, {"2", "0.2"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "language.tag", "multi1.CAB", "multi2.CAB",
                                                      "setup.exe"}));

    const auto disks = extract(std::string(kOut) + "multi1.CAB");
    std::vector<std::string> names;
    for (const auto& f : disks) names.push_back(f.first);
    ASSERT_EQ(names, (std::vector<std::string>{"file2.CAB", "file3.CAB", "ice1.cab"}));
    // ice1.cab read where the disks were unpacked finds its continuations.
    const std::string unpacked = "C:\\extract" + std::to_string(extractions_) + "\\";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.bin", readFile(a)}, {"b.bin", readFile(b)}, {"c.txt", "small"}, {"unsow.exe", "MZ uninstaller"}};
    // unpacked was worked out before this call raises extractions_, so it still points at the
    // folder of the disks. A copy of ice1.cab taken elsewhere would lack file2.CAB and file3.CAB
    // next to it, and the set would break off.
    EXPECT_EQ(extract(unpacked + "ice1.cab"), expected);
}

TEST_F(PipelineTest, MediaTypesOtherThanCustomDoNotSplit) {
    const std::string a = source("a.txt", "a");
    for (const char* type : {"Package", "CD-ROM", "DVD"}) {
        SCOPED_TRACE(type);
        writeProject({{"a.txt", a}}, {{"BUILD", {{"1", type}, {"2", "3 1/2'' High Density Floppy (1.44 MB)"}}}});
        ASSERT_EQ(build(), BuildOutcome::Done);
        EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "file1.CAB", "language.tag", "setup.exe"}));
    }
}

TEST(CompressMedia, ClearedStoresOnlyForDiscMedia) {
    // Two conditions have to hold for storing: the type is exactly CD-ROM or DVD, and the flag is
    // not "1". An empty flag counts as cleared. For the other types here a cleared flag changes
    // nothing.
    struct Row {
        const char* type;
        const char* flag;
        bool stored;
    } rows[] = {
        {"CD-ROM", "0", true},  {"DVD", "0", true},     {"CD-ROM", "", true},  {"CD-ROM", "1", false},
        {"DVD", "1", false},    {"Package", "0", false}, {"Single Image", "0", false},
        {"Custom", "0", false}, {"", "0", false},        {"cd-rom", "0", false},
    };
    for (const auto& r : rows) EXPECT_EQ(mediaStoresFiles(r.type, r.flag), r.stored) << r.type << " / " << r.flag;
}

// "Compress Media" cleared on a disc stores the files as they are (the
// cabinet format's "none" type), read back alike by our reader and by
// cabextract; ticked, the cabinet is the compressed one byte for byte.
TEST_F(PipelineTest, CompressMediaClearedStoresTheFilesTickedCompressesAsBefore) {
    // 4,000 lines made of 50 different ones come to 131,200 bytes and compress well, while the
    // 70,000 random bytes do not. The compressed cabinet can thus be smaller than the text alone,
    // and a stored one has to exceed 201,200 bytes, the two files together.
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i % 50) + " of a readable text file\r\n";
    const std::string a = source("a.txt", text);
    const std::string b = source("b.bin", randomBytes(70000, 5));
    // Builds the same two files with one media type and flag and returns the cabinet's bytes, so
    // that any difference between results comes from those two keys. The build is checked with
    // EXPECT, as a lambda that returns a string cannot leave through ASSERT.
    const auto cabinetOf = [&](const char* type, const char* flag) {
        writeProject({{"a.txt", a}, {"b.bin", b}}, {{"BUILD", {{"1", type}, {"5", flag}}}});
        EXPECT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
        EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "file1.CAB", "language.tag", "setup.exe"}));
        return readFile(std::string(kOut) + "file1.CAB");
    };
    const std::string compressed = cabinetOf("Package", "1");
    ASSERT_LT(compressed.size(), text.size());
    EXPECT_EQ(cabinetOf("CD-ROM", "1"), compressed);
    EXPECT_EQ(cabinetOf("DVD", "1"), compressed);
    EXPECT_EQ(cabinetOf("Package", "0"), compressed);

    for (const char* type : {"CD-ROM", "DVD"}) {
        SCOPED_TRACE(type);
        const std::string stored = cabinetOf(type, "0");
        EXPECT_GT(stored.size(), text.size() + 70000);
        // The folder's compression type (the word after its data offset and
        // block count) is 0, "none".
        ASSERT_GT(stored.size(), 36u + 8u);
        // A cabinet's fixed header is 36 bytes, and its first folder entry follows directly when
        // there is no reserved area and no neighbouring cabinet. Within that entry four bytes of
        // offset and two of block count come first, so the type sits at 36 + 6 = 42. The size
        // check above keeps substr from throwing on a shorter file.
        EXPECT_EQ(stored.substr(36 + 6, 2), std::string(2, '\0'));
        EXPECT_EQ(extract(std::string(kOut) + "file1.CAB"),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"a.txt", text}, {"b.bin", readFile(b)}, {"unsow.exe", "MZ uninstaller"}}));
        const std::string host = sandbox().hostPath(std::string(kOut) + "file1.CAB");
        // cabextract has to be installed on the machine that runs the tests; without it the shell
        // gives a non-zero status and the check fails. It runs outside the sandbox, hence the host
        // path, and -t tests the archive without unpacking it.
        EXPECT_EQ(std::system(("cabextract -q -t '" + host + "' >/dev/null 2>&1").c_str()), 0);
    }
}

// --- Include Glimwright ---------------------------------------------------------------

// The package carries the welcome player and project, and autorun.inf opens
// the player instead of setup.exe; on discs they go onto disc 1.
TEST_F(PipelineTest, IncludeGlimwrightPacksTheWelcomeScreenAndAutorunOpensIt) {
    writeFile(std::string(kInstall) + "\\welcome.exe", "MZ welcome player");
    writeFile(std::string(kInstall) + "\\Disc.wel", "[FUNCTIONS]\r\nTOTAL=1\r\nA0=Install\r\nB0=setup.exe\r\n");
    writeFile("C:\\src\\other.wel", "[FUNCTIONS]\r\nTOTAL=0\r\n");
    const std::string a = source("a.txt", "a");
    // Key 6 turns the welcome screen on and 7 names its project: a bare name is looked up as a
    // .wel file in the install folder, a path is used as it stands. The first row leaves the
    // autorun key 4 unset and still expects autorun.inf, because including the welcome screen
    // brings it along.
    struct Case {
        const char* what;
        Section build;
        const char* tag;  // the welcome project packed
    } cases[] = {
        {"a designer project by name", {{"1", "Package"}, {"6", "1"}, {"7", "Disc"}}, "C:\\Kestrova\\Disc.wel"},
        {"a .wel file by path, autorun ticked too", {{"1", "CD-ROM"}, {"4", "1"}, {"6", "1"}, {"7", "C:\\src\\other.wel"}},
         "C:\\src\\other.wel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeProject({{"a.txt", a}}, {{"BUILD", c.build}});
        ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
        EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"Welcome.exe", "Welcome.tag", "autorun.inf", "data.tag",
                                                           "file1.CAB", "language.tag", "setup.exe"}));
        EXPECT_EQ(readFile(std::string(kOut) + "Welcome.exe"), "MZ welcome player");
        EXPECT_EQ(readFile(std::string(kOut) + "Welcome.tag"), readFile(c.tag));
        EXPECT_EQ(readFile(std::string(kOut) + "autorun.inf"), "[Autorun]\r\nOPEN=Welcome.exe\r\nICON=Welcome.exe,0\r\n");
    }

    // Laid out on discs, the welcome screen is on the first.
    sandbox().setEnvironment(kDiscSizeVariable, "300000");
    const std::string big = source("big.bin", randomBytes(250000, 41));
    writeProject({{"big.bin", big}}, {{"BUILD", {{"1", "CD-ROM"}, {"6", "1"}, {"7", "Disc"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    ASSERT_GE(pipeline_->discCount(), 2);
    EXPECT_TRUE(exists(std::string(kOut) + "Disc1\\Welcome.exe"));
    EXPECT_TRUE(exists(std::string(kOut) + "Disc1\\Welcome.tag"));
    EXPECT_TRUE(exists(std::string(kOut) + "Disc1\\autorun.inf"));
    EXPECT_FALSE(exists(std::string(kOut) + "Disc2\\Welcome.exe"));
}

// The picture, animation and sound the welcome project's title uses go into
// the package under fixed names, and its Welcome.tag names them there: the
// designer's paths do not exist on the user's machine.
TEST_F(PipelineTest, IncludeGlimwrightPacksTheFilesTheWelcomeTitleUses) {
    writeFile(std::string(kInstall) + "\\welcome.exe", "MZ welcome player");
    ASSERT_TRUE(platform().createFolder("C:\\art"));
    writeFile("C:\\art\\setup.bmp", "BM banner");
    writeFile("C:\\art\\chime.wav", "RIFF chime");
    writeFile(std::string(kInstall) + "\\spin.gif", "GIF89a spin");
    // In [TITLE] key 0 says what the title is: 0 a picture named by 2, 1 a text in 3, 2 an
    // animation named by 4. Key 5 is a sound beside it. A path for a kind not in use is left as
    // written and its file is not needed: unused.gif and unused.bmp are not created in the
    // sandbox.
    struct Case {
        const char* what;
        const char* title;  // the project's [TITLE] lines
        std::vector<std::pair<std::string, std::string>> packed;  // package name, bytes
        Section tag;  // [TITLE] keys of the package's Welcome.tag
    } cases[] = {
        {"a picture (named as setup's own bitmap) and a sound",
         "0=0\r\n2=C:\\art\\setup.bmp\r\n4=C:\\art\\unused.gif\r\n5=C:\\art\\chime.wav\r\n",
         {{"WelcomeSound.wav", "RIFF chime"}, {"WelcomeTitle.bmp", "BM banner"}},
         {{"0", "0"}, {"2", "WelcomeTitle.bmp"}, {"4", "C:\\art\\unused.gif"}, {"5", "WelcomeSound.wav"}}},
        {"an animation beside the project, no sound", "0=2\r\n1=0\r\n2=C:\\art\\unused.bmp\r\n4=spin.gif\r\n",
         {{"WelcomeAnimation.gif", "GIF89a spin"}},
         {{"2", "C:\\art\\unused.bmp"}, {"4", "WelcomeAnimation.gif"}, {"5", ""}}},
        {"a text title", "0=1\r\n3=Hello\r\n5=\r\n", {}, {{"3", "Hello"}}},
    };
    const std::string a = source("a.txt", "a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The project is rewritten for each row with a section before and one after [TITLE], and a
        // value of each is read back from Welcome.tag below. That shows that the renaming of the
        // title's files leaves its neighbours alone.
        writeFile(std::string(kInstall) + "\\Disc.wel",
                  std::string("[APPINFO]\r\nDescription=Disc\r\n[TITLE]\r\n") + c.title +
                      "[FUNCTIONS]\r\nTOTAL=1\r\nA0=Install\r\nB0=setup.exe\r\n");
        writeProject({{"a.txt", a}}, {{"BUILD", {{"6", "1"}, {"7", "Disc"}}}});
        ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
        std::vector<std::string> expected = {"Welcome.exe", "Welcome.tag", "autorun.inf", "data.tag",
                                             "file1.CAB",   "language.tag", "setup.exe"};
        for (const auto& p : c.packed) {
            expected.push_back(p.first);
            EXPECT_EQ(readFile(std::string(kOut) + p.first), p.second) << p.first;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(kOut), expected);
        const std::string tag = std::string(kOut) + "Welcome.tag";
        for (const auto& kv : c.tag) EXPECT_EQ(profile::read(tag, "TITLE", kv.first, 260), kv.second) << kv.first;
        EXPECT_EQ(profile::read(tag, "FUNCTIONS", "B0", 260), "setup.exe");
        EXPECT_EQ(profile::read(tag, "APPINFO", "Description", 260), "Disc");
    }

    // On discs the title's files go onto the first with the player.
    writeFile(std::string(kInstall) + "\\Disc.wel", "[TITLE]\r\n0=0\r\n2=C:\\art\\setup.bmp\r\n5=C:\\art\\chime.wav\r\n");
    sandbox().setEnvironment(kDiscSizeVariable, "300000");
    writeProject({{"big.bin", source("big.bin", randomBytes(250000, 43))}},
                 {{"BUILD", {{"1", "CD-ROM"}, {"6", "1"}, {"7", "Disc"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    ASSERT_GE(pipeline_->discCount(), 2);
    for (const char* f : {"Welcome.exe", "Welcome.tag", "WelcomeTitle.bmp", "WelcomeSound.wav"})
        EXPECT_TRUE(exists(std::string(kOut) + "Disc1\\" + f)) << f;
}

// What "Include Glimwright" needs and cannot find stops the build before
// anything is compressed, naming it; the previous package stays.
TEST_F(PipelineTest, IncludeGlimwrightWithoutItsProjectOrPlayerStopsTheBuild) {
    const std::string a = source("a.txt", "a");
    writeProject({{"a.txt", a}});
    ASSERT_EQ(build(), BuildOutcome::Done);
    const auto previous = snapshot(kOut);
    writeFile(std::string(kInstall) + "\\Disc.wel", "[FUNCTIONS]\r\nTOTAL=0\r\n");
    struct Case {
        const char* what;
        Section build;
        bool player;
        const char* message;
    } cases[] = {
        {"no project named", {{"6", "1"}}, true, "ERROR: NO WELCOME PROJECT!"},
        {"the project is not there", {{"6", "1"}, {"7", "Gone"}}, true,
         "ERROR: WELCOME PROJECT NOT FOUND!\n\n'Include Glimwright' packs the welcome screen, but this file was not "
         "found:\nC:\\Kestrova\\Gone.wel"},
        {"the player is not there", {{"6", "1"}, {"7", "Disc"}}, false,
         "ERROR: WELCOME PLAYER NOT FOUND!\n\n'Include Glimwright' packs the welcome screen, but this file was not "
         "found:\nC:\\Kestrova\\welcome.exe"},
        {"the title's picture is not there", {{"6", "1"}, {"7", "Picture"}}, true,
         "ERROR: WELCOME PICTURE NOT FOUND!\n\n'Include Glimwright' packs the welcome screen, but this file was not "
         "found:\nC:\\art\\gone.bmp"},
        {"the title's sound is not there", {{"6", "1"}, {"7", "Sound"}}, true,
         "ERROR: WELCOME SOUND NOT FOUND!\n\n'Include Glimwright' packs the welcome screen, but this file was not "
         "found:\nC:\\Kestrova\\gone.wav"},
    };
    // Each of these projects exists and names a file that does not, one by full path and one by
    // name. The bare gone.wav is looked for beside the project, which is why the message gives it
    // as C:\Kestrova\gone.wav.
    writeFile(std::string(kInstall) + "\\Picture.wel", "[TITLE]\r\n0=0\r\n2=C:\\art\\gone.bmp\r\n");
    writeFile(std::string(kInstall) + "\\Sound.wel", "[TITLE]\r\n0=1\r\n3=Hi\r\n5=gone.wav\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.player) writeFile(std::string(kInstall) + "\\welcome.exe", "MZ welcome player");
        else platform().deleteFile(std::string(kInstall) + "\\welcome.exe");
        writeProject({{"a.txt", a}}, {{"BUILD", c.build}});
        host_.messages.clear();
        EXPECT_EQ(build(), BuildOutcome::Stopped);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(host_.messages[0].text.rfind(c.message, 0), 0u) << host_.messages[0].text;
        EXPECT_EQ(pipeline_->failure(), BuildFailure::Source);
        EXPECT_EQ(snapshot(kOut), previous);
    }
    // Not ticked: the key is not looked at.
    writeProject({{"a.txt", a}}, {{"BUILD", {{"6", "0"}, {"7", "Gone"}}}});
    EXPECT_EQ(build(), BuildOutcome::Done);
    EXPECT_FALSE(exists(std::string(kOut) + "Welcome.exe"));
}

// --- disc media ---------------------------------------------------------------------

TEST_F(PipelineTest, DiscCapacityOfTheMediaTypeAndTheTestOverride) {
    // 650 x 1,048,576 makes the 681,574,400 bytes expected for CD-ROM. The override is taken when
    // it is a plain whole number that is large enough, and then serves both disc types; 4e5 is
    // refused for its form although it would equal the accepted 400000. Types that are not discs
    // give 0 with or without it.
    struct Row {
        const char* override;
        uint64_t cd, dvd;
    } rows[] = {
        {"", 681574400u, 4700372992u},
        {"400000", 400000u, 400000u},
        {"1000", 681574400u, 4700372992u},  // smaller than any useful disc: ignored
        {"4e5", 681574400u, 4700372992u},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.override);
        sandbox().setEnvironment(kDiscSizeVariable, r.override);
        EXPECT_EQ(mediaDiscCapacity("CD-ROM"), r.cd);
        EXPECT_EQ(mediaDiscCapacity("DVD"), r.dvd);
        for (const char* t : {"Package", "Single Image", "Custom", "", "cd-rom"})
            EXPECT_EQ(mediaDiscCapacity(t), 0u) << t;
    }
}

TEST(Discs, PlanFillsEachDiscWithWholeCabinets) {
    // In these rows perDisc is the smallest number of cabinets that keeps each within the size
    // limit. On a DVD, 4,700,372,992 less the 1,048,576 of setup's files leaves about
    // 4,699,000,000: nine cabinets would be 522 million bytes each, over the 470,000,000 limit,
    // and ten come in just under it. One cabinet for a CD-ROM would be too large in the same way,
    // so it takes two.
    struct Row {
        const char* what;
        uint64_t capacity, first, other;
        bool ok;
        int perDisc;
    } rows[] = {
        {"CD-ROM: two cabinets of at most 470,000,000 per disc", 681574400u, 1 << 20, 8192, true, 2},
        {"DVD", 4700372992u, 1 << 20, 8192, true, 10},
        {"a small test disc", 400000, 120000, 8192, true, 1},
        {"disc 1 full before any cabinet", 300000, 290000, 8192, false, 0},
        {"setup's files alone exceed the disc", 100000, 200000, 8192, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        DiscPlan plan;
        ASSERT_EQ(planDiscs(r.capacity, r.first, r.other, kFirstPassCabinetSize, plan), r.ok);
        if (!r.ok) continue;
        EXPECT_EQ(plan.cabinetsPerDisc, r.perDisc);
        EXPECT_LE(plan.cabinetSize, kFirstPassCabinetSize);
        // Cabinet sizes are whole multiples of 2,048 bytes, the data sector of CDs and DVDs, so a
        // full cabinet wastes no part of its last sector. The lower bound further down gives back
        // up to one sector per cabinet for this rounding.
        EXPECT_EQ(plan.cabinetSize % 2048, 0u);
        // Disc 1 holds its cabinets and setup's files within the disc, and
        // one more cabinet would not fit.
        const uint64_t used = kDiscReserve + r.first + uint64_t(plan.cabinetSize) * plan.cabinetsPerDisc;
        EXPECT_LE(used, r.capacity);
        EXPECT_GT(used + uint64_t(plan.cabinetSize) / plan.cabinetsPerDisc + 2048 * plan.cabinetsPerDisc,
                  r.capacity - r.first / 100);
    }
}

// A "CD-ROM" package larger than a disc (a small test disc here) is laid out
// as one folder per disc, each within the disc's size, disc 1 holding what
// setup starts with, every disc data.tag and language.tag; the cabinets of
// all discs together are one set holding every source. One that fits stays
// exactly as a "Package" build.
TEST_F(PipelineTest, DiscMediaSplitOnlyWhenThePackageDoesNotFitOneDisc) {
    sandbox().setEnvironment(kDiscSizeVariable, "400000");
    // With key 5 at 0 the CD-ROM files are stored, so the 550,000 random bytes of sources stay
    // that large. The engine of 60,000 bytes leaves disc 1 less than 340,000 of its 400,000, and
    // what does not fit there has to go onto further discs.
    const std::string a = source("a.bin", randomBytes(300000, 21));
    const std::string b = source("b.bin", randomBytes(250000, 22));
    const std::string c = source("c.txt", "small");
    const std::string bmp = source("splash.bmp", "BM splash");
    writeFile(std::string(kInstall) + "\\setup.exe", randomBytes(60000, 23));  // an engine of some size
    writeProject({{"a.bin", a}, {"b.bin", b}, {"c.txt", c}},
                 {{"BUILD", {{"1", "CD-ROM"}, {"4", "1"}, {"5", "0"}}}, {"MAINWINDOW", {{"2", bmp}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(std::count(host_.statuses.begin(), host_.statuses.end(), "Please Wait, Spliting Files..."), 1);
    const int discs = pipeline_->discCount();
    ASSERT_GE(discs, 2);
    EXPECT_TRUE(filesIn(kOut).empty()) << "files beside the disc folders";
    std::vector<std::string> cabinets;
    for (int d = 1; d <= discs; ++d) {
        SCOPED_TRACE(d);
        const std::string disc = std::string(kOut) + "Disc" + std::to_string(d) + "\\";
        uint64_t used = 0;
        for (const auto& n : filesIn(disc)) {
            uint64_t size = 0;
            ASSERT_TRUE(platform().fileSize(disc + n, size));
            // The sizes are summed through discBytes() and not as they are, and kDiscReserve is
            // added once per disc: the sum has to stay within the 400,000 set above.
            used += discBytes(size);
            if (n.compare(0, 4, "file") == 0) cabinets.push_back(disc + n);
        }
        EXPECT_LE(used + kDiscReserve, 400000u);
        EXPECT_EQ(readFile(disc + "data.tag"), readFile(kProject));
        EXPECT_EQ(readFile(disc + "language.tag"), readFile("C:\\Kestrova\\Demo.lan"));
        EXPECT_EQ(exists(disc + "setup.exe"), d == 1);
        EXPECT_EQ(exists(disc + "setup.bmp"), d == 1);
        EXPECT_EQ(exists(disc + "autorun.inf"), d == 1);
    }
    EXPECT_FALSE(platform().folderExists(std::string(kOut) + "Disc" + std::to_string(discs + 1)));
    // One set: gathered into one folder it extracts to the sources, stored.
    ASSERT_TRUE(platform().createFolder("C:\\set"));
    // The cabinets' numbers have to run on from disc to disc, as two of the same name would
    // collide here. The reader finds the next cabinet beside the one it has open, so the set can
    // be read once it is gathered in one folder.
    for (const auto& cab : cabinets) ASSERT_TRUE(platform().copyFile(cab, "C:\\set\\" + path::fileName(cab), false));
    EXPECT_EQ(extract("C:\\set\\file1.CAB"),
              (std::vector<std::pair<std::string, std::string>>{{"a.bin", readFile(a)},
                                                                {"b.bin", readFile(b)},
                                                                {"c.txt", "small"},
                                                                {"unsow.exe", "MZ uninstaller"}}));

    // A rebuild with less data fits one disc: the disc folders go, and the
    // package is what "Package" builds.
    writeFile(a, "now small");
    writeFile(b, "and this too");
    writeProject({{"a.bin", a}, {"b.bin", b}, {"c.txt", c}}, {{"BUILD", {{"1", "CD-ROM"}, {"5", "1"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(pipeline_->discCount(), 0);
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "file1.CAB", "language.tag", "setup.exe"}));
    EXPECT_FALSE(platform().folderExists(std::string(kOut) + "Disc1"));
    const std::string disc = readFile(std::string(kOut) + "file1.CAB");
    writeProject({{"a.bin", a}, {"b.bin", b}, {"c.txt", c}}, {{"BUILD", {{"1", "Package"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    // Written as a comparison inside EXPECT_TRUE, so that a mismatch prints this one sentence and
    // not the bytes of both cabinets.
    EXPECT_TRUE(readFile(std::string(kOut) + "file1.CAB") == disc) << "the one-disc package differs from Package";
}

TEST_F(PipelineTest, DiscTooSmallForSetupsFilesFailsAndKeepsThePreviousPackage) {
    writeProject({{"a.bin", source("a.bin", randomBytes(200000, 31))}}, {{"BUILD", {{"1", "DVD"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done);
    const auto previous = snapshot(kOut);
    // The project is unchanged; the disc shrinks to 70,000 bytes and the engine grows to 60,000,
    // which leaves too little for a cabinet. This ends as Failed and not Stopped, so the old
    // package has to survive a build that was already past its checks.
    sandbox().setEnvironment(kDiscSizeVariable, "70000");
    writeFile(std::string(kInstall) + "\\setup.exe", randomBytes(60000, 32));
    EXPECT_EQ(build(), BuildOutcome::Failed);
    ASSERT_FALSE(host_.messages.empty());
    EXPECT_EQ(host_.messages.back().text.rfind("ERROR: THE DISC IS TOO SMALL!", 0), 0u) << host_.messages.back().text;
    EXPECT_EQ(snapshot(kOut), previous);
}

TEST_F(PipelineTest, TimerDrivenFlowWithTheWorkerOnItsOwnThread) {
    // The build dialog's way: steps on the dialog's thread, each pass on a
    // worker thread, the build status polled until the pass ends.
    const std::string a = source("a.bin", randomBytes(600000, 3));
    // 600,000 bytes fit one disk of 1,400,000, so a single multi1.CAB is expected. The split pass
    // runs all the same, since it is the media type with its size and not the amount of data that
    // asks for it.
    writeProject({{"a.bin", a}}, {{"BUILD", {{"1", "Custom"}, {"2", "3 1/2'' High Density Floppy (1.44 MB)"}}}});
    pipeline_->begin({kProject, kInstall, kOutputRoot});
    ASSERT_TRUE(pipeline_->prepareOutputFolder());
    ASSERT_TRUE(pipeline_->collectSources());
    ASSERT_TRUE(pipeline_->checkSplashBitmap());
    pipeline_->beginFirstPass();
    // True from the start of the first pass until poll() hands out SplitReady; from then on the
    // second pass is set up with the media's cabinet size and no split is left to do.
    EXPECT_TRUE(pipeline_->splitPending());
    std::vector<PollResult> seen;
    std::thread worker([this] { pipeline_->runPass(); });
    for (;;) {
        const PollResult r = pipeline_->poll();
        if (r == PollResult::Running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        seen.push_back(r);
        // poll() has seen the end of the pass, so there is little left to wait for. The join has
        // to come before the next pass is put into worker: assigning to a std::thread that is
        // still joinable, or destroying one, ends the program.
        worker.join();
        if (r != PollResult::SplitReady) break;
        EXPECT_FALSE(pipeline_->splitPending());
        EXPECT_EQ(pipeline_->shared().cabinetSize, 1400000u);
        worker = std::thread([this] { pipeline_->runPass(); });
    }
    EXPECT_EQ(seen, (std::vector<PollResult>{PollResult::SplitReady, PollResult::Finish}));
    pipeline_->finish();
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "language.tag", "multi1.CAB", "setup.exe"}));
    EXPECT_EQ(host_.statuses.back(), "Finishing Building...");
}

// --- single image and odd project names -------------------------------------------------

TEST_F(PipelineTest, SingleImageReplacesThePackageFiles) {
    const std::string a = source("a.txt", "alpha");
    const std::string bmp = source("splash.bmp", "BM");
    writeProject({{"a.txt", a}},
                 {{"BUILD", {{"1", "Single Image"}, {"4", "1"}}}, {"MAINWINDOW", {{"2", bmp}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_NE(std::find(host_.statuses.begin(), host_.statuses.end(), "Creating Single Image..."),
              host_.statuses.end());
    // autorun.inf is not among the replaced files: it stays beside the image.
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"Demo.exe", "autorun.inf"}));
    ASSERT_EQ(pipeline_->singleImageResult(), sfx::kSuccess);
    EXPECT_EQ(pipeline_->singleImagePath(), std::string(kOut) + "Demo.exe");

    auto image = std::make_unique<sfx::SingleImage>();
    ASSERT_EQ(image->readDirectory((std::string(kOut) + "Demo.exe").c_str()), sfx::kSuccess);
    std::vector<std::string> stored;
    for (int i = 0; i < image->count(); ++i) stored.push_back(image->record(i).name);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"autorun.inf", "data.tag", "file1.CAB", "language.tag",
                                                "setup.bmp", "setup.exe"}));
    // The stored data tag is the project byte for byte.
    const std::string img = readFile(std::string(kOut) + "Demo.exe");
    for (int i = 0; i < image->count(); ++i) {
        const auto& r = image->record(i);
        // offset and size give a record's place in the image file itself, counted from its first
        // byte, so a plain substr takes the stored file out. The bytes are held as they are,
        // without compression, which is why they can be compared directly.
        const std::string bytes = img.substr(static_cast<size_t>(r.offset), static_cast<size_t>(r.size));
        if (std::string(r.name) == "data.tag") {
            EXPECT_EQ(bytes, readFile(kProject));
        } else if (std::string(r.name) == "setup.exe") {
            EXPECT_EQ(bytes, "ENGINE setup.exe");
        }
    }
}

// Two files of one name from different folders are both packed, the second
// under the name the engines look for; other files keep their own names.
TEST_F(PipelineTest, FilesOfOneNameAreEachPackedUnderTheirOwnName) {
    // The project's order decides who keeps the plain name: english comes first and stays
    // strings.txt, deutsch is the second and becomes strings~2.txt, the number placed before the
    // extension. app.exe between them has a name of its own and is left as it is.
    const std::string en = source("one\\strings.txt", "english"), de = source("two\\strings.txt", "deutsch");
    const std::string app = source("one\\app.exe", "MZ");
    writeProject({{"strings.txt", en}, {"app.exe", app}, {"strings.txt", de}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(extract(std::string(kOut) + "file1.CAB"),
              (std::vector<std::pair<std::string, std::string>>{{"app.exe", "MZ"},
                                                                {"strings.txt", "english"},
                                                                {"strings~2.txt", "deutsch"},
                                                                {"unsow.exe", "MZ uninstaller"}}));
}

// An image that cannot be written replaces nothing: the folder keeps the
// package that installs, and no truncated image is left behind.
TEST_F(PipelineTest, SingleImageThatCannotBeWrittenLeavesThePackage) {
    writeProject({{"a.txt", source("a.txt", "alpha")}}, {{"BUILD", {{"1", "Single Image"}}}});
    // A folder where the image goes: the image cannot be created.
    ASSERT_EQ(buildInjecting([] { platform().createFolder("C:\\Setups\\Demo Setup.kvbuild\\Demo.exe"); }),
              BuildOutcome::Done)
        << pipeline_->lastError();
    // The build itself counts as Done, because a complete package was made; singleImageResult() is
    // what tells that the image was not. The package files are therefore still there under their
    // own names, and there is no Demo.exe.
    EXPECT_EQ(pipeline_->singleImageResult(), sfx::kWriteFailed);
    EXPECT_EQ(filesIn(kOut), (std::vector<std::string>{"data.tag", "file1.CAB", "language.tag", "setup.exe"}));
    EXPECT_EQ(readFile(std::string(kOut) + "setup.exe"), "ENGINE setup.exe");
}

// A build that fails or is cancelled once the compression has started leaves
// the previous package exactly as it was, and no staging folder behind.
TEST_F(PipelineTest, ABuildThatFailsDuringCompressionKeepsThePreviousPackage) {
    const std::string a = source("a.txt", "version 1");
    const std::string b = source("b.bin", randomBytes(200000, 11));
    writeProject({{"a.txt", a}, {"b.bin", b}}, {{"BUILD", {{"4", "1"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup\\KESTROVA"));
    writeFile(std::string(kOut) + "KESTROVA\\welcome.tag", "previous");
    ASSERT_TRUE(platform().createFolder("C:\\Setups\\Demo Setup\\mine"));
    writeFile(std::string(kOut) + "mine\\notes.txt", "the user's");
    const auto previous = snapshot(kOut);
    // Five package files, autorun.inf among them, and one in each of the two subfolders. The count
    // guards against a snapshot that missed the subfolders, which would make the comparisons below
    // pass too easily.
    ASSERT_EQ(previous.size(), 7u);

    // inject does its damage after the checks have passed. The first two rows break the
    // compression, the third cancels, and the last two let the compression run and break the
    // copying in finish(), so both failure kinds are covered.
    struct Case {
        const char* what;
        std::function<void()> inject;
        BuildOutcome outcome;
        const char* message;  // start of the error shown; null for none
        BuildFailure failure;
    } cases[] = {
        {"a source unreadable once the checks passed", [&] { platform().deleteFile(b); }, BuildOutcome::Failed,
         "Building error, File not found...\nC:\\src\\b.bin", BuildFailure::Compression},
        {"the uninstaller missing (not checked before compressing)",
         [] { platform().deleteFile("C:\\Kestrova\\unsow.exe"); }, BuildOutcome::Failed,
         "Building error, File not found...\nC:\\Kestrova\\unsow.exe", BuildFailure::Compression},
        {"cancelled", [&] { pipeline_->cancel(); }, BuildOutcome::Cancelled, nullptr, BuildFailure::None},
        {"the engine gone before it is copied", [] { platform().deleteFile("C:\\Kestrova\\setup.exe"); },
         BuildOutcome::Failed, "ERROR: THE PACKAGE WOULD BE INCOMPLETE!\n", BuildFailure::Incomplete},
        // A folder of that name where data.tag goes: the copy fails.
        {"data.tag that cannot be written",
         [] { platform().createFolder("C:\\Setups\\Demo Setup.kvbuild\\data.tag"); }, BuildOutcome::Failed,
         "ERROR: THE PACKAGE WOULD BE INCOMPLETE!\n", BuildFailure::Incomplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts with what the earlier ones deleted put back, and with sources that
        // differ from those of the package in place. Had a failed build written its cabinet over
        // the old one, the snapshot would differ.
        writeFile(a, "version 2");
        writeFile(b, randomBytes(200000, 12));
        writeFile("C:\\Kestrova\\unsow.exe", "MZ uninstaller");
        writeFile("C:\\Kestrova\\setup.exe", "ENGINE setup.exe");
        host_.messages.clear();
        host_.completeTitle.clear();
        EXPECT_EQ(buildInjecting(c.inject), c.outcome);
        if (c.message) {
            ASSERT_EQ(host_.messages.size(), 1u);
            EXPECT_EQ(host_.messages[0].text.rfind(c.message, 0), 0u) << host_.messages[0].text;
            EXPECT_EQ(pipeline_->failure(), c.failure);
        } else {
            EXPECT_TRUE(host_.messages.empty());
        }
        EXPECT_EQ(snapshot(kOut), previous);
        // The build is gathered in a .kvbuild folder beside the package folder, and each of these
        // endings has to remove it: the pipeline does so on a failure, the discardStaging() call
        // in buildInjecting() on a cancel.
        EXPECT_FALSE(platform().folderExists("C:\\Setups\\Demo Setup.kvbuild"));
        EXPECT_TRUE(host_.completeTitle.empty()) << "a failed build said it was complete";
    }

    // The next build that succeeds replaces the package and only it.
    writeFile(b, "small now");
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(filesIn(kOut),
              (std::vector<std::string>{"autorun.inf", "data.tag", "file1.CAB", "language.tag", "setup.exe"}));
    EXPECT_EQ(extract(std::string(kOut) + "file1.CAB"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"a.txt", "version 2"}, {"b.bin", "small now"}, {"unsow.exe", "MZ uninstaller"}}));
    EXPECT_EQ(readFile(std::string(kOut) + "mine\\notes.txt"), "the user's");
    EXPECT_FALSE(platform().folderExists("C:\\Setups\\Demo Setup.kvbuild"));
    EXPECT_FALSE(platform().folderExists("C:\\Setups\\Demo Setup.kvold"));
}

// The base name is found by cutting four characters, with no look at whether they are an
// extension: Project1 loses ect1 and becomes Proj. The setup folder, the language file and the
// image all take their names from that, so Proj.lan has to be the file provided here.
TEST_F(PipelineTest, ProjectNameLosesItsLastFourCharactersWhateverTheyAre) {
    const std::string project = "C:\\Kestrova\\Project1";
    writeFile("C:\\Kestrova\\Proj.lan", "[LANGUAGE]\r\n");
    writeProject({{"a.txt", source("a.txt", "a")}}, {{"BUILD", {{"1", "Single Image"}}}}, project);
    ASSERT_EQ(build(project), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(pipeline_->outputFolder(), "C:\\Setups\\Proj Setup\\");
    EXPECT_TRUE(host_.copyFailures.empty());  // Proj.lan was found
    EXPECT_EQ(filesIn("C:\\Setups\\Proj Setup\\"), (std::vector<std::string>{"Proj.exe"}));
}

// --- what the compressor cannot take, and what ended a build -------------------------

// Each case: a project the compressor could not pack as written. The build
// stops before compressing with its own message, says the kind of failure
// and names the project value, instead of "File not found" from the worker or
// a silently cut path.
TEST_F(PipelineTest, SourcesTheCompressorCannotTakeStopTheBuildBeforeCompressing) {
    const std::string longName(300, 'x');
    const std::string fits = source(std::string(254 - std::string(kSrc).size(), 'f'), "fits");
    ASSERT_EQ(fits.size(), kSourceSlot - 1);
    const std::string big = std::string(kSrc) + "big.bin";
    // truncate() below needs an existing file; it stretches this empty one to 3 << 30 =
    // 3,221,225,472 bytes, beyond what a signed 32-bit size can hold. The constant there is a long
    // long because the shift would overflow an int.
    writeFile(big, "");
    // Sparse: the size without the bytes.
    ASSERT_EQ(::truncate(sandbox().hostPath(big).c_str(), 3LL << 30), 0);
    // The last field is what the pipeline's messageSource() has to return. For the long path that
    // is not the whole project value but its first 254 characters, one less than kSourceSlot.
    struct Case {
        const char* name;
        std::string entry;
        const char* messageStart;
        std::string messageSource;  // the project value the message names
    } cases[] = {
        {"path over 254 characters", std::string(kSrc) + longName, "ERROR: PATH TOO LONG!",
         (std::string(kSrc) + longName).substr(0, kSourceSlot - 1)},
        {"3 GiB source", big, "ERROR: FILE TOO LARGE!", big},
        {"missing source", std::string(kSrc) + "none.txt", "ERROR: FILE NOT FOUND!", std::string(kSrc) + "none.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_.messages.clear();
        host_.statuses.clear();
        writeProject({{"fits.txt", fits}, {"bad.bin", c.entry}});
        EXPECT_EQ(build(), BuildOutcome::Stopped);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(host_.messages[0].text.rfind(c.messageStart, 0), 0u) << host_.messages[0].text;
        EXPECT_NE(host_.messages[0].text.find("'bad.bin'"), std::string::npos) << host_.messages[0].text;
        EXPECT_EQ(pipeline_->failure(), BuildFailure::Source);
        EXPECT_EQ(pipeline_->messageSource(), c.messageSource);
        // The last status shows that the build ended in collectSources(); "Compacting Files..."
        // would mean that the checks had been passed.
        EXPECT_EQ(host_.statuses.back(), "Validating Data...");
    }
    // The 254-character path itself packs.
    writeProject({{"fits.txt", fits}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    EXPECT_EQ(pipeline_->failure(), BuildFailure::None);
}

TEST_F(PipelineTest, PackageFolderThatCannotBeMadeStopsTheBuildFirst) {
    // A file where the package folder should be: no folder can be made, and
    // the compressor would only fail at its end with "FCIFlushCabinet Error".
    writeFile("C:\\Setups\\Demo Setup", "a file");
    writeProject({{"a.txt", source("a.txt", "a")}});
    EXPECT_EQ(build(), BuildOutcome::Stopped);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text,
              "ERROR: CANNOT WRITE THE SETUP FOLDER!\n\n"
              "Kestrova cannot create or write the folder of the package.\n"
              "Please verify the output folder and its permissions.\n\n"
              "Folder:C:\\Setups\\Demo Setup\\\nBuild canceled.");
    EXPECT_EQ(pipeline_->failure(), BuildFailure::OutputFolder);
    // A single status means that prepareOutputFolder() refused before any source was looked at.
    // The file in the way is left as it was; the build does not delete it to make room.
    EXPECT_EQ(host_.statuses, (std::vector<std::string>{"Starting Process..."}));
    EXPECT_EQ(readFile("C:\\Setups\\Demo Setup"), "a file");
}

// Three endings in a row on one pipeline: nothing to build, a project value that leads nowhere,
// and a failure in the worker. begin() has to forget the earlier one each time. messageSource() is
// empty for the first, since no single value of the project is to blame.
TEST_F(PipelineTest, FailureSaysWhatEndedTheBuild) {
    writeProject({}, {{"FILES", {{"TOTAL", "0"}}}});
    EXPECT_EQ(build(), BuildOutcome::Stopped);
    EXPECT_EQ(pipeline_->failure(), BuildFailure::NothingToBuild);
    EXPECT_EQ(pipeline_->messageSource(), "");

    writeProject({{"a.txt", source("a.txt", "a")}}, {{"MAINWINDOW", {{"2", "C:\\src\\none.bmp"}}}});
    EXPECT_EQ(build(), BuildOutcome::Stopped);
    EXPECT_EQ(pipeline_->failure(), BuildFailure::Source);
    EXPECT_EQ(pipeline_->messageSource(), "C:\\src\\none.bmp");

    platform().deleteFile("C:\\Kestrova\\unsow.exe");
    writeProject({{"a.txt", source("a.txt", "a")}});
    EXPECT_EQ(build(), BuildOutcome::Failed);
    EXPECT_EQ(pipeline_->failure(), BuildFailure::Compression);
}

// A warning sets messageSource() as an error does, so a caller can point at the value, but
// failure() stays None because the build went through. DS2 is not given at all, and that is not
// reported: one message, where the test with both paths missing gets two.
TEST_F(PipelineTest, WarningsNameTheProjectValueTheyAreAbout) {
    writeProject({{"a.txt", source("a.txt", "a")}}, {{"DIALOG", {{"DS1", "C:\\src\\license.txt"}}}});
    ASSERT_EQ(build(), BuildOutcome::Done) << pipeline_->lastError();
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(pipeline_->messageSource(), "C:\\src\\license.txt");
    EXPECT_EQ(pipeline_->failure(), BuildFailure::None);
}

}  // namespace
}  // namespace kv::build
