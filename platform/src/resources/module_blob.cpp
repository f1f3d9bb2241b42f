/*
 * Fetches a loaded module's resource data, treating data of zero length the same as none.
 */
#include "module_blob.hpp"

#include "kernel/modules.hpp"

namespace plat::res {

const BYTE* ModuleBlob(HMODULE module, size_t* size) {
    size_t length = 0;
    const BYTE* blob = plat::ModuleResourceBlob(module, &length);
    *size = blob ? length : 0;
    return length ? blob : nullptr;
}

} // namespace plat::res
