// The choice of the group-icon entry that fits a wanted size.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "plat/kernel.h"
#include "plat/resource.h"

namespace {
constexpr int kDefaultIconSide = 32;
} // namespace

PLATAPI int LookupIconIdFromDirectoryEx(PBYTE directory, BOOL icon, int cx, int cy, UINT flags) {
    if (!directory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The caller hands a locked group resource without its size; its header tells the size.
    WORD count = 0;
    std::memcpy(&count, directory + 4, 2);
    std::vector<plat::IconDirEntry> entries;
    if (!plat::ParseIconDirectory(directory, 6 + size_t(count) * 14, &entries) || entries.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    (void)icon;
    if (cx == 0) cx = kDefaultIconSide;
    if (cy == 0) cy = kDefaultIconSide;
    bool mono = (flags & LR_MONOCHROME) != 0;
    const plat::IconDirEntry* best = nullptr;
    long bestScore = std::numeric_limits<long>::max();
    for (const auto& e : entries) {
        int w = e.width ? e.width : 256, h = e.height ? e.height : 256;
        long distance = std::labs(long(w) - cx) + std::labs(long(h) - cy);
        int depth = e.bitCount ? e.bitCount : 1;
        // Size first; among equal sizes the deepest colour, or 1 bit when monochrome is asked.
        long score = distance * 1000 + (mono ? (depth == 1 ? 0 : depth) : 64 - depth);
        if (score < bestScore) {
            bestScore = score;
            best = &e;
        }
    }
    return best->id;
}

PLATAPI int LookupIconIdFromDirectory(PBYTE directory, BOOL icon) {
    return LookupIconIdFromDirectoryEx(directory, icon, 0, 0, LR_DEFAULTCOLOR);
}
