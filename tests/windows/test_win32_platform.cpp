// The win32 backend against the real system: each operation is checked
// through the system's own API or by its effect on disk and in the registry.
#include <objbase.h>
#include <intshcut.h>
#include <shlobj.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cctype>

#include "win32_fixture.h"

namespace kv::test {

namespace {

// For comparing paths, since Windows ignores case in them and may return another spelling than the
// one passed in. The cast to unsigned char is needed because tolower is undefined for negative
// values, which bytes above 0x7F are where char is signed.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Removes a key with everything below it, children first, because RegDeleteKeyA refuses a key that
// still has subkeys. A key that does not exist is no error: the open fails, the loop is skipped
// and the result of the final delete is ignored.
void deleteKeyTree(HKEY root, const std::string& key) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
        char name[256];
        DWORD len = sizeof name;
        // Index 0 is asked for each time. Once a child is deleted the next one takes its place, so
        // counting up would skip keys.
        while (RegEnumKeyExA(h, 0, name, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            deleteKeyTree(root, key + "\\" + name);
            // The call has replaced len with the length of the name it found. After a child "App"
            // it would be 3, too small for most names, so the full buffer size is put back before
            // the next call.
            len = sizeof name;
        }
        // Closed before the delete below, since a key marked for deletion stays around until its
        // last handle is closed.
        RegCloseKey(h);
    }
    RegDeleteKeyA(root, key.c_str());
}

// Asks the system directly for the type under which a value is stored, which regRead does not
// tell. The data pointers are null, so only the type is fetched. A missing key or value gives
// REG_NONE.
DWORD rawValueType(HKEY root, const char* key, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return REG_NONE;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(h, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) type = REG_NONE;
    RegCloseKey(h);
    return type;
}

// A registry key of our own for one test, removed afterwards.
class RegistryTest : public Win32Test {
protected:
    // Only makes up the key's name and creates nothing, so a test starts with the key absent. The
    // process id keeps two runs at the same time apart. The buffer has room to spare: 26
    // characters of prefix, at most 10 digits and the zero.
    void SetUp() override {
        Win32Test::SetUp();
        char name[80];
        std::snprintf(name, sizeof name, "Software\\KestrovaTests\\run%lu", GetCurrentProcessId());
        key_ = name;
    }
    // Clears both roots, as a test may have written to either. The shared parent can be deleted
    // without a check for other runs, because RegDeleteKeyA fails while it has subkeys, and that
    // failure is ignored. The base class is torn down last, in reverse of SetUp.
    void TearDown() override {
        deleteKeyTree(HKEY_CURRENT_USER, key_);
        deleteKeyTree(HKEY_LOCAL_MACHINE, key_);
        // The parent goes only when no other run is using it.
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KestrovaTests");
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\KestrovaTests");
        Win32Test::TearDown();
    }
    // Holds no root and no leading backslash, so the same text serves under the current user and
    // the local machine.
    std::string key_;
};

}  // namespace

// Fixes the convention that callers build paths on: the Windows and system folders come without a
// trailing backslash, the temp folder with one.
TEST_F(Win32Test, SystemFolders) {
    const std::string win = machine_.windowsFolder();
    const std::string sys = machine_.systemFolder();
    const std::string tmp = machine_.tempFolder();
    // Must stop the test, not just record a failure, because back() on an empty string is
    // undefined.
    ASSERT_FALSE(win.empty());
    EXPECT_NE(win.back(), '\\');
    EXPECT_TRUE(machine_.folderExists(win));
    EXPECT_TRUE(machine_.folderExists(sys));
    EXPECT_NE(sys.back(), '\\');
    EXPECT_EQ(lower(sys.substr(0, win.size())), lower(win));
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(tmp.back(), '\\');
    EXPECT_TRUE(machine_.folderExists(tmp));

    const std::string self = machine_.moduleFileName();
    EXPECT_TRUE(machine_.fileExists(self)) << self;
    EXPECT_EQ(lower(self.substr(self.size() - 4)), ".exe");

    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow. Windows also refuses to remove a folder while it is the current one of a
    // process.
    const std::string before = machine_.currentFolder();
    ASSERT_TRUE(machine_.setCurrentFolder(dir_));
    EXPECT_EQ(lower(machine_.currentFolder()), lower(dir_));
    EXPECT_FALSE(machine_.setCurrentFolder(path("missing")));
    ASSERT_TRUE(machine_.setCurrentFolder(before));
}

TEST_F(Win32Test, SpecialFoldersByCsidl) {
    // The folders the directory specifiers and the shortcut locations use.
    const int ids[] = {0, 2, 6, 7, 9, 11, 13, 16, 20, 26, 39, 46};
    for (int id : ids) {
        std::string f = machine_.specialFolder(id);
        EXPECT_FALSE(f.empty()) << "CSIDL " << id;
        // The failure is already recorded. The checks below index into the string, so an empty one
        // has to be skipped, and the loop still reports on the other ids.
        if (f.empty()) continue;
        EXPECT_NE(f.back(), '\\') << "CSIDL " << id << ": " << f;
        // A colon in second place means a path with a drive letter, not a network path that starts
        // with two backslashes.
        EXPECT_EQ(f[1], ':') << "CSIDL " << id << ": " << f;
    }
    EXPECT_EQ(lower(machine_.specialFolder(20)), lower(machine_.windowsFolder() + "\\Fonts"));
    EXPECT_EQ(machine_.specialFolder(0x7F), "");  // no such folder
}

