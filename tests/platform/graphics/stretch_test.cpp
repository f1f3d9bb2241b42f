// Stretching modes and the HALFTONE colour adjustment: identity, known adjustments from the
// layer's defined colour math, the self-stretch the rendering library makes at each page end,
// mirroring and DIB row order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/channel_tables.hpp"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/winddi.h"

namespace {

struct Dib32 {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    DWORD* bits = nullptr;
    int w, h;
    Dib32(int width, int height) : w(width), h(height) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        SelectObject(dc, bm);
    }
    ~Dib32() {
        DeleteDC(dc);
        DeleteObject(bm);
    }
    DWORD& At(int x, int y) { return bits[y * w + x]; }
};

COLORADJUSTMENT Neutral() {
    COLORADJUSTMENT ca{};
    ca.caSize = sizeof(ca);
    ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
    ca.caReferenceWhite = 10000;
    return ca;
}

// A HALFTONE self-stretch of a 24-bit engine surface, as the rendering library makes at page end.
std::vector<BYTE> SelfStretch(const std::vector<BYTE>& rgb, int w, int h, const COLORADJUSTMENT& ca) {
    HBITMAP hb = EngCreateBitmap(SIZEL{w, h}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* so = EngLockSurface(hb);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<BYTE*>(so->pvScan0) + y * so->lDelta, &rgb[size_t(y) * w * 3], size_t(w) * 3);
    RECTL all{0, 0, w, h};
    POINTL org{0, 0};
    COLORADJUSTMENT copy = ca;
    EXPECT_TRUE(EngStretchBlt(so, so, nullptr, nullptr, nullptr, &copy, &org, &all, &all, nullptr, HALFTONE));
    std::vector<BYTE> out(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(y) * w * 3], static_cast<BYTE*>(so->pvScan0) + y * so->lDelta, size_t(w) * 3);
    EngUnlockSurface(so);
    EngDeleteSurface(hb);
    return out;
}

TEST(HalftoneAdjustment, IdentityChangesNothing) {
    std::vector<BYTE> px;
    for (int i = 0; i < 16 * 8 * 3; ++i) px.push_back(static_cast<BYTE>(i * 37 + 11));
    EXPECT_EQ(SelfStretch(px, 16, 8, Neutral()), px);
    // The illuminant of the device default and of D65 is neutral too.
    COLORADJUSTMENT d65 = Neutral();
    d65.caIlluminantIndex = 6;
    EXPECT_EQ(SelfStretch(px, 16, 8, d65), px);
}

struct AdjustCase {
    const char* name;
    void (*set)(COLORADJUSTMENT&);
    BYTE in[3];
    BYTE out[3]; // from the colour math defined with the adjustment
};
const AdjustCase kAdjust[] = {
    // Colourfulness -100: each channel becomes the luma 0.299 r + 0.587 g + 0.114 b.
    {"grey", [](COLORADJUSTMENT& c) { c.caColorfulness = -100; }, {255, 0, 0}, {76, 76, 76}},
    {"negative", [](COLORADJUSTMENT& c) { c.caFlags = CA_NEGATIVE; }, {10, 20, 30}, {245, 235, 225}},
    // Brightness +100 adds half the range.
    {"brightness", [](COLORADJUSTMENT& c) { c.caBrightness = 100; }, {0, 0, 0}, {128, 128, 128}},
    // Gamma 2.0 on red: (64 / 255) ^ (1 / 2) * 255 = 127.75.
    {"gamma", [](COLORADJUSTMENT& c) { c.caRedGamma = 20000; }, {64, 64, 64}, {128, 64, 64}},
    // Reference black 0.2 and white 0.6: (153 / 255 - 0.2) / 0.4 = 1.0.
    {"reference", [](COLORADJUSTMENT& c) { c.caReferenceBlack = 2000; c.caReferenceWhite = 6000; },
     {153, 51, 0}, {255, 0, 0}},
    // An illuminant keeps black and white where they are.
    {"illuminant white", [](COLORADJUSTMENT& c) { c.caIlluminantIndex = 4; }, {255, 255, 255}, {255, 255, 255}},
    {"illuminant black", [](COLORADJUSTMENT& c) { c.caIlluminantIndex = 1; }, {0, 0, 0}, {0, 0, 0}},
};

