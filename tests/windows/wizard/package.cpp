/*
 * Builds a setup package on disk for a test. Calls on the object collect settings in an in-memory
 * profile and list the files to pack; only `write()` turns these into data.tag, the optional
 * language.tag, setup.exe and the cabinets. Source files made from bytes are the exception: they
 * land in the src folder at once, and the cabinet writer picks them up from there later. Entries
 * and loose files share one source list, so both travel in the same cabinet.
 */
#include "tests/windows/wizard/package.h"

#include <windows.h>

#include "common/cab/cab_writer.h"
#include "common/dir_specifiers.h"
#include "tests/windows/wizard/driver.h"

namespace kv::e2e {

namespace {

class MultiNames : public cab::CabWriterCallbacks {
public:
    bool nextCabinet(int number, std::string& name) override {
        name = "multi" + std::to_string(number) + ".cab";
        return true;
    }
};

// Each pair in `files` is stored name first, path on disk second; `addFile` takes them the other
// way round. A `maxSize` of 0 becomes 0x7FFFFFFF, in effect one unsplit cabinet.
bool packCabinet(const std::string& folder, const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                 unsigned maxSize) {
    // Declared before the writer, so it is destroyed after it: the writer holds a pointer to it.
    MultiNames callbacks;
    cab::CabParams params;
    params.cabinetPath = folder + "\\";
    params.cabinetName = name;
    params.maxCabinetSize = maxSize ? maxSize : 0x7FFFFFFF;
    cab::CabWriter writer;
    if (!writer.create(params, &callbacks)) return false;
    for (const auto& f : files)
        if (!writer.addFile(f.second, f.first, false)) return false;
    bool ok = writer.flushCabinet(false);
    // `destroy()` comes first in the test so that it runs even when the flush failed.
    return writer.destroy() && ok;
}

}  // namespace

// Starts from an empty root, so nothing from an earlier run gets into the package. The root is
// created before its subfolders because `CreateDirectoryA` makes one level only.
TestPackage::TestPackage(const std::string& root) : root_(root), pkg_(root + "\\pkg"), src_(root + "\\src") {
    removeTree(root_);
    CreateDirectoryA(root_.c_str(), nullptr);
    CreateDirectoryA(pkg_.c_str(), nullptr);
    CreateDirectoryA(src_.c_str(), nullptr);
}

// Call this before adding entries: it sets the FILES total back to 0, while `entries_` keeps its
// count.
void TestPackage::standard(const std::string& appName) {
    set("APPINFO", "1", appName);
    set("APPINFO", "2", "app.exe");
    set("APPINFO", "3", "1.0");
    set("APPINFO", "4", "Kestrova Tests");
    set("APPINFO", "5", "<Program Files>\\Kestrova Tests\\" + appName);
    set("APPINFO", "Language", "English");
    set("APPINFO", "Preview", "NO");
    set("MAINWINDOW", "1", appName + " Setup");
    set("MAINWINDOW", "4", "Blue");
    set("MAINWINDOW", "BackGround", "NAO");
    set("MAINWINDOW", "BITMAP", "1");
    set("MAINWINDOW", "ADVANCED", "0");
    for (int code = 1; code <= dirspec::kGroupCount; ++code) {
        const char* g = dirspec::groupName(code);
        set(g, "2", code == 1 ? "Copying program files..." : "Copying files...");
        set(g, "3", "Always Overwrite");
        set(g, "4", "No");
    }
    // Keys 0 to 8 become "1", keys 9 and 10 "0".
    pages("11111111100");
    set("DIALOG", "COMPLETE1", "0");
    set("DIALOG", "COMPLETE2", "1");
    set("DIALOG", "COMPLETE3", "0");
    set("DIALOG", "COMPLETE4", "0");
    set("DIALOG", "COMPLETE5", "0");
    set("DIALOG", "COMPLETE6", "0");
    set("SYSTEM", "1", "0");
    set("SYSTEM", "7", "All Platforms");
    set("FILES", "TOTAL", "0");
}

void TestPackage::pages(const char* flags) {
    // A shorter string ends the loop early and leaves the remaining keys as they were; characters
    // past the eleventh are ignored.
    for (int k = 0; k <= 10 && flags[k]; ++k) set("DIALOG", std::to_string(k), std::string(1, flags[k]));
}

void TestPackage::addLoose(const std::string& stored, const std::string& bytes) {
    const std::string path = src_ + "\\" + stored;
    writeBytes(path, bytes);
    sources_.push_back({stored, path});
}

// Only the path is noted here, so the file must still exist when `write()` packs it.
void TestPackage::addLooseFrom(const std::string& stored, const std::string& path) {
    sources_.push_back({stored, path});
}

void TestPackage::addEntry(const std::string& stored, const std::string& bytes, const std::string& node) {
    addLoose(stored, bytes);
    // Keys count from 0 while TOTAL is the number of entries: the first entry gives PR0, PA0, ON0
    // and TOTAL 1. Web entries draw on the same counter, so the numbering has no gaps.
    const std::string n = std::to_string(entries_++);
    set("FILES", "PR" + n, stored);
    set("FILES", "PA" + n, src_ + "\\" + stored);
    set("FILES", "ON" + n, node);
    set("FILES", "TOTAL", std::to_string(entries_));
}

void TestPackage::addWebEntry(const std::string& address, const std::string& node) {
    const std::string n = std::to_string(entries_++);
    set("FILES", "PR" + n, address);
    set("FILES", "PA" + n, address);
    set("FILES", "ON" + n, node);
    set("FILES", "TOTAL", std::to_string(entries_));
}

// Stops at the first step that fails and leaves what was already written in the folder.
bool TestPackage::write(const std::string& setupExe, unsigned diskSize) {
    if (!data_.save(pkg_ + "\\data.tag")) return false;
    if (!language_.empty() && !writeBytes(pkg_ + "\\language.tag", language_)) return false;
    if (!CopyFileA(setupExe.c_str(), (pkg_ + "\\setup.exe").c_str(), FALSE)) return false;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Source& s : sources_) files.push_back({s.stored, s.path});
    if (diskSize == 0) return packCabinet(pkg_, "file1.cab", files, 0);
    // Removable disks: everything in ice1.cab, which alone spans the disks.
    if (!packCabinet(src_, "ice1.cab", files, 0)) return false;
    return packCabinet(pkg_, "multi1.cab", {{"ice1.cab", src_ + "\\ice1.cab"}}, diskSize);
}

}  // namespace kv::e2e
