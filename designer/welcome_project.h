// The welcome project: a small profile file "<install folder>\<name>.wel"
// that the designer edits and the player reads (copied as Welcome.tag).
// Everything here is portable and goes through kv::profile and
// kv::platform(), so the chooser's order, the button list and the build are
// tested natively against the sandbox; the designer's windows only show it.
#pragma once

#include <string>
#include <vector>

namespace kv::profile { class Document; }

namespace kv::welcome {

// Every value is read into a buffer of this size, so 99 characters count.
constexpr std::size_t kValueSize = 100;
// The player has room for this many buttons.
constexpr int kMaxButtons = 4;

// Sections and keys of the project file, shared by the designer and the player.
namespace key {
constexpr const char* kAppInfo = "APPINFO";
constexpr const char* kDescription = "Description";
constexpr const char* kTitle = "TITLE";
constexpr const char* kTitleKind = "0";
constexpr const char* kAnimationKind = "1";
constexpr const char* kPicture = "2";
constexpr const char* kText = "3";
constexpr const char* kAnimation = "4";
constexpr const char* kSound = "5";
constexpr const char* kFunctions = "FUNCTIONS";
constexpr const char* kTotal = "TOTAL";
}  // namespace key

enum TitleKind : int { kTitlePicture = 0, kTitleText = 1, kTitleAnimation = 2 };
enum AnimationKind : int { kAnimatedGif = 0, kWindowsAvi = 1 };

// The Title page's fields.
struct Title {
    int kind = kTitlePicture;
    int animationKind = kAnimatedGif;
    std::string picture;    // BMP, GIF or JPG; 512 x 89 fills the title area
    std::string text;
    std::string animation;  // GIF or AVI
    std::string sound;      // WAV; empty: no sound
};

// [APPINFO] Description: the chooser's second column, the player's caption.
std::string loadDescription(const profile::Document& doc);
std::string loadDescription(const std::string& projectFile);

// Reads [TITLE] 0..5. A kind other than "1" or "2" reads as a picture, an
// animation kind other than "1" as an animated GIF.
Title loadTitle(const profile::Document& doc);
Title loadTitle(const std::string& projectFile);
// Writes [TITLE] 0..5 and [APPINFO] Description.
bool saveTitle(const std::string& projectFile, const Title& title, const std::string& description);
void storeTitle(profile::Document& doc, const Title& title, const std::string& description);

// One button of the welcome screen.
struct Function {
    std::string caption;      // A<i>
    std::string commandLine;  // B<i>, may begin with a directory specifier
    std::string paneText;     // C<i>: no control sets it; kept as loaded
};

// The Functions page's list. Entries are kept in file order; the list view
// shows them last first, so row r shows entry count - 1 - r.
class FunctionList {
public:
    enum class AddResult { Added, Full, Incomplete };

    // Caption and command line must both be non-empty; a fifth is refused.
    AddResult add(const Function& f);
    // Removes the entry shown at list row `row`; the entries after it move up.
    bool removeRow(int row);
    const Function& atRow(int row) const { return entries_[rowToEntry(row)]; }
    int rowToEntry(int row) const { return count() - 1 - row; }

    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Function>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // Reads [FUNCTIONS] TOTAL and A/B/C<i> for i below it (at most four).
    void load(const profile::Document& doc);
    void load(const std::string& projectFile);
    // Writes TOTAL and the keys of each entry. Keys of entries beyond the
    // count stay in the file; TOTAL tells the reader how many are valid.
    bool save(const std::string& projectFile) const;
    void store(profile::Document& doc) const;

private:
    std::vector<Function> entries_;
};

// Both pages and the description in one save of the project file. With
// `startFresh` the file's earlier content is dropped (a new project that
// replaces an existing one of the same name); otherwise other keys stay.
// The file is replaced as a whole, so a failed save leaves the old one.
bool saveProject(const std::string& projectFile, const Title& title, const std::string& description,
                 const FunctionList& functions, bool startFresh);

// ---- projects in the install folder --------------------------------------

// "<installFolder>\<name>.wel".
std::string projectFile(const std::string& installFolder, const std::string& name);

struct ProjectEntry {
    std::string name;         // the file name without ".wel"
    std::string description;  // [APPINFO] Description
};
// The projects of the install folder as the chooser lists them: each file
// found is put at the top, so the list shows the reverse of the search order.
std::vector<ProjectEntry> listProjects(const std::string& installFolder);

// Why a name cannot be a project's name, or empty when it can. The name
// becomes a file name: an empty one would write "<PATH>\.wel".
std::string projectNameProblem(const std::string& name);

// ---- build ---------------------------------------------------------------

constexpr const char* kPlayerSource = "welcome.exe";   // in the install folder
constexpr const char* kPlayerName = "Welcome.exe";     // in the output folder
constexpr const char* kTagName = "Welcome.tag";
constexpr const char* kAutorunName = "AUTORUN.inf";

struct BuildResult {
    bool ok = false;
    std::string outputFolder;  // "<outputRoot>\<name> Setup"
    std::string tagPath;       // "<outputFolder>\Welcome.tag"
    std::string error;         // what failed, for the user, when !ok
};

// Makes the output folder (one level; an existing one is used as it is),
// copies the player and the project file into it, and writes [AutoRun] open
// and icon into its AUTORUN.inf (other keys of that file stay). Stops at the
// first step that fails and says which.
BuildResult build(const std::string& installFolder, const std::string& outputRoot,
                  const std::string& name, const std::string& projectFile);

// The whole command line the player is started with: the tag's path in
// double quotes, no program name in front.
std::string playerCommandLine(const std::string& tagPath);

}  // namespace kv::welcome
