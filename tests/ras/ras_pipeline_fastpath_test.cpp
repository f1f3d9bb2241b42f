// The page pipeline's passes against the plain reference of the documents (reference_side.cpp):
// cards of every family, side format, orientation, resin rule, K area, colour matching, head
// position and sharpness come out as the same planes, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour_table_fixture.h"
#include "pipeline_fixture.h"
#include "ras/pipeline/colour_planes.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/k_halftone.h"
#include "ras/pipeline/wide_forms.h"
#include "ras/pipeline/separation.h"
#include "ras/render_api.h"
#include "reference_side.h"

using namespace ras_test;

namespace {

struct SideCase {
    const char* what;
    SHORT model;
    SHORT format;
    bool landscape, rotate180;
    SHORT blackPrintedWith;
    bool textToResin, polygonsToResin, monoToResin, picturesYmcOnly, kAreas;
    SHORT correction, sharpness, headOffset, paper, halftone;
};

// Printable length and width of the sides: small cards, so that the reference is quick; the
// second family keeps its full line of 1036 dots. Model 1's cards end in a part of a tile of
// sixteen page columns, and their rows in a part of a run of sixty-four.
int Length(SHORT model) { return model >= 53 ? 1036 : model == 1 ? 312 : 320; }
int Width(SHORT model) { return model >= 53 ? 90 : model == 1 ? 184 : 200; }

// Deterministic pseudo-random numbers.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    BYTE Byte() { return BYTE(Next()); }
};

// One card side ready for the page end, as the page start leaves it.
struct Side {
    TestPdev pdev;
    std::unique_ptr<TestSurface> card, map, rotated, kImage, work, kBits;
    std::vector<BYTE> lineBuffers[3], packed[3], packedK, pagePlanes;

    explicit Side(const SideCase& c) : pdev(c.model) {
        RenderPdev* p = pdev.get();
        PrivateSettings& ps = pdev.settings();
        const int family = ps.PrinterFamily, length = Length(c.model), width = Width(c.model);
        p->PrintableLength = p->PhysicalLength = SHORT(length);
        p->PrintableWidth = p->PhysicalWidth = SHORT(width);
        p->WorkWidth = SHORT(family == PRINTER_FAMILY_SARNET ? length : 642);
        p->WorkHeight = SHORT(family == PRINTER_FAMILY_SARNET ? width : length);
        p->Devmode.Public.dmOrientation = c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        p->Devmode.Public.dmPaperSize = c.paper;
        p->Rotate180 = c.rotate180;
        p->SideFormat = c.format;
        p->BlackPrintedWith = c.blackPrintedWith;
        p->TextToResin = c.textToResin;
        p->PolygonsToResin = c.polygonsToResin;
        p->MonoBitmapsToResin = c.monoToResin;
        p->PicturesYmcOnly = c.picturesYmcOnly;
        p->ResinHalftone = c.halftone;
        ps.ColourCorrection = c.correction;
        ps.Sharpness = c.sharpness;
        ps.PrintheadOffset = c.headOffset;
        if (c.kAreas) {
            p->ResinAreaRects[0] = {10, 20, 60, 70};
            p->ResinAreaRects[1] = {150, 5, 190, 180};
            p->ResinAreaRectCount = 2;
        }
        const int cardW = c.landscape ? length : width, cardH = c.landscape ? width : length;
        card = std::make_unique<TestSurface>(cardW, cardH, 24, 255);
        map = std::make_unique<TestSurface>(cardW, cardH, 8, 0);
        rotated = std::make_unique<TestSurface>(p->WorkWidth, p->WorkHeight, 8, 0);
        kImage = std::make_unique<TestSurface>(p->WorkWidth, p->WorkHeight, 8, 255);
        work = std::make_unique<TestSurface>(p->WorkWidth, p->WorkHeight, 32, 0);
        kBits = std::make_unique<TestSurface>(p->WorkWidth, p->WorkHeight, 1, 0);
        p->ObjectMap = &map->so;
        p->RotatedMap = &rotated->so;
        p->KImage = &kImage->so;
        p->WorkSurface = &work->so;
        p->KLineBits = &kBits->so;
        p->LineWidth = p->WorkWidth;
        p->PackedLineBytes = PackedColourLineBytes(family);
        p->PackedKLineBytes = PackedResinLineBytes(family);
        for (int i = 0; i < 3; ++i) {
            lineBuffers[i].assign(size_t(p->LineWidth), 0);
            packed[i].assign(p->PackedLineBytes, 0);
            p->LineBuffers[i] = lineBuffers[i].data();
            p->PackedLines[i] = packed[i].data();
        }
        packedK.assign(p->PackedKLineBytes, 0);
        p->PackedKLine = packedK.data();
        const size_t planeSize = size_t(p->LineWidth) * size_t(p->WorkHeight);
        pagePlanes.assign(planeSize * PAGE_PLANE_COUNT, 0);
        for (int i = 0; i < PAGE_PLANE_COUNT; ++i) p->PagePlanes[i] = pagePlanes.data() + planeSize * size_t(i);
        pdev.AllocPlanes(TRUE, c.format);
        Draw();
    }

