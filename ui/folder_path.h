// The rules of a folder path typed into the folder chooser: what is valid,
// which levels are missing, and the texts of the three questions. Portable,
// so the builder, the setup wizard and the tests share one definition.
#pragma once

#include <string>
#include <vector>

namespace kv::ui {

// A drive letter, a colon and a backslash, then folder names separated by
// single backslashes. Each name is non-empty, neither begins nor ends with a
// blank, a tab or a period, and holds none of  " * / : < > ? \ |.  A bare
// drive root ("C:\") is valid; any other path ending with a backslash is not.
bool isValidFolderPath(const std::string& path);

// The path of every level below the drive, from the drive down:
// "C:\a\b" gives "C:\a", "C:\a\b". A bare root gives none.
std::vector<std::string> folderLevels(const std::string& path);

// Creates each missing level in turn through kv::platform(). On failure the
// level that could not be made is returned in `failedLevel`.
bool createFolderLevels(const std::string& path, std::string* failedLevel = nullptr);

// The parts of the three questions: each is "<start>\n\n<path>\n\n<tail>".
// A setup engine puts in those of its package's language.
struct FolderMessages {
    std::string start = "The folder:";
    std::string invalid = "is invalid. Please reenter.";
    std::string missing = "does not exist. Do you want the folder to be created?";
    std::string cannotCreate = "can not be created. Please double check.";
};

// "The folder:\n\n%s\n\nis invalid. Please reenter." and its two siblings,
// with the path put in.
std::string invalidFolderText(const std::string& path, const FolderMessages& m = FolderMessages());
std::string missingFolderText(const std::string& path, const FolderMessages& m = FolderMessages());
std::string cannotCreateFolderText(const std::string& path, const FolderMessages& m = FolderMessages());

// A selection in the browser counts as a folder path only when its second
// character is a colon (a drive path); network places and virtual folders
// do not.
bool isDrivePath(const std::string& path);

}  // namespace kv::ui
