// The install log and the lists behind it: the installed-files list (whose
// index is the LOG key) and the created-folders list (the DIR key). The log is
// an INI file kept in memory and saved through the profile store in batches
// (flush()); its names are in common/install_log_format.h.
//
// The log tells the uninstaller what this setup created, and nothing more:
//   [DIR]    every folder the setup asked to create (the folders it may touch)
//   [NEWDIR] those of them that did not exist before (the only ones removed)
//   [LOG]    files, shortcuts and the program group the setup created, or
//            replaced inside the install folder; a file kept because it was
//            there already has a number but no line
//   [SHARED] files of the Shared DLLs group whose system-wide counter
//            (SharedDLLs) this installation raised
//   [INI]    FILE<n>, SECTION<n>, KEY<n>: one key written into an INI file,
//            and NEWFILE<n>=1 when the setup created that file
//   [REGVALUE] ROOT<n>, KEY<n>, NAME<n>, TYPE<n>, DATA<n>: one registry value
//            written, with the data as written (HKLM or HKCU; String,
//            Expandable String or DWORD, a DWORD's data in decimal)
//   [REGKEY] ROOT<n>, KEY<n>: a registry key that did not exist before the
//            setup made it; TREE<n>=1 when it goes even when not empty
//   [ASSOC]  EXT<n>, CLASS<n>, COMMAND<n>: a file association, its open
//            command as written; PREVIOUS<n> the document type the extension
//            named before; NEWEXT<n>=1 / NEWCLASS<n>=1 when the setup made
//            the extension's or the type's key under Software\Classes
//   [UNINSTALL] FORMAT=2 marks a log of this kind; an older log has none.
#pragma once

#include <string>
#include <vector>

#include "common/install_log_format.h"
#include "common/profile.h"

namespace kv::install {

// Fixed capacities of the lists.
constexpr std::size_t kMaxInstalledFiles = 1200;
constexpr std::size_t kMaxCreatedFolders = 2000;

// Lines not yet saved past which a write saves the log by itself, so that a
// setup that dies in the middle of a long copy leaves at most this many
// placed files unknown to the uninstaller.
constexpr int kLogLinesPerSave = 64;

class InstallLog {
public:
    InstallLog() = default;
    InstallLog(const InstallLog&) = delete;
    InstallLog& operator=(const InstallLog&) = delete;
    // Whatever is still unsaved goes to the disk: a cancelled or failed
    // setup leaves a log of everything it did.
    ~InstallLog() { flush(); }

    // Both counters back to 0, both lists emptied, no log file yet (what an
    // earlier run had not saved is saved first).
    void reset();

    // The log folder ends with a backslash; the log is that folder + "install.log".
    // An existing log there (a repair) is kept and added to; one that exists
    // but cannot be read is never replaced.
    void setFolder(const std::string& folderWithBackslash);
    // Saves what was written since the last save. Rewriting and flushing the
    // whole file for every line made a large installation spend much of its
    // time on its own log, so lines are saved in batches: at the end of each
    // step of the installation and every kLogLinesPerSave lines. True when
    // nothing was pending or the save worked.
    bool flush();
    bool hasFolder() const { return hasFolder_; }
    const std::string& folder() const { return folder_; }
    std::string path() const { return folder_ + installlog::kFileName; }

    // A placed file, shortcut, INI file or folder: unless its lower-case form
    // contains ".dll", kept in the installed-files list and numbered; written
    // as a LOG line only when the setup created it (`created`). Returns false
    // for a ".dll" path (nothing kept).
    bool recordPlaced(const std::string& path, bool created = true);
    // Kept in the list and numbered, but no LOG line (the uninstaller's copy).
    void recordPlacedWithoutLine(const std::string& path);
    // A folder the engine asked to create (ends with a backslash): the next
    // DIR line, a NEWDIR line too when it did not exist before, and kept in
    // the list so that it is recorded once.
    void recordFolder(const std::string& folderWithBackslash, bool created);
    bool folderRecorded(const std::string& folderWithBackslash) const;
    // A Shared DLLs file whose SharedDLLs counter this installation raised.
    void recordShared(const std::string& path);
    // True when the log of an earlier run into the same folder already
    // counted `path`, so that a repair does not raise the counter twice.
    bool sharedByEarlierRun(const std::string& path) const;
    // One INI key written; `createdFile` when the file did not exist before.
    void recordIniEntry(const std::string& file, const std::string& section, const std::string& key,
                        bool createdFile);

    // Registry values, created keys and associations (see above).
    void recordRegValue(const std::string& root, const std::string& key, const std::string& name,
                        const std::string& type, const std::string& data);
    void recordRegKey(const std::string& root, const std::string& key, bool wholeTree);
    struct Association {
        std::string extension, typeName, command, previous;
        bool newExtension = false, newType = false;
    };
    void recordAssociation(const Association& a);

    // Any other key of the log ([UNINSTALL], [CAMINHO], [RTYPE], [REGISTRY]);
    // false when there is no log folder yet or the existing log is unreadable.
    bool write(const std::string& section, const std::string& key, const std::string& value);

    const std::vector<std::string>& installedFiles() const { return installed_; }
    const std::vector<std::string>& createdFolders() const { return folders_; }
    int logCounter() const { return logCounter_; }
    int dirCounter() const { return dirCounter_; }

    // The first installed file whose file-name part equals `name` without
    // regard to case; empty when there is none.
    std::string findInstalledByName(const std::string& name) const;

private:
    std::string folder_;
    bool hasFolder_ = false;
    profile::Document doc_;
    bool writable_ = false;  // the log file was read whole or did not exist
    int unsaved_ = 0;        // lines set in doc_ since the last save
    int logCounter_ = 0;
    int dirCounter_ = 0;
    int newDirCounter_ = 0;
    int sharedCounter_ = 0;
    int iniCounter_ = 0;
    int regValueCounter_ = 0;
    int regKeyCounter_ = 0;
    int assocCounter_ = 0;
    std::vector<std::string> earlierShared_;
    std::vector<std::string> installed_;
    std::vector<std::string> folders_;
};

// Helpers shared by the engines and the uninstaller.
// True when `path` lies below `folder` (with or without its trailing
// backslash), without regard to case; the folder itself is not below itself.
bool isBelow(const std::string& path, const std::string& folder);

}  // namespace kv::install
