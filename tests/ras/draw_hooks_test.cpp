// Drawing calls on a printer device context reach the library's hooks: each object is marked on
// the object map with its kind (pictures by their source, vectors and text by their colour) and
// drawn on the card surface; an aborted job stops all but blits; magnetic-stripe text is taken
// out of the page and not drawn.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/devmode_defaults.h"
#include "render_root.h"

namespace {

class DrawHooks : public RenderRoot {
protected:
    // A landscape YMCK front of family 3 with one page open, so that the page has its map.
    void Open(SHORT colourFormat = COLOUR_FORMAT_YMCK, LONG concatenate = 0) {
        AddCardPrinter(MODEL_FAMILY3);
        CardDevmode dm;
        InitDefaultDevmode(&dm, MODEL_FAMILY3);
        dm.Private.AppOrientation = 0;
        dm.Private.FrontOrientation = DMORIENT_LANDSCAPE;
        dm.Private.FrontColourFormat = colourFormat;
        dm.Private.Duplex = SIDES_FRONT_ONLY;
        dm.Private.MagConcatenate = concatenate;
        dm.Private.MagAutoInsert = 1;
        dc_ = CreateCardDC(&dm.Public);
        ASSERT_NE(dc_, nullptr);
        output_ = Folder() + "/job.out";
        std::u16string out(output_.begin(), output_.end());
        DOCINFOW doc = {sizeof(DOCINFOW), u"Card", out.c_str(), nullptr, 0};
        ASSERT_GT(StartDocW(dc_, &doc), 0);
        ASSERT_GT(StartPage(dc_), 0);
        pdev_ = PdevOf(dc_);
        ASSERT_NE(pdev_, nullptr);
    }
    // Reads one byte per pixel, with rows lDelta bytes apart; x and y are not checked against
    // sizlBitmap, and pdev_ and its ObjectMap must be non-null.
    BYTE Map(int x, int y) const {
        SURFOBJ* map = pdev_->ObjectMap;
        return static_cast<const BYTE*>(map->pvScan0)[y * map->lDelta + x];
    }
    // The kinds found in a rectangle of the map.
    std::vector<BYTE> KindsIn(int left, int top, int right, int bottom) const {
        // Collects each distinct kind by a linear search, then sorts them so that comparisons with
        // an expected vector don't depend on scan order; right and bottom are exclusive, and an
        // empty rectangle gives an empty vector.
        std::vector<BYTE> kinds;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const BYTE k = Map(x, y);
                bool seen = false;
                for (BYTE s : kinds) seen |= s == k;
                if (!seen) kinds.push_back(k);
            }
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }
    // A negative height asks for the character height rather than the cell height. Each font is
    // kept in fonts_ so that TearDown deletes it.
    HFONT Font(int height, BYTE charset = DEFAULT_CHARSET, const char16_t* face = u"Arial") {
        HFONT f = CreateFontW(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, charset, 0, 0, 0, 0, face);
        fonts_.push_back(f);
        return f;
    }
    void TearDown() override {
        // Fonts are deleted before the base TearDown runs.
        for (HFONT f : fonts_) DeleteObject(f);
        RenderRoot::TearDown();
    }

    HDC dc_ = nullptr;
    RenderPdev* pdev_ = nullptr;
    std::string output_;
    std::vector<HFONT> fonts_;
};

TEST_F(DrawHooks, FillsMarkBlackOnlyForASolidColourOfZero) {
    Open();
    ASSERT_NE(pdev_->ObjectMap, nullptr);
    EXPECT_EQ(pdev_->ObjectMap->sizlBitmap.cx, 1016);
    EXPECT_EQ(pdev_->ObjectMap->sizlBitmap.cy, 642);
    struct {
        HBRUSH brush;
        BYTE kind;
    } cases[] = {
        {CreateSolidBrush(RGB(0, 0, 0)), 32},
        {CreateSolidBrush(RGB(1, 1, 1)), 16},
        {CreateSolidBrush(RGB(255, 0, 0)), 16},
        {CreateHatchBrush(HS_CROSS, RGB(0, 0, 0)), 16}, // a pattern is never black
    };
    // Each case fills a 30 by 30 square at x = 10, 50, 90 and 130. The checks at x = left + 30 and
    // y = 50 expect 0, so FillRect leaves its right column and bottom row unmarked.
    int left = 10;
    for (const auto& c : cases) {
        RECT r = {left, 20, left + 30, 50};
        ASSERT_TRUE(FillRect(dc_, &r, c.brush));
        EXPECT_EQ(KindsIn(left, 20, left + 30, 50), std::vector<BYTE>{c.kind}) << left;
        EXPECT_EQ(Map(left + 30, 20), 0) << left;
        EXPECT_EQ(Map(left, 50), 0) << left;
        DeleteObject(c.brush);
        left += 40;
    }
    // x = 10 lies in the first (black) fill and x = 90 in the third (red) one.
    EXPECT_EQ(GetPixel(dc_, 10, 20), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 90, 20), RGB(255, 0, 0));
}

