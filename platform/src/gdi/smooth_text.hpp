// Text on windows drawn anti-aliased, as a desktop draws it on the screen: each glyph's coverage
// blends the text colour into the pixels under it, so that thin strokes (East Asian scripts at
// small sizes) keep their shape. Printers, memory bitmaps and the engine's surfaces keep one-bit
// glyphs: what a driver renders or a program reads back pixel by pixel stays exact.
#pragma once

#include "gdi/dc.hpp"
#include "gdi/fonts.hpp"
#include "gdi/region.hpp"

namespace plat::gdi {

// Whether text of the font on the context's target is drawn anti-aliased: a window's surface of
// 24 or 32 bits, unrotated text, a font that does not ask for non-anti-aliased glyphs.
bool DrawsSmoothText(const DcObj& dc, const Surface& target, const RealizedFont& font);
// Blends the colour into the target by each glyph's coverage, within the clip (device pixels).
void BlendGlyphs(Surface& target, const Region& clip, const GLYPHPOS* glyphs, ULONG count,
                 RealizedFont& font, COLORREF colour);

} // namespace plat::gdi
