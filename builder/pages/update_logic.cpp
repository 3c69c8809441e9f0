/*
 * Finds, adds and removes the update client's entry in a project's file list, and checks or
 * computes the patch checksum. One test, isFreshet, serves both the search and the removal, so
 * usesFreshet is false once removeFreshet has run. addFreshet asks usesFreshet first and takes the
 * node path from freshetNode.
 */
#include "builder/pages/update_logic.h"

#include <cctype>

#include "common/text.h"
#include "updater/sha256.h"

namespace kv::pages {

namespace {
// The label of an entry's own node: the last one of its node path.
std::string ownLabel(const project::FileEntry& e) {
    // A node path ends in a backslash, which has to go before the last part can be taken: "Program
    // Files\Acme\Tally\freshet.exe\" gives "freshet.exe".
    return path::fileName(project::dropTrailingBackslash(e.node));
}
bool isFreshet(const project::FileEntry& e) {
    return e.source != "+" && str::equalsNoCase(ownLabel(e), kFreshetExe);
}
}  // namespace

const char* const kBadPatchHash[2] = {
    "The patch checksum must be the 64 hexadecimal digits of its SHA-256, or empty for a signed patch.",
    "O checksum do patch deve ter os 64 d\xEDgitos hexadecimais do seu SHA-256, ou ficar vazio para um patch "
    "assinado."};

bool usesFreshet(const project::Files& files) {
    for (const project::FileEntry& e : files.entries)
        if (isFreshet(e)) return true;
    return false;
}

std::string freshetNode(const project::AppInfo& app) {
    std::string folder = project::dropTrailingBackslash(app.destination);
    // "<Program Files>\..." -> "Program Files\...": the group's own label.
    const std::size_t close = folder.find('>');
    // For "<Program Files>\Acme\Tally" close is 14, so the two pieces are the 13 characters
    // "Program Files" and "\Acme\Tally".
    if (!folder.empty() && folder[0] == '<' && close != std::string::npos)
        folder = folder.substr(1, close - 1) + folder.substr(close + 1);
    else
        folder = std::string("Program Files\\") + app.company + "\\" + app.name;
    return folder + "\\" + kFreshetExe + "\\";
}

bool addFreshet(project::Files& files, const std::string& installFolder, const project::AppInfo& app) {
    // An entry already there counts as success wherever its folder is, and no second one is added.
    if (usesFreshet(files)) return true;
    project::FileEntry e;
    e.name = kFreshetExe;
    e.source = installFolder + "\\" + kFreshetExe;
    e.node = freshetNode(app);
    return files.add(e) == project::AddResult::Added;
}

int removeFreshet(project::Files& files) {
    int removed = 0;
    for (auto it = files.entries.begin(); it != files.entries.end();) {
        if (isFreshet(*it)) {
            // erase invalidates the iterator and returns the next entry, so only the other branch
            // advances.
            it = files.entries.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool patchHashValid(const std::string& hash) {
    const std::string h = str::trim(hash);
    if (h.empty()) return true;
    if (h.size() != 64) return false;
    // isxdigit is undefined for negative values, hence unsigned char.
    for (unsigned char c : h)
        if (!std::isxdigit(c)) return false;
    return true;
}

bool patchHashOf(const std::string& path, std::string& hash) { return sha256File(path, hash); }

}  // namespace kv::pages
