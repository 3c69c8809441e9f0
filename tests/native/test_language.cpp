/*
 * Checks the stock language files and the code that picks, copies, reads and fills them in. One
 * table holds the English text, buffer size and name flag for each key, another the code page and
 * UTF-8 source for each language, and the file tests hold the committed bytes against both. The
 * lifecycle tests copy the same bytes into a sandbox and follow a text file from stock folder to
 * pending file to project. A pending file has to be created for a project before it can be moved
 * there, and the move works only for that project.
 */
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/profile.h"
#include "sandbox_fixture.h"

namespace kv::test {

namespace {

// The repository's data folder.
std::string dataFolder() { return std::string(KV_SOURCE_ROOT) + "/data"; }

// Reads through the C library rather than through platform(), because the repository lies outside
// the sandbox. Binary mode keeps the CRLF ends that the tests check. A file that cannot be opened
// gives a text with its path, so a failed comparison names the file.
std::string readHostFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string("<missing ") + path + ">";
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// Decodes bytes of a Windows code page into UTF-8; false when a byte is not a
// character of that code page.
bool decode(const std::string& bytes, const char* codePage, std::string& utf8) {
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A UTF-8 character takes at most four bytes and these code pages use one byte per character,
    // so the output cannot run out of room. The extra 16 keep the buffer from being empty when the
    // input is.
    std::vector<char> out(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* op = out.data();
    std::size_t outLeft = out.size();
    std::size_t r = iconv(cd, &in, &inLeft, &op, &outLeft);
    iconv_close(cd);
    // iconv returns -1 at a byte the code page does not define. Input left over also counts as a
    // failure, so a partly decoded text is never handed back.
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    // iconv moves op past what it wrote, so the distance from the start of the buffer is the
    // length of the result.
    utf8.assign(out.data(), static_cast<std::size_t>(op - out.data()));
    return true;
}

// Expects plain LF ends: a text that already has CRLF would come out with two CRs before the LF.
std::string withCrlf(const std::string& lf) {
    std::string s;
    for (char c : lf) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

// The English texts: for the keys the engine shows, the texts its windows
// carry built in (key 41 shortened to fit its buffer; key 57 is the caption
// the Cancel button takes at the end, "Finish"). Size is the reader's buffer.
struct Expected {
    int key;
    // Counts the terminating zero, so a text may have size - 1 bytes: 99 for a buffer of 100.
    std::size_t size;
    const char* english;
    // True when the engine puts the application name into the text. A row with false must hold no
    // star at all.
    bool appName;
};
// The texts are bytes in the code page of the English file, not UTF-8, because they are compared
// with what the profile reader returns; key 50 therefore holds the single byte \xAE. Rows are
// looked up by their key field, so their order does not matter.
const Expected kExpected[] = {
    {1, 100, "Next >", false},
    {2, 100, "< Back", false},
    {3, 100, "Cancel", false},
    {4, 100, "The Kestrova will install ******** on your computer. To continue, click Next.", true},
    {5, 100, "Welcome to Kestrova for ********.", true},
    {6, 170, "License Agreement", false},
    {7, 170, "Please read the following license agreement carefully.", false},
    {8, 170, "I &do not accept the terms in the license agreement", false},
    {9, 170, "I &accept the terms in the license agreement.", true},
    {10, 150, "Yes", false},
    {11, 150, "No", false},
    {12, 100, "Information", false},
    {13, 100, "Please read the following text.", false},
    {14, 150, "Customer Information", false},
    {15, 150, "Please enter your information.", false},
    {16, 150, "User Name:", false},
    {17, 150, "Company Name:", false},
    {18, 100, "Please enter your name and the name of the company for which you work.", false},
    {19, 150, "Choose Destination Location", false},
    {20, 150, "Select folder where Setup will install files.", false},
    {21, 100,
     "To install to this folder, click Next. To install to a different folder, click Browse.",
     false},
    {22, 150, "Install ******** to:", true},
    {23, 100, "Destination Folder", false},
    {24, 100, "You can choose not to install the program by clicking Cancel to exit Setup.", false},
    {25, 150, "Browse", false},
    {26, 150, "Setup Type", false},
    {27, 150, "Select the Setup Type to install.", false},
    {28, 150,
     "Program will be installed with the most common options. Recommended for most users.",
     false},
    {29, 150, "Program will be installed with minimum required options.", false},
    {30, 150, "You may choose the options you want to install. Recommended for advanced users.",
     false},
    {31, 150, "Typical", false},
    {32, 150, "Compact", false},
    {33, 150, "Custom", false},
    {34, 150, "Select Program Folder", false},
    {35, 150, "Please select a program folder.", false},
    {36, 150, "E&xisting Folders:", false},
    {37, 100, "&Program Folder:", false},
    {38, 100,
     "Setup will add program icons to the folder below. Type a new name or select an existing "
     "folder.",
     false},
    {39, 150, "Start Copying Files", false},
    {40, 150, "Review settings before copying files.", false},
    {41, 150,
     "Setup has enough information to start copying the program files. If you want to review "
     "or change any settings, click Back. Otherwise, click Next.",
     false},
    {42, 150, "Current Settings:", false},
    {43, 150, "Kestrova Complete", false},
    {44, 150,
     "You must restart your system for the configuration changes take effect. Click Yes to "
     "restart now or No if you plan to restart later.",
     false},
    {45, 100, "Setup has finished installing the program on your computer.", false},
    {46, 100, "Click Finish to exit Setup.", false},
    {47, 100, "Choose the options you want, then click Finish.", false},
    {48, 150, "Read the readme.txt file", false},
    {49, 150, "Run the program", false},
    {50, 170,
     "Setup is preparing the Kestrova\xAE"
     " which will guide you through the application setup process. Please wait.",
     false},
    {51, 150, "Copying Files", false},
    {52, 150, "Please wait, installing files...", false},
    {53, 100, "Download Progress:", false},
    {54, 100, "Contacting the server...", false},
    {55, 100, "Downloading files from Internet...", false},
    {56, 150, "Do you wish cancel the installation ?", false},
    {57, 100, "Finish", false},
    {58, 150, "Customize your Installation", false},
    {59, 150, "Please check the files to install:", false},
    {60, 150, "Setup will install ******** in the directory:", true},
    {61, 150, "User Information:", false},
    {62, 150, "Program Folder:", false},
    {63, 150, "Choose destination directory...", false},
    {64, 100, "The folder:", false},
    {65, 150, "is invalid. Please reenter.", false},
    {66, 150, "does not exist. Do you want the folder to be created?", false},
    {67, 150, "can not be created. Please double check.", false},
    {68, 100, "Estimated time left:", false},
    {69, 100, "Transfer Rate:", false},
    {70, 50, "%1 Bytes", false},
    {71, 50, "%1 KB", false},
    {72, 50, "%1 MB", false},
    {73, 50, "%1 of %2", false},
    {74, 50, "%1 (%2 copied)", false},
    {75, 50, "%1 Bytes/Sec", false},
    {76, 50, "%1 KB/Sec", false},
    {77, 50, "%1 sec", false},
    {78, 50, "%1 min", false},
    {79, 50, "%1 min %2 sec", false},
    {80, 150, "Can't download file.", false},
    {81, 100, "Try again ?", false},
    {82, 100, "Kestrova Error", false},
    {83, 100, "Corvantis Kestrova - Information", false},
};
// Adding an engine key without a row here stops the build. Only the number of rows is compared, so
// a key entered twice would leave another one unchecked.
static_assert(sizeof kExpected / sizeof kExpected[0] == language::kLastEngineKey, "one row per key");

// Keys whose English text holds the application name: every language keeps
// the mark there. (Key 9 is replaced too, but its text names no application.)
bool needsMark(int key) { return key == 4 || key == 5 || key == 22 || key == 60; }

// A unit that most languages write as English does ("%1 KB").
bool sameInMostLanguages(int key) { return key == 71 || key == 72 || key == 76 || key == 77 || key == 78; }

// How often `place` ("%1", "%2") occurs in a text: a translation that drops
// one shows a size or a time without its number.
int count(const std::string& text, const char* place) {
    int n = 0;
    // Moving on by one character is enough, since "%1" cannot overlap itself. "%1 min %2 sec"
    // gives 1 for each place.
    for (std::size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + 1)) ++n;
    return n;
}

struct StockCase {
    const char* language;
    const char* file;
    const char* codePage;
    const char* source;      // UTF-8 source beside the files
    // Looked for after decoding, so it also catches a wrong code page: the byte B3 is ł in CP1250
    // but a raised 3 in CP1252, and a Polish file decoded with the wrong one would lack its
    // letter.
    const char* typical;     // UTF-8 letters only a real text in the language has
};
// English has to stay first. The file test collects the English texts while it passes this row and
// compares the later rows with them; a language placed before it would be compared with empty
// strings.
const StockCase kStock[] = {
    {"English", "english.dat", "CP1252", "english.utf8.txt", "\xC2\xAE"},  // (R)
    {"Portuguese", "portugues.dat", "CP1252", "portugues.utf8.txt", "\xC3\xA7\xC3\xA3"},  // ção
    {"German", "german.dat", "CP1252", "german.utf8.txt", "\xC3\xBC"},                     // ü
    {"Estonian", "estonian.dat", "CP1257", "estonian.utf8.txt", "\xC3\xB5"},              // õ
    {"French", "french.dat", "CP1252", "french.utf8.txt", "\xC3\xA9"},                     // é
    {"Italian", "italian.dat", "CP1252", "italian.utf8.txt", "\xC3\xA0"},                  // à
    {"Polish", "polish.dat", "CP1250", "polish.utf8.txt", "\xC5\x82"},                     // ł
    {"Spanish", "spanish.dat", "CP1252", "spanish.utf8.txt", "\xC3\xB3"},                  // ó
    {"Danish", "danish.dat", "CP1252", "danish.utf8.txt", "\xC3\xA6"},                     // æ
};

// The first line where two texts differ, as "got | want"; empty when equal.
std::string firstDifference(const std::string& got, const std::string& want) {
    std::size_t a = 0, b = 0;
    // The loop goes on while either text has something left, so extra lines at the end of one are
    // found too. A start equal to the text's length is allowed in substr and gives an empty line.
    while (a < got.size() || b < want.size()) {
        std::size_t ea = got.find('\n', a), eb = want.find('\n', b);
        std::string la = got.substr(a, ea == std::string::npos ? std::string::npos : ea - a);
        std::string lb = want.substr(b, eb == std::string::npos ? std::string::npos : eb - b);
        // The second half compares whether both lines end in a line feed. "a" against "a" with a
        // line feed has equal lines but differs in this, and is returned as "a | a".
        if (la != lb || (ea == std::string::npos) != (eb == std::string::npos)) return la + " | " + lb;
        // Both texts ended here without a final line feed, and there is no next line to move to.
        if (ea == std::string::npos) break;
        a = ea + 1;
        b = eb + 1;
    }
    return std::string();
}

// Splits a file at CRLF; false when a bare LF or CR, or no final CRLF, is found.
bool splitCrlf(const std::string& s, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t cr = s.find('\r', pos);
        std::size_t lf = s.find('\n', pos);
        // The next LF must stand right after the next CR. In "a\nb\r\n" the CR is at 3 and the LF
        // at 1, so the bare LF is caught; a lone CR has its LF further on or none. The npos test
        // comes first because npos + 1 wraps to 0.
        if (cr == std::string::npos || lf != cr + 1) return false;
        lines.push_back(s.substr(pos, cr - pos));
        pos = lf + 1;
    }
    return true;
}

}  // namespace

using StockLanguageFiles = SandboxTest;

// Each file is checked in stages: the bytes decode, match their source, split into lines, and then
// each key is read both directly and through the engine's readers. An ASSERT leaves the whole
// test, so a file that fails one hides the results of the files after it.
TEST_F(StockLanguageFiles, EveryFileIsCompleteFitsItsBuffersAndIsInItsCodePage) {
    const std::string data = dataFolder();
    // Indexed by key number, so slot 0 stays unused and one more slot is needed.
    std::vector<std::string> english(language::kLastEngineKey + 1);

    for (const auto& c : kStock) {
        SCOPED_TRACE(c.file);
        const std::string path = data + "/languages/" + c.file;
        const std::string bytes = readHostFile(path);

        // The committed bytes are the source in the language's code page.
        std::string utf8;
        ASSERT_TRUE(decode(bytes, c.codePage, utf8)) << "not " << c.codePage;
        // The engine shows the texts through the code page the table names.
        EXPECT_EQ("CP" + std::to_string(language::codePage(c.language)), c.codePage);
        // The sources have LF ends and the shipped files CRLF, so the source is converted before
        // comparing. On a failure only the first differing line is printed, not two whole files.
        EXPECT_EQ(firstDifference(utf8, withCrlf(readHostFile(data + "/languages/src/" + c.source))),
                  "")
            << "regenerate with data/languages/src/generate.sh";
        EXPECT_NE(utf8.find(c.typical), std::string::npos);

        // One section, keys 1..83 in order, each on a CRLF line, nothing else.
        std::vector<std::string> lines;
        ASSERT_TRUE(splitCrlf(bytes, lines)) << "line ends must be CRLF";
        // The section line plus 83 keys makes 84 lines, and the line index is then the key number.
        // The loop below indexes by key, so a wrong count has to stop the test here.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(language::kLastEngineKey) + 1);
        EXPECT_EQ(lines[0], "[LANGUAGE]");
        // Starts again for each file. It stays 0 for English, whose texts are stored and not
        // compared.
        int sameAsEnglish = 0;
        for (const auto& e : kExpected) {
            SCOPED_TRACE("key " + std::to_string(e.key));
            const std::string& line = lines[static_cast<std::size_t>(e.key)];
            const std::string prefix = std::to_string(e.key) + "=";
            ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
            const std::string text = line.substr(prefix.size());
            ASSERT_FALSE(text.empty());
            // Blanks at either end would be trimmed away by the reader.
            EXPECT_NE(text.front(), ' ');
            EXPECT_NE(text.back(), ' ');

            // Read as the engine reads it: the whole text fits the buffer.
            EXPECT_LE(text.size(), e.size - 1);
            // profile::read gets its buffer size from the table here, readText finds its own from
            // the key. If the two sizes drift apart, a text too long for the smaller one comes
            // back cut and no longer equals the line in the file.
            EXPECT_EQ(profile::read(path, "LANGUAGE", std::to_string(e.key), e.size), text);
            EXPECT_EQ(language::readText(path, e.key), text);

            // There are three cases. Keys 4, 5, 22 and 60 need the mark exactly once, so the
            // second search starts after its eight stars. Keys whose text is shown unchanged may
            // hold no star. Key 9 fits neither case and is not checked for marks.
            const std::size_t mark = text.find("********");
            if (needsMark(e.key)) {
                EXPECT_NE(mark, std::string::npos) << text;
                EXPECT_EQ(text.find("********", mark + 8), std::string::npos) << text;
            } else if (!e.appName) {
                // Shown as it stands: a mark would reach the end user as stars.
                EXPECT_EQ(text.find('*'), std::string::npos) << text;
            }

            // The number of places must match the English text, but their order is free, so a
            // translation may put %2 before %1.
            for (const char* place : {"%1", "%2"}) EXPECT_EQ(count(text, place), count(e.english, place)) << text;

            if (std::string(c.file) == "english.dat") english[static_cast<std::size_t>(e.key)] = text;
            else if (text == english[static_cast<std::size_t>(e.key)] && !sameInMostLanguages(e.key)) ++sameAsEnglish;
        }
        // A translation, not a copy ("No", "Information" may well stay).
        EXPECT_LE(sameAsEnglish, 3);
    }
}

// Ties three copies of the English texts together: the stock file, the table in the language
// module and the one in this test. A changed text has to be changed in all of them, and in the
// UTF-8 source that the test above compares.
TEST_F(StockLanguageFiles, EnglishFileHoldsTheBuiltInTexts) {
    const std::string path = dataFolder() + "/languages/english.dat";
    for (const auto& e : kExpected) {
        SCOPED_TRACE("key " + std::to_string(e.key));
        // A buffer of 1000 is larger than any of these texts, so nothing is cut and a file text
        // that is too long shows as a difference.
        EXPECT_EQ(profile::read(path, "LANGUAGE", std::to_string(e.key), 1000), e.english);
        const language::KeyInfo* info = language::keyInfo(e.key);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->key, e.key);
        EXPECT_STREQ(info->english, e.english);
        EXPECT_EQ(info->size, e.size);
        EXPECT_EQ(info->takesAppName, e.appName);
    }
    // 0 and 84 lie just outside the range 1 to 83 and must give a null pointer, not a neighbouring
    // row.
    EXPECT_EQ(language::keyInfo(0), nullptr);
    EXPECT_EQ(language::keyInfo(84), nullptr);
    // Keys read by no setup engine.
    for (int k : {18, 37, 38, 45, 46, 47}) EXPECT_FALSE(language::keyInfo(k)->readByEngine) << k;
    for (int k : {1, 21, 23, 24, 41, 53, 54, 55, 57, 58, 83}) EXPECT_TRUE(language::keyInfo(k)->readByEngine) << k;
    // Only the keys older files may lack fall back to English.
    for (int k : {1, 41, 52, 56, 57}) EXPECT_FALSE(language::builtInWhenMissing(k)) << k;
    for (int k : {53, 54, 55, 58, 70, 83}) EXPECT_TRUE(language::builtInWhenMissing(k)) << k;
}

