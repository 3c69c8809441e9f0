#include "companions/unsow/uninstaller.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/profile.h"
#include "common/text.h"
#include "platform/platform.h"
#include "common/install_log_format.h"

namespace kv::uninstall {

namespace {

using str::lower;
using str::trim;

const std::string kUninstallRoot = regkey::uninstallKey("");
// Where the setup registers file associations, under HKEY_LOCAL_MACHINE.
constexpr char kClassesKey[] = "Software\\Classes\\";

// One line of the report. Out of line: the uninstaller notes things in two
// dozen places, and each copy of the vector's growth code costs bytes.
__attribute__((noinline)) void note(std::vector<std::string>& list, const std::string& item) {
    list.push_back(item);
}

// The order that visits the deepest entries first, those of one depth in
// list order: a stable sort by depth without the sort's template code.
std::vector<std::size_t> deepestFirst(const std::vector<int>& depths) {
    std::vector<std::size_t> order;
    int deepest = 0;
    for (int d : depths) deepest = std::max(deepest, d);
    for (int level = deepest; level >= 0; --level)
        for (std::size_t i = 0; i < depths.size(); ++i)
            if (depths[i] == level) order.push_back(i);
    return order;
}

std::vector<std::string> splitParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '\\') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 3 && p.back() == '\\') p.pop_back();
    return p;
}

int depth(const std::string& folder) {
    return static_cast<int>(std::count(folder.begin(), folder.end(), '\\'));
}

// The folders of the machine and of the user's shell, and every folder
// above them: never removed, whatever the log says.
std::vector<std::string> protectedFolders() {
    std::vector<std::string> roots;
    auto add = [&](const std::string& p) {
        if (p.empty()) return;
        std::string n = lower(withoutTrailingSlash(normalizePath(p)));
        if (!n.empty()) roots.push_back(n);
    };
    Platform& os = platform();
    add(os.windowsFolder());
    add(os.systemFolder());
    add(os.tempFolder());
    std::string v;
    const char* cv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    if (os.regRead(RegRoot::LocalMachine, cv, "ProgramFilesDir", v)) add(v);
    v.clear();
    if (os.regRead(RegRoot::LocalMachine, cv, "CommonFilesDir", v)) add(v);
    add(os.environment("PROGRAMFILES"));
    add(os.environment("USERPROFILE"));
    // The shell's folders by their identifiers (desktop up to the common
    // music, pictures and video folders).
    for (int csidl = 0; csidl <= 0x3f; ++csidl) add(os.specialFolder(csidl));
    // Every folder above a protected one is protected too ("C:\Users").
    std::vector<std::string> all = roots;
    for (const auto& r : roots) {
        std::string p = r;
        std::size_t cut;
        while ((cut = p.rfind('\\')) != std::string::npos && cut > 2) {
            p = p.substr(0, cut);
            all.push_back(p);
        }
    }
    return all;
}

bool isProtected(const std::vector<std::string>& prot, const std::string& folder) {
    std::string n = lower(withoutTrailingSlash(folder));
    for (const auto& p : prot)
        if (p == n) return true;
    return false;
}

bool validUninstallKey(const std::string& key) {
    const std::size_t n = kUninstallRoot.size();
    if (key.size() <= n || !str::startsWithNoCase(key, kUninstallRoot)) return false;
    std::string name = key.substr(n);
    return name.find('\\') == std::string::npos && !trim(name).empty();
}

// Software\<application> or Software\<company>\<application>.
bool validAppKey(const std::string& key) {
    std::vector<std::string> parts = splitParts(key);
    if (parts.size() < 2 || parts.size() > 3 || lower(parts[0]) != "software") return false;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (trim(parts[i]).empty()) return false;
    return true;
}

bool deleteValues(const std::string& key, std::initializer_list<const char*> names, Report& report) {
    Platform& os = platform();
    bool allGone = true;
    for (const char* name : names) {
        std::string v;
        if (!os.regRead(RegRoot::LocalMachine, key, name, v)) continue;
        os.regDeleteValue(RegRoot::LocalMachine, key, name);
        std::string again;
        if (os.regRead(RegRoot::LocalMachine, key, name, again)) {
            report.remaining.push_back("HKLM\\" + key + " " + name);
            allGone = false;
        } else {
            report.removed.push_back("HKLM\\" + key + " " + name);
        }
    }
    return allGone;
}

}  // namespace

