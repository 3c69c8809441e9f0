// The project model's file groups and list sections: a TOTAL count plus keys
// numbered in decimal from 0. Readers read exactly TOTAL entries, so keys left
// behind by an earlier, longer save are never seen.
#include <algorithm>
#include <cctype>

#include "common/project.h"
#include "common/text.h"

namespace kv::project {

using profile::Document;

namespace {

std::string indexed(const char* prefix, int i) { return prefix + std::to_string(i); }

// TOTAL as a count of entries to read: no less than 0, no more than `cap`.
int readTotal(const Document& d, const char* section, int cap) {
    long n = number(d.get(section, kTotal, kValueSize));
    if (n < 0) return 0;
    return n > cap ? cap : static_cast<int>(n);
}

void writeTotal(Document& d, const char* section, std::size_t n) {
    d.set(section, kTotal, std::to_string(n));
}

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
    for (int code = 1; code <= dirspec::kGroupCount; ++code) {
        const char* section = dirspec::groupName(code);
        g[code - 1].status = d.get(section, "2", kValueSize);
        g[code - 1].overwrite = d.get(section, "3", kValueSize);
        g[code - 1].selfRegistered = d.get(section, "4", kValueSize);
    }
}

void saveGroups(Document& d, const Groups& g) {
    for (int code = 1; code <= dirspec::kGroupCount; ++code) {
        const char* section = dirspec::groupName(code);
        d.set(section, "2", g[code - 1].status);
        d.set(section, "3", g[code - 1].overwrite);
        d.set(section, "4", g[code - 1].selfRegistered);
    }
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
    const int total = readTotal(d, kFiles, r == Reader::Builder ? kMaxFiles : kEngineMaxFiles);
    f.entries.assign(static_cast<size_t>(total), FileEntry());
    for (int i = 0; i < total; ++i) {
        FileEntry& e = f.entries[static_cast<size_t>(i)];
        e.name = d.get(kFiles, indexed("PR", i), kPathSize);
        const std::string source = d.get(kFiles, indexed("PA", i), std::string::npos);
        e.source = str::cutToBuffer(source, kPathSize);
        e.sourceCut = e.source.size() < source.size();
        e.node = d.get(kFiles, indexed("ON", i), kPathSize);
    }
    f.heldFile = total > 0;
}

void saveFiles(Document& d, const Files& f) {
    for (size_t i = 0; i < f.entries.size(); ++i) {
        const int n = static_cast<int>(i);
        d.set(kFiles, indexed("PR", n), f.entries[i].name);
        d.set(kFiles, indexed("PA", n), f.entries[i].source);
        d.set(kFiles, indexed("ON", n), f.entries[i].node);
    }
    if (f.heldFile) writeTotal(d, kFiles, f.entries.size());
}

// --- SETUPTYPE -----------------------------------------------------------------------

void loadSetupType(const Document& d, SetupType& s, Reader r) {
    const int total = readTotal(d, kSetupType, listCapacity(r));
    s.names.clear();
    for (int i = 0; i < total; ++i) s.names.push_back(d.get(kSetupType, indexed("A", i), kValueSize));
}

void saveSetupType(Document& d, const SetupType& s) {
    writeTotal(d, kSetupType, s.names.size());
    for (size_t i = 0; i < s.names.size(); ++i)
        d.set(kSetupType, indexed("A", static_cast<int>(i)), s.names[i]);
}

// --- FOLDER ------------------------------------------------------------------------------

Shortcut uninstallShortcut(const std::string& appName, const std::string& installFolder) {
    return {"Uninstall " + appName, "Programs Menu Folder", "Normal",
            withBackslash(installFolder) + "unsow.exe", ""};
}

void loadFolder(const Document& d, Folder& f, Reader r) {
    const int total = readTotal(d, kFolder, r == Reader::Engine ? kMaxShortcuts : listCapacity(r));
    f.shortcuts.clear();
    for (int i = 0; i < total; ++i) {
        Shortcut s;
        s.name = d.get(kFolder, indexed("A", i), kValueSize);
        s.folder = d.get(kFolder, indexed("B", i), kValueSize);
        s.show = d.get(kFolder, indexed("C", i), kValueSize);
        // A source path: its file-name part names the shortcut's target, which
        // a cut at 99 characters would lose.
        s.target = d.get(kFolder, indexed("D", i), kPathSize);
        s.startIn = d.get(kFolder, indexed("E", i), kValueSize);
        f.shortcuts.push_back(s);
    }
}

void saveFolder(Document& d, const Folder& f) {
    writeTotal(d, kFolder, f.shortcuts.size());
    for (size_t i = 0; i < f.shortcuts.size(); ++i) {
        const int n = static_cast<int>(i);
        const Shortcut& s = f.shortcuts[i];
        d.set(kFolder, indexed("A", n), s.name);
        d.set(kFolder, indexed("B", n), s.folder);
        d.set(kFolder, indexed("C", n), s.show);
        d.set(kFolder, indexed("D", n), s.target);
        d.set(kFolder, indexed("E", n), s.startIn);
    }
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
    const std::size_t size = r == Reader::Engine ? kEngineIniSize : kValueSize;
    const int total = readTotal(d, kIni, kMaxIniEntries);
    ini.entries.clear();
    for (int i = 0; i < total; ++i) {
        IniEntry e;
        e.section = d.get(kIni, indexed("N1", i), size);
        e.key = d.get(kIni, indexed("N2", i), size);
        e.value = d.get(kIni, indexed("N3", i), size);
        e.file = d.get(kIni, indexed("N4", i), size);
        e.folder = d.get(kIni, indexed("N5", i), size);
        ini.entries.push_back(e);
    }
}

void saveIni(Document& d, const Ini& ini) {
    writeTotal(d, kIni, ini.entries.size());
    for (size_t i = 0; i < ini.entries.size(); ++i) {
        const int n = static_cast<int>(i);
        const IniEntry& e = ini.entries[i];
        d.set(kIni, indexed("N1", n), e.section);
        d.set(kIni, indexed("N2", n), e.key);
        d.set(kIni, indexed("N3", n), e.value);
        d.set(kIni, indexed("N4", n), e.file);
        d.set(kIni, indexed("N5", n), e.folder);
    }
}

// --- ENVIR ---------------------------------------------------------------------------------

void loadEnvir(const Document& d, Envir& e, Reader r) {
    const int total = readTotal(d, kEnvir, listCapacity(r));
    e.vars.clear();
    for (int i = 0; i < total; ++i) {
        EnvVar v;
        v.name = d.get(kEnvir, indexed("A", i), kValueSize);
        v.value = d.get(kEnvir, indexed("B", i), kValueSize);
        v.scope = d.get(kEnvir, indexed("C", i), kValueSize);
        e.vars.push_back(v);
    }
}

void saveEnvir(Document& d, const Envir& e) {
    writeTotal(d, kEnvir, e.vars.size());
    for (size_t i = 0; i < e.vars.size(); ++i) {
        const int n = static_cast<int>(i);
        d.set(kEnvir, indexed("A", n), e.vars[i].name);
        d.set(kEnvir, indexed("B", n), e.vars[i].value);
        d.set(kEnvir, indexed("C", n), e.vars[i].scope);
    }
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
    const int total = readTotal(d, kRegFiles, listCapacity(Reader::Engine));
    f.entries.clear();
    for (int i = 0; i < total; ++i) {
        RegFile e;
        e.open = d.get(kRegFiles, std::to_string(i), kSplashFlagSize);
        e.path = d.get(kRegFiles, indexed("CE", i), kPathSize);
        f.entries.push_back(e);
    }
}

void saveRegFiles(Document& d, const RegFiles& f) {
    writeTotal(d, kRegFiles, f.entries.size());
    for (size_t i = 0; i < f.entries.size(); ++i) {
        const int n = static_cast<int>(i);
        d.set(kRegFiles, std::to_string(n), f.entries[i].open);
        d.set(kRegFiles, indexed("CE", n), f.entries[i].path);
    }
}

}  // namespace kv::project