// Names are matched exactly: a different case, a leading blank or a missing accent finds nothing.
// Portuguese has two accepted names, the English one and its own with the single byte \xEA, and
// both lead to the same file.
TEST(LanguageNames, StockFileByLanguageName) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: not a language of the table
    } cases[] = {
        {"English", "english.dat"},   {"Portuguese", "portugues.dat"}, {"Portugu\xEAs", "portugues.dat"},
        {"German", "german.dat"},     {"Estonian", "estonian.dat"},    {"French", "french.dat"},
        {"Italian", "italian.dat"},   {"Polish", "polish.dat"},        {"Spanish", "spanish.dat"},
        {"Danish", "danish.dat"},     {"english", nullptr},            {"Portugues", nullptr},
        {"Portugu\xC3\xAAs", nullptr},  // UTF-8 is not the ANSI name
        {"", nullptr},                {"Klingon", nullptr},            {" English", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = language::stockFileName(c.name);
        if (c.file) {
            ASSERT_NE(got, nullptr) << c.name;
            EXPECT_STREQ(got, c.file) << c.name;
        } else {
            EXPECT_EQ(got, nullptr) << c.name;
        }
    }
    EXPECT_EQ(language::canonicalName("Portugu\xEAs"), "Portuguese");
    // A language outside the table is shown in the system's own code page.
    EXPECT_EQ(language::codePage("Portugu\xEAs"), 1252u);
    // Zero is CP_ACP, the value Windows takes for its default ANSI code page.
    EXPECT_EQ(language::codePage("Klingon"), 0u);
    EXPECT_EQ(language::canonicalName("German"), "German");
}

