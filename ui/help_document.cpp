/*
 * Turns an HTML help page into plain text with ranges for styles, links, anchors and list items,
 * and sorts link addresses by kind. Reader::read walks the page once, sending tags to tag() and
 * characters and decoded entities to put(). Tags mainly leave state behind, such as waiting
 * paragraph ends, a list marker or a tab, and put() writes it out just before the next visible
 * character. Positions are offsets into doc.text, where '\r' ends a paragraph. resolveHelpLink
 * works apart from the reader, on an address and the current page's path.
 */
#include "ui/help_document.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/text.h"

namespace kv::ui {

namespace {

using str::lower;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Named entities our pages use, as CP1252 bytes.
struct Entity {
    const char* name;
    unsigned char value;
};
const Entity kEntities[] = {
    {"lt", '<'},       {"gt", '>'},       {"amp", '&'},      {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x99},   {"bull", 0x95},
    {"ndash", 0x96},   {"mdash", 0x97},   {"hellip", 0x85},  {"laquo", 0xAB},   {"raquo", 0xBB},
    {"aacute", 0xE1},  {"eacute", 0xE9},  {"iacute", 0xED},  {"oacute", 0xF3},  {"uacute", 0xFA},
    {"Aacute", 0xC1},  {"Eacute", 0xC9},  {"Iacute", 0xCD},  {"Oacute", 0xD3},  {"Uacute", 0xDA},
    {"atilde", 0xE3},  {"otilde", 0xF5},  {"Atilde", 0xC3},  {"Otilde", 0xD5},  {"ccedil", 0xE7},
    {"Ccedil", 0xC7},  {"acirc", 0xE2},   {"ecirc", 0xEA},   {"ocirc", 0xF4},   {"agrave", 0xE0},
    {"uuml", 0xFC},    {"ouml", 0xF6},    {"auml", 0xE4},    {"szlig", 0xDF},   {"deg", 0xB0},
};

// A Unicode code point as its CP1252 byte; '?' when the code page has none.
char fromCodePoint(long cp) {
    // These two ranges have the same values in both sets. Control codes and 0x80 to 0x9F are in
    // neither, so they end as '?'.
    if (cp >= 0x20 && cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0xA0 && cp < 0x100) return static_cast<char>(cp);
    switch (cp) {
        case 0x2022: return '\x95';
        case 0x2013: return '\x96';
        case 0x2014: return '\x97';
        case 0x2018: return '\x91';
        case 0x2019: return '\x92';
        case 0x201C: return '\x93';
        case 0x201D: return '\x94';
        case 0x2026: return '\x85';
        case 0x20AC: return '\x80';
        case 0x2122: return '\x99';
        default: return '?';
    }
}

// Decodes the entity at html[i] == '&'; advances i past it. An unknown or
// unterminated entity stays as its "&".
char decodeEntity(const std::string& html, std::size_t& i) {
    std::size_t end = html.find(';', i);
    // The distance counts the '&', so names up to nine characters are tried. Otherwise only the
    // '&' is consumed and what follows is read as ordinary text.
    if (end == std::string::npos || end - i > 10) {
        ++i;
        return '&';
    }
    std::string name = html.substr(i + 1, end - i - 1);
    if (!name.empty() && name[0] == '#') {
        // "&#x2014;" is read from its third character in base 16 and "&#8212;" from its second in
        // base 10; both give 0x2014 and so the byte 0x97. Without digits strtol gives 0, which
        // becomes '?'.
        long cp = (name.size() > 1 && (name[1] == 'x' || name[1] == 'X'))
                      ? std::strtol(name.c_str() + 2, nullptr, 16)
                      : std::strtol(name.c_str() + 1, nullptr, 10);
        i = end + 1;
        return fromCodePoint(cp);
    }
    // The comparison keeps case, because "Aacute" and "aacute" are different letters.
    for (const Entity& e : kEntities)
        if (name == e.name) {
            i = end + 1;
            return static_cast<char>(e.value);
        }
    ++i;
    return '&';
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::string href, anchorName;
};

// Reads the tag at html[i] == '<'; advances i past its '>'. Comments and
// declarations come back with an empty name.
Tag readTag(const std::string& html, std::size_t& i) {
    Tag tag;
    if (html.compare(i, 4, "<!--") == 0) {
        std::size_t end = html.find("-->", i + 4);
        // A comment that is never closed swallows the rest of the page.
        i = end == std::string::npos ? html.size() : end + 3;
        return tag;
    }
    std::size_t p = i + 1;
    if (p < html.size() && html[p] == '/') {
        tag.closing = true;
        ++p;
    }
    // The name stops at the first character that is no letter or digit, so "<!DOCTYPE html>" has
    // an empty one and its words are stepped over as attributes.
    std::size_t nameStart = p;
    while (p < html.size() && std::isalnum(static_cast<unsigned char>(html[p]))) ++p;
    tag.name = lower(html.substr(nameStart, p - nameStart));
    // Attributes: name, name=value, name="value", name='value'.
    while (p < html.size() && html[p] != '>') {
        if (isSpace(html[p]) || html[p] == '/') {
            ++p;
            continue;
        }
        // Every round moves `p` on: a lone '=' gives an empty attribute name but is itself
        // consumed below.
        std::size_t a = p;
        while (p < html.size() && !isSpace(html[p]) && html[p] != '=' && html[p] != '>') ++p;
        std::string attr = lower(html.substr(a, p - a));
        std::string value;
        if (p < html.size() && html[p] == '=') {
            ++p;
            if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
                // Inside quotes a '>' belongs to the value and does not end the tag.
                char q = html[p++];
                std::size_t v = p;
                while (p < html.size() && html[p] != q) ++p;
                value = html.substr(v, p - v);
                if (p < html.size()) ++p;
            } else {
                std::size_t v = p;
                while (p < html.size() && !isSpace(html[p]) && html[p] != '>') ++p;
                value = html.substr(v, p - v);
            }
        }
        if (attr == "href") tag.href = value;
        if (attr == "name" || attr == "id") tag.anchorName = value;
    }
    i = p < html.size() ? p + 1 : p;
    return tag;
}

class Reader {
public:
    HelpDocument doc;

