// Group-icon (and group-cursor) directories: which RT_ICON entries make up an icon, with their
// sizes and depths.
#include "byte_reader.hpp"
#include "plat/resource.h"

using namespace plat::res;

namespace plat {

constexpr WORD kIconType = 1, kCursorType = 2;
constexpr size_t kEntrySize = 14;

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
