#include "setup/core/installation.h"

#include "common/install_log_format.h"
#include "common/name_set.h"
#include "common/stored_names.h"
#include "common/text.h"

#include "platform/platform.h"

namespace kv::install {

namespace {

int versionOrder(const FileVersion& a, const FileVersion& b) {
    const uint16_t x[4] = {a.major, a.minor, a.build, a.revision};
    const uint16_t y[4] = {b.major, b.minor, b.build, b.revision};
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Where each shortcut location of the builder puts its link: the shell
// folder it lies in (the system's folder number) and what follows that
// folder. Programs Menu links go into the program group below the Programs
// folder; Favorites get an Internet shortcut (.url), the others a shell link.
struct LinkPlace {
    const char* location;
    const char* below;
    unsigned char shellFolder;
    bool internetShortcut;
};
constexpr unsigned char kProgramsFolder = 2;
constexpr LinkPlace kLinkPlaces[] = {
    {"Programs Menu Folder", "\\", kProgramsFolder, false},
    {"Start Menu Folder", "\\", 11, false},
    {"Desktop Folder", "\\", 0, false},
    {"Startup Folder", "\\", 7, false},
    {"Active Desktop Folder", "\\Microsoft\\Internet Explorer\\Quick Launch\\", 26, false},
    {"Favorites Folder", "\\", 6, true},
};

const LinkPlace* linkPlace(const std::string& location) {
    for (const LinkPlace& p : kLinkPlaces)
        if (location == p.location) return &p;
    return nullptr;  // a location the builder never writes
}

Stage stageOf(Phase p) {
    switch (p) {
        case Phase::Folders: return Stage::Folders;
        case Phase::Place: return Stage::Files;
        case Phase::Downloads: return Stage::Downloads;
        case Phase::Environment: return Stage::Environment;
        case Phase::Uninstaller: return Stage::Uninstaller;
        case Phase::Shortcuts: return Stage::Shortcuts;
        case Phase::UninstallEntry: return Stage::UninstallEntry;
        case Phase::DataFile: return Stage::DataFile;
        case Phase::IniEntries: return Stage::IniEntries;
        case Phase::RegFiles: return Stage::RegFiles;
        case Phase::AppKey: return Stage::AppKey;
        case Phase::RegValues: return Stage::SystemChanges;
        default: return Stage::Done;
    }
}

}  // namespace

Installation::Installation(StartupRecord& rec, InstallUi& ui, InstallOptions options)
    : rec_(rec), ui_(ui), options_(options) {}

std::string Installation::resolve(const std::string& text, int* groupCode) const {
    int code = 0;
    std::string out = dirspec::resolvePath(text, rec_.folders, code);
    if (groupCode) *groupCode = code;
    return out;
}

void Installation::open() {
    log_.reset();
    commandFailed_ = false;
    downloads_.clear();
    entries_.clear();
    internetCount_ = 0;
    cursor_ = 0;
    data_.load(rec_.dataFile);
    total_ = project::writtenTotal(data_, project::kFiles);
    completion_ = kCompletionRunning;
    ui_.progressPosition(0);
    ui_.progressRange(total_);
    phase_ = Phase::Start;
}

void Installation::enter(Phase p) {
    // Each step's lines reach the disk before the next step begins.
    log_.flush();
    phase_ = p;
    cursor_ = 0;
    if (p == Phase::Done) completion_ = kCompletionDone;
    // The registry values, associations and commands are one stage.
    if (p != Phase::Start && p != Phase::ReadEntries && p != Phase::Associations && p != Phase::Commands)
        ui_.stage(stageOf(p));
}

bool Installation::step() {
    switch (phase_) {
        case Phase::Closed:
        case Phase::Done:
        case Phase::Downloads:
            return false;
        case Phase::Start:
            countInternetEntries();
            // A preview places nothing and leaves no log; only the
            // environment is applied.
            if (rec_.preview) enter(Phase::Environment);
            else phase_ = Phase::ReadEntries;
            return true;
        case Phase::ReadEntries:
            readEntries();
            enter(Phase::Folders);
            return true;
        case Phase::Folders:
            if (cursor_ < entries_.size()) {
                createFoldersOf(cursor_++);
                return true;
            }
            enter(Phase::Place);
            return true;
        case Phase::Place:
            if (cursor_ < entries_.size()) {
                placeEntry(cursor_++);
                return true;
            }
            if (!downloads_.empty() && options_.fetchDownloads) {
                enter(Phase::Downloads);
                return false;
            }
            enter(Phase::Environment);
            return true;
        case Phase::Environment:
            if (options_.environment) applyEnvironment();
            enter(rec_.preview ? Phase::Done : Phase::Uninstaller);
            return !done();
        case Phase::Uninstaller:
            copyUninstaller();
            enter(Phase::Shortcuts);
            return true;
        case Phase::Shortcuts:
            createShortcuts();
            enter(Phase::UninstallEntry);
            return true;
        case Phase::UninstallEntry:
            registerUninstall();
            enter(Phase::DataFile);
            return true;
        case Phase::DataFile:
            copyDataFile();
            enter(Phase::IniEntries);
            return true;
        case Phase::IniEntries:
            writeIniEntries();
            enter(options_.regFiles ? Phase::RegFiles : Phase::AppKey);
            return true;
        case Phase::RegFiles:
            openRegFiles();
            enter(Phase::AppKey);
            return true;
        case Phase::AppKey:
            writeAppKey();
            enter(Phase::RegValues);
            return true;
        case Phase::RegValues:
            writeRegistryValues();
            enter(Phase::Associations);
            return true;
        case Phase::Associations:
            registerAssociations();
            enter(Phase::Commands);
            return true;
        case Phase::Commands:
            runCommands(false);
            if (options_.finishCommandsAtEnd) runCommands(true);
            enter(Phase::Done);
            return false;
    }
    return false;
}

void Installation::run() {
    while (step()) {
    }
}

void Installation::downloadsDone() {
    if (phase_ == Phase::Downloads) enter(Phase::Environment);
}

// --- copy phase ----------------------------------------------------------------

void Installation::countInternetEntries() {
    project::Files files;
    project::loadFiles(data_, files, project::Reader::Engine);
    internetCount_ = 0;
    for (const auto& e : files.entries)
        if (path::isWebAddress(e.source)) ++internetCount_;
    if (internetCount_ > 0) ui_.progressRange(total_ + internetCount_);
}

bool Installation::isSelected(const project::FileEntry& e,
                              const std::vector<std::string>& compactNames) const {
    switch (selection_.type) {
        case Selection::Type::Typical:
            return true;
        case Selection::Type::Compact: {
            // [SETUPTYPE] A<i> holds the display names as the engines read them.
            std::string name = str::cutToBuffer(e.name, project::kValueSize);
            for (const auto& n : compactNames)
                if (n == name) return true;
            return false;
        }
        case Selection::Type::Custom: {
            // The custom page's items hold at most 119 characters.
            std::string name = str::cutToBuffer(e.name, 120);
            for (const auto& n : selection_.customNames)
                if (n == name) return true;
            return false;
        }
    }
    return true;
}

void Installation::readEntries() {
    project::loadGroups(data_, groups_);
    project::Files files;
    project::loadFiles(data_, files, project::Reader::Engine);
    project::SetupType compact;
    project::loadSetupType(data_, compact, project::Reader::Engine);
    entries_.clear();
    // The names the build stored the files under, worked out from the same
    // list: two files of one name from different folders each get their own.
    const std::vector<std::string> stored = project::storedNames(files.entries);
    for (std::size_t i = 0; i < files.entries.size(); ++i) {
        const project::FileEntry& f = files.entries[i];
        InstallEntry e;
        e.name = f.name;
        e.internet = path::isWebAddress(f.source);
        e.storedName = stored[i];
        e.source = e.internet ? f.source : rec_.unpackFolder + stored[i];
        e.destination = resolve(f.node, &e.groupCode);
        e.selected = isSelected(f, compact.names);
        entries_.push_back(e);
    }
    if (options_.moveUnpacked) markMovableEntries();
    // The log lies in the application's own folder whatever the first file
    // is: beside a file in a shared folder (the Windows folder, Documents) it
    // would be shared with other applications or writable by every user.
    // data.tag goes there too, so the folder is made first.
    log_.setFolder(rec_.installFolder() + "\\");
    createFolderLevels(rec_.installFolder() + "\\");
}

std::vector<std::string> Installation::folderLevels(const std::string& destination) {
    std::vector<std::string> levels;
    std::size_t last = destination.rfind('\\');
    if (last == std::string::npos) return levels;
    std::string rest = destination.substr(0, last);  // without its trailing backslash
    std::string path;
    std::size_t pos = 0;
    while (true) {
        std::size_t next = rest.find('\\', pos);
        path += rest.substr(pos, next == std::string::npos ? std::string::npos : next - pos) + "\\";
        if (path.size() > 3) levels.push_back(path);
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return levels;
}

void Installation::createFolderLevels(const std::string& destination) {
    Platform& os = platform();
    std::vector<std::pair<std::string, bool>> levels;  // folder, created now
    for (const auto& level : folderLevels(destination)) {
        if (log_.folderRecorded(level)) continue;
        const std::string path = level.substr(0, level.size() - 1);
        const bool existed = os.folderExists(path);
        os.createFolder(path);
        levels.emplace_back(level, !existed && os.folderExists(path));
    }
    // Recorded once every level exists, so that the lines of the levels above
    // the install folder reach the log that lies in it.
    for (const auto& l : levels) log_.recordFolder(l.first, l.second);
}

void Installation::countSharedUse(const std::string& path, bool existedBefore) {
    Platform& os = platform();
    if (!os.fileExists(path)) return;
    if (!log_.sharedByEarlierRun(path)) {
        // A file that was there without a count has an owner of its own: it
        // counts one for that owner, so that removing this application never
        // takes it away.
        uint32_t count = 0;
        if (!os.regReadNumber(RegRoot::LocalMachine, installlog::kSharedDllsKey, path, count)) count = existedBefore ? 1 : 0;
        os.regWriteNumber(RegRoot::LocalMachine, installlog::kSharedDllsKey, path, count + 1);
    }
    log_.recordShared(path);
}

void Installation::markMovableEntries() {
    // A file that several entries install (one source, several places) is
    // copied to each; so is the uninstaller, which copyUninstaller() takes
    // from the unpacking folder after the files.
    NameSet seen, repeated;
    for (const auto& e : entries_)
        if (!e.internet && !e.storedName.empty()) {
            const std::string name = str::lower(e.storedName);
            if (!seen.insert(name)) repeated.insert(name);
        }
    for (auto& e : entries_) {
        if (e.internet || e.storedName.empty()) continue;
        const std::string name = str::lower(e.storedName);
        e.movable = !repeated.contains(name) && name != "unsow.exe";
    }
}

bool Installation::placeFile(const InstallEntry& e, bool failIfExists) {
    // Moved, the file is written once (unpacked) instead of twice; where the
    // move is refused (another volume, a kept or read-only file), the copy
    // decides as it always has.
    if (e.movable && platform().moveWithinVolume(e.source, e.destination, !failIfExists)) return true;
    return platform().copyFile(e.source, e.destination, failIfExists);
}

void Installation::createFoldersOf(std::size_t index) {
    if (index >= entries_.size() || !entries_[index].selected) return;
    createFolderLevels(entries_[index].destination);
}

bool Installation::newerVersion(const std::string& newFile, const std::string& existing) {
    FileVersion oldV, newV;
    if (!platform().fileVersion(existing, oldV)) return false;
    if (!platform().fileVersion(newFile, newV)) return false;  // counts as 0.0.0.0
    return versionOrder(newV, oldV) > 0;
}

void Installation::registerComponent(const std::string& path) {
    std::string cmd = "\"" + rec_.folders.system + "\\regsvr32.exe\" /s \"" + path + "\"";
    platform().startProcess(cmd, std::string(), ShowMode::Normal, false, nullptr);
}

void Installation::placeEntry(std::size_t index) {
    if (index >= entries_.size()) return;
    const InstallEntry& e = entries_[index];
    ui_.progressPosition(static_cast<int>(index));
    ui_.currentPath(e.destination);
    if (!e.selected) return;
    const bool inGroup = e.groupCode >= 1 && e.groupCode <= dirspec::kGroupCount;

    if (e.internet) {
        if (!inGroup || downloads_.size() >= kMaxDownloads) return;
        std::size_t at = e.destination.find("http");
        if (at == std::string::npos) at = e.destination.find("ftp");
        // The address is the node's label, so the folder is what precedes it
        // (its `/` separate no folders here); failing that, the destination's
        // own folder.
        std::string folder = at == std::string::npos ? path::folder(e.destination) : e.destination.substr(0, at);
        if (!folder.empty() && folder.back() == '\\') folder.pop_back();
        downloads_.push_back({e.source, folder});
        return;
    }
    if (!inGroup) return;
    // A file this run did not unpack (missing from the cabinets) is not
    // installed.
    if (!rec_.unpackedThisRun(e.storedName)) return;

    Platform& os = platform();
    const project::Group& g = groups_[static_cast<std::size_t>(e.groupCode - 1)];
    ui_.statusText(g.status);
    if (e.groupCode == 2) {  // Shared DLLs
        const bool existed = os.fileExists(e.destination);
        if (str::lower(e.destination).find("ocx") != std::string::npos) {
            placeFile(e, false);
            registerComponent(e.destination);
        } else {
            if (!existed) placeFile(e, false);
            else if (g.alwaysOverwrite() && newerVersion(e.source, e.destination))
                placeFile(e, false);
            if (g.registers()) registerComponent(e.destination);
        }
        // Other applications may use the same file: it is counted, not
        // logged, and the uninstaller removes it when the count reaches 0.
        countSharedUse(e.destination, existed);
        log_.recordPlaced(e.destination, false);
        return;
    }
    // A move that replaces nothing also answers whether the file was there:
    // most are new, and a look for a missing file is not free (under Wine it
    // reads the whole folder).
    bool existed = false;
    bool copied = e.movable && os.moveWithinVolume(e.source, e.destination, false);
    if (!copied) {
        existed = os.fileExists(e.destination);
        copied = placeFile(e, !g.alwaysOverwrite());
    }
    if (g.registers()) registerComponent(e.destination);
    // Only what the setup created is the uninstaller's: a file kept because
    // it was there, or one replaced outside the application's own folder,
    // belonged to someone before and stays. Kept files are still numbered,
    // so that shortcuts find them.
    const bool ours = copied && (!existed || isBelow(e.destination, rec_.installFolder()));
    log_.recordPlaced(e.destination, ours);
}

// --- system changes and finishing ------------------------------------------------

void Installation::applyEnvironment() {
    project::Envir env;
    project::loadEnvir(data_, env, project::Reader::Engine);
    for (const auto& v : env.vars) {
        std::string value = str::cutToBuffer(resolve(v.value), 256);
        if (v.scope == "User") platform().setEnvironmentVariable(false, v.name, value);
        else if (v.scope == "System") platform().setEnvironmentVariable(true, v.name, value);
    }
}

void Installation::copyUninstaller() {
    ui_.progressPosition(total_);
    // Only the uninstaller this run unpacked goes into the system folder,
    // where every later uninstallation starts it with the administrator's
    // rights.
    if (!rec_.unpackedThisRun("unsow.exe")) return;
    std::string to = rec_.folders.system + "\\unsow.exe";
    platform().copyFile(rec_.unpackFolder + "unsow.exe", to, false);
    log_.recordPlacedWithoutLine(to);
}

void Installation::createShortcuts() {
    project::Folder folder;
    project::loadFolder(data_, folder, project::Reader::Engine);
    if (folder.shortcuts.empty()) return;
    Platform& os = platform();
    // A shell folder the system does not give is empty: its shortcuts are
    // left out rather than written to the root of the current drive.
    const std::string programs = os.specialFolder(kProgramsFolder);
    // The program group takes the name the wizard's program folder page chose.
    const std::string group = programs + "\\" + (programFolder_.empty() ? rec_.appName : programFolder_);
    bool groupCreated = false;
    if (!programs.empty()) {
        const bool existed = os.folderExists(group);
        os.createFolder(group);
        groupCreated = !existed && os.folderExists(group);
        log_.recordFolder(group + "\\", groupCreated);
    }

    for (const auto& s : folder.shortcuts) {
        std::string found = log_.findInstalledByName(path::fileName(s.target));
        if (found.empty()) continue;
        const LinkPlace* place = linkPlace(s.folder);
        if (!place) continue;
        const bool inGroup = place->shellFolder == kProgramsFolder;
        const std::string base = inGroup ? programs : os.specialFolder(place->shellFolder);
        if (base.empty()) continue;  // no such folder on this system
        const std::string linkPath =
            (inGroup ? group : base) + place->below + s.name + (place->internetShortcut ? ".url" : ".lnk");

        bool saved = false;
        if (place->internetShortcut) {
            saved = os.createUrlShortcut(linkPath, found);
        } else {
            ShellLink link;
            if (inGroup && found.find("unsow.exe") != std::string::npos) {
                link.target = rec_.folders.system + "\\unsow.exe";
                link.arguments = "\"" + rec_.installFolder() + "\\" + installlog::kFileName + "\"";
            } else {
                link.target = found;
                if (s.show == "Maximized") link.show = ShowMode::Maximized;
                else if (s.show == "Minimized") link.show = ShowMode::Minimized;
                link.workingDir = resolve(s.startIn);
            }
            saved = os.createShellLink(linkPath, link);
        }
        // A link that could not be saved is not the uninstaller's to remove:
        // whatever lies at that path is someone else's.
        log_.recordPlaced(linkPath, saved);
    }
    if (programs.empty()) return;
    if (options_.openProgramGroup) os.shellOpen(group, std::string(), std::string(), ShowMode::Normal);
    log_.recordPlaced(group + "\\", groupCreated);
}

void Installation::registerUninstall() {
    Platform& os = platform();
    const std::string key = regkey::uninstallKey(rec_.appName);
    os.regCreateKey(RegRoot::LocalMachine, key);
    log_.write(installlog::kUninstall, installlog::kPath, key);
    // Tells the uninstaller that this log names only what the setup created.
    log_.write(installlog::kUninstall, installlog::kFormat, str::decimal(installlog::kCurrentFormat));
    os.regWrite(RegRoot::LocalMachine, key, "DisplayName", rec_.appName);
    os.regWrite(RegRoot::LocalMachine, key, "UninstallString",
                rec_.folders.system + "\\unsow.exe \"" + log_.folder() + "\\" + installlog::kFileName + "\"");
    static constexpr const char* kPathKeys[] = {"PATH1", "PATH2", "PATH3", "PATH4"};
    for (const char* k : kPathKeys) log_.write("CAMINHO", k, "");
    log_.write("RTYPE", "QUELDARA", "NAO");
}

void Installation::copyDataFile() {
    std::string to = rec_.installFolder() + "\\data.tag";
    log_.recordPlaced(to, platform().copyFile(rec_.dataFile, to, false));
}

void Installation::writeIniEntries() {
    project::Ini ini;
    project::loadIni(data_, ini, project::Reader::Engine);
    for (const auto& e : ini.entries) {
        std::string file = resolve(e.folder + "\\" + e.file);
        std::string value = resolve(e.value);
        // The key is what the setup adds, not the file: the uninstaller takes
        // the key out again, and the file only when the setup made it and
        // nothing else is left in it (win.ini stays whatever happens).
        const bool existed = platform().fileExists(file);
        if (profile::write(file, e.section, e.key, value)) log_.recordIniEntry(file, e.section, e.key, !existed);
        log_.recordPlaced(file, false);
    }
}

void Installation::openRegFiles() {
    project::RegFiles rf;
    project::loadRegFiles(data_, rf);
    for (const auto& p : rf.selected()) {
        if (p.empty()) break;
        platform().shellOpen(resolve(p), std::string(), std::string(), ShowMode::Hidden);
    }
}

void Installation::writeAppKey() {
    Platform& os = platform();
    project::AppInfo app;
    project::loadAppInfo(data_, app, project::Reader::Engine);
    std::string parent = app.company.empty() ? "Software" : "Software\\" + app.company;
    std::string key = parent + "\\" + app.name;
    os.regCreateKey(RegRoot::LocalMachine, parent);
    os.regCreateKey(RegRoot::LocalMachine, key);
    log_.write(installlog::kRegistry, installlog::kPath, key);
    os.regWrite(RegRoot::LocalMachine, key, "PATH", rec_.installFolder());
    if (!options_.versionValues) return;
    os.regWrite(RegRoot::LocalMachine, key, "VERSION", app.version);
    if (!userName_.empty()) os.regWrite(RegRoot::LocalMachine, key, "NAME", userName_);
    if (!company_.empty()) os.regWrite(RegRoot::LocalMachine, key, "COMPANY", company_);
}

}  // namespace kv::install
