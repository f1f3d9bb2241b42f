// The debug dump of a packet that is sent: its title, its size, then 16 bytes to a line with the
// offset, the bytes in hex and, on a full line, their characters.
#include <cstdio>
#include <cstring>

#include "srnmon/srnmon.h"

void HexDumpCommand(const char* title, const BYTE* bytes, DWORD count) {
    if (DebugSwitch() == 0) return;
    LmDebugF("%s:\n", title);
    LmDebugF("Size = %d bytes\n", static_cast<int>(count));
    for (DWORD offset = 0; offset < count; offset += 16) {
        DWORD n = count - offset < 16 ? count - offset : 16;
        char line[96];
        int at = std::snprintf(line, sizeof line, "  %04x ", static_cast<unsigned>(offset));
        for (DWORD i = 0; i < n; ++i) at += std::snprintf(line + at, sizeof line - at, " %02x", bytes[offset + i]);
        if (n == 16) {
            line[at++] = ' ';
            line[at++] = ' ';
            for (DWORD i = 0; i < 16; ++i) {
                BYTE b = bytes[offset + i];
                line[at++] = b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.';
            }
        } else {
            // The last, partial line keeps the columns and shows no characters.
            for (DWORD i = n; i < 16; ++i, at += 3) std::memcpy(line + at, "   ", 3);
        }
        line[at++] = '\n';
        line[at] = 0;
        LmDebugOut(line);
    }
}
