// What the wizard decides, apart from its windows: the page list, the
// texts of each window (language file or built-in English), the destination
// page's earlier-installation proposal and shortened folder, the summary of
// the start copying page, the program folder list, the setup type choice
// and the actions of Finish. The window code asks; the native tests check.
#pragma once

#include <string>
#include <vector>

#include "common/project.h"
#include "platform/platform.h"
#include "ui/folder_path.h"
#include "updater/download_format.h"

namespace kv::wizard {

enum class Page { Welcome, License, Readme, User, Destination, SetupType, Folder, Start, Progress, Complete };

constexpr std::size_t kMaxPages = 20;

// "welcome", "license", ... as the list names them.
const char* pageName(Page p);
// The dialog template of a page (the setup type page's custom page is 134).
int pageDialog(Page p);

// The switched-on pages in their fixed order, "progress" always after
// "start", "complete" last when [DIALOG] 10 is on. A key counts only when it
// is exactly "1".
std::vector<Page> buildPageList(const project::Dialog& d);
// "No dialogs configured!": nothing but the installation page to show.
bool noDialogsConfigured(const std::vector<Page>& pages);

// The position counter of the wizard window and the setup type's custom
// page in between. Next and Back say which page to show next.
class Sequence {
public:
    explicit Sequence(std::vector<Page> pages) : pages_(std::move(pages)) {}

    const std::vector<Page>& pages() const { return pages_; }
    std::size_t position() const { return position_; }
    Page current() const { return pages_[position_]; }
    bool customShown() const { return customShown_; }
    bool atFirst() const { return position_ == 0; }

    // Next. `customRequested`: the setup type page is being left with
    // "Custom" chosen. Returns true when the custom page is to be shown
    // instead of moving on (the position stays on the setup type page).
    // Past the last entry nothing moves and false is returned.
    bool next(bool customRequested);
    // Back. From the custom page the position stays on the setup type page;
    // otherwise it moves one entry back (never before the first).
    void back();

private:
    std::vector<Page> pages_;
    std::size_t position_ = 0;
    bool customShown_ = false;
};

// The texts of the engine's windows: with a language file each key read into
// its buffer ("********" replaced by the application name where the key takes
// it; a missing key gives an empty text, except for the keys older files lack,
// which then give their built-in English), without one the built-in English.
class Texts {
public:
    Texts(const std::string& languageFile, bool hasLanguageFile, const std::string& appName);
    std::string get(int key) const;
    // The same key read into another buffer (the preparation window reads 3
    // and 50 into 170 characters).
    std::string get(int key, std::size_t size) const;
    bool fromFile() const { return hasFile_; }
    // The built-in English text of a key, application name put in.
    std::string builtIn(int key) const;

private:
    std::string file_;
    bool hasFile_;
    std::string appName_;
};

// --- destination page -------------------------------------------------------
// The install folder of an earlier installation from its UninstallString:
// the text after the first space, its quotes dropped, the log file's name
// cut off with its backslash, one trailing backslash removed. Empty when
// nothing is left.
std::string earlierInstallFolder(const std::string& uninstallString);
// Reads the uninstall entry of `appName` through kv::platform().
std::string findEarlierInstall(const std::string& appName);
// A folder longer than 60 characters: its first 60 and "...".
std::string shortenedFolder(const std::string& folder);

// --- license and read-me pages ------------------------------------------------
// The name a [DIALOG] DS1/DS2 source path has in the package: its file-name
// part. `fallback` when the value is empty.
std::string storedFileName(const std::string& sourcePath, const char* fallback);
// The whole file as text; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// --- program folder page --------------------------------------------------------
// The names the list shows: every entry of the Programs folder except "."
// and "..", and names whose last three characters are "lnk" or "pif".
std::vector<std::string> programFolderNames(const std::vector<DirEntry>& entries);

// --- start copying page ----------------------------------------------------------
// The settings box: three labels from the language file, each setting below
// its label after ">  ".
std::string summaryText(const Texts& texts, const std::string& installFolder, const std::string& userName,
                        const std::string& company, const std::string& programFolder);

// --- destination page's folder chooser --------------------------------------------
ui::FolderMessages folderMessages(const Texts& texts);

// --- internet download ----------------------------------------------------------
// The sizes, rates and times of a download's progress, and its two line labels.
download::ProgressTexts progressTexts(const Texts& texts);
// "Can't download file.\nTry again ?" in the package's language.
std::string downloadFailedText(const Texts& texts);

// --- custom page ---------------------------------------------------------------------
constexpr std::size_t kCustomNameSize = 120;  // PR<n> shown with at most 119 characters

// --- Finish -----------------------------------------------------------------------------
struct FinishPlan {
    bool askRestart = false;           // COMPLETE2 is 0: the restart question, nothing opened
    std::vector<std::string> opens;    // files to open with the default action, in order
};
// `readmeName`: the read-me file's name in the install folder.
FinishPlan finishPlan(const project::Dialog& d, bool readmeTick, bool runTick,
                      const std::string& installFolder, const std::string& readmeName,
                      const std::string& programPath);
// The complete page's boxes: shown (and ticked) only when COMPLETE1 is 0.
struct CompleteBoxes {
    bool readme = false;
    bool run = false;
};
CompleteBoxes completeBoxes(const project::Dialog& d);
// The multimedia player's after-install window, which Finish shows before
// anything else it does: in advanced mode ([MAINWINDOW] ADVANCED) when
// [SPLASH] 6 is "1". The player's command line, "AFTER \"<data file>\"" with
// the data.tag the installation left in the install folder (a preview
// places nothing: the package's own then); empty when the window is not used.
std::string afterPlayerArguments(const profile::Document& data, bool preview, const std::string& packageDataFile,
                                 const std::string& installFolder);

}  // namespace kv::wizard