TEST(HalftoneAdjustment, KnownAdjustmentsFollowTheDefinedMath) {
    for (const AdjustCase& c : kAdjust) {
        COLORADJUSTMENT ca = Neutral();
        c.set(ca);
        // The engine surface is PAL_BGR (not associated with a device): blue first in memory.
        std::vector<BYTE> in{c.in[2], c.in[1], c.in[0]};
        std::vector<BYTE> out = SelfStretch(in, 1, 1, ca);
        EXPECT_EQ(out, (std::vector<BYTE>{c.out[2], c.out[1], c.out[0]})) << c.name;
    }
}

// The unscaled self-stretch of a 24-bit surface with a clip rectangle, as the page end makes it,
// against the same colours stretched onto a 32-bit surface, which goes the pixel-by-pixel way:
// the adjustments of the gamma settings, an illuminant and reference black, and one across the
// channels.
TEST(HalftoneAdjustment, UnscaledSelfStretchMatchesThePixelByPixelWay) {
    const int w = 64, h = 12;
    std::vector<BYTE> px(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<BYTE>(i * 7 + i / 192);
    const struct {
        const char* name;
        void (*set)(COLORADJUSTMENT&);
    } cases[] = {
        {"gamma 1", [](COLORADJUSTMENT& c) { c.caRedGamma = c.caGreenGamma = c.caBlueGamma = 10000 + 5376; }},
        {"gamma 2", [](COLORADJUSTMENT& c) {
             c.caIlluminantIndex = 4;
             c.caReferenceBlack = 512;
             c.caRedGamma = c.caGreenGamma = c.caBlueGamma = 15000;
         }},
        {"colourfulness", [](COLORADJUSTMENT& c) { c.caColorfulness = 40; }},
        {"neutral", [](COLORADJUSTMENT&) {}},
    };
    for (const auto& c : cases) {
        COLORADJUSTMENT ca = Neutral();
        c.set(ca);
        HBITMAP hb = EngCreateBitmap(SIZEL{w, h}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
        HBITMAP wide = EngCreateBitmap(SIZEL{w, h}, 0, BMF_32BPP, BMF_TOPDOWN, nullptr);
        SURFOBJ* so = EngLockSurface(hb);
        SURFOBJ* to = EngLockSurface(wide);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<BYTE*>(so->pvScan0) + y * so->lDelta, &px[size_t(y) * w * 3], size_t(w) * 3);
        RECTL all{0, 0, w, h};
        POINTL org{0, 0};
        EXPECT_TRUE(EngStretchBlt(to, so, nullptr, nullptr, nullptr, &ca, &org, &all, &all, nullptr, HALFTONE));
        CLIPOBJ* clip = EngCreateClip();
        clip->iDComplexity = DC_RECT;
        clip->rclBounds = {3, 2, w - 5, h - 1};
        EXPECT_TRUE(EngStretchBlt(so, so, nullptr, clip, nullptr, &ca, &org, &all, &all, nullptr, HALFTONE));
        EngDeleteClip(clip);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE* got = static_cast<BYTE*>(so->pvScan0) + y * so->lDelta + x * 3;
                const BYTE* wanted = static_cast<BYTE*>(to->pvScan0) + y * to->lDelta + x * 4;
                const BYTE* before = &px[(size_t(y) * w + size_t(x)) * 3];
                const bool inside = x >= 3 && x < w - 5 && y >= 2 && y < h - 1;
                ASSERT_EQ(std::vector<BYTE>(got, got + 3), inside ? std::vector<BYTE>(wanted, wanted + 3)
                                                                  : std::vector<BYTE>(before, before + 3))
                    << c.name << " at " << x << "," << y;
            }
        EngUnlockSurface(so);
        EngUnlockSurface(to);
        EngDeleteSurface(hb);
        EngDeleteSurface(wide);
    }
}

