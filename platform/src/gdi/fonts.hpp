// Fonts: faces found by name through fontconfig (the common desktop faces mapped to their
// metric-compatible installed families), realised at a size and angle with FreeType, with GDI's
// metrics (cell height from the face's Windows ascent and descent), one-bit glyph bitmaps and the
// anti-aliased coverage of glyphs for text on windows. A
// character the face lacks is drawn from an installed face that has it (as the platform links
// fonts for East Asian scripts); the font's metrics stay its own face's.
#pragma once

#include <freetype/freetype.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/winddi.h"

namespace plat::gdi {

struct GlyphImage {
    HGLYPH index = 0;
    LONG advance = 0;             // along the baseline, whole pixels
    std::vector<BYTE> gb;         // a GLYPHBITS record (origin, size, rows padded to bytes)
    GLYPHBITS* Bits() { return gb.empty() ? nullptr : reinterpret_cast<GLYPHBITS*>(gb.data()); }
};

// A glyph's coverage in 256 levels (0 none, 255 whole), for text drawn anti-aliased.
struct SmoothGlyphImage {
    POINTL origin{0, 0};      // of the top left pixel from the glyph's point on the baseline
    SIZEL size{0, 0};
    std::vector<BYTE> coverage; // size.cx x size.cy, top row first
};

class RealizedFont {
public:
    ~RealizedFont();
    // Realises the description (height in pixels as GDI reads lfHeight); never fails for an
    // unknown face: the default face stands in, as GDI substitutes.
    static std::shared_ptr<RealizedFont> Realize(const LOGFONTW& lf);

    const LOGFONTW& Logical() const { return lf_; }
    LONG Ascent() const { return ascent_; }
    LONG Descent() const { return descent_; }
    LONG Height() const { return ascent_ + descent_; }
    LONG InternalLeading() const { return internalLeading_; }
    LONG AverageWidth() const { return avgWidth_; }
    LONG MaxWidth() const { return maxWidth_; }
    double Angle() const { return angle_; } // radians, counter-clockwise
    bool SimulatedBold() const { return simBold_; }
    bool SimulatedItalic() const { return simItalic_; }
    BYTE CharSet() const { return charSet_; }
    ULONG Uniq() const { return uniq_; }
    const IFIMETRICS* Ifi() const { return reinterpret_cast<const IFIMETRICS*>(ifi_.data()); }
    void Fill(TEXTMETRICW* tm) const;
    // Underline and strikeout: offset of the line's top below the baseline (negative: above)
    // and its thickness, in pixels.
    void UnderlineMetrics(LONG* offset, LONG* size) const;
    void StrikeoutMetrics(LONG* offset, LONG* size) const;

    // The glyph of a character: an index of the font's own face, or, for a character only another
    // face has, that face's index marked with the face's place among the font's stand-ins
    // (kFallbackShift); 0 when no installed face has it.
    HGLYPH GlyphIndex(char32_t ch);
    static constexpr int kFallbackShift = 24;
    // The glyph's image at the font's angle (cached).
    GlyphImage* Glyph(HGLYPH index);
    // The glyph's anti-aliased coverage, unrotated (cached).
    const SmoothGlyphImage* SmoothGlyph(HGLYPH index);

private:
    RealizedFont() = default;
    void BuildIfi();

    struct FallbackFace {
        std::string file;
        int index = 0;
        FT_Face face = nullptr;
    };
    // The stand-in face for a character (its place among fallbacks_), or -1; called under lock_.
    int FallbackFor(char32_t ch);

    std::mutex lock_;
    LOGFONTW lf_{};
    FT_Face face_ = nullptr;
    double em_ = 0, emX_ = 0; // the size the faces are set to
    std::vector<FallbackFace> fallbacks_;
    std::map<char32_t, int> fallbackOf_;
    std::string family_;
    LONG ascent_ = 0, descent_ = 0, internalLeading_ = 0, avgWidth_ = 0, maxWidth_ = 0;
    double angle_ = 0;
    bool simBold_ = false, simItalic_ = false;
    BYTE charSet_ = ANSI_CHARSET;
    ULONG uniq_ = 0;
    FT_Matrix matrix_{0x10000, 0, 0, 0x10000};
    std::map<HGLYPH, std::unique_ptr<GlyphImage>> glyphs_;
    std::map<HGLYPH, std::unique_ptr<SmoothGlyphImage>> smoothGlyphs_;
    std::vector<BYTE> ifi_;
};

// UTF-16 to code points (unpaired surrogates become U+FFFD).
std::u32string ToCodePoints(const WCHAR* text, size_t count);

// Whether a face of this name exists (installed, or one of the mapped desktop faces whose
// stand-in is installed); the names of all such faces.
bool FaceExists(const std::u16string& face);
std::vector<std::u16string> AllFaces();
// Character set a face reports (SYMBOL_CHARSET for symbol-encoded faces).
BYTE FaceCharSet(const std::u16string& face);

} // namespace plat::gdi
