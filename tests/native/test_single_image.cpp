// The single-image archive against the sandbox: the exact file layout, the
// result codes, extraction order, and directories that lie about the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "builder/package/single_image.h"
#include "sfxstub/stub_resource.h"
#include "tests/native/sandbox_fixture.h"

namespace kv::sfx {
namespace {

// The integers of the image end are 32-bit and little-endian, composed here by shifts so that the
// host's byte order plays no part: 9 gives the bytes 09 00 00 00, and 0x7ffffff0 gives f0 ff ff
// 7f.
std::string u32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

// One directory entry as a test wants it written, true or not. Offset and size are unsigned, so
// values with the top bit set, such as 0x80000004, can be given as they are.
struct RawEntry {
    uint32_t offset;
    uint32_t size;
    std::string name;
    // 64 bits wide so that -1 stays apart from every 32-bit length a test may want to write.
    int64_t nameLength = -1;  // -1: the name's own length
};

// An image end composed by hand, so the reader is tested against the
// layout itself rather than against our writer.
std::string rawDirectory(const std::vector<RawEntry>& entries, int64_t count = -1) {
    // An entry is offset, size, name, then the name's length. The length stands behind the name,
    // and the count behind the entries, so the directory can be walked backwards from the marker.
    // {4, 5, "a.txt"} takes 4 + 4 + 5 + 4 = 17 bytes, and with the count and the 10-byte marker
    // the whole directory is 31 bytes long.
    std::string s;
    for (const RawEntry& e : entries) {
        s += u32(e.offset) + u32(e.size) + e.name;
        s += u32(e.nameLength < 0 ? static_cast<uint32_t>(e.name.size())
                                  : static_cast<uint32_t>(e.nameLength));
    }
    // A negative count means the true number of entries. 0xffffffff arrives in the 64-bit
    // parameter as 4294967295, not as -1, and so is written as given.
    s += u32(count < 0 ? static_cast<uint32_t>(entries.size()) : static_cast<uint32_t>(count));
    return s + "!KVEL_SFX!";
}

// Collects the names the archive reports through its callback, in the order of the calls, so that
// tests can compare the order of writing with that of extraction.
struct Extracted {
    std::vector<std::string> names;
};

// The callback handed to writeImage and extractImage. The arg passed along with it must point to
// an Extracted, since the cast can't check that.
void remember(const Record& r, void* arg) { static_cast<Extracted*>(arg)->names.push_back(r.name); }

class SingleImageTest : public test::SandboxTest {
protected:
    void SetUp() override {
        // The base set-up comes first: the folders below are created on the platform it prepares.
        // A failed ASSERT here keeps the test body from running.
        SandboxTest::SetUp();
        ASSERT_TRUE(platform().createFolder("C:\\src"));
        ASSERT_TRUE(platform().createFolder("C:\\out"));
        ASSERT_TRUE(platform().createFolder("C:\\dest"));
        image_ = std::make_unique<SingleImage>();
    }
    // The file must exist before addFile, which refuses a missing one. The record keeps the source
    // path and the size; the bytes are read later by writeImage, so a test can change or delete
    // the source in between.
    void add(const std::string& path, const std::string& bytes) {
        writeFile(path, bytes);
        ASSERT_TRUE(image_->addFile(path.c_str())) << path;
    }
    std::vector<std::string> destFiles() {
        std::vector<DirEntry> list;
        platform().listFolder("C:\\dest", list);
        std::vector<std::string> names;
        for (const DirEntry& e : list) names.push_back(e.name);
        return names;
    }
    std::unique_ptr<SingleImage> image_;  // 130 KB of records: not on the stack
    const std::string stub_ = "MZ-stub-bytes";
    // Points into stub_ without copying it, so the result holds only as long as the fixture does.
    StubBytes stubBytes() const { return StubBytes{stub_.data(), static_cast<uint32_t>(stub_.size())}; }
};

// The expected file is put together by hand: a 13-byte stub, 5 bytes of data, then a 35-byte
// directory, 53 bytes in all. Data offsets count from the start of the file, so the first record's
// offset is the stub's length, 13.
TEST_F(SingleImageTest, OneFileImageIsLaidOutByteForByte) {
    add("C:\\src\\setup.exe", "12345");
    const StubBytes stub = stubBytes();
    ASSERT_EQ(image_->writeImage(&stub, "C:\\out\\one.exe", nullptr, nullptr), kSuccess);

    const std::string expected = stub_ + "12345" + u32(static_cast<uint32_t>(stub_.size())) + u32(5) +
                                 "setup.exe" + u32(9) + u32(1) + "!KVEL_SFX!";
    EXPECT_EQ(readFile("C:\\out\\one.exe"), expected);

    SingleImage back;
    ASSERT_EQ(back.readDirectory("C:\\out\\one.exe"), kSuccess);
    ASSERT_EQ(back.count(), 1);
    EXPECT_STREQ(back.record(0).name, "setup.exe");
    EXPECT_EQ(back.record(0).size, 5);
    EXPECT_EQ(back.record(0).offset, static_cast<int32_t>(stub_.size()));
    // The directory length takes in everything behind the data: offset, size, name, name length,
    // count and marker, here 35 bytes.
    EXPECT_EQ(back.directoryLength(), 4 + 4 + 9 + 4 + 4 + 10);
}

TEST_F(SingleImageTest, RoundTripExtractsInReverseOrderAndReplacesFiles) {
    std::string big(100000, '\0');
    // 7 * i alone would repeat every 256 bytes. The i / 251 term shifts the pattern from block to
    // block, so a block copied twice or to the wrong place shows up in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    add("C:\\src\\data.tag", "[APPINFO]\r\nName=x\r\n");
    add("C:\\src\\empty.txt", "");
    add("C:\\src\\file1.CAB", big);
    // The same name twice: the first record is written last and wins.
    ASSERT_TRUE(platform().createFolder("C:\\src\\other"));
    add("C:\\src\\other\\data.tag", "second");
    // An existing longer file of the same name is replaced, not overlaid.
    writeFile("C:\\dest\\empty.txt", "old content that must go");

    Extracted written;
    const StubBytes stub = stubBytes();
    ASSERT_EQ(image_->writeImage(&stub, "C:\\out\\pkg.exe", remember, &written), kSuccess);
    // Writing reports the records in the order they were added; extraction below reports them last
    // to first. Both lists begin and end with data.tag because that name was added first and last.
    EXPECT_EQ(written.names, (std::vector<std::string>{"data.tag", "empty.txt", "file1.CAB", "data.tag"}));

    SingleImage reader;
    Extracted extracted;
    ASSERT_EQ(reader.extractImage("C:\\out\\pkg.exe", "C:\\dest", remember, &extracted), kSuccess);
    EXPECT_EQ(extracted.names,
              (std::vector<std::string>{"data.tag", "file1.CAB", "empty.txt", "data.tag"}));
    EXPECT_EQ(readFile("C:\\dest\\data.tag"), "[APPINFO]\r\nName=x\r\n");
    EXPECT_EQ(readFile("C:\\dest\\empty.txt"), "");
    EXPECT_EQ(readFile("C:\\dest\\file1.CAB"), big);
    ASSERT_EQ(reader.count(), 4);
    EXPECT_EQ(reader.record(1).size, 0);
    // file1.CAB follows the 19 bytes of the first data.tag and the empty file, which takes no
    // room: 13 + 19 = 32.
    EXPECT_EQ(reader.record(2).offset, static_cast<int32_t>(stub_.size() + 19));
}

TEST_F(SingleImageTest, ExtractAllReadsTheRunningProgramsOwnFile) {
    add("C:\\src\\setup.exe", "engine");
    const StubBytes stub = stubBytes();
    ASSERT_EQ(image_->writeImage(&stub, "C:\\out\\self.exe", nullptr, nullptr), kSuccess);
    // extractAll is given no image path and asks for the running program's file name, so the
    // sandbox has to name the image first.
    sandbox().setModuleFileName("C:\\out\\self.exe");
    SingleImage reader;
    EXPECT_EQ(reader.extractAll("C:\\dest\\", nullptr, nullptr), kSuccess);
    EXPECT_EQ(readFile("C:\\dest\\setup.exe"), "engine");
}

TEST_F(SingleImageTest, DestinationWithoutTrailingBackslashGetsOne) {
    add("C:\\src\\setup.exe", "engine");
    const StubBytes stub = stubBytes();
    ASSERT_EQ(image_->writeImage(&stub, "C:\\out\\p.exe", nullptr, nullptr), kSuccess);
    SingleImage reader;
    ASSERT_EQ(reader.extractImage("C:\\out\\p.exe", "C:\\dest", nullptr, nullptr), kSuccess);
    EXPECT_EQ(readFile("C:\\dest\\setup.exe"), "engine");
    // This is where the file would land if folder and name were joined without a separator.
    EXPECT_FALSE(platform().fileExists("C:\\destsetup.exe"));
    // A destination that already ends in a backslash is taken as well; here it is also the folder
    // that holds the image.
    ASSERT_EQ(reader.extractImage("C:\\out\\p.exe", "C:\\out\\", nullptr, nullptr), kSuccess);
    EXPECT_EQ(readFile("C:\\out\\setup.exe"), "engine");
}

TEST_F(SingleImageTest, The257thFileIsRefused) {
    // Each file holds its own index as text, so a record paired with another file's data would be
    // noticed: f200.txt must come back as "200".
    for (int i = 0; i < kMaxRecords; ++i) add("C:\\src\\f" + std::to_string(i) + ".txt", std::to_string(i));
    writeFile("C:\\src\\last.txt", "x");
    // The refusal must leave the full list as it was. The image written afterwards has to hold the
    // first 256 files and no trace of last.txt.
    EXPECT_FALSE(image_->addFile("C:\\src\\last.txt"));
    EXPECT_EQ(image_->count(), kMaxRecords);

    const StubBytes stub = stubBytes();
    ASSERT_EQ(image_->writeImage(&stub, "C:\\out\\full.exe", nullptr, nullptr), kSuccess);
    SingleImage reader;
    ASSERT_EQ(reader.extractImage("C:\\out\\full.exe", "C:\\dest", nullptr, nullptr), kSuccess);
    ASSERT_EQ(reader.count(), kMaxRecords);
    EXPECT_STREQ(reader.record(0).name, "f0.txt");
    EXPECT_STREQ(reader.record(255).name, "f255.txt");
    EXPECT_EQ(readFile("C:\\dest\\f200.txt"), "200");
    EXPECT_FALSE(platform().fileExists("C:\\dest\\last.txt"));
}

// Both the backslash and the slash count as separators. The record's name is the last part alone,
// while sourcePath keeps the path as it was given.
TEST_F(SingleImageTest, AddFileTakesTheNameAfterTheLastSeparator) {
    writeFile("C:\\src\\a.txt", "a");
    ASSERT_TRUE(image_->addFile("C:\\src\\a.txt"));
    const std::string host = root_ + "/C/src/host.bin";  // a Linux path, as kestrova-build gets them
    writeFile(host, "h");
    ASSERT_TRUE(image_->addFile(host.c_str()));
    EXPECT_STREQ(image_->record(0).name, "a.txt");
    EXPECT_STREQ(image_->record(0).sourcePath, "C:\\src\\a.txt");
    EXPECT_STREQ(image_->record(1).name, "host.bin");

    EXPECT_FALSE(image_->addFile("C:\\src\\missing.txt"));
    EXPECT_FALSE(image_->addFile("C:\\src"));     // a folder
    EXPECT_FALSE(image_->addFile("C:\\src\\"));   // no name
    EXPECT_FALSE(image_->addFile(""));
    const std::string longPath = "C:\\src\\" + std::string(260, 'n');
    EXPECT_FALSE(image_->addFile(longPath.c_str()));
    // None of the refused paths may leave a half-filled record behind, so the count is still that
    // of the two good files.
    EXPECT_EQ(image_->count(), 2);
}

// The checks come in a fixed order: records, then stub, then the output file. A failed write keeps
// the records, which is why one added file serves all the later calls.
TEST_F(SingleImageTest, WriteFailuresGiveTheirCodes) {
    const StubBytes stub = stubBytes();
    // No records outranks a missing stub.
    EXPECT_EQ(image_->writeImage(nullptr, "C:\\out\\x.exe", nullptr, nullptr), kNoFiles);
    EXPECT_EQ(image_->writeImage(&stub, "C:\\out\\x.exe", nullptr, nullptr), kNoFiles);

    add("C:\\src\\a.txt", "abc");
    EXPECT_EQ(image_->writeImage(nullptr, "C:\\out\\x.exe", nullptr, nullptr), kNoStub);
    // The missing stub is noticed before the output is created, so no empty file is left.
    EXPECT_FALSE(platform().fileExists("C:\\out\\x.exe"));
    EXPECT_EQ(image_->writeImage(&stub, "C:\\nofolder\\x.exe", nullptr, nullptr), kWriteFailed);

    // A source that shrank since it was added: a read error while copying.
    writeFile("C:\\src\\a.txt", "a");
    // The record still says 3 bytes, but the source now yields 1. Copying must not settle for less
    // than the recorded size, because the directory would then describe data that isn't there.
    EXPECT_EQ(image_->writeImage(&stub, "C:\\out\\short.exe", nullptr, nullptr), kWriteFailed);

    // A source that disappeared; the truncated image stays behind.
    ASSERT_TRUE(platform().deleteFile("C:\\src\\a.txt"));
    EXPECT_EQ(image_->writeImage(&stub, "C:\\out\\gone.exe", nullptr, nullptr), kOpenFailed);
    // The stub is written before the first source is opened, so exactly the stub is in the file
    // when that open fails.
    EXPECT_EQ(readFile("C:\\out\\gone.exe"), stub_);
}

// Damaged and hostile image ends: each gives its result code, leaves no
// records, and extraction writes nothing.
struct BadImage {
    const char* what;
    std::string bytes;
    // What readDirectory must return. The result expected of extraction is derived from it in the
    // test.
    int readResult;
};

// The parameter is an index into badImages(), so the table can be an ordinary function built when
// a test needs it.
class BadImageTest : public SingleImageTest, public ::testing::WithParamInterface<int> {};

std::vector<BadImage> badImages() {
    const std::string data = "STUB" + std::string("hello");  // "hello" at offset 4
    // The data ends at byte 9, so offset 4 with size 5 just fits and size 6 reaches into the
    // directory. The cut at 30 drops the last of 31 bytes. For count 257 the 3900 filler bytes
    // exceed the 257 * 13 = 3341 that the shortest entries would need, so file length alone
    // doesn't rule the count out. 0x7ffffffc twice adds up to 0xfffffff8, which is -8 as a signed
    // 32-bit number and would slip under a plain end-of-file comparison. The length given with
    // "a\0b" keeps its terminator.
    return {
        {"empty file", "", kNoMarker},
        {"no marker", data + "just some bytes at the end", kNoMarker},
        {"marker alone", "!KVEL_SFX!", kNoMarker},
        {"marker cut by one byte", data + rawDirectory({{4, 5, "a.txt"}}).substr(0, 30), kNoMarker},
        {"count 0", data + rawDirectory({}), kNoFiles},
        {"count 257", data + std::string(300 * 13, 'x') + rawDirectory({}, 257), kNoMarker},
        {"count larger than the entries", data + rawDirectory({{4, 5, "a.txt"}}, 2), kNoMarker},
        {"count 0xffffffff", data + rawDirectory({{4, 5, "a.txt"}}, 0xffffffff), kNoMarker},
        {"name length 0", data + rawDirectory({{4, 5, "", 0}}), kNoMarker},
        {"name length 260", data + std::string(300, 'n') + rawDirectory({{4, 5, "a.txt", 260}}), kNoMarker},
        {"name length beyond the file", data + rawDirectory({{4, 5, "a.txt", 0x7ffffff0}}), kNoMarker},
        {"name with a terminator inside", data + rawDirectory({{4, 5, std::string("a\0b", 3)}}), kNoMarker},
        {"data running into the directory", data + rawDirectory({{4, 6, "a.txt"}}), kNoMarker},
        {"offset past the file", data + rawDirectory({{0x7fffff00, 5, "a.txt"}}), kNoMarker},
        {"offset with the sign bit", data + rawDirectory({{0x80000004u, 5, "a.txt"}}), kNoMarker},
        {"size 0xffffffff", data + rawDirectory({{4, 0xffffffffu, "a.txt"}}), kNoMarker},
        {"offset plus size wraps", data + rawDirectory({{0x7ffffffcu, 0x7ffffffcu, "a.txt"}}), kNoMarker},
        // Names that are paths: the directory reads, extraction refuses.
        {"parent folder name", data + rawDirectory({{4, 5, "..\\evil.txt"}}), kSuccess},
        {"slash in name", data + rawDirectory({{4, 5, "sub/evil.txt"}}), kSuccess},
        {"absolute name", data + rawDirectory({{4, 5, "C:\\evil.txt"}}), kSuccess},
        {"stream name", data + rawDirectory({{4, 5, "a.txt:ads"}}), kSuccess},
        {"name ..", data + rawDirectory({{4, 5, ".."}}), kSuccess},
        {"name .", data + rawDirectory({{4, 5, "."}}), kSuccess},
        {"one bad name among good ones",
         data + rawDirectory({{4, 2, "good1.txt"}, {6, 3, "..\\..\\evil.txt"}, {4, 5, "good2.txt"}}),
         kSuccess},
    };
}

TEST_P(BadImageTest, GivesAResultCodeAndWritesNothing) {
    // Copied, not bound by reference: the vector is a temporary and is gone at the end of this
    // statement.
    const BadImage bad = badImages()[GetParam()];
    SCOPED_TRACE(bad.what);
    writeFile("C:\\out\\bad.exe", bad.bytes);

    SingleImage reader;
    EXPECT_EQ(reader.readDirectory("C:\\out\\bad.exe"), bad.readResult);
    if (bad.readResult != kSuccess) {
        // Entries read before the fault was found must not stay in the list either.
        EXPECT_EQ(reader.count(), 0);
        EXPECT_EQ(reader.directoryLength(), 0);
    }
    // An unreadable directory passes its own code through extraction. A directory that reads but
    // holds a path as a name ends in kWriteFailed.
    const int expectedExtract = bad.readResult == kSuccess ? kWriteFailed : bad.readResult;
    EXPECT_EQ(reader.extractImage("C:\\out\\bad.exe", "C:\\dest\\", nullptr, nullptr), expectedExtract);
    // With one bad name among good ones, good2.txt is the last record and so the first in
    // extraction order, yet even that file must not be left here.
    EXPECT_TRUE(destFiles().empty());
    // Joined to C:\dest\, the name ..\evil.txt would end up here, outside the destination; so
    // would the absolute name.
    EXPECT_FALSE(platform().fileExists("C:\\evil.txt"));
    EXPECT_FALSE(platform().fileExists("C:\\out\\evil.txt"));
    EXPECT_FALSE(platform().fileExists("C:\\dest\\a.txt"));
}

// The range excludes its end and follows the table's size, so a new row gets its test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Table, BadImageTest,
                         ::testing::Range(0, static_cast<int>(badImages().size())));

TEST_F(SingleImageTest, MissingImageIs1000) {
    SingleImage reader;
    EXPECT_EQ(reader.readDirectory("C:\\out\\none.exe"), kOpenImageFailed);
    EXPECT_EQ(reader.extractImage("C:\\out\\none.exe", "C:\\dest", nullptr, nullptr), kOpenImageFailed);
}

TEST_F(SingleImageTest, ReadingClearsTheRecordsOfAnEarlierImage) {
    add("C:\\src\\a.txt", "abc");
    const StubBytes stub = stubBytes();
    ASSERT_EQ(image_->writeImage(&stub, "C:\\out\\a.exe", nullptr, nullptr), kSuccess);
    // The object that wrote the image now reads it, so the records from addFile are replaced as
    // well. The failed read that follows must empty the list, not leave a.txt standing.
    ASSERT_EQ(image_->readDirectory("C:\\out\\a.exe"), kSuccess);
    writeFile("C:\\out\\plain.bin", "no image here");
    EXPECT_EQ(image_->readDirectory("C:\\out\\plain.bin"), kNoMarker);
    EXPECT_EQ(image_->count(), 0);
}

bool haveTools() {
    // The shell returns 0 only if both programs are found. Without them the signing test is
    // skipped, not failed.
    return std::system("command -v osslsigncode >/dev/null 2>&1 && command -v openssl >/dev/null 2>&1") == 0;
}

// Signing appends a certificate table behind the marker; the reader finds the
// directory before it. The stub is the real one the native builder carries.
TEST_F(SingleImageTest, SignedImageStaysReadable) {
    // Filled in by loadStubResource. Signing needs a real PE program, so the fixture's short text
    // stub won't do here.
    StubBytes stub{nullptr, 0};
    if (!loadStubResource(kStubResourceId, stub)) GTEST_SKIP() << "this build carries no stub";
    if (!haveTools()) GTEST_SKIP() << "osslsigncode or openssl missing";
    ASSERT_EQ(std::string(static_cast<const char*>(stub.data), 2), "MZ");

    // A length that leaves the file off an 8-byte boundary, so signing pads.
    add("C:\\src\\setup.exe", "engine bytes");
    add("C:\\src\\data.tag", "[APPINFO]\r\n");
    ASSERT_EQ(writeImageWithStub(*image_, kStubResourceId, "C:\\out\\app.exe", nullptr, nullptr),
              kSuccess);
    const std::string unsignedImage = readFile("C:\\out\\app.exe");
    // Guards the test's own premise: if a new stub size made the image a multiple of 8, no padding
    // would lie between marker and certificate table, and that case would go untested.
    ASSERT_NE(unsignedImage.size() % 8, 0u);

    const std::string dir = root_ + "/C/out";
    // The commands are chained with &&, so one failing step makes the whole call return non-zero.
    // They run in the host folder behind C:\out, and the self-signed certificate also serves as
    // the CA file for the check.
    const std::string sh =
        "cd '" + dir + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 "
        "-subj /CN=kestrova-test >/dev/null 2>&1 && "
        "osslsigncode sign -certs cert.pem -key key.pem -h sha256 -in app.exe -out signed.exe "
        ">/dev/null 2>&1 && "
        "osslsigncode verify -CAfile cert.pem -in signed.exe >/dev/null 2>&1";
    ASSERT_EQ(std::system(sh.c_str()), 0) << "signing or verifying failed";
    const std::string signedImage = readFile("C:\\out\\signed.exe");
    // Shows that a certificate table really was added; otherwise the extraction below would only
    // repeat the unsigned case.
    ASSERT_GT(signedImage.size(), unsignedImage.size() + 100);

    SingleImage reader;
    ASSERT_EQ(reader.extractImage("C:\\out\\signed.exe", "C:\\dest", nullptr, nullptr), kSuccess);
    ASSERT_EQ(reader.count(), 2);
    // Each entry has 12 fixed bytes (offset, size, name length) plus its name: 21 + 20, then 4 for
    // the count and 10 for the marker, 55 in all. Padding and certificate table are not counted.
    EXPECT_EQ(reader.directoryLength(), (12 + 9) + (12 + 8) + 4 + 10);
    EXPECT_EQ(readFile("C:\\dest\\setup.exe"), "engine bytes");
    EXPECT_EQ(readFile("C:\\dest\\data.tag"), "[APPINFO]\r\n");

    // Bytes after the certificate table: the table no longer ends the file,
    // so the file's own end is taken, and it holds no marker.
    writeFile("C:\\out\\tampered.exe", signedImage + "trailing");
    EXPECT_EQ(reader.readDirectory("C:\\out\\tampered.exe"), kNoMarker);
    // The unsigned image with the real PE stub reads too.
    EXPECT_EQ(reader.readDirectory("C:\\out\\app.exe"), kSuccess);
}

}  // namespace
}  // namespace kv::sfx
