// The rules of the builder's content pages apart from their windows: node
// paths of the files tree (drops, new folders, URLs, the new project's
// files), the directory scan and its limits, the program filter of the
// shortcuts page and the paths the compact engine may open. Tested natively
// against the sandbox platform.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/dir_specifiers.h"
#include "common/project.h"

namespace kv::pages {

// --- node paths ------------------------------------------------------------
// The labels from the group down, each followed by a backslash.
std::string joinNode(const std::vector<std::string>& labels);
// The labels of a node path (one trailing backslash ignored); one empty label
// for an empty path.
std::vector<std::string> splitNode(const std::string& node);
// The node path of `label` below the folder `parentNode` (which may lack its
// trailing backslash).
std::string childNode(const std::string& parentNode, const std::string& label);
// A label names a folder when its last four characters hold no ".".
bool isFolderLabel(const std::string& label);
// The index of the first entry with node path `node` (one trailing
// backslash ignored on both sides); -1 when none.
int findEntry(const project::Files& files, const std::string& node);
// The file's node path with its own (last) label `newName`.
std::string renamedFileNode(const std::string& node, const std::string& newName);

// --- adding files -------------------------------------------------------------
constexpr const char* kChooseSpecifier = "You must choose one of the directories specifiers";
// A directory drop collects at most this many files before judging the limit.
constexpr int kMaxScannedFiles = 5000;

// The entry of a file dropped or chosen under `targetNode`.
project::FileEntry fileEntryUnder(const std::string& targetNode, const std::string& path);
// Add URL: "http://" put in front unless the text begins with it.
std::string withHttp(const std::string& text);
project::FileEntry urlEntryUnder(const std::string& targetNode, const std::string& url);

// The files of `folder` and below, as paths relative to it ("sub\a.txt"),
// in scan order (a folder's files, then each subfolder in listing order), at
// most `limit`.
std::vector<std::string> scanDirectory(const std::string& folder, int limit = kMaxScannedFiles);

enum class DropOutcome { Added, OutsideGroups, TooMany };
struct DirectoryDrop {
    DropOutcome outcome = DropOutcome::Added;
    std::vector<project::FileEntry> entries;  // to append, in scan order
    int skipped = 0;                          // beyond the project's limit, without a message
};
// A directory dropped on `targetNode` (empty: outside every node): its files
// get `<target><directory name>\<path below it>\`. A directory of more than
// kMaxFiles files is refused whole; otherwise the files that no longer fit
// beside `filesHeld` are skipped.
DirectoryDrop planDirectoryDrop(const std::string& targetNode, const std::string& directory,
                                const std::vector<std::string>& relativeFiles, std::size_t filesHeld);

// What the window of a directory drop shows and answers while the files
// are added: the files the project holds, and whether Cancel was clicked.
class AddingProgress {
public:
    virtual ~AddingProgress() = default;
    virtual void held(std::size_t files) = 0;
    virtual bool cancelled() const = 0;
};
// Appends the planned entries in order, handing each one added to `shown`;
// stops silently at the project's limit, and before the next entry once
// Cancel was clicked. Returns how many were added.
std::size_t addPlannedEntries(project::Files& files, const std::vector<project::FileEntry>& entries,
                              AddingProgress& progress, const std::function<void(const project::FileEntry&)>& shown);

// --- the new project's files ------------------------------------------------------
// A runtime file's node path: the machine's folders replaced by group labels
// (Common Files, Program Files, system, Windows, Windows disk, in that order).
std::string runtimeNode(const std::string& fullPath, const dirspec::BaseFolders& folders);
// `Program Files\<company>\<application name>\`.
std::string applicationFolderNode(const project::Project& p);
// Every existing runtime file, then the application's executable (when it
// exists) inside the application folder.
void addNewProjectFiles(project::Project& p, const std::vector<std::string>& runtimeFiles,
                        const dirspec::BaseFolders& folders);

// The application folder `Program Files\<company>\<name>\` follows the company
// and the application name as they are left on the general information page:
// the folder is renamed, and every file below it moves with it.
struct ApplicationFolder {
    std::string company;
    std::string name;
};
enum class FolderPart { Company, Name };
// Renames the company or the name part of `folder` to `text` in `files` and
// in `folder`. Returns the renamed folder's old node path; empty when nothing
// was renamed (an empty text, the same text, or a part that was still empty,
// which is only taken).
std::string followApplicationFolder(project::Files& files, ApplicationFolder& folder, FolderPart part,
                                    const std::string& text);

// --- shortcuts page -------------------------------------------------------------
// The sources that pass the program filter: the filter without its first two
// characters must occur in the source; a filter that reduces to "*" (or to
// nothing) keeps every source.
std::vector<std::string> filterSources(const std::vector<std::string>& sources, const std::string& filter);
constexpr const char* kInstallDir = "<Install Dir>";
// The start-in box needs a directory specifier: a text with "<" and ">"
// stays, any other becomes "<Install Dir>" (false: the message is due).
bool startInAccepted(const std::string& text);

// --- registry files page -----------------------------------------------------------
// Where a project file lands, written with its group's directory specifier:
// `Program Files\MyApp\a.txt\` -> `<Program Files>\MyApp\a.txt`; empty for
// an entry of no group or a download.
std::string installedPath(const project::FileEntry& e);

}  // namespace kv::pages
