// The folders the engines unpack into: %TEMP%kv and eight hexadecimal
// digits, as the self-extractor names its own. The end-to-end tests look at
// them to see where a run's files came from and that nothing is left.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kv::e2e {

// The temporary folder, with its trailing backslash.
inline std::string tempFolder() {
    char buf[MAX_PATH] = "";
    const DWORD n = GetTempPathA(MAX_PATH, buf);
    return std::string(buf, n < MAX_PATH ? n : 0);
}

// Every unpacking folder there is now, each with its trailing backslash.
inline std::vector<std::string> unpackFolders() {
    std::vector<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((tempFolder() + "kv????????").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out.push_back(tempFolder() + fd.cFileName + "\\");
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return out;
}

}  // namespace kv::e2e
