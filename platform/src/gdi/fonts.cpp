/*
 * Finds installed faces through a private fontconfig setup and opens them with FreeType, guarding
 * both libraries with one process-wide mutex. Realize resolves a logical font's face name in three
 * steps: the desktop-face table, then an installed family of that name, then the default family.
 * It then derives GDI-style cell metrics from the face's Windows ascent and descent and sets the
 * FreeType size and rotation. Glyph handles come from GlyphIndex: a character the main face lacks
 * is looked up in other installed faces. Those faces are opened on demand and marked in the
 * handle's upper bits. Glyph and SmoothGlyph decode such a handle and cache one-bit or coverage
 * images per handle.
 */
#include "gdi/fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <freetype/ftbitmap.h>
#include <freetype/ftoutln.h>
#include <freetype/fttrigon.h>
#include <freetype/ftglyph.h>
#include <freetype/tttables.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <set>

#include "text.hpp"

namespace plat::gdi {
namespace {

// The desktop faces that documents and dialogs name, and the installed metric-compatible family
// that stands in for each.
struct FaceMap {
    const char16_t* face;
    const char* family;
};
constexpr FaceMap kFaceMap[] = {
    {u"Arial", "Liberation Sans"},
    {u"Helvetica", "Liberation Sans"},
    {u"Times New Roman", "Liberation Serif"},
    {u"Times", "Liberation Serif"},
    {u"Courier New", "Liberation Mono"},
    {u"Courier", "Liberation Mono"},
    {u"Tahoma", "DejaVu Sans"},
    {u"MS Sans Serif", "Liberation Sans"},
    {u"MS Shell Dlg", "Liberation Sans"},
    {u"MS Shell Dlg 2", "Liberation Sans"},
    {u"Microsoft Sans Serif", "Liberation Sans"},
    {u"Segoe UI", "DejaVu Sans"},
    {u"Verdana", "DejaVu Sans"},
    {u"System", "Liberation Sans"},
};
constexpr const char* kDefaultFamily = "Liberation Sans";

std::mutex& FtLock() {
    // The mutex is allocated and never destroyed, so locking it stays valid during program exit,
    // for example in a RealizedFont destructor run by a static owner.
    static std::mutex* m = new std::mutex;
    return *m;
}

FT_Library Library() {
    // Initialised once on first call (a function-local static); every caller shown here holds
    // FtLock while using it.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

std::atomic<ULONG> g_fontUniq{1};

// The layer's own font configuration: the system's font folders scanned directly, without the
// system's configuration files (faces are mapped by the table above; parsing those files also
// leaks memory inside fontconfig). The font cache is the user's own (never a shared folder that
// another user could fill). Called under FtLock.
FcConfig* Config() {
    static FcConfig* config = [] {
        FcConfig* c = FcConfigCreate();
        static const char kConfig[] =
            "<?xml version=\"1.0\"?><fontconfig>"
            "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
            "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
        FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kConfig), FcFalse);
        // The font folders are scanned only here, once per process, so faces installed later are
        // not seen by this configuration.
        FcConfigBuildFonts(c);
        return c;
    }();
    return config;
}

const char* MappedFamily(const std::u16string& face) {
    for (const FaceMap& m : kFaceMap)
        if (EqualsNoCase(face, m.face)) return m.family;
    return nullptr;
}

// Takes FtLock itself, which is not recursive, so callers must not hold it. A font may carry
// several family names (index k), and each one is compared case-insensitively. On a match, exact
// receives the installed spelling.
bool FamilyInstalled(const std::string& family, std::string* exact = nullptr) {
    std::lock_guard<std::mutex> g(FtLock());
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fs = FcFontList(Config(), pat, os);
    bool found = false;
    std::u16string want = Utf8ToUtf16(family);
    for (int i = 0; fs && i < fs->nfont && !found; ++i) {
        FcChar8* fam = nullptr;
        for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k) {
            if (EqualsNoCase(Utf8ToUtf16(reinterpret_cast<const char*>(fam)), want)) {
                found = true;
                if (exact) *exact = reinterpret_cast<const char*>(fam);
                break;
            }
        }
    }
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

struct Match {
    std::string file;
    int index = 0;
    bool bold = false;
    bool italic = false;
    std::string family;
};

// Takes FtLock itself. fontconfig returns its closest match even when the family differs, so Match
// records the family, weight and slant actually found.
bool FindFile(const std::string& family, bool bold, bool italic, Match* m) {
    std::lock_guard<std::mutex> g(FtLock());
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Config(), pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* font = FcFontMatch(Config(), pat, &res);
    bool ok = false;
    if (font) {
        FcChar8* file = nullptr;
        int weight = 0, slant = 0;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            m->file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(font, FC_INDEX, 0, &m->index);
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            if (FcPatternGetString(font, FC_FAMILY, 0, &fam) == FcResultMatch)
                m->family = reinterpret_cast<const char*>(fam);
            // Any slant other than roman counts as italic, so an oblique file also satisfies an
            // italic request and no slant is simulated for it.
            m->bold = weight >= FC_WEIGHT_DEMIBOLD;
            m->italic = slant != FC_SLANT_ROMAN;
            ok = true;
        }
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pat);
    return ok;
}

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

} // namespace

