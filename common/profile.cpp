#include "common/profile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "common/text.h"
#include "platform/platform.h"

namespace kv::profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && isBlank(s[b])) ++b;
    return s.substr(b);
}

// "[name]" lines, as the system's profile functions see them: the name runs
// from the bracket to the last ']'; a line with no ']' is no header.
bool sectionName(const std::string& raw, std::string& name) {
    std::string t = str::trim(raw);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.rfind(']');
    if (close == std::string::npos || close == 0) return false;
    name = str::trim(t.substr(1, close - 1));
    return true;
}

// Any other non-blank line names a key; without '=' it is a key with no
// value, which reads as empty and which a write of that key replaces.
bool keyLine(const std::string& raw, std::string& name, std::string& value) {
    size_t eq = raw.find('=');
    if (eq == std::string::npos) {
        name = str::trim(raw);
        value.clear();
        return !name.empty();
    }
    name = str::trim(raw.substr(0, eq));
    value = str::trim(raw.substr(eq + 1));
    return true;
}

}  // namespace

void Document::loadText(const std::string& text) {
    sections_.clear();
    sectionIndex_.clear();
    sections_.emplace_back();  // the lines before the first header
    newEol_.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.raw = text.substr(pos);
            pos = text.size();
        } else {
            size_t end = nl;
            line.eol = "\n";
            if (end > pos && text[end - 1] == '\r') {
                --end;
                line.eol = "\r\n";
            }
            line.raw = text.substr(pos, end - pos);
            pos = nl + 1;
        }
        // New lines take the document's own line end.
        if (newEol_.empty() && !line.eol.empty()) newEol_ = line.eol;
        std::string name;
        if (sectionName(line.raw, name)) {
            Section sec;
            sec.hasHeader = true;
            sec.nameLower = str::lower(name);
            sectionIndex_.add(sec.nameLower, sections_.size());
            sections_.push_back(std::move(sec));
        }
        Section& cur = sections_.back();
        cur.lines.push_back(std::move(line));
        indexLine(cur, cur.lines.size() - 1);
    }
    if (newEol_.empty()) newEol_ = "\r\n";
}

void Document::indexLine(Section& s, size_t i) {
    if (s.hasHeader && i == 0) return;
    std::string name, value;
    if (keyLine(s.lines[i].raw, name, value)) s.keys.add(str::lower(name), i);
}

Document::ReadResult Document::readFile(const std::string& file) {
    loadText(std::string());
    errno = 0;
    FILE* f = platform().openFile(file, "rb");
    // Only "no such file" reads as a missing file; denied access, a sharing
    // violation or a folder of that name are a file we cannot read.
    if (!f) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    std::string text;
    const bool failed = !Platform::readAll(f, text);
    std::fclose(f);
    if (failed) return ReadResult::Unreadable;
    loadText(text);
    return ReadResult::Read;
}

bool Document::load(const std::string& file) { return readFile(file) == ReadResult::Read; }

bool Document::loadForUpdate(const std::string& file) { return readFile(file) != ReadResult::Unreadable; }

std::string Document::text() const {
    std::string out;
    for (const auto& sec : sections_)
        for (const auto& l : sec.lines) out += l.raw + l.eol;
    return out;
}

bool Document::save(const std::string& file) const {
    // Write beside the target, then replace it, so a failed or interrupted
    // save never leaves a half-written document. The new copy gets a name of
    // its own (a fixed name would clobber a file that has it, and two saves at
    // once would share it) and reaches the disk before the rename, or a crash
    // right after could leave an empty document in place of the old one.
    const std::string folder = path::folder(file).empty() ? std::string(".") : path::folder(file);
    const std::string tmp = platform().tempFileName(folder, "kv");
    if (tmp.empty()) return false;
    FILE* f = platform().openFile(tmp, "wb");
    if (!f) {
        platform().deleteFile(tmp);
        return false;
    }
    std::string t = text();
    bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    ok = Platform::flushToDisk(f) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = platform().moveFile(tmp, file);
    if (!ok) platform().deleteFile(tmp);
    return ok;
}

