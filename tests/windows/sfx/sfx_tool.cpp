// Drives the self-extractor tests under Wine (the script sfx_stub_wine.sh
// prepares files and signs images on the Linux side):
//   sfx_tool make OUT STUB FILE...     write an image with our component
//   sfx_tool resource STUB             the embedded "SFX_EXE" 204 equals STUB
//   sfx_tool run IMAGE FILE...         start IMAGE, check it unpacked FILEs
//                                      into a new private folder of its own,
//                                      started setup.exe from there, waited
//                                      for it and removed the folder
//   sfx_tool run-bare STUB             a stub without data: nothing started,
//                                      nothing left behind
//   sfx_tool unseen NAME               the last run's folder held no NAME
// Exit code 0 when the check holds.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "builder/package/single_image.h"
#include "sfxstub/stub_resource.h"

namespace {

bool readAll(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return true;
}

std::string tempFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

// What the stand-in setup.exe reports (fake_setup.cpp).
std::string ranMarker() { return tempFolder() + "kv-sfx-ran.txt"; }
std::string seenFolder() { return tempFolder() + "kv-sfx-seen\\"; }

void clearReports() {
    DeleteFileA(ranMarker().c_str());
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((seenFolder() + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((seenFolder() + fd.cFileName).c_str());
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
}

// The stub's folders: %TEMP%kv and eight hexadecimal digits.
std::vector<std::string> stubFolders() {
    std::vector<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((tempFolder() + "kv????????").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out.push_back(fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return out;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string baseName(const std::string& path) {
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool sameText(std::string a, std::string b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "sfx_tool: %s\n", why.c_str());
    return 1;
}

// Starts the image and waits for the stub to end; its exit code must be 0.
bool runImage(const std::string& image, std::string& why) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + image + "\"";
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        why = "cannot start " + image;
        return false;
    }
    const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (waited != WAIT_OBJECT_0) {
        why = "the stub did not end";
        return false;
    }
    if (code != 0) {
        why = "the stub ended with " + std::to_string(code);
        return false;
    }
    return true;
}

int make(int argc, char** argv) {
    std::string stubBytes;
    if (!readAll(argv[3], stubBytes)) return fail(std::string("cannot read stub ") + argv[3]);
    auto image = std::make_unique<kv::sfx::SingleImage>();
    for (int i = 4; i < argc; ++i)
        if (!image->addFile(argv[i])) return fail(std::string("add refused ") + argv[i]);
    const kv::sfx::StubBytes stub{stubBytes.data(), static_cast<uint32_t>(stubBytes.size())};
    const int result = image->writeImage(&stub, argv[2], nullptr, nullptr);
    return result == kv::sfx::kSuccess ? 0 : fail("write image gave " + std::to_string(result));
}

int resource(const char* stubPath) {
    std::string file;
    if (!readAll(stubPath, file)) return fail(std::string("cannot read ") + stubPath);
    kv::sfx::StubBytes stub{nullptr, 0};
    if (!kv::sfx::loadStubResource(kv::sfx::kStubResourceId, stub)) return fail("no SFX_EXE 204 resource");
    if (std::string(static_cast<const char*>(stub.data), stub.size) != file)
        return fail("the resource differs from the built stub");
    if (kv::sfx::loadStubResource(205, stub)) return fail("resource 205 should not exist");
    return 0;
}

int run(int argc, char** argv) {
    // Leftovers of an earlier run must not pass for this one.
    clearReports();
    const std::vector<std::string> before = stubFolders();

    std::string why;
    if (!runImage(argv[2], why)) return fail(why);
    // The stub waits for setup.exe: its report is there once the stub ended.
    std::string marker;
    if (!readAll(ranMarker(), marker)) return fail("setup.exe did not run");
    std::vector<std::string> lines;
    for (size_t at = 0; at < marker.size();) {
        const size_t eol = marker.find("\r\n", at);
        if (eol == std::string::npos) break;
        lines.push_back(marker.substr(at, eol - at));
        at = eol + 2;
    }
    if (lines.size() != 3) return fail("unexpected report: " + marker);
    const std::string module = lines[0];
    const std::string folder = module.substr(0, module.rfind('\\') + 1);
    const std::string name = folder.substr(tempFolder().size(), folder.size() - tempFolder().size() - 1);
    if (!sameText(folder.substr(0, tempFolder().size()), tempFolder()) || name.size() != 10 ||
        name.compare(0, 2, "kv") != 0 || name.find_first_not_of("0123456789abcdef", 2) != std::string::npos)
        return fail("setup.exe ran from " + folder + ", not a new folder of the stub's own");
    for (const auto& old : before)
        if (sameText(old, name)) return fail("the folder " + name + " was there before the run");
    if (!sameText(lines[1] + "\\", folder)) return fail("setup.exe ran in " + lines[1]);
    // Wine gives back no access list of its own for a folder (it reports a
    // default one), so the protection is shown here, not checked.
    std::fprintf(stderr, "sfx_tool: ran from %s (access list reported as protected: %s)\n", folder.c_str(),
                 lines[2] == "1" ? "yes" : lines[2] == "0" ? "no" : "unknown");
    if (exists(folder)) return fail("the stub left " + folder + " behind");

    for (int i = 3; i < argc; ++i) {
        std::string want, got;
        if (!readAll(argv[i], want)) return fail(std::string("cannot read ") + argv[i]);
        if (!readAll(seenFolder() + baseName(argv[i]), got)) return fail("not extracted: " + baseName(argv[i]));
        if (got != want) return fail("extracted file differs: " + baseName(argv[i]));
    }
    return 0;
}

int runBare(const char* stub) {
    clearReports();
    const std::vector<std::string> before = stubFolders();
    std::string why;
    if (!runImage(stub, why)) return fail(why);
    if (exists(ranMarker())) return fail("something ran although the stub carried nothing");
    if (stubFolders().size() > before.size()) return fail("the stub left its folder behind");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "make" && argc >= 5) return make(argc, argv);
    if (cmd == "resource" && argc == 3) return resource(argv[2]);
    if (cmd == "run" && argc >= 3) return run(argc, argv);
    if (cmd == "run-bare" && argc == 3) return runBare(argv[2]);
    if (cmd == "unseen" && argc == 3)
        return exists(seenFolder() + argv[2]) ? fail(std::string("left over: ") + argv[2]) : 0;
    std::fprintf(stderr, "usage: sfx_tool make|resource|run|run-bare|unseen ...\n");
    return 2;
}
