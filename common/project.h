// The project model: every section of the project file (which travels in a
// package as data.tag), with its keys, the buffer each reader uses, the
// defaults, the read rules and the order in which the builder writes them.
// The builder's pages, the package build, the setup engines and the update
// client all read and write the project through this one model.
//
// Records hold the texts as stored (cut to the reader's buffer). Saving writes
// the texts of a record in the builder's key order; keys the builder always
// writes with a fixed value get that value, and flags it writes from check
// boxes are written "1" when the record holds "1" and "0" otherwise. The read
// rules (what counts as on, numbers, shown defaults) are the helpers below.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "common/dir_specifiers.h"
#include "common/profile.h"
#include "common/text.h"

namespace kv::project {

// --- sections ------------------------------------------------------------
constexpr const char* kAppInfo = "APPINFO";
constexpr const char* kMainWindow = "MAINWINDOW";
constexpr const char* kDialog = "DIALOG";
constexpr const char* kSplash = "SPLASH";
constexpr const char* kFiles = "FILES";
constexpr const char* kSetupType = "SETUPTYPE";
constexpr const char* kFolder = "FOLDER";
constexpr const char* kBuild = "BUILD";
constexpr const char* kIni = "INI";
constexpr const char* kEnvir = "ENVIR";
constexpr const char* kSystem = "SYSTEM";
constexpr const char* kFreshet = "FRESHET";
constexpr const char* kFeedback = "FEEDBACK";
constexpr const char* kRegFiles = "REGFILES";
constexpr const char* kRegValues = "REGVALUES";
constexpr const char* kExtensions = "EXTENSIONS";
constexpr const char* kActions = "ACTIONS";
constexpr const char* kTotal = "TOTAL";
// The eleven group sections are named by dirspec::groupName(1..11).

// --- readers and their buffers -------------------------------------------
// A reader keeps at most size-1 characters of a value.
enum class Reader {
    Builder,  // the builder's pages and the package build
    Engine,   // the setup engines and the update client (data.tag)
};

constexpr std::size_t kValueSize = 100;        // ordinary values, every reader
constexpr std::size_t kBuilderFlagSize = 10;   // the builder's short flags
constexpr std::size_t kSplashFlagSize = 9;     // SPLASH flags; the engines' MAINWINDOW 2, 3,
                                               // ADVANCED; REGFILES <i>
constexpr std::size_t kEngineFlagSize = 5;     // the engines' page flags (DIALOG 0..10)
constexpr std::size_t kPathSize = 255;         // the builder's source paths; FILES and
                                               // REGFILES CE<i> for the engines
constexpr std::size_t kEngineIniSize = 120;    // the engines' INI values
constexpr std::size_t kAppInfoFieldSize = 60;  // the general information page's fields
                                               // for APPINFO 1..5 (59 characters kept)

// List capacities.
constexpr int kMaxFiles = 1000;        // files of a project in the builder
// What the files page and a build say when a project would pass kMaxFiles.
constexpr const char* kTooManyFilesMessage = "Kestrova only support 1000 files. Operation Canceled.";
constexpr int kEngineMaxFiles = 1200;  // file entries the engines hold
constexpr int kMaxShortcuts = 255;     // shortcuts the engines create
constexpr int kMaxIniEntries = 255;    // INI entries (and INI files) of a project
constexpr int kMaxRegFilesOpened = 100;  // REGFILES entries the compact engine collects
constexpr int kMaxRegValues = 255;       // REGVALUES entries, every reader
constexpr int kMaxExtensions = 255;      // EXTENSIONS entries, every reader
constexpr int kMaxActions = 255;         // ACTIONS entries, every reader
// Lists without a capacity of their own (ENVIR, SETUPTYPE) read at
// most this many entries per reader.
int listCapacity(Reader r);
// A list section's TOTAL as it is written (a negative count reads 0), before
// any reader's capacity: the engines' progress range counts it.
int writtenTotal(const profile::Document& d, const char* section);

// --- value forms ------------------------------------------------------------
// A flag is on only when it is exactly "1".
inline bool isOn(const std::string& v) { return v == "1"; }
inline const char* flagText(bool on) { return on ? "1" : "0"; }
// A number: the leading decimal number of the text (blanks and a sign
// allowed, as the C run-time reads it); empty or no digits read as 0. Past
// the range of a 32-bit long it stays at the nearest end, as Windows' strtol.
long number(const std::string& v);
std::string numberText(long n);
// `s` cut to a buffer of `size` (size-1 characters kept): the builder pages'
// name for str::cutToBuffer.
inline std::string cut(const std::string& s, std::size_t size) { return str::cutToBuffer(s, size); }

// The builder's interface language, which picks the [SYSTEM] defaults.
enum class UiLanguage { English, Portuguese };

// --- APPINFO -------------------------------------------------------------------
struct AppInfo {
    std::string name;         // 1
    std::string executable;   // 2
    std::string version;      // 3
    std::string company;      // 4
    std::string destination;  // 5: a target path with a directory specifier
    std::string language;     // Language
    std::string description;  // Description
    std::string preview;      // Preview: written by each build, not by the page's save

