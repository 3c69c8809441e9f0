#include "common/profile.h"
#include "sandbox_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>


namespace kv::test {

using ProfileTest = SandboxTest;

TEST_F(ProfileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(profile::read("C:\\none.ini", "A", "1"), "");
    writeFile("C:\\p.ini", "[A]\r\n1=x\r\n");
    EXPECT_EQ(profile::read("C:\\p.ini", "B", "1"), "");
    EXPECT_EQ(profile::read("C:\\p.ini", "A", "2"), "");
    EXPECT_EQ(profile::read("C:\\p.ini", "A", "1"), "x");
}

TEST_F(ProfileTest, ReadRules) {
    writeFile("C:\\p.ini",
              "[APPINFO]\r\n1 = My App  \r\nVersion=\"1.0\"\r\nEq=a=b\r\n[appinfo2]\r\n1=other\r\n");
    struct Case {
        const char* section;
        const char* key;
        size_t size;
        const char* expect;
    } cases[] = {
        {"APPINFO", "1", 100, "My App"},      // blanks around the value trimmed
        {"appinfo", "1", 100, "My App"},      // section names without regard to case
        {"APPINFO", "version", 100, "\"1.0\""},  // no quoting: quotes belong to the value
        {"APPINFO", "Eq", 100, "a=b"},        // value is the rest after the first '='
        {"APPINFO", "1", 3, "My"},            // a buffer of n keeps n-1
        {"APPINFO", "1", 1, ""},
        {"APPINFO2", "1", 100, "other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::read("C:\\p.ini", c.section, c.key, c.size), c.expect)
            << c.section << "/" << c.key << "/" << c.size;
}

TEST_F(ProfileTest, WritesInPlaceAppendKeysAndSections) {
    ASSERT_TRUE(profile::write("C:\\w.ini", "A", "1", "one"));  // creates the file
    EXPECT_EQ(readFile("C:\\w.ini"), "[A]\r\n1=one\r\n");
    ASSERT_TRUE(profile::write("C:\\w.ini", "B", "x", "ex"));   // new section at the end
    ASSERT_TRUE(profile::write("C:\\w.ini", "a", "2", "two"));  // new key at the end of its section
    ASSERT_TRUE(profile::write("C:\\w.ini", "A", "1", "uno"));  // replaced in place
    EXPECT_EQ(readFile("C:\\w.ini"), "[A]\r\n1=uno\r\n2=two\r\n[B]\r\nx=ex\r\n");
}

TEST_F(ProfileTest, KeepsOtherLinesAndBlankSeparators) {
    writeFile("C:\\k.ini", "; comment\r\n[A]\r\nk = v\r\n\r\n[B]\r\nz=1");
    ASSERT_TRUE(profile::write("C:\\k.ini", "A", "n", "new"));
    ASSERT_TRUE(profile::write("C:\\k.ini", "B", "y", "2"));
    EXPECT_EQ(readFile("C:\\k.ini"), "; comment\r\n[A]\r\nk = v\r\nn=new\r\n\r\n[B]\r\nz=1\r\ny=2\r\n");
}

TEST_F(ProfileTest, FailedSaveLeavesTheFileAsItWasAndNoCopyBehind) {
    ASSERT_TRUE(platform().createFolder("C:\\keep"));
    writeFile("C:\\keep\\keep.ini", "[A]\r\n1=old\r\n");
    RenameRefusingSandbox refusing(root_);
    setPlatform(&refusing);
    EXPECT_FALSE(profile::write("C:\\keep\\keep.ini", "A", "1", "new"));
    std::vector<DirEntry> left;
    ASSERT_TRUE(platform().listFolder("C:\\keep", left));
    setPlatform(sandbox_.get());
    EXPECT_EQ(readFile("C:\\keep\\keep.ini"), "[A]\r\n1=old\r\n");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "keep.ini");
}

// The new copy has a name of its own: a file that happens to carry the name
// a fixed scheme would pick survives the save.
TEST_F(ProfileTest, SaveLeavesFilesBesideItAlone) {
    writeFile("C:\\keep.ini", "[A]\r\n1=old\r\n");
    writeFile("C:\\keep.ini.kvnew", "mine");
    writeFile("C:\\kv0001.tmp", "mine too");
    ASSERT_TRUE(profile::write("C:\\keep.ini", "A", "1", "new"));
    EXPECT_EQ(readFile("C:\\keep.ini"), "[A]\r\n1=new\r\n");
    EXPECT_EQ(readFile("C:\\keep.ini.kvnew"), "mine");
    EXPECT_EQ(readFile("C:\\kv0001.tmp"), "mine too");
}

// A file that exists but cannot be read is not replaced by the one key a
// write would put into an empty document. Permissions do not stop root, so
// the write runs in a child process as an ordinary user when the tests run
// as root.
TEST_F(ProfileTest, WriteRefusesAFileItCannotRead) {
    const std::string folder = root_ + "/locked";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);  // mkdir is cut by the umask
    const std::string file = folder + "/win.ini";
    writeFile(file, "[fonts]\r\nkeep=1\r\n");
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);  // write only

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        const bool wrote = profile::write(file, "Mail", "MAPI", "1");
        profile::Document d;
        const bool loaded = d.loadForUpdate(file);
        ::_exit(wrote ? 1 : loaded ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: the unreadable file loaded, 3: no user";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(readFile(file), "[fonts]\r\nkeep=1\r\n");
}

TEST_F(ProfileTest, AMissingFileIsCreatedAndAFolderOfThatNameIsNotAFile) {
    profile::Document d;
    EXPECT_TRUE(d.loadForUpdate("C:\\new.ini"));
    ASSERT_TRUE(platform().createFolder("C:\\dir.ini"));
    EXPECT_FALSE(profile::write("C:\\dir.ini", "A", "1", "x"));
    EXPECT_TRUE(platform().folderExists("C:\\dir.ini"));
}

// Points where the system's profile functions settled what the container
// rules leave open (the Windows-side conformance table holds the rest).
TEST_F(ProfileTest, LinesAsTheSystemReadsAndWritesThem) {
    struct Case {
        const char* initial;
        const char* section;
        const char* key;
        const char* value;
        const char* expect;
    } cases[] = {
        // trailing blanks of a value are written; leading ones are not
        {"", "A", "k", "  v  ", "[A]\r\nk=v  \r\n"},
        // the same value again leaves the line as it was
        {"[A]\r\nk = v\r\n", "A", "k", "v", "[A]\r\nk = v\r\n"},
        // a line without '=' is the key, without a value
        {"[A]\r\nflag\r\nz=1\r\n", "A", "flag", "1", "[A]\r\nflag=1\r\nz=1\r\n"},
        // a '[' line without ']' is no header
        {"[A]\r\n[B\r\n", "B", "k", "v", "[A]\r\n[B\r\n[B]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        writeFile("C:\\s.ini", c.initial);
        ASSERT_TRUE(profile::write("C:\\s.ini", c.section, c.key, c.value));
        EXPECT_EQ(readFile("C:\\s.ini"), c.expect) << c.initial;
    }
    writeFile("C:\\h.ini", "[A]\r\nflag\r\nflag=1\r\n[Odd] name ]\r\nz=3\r\n");
    EXPECT_EQ(profile::read("C:\\h.ini", "A", "flag"), "");  // the first line of the key wins
    EXPECT_EQ(profile::read("C:\\h.ini", "Odd] name", "z"), "3");  // up to the last ']'
    EXPECT_EQ(profile::read("C:\\h.ini", "Odd", "z"), "");
}

}  // namespace kv::test