// Nothing here touches a disk; the functions are checked as plain path building. A language
// outside the table gives an empty path, so a caller can tell it from a real file name.
TEST(LanguagePaths, StockProjectAndPendingPaths) {
    EXPECT_EQ(language::stockPath("C:\\Kestrova", "German"), "C:\\Kestrova\\languages\\german.dat");
    EXPECT_EQ(language::stockPath("C:\\Kestrova", "Portugu\xEAs"),
              "C:\\Kestrova\\languages\\portugues.dat");
    EXPECT_EQ(language::stockPath("C:\\Kestrova", "Klingon"), "");
    // An empty install folder puts every path at the root of the current drive.
    EXPECT_EQ(language::stockPath("", "English"), "\\languages\\english.dat");
    EXPECT_EQ(language::pendingPath("C:\\Kestrova"), "C:\\Kestrova\\temp.lan");

    // Four characters are cut and .lan is added, without looking for a dot. "demo.ps" loses "o.ps"
    // and becomes "dem.lan", and "my.app.psi" keeps its first dot. A path shorter than four
    // characters loses everything, so "abc" gives ".lan".
    struct Case {
        const char* project;
        const char* lan;
    } cases[] = {
        {"C:\\Kestrova\\demo.psi", "C:\\Kestrova\\demo.lan"},
        {"C:\\Kestrova\\demo.PSI", "C:\\Kestrova\\demo.lan"},
        {"C:\\Kestrova\\my.app.psi", "C:\\Kestrova\\my.app.lan"},
        {"C:\\Kestrova\\demo", "C:\\Kestrova\\.lan"},  // the last 4 characters go, whatever they are
        {"C:\\Kestrova\\demo.ps", "C:\\Kestrova\\dem.lan"},
        {"abc", ".lan"},
        {"", ".lan"},
    };
    for (const auto& c : cases) EXPECT_EQ(language::projectLanguagePath(c.project), c.lan) << c.project;
}

