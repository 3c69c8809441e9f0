// Stands in for the setup engine in the self-extractor tests. The stub
// removes the folder it ran from once it ends, so it reports outside it, in
// the temporary folder: kv-sfx-ran.txt holds its own path, its current folder
// and whether its folder's access list is protected; kv-sfx-seen\ receives a
// copy of every file beside it.
#include <windows.h>

namespace {

bool dirOf(const char* path, char* out) {
    lstrcpyA(out, path);
    char* slash = nullptr;
    for (char* p = out; *p; ++p)
        if (*p == '\\') slash = p;
    if (!slash) return false;
    slash[1] = '\0';
    return true;
}

// 1 protected, 0 not, -1 unknown (the system keeps no access list).
int protectedAccessList(const char* folder) {
    char buffer[4096];
    DWORD needed = 0;
    if (!GetFileSecurityA(folder, DACL_SECURITY_INFORMATION, buffer, sizeof buffer, &needed)) return -1;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(buffer, &control, &revision)) return -1;
    return (control & SE_DACL_PROTECTED) ? 1 : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH], current[MAX_PATH], folder[MAX_PATH], temp[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    if (!GetCurrentDirectoryA(MAX_PATH, current) || !dirOf(self, folder)) return 1;
    if (!GetTempPathA(MAX_PATH, temp)) return 1;

    char seen[MAX_PATH + 16];
    wsprintfA(seen, "%skv-sfx-seen", temp);
    CreateDirectoryA(seen, nullptr);
    char pattern[MAX_PATH + 4];
    wsprintfA(pattern, "%s*", folder);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            char from[2 * MAX_PATH], to[2 * MAX_PATH];
            wsprintfA(from, "%s%s", folder, found.cFileName);
            wsprintfA(to, "%s\\%s", seen, found.cFileName);
            CopyFileA(from, to, FALSE);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }

    char marker[MAX_PATH + 32];
    wsprintfA(marker, "%skv-sfx-ran.txt", temp);
    HANDLE f = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    char text[3 * MAX_PATH + 32];
    wsprintfA(text, "%s\r\n%s\r\n%d\r\n", self, current, protectedAccessList(folder));
    DWORD written = 0;
    WriteFile(f, text, lstrlenA(text), &written, nullptr);
    CloseHandle(f);
    return 0;
}
