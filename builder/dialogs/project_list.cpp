/*
 * Finds the project files of a folder and turns a listed name back into its file. readProjectList
 * strips the extension and loads each file for its description; projectFilePath puts the extension
 * back, and deleteProjectFile goes through it.
 */
#include "builder/dialogs/project_list.h"

#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::dialogs {

namespace {

bool hasProjectExtension(const std::string& name) {
    return str::endsWithNoCase(name, ".psi");
}

std::string projectDescription(const std::string& file) {
    profile::Document d;
    project::AppInfo info;
    // A file that does not load is still listed, with the description AppInfo starts out with.
    if (d.load(file)) project::loadAppInfo(d, info, project::Reader::Builder);
    return info.description;
}

}  // namespace

std::string projectFilePath(const std::string& installFolder, const std::string& name) {
    return installFolder + "\\" + name + ".psi";
}

std::vector<ProjectRow> readProjectList(const std::string& installFolder) {
    std::vector<ProjectRow> rows;
    std::vector<DirEntry> entries;
    // An empty install folder setting finds nothing.
    if (installFolder.empty() || !platform().listFolder(installFolder, entries)) return rows;
    for (const DirEntry& e : entries) {
        if (e.isDirectory || !hasProjectExtension(e.name)) continue;
        ProjectRow row;
        // The extension has matched, so four characters are there to cut: "Shop.PSI" gives "Shop".
        row.name = e.name.substr(0, e.name.size() - 4);
        row.description = projectDescription(installFolder + "\\" + e.name);
        rows.insert(rows.begin(), row);
    }
    return rows;
}

bool deleteProjectFile(const std::string& installFolder, const std::string& name) {
    return platform().deleteFile(projectFilePath(installFolder, name));
}

}  // namespace kv::dialogs
