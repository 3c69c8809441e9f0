/*
 * Decides what the wizard shows and does without touching a window. buildPageList() filters a
 * fixed table by the project's dialog settings, and Sequence walks the result for Next and Back.
 * Texts looks up each text in the language file or the built-in English, and the summary, folder
 * and download functions put their strings together from it. finishPlan(), completeBoxes() and
 * afterPlayerArguments() turn project settings into the actions at the end. Only Sequence changes
 * its state between calls; registry and file access goes through the platform and profile
 * functions.
 */
#include "setup/wizard/wizard_logic.h"

#include "common/language.h"
#include "common/language_keys.h"
#include "common/profile.h"
#include "common/text.h"

namespace kv::wizard {

namespace {

struct PageInfo {
    Page page;
    const char* name;
    int key;     // [DIALOG] key; -1: always present
    int dialog;
};

// The rows must stay in the order of the Page enum, because info() uses the enum value as index.
// The same order is the order in which the pages appear.
const PageInfo kPages[] = {
    {Page::Welcome, "welcome", 0, 103},      {Page::License, "license", 1, 104},
    {Page::Readme, "readme", 2, 105},        {Page::User, "user", 3, 106},
    {Page::Destination, "destination", 4, 107}, {Page::SetupType, "setuptype", 5, 108},
    {Page::Folder, "folder", 6, 109},        {Page::Start, "start", 7, 110},
    {Page::Progress, "progress", -1, 133},   {Page::Complete, "complete", 10, 111},
};

const PageInfo& info(Page p) { return kPages[static_cast<int>(p)]; }

// The start copying page's explanation as the window shows it without a
// language file; the key's own buffer holds a shorter form of it.
const char kStartExplanation[] =
    "Setup has enough information to start copying the program files. If you want to review or "
    "change any settings, click Back. If you are satisfied with the settings, click Next to begin "
    "copying files.";

}  // namespace

const char* pageName(Page p) { return info(p).name; }
int pageDialog(Page p) { return info(p).dialog; }

// Keeps the table's order whatever the settings say. With only keys 0 and 10 on, the list is
// Welcome, Progress, Complete.
std::vector<Page> buildPageList(const project::Dialog& d) {
    std::vector<Page> pages;
    for (const PageInfo& p : kPages) {
        if (pages.size() >= kMaxPages) break;
        if (p.key < 0 || d.enginePageOn(p.key)) pages.push_back(p.page);
    }
    return pages;
}

// Progress alone gives size 1. Progress with Complete gives 2 and passes, so such a package
// installs without asking anything.
bool noDialogsConfigured(const std::vector<Page>& pages) { return pages.size() <= 1; }

// Leaving the custom page clears the flag and falls through to the step forward. That case is
// tested first, since current() is still the setup type page and a second request would otherwise
// open the custom page again.
bool Sequence::next(bool customRequested) {
    if (customShown_) {
        customShown_ = false;  // the custom page gives way to the page after the setup type page
    } else if (current() == Page::SetupType && customRequested) {
        customShown_ = true;
        return true;
    }
    // Written as a sum because size() - 1 would wrap around for an empty list.
    if (position_ + 1 < pages_.size()) ++position_;
    return false;
}

void Sequence::back() {
    if (customShown_) {
        customShown_ = false;
        return;
    }
    // The position is unsigned; without the test a step back from 0 would wrap to a huge index.
    if (position_ > 0) --position_;
}

Texts::Texts(const std::string& languageFile, bool hasLanguageFile, const std::string& appName)
    : file_(languageFile), hasFile_(hasLanguageFile), appName_(appName) {}

std::string Texts::builtIn(int key) const {
    // Answered before the key table is asked, so neither the table's shorter text nor the
    // application name replacement applies. Other keys unknown to the table give an empty text.
    if (key == 41) return kStartExplanation;
    const language::KeyInfo* k = language::keyInfo(key);
    if (!k) return std::string();
    return language::replaceAppName(k->english, appName_);
}

std::string Texts::get(int key) const {
    const language::KeyInfo* k = language::keyInfo(key);
    // A key the table does not know is read with a size of 100.
    return get(key, k ? k->size : 100);
}

// The size limits only what is read from the language file; built-in texts come back whole.
std::string Texts::get(int key, std::size_t size) const {
    if (!hasFile_) return builtIn(key);
    const language::KeyInfo* k = language::keyInfo(key);
    std::string text = profile::read(file_, language::kSection, str::decimal(key), size);
    // An entry that is present but empty counts as missing here. The built-in text already has the
    // application name in it, so it can return before the replacement below.
    if (text.empty() && language::builtInWhenMissing(key)) return builtIn(key);
    if (k && k->takesAppName) text = language::replaceAppName(text, appName_);
    return text;
}

std::string earlierInstallFolder(const std::string& uninstallString) {
    std::size_t space = uninstallString.find(' ');
    if (space == std::string::npos) return std::string();
    std::string rest = uninstallString.substr(space + 1);
    // The size test covers a lone quote, for which size() - 2 would wrap around.
    if (!rest.empty() && rest[0] == '"') rest = rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string();
    std::size_t slash = rest.rfind('\\');
    if (slash == std::string::npos) return std::string();
    rest.erase(slash);
    if (!rest.empty() && rest.back() == '\\') rest.pop_back();
    return rest;
}

// Empty both when the registry value cannot be read and when no folder can be taken from it; the
// caller cannot tell the two apart.
std::string findEarlierInstall(const std::string& appName) {
    std::string value;
    if (!platform().regRead(RegRoot::LocalMachine, regkey::uninstallKey(appName),
                            "UninstallString", value))
        return std::string();
    return earlierInstallFolder(value);
}

// For display only, since the result is no usable path. 60 characters stay as they are; 61 become
// 63 with the dots.
std::string shortenedFolder(const std::string& folder) {
    if (folder.size() <= 60) return folder;
    return folder.substr(0, 60) + "...";
}

std::string storedFileName(const std::string& sourcePath, const char* fallback) {
    std::string name = path::fileName(sourcePath);
    return name.empty() ? std::string(fallback) : name;
}

std::string readWholeFile(const std::string& path) {
    std::string text;
    platform().readWholeFile(path, text);
    return text;
}

std::vector<std::string> programFolderNames(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const DirEntry& e : entries) {
        const std::string& n = e.name;
        if (n == "." || n == "..") continue;
        // Shorter names would make size() - 3 wrap around, so they skip the test and stay in the
        // list.
        if (n.size() >= 3) {
            const std::string tail = n.substr(n.size() - 3);
            // Compared by exact case: "Tool.lnk" is left out, "TOOL.LNK" is kept.
            if (tail == "lnk" || tail == "pif") continue;
        }
        names.push_back(n);
    }
    return names;
}

