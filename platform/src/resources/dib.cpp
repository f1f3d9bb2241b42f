// Device-independent bitmaps as resource modules store them: a BITMAPINFOHEADER (or the older
// 12-byte core header, or a later larger header), the colour table, then the rows of bits.
#include <cstring>

#include "byte_reader.hpp"
#include "plat/resource.h"

using namespace plat::res;

namespace plat {

namespace {

constexpr DWORD kCoreHeader = 12;
constexpr DWORD kInfoHeader = 40;
constexpr DWORD kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
// Larger pictures than this are not resources of ours; the cap keeps size arithmetic small.
constexpr LONG kMaxSide = 32768;

} // namespace

bool ParseDib(const void* data, size_t size, DibView* out) {
    ByteReader r(data, size);
    DibView v;
    v.header = static_cast<const BYTE*>(data);
    v.headerSize = r.U32();
    if (!r.ok()) return false;
    WORD planes = 0;
    DWORD colourUsed = 0, imageSize = 0;
    if (v.headerSize == kCoreHeader) {
        v.width = r.U16();
        v.height = r.U16();
        planes = r.U16();
        v.bitCount = r.U16();
    } else if (v.headerSize >= kInfoHeader && v.headerSize <= 124) {
        v.width = static_cast<LONG>(r.U32());
        v.height = static_cast<LONG>(r.U32());
        planes = r.U16();
        v.bitCount = r.U16();
        v.compression = r.U32();
        imageSize = r.U32();
        r.Skip(8); // resolution
        colourUsed = r.U32();
        r.Skip(4); // important colours
    } else {
        return false;
    }
    if (!r.ok() || planes != 1) return false;
    if (v.width <= 0 || v.width > kMaxSide || v.height == 0 || v.height < -kMaxSide ||
        v.height > kMaxSide)
        return false;
    switch (v.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (v.compression == kRle8 && v.bitCount != 8) return false;
    if (v.compression == kRle4 && v.bitCount != 4) return false;
    if (v.compression == kBitfields && v.bitCount != 16 && v.bitCount != 32) return false;
    if (v.compression > kBitfields) return false;
    if (v.headerSize == kCoreHeader && v.compression != kRgb) return false;

    // Colour table: explicit count, else the full table below 16 bits; three masks follow a
    // 40-byte header with BI_BITFIELDS.
    DWORD maxColours = v.bitCount <= 8 ? (1u << v.bitCount) : 0;
    if (colourUsed > 256 || (v.bitCount <= 8 && colourUsed > maxColours)) return false;
    v.colourCount = colourUsed ? colourUsed : maxColours;
    DWORD entrySize = v.headerSize == kCoreHeader ? 3 : 4;
    size_t tableBytes = size_t(v.colourCount) * entrySize;
    if (v.compression == kBitfields && v.headerSize == kInfoHeader) tableBytes += 12;
    if (!r.Seek(v.headerSize)) return false;
    v.colourTable = r.Bytes(tableBytes);
    if (!r.ok()) return false;

    LONG rows = v.height < 0 ? -v.height : v.height;
    v.strideBytes = DWORD((uint64_t(v.bitCount) * DWORD(v.width) + 31) / 32 * 4);
    uint64_t needed = uint64_t(v.strideBytes) * DWORD(rows);
    if (v.compression == kRle4 || v.compression == kRle8) {
        if (imageSize == 0) return false;
        needed = imageSize;
    }
    if (needed > r.remaining()) return false;
    v.bits = r.here();
    v.bitsSize = DWORD(needed);
    v.packedSize = r.offset() + size_t(needed);
    *out = v;
    return true;
}

} // namespace plat