std::string normalizePath(const std::string& path) {
    std::string out;
    std::size_t i = 0;
    if (path.compare(0, 2, "\\\\") == 0) {
        out = "\\\\";
        i = 2;
    }
    for (; i < path.size(); ++i) {
        if (path[i] == '\\' && !out.empty() && out.back() == '\\' && out.size() > 2) continue;
        if (path[i] == '\\' && out == "\\\\") continue;
        out += path[i];
    }
    return out;
}

bool isPlainAbsolutePath(const std::string& raw) {
    std::string path = normalizePath(raw);
    if (path.find_first_of("/*?\"<>|") != std::string::npos) return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 32) return false;
    std::vector<std::string> parts;
    if (path.size() >= 3 && str::isAlpha(path[0]) && path[1] == ':' &&
        path[2] == '\\') {
        if (path.find(':', 2) != std::string::npos) return false;
        parts = splitParts(withoutTrailingSlash(path.substr(3)));
        if (parts.empty() || parts[0].empty()) return false;  // the drive root itself
    } else if (path.compare(0, 2, "\\\\") == 0) {
        if (path.find(':') != std::string::npos) return false;
        parts = splitParts(withoutTrailingSlash(path.substr(2)));
        // server, share and at least one name below the share
        if (parts.size() < 3 || parts[0] == "?" || parts[0] == ".") return false;
    } else {
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p.empty() && i + 1 < parts.size()) return false;
        std::string t = trim(p);
        if (t == "." || t == "..") return false;
    }
    return true;
}

// Record n of an [INI], [REGVALUE], [REGKEY] or [ASSOC] section: its fields
// "<name><n>" into `out`, one per name; false when the first is missing.
// Resolved data may be longer than the project's 254 characters; a cut one
// would only no longer match, and its value would stay.
bool readRecord(const profile::Document& d, const char* section, const char* const* names, int count, int n,
                std::string* out) {
    const std::string number = str::decimal(n);
    for (int i = 0; i < count; ++i) out[i] = d.get(section, names[i] + number, 1024);
    return !out[0].empty();
}

// The records numbered from 0 without a gap, as setup writes them, read by
// the profile rules (names in any case).
bool readNumberedRecords(const std::string& text, LogContents& out) {
    using namespace installlog;
    profile::Document d;
    d.loadText(text);
    std::string f[6];
    static const char* const kValueFields[] = {kKey, kRoot, kName, kType, kData};
    for (int n = 0; readRecord(d, kRegValue, kValueFields, 5, n, f); ++n)
        out.regValues.push_back({f[1], f[0], f[2], f[3], f[4]});
    static const char* const kKeyFields[] = {kKey, kRoot, kTree};
    for (int n = 0; readRecord(d, kRegKey, kKeyFields, 3, n, f); ++n)
        out.regKeys.push_back({f[1], f[0], f[2] == "1"});
    // A key of an INI file counts once it has file, section and key.
    static const char* const kIniFields[] = {kIniFile, kIniSection, kIniKey, kIniNewFile};
    for (int n = 0; readRecord(d, kIni, kIniFields, 4, n, f); ++n)
        if (!f[1].empty() && !f[2].empty()) out.ini.push_back({f[0], f[1], f[2], f[3] == "1"});
    static const char* const kAssocFields[] = {kExt, kClass, kCommand, kPrevious, kNewExt, kNewClass};
    for (int n = 0; readRecord(d, kAssoc, kAssocFields, 6, n, f); ++n)
        if (!f[1].empty() && !f[2].empty())
            out.associations.push_back({f[0], f[1], f[2], f[3], f[4] == "1", f[5] == "1"});
    return !out.ini.empty() || !out.regValues.empty() || !out.regKeys.empty() || !out.associations.empty();
}

