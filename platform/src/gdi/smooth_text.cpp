/*
 * Decides whether a string is drawn anti-aliased and, when it is, blends each glyph's coverage
 * into the target pixel by pixel. DrawsSmoothText gates the path, and BlendGlyphs runs after the
 * driver has drawn the background and lines, reading each covered pixel's current colour and
 * mixing the text colour into it.
 */
#include "gdi/smooth_text.hpp"

namespace plat::gdi {

bool DrawsSmoothText(const DcObj& dc, const Surface& target, const RealizedFont& font) {
    return dc.kind == DcObj::Kind::Surface && target.bpp >= 24 && font.Angle() == 0 &&
           font.Logical().lfQuality != NONANTIALIASED_QUALITY;
}

void BlendGlyphs(Surface& target, const Region& clip, const GLYPHPOS* glyphs, ULONG count,
                 RealizedFont& font, COLORREF colour) {
    const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    for (ULONG i = 0; glyphs && i < count; ++i) {
        const SmoothGlyphImage* glyph = font.SmoothGlyph(glyphs[i].hg);
        if (!glyph || glyph->coverage.empty()) continue;
        const LONG left = glyphs[i].ptl.x + glyph->origin.x,
                   top = glyphs[i].ptl.y + glyph->origin.y;
        const Region area =
            clip.Intersect(RECT{left, top, left + glyph->size.cx, top + glyph->size.cy});
        ForEachSpan(area, [&](LONG y, LONG x0, LONG x1) {
            const BYTE* row = glyph->coverage.data() + size_t(y - top) * size_t(glyph->size.cx);
            for (LONG x = x0; x < x1; ++x) {
                const int cover = row[x - left];
                if (cover == 0) continue;
                const COLORREF under = target.ToColor(target.Get(x, y));
                auto mix = [cover](int over, int base) {
                    // A linear blend by coverage out of 255: text 255 over 0 at cover 128 gives
                    // 128, and text 0 over 255 gives 255 - 128 = 127.
                    return base + (over - base) * cover / 255;
                };
                target.Set(
                    x, y,
                    target.ToPixel(RGB(mix(red, GetRValue(under)), mix(green, GetGValue(under)),
                                       mix(blue, GetBValue(under)))));
            }
        });
    }
}

} // namespace plat::gdi
