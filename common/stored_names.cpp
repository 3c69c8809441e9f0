#include "common/stored_names.h"

#include <utility>

#include "common/name_set.h"
#include "common/text.h"

namespace kv::project {

namespace {

bool packed(const std::string& source) { return source != "+" && !path::isWebAddress(source); }

// The name the engines have always looked for: the display name, which the
// files page sets to the source's file name; the source's file name when a
// project leaves it empty.
std::string plainName(const FileEntry& e) { return path::fileName(e.name.empty() ? e.source : e.name); }

// "strings.txt" and 2 give "strings~2.txt"; a name without an extension
// gets the number at its end.
std::string numbered(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::string mark = "~" + str::decimal(n);
    return dot == std::string::npos || dot == 0 ? name + mark : name.substr(0, dot) + mark + name.substr(dot);
}

}  // namespace

std::vector<std::string> storedNames(const std::vector<FileEntry>& entries) {
    std::vector<std::string> names(entries.size());
    // Every plain name is taken first, so a numbered name never lands on a
    // file that a later entry brings under its own name.
    NameSet taken;
    for (const auto& e : entries)
        if (packed(e.source)) taken.insert(str::lower(plainName(e)));

    NameSet given;                                              // names handed out so far
    NameIndex sources;  // source -> its first entry
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& source = entries[i].source;
        if (!packed(source)) continue;
        if (!sources.add(source, i)) {
            names[i] = names[*sources.find(source)];
            continue;
        }
        const std::string plain = plainName(entries[i]);
        std::string name = plain;
        if (given.contains(str::lower(plain))) {
            for (int n = 2;; ++n) {
                name = numbered(plain, n);
                if (!taken.contains(str::lower(name)) && !given.contains(str::lower(name))) break;
            }
        }
        given.insert(str::lower(name));
        names[i] = name;
    }
    return names;
}

}  // namespace kv::project
