/*
 * Makes the content page that belongs to a template id, and fills a new project's files.
 * fillNewProject leaves a one-time signal in a flag shared by the process, which
 * takeNewProjectFolder reads and clears.
 */
#include "builder/pages/content_pages.h"

#include "builder/pages/content_logic.h"
#include "builder/pages/files_page.h"
#include "builder/pages/list_pages.h"
#include "builder/pages/pages_resource.h"
#include "builder/shell/shell_logic.h"

namespace kv::pages {

namespace {
// Not tied to a particular project: two fills before a take still give a single true.
bool newProjectFolder = false;
}

std::unique_ptr<ui::Page> createContentPage(int templateId, project::Project& project) {
    switch (templateId) {
        case IDD_FILES_PAGE: return std::unique_ptr<ui::Page>(new CFilesPage(project));
        case IDD_FOLDER_PAGE: return std::unique_ptr<ui::Page>(new CFolderPage(project));
        case IDD_ENVIRONMENT_PAGE: return std::unique_ptr<ui::Page>(new CEnvironmentPage(project));
        case IDD_INI_PAGE: return std::unique_ptr<ui::Page>(new CIniPage(project));
        case IDD_REQUIREMENTS_PAGE: return std::unique_ptr<ui::Page>(new CRequirementsPage(project));
        case IDD_REGFILES_PAGE: return std::unique_ptr<ui::Page>(new CRegFilesPage(project));
        default: return nullptr;
    }
}

void fillNewProject(project::Project& project) {
    dirspec::BaseFolders folders;
    // Has to come first, since runtimeNode places each runtime file by comparing it with these
    // folders.
    dirspec::computeBaseFolders(folders);
    addNewProjectFiles(project, shell::state().runtimeFiles, folders);
    newProjectFolder = true;
}

bool takeNewProjectFolder() {
    const bool pending = newProjectFolder;
    newProjectFolder = false;
    return pending;
}

}  // namespace kv::pages
