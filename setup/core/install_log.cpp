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

bool isBelow(const std::string& path, const std::string& folder) {
    std::string f = lowerCase(folder);
    if (f.empty()) return false;
    if (f.back() != '\\') f += '\\';
    return path.size() > f.size() && lowerCase(path.substr(0, f.size())) == f;
}

void InstallLog::reset() {
    folder_.clear();
    hasFolder_ = false;
    logCounter_ = 0;
    dirCounter_ = 0;
    newDirCounter_ = 0;
    sharedCounter_ = 0;
    iniCounter_ = 0;
    installed_.clear();
    folders_.clear();
    earlierShared_.clear();
}

void InstallLog::setFolder(const std::string& folderWithBackslash) {
    folder_ = folderWithBackslash;
    hasFolder_ = true;
    // A repair or a second run into the same folder: what the earlier run
    // already counted is not counted again.
    earlierShared_.clear();
    profile::Document earlier;
    if (!earlier.load(path())) return;
    for (int i = 0; i < static_cast<int>(kMaxInstalledFiles); ++i) {
        std::string p = earlier.get("SHARED", std::to_string(i), 261);
        if (p.empty()) break;
        earlierShared_.push_back(p);
    }
}

bool InstallLog::write(const std::string& section, const std::string& key, const std::string& value) {
    if (!hasFolder_) return false;
    return profile::write(path(), section, key, value);
}

bool InstallLog::recordPlaced(const std::string& path, bool created) {
    if (lowerCase(path).find(".dll") != std::string::npos) return false;
    if (created) write("LOG", std::to_string(logCounter_), path);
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

void InstallLog::recordFolder(const std::string& folderWithBackslash, bool created) {
    if (folders_.size() >= kMaxCreatedFolders) return;
    folders_.push_back(folderWithBackslash);
    write("DIR", std::to_string(dirCounter_), folderWithBackslash);
    ++dirCounter_;
    if (created) write("NEWDIR", std::to_string(newDirCounter_++), folderWithBackslash);
}

void InstallLog::recordShared(const std::string& path) {
    write("SHARED", std::to_string(sharedCounter_++), path);
}

bool InstallLog::sharedByEarlierRun(const std::string& path) const {
    for (const auto& p : earlierShared_)
        if (sameText(p, path)) return true;
    return false;
}

void InstallLog::recordIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                bool createdFile) {
    const std::string n = std::to_string(iniCounter_++);
    write("INI", "FILE" + n, file);
    write("INI", "SECTION" + n, section);
    write("INI", "KEY" + n, key);
    if (createdFile) write("INI", "NEWFILE" + n, "1");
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
