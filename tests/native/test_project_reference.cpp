// docs/project-file.md against the project model: every key the model writes
// has a row in the reference, and every row names a key the model writes. A
// project is saved with one entry in each list, so that each numbered key
// shows once (its index 0 written "<i>" as in the reference).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/dir_specifiers.h"
#include "common/profile.h"
#include "common/project.h"
#include "sandbox_fixture.h"

namespace kv::project {
namespace {

using Keys = std::set<std::string>;  // "SECTION KEY"

std::string readHostFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

bool isGroupSection(const std::string& name) {
    for (int code = 1; code <= dirspec::kGroupCount; ++code)
        if (name == dirspec::groupName(code)) return true;
    return false;
}

bool isListSection(const std::string& s) {
    return s == kFiles || s == kSetupType || s == kFolder || s == kIni || s == kEnvir || s == kRegFiles ||
           s == kRegValues || s == kExtensions || s == kActions;
}

// The reference's name for a key as saved: the group sections as one
// "<group>", index 0 of a list key as "<i>".
std::string referenceName(const std::string& section, const std::string& key) {
    const std::string s = isGroupSection(section) ? "<group>" : section;
    std::string k = key;
    if (isListSection(section) && k != kTotal && !k.empty() && k.back() == '0') k = k.substr(0, k.size() - 1) + "<i>";
    return s + " " + k;
}

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        start = end + 1;
    }
    return lines;
}

// Every "section key" of a saved document.
Keys savedKeys(const std::string& text) {
    Keys keys;
    std::string section;
    for (const std::string& line : linesOf(text)) {
        if (line.empty()) continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        keys.insert(referenceName(section, line.substr(0, line.find('='))));
    }
    return keys;
}

// Every "section key" of the reference's section tables: a "### [NAME]"
// heading, then rows whose first cell is a key in backticks.
Keys referenceKeys(const std::string& text) {
    Keys keys;
    std::string section;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("## ", 0) == 0) section.clear();  // past the sections
        if (line.rfind("### [", 0) == 0) {
            section = line.substr(5, line.find(']') - 5);
            continue;
        }
        if (section.empty() || line.rfind("| `", 0) != 0) continue;
        const size_t close = line.find('`', 3);
        keys.insert(section + " " + line.substr(3, close - 3));
    }
    return keys;
}

class ProjectFileReference : public test::SandboxTest {
protected:
    // A project as the model saves it, with every section and one entry per list.
    Keys modelKeys() {
        Project p;
        newProjectDefaults(p, {"Hello", "English", "", "hello.exe", "C:\\Kestrova"}, UiLanguage::English);
        p.files.add({"hello.exe", "C:\\src\\hello.exe", "Program Files\\Hello\\hello.exe\\"});
        p.setupType.names = {"hello.exe"};
        p.ini.add({"Settings", "Greeting", "Hello", "hello.ini", "<Install Dir>"});
        p.envir.vars = {{"HELLO_HOME", "<Install Dir>", "User"}};
        p.regValues.entries = {{"HKLM", "Software\\Hello", "Home", "String", "<Install Dir>", "0"}};
        p.extensions.entries = {{"hlo", "Hello.Document", "Hello document", "Program Files\\Hello\\hello.exe\\", "0"}};
        p.actions.entries = {{"Program Files\\Hello\\hello.exe\\", "/welcome", "On Finish", "0", "0", "0"}};
        p.build.welcome = "Hello";  // written only once a project names one
        profile::Document d;
        saveProjectTo(d, p);
        // Sections the pages' save leaves to others: the compact-installation
        // dialog, the splash window dialog, the update page and the compact
        // engine's list.
        saveSetupType(d, p.setupType);
        saveSplash(d, p.splash);
        saveFreshet(d, {"http://example.com/version.txt", "http://example.com/patch.exe"});
        saveRegFiles(d, RegFiles{{{"1", "<Install Dir>\\readme.txt"}}});
        const std::string file = "C:\\hello.psi";
        EXPECT_TRUE(d.save(file));
        EXPECT_TRUE(writePreview(file, false));
        profile::Document saved;
        EXPECT_TRUE(saved.load(file));
        return savedKeys(saved.text());
    }

    static Keys documented() {
        return referenceKeys(readHostFile(std::string(KV_SOURCE_ROOT) + "/docs/project-file.md"));
    }
};

TEST_F(ProjectFileReference, EveryKeyTheModelWritesIsDocumented) {
    const Keys model = modelKeys(), docs = documented();
    ASSERT_GT(model.size(), 100u) << "the model wrote too little to compare";
    for (const auto& k : model) EXPECT_TRUE(docs.count(k)) << k << " is missing from docs/project-file.md";
}

TEST_F(ProjectFileReference, EveryDocumentedKeyIsOneTheModelWrites) {
    const Keys model = modelKeys(), docs = documented();
    ASSERT_FALSE(docs.empty()) << "no key tables found in docs/project-file.md";
    for (const auto& k : docs) EXPECT_TRUE(model.count(k)) << k << " is documented but not in the project model";
}

}  // namespace
}  // namespace kv::project