std::u32string ToCodePoints(const WCHAR* text, size_t count) {
    std::u32string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Example: the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone high surrogate, a lone low surrogate and a high surrogate at the end of the
            // text each become one U+FFFD.
            c = 0xFFFD;
        }
        out.push_back(c);
    }
    return out;
}

bool FaceExists(const std::u16string& face) {
    if (face.empty()) return false;
    if (const char* fam = MappedFamily(face)) return FamilyInstalled(fam);
    return FamilyInstalled(Utf16ToUtf8(face));
}

std::vector<std::u16string> AllFaces() {
    std::set<std::u16string> names;
    {
        std::lock_guard<std::mutex> g(FtLock());
        FcPattern* pat = FcPatternCreate();
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* fs = FcFontList(Config(), pat, os);
        for (int i = 0; fs && i < fs->nfont; ++i) {
            FcChar8* fam = nullptr;
            // Only the first family name of each scalable font is listed; the set sorts and
            // de-duplicates the names.
            if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
                names.insert(Utf8ToUtf16(reinterpret_cast<const char*>(fam)));
        }
        if (fs) FcFontSetDestroy(fs);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
    }
    for (const FaceMap& m : kFaceMap)
        if (FamilyInstalled(m.family)) names.insert(m.face);
    return std::vector<std::u16string>(names.begin(), names.end());
}

BYTE FaceCharSet(const std::u16string& face) {
    if (EqualsNoCase(face, u"Symbol") || EqualsNoCase(face, u"Wingdings") ||
        EqualsNoCase(face, u"Webdings"))
        return SYMBOL_CHARSET;
    return ANSI_CHARSET;
}

RealizedFont::~RealizedFont() {
    // FT_Done_Face works on faces of the shared library, so it runs under the same lock as
    // FT_New_Face.
    std::lock_guard<std::mutex> g(FtLock());
    if (face_) FT_Done_Face(face_);
    for (FallbackFace& fallback : fallbacks_) FT_Done_Face(fallback.face);
}

