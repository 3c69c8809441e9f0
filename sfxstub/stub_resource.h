// The stub bytes the builder joins in front of a single image. Provided by the
// library kv_sfx_resource: in the Windows programs the resource "SFX_EXE" 204
// of the running module (the stub embedded at build time); in the native build
// the i686 stub compiled into the library, so the Linux command-line builder
// makes images for the shipped 32-bit target.
#pragma once

#include "builder/package/single_image.h"

namespace kv::sfx {

// Finds, loads and locks the stub; false when any of these fails (write image
// then gives 1007). The bytes stay valid for the life of the process.
bool loadStubResource(int resourceId, StubBytes& out);

// Write image as the builder does it: the stub from loadStubResource, 1007
// when it is missing.
inline int writeImageWithStub(SingleImage& image, int resourceId, const char* outputPath,
                              FileCallback callback, void* arg) {
    StubBytes stub{nullptr, 0};
    const bool found = loadStubResource(resourceId, stub);
    return image.writeImage(found ? &stub : nullptr, outputPath, callback, arg);
}

}  // namespace kv::sfx