bool readLog(const std::string& logPath, LogContents& out) {
    out = LogContents();
    std::string text;
    if (!platform().readWholeFile(logPath, text)) return false;
    std::string section;
    bool any = false;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = trim(line);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            section = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        // Names without regard to case, as the profile functions read them.
        auto is = [](const std::string& name, const char* wanted) { return str::equalsNoCase(name, wanted); };
        if (is(section, installlog::kLog) && !value.empty()) {
            out.placed.push_back(value);
            any = true;
        } else if (is(section, installlog::kDir) && !value.empty()) {
            out.folders.push_back(value);
            any = true;
        } else if (is(section, installlog::kNewDir) && !value.empty()) {
            out.newFolders.push_back(value);
        } else if (is(section, installlog::kShared) && !value.empty()) {
            out.shared.push_back(value);
            any = true;
        } else if (is(section, installlog::kUninstall) && is(key, installlog::kPath)) {
            out.uninstallKey = value;
            any = true;
        } else if (is(section, installlog::kUninstall) && is(key, installlog::kFormat)) {
            out.format = std::atoi(value.c_str());
        } else if (is(section, installlog::kRegistry) && is(key, installlog::kPath)) {
            out.appKey = value;
            any = true;
        }
    }
    if (readNumberedRecords(text, out)) any = true;
    return any;
}

std::string applicationName(const LogContents& log) {
    if (!validUninstallKey(log.uninstallKey)) return std::string();
    return log.uninstallKey.substr(kUninstallRoot.size());
}

bool isRegisteredLog(const std::string& logPath, const LogContents& log) {
    if (!validUninstallKey(log.uninstallKey)) return false;
    std::string command;
    if (!platform().regRead(RegRoot::LocalMachine, log.uninstallKey, "UninstallString", command)) return false;
    // <system folder>\unsow.exe "<log folder>\install.log": the quoted part.
    std::size_t open = command.find('"');
    std::size_t close = open == std::string::npos ? open : command.find('"', open + 1);
    if (close == std::string::npos) return false;
    std::string named = command.substr(open + 1, close - open - 1);
    return lower(normalizePath(named)) == lower(normalizePath(logPath));
}

namespace {

bool sameFolder(const std::string& a, const std::string& b) {
    return lower(withoutTrailingSlash(a)) == lower(withoutTrailingSlash(b));
}

bool inList(const std::vector<std::string>& list, const std::string& folder) {
    for (const auto& f : list)
        if (sameFolder(normalizePath(f), folder)) return true;
    return false;
}

// One removal pass over a log, with the facts its rules need.
class Removal {
public:
    Removal(const LogContents& log, const std::string& logPath, Report& report)
        : log_(log), logPath_(logPath), report_(report), protected_(protectedFolders()) {
        installFolder_ = installFolderOf();
    }

    bool complete() const { return complete_; }

    void files() {
        for (const auto& raw : log_.placed) {
            std::string p = normalizePath(raw);
            if (!isPlainAbsolutePath(p)) {
                refuse(raw);
                continue;
            }
            if (p.back() == '\\') {  // the program group folder
                folders_.push_back(p);
                continue;
            }
            if (lower(p) == lower(logPath_)) continue;  // removed last
            if (platform().folderExists(p)) {
                folders_.push_back(p + "\\");
                continue;
            }
            if (!mayRemoveFile(p)) {
                // An older log names what the setup found and kept as well:
                // outside the install folder it is left alone. A current log
                // names nothing there, unless someone changed it.
                if (log_.format < 2) note(report_.kept, p);
                else refuse(raw);
                continue;
            }
            removeFile(p);
        }
    }

    // Each key the setup wrote goes; the file only when the setup made it and
    // nothing else is left in it.
    void iniKeys() {
        std::vector<std::string> made;
        for (const auto& r : log_.ini) {
            std::string file = normalizePath(r.file);
            if (!isPlainAbsolutePath(file) || file.back() == '\\') {
                refuse(r.file);
                continue;
            }
            if (!platform().fileExists(file)) continue;
            const std::string item = file + " [" + r.section + "] " + r.key;
            if (profile::removeKey(file, r.section, r.key)) {
                note(report_.removed, item);
            } else {
                note(report_.remaining, item);
                complete_ = false;
            }
            if (r.createdFile && !inList(made, file)) made.push_back(file);
        }
        for (const auto& file : made) {
            profile::Document d;
            if (!d.load(file) || d.holdsEntries()) continue;
            removeFile(file);
        }
    }