    void read(const std::string& html) {
        std::size_t i = 0;
        while (i < html.size()) {
            char c = html[i];
            if (c == '<') {
                tag(readTag(html, i));
            } else if (c == '&') {
                // Passed as not collapsible, so a blank written as an entity is kept as a
                // character and not merged with its neighbours.
                put(decodeEntity(html, i), false);
            } else {
                put(c, true);
                ++i;
            }
        }
        // An item or link still open at the end of the page is recorded here, before the trailing
        // blanks go and clip() shortens the ranges.
        closeItem();
        closeLink();
        // No blank lines left hanging at the end of the page.
        while (!doc.text.empty() && (doc.text.back() == '\r' || doc.text.back() == ' ')) doc.text.pop_back();
        clip();
    }

private:
    // Each nesting level has its own counter, so an outer list goes on with its numbers after an
    // inner one ends.
    struct List {
        bool ordered = false;
        int counter = 0;
    };

    void tag(const Tag& t) {
        const std::string& n = t.name;
        if (n.empty()) return;
        if (n == "style" || n == "script") {
            skip_ = !t.closing;
            return;
        }
        if (n == "title") {
            inTitle_ = !t.closing;
            return;
        }
        if (n == "h1" || n == "h2" || n == "h3") {
            brk(2);
            count(n == "h1" ? heading1_ : heading2_, t.closing);
        } else if (n == "p" || n == "hr") {
            brk(2);
        } else if (n == "div" || n == "tr" || n == "dt" || n == "dd") {
            brk(1);
            // A new row starts counting cells again, so its first cell gets no tab.
            cell_ = 0;
        } else if (n == "table") {
            brk(2);
        } else if (n == "br") {
            // Waiting paragraph ends go out first, then this one at once. Two <br> in a row
            // therefore give two ends, whereas brk() requests do not add up.
            flush();
            doc.text += '\r';
            space_ = true;
        } else if (n == "pre") {
            brk(2);
            count(pre_, t.closing);
            count(code_, t.closing);
        } else if (n == "b" || n == "strong" || n == "th") {
            if (n == "th") cellStart(t.closing);
            count(bold_, t.closing);
        } else if (n == "td") {
            cellStart(t.closing);
        } else if (n == "i" || n == "em") {
            count(italic_, t.closing);
        } else if (n == "code" || n == "tt") {
            count(code_, t.closing);
        } else if (n == "ul" || n == "ol") {
            // An inner list ends the outer item's range here, so the indents of the two levels do
            // not overlap.
            closeItem();
            if (!t.closing) {
                // The outermost list is set off by a blank line, an inner one only by a new line.
                brk(lists_.empty() ? 2 : 1);
                List l;
                l.ordered = n == "ol";
                lists_.push_back(l);
            } else {
                if (!lists_.empty()) lists_.pop_back();
                brk(lists_.empty() ? 2 : 1);
            }
        } else if (n == "li") {
            // Runs for both <li> and </li>, so a page may leave out the closing tag. It has to
            // come before itemLevel_ changes, because closeItem() records the old item with that
            // level.
            closeItem();
            brk(1);
            if (!t.closing && !lists_.empty()) {
                List& l = lists_.back();
                ++l.counter;
                // Only kept here; put() writes it with the item's first character. The third item
                // of an ordered list gets "3. ".
                marker_ = l.ordered ? str::decimal(l.counter) + ". " : std::string("\x95 ");
                itemLevel_ = static_cast<int>(lists_.size());
            }
        } else if (n == "a") {
            if (t.closing) {
                closeLink();
            } else {
                if (!t.anchorName.empty()) {
                    HelpAnchor a;
                    a.name = t.anchorName;
                    // The length of the text so far; paragraph ends still waiting are not counted.
                    a.position = static_cast<int>(doc.text.size());
                    doc.anchors.push_back(a);
                }
                if (!t.href.empty()) {
                    // Links do not nest: a new address ends the link that is open.
                    closeLink();
                    linkAddress_ = t.href;
                    inLink_ = true;
                    // Unknown until put() writes the link's first character, so breaks and blanks
                    // before it stay outside.
                    linkStart_ = -1;
                }
            }
        }
    }

