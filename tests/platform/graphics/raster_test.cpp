// Pixel tests on tiny surfaces: raster operations, binary mixes, masks, colour and monochrome
// conversion, GDI's edge rules, pens, fill modes and clipping, on 1, 4, 8, 24 and 32-bit targets.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/kernel.h"

namespace {

// A memory context with a 32-bit DIB section of w x h, top-down, filled with one colour.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    DWORD* bits = nullptr;
    int w, h;
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        SelectObject(dc, bm);
        HBRUSH b = CreateSolidBrush(fill);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    ~Canvas() {
        DeleteDC(dc);
        DeleteObject(bm);
    }
    // The pixel as 0x00RRGGBB, as a 32-bit DIB stores it.
    DWORD At(int x, int y) const { return bits[y * w + x] & 0xFFFFFF; }
    // Rows as text: '#' where the pixel has colour c, '.' elsewhere.
    std::string Map(DWORD c) const {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) s += At(x, y) == c ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

constexpr DWORD kBlack = 0x000000, kWhite = 0xFFFFFF;

TEST(GdiEdgeRules, RectangleExcludesItsRightAndBottomEdges) {
    // With a one-pixel pen the outline runs on columns left and right - 1; the brush fills
    // inside. Without a pen the filled area is one pixel smaller on the right and bottom.
    Canvas c(8, 7);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    ASSERT_TRUE(Rectangle(c.dc, 1, 1, 6, 5));
    EXPECT_EQ(c.Map(kBlack), "........\n"
                             ".#####..\n"
                             ".#...#..\n"
                             ".#...#..\n"
                             ".#####..\n"
                             "........\n"
                             "........\n");
    EXPECT_EQ(c.Map(0xFF0000), "........\n"
                               "........\n"
                               "..###...\n"
                               "..###...\n"
                               "........\n"
                               "........\n"
                               "........\n");
    Canvas n(8, 7);
    SelectObject(n.dc, GetStockObject(NULL_PEN));
    SelectObject(n.dc, red);
    ASSERT_TRUE(Rectangle(n.dc, 1, 1, 6, 5));
    EXPECT_EQ(n.Map(0xFF0000), "........\n"
                               ".####...\n"
                               ".####...\n"
                               ".####...\n"
                               "........\n"
                               "........\n"
                               "........\n");
    // FillRect covers left..right-1 and top..bottom-1.
    Canvas f(6, 4);
    RECT r{1, 1, 4, 3};
    FillRect(f.dc, &r, red);
    EXPECT_EQ(f.Map(0xFF0000), "......\n.###..\n.###..\n......\n");
    DeleteObject(red);
}

TEST(GdiEdgeRules, LineToLeavesOutItsEndPointAndPolylineJoinsOnce) {
    Canvas c(8, 3);
    MoveToEx(c.dc, 1, 1, nullptr);
    ASSERT_TRUE(LineTo(c.dc, 6, 1));
    EXPECT_EQ(c.Map(kBlack), "........\n.#####..\n........\n");
    POINT pos{};
    GetCurrentPositionEx(c.dc, &pos);
    EXPECT_EQ(pos.x, 6);
    // XOR drawing shows a joint drawn twice: a polyline draws each vertex once.
    Canvas x(6, 6, RGB(0, 0, 0));
    SelectObject(x.dc, GetStockObject(WHITE_PEN));
    SetROP2(x.dc, R2_XORPEN);
    POINT pts[] = {{1, 1}, {4, 1}, {4, 4}};
    ASSERT_TRUE(Polyline(x.dc, pts, 3));
    EXPECT_EQ(x.Map(kWhite), "......\n.####.\n....#.\n....#.\n......\n......\n");
}

TEST(GdiEdgeRules, PolygonFillModesDifferOnANestedFigure) {
    // Two squares drawn in the same direction: alternate leaves the inner one empty, winding fills.
    POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
    INT counts[] = {4, 4};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(7, 7);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(c.dc, mode);
        ASSERT_TRUE(PolyPolygon(c.dc, pts, counts, 2));
        EXPECT_EQ(c.At(3, 3), mode == ALTERNATE ? kWhite : kBlack) << mode;
        EXPECT_EQ(c.At(0, 0), kBlack);
        // A polygon covers [0, 6): its right and bottom edges stay out.
        EXPECT_EQ(c.At(5, 5), kBlack);
        EXPECT_EQ(c.At(6, 6), kWhite);
        EXPECT_EQ(c.At(6, 0), kWhite);
    }
}

