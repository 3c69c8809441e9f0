// Our help pages (html\*.htm) turned into what a rich-edit control shows:
// plain text with "\r" ending each paragraph, runs of character styles, list
// indents and the links with their addresses, all as character positions in
// that text (the rich-edit control counts a paragraph end as one character,
// so the positions index its text directly). Portable, so the reading of the
// pages is tested natively; ui/help_view.* puts the result on the screen.
//
// The pages are ours, so the reader knows the part of HTML they use: title,
// headings h1-h3, p, br, div, b/strong, i/em, code/tt, pre, ul/ol/li,
// table/tr/td/th, a href/name, hr, and the character entities. Anything else
// is shown as its text; style and script contents are skipped.
#pragma once

#include <string>
#include <vector>

namespace kv::ui {

enum HelpStyle : unsigned {
    kHelpBold = 1,
    kHelpItalic = 2,
    kHelpCode = 4,
    kHelpHeading1 = 8,
    kHelpHeading2 = 16,  // h2 and h3
    kHelpLink = 32,
};

struct HelpRun {
    int start = 0;
    int length = 0;
    unsigned styles = 0;  // HelpStyle bits
};

struct HelpLink {
    int start = 0;
    int length = 0;
    std::string address;  // the href as written
};

struct HelpIndent {
    int start = 0;   // first character of the paragraph
    int length = 0;  // up to and with its "\r"
    int level = 1;   // list nesting
};

struct HelpAnchor {
    std::string name;
    int position = 0;
};

struct HelpDocument {
    std::string title;
    std::string text;
    std::vector<HelpRun> runs;  // only runs with styles; in text order
    std::vector<HelpLink> links;
    std::vector<HelpIndent> indents;
    std::vector<HelpAnchor> anchors;

    // The link covering character `position`, or nullptr.
    const HelpLink* linkAt(int position) const;
    // Position of `<a name=...>`, or -1.
    int anchorPosition(const std::string& name) const;
};

HelpDocument readHelpPage(const std::string& html);

// What following a link means.
enum class HelpTarget {
    Command,   // "app:" address: the rest goes to the view's owner
    Page,      // another help page: `path` (and `anchor` when given)
    Anchor,    // a place in the page shown
    External,  // a web or mail address, or an absolute path: the shell opens it
};

struct HelpLinkTarget {
    HelpTarget kind = HelpTarget::External;
    std::string path;    // Command: the command; Page/External: the address
    std::string anchor;  // without "#"
};

// `address` followed from the page at `currentPage` (a Windows path).
HelpLinkTarget resolveHelpLink(const std::string& currentPage, const std::string& address);

}  // namespace kv::ui