// A mark is exactly eight stars, taken from the left: nine stars give the name and one star, seven
// are left alone. The search goes on after the inserted name; if it started over, a name that
// itself holds the mark would be replaced again without end.
TEST(LanguageAppName, ReplacesEveryMarkAndNothingElse) {
    struct Case {
        const char* text;
        const char* app;
        const char* expect;
    } cases[] = {
        {"The Kestrova will install ******** on your computer. To continue, click Next.", "My App",
         "The Kestrova will install My App on your computer. To continue, click Next."},
        {"Install ******** to:", "Zed", "Install Zed to:"},
        {"I &accept the terms in the license agreement.", "My App",
         "I &accept the terms in the license agreement."},  // no stars: unchanged
        {"******** and ********", "A", "A and A"},
        {"*********", "A", "A*"},          // nine stars: one mark and a star
        {"******* seven", "A", "******* seven"},
        {"a ******** b", "********x", "a ********x b"},  // the name is not searched again
        {"a ******** b", "100%s", "a 100%s b"},         // no formatting of the name
        {"a ******** b", "", "a  b"},
        {"", "A", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language::replaceAppName(c.text, c.app), c.expect) << c.text << " / " << c.app;
}

// The builder's install folder in a sandbox, with the real stock files.
class LanguageLifecycle : public SandboxTest {
protected:
    const std::string inst = "C:\\Kestrova";
    // Copies the real stock files into the sandbox, so the tests can delete or replace them
    // without touching the repository. The install folder is made before the languages folder
    // inside it.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(platform().createFolder("C:\\Kestrova"));
        ASSERT_TRUE(platform().createFolder("C:\\Kestrova\\languages"));
        for (const auto& c : kStock) writeFile(stock(c.file), stockBytes(c.file));
    }
    static std::string stock(const std::string& file) { return "C:\\Kestrova\\languages\\" + file; }
    // Serves both as the content written in SetUp and as the expected value in the tests, so a
    // copy is compared byte for byte with the repository file.
    static std::string stockBytes(const std::string& file) {
        return readHostFile(dataFolder() + "/languages/" + file);
    }
    static std::string project(const std::string& name) { return "C:\\Kestrova\\" + name + ".psi"; }
    // Differs from project() only in the extension, which makes it the path a project's texts are
    // expected at.
    static std::string lan(const std::string& name) { return "C:\\Kestrova\\" + name + ".lan"; }
    bool exists(const std::string& p) { return platform().fileExists(p); }
};

