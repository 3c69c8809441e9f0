// The project model: value forms, the single-value sections (APPINFO,
// MAINWINDOW, DIALOG, SPLASH, FRESHET, BUILD, SYSTEM) and the whole-project
// open, save and new-project defaults. The list sections are in
// project_lists.cpp.
#include "common/project.h"

#include "common/project_fields.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::project {

using profile::Document;
using fields::Field;
using fields::Write;

namespace {

// The builder keeps 9 characters and an engine 99. Neither cut can turn a longer text into "1", so
// isOn() answers the same for both readers.
std::size_t flagSize(Reader r) { return r == Reader::Builder ? kBuilderFlagSize : kValueSize; }
// Source paths on the developer's machine: the builder keeps 254 characters
// of every one (a dropped path may have 259), so a load and save never cut a
// path that the package build must find. The engines only test these for
// being empty, and read them with their own buffers.
std::size_t sourcePathSize(Reader r) { return r == Reader::Builder ? kPathSize : kValueSize; }

// Reduces a stored text to the two forms a save writes: "1" stays "1", while "", "01" and "YES"
// become "0".
std::string flag(const std::string& v) { return flagText(isOn(v)); }

// MAINWINDOW keys that the dialog boxes page owns; the main window's save
// writes them first with their new-project values.
constexpr const char* kTopImageS = "TopImageS";
constexpr const char* kTopImage = "TopImage";
constexpr const char* kLeftImage = "LeftImage";
constexpr const char* kPreview = "Preview";

// Where a row gives two sizes, the first is the builder's buffer and the second the engines'. Keys
// 1 to 5 load up to 99 characters, though a save keeps only 59 of them.
constexpr Field<AppInfo> kAppInfoFields[] = {
    fields::text("1", &AppInfo::name, kValueSize, kValueSize, Write::AppInfoField),
    fields::text("2", &AppInfo::executable, kValueSize, kValueSize, Write::AppInfoField),
    fields::text("3", &AppInfo::version, kValueSize, kValueSize, Write::AppInfoField),
    fields::text("4", &AppInfo::company, kValueSize, kValueSize, Write::AppInfoField),
    fields::text("5", &AppInfo::destination, kValueSize, kValueSize, Write::AppInfoField),
    fields::text("Language", &AppInfo::language),
    fields::text("Description", &AppInfo::description),
    // Written by each build (writePreview), not by the page's save.
    fields::text(kPreview, &AppInfo::preview, kValueSize, kValueSize, Write::Never),
};

// The engines' preparation window reads 2, 3 and ADVANCED into 9 characters.
constexpr Field<MainWindow> kMainWindowFields[] = {
    fields::text("1", &MainWindow::title),
    fields::text("2", &MainWindow::bitmap, kPathSize, kSplashFlagSize),
    fields::text("3", &MainWindow::unused3, kValueSize, kSplashFlagSize, Write::Fixed),
    fields::text("4", &MainWindow::colour),
    fields::fixed<MainWindow>("5", "1"),
    fields::fixed<MainWindow>("6", "1"),
    fields::text("BackGround", &MainWindow::background, kBuilderFlagSize, kValueSize, Write::SimNao),
    fields::fixed<MainWindow>("LeftImageS", "0"),
    fields::fixed<MainWindow>(kTopImageS, "0"),
    fields::fixed<MainWindow>(kLeftImage, ""),
    fields::fixed<MainWindow>(kTopImage, ""),
    fields::text("BITMAP", &MainWindow::bitmapMode, kBuilderFlagSize, kValueSize, Write::Flag),
    fields::text("ADVANCED", &MainWindow::advanced, kBuilderFlagSize, kSplashFlagSize, Write::Flag),
};

// The keys start at 2; a key 1 found in a project is neither loaded nor replaced through this
// table.
constexpr Field<Freshet> kFreshetFields[] = {
    fields::text("2", &Freshet::versionUrl),
    fields::text("3", &Freshet::patchUrl),
    fields::text("4", &Freshet::patchHash),
    fields::text("5", &Freshet::publisher),
};

constexpr Field<Feedback> kFeedbackFields[] = {
    fields::text("ADDRESS", &Feedback::address),
};

constexpr Field<Build> kBuildFields[] = {
    fields::text("1", &Build::mediaType),
    fields::text("2", &Build::mediaSize),
    fields::text("3", &Build::style),
    fields::text("4", &Build::autorun, kValueSize, kValueSize, Write::Flag),
    fields::text("5", &Build::compress, kValueSize, kValueSize, Write::Flag),
    fields::text("6", &Build::glimwright, kValueSize, kValueSize, Write::Flag),
    fields::text("7", &Build::welcome, kValueSize, kValueSize, Write::TextIfSet),
};

// Keys 3 and 4 are the messages for the settings in keys 5 and 6, so the numbers do not pair up in
// sequence.
constexpr Field<System> kSystemFields[] = {
    fields::text("1", &System::memory),
    fields::text("2", &System::memoryMessage),
    fields::text("3", &System::depthMessage),
    fields::text("4", &System::resolutionMessage),
    fields::text("5", &System::depth),
    fields::text("6", &System::resolution),
    fields::text("7", &System::platforms),
};

// DIALOG's numbered keys.
constexpr const char* kDsPrefix = "DS";
constexpr const char* kCompletePrefix = "COMPLETE";

}  // namespace

