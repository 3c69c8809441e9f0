// The project model's file groups and list sections: a TOTAL count plus keys
// numbered in decimal from 0. Readers read exactly TOTAL entries, so keys left
// behind by an earlier, longer save are never seen.
#include <algorithm>
#include <cstring>
#include <limits>

#include "common/project.h"
#include "common/project_fields.h"
#include "common/text.h"

namespace kv::project {

using profile::Document;
using fields::Field;
using fields::Write;
using fields::readTotal;
using fields::writeTotal;

namespace {

// Plain keys "2" to "4", without an index: each group has a section of its own, so this table goes
// through the single-value load and save, not the list ones.
constexpr Field<Group> kGroupFields[] = {
    fields::text("2", &Group::status),
    fields::text("3", &Group::overwrite),
    fields::text("4", &Group::selfRegistered),
};

// PA<i> is read whole and cut afterwards, so that a cut path is known.
constexpr Field<FileEntry> kFileFields[] = {
    fields::text("PR", &FileEntry::name, kPathSize, kPathSize),
    fields::text("PA", &FileEntry::source, std::string::npos, std::string::npos),
    fields::text("ON", &FileEntry::node, kPathSize, kPathSize),
};

// SETUPTYPE A<i>: the display names of the files a compact setup installs.
constexpr const char* kSetupTypePrefix = "A";

// D<i> is a source path: its file-name part names the shortcut's target,
// which a cut at 99 characters would lose.
constexpr Field<Shortcut> kShortcutFields[] = {
    fields::text("A", &Shortcut::name),
    fields::text("B", &Shortcut::folder),
    fields::text("C", &Shortcut::show),
    fields::text("D", &Shortcut::target, kPathSize, kPathSize),
    fields::text("E", &Shortcut::startIn),
};

// The builder and the engine get different buffers here, so a long text can be cut at different
// lengths depending on which reader loads the section.
constexpr Field<IniEntry> kIniFields[] = {
    fields::text("N1", &IniEntry::section, kValueSize, kEngineIniSize),
    fields::text("N2", &IniEntry::key, kValueSize, kEngineIniSize),
    fields::text("N3", &IniEntry::value, kValueSize, kEngineIniSize),
    fields::text("N4", &IniEntry::file, kValueSize, kEngineIniSize),
    fields::text("N5", &IniEntry::folder, kValueSize, kEngineIniSize),
};

// Entry 0 is held in A0, B0 and C0, entry 1 in A1, B1 and C1, and so on.
constexpr Field<EnvVar> kEnvVarFields[] = {
    fields::text("A", &EnvVar::name),
    fields::text("B", &EnvVar::value),
    fields::text("C", &EnvVar::scope),
};

// The open flag's key is the bare index.
constexpr Field<RegFile> kRegFileFields[] = {
    fields::text("", &RegFile::open, kSplashFlagSize, kSplashFlagSize),
    fields::text("CE", &RegFile::path, kPathSize, kPathSize),
};

// Ends a path in a backslash without doubling one already there: "App" and "App\" both give
// "App\". An empty string gives "\".
std::string withBackslash(const std::string& s) {
    return !s.empty() && s.back() == '\\' ? s : s + "\\";
}

// Holds only what differs between groups; defaultGroups() adds the self-registration value "No",
// which is the same for each.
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

// The count as stored, not limited to what a reader would load, because the cap is the largest
// int. A negative TOTAL still gives 0.
int writtenTotal(const Document& d, const char* section) {
    return readTotal(d, section, std::numeric_limits<int>::max());
}

// --- file groups ----------------------------------------------------------------

Groups defaultGroups() {
    // Groups are indexed from 0 while group codes start at 1, so g[i] belongs to code i + 1.
    Groups g;
    for (int i = 0; i < dirspec::kGroupCount; ++i)
        g[i] = {kGroupDefaults[i].status, kGroupDefaults[i].overwrite, "No"};
    return g;
}

// An empty self-registration value in the first group stands for a set without group data, and
// then all groups are overwritten, not only the first. Codes 1 to 5 get their normal defaults;
// codes 6 to 11 get one common text, so code 8 becomes "Copying Files..." and not "Copying
// Pictures...". Returns true when the groups were replaced.
bool repairGroups(Groups& g) {
    if (!g[0].selfRegistered.empty()) return false;
    const Groups def = defaultGroups();
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        g[code - 1] = code < kFirstFolderGroup ? def[code - 1]
                                               : Group{"Copying Files...", "Always Overwrite", "No"};
    return true;
}

// Code 1 is never filled here. The range test must come before the status test, as it guards the
// index code - 1. A group counts as empty by its status alone, and filling it replaces its other
// two values too.
bool fillEmptyGroupOnSelect(Groups& g, int code) {
    if (code < 2 || code > dirspec::kGroupCount || !g[code - 1].status.empty()) return false;
    g[code - 1] = code == 2 ? Group{"Copying Shared DLLs...", "Never Overwrite", "No"}
                            : Group{"Copying files...", "Always Overwrite", "No"};
    return true;
}

// The reader passed makes no difference to the result, since the table gives both readers the same
// buffers.
void loadGroups(const Document& d, Groups& g) {
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        fields::load(d, dirspec::groupName(code), kGroupFields, g[code - 1], Reader::Engine);
}

// The three keys are written for each group even when their values are empty.
void saveGroups(Document& d, const Groups& g) {
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        fields::save(d, dirspec::groupName(code), kGroupFields, g[code - 1]);
}

// --- FILES -------------------------------------------------------------------------

std::string dropTrailingBackslash(const std::string& s) {
    // Removes one backslash at most; text without one, or empty, comes back unchanged.
    if (!s.empty() && s.back() == '\\') return s.substr(0, s.size() - 1);
    return s;
}

// Only the part before the first backslash decides, so "Favorites Folder\Sub\" is looked up as
// "Favorites Folder". Without a backslash the whole node is used. Any code outside 1 to
// kGroupCount becomes 0, meaning no group.
int groupOfNode(const std::string& node) {
    int code = dirspec::groupCode(node.substr(0, node.find('\\')));
    return code >= 1 && code <= dirspec::kGroupCount ? code : 0;
}

// Swaps the last part of the path for the new label. "App\Data\" with "Docs": the trailing
// backslash goes, the last remaining one is at 3, the parent is "App\" and the result is
// "App\Docs\". A top-level folder has no parent, so "App" gives "Docs\".
std::string renamedNode(const std::string& folderNode, const std::string& newLabel) {
    std::string path = dropTrailingBackslash(folderNode);
    size_t slash = path.rfind('\\');
    std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return parent + newLabel + "\\";
}

// A full list is left as it was. heldFile stays set even if the entries are deleted later, which
// is what lets saveFiles() write a TOTAL of 0 over an older count.
AddResult Files::add(const FileEntry& e) {
    if (entries.size() >= static_cast<size_t>(kMaxFiles)) return AddResult::LimitReached;
    entries.push_back(e);
    heldFile = true;
    return AddResult::Added;
}

// Moves the entries of the folder and of its subfolders, and returns how many changed. Renaming
// "App\Data" to "Docs" turns the node "App\Data\Sub\" into "App\Docs\Sub\": the first 9 characters
// are replaced and "Sub\" is kept. The match is case-sensitive.
int Files::renameFolder(const std::string& folderNode, const std::string& newLabel) {
    // The trailing backslash keeps "App\" from matching "App2\".
    const std::string oldPath = withBackslash(folderNode);
    const std::string newPath = renamedNode(oldPath, newLabel);
    if (newPath == oldPath) return 0;
    int changed = 0;
    for (auto& e : entries) {
        // A node shorter than oldPath simply compares unequal, so the substr below never starts
        // past the end of the node.
        if (e.node.compare(0, oldPath.size(), oldPath) == 0) {
            e.node = newPath + e.node.substr(oldPath.size());
            ++changed;
        }
    }
    return changed;
}

// Removes the folder's entries together with those of its subfolders, ignoring case, and returns
// how many went. The remaining entries keep their order. heldFile is not touched, so emptying the
// list this way still gets a TOTAL of 0 saved.
int Files::deleteFolder(const std::string& folderNode) {
    const std::string path = withBackslash(folderNode);
    const size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const FileEntry& e) { return str::startsWithNoCase(e.node, path); }),
                  entries.end());
    return static_cast<int>(before - entries.size());
}