    // Depths rather than flags, so that nested tags of one kind work. A stray closing tag leaves
    // the depth at 0 and cannot cancel a later opening one.
    static void count(int& depth, bool closing) {
        if (!closing)
            ++depth;
        else if (depth > 0)
            --depth;
    }

    void cellStart(bool closing) {
        if (closing) return;
        // The tab goes between cells: the first cell of a row gets none, later ones leave it for
        // put().
        if (cell_++ > 0) pendingTab_ = true;
    }

    // At least `n` paragraph ends before the next text.
    void brk(int n) {
        // The largest request wins and they are not summed: "</p><p>" asks for 2 twice and still
        // gives two ends, one blank line.
        if (n > break_) break_ = n;
    }

    unsigned styles() const {
        unsigned s = 0;
        if (bold_) s |= kHelpBold;
        if (italic_) s |= kHelpItalic;
        if (code_) s |= kHelpCode;
        if (heading1_) s |= kHelpHeading1;
        else if (heading2_) s |= kHelpHeading2;
        if (inLink_) s |= kHelpLink;
        return s;
    }

    // Writes the paragraph ends that wait, but never at the top of the page.
    void flush() {
        if (break_ == 0) return;
        if (!doc.text.empty()) {
            while (!doc.text.empty() && doc.text.back() == ' ') doc.text.pop_back();
            // Ends already in the text count. After a <br> the text has one '\r', so a waiting
            // break of 2 adds just one more.
            int have = 0;
            for (std::size_t k = doc.text.size(); k > 0 && doc.text[k - 1] == '\r'; --k) ++have;
            for (int k = have; k < break_; ++k) doc.text += '\r';
        }
        // Cleared at the top of the page too, where the waiting ends are dropped.
        break_ = 0;
        space_ = true;
    }

