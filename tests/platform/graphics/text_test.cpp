// Fonts and text: faces by name with the mapped desktop faces, metrics and extents, glyphs drawn
// inside their cell, escapement, underline, DrawText word breaks and measuring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/kernel.h"

namespace {

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    DWORD* bits = nullptr;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        SelectObject(dc, bm);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~Canvas() {
        DeleteDC(dc);
        DeleteObject(bm);
    }
    // The box of the pixels that are not white (empty when none).
    RECT Ink() const {
        RECT r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((bits[y * w + x] & 0xFFFFFF) != 0xFFFFFF) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

HFONT Font(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0,
           bool underline = false) {
    return CreateFontW(height, 0, escapement, escapement, weight, 0, underline, 0, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

int CountFaces(const char16_t* face) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::u16string f(face);
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    int count = 0;
    EnumFontFamiliesExW(dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM p) {
        ++*reinterpret_cast<int*>(p);
        return type == TRUETYPE_FONTTYPE ? 1 : 0;
    }, reinterpret_cast<LPARAM>(&count), 0);
    DeleteDC(dc);
    return count;
}

TEST(GdiFonts, FacesAreFoundByNameIncludingTheMappedDesktopFaces) {
    for (const char16_t* face : {u"Arial", u"Times New Roman", u"Courier New", u"Tahoma", u"MS Sans Serif",
                                 u"Segoe UI", u"Verdana", u"Liberation Sans", u"DejaVu Sans"})
        EXPECT_EQ(CountFaces(face), 1) << std::string(face, face + std::char_traits<char16_t>::length(face));
    EXPECT_EQ(CountFaces(u"No Such Face 1234"), 0);
    EXPECT_GT(CountFaces(u""), 5);
}

TEST(GdiFonts, MetricsFollowTheRequestedHeight) {
    Canvas c(10, 10);
    // A negative height is the em height; a positive one the whole cell.
    HFONT em = Font(u"Arial", -40), cell = Font(u"Arial", 40);
    TEXTMETRICW a{}, b{};
    SelectObject(c.dc, em);
    GetTextMetricsW(c.dc, &a);
    SelectObject(c.dc, cell);
    GetTextMetricsW(c.dc, &b);
    EXPECT_EQ(b.tmHeight, 40);
    EXPECT_GT(a.tmHeight, 40);
    EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 40);
    EXPECT_EQ(a.tmAscent + a.tmDescent, a.tmHeight);
    // Metric-compatible stand-ins: Liberation Sans answers for Arial with the same widths.
    SIZE ab{}, lib{};
    GetTextExtentPoint32W(c.dc, u"Card printer", 12, &ab);
    HFONT lf = Font(u"Liberation Sans", 40);
    SelectObject(c.dc, lf);
    GetTextExtentPoint32W(c.dc, u"Card printer", 12, &lib);
    EXPECT_EQ(ab.cx, lib.cx);
    HFONT bold = Font(u"Arial", 40, FW_BOLD);
    SelectObject(c.dc, bold);
    SIZE bb{};
    GetTextExtentPoint32W(c.dc, u"Card printer", 12, &bb);
    EXPECT_GT(bb.cx, ab.cx);
    WCHAR face[LF_FACESIZE] = {};
    SelectObject(c.dc, em);
    EXPECT_EQ(GetTextFaceW(c.dc, LF_FACESIZE, face), 5);
    EXPECT_EQ(std::u16string(face), u"Arial");
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {em, cell, lf, bold}) DeleteObject(f);
}

