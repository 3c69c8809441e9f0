// The project model's file groups and list sections: a TOTAL count plus keys
// numbered in decimal from 0. Readers read exactly TOTAL entries, so keys left
// behind by an earlier, longer save are never seen.
#include <algorithm>
#include <cctype>
#include <limits>

#include "common/project.h"
#include "common/project_fields.h"
#include "common/text.h"

namespace kv::project {

using profile::Document;
using fields::Field;
using fields::readTotal;
using fields::writeTotal;

namespace {

const Field<Group> kGroupFields[] = {
    fields::text("2", &Group::status),
    fields::text("3", &Group::overwrite),
    fields::text("4", &Group::selfRegistered),
};

// PA<i> is read whole and cut afterwards, so that a cut path is known.
const Field<FileEntry> kFileFields[] = {
    fields::text("PR", &FileEntry::name, kPathSize, kPathSize),
    fields::text("PA", &FileEntry::source, std::string::npos, std::string::npos),
    fields::text("ON", &FileEntry::node, kPathSize, kPathSize),
};

// SETUPTYPE A<i>: the display names of the files a compact setup installs.
constexpr const char* kSetupTypePrefix = "A";

// D<i> is a source path: its file-name part names the shortcut's target,
// which a cut at 99 characters would lose.
const Field<Shortcut> kShortcutFields[] = {
    fields::text("A", &Shortcut::name),
    fields::text("B", &Shortcut::folder),
    fields::text("C", &Shortcut::show),
    fields::text("D", &Shortcut::target, kPathSize, kPathSize),
    fields::text("E", &Shortcut::startIn),
};

const Field<IniEntry> kIniFields[] = {
    fields::text("N1", &IniEntry::section, kValueSize, kEngineIniSize),
    fields::text("N2", &IniEntry::key, kValueSize, kEngineIniSize),
    fields::text("N3", &IniEntry::value, kValueSize, kEngineIniSize),
    fields::text("N4", &IniEntry::file, kValueSize, kEngineIniSize),
    fields::text("N5", &IniEntry::folder, kValueSize, kEngineIniSize),
};

const Field<EnvVar> kEnvVarFields[] = {
    fields::text("A", &EnvVar::name),
    fields::text("B", &EnvVar::value),
    fields::text("C", &EnvVar::scope),
};

// The open flag's key is the bare index.
const Field<RegFile> kRegFileFields[] = {
    fields::text("", &RegFile::open, kSplashFlagSize, kSplashFlagSize),
    fields::text("CE", &RegFile::path, kPathSize, kPathSize),
};

std::string withBackslash(const std::string& s) {
    return !s.empty() && s.back() == '\\' ? s : s + "\\";
}

struct GroupDefault {
    const char* status;
    const char* overwrite;
};
// By group code 1..11; every group starts not self-registered.
const GroupDefault kGroupDefaults[dirspec::kGroupCount] = {
    {"Copying program files...", "Always Overwrite"},
    {"Copying Shared DLLs...", "Never Overwrite"},
    {"Copying files...", "Always Overwrite"},
    {"Copying Files...", "Always Overwrite"},
    {"Copying Files...", "Always Overwrite"},
    {"Copying Favorites Files...", "Always Overwrite"},
    {"Copying Documents...", "Always Overwrite"},
    {"Copying Pictures...", "Always Overwrite"},
    {"Copying Music...", "Always Overwrite"},
    {"Copying SendTO Files...", "Always Overwrite"},
    {"Copying Fonts...", "Always Overwrite"},
};
// The folder groups begin at "Favorites Folder".
constexpr int kFirstFolderGroup = 6;

}  // namespace

int writtenTotal(const Document& d, const char* section) {
    return readTotal(d, section, std::numeric_limits<int>::max());
}

// --- file groups ----------------------------------------------------------------

Groups defaultGroups() {
    Groups g;
    for (int i = 0; i < dirspec::kGroupCount; ++i)
        g[i] = {kGroupDefaults[i].status, kGroupDefaults[i].overwrite, "No"};
    return g;
}

bool repairGroups(Groups& g) {
    if (!g[0].selfRegistered.empty()) return false;
    const Groups def = defaultGroups();
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        g[code - 1] = code < kFirstFolderGroup ? def[code - 1]
                                               : Group{"Copying Files...", "Always Overwrite", "No"};
    return true;
}

bool fillEmptyGroupOnSelect(Groups& g, int code) {
    if (code < 2 || code > dirspec::kGroupCount || !g[code - 1].status.empty()) return false;
    g[code - 1] = code == 2 ? Group{"Copying Shared DLLs...", "Never Overwrite", "No"}
                            : Group{"Copying files...", "Always Overwrite", "No"};
    return true;
}

void loadGroups(const Document& d, Groups& g) {
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        fields::load(d, dirspec::groupName(code), kGroupFields, g[code - 1], Reader::Engine);
}

void saveGroups(Document& d, const Groups& g) {
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        fields::save(d, dirspec::groupName(code), kGroupFields, g[code - 1]);
}

// --- FILES -------------------------------------------------------------------------

std::string dropTrailingBackslash(const std::string& s) {
    if (!s.empty() && s.back() == '\\') return s.substr(0, s.size() - 1);
    return s;
}

int groupOfNode(const std::string& node) {
    int code = dirspec::groupCode(node.substr(0, node.find('\\')));
    return code >= 1 && code <= dirspec::kGroupCount ? code : 0;
}

std::string renamedNode(const std::string& folderNode, const std::string& newLabel) {
    std::string path = dropTrailingBackslash(folderNode);
    size_t slash = path.rfind('\\');
    std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return parent + newLabel + "\\";
}

AddResult Files::add(const FileEntry& e) {
    if (entries.size() >= static_cast<size_t>(kMaxFiles)) return AddResult::LimitReached;
    entries.push_back(e);
    heldFile = true;
    return AddResult::Added;
}

int Files::renameFolder(const std::string& folderNode, const std::string& newLabel) {
    // The trailing backslash keeps "App\" from matching "App2\".
    const std::string oldPath = withBackslash(folderNode);
    const std::string newPath = renamedNode(oldPath, newLabel);
    if (newPath == oldPath) return 0;
    int changed = 0;
    for (auto& e : entries) {
        if (e.node.compare(0, oldPath.size(), oldPath) == 0) {
            e.node = newPath + e.node.substr(oldPath.size());
            ++changed;
        }
    }
    return changed;
}

int Files::deleteFolder(const std::string& folderNode) {
    const std::string path = withBackslash(folderNode);
    const size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const FileEntry& e) { return str::startsWithNoCase(e.node, path); }),
                  entries.end());
    return static_cast<int>(before - entries.size());
}