    void append(char c, unsigned s) {
        if (s != 0) {
            int pos = static_cast<int>(doc.text.size());
            // A character with the same styles right after the last run lengthens it, so
            // "<b>ab</b>" gives one run of length 2. Plain text has no runs.
            if (!doc.runs.empty() && doc.runs.back().styles == s &&
                doc.runs.back().start + doc.runs.back().length == pos)
                ++doc.runs.back().length;
            else
                doc.runs.push_back(HelpRun{pos, 1, s});
        }
        doc.text += c;
    }

    void put(char c, bool collapsible) {
        if (skip_) return;
        if (inTitle_) {
            if (isSpace(c)) {
                // Blanks in the title collapse to one, and leading ones are dropped.
                if (!doc.title.empty() && doc.title.back() != ' ') doc.title += ' ';
            } else {
                doc.title += c;
            }
            return;
        }
        if (pre_ && collapsible && (c == '\n' || c == '\r')) {
            // '\r' is dropped and '\n' becomes the paragraph end, so a CR LF pair gives one line
            // and not two.
            if (c == '\n') {
                flush();
                doc.text += '\r';
            }
            return;
        }
        if (collapsible && !pre_ && isSpace(c)) {
            // The blank keeps the look of the text before it: a blank before
            // a link is no part of the link.
            if (!space_) spaceStyles_ = styles();
            space_ = true;
            return;
        }
        // What waits is written in a fixed order: paragraph ends, list marker, tab, blank, then
        // the character. The marker and the tab have to land in the new paragraph.
        flush();
        if (!marker_.empty()) {
            // Taken before the marker is written, so the indent covers the marker too.
            itemStart_ = static_cast<int>(doc.text.size());
            for (char m : marker_) append(m, 0);
            marker_.clear();
            space_ = false;
        }
        if (pendingTab_) {
            append('\t', 0);
            pendingTab_ = false;
            space_ = false;
        }
        // No blank at the start of the text or after a paragraph end, a tab or another blank.
        if (space_ && !doc.text.empty() && doc.text.back() != '\r' && doc.text.back() != ' ' &&
            doc.text.back() != '\t')
            append(' ', spaceStyles_);
        space_ = false;
        // Set after everything that waited is written. In "see <a href=x>me</a>" the blank is at 3
        // and the link starts at 4.
        if (inLink_ && linkStart_ < 0) linkStart_ = static_cast<int>(doc.text.size());
        append(c, styles());
    }

    void closeLink() {
        if (!inLink_) return;
        inLink_ = false;
        if (linkStart_ < 0) return;  // a link without text
        int end = static_cast<int>(doc.text.size());
        while (end > linkStart_ && doc.text[end - 1] == ' ') --end;
        doc.links.push_back(HelpLink{linkStart_, end - linkStart_, linkAddress_});
    }

    void closeItem() {
        if (itemStart_ < 0) return;
        int end = static_cast<int>(doc.text.size());
        if (end > itemStart_) doc.indents.push_back(HelpIndent{itemStart_, end - itemStart_, itemLevel_});
        itemStart_ = -1;
    }

    // Runs, links and indents never reach past the text (trailing blanks go).
    void clip() {
        const int size = static_cast<int>(doc.text.size());
        auto fit = [size](int start, int& length) {
            // With 10 characters left, a range at 8 of length 5 shrinks to 2, and one at 10
            // shrinks to 0 and is dropped.
            if (start + length > size) length = size - start;
            return length > 0;
        };
        std::vector<HelpRun> runs;
        for (HelpRun r : doc.runs)
            if (fit(r.start, r.length)) runs.push_back(r);
        doc.runs.swap(runs);
        std::vector<HelpLink> links;
        for (HelpLink l : doc.links)
            if (fit(l.start, l.length)) links.push_back(l);
        doc.links.swap(links);
        for (HelpAnchor& a : doc.anchors)
            if (a.position > size) a.position = size;
    }

