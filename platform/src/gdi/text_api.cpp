// Text: fonts by face, metrics, extents, text output through the driver's text hook (the Unicode
// string and each glyph's position on the baseline), DrawText with word breaks and
// EnumFontFamiliesEx.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/draw_common.hpp"
#include "gdi/smooth_text.hpp"
#include "text.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;
using namespace plat::engine;

namespace {

// Null when the context has no font selected or it cannot be realised.
std::shared_ptr<RealizedFont> FontOf(const DcObj& dc) {
    return dc.st.font ? dc.st.font->Realized() : nullptr;
}

struct Laid {
    std::vector<HGLYPH> glyphs;
    std::vector<LONG> advances;
    LONG width = 0;
};

// With glyphIndices the WCHARs are the glyph handles themselves; otherwise ToCodePoints turns the
// text into code points before each is mapped to a glyph. An advance comes from dx[i] when dx is
// given, else from the glyph, and the width is summed in 64 bits.
Laid Layout(RealizedFont& f, const WCHAR* text, UINT count, bool glyphIndices, const INT* dx) {
    Laid l;
    if (glyphIndices) {
        for (UINT i = 0; i < count; ++i) l.glyphs.push_back(text[i]);
    } else {
        for (char32_t ch : ToCodePoints(text, count)) l.glyphs.push_back(f.GlyphIndex(ch));
    }
    long long width = 0;
    for (size_t i = 0; i < l.glyphs.size(); ++i) {
        LONG adv = dx && i < count ? dx[i] : f.Glyph(l.glyphs[i])->advance;
        l.advances.push_back(adv);
        width += adv;
    }
    // A run wider than the plane reaches beyond it whatever its width.
    l.width = ClampDevice(width);
    return l;
}

// A device position: rounded, and held within the plane.
LONG Round(double v) {
    // The value is clamped before llround, so a huge or infinite double cannot overflow the
    // integer conversion.
    return ClampDevice(std::llround(std::clamp(v, -2.0 * kDeviceLimit, 2.0 * kDeviceLimit)));
}

// A face name need not be terminated within its fixed-size array, so the scan stops at max.
size_t strnlen16(const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

} // namespace

PLATAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                         UINT count, const INT* dx) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    // count is limited before any buffer is sized from it.
    if ((count && !text) || count > 0x100000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState& st = c.dc->st;
    auto font = FontOf(*c.dc);
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Laid l = Layout(*font, text, count, options & ETO_GLYPH_INDEX, dx);
    // The reference point, then the baseline origin by the alignment.
    POINT ref = (st.textAlign & TA_UPDATECP) ? ToDevice(st, st.pos.x, st.pos.y) : ToDevice(st, x, y);
    double a = font->Angle(), ca = std::cos(a), sa = std::sin(a);
    double along = 0;
    UINT h = st.textAlign & (TA_CENTER | TA_RIGHT);
    // The start moves back along the baseline: right alignment by the whole width, centre by half
    // of it, so a width of 100 centred gives along = -50.
    if (h == TA_RIGHT) along = -l.width;
    else if (h == TA_CENTER) along = -l.width / 2.0;
    double down = 0; // from the reference to the baseline, perpendicular to the text
    UINT v = st.textAlign & TA_BASELINE;
    // TA_TOP puts the baseline one ascent below the reference and TA_BOTTOM one descent above it.
    if (v == TA_TOP) down = font->Ascent();
    else if (v == TA_BOTTOM) down = -font->Descent();
    // Device y grows downward, so the baseline direction is (cos a, -sin a) and its perpendicular
    // is (sin a, cos a). At a = 0 this reduces to bx = ref.x + along and by = ref.y + down.
    double bx = ref.x + along * ca + down * sa, by = ref.y - along * sa + down * ca;
    if (st.textAlign & TA_UPDATECP) {
        // The current position moves forward by the width when left-aligned, back by the width
        // when right-aligned, and stays put when centred.
        double adv = (h == TA_RIGHT) ? -l.width : (h == TA_CENTER ? 0 : l.width);
        st.pos.x = Saturate(static_cast<long long>(st.pos.x) + Round(adv * ca));
        st.pos.y = Saturate(static_cast<long long>(st.pos.y) - Round(adv * sa));
    }

    StrImpl so;
    // The driver receives the count WCHARs exactly as passed, even when they are glyph indices.
    so.text.assign(text ? text : u"", text ? count : 0);
    so.positions.resize(l.glyphs.size());
    so.defs.resize(l.glyphs.size());
    double pen = 0;
    // Each glyph sits at the running pen distance along the rotated baseline.
    for (size_t i = 0; i < l.glyphs.size(); ++i) {
        GlyphImage* g = font->Glyph(l.glyphs[i]);
        so.defs[i].pgb = g->Bits();
        so.positions[i].hg = l.glyphs[i];
        so.positions[i].pgdf = &so.defs[i];
        so.positions[i].ptl = POINTL{Round(bx + pen * ca), Round(by - pen * sa)};
        pen += l.advances[i];
    }
    // Anti-aliased glyphs are blended in after the background and lines are drawn without them.
    const bool smooth = DrawsSmoothText(*c.dc, *c.target, *font);
    // With zero glyphs the driver draws only the background and lines, and the anti-aliased glyphs
    // are blended in afterwards.
    so.pub.cGlyphs = smooth ? 0 : static_cast<ULONG>(l.glyphs.size());
    so.pub.flAccel = (a == 0 ? SO_HORIZONTAL : 0) | ((options & ETO_GLYPH_INDEX) ? SO_GLYPHINDEX_TEXTOUT : 0) |
                     (dx ? 0 : SO_FLAG_DEFAULT_PLACEMENT);
    so.pub.pgp = so.positions.empty() ? nullptr : so.positions.data();
    so.pub.pwszOrg = so.text.empty() ? nullptr : so.text.data();
    // The text cell, for an unrotated string.
    LONG left = Round(bx), top = Round(by) - font->Ascent();
    so.pub.rclBkGround = RECTL{std::min(left, left + l.width), top, std::max(left, left + l.width),
                               top + font->Height()};

    RECT devRect{};
    if (rect) devRect = ToDevice(st, *rect);
    std::unique_ptr<ClipImpl> clip;
    // ETO_CLIPPED narrows the clip to the given rectangle only when a rectangle is passed.
    if ((options & ETO_CLIPPED) && rect) clip = c.ClipTo(Region::FromRect(devRect));
    CLIPOBJ* co = clip ? &clip->pub : c.Clip();

    RECTL opaque{};
    RECTL* opaquePtr = nullptr;
    // ETO_OPAQUE fills the caller's rectangle. Otherwise an OPAQUE background mode fills the text
    // cell, but only for unrotated, non-empty text.
    if ((options & ETO_OPAQUE) && rect) {
        opaque = devRect;
        opaquePtr = &opaque;
    } else if (st.bkMode == OPAQUE && a == 0 && !l.glyphs.empty()) {
        opaque = so.pub.rclBkGround;
        opaquePtr = &opaque;
    }
    // Underline and strikeout as extra rectangles ended by an empty one.
    std::vector<RECTL> extra;
    const LOGFONTW& lf = font->Logical();
    // The driver draws lines only for unrotated text; rotated text gets filled paths further down.
    if ((lf.lfUnderline || lf.lfStrikeOut) && a == 0 && l.width) {
        LONG off, size;
        if (lf.lfUnderline) {
            font->UnderlineMetrics(&off, &size);
            LONG yy = Round(by) + off;
            extra.push_back(RECTL{so.pub.rclBkGround.left, yy, so.pub.rclBkGround.right, yy + size});
        }
        if (lf.lfStrikeOut) {
            font->StrikeoutMetrics(&off, &size);
            LONG yy = Round(by) + off;
            extra.push_back(RECTL{so.pub.rclBkGround.left, yy, so.pub.rclBkGround.right, yy + size});
        }
        extra.push_back(RECTL{0, 0, 0, 0});
    }
    auto fore = c.SolidBrush(st.text);
    auto back = c.SolidBrush(st.bk);
    FontImpl fo(font, c.dc->dpiX, c.dc->dpiY);
    // Nothing to draw: the call succeeds, and any TA_UPDATECP move has already been applied.
    if (l.glyphs.empty() && !opaquePtr) return TRUE;
    BOOL ok = TRUE;
    // In the smooth path, the driver is called only when there is a background or a line to draw.
    if (!smooth || opaquePtr || !extra.empty())
        ok = CallTextOut(&c.target->so, &so.pub, &fo.pub, co, extra.empty() ? nullptr : extra.data(), opaquePtr,
                         &fore->pub, &back->pub, c.BrushOrigin(), MIX_COPYPEN);
    // The glyphs are blended under the same clip the driver used, in the resolved text colour.
    if (ok && smooth)
        BlendGlyphs(*c.target, (options & ETO_CLIPPED) && rect ? c.clip.Intersect(devRect) : c.clip,
                    so.positions.data(), ULONG(so.positions.size()), *font, ResolveColor(st, st.text));
    if (ok && (lf.lfUnderline || lf.lfStrikeOut) && a != 0 && l.width) {
        // Rotated lines go as filled paths along the baseline.
        auto line = [&](LONG off, LONG size) {
            Path p;
            double w = l.width;
            auto pt = [&](double u, double dn) { return std::pair{bx + u * ca + dn * sa, by - u * sa + dn * ca}; };
            auto p0 = pt(0, off), p1 = pt(w, off), p2 = pt(w, off + size), p3 = pt(0, off + size);
            p.MoveTo(p0.first, p0.second);
            p.LineTo(p1.first, p1.second);
            p.LineTo(p2.first, p2.second);
            p.LineTo(p3.first, p3.second);
            p.Close();
            PathImpl po(std::move(p));
            CallFillPath(&c.target->so, &po.pub, co, &fore->pub, c.BrushOrigin(), MIX_COPYPEN, FP_WINDINGMODE);
        };
        LONG off, size;
        if (lf.lfUnderline) {
            font->UnderlineMetrics(&off, &size);
            line(off, size);
        }
        if (lf.lfStrikeOut) {
            font->StrikeoutMetrics(&off, &size);
            line(off, size);
        }
    }
    return ok;
}

