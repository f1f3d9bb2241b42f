// Where the resource data of a loaded module lives: the build puts it into each resource module
// as the exported symbols TrvResourceBlob (the bytes) and TrvResourceBlobSize.
#pragma once

#include <cstddef>

#include "plat/types.h"

namespace plat::res {

// The module's resource data, or nullptr with *size 0 when the module has none. Module 0 is the
// running program.
const BYTE* ModuleBlob(HMODULE module, size_t* size);

} // namespace plat::res
