// Where a build writes its package until it is complete, and how the finished
// package takes the place of the previous one.
//
// A build writes into a staging folder beside the package folder
// ("<name> Setup.kvbuild\" beside "<name> Setup\"). Only when every file of
// the new package is there does it replace the previous package's files; a
// build that fails or is cancelled on the way drops the staging folder and
// leaves the previous package exactly as it was.
//
//     const std::string staging = stagingFolderFor(outputFolder);
//     ... the build writes into `staging` ...
//     std::string failed;
//     if (!replacePackage(staging, outputFolder, failed)) report(failed);
//
// A package is the files directly in its folder and the files of the build's
// own subfolders (KESTROVA\ and the disc folders Disc1\, Disc2\, ...); other
// subfolders in the package folder belong to the user and stay.
#pragma once

#include <string>

namespace kv::build {

// "<...> Setup.kvbuild" + separator for the package folder "<...> Setup" +
// separator (the folder ends with '\\' or '/').
std::string stagingFolderFor(const std::string& outputFolder);
// "<...> Setup.kvold" + separator: where the previous package waits while the
// new one moves in.
std::string backupFolderFor(const std::string& outputFolder);

// True for the subfolders a build owns: "KESTROVA" and "Disc<n>", any case.
bool isPackageSubfolder(const std::string& name);

// Deletes a folder the build made (staging or backup): its files, the files
// of its subfolders, the subfolders and the folder. Missing is fine.
void removeBuildFolder(const std::string& folder);

// Moves the package in `staging` into `outputFolder` in place of the package
// there. On failure everything is moved back as it was and `failedPath`
// names the file that could not be moved.
bool replacePackage(const std::string& staging, const std::string& outputFolder, std::string& failedPath);

}  // namespace kv::build