int listCapacity(Reader r) { return r == Reader::Builder ? kMaxFiles : kEngineMaxFiles; }

long number(const std::string& v) {
    // The same on every platform (the builder on Linux reads a project as
    // the engines do), and no strtol for the engines to import.
    std::size_t i = 0;
    while (i < v.size() && str::isSpace(v[i])) ++i;
    // At most one sign is taken and a digit must follow it directly: "-5" reads -5, but "- 5" and
    // "--5" read 0.
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    // The negative end reaches one further than the positive, so the limit depends on the sign and
    // is compared before the sign is applied.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    // Must be wider than 32 bits: n never exceeds 2147483648 between steps, so n * 10 + 9 still
    // fits. Once at the limit, each further digit passes it again and is pulled back, so
    // "99999999999" ends at 2147483647.
    long long n = 0;
    for (; i < v.size() && str::isDigit(v[i]); ++i)
        if ((n = n * 10 + (v[i] - '0')) > limit) n = limit;
    // The negation is done in long long, since 2147483648 has no positive form in a 32-bit long;
    // only the result, -2147483648, is narrowed.
    return static_cast<long>(negative ? -n : n);
}

std::string numberText(long n) { return str::decimal(n); }

// --- APPINFO -------------------------------------------------------------------

void loadAppInfo(const Document& d, AppInfo& a, Reader r) { fields::load(d, kAppInfo, kAppInfoFields, a, r); }

void saveAppInfo(Document& d, const AppInfo& a) { fields::save(d, kAppInfo, kAppInfoFields, a); }

// Changes the file directly, not a loaded Document. A Document read before this call and saved
// after it would put the older Preview back; saveProject avoids that by reading the file afresh.
bool writePreview(const std::string& file, bool preview) {
    return profile::write(file, kAppInfo, kPreview, preview ? "YES" : "NO");
}

// --- MAINWINDOW ------------------------------------------------------------------

unsigned MainWindow::backgroundRgb() const {
    // The names are compared exactly, so "blue" falls through to white. Red is in the high byte,
    // the reverse of a Windows COLORREF, so a caller that needs one must swap the bytes.
    if (colour == "Blue") return 0x0000FF;
    if (colour == "Red") return 0xFF0000;
    if (colour == "Green" || colour.empty()) return 0x008080;
    return 0xFFFFFF;
}

// The bitmap path is kept to 254 characters for the builder but to 8 for an engine, so an engine's
// record can tell only whether a bitmap is set, not name it.
void loadMainWindow(const Document& d, MainWindow& m, Reader r) {
    fields::load(d, kMainWindow, kMainWindowFields, m, r);
}

void saveMainWindow(Document& d, const MainWindow& m) { fields::save(d, kMainWindow, kMainWindowFields, m); }

// --- DIALOG --------------------------------------------------------------------------

bool Dialog::engineComplete(int n) const {
    // Checked before the index n - 1 is used. COMPLETE1 holding "2" is on, while COMPLETE3 holding
    // "2" is off.
    if (n < 1 || n > 6) return false;
    long v = number(complete[n - 1]);
    return n <= 2 ? v != 0 : v == 1;
}

int Dialog::builderRowState(int row) const {
    // A row out of range and a row without a stored value both give -1; any other text that is not
    // exactly "1" gives 0.
    if (row < 0 || row >= kDialogPageKeys || page[row].empty()) return -1;
    return isOn(page[row]) ? 1 : 0;
}

bool Dialog::builderRestartYes() const {
    // COMPLETE1 decides alone when it is not zero. Otherwise "0" with "1" gives No, and "0" with
    // "0", or two empty values, gives Yes.
    if (number(complete[0]) != 0) return true;
    return number(complete[1]) == 0;
}

