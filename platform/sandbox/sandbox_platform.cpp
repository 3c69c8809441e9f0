/*
 * Plays a Windows machine on a POSIX host, so that code written against Platform can run there.
 * With a root folder, hostPath maps drive paths to folders below it and the registry is kept in a
 * text file there; without one, paths go to the host and the registry stays in memory. Attributes
 * that the host cannot store sit in attrs_, keyed by host path. Registry changes keep reg_ and
 * regKeyNames_ in step and then write the whole file again. Programs are not started but recorded
 * in launches_.
 */
#include "platform/sandbox/sandbox_platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "common/text.h"
#include "platform/file_handle.h"

namespace kv {

namespace {

using str::lower;
using str::upper;

// Looks at the letter and the colon alone, so a bare "C:" counts, as does either kind of slash
// after it.
bool isDrivePath(const std::string& p) {
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

bool statPath(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

// Registry file lines: root-key TAB name TAB value, with \t, \n and \\ escaped.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Undoes escape in a single pass, so that an escaped backslash followed by a t gives those two
// characters and not a tab. A lone backslash at the end of the text is kept.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Strips the outer backslashes, so that "\Software\App\" and "Software\App" lead to the same
// registry key.
std::string trimKey(std::string k) {
    while (!k.empty() && k.back() == '\\') k.pop_back();
    while (!k.empty() && k.front() == '\\') k.erase(k.begin());
    return k;
}

// Writes to a temporary file beside the target and renames it over the target at the end. If a
// step fails on the way, the temporary file is removed and an existing target keeps its old
// content.
bool copyHostFile(const std::string& from, const std::string& to) {
    FileHandle in(std::fopen(from.c_str(), "rb"));
    if (!in) return false;
    std::string tmp = to + ".kvcopy";
    FileHandle out(std::fopen(tmp.c_str(), "wb"));
    if (!out) return false;
    char buf[65536];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0) {
        if (std::fwrite(buf, 1, n, out.get()) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in.get())) ok = false;
    in.reset();
    // Closing writes what the C run-time still buffers, so a full disk may show up just here. It
    // has to come before the rename, which would otherwise replace a good file with a short one.
    if (!out.close()) ok = false;
    if (ok) ok = std::rename(tmp.c_str(), to.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

// A non-empty root sets up a machine: its folders, the table of special folders and the saved
// registry. An empty root works on the host itself, and then just the temporary folder is chosen.
SandboxPlatform::SandboxPlatform(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    if (!root_.empty()) {
        // Create the root and the folders every Windows machine has.
        std::string acc;
        // mkdir makes one level at a time, so each prefix is created in turn: "/tmp/box" gives
        // "/tmp" and then "/tmp/box". The result is ignored, since a prefix that exists already is
        // reported as an error too.
        for (size_t i = 0; i <= root_.size(); ++i) {
            if (i == root_.size() || (root_[i] == '/' && i > 0)) {
                acc = root_.substr(0, i);
                ::mkdir(acc.c_str(), 0755);
            }
        }
        current_ = "C:\\";
        special_ = {
            {2, "C:\\Users\\user\\Start Menu\\Programs"},
            {6, "C:\\Users\\user\\Favorites"},
            {7, "C:\\Users\\user\\Start Menu\\Programs\\Startup"},
            {9, "C:\\Users\\user\\SendTo"},
            {11, "C:\\Users\\user\\Start Menu"},
            {13, "C:\\Users\\Public\\Music"},
            {16, "C:\\Users\\user\\Desktop"},
            {20, "C:\\WINDOWS\\Fonts"},
            {23, "C:\\ProgramData\\Start Menu\\Programs"},
            {25, "C:\\Users\\Public\\Desktop"},
            {39, "C:\\Users\\user\\Pictures"},
            {46, "C:\\Users\\Public\\Documents"},
        };
        for (const char* f : {"C:\\WINDOWS", "C:\\WINDOWS\\system32", "C:\\TEMP"}) {
            std::string h = hostPath(f);
            for (size_t i = 0; i <= h.size(); ++i)
                if (i == h.size() || (h[i] == '/' && i > 0)) ::mkdir(h.substr(0, i).c_str(), 0755);
        }
        loadRegistry();
        // The defaults go into an empty registry only, so a root that is used again keeps what was
        // stored in it. The test therefore has to follow loadRegistry.
        if (reg_.empty()) {
            regWrite(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                     "ProgramFilesDir", "C:\\Program Files");
            regWrite(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                     "CommonFilesDir", "C:\\Program Files\\Common Files");
        }
    } else {
        temp_.clear();
        if (const char* t = std::getenv("TMPDIR")) temp_ = std::string(t) + "/";
        else temp_ = "/tmp/";
    }
}

// Turns a path of either style into one the host can open. With the root "/tmp/box",
// "c:\TEMP\a.txt" becomes "/tmp/box/C/TEMP/a.txt": the drive letter is put in upper case, the rest
// keeps its case. A path that starts with a slash after the replacement is taken as a host path.
std::string SandboxPlatform::hostPath(const std::string& path) const {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (isDrivePath(p)) {
        if (root_.empty()) return p;  // nothing to map onto: the open fails
        std::string rest = p.substr(2);
        while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
        std::string out = root_ + "/" + std::string(1, static_cast<char>(std::toupper(
                                                         static_cast<unsigned char>(p[0]))));
        if (!rest.empty()) out += "/" + rest;
        return out;
    }
    if (!p.empty() && p[0] == '/') return p;
    // A relative path hangs below the current folder. The recursion ends after one step because
    // setCurrentFolder stores drive paths or paths that start with a slash.
    if (!root_.empty() && !current_.empty()) {
        std::string base = hostPath(current_);
        if (!base.empty() && base.back() != '/') base += '/';
        return base + p;
    }
    return p;
}

std::string SandboxPlatform::currentFolder() {
    if (!root_.empty()) return current_;
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// With a root, the folder is just remembered in current_ and the process itself does not move;
// without one, the process changes its directory. A relative path is joined to the old current
// folder first, so that current_ stays absolute.
bool SandboxPlatform::setCurrentFolder(const std::string& path) {
    if (root_.empty()) return ::chdir(path.c_str()) == 0;
    if (!folderExists(path)) return false;
    std::string p = path;
    if (!isDrivePath(p) && !(p.size() && (p[0] == '/'))) {
        std::string base = current_;
        if (!base.empty() && base.back() != '\\') base += '\\';
        p = base + p;
    }
    while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    current_ = p;
    return true;
}

std::string SandboxPlatform::specialFolder(int csidl) {
    auto it = special_.find(csidl);
    return it == special_.end() ? std::string() : it->second;
}

std::string SandboxPlatform::moduleFileName() {
    if (!module_.empty()) return module_;
    char buf[4096];
    // readlink adds no terminator, so one byte of the buffer is left free for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = 0;
    return buf;
}

// Names are stored in upper case because Windows ignores their case; environment() looks them up
// the same way.
void SandboxPlatform::setEnvironment(const std::string& name, const std::string& value) {
    env_[upper(name)] = value;
}

std::string SandboxPlatform::environment(const std::string& name) {
    auto it = env_.find(upper(name));
    if (it != env_.end()) return it->second;
    // The variables of the host show through only without a root, so a sandboxed machine does not
    // depend on who runs it. The host lookup uses the name in the case given.
    if (root_.empty()) {
        const char* v = std::getenv(name.c_str());
        return v ? v : "";
    }
    return std::string();
}

// Creates the file as well as naming it, which reserves the name. The name holds up to three
// characters of the prefix and four hex digits of the counter: "abc" with the counter at 26 gives
// "abc001A.tmp".
std::string SandboxPlatform::tempFileName(const std::string& folder, const std::string& prefix) {
    std::string base = folder;
    char sep = (root_.empty() || (!base.empty() && base[0] == '/')) ? '/' : '\\';
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += sep;
    for (int attempt = 0; attempt < 65535; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%.3s%04X.tmp", prefix.c_str(), ++tempCounter_ & 0xFFFF);
        std::string p = base + name;
        std::string host = hostPath(p);
        // The "x" makes the open fail if the file exists, so test and creation are one step and
        // two processes cannot both get the name.
        FILE* f = std::fopen(host.c_str(), "wx");
        if (f) {
            std::fclose(f);
            return p;
        }
        // Another number helps only against a name already taken; with any other error, such as a
        // missing folder, the loop would fail the same way each time.
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

// Works like tempFileName, with mkdir as the step that both tests and claims the name. Mode 0700
// is set at creation, so there is no moment at which other users could enter the folder.
std::string SandboxPlatform::createPrivateFolder(const std::string& parent, const std::string& prefix) {
    std::string base = parent;
    char sep = (root_.empty() || (!base.empty() && base[0] == '/')) ? '/' : '\\';
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += sep;
    for (int attempt = 0; attempt < 65535; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%.8s%08X", prefix.c_str(), ++tempCounter_);
        if (::mkdir(hostPath(base + name).c_str(), 0700) == 0) return base + name;
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

// The hold is the FILE pointer as an integer, so a failed open gives 0. Pass each hold to
// releaseFile once, as that closes the stream.
intptr_t SandboxPlatform::holdFile(const std::string& path) {
    // The host has no sharing modes: the hold keeps the file open only.
    FILE* f = std::fopen(hostPath(path).c_str(), "rb");
    return reinterpret_cast<intptr_t>(f);
}

void SandboxPlatform::releaseFile(intptr_t hold) {
    if (hold) std::fclose(reinterpret_cast<FILE*>(hold));
}

bool SandboxPlatform::fileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && statPath(hostPath(path), st) && S_ISREG(st.st_mode);
}

bool SandboxPlatform::folderExists(const std::string& path) {
    struct stat st;
    return !path.empty() && statPath(hostPath(path), st) && S_ISDIR(st.st_mode);
}

bool SandboxPlatform::createFolder(const std::string& path) {
    std::string h = hostPath(path);
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (::mkdir(h.c_str(), 0755) == 0) return true;
    // EEXIST is also reported when a file has that name, so the path must prove to be a folder
    // before this counts as success.
    return errno == EEXIST && folderExists(path);
}

// Refuses a target that is read-only, even when it may be replaced, because the rename in
// copyHostFile would go through regardless of the target's mode.
bool SandboxPlatform::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    if (!fileExists(from)) return false;
    if (failIfExists && fileExists(to)) return false;
    uint32_t a = 0;
    if (fileExists(to) && fileAttributes(to, a) && (a & kAttrReadOnly)) return false;
    if (!copyHostFile(hostPath(from), hostPath(to))) return false;
    uint16_t d, t;
    // The time passes through the MS-DOS format, so the copy's time falls on an even second. A
    // failure here does not fail the copy, whose data is already in place.
    if (fileDosTime(from, d, t)) setFileDosTime(to, d, t);
    markAsCopied(from, to);
    return true;
}

void SandboxPlatform::markAsCopied(const std::string& from, const std::string& to) {
    // As Windows does: a copy keeps the attributes and, being a new file,
    // is marked for archiving.
    uint32_t a = 0;
    // The normal bit is valid only on its own, so it is dropped before the archive bit is added. A
    // hidden file with 0x02 gives a copy with 0x22.
    if (fileAttributes(from, a)) setFileAttributes(to, (a & ~static_cast<uint32_t>(kAttrNormal)) | kAttrArchive);
}

bool SandboxPlatform::moveFile(const std::string& from, const std::string& to) {
    return std::rename(hostPath(from).c_str(), hostPath(to).c_str()) == 0;
}

// Checks everything that can refuse the move before touching a file. The rename itself fails
// across host file systems, which stands for different volumes.
bool SandboxPlatform::moveWithinVolume(const std::string& from, const std::string& to, bool replaceExisting) {
    if (!fileExists(from)) return false;
    uint32_t a = 0;
    if (fileExists(to) && (!replaceExisting || (fileAttributes(to, a) && (a & kAttrReadOnly)))) return false;
    uint32_t kept = 0;
    // Must be read before the rename: afterwards nothing is left at the old path to ask about.
    if (!fileAttributes(from, kept)) return false;
    if (std::rename(hostPath(from).c_str(), hostPath(to).c_str()) != 0) return false;
    // attrs_ is keyed by path, so the old entry has to go, or a later file of that name would take
    // over its attributes.
    attrs_.erase(hostPath(from));
    setFileAttributes(to, (kept & ~static_cast<uint32_t>(kAttrNormal)) | kAttrArchive);
    return true;
}

// Refuses read-only files as Windows does. The host would delete them, since there the rights of
// the folder decide and not those of the file.
bool SandboxPlatform::deleteFile(const std::string& path) {
    std::string h = hostPath(path);
    struct stat st;
    if (!statPath(h, st) || !S_ISREG(st.st_mode)) return false;
    uint32_t a = 0;
    if (fileAttributes(path, a) && (a & kAttrReadOnly)) return false;
    attrs_.erase(h);
    return std::remove(h.c_str()) == 0;
}

bool SandboxPlatform::removeFolder(const std::string& path) {
    return ::rmdir(hostPath(path).c_str()) == 0;
}

bool SandboxPlatform::removeFolderTree(const std::string& path) {
    // Under a root, hostPath maps an empty path to the current folder, so without this test the
    // loop below would empty that folder.
    if (path.empty()) return false;
    std::string folder = path;
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    std::vector<DirEntry> entries;
    if (listFolder(folder, entries)) {
        const char sep = (root_.empty() || folder[0] == '/') ? '/' : '\\';
        for (const DirEntry& e : entries) {
            const std::string inside = folder + sep + e.name;
            if (e.isDirectory) {
                removeFolderTree(inside);
            } else {
                // Clears the read-only bit first, because deleteFile refuses such a file and the
                // folder would then stay.
                setFileAttributes(inside, kAttrNormal);
                deleteFile(inside);
            }
        }
    }
    removeFolder(folder);
    // The results of the single steps are ignored; what counts is whether the folder is still
    // there. A folder that was missing from the start gives true as well.
    return !folderExists(folder);
}

bool SandboxPlatform::listFolder(const std::string& path, std::vector<DirEntry>& out) {
    out.clear();
    std::string h = hostPath(path);
    DIR* d = ::opendir(h.c_str());
    if (!d) return false;
    std::vector<DirEntry> entries;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        DirEntry de;
        de.name = n;
        // An entry that cannot be examined, such as a link to nowhere, is listed as a file.
        de.isDirectory = statPath(h + "/" + n, st) && S_ISDIR(st.st_mode);
        entries.push_back(de);
    }
    ::closedir(d);
    // Host enumeration order is arbitrary; NTFS lists by name, so do the same.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return lower(a.name) < lower(b.name); });
    out = std::move(entries);
    return true;
}

bool SandboxPlatform::fileSize(const std::string& path, uint64_t& size) {
    struct stat st;
    if (!statPath(hostPath(path), st) || !S_ISREG(st.st_mode)) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Joins two sources: the read-only bit comes from the owner's write permission, the other bits
// from attrs_. A folder reports the directory bit alone, and a file without an entry counts as
// archived.
bool SandboxPlatform::fileAttributes(const std::string& path, uint32_t& attrs) {
    std::string h = hostPath(path);
    struct stat st;
    if (!statPath(h, st)) return false;
    if (S_ISDIR(st.st_mode)) {
        attrs = kAttrDirectory;
        return true;
    }
    auto it = attrs_.find(h);
    attrs = it != attrs_.end() ? it->second : kAttrArchive;
    if (!(st.st_mode & S_IWUSR)) attrs |= kAttrReadOnly;
    else attrs &= ~static_cast<uint32_t>(kAttrReadOnly);
    // Windows has no empty attribute set: a file with no other bit reads as normal.
    // setFileAttributes does the reverse and stores normal as 0.
    if (attrs == 0) attrs = kAttrNormal;
    return true;
}

// Splits the bits the way fileAttributes joins them. Setting 0x03 on a file of mode 0644 stores
// 0x02 in attrs_ and makes the mode 0444; reading it gives 0x03 again.
bool SandboxPlatform::setFileAttributes(const std::string& path, uint32_t attrs) {
    std::string h = hostPath(path);
    struct stat st;
    if (!statPath(h, st)) return false;
    if (attrs == kAttrNormal) attrs = 0;
    attrs_[h] = attrs & ~static_cast<uint32_t>(kAttrReadOnly);
    mode_t mode = st.st_mode & 07777;
    // Read-only takes the write permission from everyone, but clearing it gives it back to the
    // owner alone.
    mode = (attrs & kAttrReadOnly) ? (mode & ~0222) : (mode | S_IWUSR);
    return ::chmod(h.c_str(), mode) == 0;
}

bool SandboxPlatform::fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) {
    struct stat st;
    if (!statPath(hostPath(path), st)) return false;
    std::time_t t = st.st_mtime;
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return false;
    int year = tm.tm_year + 1900;
    // The MS-DOS format counts years from 1980, so an earlier time becomes midnight on 1 January
    // 1980 instead of a negative year.
    if (year < 1980) {
        year = 1980;
        tm.tm_mon = 0;
        tm.tm_mday = 1;
        tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    }
    // Seven bits of year, four of month and five of day: 15 March 2024 is 44, 3 and 15, which
    // packs to 0x586F.
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // Five bits of hour, six of minute and five of half seconds: 13:45:30 packs to 0x6DAF. An odd
    // second is rounded down.
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return true;
}

namespace {

// Unpacks what fileDosTime packs. struct tm counts years from 1900 and months from 0, hence the 80
// added to the year and the 1 taken from the month.
bool dosTimeToLocal(uint16_t date, uint16_t time, std::time_t& t) {
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 0x7F) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = (time >> 11) & 0x1F;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // Lets mktime find out whether daylight saving time applied on that date; a fixed 0 would
    // shift summer times by an hour.
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
    return t != static_cast<std::time_t>(-1);
}

}  // namespace

bool SandboxPlatform::setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) {
    std::time_t t;
    // The buffer is written before the time is set, since a write during the later close would
    // change the time again.
    if (!dosTimeToLocal(date, time, t) || std::fflush(f) != 0) return false;
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    return ::futimens(fileno(f), times) == 0;
}

bool SandboxPlatform::setFileDosTime(const std::string& path, uint16_t date, uint16_t time) {
    std::time_t t;
    if (!dosTimeToLocal(date, time, t)) return false;
    struct utimbuf ub;
    ub.actime = t;
    ub.modtime = t;
    return ::utime(hostPath(path).c_str(), &ub) == 0;
}

bool SandboxPlatform::fileVersion(const std::string& path, FileVersion& out) {
    // The fixed part of a version resource starts with this signature; the
    // four words after the struct version are the file version.
    FILE* f = std::fopen(hostPath(path).c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> buf(1 << 16);
    std::vector<unsigned char> carry;
    bool found = false;
    size_t n;
    while (!found && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        std::vector<unsigned char> hay(carry);
        hay.insert(hay.end(), buf.begin(), buf.begin() + static_cast<long>(n));
        // The match needs 16 bytes: the signature, the struct version and four words of two bytes
        // each. The first signature found decides.
        for (size_t i = 0; i + 16 <= hay.size(); ++i) {
            if (hay[i] == 0xBD && hay[i + 1] == 0x04 && hay[i + 2] == 0xEF && hay[i + 3] == 0xFE) {
                auto w = [&](size_t o) { return static_cast<uint16_t>(hay[o] | (hay[o + 1] << 8)); };
                out.minor = w(i + 8);
                out.major = w(i + 10);
                out.revision = w(i + 12);
                out.build = w(i + 14);
                found = true;
                break;
            }
        }
        // A block of 16 bytes cut by the end of a read has at most 15 of them in this part.
        // Carrying those over lets the next round see the block whole.
        size_t keep = std::min<size_t>(hay.size(), 15);
        carry.assign(hay.end() - static_cast<long>(keep), hay.end());
    }
    std::fclose(f);
    return found;
}

// --- registry ---------------------------------------------------------------

std::string SandboxPlatform::regId(RegRoot root, const std::string& key) {
    return std::string(root == RegRoot::LocalMachine ? "HKLM\\" : "HKCU\\") + trimKey(key);
}

std::string SandboxPlatform::registryFile() const { return root_ + "/registry.txt"; }

// Replaces what is in memory with the content of the file; a missing file leaves the registry
// empty. A line with fewer than two tabs is skipped.
void SandboxPlatform::loadRegistry() {
    reg_.clear();
    FILE* f = std::fopen(registryFile().c_str(), "rb");
    if (!f) return;
    std::string line;
    int c;
    auto take = [&]() {
        size_t a = line.find('\t');
        size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b != std::string::npos) {
            RegValue v{unescape(line.substr(0, a)), unescape(line.substr(a + 1, b - a - 1)),
                       unescape(line.substr(b + 1))};
            std::string id = lower(v.key);
            // The maps are looked up by lower-case names, as Windows ignores case in the registry,
            // while this one keeps the spelling to show and to save.
            regKeyNames_[id] = v.key;
            if (v.name.empty() && v.value == "\x01") reg_[id];  // a key without values
            else reg_[id][lower(v.name)] = v;
        }
        line.clear();
    };
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') take();
        else line += static_cast<char>(c);
    }
    // The last line may lack its line feed.
    if (!line.empty()) take();
    std::fclose(f);
}

// Writes the whole registry to a new file and renames it over the old one, so a failed write
// leaves the old registry in place. Without a root there is no file to write, and that counts as
// success.
bool SandboxPlatform::saveRegistry() {
    if (root_.empty()) return true;
    std::string tmp = registryFile() + ".new";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    for (const auto& k : reg_) {
        const std::string& keyName = regKeyNames_[k.first];
        if (k.second.empty()) {
            // A key without values is kept with a marker line.
            std::fprintf(f, "%s\t\t\x01\n", escape(keyName).c_str());
        }
        for (const auto& v : k.second)
            std::fprintf(f, "%s\t%s\t%s\n", escape(keyName).c_str(), escape(v.second.name).c_str(),
                         escape(v.second.value).c_str());
    }
    bool ok = std::fclose(f) == 0;
    return ok && std::rename(tmp.c_str(), registryFile().c_str()) == 0;
}

// A number value is kept as its decimal text behind this marker, so that a
// string read finds it missing, as Windows does for a value of another type.
const char kNumberMark = '\x02';

// An expandable string is kept behind this one; regRead reads it as Windows
// reads both kinds of string.
const char kExpandMark = '\x03';

bool SandboxPlatform::regRead(RegRoot root, const std::string& key, const std::string& name,
                              std::string& value) {
    auto k = reg_.find(lower(regId(root, key)));
    if (k == reg_.end()) return false;
    auto v = k->second.find(lower(name));
    // A number reads as missing here; regReadNumber is the way to get it.
    if (v == k->second.end() || (!v->second.value.empty() && v->second.value[0] == kNumberMark))
        return false;
    value = v->second.value;
    // The marker is ours and not part of the value. Variables such as %PATH% in the text are
    // returned unexpanded.
    if (!value.empty() && value[0] == kExpandMark) value.erase(0, 1);
    return true;
}

bool SandboxPlatform::regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                                           const std::string& value) {
    return regWrite(root, key, name, std::string(1, kExpandMark) + value);
}

// The type is not stored separately but read off the first character of the value. RegType::Other
// is not used here.
RegType SandboxPlatform::regValueType(RegRoot root, const std::string& key, const std::string& name) {
    auto k = reg_.find(lower(regId(root, key)));
    if (k == reg_.end()) return RegType::Missing;
    auto v = k->second.find(lower(name));
    if (v == k->second.end()) return RegType::Missing;
    const std::string& s = v->second.value;
    if (!s.empty() && s[0] == kNumberMark) return RegType::Number;
    if (!s.empty() && s[0] == kExpandMark) return RegType::ExpandString;
    return RegType::String;
}

bool SandboxPlatform::regDeleteTree(RegRoot root, const std::string& key) {
    const std::string lid = lower(regId(root, key));
    if (!reg_.count(lid)) return false;
    // The backslash at the end keeps neighbours out: deleting "Software\App" must not take
    // "Software\App2" with it.
    const std::string prefix = lid + "\\";
    for (auto it = reg_.begin(); it != reg_.end();) {
        if (it->first == lid || it->first.compare(0, prefix.size(), prefix) == 0) {
            // The name goes first, because erasing the entry from reg_ destroys the key that
            // it->first refers to.
            regKeyNames_.erase(it->first);
            it = reg_.erase(it);
        } else {
            ++it;
        }
    }
    return saveRegistry();
}

bool SandboxPlatform::regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                                    uint32_t& value) {
    auto k = reg_.find(lower(regId(root, key)));
    if (k == reg_.end()) return false;
    auto v = k->second.find(lower(name));
    if (v == k->second.end() || v->second.value.empty() || v->second.value[0] != kNumberMark) return false;
    value = static_cast<uint32_t>(std::strtoul(v->second.value.c_str() + 1, nullptr, 10));
    return true;
}

bool SandboxPlatform::regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                                     uint32_t value) {
    return regWrite(root, key, name, std::string(1, kNumberMark) + str::decimal(value));
}

bool SandboxPlatform::regCreateKey(RegRoot root, const std::string& key) {
    // Parents exist implicitly, as on Windows after RegCreateKeyEx.
    std::string id = regId(root, key);
    std::string acc;
    size_t pos = 0;
    // Each level gets an entry of its own: "HKLM\Software\App" adds "HKLM", "HKLM\Software" and
    // the full key. regSubkeys depends on this, as it finds a child only by its own entry.
    while (true) {
        size_t next = id.find('\\', pos);
        acc = id.substr(0, next);
        std::string lid = lower(acc);
        // A key that exists keeps its first spelling, whatever case later calls use.
        if (!regKeyNames_.count(lid)) regKeyNames_[lid] = acc;
        reg_[lid];
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return saveRegistry();
}

bool SandboxPlatform::regWrite(RegRoot root, const std::string& key, const std::string& name,
                               const std::string& value) {
    // Creates the key and its parents, and fills in the regKeyNames_ entry that the new value
    // copies below. The registry is saved here and once more after the value is stored.
    regCreateKey(root, key);
    std::string lid = lower(regId(root, key));
    // An existing value is replaced whole, so its name takes the spelling of the latest write.
    reg_[lid][lower(name)] = RegValue{regKeyNames_[lid], name, value};
    return saveRegistry();
}

bool SandboxPlatform::regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) {
    out.clear();
    std::string prefix = lower(regId(root, key)) + "\\";
    if (!reg_.count(lower(regId(root, key)))) return false;
    for (const auto& k : reg_) {
        if (k.first.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = k.first.substr(prefix.size());
        // Direct children only: below "Software", the key "Software\App" is listed, while
        // "Software\App\1.0" has another backslash and is left out.
        if (rest.empty() || rest.find('\\') != std::string::npos) continue;
        // Cuts the prefix from the name as it was spelled, which works because the lower-case form
        // has the same length.
        out.push_back(regKeyNames_[k.first].substr(prefix.size()));
    }
    return true;
}

bool SandboxPlatform::regDeleteValue(RegRoot root, const std::string& key, const std::string& name) {
    auto k = reg_.find(lower(regId(root, key)));
    // Deleting a value that does not exist returns false and leaves the file unwritten. The key
    // itself stays, even without values.
    if (k == reg_.end() || !k->second.erase(lower(name))) return false;
    return saveRegistry();
}

bool SandboxPlatform::regDeleteEmptyKey(RegRoot root, const std::string& key) {
    std::string lid = lower(regId(root, key));
    auto k = reg_.find(lid);
    // Subkeys are entries of their own and do not show in this key's values, so the loop below has
    // to look for them separately.
    if (k == reg_.end() || !k->second.empty()) return false;
    std::string prefix = lid + "\\";
    for (const auto& other : reg_)
        if (other.first.compare(0, prefix.size(), prefix) == 0) return false;
    reg_.erase(k);
    regKeyNames_.erase(lid);
    return saveRegistry();
}

// --- processes and shell ------------------------------------------------------

bool SandboxPlatform::startProcess(const std::string& commandLine, const std::string& workingDir,
                                   ShowMode show, bool wait, uint32_t* exitCode) {
    // No program runs: the call is recorded, and the answer comes from processOk_ and
    // processExit_. The exit code is stored only when the caller waits.
    launches_.push_back({"start", commandLine, workingDir, show});
    if (wait && exitCode) *exitCode = processExit_;
    return processOk_;
}

bool SandboxPlatform::shellOpen(const std::string& path, const std::string& params,
                                const std::string& workingDir, ShowMode show) {
    launches_.push_back({"open", params.empty() ? path : path + " " + params, workingDir, show});
    // Files and folders must exist to be opened, while anything with "://" in it is taken as an
    // address and not checked.
    return processOk_ && (fileExists(path) || folderExists(path) || path.find("://") != std::string::npos);
}

namespace {
const char* showName(ShowMode m) {
    switch (m) {
        case ShowMode::Minimized: return "Minimized";
        case ShowMode::Maximized: return "Maximized";
        case ShowMode::Hidden: return "Hidden";
        default: return "Normal";
    }
}
bool writeText(const std::string& host, const std::string& text) {
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a short write; in the other order the file
    // would stay open.
    return std::fclose(f) == 0 && ok;
}
}  // namespace

// Writes the link as readable text instead of the binary format of Windows, so that readLinkFile
// can return its fields for comparison.
bool SandboxPlatform::createShellLink(const std::string& linkPath, const ShellLink& link) {
    std::string text = "[ShellLink]\r\nTarget=" + link.target + "\r\nArguments=" + link.arguments +
                       "\r\nWorkingDir=" + link.workingDir + "\r\nDescription=" + link.description +
                       "\r\nShow=" + showName(link.show) + "\r\n";
    return writeText(hostPath(linkPath), text);
}

bool SandboxPlatform::createUrlShortcut(const std::string& path, const std::string& url) {
    return writeText(hostPath(path), "[InternetShortcut]\r\nURL=" + url + "\r\n");
}

std::string SandboxPlatform::readLinkFile(const std::string& path) const {
    FILE* f = std::fopen(hostPath(path).c_str(), "rb");
    if (!f) return std::string();
    std::string s;
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// Stores the variable in the registry, where Windows keeps persistent ones. environment() does not
// look there, so the new value does not show in the running process.
bool SandboxPlatform::setEnvironmentVariable(bool forMachine, const std::string& name,
                                             const std::string& value) {
    if (forMachine)
        return regWrite(RegRoot::LocalMachine,
                        "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", name, value);
    return regWrite(RegRoot::CurrentUser, "Environment", name, value);
}

bool SandboxPlatform::osVersion(OsVersion& out) {
    out = os_;
    return true;
}

bool SandboxPlatform::restartSystem() {
    // The host keeps running; the request is only noted.
    restart_ = true;
    return true;
}

void SandboxPlatform::sleepMs(uint32_t ms) {
    // Tests should not wait; a sandbox sleeps at most a little.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 10)));
}

}  // namespace kv
