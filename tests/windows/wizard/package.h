// A package folder made by the test: data.tag written key by key, an
// optional language.tag, the files packed by our cabinet writer under their
// stored names (file1.cab, or the multi-disk set multi<n>.cab holding
// ice1.cab), setup.exe and an optional setup.bmp.
#pragma once

#include <string>
#include <vector>

#include "common/profile.h"

namespace kv::e2e {

class TestPackage {
public:
    // `root`: the test's own folder (package in root\pkg, sources in root\src).
    explicit TestPackage(const std::string& root);

    const std::string& folder() const { return pkg_; }
    profile::Document& data() { return data_; }
    void set(const char* section, const std::string& key, const std::string& value) {
        data_.set(section, key, value);
    }

    // The usual project: application name, default folder under Program
    // Files, the groups, all pages on, no restart at Finish.
    void standard(const std::string& appName);
    // Switches [DIALOG] 0..10 by a string of eleven '0'/'1'.
    void pages(const char* flags);
    // A file entry: stored name, contents, node path ("Program Files\a.txt\").
    void addEntry(const std::string& stored, const std::string& bytes, const std::string& node);
    // An entry fetched from the internet at install time: its address
    // stands as name and source; nothing goes into the cabinets.
    void addWebEntry(const std::string& address, const std::string& node);
    // A file that travels in the cabinets without an entry (license,
    // read-me, left bitmap, unsow.exe).
    void addLoose(const std::string& stored, const std::string& bytes);
    // A file from the disk, packed under `stored`.
    void addLooseFrom(const std::string& stored, const std::string& path);
    void languageFile(const std::string& text) { language_ = text; }
    // The sources' folder (each entry's PA points into it).
    const std::string& sources() const { return src_; }
    // The setup data as a project file, for kestrova-build instead of write().
    bool saveProject(const std::string& path) const { return data_.save(path); }

    // Writes everything. `diskSize` > 0: the multi-disk form, ice1.cab
    // split into multi1.cab, multi2.cab, ... of at most that many bytes.
    bool write(const std::string& setupExe, unsigned diskSize = 0);

private:
    struct Source {
        std::string stored;
        std::string path;
    };
    std::string root_, pkg_, src_;
    profile::Document data_;
    std::string language_;
    std::vector<Source> sources_;
    int entries_ = 0;
};

}  // namespace kv::e2e
