#include "dialog_font.hpp"

#include <fontconfig/fontconfig.h>

#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <vector>

#include "text.hpp"

namespace compose {

namespace {

// The faces the templates name and the installed families that stand in for them, first
// choice first.
struct FaceMap {
    const char16_t* face;
    std::vector<std::string> families;
};
const FaceMap kFaceMap[] = {
    {u"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {u"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans"}},
    {u"MS Shell Dlg 2", {"Liberation Sans", "DejaVu Sans"}},
    {u"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {u"Verdana", {"DejaVu Sans"}},
    {u"Tahoma", {"DejaVu Sans"}},
};

constexpr int kDotsPerInch = 96;

std::vector<std::string> FamiliesFor(const std::u16string& typeface) {
    for (const auto& m : kFaceMap)
        if (plat::EqualsNoCase(typeface, m.face)) return m.families;
    return {plat::Utf16ToUtf8(typeface), "Liberation Sans", "DejaVu Sans"};
}

bool SameFamily(const std::string& a, const std::string& b) {
    return plat::EqualsNoCase(plat::Utf8ToUtf16(a), plat::Utf8ToUtf16(b));
}

} // namespace

// The window system's own rule, so that the check breaks lines where the dialogs do.
bool IsWide(char32_t c) { return plat::IsEastAsianWide(c); }

DialogFont::~DialogFont() {
    if (face_) FT_Done_Face(face_);
    if (fallback_) FT_Done_Face(fallback_);
}

int DialogFont::ToUnitsX(int pixels) const {
    // Starts one unit below the floored quotient and climbs until the rounded pixel count reaches
    // the target: with an average width of 6, 100 pixels start at 65 units, 65 and 66 give 98 and
    // 99 pixels, and 67 gives 101, the result.
    int units = std::max(0, pixels * 4 / std::max(1, averageWidth_) - 1);
    while (ToPixelsX(units) < pixels) ++units;
    return units;
}

int DialogFont::ToUnitsY(int pixels) const {
    int units = std::max(0, pixels * 8 / std::max(1, lineHeight_) - 1);
    while (ToPixelsY(units) < pixels) ++units;
    return units;
}

int DialogFont::FaceAdvance(FT_Face face, FT_UInt glyph) {
    // Hinted for black-and-white output, as the layer draws dialog text: whole pixels.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
    // The advance is in 26.6 fixed point, so adding 32 before the shift rounds to the nearest
    // pixel: 480 (7.5 px) gives 8 and 470 gives 7. A glyph that fails to load counts as zero wide.
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

int DialogFont::Advance(char32_t c) {
    // Advances are cached per character for the font's lifetime, which relies on FontCache::Get
    // sizing the faces once before the first call.
    if (auto it = advances_.find(c); it != advances_.end()) return it->second;
    int advance;
    if (FT_UInt g = FT_Get_Char_Index(face_, c)) {
        advance = FaceAdvance(face_, g);
    } else if (FT_UInt f = fallback_ ? FT_Get_Char_Index(fallback_, c) : 0) {
        advance = FaceAdvance(fallback_, f);
    } else if (IsWide(c)) {
        advance = em_;
    } else {
        advance = FaceAdvance(face_, 0); // the face's missing-glyph box
    }
    advances_[c] = advance;
    return advance;
}

int DialogFont::Width(const std::u32string& text) {
    int width = 0;
    for (char32_t c : text) width += Advance(c);
    return width;
}

struct FontCache::FcConfigHandle {
    FcConfig* config = nullptr;
    ~FcConfigHandle() {
        if (config) FcConfigDestroy(config);
    }
};

FontCache::FontCache() : config_(std::make_unique<FcConfigHandle>()) {
    FT_Init_FreeType(&library_);
    // The font folders scanned directly, without the system's configuration files: faces are
    // mapped by the table above, and the result does not depend on a user's font settings.
    config_->config = FcConfigCreate();
    static const char kConfig[] =
        "<?xml version=\"1.0\"?><fontconfig>"
        "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(config_->config, reinterpret_cast<const FcChar8*>(kConfig),
                                   FcFalse);
    FcConfigBuildFonts(config_->config);
}

FontCache::~FontCache() {
    // Fonts go first because each DialogFont holds faces created from library_, and FT_Done_Face
    // must run while that library still exists.
    fonts_.clear();
    config_.reset();
    if (library_) FT_Done_FreeType(library_);
}

FT_Face FontCache::Open(const std::string& family, int weight, bool italic,
                        std::string* matched) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Only two weights are requested: 600 and above is bold, so 700 matches bold while 400 and 500
    // match regular.
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = FcFontMatch(config_->config, pattern, &result);
    FT_Face face = nullptr;
    FcChar8 *file = nullptr, *name = nullptr;
    int index = 0;
    // FcFontMatch returns the closest font even from another family. A different family name
    // therefore rejects the match, and the caller moves on to its next candidate. matched is
    // written only when the face opens.
    if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch &&
        SameFamily(reinterpret_cast<const char*>(name), family)) {
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) != 0)
            face = nullptr;
        else
            *matched = reinterpret_cast<const char*>(name);
    }
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pattern);
    return face;
}

DialogFont* FontCache::Get(const std::u16string& typeface, int pointSize, int weight,
                           bool italic, std::string* error) {
    // Keyed by the requested typeface, not the family found, e.g. "Tahoma/8/400/r". A failed
    // lookup is not stored, so the same request searches again.
    std::string key = plat::Utf16ToUtf8(typeface) + "/" + std::to_string(pointSize) + "/" +
                      std::to_string(weight) + "/" + (italic ? "i" : "r");
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();

    std::unique_ptr<DialogFont> font(new DialogFont);
    for (const auto& family : FamiliesFor(typeface))
        if ((font->face_ = Open(family, weight, italic, &font->family_))) break;
    if (!font->face_) {
        *error = "no installed face stands in for " + plat::Utf16ToUtf8(typeface);
        return nullptr;
    }
    std::string unused;
    font->fallback_ = Open(SameFamily(font->family_, "DejaVu Sans") ? "Liberation Sans"
                                                                      : "DejaVu Sans",
                           weight, italic, &unused);

    // The em in pixels as the window system asks for a dialog font: points at 96 dpi, rounded.
    font->em_ = std::max(1, (pointSize * kDotsPerInch + 36) / 72);
    // At 72 dpi one point is one pixel, so a size of em_ × 64 in 26.6 units gives an em of exactly
    // em_ pixels. Sizing comes before every Advance call below, whose results are cached.
    for (FT_Face face : {font->face_, font->fallback_})
        if (face) FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(font->em_) * 64, 72, 72);

    FT_Face face = font->face_;
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double ascent = face->ascender, descent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        if (os2->usWinAscent + os2->usWinDescent > 0)
            ascent = os2->usWinAscent, descent = os2->usWinDescent;
    // Each part is rounded on its own before adding: with 2048 units per em, an ascent of 1854 and
    // a descent of 434 at em 11 give 10 + 2 = 12 pixels.
    font->lineHeight_ = static_cast<int>(std::lround(ascent * font->em_ / upem) +
                                         std::lround(descent * font->em_ / upem));
    int letters = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c) letters += font->Advance(c) + font->Advance(c + 32);
    // Sums each capital with its lowercase letter (c + 32), 52 advances in all; adding 26 rounds
    // the mean, so a total of 340 gives 366 / 52 = 7.
    font->averageWidth_ = std::max(1, (letters + 26) / 52);

    DialogFont* raw = font.get();
    fonts_[key] = std::move(font);
    return raw;
}

} // namespace compose