struct RopCase {
    const char* name;
    DWORD rop;
    DWORD expected; // from the operation's documented boolean formula with P, S, D below
};
constexpr DWORD P = 0x00F0CC00, S = 0x00AAF000, D = 0x00CCAA0F;
const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, S},
    {"SRCPAINT", SRCPAINT, S | D},
    {"SRCAND", SRCAND, S & D},
    {"SRCINVERT", SRCINVERT, S ^ D},
    {"SRCERASE", SRCERASE, S & ~D & 0xFFFFFF},
    {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
    {"NOTSRCERASE", NOTSRCERASE, ~(S | D) & 0xFFFFFF},
    {"MERGECOPY", MERGECOPY, P & S},
    {"MERGEPAINT", MERGEPAINT, (~S | D) & 0xFFFFFF},
    {"PATCOPY", PATCOPY, P},
    {"PATPAINT", PATPAINT, (P | ~S | D) & 0xFFFFFF},
    {"PATINVERT", PATINVERT, P ^ D},
    {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
    {"BLACKNESS", BLACKNESS, 0},
    {"WHITENESS", WHITENESS, 0xFFFFFF},
};

COLORREF Ref(DWORD rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

TEST(GdiRasterOps, TernaryOperationsFollowTheirFormulas) {
    for (const RopCase& rc : kRops) {
        Canvas dst(2, 1, Ref(D)), src(2, 1, Ref(S));
        HBRUSH b = CreateSolidBrush(Ref(P));
        SelectObject(dst.dc, b);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, rc.rop)) << rc.name;
        EXPECT_EQ(dst.At(0, 0), rc.expected) << rc.name;
        EXPECT_EQ(dst.At(1, 0), D) << rc.name; // outside the blit
        DeleteDC(dst.dc);
        dst.dc = nullptr;
        DeleteObject(b);
    }
}

TEST(GdiRasterOps, SixteenBinaryMixesOfTheBrush) {
    // Each mix's four result bits from its definition: (pen, destination) = 11, 10, 01, 00.
    const DWORD kP = P, kD = D;
    const DWORD expected[16] = {0,
                                ~(kP | kD),
                                ~kP & kD,
                                ~kP,
                                kP & ~kD,
                                ~kD,
                                kP ^ kD,
                                ~(kP & kD),
                                kP & kD,
                                ~(kP ^ kD),
                                kD,
                                ~kP | kD,
                                kP,
                                kP | ~kD,
                                kP | kD,
                                0xFFFFFF};
    for (int mix = R2_BLACK; mix <= R2_WHITE; ++mix) {
        Canvas c(3, 3, Ref(D));
        HBRUSH b = CreateSolidBrush(Ref(P));
        SelectObject(c.dc, b);
        SelectObject(c.dc, GetStockObject(NULL_PEN));
        SetROP2(c.dc, mix);
        ASSERT_TRUE(Rectangle(c.dc, 0, 0, 3, 3));
        EXPECT_EQ(c.At(0, 0), expected[mix - 1] & 0xFFFFFF) << "mix " << mix;
        DeleteDC(c.dc);
        c.dc = nullptr;
        DeleteObject(b);
    }
}

