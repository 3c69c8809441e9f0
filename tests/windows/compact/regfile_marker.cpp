// A program that a package names in [REGFILES]: when opened it records how
// it was shown, "show=<n>" in "%KV_WREN_MARKERS%\<its file name>.txt", so the
// test sees that it was opened and that it was opened hidden.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char dir[MAX_PATH], path[MAX_PATH];
    DWORD d = GetEnvironmentVariableA("KV_WREN_MARKERS", dir, MAX_PATH);
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (d == 0 || d >= MAX_PATH || n == 0 || n >= MAX_PATH) return 1;
    std::string self(path, n);
    std::string out = std::string(dir, d) + "\\" + self.substr(self.find_last_of('\\') + 1) + ".txt";

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
    std::string line = "show=" + std::to_string(show);
    // Under a temporary name first: the test never reads half a line.
    std::string temp = out + ".new";
    HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(f);
    MoveFileExA(temp.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}
