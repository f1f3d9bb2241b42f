// The texts of the string-table blocks of resource data, without a module: shared by the
// module-level listing and the build tools that compose the language libraries.
#pragma once

#include <map>
#include <string>

#include "plat/types.h"

namespace plat::res {

// Every non-empty text of the RT_STRING blocks, by id; the first block of each number wins.
// False when the data is damaged before its end (the texts read until then are kept).
bool StringsOfBlob(const BYTE* blob, size_t size, std::map<UINT, std::u16string>* out);

} // namespace plat::res
