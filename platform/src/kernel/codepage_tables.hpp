// Tables of the single-byte "ANSI" code pages the layer converts without iconv.
#pragma once

#include "plat/types.h"

namespace plat {

// The 128 characters of bytes 0x80-0xFF of page 1250, 1251, 1252 or 1254; nullptr for other pages.
// Bytes 0x00-0x7F are ASCII on every one of them.
const char16_t* SingleByteTable(UINT codePage);

} // namespace plat
