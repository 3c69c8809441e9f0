#include "platform/win32/win32_platform.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <aclapi.h>
#include <delayimp.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "platform/win32/private_folder.h"
#include "platform/win32/resource_bytes.h"

// Delay-loaded DLLs (cmake/delay_load.cmake) come from the system folder by
// their full path, never from the program's own folder or the current one.
namespace {

FARPROC WINAPI loadFromSystemFolder(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
    char path[MAX_PATH];
    const UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n + 1 + std::strlen(info->szDll) >= MAX_PATH) return nullptr;
    path[n] = '\\';
    std::strcpy(path + n + 1, info->szDll);
    return reinterpret_cast<FARPROC>(LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

extern "C" {
// Read by the delay-load helper; defined here so that every program built on
// this platform layer has it.
PfnDliHook __pfnDliNotifyHook2 = loadFromSystemFolder;
}

namespace kv {

namespace {

HKEY rootKey(RegRoot root) {
    return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// RegOpenKeyEx refuses a leading backslash; the sandbox takes either form.
std::string keyPath(const std::string& key) {
    size_t b = 0, e = key.size();
    while (b < e && key[b] == '\\') ++b;
    while (e > b && key[e - 1] == '\\') --e;
    return key.substr(b, e - b);
}

int showCommand(ShowMode show) {
    switch (show) {
        case ShowMode::Minimized: return SW_SHOWMINNOACTIVE;
        case ShowMode::Maximized: return SW_SHOWMAXIMIZED;
        case ShowMode::Hidden: return SW_HIDE;
        default: return SW_SHOWNORMAL;
    }
}

const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// Calls of the form "fill this buffer, or tell me the size it needs": `fill`
// makes one of them, with what it needs besides in `context`. A plain
// function pointer, not a template: one copy of this in every program.
using FillFn = DWORD (*)(char* buffer, DWORD size, const void* context);

std::string sizedText(FillFn fill, const void* context = nullptr) {
    char small[MAX_PATH + 1];
    DWORD n = fill(small, static_cast<DWORD>(sizeof small), context);
    if (n == 0) return std::string();
    if (n < sizeof small) return std::string(small, n);
    std::string big(n, '\0');
    DWORD m = fill(&big[0], n, context);
    if (m == 0 || m >= n) return std::string();
    big.resize(m);
    return big;
}

// Keeps the component object library initialised for the calling thread while
// the shell objects are in use; a thread that already set up COM keeps its own.
class ComScope {
public:
    ComScope() : hr_(CoInitialize(nullptr)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

bool widePath(const std::string& path, WCHAR (&out)[MAX_PATH]) {
    return MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, out, MAX_PATH) > 0;
}

}  // namespace

// --- folders -----------------------------------------------------------------

std::string Win32Platform::hostPath(const std::string& path) const { return path; }

std::string Win32Platform::windowsFolder() {
    return sizedText([](char* b, DWORD n, const void*) { return static_cast<DWORD>(GetWindowsDirectoryA(b, n)); });
}

std::string Win32Platform::systemFolder() {
    return sizedText([](char* b, DWORD n, const void*) { return static_cast<DWORD>(GetSystemDirectoryA(b, n)); });
}

std::string Win32Platform::tempFolder() {
    return sizedText([](char* b, DWORD n, const void*) { return GetTempPathA(n, b); });
}

std::string Win32Platform::currentFolder() {
    return sizedText([](char* b, DWORD n, const void*) { return GetCurrentDirectoryA(n, b); });
}

bool Win32Platform::setCurrentFolder(const std::string& path) {
    return SetCurrentDirectoryA(path.c_str()) != FALSE;
}

std::string Win32Platform::specialFolder(int csidl) {
    char buf[MAX_PATH + 1] = "";
    if (SHGetSpecialFolderPathA(nullptr, buf, csidl, FALSE) && buf[0]) return buf;
    // Some shells answer only through the newer call, which also gives the
    // path of a folder that has not been made yet (S_FALSE).
    buf[0] = '\0';
    HRESULT hr = SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf);
    if (SUCCEEDED(hr) && buf[0]) return buf;
    return std::string();
}

std::string Win32Platform::moduleFileName() {
    char buf[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return std::string();
    return std::string(buf, n);
}

std::string Win32Platform::environment(const std::string& name) {
    if (name.empty()) return std::string();
    return sizedText(
        [](char* b, DWORD n, const void* variable) {
            return GetEnvironmentVariableA(static_cast<const char*>(variable), b, n);
        },
        name.c_str());
}

std::string Win32Platform::tempFileName(const std::string& folder, const std::string& prefix) {
    char buf[MAX_PATH + 1];
    if (GetTempFileNameA(folder.c_str(), prefix.c_str(), 0, buf) == 0) return std::string();
    return buf;
}

std::string Win32Platform::createPrivateFolder(const std::string& parent, const std::string& prefix) {
    // One home with the self-extractor's, which has no C run-time.
    std::string base = parent;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    char made[MAX_PATH];
    if (!win32::createUniquePrivateFolder(base.c_str(), prefix.substr(0, 8).c_str(), made, sizeof made))
        return std::string();
    std::string folder = made;
    folder.pop_back();  // the trailing backslash
    return folder;
}

// --- files and folders -------------------------------------------------------

bool Win32Platform::fileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return !path.empty() && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::folderExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return !path.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::createFolder(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    return GetLastError() == ERROR_ALREADY_EXISTS && folderExists(path);
}

namespace {

// Windows refuses to overwrite a read-only file; Wine's CopyFile does not,
// so say it here and behave the same on both.
bool readOnlyTarget(const std::string& to, bool failIfExists) {
    DWORD a = GetFileAttributesA(to.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_READONLY) || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    return true;
}

// A renamed file keeps the access list it had where it was made: one made
// in the private unpacking folder would stay readable by its installer
// alone. An empty list that is not protected leaves only what the new
// folder passes on, which is what a file created there gets.
bool inheritFolderRights(const std::string& path) {
    ACL empty;
    if (!InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return false;
    return SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, &empty, nullptr) == ERROR_SUCCESS;
}

}  // namespace

bool Win32Platform::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    if (readOnlyTarget(to, failIfExists)) return false;
    return CopyFileA(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE) != FALSE;
}

bool Win32Platform::moveWithinVolume(const std::string& from, const std::string& to, bool replaceExisting) {
    // Without copy-allowed, a move to another volume fails instead of copying.
    // Most targets are new: asked first whether there is one to replace, each
    // would cost a second look for a missing file (under Wine a read of the
    // whole folder).
    if (!MoveFileExA(from.c_str(), to.c_str(), 0)) {
        const DWORD why = GetLastError();
        if (!replaceExisting || (why != ERROR_ALREADY_EXISTS && why != ERROR_FILE_EXISTS) ||
            readOnlyTarget(to, false) || !MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
            return false;
    }
    const DWORD attrs = GetFileAttributesA(to.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !inheritFolderRights(to)) {
        // Rights that cannot be set right are worse than a slower copy.
        MoveFileExA(to.c_str(), from.c_str(), 0);
        return false;
    }
    // Wine derives the read-only attribute from the rights just set. A copy
    // keeps the attributes and, being a new file, is marked for archiving.
    const DWORD want = (attrs & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_ARCHIVE;
    if (GetFileAttributesA(to.c_str()) != want) SetFileAttributesA(to.c_str(), want);
    return true;
}

bool Win32Platform::moveFile(const std::string& from, const std::string& to) {
    // Copy-allowed lets a move cross drives (a temporary folder on another
    // volume); on one volume it is the plain rename that saves rely on.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) !=
           FALSE;
}

intptr_t Win32Platform::holdFile(const std::string& path) {
    // Sharing read only: writes, renames and deletes by anyone fail while
    // the handle is open; readers (the checks, the loader) still get in.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<intptr_t>(h);
}

void Win32Platform::releaseFile(intptr_t hold) {
    if (hold) CloseHandle(reinterpret_cast<HANDLE>(hold));
}

bool Win32Platform::deleteFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

bool Win32Platform::removeFolder(const std::string& path) {
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

bool Win32Platform::removeFolderTree(const std::string& path) {
    // One home with the self-extractor's, which has no C run-time.
    if (path.empty()) return false;
    win32::removeFolderTree(path.c_str());
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool Win32Platform::listFolder(const std::string& path, std::vector<DirEntry>& out) {
    out.clear();
    std::string pattern = path;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        // An empty drive root lists nothing at all, not even "." and "..".
        return GetLastError() == ERROR_FILE_NOT_FOUND && folderExists(path);
    do {
        if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
        DirEntry e;
        e.name = fd.cFileName;
        e.isDirectory = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        out.push_back(std::move(e));
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return true;
}

bool Win32Platform::fileSize(const std::string& path, uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return false;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    return true;
}

bool Win32Platform::fileAttributes(const std::string& path, uint32_t& attrs) {
    DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    attrs = a;
    return true;
}

bool Win32Platform::setFileAttributes(const std::string& path, uint32_t attrs) {
    return SetFileAttributesA(path.c_str(), attrs) != FALSE;
}

bool Win32Platform::fileDosTime(const std::string& path, uint16_t& date, uint16_t& time) {
    HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME written, local;
    WORD d = 0, t = 0;
    bool ok = GetFileTime(h, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local) &&
              FileTimeToDosDateTime(&local, &d, &t);
    CloseHandle(h);
    if (!ok) return false;
    date = d;
    time = t;
    return true;
}

namespace {

bool dosTimeToUtc(uint16_t date, uint16_t time, FILETIME& utc) {
    FILETIME local;
    return DosDateTimeToFileTime(date, time, &local) && LocalFileTimeToFileTime(&local, &utc);
}

}  // namespace

bool Win32Platform::setOpenFileDosTime(FILE* f, uint16_t date, uint16_t time) {
    FILETIME utc;
    if (!dosTimeToUtc(date, time, utc) || std::fflush(f) != 0) return false;
    // A time set through the handle that wrote the file is the one it keeps
    // when that handle closes.
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    return h != INVALID_HANDLE_VALUE && SetFileTime(h, nullptr, nullptr, &utc) != FALSE;
}

bool Win32Platform::setFileDosTime(const std::string& path, uint16_t date, uint16_t time) {
    FILETIME utc;
    if (!dosTimeToUtc(date, time, utc)) return false;
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = SetFileTime(h, nullptr, nullptr, &utc) != FALSE;
    CloseHandle(h);
    return ok;
}

// Read from the file's version resource directly, as the VERSION library
// does it, so that no program needs that library: it is not one of the
// system's known DLLs, and a program importing it would first look for it
// beside itself (a download folder). The block's fixed part follows its
// header and the key "VS_VERSION_INFO", each rounded up to four bytes: at 40
// in the wide form every Win32 file has, at 20 in the old narrow one.
bool Win32Platform::fileVersion(const std::string& path, FileVersion& out) {
    HMODULE file = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!file) return false;
    bool found = false;
    const void* block = nullptr;
    DWORD size = 0;
    const bool has = win32::resourceBytes(file, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION, block, size);
    for (DWORD at : {40u, 20u}) {
        VS_FIXEDFILEINFO fi;
        if (!has || at + sizeof fi > size) continue;
        std::memcpy(&fi, static_cast<const BYTE*>(block) + at, sizeof fi);
        if (fi.dwSignature != 0xFEEF04BDu) continue;
        out.major = HIWORD(fi.dwFileVersionMS);
        out.minor = LOWORD(fi.dwFileVersionMS);
        out.build = HIWORD(fi.dwFileVersionLS);
        out.revision = LOWORD(fi.dwFileVersionLS);
        found = true;
        break;
    }
    FreeLibrary(file);
    return found;
}

// --- registry ----------------------------------------------------------------

bool Win32Platform::regRead(RegRoot root, const std::string& key, const std::string& name,
                            std::string& value) {
    // Full access on purpose: without administrator rights a machine key
    // cannot be opened this way and the value reads as missing.
    HKEY h;
    if (RegOpenKeyExA(rootKey(root), keyPath(key).c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, nullptr, &size);
    bool ok = false;
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<char> buf(size + 1, '\0');
        DWORD got = size;
        rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()),
                              &got);
        if (rc == ERROR_SUCCESS) {
            // Stored strings need not carry their terminator.
            value.assign(buf.data(), strnlen(buf.data(), got));
            ok = true;
        }
    }
    RegCloseKey(h);
    return ok;
}

namespace {
bool writeString(RegRoot root, const std::string& key, const std::string& name, const std::string& value,
                 DWORD type) {
    HKEY h;
    if (RegCreateKeyExA(rootKey(root), keyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}
}  // namespace

bool Win32Platform::regWrite(RegRoot root, const std::string& key, const std::string& name,
                             const std::string& value) {
    return writeString(root, key, name, value, REG_SZ);
}

bool Win32Platform::regWriteExpandString(RegRoot root, const std::string& key, const std::string& name,
                                         const std::string& value) {
    return writeString(root, key, name, value, REG_EXPAND_SZ);
}

RegType Win32Platform::regValueType(RegRoot root, const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(rootKey(root), keyPath(key).c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
        return RegType::Missing;
    DWORD type = 0;
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, nullptr, nullptr);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return RegType::Missing;
    switch (type) {
        case REG_SZ: return RegType::String;
        case REG_EXPAND_SZ: return RegType::ExpandString;
        case REG_DWORD: return RegType::Number;
        default: return RegType::Other;
    }
}

bool Win32Platform::regDeleteTree(RegRoot root, const std::string& key) {
    const std::string path = keyPath(key);
    if (path.empty()) return false;
    // Subkeys first: the NT family's RegDeleteKey refuses a key that has any.
    std::vector<std::string> subkeys;
    if (!regSubkeys(root, key, subkeys)) return false;
    for (const auto& sub : subkeys) regDeleteTree(root, path + "\\" + sub);
    return RegDeleteKeyA(rootKey(root), path.c_str()) == ERROR_SUCCESS;
}

void Win32Platform::notifyAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

bool Win32Platform::regReadNumber(RegRoot root, const std::string& key, const std::string& name,
                                  uint32_t& value) {
    HKEY h;
    if (RegOpenKeyExA(rootKey(root), keyPath(key).c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, number = 0, size = sizeof number;
    LONG rc = RegQueryValueExA(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof number) return false;
    value = number;
    return true;
}

bool Win32Platform::regWriteNumber(RegRoot root, const std::string& key, const std::string& name,
                                   uint32_t value) {
    HKEY h;
    if (RegCreateKeyExA(rootKey(root), keyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD number = value;
    LONG rc = RegSetValueExA(h, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool Win32Platform::regCreateKey(RegRoot root, const std::string& key) {
    HKEY h;
    if (RegCreateKeyExA(rootKey(root), keyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

bool Win32Platform::regSubkeys(RegRoot root, const std::string& key, std::vector<std::string>& out) {
    out.clear();
    HKEY h;
    if (RegOpenKeyExA(rootKey(root), keyPath(key).c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &h) !=
        ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (DWORD i = 0;; ++i) {
        char name[256];  // a key name has at most 255 characters
        DWORD len = sizeof name;
        LONG rc = RegEnumKeyExA(h, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) {
            ok = false;
            break;
        }
        out.emplace_back(name, len);
    }
    RegCloseKey(h);
    return ok;
}

bool Win32Platform::regDeleteValue(RegRoot root, const std::string& key, const std::string& name) {
    HKEY h;
    if (RegOpenKeyExA(rootKey(root), keyPath(key).c_str(), 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS)
        return false;
    LONG rc = RegDeleteValueA(h, name.c_str());
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool Win32Platform::regDeleteEmptyKey(RegRoot root, const std::string& key) {
    const std::string path = keyPath(key);
    if (path.empty()) return false;
    HKEY h;
    if (RegOpenKeyExA(rootKey(root), path.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
        return false;
    DWORD subkeys = 0, values = 0;
    LONG rc = RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(h);
    // Checked first: the 95 family's RegDeleteKey would take the subkeys along.
    if (rc != ERROR_SUCCESS || subkeys != 0 || values != 0) return false;
    return RegDeleteKeyA(rootKey(root), path.c_str()) == ERROR_SUCCESS;
}

// --- processes and shell -----------------------------------------------------

bool Win32Platform::startProcess(const std::string& commandLine, const std::string& workingDir,
                                 ShowMode show, bool wait, uint32_t* exitCode) {
    // CreateProcess may write into the command line.
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back('\0');
    STARTUPINFOA si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showCommand(show));
    PROCESS_INFORMATION pi;
    std::memset(&pi, 0, sizeof pi);
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, orNull(workingDir),
                        &si, &pi))
        return false;
    bool ok = true;
    if (wait) {
        DWORD code = 0;
        ok = WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0 &&
             GetExitCodeProcess(pi.hProcess, &code);
        if (ok && exitCode) *exitCode = code;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ok;
}

bool Win32Platform::shellOpen(const std::string& path, const std::string& params,
                              const std::string& workingDir, ShowMode show) {
    ComScope com;  // some shell extensions behind the default action need it
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, path.c_str(), orNull(params), orNull(workingDir),
                                showCommand(show));
    return reinterpret_cast<INT_PTR>(r) > 32;
}

bool Win32Platform::createShellLink(const std::string& linkPath, const ShellLink& link) {
    WCHAR wpath[MAX_PATH];
    if (!widePath(linkPath, wpath)) return false;
    ComScope com;
    IShellLinkA* sl = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&sl))))
        return false;
    bool ok = SUCCEEDED(sl->SetPath(link.target.c_str()));
    if (ok && !link.arguments.empty()) ok = SUCCEEDED(sl->SetArguments(link.arguments.c_str()));
    if (ok && !link.workingDir.empty())
        ok = SUCCEEDED(sl->SetWorkingDirectory(link.workingDir.c_str()));
    if (ok && !link.description.empty())
        ok = SUCCEEDED(sl->SetDescription(link.description.c_str()));
    // A link has no hidden state: the shell offers normal, minimised, maximised.
    if (ok) ok = SUCCEEDED(sl->SetShowCmd(link.show == ShowMode::Hidden ? SW_SHOWNORMAL
                                                                          : showCommand(link.show)));
    if (ok) {
        IPersistFile* pf = nullptr;
        ok = SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)));
        if (ok) {
            ok = SUCCEEDED(pf->Save(wpath, TRUE));
            pf->Release();
        }
    }
    sl->Release();
    return ok;
}

bool Win32Platform::createUrlShortcut(const std::string& path, const std::string& url) {
    // The internet shortcut's own file form, which the shell's shortcut object
    // reads back; writing it directly needs no browser components installed.
    std::string text = "[InternetShortcut]\r\nURL=" + url + "\r\n";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size();
    ok = CloseHandle(h) && ok;
    if (!ok) DeleteFileA(path.c_str());
    return ok;
}

bool Win32Platform::setEnvironmentVariable(bool forMachine, const std::string& name,
                                           const std::string& value) {
    // The key is only opened, never created: every system has it, and a
    // missing one means this is not a place to write to.
    HKEY root = forMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const char* key =
        forMachine ? "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment" : "Environment";
    HKEY h;
    if (RegOpenKeyExA(root, key, 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return false;
    LONG rc = RegSetValueExA(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return false;
    // Tell the shell, so programs it starts from now on see the variable
    // without a new logon.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>("Environment"), SMTO_ABORTIFHUNG, 5000, &result);
    return true;
}

// --- system facts ------------------------------------------------------------

bool Win32Platform::osVersion(OsVersion& out) {
    OSVERSIONINFOA vi;
    std::memset(&vi, 0, sizeof vi);
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExA(&vi)) return false;
    out.platformId = static_cast<int>(vi.dwPlatformId);
    out.major = static_cast<int>(vi.dwMajorVersion);
    out.minor = static_cast<int>(vi.dwMinorVersion);
    // The 95 family keeps the major and minor version in the high word.
    out.build = static_cast<int>(vi.dwBuildNumber & 0xFFFF);
    return true;
}

int Win32Platform::screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int Win32Platform::screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

int Win32Platform::bitsPerPixel() {
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    int bits = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(nullptr, dc);
    return bits;
}

uint64_t Win32Platform::physicalMemoryBytes() {
    MEMORYSTATUSEX ms;
    std::memset(&ms, 0, sizeof ms);
    ms.dwLength = sizeof ms;
    if (GlobalMemoryStatusEx(&ms)) return ms.ullTotalPhys;
    MEMORYSTATUS old;
    std::memset(&old, 0, sizeof old);
    old.dwLength = sizeof old;
    GlobalMemoryStatus(&old);
    return old.dwTotalPhys;
}

bool Win32Platform::restartSystem() {
    // A restart needs the shutdown privilege switched on in our own token.
    HANDLE token;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES tp;
        std::memset(&tp, 0, sizeof tp);
        if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
        }
        CloseHandle(token);
    }
    return ExitWindowsEx(EWX_REBOOT | EWX_FORCE, SHTDN_REASON_MAJOR_APPLICATION |
                                         SHTDN_REASON_MINOR_INSTALLATION |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

void Win32Platform::sleepMs(uint32_t ms) { Sleep(ms); }

}  // namespace kv