void loadDialog(const Document& d, Dialog& g, Reader r) {
    const bool engine = r == Reader::Engine;
    for (int i = 0; i < kDialogPageKeys; ++i)
        g.page[i] = d.get(kDialog, str::decimal(i), engine ? kEngineFlagSize : kBuilderFlagSize);
    // An engine's copy of a DS path is cut at 99 characters; dialogPath() is the way to get the
    // longer text.
    for (int i = 0; i < 5; ++i)
        g.ds[i] = d.get(kDialog, fields::numbered(kDsPrefix, i + 1), engine ? kValueSize : kPathSize);
    g.user1 = d.get(kDialog, "USER1", flagSize(r));
    for (int i = 0; i < 6; ++i)
        g.complete[i] = d.get(kDialog, fields::numbered(kCompletePrefix, i + 1), flagSize(r));
    g.topImageS = d.get(kMainWindow, kTopImageS, flagSize(r));
    g.topImage = d.get(kMainWindow, kTopImage, sourcePathSize(r));
    g.leftImage = d.get(kMainWindow, kLeftImage, kPathSize);
}

// `n` counts from 1, unlike the ds array: dialogPath(d, 1) reads the key that ds[0] was loaded
// from. It reads the document, so a change made only in a Dialog record is not seen.
std::string dialogPath(const Document& d, int n) {
    return d.get(kDialog, fields::numbered(kDsPrefix, n), kPathSize);
}

void saveDialog(Document& d, const Dialog& g) {
    // Stops before key 10, which has no row in the builder's list: whatever page[10] was loaded
    // with is not written back.
    for (int i = 0; i < kDialogPageKeys - 1; ++i) d.set(kDialog, str::decimal(i), flag(g.page[i]));
    d.set(kDialog, "10", "0");
    for (int i = 0; i < 5; ++i) d.set(kDialog, fields::numbered(kDsPrefix, i + 1), g.ds[i]);
    d.set(kDialog, "USER1", "1");
    // COMPLETE1 and COMPLETE2 are numbers to the engines, but openProject has already made them
    // "1" or "0" through setRestart(), so a loaded "2" is saved as "1" and not lost as "0".
    for (int i = 0; i < 6; ++i) d.set(kDialog, fields::numbered(kCompletePrefix, i + 1), flag(g.complete[i]));
    // An empty TopImageS counts here as a banner being wanted, the opposite of Dialog::noBanner().
    // The two agree after openProject, which replaces the empty text with "1".
    const bool noBanner = isOn(g.topImageS);
    d.set(kMainWindow, kTopImageS, flagText(noBanner));
    d.set(kMainWindow, kTopImage, noBanner ? std::string() : g.topImage);
    d.set(kMainWindow, kLeftImage, g.leftImage);
}

// --- SPLASH ------------------------------------------------------------------------------

const Splash::Window Splash::kBefore = {1, 2, 3, 15, 11, 5, 12, 4, 17, 18, 21};
// The values follow the member order of Splash::Window, not the key order. The two windows share
// out keys 1 to 22 with none used twice; key 23, the colour, belongs to neither.
const Splash::Window Splash::kAfter = {6, 7, 8, 16, 13, 10, 14, 9, 19, 20, 22};

// A stored "0" counts as a value too. Since saveSplash writes every flag as "1" or "0", a project
// saved with this section stays configured when it is loaded again.
bool Splash::configured() const {
    for (int k = 1; k <= 23; ++k)
        if (!key[k].empty()) return true;
    return false;
}

void loadSplash(const Document& d, Splash& s, Reader r) {
    s.key[0].clear();
    for (int k = 1; k <= 23; ++k) {
        std::size_t size = kValueSize;
        // Keys 11 to 14 are the picture and sound files and get the path size; 21 to 23 are
        // neither flags nor paths and keep the ordinary 99 characters.
        if (Splash::isFlagKey(k)) size = kSplashFlagSize;
        else if (k >= 11 && k <= 14) size = sourcePathSize(r);
        s.key[k] = d.get(kSplash, str::decimal(k), size);
    }
}

void saveSplash(Document& d, const Splash& s) {
    for (int k = 1; k <= 23; ++k)
        d.set(kSplash, str::decimal(k), Splash::isFlagKey(k) ? flag(s.key[k]) : s.key[k]);
}

// --- FRESHET -------------------------------------------------------------------------------