// Follows one new project from creation to first save. Until the save, the texts exist only in
// temp.lan; the move puts them beside the project and takes away both temp.lan and temp.own, the
// file that names the owner.
TEST_F(LanguageLifecycle, NewProjectInPortuguesGetsPortuguesDat) {
    ASSERT_TRUE(language::createPending(inst, "Portugu\xEAs", project("Demo")));
    EXPECT_EQ(readFile("C:\\Kestrova\\temp.lan"), stockBytes("portugues.dat"));
    // The text page reads the pending file before the first save.
    auto texts = language::readTexts(language::pendingPath(inst));
    // The literal is split because a hex escape takes as many hex digits as follow it, and the a
    // of "ar" would be read as part of \xE7. The list starts at index 0, so key 1 is texts[0] and
    // key 57 is texts[56].
    EXPECT_EQ(texts[0], "Avan\xE7" "ar >");
    EXPECT_EQ(texts[56], "Concluir");
    EXPECT_FALSE(exists(lan("Demo")));

    ASSERT_TRUE(language::movePendingIntoPlace(inst, project("Demo")));
    EXPECT_EQ(readFile(lan("Demo")), stockBytes("portugues.dat"));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.lan"));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.own"));
}

TEST_F(LanguageLifecycle, SecondSaveLeavesTheProjectLanguageFileAlone) {
    ASSERT_TRUE(language::createPending(inst, "German", project("Demo")));
    ASSERT_TRUE(language::movePendingIntoPlace(inst, project("Demo")));
    ASSERT_TRUE(profile::write(lan("Demo"), "LANGUAGE", "1", "Edited"));
    const std::string edited = readFile(lan("Demo"));

    // The first move used up the pending file, so a second save has nothing to move and returns
    // false. The edited text must still be there, because copying the stock file again would lose
    // the user's changes.
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("Demo")));
    EXPECT_EQ(readFile(lan("Demo")), edited);
}

