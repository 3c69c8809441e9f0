#include "common/dir_specifiers.h"

#include "common/text.h"
#include "platform/platform.h"

namespace kv::dirspec {

const Specifier kSpecifiers[kSpecifierCount] = {
    {1, "<Program Files>", "Program Files"},
    {2, "<Shared DLLs>", "Shared DLLs"},
    {3, "<Windows Disk>", "Windows Disk"},
    {4, "<Common Files Directory>", "Common Files Directory"},
    {5, "<Windows Directory>", "Windows Directory"},
    {6, "<Favorites Folder>", "Favorites Folder"},
    {7, "<Documents Folder>", "Documents Folder"},
    {8, "<My Pictures Folder>", "My Pictures Folder"},
    {9, "<My Music Folder>", "My Music Folder"},
    {10, "<Send To Folder>", "Send To Folder"},
    {11, "<Fonts Folder>", "Fonts Folder"},
    {12, "<Install Dir>", "Install Dir"},
};

namespace {

// Replacement orders of the resolvers, by group code. They are not the code
// order: "Program Files" goes first so the Common Files folder it may insert
// is not replaced again, and the Windows folder before the system folder.
constexpr unsigned char kStartupOrder[] = {1, 5, 2, 4, 3};
constexpr unsigned char kPathOrder[] = {1, 5, 2, 4, 3, 6, 7, 8, 9, 10, 11};  // + 12 in the "<" form

const std::string kEmpty;

std::string cut(const std::string& s) { return str::cutToBuffer(s, kFolderBufferSize); }

std::string dropTrailingBackslash(const std::string& s) {
    if (!s.empty() && s.back() == '\\') return s.substr(0, s.size() - 1);
    return s;
}

std::string regValue(const char* name) {
    std::string v;
    if (!platform().regRead(RegRoot::LocalMachine, kCurrentVersionKey, name, v)) return std::string();
    return v;
}

// A group word that stands on its own: an occurrence that is the inside of
// a bracketed specifier ("<Install Dir>") is the specifier, not the word, so
// "<Install Dir>\Shared DLLs notes.txt" is a Shared DLLs text.
bool containsBareWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool bracketed = at > 0 && text[at - 1] == '<' && at + word.size() < text.size() &&
                               text[at + word.size()] == '>';
        if (!bracketed) return true;
    }
    return false;
}

}  // namespace

const char* groupName(int code) {
    if (code < 1 || code > kSpecifierCount) return nullptr;
    return kSpecifiers[code - 1].word;
}

int groupCode(const std::string& word) {
    for (const auto& s : kSpecifiers)
        if (word == s.word) return s.code;
    return 0;
}

const std::string& BaseFolders::forCode(int code) const {
    switch (code) {
        case 1: return programFiles;
        case 2: return system;
        case 3: return windowsDisk;
        case 4: return commonFiles;
        case 5: return windows;
        case 6: return favorites;
        case 7: return documents;
        case 8: return pictures;
        case 9: return music;
        case 10: return sendTo;
        case 11: return fonts;
        case 12: return installFolder;
        default: return kEmpty;
    }
}

void fetchSystemFolders(BaseFolders& f) {
    f.windows = cut(platform().windowsFolder());
    f.windowsDisk = f.windows.substr(0, 2);
    f.system = cut(platform().systemFolder());
}

bool fetchProgramFolders(BaseFolders& f) {
    f.programFiles = cut(regValue(kProgramFilesValue));
    if (f.programFiles.empty()) f.programFiles = cut(platform().environment(kProgramFilesVariable));
    f.commonFiles = cut(regValue(kCommonFilesValue));
    return !f.programFiles.empty();
}

void fetchSpecialFolders(BaseFolders& f) {
    f.favorites = cut(platform().specialFolder(kCsidlFavorites));
    f.documents = cut(platform().specialFolder(kCsidlCommonDocuments));
    f.pictures = cut(platform().specialFolder(kCsidlMyPictures));
    f.music = cut(platform().specialFolder(kCsidlMyMusic));
    f.sendTo = cut(platform().specialFolder(kCsidlSendTo));
    f.fonts = cut(platform().specialFolder(kCsidlFonts));
}

bool computeBaseFolders(BaseFolders& f) {
    fetchSystemFolders(f);
    bool ok = fetchProgramFolders(f);
    fetchSpecialFolders(f);
    return ok;
}

std::string replaceAll(const std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t at = text.find(what, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out += with;
        pos = at + what.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string resolveStartup(const std::string& text, const BaseFolders& f) {
    std::string s = dropTrailingBackslash(text);
    for (int code : kStartupOrder) s = replaceAll(s, kSpecifiers[code - 1].bracketed, f.forCode(code));
    return s;
}

void setInstallFolderAtStart(BaseFolders& f, const std::string& appinfoDestination) {
    f.installFolder = resolveStartup(appinfoDestination, f);
    f.defaultInstallFolder = f.installFolder;
}

std::string resolvePath(const std::string& text, const BaseFolders& f, int& groupCode) {
    std::string s = dropTrailingBackslash(text);

    for (const auto& spec : kSpecifiers)
        if (containsBareWord(s, spec.word)) groupCode = spec.code;

    const bool retarget = f.installFolder != f.defaultInstallFolder && !f.defaultInstallFolder.empty();
    if (s.find('<') == std::string::npos) {
        for (int code : kPathOrder) s = replaceAll(s, kSpecifiers[code - 1].word, f.forCode(code));
    } else {
        for (int code : kPathOrder) s = replaceAll(s, kSpecifiers[code - 1].bracketed, f.forCode(code));
        // <Install Dir> goes in as the default install folder and reaches the
        // chosen one through the move below. Inserting the chosen folder here
        // and then moving would rewrite the chosen folder itself whenever it
        // contains the default one ("C:\App" -> "C:\App2" gave "C:\App22").
        s = replaceAll(s, kSpecifiers[kInstallDirCode - 1].bracketed,
                       retarget ? f.defaultInstallFolder : f.installFolder);
    }

    if (retarget) s = replaceAll(s, f.defaultInstallFolder, f.installFolder);
    return s;
}

}  // namespace kv::dirspec