std::shared_ptr<RealizedFont> RealizedFont::Realize(const LOGFONTW& lfIn) {
    std::shared_ptr<RealizedFont> f(new RealizedFont);
    f->lf_ = lfIn;
    // Forces a terminator in case the caller's name fills the whole array.
    f->lf_.lfFaceName[LF_FACESIZE - 1] = 0;
    std::u16string face(f->lf_.lfFaceName);
    std::string family;
    if (const char* mapped = MappedFamily(face)) family = mapped;
    else if (!face.empty() && FamilyInstalled(Utf16ToUtf8(face), &family)) {
    } else family = kDefaultFamily;
    bool bold = f->lf_.lfWeight >= FW_SEMIBOLD;
    bool italic = f->lf_.lfItalic != 0;
    Match m;
    // If the chosen family's file cannot be found, the default family is tried with the same
    // weight and slant.
    if (!FindFile(family, bold, italic, &m) && !FindFile(kDefaultFamily, bold, italic, &m))
        return nullptr;
    {
        std::lock_guard<std::mutex> g(FtLock());
        if (FT_New_Face(Library(), m.file.c_str(), m.index, &f->face_) != 0) return nullptr;
    }
    f->family_ = m.family.empty() ? family : m.family;
    // Weight and slant are simulated only when they were asked for and the file found lacks them.
    f->simBold_ = bold && !m.bold;
    f->simItalic_ = italic && !m.italic;
    f->charSet_ = FaceCharSet(face);
    // A face whose active charmap uses the symbol encoding reports SYMBOL_CHARSET even when its
    // name is not one of the known symbol faces.
    if (f->face_->charmap && f->face_->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        f->charSet_ = SYMBOL_CHARSET;
    f->uniq_ = g_fontUniq++;

    FT_Face ft = f->face_;
    // The OS/2 Windows ascent and descent replace FreeType's ascender and descender when their sum
    // is positive; a zero units-per-em falls back to a fixed value.
    double upem = ft->units_per_EM ? ft->units_per_EM : 2048;
    double winAsc = ft->ascender, winDesc = -ft->descender, avg = upem / 2;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAsc = os2->usWinAscent;
            winDesc = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0) avg = os2->xAvgCharWidth;
    }
    // lfHeight < 0: the em height; > 0: the cell height; 0: a 16-pixel cell.
    LONG h = f->lf_.lfHeight;
    // Example: lfHeight 16 with upem 1000, Windows ascent 900 and descent 300 gives em = 16 × 1000
    // / 1200 ≈ 13.33. That yields ascent 12, descent 4, height 16 and internal leading 16 − 13 =
    // 3. An lfHeight of -12 gives an em of exactly 12.
    double em = h < 0 ? -double(h) : (h > 0 ? h : 16.0) * upem / (winAsc + winDesc);
    if (em < 1) em = 1;
    if (em > 4096) em = 4096;
    double emX = em;
    double naturalAvg = avg * em / upem;
    // A requested average width stretches only the horizontal size. For example, an OS/2 average
    // of 500 at em 13.33 is about 6.67 pixels, so lfWidth 10 gives emX = 13.33 × 10 / 6.67 = 20.
    if (f->lf_.lfWidth > 0 && naturalAvg > 0) emX = em * f->lf_.lfWidth / naturalAvg;
    if (emX > 4096) emX = 4096;
    // At 72 dpi one point is one pixel, so the 26.6 sizes are pixels times 64.
    FT_Set_Char_Size(ft, static_cast<FT_F26Dot6>(emX * 64 + 0.5),
                     static_cast<FT_F26Dot6>(em * 64 + 0.5), 72, 72);
    f->em_ = em;
    f->emX_ = emX;
    f->ascent_ = Round(winAsc * em / upem);
    f->descent_ = Round(winDesc * em / upem);
    f->internalLeading_ = std::max<LONG>(0, f->ascent_ + f->descent_ - Round(em));
    f->avgWidth_ = std::max<LONG>(1, Round(avg * emX / upem));
    f->maxWidth_ = std::max<LONG>(1, Round((ft->max_advance_width) * emX / upem));
    // lfEscapement is in tenths of a degree: 900 gives π/2.
    f->angle_ = f->lf_.lfEscapement / 10.0 * M_PI / 180.0;
    double c = std::cos(f->angle_), s = std::sin(f->angle_);
    // A counter-clockwise rotation in 16.16 fixed point, applied to glyphs by Glyph.
    f->matrix_ = FT_Matrix{static_cast<FT_Fixed>(c * 0x10000), static_cast<FT_Fixed>(-s * 0x10000),
                           static_cast<FT_Fixed>(s * 0x10000), static_cast<FT_Fixed>(c * 0x10000)};
    f->BuildIfi();
    return f;
}

