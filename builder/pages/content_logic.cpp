/*
 * Turns disk paths and web addresses into project file entries whose node, a path of labels each
 * followed by a backslash, gives their place in the files tree. A directory drop runs in three
 * steps: scanDirectory lists relative paths, planDirectoryDrop makes entries of them without
 * touching the project, and addPlannedEntries appends these. The same node helpers place a new
 * project's files and rename its application folder. Nothing is kept between calls; the records
 * changed belong to the caller.
 */
#include "builder/pages/content_logic.h"

#include "common/text.h"
#include "platform/platform.h"

namespace kv::pages {

namespace {

std::string withBackslash(const std::string& s) { return !s.empty() && s.back() == '\\' ? s : s + "\\"; }

// `below` is the path under `root`, empty at the top. `out` is shared by the whole recursion, so
// `limit` counts the files of the whole tree, not of one folder. A folder that cannot be listed
// ends only its own branch.
void scanInto(const std::string& root, const std::string& below, int limit, std::vector<std::string>& out) {
    std::vector<DirEntry> list;
    if (!platform().listFolder(below.empty() ? root : root + "\\" + below, list)) return;
    std::vector<std::string> folders;
    for (const DirEntry& e : list) {
        const std::string rel = below.empty() ? e.name : below + "\\" + e.name;
        if (e.isDirectory) {
            folders.push_back(rel);
        } else {
            // Tested before the append, so `out` never grows past `limit`; a limit of 0 yields no
            // files.
            if (static_cast<int>(out.size()) >= limit) return;
            out.push_back(rel);
        }
    }
    for (const std::string& f : folders) {
        if (static_cast<int>(out.size()) >= limit) return;
        scanInto(root, f, limit, out);
    }
}

}  // namespace

std::string joinNode(const std::vector<std::string>& labels) {
    std::string node;
    for (const std::string& l : labels) node += l + "\\";
    return node;
}

std::vector<std::string> splitNode(const std::string& node) {
    const std::string path = project::dropTrailingBackslash(node);
    std::vector<std::string> labels;
    // The loop ends only at the last label: `A\B\` is first cut to `A\B`, gives `A` up to the
    // backslash at 1, then `B` from position 2 to the end.
    for (std::size_t from = 0;;) {
        const std::size_t slash = path.find('\\', from);
        labels.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) return labels;
        from = slash + 1;
    }
}

// An empty parent yields just `label\`, without the leading backslash that withBackslash would
// make of it.
std::string childNode(const std::string& parentNode, const std::string& label) {
    return (parentNode.empty() ? std::string() : withBackslash(parentNode)) + label + "\\";
}

bool isFolderLabel(const std::string& label) {
    // `notes.txt` has nine characters, so the search starts at 5 and finds the dot of `.txt`: a
    // file. Labels of up to four characters are searched whole.
    const std::size_t from = label.size() > 4 ? label.size() - 4 : 0;
    return label.find('.', from) == std::string::npos;
}

int findEntry(const project::Files& files, const std::string& node) {
    const std::string want = project::dropTrailingBackslash(node);
    // The comparison is exact, upper and lower case included.
    for (std::size_t i = 0; i < files.entries.size(); ++i)
        if (project::dropTrailingBackslash(files.entries[i].node) == want) return static_cast<int>(i);
    return -1;
}

std::string renamedFileNode(const std::string& node, const std::string& newName) {
    return project::renamedNode(node, newName);
}

project::FileEntry fileEntryUnder(const std::string& targetNode, const std::string& path) {
    project::FileEntry e;
    e.name = path::fileName(path);
    e.source = path;
    e.node = childNode(targetNode, e.name);
    return e;
}

std::string withHttp(const std::string& text) {
    static const std::string scheme = "http://";
    // compare stops at the end of a shorter text, so no length check is needed; an empty text
    // becomes the bare scheme.
    return text.compare(0, scheme.size(), scheme) == 0 ? text : scheme + text;
}

// The whole address is one label. Its forward slashes do not divide the node, because splitNode
// cuts at backslashes only.
project::FileEntry urlEntryUnder(const std::string& targetNode, const std::string& url) {
    project::FileEntry e;
    e.name = url;
    e.source = url;
    e.node = childNode(targetNode, url);
    return e;
}

std::vector<std::string> scanDirectory(const std::string& folder, int limit) {
    std::vector<std::string> out;
    scanInto(project::dropTrailingBackslash(folder), std::string(), limit, out);
    return out;
}

DirectoryDrop planDirectoryDrop(const std::string& targetNode, const std::string& directory,
                                const std::vector<std::string>& relativeFiles, std::size_t filesHeld) {
    DirectoryDrop d;
    if (targetNode.empty() || project::groupOfNode(targetNode) == 0) {
        d.outcome = DropOutcome::OutsideGroups;
        return d;
    }
    if (!project::Files::directoryFits(relativeFiles.size())) {
        d.outcome = DropOutcome::TooMany;
        return d;
    }
    // `base` ends in a backslash, so relative paths are simply appended. With target `G\`,
    // directory `C:\data` and file `sub\a.txt`, the node is `G\data\sub\a.txt\` and the source
    // `C:\data\sub\a.txt`.
    const std::string base = childNode(targetNode, path::fileName(project::dropTrailingBackslash(directory)));
    const std::string folder = withBackslash(project::dropTrailingBackslash(directory));
    for (const std::string& rel : relativeFiles) {
        // Counts the entries planned so far as well, so `filesHeld` must be the project's count
        // just before they are added. The loop goes on when full in order to count each skipped
        // file; the outcome stays Added even then.
        if (filesHeld + d.entries.size() >= static_cast<std::size_t>(project::kMaxFiles)) {
            ++d.skipped;
            continue;
        }
        project::FileEntry e;
        e.name = path::fileName(rel);
        e.source = folder + rel;
        e.node = base + rel + "\\";
        d.entries.push_back(e);
    }
    return d;
}

