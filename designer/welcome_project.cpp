/*
 * Converts a welcome project between its profile document and the title and button list, finds and
 * names project files, and assembles the output folder. The functions that take a document work in
 * memory, while those that take a path load the file, call them and, for a save, write the
 * document back. Loading before a save is what keeps the keys that the call does not set. The
 * build copies the project file from disk, so edits must have been saved before it runs.
 */
#include "designer/welcome_project.h"

#include <cstdlib>

#include "common/profile.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::welcome {

namespace {

// Reads of project values in this code go through here, so they share one size limit, the same one
// the pages set on their edit boxes.
std::string read(const profile::Document& doc, const char* section, const std::string& key) {
    return doc.get(section, key, kValueSize);
}

profile::Document loaded(const std::string& projectFile) {
    profile::Document doc;
    doc.load(projectFile);  // a missing file reads as an empty project
    return doc;
}

// Makes the numbered keys of a button: 'B' and 2 give "B2". Numbers start at 0.
std::string indexed(char letter, int i) { return std::string(1, letter) + std::to_string(i); }

}  // namespace

std::string loadDescription(const profile::Document& doc) { return read(doc, key::kAppInfo, key::kDescription); }

std::string loadDescription(const std::string& projectFile) { return loadDescription(loaded(projectFile)); }

Title loadTitle(const profile::Document& doc) {
    Title t;
    const std::string kind = read(doc, key::kTitle, key::kTitleKind);
    t.kind = kind == "1" ? kTitleText : kind == "2" ? kTitleAnimation : kTitlePicture;
    t.animationKind = read(doc, key::kTitle, key::kAnimationKind) == "1" ? kWindowsAvi : kAnimatedGif;
    t.picture = read(doc, key::kTitle, key::kPicture);
    t.text = read(doc, key::kTitle, key::kText);
    t.animation = read(doc, key::kTitle, key::kAnimation);
    t.sound = read(doc, key::kTitle, key::kSound);
    return t;
}

Title loadTitle(const std::string& projectFile) { return loadTitle(loaded(projectFile)); }

// Changes only the document; nothing reaches the disk until the caller saves it.
void storeTitle(profile::Document& doc, const Title& t, const std::string& description) {
    doc.set(key::kTitle, key::kTitleKind, std::to_string(t.kind == kTitleText ? 1 : t.kind == kTitleAnimation ? 2 : 0));
    doc.set(key::kTitle, key::kAnimationKind, t.animationKind == kWindowsAvi ? "1" : "0");
    doc.set(key::kTitle, key::kPicture, t.picture);
    doc.set(key::kTitle, key::kText, t.text);
    doc.set(key::kTitle, key::kAnimation, t.animation);
    doc.set(key::kTitle, key::kSound, t.sound);
    doc.set(key::kAppInfo, key::kDescription, description);
}

bool saveTitle(const std::string& projectFile, const Title& t, const std::string& description) {
    profile::Document doc;
    doc.load(projectFile);  // a new project has no file yet
    storeTitle(doc, t, description);
    return doc.save(projectFile);
}

bool saveProject(const std::string& projectFile, const Title& title, const std::string& description,
                 const FunctionList& functions, bool startFresh) {
    profile::Document doc;
    // Skipping the load leaves the document empty, so the save also drops numbered button keys
    // left over from a longer list.
    if (!startFresh) doc.load(projectFile);
    storeTitle(doc, title, description);
    functions.store(doc);
    return doc.save(projectFile);
}

// Missing text is checked before room, so an incomplete fifth entry is answered with Incomplete
// and not Full. The pane text may be empty.
FunctionList::AddResult FunctionList::add(const Function& f) {
    if (f.caption.empty() || f.commandLine.empty()) return AddResult::Incomplete;
    if (count() >= kMaxButtons) return AddResult::Full;
    entries_.push_back(f);
    return AddResult::Added;
}

bool FunctionList::removeRow(int row) {
    if (row < 0 || row >= count()) return false;
    // Rows run against the file order: with three entries, row 0 is entry 3 - 1 - 0 = 2. The range
    // check has to come first, since row -1 would give entry 3, which is past the end.
    entries_.erase(entries_.begin() + rowToEntry(row));
    return true;
}

void FunctionList::load(const profile::Document& doc) {
    entries_.clear();
    // A missing or non-numeric total becomes 0 through atoi, and a negative one makes the loop run
    // zero times, so these load as an empty list. A total of 9 is cut to 4.
    int total = std::atoi(read(doc, key::kFunctions, key::kTotal).c_str());
    // A hand-edited file may claim more buttons than the player has room for.
    if (total > kMaxButtons) total = kMaxButtons;
    for (int i = 0; i < total; ++i) {
        entries_.push_back({read(doc, key::kFunctions, indexed('A', i)),
                            read(doc, key::kFunctions, indexed('B', i)),
                            read(doc, key::kFunctions, indexed('C', i))});
    }
}

