// The builder carries the stub as its own resource "SFX_EXE" 204.
#include <windows.h>

#include "platform/win32/resource_bytes.h"
#include "sfxstub/stub_resource.h"

namespace kv::sfx {

bool loadStubResource(int resourceId, StubBytes& out) {
    const void* bytes = nullptr;
    DWORD size = 0;
    if (!win32::resourceBytes(nullptr, MAKEINTRESOURCEA(resourceId), kStubResourceType, bytes, size)) return false;
    out.data = bytes;
    out.size = size;
    return true;
}

}  // namespace kv::sfx