TEST_F(Win32Test, EnvironmentOfTheProcess) {
    EXPECT_EQ(machine_.environment("KV_TEST_SURELY_UNSET"), "");
    // Longer than the first buffer the backend tries.
    std::string longValue(700, 'x');
    // The tail makes a cut visible in the result: the value is 703 characters long, and one that
    // stopped at 700 would have lost exactly "end".
    longValue += "end";
    ASSERT_TRUE(SetEnvironmentVariableA("KV_TEST_LONG", longValue.c_str()));
    EXPECT_EQ(machine_.environment("KV_TEST_LONG"), longValue);
    EXPECT_EQ(machine_.environment("kv_test_long"), longValue);  // names without regard to case
    // A null value removes the variable, so neither later tests nor the processes they start
    // inherit it.
    SetEnvironmentVariableA("KV_TEST_LONG", nullptr);
}

// The backend must create the file along with choosing its name. That is what keeps the second
// call from returning the first name again, and why the file already exists here.
TEST_F(Win32Test, TempFileNamesAreNewFiles) {
    std::string a = machine_.tempFileName(dir_, "kvx");
    std::string b = machine_.tempFileName(dir_, "kvx");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(machine_.fileExists(a));
    // The four extra characters are the backslash and the three letters of the prefix.
    EXPECT_EQ(lower(a.substr(0, dir_.size() + 4)), lower(dir_ + "\\kvx"));
    EXPECT_EQ(machine_.tempFileName(path("missing"), "kvx"), "");
}

// One sequence in which each step uses the files left by the one before, so the order of the
// blocks matters.
TEST_F(Win32Test, FilesAndFolders) {
    const std::string sub = path("sub");
    EXPECT_TRUE(machine_.createFolder(sub));
    EXPECT_TRUE(machine_.createFolder(sub));  // an existing folder is fine
    EXPECT_FALSE(machine_.createFolder(path("no\\such\\parent")));  // one level only
    EXPECT_TRUE(machine_.folderExists(sub));
    EXPECT_FALSE(machine_.fileExists(sub));

    const std::string a = path("a.txt"), b = path("sub\\b.txt");
    writeFile(a, "alpha");
    EXPECT_TRUE(machine_.fileExists(a));
    EXPECT_FALSE(machine_.folderExists(a));
    EXPECT_FALSE(machine_.createFolder(a));  // a file is in the way

    uint64_t size = 0;
    ASSERT_TRUE(machine_.fileSize(a, size));
    EXPECT_EQ(size, 5u);
    // A folder has no size to report: the call fails just as it does for a missing path.
    EXPECT_FALSE(machine_.fileSize(sub, size));
    EXPECT_FALSE(machine_.fileSize(path("missing"), size));

    // The target does not exist yet, so the flag that forbids overwriting does not get in the way.
    // The same call fails further down, once the file is there.
    ASSERT_TRUE(machine_.copyFile(a, b, true));
    EXPECT_EQ(readFile(b), "alpha");
    writeFile(a, "beta");
    EXPECT_FALSE(machine_.copyFile(a, b, true));  // fail if it exists
    EXPECT_EQ(readFile(b), "alpha");
    EXPECT_TRUE(machine_.copyFile(a, b, false));
    EXPECT_EQ(readFile(b), "beta");
    EXPECT_FALSE(machine_.copyFile(path("missing"), b, false));

    // A move replaces its target.
    writeFile(a, "gamma");
    ASSERT_TRUE(machine_.moveFile(a, b));
    EXPECT_FALSE(machine_.fileExists(a));
    EXPECT_EQ(readFile(b), "gamma");

    // Removing a folder takes nothing along with it, so the file inside has to be deleted first.
    // Deleting that file a second time is reported as a failure, not passed over.
    EXPECT_FALSE(machine_.removeFolder(sub));  // not empty
    EXPECT_TRUE(machine_.deleteFile(b));
    EXPECT_FALSE(machine_.deleteFile(b));
    EXPECT_TRUE(machine_.removeFolder(sub));
    EXPECT_FALSE(machine_.folderExists(sub));
}

TEST_F(Win32Test, ListFolderGivesEntriesWithoutDots) {
    std::vector<DirEntry> entries;
    ASSERT_TRUE(machine_.listFolder(dir_, entries));
    // The system's own listing of an empty folder would still hold "." and "..", so an empty
    // result shows they were left out.
    EXPECT_TRUE(entries.empty());
    writeFile(path("one.txt"), "1");
    writeFile(path("Two.dat"), "2");
    ASSERT_TRUE(machine_.createFolder(path("inner")));
    ASSERT_TRUE(machine_.listFolder(dir_ + "\\", entries));  // a trailing backslash is fine
    std::vector<std::string> names;
    // The slash folds the directory flag into the name, so that the one comparison below checks
    // names and flags together.
    for (const auto& e : entries) names.push_back(e.name + (e.isDirectory ? "/" : ""));
    // The order in which a folder is listed depends on the file system, hence the sort. It
    // compares bytes, which puts the capital in "Two.dat" before the small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Two.dat", "inner/", "one.txt"}));
    EXPECT_FALSE(machine_.listFolder(path("missing"), entries));
    // The list still held three entries from the call before, so a failed listing has to clear it.
    EXPECT_TRUE(entries.empty());
}

