// The layer's text of an error as its own messages put it inside a sentence: one line, in lower
// case, without the closing period ("there is not enough space on the disk").
#pragma once

#include <string>

#include "plat/types.h"

namespace plat {

// Empty when the layer has no text for the error.
std::string ErrorText(DWORD error);

} // namespace plat