void loadFiles(const Document& d, Files& f, Reader r) {
    fields::loadList(d, kFiles, kFileFields, r == Reader::Builder ? kMaxFiles : kEngineMaxFiles, r, f.entries);
    for (FileEntry& e : f.entries) {
        const std::size_t whole = e.source.size();
        e.source = str::cutToBuffer(e.source, kPathSize);
        e.sourceCut = e.source.size() < whole;
    }
    f.heldFile = !f.entries.empty();
}

void saveFiles(Document& d, const Files& f) {
    fields::saveEntries(d, kFiles, kFileFields, f.entries);
    if (f.heldFile) writeTotal(d, kFiles, f.entries.size());
}

// --- SETUPTYPE -----------------------------------------------------------------------

void loadSetupType(const Document& d, SetupType& s, Reader r) {
    const int total = readTotal(d, kSetupType, listCapacity(r));
    s.names.clear();
    for (int i = 0; i < total; ++i)
        s.names.push_back(d.get(kSetupType, fields::numbered(kSetupTypePrefix, i), kValueSize));
}

void saveSetupType(Document& d, const SetupType& s) {
    writeTotal(d, kSetupType, s.names.size());
    for (size_t i = 0; i < s.names.size(); ++i)
        d.set(kSetupType, fields::numbered(kSetupTypePrefix, i), s.names[i]);
}

// --- FOLDER ------------------------------------------------------------------------------

Shortcut uninstallShortcut(const std::string& appName, const std::string& installFolder) {
    return {"Uninstall " + appName, "Programs Menu Folder", "Normal",
            withBackslash(installFolder) + "unsow.exe", ""};
}

void loadFolder(const Document& d, Folder& f, Reader r) {
    const int cap = r == Reader::Engine ? kMaxShortcuts : listCapacity(r);
    fields::loadList(d, kFolder, kShortcutFields, cap, r, f.shortcuts);
}

void saveFolder(Document& d, const Folder& f) {
    writeTotal(d, kFolder, f.shortcuts.size());
    fields::saveEntries(d, kFolder, kShortcutFields, f.shortcuts);
}

// --- INI --------------------------------------------------------------------------------

AddResult Ini::add(const IniEntry& e) {
    if (entries.size() >= static_cast<size_t>(kMaxIniEntries)) return AddResult::LimitReached;
    entries.push_back(e);
    return AddResult::Added;
}

std::vector<std::string> Ini::fileNames() const {
    std::vector<std::string> names;
    for (const auto& e : entries)
        if (std::find(names.begin(), names.end(), e.file) == names.end()) names.push_back(e.file);
    return names;
}

void loadIni(const Document& d, Ini& ini, Reader r) {
    fields::loadList(d, kIni, kIniFields, kMaxIniEntries, r, ini.entries);
}

void saveIni(Document& d, const Ini& ini) {
    writeTotal(d, kIni, ini.entries.size());
    fields::saveEntries(d, kIni, kIniFields, ini.entries);
}

// --- ENVIR ---------------------------------------------------------------------------------

void loadEnvir(const Document& d, Envir& e, Reader r) {
    fields::loadList(d, kEnvir, kEnvVarFields, listCapacity(r), r, e.vars);
}

void saveEnvir(Document& d, const Envir& e) {
    writeTotal(d, kEnvir, e.vars.size());
    fields::saveEntries(d, kEnvir, kEnvVarFields, e.vars);
}

// --- REGFILES -------------------------------------------------------------------------------

std::vector<std::string> RegFiles::selected() const {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        if (!isOn(e.open)) continue;
        if (out.size() >= static_cast<size_t>(kMaxRegFilesOpened)) break;
        out.push_back(e.path);
    }
    // The engine opens the collected paths up to the first empty one.
    out.erase(std::find(out.begin(), out.end(), std::string()), out.end());
    return out;
}

void loadRegFiles(const Document& d, RegFiles& f) {
    fields::loadList(d, kRegFiles, kRegFileFields, listCapacity(Reader::Engine), Reader::Engine, f.entries);
}

void saveRegFiles(Document& d, const RegFiles& f) {
    writeTotal(d, kRegFiles, f.entries.size());
    fields::saveEntries(d, kRegFiles, kRegFileFields, f.entries);
}

}  // namespace kv::project
