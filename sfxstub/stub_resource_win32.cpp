// The builder carries the stub as its own resource "SFX_EXE" 204.
#include <windows.h>

#include "sfxstub/stub_resource.h"

namespace kv::sfx {

bool loadStubResource(int resourceId, StubBytes& out) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), kStubResourceType);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (!loaded) return false;
    const void* bytes = LockResource(loaded);
    const DWORD size = SizeofResource(nullptr, found);
    if (!bytes || size == 0) return false;
    out.data = bytes;
    out.size = size;
    return true;
}

}  // namespace kv::sfx
