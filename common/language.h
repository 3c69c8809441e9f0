// Language files: the texts of the full setup engine's windows, section
// [LANGUAGE], keys "1" to "57" as the builder's text page holds them and
// "58" to "83" for texts that had no key at first. The builder never composes one: it copies a
// stock file from the languages folder of its install folder and moves the
// copy beside the project; the package build ships it as language.tag.
//
// A new project's texts wait in the pending file <install folder>\temp.lan
// until the project is first saved. The pending file is tied to the project it
// was made for by a small owner file beside it (temp.own, [PENDING]
// Project=<project path>), so the save of some other project never moves it
// over that project's texts.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kv::language {

constexpr const char* kSection = "LANGUAGE";
constexpr int kFirstKey = 1;
constexpr int kLastKey = 57;
constexpr int kTextCount = kLastKey - kFirstKey + 1;
// The last key the full setup engine reads.
constexpr int kLastEngineKey = 83;
// Stands for the application name inside a text.
constexpr const char* kAppNameMark = "********";

struct StockLanguage {
    const char* name;   // as stored in [APPINFO] Language
    const char* file;   // in the languages folder of the install folder
    unsigned codePage;  // the Windows code page the file's texts are in
};
// The nine stock languages, in the order of the table of languages.
extern const StockLanguage kStockLanguages[9];

// The stock file name for a language name ("Português" is read as
// "Portuguese"); nullptr for a name not in the table. Names match exactly.
const char* stockFileName(const std::string& languageName);
// The language name as stored: "Português" becomes "Portuguese", any other
// text is returned unchanged.
std::string canonicalName(const std::string& languageName);
// The Windows code page of a stock language's texts; 0 (the system's ANSI
// code page) for a language not in the table.
unsigned codePage(const std::string& languageName);

struct KeyInfo {
    int key;
    // The buffer the smallest reader of the key uses; a text keeps size-1
    // characters. Keys no engine shows use the builder's 100.
    std::size_t size;
    // The English text, with kAppNameMark where the application name goes.
    // For the keys the engine shows, its built-in text.
    const char* english;
    // The engine replaces kAppNameMark in this key before showing it.
    bool takesAppName;
    // The full engine reads the key (the others are held by the builder only).
    bool readByEngine;
};
// Information of key 1..kLastEngineKey; nullptr for any other key.
const KeyInfo* keyInfo(int key);
// Keys that files made before them may lack: the engine shows the built-in
// English for such a key when the file has no text for it (for the others
// a missing key shows as an empty text). Keys 53 to 55 are among them: no
// engine read them at first.
bool builtInWhenMissing(int key);

// --- paths -------------------------------------------------------------
// <install folder>\languages\<file>; empty for a language not in the table.
std::string stockPath(const std::string& installFolder, const std::string& languageName);
// The project file path with its last 4 characters replaced by ".lan".
std::string projectLanguagePath(const std::string& projectPath);
// <install folder>\temp.lan
std::string pendingPath(const std::string& installFolder);
// <install folder>\temp.own: names the project the pending file belongs to.
std::string pendingOwnerPath(const std::string& installFolder);

// --- reading -------------------------------------------------------------
// One text as the engine reads it: into the key's buffer, kAppNameMark left in.
std::string readText(const std::string& file, int key);
// Keys 1..57 as the builder's text page reads them (99 characters each);
// texts[0] is key 1. A missing file reads as 57 empty texts.
std::array<std::string, kTextCount> readTexts(const std::string& file);
// Every kAppNameMark in `text` replaced by `appName`, left to right; the name
// itself is not searched again.
std::string replaceAppName(const std::string& text, const std::string& appName);

// --- the pending file's lifecycle --------------------------------------
// New project dialog, OK: copy the stock file of `languageName` to the pending
// file, tied to `projectPath`. Any earlier pending file belonged to a new
// project that is no longer open and is removed first. A language not in the
// table, or a missing stock file, copies nothing and returns false.
bool createPending(const std::string& installFolder, const std::string& languageName,
                   const std::string& projectPath);

// True when the pending file exists and was made for `projectPath` (paths
// compared without regard to case, as Windows does).
bool pendingBelongsTo(const std::string& installFolder, const std::string& projectPath);

// Save, after every page has written the project file: when the pending file
// belongs to `projectPath`, copy it over the project language file and delete
// it with its owner file. A pending file of another project is left alone.
// True when the project language file was replaced.
bool movePendingIntoPlace(const std::string& installFolder, const std::string& projectPath);

// Change of the setup language (after the user said Yes): copy the stock file
// of the new language over the project's texts. Until the project's first
// save its texts are the pending file, so that is the file replaced then;
// otherwise the project language file. False when nothing was copied.
bool changeLanguage(const std::string& installFolder, const std::string& languageName,
                    const std::string& projectPath);

// Removes the pending file and its owner file (a project opened from disk has
// no pending file).
void discardPending(const std::string& installFolder);

}  // namespace kv::language
