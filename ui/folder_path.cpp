/*
 * Checks typed folder paths, splits them into levels, creates the missing ones and words the
 * questions about them. isValidFolderPath is the gate: folderLevels and createFolderLevels count
 * on the "C:\" start and the single backslashes that it enforces, so it has to pass first.
 */
#include "ui/folder_path.h"

#include "common/text.h"
#include "platform/platform.h"

namespace kv::ui {

namespace {

bool validName(const std::string& name) {
    if (name.empty()) return false;
    // front() and back() need the non-empty name checked above. "a.b" passes, "a." and ".a" do
    // not.
    const char first = name.front(), last = name.back();
    for (char edge : {first, last})
        if (edge == ' ' || edge == '\t' || edge == '.') return false;
    for (char c : name) {
        switch (c) {
            case '"': case '*': case '/': case ':': case '<':
            case '>': case '?': case '\\': case '|':
                return false;
            default:
                break;
        }
    }
    return true;
}

std::string folderText(const FolderMessages& m, const std::string& tail, const std::string& path) {
    return m.start + "\n\n" + path + "\n\n" + tail;
}

}  // namespace

bool isValidFolderPath(const std::string& path) {
    // The length test comes first so that the three index reads stay inside the string.
    if (path.size() < 3 || !str::isAlpha(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    if (path.size() == 3) return true;  // the drive root
    std::size_t start = 3;
    while (true) {
        const std::size_t cut = path.find('\\', start);
        const std::string name = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!validName(name)) return false;  // also an empty name: "\\" or a trailing backslash
        if (cut == std::string::npos) return true;
        // May equal the path's length: for "C:\a\" it becomes 5, substr gives an empty name and
        // the next round refuses the path.
        start = cut + 1;
    }
}

std::vector<std::string> folderLevels(const std::string& path) {
    std::vector<std::string> levels;
    // Searching from 3 skips the root's backslash. For "C:\a\b" the cut at 4 gives "C:\a", then no
    // further cut is found and the whole path is added as the last level.
    for (std::size_t cut = path.find('\\', 3); ; cut = path.find('\\', cut + 1)) {
        if (cut == std::string::npos) {
            if (path.size() > 3) levels.push_back(path);
            return levels;
        }
        levels.push_back(path.substr(0, cut));
    }
}

bool createFolderLevels(const std::string& path, std::string* failedLevel) {
    // Parents come before children, as a folder can only be made inside an existing one. Levels
    // already made stay when a later one fails.
    for (const std::string& level : folderLevels(path)) {
        if (platform().folderExists(level)) continue;
        if (!platform().createFolder(level)) {
            if (failedLevel) *failedLevel = level;
            return false;
        }
    }
    return true;
}

std::string invalidFolderText(const std::string& path, const FolderMessages& m) {
    return folderText(m, m.invalid, path);
}

std::string missingFolderText(const std::string& path, const FolderMessages& m) {
    return folderText(m, m.missing, path);
}

std::string cannotCreateFolderText(const std::string& path, const FolderMessages& m) {
    return folderText(m, m.cannotCreate, path);
}

bool isDrivePath(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace kv::ui