void loadFreshet(const Document& d, Freshet& f) { fields::load(d, kFreshet, kFreshetFields, f, Reader::Engine); }

void saveFreshet(Document& d, const Freshet& f) { fields::save(d, kFreshet, kFreshetFields, f); }

// --- FEEDBACK ------------------------------------------------------------------------------

void loadFeedback(const Document& d, Feedback& f) { fields::load(d, kFeedback, kFeedbackFields, f, Reader::Engine); }

// --- BUILD -----------------------------------------------------------------------------------

Build defaultBuild() {
    // The welcome project is not set below and so stays empty, in step with "Include Glimwright"
    // being off.
    Build b;
    b.mediaType = "Package";
    b.mediaSize = "";
    b.style = "Windows 2000 Style (Default)";
    b.autorun = "0";
    b.compress = "1";
    b.glimwright = "0";
    return b;
}

// Uses the builder's buffers even when loadAll runs for an engine, which is why it takes no
// reader.
void loadBuild(const Document& d, Build& b) { fields::load(d, kBuild, kBuildFields, b, Reader::Builder); }

void saveBuild(Document& d, const Build& b) { fields::save(d, kBuild, kBuildFields, b); }

// --- SYSTEM ----------------------------------------------------------------------------------

void applySystemDefaults(System& s, UiLanguage ui) {
    const bool pt = ui == UiLanguage::Portuguese;
    // Only empty fields are filled, so a second call changes nothing, and texts already stored in
    // one language stay when the project is opened in a builder running in the other.
    auto fill = [](std::string& v, const char* def) {
        if (v.empty()) v = def;
    };
    fill(s.memory, "0");
    // Portuguese texts in CP1252: \xE3 is a-tilde, \xE7 c-cedilla.
    fill(s.memoryMessage,
         pt ? "N\xE3o ha memoria (RAM) disponivel..." : "Not enough memory (RAM) available...");
    fill(s.depthMessage, pt ? "Por favor selecione um modo grafico acima de 16 cores!"
                            : "Please select a graphic-mode with at least 16 colors!");
    // A \x escape takes in every hexadecimal digit after it. Here an "o" or a backslash follows,
    // which ends it; before a letter a to f or a digit the literal would have to be split.
    fill(s.resolutionMessage, pt ? "Por favor selecione um modo grafico de resolu\xE7\xE3o maior!"
                                 : "Please select a graphic-mode with a higher resolution!");
    fill(s.depth, "Disabled");
    fill(s.resolution, "Disabled");
    // Unlike "Disabled", this stored value depends on the interface language, so code that
    // compares it must know both texts.
    fill(s.platforms, pt ? "Todas as plataformas" : "All Platforms");
}

void loadSystem(const Document& d, System& s) { fields::load(d, kSystem, kSystemFields, s, Reader::Engine); }

void saveSystem(Document& d, const System& s) { fields::save(d, kSystem, kSystemFields, s); }

// --- the whole project ---------------------------------------------------------------------

void loadAll(const Document& d, Project& p, Reader r) {
    // Each loader fills its own member from a document it cannot change, so the order of these
    // calls is free, unlike the order in saveProjectTo.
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
    loadRegValues(d, p.regValues);
    loadExtensions(d, p.extensions);
    loadActions(d, p.actions);
}

bool openProject(const std::string& file, Project& p, UiLanguage ui) {
    Document d;
    if (!d.load(file)) return false;
    // The raw texts must be in place before the lines below adjust them. The adjustments touch
    // only `p`; the file keeps its old values until the project is saved.
    loadAll(d, p, Reader::Builder);
    p.appInfo.version = p.appInfo.versionShown();
    // Makes the two keys opposites: BITMAP and ADVANCED both "1" become "1" and "0", both empty
    // become "0" and "1".
    p.mainWindow.setBitmapMode(p.mainWindow.builderBitmapMode());
    p.mainWindow.background = p.mainWindow.backgroundOn() ? "SIM" : "NAO";
    // With TopImageS empty this stores "1", and the next save then also empties TopImage, even if
    // the file named a picture.
    p.dialog.topImageS = flagText(p.dialog.noBanner());
    p.dialog.setRestart(p.dialog.builderRestartYes());
    repairGroups(p.groups);
    applySystemDefaults(p.system, ui);
    return true;
}

