#include "setup/core/install_log.h"

#include <cctype>
#include <string>

#include "common/profile.h"

namespace kv::install {

std::string lowerCase(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string fileNamePart(const std::string& path) {
    std::size_t p = path.rfind('\\');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string folderPart(const std::string& path) {
    std::size_t p = path.rfind('\\');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

void InstallLog::reset() {
    folder_.clear();
    hasFolder_ = false;
    logCounter_ = 0;
    dirCounter_ = 0;
    installed_.clear();
    folders_.clear();
}

void InstallLog::setFolder(const std::string& folderWithBackslash) {
    folder_ = folderWithBackslash;
    hasFolder_ = true;
}

bool InstallLog::write(const std::string& section, const std::string& key, const std::string& value) {
    if (!hasFolder_) return false;
    return profile::write(path(), section, key, value);
}

bool InstallLog::recordPlaced(const std::string& path) {
    if (lowerCase(path).find(".dll") != std::string::npos) return false;
    write("LOG", std::to_string(logCounter_), path);
    // Past the list's capacity the line is still written, so the uninstaller
    // sees every placed file; only shortcut lookup stops finding them.
    if (installed_.size() < kMaxInstalledFiles) installed_.push_back(path);
    ++logCounter_;
    return true;
}

void InstallLog::recordPlacedWithoutLine(const std::string& path) {
    if (installed_.size() < kMaxInstalledFiles) installed_.push_back(path);
    ++logCounter_;
}

void InstallLog::recordFolder(const std::string& folderWithBackslash) {
    if (folders_.size() >= kMaxCreatedFolders) return;
    folders_.push_back(folderWithBackslash);
    write("DIR", std::to_string(dirCounter_), folderWithBackslash);
    ++dirCounter_;
}

bool InstallLog::folderRecorded(const std::string& folderWithBackslash) const {
    for (const auto& f : folders_)
        if (f == folderWithBackslash) return true;
    return false;
}

std::string InstallLog::findInstalledByName(const std::string& name) const {
    for (const auto& p : installed_)
        if (sameText(fileNamePart(p), name)) return p;
    return std::string();
}

}  // namespace kv::install