    // Every kind of object over the card: a colour picture with pure black in it, a grey picture
    // with a few colours, black and coloured text and vectors, unmarked colours with pure black,
    // white and full channels, and white alone.
    void Draw() {
        Random random(12345);
        const int w = card->so.sizlBitmap.cx, h = card->so.sizlBitmap.cy;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* px = card->Pixel(x, y, 3);
                BYTE& kind = map->Row(y)[x];
                const int region = (x * 6 / w) + 6 * (y * 4 / h);
                const uint32_t roll = random.Next() % 100;
                switch (region % 8) {
                case 0: // colour picture
                    px[0] = BYTE(x * 255 / w);
                    px[1] = BYTE(y * 255 / h);
                    px[2] = random.Byte();
                    if (roll < 8) px[0] = px[1] = px[2] = 0;
                    kind = OBJECT_COLOUR_PICTURE;
                    break;
                case 1: // grey picture
                    px[0] = px[1] = px[2] = BYTE((x * 7 + y * 3) & 0xFF);
                    if (roll < 5) px[2] = BYTE(px[2] ^ 0x40);
                    kind = OBJECT_GREY_PICTURE;
                    break;
                case 2: // black text over colour
                    if (roll < 40) {
                        px[0] = px[1] = px[2] = 0;
                        kind = OBJECT_BLACK_TEXT;
                    } else {
                        px[0] = 200, px[1] = 40, px[2] = 90;
                        kind = OBJECT_COLOUR_TEXT;
                    }
                    break;
                case 3: // black vectors, a solid block
                    px[0] = px[1] = px[2] = 0;
                    kind = OBJECT_BLACK_VECTOR;
                    break;
                case 4: // colour vectors
                    px[0] = 20, px[1] = 140, px[2] = 250;
                    kind = OBJECT_COLOUR_VECTOR;
                    break;
                case 5: // unmarked colours
                    px[0] = random.Byte(), px[1] = random.Byte(), px[2] = random.Byte();
                    if (roll < 10) px[0] = px[1] = px[2] = 0;
                    if (roll >= 10 && roll < 20) px[0] = 255;
                    break;
                case 7: // white, unmarked: whole tiles of white
                    break;
                default: // white, with grey marks of two kinds at once
                    if (roll < 10) {
                        px[0] = px[1] = px[2] = BYTE(roll * 20);
                        kind = OBJECT_GREY_PICTURE | OBJECT_BLACK_TEXT;
                    }
                    break;
                }
            }
    }

    const PlaneBuffer& Plane(int i) { return pdev->Planes[FRONT_PLANES + i]; }
};

// The library's own passes, as the page end runs them.
void RunLibrary(Side& side) {
    RenderPdev* p = side.pdev.get();
    ASSERT_TRUE(ExtractResin(p, &side.card->so));
    ASSERT_TRUE(SeparateColours(p, &side.card->so));
    BuildKPlane(p, &side.card->so);
    if (p->SideFormat == COLOUR_FORMAT_YMCK)
        ColourUnderK(p);
    else if (p->SideFormat == COLOUR_FORMAT_YMC)
        PackColourSide(p);
}