// The reader sets how many entries are taken; PA comes in at full length for either reader and is
// shortened below.
void loadFiles(const Document& d, Files& f, Reader r) {
    fields::loadList(d, kFiles, kFileFields, r == Reader::Builder ? kMaxFiles : kEngineMaxFiles, r, f.entries);
    for (FileEntry& e : f.entries) {
        // The length has to be taken before the cut, since sourceCut is found by comparing the two
        // sizes.
        const std::size_t whole = e.source.size();
        e.source = str::cutToBuffer(e.source, kPathSize);
        e.sourceCut = e.source.size() < whole;
    }
    // A section with no entries loads as never having held a file, so saving it again unchanged
    // leaves its TOTAL alone.
    f.heldFile = !f.entries.empty();
}

// TOTAL is written only once the list has held a file, and after the entries, whereas the other
// list sections write it first.
void saveFiles(Document& d, const Files& f) {
    fields::saveEntries(d, kFiles, kFileFields, f.entries);
    if (f.heldFile) writeTotal(d, kFiles, f.entries.size());
}

// --- SETUPTYPE -----------------------------------------------------------------------

void loadSetupType(const Document& d, SetupType& s, Reader r) {
    // Names are plain strings rather than records, so this section does by hand what loadList()
    // does with a table.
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

// The engine has its own limit for shortcuts; other readers use the general list capacity. Entries
// past the cap are not loaded.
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
    // The limit matches the cap in loadIni(), so a list built through add() is never shortened
    // when it is loaded again.
    if (entries.size() >= static_cast<size_t>(kMaxIniEntries)) return AddResult::LimitReached;
    entries.push_back(e);
    return AddResult::Added;
}

