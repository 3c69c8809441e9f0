// File access for the single-image component. Each program that compiles the
// component links exactly one implementation: the builder goes through
// kv::platform() (sfx_io_platform.cpp), the stub straight to Win32
// (sfxstub/stub_io_win32.cpp), the fuzz target reads from memory. The stub
// cannot afford the platform layer's std::string and stdio, hence this seam.
#pragma once

#include <cstdint>

namespace kv::sfx::io {

using Handle = void*;  // null: no file

// Opens an existing file for reading, sharing allowed; null on failure
// (folders included).
Handle openRead(const char* path);
// Creates or replaces a file for writing; null on failure.
Handle createWrite(const char* path);
// Closes; false when buffered data could not be written.
bool close(Handle file);

// Reads up to `size` bytes; `got` < `size` only at the end of the file.
bool read(Handle file, void* buffer, uint32_t size, uint32_t& got);
bool write(Handle file, const void* data, uint32_t size);
bool seek(Handle file, uint64_t position);
bool fileSize(Handle file, uint64_t& size);

// The running program's own path, terminated; false when it does not fit.
bool moduleFileName(char* buffer, uint32_t size);

}  // namespace kv::sfx::io
