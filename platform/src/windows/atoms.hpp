// Atoms of the window system: the user atom table that class names and registered window
// messages share (values from 0xC000), beside the process's global atom table.
#pragma once

#include <string>

#include "plat/types.h"

namespace plat::win {

// The atom of a name in the user table, added on first use (case-insensitive).
ATOM UserAtom(const std::u16string& name);

} // namespace plat::win