TEST_F(Win32Test, AttributesRoundTrip) {
    const std::string f = path("attr.txt");
    writeFile(f, "x");
    ASSERT_TRUE(machine_.setFileAttributes(f, kAttrReadOnly | kAttrHidden));
    uint32_t a = 0;
    ASSERT_TRUE(machine_.fileAttributes(f, a));
    // The mask leaves out bits the file system may set by itself, such as the archive bit, and
    // includes the directory bit to show that it is not set for a file.
    EXPECT_EQ(a & (kAttrReadOnly | kAttrHidden | kAttrDirectory), kAttrReadOnly | kAttrHidden);
    EXPECT_FALSE(machine_.deleteFile(f));  // read-only files stay
    // The read-only bit has to go before the delete at the end of the test can succeed.
    ASSERT_TRUE(machine_.setFileAttributes(f, kAttrNormal));
    ASSERT_TRUE(machine_.fileAttributes(f, a));
    EXPECT_EQ(a & (kAttrReadOnly | kAttrHidden), 0u);
    ASSERT_TRUE(machine_.fileAttributes(dir_, a));
    EXPECT_TRUE(a & kAttrDirectory);
    EXPECT_FALSE(machine_.fileAttributes(path("missing"), a));
    EXPECT_TRUE(machine_.deleteFile(f));
}

TEST_F(Win32Test, CopyNeverOverwritesAReadOnlyFile) {
    const std::string src = path("src.txt"), dst = path("dst.txt");
    writeFile(src, "new");
    writeFile(dst, "old");
    ASSERT_TRUE(machine_.setFileAttributes(dst, kAttrReadOnly));
    // The last argument allows overwriting here, so it is the read-only attribute alone that stops
    // the copy. With that cleared, the same call succeeds below.
    EXPECT_FALSE(machine_.copyFile(src, dst, false));
    EXPECT_EQ(readFile(dst), "old");
    ASSERT_TRUE(machine_.setFileAttributes(dst, kAttrNormal));
    EXPECT_TRUE(machine_.copyFile(src, dst, false));
    EXPECT_EQ(readFile(dst), "new");
}

TEST_F(Win32Test, DosTimeRoundTripAndCopyKeepsIt) {
    const std::string f = path("t.bin"), g = path("copy.bin");
    writeFile(f, "time");
    // 15 July 2003, 13:45:30 local time (seconds count in steps of two).
    const uint16_t date = static_cast<uint16_t>(((2003 - 1980) << 9) | (7 << 5) | 15);
    // The hour starts at bit 11, the minutes at bit 5, and the seconds are halved: 26624 + 1440 +
    // 15 = 28079. An even number of seconds is used because an odd one could not survive the round
    // trip; 31 would come back as 30.
    const uint16_t time = static_cast<uint16_t>((13 << 11) | (45 << 5) | (30 / 2));
    ASSERT_TRUE(machine_.setFileDosTime(f, date, time));
    uint16_t d = 0, t = 0;
    ASSERT_TRUE(machine_.fileDosTime(f, d, t));
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);

    // Local time means what the system's own conversion gives for the file.
    WIN32_FILE_ATTRIBUTE_DATA info;
    // The time is read back without the backend. A set and a get that both took the value for UTC
    // would agree with each other and pass the checks above, but not these.
    ASSERT_TRUE(GetFileAttributesExA(f.c_str(), GetFileExInfoStandard, &info));
    FILETIME local;
    SYSTEMTIME st;
    // This conversion applies the offset in force now, not the one of July 2003. The backend has
    // to convert the same way, or the hour would be off by one for part of the year where clocks
    // change.
    ASSERT_TRUE(FileTimeToLocalFileTime(&info.ftLastWriteTime, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
    EXPECT_EQ(st.wYear, 2003);
    EXPECT_EQ(st.wMonth, 7);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wHour, 13);
    EXPECT_EQ(st.wMinute, 45);
    EXPECT_EQ(st.wSecond, 30);

    // The copy has to carry the time of its source, not the moment of copying.
    ASSERT_TRUE(machine_.copyFile(f, g, false));
    ASSERT_TRUE(machine_.fileDosTime(g, d, t));
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);

    // Set through the file still open for writing, with bytes waiting in its
    // buffer: closing it neither loses them nor changes the time.
    const std::string h = path("open.bin");
    FILE* out = machine_.openFile(h, "wb");
    ASSERT_TRUE(out != nullptr);
    std::fputs("written before the time was set", out);
    ASSERT_TRUE(machine_.setOpenFileDosTime(out, date, time));
    // The result is checked because fclose is where a failure to write out the last buffered bytes
    // is reported.
    ASSERT_EQ(std::fclose(out), 0);
    ASSERT_TRUE(machine_.fileDosTime(h, d, t));
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
    EXPECT_EQ(readFile(h), "written before the time was set");
    EXPECT_FALSE(machine_.fileDosTime(path("missing"), d, t));
    EXPECT_FALSE(machine_.setFileDosTime(path("missing"), date, time));
}

