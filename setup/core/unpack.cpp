#include "setup/core/unpack.h"

#include <cstdio>

#include "common/cab/cab_reader.h"
#include "common/text.h"
#include "platform/platform.h"

namespace kv::install {

const char* unpackMessage(UnpackError e) {
    switch (e) {
        case UnpackError::NoContext: return "error fdiNULL...";
        case UnpackError::CannotOpen: return "error destroy...";
        case UnpackError::NotCabinet: return "error, it's not DDC...";
        case UnpackError::ExtractFailed: return "error...";
        default: return "";
    }
}

UnpackError unpackCabinet(const std::string& cabinetPath, const std::string& destFolder, InstallUi& ui,
                          NameSet* unpacked) {
    Platform& os = platform();
    if (destFolder.empty()) return UnpackError::ExtractFailed;
    cab::CabReader reader;
    if (!reader.create()) return UnpackError::NoContext;

    FILE* f = os.openFile(cabinetPath, "rb");
    if (!f) {
        reader.destroy();
        return UnpackError::CannotOpen;
    }
    cab::CabInfo info;
    bool isCab = reader.isCabinet(f, info);
    std::fclose(f);
    if (!isCab) {
        reader.destroy();
        return UnpackError::NotCabinet;
    }

    const std::string folder = path::folder(cabinetPath);
    const std::string name = path::fileName(cabinetPath);

    bool cancelled = false;
    bool stopped = false;
    auto notify = [&](cab::CabNotification& n) -> cab::CabHandle {
        switch (n.type) {
            case cab::CabNotify::CopyFile: {
                if (ui.stopRequested()) {
                    stopped = true;
                    return -1;
                }
                std::string out = destFolder + n.name;
                // A read-only copy left by an earlier cabinet would refuse
                // the new one. The folder is new for every run, so only a name
                // unpacked before can be there: the others need no look (a
                // look for a missing file reads the whole folder under Wine).
                uint32_t attrs = 0;
                if ((!unpacked || unpacked->contains(str::lower(n.name))) && os.fileAttributes(out, attrs) &&
                    (attrs & kAttrReadOnly))
                    os.setFileAttributes(out, attrs & ~static_cast<uint32_t>(kAttrReadOnly));
                return cab::cabOpenOutput(out);
            }
            case cab::CabNotify::CloseFileInfo: {
                if (!cab::cabCloseOutput(n.handle, destFolder + n.name, n.date, n.time, n.attribs)) return 0;
                if (unpacked) unpacked->insert(str::lower(n.name));
                return 1;
            }
            case cab::CabNotify::NextCabinet:
                // OK (or a cabinet that is there) goes on with the folder the
                // reader offers, the first cabinet's: the package folder, or
                // the unpacking folder where the disks' set left ice1.cab
                // and the cabinets that continue it.
                if (!os.fileExists(n.folder + n.name) && !ui.askNextDisk(n.name)) {
                    cancelled = true;
                    return -1;
                }
                return 0;
            default:
                return 0;
        }
    };
    bool ok = reader.copy(name, folder, notify);
    bool destroyed = reader.destroy();
    if (cancelled) return UnpackError::Cancelled;
    if (stopped) return UnpackError::Stopped;
    if (!ok || !destroyed) return UnpackError::ExtractFailed;
    return UnpackError::None;
}

bool makeUnpackFolder(StartupRecord& rec) {
    // The stub's prefix: one name form for every folder the suite unpacks into.
    const std::string folder = platform().createPrivateFolder(rec.tempFolder, "kv");
    rec.unpackFolder = folder.empty() ? std::string() : folder + "\\";
    return !folder.empty();
}

void removeUnpackFolder(StartupRecord& rec) {
    if (rec.unpackFolder.empty()) return;
    platform().removeFolderTree(rec.unpackFolder);
    rec.unpackFolder.clear();
}

bool isMultiDiskPackage(const StartupRecord& rec) { return platform().fileExists(rec.multiCabinet); }

std::string mainCabinet(const StartupRecord& rec, bool afterMultiDisk) {
    return afterMultiDisk ? rec.unpackFolder + "ice1.cab" : rec.firstCabinet;
}

UnpackError unpackPackage(StartupRecord& rec, InstallUi& ui) {
    bool multi = isMultiDiskPackage(rec);
    rec.unpackedKnown = true;
    if (multi) {
        UnpackError e = unpackCabinet(rec.multiCabinet, rec.unpackFolder, ui, &rec.unpacked);
        if (e != UnpackError::None) return e;
    }
    return unpackCabinet(mainCabinet(rec, multi), rec.unpackFolder, ui, &rec.unpacked);
}

}  // namespace kv::install
