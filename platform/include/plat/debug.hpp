// The debug output sink. OutputDebugStringW/A add their text here, one line per line of text
// (a trailing line break ends the line and is not kept), so that tests can read what the code
// reported. The sink keeps the last kDebugLineLimit lines. With TRV_DEBUG set in the environment
// every line is also printed to stderr.
#pragma once

#include <string>
#include <vector>

#include "kernel.h"

namespace plat {

constexpr size_t kDebugLineLimit = 10000;

// The lines in the sink, oldest first, as UTF-8.
PLATCXX std::vector<std::string> DebugLines();
PLATCXX void ClearDebugLines();

} // namespace plat
