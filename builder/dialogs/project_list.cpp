#include "builder/dialogs/project_list.h"

#include <cctype>

#include "common/profile.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::dialogs {

namespace {

bool hasProjectExtension(const std::string& name) {
    return name.size() >= 4 && str::equalsNoCase(name.substr(name.size() - 4), ".psi");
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
        row.name = e.name.substr(0, e.name.size() - 4);
        row.description = profile::read(installFolder + "\\" + e.name, "APPINFO", "Description", 100);
        rows.insert(rows.begin(), row);
    }
    return rows;
}

bool deleteProjectFile(const std::string& installFolder, const std::string& name) {
    return platform().deleteFile(projectFilePath(installFolder, name));
}

}  // namespace kv::dialogs
