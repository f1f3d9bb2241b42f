// Simple (one character to one character) case mapping of UTF-16 units, as the platform's
// CharUpper/CharLower and case-insensitive comparisons apply it.
#pragma once

#include "plat/types.h"

namespace plat {

char16_t ToUpperChar(char16_t c);
char16_t ToLowerChar(char16_t c);

} // namespace plat
