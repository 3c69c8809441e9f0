/*
 * Fills the start-up record from the current folder, the system's folders and the setup data file.
 * The data file must exist before anything is read from it, and its destination text is then used
 * to set the install folder. Both failures show their message and return early, leaving the later
 * fields of the record unset.
 */
#include "setup/core/startup.h"

#include "common/profile.h"
#include "common/project.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::install {

namespace {
std::string cutFolder(const std::string& s) { return str::cutToBuffer(s, dirspec::kFolderBufferSize); }
}  // namespace

std::string packageFilePath(const std::string& folder, const std::string& name) {
    return folder.size() == 3 ? folder + name : folder + "\\" + name;
}

LoadResult loadSetupData(StartupRecord& rec, InstallUi& ui) {
    Platform& os = platform();
    // Loading again starts from nothing: the unpacking folder's path and the names already
    // unpacked are dropped too.
    rec = StartupRecord();
    dirspec::fetchSystemFolders(rec.folders);

    rec.tempFolder = cutFolder(os.tempFolder());
    // The fallback uses the Windows folder, so fetchSystemFolders has to run first.
    if (rec.tempFolder.empty()) rec.tempFolder = rec.folders.windows + "\\temp\\";

    rec.packageFolder = cutFolder(os.currentFolder());
    rec.dataFile = packageFilePath(rec.packageFolder, "data.tag");
    rec.firstCabinet = packageFilePath(rec.packageFolder, "file1.cab");
    rec.languageFile = packageFilePath(rec.packageFolder, "language.tag");
    if (!os.fileExists(rec.dataFile)) {
        ui.message(kDataFileMissing);
        return LoadResult::NoDataFile;
    }
    rec.multiCabinet = rec.packageFolder + "\\multi1.cab";

    profile::Document data;
    data.load(rec.dataFile);
    project::AppInfo app;
    project::loadAppInfo(data, app, project::Reader::Engine);
    project::MainWindow window;
    project::loadMainWindow(data, window, project::Reader::Engine);
    rec.appName = app.name;
    rec.title = window.title;
    rec.preview = app.previewOn();
    rec.hasLanguageFile = os.fileExists(rec.languageFile);
    rec.background = window.backgroundOn();

    if (!dirspec::fetchProgramFolders(rec.folders)) {
        ui.message(kNoPermission);
        return LoadResult::NoPermission;
    }
    dirspec::setInstallFolderAtStart(rec.folders, app.destination);
    dirspec::fetchSpecialFolders(rec.folders);
    return LoadResult::Ok;
}

// unpackCabinet stores the names in lower case, so the lookup must fold them the same way:
// "Setup.EXE" is found as "setup.exe".
bool StartupRecord::wasUnpacked(const std::string& storedName) const {
    return unpacked.contains(str::lower(storedName));
}

}  // namespace kv::install
