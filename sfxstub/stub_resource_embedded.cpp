// The native build has no resources: the i686 stub, compiled at build time
// with the cross compiler, is linked in as a byte array under the same id.
#include "sfxstub/stub_resource.h"

#ifdef KV_SFX_EMBEDDED
extern "C" const unsigned char kv_sfx_embedded_stub[];
extern "C" const unsigned int kv_sfx_embedded_stub_size;
#endif

namespace kv::sfx {

bool loadStubResource(int resourceId, StubBytes& out) {
#ifdef KV_SFX_EMBEDDED
    if (resourceId != kStubResourceId) return false;
    out.data = kv_sfx_embedded_stub;
    out.size = kv_sfx_embedded_stub_size;
    return true;
#else
    (void)resourceId;
    (void)out;
    return false;
#endif
}

}  // namespace kv::sfx