TEST_F(DrawHooks, PicturesMarkByTheirSourceNotTheirPixels) {
    Open();
    HDC mem = CreateCompatibleDC(dc_);
    // A monochrome bitmap drawn in black and white is grey; drawn in red and white it is colour.
    HBITMAP mono = CreateBitmap(16, 16, 1, 1, nullptr);
    SelectObject(mem, mono);
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkColor(dc_, RGB(255, 255, 255));
    ASSERT_TRUE(BitBlt(dc_, 10, 10, 16, 16, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(KindsIn(10, 10, 26, 26), std::vector<BYTE>{2});
    SetTextColor(dc_, RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(dc_, 40, 10, 16, 16, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(KindsIn(40, 10, 56, 26), std::vector<BYTE>{1});
    // The text colour is reset so that the later blits don't take the red.
    SetTextColor(dc_, RGB(0, 0, 0));
    // A 24-bit picture is colour, and so is a 32-bit one whose pixels are all grey.
    HBITMAP photo = CreateCompatibleBitmap(dc_, 16, 16);
    SelectObject(mem, photo);
    ASSERT_TRUE(BitBlt(dc_, 70, 10, 16, 16, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(KindsIn(70, 10, 86, 26), std::vector<BYTE>{1});
    // The header is followed by room for 256 table entries, so one struct serves both the 32-bit
    // case, with biClrUsed left at 0, and the 8-bit case.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 8;
    info.h.biHeight = 8;
    info.h.biPlanes = 1;
    info.h.biBitCount = 32;
    // Every pixel has equal red, green and blue, yet the expected kind is 1, because a 32-bit
    // source is judged by its depth and not by its pixels.
    std::vector<DWORD> grey32(64, 0x00808080);
    ASSERT_GT(StretchDIBits(dc_, 100, 10, 8, 8, 0, 0, 8, 8, grey32.data(),
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(KindsIn(100, 10, 108, 18), std::vector<BYTE>{1});
    // An 8-bit picture with a table of greys is grey; one colour in its table makes it colour.
    info.h.biBitCount = 8;
    info.h.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) info.colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    // Every pixel is index 40, so only table entry 40 is ever drawn.
    std::vector<BYTE> grey8(64, 40);
    ASSERT_GT(StretchDIBits(dc_, 120, 10, 8, 8, 0, 0, 8, 8, grey8.data(),
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(KindsIn(120, 10, 128, 18), std::vector<BYTE>{2});
    // Pixels never use entry 200, yet the picture becomes colour: the whole table decides. RGBQUAD
    // is blue, green, red, so this entry is pure red.
    info.colours[200] = RGBQUAD{0, 0, 255, 0};
    ASSERT_GT(StretchDIBits(dc_, 140, 10, 8, 8, 0, 0, 8, 8, grey8.data(),
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(KindsIn(140, 10, 148, 18), std::vector<BYTE>{1});
    DeleteDC(mem);
    DeleteObject(mono);
    DeleteObject(photo);
}

TEST_F(DrawHooks, PicturesReplaceMarksAndMaskedPicturesAddTheirKind) {
    Open();
    RECT text = {200, 200, 300, 260};
    // The black fill marks 32 under both blits that follow.
    ASSERT_TRUE(FillRect(dc_, &text, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(KindsIn(200, 200, 300, 260), std::vector<BYTE>{32});
    HDC mem = CreateCompatibleDC(dc_);
    HBITMAP photo = CreateCompatibleBitmap(dc_, 40, 40);
    SelectObject(mem, photo);
    // A plain picture replaces what was marked under it.
    ASSERT_TRUE(BitBlt(dc_, 200, 200, 20, 20, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(KindsIn(200, 200, 220, 220), std::vector<BYTE>{1});
    // Through a mask whose left half is set: the kind is added there, the rest keeps its mark.
    HBITMAP mask = CreateBitmap(40, 40, 1, 1, nullptr);
    HDC maskDc = CreateCompatibleDC(nullptr);
    SelectObject(maskDc, mask);
    // The mask is cleared, then its left 20 columns are set.
    PatBlt(maskDc, 0, 0, 40, 40, BLACKNESS);
    PatBlt(maskDc, 0, 0, 20, 40, WHITENESS);
    SelectObject(maskDc, GetStockObject(20));
    // Mask columns 0..19 fall on x = 240..259 and expect 33, which is the fill's 32 with the
    // picture's 1 added; columns 20..39 fall on 260..279 and keep 32.
    ASSERT_TRUE(MaskBlt(dc_, 240, 200, 40, 40, mem, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(KindsIn(240, 200, 260, 240), std::vector<BYTE>{33});
    EXPECT_EQ(KindsIn(260, 200, 280, 240), std::vector<BYTE>{32});
    DeleteDC(maskDc);
    DeleteDC(mem);
    DeleteObject(mask);
    DeleteObject(photo);
}

TEST_F(DrawHooks, ShapesLinesAndRegionsMarkByTheirBrushAndPen) {
    Open();
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(Rectangle(dc_, 10, 10, 60, 60));
    EXPECT_EQ(KindsIn(20, 20, 50, 50), std::vector<BYTE>{32});
    // A red outline round a black fill: the outline is colour, the inside black.
    HPEN red = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
    SelectObject(dc_, red);
    ASSERT_TRUE(Rectangle(dc_, 100, 10, 160, 70));
    EXPECT_EQ(Map(101, 40), 16);
    EXPECT_EQ(Map(130, 40), 32);
    SelectObject(dc_, GetStockObject(NULL_PEN));
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    SelectObject(dc_, green);
    POINT tri[] = {{200, 10}, {260, 10}, {230, 60}};
    ASSERT_TRUE(Polygon(dc_, tri, 3));
    // The point (230, 20) lies inside the triangle.
    EXPECT_EQ(Map(230, 20), 16);
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    MoveToEx(dc_, 300, 30, nullptr);
    ASSERT_TRUE(LineTo(dc_, 400, 30));
    EXPECT_EQ(Map(350, 30), 32);
    HRGN region = CreateRectRgn(450, 10, 480, 40);
    ASSERT_TRUE(FillRgn(dc_, region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(KindsIn(450, 10, 480, 40), std::vector<BYTE>{32});
    // The stock pen and brush are reselected before red and green are deleted, because GDI objects
    // should not be deleted while they are selected.
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(green);
    DeleteObject(region);
}

TEST_F(DrawHooks, TextMarksItsGlyphsByColour) {
    Open();
    SelectObject(dc_, Font(40));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 10, 300, u"WM", 2));
    // In TRANSPARENT mode the pixels between glyphs stay 0; black glyphs are expected to mark 8,
    // and the blue ones below mark 4.
    EXPECT_EQ(KindsIn(10, 300, 90, 350), (std::vector<BYTE>{0, 8}));
    SetTextColor(dc_, RGB(0, 0, 200));
    ASSERT_TRUE(TextOutW(dc_, 200, 300, u"WM", 2));
    EXPECT_EQ(KindsIn(200, 300, 280, 350), (std::vector<BYTE>{0, 4}));
}

TEST_F(DrawHooks, AnAbortedJobStopsEverythingButBlits) {
    Open();
    // The abort flag is set straight on the PDEV and cleared at the end, so teardown sees a job
    // that is not aborted.
    pdev_->Flags |= PDEV_FLAG_ABORTED;
    SelectObject(dc_, GetStockObject(BLACK_BRUSH));
    // Rectangle fails, and neither the map nor the surface changes: the pixel stays white.
    EXPECT_FALSE(Rectangle(dc_, 10, 10, 60, 60));
    EXPECT_EQ(KindsIn(10, 10, 60, 60), std::vector<BYTE>{0});
    EXPECT_EQ(GetPixel(dc_, 30, 30), RGB(255, 255, 255));
    RECT r = {100, 10, 120, 30};
    // FillRect still succeeds and marks, so the test expects it to reach the blit hook, which an
    // abort does not stop.
    EXPECT_TRUE(FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(KindsIn(100, 10, 120, 30), std::vector<BYTE>{32});
    EXPECT_EQ(GetPixel(dc_, 110, 20), RGB(0, 0, 0));
    pdev_->Flags &= ~PDEV_FLAG_ABORTED;
}

TEST_F(DrawHooks, StretchingIsHalftonedAndNeedsTheHalftoneState) {
    Open();
    HDC mem = CreateCompatibleDC(dc_);
    HBITMAP photo = CreateCompatibleBitmap(dc_, 4, 4);
    SelectObject(mem, photo);
    // COLORONCOLOR is asked for, yet the second call below shows that the stretch still depends on
    // HalftoneState.
    SetStretchBltMode(dc_, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dc_, 10, 10, 40, 40, mem, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(KindsIn(10, 10, 50, 50), std::vector<BYTE>{1});
    HalftoneState* kept = pdev_->HalftoneState;
    // The pointer is kept and restored so that the real state is there again afterwards.
    pdev_->HalftoneState = nullptr;
    EXPECT_FALSE(StretchBlt(dc_, 60, 10, 40, 40, mem, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(KindsIn(60, 10, 100, 50), std::vector<BYTE>{0});
    pdev_->HalftoneState = kept;
    DeleteDC(mem);
    DeleteObject(photo);
}

TEST_F(DrawHooks, ASideWithoutResinHasNoMapAndOnlyDraws) {
    Open(COLOUR_FORMAT_YMC);
    // With the YMC format no map is made, but FillRect still draws.
    EXPECT_EQ(pdev_->ObjectMap, nullptr);
    RECT r = {10, 10, 30, 30};
    ASSERT_TRUE(FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(GetPixel(dc_, 20, 20), RGB(0, 0, 0));
}

TEST_F(DrawHooks, MagneticStripeTextIsTakenOutOfThePage) {
    Open();
    SelectObject(dc_, Font(30));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    // The text starts with the stripe marker and the track digit. MagTracks[1] receives it in the
    // form checked below, and nothing of it is marked.
    ASSERT_TRUE(TextOutW(dc_, 10, 100, u"~1%JOHN SMITH?", 14));
    EXPECT_STREQ(pdev_->MagTracks[1].Text, "1,%JOHN SMITH?");
    EXPECT_EQ(KindsIn(10, 100, 400, 140), std::vector<BYTE>{0});
    // Every third pixel along y = 115, inside the text band, must stay white.
    for (int x = 10; x < 400; x += 3) ASSERT_EQ(GetPixel(dc_, x, 115), RGB(255, 255, 255)) << x;
    // The same text in a colour, or in a symbol font, is ordinary text.
    SetTextColor(dc_, RGB(200, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 10, 200, u"~2;123?", 7));
    SetTextColor(dc_, RGB(0, 0, 0));
    SelectObject(dc_, Font(30, SYMBOL_CHARSET, u"Symbol"));
    ASSERT_TRUE(TextOutW(dc_, 10, 300, u"~3;456?", 7));
    // Neither coloured text nor symbol-font text fills a track.
    EXPECT_STREQ(pdev_->MagTracks[2].Text, "");
    EXPECT_STREQ(pdev_->MagTracks[3].Text, "");
    // The red text marks 4 and the black symbol-font text marks 8, the same as ordinary text.
    EXPECT_EQ(KindsIn(10, 200, 200, 240), (std::vector<BYTE>{0, 4}));
    EXPECT_EQ(KindsIn(10, 300, 200, 340), (std::vector<BYTE>{0, 8}));
}

TEST_F(DrawHooks, ConcatenatedStripeTextMayComeInSeveralCallsOnOneLine) {
    Open(COLOUR_FORMAT_YMCK, 1);
    SelectObject(dc_, Font(30));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    // Two calls on the same line, y = 100, build one concatenated track.
    ASSERT_TRUE(TextOutW(dc_, 10, 100, u"~2", 2));
    ASSERT_TRUE(TextOutW(dc_, 60, 100, u"1234", 4));
    // A call lower on the page closes the track and prints.
    ASSERT_TRUE(TextOutW(dc_, 10, 200, u"Name", 4));
    EXPECT_STREQ(pdev_->MagTracks[2].Text, "2,;1234?");
    EXPECT_EQ(KindsIn(10, 100, 300, 130), std::vector<BYTE>{0});
    // The closing call is itself drawn as ordinary black text and marks 8.
    EXPECT_EQ(KindsIn(10, 200, 150, 240), (std::vector<BYTE>{0, 8}));
}

} // namespace