void RealizedFont::BuildIfi() {
    std::u16string family = Utf8ToUtf16(family_);
    std::u16string face(lf_.lfFaceName);
    if (face.empty()) face = family;
    std::u16string style = simBold_ || lf_.lfWeight >= FW_SEMIBOLD ? u"Bold" : u"Regular";
    // The IFIMETRICS record is rounded up to a multiple of 8. The family, style, face and unique
    // names follow it as terminated UTF-16 strings, and each dpwsz field holds a byte offset from
    // the start of ifi_.
    size_t base = (sizeof(IFIMETRICS) + 7) & ~size_t(7);
    auto bytes = [](const std::u16string& s) { return (s.size() + 1) * sizeof(WCHAR); };
    // The face name is stored twice, once as the face name and once as the unique name. For
    // example, "Bold" takes (4 + 1) × 2 = 10 bytes.
    size_t total = base + bytes(family) + bytes(style) + bytes(face) + bytes(face);
    ifi_.assign(total, 0);
    auto* ifi = reinterpret_cast<IFIMETRICS*>(ifi_.data());
    size_t off = base;
    auto put = [&](const std::u16string& s) {
        std::memcpy(ifi_.data() + off, s.c_str(), bytes(s));
        PTRDIFF at = static_cast<PTRDIFF>(off);
        off += bytes(s);
        return at;
    };
    ifi->cjThis = static_cast<ULONG>(total);
    ifi->dpwszFamilyName = put(family);
    ifi->dpwszStyleName = put(style);
    ifi->dpwszFaceName = put(face);
    ifi->dpwszUniqueName = put(face);
    ifi->jWinCharSet = charSet_;
    ifi->jWinPitchAndFamily = lf_.lfPitchAndFamily;
    ifi->usWinWeight = static_cast<USHORT>(lf_.lfWeight ? lf_.lfWeight : FW_NORMAL);
    ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_RETURNS_BITMAPS;
    ifi->fsSelection = static_cast<USHORT>((lf_.lfItalic ? FM_SEL_ITALIC : 0) |
                                           (lf_.lfUnderline ? FM_SEL_UNDERSCORE : 0) |
                                           (lf_.lfStrikeOut ? FM_SEL_STRIKEOUT : 0) |
                                           (lf_.lfWeight >= FW_SEMIBOLD ? FM_SEL_BOLD : 0));
    // These fields are read from the face in font units.
    ifi->fwdUnitsPerEm = static_cast<FWORD>(face_->units_per_EM);
    ifi->fwdWinAscender = static_cast<FWORD>(face_->ascender);
    ifi->fwdWinDescender = static_cast<FWORD>(-face_->descender);
    ifi->fwdAveCharWidth = static_cast<FWORD>(avgWidth_);
    ifi->fwdMaxCharInc = static_cast<FWORD>(face_->max_advance_width);
    ifi->fwdUnderscoreSize = static_cast<FWORD>(face_->underline_thickness);
    ifi->fwdUnderscorePosition = static_cast<FWORD>(face_->underline_position);
    ifi->chFirstChar = 0x20;
    ifi->chLastChar = 0xFF;
    ifi->chDefaultChar = 0x1F;
    ifi->chBreakChar = 0x20;
    ifi->wcFirstChar = 0x20;
    ifi->wcLastChar = 0xFFFF;
    ifi->wcDefaultChar = 0x25A1;
    ifi->wcBreakChar = 0x20;
    ifi->ptlBaseline = POINTL{1, 0};
    ifi->ptlAspect = POINTL{1, 1};
    ifi->ptlCaret = POINTL{0, 1};
    // The box is stored as left, top = yMax, right, bottom = yMin of the face's bounding box.
    ifi->rclFontBox = RECTL{LONG(face_->bbox.xMin), LONG(face_->bbox.yMax), LONG(face_->bbox.xMax),
                           LONG(face_->bbox.yMin)};
}

void RealizedFont::Fill(TEXTMETRICW* tm) const {
    std::memset(tm, 0, sizeof(*tm));
    // The cell height is ascent plus descent, so it equals a positive lfHeight up to rounding.
    tm->tmHeight = Height();
    tm->tmAscent = ascent_;
    tm->tmDescent = descent_;
    tm->tmInternalLeading = internalLeading_;
    tm->tmAveCharWidth = avgWidth_;
    tm->tmMaxCharWidth = maxWidth_;
    tm->tmWeight = lf_.lfWeight ? lf_.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf_.lfItalic;
    tm->tmUnderlined = lf_.lfUnderline;
    tm->tmStruckOut = lf_.lfStrikeOut;
    tm->tmPitchAndFamily = static_cast<BYTE>((lf_.lfPitchAndFamily & 0xF0) | 0x06); // TT, vector
    tm->tmCharSet = charSet_;
}

void RealizedFont::UnderlineMetrics(LONG* offset, LONG* size) const {
    // Pixels per font unit, taken from the face's ascender-to-descender span; a zero span is
    // replaced by 1.
    double scale = double(Height()) / double(face_->ascender - face_->descender ? face_->ascender - face_->descender : 1);
    *size = std::max<LONG>(1, Round(face_->underline_thickness * scale));
    *offset = std::max<LONG>(1, Round(-face_->underline_position * scale));
}