Document::Section* Document::findSection(const std::string& section) {
    const std::size_t* at = sectionIndex_.find(str::lower(str::trim(section)));
    return at ? &sections_[*at] : nullptr;
}

const Document::Section* Document::findSection(const std::string& section) const {
    const std::size_t* at = sectionIndex_.find(str::lower(str::trim(section)));
    return at ? &sections_[*at] : nullptr;
}

bool Document::hasSection(const std::string& section) const { return findSection(section) != nullptr; }

std::string Document::get(const std::string& section, const std::string& key,
                          std::size_t size) const {
    const Section* sec = findSection(section);
    if (!sec) return std::string();
    const std::size_t* k = sec->keys.find(str::lower(str::trim(key)));
    if (!k) return std::string();
    std::string name, value;
    keyLine(sec->lines[*k].raw, name, value);
    return str::cutToBuffer(value, size);
}

void Document::set(const std::string& section, const std::string& key, const std::string& value) {
    if (sections_.empty()) loadText(std::string());
    // Leading blanks of a value are dropped, trailing ones written (the
    // reader trims them), as the system's profile functions write it.
    const std::string secName = str::trim(section), k = str::trim(key), v = trimLeft(value);
    auto endLastLine = [this]() {
        for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
            if (!it->lines.empty()) {
                if (it->lines.back().eol.empty()) it->lines.back().eol = newEol_;
                return;
            }
    };
    Section* sec = findSection(secName);
    if (!sec) {
        endLastLine();
        Section fresh;
        fresh.hasHeader = true;
        fresh.nameLower = str::lower(secName);
        fresh.lines.push_back({"[" + secName + "]", newEol_});
        sectionIndex_.add(fresh.nameLower, sections_.size());
        sections_.push_back(std::move(fresh));
        sec = &sections_.back();
        sec->lines.push_back({k + "=" + v, newEol_});
        indexLine(*sec, sec->lines.size() - 1);
        return;
    }
    if (const std::size_t* at = sec->keys.find(str::lower(k))) {
        std::string name, old;
        keyLine(sec->lines[*at].raw, name, old);
        // The same value again leaves the line as it is, spacing and all.
        if (old != v || sec->lines[*at].raw.find('=') == std::string::npos) sec->lines[*at].raw = name + "=" + v;
        return;
    }
    // After the section's last non-blank line, so blank separator lines stay
    // between this section and the next. Only blank lines follow the insert
    // point, so no indexed key moves.
    size_t insert = sec->lines.size();
    while (insert > (sec->hasHeader ? 1u : 0u) && str::trim(sec->lines[insert - 1].raw).empty()) --insert;
    if (insert == sec->lines.size() && sec->lines.back().eol.empty()) sec->lines.back().eol = newEol_;
    sec->lines.insert(sec->lines.begin() + static_cast<long>(insert), Line{k + "=" + v, newEol_});
    indexLine(*sec, insert);
}

bool Document::removeKey(const std::string& section, const std::string& key) {
    Section* sec = findSection(section);
    if (!sec) return false;
    const std::size_t* at = sec->keys.find(str::lower(str::trim(key)));
    if (!at) return false;
    sec->lines.erase(sec->lines.begin() + static_cast<long>(*at));
    // The lines behind it moved up: index the section again.
    sec->keys.clear();
    for (size_t i = 0; i < sec->lines.size(); ++i) indexLine(*sec, i);
    return true;
}

bool Document::holdsEntries() const {
    for (const auto& sec : sections_)
        if (!sec.keys.empty()) return true;
    return false;
}

std::string read(const std::string& file, const std::string& section, const std::string& key,
                 std::size_t size) {
    Document d;
    if (!d.load(file)) return std::string();
    return d.get(section, key, size);
}

bool write(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value) {
    Document d;
    if (!d.loadForUpdate(file)) return false;
    d.set(section, key, value);
    return d.save(file);
}

bool removeKey(const std::string& file, const std::string& section, const std::string& key) {
    Document d;
    if (!d.load(file)) return !platform().fileExists(file);
    if (!d.removeKey(section, key)) return true;
    return d.save(file);
}

}  // namespace kv::profile
