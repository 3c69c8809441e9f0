// The installation itself, shared by the wizard, the compact engine and the
// silent engine: the copy phase (folders, files by the rules of their group,
// component registration, the download queue), the environment variables,
// and the finishing routine (uninstaller, program group and shortcuts,
// uninstall registration, data.tag, INI entries, the application's key), all
// recorded in install.log for the uninstaller.
//
// It runs in steps, so a window can drive it from a timer and keep painting:
//     Installation inst(record, ui);
//     inst.open();                     // the installation page opens
//     while (inst.step()) {}           // or a few steps per timer tick
//     if (inst.waitingForDownloads())  // the wizard fetches inst.downloads(),
//         ... inst.downloadsDone(); while (inst.step()) {}
// completion() is 255 while installing and 100 when everything is done.
#pragma once

#include <string>
#include <vector>

#include "common/project.h"
#include "platform/platform.h"
#include "setup/core/install_log.h"
#include "setup/core/install_ui.h"
#include "setup/core/startup.h"

namespace kv::install {

// What the setup type page and the custom page chose.
struct Selection {
    enum class Type { Typical, Compact, Custom };
    Type type = Type::Typical;
    // Custom: the texts of the ticked items of the custom page (PR<n>, at
    // most 119 characters each).
    std::vector<std::string> customNames;
};

// Where the engines differ.
struct InstallOptions {
    bool environment = true;       // apply [ENVIR] (the compact engine does not)
    bool versionValues = true;     // VERSION, NAME, COMPANY in the application's key
    bool regFiles = false;         // open the [REGFILES] entries (compact engine)
    bool fetchDownloads = true;    // wait for the caller to fetch the queue; when
                                   // false, the queue is kept and left unfetched
    bool openProgramGroup = true;  // show the program group folder on the screen
    bool moveUnpacked = false;     // move an unpacked file into place instead of
                                   // copying it when nothing needs it afterwards;
                                   // for an engine that reads nothing else from
                                   // the unpacking folder once the files are placed
    // The [ACTIONS] commands meant for Finish run at the end of the
    // installation, right after those meant for after the copy: an engine
    // without a complete page to offer them on (compact, silent).
    bool finishCommandsAtEnd = false;
    bool silentCommandsOnly = false;  // only the commands flagged for the silent engine
};

struct Download {
    std::string address;  // begins with "http" or "ftp"
    std::string folder;   // destination folder, no trailing backslash
};

// One [FILES] entry as the copy phase sees it.
struct InstallEntry {
    std::string name;         // PR<n>
    std::string storedName;   // the name it was packed under (project::storedNames)
    std::string source;       // temporary folder + stored name, or the address
    std::string destination;  // ON<n> through the path resolver
    int groupCode = 0;        // 1..11 a file group; 0 or 12 none
    bool internet = false;    // the source is an address
    bool selected = true;     // chosen by the setup type / custom selection
    bool movable = false;     // its unpacked file serves this entry alone
};

constexpr int kCompletionRunning = 255;
constexpr int kCompletionDone = 100;
constexpr std::size_t kMaxDownloads = 255;

enum class Phase {
    Closed,       // open() not called yet
    Start,        // count the internet entries
    ReadEntries,  // group table, entries, destinations, log location
    Folders,      // one entry's folders per step
    Place,        // one entry per step
    Downloads,    // waiting for downloadsDone()
    Environment,
    Uninstaller,
    Shortcuts,
    UninstallEntry,
    DataFile,
    IniEntries,
    RegFiles,
    AppKey,
    RegValues,     // [REGVALUES]
    Associations,  // [EXTENSIONS]
    Commands,      // [ACTIONS] meant for after the copy
    Done,
};

class Installation {
public:
    Installation(StartupRecord& rec, InstallUi& ui, InstallOptions options = InstallOptions());

    void setSelection(const Selection& s) { selection_ = s; }
    // The user information page's texts (application key NAME and COMPANY).
    void setUserInfo(const std::string& name, const std::string& company) {
        userName_ = name;
        company_ = company;
    }
    // The program folder page's choice: the name of the program group
    // under the Programs folder (the application name when empty).
    void setProgramFolder(const std::string& name) { programFolder_ = name; }

