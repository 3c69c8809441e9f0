// Our profile store held against the system's own profile functions: every
// case runs through both, and the values read and the bytes left on disk must
// be the same. Where the system departs from our container rules the case
// says why, asserts our rule, and shows what the system did.
#include <vector>

#include "common/profile.h"
#include "win32_fixture.h"

namespace kv::test {

namespace {

// The buffer is 16 bytes longer than the size told to the system and is filled with '#', so a
// write beyond the limit shows. With size 5 it holds 21 bytes, and those at 5 to 20 must still be
// '#'. An overrun comes back as a marker text, which then fails the caller's comparison.
std::string systemRead(const std::string& file, const char* section, const char* key, DWORD size) {
    std::vector<char> buf(size + 16, '#');
    // The default is the empty string, so a missing file, section or key reads the same as an
    // empty value. The cases for missing names therefore expect "".
    DWORD n = GetPrivateProfileStringA(section, key, "", buf.data(), size, file.c_str());
    // The call must stay inside the buffer it was given.
    for (size_t i = size; i < buf.size(); ++i)
        if (buf[i] != '#') return "<wrote past the buffer>";
    // The length must leave out the terminating zero. For size 5, a count of 5 or more becomes 4.
    // The check for size above zero keeps size - 1 from wrapping round to a huge unsigned number.
    if (n >= size && size > 0) n = size - 1;
    return std::string(buf.data(), n);
}

// Makes line ends visible, so that a failed comparison prints on one line and a lone line feed can
// be told from CR LF. Both sides of a comparison go through it.
std::string shown(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

using ProfileConformance = Win32Test;

// One document read every way that matters.
const char kReadFixture[] =
    "; a comment before any section\r\n"
    "[APPINFO]\r\n"
    "1 = My App  \r\n"
    "2=app.exe\r\n"
    "Eq=a=b=c\r\n"
    "Empty=\r\n"
    "  Indented  =  yes\r\n"
    "Tab\t=\tt\t\r\n"
    "Long=0123456789abcdefghij\r\n"
    "Version=\"1.0\"\r\n"
    "Single='x'\r\n"
    "HalfQuote=\"open\r\n"
    "Inner=say \"hi\" now\r\n"
    "Caf\xe9=\xe9t\xe9\r\n"
    "NoEqualsLine\r\n"
    "noequalsline=later\r\n"
    "\r\n"
    "[appinfo2]\r\n"
    "1=other\r\n"
    "[Unclosed\r\n"
    "u=still appinfo2\r\n"
    "[Odd] name ]\r\n"
    "z=3\r\n"
    "[Dup]\r\n"
    "k=first\r\n"
    "k=second\r\n"
    "[DUP]\r\n"
    "k=third\r\n"
    "only=in the second\r\n"
    "[Last]\r\n"
    "end=no line end";

// One read made through both stores. What our store returns must equal expect in each case; the
// difference field decides only how strictly the system's answer is held to ours.
struct ReadCase {
    const char* what;
    const char* section;
    const char* key;
    // Counts the terminating zero, as the system call does: the 20 characters of "Long" need a
    // size of 21, and 20 returns 19 of them.
    DWORD size;
    const char* expect;       // our rule
    const char* difference;   // why the system may answer otherwise, or null
};

// The cases look up names in kReadFixture, so a change there can shift several answers here. The
// size 4 case on "My App" pins the order of two steps: blanks are trimmed first and the cut comes
// after, so the result "My " keeps the blank it now ends with.
const ReadCase kReads[] = {
    {"plain value", "APPINFO", "2", 100, "app.exe", nullptr},
    {"blanks around the value removed", "APPINFO", "1", 100, "My App", nullptr},
    {"section name without regard to case", "appinfo", "1", 100, "My App", nullptr},
    {"key name without regard to case", "APPINFO", "eq", 100, "a=b=c", nullptr},
    {"value is the rest after the first '='", "APPINFO", "Eq", 100, "a=b=c", nullptr},
    {"empty value", "APPINFO", "Empty", 100, "", nullptr},
    {"blanks around the key name", "APPINFO", "Indented", 100, "yes", nullptr},
    {"tabs count as blanks", "APPINFO", "Tab", 100, "t", nullptr},
    {"buffer of n keeps n-1", "APPINFO", "Long", 5, "0123", nullptr},
    {"buffer of exactly the value", "APPINFO", "Long", 20, "0123456789abcdefghi", nullptr},
    {"buffer one larger", "APPINFO", "Long", 21, "0123456789abcdefghij", nullptr},
    {"buffer of 1", "APPINFO", "Long", 1, "", nullptr},
    {"buffer cut after trimming", "APPINFO", "1", 4, "My ", nullptr},
    {"quotes inside a value stay", "APPINFO", "Inner", 100, "say \"hi\" now", nullptr},
    {"one quote stays", "APPINFO", "HalfQuote", 100, "\"open", nullptr},
    {"surrounding double quotes belong to the value", "APPINFO", "Version", 100, "\"1.0\"",
     "the system strips one pair of surrounding quotes on read; our container has no quoting"},
    {"surrounding single quotes belong to the value", "APPINFO", "Single", 100, "'x'",
     "the system strips one pair of surrounding quotes on read; our container has no quoting"},
    {"ANSI bytes pass unchanged", "APPINFO", "Caf\xe9", 100, "\xe9t\xe9", nullptr},
    {"a line without '=' is a key without a value", "APPINFO", "NoEqualsLine", 100, "", nullptr},
    {"missing key", "APPINFO", "3", 100, "", nullptr},
    {"missing section", "NOSUCH", "1", 100, "", nullptr},
    {"sections do not leak into each other", "APPINFO2", "2", 100, "", nullptr},
    {"other section of similar name", "APPINFO2", "1", 100, "other", nullptr},
    {"first of two equal keys", "Dup", "k", 100, "first", nullptr},
    {"a '[' line without ']' is no header", "appinfo2", "u", 100, "still appinfo2", nullptr},
    {"nor does it start a section", "Unclosed", "u", 100, "", nullptr},
    {"a header's name runs to its last ']'", "Odd] name", "z", 100, "3", nullptr},
    {"not to its first", "Odd", "z", 100, "", nullptr},
    {"a repeated section is not searched", "dup", "only", 100, "", nullptr},
    {"last line without a line end", "Last", "end", 100, "no line end", nullptr},
};

}  // namespace

// The file is written once and then only read, so the cases don't depend on their order. A failed
// check names its case through the what text, and the loop goes on to the next one.
TEST_F(ProfileConformance, ReadsMatchTheSystem) {
    const std::string file = path("read.ini");
    writeFile(file, kReadFixture);
    for (const auto& c : kReads) {
        const std::string ours = profile::read(file, c.section, c.key, c.size);
        const std::string sys = systemRead(file, c.section, c.key, c.size);
        // Checked before the system's answer is looked at, so our rule is held even in the cases
        // where the two may differ.
        EXPECT_EQ(ours, c.expect) << c.what;
        if (c.difference) {
            // A known difference is printed and does not fail the test. Where the system happens
            // to agree with us nothing is printed, so the same table serves systems that behave
            // differently.
            if (sys != ours)
                std::printf("[ known    ] %s: system \"%s\", ours \"%s\" (%s)\n", c.what, sys.c_str(),
                            ours.c_str(), c.difference);
        } else {
            // Since ours was already compared with expect, this also ties the system to the
            // expected text.
            EXPECT_EQ(sys, ours) << c.what;
        }
    }
}

// Neither reader may fail or leave a file behind when there is nothing to read. The helper
// readFile gives "<missing>" for an absent file, which tells it from an empty one that a read
// might have created.
TEST_F(ProfileConformance, MissingFileReadsEmpty) {
    const std::string file = path("none.ini");
    EXPECT_EQ(profile::read(file, "APPINFO", "1"), "");
    EXPECT_EQ(systemRead(file, "APPINFO", "1", 100), "");
    EXPECT_EQ(readFile(file), "<missing>");  // reading creates nothing
}

namespace {

// One call to either store. The writes of a case are applied in the order listed, and a later one
// may name the same key again in other case or with blanks around it.
struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// A start state, some writes and the bytes expected after the last of them; the states in between
// are not checked. The two difference fields work separately: the value "\"1.0\"" must give the
// same bytes on disk in both stores and may differ only when read back.
struct WriteCase {
    const char* what;
    // Null and "" are different starts: null leaves the file for the first write to create, while
    // "" puts an empty file there first.
    const char* initial;  // null: no file yet
    std::vector<Write> writes;
    const char* expect;          // the bytes our rules give
    const char* diskDifference;  // why the system may write other bytes, or null
    const char* readDifference;  // why the system may read the keys otherwise, or null
};

// Wine's profile writer parses the whole file and writes it out again from
// its parsed copy; Windows edits the file where the key is. Our rule keeps
// every line a write does not touch byte for byte.
const char kRewritesWholeFile[] =
    "the system rewrites the whole file on every write (blank lines dropped, 'k = v' respaced, "
    "line feeds made CR LF); our store keeps the lines it does not write";

// The table is built on the first call and lives until the program ends, so the reference stays
// valid for callers. In the project case, APPINFO 3 is written after MAINWINDOW exists and still
// lands in the first section, and the later write to "appinfo" replaces the value under APPINFO
// instead of adding a section.
const std::vector<WriteCase>& writeCases() {
    static const std::vector<WriteCase> cases = {
        {"a write creates the file", nullptr, {{"APPINFO", "1", "My App"}},
         "[APPINFO]\r\n1=My App\r\n", nullptr, nullptr},
        {"a project saved from nothing",
         nullptr,
         {{"APPINFO", "1", "My App"},
          {"APPINFO", "2", "app.exe"},
          {"MAINWINDOW", "1", "My App Setup"},
          {"APPINFO", "3", "1.0"},
          {"DIALOG", "0", "1"},
          {"MAINWINDOW", "4", "Green"},
          {"appinfo", "1", "Renamed"},
          {"DIALOG", "10", "0"}},
         "[APPINFO]\r\n1=Renamed\r\n2=app.exe\r\n3=1.0\r\n[MAINWINDOW]\r\n1=My App Setup\r\n4=Green\r\n"
         "[DIALOG]\r\n0=1\r\n10=0\r\n",
         nullptr, nullptr},
        {"replace in place keeps the key's own spelling", "[A]\r\nKey=old\r\nz=1\r\n",
         {{"a", "KEY", "new"}}, "[A]\r\nKey=new\r\nz=1\r\n", nullptr, nullptr},
        {"the first of two equal keys is replaced", "[A]\r\nk=1\r\nk=2\r\n", {{"A", "k", "3"}},
         "[A]\r\nk=3\r\nk=2\r\n", nullptr, nullptr},
        {"new key at the end of its section, before the next", "[A]\r\n1=x\r\n[B]\r\n2=y\r\n",
         {{"A", "3", "z"}}, "[A]\r\n1=x\r\n3=z\r\n[B]\r\n2=y\r\n", nullptr, nullptr},
        {"new section at the end of the file, not set apart", "[A]\r\n1=x\r\n", {{"B", "1", "y"}},
         "[A]\r\n1=x\r\n[B]\r\n1=y\r\n", nullptr, nullptr},
        {"a file without a final line end", "[A]\r\n1=x", {{"A", "2", "y"}, {"C", "3", "w"}},
         "[A]\r\n1=x\r\n2=y\r\n[C]\r\n3=w\r\n", nullptr, nullptr},
        {"an empty file", "", {{"A", "1", "x"}}, "[A]\r\n1=x\r\n", nullptr, nullptr},
        {"a comment before the first section stays first", "; made by hand\r\n", {{"A", "1", "x"}},
         "; made by hand\r\n[A]\r\n1=x\r\n", nullptr, nullptr},
        {"empty value", nullptr, {{"A", "k", ""}}, "[A]\r\nk=\r\n", nullptr, nullptr},
        {"value with '=' inside", nullptr, {{"A", "k", "a=b"}}, "[A]\r\nk=a=b\r\n", nullptr, nullptr},
        {"value with quotes is written as it is", nullptr, {{"A", "k", "\"1.0\""}},
         "[A]\r\nk=\"1.0\"\r\n", nullptr,
         "the system strips one pair of surrounding quotes on read; our container has no quoting"},
        {"leading blanks of a value dropped", nullptr, {{"A", "k", "  v"}}, "[A]\r\nk=v\r\n", nullptr,
         nullptr},
        {"trailing blanks of a value written, trimmed on read", nullptr, {{"A", "k", "v  "}},
         "[A]\r\nk=v  \r\n", nullptr, nullptr},
        {"blanks around names", nullptr, {{" A ", " k ", "v"}}, "[A]\r\nk=v\r\n",
         "the system drops only the leading blanks of a new section or key name and writes "
         "'[A ]' and 'k ='; names are matched trimmed, so we write them trimmed",
         nullptr},
        {"the first of two equal sections takes the key", "[A]\r\n1=x\r\n[B]\r\n[A]\r\n2=y\r\n",
         {{"A", "2", "new"}}, "[A]\r\n1=x\r\n2=new\r\n[B]\r\n[A]\r\n2=y\r\n", nullptr, nullptr},
        {"replacing a spaced line", "[A]\r\nk = old\r\n", {{"A", "k", "new"}}, "[A]\r\nk=new\r\n",
         nullptr, nullptr},
        {"a line without '=' is the key, given its value in place", "[A]\r\nflag\r\nz=1\r\n",
         {{"A", "flag", "1"}}, "[A]\r\nflag=1\r\nz=1\r\n", nullptr, nullptr},
        {"the same value again leaves the file alone", "[A]\r\nk = 1\r\n\r\n[B]\r\nx=2\n",
         {{"A", "k", "1"}}, "[A]\r\nk = 1\r\n\r\n[B]\r\nx=2\n", nullptr, nullptr},
        {"tabs around a value", nullptr, {{"A", "k", "\t v\t"}}, "[A]\r\nk=v\t\r\n", nullptr,
         nullptr},
        {"a '[' line without ']' belongs to the section before", "[A]\r\n1=x\r\n[B\r\n",
         {{"B", "k", "v"}}, "[A]\r\n1=x\r\n[B\r\n[B]\r\nk=v\r\n", nullptr, nullptr},
        {"other lines are kept byte for byte",
         "; comment\r\n[A]\r\nk = v\r\n\r\n[B]\r\nz=1\r\n",
         {{"A", "n", "new"}},
         "; comment\r\n[A]\r\nk = v\r\nn=new\r\n\r\n[B]\r\nz=1\r\n",
         kRewritesWholeFile, nullptr},
        {"a new key goes before the blank lines that end its section",
         "[A]\r\n1=x\r\n\r\n\r\n[B]\r\n2=y\r\n",
         {{"A", "3", "z"}},
         "[A]\r\n1=x\r\n3=z\r\n\r\n\r\n[B]\r\n2=y\r\n",
         kRewritesWholeFile, nullptr},
        {"a new section after a trailing blank line", "[A]\r\n1=x\r\n\r\n", {{"B", "1", "y"}},
         "[A]\r\n1=x\r\n\r\n[B]\r\n1=y\r\n", kRewritesWholeFile, nullptr},
        {"line feeds alone are kept", "[A]\n1=x\n", {{"A", "2", "y"}}, "[A]\n1=x\n2=y\n",
         kRewritesWholeFile, nullptr},
    };
    return cases;
}

}  // namespace

TEST_F(ProfileConformance, WritesLeaveTheSameBytes) {
    int n = 0;
    for (const auto& c : writeCases()) {
        // The number gives each case its own pair of files. Without it a case whose initial is
        // null would find the file of an earlier case instead of none.
        ++n;
        const std::string ours = path("ours" + std::to_string(n) + ".ini");
        const std::string sys = path("sys" + std::to_string(n) + ".ini");
        if (c.initial) {
            writeFile(ours, c.initial);
            writeFile(sys, c.initial);
        }
        // Both stores get the same sequence, each on its own file, so each write builds on what
        // that store itself left before.
        for (const auto& w : c.writes) {
            EXPECT_TRUE(profile::write(ours, w.section, w.key, w.value)) << c.what;
            EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, sys.c_str())) << c.what;
        }
        const std::string oursBytes = readFile(ours), sysBytes = readFile(sys);
        EXPECT_EQ(shown(oursBytes), shown(c.expect)) << c.what;
        if (!c.diskDifference) {
            // With no known difference the system must match our bytes, and through the check
            // above also the expected ones.
            EXPECT_EQ(shown(sysBytes), shown(oursBytes)) << c.what;
        } else if (sysBytes != oursBytes) {
            std::printf("[ known    ] %s: system wrote \"%s\" (%s)\n", c.what, shown(sysBytes).c_str(),
                        c.diskDifference);
        }
        // Whatever each wrote, each reads its own file back to the same values.
        for (const auto& w : c.writes) {
            // The names are used just as they were written, blanks and case included, so " A " and
            // " k " must find the key again. The two answers are compared with each other and not
            // with w.value, because a later write may have replaced it: in the project case
            // APPINFO 1 reads "Renamed", not "My App".
            const std::string o = profile::read(ours, w.section, w.key);
            const std::string s = systemRead(sys, w.section, w.key, 100);
            if (!c.readDifference) {
                EXPECT_EQ(o, s) << c.what << ": " << w.section << "/" << w.key;
            } else if (o != s) {
                std::printf("[ known    ] %s: system reads \"%s\", ours \"%s\" (%s)\n", c.what,
                            s.c_str(), o.c_str(), c.readDifference);
            }
        }
    }
}

}  // namespace kv::test