// The DACL of a file as text, for comparing two files' rights.
std::string daclText(const std::string& file) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The system allocates the descriptor and hands it over in sd. The other outputs are null
    // because the text is made from the whole descriptor.
    if (GetNamedSecurityInfoA(const_cast<char*>(file.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return "<unreadable>";
    char* text = nullptr;
    std::string out = "<no text>";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                             nullptr)) {
        out = text;
        // The text and the descriptor are two allocations, both released with LocalFree. The text
        // is copied into out first.
        LocalFree(text);
    }
    LocalFree(sd);
    return out;
}

// The installation's fast path: a file unpacked into the private folder and
// moved into place must end up as a copy of it would, attributes, times and
// access rights included.
TEST_F(Win32Test, MoveWithinVolumeEndsLikeACopy) {
    // The private folder and dest lie under the same test folder, and so on one volume. A plain
    // rename there lets a file keep the access rights it was created with, which is why the rights
    // are compared at the end.
    const std::string unpacked = machine_.createPrivateFolder(dir_ + "\\", "kv");
    ASSERT_FALSE(unpacked.empty());
    const std::string dest = path("dest");
    ASSERT_TRUE(CreateDirectoryA(dest.c_str(), nullptr));
    const uint16_t date = static_cast<uint16_t>(((2003 - 1980) << 9) | (7 << 5) | 15);
    const uint16_t time = static_cast<uint16_t>((13 << 11) | (45 << 5) | (30 / 2));
    const uint32_t cases[] = {kAttrNormal, kAttrArchive, kAttrReadOnly, kAttrHidden | kAttrArchive,
                              kAttrReadOnly | kAttrSystem};
    int n = 0;
    for (uint32_t attrs : cases) {
        SCOPED_TRACE("attributes " + std::to_string(attrs));
        const std::string tag = std::to_string(n++);
        // Two equal files are made per case: a is copied to give the reference, b is moved and
        // measured against it.
        const std::string a = unpacked + "\\a" + tag, b = unpacked + "\\b" + tag;
        const std::string copied = dest + "\\copy" + tag, moved = dest + "\\move" + tag;
        for (const std::string& f : {a, b}) {
            writeFile(f, "payload " + tag);
            ASSERT_TRUE(machine_.setFileDosTime(f, date, time));
            // Attributes come last. Once a file is read-only it can no longer be opened for
            // writing, so its content and time have to be in place before.
            ASSERT_TRUE(machine_.setFileAttributes(f, attrs));
        }
        ASSERT_TRUE(machine_.copyFile(a, copied, false));
        // The last argument has opposite senses in these two calls. For copyFile false means an
        // existing target may be overwritten; for moveWithinVolume it means the target must not be
        // replaced. Neither target exists yet, so both calls go through.
        ASSERT_TRUE(machine_.moveWithinVolume(b, moved, false));
        EXPECT_FALSE(machine_.fileExists(b));
        EXPECT_EQ(readFile(moved), "payload " + tag);
        // A copy keeps the attributes and is marked for archiving. Wine's
        // CopyFile drops the read-only one, which Windows' keeps, so the
        // copy is the reference for the others only.
        const uint32_t expected = (attrs == kAttrNormal ? 0 : attrs) | kAttrArchive;
        uint32_t got = 0;
        ASSERT_TRUE(machine_.fileAttributes(moved, got));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(GetFileAttributesA(moved.c_str()) & ~FILE_ATTRIBUTE_READONLY,
                  GetFileAttributesA(copied.c_str()) & ~FILE_ATTRIBUTE_READONLY);
        WIN32_FILE_ATTRIBUTE_DATA c{}, m{};
        ASSERT_TRUE(GetFileAttributesExA(copied.c_str(), GetFileExInfoStandard, &c));
        ASSERT_TRUE(GetFileAttributesExA(moved.c_str(), GetFileExInfoStandard, &m));
        // Compares the full file times, which are much finer than the two-second steps of the DOS
        // time set above.
        EXPECT_EQ(CompareFileTime(&m.ftLastWriteTime, &c.ftLastWriteTime), 0);
        // The rights a file gets in the destination folder, not the private
        // folder's (Wine derives them from the read-only state, hence the
        // same condition).
        if (!(attrs & kAttrReadOnly)) EXPECT_EQ(daclText(moved), daclText(copied));
    }
}

