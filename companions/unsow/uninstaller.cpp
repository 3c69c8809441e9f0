#include "companions/unsow/uninstaller.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/platform.h"

namespace kv::uninstall {

namespace {

const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool readWhole(const std::string& path, std::string& text) {
    FILE* f = platform().openFile(path, "rb");
    if (!f) return false;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return true;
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
    std::size_t n = sizeof kUninstallRoot - 1;
    if (key.size() <= n || lower(key.substr(0, n)) != lower(kUninstallRoot)) return false;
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
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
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

bool readLog(const std::string& logPath, LogContents& out) {
    out = LogContents();
    std::string text;
    if (!readWhole(logPath, text)) return false;
    std::string section;
    bool any = false;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = trim(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            section = lower(trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = lower(trim(line.substr(0, eq)));
        std::string value = trim(line.substr(eq + 1));
        if (section == "log" && !value.empty()) {
            out.placed.push_back(value);
            any = true;
        } else if (section == "dir" && !value.empty()) {
            out.folders.push_back(value);
            any = true;
        } else if (section == "uninstall" && key == "path") {
            out.uninstallKey = value;
            any = true;
        } else if (section == "registry" && key == "path") {
            out.appKey = value;
            any = true;
        }
    }
    return any;
}

std::string applicationName(const LogContents& log) {
    std::size_t n = sizeof kUninstallRoot - 1;
    if (!validUninstallKey(log.uninstallKey)) return std::string();
    return log.uninstallKey.substr(n);
}

Result uninstall(const std::string& logPathRaw, Report& report) {
    report = Report();
    std::string logPath = normalizePath(logPathRaw);
    std::size_t slash = logPath.rfind('\\');
    std::string logName = slash == std::string::npos ? logPath : logPath.substr(slash + 1);
    if (lower(logName) != "install.log" || !isPlainAbsolutePath(logPath)) return Result::BadLog;
    LogContents log;
    if (!readLog(logPath, log)) return Result::BadLog;

    Platform& os = platform();
    bool complete = true;
    std::vector<std::string> folders;

    // 1. Files, shortcuts and INI files the setup placed.
    for (const auto& raw : log.placed) {
        std::string p = normalizePath(raw);
        if (!isPlainAbsolutePath(p)) {
            report.refused.push_back(raw);
            complete = false;
            continue;
        }
        if (p.back() == '\\') {  // the program group folder
            folders.push_back(p);
            continue;
        }
        if (lower(p) == lower(logPath)) continue;  // removed last
        if (os.folderExists(p)) {
            folders.push_back(p + "\\");
            continue;
        }
        if (!os.fileExists(p)) continue;
        uint32_t attrs = 0;
        if (os.fileAttributes(p, attrs) && (attrs & kAttrReadOnly))
            os.setFileAttributes(p, attrs & ~static_cast<uint32_t>(kAttrReadOnly));
        os.deleteFile(p);
        if (os.fileExists(p)) {
            report.remaining.push_back(p);
            complete = false;
        } else {
            report.removed.push_back(p);
        }
    }

    // 2. The uninstall entry and the application's key: the values the setup
    // writes, then the key when nothing else is left in it.
    if (!log.uninstallKey.empty()) {
        if (!validUninstallKey(log.uninstallKey)) {
            report.refused.push_back("HKLM\\" + log.uninstallKey);
            complete = false;
        } else {
            if (!deleteValues(log.uninstallKey, {"DisplayName", "UninstallString"}, report))
                complete = false;
            if (os.regDeleteEmptyKey(RegRoot::LocalMachine, log.uninstallKey))
                report.removed.push_back("HKLM\\" + log.uninstallKey);
        }
    }
    if (!log.appKey.empty()) {
        if (!validAppKey(log.appKey)) {
            report.refused.push_back("HKLM\\" + log.appKey);
            complete = false;
        } else {
            if (!deleteValues(log.appKey, {"PATH", "VERSION", "NAME", "COMPANY"}, report))
                complete = false;
            if (os.regDeleteEmptyKey(RegRoot::LocalMachine, log.appKey))
                report.removed.push_back("HKLM\\" + log.appKey);
            std::vector<std::string> parts = splitParts(log.appKey);
            if (parts.size() == 3) {
                std::string company = parts[0] + "\\" + parts[1];
                if (os.regDeleteEmptyKey(RegRoot::LocalMachine, company))
                    report.removed.push_back("HKLM\\" + company);
            }
        }
    }

    // 3. The log itself, unless something it names is still there: then it
    // stays, so that the uninstaller can be run again.
    if (report.remaining.empty()) {
        os.deleteFile(logPath);
        if (os.fileExists(logPath)) {
            report.remaining.push_back(logPath);
            complete = false;
        } else {
            report.removed.push_back(logPath);
        }
    }

    // 4. Folders, deepest first, each once; only empty ones go.
    for (const auto& raw : log.folders) {
        std::string p = normalizePath(raw);
        if (!isPlainAbsolutePath(p)) {
            report.refused.push_back(raw);
            complete = false;
            continue;
        }
        folders.push_back(p.back() == '\\' ? p : p + "\\");
    }
    std::vector<std::string> unique;
    for (const auto& f : folders) {
        bool seen = false;
        for (const auto& u : unique)
            if (lower(u) == lower(f)) seen = true;
        if (!seen) unique.push_back(f);
    }
    std::stable_sort(unique.begin(), unique.end(),
                     [](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
    std::vector<std::string> prot = protectedFolders();
    for (const auto& f : unique) {
        std::string p = withoutTrailingSlash(f);
        if (!os.folderExists(p)) continue;
        if (isProtected(prot, p)) {
            report.kept.push_back(f);
            continue;
        }
        if (os.removeFolder(p)) report.removed.push_back(f);
        else report.kept.push_back(f);
    }
    return complete ? Result::Removed : Result::Incomplete;
}

bool parseCommandLine(const std::string& commandLine, std::string& logPath, bool& silent) {
    logPath.clear();
    silent = false;
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
        if (i >= commandLine.size()) break;
        std::string w;
        if (commandLine[i] == '"') {
            std::size_t close = commandLine.find('"', i + 1);
            w = commandLine.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? commandLine.size() : close + 1;
        } else {
            std::size_t end = commandLine.find_first_of(" \t", i);
            w = commandLine.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? commandLine.size() : end;
        }
        if (lower(w) == "/s" || lower(w) == "-s") silent = true;
        else if (!w.empty()) words.push_back(w);
    }
    // An unquoted path with blanks arrives as several words.
    for (std::size_t k = 0; k < words.size(); ++k) logPath += (k ? " " : "") + words[k];
    return !logPath.empty();
}

}  // namespace kv::uninstall
