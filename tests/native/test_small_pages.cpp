// The pictures of our setup windows and which page row shows which, and the
// update page's rules: the update client's presence among the package's
// files, its node in the application's folder, the patch checksum, and the
// FRESHET section a save writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "builder/pages/pictures.h"
#include "builder/pages/pictures_resource.h"
#include "builder/pages/update_logic.h"
#include "common/profile.h"
#include "tests/native/sandbox_fixture.h"
#include "updater/sha256.h"

namespace kv::pages {
namespace {

// The lookup matches the key exactly: lower-case "welcome", the empty string and QUIT all give 0,
// the no-picture answer. The quit picture is still reachable, but only through the text rows
// tested below.
TEST(Pictures, EachDialogRowShowsItsWizardPage) {
    const struct {
        const char* row;
        int picture;
    } cases[] = {
        {"WELCOME", IDB_PICTURE_WELCOME},         {"LICENSE", IDB_PICTURE_LICENSE},
        {"README", IDB_PICTURE_README},           {"USER", IDB_PICTURE_USER},
        {"DESTINATION", IDB_PICTURE_DESTINATION}, {"SETUP", IDB_PICTURE_SETUP_TYPE},
        {"FOLDER", IDB_PICTURE_PROGRAM_FOLDER},   {"START", IDB_PICTURE_START_COPYING},
        {"PROGRESS", IDB_PICTURE_PROGRESS},       {"COMPLETE", IDB_PICTURE_COMPLETE},
        {"welcome", 0},                           {"", 0},
        {"QUIT", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogRowPicture(c.row), c.picture) << c.row;
}

TEST(Pictures, TextAndMessagesRowsInOrderWithTheirPictures) {
    // Position is the contract here, since textRowPicture takes an index and kTextRowNames is read
    // with the same one. The array is sized by kTextRows, so an expected row too many does not
    // compile and one too few leaves a null name that fails the comparison.
    const struct {
        const char* name;
        int picture;
    } rows[kTextRows] = {
        {"Start Dialog", IDB_PICTURE_START},
        {"Welcome Message", IDB_PICTURE_WELCOME},
        {"License Agreement", IDB_PICTURE_LICENSE},
        {"Readme Information", IDB_PICTURE_README},
        {"User Information", IDB_PICTURE_USER},
        {"Destination Location", IDB_PICTURE_DESTINATION},
        {"Setup Type", IDB_PICTURE_SETUP_TYPE},
        {"Select Program Folder", IDB_PICTURE_PROGRAM_FOLDER},
        {"Start Copying Files", IDB_PICTURE_START_COPYING},
        {"Progress Indicator", IDB_PICTURE_PROGRESS},
        {"Setup Complete", IDB_PICTURE_COMPLETE},
        {"Quit Message Box", IDB_PICTURE_QUIT},
    };
    for (int i = 0; i < kTextRows; ++i) {
        EXPECT_STREQ(kTextRowNames[i], rows[i].name) << i;
        EXPECT_EQ(textRowPicture(i), rows[i].picture) << i;
    }
    // One step outside either end gives 0 instead of a read beyond the table.
    EXPECT_EQ(textRowPicture(-1), 0);
    EXPECT_EQ(textRowPicture(kTextRows), 0);
}

// Reads a little-endian number of up to four bytes by starting at the highest byte and shifting:
// bytes 36 01 give 0x01, then 0x0136, which is 310. The cast stops a byte of 0x80 or more from
// being sign-extended over the bits already gathered. The caller must make sure that at + bytes
// lies within the string.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Every bitmap the builder's pictures.rc compiles in is there, a Windows
// bitmap of at most 256 colours (so it stays small in kestrova.exe) and at
// a size the previews can show; no resource number is used twice.
TEST(Pictures, EveryPictureIsASmallPaletteBitmap) {
    std::ifstream rc(std::string(KV_SOURCE_ROOT) + "/builder/pages/pictures.rc");
    ASSERT_TRUE(rc.good());
    std::set<std::string> ids;
    int pictures = 0;
    for (std::string line; std::getline(rc, line);) {
        std::istringstream words(line);
        std::string id, type, file;
        // Blank lines, comments and other statements have fewer than three words or another second
        // word, so only BITMAP lines are counted.
        if (!(words >> id >> type >> file) || type != "BITMAP") continue;
        // insert reports false in second when the same id was seen on an earlier line.
        EXPECT_TRUE(ids.insert(id).second) << id;
        // The word ended at the first blank, so a path in pictures.rc must contain none, or the
        // last character cut here would not be its closing quote.
        file = file.substr(1, file.size() - 2);  // the quotes
        std::ifstream in(std::string(KV_SOURCE_ROOT) + "/" + file, std::ios::binary);
        const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A bitmap starts with a 14-byte file header and a 40-byte info header. The assertion ends
        // the test for a missing or truncated file, because the reads below index up to byte 29
        // without a check of their own.
        ASSERT_GT(b.size(), 54u) << file;
        EXPECT_EQ(b.substr(0, 2), "BM") << file;
        // The size stored in the header must equal the real one, which catches a file cut short or
        // with bytes added.
        EXPECT_EQ(le(b, 2, 4), b.size()) << file;
        // Width, height and bits per pixel sit at offsets 18, 22 and 28. A top-down bitmap stores
        // a negative height; read as unsigned it becomes huge and fails the 480 limit.
        const std::uint32_t width = le(b, 18, 4), height = le(b, 22, 4), bits = le(b, 28, 2);
        EXPECT_LE(bits, 8u) << file;
        EXPECT_GE(width, 100u) << file;
        EXPECT_LE(width, 640u) << file;
        EXPECT_GE(height, 50u) << file;
        EXPECT_LE(height, 480u) << file;
        // This bound is tighter than the dimensions suggest: an uncompressed 640 by 480 picture at
        // 8 bits needs 307,200 bytes for its pixels alone, while 300 by 200 needs 60,000 and fits.
        EXPECT_LT(b.size(), 64u * 1024) << file;
        ++pictures;
    }
    EXPECT_EQ(pictures, kTextRows + 3);  // the twelve windows and the three styles
}

// The node is the file's place in the package tree: it ends with the file name and a backslash. A
// source of "+" marks a folder break instead of a real file.
project::FileEntry entry(const char* name, const char* node, const char* source = "C:\\src\\x") {
    project::FileEntry e;
    e.name = name;
    e.source = source;
    e.node = node;
    return e;
}

TEST(UpdatePage, TheChoiceIsTheUpdateClientAmongTheFiles) {
    // Only the entry's own name counts, in any letter case and in any folder. A longer name, a
    // folder called freshet.exe above another file, and a folder break with that name do not.
    const struct {
        project::FileEntry e;
        bool uses;
    } cases[] = {
        {entry("freshet.exe", "Program Files\\Acme\\Tally\\freshet.exe\\"), true},
        {entry("FRESHET.EXE", "Program Files\\Acme\\Tally\\bin\\FRESHET.EXE\\"), true},
        {entry("freshet.exe.bak", "Program Files\\Acme\\freshet.exe.bak\\"), false},
        {entry("myfreshet.exe", "Program Files\\Acme\\myfreshet.exe\\"), false},
        {entry("freshet.exe", "Program Files\\freshet.exe\\", "+"), false},  // a folder break
        {entry("tally.exe", "Program Files\\freshet.exe\\tally.exe\\"), false},
    };
    for (const auto& c : cases) {
        project::Files files;
        // An unrelated entry comes first, so the search has to go past the start of the list.
        files.entries.push_back(entry("a.txt", "Program Files\\a.txt\\"));
        files.entries.push_back(c.e);
        EXPECT_EQ(usesFreshet(files), c.uses) << c.e.node;
    }
    EXPECT_FALSE(usesFreshet(project::Files()));
}

// Name and company are fixed because the default application folder is built from them as company,
// then name: Acme\Tally.
project::AppInfo app(const char* destination) {
    project::AppInfo a;
    a.name = "Tally";
    a.company = "Acme";
    a.destination = destination;
    return a;
}

TEST(UpdatePage, TheClientGoesIntoTheApplicationFolder) {
    const struct {
        const char* destination;
        const char* node;
    } cases[] = {
        {"<Program Files>\\Acme\\Tally", "Program Files\\Acme\\Tally\\freshet.exe\\"},
        {"<Program Files>\\Acme\\Tally\\", "Program Files\\Acme\\Tally\\freshet.exe\\"},
        {"<Windows Disk>\\Tools", "Windows Disk\\Tools\\freshet.exe\\"},
        {"<Program Files>", "Program Files\\freshet.exe\\"},
        // No specifier: the default application folder.
        {"", "Program Files\\Acme\\Tally\\freshet.exe\\"},
        {"C:\\Tally", "Program Files\\Acme\\Tally\\freshet.exe\\"},
    };
    // The angle brackets are dropped and a final backslash is not doubled, so both spellings of
    // the Tally folder give one node.
    for (const auto& c : cases) EXPECT_EQ(freshetNode(app(c.destination)), c.node) << c.destination;
}

TEST(UpdatePage, UseAddsTheClientOnceAndDoNotUseRemovesEveryCopy) {
    project::Files files;
    files.entries.push_back(entry("tally.exe", "Program Files\\Acme\\Tally\\tally.exe\\"));
    ASSERT_TRUE(addFreshet(files, "C:\\Kestrova", app("<Program Files>\\Acme\\Tally")));
    ASSERT_EQ(files.entries.size(), 2u);
    EXPECT_EQ(files.entries[1].name, "freshet.exe");
    EXPECT_EQ(files.entries[1].source, "C:\\Kestrova\\freshet.exe");
    EXPECT_EQ(files.entries[1].node, "Program Files\\Acme\\Tally\\freshet.exe\\");
    EXPECT_TRUE(files.heldFile);
    // A second add returns true and leaves the list alone: the result says that the client is
    // present, not that an entry was added.
    EXPECT_TRUE(addFreshet(files, "C:\\Kestrova", app("<Program Files>\\Acme\\Tally")));
    EXPECT_EQ(files.entries.size(), 2u);

    files.entries.push_back(entry("FRESHET.EXE", "Program Files\\Acme\\Tally\\old\\FRESHET.EXE\\"));
    // Removal ignores letter case and folder, so it takes the added entry and the copy under old,
    // and returns how many went.
    EXPECT_EQ(removeFreshet(files), 2);
    ASSERT_EQ(files.entries.size(), 1u);
    EXPECT_EQ(files.entries[0].name, "tally.exe");
    EXPECT_FALSE(usesFreshet(files));
}

TEST(UpdatePage, AFullProjectTakesNoUpdateClient) {
    project::Files files;
    // Filled exactly to the limit, the list has no room for one more, so addFreshet returns false
    // and adds nothing.
    for (int i = 0; i < project::kMaxFiles; ++i) files.entries.push_back(entry("f", "Program Files\\f\\"));
    EXPECT_FALSE(addFreshet(files, "C:\\Kestrova", app("<Program Files>\\Acme\\Tally")));
    EXPECT_FALSE(usesFreshet(files));
}

TEST(UpdatePage, PatchChecksumIsEmptyOrSixtyFourHexDigits) {
    const std::string hex64 = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
    // Outer blanks are ignored and either letter case passes. The last four rows are 63 digits, 65
    // digits, 64 characters with a "g", and 64 characters that begin with a prefix, so both the
    // length and each character matter.
    const struct {
        std::string hash;
        bool valid;
    } cases[] = {
        {"", true},
        {"   ", true},
        {hex64, true},
        {"  " + hex64 + " ", true},
        {hex64.substr(1), false},
        {hex64 + "0", false},
        {hex64.substr(1) + "g", false},
        {"sha256:" + hex64.substr(7), false},
    };
    for (const auto& c : cases) EXPECT_EQ(patchHashValid(c.hash), c.valid) << '"' << c.hash << '"';
}

class UpdatePageFiles : public test::SandboxTest {};

TEST_F(UpdatePageFiles, ChecksumOfAChosenPatchFile) {
    writeFile("C:\\patch.exe", "abc");
    std::string hash;
    ASSERT_TRUE(patchHashOf("C:\\patch.exe", hash));
    // This is the published SHA-256 test value for "abc", in the lower case that patchHashOf
    // writes.
    EXPECT_EQ(hash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(patchHashValid(hash));
    EXPECT_FALSE(patchHashOf("C:\\missing.exe", hash));
}

// The save writes what the update page holds, where the update client reads
// it; a project that never had update settings gets no section.
TEST_F(UpdatePageFiles, SaveWritesFreshetOnlyWhenTheProjectHasUpdateSettings) {
    project::Project p;
    ASSERT_TRUE(project::saveProject("C:\\plain.psi", p));
    EXPECT_EQ(readFile("C:\\plain.psi").find("[FRESHET]"), std::string::npos);

    p.freshet.versionUrl = "http://example.com/version.txt";
    p.freshet.patchUrl = "http://example.com/patch.exe";
    p.freshet.patchHash = Sha256::hex("abc");
    ASSERT_TRUE(project::saveProject("C:\\update.psi", p));
    profile::Document d;
    ASSERT_TRUE(d.load("C:\\update.psi"));
    project::Freshet back;
    project::loadFreshet(d, back);
    EXPECT_EQ(back.versionUrl, p.freshet.versionUrl);
    EXPECT_EQ(back.patchUrl, p.freshet.patchUrl);
    EXPECT_EQ(back.patchHash, p.freshet.patchHash);

    // Emptied boxes are written empty, not left as they were.
    p.freshet = project::Freshet();
    // The same path is saved again because its file already holds the section; leaving out empty
    // settings at this point would keep the old addresses and checksum.
    ASSERT_TRUE(project::saveProject("C:\\update.psi", p));
    ASSERT_TRUE(d.load("C:\\update.psi"));
    // back still holds the earlier values, so the empty results also show that loadFreshet
    // overwrites what it is given.
    project::loadFreshet(d, back);
    EXPECT_EQ(back.versionUrl, "");
    EXPECT_EQ(back.patchHash, "");
}

}  // namespace
}  // namespace kv::pages