    // One use fewer of each shared file; the file goes when none is left.
    void sharedFiles() {
        Platform& os = platform();
        for (const auto& raw : log_.shared) {
            std::string p = normalizePath(raw);
            if (!isPlainAbsolutePath(p) || p.back() == '\\') {
                refuse(raw);
                continue;
            }
            // The count is kept under the path as the setup logged it.
            uint32_t count = 0;
            if (!os.regReadNumber(RegRoot::LocalMachine, installlog::kSharedDllsKey, raw, count)) {
                // Without a count nobody knows who else uses the file.
                note(report_.kept, p);
                continue;
            }
            if (count > 1) {
                os.regWriteNumber(RegRoot::LocalMachine, installlog::kSharedDllsKey, raw, count - 1);
                note(report_.kept, p);
                continue;
            }
            os.regDeleteValue(RegRoot::LocalMachine, installlog::kSharedDllsKey, raw);
            removeFile(p);
        }
    }

    void registry() {
        Platform& os = platform();
        if (log_.appKey.empty()) return;
        if (!validAppKey(log_.appKey)) {
            refuse("HKLM\\" + log_.appKey);
            return;
        }
        if (!deleteValues(log_.appKey, {"PATH", "VERSION", "NAME", "COMPANY"}, report_)) complete_ = false;
        if (os.regDeleteEmptyKey(RegRoot::LocalMachine, log_.appKey))
            note(report_.removed, "HKLM\\" + log_.appKey);
        std::vector<std::string> parts = splitParts(log_.appKey);
        if (parts.size() == 3) {
            std::string company = parts[0] + "\\" + parts[1];
            if (os.regDeleteEmptyKey(RegRoot::LocalMachine, company)) note(report_.removed, "HKLM\\" + company);
        }
    }

    // The file associations that still open with the installed program; an
    // extension that named another document type before gets it back.
    void associations() {
        Platform& os = platform();
        bool changed = false;
        for (const auto& a : log_.associations) {
            const std::string item = "association " + a.extension;
            if (a.extension.size() < 2 || a.extension[0] != '.' || !plainKeyPart(a.extension) ||
                !plainKeyPart(a.typeName)) {
                refuse(item);
                continue;
            }
            const std::string extKey = kClassesKey + a.extension;
            const std::string typeKey = kClassesKey + a.typeName;
            std::string command;
            if (!os.regRead(RegRoot::LocalMachine, typeKey + "\\shell\\open\\command", "", command) ||
                command != a.command) {
                // Another program took the type over since: it is theirs now.
                note(report_.kept, item);
                continue;
            }
            // The open command is the part that makes the association ours.
            const bool gone = a.newType ? os.regDeleteTree(RegRoot::LocalMachine, typeKey)
                                        : os.regDeleteValue(RegRoot::LocalMachine, typeKey + "\\shell\\open\\command", "");
            if (!a.newType)
                for (const char* sub : {"\\shell\\open\\command", "\\shell\\open", "\\shell"})
                    os.regDeleteEmptyKey(RegRoot::LocalMachine, typeKey + sub);
            std::string named;
            if (os.regRead(RegRoot::LocalMachine, extKey, "", named) && named == a.typeName) {
                if (!a.previous.empty()) os.regWrite(RegRoot::LocalMachine, extKey, "", a.previous);
                else os.regDeleteValue(RegRoot::LocalMachine, extKey, "");
            }
            if (a.newExtension) os.regDeleteEmptyKey(RegRoot::LocalMachine, extKey);
            changed = true;
            if (gone) {
                note(report_.removed, item);
            } else {
                note(report_.remaining, item);
                complete_ = false;
            }
        }
        if (changed) os.notifyAssociationsChanged();
    }

    // The project's own values, each while it still holds what the setup
    // wrote; a value the user has changed since is the user's.
    void projectValues() {
        Platform& os = platform();
        for (const auto& v : log_.regValues) {
            const std::string item = v.root + "\\" + v.key + " " + v.name;
            RegRoot root;
            if (!rootOf(v.root, root) || !plainKey(v.key)) {
                refuse(item);
                continue;
            }
            const RegType type = os.regValueType(root, v.key, v.name);
            if (type == RegType::Missing) continue;
            if (!holdsWhatWasWritten(root, v, type)) {
                note(report_.kept, item);
                continue;
            }
            os.regDeleteValue(root, v.key, v.name);
            if (os.regValueType(root, v.key, v.name) != RegType::Missing) {
                note(report_.remaining, item);
                complete_ = false;
            } else {
                note(report_.removed, item);
            }
        }
    }