class FastPaths : public ::testing::TestWithParam<SideCase> {
protected:
    static void SetUpTestSuite() {
        // The second family's and the GC line's tables, for the cases that match through them.
        for (const char* name : {"TRVIOX.dll", "TRVIRX.dll"}) {
            const char* out = std::getenv("TRV_OUT_DIR");
            const std::vector<unsigned char> records =
                InflatedFile(std::filesystem::path(out && *out ? out : TRV_OUT_DIR) / name);
            tables_.push_back(records);
        }
    }
    // The model's table, as a document start of the model leaves it loaded.
    static void UseTable(SHORT model) {
        const std::vector<unsigned char>& records = tables_[model >= 53 ? 0 : 1];
        ASSERT_TRUE(ParseExternalColourTable(records.data(), records.size(), FALSE));
        std::snprintf(ExternalTable.File, sizeof ExternalTable.File, "%s", model >= 53 ? "TRVIOX.dll" : "TRVIRX.dll");
        ExternalTable.Loaded = TRUE;
    }
    static void TearDownTestSuite() { ExternalTable.Loaded = FALSE; }
    static std::vector<std::vector<unsigned char>> tables_;
};
std::vector<std::vector<unsigned char>> FastPaths::tables_;

// The library's passes in the wide forms that this processor runs and in their baseline forms.
TEST_P(FastPaths, GiveTheReferencesPlanes) {
    const SideCase& c = GetParam();
    UseTable(c.model);
    Side plain(c);
    reference::RenderSide(plain.pdev.get(), &plain.card->so);
    for (BOOL wide : {TRUE, FALSE}) {
        const char* forms = wide ? "wide forms" : "baseline forms";
        Side fast(c);
        AllowWideForms(wide);
        RunLibrary(fast);
        AllowWideForms(TRUE);
        for (int i = 0; i < PLANES_PER_SIDE; ++i) {
            const PlaneBuffer &a = fast.Plane(i), &b = plain.Plane(i);
            ASSERT_EQ(a.Data != nullptr, b.Data != nullptr) << forms << ", plane " << i;
            if (!a.Data) continue;
            EXPECT_EQ(a.Length, b.Length) << forms << ", plane " << i;
            EXPECT_EQ(a.HasData, b.HasData) << forms << ", plane " << i;
            const size_t n = std::min(a.Length, b.Length);
            size_t first = 0;
            while (first < n && a.Data[first] == b.Data[first]) ++first;
            EXPECT_EQ(first, n) << forms << ", plane " << i << " differs first at byte " << first;
        }
    }
}