    int bold_ = 0, italic_ = 0, code_ = 0, heading1_ = 0, heading2_ = 0, pre_ = 0;
    bool skip_ = false, inTitle_ = false;
    int break_ = 0;
    bool space_ = false;
    unsigned spaceStyles_ = 0;
    std::vector<List> lists_;
    std::string marker_;
    int itemStart_ = -1, itemLevel_ = 1;
    int cell_ = 0;
    bool pendingTab_ = false;
    bool inLink_ = false;
    int linkStart_ = -1;
    std::string linkAddress_;
};

bool hasScheme(const std::string& address) {
    std::size_t colon = address.find(':');
    // Before the colon only letters count, at least two: "mailto:x" has a scheme, "C:\x" and
    // "a/b:c" do not.
    if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive
    for (std::size_t k = 0; k < colon; ++k)
        if (!std::isalpha(static_cast<unsigned char>(address[k]))) return false;
    return true;
}

bool isAbsolutePath(const std::string& p) {
    return (p.size() >= 2 && p[1] == ':') || (p.size() >= 2 && p[0] == '\\' && p[1] == '\\');
}

// Joins `relative` (slashes or backslashes, "." and ".." allowed) to
// `folder` (ends with a backslash).
std::string joinRelative(std::string folder, const std::string& relative) {
    std::size_t i = 0;
    // The last part ends at the string's end, which puts `i` one past it and stops the loop. A
    // trailing slash gives one more, empty part, which is skipped.
    while (i <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", i);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(i, end - i);
        if (part == "..") {
            if (folder.size() > 1) {
                // Starts before the trailing backslash to find the one ahead of the last folder.
                // "C:\help\a\" with "../b.htm" becomes "C:\help\" and then "C:\help\b.htm". At
                // "C:\" none is found, so ".." changes nothing.
                std::size_t cut = folder.find_last_of('\\', folder.size() - 2);
                if (cut != std::string::npos) folder.resize(cut + 1);
            }
        } else if (!part.empty() && part != ".") {
            folder += part;
            // Only a part followed by a separator gets a backslash, so a file name at the end
            // stays bare.
            if (end < relative.size()) folder += '\\';
        }
        i = end + 1;
    }
    return folder;
}

}  // namespace

// The end is exclusive: a link at 4 of length 2 answers for 4 and 5. The pointer goes into `links`
// and is valid only while that vector is unchanged.
const HelpLink* HelpDocument::linkAt(int position) const {
    for (const HelpLink& l : links)
        if (position >= l.start && position < l.start + l.length) return &l;
    return nullptr;
}

// The name must match in case; the first of several equal names wins, and -1 means there is none.
int HelpDocument::anchorPosition(const std::string& name) const {
    for (const HelpAnchor& a : anchors)
        if (a.name == name) return a.position;
    return -1;
}

HelpDocument readHelpPage(const std::string& html) {
    Reader r;
    r.read(html);
    return r.doc;
}

HelpLinkTarget resolveHelpLink(const std::string& currentPage, const std::string& address) {
    HelpLinkTarget t;
    // Tested before hasScheme, which would also accept "app:" and make the address External.
    if (address.compare(0, 4, "app:") == 0) {
        t.kind = HelpTarget::Command;
        t.path = address.substr(4);
        return t;
    }
    if (!address.empty() && address[0] == '#') {
        t.kind = HelpTarget::Anchor;
        t.path = currentPage;
        t.anchor = address.substr(1);
        return t;
    }
    if (hasScheme(address)) {
        t.kind = HelpTarget::External;
        t.path = address;
        return t;
    }
    std::string page = address, anchor;
    std::size_t hash = page.find('#');
    // The anchor is cut off before the path is joined and its extension tested: "a.htm#top" gives
    // the page "a.htm" and the anchor "top".
    if (hash != std::string::npos) {
        anchor = page.substr(hash + 1);
        page.resize(hash);
    }
    if (!isAbsolutePath(page)) {
        page = joinRelative(path::folder(currentPage), page);
    }
    const std::string low = lower(page);
    // Tested on the lower-case copy, so ".HTM" counts as well, while t.path keeps the address's
    // own case. Something must stand before the extension; a file of another type is External.
    const bool htmlPage = low.size() > 4 && (low.compare(low.size() - 4, 4, ".htm") == 0 ||
                                             (low.size() > 5 && low.compare(low.size() - 5, 5, ".html") == 0));
    t.kind = htmlPage ? HelpTarget::Page : HelpTarget::External;
    t.path = page;
    t.anchor = anchor;
    return t;
}

}  // namespace kv::ui
