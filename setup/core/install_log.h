// The install log and the lists behind it: the installed-files list (whose
// index is the LOG key) and the created-folders list (the DIR key). The log is
// an INI file written key by key through the profile store, so a write into a
// folder that does not exist yet is lost while its number stays used, which
// is what the uninstaller has always been handed.
#pragma once

#include <string>
#include <vector>

namespace kv::install {

// Fixed capacities of the lists.
constexpr std::size_t kMaxInstalledFiles = 1200;
constexpr std::size_t kMaxCreatedFolders = 2000;

class InstallLog {
public:
    // Both counters back to 0, both lists emptied, no log file yet.
    void reset();

    // The log folder ends with a backslash; the log is that folder + "install.log".
    void setFolder(const std::string& folderWithBackslash);
    bool hasFolder() const { return hasFolder_; }
    const std::string& folder() const { return folder_; }
    std::string path() const { return folder_ + "install.log"; }

    // A placed file, shortcut, INI file or folder: unless its lower-case form
    // contains ".dll", kept in the installed-files list and written as the
    // next LOG line. Returns false for a ".dll" path (nothing kept).
    bool recordPlaced(const std::string& path);
    // Kept in the list and numbered, but no LOG line (the uninstaller's copy).
    void recordPlacedWithoutLine(const std::string& path);
    // A folder the engine asked to create (ends with a backslash): the next
    // DIR line, and kept in the list so that it is recorded once.
    void recordFolder(const std::string& folderWithBackslash);
    bool folderRecorded(const std::string& folderWithBackslash) const;

    // Any other key of the log ([UNINSTALL], [CAMINHO], [RTYPE], [REGISTRY]).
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
    int logCounter_ = 0;
    int dirCounter_ = 0;
    std::vector<std::string> installed_;
    std::vector<std::string> folders_;
};

// Helpers shared by the engines and the uninstaller.
std::string lowerCase(std::string s);
bool sameText(const std::string& a, const std::string& b);  // ASCII, without regard to case
std::string fileNamePart(const std::string& path);           // after the last backslash
std::string folderPart(const std::string& path);             // up to and including the last backslash

}  // namespace kv::install