void RealizedFont::StrikeoutMetrics(LONG* offset, LONG* size) const {
    LONG us, uo;
    // Only the thickness is reused; uo receives the underline offset, which is not needed here.
    UnderlineMetrics(&uo, &us);
    *size = us;
    // Without a usable OS/2 value the line sits at 30% of the ascent: ascent 12 gives 3.6, rounded
    // to 4, so offset -4, above the baseline.
    LONG pos = Round(ascent_ * 0.3);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))) {
        if (os2->yStrikeoutPosition > 0 && face_->units_per_EM)
            pos = Round(double(os2->yStrikeoutPosition) * face_->size->metrics.y_ppem /
                        face_->units_per_EM);
    }
    *offset = -pos;
}

int RealizedFont::FallbackFor(char32_t ch) {
    // Misses are cached as -1 too, so a character no installed face has is queried only once per
    // font.
    if (auto known = fallbackOf_.find(ch); known != fallbackOf_.end()) return known->second;
    int slot = -1;
    // This runs with lock_ held and then takes FtLock, so the lock order is lock_ before FtLock;
    // Realize and the destructor take only FtLock.
    std::lock_guard<std::mutex> g(FtLock());
    FcPattern* pat = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, ch);
    FcPatternAddCharSet(pat, FC_CHARSET, wanted);
    FcPatternAddInteger(pat, FC_WEIGHT, lf_.lfWeight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Config(), pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* font = FcFontMatch(Config(), pat, &res);
    FcChar8* file = nullptr;
    FcCharSet* has = nullptr;
    int index = 0;
    if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, ch)) {
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const std::string path = reinterpret_cast<const char*>(file);
        // A file and index already opened for another character reuse their slot instead of
        // opening a second face.
        for (size_t i = 0; i < fallbacks_.size() && slot < 0; ++i)
            if (fallbacks_[i].file == path && fallbacks_[i].index == index) slot = int(i);
        // At most 255 stand-ins fit the glyph handle's mark.
        if (slot < 0 && fallbacks_.size() < 255) {
            FT_Face face = nullptr;
            if (FT_New_Face(Library(), path.c_str(), index, &face) == 0) {
                FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(emX_ * 64 + 0.5),
                                 static_cast<FT_F26Dot6>(em_ * 64 + 0.5), 72, 72);
                fallbacks_.push_back(FallbackFace{path, index, face});
                slot = int(fallbacks_.size()) - 1;
            }
        }
    }
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pat);
    FcCharSetDestroy(wanted);
    // A face that fails to open is also cached as -1.
    fallbackOf_[ch] = slot;
    return slot;
}

HGLYPH RealizedFont::GlyphIndex(char32_t ch) {
    std::lock_guard<std::mutex> g(lock_);
    FT_UInt idx = FT_Get_Char_Index(face_, ch);
    // A symbol font without the character is tried again at the code point ORed with 0xF000, for
    // codes below 0x100.
    if (idx == 0 && charSet_ == SYMBOL_CHARSET && ch < 0x100) idx = FT_Get_Char_Index(face_, 0xF000 | ch);
    // Control characters and symbol fonts take no stand-in.
    if (idx != 0 || ch < 0x20 || charSet_ == SYMBOL_CHARSET) return idx;
    const int slot = FallbackFor(ch);
    if (slot < 0) return 0;
    const FT_UInt fallback = FT_Get_Char_Index(fallbacks_[size_t(slot)].face, ch);
    // The slot plus one is stored above bit 24, so 0 means the main face. For example, slot 0 and
    // index 0x41 give 0x1000041.
    return fallback ? (HGLYPH(slot + 1) << kFallbackShift) | fallback : 0;
}