TEST(GdiRasterOps, MaskChoosesForegroundOrBackgroundOperation) {
    Canvas dst(4, 1, RGB(0, 0, 255)), src(4, 1, RGB(255, 0, 0));
    // Mask bits 1 0 1 0 (a 1-bit bitmap, rows padded to 16 bits).
    BYTE bits[2] = {0xA0, 0};
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
    ASSERT_TRUE(MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(dst.At(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.At(1, 0), 0x0000FFu);
    EXPECT_EQ(dst.At(2, 0), 0xFF0000u);
    EXPECT_EQ(dst.At(3, 0), 0x0000FFu);
    DeleteObject(mask);
}

TEST(GdiRasterOps, ColourToMonochromeAndBackUseTheContextColours) {
    // Colour to monochrome: pixels of the source's background colour become 1, all others 0.
    Canvas src(3, 1, RGB(0, 255, 0));
    SetPixel(src.dc, 1, 0, RGB(255, 0, 0));
    SetBkColor(src.dc, RGB(255, 0, 0));
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP mbm = CreateBitmap(3, 1, 1, 1, nullptr);
    SelectObject(mono, mbm);
    ASSERT_TRUE(BitBlt(mono, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mono, 1, 0), RGB(255, 255, 255));
    // Monochrome to colour: 0 takes the destination's text colour, 1 its background colour.
    Canvas dst(3, 1);
    SetTextColor(dst.dc, RGB(0, 0, 200));
    SetBkColor(dst.dc, RGB(10, 20, 30));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 1, mono, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), 0x0000C8u);
    EXPECT_EQ(dst.At(1, 0), 0x0A141Eu);
    DeleteDC(mono);
    DeleteObject(mbm);
}

TEST(GdiFormats, IndexedSurfacesStoreIndicesInTheirBitOrder) {
    // 1, 4 and 8-bit DIB sections with a two-colour table: red is index 1 everywhere.
    for (int bpp : {1, 4, 8}) {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colours[2];
        } bi{};
        bi.h = {sizeof(BITMAPINFOHEADER), 8, -2, 1, WORD(bpp), BI_RGB, 0, 0, 0, 2, 0};
        bi.colours[0] = RGBQUAD{255, 255, 255, 0};
        bi.colours[1] = RGBQUAD{0, 0, 255, 0};
        BYTE* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                      reinterpret_cast<void**>(&bits), nullptr, 0);
        ASSERT_NE(bm, nullptr) << bpp;
        SelectObject(dc, bm);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r{1, 1, 2, 2}; // pixel (1, 1)
        FillRect(dc, &r, red);
        size_t stride = ((8 * size_t(bpp) + 31) / 32) * 4;
        std::vector<BYTE> row(bits + stride, bits + 2 * stride);
        std::vector<BYTE> expect(stride, 0);
        if (bpp == 1) expect[0] = 0x40;
        if (bpp == 4) expect[0] = 0x01;
        if (bpp == 8) expect[1] = 0x01;
        EXPECT_EQ(row, expect) << bpp;
        EXPECT_EQ(bits[0], 0) << bpp; // the first row is untouched
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0)) << bpp;
        DeleteDC(dc);
        DeleteObject(bm);
        DeleteObject(red);
    }
}

TEST(GdiFormats, TwentyFourBitSurfacesStoreBlueGreenRed) {
    struct {
        BITMAPINFOHEADER h;
    } bi{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
    BYTE* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                  reinterpret_cast<void**>(&bits), nullptr, 0);
    SelectObject(dc, bm);
    SetPixel(dc, 1, 0, RGB(1, 2, 3));
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 6), (std::vector<BYTE>{0, 0, 0, 3, 2, 1}));
    DeleteDC(dc);
    DeleteObject(bm);
}

