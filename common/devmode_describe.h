// A settings record as a readable field list, for the administration tool and the demo.
#pragma once

#include <string>

#include "plat/types.h"

// One field a line, "name = value": the public fields that the record's dmSize covers, then the
// named private fields (the private part starts at dmSize) as far as dmDriverExtra and size reach.
std::string DescribeCardDevmode(const BYTE* record, DWORD size);