PLATAPI BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    // A negative count is rejected before it would wrap in the UINT conversion.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

PLATAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    if (!size || count < 0 || (count && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto font = FontOf(*d);
    if (!font) return FALSE;
    // The text is measured as characters with default advances. The height is the font's whatever
    // the string holds.
    Laid l = Layout(*font, text, static_cast<UINT>(count), false, nullptr);
    size->cx = l.width;
    size->cy = font->Height();
    return TRUE;
}

PLATAPI BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    auto font = FontOf(*d);
    if (!metrics || !font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    font->Fill(metrics);
    return TRUE;
}

PLATAPI int GetTextFaceW(HDC dc, int size, LPWSTR face) {
    auto d = DcOf(dc);
    if (!d || !d->st.font) return 0;
    std::u16string name(d->st.font->lf.lfFaceName);
    // With no buffer, the length is returned including the terminator. Otherwise at most size - 1
    // characters are copied and their count is returned without the terminator: a 5-character name
    // with size 3 copies 2.
    if (!face) return static_cast<int>(name.size() + 1);
    if (size <= 0) return 0;
    size_t n = std::min<size_t>(name.size(), size_t(size - 1));
    std::memcpy(face, name.data(), n * sizeof(WCHAR));
    face[n] = 0;
    return static_cast<int>(n);
}

// ---- DrawText ----------------------------------------------------------------------------------

PLATAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    auto d = DcOf(dc);
    if (!d) return 0;
    if (!text || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto font = FontOf(*d);
    if (!font) return 0;
    // A negative count means the text ends at its terminator.
    std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, size_t(count));
    // Prefix characters: "&x" underlines x (shown as x), "&&" is one "&".
    if (!(format & DT_NOPREFIX)) {
        std::u16string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == u'&' && i + 1 < s.size()) ++i;
            else if (s[i] == u'&') continue;
            out.push_back(s[i]);
        }
        s = out;
    }
    if (format & DT_EXPANDTABS) {
        std::u16string out;
        for (char16_t ch : s) {
            // Each tab becomes eight blanks, not a move to the next tab stop.
            if (ch == u'\t') out.append(8, u' ');
            else out.push_back(ch);
        }
        s = out;
    }
    auto width = [&](const std::u16string& line) {
        return Layout(*font, line.data(), UINT(line.size()), false, nullptr).width;
    };
    // The rectangle's width is computed in 64 bits, then saturated.
    const LONG maxW = Saturate(static_cast<long long>(rect->right) - rect->left);
    std::vector<std::u16string> lines;
    // Lines break at blanks and around East Asian wide characters (between any two of them); a
    // piece wider than the rectangle stands alone on its line.
    auto isWide = [](char16_t ch) { return plat::IsEastAsianWide(ch); };
    auto addWrapped = [&](const std::u16string& para) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(para);
            return;
        }
        // Pieces are either one wide character or a run of characters that are neither blank nor
        // wide. When the text from the line's start through the current piece is wider than maxW
        // and the line already holds a piece, the line ends at the previous piece without its
        // trailing blanks, and a new line begins at this piece.
        size_t start = 0; // the current line's first character
        size_t end = 0;   // the end of the line's last piece (blanks after it not counted)
        size_t at = 0;
        while (at < para.size()) {
            size_t pieceEnd = at;
            if (isWide(para[at])) {
                ++pieceEnd;
            } else {
                while (pieceEnd < para.size() && para[pieceEnd] != u' ' && !isWide(para[pieceEnd]))
                    ++pieceEnd;
            }
            // With maxW fitting "ab cd" but not "ab cd ef", the piece "ef" pushes "ab cd" and
            // starts the next line.
            if (end > start && width(para.substr(start, pieceEnd - start)) > maxW) {
                lines.push_back(para.substr(start, end - start));
                start = at;
            }
            end = pieceEnd;
            at = pieceEnd;
            while (at < para.size() && para[at] == u' ') ++at;
        }
        // An empty paragraph still adds an empty line, so blank lines take up height.
        lines.push_back(para.substr(start, end - start));
    };
    // In single-line mode, CR and LF are removed rather than breaking the text.
    if (format & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t ch : s)
            if (ch != u'\r' && ch != u'\n') one.push_back(ch);
        lines.push_back(one);
    } else {
        size_t start = 0;
        // The <= lets text that ends with a newline yield a final empty paragraph: "a\n" gives "a"
        // and "".
        while (start <= s.size()) {
            size_t nl = s.find(u'\n', start);
            std::u16string para = s.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start);
            // A CR-LF pair ends a paragraph like a lone LF.
            if (!para.empty() && para.back() == u'\r') para.pop_back();
            addWrapped(para);
            if (nl == std::u16string::npos) break;
            start = nl + 1;
        }
    }
    // The rectangle is the caller's: its sums are worked out in 64 bits.
    const long long lineH = font->Height();
    const LONG total = Saturate(lineH * static_cast<long long>(lines.size()));
    // DT_CALCRECT only measures: the rectangle is set to the widest line and the total height,
    // nothing is drawn, and the height is returned.
    if (format & DT_CALCRECT) {
        LONG w = 0;
        for (auto& line : lines) w = std::max(w, width(line));
        rect->right = Saturate(static_cast<long long>(rect->left) + w);
        rect->bottom = Saturate(static_cast<long long>(rect->top) + total);
        return total;
    }
    long long y = rect->top;
    if (format & DT_SINGLELINE) {
        // Vertical centring and bottom alignment apply only to single-line text.
        if (format & DT_VCENTER) y = rect->top + (static_cast<long long>(rect->bottom) - rect->top - lineH) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - lineH;
    }
    UINT oldAlign = d->st.textAlign;
    // Left and top alignment make each x, y the top-left corner of its line's cell. The caller's
    // alignment is restored after the loop.
    d->st.textAlign = TA_LEFT | TA_TOP;
    UINT opts = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (auto& line : lines) {
        const long long w = width(line);
        long long x = rect->left;
        // Centred lines that are wider than the rectangle start to its left.
        if (format & DT_CENTER) x = rect->left + (maxW - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        // Each line is clipped to the rectangle unless DT_NOCLIP is set, and a failing line does
        // not stop the others.
        ExtTextOutW(dc, Saturate(x), Saturate(y), opts, rect, line.data(), UINT(line.size()), nullptr);
        y += lineH;
    }
    d->st.textAlign = oldAlign;
    return total;
}

