// The raster-operation kernel: applies a ternary raster operation (pattern, source, destination),
// optionally chosen per pixel by a mask, to every pixel of a region of a destination surface,
// whatever its format. Everything the layer draws ends here.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "gdi/region.hpp"
#include "gdi/surface.hpp"

namespace plat::gdi {

// Operation codes of the ternary raster operations (the byte of the full ROP value).
constexpr BYTE kRopSrcCopy = 0xCC;
constexpr BYTE kRopPatCopy = 0xF0;
constexpr BYTE kRopDst = 0xAA; // leaves the destination

// The result bits of a ternary operation applied bitwise to pattern, source and destination.
inline uint32_t ApplyRop3(BYTE rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0xBB: return ~s | d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xFA: return p | d;
    case 0xA0: return p & d;
    case 0xB8: return (p & ~s) | (s & d) ;
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop >> i & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}
inline bool RopUsesPattern(BYTE rop) { return ((rop >> 4) ^ rop) & 0x0F; }
inline bool RopUsesSource(BYTE rop) { return ((rop >> 2) ^ rop) & 0x33; }
// The ternary operation of a binary mix (R2_BLACK .. R2_WHITE) of pen/brush and destination.
BYTE Rop2ToRop3(int rop2);

// Translation of source pixel values into destination pixel values.
class Xlate {
public:
    Xlate() = default; // identity
    // Conversion rules between formats: an indexed source maps through its colour table (a 1-bit
    // device bitmap through the destination's text colour for 0 and background colour for 1); a
    // 1-bit destination gets 1 where the source colour equals the source background colour, else
    // 0; true-colour formats convert channel order; indexed destinations take the nearest entry.
    static Xlate Build(const Surface& src, const Surface& dst, COLORREF srcBk, COLORREF dstText,
                       COLORREF dstBk);
    static Xlate FromTable(std::vector<uint32_t> table);
    bool Identity() const { return kind_ == Kind::Identity; }
    uint32_t operator()(uint32_t v) const;
    const std::vector<uint32_t>& Table() const { return table_; }

private:
    enum class Kind { Identity, Table, SwapRB, ToMono, Nearest };
    Kind kind_ = Kind::Identity;
    std::vector<uint32_t> table_;
    uint32_t monoBkPixel_ = 0;
    const Surface* dst_ = nullptr;
    std::shared_ptr<std::unordered_map<uint32_t, uint32_t>> cache_;
    bool srcRgb_ = false;
};

// A brush realised for one destination: a solid pixel value, or a pattern in the destination's
// format tiled from an origin; a hatch drawn transparently leaves its background pixels alone.
struct Brush {
    bool solid = true;
    uint32_t pixel = 0;
    std::shared_ptr<Surface> pattern;     // destination format
    std::shared_ptr<Surface> foreground;  // 1 bit, 1 where a transparent hatch draws; optional
    POINT origin{0, 0};
    uint32_t At(LONG x, LONG y) const;
    bool Draws(LONG x, LONG y) const;
};

struct PaintOp {
    BYTE rop = kRopPatCopy;     // used where the mask bit is 1 (or everywhere without a mask)
    BYTE ropBack = kRopDst;     // used where the mask bit is 0
    const Brush* brush = nullptr;
    const Surface* src = nullptr;
    LONG srcDx = 0, srcDy = 0;  // source pixel of (x, y) is (x + srcDx, y + srcDy)
    const Xlate* xlate = nullptr;
    const Surface* mask = nullptr; // 1 bit
    LONG maskDx = 0, maskDy = 0;
};

// Applies the operation to every pixel of area (clipped here to the destination and, with a
// source or mask, to the pixels that exist in them).
void Paint(Surface& dst, const Region& area, const PaintOp& op);

// Solid fill of a region with a pixel value: the fast path of PATCOPY.
void FillSolid(Surface& dst, const Region& area, uint32_t pixel);

} // namespace plat::gdi
