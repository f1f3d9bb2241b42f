// Typed values on the command line (--dword N, --sz TEXT, --binary HEX) and in trvctl's output.
#pragma once

#include <string>
#include <vector>

#include "cli.hpp"

namespace trvctl {

struct TypedValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Takes exactly one of the value options out of the arguments. kOk, or kBadArgs after a message.
int TakeValueOption(Args& args, TypedValue* value);

// "<type name> <value>": a DWORD as hex and decimal, text as UTF-8, anything else as hex bytes
// written the way --binary takes them.
std::string FormatValue(DWORD type, const std::vector<BYTE>& bytes);

// 16 bytes a line, each line led by its offset.
std::string HexDump(const BYTE* data, size_t size);

} // namespace trvctl