// `d` should already hold the project's present content: the hasSection() tests below look at it,
// and sections that are not written here survive only because they are in it.
void saveProjectTo(Document& d, const Project& p) {
    saveAppInfo(d, p.appInfo);
    saveMainWindow(d, p.mainWindow);
    saveGroups(d, p.groups);
    saveFiles(d, p.files);
    saveSystem(d, p.system);
    saveFolder(d, p.folder);
    saveBuild(d, p.build);
    saveIni(d, p.ini);
    // Has to come after saveMainWindow, which resets TopImageS, TopImage and LeftImage; in the
    // other order the banner and left picture would be lost at each save.
    saveDialog(d, p.dialog);
    saveEnvir(d, p.envir);
    // The splash window dialog and the compact installation dialog keep
    // what their OK stored: written once a project has them, never as an
    // empty section into a project that never used them.
    if (p.splash.configured() || d.hasSection(kSplash)) saveSplash(d, p.splash);
    // The hasSection() half matters when a list has been emptied: without it the save would be
    // skipped and the old entries would be back at the next load. The lists below rely on the same
    // test.
    if (!p.setupType.names.empty() || d.hasSection(kSetupType)) saveSetupType(d, p.setupType);
    // The registry files page: a project that never listed one keeps no
    // section for it.
    if (!p.regFiles.entries.empty() || d.hasSection(kRegFiles)) saveRegFiles(d, p.regFiles);
    // Likewise the registry, file extensions and custom actions pages: a
    // project without them is saved exactly as before they existed.
    if (!p.regValues.entries.empty() || d.hasSection(kRegValues)) saveRegValues(d, p.regValues);
    if (!p.extensions.entries.empty() || d.hasSection(kExtensions)) saveExtensions(d, p.extensions);
    if (!p.actions.entries.empty() || d.hasSection(kActions)) saveActions(d, p.actions);
    // The update page: only a project that has update settings.
    const Freshet& f = p.freshet;
    // Clearing all four fields of a project that has the section must still be saved, or the old
    // addresses and hash would stay in force.
    if (!f.versionUrl.empty() || !f.patchUrl.empty() || !f.patchHash.empty() || !f.publisher.empty() ||
        d.hasSection(kFreshet))
        saveFreshet(d, f);
}

bool saveProject(const std::string& file, const Project& p) {
    Document d;
    // A missing file is created; one that cannot be read is left alone.
    if (!d.loadForUpdate(file)) return false;
    // Changes only the document in memory, so the file is replaced once, by the save that follows,
    // and not section by section.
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
    // A value that cannot be read and one that is present but empty both arrive as "", so one test
    // covers them.
    std::string org = registeredOrganization();
    return org.empty() ? "yourcompany" : org;
}

// Company "Acme" and project "Demo" give the first specifier followed by \Acme\Demo, without a
// trailing backslash. It relies on Program Files being the first row of the specifier table.
std::string defaultDestination(const std::string& company, const std::string& projectName) {
    return std::string(dirspec::kSpecifiers[0].bracketed) + "\\" + company + "\\" + projectName;
}

void newProjectDefaults(Project& p, const NewProject& n, UiLanguage ui) {
    // Drops whatever an earlier project left in `p`. Sections not filled below, such as the splash
    // windows and registry lists, stay empty, so saving to a new file leaves them out.
    p = Project();

    AppInfo& a = p.appInfo;
    a.name = n.name;
    a.executable = n.executable;
    a.version = "1.0";
    a.company = defaultCompany();
    // Needs a.company, so it must stay below the line that sets it.
    a.destination = defaultDestination(a.company, n.name);
    a.language = n.language;
    a.description = n.description;

    MainWindow& m = p.mainWindow;
    m.title = n.name + " Setup";
    m.colour = "Green";
    m.background = "NAO";
    m.setBitmapMode(true);

    Dialog& g = p.dialog;
    // Every key gets a written "0" first: builderRowState() answers -1 for an empty one, which
    // would leave the check box as the last project had it.
    for (int i = 0; i < kDialogPageKeys; ++i) g.page[i] = "0";
    for (int i : {0, 1, 4, 6, 8, 9}) g.page[i] = "1";
    g.user1 = "1";
    // Stores COMPLETE1 "0" and COMPLETE2 "1". Two zeros would not do, as builderRestartYes() reads
    // them as Yes. The loop below starts at index 2 to leave this pair alone.
    g.setRestart(false);
    for (int i = 2; i < 6; ++i) g.complete[i] = "0";
    g.topImageS = "1";

    p.groups = defaultGroups();
    p.folder.shortcuts.push_back(uninstallShortcut(n.name, n.installFolder));
    p.build = defaultBuild();
    applySystemDefaults(p.system, ui);
}

}  // namespace kv::project