std::size_t addPlannedEntries(project::Files& files, const std::vector<project::FileEntry>& entries,
                              AddingProgress& progress, const std::function<void(const project::FileEntry&)>& shown) {
    std::size_t added = 0;
    for (const project::FileEntry& e : entries) {
        // Cancelling undoes nothing: entries added before it stay in the project and in the
        // returned count.
        if (progress.cancelled()) break;
        if (files.add(e) != project::AddResult::Added) break;
        ++added;
        shown(e);
        progress.held(files.entries.size());
    }
    return added;
}

std::string runtimeNode(const std::string& fullPath, const dirspec::BaseFolders& f) {
    // Longest folders first, as the order says: the system folder lies inside
    // the Windows folder, and both on the Windows disk.
    const struct {
        const std::string* folder;
        int code;
    } order[] = {
        {&f.commonFiles, 4}, {&f.programFiles, 1}, {&f.system, 2}, {&f.windows, 5}, {&f.windowsDisk, 3},
    };
    for (const auto& o : order) {
        const std::string folder = project::dropTrailingBackslash(*o.folder);
        // An empty base folder would leave the bare prefix `\`, which also matches network paths.
        // The added backslash keeps `C:\Windows` from matching `C:\Windows2\a.dll`.
        if (folder.empty() || !str::startsWithNoCase(fullPath, folder + "\\")) continue;
        return std::string(dirspec::groupName(o.code)) + "\\" + fullPath.substr(folder.size() + 1) + "\\";
    }
    return std::string();
}

std::string applicationFolderNode(const project::Project& p) {
    return joinNode({dirspec::groupName(1), p.appInfo.company, p.appInfo.name});
}

void addNewProjectFiles(project::Project& p, const std::vector<std::string>& runtimeFiles,
                        const dirspec::BaseFolders& folders) {
    for (const std::string& path : runtimeFiles) {
        if (!platform().fileExists(path)) continue;
        const std::string node = runtimeNode(path, folders);
        if (node.empty()) continue;  // outside every group: no place in the tree
        project::FileEntry e;
        e.name = path::fileName(path);
        e.source = path;
        e.node = node;
        // Any result but Added ends the whole function, so the executable below is not tried
        // either.
        if (p.files.add(e) != project::AddResult::Added) return;
    }
    const std::string& exe = p.appInfo.executable;
    if (!exe.empty() && platform().fileExists(exe)) p.files.add(fileEntryUnder(applicationFolderNode(p), exe));
}

std::string followApplicationFolder(project::Files& files, ApplicationFolder& folder, FolderPart part,
                                    const std::string& text) {
    // A reference into the caller's `folder`, so the assignments to `label` below are what the
    // next call compares with.
    std::string& label = part == FolderPart::Company ? folder.company : folder.name;
    if (text.empty() || text == label) return std::string();
    if (label.empty() || (part == FolderPart::Name && folder.company.empty())) {
        // No such folder yet: the text is what the next one is made from.
        label = text;
        return std::string();
    }
    // Must be built before `label` changes, while `folder` still holds the old names. When company
    // `Acme` becomes `Apex`, this is `Program Files\Acme\`, and renameFolder gets only the new
    // label.
    const std::string oldNode = part == FolderPart::Company
                                    ? joinNode({dirspec::groupName(1), folder.company})
                                    : joinNode({dirspec::groupName(1), folder.company, folder.name});
    files.renameFolder(oldNode, text);
    label = text;
    return oldNode;
}

std::vector<std::string> filterSources(const std::vector<std::string>& sources, const std::string& filter) {
    // `*.exe` leaves `exe`, looked for anywhere in the source with case respected; `*.*` leaves
    // `*`, which keeps everything.
    const std::string inside = filter.size() > 2 ? filter.substr(2) : std::string();
    if (inside.empty() || inside == "*" || filter == "*") return sources;
    std::vector<std::string> out;
    for (const std::string& s : sources)
        if (s.find(inside) != std::string::npos) out.push_back(s);
    return out;
}

bool startInAccepted(const std::string& text) {
    return text.find('<') != std::string::npos && text.find('>') != std::string::npos;
}

std::string installedPath(const project::FileEntry& e) {
    const int code = project::groupOfNode(e.node);
    if (code == 0 || path::isWebAddress(e.source)) return std::string();
    const std::string node = project::dropTrailingBackslash(e.node);
    const std::string group = dirspec::groupName(code);
    // Codes start at 1 and the table at 0; code 0 has already returned. Cutting the 13 characters
    // of `Program Files` keeps the backslash that follows, which joins specifier and path.
    return std::string(dirspec::kSpecifiers[code - 1].bracketed) + node.substr(group.size());
}

}  // namespace kv::pages