    bool previewOn() const { return preview == "YES"; }
    // The version the general information page shows (and so saves).
    std::string versionShown() const { return version.empty() ? "1.0" : version; }
};
void loadAppInfo(const profile::Document& d, AppInfo& a, Reader r);
// Keys 1..5 (each cut to 59 characters), Language, Description.
void saveAppInfo(profile::Document& d, const AppInfo& a);
// The main window writes Preview before each build: "YES" for a preview.
bool writePreview(const std::string& file, bool preview);

// --- MAINWINDOW -------------------------------------------------------------
// TopImageS, TopImage and LeftImage belong to the dialog boxes page and are
// kept in Dialog.
struct MainWindow {
    std::string title;       // 1
    std::string bitmap;      // 2: splash bitmap (source path)
    std::string unused3;     // 3: written empty; the engines' preparation window reads it
    std::string colour;      // 4: "Blue", "Red", "Green"
    std::string background;  // BackGround: "SIM" / "NAO"
    std::string bitmapMode;  // BITMAP
    std::string advanced;    // ADVANCED

    bool backgroundOn() const { return background == "SIM"; }
    // The builder: Bitmap mode only when BITMAP is "1", else Advanced.
    bool builderBitmapMode() const { return isOn(bitmapMode); }
    void setBitmapMode(bool bitmap) {
        bitmapMode = flagText(bitmap);
        advanced = flagText(!bitmap);
    }
    // The engines: Advanced mode when ADVANCED is "1".
    bool engineAdvanced() const { return isOn(advanced); }
    // Background colour of the setup engine's window as 0xRRGGBB: "Blue",
    // "Red", "Green" or empty (0,128,128); any other text white.
    unsigned backgroundRgb() const;
};
void loadMainWindow(const profile::Document& d, MainWindow& m, Reader r);
// 1, 2, 3 (empty), 4, 5 = "1", 6 = "1", BackGround, LeftImageS = "0",
// TopImageS = "0", LeftImage = "", TopImage = "", BITMAP, ADVANCED. The
// dialog boxes page writes the last three image keys again after it.
void saveMainWindow(profile::Document& d, const MainWindow& m);

// --- DIALOG --------------------------------------------------------------------
constexpr int kDialogPageKeys = 11;  // keys 0..10; the builder's list has rows 0..9
struct Dialog {
    std::array<std::string, kDialogPageKeys> page;  // 0..10
    std::array<std::string, 5> ds;                  // DS1..DS5 (ds[0] is DS1)
    std::string user1;                              // USER1
    std::array<std::string, 6> complete;            // COMPLETE1..COMPLETE6 (complete[0] is COMPLETE1)
    // Kept in MAINWINDOW, written by this page.
    std::string topImageS;  // TopImageS: "1" = no banner bitmap
    std::string topImage;   // TopImage
    std::string leftImage;  // LeftImage: the wizard shows it, so every reader keeps 254