// Where a copy would refuse, the move refuses too and changes nothing.
TEST_F(Win32Test, MoveWithinVolumeRefusesWhereACopyWould) {
    // The rows cover the two reasons to refuse, an existing target without permission to replace
    // it and a read-only target even with it, and then the one combination that moves.
    struct Case {
        const char* name;
        bool replace;
        uint32_t targetAttrs;
        bool moves;
    } cases[] = {
        {"kept", false, kAttrNormal, false},
        {"read-only", true, kAttrReadOnly, false},
        {"replaced", true, kAttrNormal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name goes into both file names, so a file left read-only by one row cannot
        // disturb the next.
        const std::string from = path(std::string("from-") + c.name), to = path(std::string("to-") + c.name);
        writeFile(from, "new");
        writeFile(to, "old");
        ASSERT_TRUE(machine_.setFileAttributes(to, c.targetAttrs));
        EXPECT_EQ(machine_.moveWithinVolume(from, to, c.replace), c.moves);
        EXPECT_EQ(readFile(to), c.moves ? "new" : "old");
        // The source disappears only if the move took place. After a refusal both files must still
        // be there with their old contents.
        EXPECT_EQ(machine_.fileExists(from), !c.moves);
    }
    EXPECT_FALSE(machine_.moveWithinVolume(path("missing"), path("to-missing"), true));
}

TEST_F(Win32Test, FileVersionFromTheVersionResource) {
    // This test program carries version 1.2.3.4 in its own resources.
    FileVersion v;
    ASSERT_TRUE(machine_.fileVersion(machine_.moduleFileName(), v));
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 2);
    EXPECT_EQ(v.build, 3);
    EXPECT_EQ(v.revision, 4);

    FileVersion k;
    ASSERT_TRUE(machine_.fileVersion(machine_.systemFolder() + "\\kernel32.dll", k));
    // The version of this file depends on the system the test runs on, so only a lower bound can
    // be held.
    EXPECT_GE(k.major, 5);

    writeFile(path("plain.txt"), "no resources here");
    EXPECT_FALSE(machine_.fileVersion(path("plain.txt"), v));
    EXPECT_FALSE(machine_.fileVersion(path("missing.dll"), v));
}