std::string summaryText(const Texts& texts, const std::string& installFolder, const std::string& userName,
                        const std::string& company, const std::string& programFolder) {
    // A Windows edit control needs CR LF to break a line.
    const char* eol = "\r\n";
    std::string s;
    s += texts.get(language::kSummaryInstallTo) + eol;
    s += ">  " + installFolder + eol;
    s += eol;
    s += texts.get(language::kSummaryUser) + eol;
    s += ">  " + userName + eol;
    s += ">  " + company + eol;
    s += eol;
    s += texts.get(language::kSummaryFolder) + eol;
    // No line break after the last setting, so the box does not end in an empty line.
    s += ">  " + programFolder;
    return s;
}

ui::FolderMessages folderMessages(const Texts& texts) {
    ui::FolderMessages m;
    m.start = texts.get(language::kFolderMessageStart);
    m.invalid = texts.get(language::kFolderInvalid);
    m.missing = texts.get(language::kFolderMissing);
    m.cannotCreate = texts.get(language::kFolderCannotCreate);
    return m;
}

// Twelve separate lookups, each a read of the language file when there is one, so the result is
// worth keeping during a download.
download::ProgressTexts progressTexts(const Texts& texts) {
    download::ProgressTexts p;
    p.bytes = texts.get(language::kSizeBytes);
    p.kb = texts.get(language::kSizeKb);
    p.mb = texts.get(language::kSizeMb);
    p.of = texts.get(language::kSizeOf);
    p.copied = texts.get(language::kSizeCopied);
    p.bytesPerSec = texts.get(language::kRateBytes);
    p.kbPerSec = texts.get(language::kRateKb);
    p.sec = texts.get(language::kTimeSec);
    p.min = texts.get(language::kTimeMin);
    p.minSec = texts.get(language::kTimeMinSec);
    p.timeLeftLabel = texts.get(language::kTimeLeftLabel);
    p.rateLabel = texts.get(language::kRateLabel);
    return p;
}

std::string downloadFailedText(const Texts& texts) {
    return texts.get(language::kDownloadFailed) + "\n" + texts.get(language::kDownloadRetry);
}

FinishPlan finishPlan(const project::Dialog& d, bool readmeTick, bool runTick,
                      const std::string& installFolder, const std::string& readmeName,
                      const std::string& appExecutable) {
    FinishPlan plan;
    // Returns before the ticks are looked at, so a restart drops whatever the user chose to open.
    if (!d.engineComplete(2)) {
        plan.askRestart = true;
        return plan;
    }
    const std::string readme = installFolder + "\\" + readmeName;
    // Only the file name of the executable counts; its folder is replaced by the install folder.
    const std::string program = installFolder + "\\" + path::fileName(appExecutable);
    // Ticks and settings add their entries independently, ticks first. With the read-me ticked,
    // the program not, and key 6 on, the list is the read-me, then the program; a file chosen both
    // ways is listed twice.
    if (readmeTick) plan.opens.push_back(readme);
    if (runTick) plan.opens.push_back(program);
    if (d.engineComplete(5)) plan.opens.push_back(readme);
    if (d.engineComplete(6)) plan.opens.push_back(program);
    return plan;
}

std::string afterPlayerArguments(const profile::Document& data, bool preview, const std::string& packageDataFile,
                                 const std::string& installFolder) {
    project::MainWindow window;
    project::loadMainWindow(data, window, project::Reader::Engine);
    project::Splash splash;
    project::loadSplash(data, splash, project::Reader::Engine);
    if (!window.engineAdvanced() || !splash.on(project::Splash::kAfter.used)) return std::string();
    // The parentheses are needed: + binds tighter than ?:, so without them the joined text would
    // become the condition. For the folder C:\App the result is AFTER "C:\App\data.tag".
    return "AFTER \"" + (preview ? packageDataFile : installFolder + "\\data.tag") + "\"";
}

CompleteBoxes completeBoxes(const project::Dialog& d) {
    CompleteBoxes b;
    // Both boxes stay off here, whatever keys 3 and 4 say.
    if (d.engineComplete(1)) return b;
    b.readme = d.engineComplete(3);
    b.run = d.engineComplete(4);
    return b;
}

}  // namespace kv::wizard