// The byte pass of the unscaled self-stretch, baseline and wide (where the processor has it):
// byte i of a run goes through table i % 3, for runs of every length up to twelve wide blocks
// (every tail, every block's start within a pixel, every value in every channel), in place and
// into another buffer, and no byte outside the run is written.
TEST(HalftoneAdjustment, ChannelBytePassesLookUpEachBytesOwnTable) {
    BYTE table[3][256];
    for (int v = 0; v < 256; ++v) {
        table[0][v] = BYTE(v * 7 + 1);
        table[1][v] = BYTE(255 - v);
        table[2][v] = BYTE((v << 3 | v >> 5) ^ 0x5A);
    }
    const plat::gdi::ChannelTables tables{{table[0], table[1], table[2]}};
    constexpr size_t kGuard = 66, kMostPixels = 260;
    std::vector<BYTE> source(kGuard + kMostPixels * 3 + kGuard);
    for (size_t i = 0; i < source.size(); ++i) source[i] = BYTE(i / 3 + 85 * (i % 3)); // all values in each channel
    const plat::gdi::ChannelPass passes[] = {plat::gdi::ChannelPass::Baseline, plat::gdi::ChannelPass::Wide};
    for (plat::gdi::ChannelPass pass : passes)
        for (size_t pixels = 0; pixels <= kMostPixels; ++pixels)
            for (bool inPlace : {false, true}) {
                std::vector<BYTE> out = inPlace ? source : std::vector<BYTE>(source.size(), 0xEE);
                std::vector<BYTE> wanted = out;
                for (size_t i = 0; i < pixels * 3; ++i) wanted[kGuard + i] = table[i % 3][source[kGuard + i]];
                const BYTE* from = inPlace ? &out[kGuard] : &source[kGuard];
                plat::gdi::MapChannelBytesWith(pass, from, &out[kGuard], pixels, tables);
                ASSERT_EQ(out, wanted) << (pass == plat::gdi::ChannelPass::Wide ? "wide" : "baseline") << ", "
                                       << pixels << " pixels" << (inPlace ? ", in place" : "");
            }
    if (!plat::gdi::WideChannelPassAvailable()) GTEST_SKIP() << "the wide pass is not on this processor";
}

TEST(HalftoneAdjustment, ContextAdjustmentAppliesToUnscaledHalftoneCopies) {
    Dib32 src(2, 1), dst(2, 1);
    src.At(0, 0) = 0x00FF0000; // red
    src.At(1, 0) = 0x000000FF; // blue
    SetStretchBltMode(dst.dc, HALFTONE);
    COLORADJUSTMENT ca = Neutral();
    ca.caColorfulness = -100;
    ASSERT_TRUE(SetColorAdjustment(dst.dc, &ca));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0) & 0xFFFFFF, 0x004C4C4Cu); // 76
    EXPECT_EQ(dst.At(1, 0) & 0xFFFFFF, 0x001D1D1Du); // 0.114 * 255 = 29.07
}

TEST(StretchModes, ShrinkingKeepsDarkOrLightOrAverages) {
    struct {
        int mode;
        DWORD expected;
    } cases[] = {{BLACKONWHITE, 0x000000}, {WHITEONBLACK, 0xFFFFFF}, {HALFTONE, 0x808080}};
    for (auto& c : cases) {
        Dib32 src(2, 1), dst(1, 1);
        src.At(0, 0) = 0x000000;
        src.At(1, 0) = 0xFFFFFF;
        SetStretchBltMode(dst.dc, c.mode);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY)) << c.mode;
        EXPECT_EQ(dst.At(0, 0) & 0xFFFFFF, c.expected) << c.mode;
    }
}

TEST(StretchModes, EnlargingRepeatsAndNegativeWidthsMirror) {
    Dib32 src(2, 1), dst(4, 1);
    src.At(0, 0) = 0x111111;
    src.At(1, 0) = 0x222222;
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(std::vector<DWORD>(dst.bits, dst.bits + 4), (std::vector<DWORD>{0x111111, 0x111111, 0x222222, 0x222222}));
    // Destination from x = 3 leftwards: the picture is mirrored.
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(std::vector<DWORD>(dst.bits, dst.bits + 4), (std::vector<DWORD>{0x222222, 0x222222, 0x111111, 0x111111}));
}

TEST(StretchModes, BottomUpDibRowsArePlacedTopDown) {
    // A bottom-up DIB of 1 x 2: its first row in memory is the bottom of the picture.
    struct {
        BITMAPINFOHEADER h;
    } bi{{sizeof(BITMAPINFOHEADER), 1, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}};
    DWORD bits[2] = {0x00FF0000, 0x000000FF};
    Dib32 dst(1, 2);
    ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, 1, 2, 0, 0, 1, 2, bits, reinterpret_cast<BITMAPINFO*>(&bi),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(dst.At(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(dst.At(0, 1) & 0xFFFFFF, 0xFF0000u);
    ASSERT_EQ(SetDIBitsToDevice(dst.dc, 0, 0, 1, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&bi),
                                DIB_RGB_COLORS),
              2);
    EXPECT_EQ(dst.At(0, 0) & 0xFFFFFF, 0x0000FFu);
}

} // namespace
