// The help pages read into what the help view shows: text, styles, links,
// list indents; and where a link leads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "builder/shell/shell_logic.h"
#include "ui/help_document.h"

namespace kv::test {

using ui::HelpDocument;
using ui::HelpTarget;
using ui::readHelpPage;
using ui::resolveHelpLink;

namespace {

// start and length count characters of the shown text, not of the HTML. i must be below
// links.size().
std::string linkText(const HelpDocument& d, std::size_t i) {
    return d.text.substr(d.links[i].start, d.links[i].length);
}

// The styles of the character at the first occurrence of `needle`.
unsigned stylesAt(const HelpDocument& d, const std::string& needle) {
    std::size_t at = d.text.find(needle);
    // EXPECT is used because ASSERT can't stand in a function that returns a value. If the text is
    // missing, the position becomes -1, lies in no run, and 0 is returned after the failure is
    // recorded.
    EXPECT_NE(at, std::string::npos) << needle;
    // A run covers start up to but not including start + length. A character outside all runs
    // counts as plain, so a result of 0 doesn't tell whether there is a run without styles or
    // none.
    for (const ui::HelpRun& r : d.runs)
        if (static_cast<int>(at) >= r.start && static_cast<int>(at) < r.start + r.length) return r.styles;
    return 0;
}

}  // namespace

TEST(HelpDocument, TextParagraphsAndWhitespace) {
    // A line break is one \r, a paragraph break two, and table cells are parted by a tab. Breaks
    // at the end of a page are dropped, as are blanks. Characters are single bytes, 0x95 for the
    // bullet and 0xE9 for é. The expected "A" is a literal of its own because the hex escape
    // before it would otherwise swallow it as a digit.
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>one\n  two</p><p>three</p>", "one two\r\rthree"},
        {"<html><head><title>T</title><style>p { x: y }</style></head><body>a</body></html>", "a"},
        {"a<br>b<br><br>c", "a\rb\r\rc"},
        {"<h1>Head</h1>body", "Head\r\rbody"},
        {"x &lt;Program Files&gt; &amp; &quot;y&quot; &#233;&eacute;&#x41;", "x <Program Files> & \"y\" \xe9\xe9" "A"},
        {"&unknown; & b", "&unknown; & b"},
        {"<ul><li>a</li><li>b</li></ul>after", "\x95 a\r\x95 b\r\rafter"},
        {"<ol><li>a<li>b</ol>", "1. a\r2. b"},
        {"<table><tr><th>k</th><td>v</td></tr><tr><td>k2</td><td>v2</td></tr></table>", "k\tv\rk2\tv2"},
        {"<pre>a  b\nc</pre>", "a  b\rc"},
        {"<!-- hidden --><p>shown</p>", "shown"},
        {"<script>var a = '<p>';</script>ok", "ok"},
        {"trailing <p>  </p>", "trailing"},
    };
    for (const Case& c : cases) EXPECT_EQ(readHelpPage(c.html).text, c.text) << c.html;
}

TEST(HelpDocument, TitleIsReadAndNotShown) {
    HelpDocument d = readHelpPage("<title>About   Setup\nStyles</title><h1>x</h1>");
    EXPECT_EQ(d.title, "About Setup Styles");
    EXPECT_EQ(d.text, "x");
}