    // The keys the setup created, deepest first: each when it is empty, or
    // whole when the project asked so (never a key of fewer than two levels).
    void projectKeys() {
        Platform& os = platform();
        std::vector<const RegKeyRecord*> keys;
        std::vector<int> depths;
        for (const auto& k : log_.regKeys) {
            RegRoot root;
            if (!rootOf(k.root, root) || !plainKey(k.key)) {
                refuse(k.root + "\\" + k.key);
                continue;
            }
            keys.push_back(&k);
            depths.push_back(depth(k.key));
        }
        for (std::size_t i : deepestFirst(depths)) {
            const RegKeyRecord& k = *keys[i];
            RegRoot root = RegRoot::LocalMachine;
            rootOf(k.root, root);
            const std::string item = k.root + "\\" + k.key;
            std::vector<std::string> subkeys;
            if (!os.regSubkeys(root, k.key, subkeys)) continue;  // gone already
            const bool gone = k.wholeTree && depths[i] >= 1 ? os.regDeleteTree(root, k.key)
                                                            : os.regDeleteEmptyKey(root, k.key);
            if (gone) note(report_.removed, item);
            else note(report_.kept, item);
        }
    }

    // The log stays while something it names is still there, and so does the
    // uninstall entry that leads to it, so that the uninstaller can run again.
    void logAndEntry() {
        Platform& os = platform();
        if (!report_.remaining.empty()) return;
        os.deleteFile(logPath_);
        if (os.fileExists(logPath_)) {
            note(report_.remaining, logPath_);
            complete_ = false;
            return;
        }
        note(report_.removed, logPath_);
        if (!deleteValues(log_.uninstallKey, {"DisplayName", "UninstallString"}, report_)) complete_ = false;
        if (os.regDeleteEmptyKey(RegRoot::LocalMachine, log_.uninstallKey))
            note(report_.removed, "HKLM\\" + log_.uninstallKey);
    }

    // Deepest first, each once; only empty ones go, and of a current log only
    // those the setup created.
    void folders() {
        Platform& os = platform();
        for (const auto& raw : log_.folders) {
            std::string p = normalizePath(raw);
            if (!isPlainAbsolutePath(p)) {
                refuse(raw);
                continue;
            }
            folders_.push_back(p.back() == '\\' ? p : p + "\\");
        }
        std::vector<std::string> unique;
        for (const auto& f : folders_)
            if (!inList(unique, f)) unique.push_back(f);
        std::vector<int> depths;
        for (const auto& f : unique) depths.push_back(depth(f));
        for (std::size_t i : deepestFirst(depths)) {
            const std::string& f = unique[i];
            std::string p = withoutTrailingSlash(f);
            if (!os.folderExists(p)) continue;
            if (isProtected(protected_, p) || !mayRemoveFolder(p)) {
                note(report_.kept, f);
                continue;
            }
            if (os.removeFolder(p)) note(report_.removed, f);
            else note(report_.kept, f);
        }
    }

private:
    static bool rootOf(const std::string& name, RegRoot& root) {
        if (name == "HKLM") root = RegRoot::LocalMachine;
        else if (name == "HKCU") root = RegRoot::CurrentUser;
        else return false;
        return true;
    }

    // One key name: no backslash, no control characters, not empty.
    static bool plainKeyPart(const std::string& s) {
        if (trim(s).empty()) return false;
        for (char c : s)
            if (c == '\\' || static_cast<unsigned char>(c) < 32) return false;
        return true;
    }

    static bool plainKey(const std::string& key) {
        for (const auto& part : splitParts(key))
            if (!plainKeyPart(part)) return false;
        return true;
    }

    static bool holdsWhatWasWritten(RegRoot root, const RegValueRecord& v, RegType type) {
        Platform& os = platform();
        if (v.type == "DWORD") {
            uint32_t n = 0;
            return type == RegType::Number && os.regReadNumber(root, v.key, v.name, n) &&
                   str::decimal(n) == v.data;
        }
        const RegType wanted = v.type == "Expandable String" ? RegType::ExpandString : RegType::String;
        std::string now;
        return type == wanted && os.regRead(root, v.key, v.name, now) && now == v.data;
    }

