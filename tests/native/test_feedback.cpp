// feedback.exe's logic: the data file it is given, what it reads there, the
// message, the mailto: address with its escaping and length limit, and the
// file it saves without a mail program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/profile.h"
#include "companions/feedback/feedback_logic.h"

using namespace kv;
using namespace kv::feedback;

namespace {

TEST(FeedbackCommand, TheDataFileTheBuilderNames) {
    const struct {
        const char* line;
        const char* file;
    } cases[] = {
        {"\"C:\\Program Files\\Corvantis\\Corvantis Kestrova\\data.tag\"",
         "C:\\Program Files\\Corvantis\\Corvantis Kestrova\\data.tag"},
        {"\"C:\\Kestrova\\feedback.exe\" \"C:\\Kestrova\\data.tag\"", "C:\\Kestrova\\data.tag"},
        {"feedback.exe C:\\K\\DATA.TAG", "C:\\K\\DATA.TAG"},
        {"\"C:\\Kestrova\\feedback.exe\"", ""},
        {"", ""},
        {"\"C:\\a b\\x.tag\" extra", "C:\\a b\\x.tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dataFileArgument(c.line), c.file);
    }
    EXPECT_EQ(splitCommandLine("  a \"b c\"\td\"e f\"  \"\""), (std::vector<std::string>{"a", "b c", "de f", ""}));
}

TEST(FeedbackProduct, ReadFromTheSuitesDataFile) {
    profile::Document d;
    d.loadText("[APPINFO]\r\n1=Corvantis Kestrova\r\n3=1.4\r\n[FEEDBACK]\r\nADDRESS=feedback@corvantis.example\r\n");
    const Product p = readProduct(d);
    EXPECT_EQ(p.name, "Corvantis Kestrova");
    EXPECT_EQ(p.version, "1.4");
    EXPECT_EQ(p.address, "feedback@corvantis.example");
    EXPECT_EQ(productLine(p), "Corvantis Kestrova 1.4");
    EXPECT_EQ(subject(p), "Feedback: Corvantis Kestrova 1.4");

    // No data file: the suite's name, no version, no address.
    const Product none = readProduct(profile::Document());
    EXPECT_EQ(none.name, "Corvantis Kestrova");
    EXPECT_EQ(productLine(none), "Corvantis Kestrova");
    EXPECT_EQ(none.address, "");
}

TEST(FeedbackMessage, BodyCarriesTextProductSystemAndReplyAddress) {
    Product p{"Corvantis Kestrova", "1.4", "fb@corvantis.example"};
    EXPECT_EQ(body(p, "Windows 10.0 (build 19045)", "Line one\nline two\r\nthree\rfour", "ada@example.org"),
              "Line one\r\nline two\r\nthree\r\nfour\r\n\r\n--\r\nProduct: Corvantis Kestrova 1.4\r\n"
              "System: Windows 10.0 (build 19045)\r\nReply to: ada@example.org\r\n");
    EXPECT_EQ(body(p, "Windows 5.1 (build 2600)", "x", ""),
              "x\r\n\r\n--\r\nProduct: Corvantis Kestrova 1.4\r\nSystem: Windows 5.1 (build 2600)\r\n");
    EXPECT_EQ(systemLine(5, 1, 2600, "Service Pack 3"), "Windows 5.1 (build 2600) Service Pack 3");
    EXPECT_EQ(savedText("fb@c.example", "S", "B\r\n"), "To: fb@c.example\r\nSubject: S\r\n\r\nB\r\n");
}

TEST(FeedbackMailto, EverythingButUnreservedIsEscaped) {
    const struct {
        const char* to;
        const char* subject;
        const char* body;
        const char* url;
    } cases[] = {
        {"fb@corvantis.example", "Feedback: Kestrova 1.4", "Hi",
         "mailto:fb@corvantis.example?subject=Feedback%3A%20Kestrova%201.4&body=Hi"},
        // Characters that would end or split the fields.
        {"a@b.example", "?&=#", "50% & more\r\nx+y=z #1",
         "mailto:a@b.example?subject=%3F%26%3D%23&body=50%25%20%26%20more%0D%0Ax%2By%3Dz%20%231"},
        // An address that tries to add a field of its own.
        {"a@b.example?cc=evil@x.example", "s", "b", "mailto:a@b.example%3Fcc%3Devil@x.example?subject=s&body=b"},
        // UTF-8 bytes one by one.
        {"", "Caf\xC3\xA9", "\xE2\x82\xAC", "mailto:?subject=Caf%C3%A9&body=%E2%82%AC"},
        {"", "-._~", "", "mailto:?subject=-._~&body="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        bool cut = true;
        EXPECT_EQ(mailto(c.to, c.subject, c.body, kMaxMailtoLength, &cut), c.url);
        EXPECT_FALSE(cut);
    }
}

TEST(FeedbackMailto, ALongBodyIsCutAtAWholeCharacter) {
    const std::string head = "mailto:a@b.example?subject=s&body=";
    // "\xC3\xA9" encodes as six characters: it goes whole or not at all.
    const std::string text = "ab\xC3\xA9" "cd";
    const struct {
        std::size_t max;
        const char* body;
        bool cut;
    } cases[] = {
        {head.size() + 100, "ab%C3%A9cd", false},
        {head.size() + 10, "ab%C3%A9cd", false},
        {head.size() + 9, "ab%C3%A9c", true},
        {head.size() + 7, "ab", true},
        {head.size() + 2, "ab", true},
        {head.size(), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        bool cut = false;
        const std::string url = mailto("a@b.example", "s", text, c.max, &cut);
        EXPECT_EQ(url, head + c.body);
        EXPECT_LE(url.size(), c.max);
        EXPECT_EQ(cut, c.cut);
    }
}

TEST(FeedbackAddress, PlausibleAddresses) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"", true},
        {"ada@example.org", true},
        {"a.b+c@mail.example.co", true},
        {"ada", false},
        {"@example.org", false},
        {"ada@", false},
        {"ada@example", false},
        {"ada@.org", false},
        {"ada@example.", false},
        {"a@b@example.org", false},
        {"ada lovelace@example.org", false},
        {"ada@example.org>, <eve@x.example", false},
        {"ada@example.org;bcc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(plausibleAddress(c.address), c.ok) << c.address;
}

TEST(FeedbackFile, AFreeNameInTheFolder) {
    std::set<std::string> taken;
    auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
    EXPECT_EQ(freeFileName("C:\\Docs", exists), "C:\\Docs\\Kestrova Feedback.txt");
    EXPECT_EQ(freeFileName("C:\\Docs\\", exists), "C:\\Docs\\Kestrova Feedback.txt");
    taken.insert("C:\\Docs\\Kestrova Feedback.txt");
    EXPECT_EQ(freeFileName("C:\\Docs", exists), "C:\\Docs\\Kestrova Feedback (2).txt");
    for (int n = 2; n <= 99; ++n) taken.insert("C:\\Docs\\Kestrova Feedback (" + std::to_string(n) + ").txt");
    EXPECT_EQ(freeFileName("C:\\Docs", exists), "");  // never overwritten
}

}  // namespace
