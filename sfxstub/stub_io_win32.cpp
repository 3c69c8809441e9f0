// Single-image file access straight on Win32: what the stub links instead of
// the platform layer (and what the Windows-side test tool uses too).
#include <windows.h>

#include "builder/package/sfx_io.h"

namespace kv::sfx::io {

namespace {
HANDLE asHandle(Handle h) { return static_cast<HANDLE>(h); }
// CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null; turning it into nullptr
// leaves callers one plain null test.
Handle fromHandle(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : static_cast<Handle>(h); }
}  // namespace

// Write sharing lets a file open for writing elsewhere be read.
Handle openRead(const char* path) {
    return fromHandle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Empties an existing file and shares it with nobody until closed.
Handle createWrite(const char* path) {
    return fromHandle(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool close(Handle file) { return file && CloseHandle(asHandle(file)) != 0; }

// The end of the file is a success with `got` 0, so callers must check `got`.
bool read(Handle file, void* buffer, uint32_t size, uint32_t& got) {
    DWORD n = 0;
    const BOOL ok = ReadFile(asHandle(file), buffer, size, &n, nullptr);
    got = n;
    return ok != 0;
}

// A partial write counts as failure.
bool write(Handle file, const void* data, uint32_t size) {
    DWORD n = 0;
    return size == 0 || (WriteFile(asHandle(file), data, size, &n, nullptr) && n == size);
}

bool seek(Handle file, uint64_t position) {
    // Position 0x100000005 splits into high 1 and low 5.
    LONG high = static_cast<LONG>(position >> 32);
    const DWORD low = SetFilePointer(asHandle(file), static_cast<LONG>(position & 0xffffffffu), &high,
                                     FILE_BEGIN);
    // 0xFFFFFFFF is also a valid low half, so only the last error tells failure.
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

bool fileSize(Handle file, uint64_t& size) {
    DWORD high = 0;
    const DWORD low = GetFileSize(asHandle(file), &high);
    // The same ambiguity as in seek(); `size` stays untouched on failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    size = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

bool moduleFileName(char* buffer, uint32_t size) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer, size);
    // A count equal to `size` means the path was cut off.
    return n > 0 && n < size;
}

}  // namespace kv::sfx::io