GlyphImage* RealizedFont::Glyph(HGLYPH index) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = glyphs_.find(index);
    if (it != glyphs_.end()) return it->second.get();
    auto img = std::make_unique<GlyphImage>();
    img->index = index;
    // A marked handle names a glyph of a stand-in face.
    const size_t standIn = index >> kFallbackShift;
    FT_Face face = standIn && standIn <= fallbacks_.size() ? fallbacks_[standIn - 1].face : face_;
    const HGLYPH glyph = index & ((HGLYPH(1) << kFallbackShift) - 1);
    // The advance along the baseline is whole pixels of the hinted, unrotated glyph.
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) {
        // Rounds 26.6 units to whole pixels: 450 gives (450 + 32) >> 6 = 7. Simulated bold widens
        // each advance by one pixel.
        img->advance = static_cast<LONG>((face->glyph->advance.x + 32) >> 6);
        if (simBold_) img->advance += 1;
    }
    FT_Matrix m = matrix_;
    if (simItalic_) {
        // Oblique: shear x by y before the rotation.
        FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};
        // FreeType stores the product in its second argument, so shear becomes the rotation
        // combined with the shear, and matrix_ is unchanged.
        FT_Matrix_Multiply(&matrix_, &shear);
        m = shear;
    }
    FT_Set_Transform(face, &m, nullptr);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (simBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, face->size->metrics.y_ppem * 2));
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            // The engine's rows are packed to whole bytes, while FreeType's pitch may be wider, so
            // each row is copied separately, top row first.
            size_t rowBytes = (bm.width + 7) / 8;
            size_t size = offsetof(GLYPHBITS, aj) + std::max<size_t>(1, rowBytes * bm.rows);
            img->gb.assign(std::max(size, sizeof(GLYPHBITS)), 0);
            GLYPHBITS* gb = img->Bits();
            // The origin's y is negated because bitmap_top counts upward from the baseline while
            // the engine's rows count downward.
            gb->ptlOrigin = POINTL{slot->bitmap_left, -slot->bitmap_top};
            gb->sizlBitmap = SIZEL{static_cast<LONG>(bm.width), static_cast<LONG>(bm.rows)};
            for (unsigned r = 0; r < bm.rows; ++r)
                std::memcpy(gb->aj + r * rowBytes, bm.buffer + ptrdiff_t(r) * bm.pitch, rowBytes);
        }
    }
    // The transform is cleared because the faces are shared, and every load here sets its own
    // transform first.
    FT_Set_Transform(face, nullptr, nullptr);
    if (img->gb.empty()) {
        // A glyph that fails to load or render still gets a zeroed GLYPHBITS with a 0×0 size, so
        // Bits() is never null for a cached glyph.
        img->gb.assign(sizeof(GLYPHBITS), 0);
    }
    GlyphImage* out = img.get();
    glyphs_.emplace(index, std::move(img));
    return out;
}

const SmoothGlyphImage* RealizedFont::SmoothGlyph(HGLYPH index) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = smoothGlyphs_.find(index);
    if (it != smoothGlyphs_.end()) return it->second.get();
    auto img = std::make_unique<SmoothGlyphImage>();
    const size_t standIn = index >> kFallbackShift;
    FT_Face face = standIn && standIn <= fallbacks_.size() ? fallbacks_[standIn - 1].face : face_;
    const HGLYPH glyph = index & ((HGLYPH(1) << kFallbackShift) - 1);
    // Hinted as the one-bit glyphs are, so that both take the same pixels along the baseline.
    FT_Matrix m{0x10000, 0, 0, 0x10000};
    // No rotation is applied here, only the italic shear when italic is simulated.
    if (simItalic_) m = FT_Matrix{0x10000, 0x366A, 0, 0x10000};
    FT_Set_Transform(face, &m, nullptr);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (simBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, face->size->metrics.y_ppem * 2));
        // Only 8-bit grey results are copied; anything else leaves an empty coverage with size
        // 0×0, which is cached as well.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bm = slot->bitmap;
            img->origin = POINTL{slot->bitmap_left, -slot->bitmap_top};
            img->size = SIZEL{static_cast<LONG>(bm.width), static_cast<LONG>(bm.rows)};
            img->coverage.resize(size_t(bm.width) * bm.rows);
            // Coverage rows are packed at exactly width bytes, dropping FreeType's pitch padding.
            for (unsigned r = 0; r < bm.rows; ++r)
                std::memcpy(img->coverage.data() + size_t(r) * bm.width, bm.buffer + ptrdiff_t(r) * bm.pitch,
                            bm.width);
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);
    const SmoothGlyphImage* out = img.get();
    smoothGlyphs_.emplace(index, std::move(img));
    return out;
}

} // namespace plat::gdi
