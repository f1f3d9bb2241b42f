#include "module_blob.hpp"

#include <dlfcn.h>

#include "handles.hpp"

namespace plat {
// The module service answers for the handles it gives out. Declared weak so that the resource
// readers also work in a build whose module service does not provide it yet; then a module handle
// is taken to be the handle of the dynamic loader.
__attribute__((weak)) const unsigned char* ModuleResourceBlob(HMODULE module, size_t* size);
} // namespace plat

namespace plat::res {

namespace {

const BYTE* BlobFromLoaderHandle(HMODULE module, size_t* size) {
    // Small handle values are kernel handles, never handles of the dynamic loader.
    if (module && IsHandleValue(module)) return nullptr;
    void* handle = module ? static_cast<void*>(module) : dlopen(nullptr, RTLD_LAZY);
    if (!handle) return nullptr;
    auto* blob = static_cast<const BYTE*>(dlsym(handle, "TrvResourceBlob"));
    auto* length = static_cast<const unsigned int*>(dlsym(handle, "TrvResourceBlobSize"));
    if (!module) dlclose(handle);
    if (!blob || !length) return nullptr;
    *size = *length;
    return blob;
}

} // namespace

const BYTE* ModuleBlob(HMODULE module, size_t* size) {
    *size = 0;
    const BYTE* blob = nullptr;
    size_t length = 0;
    if (&plat::ModuleResourceBlob) {
        blob = plat::ModuleResourceBlob(module, &length);
    } else {
        blob = BlobFromLoaderHandle(module, &length);
    }
    if (!blob || length == 0) return nullptr;
    *size = length;
    return blob;
}

} // namespace plat::res