TEST_F(LanguageLifecycle, PendingFileMovesOnlyIntoItsOwnProject) {
    // Project Old is on disk with English texts; a new project New is made in
    // German and never saved; then Old is opened and saved.
    writeFile(lan("Old"), stockBytes("english.dat"));
    ASSERT_TRUE(language::createPending(inst, "German", project("New")));
    EXPECT_FALSE(language::pendingBelongsTo(inst, project("Old")));
    // Refusing the move must also leave the pending file where it is, since New still needs it for
    // its own first save further down.
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("Old")));
    EXPECT_EQ(readFile(lan("Old")), stockBytes("english.dat"));
    EXPECT_TRUE(exists("C:\\Kestrova\\temp.lan"));

    // Windows paths match without regard to case.
    EXPECT_TRUE(language::pendingBelongsTo(inst, "c:\\KESTROVA\\new.PSI"));
    ASSERT_TRUE(language::movePendingIntoPlace(inst, project("New")));
    EXPECT_EQ(readFile(lan("New")), stockBytes("german.dat"));
}

// temp.lan on its own is not enough: without temp.own nobody knows which project it belongs to,
// and moving it could overwrite the texts of another one.
TEST_F(LanguageLifecycle, PendingFileWithoutOwnerIsNeverMoved) {
    writeFile("C:\\Kestrova\\temp.lan", stockBytes("french.dat"));
    EXPECT_FALSE(language::pendingBelongsTo(inst, project("Demo")));
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("Demo")));
    EXPECT_FALSE(exists(lan("Demo")));

    // An owner file naming a project whose path only starts the same way.
    ASSERT_TRUE(profile::write("C:\\Kestrova\\temp.own", "PENDING", "Project", project("Demo2")));
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("Demo")));
    EXPECT_FALSE(exists(lan("Demo")));
}

