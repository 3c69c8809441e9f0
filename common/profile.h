// The profile store: the only way any document of the suite (project file,
// language file, autorun.inf, setup data) is read or written. Our own
// implementation of the INI container rules, so a file behaves the same on
// every platform.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/name_set.h"

namespace kv::profile {

// Reads `key` of `section` into at most size-1 characters. A missing file,
// section or key reads as the empty text. Names match without regard to case;
// blanks around the value are removed.
std::string read(const std::string& file, const std::string& section, const std::string& key,
                 std::size_t size = 100);

// Writes a value: creates the file, the section and the key as needed; an
// existing key is replaced in place, a new key goes to the end of its section,
// a new section to the end of the file. The file is replaced atomically: a
// failed save leaves the old file as it was. A file that exists but cannot be
// read is not written (false): its content would be lost.
bool write(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value);

// Removes one key from a file (see Document::removeKey); the file is saved
// only when the key was there. True when the key is not in the file afterwards.
bool removeKey(const std::string& file, const std::string& section, const std::string& key);

// A document held in memory, for code that reads or writes many keys of one
// file (a project with a thousand files). Lines other than the one a write
// replaces are kept byte for byte.
class Document {
public:
    // A missing file loads as an empty document and returns false.
    bool load(const std::string& file);
    // Loads a document that is about to be changed and saved: true when the
    // file was read whole or does not exist (an empty document); false when
    // it exists but cannot be read, so that a save cannot replace content it
    // never saw.
    bool loadForUpdate(const std::string& file);
    void loadText(const std::string& text);
    // An empty document, as a new one.
    void clear() { loadText(std::string()); }
    // Writes a new file beside `file` under a unique name, flushes it to the
    // disk and renames it over `file`; false leaves `file` as it was.
    bool save(const std::string& file) const;
    std::string text() const;

    std::string get(const std::string& section, const std::string& key,
                    std::size_t size = 100) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    bool hasSection(const std::string& section) const;
    // Removes the key's line (the first, where it appears twice); the section
    // header stays, as the system's profile functions leave it. False when
    // there is no such key.
    bool removeKey(const std::string& section, const std::string& key);
    // True while any line other than a section header and blanks is left.
    bool holdsEntries() const;

private:
    struct Line {
        std::string raw;  // the line as stored, without its line end
        std::string eol;  // "\r\n", "\n" or "" (last line without one)
    };
    // The lines before the first header form a section without a header.
    struct Section {
        bool hasHeader = false;
        std::string nameLower;
        std::vector<Line> lines;  // header first when hasHeader
        NameIndex keys;  // first line of each key
    };
    enum class ReadResult { Read, Missing, Unreadable };
    ReadResult readFile(const std::string& file);
    Section* findSection(const std::string& section);
    const Section* findSection(const std::string& section) const;
    void indexLine(Section& s, std::size_t i);
    std::vector<Section> sections_;
    NameIndex sectionIndex_;  // first section of a name
    std::string newEol_ = "\r\n";
};

}  // namespace kv::profile
