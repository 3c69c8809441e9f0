// Sets and indexes of names kept sorted in a vector. The engines hold a few
// small ones (the files one run unpacked, the names a package stores its
// files under, the keys of a profile document); a balanced tree or a hash
// table would cost every engine kilobytes of code for them.
//
//   NameSet unpacked;
//   unpacked.insert("setup.exe");          // true: it was not there
//   if (unpacked.contains("setup.exe")) ...
//   NameIndex keys;
//   keys.add("total", 3);                  // the first place of a name stays
//   if (const std::size_t* line = keys.find("total")) ...
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class NameSet {
public:
    NameSet() = default;
    NameSet(std::initializer_list<std::string> names) {
        for (const std::string& n : names) insert(n);
    }
    // False when the name was there already. Names compare exactly: callers
    // that ignore case put lower-case names in.
    bool insert(const std::string& name) {
        const auto at = std::lower_bound(names_.begin(), names_.end(), name);
        if (at != names_.end() && *at == name) return false;
        names_.insert(at, name);
        return true;
    }
    bool contains(const std::string& name) const { return std::binary_search(names_.begin(), names_.end(), name); }
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }

private:
    std::vector<std::string> names_;
};

// Names mapped to a place (an index into the caller's own list).
class NameIndex {
public:
    // Keeps the first place given for a name: false when it had one.
    bool add(const std::string& name, std::size_t place) {
        const auto at = lowerBound(name);
        if (at != entries_.end() && at->first == name) return false;
        entries_.insert(at, {name, place});
        return true;
    }
    // The place of `name`, or nullptr.
    const std::size_t* find(const std::string& name) const {
        const auto at = lowerBound(name);
        return at != entries_.end() && at->first == name ? &at->second : nullptr;
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }

private:
    using Entry = std::pair<std::string, std::size_t>;
    std::vector<Entry>::const_iterator lowerBound(const std::string& name) const {
        return std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const Entry& e, const std::string& n) { return e.first < n; });
    }
    std::vector<Entry>::iterator lowerBound(const std::string& name) {
        return std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const Entry& e, const std::string& n) { return e.first < n; });
    }
    std::vector<Entry> entries_;
};

}  // namespace kv
