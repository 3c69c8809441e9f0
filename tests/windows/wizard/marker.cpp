// A stand-in program for the end-to-end tests: writes its command line to
// "<its own path>.txt", waits a little (a player that plays), and ends.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH - 4);
    if (n == 0 || n >= MAX_PATH - 4) return 1;
    std::strcat(path, ".txt");
    // Written under a temporary name first, so the test never reads half a line.
    char temp[MAX_PATH + 4];
    std::snprintf(temp, sizeof temp, "%s.new", path);
    if (FILE* f = std::fopen(temp, "wb")) {
        const char* line = GetCommandLineA();
        std::fwrite(line, 1, std::strlen(line), f);
        std::fclose(f);
        MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING);
    }
    Sleep(2500);
    return 0;
}
