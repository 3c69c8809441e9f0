// A sandbox machine set up like a real one for installation tests: the
// folders and keys every Windows has, a package folder, an unpacked package in
// the temporary folder, and a UI that records what the engine shows.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/cab/cab_writer.h"
#include "sandbox_fixture.h"
#include "setup/core/install_ui.h"

namespace kv::test {

// Sets up a sandbox machine for installation tests and keeps a trace of what the engine asks and
// reports. A test hands the engine a RecordingUi and afterwards reads its public fields, where
// every call has left its argument. InstallTest builds on SandboxTest: SetUp prepares the machine,
// makeCabinet and versioned produce input, and reg and snapshot read the result back. A snapshot
// taken before a run and one taken after it can be compared as sets.
class RecordingUi : public install::InstallUi {
public:
    std::vector<std::string> messages;
    std::vector<std::string> nextDiskAsks;
    std::vector<install::Stage> stages;
    std::vector<std::string> statusTexts;
    // Answers askNextDisk after the name has been recorded. Left unset, every request for a disk
    // is refused, so a test of a spanned package has to assign it first.
    std::function<bool(const std::string&)> onNextDisk;
    // -1 here and in position means the engine never reported one. Unlike the lists above, both
    // keep only the last value.
    int range = -1;
    int position = -1;