TEST(HelpDocument, StylesNestAndEnd) {
    HelpDocument d = readHelpPage("<h1>Big <i>it</i></h1><h2>Mid</h2><p>plain <b>bold <code>cb</code></b> end</p>");
    EXPECT_EQ(stylesAt(d, "Big"), unsigned(ui::kHelpHeading1));
    // Nested elements add their bits to those around them, and a closing tag takes its own away
    // again.
    EXPECT_EQ(stylesAt(d, "it"), unsigned(ui::kHelpHeading1 | ui::kHelpItalic));
    EXPECT_EQ(stylesAt(d, "Mid"), unsigned(ui::kHelpHeading2));
    EXPECT_EQ(stylesAt(d, "plain"), 0u);
    EXPECT_EQ(stylesAt(d, "bold"), unsigned(ui::kHelpBold));
    EXPECT_EQ(stylesAt(d, "cb"), unsigned(ui::kHelpBold | ui::kHelpCode));
    EXPECT_EQ(stylesAt(d, "end"), 0u);
    // Runs lie inside the text and do not overlap.
    int last = 0;
    // Walks the runs in their stored order, so it also requires them to be sorted by start. Gaps
    // between them are allowed.
    for (const ui::HelpRun& r : d.runs) {
        EXPECT_GE(r.start, last);
        EXPECT_LE(r.start + r.length, static_cast<int>(d.text.size()));
        last = r.start + r.length;
    }
}

TEST(HelpDocument, LinksCoverTheirTextOnly) {
    HelpDocument d = readHelpPage(
        "<p>See <a href=\"2.htm\">the files page</a>, or <a href='app:build'>build now </a>."
        "<a name=\"end\"></a><a href=http://example.com/x>web</a></p>");
    // The address may stand in double quotes, single quotes or none. The anchor with a name and no
    // href is not counted as a link.
    ASSERT_EQ(d.links.size(), 3u);
    EXPECT_EQ(linkText(d, 0), "the files page");
    EXPECT_EQ(d.links[0].address, "2.htm");
    // The blank before the closing tag is left out of the link.
    EXPECT_EQ(linkText(d, 1), "build now");
    EXPECT_EQ(d.links[1].address, "app:build");
    EXPECT_EQ(linkText(d, 2), "web");
    EXPECT_EQ(d.links[2].address, "http://example.com/x");
    // The blank before a link is not part of it, nor styled as one.
    EXPECT_EQ(stylesAt(d, " the files"), 0u);
    EXPECT_EQ(d.linkAt(d.links[1].start)->address, "app:build");
    // The range is half open: the position just before the link and the one just after its last
    // character both find nothing.
    EXPECT_EQ(d.linkAt(d.links[0].start - 1), nullptr);
    EXPECT_EQ(d.linkAt(d.links[0].start + d.links[0].length), nullptr);
    // The named anchor has no text of its own, so its position is that of the text that follows,
    // here the third link.
    EXPECT_EQ(d.anchorPosition("end"), d.links[2].start);
    EXPECT_EQ(d.anchorPosition("nowhere"), -1);
}

TEST(HelpDocument, ListItemsAreIndentedByLevel) {
    HelpDocument d = readHelpPage("<ul><li>one<ul><li>inner</li></ul></li><li>two</li></ul>");
    EXPECT_EQ(d.text, "\x95 one\r\x95 inner\r\x95 two");
    // Each item has its own range without the \r that ends it: 0 to 5, 6 to 13, and the third from
    // 14. The outer item's range stops before the nested one, so the two levels don't overlap.
    ASSERT_EQ(d.indents.size(), 3u);
    EXPECT_EQ(d.text.substr(d.indents[0].start, d.indents[0].length), "\x95 one");
    EXPECT_EQ(d.indents[0].level, 1);
    EXPECT_EQ(d.text.substr(d.indents[1].start, d.indents[1].length), "\x95 inner");
    EXPECT_EQ(d.indents[1].level, 2);
    EXPECT_EQ(d.indents[2].level, 1);
}