    // The engines: a page is shown when its key is exactly "1".
    bool enginePageOn(int key) const { return key >= 0 && key < kDialogPageKeys && isOn(page[key]); }
    // The engines read COMPLETE1..6 as numbers: 1 and 2 on when not zero,
    // the others when exactly 1. `n` is 1..6.
    bool engineComplete(int n) const;
    // The builder's row state from a key: -1 leaves the check box as it is
    // (empty value), 1 ticks, 0 clears.
    int builderRowState(int row) const;
    // The builder's restart choice: "Yes" when COMPLETE1 is not zero, "No"
    // when it is zero and COMPLETE2 is not, "Yes" when both are zero.
    bool builderRestartYes() const;
    void setRestart(bool yes) {
        complete[0] = flagText(yes);
        complete[1] = flagText(!yes);
    }
    // "No Banner Bitmap": ticked unless TopImageS is "0" (empty included).
    bool noBanner() const { return topImageS != "0"; }
};
void loadDialog(const profile::Document& d, Dialog& g, Reader r);
// DIALOG 0..9 from the rows, 10 = "0", DS1..DS5, USER1 = "1",
// COMPLETE1..COMPLETE6; then MAINWINDOW TopImageS, TopImage (empty while
// TopImageS is "1") and LeftImage.
void saveDialog(profile::Document& d, const Dialog& g);
// DS<n> (1..5) read as a whole path, 254 characters, whatever the reader: the
// setup engine takes the license's and readme's file names from DS1 and DS2,
// which a cut at 99 characters could lose.
std::string dialogPath(const profile::Document& d, int n);

// --- SPLASH --------------------------------------------------------------------
// Keys 1..23 by number (index 0 unused).
struct Splash {
    std::array<std::string, 24> key;

    // The keys of one window (before or after the installation).
    struct Window {
        int used, bitmap, animation, url, picture, sound, soundFile, cancel, loopAnimation,
            loopSound, closeAfter;
    };
    static const Window kBefore;
    static const Window kAfter;
    static bool isFlagKey(int k) { return (k >= 1 && k <= 10) || (k >= 15 && k <= 20); }

    bool on(int k) const { return k >= 1 && k <= 23 && isOn(key[k]); }
    // Some key holds a value: read from a project, or stored by the splash
    // window dialog's OK.
    bool configured() const;
    // Key 23: empty reads "WHITE".
    std::string colourShown() const { return key[23].empty() ? "WHITE" : key[23]; }
    // Keys 21 and 22: empty reads "0".
    std::string closeAfterShown(const Window& w) const {
        return key[w.closeAfter].empty() ? "0" : key[w.closeAfter];
    }
};
// Flags into 9-character buffers, texts into 100 (the builder: picture and
// sound files into 255, as every source path).
void loadSplash(const profile::Document& d, Splash& s, Reader r);
// The splash window dialog's OK: keys 1..23 in order, flags "1"/"0", texts
// as they stand.
void saveSplash(profile::Document& d, const Splash& s);

// --- FRESHET --------------------------------------------------------------------
struct Freshet {
    std::string versionUrl;  // 2
    std::string patchUrl;    // 3
    // 4: the SHA-256 of the patch program in hexadecimal, which the update
    // client checks an unsigned patch against before starting it.
    std::string patchHash;
    // 5: the name the signing certificate of a signed patch must give its signer.
    std::string publisher;
};
void loadFreshet(const profile::Document& d, Freshet& f);
// Written by the update page's save: 2, 3, 4, then 5.
void saveFreshet(profile::Document& d, const Freshet& f);

// --- FEEDBACK ----------------------------------------------------------------------
// Only in the suite's own data.tag, which feedback.exe reads; no page writes it.
struct Feedback {
    std::string address;  // ADDRESS: where feedback mail goes, may be empty
};
void loadFeedback(const profile::Document& d, Feedback& f);

// --- file groups ----------------------------------------------------------------
struct Group {
    std::string status;          // 2: progress indicator text
    std::string overwrite;       // 3: "Always Overwrite" / "Never Overwrite"
    std::string selfRegistered;  // 4: "Yes" / "No"

    bool alwaysOverwrite() const { return overwrite == "Always Overwrite"; }
    bool registers() const { return selfRegistered == "Yes"; }
};
// group[code - 1] for the group codes 1..11.
using Groups = std::array<Group, dirspec::kGroupCount>;
// The defaults of a new project.
Groups defaultGroups();
// A project loaded with an empty "Program Files" self-registered value: every
// group gets the first five rows of the defaults and the six folder groups
// "Copying Files...", "Always Overwrite", "No". True when it was applied.
bool repairGroups(Groups& g);
// The files page on selecting a group root other than "Program Files" whose
// status text is empty: the Shared DLLs defaults or the "Copying files..."
// ones. True when it filled the group.
bool fillEmptyGroupOnSelect(Groups& g, int code);
void loadGroups(const profile::Document& d, Groups& g);
// For each group in code order: 2, 3, 4.
void saveGroups(profile::Document& d, const Groups& g);

// --- FILES ------------------------------------------------------------------------
struct FileEntry {
    std::string name;    // PR<i>: display name (the URL for an internet entry)
    std::string source;  // PA<i>: source path, URL, or "+" for a folder break
    std::string node;    // ON<i>: node path, each label followed by a backslash
    // PA<i> was longer than the builder's buffer keeps: `source` is cut and
    // names another file (or none). The package build refuses such an entry.
    bool sourceCut = false;
};
enum class AddResult { Added, LimitReached };
struct Files {
    std::vector<FileEntry> entries;
    // The files tree held a file at some time (loaded or added): only then is
    // TOTAL written.
    bool heldFile = false;