// An install folder has room for one pending file. The second call replaces both the texts and the
// owner, so project A, never saved, has nothing left to move, and B gets Polish.
TEST_F(LanguageLifecycle, NewProjectReplacesAnEarlierPendingFile) {
    ASSERT_TRUE(language::createPending(inst, "English", project("A")));
    ASSERT_TRUE(language::createPending(inst, "Polish", project("B")));
    EXPECT_EQ(readFile("C:\\Kestrova\\temp.lan"), stockBytes("polish.dat"));
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("A")));
    EXPECT_TRUE(language::movePendingIntoPlace(inst, project("B")));
    EXPECT_EQ(readFile(lan("B")), stockBytes("polish.dat"));
    EXPECT_FALSE(exists(lan("A")));
}

TEST_F(LanguageLifecycle, UnknownLanguageOrMissingStockFileCopiesNothing) {
    ASSERT_TRUE(language::createPending(inst, "English", project("A")));
    // A failed call also removes the pending file that project A left behind. Otherwise the new
    // project would show the texts of a language it did not ask for.
    EXPECT_FALSE(language::createPending(inst, "Klingon", project("B")));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.lan"));
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("B")));
    EXPECT_FALSE(exists(lan("B")));

    // French is a known name, so this reaches the other way to fail: the table has an entry but
    // the file is gone. Neither temp.lan nor temp.own may be left.
    ASSERT_TRUE(platform().deleteFile(stock("french.dat")));
    EXPECT_FALSE(language::createPending(inst, "French", project("C")));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.lan"));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.own"));

    // A change to a language whose file is missing keeps the project's texts.
    writeFile(lan("D"), stockBytes("danish.dat"));
    // Unlike creating a pending file, a failed change clears nothing: the project keeps its Danish
    // texts byte for byte, both for a missing file and for an unknown name.
    EXPECT_FALSE(language::changeLanguage(inst, "French", project("D")));
    EXPECT_FALSE(language::changeLanguage(inst, "Klingon", project("D")));
    EXPECT_EQ(readFile(lan("D")), stockBytes("danish.dat"));
}