TEST(GdiPens, DottedPenAlternatesAndWidePensDrawSolid) {
    Canvas c(24, 3);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(c.dc, dot);
    SetBkMode(c.dc, TRANSPARENT);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 24, 1);
    std::string row = c.Map(kBlack).substr(25, 24);
    EXPECT_NE(row.find('#'), std::string::npos);
    EXPECT_NE(row.find('.'), std::string::npos);
    EXPECT_EQ(row[0], '#');
    // In opaque mode the gaps take the background colour.
    Canvas o(24, 3, RGB(0, 255, 0));
    SelectObject(o.dc, dot);
    SetBkColor(o.dc, RGB(255, 255, 255));
    MoveToEx(o.dc, 0, 1, nullptr);
    LineTo(o.dc, 24, 1);
    for (int x = 0; x < 24; ++x) EXPECT_NE(o.At(x, 1), 0x00FF00u) << x;
    // A dotted pen three dots wide is drawn solid.
    Canvas w(24, 5);
    HPEN wide = CreatePen(PS_DOT, 3, RGB(0, 0, 0));
    SelectObject(w.dc, wide);
    MoveToEx(w.dc, 2, 2, nullptr);
    LineTo(w.dc, 20, 2);
    for (int x = 3; x < 20; ++x) EXPECT_EQ(w.At(x, 2), kBlack) << x;
    EXPECT_EQ(w.At(10, 1), kBlack);
    EXPECT_EQ(w.At(10, 3), kBlack);
    DeleteObject(dot);
    DeleteObject(wide);
}

TEST(GdiClipping, DrawingStaysInsideTheClipAndTheSurface) {
    Canvas c(6, 6);
    ASSERT_NE(IntersectClipRect(c.dc, 1, 1, 4, 4), ERROR);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(PatBlt(c.dc, -100, -100, 1000, 1000, PATCOPY));
    EXPECT_EQ(c.Map(kBlack), "......\n.###..\n.###..\n.###..\n......\n......\n");
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    ASSERT_NE(ExtSelectClipRgn(c.dc, r, RGN_OR), ERROR);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 4);
    SelectClipRgn(c.dc, nullptr);
    // Huge and inverted shapes and coordinates far outside are clipped, never a crash.
    EXPECT_TRUE(Ellipse(c.dc, -2000000, -2000000, 2000000, 2000000));
    EXPECT_TRUE(Rectangle(c.dc, 5, 5, -3, -3));
    EXPECT_EQ(GetPixel(c.dc, 100, 100), CLR_INVALID);
    DeleteObject(r);
}

