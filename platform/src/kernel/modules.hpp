// Modules: the built shared objects the layer loads with dlopen in place of the platform's
// libraries. A module handle (HMODULE) is the dlopen handle; module 0 is the running program.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "plat/kernel.h"

namespace plat {

// The host file a module name stands for: "X.dll" (or "X" with no extension) is the built
// "X.so", "X.exe" the built program "X", found case-insensitively. A name with a folder (a
// platform path through MapPath, or a host path) is that folder's file or nothing, as a full path
// is on the original platform. Only a bare name is searched for: in $TRV_OUT_DIR, in the folder
// that holds libtrvplatform.so and in the root's C:\Windows\System32. Empty when there is none.
PLATCXX std::filesystem::path FindModuleFile(std::u16string_view name);

// The platform file name of a built module or program: "X.so" is "X.dll", "X" is "X.exe".
PLATCXX std::u16string PlatformModuleName(std::u16string_view hostFileName);

// Resources: the bytes behind the two symbols the resource build puts into a module,
// TrvResourceBlob (an array of unsigned char) and TrvResourceBlobSize (an unsigned int), both
// exported with default visibility. nullptr when the module (0: the program) has none of its own.
PLATCXX const unsigned char* ModuleResourceBlob(HMODULE module, size_t* size);

} // namespace plat
