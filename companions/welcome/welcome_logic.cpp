/*
 * Finds and reads the tag of a welcome screen, and turns a button's command text into something
 * the platform can open. Relative file names from the tag are put into the tag's folder on
 * loading, so the window need not know where the tag lies. A command passes through
 * resolveCommand, which puts in the folders, then splitCommand, which probes the disk for the
 * program, then shellOpen; runCommand ties these together and words the errors. The folders from
 * playerFolders are the shared input of these steps.
 */
#include "companions/welcome/welcome_logic.h"

#include "common/profile.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::welcome {

namespace {

using str::trim;

constexpr const char* kCurrentDrive = "<Current Drive>";
constexpr const char* kTempDirectory = "<Temp Directory>";

// Without its last separator: every caller adds its own "\\", and "C:"
// stands for a drive root that splitCommand completes.
std::string folderOf(const std::string& path) {
    std::string folder = path::folder(path);
    if (!folder.empty()) folder.pop_back();
    return folder;
}

// A drive prefix or a leading slash is enough, so "C:run.exe" counts too. Such a path is not
// looked for beside the player.
bool isAbsolute(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// The first argument of a Windows command line and where the rest begins:
// a quoted argument ends at its closing quote, a plain one at a blank.
std::string firstArgument(const std::string& line, size_t& rest) {
    size_t i = line.find_first_not_of(" \t");
    // A blank line gives an empty argument, with `rest` at its end so that the caller's
    // substr(rest) stays valid.
    if (i == std::string::npos) { rest = line.size(); return std::string(); }
    std::string arg;
    if (line[i] == '"') {
        size_t close = line.find('"', i + 1);
        arg = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        rest = close == std::string::npos ? line.size() : close + 1;
    } else {
        size_t end = line.find_first_of(" \t", i);
        arg = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
        rest = end == std::string::npos ? line.size() : end;
    }
    return arg;
}

// `path` as an existing file: itself, or beside the player when relative.
std::string existingFile(const std::string& path, const PlayerFolders& f) {
    if (path.empty()) return std::string();
    // The path as written comes first; the player's folder is a second try for relative paths.
    if (platform().fileExists(path)) return path;
    if (!isAbsolute(path)) {
        std::string beside = f.playerFolder + "\\" + path;
        if (platform().fileExists(beside)) return beside;
    }
    return std::string();
}

}  // namespace

bool Screen::load(const std::string& tagPath) {
    if (!platform().fileExists(tagPath)) return false;
    profile::Document doc;
    doc.load(tagPath);
    description = loadDescription(doc);
    title = loadTitle(doc);
    // A package names the title's files as it copied them, beside the tag:
    // the disc's drive letter is not known when it is built.
    const std::string folder = folderOf(tagPath);
    // An absolute name is kept. So is a relative one when the tag path has no folder part, since a
    // "\" in front would make it start at the drive's root.
    for (std::string* file : {&title.picture, &title.animation, &title.sound})
        if (!file->empty() && !isAbsolute(*file) && !folder.empty()) *file = folder + "\\" + *file;
    buttons.load(doc);
    return true;
}

std::string tagPathFromCommandLine(const std::string& commandLine, const std::string& moduleFileName) {
    size_t rest = 0;
    const std::string first = firstArgument(commandLine, rest);
    size_t unused = 0;
    const std::string second = firstArgument(commandLine.substr(rest), unused);
    // A second argument wins even when the first ends in ".tag". The designer's line is one quoted
    // path, so it has no second argument and the ending of the first decides.
    if (!second.empty()) return second;
    if (str::endsWithNoCase(first, ".tag")) return first;
    return folderOf(moduleFileName) + "\\" + kTagName;
}

PlayerFolders playerFolders() {
    PlayerFolders f;
    f.playerFolder = folderOf(platform().moduleFileName());
    // A player on a network share has no drive letter; this is then empty and <Current Drive>
    // vanishes from commands.
    f.currentDrive = f.playerFolder.size() >= 2 && f.playerFolder[1] == ':' ? f.playerFolder.substr(0, 2)
                                                                            : std::string();
    f.temp = platform().tempFolder();
    if (!f.temp.empty() && f.temp.back() == '\\') f.temp.pop_back();
    dirspec::computeBaseFolders(f.base);
    return f;
}

std::string resolveCommand(const std::string& text, const PlayerFolders& f) {
    std::string s = dirspec::replaceAll(text, kCurrentDrive, f.currentDrive);
    s = dirspec::replaceAll(s, kTempDirectory, f.temp);
    // Group codes count from 1, kSpecifiers from 0.
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        s = dirspec::replaceAll(s, dirspec::kSpecifiers[code - 1].bracketed, f.base.forCode(code));
    return s;
}

Launch splitCommand(const std::string& resolved, const PlayerFolders& f) {
    Launch l;
    const std::string text = trim(resolved);
    if (std::string whole = existingFile(text, f); !whole.empty()) {
        l.program = whole;
    } else if (!text.empty() && text[0] == '"') {
        size_t rest = 0;
        l.program = firstArgument(text, rest);
        l.arguments = trim(text.substr(rest));
        if (std::string found = existingFile(l.program, f); !found.empty()) l.program = found;
    } else {
        // The longest start of the text, cut at a blank, that names a file.
        size_t cut = std::string::npos;
        // Blanks are tried from the right, so the longest match wins. For "C:\My Tools\run.exe /a
        // b" the tries are "C:\My Tools\run.exe /a", then "C:\My Tools\run.exe"; if that exists,
        // "/a b" becomes the arguments. The test at > 0 keeps at - 1 from wrapping round.
        for (size_t at = text.rfind(' '); at != std::string::npos && at > 0; at = text.rfind(' ', at - 1)) {
            if (std::string found = existingFile(text.substr(0, at), f); !found.empty()) {
                l.program = found;
                cut = at;
                break;
            }
        }
        // No start names a file, so "notepad readme.txt" gives "notepad" and "readme.txt", and the
        // shell may still find the program. Without a blank the whole text is the program.
        if (cut == std::string::npos) {
            cut = text.find(' ');
            l.program = text.substr(0, cut);
        }
        l.arguments = cut == std::string::npos ? std::string() : trim(text.substr(cut));
    }
    l.folder = isAbsolute(l.program) ? folderOf(l.program) : f.playerFolder;
    // "D:\setup.exe" has the folder "D:", which Windows reads as the current directory on that
    // drive; the separator makes it the root.
    if (l.folder.size() == 2 && l.folder[1] == ':') l.folder += '\\';  // a drive root
    return l;
}

bool runCommand(const std::string& commandLine, const PlayerFolders& f, std::string& error) {
    const std::string resolved = resolveCommand(commandLine, f);
    const Launch l = splitCommand(resolved, f);
    // Blank text ends here, and so does a pair of quotes with nothing between them.
    if (l.program.empty()) {
        error = "This button has no command to run.";
        return false;
    }
    if (!platform().shellOpen(l.program, l.arguments, l.folder, ShowMode::Normal)) {
        error = "The command could not be started:\n\n" + resolved +
                "\n\nPlease check that the file exists and that a program is set to open it.";
        return false;
    }
    return true;
}

}  // namespace kv::welcome