// Coordinates and sizes anywhere in their 32-bit range draw what falls on the surface and nothing
// else, without a fault (the sanitizer build stops at any signed overflow), and a far point keeps
// a line's direction where the surface can see it.
TEST(GdiLimits, ExtremeCoordinatesAndSizesDrawWhatFallsOnTheSurface) {
    constexpr int kMax = INT_MAX, kMin = INT_MIN;
    const char* const allBlack = "######\n######\n######\n######\n";
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        const char* map; // black pixels afterwards; nullptr: any
    };
    const std::vector<Case> cases = {
        {"filled rectangle over the plane", [](HDC dc) { Rectangle(dc, kMin, kMin, kMax, kMax); }, allBlack},
        {"pattern over the plane", [](HDC dc) { PatBlt(dc, -5, -5, kMax, kMax, BLACKNESS); }, allBlack},
        {"pattern far off", [](HDC dc) { PatBlt(dc, kMax, kMax, kMax, kMax, BLACKNESS); }, "......\n......\n......\n......\n"},
        {"pattern of negative size", [](HDC dc) { PatBlt(dc, kMin, kMin, kMin, kMin, BLACKNESS); }, nullptr},
        {"line across the plane", [](HDC dc) {
             MoveToEx(dc, kMin, 2, nullptr);
             LineTo(dc, kMax, 2);
         }, "......\n......\n######\n......\n"},
        {"pen of 2^30 along the top", [](HDC dc) {
             HPEN wide = CreatePen(PS_SOLID, 1 << 30, RGB(0, 0, 0));
             HGDIOBJ old = SelectObject(dc, wide);
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, kMax, 0);
             SelectObject(dc, old);
             DeleteObject(wide);
         }, allBlack},
        {"pen of the widest", [](HDC dc) {
             HPEN wide = CreatePen(PS_SOLID, kMax, RGB(0, 0, 0));
             HGDIOBJ old = SelectObject(dc, wide);
             Ellipse(dc, kMin, kMin, kMax, kMax);
             SelectObject(dc, old);
             DeleteObject(wide);
         }, nullptr},
        {"rounded corners of the smallest", [](HDC dc) { RoundRect(dc, 1, 1, 5, 4, kMin, kMin); }, nullptr},
        {"rounded corners of the largest", [](HDC dc) { RoundRect(dc, kMin, kMin, kMax, kMax, kMax, kMax); }, nullptr},
        {"arcs to far points", [](HDC dc) {
             Arc(dc, kMin, kMin, kMax, kMax, kMax, kMin, kMin, kMax);
             Pie(dc, 0, 0, 6, 4, kMax, kMax, kMin, kMin);
             Chord(dc, kMax, kMin, kMin, kMax, 0, 0, kMax, kMax);
         }, nullptr},
        {"polygon and polyline", [](HDC dc) {
             const POINT pts[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
             Polygon(dc, pts, 4);
             Polyline(dc, pts, 4);
         }, allBlack},
        {"text far off", [](HDC dc) {
             TextOutW(dc, kMax, 1, u"Far", 3);
             TextOutW(dc, 1, kMin, u"Far", 3);
             SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
             TextOutW(dc, kMin, kMax, u"Far", 3);
             const INT dx[] = {kMax, kMax, kMax};
             ExtTextOutW(dc, 0, 0, 0, nullptr, u"abc", 3, dx);
         }, nullptr},
        {"origins far off", [](HDC dc) {
             SetViewportOrgEx(dc, kMax, kMin, nullptr);
             SetWindowOrgEx(dc, kMin, kMax, nullptr);
             Rectangle(dc, kMax, kMin, kMin, kMax);
             MoveToEx(dc, kMin, kMin, nullptr);
             LineTo(dc, kMax, kMax);
             SetPixel(dc, kMax, kMax, RGB(0, 0, 0));
         }, nullptr},
    };
    for (const Case& c : cases) {
        Canvas canvas(6, 4);
        SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
        c.draw(canvas.dc);
        if (c.map) EXPECT_EQ(canvas.Map(kBlack), c.map) << c.name;
    }
}

// A dotted line that starts and ends far off the surface puts its dots where the same line puts
// them on a surface large enough to hold it: the steps off the surface still count.
TEST(GdiLimits, AStyledLineOffTheSurfaceKeepsItsPattern) {
    auto draw = [](HDC dc, POINT origin) {
        HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, dot);
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        const POINT pts[] = {{3, 5}, {117, 47}, {11, 88}, {90, 3}};
        Polyline(dc, pts, 4);
        Rectangle(dc, 7, 9, 101, 77);
        SelectObject(dc, old);
        DeleteObject(dot);
    };
    Canvas whole(120, 90), part(40, 30);
    draw(whole.dc, {0, 0});
    draw(part.dc, {-45, -30});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(part.At(x, y), whole.At(x + 45, y + 30)) << x << "," << y;
}

TEST(GdiRegions, CombinationsAndQueries) {
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
    struct {
        int mode;
        int kind;
        POINT in, out;
    } cases[] = {{RGN_AND, SIMPLEREGION, {3, 3}, {1, 1}},
                 {RGN_OR, COMPLEXREGION, {5, 5}, {5, 0}},
                 {RGN_XOR, COMPLEXREGION, {1, 1}, {3, 3}},
                 {RGN_DIFF, COMPLEXREGION, {1, 1}, {3, 3}}};
    for (auto& c : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    }
    RECT box{};
    CombineRgn(d, a, b, RGN_OR);
    EXPECT_EQ(GetRgnBox(d, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 6);
    HRGN e = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(e, 5, 5));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    for (HRGN h : {a, b, d, e}) DeleteObject(h);
}

} // namespace

