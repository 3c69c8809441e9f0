// A resource's bytes in place, as a loaded module holds them: they stay valid
// as long as the module stays loaded and need no freeing.
#pragma once

#include <windows.h>

namespace kv::win32 {

// False, with nothing set, when the module has no such resource or it is
// empty.
inline bool resourceBytes(HMODULE module, const char* name, const char* type, const void*& data, DWORD& size) {
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD length = bytes ? SizeofResource(module, found) : 0;
    if (length == 0) return false;
    data = bytes;
    size = length;
    return true;
}

}  // namespace kv::win32
