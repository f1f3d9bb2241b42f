// Engine services as a rendering library uses them for its object map: an 8-bit engine surface
// marked with a brush of its own (a solid index, no realised brush), replacing the value under a
// plain mark and ORing it in where a mask bit is set; surfaces of every format; user memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plat/kernel.h"
#include "plat/winddi.h"

namespace {

struct EngSurface {
    HBITMAP handle;
    SURFOBJ* so;
    EngSurface(LONG w, LONG h, ULONG format, PVOID bits = nullptr, LONG stride = 0) {
        handle = EngCreateBitmap(SIZEL{w, h}, stride, format, BMF_TOPDOWN, bits);
        so = handle ? EngLockSurface(handle) : nullptr;
    }
    ~EngSurface() {
        if (so) EngUnlockSurface(so);
        if (handle) EngDeleteSurface(handle);
    }
    BYTE* Row(int y) const { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }
};

TEST(EngineMarks, PlainMarksReplaceAndMaskedMarksOr) {
    EngSurface map(4, 1, BMF_8BPP), mask(4, 1, BMF_1BPP);
    ASSERT_NE(map.so, nullptr);
    ASSERT_NE(mask.so, nullptr);
    std::memcpy(map.Row(0), "\x08\x08\x01\x00", 4);
    mask.Row(0)[0] = 0xA0; // 1 0 1 0
    BRUSHOBJ kind{};       // the driver's own brush: a solid index and nothing realised
    kind.iSolidColor = 2;
    RECTL all{0, 0, 4, 1};
    POINTL zero{0, 0};
    // Through the mask: P | D where the bit is set, D elsewhere.
    ASSERT_TRUE(EngBitBlt(map.so, nullptr, mask.so, nullptr, nullptr, &all, nullptr, &zero, &kind, &zero, 0xAAFA));
    EXPECT_EQ(std::vector<BYTE>(map.Row(0), map.Row(0) + 4), (std::vector<BYTE>{10, 8, 3, 0}));
    // A plain mark replaces whatever was there.
    kind.iSolidColor = 32;
    RECTL part{1, 0, 3, 1};
    ASSERT_TRUE(EngBitBlt(map.so, nullptr, nullptr, nullptr, nullptr, &part, nullptr, nullptr, &kind, &zero, 0xF0F0));
    EXPECT_EQ(std::vector<BYTE>(map.Row(0), map.Row(0) + 4), (std::vector<BYTE>{10, 32, 32, 0}));
    // EngPaint with the driver's own rectangular clip marks inside it only.
    CLIPOBJ* clip = EngCreateClip();
    ASSERT_NE(clip, nullptr);
    clip->iDComplexity = DC_RECT;
    clip->rclBounds = RECTL{2, 0, 9, 1};
    kind.iSolidColor = 16;
    ASSERT_TRUE(EngPaint(map.so, clip, &kind, &zero, 0x0D0D));
    EXPECT_EQ(std::vector<BYTE>(map.Row(0), map.Row(0) + 4), (std::vector<BYTE>{10, 32, 16, 16}));
    EngDeleteClip(clip);
}

TEST(EngineSurfaces, EveryFormatTakesAFillAtItsOwnPixelSize) {
    // A solid index of all ones fills exactly the pixels of the rectangle, in each format.
    struct {
        ULONG format;
        ULONG colour;
        std::vector<BYTE> row; // the first 6 bytes of the row after filling pixels 1 and 2
    } cases[] = {
        {BMF_1BPP, 1, {0x60, 0, 0, 0, 0, 0}},
        {BMF_4BPP, 0xF, {0x0F, 0xF0, 0, 0, 0, 0}},
        {BMF_8BPP, 0xFF, {0, 0xFF, 0xFF, 0, 0, 0}},
        {BMF_24BPP, 0x030201, {0, 0, 0, 1, 2, 3}},
        {BMF_32BPP, 0x030201, {0, 0, 0, 0, 1, 2}},
    };
    for (auto& c : cases) {
        EngSurface s(48, 1, c.format);
        ASSERT_NE(s.so, nullptr) << c.format;
        BRUSHOBJ b{};
        b.iSolidColor = c.colour;
        RECTL r{1, 0, 3, 1};
        ASSERT_TRUE(EngBitBlt(s.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &b, nullptr, 0xF0F0));
        EXPECT_EQ(std::vector<BYTE>(s.Row(0), s.Row(0) + 6), c.row) << c.format;
    }
}

TEST(EngineSurfaces, UserMemoryAndBottomUpLayout) {
    std::vector<BYTE> bits(4 * 2, 0);
    {
        EngSurface s(4, 2, BMF_8BPP, bits.data(), 4);
        ASSERT_NE(s.so, nullptr);
        EXPECT_EQ(s.so->pvScan0, bits.data());
        BRUSHOBJ b{};
        b.iSolidColor = 7;
        RECTL r{0, 1, 2, 2};
        ASSERT_TRUE(EngBitBlt(s.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &b, nullptr, 0xF0F0));
    }
    EXPECT_EQ(bits, (std::vector<BYTE>{0, 0, 0, 0, 7, 7, 0, 0}));
    // Without BMF_TOPDOWN the first scan line is the last one in memory.
    HBITMAP h = EngCreateBitmap(SIZEL{4, 2}, 0, BMF_8BPP, 0, nullptr);
    SURFOBJ* so = EngLockSurface(h);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->lDelta, -4);
    EXPECT_EQ(static_cast<BYTE*>(so->pvScan0), static_cast<BYTE*>(so->pvBits) + 4);
    EXPECT_EQ(so->iBitmapFormat, static_cast<ULONG>(BMF_8BPP));
    EXPECT_EQ(so->sizlBitmap.cx, 4);
    EngUnlockSurface(so);
    EngDeleteSurface(h);
}

TEST(EngineSurfaces, PalettesAndAssociationRefuseBadArguments) {
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    ASSERT_NE(rgb, nullptr);
    EXPECT_TRUE(EngDeletePalette(rgb));
    EXPECT_FALSE(EngDeletePalette(rgb));
    HBITMAP h = EngCreateBitmap(SIZEL{2, 2}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    EXPECT_FALSE(EngAssociateSurface(h, reinterpret_cast<HDEV>(uintptr_t(0x4444)), HOOK_BITBLT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(EngGetDriverName(reinterpret_cast<HDEV>(uintptr_t(0x4444))), nullptr);
    EngDeleteSurface(h);
}

} // namespace