const SideCase kCases[] = {
    // what, model, format, landscape, rotate180, black with, text, polygons, mono, pictures YMC,
    // K areas, correction, sharpness, head offset, paper, halftone
    {"Family3YmckLandscapeResinRules", 7, COLOUR_FORMAT_YMCK, true, false, 0, true, true, true, true, true, 0, 0, 0, 261, 0},
    {"Family3YmckLandscapeWithoutKAreas", 7, COLOUR_FORMAT_YMCK, true, false, 0, true, true, true, true, false, 0, 0, 0, 261, 0},
    {"Family3YmckPortraitTurnedBlackObjects", 7, COLOUR_FORMAT_YMCK, false, true, 1, true, true, false, false, false, 0, 1, -30, 261, 0},
    {"Family3YmckLandscapeTurnedNoRules", 7, COLOUR_FORMAT_YMCK, true, true, 0, false, false, false, false, true, 0, -1, 30, 261, 0},
    {"Family3YmckPortraitPicturesAndGreyKeepTheirBlack", 7, COLOUR_FORMAT_YMCK, false, false, 0, true, true, false, true, false, 0, 2, 0, 261, 0},
    {"Family3YmcLandscapeTurned", 7, COLOUR_FORMAT_YMC, true, true, 0, true, true, true, true, true, 0, -1, 30, 261, 0},
    {"Family3YmcPortraitSmallCard", 7, COLOUR_FORMAT_YMC, false, false, 0, true, true, true, true, false, 0, 2, 0, 258, 0},
    {"Family3KOnlyDiffused", 7, COLOUR_FORMAT_K, true, false, 0, true, true, true, true, false, 0, 0, 0, 261, 0},
    {"Family3KOnlyOrderedPortraitTurned", 7, COLOUR_FORMAT_K, false, true, 0, true, true, true, true, false, 0, 0, -30, 261, 1},
    {"Family3YmckTableSaturation", 10, COLOUR_FORMAT_YMCK, true, false, 0, true, true, true, true, true, 6, 2, 0, 261, 0},
    {"Family3YmckTableAbsolutePortrait", 10, COLOUR_FORMAT_YMCK, false, true, 1, true, false, true, false, false, 8, -2, 0, 261, 0},
    {"Family3YmckBuiltInGdq", 24, COLOUR_FORMAT_YMCK, true, false, 0, true, true, true, true, true, 3, 0, 0, 261, 0},
    {"Family3YmcBuiltInOther", 10, COLOUR_FORMAT_YMC, true, true, 0, true, true, true, true, false, 3, 1, 0, 261, 0},
    {"Family1YmckTablePerceptual", 1, COLOUR_FORMAT_YMCK, true, false, 0, true, true, true, true, true, 5, 0, 0, 261, 0},
    {"Family1YmcPortrait", 0, COLOUR_FORMAT_YMC, false, false, 0, true, true, true, true, false, 1, 2, -30, 261, 0},
    {"Family1KOnlyOrdered", 1, COLOUR_FORMAT_K, true, true, 0, true, true, true, true, false, 0, 0, 30, 261, 1},
    {"Family1YmckBuiltIn", 1, COLOUR_FORMAT_YMCK, false, true, 1, false, true, true, true, true, 3, -1, 0, 261, 0},
    {"SecondFamilyYmckTableLandscape", 53, COLOUR_FORMAT_YMCK, true, false, 0, true, true, true, true, true, 2, 0, 0, 261, 0},
    {"SecondFamilyYmckPortraitTurned", 53, COLOUR_FORMAT_YMCK, false, true, 1, true, true, true, false, false, 4, 1, 0, 261, 0},
    {"SecondFamilyYmckPortraitNoMatching", 53, COLOUR_FORMAT_YMCK, false, false, 0, true, true, true, true, false, 0, 0, 0, 261, 0},
    {"SecondFamilyYmcNoMatching", 53, COLOUR_FORMAT_YMC, true, true, 0, true, true, true, true, true, 0, -1, 0, 261, 0},
    {"SecondFamilyKOnlyOrderedLandscape", 53, COLOUR_FORMAT_K, true, false, 0, true, true, true, true, false, 0, 0, 0, 261, 1},
    {"SecondFamilyKOnlyDiffused", 53, COLOUR_FORMAT_K, false, false, 0, true, true, true, true, false, 0, 0, 0, 261, 0},
};