// The project already has its .lan file, so the change goes straight into it and no pending file
// is left behind.
TEST_F(LanguageLifecycle, ChangingTheLanguageOfASavedProject) {
    writeFile(lan("Demo"), stockBytes("english.dat"));
    ASSERT_TRUE(language::changeLanguage(inst, "Estonian", project("Demo")));
    EXPECT_EQ(readFile(lan("Demo")), stockBytes("estonian.dat"));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.lan"));
}

// There is no .lan file yet, so the change has to reach temp.lan. The owner must still be Demo
// afterwards, or the move at the first save would be refused and the choice lost.
TEST_F(LanguageLifecycle, ChangingTheLanguageBeforeTheFirstSaveSurvivesTheSave) {
    ASSERT_TRUE(language::createPending(inst, "English", project("Demo")));
    ASSERT_TRUE(language::changeLanguage(inst, "Spanish", project("Demo")));
    EXPECT_EQ(readFile("C:\\Kestrova\\temp.lan"), stockBytes("spanish.dat"));
    ASSERT_TRUE(language::movePendingIntoPlace(inst, project("Demo")));
    EXPECT_EQ(readFile(lan("Demo")), stockBytes("spanish.dat"));
}

// Both files have to go. A later save of the same project then finds nothing to move and returns
// false.
TEST_F(LanguageLifecycle, DiscardRemovesThePendingFile) {
    ASSERT_TRUE(language::createPending(inst, "Italian", project("Demo")));
    language::discardPending(inst);
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.lan"));
    EXPECT_FALSE(exists("C:\\Kestrova\\temp.own"));
    EXPECT_FALSE(language::movePendingIntoPlace(inst, project("Demo")));
}

TEST_F(LanguageLifecycle, ReadingCutsAtTheBuffer) {
    // The lengths are longer than either buffer: 200 against 150 for key 41 and 120 against 100
    // for key 1. One byte is kept for the terminating zero, which leaves 149 and 99. Key 41 stands
    // before key 1, so the reader has to find keys by name and not by position.
    std::string file = "[LANGUAGE]\r\n41=" + std::string(200, 'x') + "\r\n1=" + std::string(120, 'y') + "\r\n";
    writeFile("C:\\Kestrova\\long.lan", file);
    EXPECT_EQ(language::readText("C:\\Kestrova\\long.lan", 41), std::string(149, 'x'));
    EXPECT_EQ(language::readText("C:\\Kestrova\\long.lan", 1), std::string(99, 'y'));
    auto texts = language::readTexts("C:\\Kestrova\\long.lan");
    EXPECT_EQ(texts[40], std::string(99, 'x'));  // the builder's page keeps 99
    // Key 2 is not in the file and comes back empty, without the English text in its place.
    EXPECT_EQ(texts[1], "");
    // A missing file is no error for the list reader: the texts it returns are empty strings.
    for (const auto& t : language::readTexts("C:\\Kestrova\\none.lan")) EXPECT_EQ(t, "");

    // What the welcome page shows with the English file.
    EXPECT_EQ(language::replaceAppName(language::readText(stock("english.dat"), 4), "My App"),
              "The Kestrova will install My App on your computer. To continue, click Next.");
}

}  // namespace kv::test