    // Appends an entry; refused once the project holds kMaxFiles files.
    AddResult add(const FileEntry& e);
    // The builder's directory drop: a directory of more than kMaxFiles files is
    // refused whole.
    static bool directoryFits(std::size_t filesFound) { return filesFound <= kMaxFiles; }
    // Renaming a folder node: every entry whose node path begins with
    // `folderNode` (with its trailing backslash) gets the renamed folder path in
    // that place. Returns the number of entries changed.
    int renameFolder(const std::string& folderNode, const std::string& newLabel);
    // Deleting a folder node: removes every entry below it (compared without
    // regard to case). Returns the number removed.
    int deleteFolder(const std::string& folderNode);
};
// Reads exactly TOTAL entries (at most the reader's capacity). The builder
// and the package build read the values into 255-character buffers, the
// engines too.
void loadFiles(const profile::Document& d, Files& f, Reader r);
// PR<i>, PA<i>, ON<i> per entry from 0, then TOTAL (only when heldFile).
void saveFiles(profile::Document& d, const Files& f);

// Node paths.
// One trailing backslash dropped, as every reader of ON does.
std::string dropTrailingBackslash(const std::string& s);
// The group label at the start of a node path: its group code 1..11, 0 when
// the first label is no group.
int groupOfNode(const std::string& node);
// The node path of a folder with its own (last) label replaced.
std::string renamedNode(const std::string& folderNode, const std::string& newLabel);

// --- SETUPTYPE ------------------------------------------------------------------
struct SetupType {
    std::vector<std::string> names;  // A<i>: display names as in PR<i>
};
void loadSetupType(const profile::Document& d, SetupType& s, Reader r);
// TOTAL, then A0, A1, ...
void saveSetupType(profile::Document& d, const SetupType& s);

// --- FOLDER ---------------------------------------------------------------------
struct Shortcut {
    std::string name;     // A<i>: Description
    std::string folder;   // B<i>: "Programs Menu Folder", ...
    std::string show;     // C<i>: "Normal", "Minimized", "Maximized"
    std::string target;   // D<i>: a PA value of FILES
    std::string startIn;  // E<i>: working folder with a directory specifier, may be empty

    // The shortcuts page adds a row only with these four texts.
    bool complete() const {
        return !name.empty() && !folder.empty() && !show.empty() && !target.empty();
    }
};
struct Folder {
    std::vector<Shortcut> shortcuts;
};
void loadFolder(const profile::Document& d, Folder& f, Reader r);
// TOTAL first, then per row A<i> .. E<i>.
void saveFolder(profile::Document& d, const Folder& f);
// The shortcut a new project starts with.
Shortcut uninstallShortcut(const std::string& appName, const std::string& installFolder);

// --- BUILD -----------------------------------------------------------------------
struct Build {
    std::string mediaType;   // 1
    std::string mediaSize;   // 2
    std::string style;       // 3
    std::string autorun;     // 4
    std::string compress;    // 5
    std::string glimwright;  // 6
    // 7: the welcome project "Include Glimwright" packs: a project name of the
    // welcome designer (<install folder>\<name>.wel) or the path of a .wel file.
    std::string welcome;

