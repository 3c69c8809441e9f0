#include "common/profile.h"
#include "sandbox_fixture.h"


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

TEST_F(ProfileTest, FailedSaveLeavesTheFileAsItWas) {
    writeFile("C:\\keep.ini", "[A]\r\n1=old\r\n");
    // A folder where the new copy would be written makes the save fail even for root.
    ASSERT_TRUE(platform().createFolder("C:\\keep.ini.kvnew"));
    EXPECT_FALSE(profile::write("C:\\keep.ini", "A", "1", "new"));
    EXPECT_EQ(readFile("C:\\keep.ini"), "[A]\r\n1=old\r\n");
}

}  // namespace kv::test