namespace {

TEST(GdiGradients, RectanglesRunFromOneColourToTheOtherAndTrianglesStayInside) {
    Canvas c(4, 2);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.At(0, 0), 0x000000u); // the first column has the first vertex's colour
    for (int x = 1; x < 4; ++x) {
        EXPECT_GT(c.At(x, 0), c.At(x - 1, 0)) << x; // red rises to the right
        EXPECT_EQ(c.At(x, 0) & 0x00FFFF, 0u) << x;
        EXPECT_EQ(c.At(x, 1), c.At(x, 0)) << x; // the same down each column
    }
    Canvas t(8, 8);
    TRIVERTEX tv[3] = {{0, 0, 0, 0, 0xFF00, 0}, {8, 0, 0, 0, 0xFF00, 0}, {0, 8, 0, 0, 0xFF00, 0}};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    ASSERT_TRUE(GradientFill(t.dc, tv, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(t.At(1, 1), 0x0000FFu);
    EXPECT_EQ(t.At(7, 7), kWhite);
    // A mesh naming a vertex that does not exist is refused.
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(GradientFill(c.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GdiContexts, OriginsAndSavedStatesMoveAndComeBack) {
    Canvas c(6, 6);
    int saved = SaveDC(c.dc);
    ASSERT_GT(saved, 0);
    SetViewportOrgEx(c.dc, 2, 2, nullptr);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    RECT r{0, 0, 1, 1};
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(0, 0), kWhite);
    ASSERT_TRUE(RestoreDC(c.dc, -1));
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(RestoreDC(c.dc, 5));
}

} // namespace

namespace {

TEST(GdiFloodFill, SurfaceFillStaysInsideItsColourAndBorderFillStopsAtTheBorder) {
    // A white canvas with a black ring; the ring's inside and outside are both white.
    Canvas c(7, 7);
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    SelectObject(c.dc, black);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(c.dc, 1, 1, 6, 6));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);

    // From the inside: only the white pixels that the ring encloses.
    ASSERT_TRUE(ExtFloodFill(c.dc, 3, 3, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.Map(0xFF0000), ".......\n"
                               ".......\n"
                               "..###..\n"
                               "..###..\n"
                               "..###..\n"
                               ".......\n"
                               ".......\n");
    // From the outside up to the black border: the frame of white around the ring.
    ASSERT_TRUE(ExtFloodFill(c.dc, 0, 0, RGB(0, 0, 0), FLOODFILLBORDER));
    EXPECT_EQ(c.Map(kBlack), ".......\n"
                             ".#####.\n"
                             ".#...#.\n"
                             ".#...#.\n"
                             ".#...#.\n"
                             ".#####.\n"
                             ".......\n");
    EXPECT_EQ(c.At(0, 6), 0xFF0000u);
    EXPECT_EQ(c.At(3, 3), 0xFF0000u);
    // A start point that is not of the area fills nothing.
    EXPECT_FALSE(ExtFloodFill(c.dc, 1, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(ExtFloodFill(c.dc, 1, 1, RGB(0, 0, 0), FLOODFILLBORDER));
    DeleteObject(red);
    DeleteObject(black);
}

TEST(GdiFloodFill, TheClipBoundsTheFill) {
    Canvas c(6, 3);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc, blue);
    HRGN left = CreateRectRgn(0, 0, 4, 3);
    SelectClipRgn(c.dc, left);
    ASSERT_TRUE(ExtFloodFill(c.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.Map(0x0000FF), "####..\n"
                               "####..\n"
                               "####..\n");
    EXPECT_FALSE(ExtFloodFill(c.dc, 5, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    DeleteObject(left);
    DeleteObject(blue);
}

} // namespace