// Each file name once, in order of first use: entries for a.ini, b.ini and a.ini give a.ini,
// b.ini. The comparison is case-sensitive and leaves the folder out, so equal names in different
// folders count as one.
std::vector<std::string> Ini::fileNames() const {
    std::vector<std::string> names;
    for (const auto& e : entries)
        if (std::find(names.begin(), names.end(), e.file) == names.end()) names.push_back(e.file);
    return names;
}

// The cap is the same for both readers; r only chooses the buffer size.
void loadIni(const Document& d, Ini& ini, Reader r) {
    fields::loadList(d, kIni, kIniFields, kMaxIniEntries, r, ini.entries);
}

// Values are written at their full length; any cut happens when a reader loads them.
void saveIni(Document& d, const Ini& ini) {
    writeTotal(d, kIni, ini.entries.size());
    fields::saveEntries(d, kIni, kIniFields, ini.entries);
}

// --- ENVIR ---------------------------------------------------------------------------------

void loadEnvir(const Document& d, Envir& e, Reader r) {
    // Here r affects only the number of entries, as the table's buffers are equal for both
    // readers.
    fields::loadList(d, kEnvir, kEnvVarFields, listCapacity(r), r, e.vars);
}

void saveEnvir(Document& d, const Envir& e) {
    writeTotal(d, kEnvir, e.vars.size());
    fields::saveEntries(d, kEnvir, kEnvVarFields, e.vars);
}

// --- REGFILES -------------------------------------------------------------------------------

