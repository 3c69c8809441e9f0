// Stands in for the setup engine in the self-extractor tests: records where
// it was started from and with which current folder, beside itself.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH];
    char current[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    if (!GetCurrentDirectoryA(MAX_PATH, current)) return 1;
    char marker[MAX_PATH + 32];
    lstrcpyA(marker, self);
    char* slash = marker;
    for (char* p = marker; *p; ++p)
        if (*p == '\\') slash = p + 1;
    lstrcpyA(slash, "setup-ran.txt");
    HANDLE f = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    char text[2 * MAX_PATH + 8];
    wsprintfA(text, "%s\r\n%s\r\n", self, current);
    DWORD written = 0;
    WriteFile(f, text, lstrlenA(text), &written, nullptr);
    CloseHandle(f);
    return 0;
}