    // The installation page opens: counters, lists and queue reset, the
    // setup data read, the progress range set to 0..[FILES] TOTAL.
    void open();
    // One piece of work; false when there is nothing more to do now (done,
    // or waiting for the downloads).
    bool step();
    // Steps until step() returns false.
    void run();

    Phase phase() const { return phase_; }
    bool waitingForDownloads() const { return phase_ == Phase::Downloads; }
    bool done() const { return phase_ == Phase::Done; }
    int completion() const { return completion_; }

    // The download queue in entry order (at most 255 pairs).
    const std::vector<Download>& downloads() const { return downloads_; }
    // The caller has fetched (or skipped) every queued download.
    void downloadsDone();

    const InstallLog& log() const { return log_; }
    const std::vector<InstallEntry>& entries() const { return entries_; }
    int fileTotal() const { return total_; }
    int internetCount() const { return internetCount_; }
    const project::Groups& groups() const { return groups_; }

    // The steps, for engines that run them one by one; step() calls them in
    // this order.
    void countInternetEntries();
    void readEntries();
    void createFoldersOf(std::size_t index);
    void placeEntry(std::size_t index);
    void applyEnvironment();
    void copyUninstaller();
    void createShortcuts();
    void registerUninstall();
    void copyDataFile();
    void writeIniEntries();
    void openRegFiles();
    void writeAppKey();
    void writeRegistryValues();
    void registerAssociations();
    // Starts the commands of one moment (After Copy, or On Finish).
    void runCommands(bool onFinish);

    // The commands meant for Finish that this engine runs (the complete
    // page offers each as a ticked check box); empty in a preview.
    std::vector<project::Action> finishCommands() const;
    // Starts one command: its program resolved (a node path or a target
    // path), its arguments' specifiers replaced, hidden or shown, waited for
    // when it asks. False when it could not be started, or when it was
    // waited for and ended with an exit code other than 0.
    bool runCommand(const project::Action& a);
    // A command that was waited for failed (the silent engine's exit code).
    bool commandFailed() const { return commandFailed_; }
    // Directory specifiers replaced in a text that holds a "<"; any other
    // text as it stands (a registry key's words are not group words).
    std::string resolveSpecifiers(const std::string& text) const;

    // The path resolver on the current install folder; the group code it
    // reports is returned through `groupCode` when given.
    std::string resolve(const std::string& text, int* groupCode = nullptr) const;
    // The version test: true when `newFile` is newer than `existing`.
    static bool newerVersion(const std::string& newFile, const std::string& existing);
    // The folders of a destination, level by level, each ending with a
    // backslash, drive root left out.
    static std::vector<std::string> folderLevels(const std::string& destination);
    // Starts "<system folder>\regsvr32.exe" /s "<path>" and does not wait.
    void registerComponent(const std::string& path);

private:
    void enter(Phase p);
    bool isSelected(const project::FileEntry& e, const std::vector<std::string>& compactNames) const;
    void createFolderLevels(const std::string& destination);
    void markMovableEntries();
    // The unpacked file of `e` to its destination, by copyFile's rules.
    bool placeFile(const InstallEntry& e, bool failIfExists);
    // Raises the system's SharedDLLs count of a Shared DLLs file and logs it.
    void countSharedUse(const std::string& path, bool existedBefore);
    // Creates `key` level by level, recording each level that did not exist
    // (the last one as a whole tree when `wholeTree`). False when it could
    // not be made.
    bool createRegKey(RegRoot root, const std::string& rootName, const std::string& key, bool wholeTree);

    StartupRecord& rec_;
    InstallUi& ui_;
    InstallOptions options_;
    Selection selection_;
    std::string userName_, company_;
    std::string programFolder_;

    profile::Document data_;
    Phase phase_ = Phase::Closed;
    int completion_ = 0;
    int total_ = 0;
    int internetCount_ = 0;
    std::size_t cursor_ = 0;
    project::Groups groups_;
    std::vector<InstallEntry> entries_;
    std::vector<Download> downloads_;
    InstallLog log_;
    bool commandFailed_ = false;
};

}  // namespace kv::install