// Every page we ship reads into text with its heading and working links.
TEST(HelpDocument, ShippedPagesRead) {
    const char* pages[] = {"welcome.htm", "1.htm", "2.htm", "3.htm", "4.htm", "5.htm", "6.htm", "7.htm",
                           "aboutstyles.htm", "dirspec.htm", "mdac.htm"};
    for (const char* page : pages) {
        std::ifstream in(std::string(KV_SOURCE_ROOT "/data/html/") + page, std::ios::binary);
        ASSERT_TRUE(in) << page;
        std::stringstream all;
        all << in.rdbuf();
        HelpDocument d = readHelpPage(all.str());
        EXPECT_FALSE(d.title.empty()) << page;
        for (const char* tag : {"<p>", "<b>", "<td", "<a ", "</", "<h1", "<h2"})
            EXPECT_EQ(d.text.find(tag), std::string::npos) << page << ": a tag left in the text";
        // Help text has no braces of its own, so one in the result means that rules from a style
        // element came through.
        EXPECT_EQ(d.text.find("{"), std::string::npos) << page << ": style sheet shown";
        ASSERT_FALSE(d.runs.empty()) << page;
        // Each page must open with its main heading, with nothing shown before it.
        EXPECT_EQ(d.runs[0].start, 0) << page;
        EXPECT_TRUE(d.runs[0].styles & ui::kHelpHeading1) << page;
        for (const ui::HelpLink& l : d.links) {
            // The folder is made up, since resolving a link needs just the path of the page it
            // stands on. The file name is what gets checked below.
            ui::HelpLinkTarget t = resolveHelpLink("C:\\Kestrova\\html\\" + std::string(page), l.address);
            // An "app:" link names a node of the builder's tree, which the
            // main window then selects.
            if (t.kind == HelpTarget::Command) {
                bool known = false;
                // The command must match the node's English name exactly, so renaming a node in
                // kTree breaks the pages that link to it.
                for (const shell::TreeNode& node : shell::kTree) known = known || t.path == node.english;
                EXPECT_TRUE(known) << page << " commands an unknown node: " << t.path;
            }
            if (t.kind == HelpTarget::Page) {
                // Keeps what follows the last backslash, "2.htm" for example, and looks for it
                // among the sources. An anchor given with the page is not checked.
                std::string name = t.path.substr(t.path.find_last_of('\\') + 1);
                std::ifstream target(std::string(KV_SOURCE_ROOT "/data/html/") + name);
                EXPECT_TRUE(target) << page << " links to a missing page " << l.address;
            }
        }
    }
}

TEST(HelpLink, WhereALinkLeads) {
    // Relative addresses start from this page's folder: "../readme.htm" climbs out of html, and
    // slashes become backslashes. An anchor alone keeps the page itself as its path. A drive
    // letter is not taken for a scheme, so D:\docs\x.htm is a page, while the .pdf beside it is
    // external because of its extension.
    const std::string here = "C:\\Kestrova\\html\\welcome.htm";
    struct Case {
        const char* address;
        HelpTarget kind;
        const char* path;
        const char* anchor;
    } cases[] = {
        {"app:page 3", HelpTarget::Command, "page 3", ""},
        {"app:", HelpTarget::Command, "", ""},
        {"App:x", HelpTarget::External, "App:x", ""},  // only "app:" is ours
        {"2.htm", HelpTarget::Page, "C:\\Kestrova\\html\\2.htm", ""},
        {"2.htm#files", HelpTarget::Page, "C:\\Kestrova\\html\\2.htm", "files"},
        {"./sub/x.html", HelpTarget::Page, "C:\\Kestrova\\html\\sub\\x.html", ""},
        {"../readme.htm", HelpTarget::Page, "C:\\Kestrova\\readme.htm", ""},
        {"#top", HelpTarget::Anchor, "C:\\Kestrova\\html\\welcome.htm", "top"},
        {"http://example.com/a.htm", HelpTarget::External, "http://example.com/a.htm", ""},
        {"mailto:a@b.c", HelpTarget::External, "mailto:a@b.c", ""},
        {"D:\\docs\\x.htm", HelpTarget::Page, "D:\\docs\\x.htm", ""},
        {"D:\\docs\\manual.pdf", HelpTarget::External, "D:\\docs\\manual.pdf", ""},
    };
    for (const Case& c : cases) {
        ui::HelpLinkTarget t = resolveHelpLink(here, c.address);
        EXPECT_EQ(t.kind, c.kind) << c.address;
        EXPECT_EQ(t.path, c.path) << c.address;
        EXPECT_EQ(t.anchor, c.anchor) << c.address;
    }
}

}  // namespace kv::test