// The resin diffusion works bands of rows side by side in vector lanes and passes over bands that
// it leaves as they are; both builds of the lanes (the baseline processor's and the wider one, where
// this processor has it) against the dot-by-dot reference. Sizes around the band's rows and the
// rows' lag behind each other, narrow rows that a band's steps overrun at both ends, rows padded
// to whole words, and pictures whose bands pass over or break off passing over; each run also told
// the rectangle of the picture's grey dots, as the resin extraction tells it.
TEST(ResinDiffusion, BothLaneBuildsGiveTheReferencesDots) {
    struct Picture {
        const char* what;
        int width, height;
        std::function<BYTE(int x, int y, Random& random)> dot;
    };
    const Picture pictures[] = {
        {"grey noise, whole bands and a short last band", 203, 70, [](int, int, Random& r) { return r.Byte(); }},
        {"grey noise, one short band", 130, 20, [](int, int, Random& r) { return r.Byte(); }},
        {"narrower than a band's lag", 17, 40, [](int, int, Random& r) { return r.Byte(); }},
        {"three dots wide", 3, 34, [](int, int, Random& r) { return r.Byte(); }},
        {"two dots wide: all edge", 2, 9, [](int, int, Random& r) { return r.Byte(); }},
        {"one row", 40, 1, [](int, int, Random& r) { return r.Byte(); }},
        {"two rows", 40, 2, [](int, int, Random& r) { return r.Byte(); }},
        {"black and white edges, grey inside", 150, 66,
         [](int x, int, Random& r) { return x == 0 ? BYTE(255) : x == 149 ? BYTE(0) : r.Byte(); }},
        {"text and shapes on white, a grey patch lower down", 180, 100,
         [](int x, int y, Random& r) {
             if (y > 70 && x > 40 && x < 90) return BYTE(r.Next() % 7 ? 120 : 10);
             return BYTE((x / 5 + y / 9) % 4 == 0 ? 255 : 0);
         }},
        {"all black", 120, 40, [](int, int, Random&) { return BYTE(255); }},
        {"white on the left, grey noise on the right from the middle rows on", 150, 70,
         [](int x, int y, Random& r) { return BYTE(y > 35 && x > 50 ? r.Byte() : 0); }},
        {"narrow, white on the left, grey on the right", 16, 40, [](int x, int y, Random& r) { return BYTE(y > 20 && x > 5 ? r.Byte() : 0); }},
        {"a grey picture at the top left, text and shapes below it", 150, 140,
         [](int x, int y, Random& r) {
             if (y < 40 && x > 10 && x < 70) return r.Byte();
             return BYTE(y > 60 && (x / 7 + y / 5) % 3 == 0 ? 255 : 0);
         }},
        {"the same with grey edge dots and one grey dot further down", 150, 140,
         [](int x, int y, Random& r) {
             if ((y < 40 && x > 10 && x < 70) || ((x == 0 || x == 149) && y > 90 && y < 100) || (x == 75 && y == 120))
                 return r.Byte();
             return BYTE(y > 60 && (x / 7 + y / 5) % 3 == 0 ? 255 : 0);
         }},
        {"grey patches in two bands, the lower one further right", 200, 70,
         [](int x, int y, Random& r) { return BYTE((y > 5 && y < 20 && x > 60 && x < 80) || (y > 40 && x > 120 && x < 150) ? r.Byte() : 0); }},
        {"white with one grey dot in a late band", 120, 99,
         [](int x, int y, Random&) { return BYTE(x == 60 && y == 80 ? 128 : 0); }},
        {"white with grey edge dots, a grey patch in the band below them", 120, 90,
         [](int x, int y, Random&) { return BYTE((x == 0 && y > 34 && y < 46) || (x < 12 && y > 65 && y < 80) ? 200 : 0); }},
    };
    for (const Picture& p : pictures) {
        TestSurface plain(p.width, p.height, 8);
        Random random(77);
        // The picture's grey dots' rectangle, which the resin extraction hands on for its K image.
        RECTL area = {p.width, p.height, 0, 0};
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const BYTE dot = plain.Row(y)[x] = p.dot(x, y, random);
                if (dot == 0 || dot == 255) continue;
                area = {std::min<LONG>(area.left, x), std::min<LONG>(area.top, y), std::max<LONG>(area.right, x + 1),
                        std::max<LONG>(area.bottom, y + 1)};
            }
        const std::vector<BYTE> picture = plain.bits;
        reference::Diffuse(&plain.so);
        for (const RECTL* grey : {static_cast<const RECTL*>(nullptr), static_cast<const RECTL*>(&area)})
            for (BOOL wide : {FALSE, TRUE}) {
                TestSurface fast(p.width, p.height, 8);
                fast.bits = picture;
                AllowWideForms(wide);
                const BOOL done = DiffuseK(&fast.so, grey);
                AllowWideForms(TRUE);
                ASSERT_TRUE(done) << p.what;
                EXPECT_EQ(fast.bits, plain.bits) << p.what << (wide ? "" : " (baseline lanes)")
                                                 << (grey ? ", told where the grey dots are" : "");
            }
    }
}

