// The projects of the project chooser: every <install folder>\*.psi, the
// newest find first, with its description; and what a project is on disk.
// Portable: the chooser window only shows these rows.
#pragma once

#include <string>
#include <vector>

namespace kv::dialogs {

struct ProjectRow {
    std::string name;         // file name less its last four characters
    std::string description;  // [APPINFO] Description, at most 99 characters
};

// The rows in the order the chooser lists them: each file found is put at
// the top, so the list is the reverse of the folder's enumeration order.
// The extension matches without regard to case ("x.PSI" is listed).
std::vector<ProjectRow> readProjectList(const std::string& installFolder);

// <install folder>\<name>.psi
std::string projectFilePath(const std::string& installFolder, const std::string& name);

// "Delete Project": removes the project file and keeps its language file.
// False when the file could not be deleted (the row goes all the same).
bool deleteProjectFile(const std::string& installFolder, const std::string& name);

}  // namespace kv::dialogs