// The stream is written and closed with this program's own C functions, so openFile has to return
// one that belongs to the same runtime. When the folder is missing it gives null.
TEST_F(Win32Test, OpenFileGoesThroughTheRuntime) {
    FILE* f = machine_.openFile(path("o.txt"), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_EQ(readFile(path("o.txt")), "hello");
    EXPECT_EQ(machine_.openFile(path("missing\\o.txt"), "rb"), nullptr);
}

// Each value goes in and out through the backend. The cases include an empty text, the key's
// unnamed default value and one of 1000 characters, which a small fixed buffer would not hold.
TEST_F(RegistryTest, StringValuesRoundTrip) {
    const std::string longValue(1000, 'v');
    struct Case {
        RegRoot root;
        const char* name;
        std::string value;
    } cases[] = {
        {RegRoot::CurrentUser, "PATH", "C:\\Program Files\\App"},
        {RegRoot::CurrentUser, "VERSION", "1.0"},
        {RegRoot::CurrentUser, "Empty", ""},
        {RegRoot::CurrentUser, "", "default value"},
        {RegRoot::CurrentUser, "Long", longValue},
        {RegRoot::LocalMachine, "PATH", "C:\\Machine"},
    };
    for (const auto& c : cases) {
        // Nothing has created the App key before the first write, so regWrite has to make the key
        // and its parents itself.
        ASSERT_TRUE(machine_.regWrite(c.root, key_ + "\\App", c.name, c.value)) << c.name;
        // The preset text exposes a read that reports success without filling its result. In the
        // case named "Empty" a fresh string would already equal the expected value and hide that.
        std::string got = "unchanged";
        ASSERT_TRUE(machine_.regRead(c.root, key_ + "\\App", c.name, got)) << c.name;
        EXPECT_EQ(got, c.value) << c.name;
    }
    std::string got;
    EXPECT_TRUE(machine_.regRead(RegRoot::CurrentUser, key_ + "\\APP", "path", got));  // any case
    EXPECT_EQ(got, "C:\\Program Files\\App");
    // A backslash at either end of the key path is accepted and makes no difference to the key
    // found.
    EXPECT_TRUE(machine_.regRead(RegRoot::CurrentUser, "\\" + key_ + "\\App\\", "PATH", got));
    EXPECT_EQ(rawValueType(HKEY_CURRENT_USER, (key_ + "\\App").c_str(), "PATH"),
              static_cast<DWORD>(REG_SZ));

    // A failed read must leave the caller's string as it was, so a default put there beforehand
    // survives.
    got = "unchanged";
    EXPECT_FALSE(machine_.regRead(RegRoot::CurrentUser, key_ + "\\App", "Missing", got));
    EXPECT_FALSE(machine_.regRead(RegRoot::CurrentUser, key_ + "\\NoKey", "PATH", got));
    EXPECT_EQ(got, "unchanged");

    ASSERT_TRUE(machine_.regDeleteValue(RegRoot::CurrentUser, key_ + "\\App", "VERSION"));
    EXPECT_FALSE(machine_.regRead(RegRoot::CurrentUser, key_ + "\\App", "VERSION", got));
    // Deleting a value that is already gone is reported as a failure, so callers can tell the two
    // outcomes apart.
    EXPECT_FALSE(machine_.regDeleteValue(RegRoot::CurrentUser, key_ + "\\App", "VERSION"));
}

TEST_F(RegistryTest, OnlyStringTypesRead) {
    HKEY h;
    // The key is filled through the system's API, because these kinds of value cannot come from
    // regWrite, which takes a string and stores it as REG_SZ.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &h, nullptr),
              ERROR_SUCCESS);
    DWORD n = 7;
    RegSetValueExA(h, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    const char expand[] = "%SystemRoot%\\x";
    RegSetValueExA(h, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand);
    // Stored without its terminating zero, as some programs write strings.
    RegSetValueExA(h, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    RegCloseKey(h);

    std::string got;
    // The value exists, but a number is not turned into text: the read fails as if there were no
    // string.
    EXPECT_FALSE(machine_.regRead(RegRoot::CurrentUser, key_, "Number", got));
    ASSERT_TRUE(machine_.regRead(RegRoot::CurrentUser, key_, "Expand", got));
    EXPECT_EQ(got, expand);  // as stored, not expanded
    ASSERT_TRUE(machine_.regRead(RegRoot::CurrentUser, key_, "Bare", got));
    // The reader may not take the last byte for a terminator, which would give "ab", nor count on
    // finding a zero after the three bytes.
    EXPECT_EQ(got, "abc");
}

TEST_F(RegistryTest, CreateAndEnumerateSubkeys) {
    std::vector<std::string> subs;
    // A key that does not exist is a failure, while one that exists without subkeys, like Beta
    // below, is a success with an empty list.
    EXPECT_FALSE(machine_.regSubkeys(RegRoot::CurrentUser, key_, subs));
    ASSERT_TRUE(machine_.regCreateKey(RegRoot::CurrentUser, key_ + "\\Beta"));
    // Creates both levels in one call, unlike createFolder, which makes only one. The listing
    // below shows Alpha without Deeper, as it goes one level down.
    ASSERT_TRUE(machine_.regCreateKey(RegRoot::CurrentUser, key_ + "\\Alpha\\Deeper"));
    ASSERT_TRUE(machine_.regWrite(RegRoot::CurrentUser, key_ + "\\Gamma Key", "v", "1"));
    ASSERT_TRUE(machine_.regSubkeys(RegRoot::CurrentUser, key_, subs));
    std::sort(subs.begin(), subs.end());
    EXPECT_EQ(subs, (std::vector<std::string>{"Alpha", "Beta", "Gamma Key"}));
    ASSERT_TRUE(machine_.regSubkeys(RegRoot::CurrentUser, key_ + "\\Beta", subs));
    // The list held three names from the call before, so it has to be cleared and not added to.
    EXPECT_TRUE(subs.empty());
    // The uninstall entries of the machine are there to enumerate.
    ASSERT_TRUE(machine_.regSubkeys(RegRoot::LocalMachine,
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", subs));
    EXPECT_NE(std::find(subs.begin(), subs.end(), "Uninstall"), subs.end());
}

TEST_F(RegistryTest, DeletesOnlyEmptyKeys) {
    const RegRoot cu = RegRoot::CurrentUser;
    ASSERT_TRUE(machine_.regWrite(cu, key_ + "\\Full", "v", "1"));
    ASSERT_TRUE(machine_.regCreateKey(cu, key_ + "\\Parent\\Child"));
    EXPECT_FALSE(machine_.regDeleteEmptyKey(cu, key_ + "\\Full"));    // holds a value
    EXPECT_FALSE(machine_.regDeleteEmptyKey(cu, key_ + "\\Parent"));  // holds a subkey
    // The child has to go first; after that the same call on the parent, refused just above,
    // succeeds.
    EXPECT_TRUE(machine_.regDeleteEmptyKey(cu, key_ + "\\Parent\\Child"));
    EXPECT_TRUE(machine_.regDeleteEmptyKey(cu, key_ + "\\Parent"));
    EXPECT_FALSE(machine_.regDeleteEmptyKey(cu, key_ + "\\Parent"));  // gone already
    std::vector<std::string> subs;
    // The refused deletes must not have touched anything: Full is still listed, and its value can
    // still be read.
    ASSERT_TRUE(machine_.regSubkeys(cu, key_, subs));
    EXPECT_EQ(subs, (std::vector<std::string>{"Full"}));
    std::string got;
    EXPECT_TRUE(machine_.regRead(cu, key_ + "\\Full", "v", got));
}

TEST_F(RegistryTest, ProgramFilesDirIsReadable) {
    // Under Wine the program runs with full rights, so the full-access open
    // of a machine key succeeds.
    std::string pf;
    ASSERT_TRUE(machine_.regRead(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                 "ProgramFilesDir", pf));
    EXPECT_TRUE(machine_.folderExists(pf)) << pf;
}

TEST_F(RegistryTest, EnvironmentVariablesArePlainStringsInTheirKeys) {
    // These variables go into the real environment keys of the user and the machine, so the name
    // is built from the last part of key_, which holds the process id. For process 1234 it is
    // "run1234_KVVAR".
    std::string name = key_.substr(key_.rfind('\\') + 1) + "_KVVAR";
    const char* userKey = "Environment";
    const char* machineKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

    ASSERT_TRUE(machine_.setEnvironmentVariable(false, name, "C:\\Program Files\\App\\bin"));
    std::string got;
    ASSERT_TRUE(machine_.regRead(RegRoot::CurrentUser, userKey, name, got));
    EXPECT_EQ(got, "C:\\Program Files\\App\\bin");
    EXPECT_EQ(rawValueType(HKEY_CURRENT_USER, userKey, name.c_str()), static_cast<DWORD>(REG_SZ));
    // The first argument chooses the key, false for the user's and true for the machine's. A
    // variable set for the user must not turn up in the machine's key.
    EXPECT_FALSE(machine_.regRead(RegRoot::LocalMachine, machineKey, name, got));

    ASSERT_TRUE(machine_.setEnvironmentVariable(true, name, "%SystemRoot%\\x"));
    ASSERT_TRUE(machine_.regRead(RegRoot::LocalMachine, machineKey, name, got));
    EXPECT_EQ(got, "%SystemRoot%\\x");
    // Text with percent signs is stored as a plain string too, not as REG_EXPAND_SZ.
    EXPECT_EQ(rawValueType(HKEY_LOCAL_MACHINE, machineKey, name.c_str()), static_cast<DWORD>(REG_SZ));

    // TearDown clears only what lies under key_, and these two values lie elsewhere, so they are
    // removed here.
    machine_.regDeleteValue(RegRoot::CurrentUser, userKey, name);
    machine_.regDeleteValue(RegRoot::LocalMachine, machineKey, name);
}

TEST_F(Win32Test, ShellLinkReadsBackThroughTheShell) {
    const std::string target = machine_.systemFolder() + "\\cmd.exe";
    const std::string lnk = path("App.lnk");
    ShellLink link;
    link.target = target;
    link.workingDir = dir_;
    link.description = "Kestrova test link";
    link.arguments = "first";
    // The first save uses other arguments and another window state than the second, so anything
    // left over from it would show in the checks below.
    link.show = ShowMode::Maximized;
    ASSERT_TRUE(machine_.createShellLink(lnk, link));
    // Saving again replaces the file.
    link.arguments = "\"C:\\Program Files\\App\\install.log\"";
    link.show = ShowMode::Minimized;
    ASSERT_TRUE(machine_.createShellLink(lnk, link));

    // Prepares COM on this thread for the reading half of the test. Each successful call needs its
    // CoUninitialize, and the interfaces have to be released before that.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkA* sl = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkA, reinterpret_cast<void**>(&sl))));
    IPersistFile* pf = nullptr;
    ASSERT_TRUE(SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf))));
    WCHAR wpath[MAX_PATH];
    // IPersistFile takes wide paths only, so the ANSI path is converted; the length of -1 includes
    // the terminating zero.
    MultiByteToWideChar(CP_ACP, 0, lnk.c_str(), -1, wpath, MAX_PATH);
    ASSERT_TRUE(SUCCEEDED(pf->Load(wpath, STGM_READ)));
    char buf[MAX_PATH * 2];
    ASSERT_TRUE(SUCCEEDED(sl->GetPath(buf, sizeof buf, nullptr, 0)));
    // Paths are compared without regard to case, while the arguments and the description must come
    // back exactly, quotes included.
    EXPECT_EQ(lower(buf), lower(target));
    ASSERT_TRUE(SUCCEEDED(sl->GetArguments(buf, sizeof buf)));
    EXPECT_EQ(std::string(buf), link.arguments);
    ASSERT_TRUE(SUCCEEDED(sl->GetWorkingDirectory(buf, sizeof buf)));
    EXPECT_EQ(lower(buf), lower(dir_));
    ASSERT_TRUE(SUCCEEDED(sl->GetDescription(buf, sizeof buf)));
    EXPECT_EQ(std::string(buf), link.description);
    pf->Release();
    sl->Release();
    CoUninitialize();

    // Wine's link object does not give the window state back through
    // GetShowCmd, so read it where the link format keeps it: the header's
    // ShowCommand field at offset 60.
    const std::string bytes = readFile(lnk);
    ASSERT_GE(bytes.size(), 64u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x4Cu);  // header size, the link signature
    // Puts together the two low bytes of the field, lowest first, which is enough for the small
    // SW_ values. The casts keep a byte above 0x7F from turning negative.
    auto showCommandOf = [](const std::string& b) {
        return static_cast<int>(static_cast<unsigned char>(b[60]) |
                                (static_cast<unsigned char>(b[61]) << 8));
    };
    // Minimized is stored as the variant that does not take the focus, not as SW_SHOWMINIMIZED.
    EXPECT_EQ(showCommandOf(bytes), SW_SHOWMINNOACTIVE);
    link.show = ShowMode::Maximized;
    ASSERT_TRUE(machine_.createShellLink(lnk, link));
    EXPECT_EQ(showCommandOf(readFile(lnk)), SW_SHOWMAXIMIZED);
    link.show = ShowMode::Normal;
    ASSERT_TRUE(machine_.createShellLink(lnk, link));
    EXPECT_EQ(showCommandOf(readFile(lnk)), SW_SHOWNORMAL);

    EXPECT_FALSE(machine_.createShellLink(path("missing\\x.lnk"), link));
}

TEST_F(Win32Test, UrlShortcutReadsBackThroughTheShell) {
    struct Case {
        const char* file;
        const char* url;
    } cases[] = {
        {"site.url", "http://127.0.0.1:8080/download/patch.exe"},
        {"app.url", "C:\\Program Files\\Corvantis\\App\\app.exe"},
    };
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    for (const auto& c : cases) {
        const std::string f = path(c.file);
        ASSERT_TRUE(machine_.createUrlShortcut(f, c.url)) << c.url;
        // Pins the file's exact bytes before the shell reads it. The address goes in unchanged,
        // and for the second case that is a plain path, not turned into a file: address.
        EXPECT_EQ(readFile(f), std::string("[InternetShortcut]\r\nURL=") + c.url + "\r\n");

        IUniformResourceLocatorA* url = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IUniformResourceLocatorA,
                                               reinterpret_cast<void**>(&url))));
        IPersistFile* pf = nullptr;
        ASSERT_TRUE(SUCCEEDED(url->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf))));
        WCHAR wpath[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, f.c_str(), -1, wpath, MAX_PATH);
        // From here on failures are recorded without leaving the test, so the releases at the end
        // of the loop still run.
        EXPECT_TRUE(SUCCEEDED(pf->Load(wpath, STGM_READ))) << c.url;
        LPSTR got = nullptr;
        EXPECT_TRUE(SUCCEEDED(url->GetURL(&got))) << c.url;
        EXPECT_STREQ(got ? got : "", c.url);
        // The shell allocated this string, and the caller has to free it with the COM allocator.
        if (got) CoTaskMemFree(got);
        pf->Release();
        url->Release();
    }
    CoUninitialize();
    EXPECT_FALSE(machine_.createUrlShortcut(path("missing\\x.url"), "http://x/"));
}