void FunctionList::load(const std::string& projectFile) { load(loaded(projectFile)); }

bool FunctionList::save(const std::string& projectFile) const {
    profile::Document doc;
    doc.load(projectFile);
    store(doc);
    return doc.save(projectFile);
}

// Numbers the entries afresh from 0, so a removal leaves no gap. When the first of three is
// removed, the old second is written as A0, the old third as A1, and TOTAL becomes 2; the A2
// already in the document is then no longer read.
void FunctionList::store(profile::Document& doc) const {
    doc.set(key::kFunctions, key::kTotal, std::to_string(count()));
    for (int i = 0; i < count(); ++i) {
        doc.set(key::kFunctions, indexed('A', i), entries_[i].caption);
        doc.set(key::kFunctions, indexed('B', i), entries_[i].commandLine);
        doc.set(key::kFunctions, indexed('C', i), entries_[i].paneText);
    }
}

std::string projectFile(const std::string& installFolder, const std::string& name) {
    return installFolder + "\\" + name + ".wel";
}

std::vector<ProjectEntry> listProjects(const std::string& installFolder) {
    std::vector<DirEntry> found;
    std::vector<ProjectEntry> rows;
    // A folder that cannot be listed gives the same empty result as one without projects.
    if (!platform().listFolder(installFolder, found)) return rows;
    for (const DirEntry& e : found) {
        if (e.isDirectory || !str::endsWithNoCase(e.name, ".wel")) continue;
        ProjectEntry p;
        // Cuts the four characters of the extension, so "Demo.wel" becomes "Demo". The test above
        // guarantees that they are there, which keeps the subtraction from wrapping.
        p.name = e.name.substr(0, e.name.size() - 4);
        p.description = loadDescription(projectFile(installFolder, p.name));
        rows.insert(rows.begin(), p);
    }
    return rows;
}

// Returns the first problem found. The empty check must stay ahead of front and back, which need
// at least one character. Blanks inside a name are accepted: "My Tour" passes, while "Tour " and
// "Tour." are refused.
std::string projectNameProblem(const std::string& name) {
    if (name.empty()) return "Please type a name for the project.";
    // A name of 99 characters passes and one of 100 is refused.
    if (name.size() > kValueSize - 1) return "The project name is too long: 99 characters at most.";
    if (path::hasForbiddenChar(name))
        return "A project name cannot contain any of these characters:\n\\ / : * ? \" < > |";
    const char first = name.front(), last = name.back();
    if (first == ' ' || last == ' ' || last == '.')
        return "A project name cannot begin or end with a blank, nor end with a period.";
    if (path::isDeviceName(name)) return "\"" + name + "\" is a name Windows keeps for a device. Please choose another name.";
    return std::string();
}

BuildResult build(const std::string& installFolder, const std::string& outputRoot,
                  const std::string& name, const std::string& projectFile) {
    BuildResult r;
    // With the root "C:\Out" and the name "Demo" this gives "C:\Out\Demo Setup". Both paths are
    // set before the first step, so a failed result carries them too.
    r.outputFolder = outputRoot + "\\" + name + " Setup";
    r.tagPath = r.outputFolder + "\\" + kTagName;
    Platform& os = platform();
    // Nothing is undone when a later step fails: the folder and the files already copied stay, and
    // ok remains false.
    if (!os.createFolder(r.outputFolder)) {
        r.error = "The output folder could not be created:\n" + r.outputFolder;
        return r;
    }
    const std::string player = installFolder + "\\" + kPlayerSource;
    const std::string playerCopy = r.outputFolder + "\\" + kPlayerName;
    if (!os.copyFile(player, playerCopy, false)) {
        r.error = "The welcome player could not be copied from\n" + player + "\nto\n" + playerCopy;
        return r;
    }
    if (!os.copyFile(projectFile, r.tagPath, false)) {
        r.error = "The project could not be copied from\n" + projectFile + "\nto\n" + r.tagPath;
        return r;
    }
    const std::string autorun = r.outputFolder + "\\" + kAutorunName;
    // The player is named without a folder, so these entries do not depend on the output root. The
    // ",0" picks the first icon in the program.
    if (!profile::write(autorun, "AutoRun", "open", kPlayerName) ||
        !profile::write(autorun, "AutoRun", "icon", std::string(kPlayerName) + ",0")) {
        r.error = "The file could not be written:\n" + autorun;
        return r;
    }
    r.ok = true;
    return r;
}

// The quotes hold the path together at its blanks, and a path from build has at least one, in
// front of "Setup".
std::string playerCommandLine(const std::string& tagPath) { return "\"" + tagPath + "\""; }

}  // namespace kv::welcome
