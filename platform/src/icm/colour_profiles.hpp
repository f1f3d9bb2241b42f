// What the device contexts ask of the colour management: the profile associated first with a
// printer.
#pragma once

#include <string>

#include "plat/types.h"

namespace plat::icm {

// The full platform path of the first profile associated with the printer behind the handle
// (use access suffices), or empty when it has none.
std::u16string AssociatedColourProfile(HANDLE printer);

} // namespace plat::icm
