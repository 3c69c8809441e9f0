#include "common/profile.h"

#include <cctype>
#include <cstdio>

#include "platform/platform.h"

namespace kv::profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "[name]" lines: the name between the bracket and the first ']'.
bool sectionName(const std::string& raw, std::string& name) {
    std::string t = trim(raw);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool keyLine(const std::string& raw, std::string& name, std::string& value) {
    size_t eq = raw.find('=');
    if (eq == std::string::npos) return false;
    name = trim(raw.substr(0, eq));
    value = trim(raw.substr(eq + 1));
    return true;
}

std::string cut(const std::string& s, std::size_t size) {
    if (size == 0) return std::string();
    return s.size() > size - 1 ? s.substr(0, size - 1) : s;
}

}  // namespace

void Document::loadText(const std::string& text) {
    lines_.clear();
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
        lines_.push_back(std::move(line));
    }
}

bool Document::load(const std::string& file) {
    lines_.clear();
    FILE* f = platform().openFile(file, "rb");
    if (!f) return false;
    std::string text;
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    loadText(text);
    return true;
}

std::string Document::text() const {
    std::string out;
    for (const auto& l : lines_) out += l.raw + l.eol;
    return out;
}

bool Document::save(const std::string& file) const {
    // Write beside the target, then replace it, so a failed or interrupted
    // save never leaves a half-written document.
    std::string tmp = file + ".kvnew";
    FILE* f = platform().openFile(tmp, "wb");
    if (!f) return false;
    std::string t = text();
    bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = platform().moveFile(tmp, file);
    if (!ok) platform().deleteFile(tmp);
    return ok;
}

long Document::findSection(const std::string& section) const {
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (sectionName(lines_[i].raw, name) && sameName(name, trim(section)))
            return static_cast<long>(i);
    return -1;
}

long Document::findKey(long header, const std::string& key) const {
    std::string name, value, sec;
    for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].raw, sec)) break;
        if (keyLine(lines_[i].raw, name, value) && sameName(name, trim(key)))
            return static_cast<long>(i);
    }
    return -1;
}

bool Document::hasSection(const std::string& section) const { return findSection(section) >= 0; }

std::string Document::get(const std::string& section, const std::string& key,
                          std::size_t size) const {
    long h = findSection(section);
    if (h < 0) return std::string();
    long k = findKey(h, key);
    if (k < 0) return std::string();
    std::string name, value;
    keyLine(lines_[static_cast<size_t>(k)].raw, name, value);
    return cut(value, size);
}

void Document::set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sec = trim(section), k = trim(key), v = trim(value);
    // New lines take the document's own line end ("\r\n" for a new file).
    std::string eol = lines_.empty() || lines_.front().eol.empty() ? "\r\n" : lines_.front().eol;
    long h = findSection(sec);
    if (h < 0) {
        if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
        lines_.push_back({"[" + sec + "]", eol});
        lines_.push_back({k + "=" + v, eol});
        return;
    }
    long at = findKey(h, k);
    if (at >= 0) {
        std::string name, old;
        keyLine(lines_[static_cast<size_t>(at)].raw, name, old);
        lines_[static_cast<size_t>(at)].raw = name + "=" + v;
        return;
    }
    // After the section's last non-blank line, so blank separator lines stay
    // between this section and the next.
    size_t insert = static_cast<size_t>(h) + 1;
    std::string sname;
    for (size_t i = static_cast<size_t>(h) + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].raw, sname)) break;
        if (!trim(lines_[i].raw).empty()) insert = i + 1;
    }
    if (insert == lines_.size() && !lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
    lines_.insert(lines_.begin() + static_cast<long>(insert), Line{k + "=" + v, eol});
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
    d.load(file);
    d.set(section, key, value);
    return d.save(file);
}

}  // namespace kv::profile
