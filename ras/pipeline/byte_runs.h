// Finding marked bytes in lines that are mostly empty (object maps, resin lines, colour lines),
// a word of eight bytes at a time.
#pragma once

#include <cstdint>
#include <cstring>

#include "plat/types.h"

// True when any of the n bytes differs from value (0 unless said).
inline BOOL AnyByteSet(const BYTE* bytes, int n, BYTE value = 0) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        memcpy(&word, bytes + i, 8);
        if (word != pattern) return TRUE;
    }
    for (; i < n; ++i)
        if (bytes[i] != value) return TRUE;
    return FALSE;
}

// The first index from i on (below end) whose byte is not 0, or end.
inline int NextSetByte(const BYTE* bytes, int i, int end) {
    for (; i + 8 <= end; i += 8) {
        uint64_t word;
        memcpy(&word, bytes + i, 8);
        if (word) break;
    }
    while (i < end && !bytes[i]) ++i;
    return i;
}
