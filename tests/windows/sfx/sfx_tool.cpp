// Drives the self-extractor tests under Wine (the script sfx_stub_wine.sh
// prepares files and signs images on the Linux side):
//   sfx_tool make OUT STUB FILE...     write an image with our component
//   sfx_tool resource STUB             the embedded "SFX_EXE" 204 equals STUB
//   sfx_tool run IMAGE FILE...         start IMAGE, check it unpacked FILEs
//                                      into %TEMP%installtemp\ and started
//                                      setup.exe from there
//   sfx_tool run-bare STUB             a stub without data: folder made,
//                                      nothing started
//   sfx_tool exists NAME               %TEMP%installtemp\NAME exists
// Exit code 0 when the check holds.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

std::string installTemp() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "installtemp\\";
}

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
    const std::string folder = installTemp();
    // Leftovers of an earlier run must not pass for this one.
    DeleteFileA((folder + "setup-ran.txt").c_str());
    for (int i = 3; i < argc; ++i) DeleteFileA((folder + baseName(argv[i])).c_str());

    std::string why;
    if (!runImage(argv[2], why)) return fail(why);
    // The stub does not wait for setup.exe: give it time to write its marker.
    std::string marker;
    for (int i = 0; i < 300 && !readAll(folder + "setup-ran.txt", marker); ++i) Sleep(100);
    if (marker.empty()) return fail("setup.exe did not run from " + folder);
    const size_t eol = marker.find("\r\n");
    const std::string module = marker.substr(0, eol);
    std::string current = marker.substr(eol + 2);
    current = current.substr(0, current.find("\r\n"));
    if (!sameText(module, folder + "setup.exe")) return fail("setup.exe ran as " + module);
    if (!sameText(current + "\\", folder)) return fail("setup.exe ran in " + current);

    for (int i = 3; i < argc; ++i) {
        std::string want, got;
        if (!readAll(argv[i], want)) return fail(std::string("cannot read ") + argv[i]);
        if (!readAll(folder + baseName(argv[i]), got)) return fail("not extracted: " + baseName(argv[i]));
        if (got != want) return fail("extracted file differs: " + baseName(argv[i]));
    }
    return 0;
}

int runBare(const char* stub) {
    const std::string folder = installTemp();
    DeleteFileA((folder + "setup-ran.txt").c_str());
    DeleteFileA((folder + "setup.exe").c_str());
    std::string why;
    if (!runImage(stub, why)) return fail(why);
    const DWORD attrs = GetFileAttributesA(folder.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY))
        return fail("the stub made no " + folder);
    Sleep(2000);
    if (GetFileAttributesA((folder + "setup-ran.txt").c_str()) != INVALID_FILE_ATTRIBUTES)
        return fail("something ran although the stub carried nothing");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "make" && argc >= 5) return make(argc, argv);
    if (cmd == "resource" && argc == 3) return resource(argv[2]);
    if (cmd == "run" && argc >= 3) return run(argc, argv);
    if (cmd == "run-bare" && argc == 3) return runBare(argv[2]);
    if (cmd == "exists" && argc == 3)
        return GetFileAttributesA((installTemp() + argv[2]).c_str()) != INVALID_FILE_ATTRIBUTES
                   ? 0
                   : fail(std::string("missing ") + argv[2]);
    std::fprintf(stderr, "usage: sfx_tool make|resource|run|run-bare|exists ...\n");
    return 2;
}