    // The media type the page selects: "Package" when none is stored.
    std::string mediaTypeShown() const { return mediaType.empty() ? "Package" : mediaType; }
};
Build defaultBuild();
void loadBuild(const profile::Document& d, Build& b);
// 1..7; 4, 5, 6 as flags.
void saveBuild(profile::Document& d, const Build& b);

// --- INI --------------------------------------------------------------------------
struct IniEntry {
    std::string section;  // N1<i>
    std::string key;      // N2<i>
    std::string value;    // N3<i>
    std::string file;     // N4<i>: INI file name
    std::string folder;   // N5<i>: target folder with a directory specifier
};
struct Ini {
    std::vector<IniEntry> entries;
    // Refused beyond kMaxIniEntries.
    AddResult add(const IniEntry& e);
    // The INI files: the distinct N4 values (exact), in entry order.
    std::vector<std::string> fileNames() const;
};
// The engines read every value into 120 characters.
void loadIni(const profile::Document& d, Ini& i, Reader r);
// TOTAL, then per entry N1<i> .. N5<i>.
void saveIni(profile::Document& d, const Ini& i);

// --- ENVIR ------------------------------------------------------------------------
struct EnvVar {
    std::string name;   // A<i>
    std::string value;  // B<i>
    std::string scope;  // C<i>: "System" / "User"

    // The page adds an entry only with all three.
    bool complete() const { return !name.empty() && !value.empty() && !scope.empty(); }
};
struct Envir {
    std::vector<EnvVar> vars;
};
void loadEnvir(const profile::Document& d, Envir& e, Reader r);
// TOTAL, then per entry A<i>, B<i>, C<i>.
void saveEnvir(profile::Document& d, const Envir& e);

// --- SYSTEM ---------------------------------------------------------------------
struct System {
    std::string memory;             // 1: kilobytes, "0" = no check
    std::string memoryMessage;      // 2
    std::string depthMessage;       // 3
    std::string resolutionMessage;  // 4
    std::string depth;              // 5
    std::string resolution;         // 6
    std::string platforms;          // 7
};
// Every empty field gets its default in `ui` (after every load and for a
// new project). The Portuguese texts are CP1252.
void applySystemDefaults(System& s, UiLanguage ui);
void loadSystem(const profile::Document& d, System& s);
// 1..7.
void saveSystem(profile::Document& d, const System& s);

// --- REGFILES (compact engine only; the registry files page writes it) -------
struct RegFile {
    std::string open;  // <i>: "1" when the file is opened (8 characters read)
    std::string path;  // CE<i>: path with directory specifiers (254 characters read)
};
struct RegFiles {
    std::vector<RegFile> entries;
    // The paths the compact engine opens: those of the entries whose flag is
    // "1", in index order, at most kMaxRegFilesOpened, up to the first empty.
    std::vector<std::string> selected() const;
};
void loadRegFiles(const profile::Document& d, RegFiles& f);
// TOTAL, then per entry <i>, CE<i>.
void saveRegFiles(profile::Document& d, const RegFiles& f);

// --- REGVALUES, EXTENSIONS, ACTIONS -----------------------------------------------
// Registry values, file associations and commands run after installing. Every
// reader reads each text whole and counts one longer than its buffer holds
// (kPathSize or kValueSize, the size minus one kept) as a fault: a cut key or
// value would name something else, so such an entry is refused by the pages
// and skipped by the engines, never cut.

// The texts the two roots, the three value types and the two moments are
// stored as.
constexpr const char* kRootMachine = "HKLM";
constexpr const char* kRootUser = "HKCU";
constexpr const char* kTypeString = "String";
constexpr const char* kTypeExpandString = "Expandable String";
constexpr const char* kTypeNumber = "DWORD";
constexpr const char* kWhenAfterCopy = "After Copy";
constexpr const char* kWhenOnFinish = "On Finish";

enum class EntryFault {
    None,
    BadRoot,        // a root other than HKLM and HKCU
    EmptyKey,       // an empty key (or one of backslashes only)
    BadKey,         // a key with an empty part ("a\\b"), a leading backslash
    BadType,        // a value type other than the three
    NotANumber,     // DWORD data that is not a decimal or 0x number below 2^32
    TooLong,        // a text over its buffer
    EmptyExtension, // an extension that is empty or only a dot
    BadExtension,   // an extension or document type holding \ / blanks or quotes
    EmptyTypeName,  // no document type name
    EmptyProgram,   // no file to open or to run
    BadWhen,        // a moment other than the two
};

struct RegValue {
    std::string root;    // R<i>: "HKLM" or "HKCU"
    std::string key;     // K<i>: below the root; may hold directory specifiers
    std::string name;    // N<i>: value name; empty for the key's default value
    std::string type;    // T<i>: "String", "Expandable String", "DWORD"
    std::string data;    // D<i>: may hold directory specifiers (not a DWORD)
    std::string wholeKey;  // X<i>: flag, remove the key at uninstall even when not empty
};
EntryFault fault(const RegValue& v);
// DWORD data as a number: decimal, or hexadecimal after "0x"; false when
// it is neither or does not fit 32 bits.
bool parseNumber(const std::string& text, unsigned long& out);

struct Extension {
    std::string extension;    // E<i>: "kvd" or ".kvd"
    std::string typeName;     // T<i>: the document type (class) name, "Acme.Document"
    std::string description;  // D<i>: shown by the shell for such documents
    std::string file;         // F<i>: the node path of the project file that opens them
    std::string icon;         // I<i>: a number, the icon's index in that file