// ---- font enumeration --------------------------------------------------------------------------

PLATAPI int EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM lParam,
                                DWORD flags) {
    if (!DcOf(dc)) return 0;
    if (!font || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An empty face enumerates every face, and an unknown face enumerates none.
    std::u16string face(font->lfFaceName, strnlen16(font->lfFaceName, LF_FACESIZE));
    std::vector<std::u16string> faces;
    if (face.empty()) faces = AllFaces();
    else if (FaceExists(face)) faces.push_back(face);
    int result = 1;
    for (const auto& name : faces) {
        BYTE cs = FaceCharSet(name);
        // DEFAULT_CHARSET matches every face; any other value matches only faces of that character
        // set.
        if (font->lfCharSet != DEFAULT_CHARSET && font->lfCharSet != cs) continue;
        ENUMLOGFONTEXW elf{};
        LOGFONTW lf{};
        lf.lfCharSet = cs;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH;
        size_t n = std::min<size_t>(name.size(), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, name.data(), n * sizeof(WCHAR));
        // The face is realised at default size only to report metrics. If that fails, the metrics
        // stay zero.
        auto rf = RealizedFont::Realize(lf);
        NEWTEXTMETRICEXW ntm{};
        if (rf) {
            TEXTMETRICW tm;
            rf->Fill(&tm);
            std::memcpy(&ntm.ntmTm, &tm, sizeof(tm));
            lf.lfHeight = tm.tmHeight;
            lf.lfWidth = tm.tmAveCharWidth;
        }
        elf.elfLogFont = lf;
        std::memcpy(elf.elfFullName, name.data(), std::min<size_t>(name.size(), LF_FULLFACESIZE - 1) * sizeof(WCHAR));
        const char16_t* style = u"Regular";
        // "Regular" is copied with its terminator. "Western" and "Symbol" rely on the zero-filled
        // record to terminate them.
        std::memcpy(elf.elfStyle, style, 8 * sizeof(WCHAR));
        const char16_t* script = cs == SYMBOL_CHARSET ? u"Symbol" : u"Western";
        std::memcpy(elf.elfScript, script, 7 * sizeof(WCHAR));
        // A zero from the callback stops the enumeration and becomes the result. With no matching
        // faces the result stays 1.
        result = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&ntm), TRUETYPE_FONTTYPE, lParam);
        if (result == 0) break;
    }
    return result;
}
