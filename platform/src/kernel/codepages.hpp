// Conversions between the layer's code pages and UTF-16, shared by the kernel's "A" functions.
#pragma once

#include <string>
#include <string_view>

#include "plat/types.h"

namespace plat {

enum class ConvertResult { Ok, UnsupportedPage, InvalidInput };

// The page a caller's code page value stands for: CP_ACP and CP_THREAD_ACP are the process's
// ANSI page, CP_OEMCP the OEM page that goes with it.
UINT ResolveCodePage(UINT codePage);

// Bytes of a code page to UTF-16. Invalid sequences become U+FFFD (UTF-8) or '?' (other pages),
// or fail with InvalidInput when strict.
ConvertResult DecodeCodePage(UINT codePage, std::string_view in, bool strict, std::u16string& out);
// UTF-16 to bytes of a code page. Characters the page cannot show become defaultChar ('?' when
// empty) and set *usedDefault.
ConvertResult EncodeCodePage(UINT codePage, std::u16string_view in, std::string_view defaultChar,
                             std::string& out, bool* usedDefault);

// The process's ANSI page, for the "A" forms of the functions.
std::u16string AnsiToWide(std::string_view s);
std::string WideToAnsi(std::u16string_view s);

} // namespace plat
