// Directory specifiers: the names a project uses for folders of the machine
// the setup runs on, the base folders they stand for, and the two resolvers
// that turn a stored text into a real path.
//
// The table of group codes here is the one list of the file groups: the
// project model takes its group names and sections from it too.
#pragma once

#include <cstddef>
#include <string>

namespace kv::dirspec {

// Group codes 1..11 are the eleven file groups, 12 is the install folder.
constexpr int kGroupCount = 11;
constexpr int kInstallDirCode = 12;
constexpr int kSpecifierCount = 12;

struct Specifier {
    int code;
    const char* bracketed;  // "<Program Files>"
    const char* word;       // "Program Files": the bare group word, the group's
                            // tree label and its section name in the project
};
// In the order of the group codes (index = code - 1).
extern const Specifier kSpecifiers[kSpecifierCount];

// The group word of code 1..12; nullptr for any other code.
const char* groupName(int code);
// The code of a group word (exact, case-sensitive match), 0 when none.
int groupCode(const std::string& word);

// Every folder read from the system is fetched into a buffer of this size.
constexpr std::size_t kFolderBufferSize = 150;

// The machine's folders, as one run of a setup engine sees them. Folder texts
// have no trailing backslash, except a drive root as the system gives it.
struct BaseFolders {
    std::string windows;       // the Windows folder
    std::string windowsDisk;   // its first two characters ("C:")
    std::string system;        // the system folder
    std::string programFiles;  // empty when unavailable
    std::string commonFiles;
    std::string favorites;     // special folder 6
    std::string documents;     // 46
    std::string pictures;      // 39
    std::string music;         // 13
    std::string sendTo;        // 9
    std::string fonts;         // 20
    std::string installFolder;         // after the start-up resolver; later the one the user chose
    std::string defaultInstallFolder;  // the install folder as computed at start; never changes

    // The base folder of group code 1..12 (12 = the install folder); empty
    // text for any other code.
    const std::string& forCode(int code) const;
};

// Registry key and values, and the environment variable, that give the
// Program Files and Common Files folders.
constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kProgramFilesValue = "ProgramFilesDir";
constexpr const char* kCommonFilesValue = "CommonFilesDir";
constexpr const char* kProgramFilesVariable = "PROGRAMFILES";

// The shell's special folder numbers (CSIDL values) of the base folders.
enum : int {
    kCsidlFavorites = 6,
    kCsidlCommonDocuments = 46,
    kCsidlMyPictures = 39,
    kCsidlMyMusic = 13,
    kCsidlSendTo = 9,
    kCsidlFonts = 20,
};

// Windows folder, Windows disk and system folder.
void fetchSystemFolders(BaseFolders& f);
// Program Files folder (registry, then PROGRAMFILES) and Common Files folder
// (registry only). False when the Program Files folder is unavailable.
bool fetchProgramFolders(BaseFolders& f);
// The six special folders. A folder the shell does not give reads empty.
void fetchSpecialFolders(BaseFolders& f);
// All of the above, through kv::platform(). False when the Program Files
// folder is unavailable (the setup engine then ends).
bool computeBaseFolders(BaseFolders& f);

// Start-up resolver: one trailing backslash dropped, then <Program Files>,
// <Windows Directory>, <Shared DLLs>, <Common Files Directory> and
// <Windows Disk> replaced by their folders, in that order. No other
// specifier is known at this point.
std::string resolveStartup(const std::string& text, const BaseFolders& f);
// resolveStartup on [APPINFO] 5; the result becomes both the install folder
// and the default install folder.
void setInstallFolderAtStart(BaseFolders& f, const std::string& appinfoDestination);

// Path resolver: used on every destination, INI value and path, environment
// value and shortcut working folder. Sets `groupCode` to the code of the last
// bare group word the text contains (in code order; a word that is the inside
// of its bracketed specifier does not count), and leaves it as it is when the
// text contains none. A text without "<" has its bare words 1..11
// replaced ("Install Dir" stays); a text with "<" has its twelve bracketed
// specifiers replaced and its bare words left alone. Then paths below the
// default install folder move to the install folder the user chose.
std::string resolvePath(const std::string& text, const BaseFolders& f, int& groupCode);

// Every occurrence of `what` in `text` replaced by `with`, left to right; the
// inserted text is not searched again. Exact and case-sensitive.
std::string replaceAll(const std::string& text, const std::string& what, const std::string& with);

}  // namespace kv::dirspec