// Colour under resin works only on the lines with resin and, along a line, only around its resin
// (the mask) and between its first and last masked positions (the fill), for three planes at once;
// against the dot-by-dot reference, one plane at a time. Resin at the lines' ends and the first
// and last lines, lines whose resin is narrower than the line before, radii from none to more
// than the side; also in one pass, each mask line built as the fill reaches it.
TEST(ColourUnderResin, MaskAndFillGiveTheReferencesPlanes) {
    struct Resin {
        const char* what;
        int width, height, radius;
        std::function<bool(int x, int y, Random& random)> at;
    };
    const Resin cases[] = {
        {"scattered blobs", 90, 60, 3, [](int x, int y, Random&) { return (x / 6 + y / 5) % 5 == 0 && (x * y) % 7 != 0; }},
        {"blobs, the usual radius", 140, 80, 25, [](int x, int y, Random&) { return (x / 9 + y / 11) % 4 == 1; }},
        {"resin at both ends of lines and in the first and last lines", 70, 40, 4,
         [](int x, int y, Random&) { return x < 3 || x > 66 || y == 0 || y == 39; }},
        {"wide resin lines over narrow ones", 120, 50, 2,
         [](int x, int y, Random&) { return y % 3 == 0 ? x > 5 && x < 115 : x > 50 && x < 55; }},
        {"sparse dots, no radius", 64, 30, 0, [](int, int, Random& r) { return r.Next() % 23 == 0; }},
        {"sparse dots, a radius wider than the side", 40, 30, 60, [](int, int, Random& r) { return r.Next() % 11 == 0; }},
        {"all resin", 30, 20, 2, [](int, int, Random&) { return true; }},
        {"a narrow resin line in solid resin", 60, 20, 2, [](int x, int y, Random&) { return y != 10 || (x >= 20 && x <= 40); }},
        {"two lines", 50, 2, 1, [](int x, int, Random&) { return x > 10 && x < 30; }},
    };
    for (const Resin& c : cases) {
        Random random(5);
        const size_t size = size_t(c.width) * c.height;
        std::vector<BYTE> resin(size), mask(size, 77), planes[3], plain[3];
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) resin[size_t(y) * c.width + x] = c.at(x, y, random) ? 255 : 0;
        for (int i = 0; i < 3; ++i) {
            planes[i].resize(size);
            // Colour everywhere but under the resin, with some zero levels among it.
            for (size_t n = 0; n < size; ++n) planes[i][n] = resin[n] ? 0 : BYTE(random.Next() % 5 ? random.Byte() : 0);
            plain[i] = planes[i];
            reference::UnderK(resin.data(), plain[i].data(), c.width, c.height, c.radius);
        }
        // With the mask lines' stretches from the mask, as the page does, and without them.
        std::vector<MaskStretch> stretches(size_t(c.height));
        BuildUnderKMask(resin.data(), mask.data(), c.width, c.height, c.radius, stretches.data());
        std::vector<BYTE> looked[3] = {planes[0], planes[1], planes[2]}, fused[3] = {planes[0], planes[1], planes[2]};
        BYTE* const fusedColours[] = {fused[0].data(), fused[1].data(), fused[2].data()};
        ASSERT_TRUE(ColourUnderResin(resin.data(), fusedColours, 3, c.width, c.height, c.radius)) << c.what;
        BYTE* const colours[] = {planes[0].data(), planes[1].data(), planes[2].data()};
        FillUnderKPlanes(colours, 3, mask.data(), c.width, c.height, stretches.data());
        BYTE* const lookedColours[] = {looked[0].data(), looked[1].data(), looked[2].data()};
        FillUnderKPlanes(lookedColours, 3, mask.data(), c.width, c.height);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(planes[i], plain[i]) << c.what << ", plane " << i;
            EXPECT_EQ(looked[i], plain[i]) << c.what << ", plane " << i << ", mask lines looked at";
            EXPECT_EQ(fused[i], plain[i]) << c.what << ", plane " << i << ", mask built line by line as the fill goes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, FastPaths, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.what); });

} // namespace
