// The project model: value forms, the single-value sections (APPINFO,
// MAINWINDOW, DIALOG, SPLASH, FRESHET, BUILD, SYSTEM) and the whole-project
// open, save and new-project defaults. The list sections are in
// project_lists.cpp.
#include "common/project.h"

#include <cstdlib>

#include "common/text.h"
#include "platform/platform.h"

namespace kv::project {

using profile::Document;

namespace {

std::size_t flagSize(Reader r) { return r == Reader::Builder ? kBuilderFlagSize : kValueSize; }
// Source paths on the developer's machine: the builder keeps 254 characters
// of every one (a dropped path may have 259), so a load and save never cut a
// path that the package build must find. The engines only test these for
// being empty, and read them with their own buffers.
std::size_t sourcePathSize(Reader r) { return r == Reader::Builder ? kPathSize : kValueSize; }

std::string flag(const std::string& v) { return flagText(isOn(v)); }

}  // namespace

int listCapacity(Reader r) { return r == Reader::Builder ? kMaxFiles : kEngineMaxFiles; }

long number(const std::string& v) { return std::strtol(v.c_str(), nullptr, 10); }

std::string numberText(long n) { return std::to_string(n); }

// --- APPINFO -------------------------------------------------------------------

void loadAppInfo(const Document& d, AppInfo& a, Reader) {
    a.name = d.get(kAppInfo, "1", kValueSize);
    a.executable = d.get(kAppInfo, "2", kValueSize);
    a.version = d.get(kAppInfo, "3", kValueSize);
    a.company = d.get(kAppInfo, "4", kValueSize);
    a.destination = d.get(kAppInfo, "5", kValueSize);
    a.language = d.get(kAppInfo, "Language", kValueSize);
    a.description = d.get(kAppInfo, "Description", kValueSize);
    a.preview = d.get(kAppInfo, "Preview", kValueSize);
}

void saveAppInfo(Document& d, const AppInfo& a) {
    d.set(kAppInfo, "1", str::cutToBuffer(a.name, kAppInfoFieldSize));
    d.set(kAppInfo, "2", str::cutToBuffer(a.executable, kAppInfoFieldSize));
    d.set(kAppInfo, "3", str::cutToBuffer(a.version, kAppInfoFieldSize));
    d.set(kAppInfo, "4", str::cutToBuffer(a.company, kAppInfoFieldSize));
    d.set(kAppInfo, "5", str::cutToBuffer(a.destination, kAppInfoFieldSize));
    d.set(kAppInfo, "Language", a.language);
    d.set(kAppInfo, "Description", a.description);
}

bool writePreview(const std::string& file, bool preview) {
    return profile::write(file, kAppInfo, "Preview", preview ? "YES" : "NO");
}

// --- MAINWINDOW ------------------------------------------------------------------

unsigned MainWindow::backgroundRgb() const {
    if (colour == "Blue") return 0x0000FF;
    if (colour == "Red") return 0xFF0000;
    if (colour == "Green" || colour.empty()) return 0x008080;
    return 0xFFFFFF;
}

void loadMainWindow(const Document& d, MainWindow& m, Reader r) {
    // The engines' preparation window reads 2, 3 and ADVANCED into 9 characters.
    const bool engine = r == Reader::Engine;
    m.title = d.get(kMainWindow, "1", kValueSize);
    m.bitmap = d.get(kMainWindow, "2", engine ? kSplashFlagSize : kPathSize);
    m.unused3 = d.get(kMainWindow, "3", engine ? kSplashFlagSize : kValueSize);
    m.colour = d.get(kMainWindow, "4", kValueSize);
    m.background = d.get(kMainWindow, "BackGround", flagSize(r));
    m.bitmapMode = d.get(kMainWindow, "BITMAP", flagSize(r));
    m.advanced = d.get(kMainWindow, "ADVANCED", engine ? kSplashFlagSize : kBuilderFlagSize);
}

void saveMainWindow(Document& d, const MainWindow& m) {
    d.set(kMainWindow, "1", m.title);
    d.set(kMainWindow, "2", m.bitmap);
    d.set(kMainWindow, "3", "");
    d.set(kMainWindow, "4", m.colour);
    d.set(kMainWindow, "5", "1");
    d.set(kMainWindow, "6", "1");
    d.set(kMainWindow, "BackGround", m.backgroundOn() ? "SIM" : "NAO");
    d.set(kMainWindow, "LeftImageS", "0");
    d.set(kMainWindow, "TopImageS", "0");
    d.set(kMainWindow, "LeftImage", "");
    d.set(kMainWindow, "TopImage", "");
    d.set(kMainWindow, "BITMAP", flag(m.bitmapMode));
    d.set(kMainWindow, "ADVANCED", flag(m.advanced));
}

// --- DIALOG --------------------------------------------------------------------------

bool Dialog::engineComplete(int n) const {
    if (n < 1 || n > 6) return false;
    long v = number(complete[n - 1]);
    return n <= 2 ? v != 0 : v == 1;
}

int Dialog::builderRowState(int row) const {
    if (row < 0 || row >= kDialogPageKeys || page[row].empty()) return -1;
    return isOn(page[row]) ? 1 : 0;
}

bool Dialog::builderRestartYes() const {
    if (number(complete[0]) != 0) return true;
    return number(complete[1]) == 0;
}

void loadDialog(const Document& d, Dialog& g, Reader r) {
    const bool engine = r == Reader::Engine;
    for (int i = 0; i < kDialogPageKeys; ++i)
        g.page[i] = d.get(kDialog, std::to_string(i), engine ? kEngineFlagSize : kBuilderFlagSize);
    for (int i = 0; i < 5; ++i)
        g.ds[i] = d.get(kDialog, "DS" + std::to_string(i + 1), engine ? kValueSize : kPathSize);
    g.user1 = d.get(kDialog, "USER1", flagSize(r));
    for (int i = 0; i < 6; ++i)
        g.complete[i] = d.get(kDialog, "COMPLETE" + std::to_string(i + 1), flagSize(r));
    g.topImageS = d.get(kMainWindow, "TopImageS", flagSize(r));
    g.topImage = d.get(kMainWindow, "TopImage", sourcePathSize(r));
    g.leftImage = d.get(kMainWindow, "LeftImage", sourcePathSize(r));
}

void saveDialog(Document& d, const Dialog& g) {
    for (int i = 0; i < kDialogPageKeys - 1; ++i) d.set(kDialog, std::to_string(i), flag(g.page[i]));
    d.set(kDialog, "10", "0");
    for (int i = 0; i < 5; ++i) d.set(kDialog, "DS" + std::to_string(i + 1), g.ds[i]);
    d.set(kDialog, "USER1", "1");
    for (int i = 0; i < 6; ++i) d.set(kDialog, "COMPLETE" + std::to_string(i + 1), flag(g.complete[i]));
    const bool noBanner = isOn(g.topImageS);
    d.set(kMainWindow, "TopImageS", flagText(noBanner));
    d.set(kMainWindow, "TopImage", noBanner ? std::string() : g.topImage);
    d.set(kMainWindow, "LeftImage", g.leftImage);
}

// --- SPLASH ------------------------------------------------------------------------------

const Splash::Window Splash::kBefore = {1, 2, 3, 15, 11, 5, 12, 4, 17, 18, 21};
const Splash::Window Splash::kAfter = {6, 7, 8, 16, 13, 10, 14, 9, 19, 20, 22};

void loadSplash(const Document& d, Splash& s, Reader r) {
    s.key[0].clear();
    for (int k = 1; k <= 23; ++k) {
        std::size_t size = kValueSize;
        if (Splash::isFlagKey(k)) size = kSplashFlagSize;
        else if (k >= 11 && k <= 14) size = sourcePathSize(r);
        s.key[k] = d.get(kSplash, std::to_string(k), size);
    }
}

void saveSplash(Document& d, const Splash& s) {
    for (int k = 1; k <= 23; ++k)
        d.set(kSplash, std::to_string(k), Splash::isFlagKey(k) ? flag(s.key[k]) : s.key[k]);
}

// --- FRESHET -------------------------------------------------------------------------------

void loadFreshet(const Document& d, Freshet& f) {
    f.versionUrl = d.get(kFreshet, "2", kValueSize);
    f.patchUrl = d.get(kFreshet, "3", kValueSize);
}

void saveFreshet(Document& d, const Freshet& f) {
    d.set(kFreshet, "2", f.versionUrl);
    d.set(kFreshet, "3", f.patchUrl);
}

// --- BUILD -----------------------------------------------------------------------------------

Build defaultBuild() {
    Build b;
    b.mediaType = "Package";
    b.mediaSize = "";
    b.style = "Windows 2000 Style (Default)";
    b.autorun = "0";
    b.compress = "1";
    b.glimwright = "0";
    return b;
}

void loadBuild(const Document& d, Build& b) {
    b.mediaType = d.get(kBuild, "1", kValueSize);
    b.mediaSize = d.get(kBuild, "2", kValueSize);
    b.style = d.get(kBuild, "3", kValueSize);
    b.autorun = d.get(kBuild, "4", kValueSize);
    b.compress = d.get(kBuild, "5", kValueSize);
    b.glimwright = d.get(kBuild, "6", kValueSize);
}

void saveBuild(Document& d, const Build& b) {
    d.set(kBuild, "1", b.mediaType);
    d.set(kBuild, "2", b.mediaSize);
    d.set(kBuild, "3", b.style);
    d.set(kBuild, "4", flag(b.autorun));
    d.set(kBuild, "5", flag(b.compress));
    d.set(kBuild, "6", flag(b.glimwright));
}

// --- SYSTEM ----------------------------------------------------------------------------------

void applySystemDefaults(System& s, UiLanguage ui) {
    const bool pt = ui == UiLanguage::Portuguese;
    auto fill = [](std::string& v, const char* def) {
        if (v.empty()) v = def;
    };
    fill(s.memory, "0");
    // Portuguese texts in CP1252: \xE3 is a-tilde, \xE7 c-cedilla.
    fill(s.memoryMessage,
         pt ? "N\xE3o ha memoria (RAM) disponivel..." : "Not enough memory (RAM) available...");
    fill(s.depthMessage, pt ? "Por favor selecione um modo grafico acima de 16 cores!"
                            : "Please select a graphic-mode with at least 16 colors!");
    fill(s.resolutionMessage, pt ? "Por favor selecione um modo grafico de resolu\xE7\xE3o maior!"
                                 : "Please select a graphic-mode with a higher resolution!");
    fill(s.depth, "Disabled");
    fill(s.resolution, "Disabled");
    fill(s.platforms, pt ? "Todas as plataformas" : "All Platforms");
}

void loadSystem(const Document& d, System& s) {
    s.memory = d.get(kSystem, "1", kValueSize);
    s.memoryMessage = d.get(kSystem, "2", kValueSize);
    s.depthMessage = d.get(kSystem, "3", kValueSize);
    s.resolutionMessage = d.get(kSystem, "4", kValueSize);
    s.depth = d.get(kSystem, "5", kValueSize);
    s.resolution = d.get(kSystem, "6", kValueSize);
    s.platforms = d.get(kSystem, "7", kValueSize);
}

void saveSystem(Document& d, const System& s) {
    d.set(kSystem, "1", s.memory);
    d.set(kSystem, "2", s.memoryMessage);
    d.set(kSystem, "3", s.depthMessage);
    d.set(kSystem, "4", s.resolutionMessage);
    d.set(kSystem, "5", s.depth);
    d.set(kSystem, "6", s.resolution);
    d.set(kSystem, "7", s.platforms);
}

// --- the whole project ---------------------------------------------------------------------

void loadAll(const Document& d, Project& p, Reader r) {
    loadAppInfo(d, p.appInfo, r);
    loadMainWindow(d, p.mainWindow, r);
    loadGroups(d, p.groups);
    loadFiles(d, p.files, r);
    loadSystem(d, p.system);
    loadFolder(d, p.folder, r);
    loadBuild(d, p.build);
    loadIni(d, p.ini, r);
    loadDialog(d, p.dialog, r);
    loadEnvir(d, p.envir, r);
    loadSplash(d, p.splash, r);
    loadSetupType(d, p.setupType, r);
    loadFreshet(d, p.freshet);
    loadRegFiles(d, p.regFiles);
}

bool openProject(const std::string& file, Project& p, UiLanguage ui) {
    Document d;
    if (!d.load(file)) return false;
    loadAll(d, p, Reader::Builder);
    p.appInfo.version = p.appInfo.versionShown();
    p.mainWindow.setBitmapMode(p.mainWindow.builderBitmapMode());
    p.mainWindow.background = p.mainWindow.backgroundOn() ? "SIM" : "NAO";
    p.dialog.topImageS = flagText(p.dialog.noBanner());
    p.dialog.setRestart(p.dialog.builderRestartYes());
    repairGroups(p.groups);
    applySystemDefaults(p.system, ui);
    return true;
}

void saveProjectTo(Document& d, const Project& p) {
    saveAppInfo(d, p.appInfo);
    saveMainWindow(d, p.mainWindow);
    saveGroups(d, p.groups);
    saveFiles(d, p.files);
    saveSystem(d, p.system);
    saveFolder(d, p.folder);
    saveBuild(d, p.build);
    saveIni(d, p.ini);
    saveDialog(d, p.dialog);
    saveEnvir(d, p.envir);
    // The registry files page: a project that never listed one keeps no
    // section for it.
    if (!p.regFiles.entries.empty() || d.hasSection(kRegFiles)) saveRegFiles(d, p.regFiles);
}

bool saveProject(const std::string& file, const Project& p) {
    Document d;
    // A missing file is created; one that cannot be read is left alone.
    if (!d.loadForUpdate(file)) return false;
    saveProjectTo(d, p);
    return d.save(file);
}

// --- new project --------------------------------------------------------------------------

std::string registeredOrganization() {
    std::string v;
    if (!platform().regRead(RegRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion",
                            "RegisteredOrganization", v))
        return std::string();
    return v;
}

std::string defaultCompany() {
    std::string org = registeredOrganization();
    return org.empty() ? "yourcompany" : org;
}

std::string defaultDestination(const std::string& company, const std::string& projectName) {
    return std::string(dirspec::kSpecifiers[0].bracketed) + "\\" + company + "\\" + projectName;
}

void newProjectDefaults(Project& p, const NewProject& n, UiLanguage ui) {
    p = Project();

    AppInfo& a = p.appInfo;
    a.name = n.name;
    a.executable = n.executable;
    a.version = "1.0";
    a.company = defaultCompany();
    a.destination = defaultDestination(a.company, n.name);
    a.language = n.language;
    a.description = n.description;

    MainWindow& m = p.mainWindow;
    m.title = n.name + " Setup";
    m.colour = "Green";
    m.background = "NAO";
    m.setBitmapMode(true);

    Dialog& g = p.dialog;
    for (int i = 0; i < kDialogPageKeys; ++i) g.page[i] = "0";
    for (int i : {0, 1, 4, 6, 8, 9}) g.page[i] = "1";
    g.user1 = "1";
    g.setRestart(false);
    for (int i = 2; i < 6; ++i) g.complete[i] = "0";
    g.topImageS = "1";

    p.groups = defaultGroups();
    p.folder.shortcuts.push_back(uninstallShortcut(n.name, n.installFolder));
    p.build = defaultBuild();
    applySystemDefaults(p.system, ui);
}

}  // namespace kv::project