TEST_F(Win32Test, StartProcessWaitsAndReturnsTheExitCode) {
    // The program's path is quoted so that a blank in it cannot split the command line; the
    // command for cmd.exe is appended to this.
    const std::string cmd = "\"" + machine_.systemFolder() + "\\cmd.exe\" /c ";
    // Starts at a value that none of the commands return, so a call that never stored the exit
    // code would be noticed.
    uint32_t code = 99;
    ASSERT_TRUE(machine_.startProcess(cmd + "exit 7", "", ShowMode::Hidden, true, &code));
    EXPECT_EQ(code, 7u);

    // The working folder is the child's current folder.
    writeFile(path("marker.txt"), "m");
    const std::string probe = cmd + "if exist marker.txt (exit 3) else (exit 4)";
    ASSERT_TRUE(machine_.startProcess(probe, dir_, ShowMode::Hidden, true, &code));
    EXPECT_EQ(code, 3u);
    // The same command in a folder without the marker must give the other code. This shows that
    // the 3 above came from the working folder.
    ASSERT_TRUE(machine_.startProcess(probe, machine_.windowsFolder(), ShowMode::Hidden, true, &code));
    EXPECT_EQ(code, 4u);

    // Without waiting the call returns at once; the child still runs.
    const std::string out = path("later.txt");
    ASSERT_TRUE(machine_.startProcess(cmd + "echo done> \"" + out + "\"", "", ShowMode::Hidden, false,
                                      nullptr));
    // Polls for up to 10 seconds, 200 times 50 ms. The whole content is compared, because the
    // redirection creates the file before the text is in it. No blank stands before the '>' in the
    // command, as echo would write it out too.
    for (int i = 0; i < 200 && readFile(out) != "done\r\n"; ++i) Sleep(50);
    EXPECT_EQ(readFile(out), "done\r\n");

    EXPECT_FALSE(machine_.startProcess(path("missing.exe"), "", ShowMode::Normal, true, &code));
}