    // The extension with its dot, as the registry names it.
    std::string dotted() const;
};
EntryFault fault(const Extension& e);

struct Action {
    std::string program;    // P<i>: a node path of a project file, or a target path
    std::string arguments;  // A<i>: may hold directory specifiers
    std::string when;       // W<i>: "After Copy" or "On Finish"
    std::string wait;       // S<i>: flag, wait until the program ends
    std::string hidden;     // H<i>: flag, start it without a window
    std::string silent;     // Q<i>: flag, the silent engine runs it too

    bool onFinish() const { return when == kWhenOnFinish; }
};
EntryFault fault(const Action& a);

struct RegValues {
    std::vector<RegValue> entries;
};
struct Extensions {
    std::vector<Extension> entries;
};
struct Actions {
    std::vector<Action> entries;
};
void loadRegValues(const profile::Document& d, RegValues& v);
void loadExtensions(const profile::Document& d, Extensions& e);
void loadActions(const profile::Document& d, Actions& a);
// TOTAL, then per entry the keys in the order of the struct.
void saveRegValues(profile::Document& d, const RegValues& v);
void saveExtensions(profile::Document& d, const Extensions& e);
void saveActions(profile::Document& d, const Actions& a);

// --- the whole project ----------------------------------------------------------
struct Project {
    AppInfo appInfo;
    MainWindow mainWindow;
    Dialog dialog;
    Splash splash;
    Groups groups;
    Files files;
    SetupType setupType;
    Folder folder;
    Build build;
    Ini ini;
    Envir envir;
    System system;
    Freshet freshet;
    RegFiles regFiles;
    RegValues regValues;
    Extensions extensions;
    Actions actions;
};

// Every section, as raw texts with the reader's buffers.
void loadAll(const profile::Document& d, Project& p, Reader r);
// The builder's open: every section read with the builder's buffers, then
// what the pages show for missing or odd values and so write at the next save:
// version "1.0" when empty, "No Banner Bitmap" unless TopImageS is "0",
// Advanced mode unless BITMAP is "1", background "NAO" unless "SIM", the
// restart choice of builderRestartYes(), the group repair and the SYSTEM
// defaults in `ui`. False, with nothing read, when the file does not exist.
bool openProject(const std::string& file, Project& p, UiLanguage ui);
// The builder's save: general information, main window, files (groups, then
// FILES), requirements, program folder, build settings, INI files, dialog
// boxes, environment, splash windows and compact installation files (once
// the project has them), registry files, registry values, file extensions
// and custom actions (each when the project lists one or had the section),
// update settings (FRESHET, once any is set or the project had it); one
// write of the file. Other sections and stale keys
// are kept. False when the file cannot be written (it is then unchanged).
void saveProjectTo(profile::Document& d, const Project& p);
bool saveProject(const std::string& file, const Project& p);

// New-project defaults.
struct NewProject {
    std::string name;           // the project name
    std::string language;       // setup language from the new project dialog
    std::string description;
    std::string executable;     // from a Visual Basic import, else empty
    std::string installFolder;  // the builder's install folder (for unsow.exe)
};
// HKLM Software\Microsoft\Windows NT\CurrentVersion RegisteredOrganization;
// empty when it cannot be read.
std::string registeredOrganization();
// The registered organisation, or "yourcompany" when that is empty.
std::string defaultCompany();
// "<Program Files>\" + company + "\" + project name.
std::string defaultDestination(const std::string& company, const std::string& projectName);
// Fills every section with the defaults of a new project.
void newProjectDefaults(Project& p, const NewProject& n, UiLanguage ui);

}  // namespace kv::project
