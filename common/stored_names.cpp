#include "common/stored_names.h"

#include <cctype>
#include <map>
#include <set>

namespace kv::project {

namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool packed(const std::string& source) {
    return source != "+" && source.rfind("http", 0) != 0 && source.rfind("ftp", 0) != 0;
}

// The name the engines have always looked for: the display name, which the
// files page sets to the source's file name; the source's file name when a
// project leaves it empty.
std::string plainName(const FileEntry& e) { return fileNameOf(e.name.empty() ? e.source : e.name); }

// "strings.txt" and 2 give "strings~2.txt"; a name without an extension
// gets the number at its end.
std::string numbered(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::string mark = "~" + std::to_string(n);
    return dot == std::string::npos || dot == 0 ? name + mark : name.substr(0, dot) + mark + name.substr(dot);
}

}  // namespace

std::vector<std::string> storedNames(const std::vector<FileEntry>& entries) {
    std::vector<std::string> names(entries.size());
    // Every plain name is taken first, so a numbered name never lands on a
    // file that a later entry brings under its own name.
    std::set<std::string> taken;
    for (const auto& e : entries)
        if (packed(e.source)) taken.insert(lower(plainName(e)));

    std::set<std::string> given;                      // names handed out so far
    std::map<std::string, std::size_t> sources;       // source -> its first entry
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& source = entries[i].source;
        if (!packed(source)) continue;
        const auto seen = sources.find(source);
        if (seen != sources.end()) {
            names[i] = names[seen->second];
            continue;
        }
        sources.emplace(source, i);
        const std::string plain = plainName(entries[i]);
        std::string name = plain;
        if (given.count(lower(plain))) {
            for (int n = 2;; ++n) {
                name = numbered(plain, n);
                if (!taken.count(lower(name)) && !given.count(lower(name))) break;
            }
        }
        given.insert(lower(name));
        names[i] = name;
    }
    return names;
}

}  // namespace kv::project