    void message(const std::string& text) override { messages.push_back(text); }
    bool askNextDisk(const std::string& name) override {
        nextDiskAsks.push_back(name);
        return onNextDisk ? onNextDisk(name) : false;
    }
    void progressRange(int m) override { range = m; }
    void progressPosition(int p) override { position = p; }
    void statusText(const std::string& t) override { statusTexts.push_back(t); }
    void stage(install::Stage s) override { stages.push_back(s); }
};

class InstallTest : public SandboxTest {
protected:
    // The base SetUp has to run first: it creates the sandbox and makes it the current platform,
    // which every call below works on.
    void SetUp() override {
        SandboxTest::SetUp();
        // What every machine has before a setup runs.
        for (const char* f :
             {"C:\\Program Files", "C:\\Program Files\\Common Files", "C:\\Users", "C:\\Users\\user",
              "C:\\Users\\user\\Start Menu", "C:\\Users\\user\\Start Menu\\Programs",
              "C:\\Users\\user\\Start Menu\\Programs\\Startup", "C:\\Users\\user\\Desktop",
              "C:\\Users\\user\\Favorites", "C:\\Users\\user\\SendTo", "C:\\Users\\user\\Pictures",
              "C:\\Users\\user\\AppData", "C:\\Users\\user\\AppData\\Roaming", "C:\\Users\\Public",
              "C:\\Users\\Public\\Documents", "C:\\Users\\Public\\Music", "C:\\WINDOWS\\Fonts", "C:\\pkg"})
            platform().createFolder(f);
        sandbox().setSpecialFolder(0, "C:\\Users\\user\\Desktop");
        sandbox().setSpecialFolder(26, "C:\\Users\\user\\AppData\\Roaming");
        platform().regCreateKey(RegRoot::LocalMachine,
                                "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
        platform().regCreateKey(RegRoot::LocalMachine,
                                "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
        platform().regCreateKey(RegRoot::CurrentUser, "Environment");
        platform().regCreateKey(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
        platform().setCurrentFolder("C:\\pkg");
    }

    // A file whose version resource says major.minor.build.revision.
    static std::string versioned(uint16_t major, uint16_t minor, uint16_t build, uint16_t revision) {
        // Filler, so that the version block does not begin at offset 0 and has to be found by its
        // signature.
        std::string b = "MZ-not-really-a-program....";
        // Low byte first, as Windows stores numbers: 0x0102 becomes 02 01. Appending single chars
        // also keeps zero bytes, which a C string would end at.
        auto word = [&](uint16_t w) {
            b += static_cast<char>(w & 0xFF);
            b += static_cast<char>(w >> 8);
        };
        // The signature 0xFEEF04BD of VS_FIXEDFILEINFO in little-endian order.
        b += "\xBD\x04\xEF\xFE";
        word(0);
        word(1);  // structure version 1.0
        // Each version half is a 32-bit number with its low word first, hence minor before major
        // and revision before build: versioned(1, 2, 3, 4) writes the words 2, 1, 4, 3.
        word(minor);
        word(major);
        word(revision);
        word(build);
        b += "....";
        return b;
    }

    // Lines of a text that are not blank, without their line ends.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t pos = 0;
        // A last line without a line end counts too: "a\r\n\r\nb" gives "a" and "b". The carriage
        // return goes before the test for emptiness, otherwise "\r\n" would count as a line.
        while (pos < text.size()) {
            std::size_t nl = text.find('\n', pos);
            std::string l = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (!l.empty()) out.push_back(l);
            pos = nl == std::string::npos ? text.size() : nl + 1;
        }
        return out;
    }

    std::string reg(RegRoot root, const std::string& key, const std::string& name) {
        std::string v;
        return platform().regRead(root, key, name, v) ? v : std::string("<none>");
    }

    // Every file and folder under the sandbox root (host paths relative to
    // it, folders with a trailing slash), and the registry's lines.
    std::set<std::string> snapshot() {
        // Names only: a file whose contents changed but whose path did not leaves the set the
        // same. Equal registry lines under different keys collapse into one entry.
        std::set<std::string> out;
        walk(root_, "", out);
        std::string regText = readHost(root_ + "/registry.txt");
        // The prefix keeps registry lines apart from host paths.
        for (const auto& l : lines(regText)) out.insert("REG " + l);
        return out;
    }

    // Cabinet (set) of the given sources under their stored names; with a
    // size limit the set spans cabinets named by `pattern` ("multi%d.cab").
    void makeCabinet(const std::string& folder, const std::string& firstName,
                     const std::vector<std::pair<std::string, std::string>>& files,
                     uint32_t maxSize = 0, const char* pattern = nullptr) {
        struct Names : cab::CabWriterCallbacks {
            const char* pattern = nullptr;
            bool nextCabinet(int number, std::string& name) override {
                // Without a pattern a further cabinet is refused, so the set must fit into one.
                if (!pattern) return false;
                char buf[64];
                // The pattern needs exactly one %d: "multi%d.cab" with number 2 gives
                // "multi2.cab". Names beyond 63 characters are cut.
                std::snprintf(buf, sizeof buf, pattern, number);
                name = buf;
                return true;
            }
        } cb;
        cb.pattern = pattern;
        cab::CabParams p;
        p.maxCabinetSize = maxSize ? maxSize : 400000000u;
        p.cabinetPath = folder;
        p.cabinetName = firstName;
        // Declared after cb, so the writer is gone before the callbacks it was given.
        cab::CabWriter w;
        w.setThreads(1);
        // A failed ASSERT leaves only this helper; the calling test goes on without a finished
        // cabinet.
        ASSERT_TRUE(w.create(p, &cb));
        for (const auto& f : files) ASSERT_TRUE(w.addFile(f.second, f.first, false)) << f.first;
        ASSERT_TRUE(w.flushCabinet(false));
        ASSERT_TRUE(w.destroy());
    }

private:
    static std::string readHost(const std::string& path) {
        std::string s;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return s;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    }
    static void walk(const std::string& host, const std::string& rel, std::set<std::string>& out) {
        DIR* d = ::opendir(host.c_str());
        if (!d) return;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // Only the top level skips the registry file, and by prefix, so "registry.txt.tmp" is
            // skipped as well. A registry.txt deeper in the tree is listed.
            if (n == "." || n == ".." || (rel.empty() && n.rfind("registry.txt", 0) == 0)) continue;
            std::string h = host + "/" + n;
            struct stat st;
            if (::stat(h.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                // The folder is entered before its contents, so an empty one shows up too.
                out.insert(rel + n + "/");
                walk(h, rel + n + "/", out);
            } else {
                out.insert(rel + n);
            }
        }
        ::closedir(d);
    }
};

}  // namespace kv::test
