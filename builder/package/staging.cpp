/*
 * Swaps a finished package into place by moving files between three sibling folders: staging, the
 * package folder and a backup. replacePackage moves the old files out to the backup and then the
 * new ones in from staging; when a move fails, it uses the lists of what did move to reverse the
 * steps. Folder arguments must end with their separator, because paths are joined by plain
 * concatenation and the separator style is taken from the last character.
 */
#include "builder/package/staging.h"

#include <cctype>
#include <vector>

#include "common/text.h"
#include "platform/platform.h"

namespace kv::build {

namespace {

// The folder without its final separator, and that separator.
std::string withSuffix(const std::string& folder, const char* suffix) {
    if (folder.empty()) return folder;
    const char sep = folder.back();
    // The suffix goes in before the separator: "C:\Out\App Setup\" with ".kvbuild" gives
    // "C:\Out\App Setup.kvbuild\", a sibling of the package folder and not a child of it.
    return folder.substr(0, folder.size() - 1) + suffix + sep;
}

// The package's files under `folder`, relative to it: the plain files, then
// the files of the build's own subfolders ("KESTROVA\x", "Disc1\x").
std::vector<std::string> packageFiles(const std::string& folder) {
    const char sep = folder.back();
    std::vector<std::string> files;
    std::vector<DirEntry> entries;
    if (!platform().listFolder(folder, entries)) return files;
    for (const auto& e : entries) {
        if (!e.isDirectory) {
            files.push_back(e.name);
            continue;
        }
        if (!isPackageSubfolder(e.name)) continue;
        std::vector<DirEntry> inner;
        if (!platform().listFolder(folder + e.name + sep, inner)) continue;
        for (const auto& f : inner)
            if (!f.isDirectory) files.push_back(e.name + sep + f.name);
    }
    return files;
}

// Moves each relative file from one folder to the other, making its
// subfolder first. Stops at the first failure (named in `failedPath`);
// `moved` lists what did move.
bool moveFiles(const std::vector<std::string>& files, const std::string& from, const std::string& to,
               std::vector<std::string>& moved, std::string& failedPath) {
    for (const auto& f : files) {
        const size_t cut = f.find_last_of("\\/");
        // Both separators are searched, since a relative name carries whichever one its source
        // folder ends with. The result of createFolder is ignored because the second file of Disc1
        // asks for a folder that already exists; the move below decides success.
        if (cut != std::string::npos) platform().createFolder(to + f.substr(0, cut));
        if (!platform().moveFile(from + f, to + f)) {
            failedPath = from + f;
            return false;
        }
        moved.push_back(f);
    }
    return true;
}

// Gives each file its own moveFiles call, because that function stops at its first failure: one
// file that will not move back does not keep the rest from being tried. Failures here go
// unreported, so the caller's failedPath keeps naming the file that started the rollback.
void moveBack(const std::vector<std::string>& files, const std::string& from, const std::string& to) {
    std::vector<std::string> ignored;
    std::string ignoredPath;
    for (const auto& f : files) moveFiles({f}, from, to, ignored, ignoredPath);
}

// Removes the disc folders a previous package left empty (a three-disc
// package replaced by a two-disc one); KESTROVA\ stays, as it always has.
void removeEmptyDiscFolders(const std::string& folder) {
    std::vector<DirEntry> entries;
    if (!platform().listFolder(folder, entries)) return;
    for (const auto& e : entries)
        if (e.isDirectory && isPackageSubfolder(e.name) && !str::equalsNoCase(e.name, "KESTROVA"))
            platform().removeFolder(folder + e.name);
}

}  // namespace

std::string stagingFolderFor(const std::string& outputFolder) { return withSuffix(outputFolder, ".kvbuild"); }

std::string backupFolderFor(const std::string& outputFolder) { return withSuffix(outputFolder, ".kvold"); }

bool isPackageSubfolder(const std::string& name) {
    if (str::equalsNoCase(name, "KESTROVA")) return true;
    // Five characters are "Disc" and at least one digit: "disc12" passes, "Disc" is too short, and
    // "Disc1a" fails in the loop.
    if (name.size() < 5 || !str::equalsNoCase(name.substr(0, 4), "Disc")) return false;
    for (size_t i = 4; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void removeBuildFolder(const std::string& folder) {
    if (folder.empty() || !platform().folderExists(folder)) return;
    const char sep = folder.back();
    std::vector<DirEntry> entries;
    platform().listFolder(folder, entries);
    for (const auto& e : entries) {
        const std::string path = folder + e.name;
        if (!e.isDirectory) {
            platform().deleteFile(path);
            continue;
        }
        std::vector<DirEntry> inner;
        platform().listFolder(path + sep, inner);
        for (const auto& f : inner)
            if (!f.isDirectory) platform().deleteFile(path + sep + f.name);
        platform().removeFolder(path);
    }
    platform().removeFolder(folder.substr(0, folder.size() - 1));
}

bool replacePackage(const std::string& staging, const std::string& outputFolder, std::string& failedPath) {
    const std::string backup = backupFolderFor(outputFolder);
    // Clears a backup left by an earlier run, so its files cannot mix with those about to be moved
    // in.
    removeBuildFolder(backup);
    if (!platform().createFolder(backup.substr(0, backup.size() - 1))) {
        failedPath = backup;
        return false;
    }
    std::vector<std::string> oldMoved, newMoved;
    // The old files leave first, so that the new ones do not meet files of the same name.
    if (!moveFiles(packageFiles(outputFolder), outputFolder, backup, oldMoved, failedPath)) {
        moveBack(oldMoved, backup, outputFolder);
        removeBuildFolder(backup);
        return false;
    }
    if (!moveFiles(packageFiles(staging), staging, outputFolder, newMoved, failedPath)) {
        // The new files go back first, which frees the names the old files need. Staging itself is
        // removed only on success.
        moveBack(newMoved, outputFolder, staging);
        moveBack(oldMoved, backup, outputFolder);
        removeBuildFolder(backup);
        return false;
    }
    removeBuildFolder(backup);
    removeBuildFolder(staging);
    removeEmptyDiscFolders(outputFolder);
    return true;
}

}  // namespace kv::build
