// Group-icon (and group-cursor) directories: which RT_ICON entries make up an icon, with their
// sizes and depths, and the choice of the entry that fits a wanted size.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "byte_reader.hpp"
#include "plat/kernel.h"
#include "plat/resource.h"

using namespace plat::res;

namespace plat {

constexpr WORD kIconType = 1, kCursorType = 2;
constexpr size_t kEntrySize = 14;
constexpr int kDefaultIconSide = 32;

bool ParseIconDirectory(const void* data, size_t size, std::vector<IconDirEntry>* out) {
    ByteReader r(data, size);
    WORD reserved = r.U16();
    WORD type = r.U16();
    WORD count = r.U16();
    if (!r.ok() || reserved != 0 || (type != kIconType && type != kCursorType)) return false;
    if (size_t(count) * kEntrySize > r.remaining()) return false;
    std::vector<IconDirEntry> entries;
    for (WORD i = 0; i < count; ++i) {
        IconDirEntry e;
        if (type == kIconType) {
            e.width = r.U8();
            e.height = r.U8();
            e.colourCount = r.U8();
            r.U8();
        } else {
            // Cursor entries hold 16-bit sizes, the height counting both masks.
            WORD w = r.U16(), h = r.U16();
            e.width = BYTE(w);
            e.height = BYTE(h / 2);
        }
        e.planes = r.U16();
        e.bitCount = r.U16();
        e.bytesInRes = r.U32();
        e.id = r.U16();
        entries.push_back(e);
    }
    if (!r.ok()) return false;
    *out = std::move(entries);
    return true;
}

} // namespace plat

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
    if (cx == 0) cx = plat::kDefaultIconSide;
    if (cy == 0) cy = plat::kDefaultIconSide;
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