std::vector<std::string> RegFiles::selected() const {
    // Collects the paths that are switched on, up to kMaxRegFilesOpened, then ends the list at the
    // first empty path. Switched-on paths "a", "" and "b" therefore give only "a".
    std::vector<std::string> out;
    for (const auto& e : entries) {
        if (!isOn(e.open)) continue;
        // Only switched-on entries count towards the limit. An empty path takes a place too,
        // because the list is shortened only after the loop.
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

// --- REGVALUES, EXTENSIONS, ACTIONS ------------------------------------------------------

namespace kv::project {

namespace {

// Read whole: fault() tells a text over its buffer, which is refused, not cut.
constexpr std::size_t kWhole = std::string::npos;

// X is normalised on saving: "1" stays "1" and anything else becomes "0". The other values are
// written as they stand.
constexpr Field<RegValue> kRegValueFields[] = {
    fields::text("R", &RegValue::root, kWhole, kWhole),
    fields::text("K", &RegValue::key, kWhole, kWhole),
    fields::text("N", &RegValue::name, kWhole, kWhole),
    fields::text("T", &RegValue::type, kWhole, kWhole),
    fields::text("D", &RegValue::data, kWhole, kWhole),
    fields::text("X", &RegValue::wholeKey, kWhole, kWhole, Write::Flag),
};

constexpr Field<Extension> kExtensionFields[] = {
    fields::text("E", &Extension::extension, kWhole, kWhole),
    fields::text("T", &Extension::typeName, kWhole, kWhole),
    fields::text("D", &Extension::description, kWhole, kWhole),
    fields::text("F", &Extension::file, kWhole, kWhole),
    fields::text("I", &Extension::icon, kWhole, kWhole),
};

constexpr Field<Action> kActionFields[] = {
    fields::text("P", &Action::program, kWhole, kWhole),
    fields::text("A", &Action::arguments, kWhole, kWhole),
    fields::text("W", &Action::when, kWhole, kWhole),
    fields::text("S", &Action::wait, kWhole, kWhole, Write::Flag),
    fields::text("H", &Action::hidden, kWhole, kWhole, Write::Flag),
    fields::text("Q", &Action::silent, kWhole, kWhole, Write::Flag),
};

// The size includes the terminating zero, hence the strict comparison: a buffer of 100 takes 99
// characters but not 100.
bool fits(const std::string& s, std::size_t size) { return s.size() < size; }

// Extensions whose opening the system itself decides: a setup that took them
// over would hand every program and link on the machine to the application.
const char* const kSystemExtensions[] = {".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".lnk",
                                         ".url", ".dll", ".sys", ".cpl", ".msi", ".vbs", ".js"};

// Refuses control characters, the space and the listed punctuation. The unsigned cast lets bytes
// from 128 up pass; as signed chars they would be negative and fail the test. An empty string
// passes, so callers check for that first. A dot passes as well.
bool plainName(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 33 || std::strchr("\\/\"*?<>|:", c)) return false;
    return true;
}

}  // namespace

// Accepts unsigned decimal, or hex after "0x", up to 32 bits; signs and spaces are refused. "0x1F"
// gives 1 * 16 + 15 = 31. A bare "0x" is too short to count as hex and fails on its "x". On
// failure, out keeps its old value.
bool parseNumber(const std::string& text, unsigned long& out) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return false;
    // Ten decimal digits can reach 9999999999, which 32 bits cannot hold, so the sum is kept in 64
    // bits and tested after the loop: "4294967295" passes, "4294967296" does not.
    unsigned long long n = 0;
    for (char c : digits) {
        const int d = str::isDigit(c)                  ? c - '0'
                      : hex && str::isHexDigit(c) ? str::lowerChar(c) - 'a' + 10
                                                  : -1;
        if (d < 0) return false;
        n = n * (hex ? 16 : 10) + static_cast<unsigned>(d);
    }
    if (n > 0xFFFFFFFFull) return false;
    out = static_cast<unsigned long>(n);
    return true;
}

// Returns the first fault in the order of the tests, so an entry with several faults reports just
// one.
EntryFault fault(const RegValue& v) {
    if (v.root != kRootMachine && v.root != kRootUser) return EntryFault::BadRoot;
    // Covers an empty key and one made only of backslashes. It must come first, because front()
    // and back() below need a non-empty string.
    if (v.key.find_first_not_of('\\') == std::string::npos) return EntryFault::EmptyKey;
    if (v.key.front() == '\\' || v.key.back() == '\\' || v.key.find("\\\\") != std::string::npos)
        return EntryFault::BadKey;
    if (v.type != kTypeString && v.type != kTypeExpandString && v.type != kTypeNumber) return EntryFault::BadType;
    if (!fits(v.key, kPathSize) || !fits(v.name, kPathSize) || !fits(v.data, kPathSize))
        return EntryFault::TooLong;
    unsigned long n = 0;
    // Data is parsed only for the number type, where empty data is a fault too.
    if (v.type == kTypeNumber && !parseNumber(v.data, n)) return EntryFault::NotANumber;
    return EntryFault::None;
}

// Lets the extension be stored with or without its dot: "abc" and ".abc" both give ".abc". An
// empty one gives ".", which fault() recognises by its length.
std::string Extension::dotted() const {
    return !extension.empty() && extension[0] == '.' ? extension : "." + extension;
}

EntryFault fault(const Extension& e) {
    const std::string ext = e.dotted();
    if (ext.size() < 2) return EntryFault::EmptyExtension;
    if (e.typeName.empty()) return EntryFault::EmptyTypeName;
    if (e.file.empty()) return EntryFault::EmptyProgram;
    // The extension is measured as stored, without a dot that dotted() may have added.
    if (!fits(e.extension, kValueSize) || !fits(e.typeName, kValueSize) || !fits(e.description, kValueSize) ||
        !fits(e.file, kPathSize) || !fits(e.icon, kValueSize))
        return EntryFault::TooLong;
    // The search from position 1 skips the leading dot, so ".tar.gz" is refused for its second
    // one. A type name may contain dots.
    if (!plainName(ext.substr(1)) || ext.find('.', 1) != std::string::npos || !plainName(e.typeName))
        return EntryFault::BadExtension;
    // Compared in dotted form and without regard to case, so "EXE" is refused just like ".exe".
    for (const char* system : kSystemExtensions)
        if (str::equalsNoCase(ext, system)) return EntryFault::BadExtension;
    unsigned long n = 0;
    // The icon is optional; when given, it must be a number that parseNumber() accepts.
    if (!e.icon.empty() && !parseNumber(e.icon, n)) return EntryFault::NotANumber;
    return EntryFault::None;
}

// Arguments may be empty. The three flags need no test, because saving turns each into "1" or "0".
EntryFault fault(const Action& a) {
    if (a.program.empty()) return EntryFault::EmptyProgram;
    if (!fits(a.program, kPathSize) || !fits(a.arguments, kPathSize)) return EntryFault::TooLong;
    if (a.when != kWhenAfterCopy && a.when != kWhenOnFinish) return EntryFault::BadWhen;
    return EntryFault::None;
}

// Loading does not call fault(), so entries with faults are in the list too and have to be tested
// by whoever uses them.
void loadRegValues(const Document& d, RegValues& v) {
    fields::loadList(d, kRegValues, kRegValueFields, kMaxRegValues, Reader::Engine, v.entries);
}

void loadExtensions(const Document& d, Extensions& e) {
    fields::loadList(d, kExtensions, kExtensionFields, kMaxExtensions, Reader::Engine, e.entries);
}

void loadActions(const Document& d, Actions& a) {
    fields::loadList(d, kActions, kActionFields, kMaxActions, Reader::Engine, a.entries);
}

// Nothing is tested here either: entries are written whatever fault() would say of them. An empty
// list still writes a TOTAL of 0.
void saveRegValues(Document& d, const RegValues& v) {
    writeTotal(d, kRegValues, v.entries.size());
    fields::saveEntries(d, kRegValues, kRegValueFields, v.entries);
}

void saveExtensions(Document& d, const Extensions& e) {
    writeTotal(d, kExtensions, e.entries.size());
    fields::saveEntries(d, kExtensions, kExtensionFields, e.entries);
}

// TOTAL comes from the list in memory, so after an action is removed the count goes down and the
// last old set of numbered keys is no longer read.
void saveActions(Document& d, const Actions& a) {
    writeTotal(d, kActions, a.entries.size());
    fields::saveEntries(d, kActions, kActionFields, a.entries);
}

}  // namespace kv::project