TEST(GdiText, GlyphsLieInsideTheTextCell) {
    Canvas c(200, 60);
    HFONT f = Font(u"Arial", -30);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    SIZE ext{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Hello", 5, &ext));
    ASSERT_TRUE(TextOutW(c.dc, 10, 5, u"Hello", 5));
    RECT ink = c.Ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + ext.cx + 2);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + ext.cy);
    EXPECT_GT(ink.right - ink.left, ext.cx / 2);
    // Opaque mode paints the cell's background.
    Canvas o(200, 60);
    SelectObject(o.dc, f);
    SetBkColor(o.dc, RGB(0, 0, 255));
    ASSERT_TRUE(TextOutW(o.dc, 10, 5, u"Hello", 5));
    EXPECT_EQ(o.bits[5 * 200 + 10] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(o.bits[(5 + ext.cy - 1) * 200 + 10 + ext.cx - 1] & 0xFFFFFF, 0x0000FFu);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(o.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(GdiText, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
    // Japanese letters in a face of Latin letters only: each comes from an installed face that has
    // it (the package list installs one), so two different letters draw different glyphs rather
    // than the same missing-glyph box, inside the cell of the font asked for.
    auto draw = [](const char16_t* letter, std::vector<DWORD>* pixels, SIZE* extent, LONG* cell) {
        Canvas c(60, 60);
        HFONT f = Font(u"Arial", -30);
        SelectObject(c.dc, f);
        SetBkMode(c.dc, TRANSPARENT);
        TEXTMETRICW metrics{};
        GetTextMetricsW(c.dc, &metrics);
        *cell = metrics.tmHeight;
        GetTextExtentPoint32W(c.dc, letter, 1, extent);
        TextOutW(c.dc, 5, 5, letter, 1);
        pixels->assign(c.bits, c.bits + 60 * 60);
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    };
    std::vector<DWORD> pu, ri;
    SIZE puSize{}, riSize{};
    LONG cell = 0;
    draw(u"\u30D7", &pu, &puSize, &cell); // katakana PU
    draw(u"\u30EA", &ri, &riSize, &cell); // katakana RI
    EXPECT_NE(pu, ri);
    EXPECT_EQ(puSize.cy, cell);
    EXPECT_GT(puSize.cx, 15);
}

TEST(GdiText, EastAsianTextBreaksBetweenItsCharacters) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT f = Font(u"Arial", -16);
    SelectObject(dc, f);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const char16_t text[] = u"\u30D7\u30EA\u30F3\u30BF\u30FC\u306E\u72B6\u614B"; // no blanks
    SIZE whole{};
    GetTextExtentPoint32W(dc, text, 8, &whole);
    RECT r{0, 0, whole.cx / 2, 0};
    const int height = DrawTextW(dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 2 * metrics.tmHeight); // two lines, neither wider than the rectangle
    EXPECT_LE(r.right, whole.cx / 2);
    // Latin words still break only at blanks: a word wider than the rectangle stands alone.
    RECT narrow{0, 0, 10, 0};
    EXPECT_EQ(DrawTextW(dc, u"Card printer", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 2 * metrics.tmHeight);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteDC(dc);
}

TEST(GdiText, EscapementTurnsTheLineAndUnderlineDrawsBelowTheBaseline) {
    Canvas c(120, 200);
    HFONT up = Font(u"Arial", -24, FW_NORMAL, 900);
    SelectObject(c.dc, up);
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(c.dc, 40, 180, u"Vertical", 8));
    RECT ink = c.Ink();
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_LE(ink.bottom, 180);
    Canvas u(200, 60);
    HFONT plain = Font(u"Arial", -30), under = Font(u"Arial", -30, FW_NORMAL, 0, true);
    TEXTMETRICW tm{};
    SelectObject(u.dc, plain);
    GetTextMetricsW(u.dc, &tm);
    SetBkMode(u.dc, TRANSPARENT);
    // "-" has no ink below the baseline; the underline does.
    TextOutW(u.dc, 10, 0, u"--", 2);
    EXPECT_LE(u.Ink().bottom, tm.tmAscent);
    SelectObject(u.dc, under);
    TextOutW(u.dc, 10, 0, u"--", 2);
    EXPECT_GT(u.Ink().bottom, tm.tmAscent);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(u.dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {up, plain, under}) DeleteObject(f);
}

TEST(GdiText, DrawTextBreaksWordsAndMeasures) {
    Canvas c(300, 100);
    HFONT f = Font(u"Arial", -16);
    SelectObject(c.dc, f);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    SIZE one{};
    GetTextExtentPoint32W(c.dc, u"Card back", 9, &one);
    RECT wide{0, 0, 300, 0};
    EXPECT_EQ(DrawTextW(c.dc, u"Card back", -1, &wide, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);
    EXPECT_EQ(wide.right, one.cx);
    RECT narrow{0, 0, one.cx - 5, 0};
    EXPECT_EQ(DrawTextW(c.dc, u"Card back", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
    EXPECT_EQ(narrow.bottom, 2 * tm.tmHeight);
    EXPECT_EQ(c.Ink().right, 0); // measuring draws nothing
    RECT lines{0, 0, 300, 100};
    EXPECT_EQ(DrawTextW(c.dc, u"&Print\r\nCard", -1, &lines, DT_LEFT), 2 * tm.tmHeight);
    EXPECT_GT(c.Ink().bottom, tm.tmHeight);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

} // namespace