TEST_F(Win32Test, ShellOpenRunsTheDefaultAction) {
    // The default action of a batch file is to run it.
    writeFile(path("job.bat"), "@echo %1> out.txt\r\n");
    // One run checks two arguments: "hello" has to arrive as %1, and out.txt is a relative name,
    // so it appears in dir_ only if that became the working folder.
    ASSERT_TRUE(machine_.shellOpen(path("job.bat"), "hello", dir_, ShowMode::Hidden));
    const std::string out = path("out.txt");
    // The call does not wait for the batch file, so the result is polled for in the same way as
    // for a process started without waiting.
    for (int i = 0; i < 200 && readFile(out) != "hello\r\n"; ++i) Sleep(50);
    EXPECT_EQ(readFile(out), "hello\r\n");
    EXPECT_FALSE(machine_.shellOpen(path("missing.txt"), "", "", ShowMode::Normal));
}

TEST_F(Win32Test, SystemFacts) {
    OsVersion v;
    ASSERT_TRUE(machine_.osVersion(v));
    // Platform 2 is VER_PLATFORM_WIN32_NT, the value for the NT line of Windows.
    EXPECT_EQ(v.platformId, 2);
    EXPECT_GE(v.major, 5);
    EXPECT_GT(v.build, 0);
    EXPECT_GE(machine_.screenWidth(), 640);
    EXPECT_GE(machine_.screenHeight(), 480);
    EXPECT_EQ(machine_.screenWidth(), GetSystemMetrics(SM_CXSCREEN));
    int bpp = machine_.bitsPerPixel();
    EXPECT_TRUE(bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) << bpp;
    MEMORYSTATUSEX ms;
    // The system call fails unless the structure's size is filled in first.
    ms.dwLength = sizeof ms;
    ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
    EXPECT_EQ(machine_.physicalMemoryBytes(), ms.ullTotalPhys);
    // The bound is computed in 64 bits. The amount itself needs them too: in 32 bits it would wrap
    // at 4 GB, and a machine with exactly that much would report 0.
    EXPECT_GT(machine_.physicalMemoryBytes(), 64ull * 1024 * 1024);
}

}  // namespace kv::test
