/*
 * Records what an install run puts on the machine, as numbered lines in a sectioned document that
 * the uninstaller reads. setFolder() has to come before the first record call, because write()
 * refuses lines until a folder is set and its document has loaded. Lines gather in doc_ and are
 * saved once kLogLinesPerSave are pending; a smaller remainder waits for flush(). Lists kept in
 * memory answer the lookups, so those don't depend on the document being writable.
 */
#include "setup/core/install_log.h"

#include <string>

#include "common/install_log_format.h"
#include "common/profile.h"
#include "common/text.h"

namespace kv::install {


// The added backslash stops a sibling from matching: C:\Application\a is not below C:\App. The
// folder itself isn't below either, since the path must be longer than the prefix. Only text is
// compared.
bool isBelow(const std::string& path, const std::string& folder) {
    std::string f = folder;
    if (f.empty()) return false;
    if (f.back() != '\\') f += '\\';
    return path.size() > f.size() && str::startsWithNoCase(path, f);
}

void InstallLog::reset() {
    flush();
    folder_.clear();
    hasFolder_ = false;
    doc_.clear();
    writable_ = false;
    unsaved_ = 0;
    logCounter_ = 0;
    dirCounter_ = 0;
    newDirCounter_ = 0;
    sharedCounter_ = 0;
    iniCounter_ = 0;
    regValueCounter_ = 0;
    regKeyCounter_ = 0;
    assocCounter_ = 0;
    installed_.clear();
    folders_.clear();
    earlierShared_.clear();
}

// Flushing comes first because loadForUpdate replaces doc_, and pending lines would go with it.
// The counters run on; reset() is what returns them to 0.
void InstallLog::setFolder(const std::string& folderWithBackslash) {
    flush();
    folder_ = folderWithBackslash;
    hasFolder_ = true;
    unsaved_ = 0;
    writable_ = doc_.loadForUpdate(path());  // whatever it held before is gone
    // A repair or a second run into the same folder: what the earlier run
    // already counted is not counted again.
    earlierShared_.clear();
    // Reading stops at the first missing number, so this section must be numbered from 0 without
    // gaps, as recordShared does.
    for (int i = 0; i < static_cast<int>(kMaxInstalledFiles); ++i) {
        std::string p = doc_.get(installlog::kShared, str::decimal(i), 261);
        if (p.empty()) break;
        earlierShared_.push_back(p);
    }
}

// True means the line was accepted, not that it is on disk yet.
bool InstallLog::write(const std::string& section, const std::string& key, const std::string& value) {
    if (!hasFolder_ || !writable_) return false;
    doc_.set(section, key, value);
    if (++unsaved_ >= kLogLinesPerSave) return flush();
    return true;
}

bool InstallLog::flush() {
    // Nothing can be pending before a folder is set, so an early call returns here without using
    // path().
    if (unsaved_ == 0) return true;
    // A failed save keeps the lines pending, so the next save tries again.
    if (!doc_.save(path())) return false;
    unsaved_ = 0;
    return true;
}

// A path containing ".dll" in any case, at any position, is refused: no line, no list entry, no
// number used.
bool InstallLog::recordPlaced(const std::string& path, bool created) {
    if (str::lower(path).find(".dll") != std::string::npos) return false;
    // The number advances even when no line is written, so gaps are normal: created, not created,
    // created gives keys 0 and 2. A reader can't stop at the first missing one.
    if (created) write(installlog::kLog, str::decimal(logCounter_), path);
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
    // Unlike files, folders past the limit get no line at all.
    if (folders_.size() >= kMaxCreatedFolders) return;
    folders_.push_back(folderWithBackslash);
    write(installlog::kDir, str::decimal(dirCounter_), folderWithBackslash);
    ++dirCounter_;
    // This has its own counter, so its numbers stay unbroken: if only the third folder is new, it
    // is kDir 2 but kNewDir 0.
    if (created) write(installlog::kNewDir, str::decimal(newDirCounter_++), folderWithBackslash);
}

void InstallLog::recordShared(const std::string& path) {
    write(installlog::kShared, str::decimal(sharedCounter_++), path);
}

// recordShared doesn't add to this list, so files shared in the current run don't count as earlier
// ones.
bool InstallLog::sharedByEarlierRun(const std::string& path) const {
    for (const auto& p : earlierShared_)
        if (str::equalsNoCase(p, path)) return true;
    return false;
}

void InstallLog::recordIniEntry(const std::string& file, const std::string& section, const std::string& key,
                                bool createdFile) {
    // Taken once, so the keys of one entry share a number and can be matched up again.
    const std::string n = str::decimal(iniCounter_++);
    write(installlog::kIni, installlog::kIniFile + n, file);
    write(installlog::kIni, installlog::kIniSection + n, section);
    write(installlog::kIni, installlog::kIniKey + n, key);
    if (createdFile) write(installlog::kIni, installlog::kIniNewFile + n, "1");
}

void InstallLog::recordRegValue(const std::string& root, const std::string& key, const std::string& name,
                                const std::string& type, const std::string& data) {
    using namespace installlog;
    const std::string n = str::decimal(regValueCounter_++);
    write(kRegValue, kRoot + n, root);
    write(kRegValue, kKey + n, key);
    write(kRegValue, kName + n, name);
    write(kRegValue, kType + n, type);
    write(kRegValue, kData + n, data);
}

void InstallLog::recordRegKey(const std::string& root, const std::string& key, bool wholeTree) {
    using namespace installlog;
    const std::string n = str::decimal(regKeyCounter_++);
    write(kRegKey, kRoot + n, root);
    write(kRegKey, kKey + n, key);
    if (wholeTree) write(kRegKey, kTree + n, "1");
}

void InstallLog::recordAssociation(const Association& a) {
    using namespace installlog;
    const std::string n = str::decimal(assocCounter_++);
    write(kAssoc, kExt + n, a.extension);
    write(kAssoc, kClass + n, a.typeName);
    write(kAssoc, kCommand + n, a.command);
    // Optional keys are left out, not written empty, so a missing key means there was no previous
    // value.
    if (!a.previous.empty()) write(kAssoc, kPrevious + n, a.previous);
    if (a.newExtension) write(kAssoc, kNewExt + n, "1");
    if (a.newType) write(kAssoc, kNewClass + n, "1");
}

bool InstallLog::folderRecorded(const std::string& folderWithBackslash) const {
    for (const auto& f : folders_)
        if (f == folderWithBackslash) return true;
    return false;
}

// With equal names in several folders, the one recorded first wins. An empty string means no
// match.
std::string InstallLog::findInstalledByName(const std::string& name) const {
    for (const auto& p : installed_)
        if (str::equalsNoCase(path::fileName(p), name)) return p;
    return std::string();
}

}  // namespace kv::install