    // The install folder whose files are the application's: the log's own
    // folder for a current log; for an older one (which lay beside the first
    // file, wherever that was) the folder the application's key records.
    // Never a folder of the system or the shell.
    std::string installFolderOf() const {
        std::string folder = folderOf(logPath_);
        if (log_.format < 2) {
            std::string recorded;
            if (!validAppKey(log_.appKey) ||
                !platform().regRead(RegRoot::LocalMachine, log_.appKey, "PATH", recorded))
                return std::string();
            recorded = normalizePath(recorded);
            if (!isPlainAbsolutePath(recorded)) return std::string();
            folder = withoutTrailingSlash(recorded) + "\\";
        }
        if (isProtected(protected_, folder)) return std::string();
        return folder;
    }

    static std::string folderOf(const std::string& path) {
        const std::string folder = path::folder(path);
        return folder.empty() ? folder : withoutTrailingSlash(folder) + "\\";
    }

    bool inInstallFolder(const std::string& path) const {
        return !installFolder_.empty() && path.size() > installFolder_.size() &&
               lower(path.substr(0, installFolder_.size())) == lower(installFolder_);
    }

    bool mayRemoveFile(const std::string& path) const {
        // No engine has ever logged a path holding ".dll": such a line was
        // put there by someone else.
        if (lower(path).find(".dll") != std::string::npos) return false;
        if (inInstallFolder(path)) return true;
        if (log_.format < 2) return false;
        return inList(log_.folders, folderOf(path)) || str::endsWithNoCase(path, ".lnk") || str::endsWithNoCase(path, ".url");
    }

    bool mayRemoveFolder(const std::string& folder) const {
        if (log_.format < 2) return inInstallFolder(folder) || sameFolder(folder, installFolder_);
        return inList(log_.newFolders, folder);
    }

    void refuse(const std::string& item) {
        note(report_.refused, item);
        complete_ = false;
    }

    void removeFile(const std::string& p) {
        Platform& os = platform();
        if (!os.fileExists(p)) return;
        uint32_t attrs = 0;
        if (os.fileAttributes(p, attrs) && (attrs & kAttrReadOnly))
            os.setFileAttributes(p, attrs & ~static_cast<uint32_t>(kAttrReadOnly));
        os.deleteFile(p);
        if (os.fileExists(p)) {
            note(report_.remaining, p);
            complete_ = false;
        } else {
            note(report_.removed, p);
        }
    }

    const LogContents& log_;
    const std::string logPath_;
    Report& report_;
    const std::vector<std::string> protected_;
    std::string installFolder_;
    std::vector<std::string> folders_;
    bool complete_ = true;
};

}  // namespace

Result uninstall(const std::string& logPathRaw, Report& report) {
    report = Report();
    std::string logPath = normalizePath(logPathRaw);
    if (!str::equalsNoCase(path::fileName(logPath), installlog::kFileName) || !isPlainAbsolutePath(logPath))
        return Result::BadLog;
    LogContents log;
    if (!readLog(logPath, log)) return Result::BadLog;
    // A log that no uninstall entry leads to may have been written by anyone.
    if (!isRegisteredLog(logPath, log)) {
        report.refused.push_back(logPath);
        return Result::BadLog;
    }
    Removal removal(log, logPath, report);
    removal.files();
    removal.iniKeys();
    removal.sharedFiles();
    // The project's keys may lie below the application's key: they go first.
    removal.associations();
    removal.projectValues();
    removal.projectKeys();
    removal.registry();
    removal.logAndEntry();
    removal.folders();
    return removal.complete() ? Result::Removed : Result::Incomplete;
}

bool parseCommandLine(const std::string& commandLine, std::string& logPath, bool& silent) {
    logPath.clear();
    silent = false;
    std::vector<std::string> words;
    for (const std::string& w : cmdline::split(commandLine)) {
        if (lower(w) == "/s" || lower(w) == "-s") silent = true;
        else if (!w.empty()) words.push_back(w);
    }
    // An unquoted path with blanks arrives as several words.
    for (std::size_t k = 0; k < words.size(); ++k) logPath += (k ? " " : "") + words[k];
    return !logPath.empty();
}

}  // namespace kv::uninstall
