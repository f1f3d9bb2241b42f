// Printhead plane packing: where the card's dots sit on the head, the bytes of packed colour and
// resin lines of both head families, and how lines are appended to the side's planes. The
// printer simulator's line unpacker, written from the printer's side, reads the lines back.
#include <gtest/gtest.h>

#include <algorithm>

#include "../common/machine_root.h"
#include "head_unpack.h"
#include "pipeline_fixture.h"
#include "plat/spooler.h"
#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/head_packing_wide.h"
#include "ras/pipeline/sharpening.h"
#include "ras/pipeline/sharpening_wide.h"
#include "ras/pipeline/wide_forms.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

struct PlacementCase {
    int position;
    BOOL smallCard;
    int start, dots;
};

TEST(ras_pipeline_packing, HeadStartFollowsThePrinterHeadPosition) {
    const PlacementCase cases[] = {
        {50, FALSE, 15, 642}, {80, FALSE, 0, 642}, {65, FALSE, 0, 642}, {20, FALSE, 30, 642}, {35, FALSE, 30, 642},
        {50, TRUE, 38, 596},  {100, TRUE, 0, 596}, {5, TRUE, 76, 596},  {12, TRUE, 76, 596},  {88, TRUE, 0, 596},
    };
    for (const PlacementCase& c : cases) {
        HeadPlacement p = HeadPlacementFor(c.position, c.smallCard);
        EXPECT_EQ(p.Start, c.start) << c.position << (c.smallCard ? " small card" : "");
        EXPECT_EQ(p.Dots, c.dots);
    }
}

struct DotCase {
    const char* what;
    int family, start, dot, level; // level 1 on a resin line means a resin dot
    BOOL resin;
    std::vector<std::pair<int, BYTE>> bytes; // (byte index, value) of the packed line; all others 0
};

TEST(ras_pipeline_packing, DotsLandOnTheirHeadBits) {
    const DotCase cases[] = {
        {"family 3 resin, first dot: word 6 bit 30, reversed to 0x02 of byte 27", 3, 15, 0, 1, TRUE, {{27, 0x02}}},
        {"family 1 resin, first dot at position 16: word 0 bit 16, reversed to 0x80 of byte 2", 1, 15, 0, 1, TRUE, {{2, 0x80}}},
        {"family 1 colour bits 0 and 5 go to bit planes 0 and 5", 1, 15, 0, 0x21, FALSE, {{2, 0x80}, {5 * 84 + 2, 0x80}}},
        {"family 3 position 288 starts the odd bits of word 0", 3, 15, 273, 1, FALSE, {{0, 0x40}}},
        {"family 3 position 0: even bit 0 of word 6", 3, 0, 0, 1, FALSE, {{24, 0x80}}},
        {"family 3 last position 671", 3, 30, 641, 1, TRUE, {{95, 0x01}}},
        {"family 1 last position 671", 1, 29, 641, 1, TRUE, {{83, 0x01}}},
        {"family 1 position 672 is beyond the head", 1, 30, 641, 1, TRUE, {}},
    };
    for (const DotCase& c : cases) {
        const int planeBytes = HeadBitPlaneBytes(c.family);
        std::vector<BYTE> packed(size_t(planeBytes * (c.resin ? 1 : 6)), 0xEE);
        HeadPlacement placement = {c.start, 642};
        if (c.resin) {
            std::vector<BYTE> bits(81, 0);
            bits[size_t(c.dot / 8)] = BYTE(0x80 >> (c.dot % 8));
            PackHeadResin(c.family, placement, bits.data(), packed.data());
        } else {
            std::vector<BYTE> levels(642, 0);
            levels[size_t(c.dot)] = BYTE(c.level);
            PackHeadColour(c.family, placement, levels.data(), packed.data());
        }
        std::vector<BYTE> expected(packed.size(), 0);
        for (auto [index, value] : c.bytes) expected[size_t(index)] = value;
        EXPECT_EQ(packed, expected) << c.what;
    }
}

TEST(ras_pipeline_packing, SimulatorReadsBackEveryLevel) {
    for (int family : {1, 3})
        for (int headPosition : {50, 80, 20}) {
            std::vector<BYTE> levels(642);
            for (size_t i = 0; i < levels.size(); ++i) levels[i] = BYTE((i * 7 + 3) % 64);
            const HeadPlacement placement = HeadPlacementFor(headPosition, FALSE);
            std::vector<BYTE> packed(size_t(HeadBitPlaneBytes(family) * 6));
            PackHeadColour(family, placement, levels.data(), packed.data());
            const trvsim::HeadGeometry geometry = trvsim::MakeHeadGeometry(family, 642, headPosition);
            std::vector<uint8_t> dots(642);
            size_t stray = trvsim::UnpackHeadLine(geometry, packed.data(), 6, dots.data());
            EXPECT_EQ(stray, 0u) << family << " at " << headPosition;
            // Family 1 at head start 30 has no room for the last dot.
            const size_t placed = family == 1 && placement.Start == 30 ? 641 : 642;
            for (size_t i = 0; i < placed; ++i)
                ASSERT_EQ(dots[i], levels[i]) << "family " << family << " head " << headPosition << " dot " << i;
        }
}

// Deterministic pseudo-random bytes.
std::vector<BYTE> PatternBytes(size_t count, uint32_t seed) {
    std::vector<BYTE> bytes(count);
    for (BYTE& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = BYTE(seed >> 24);
    }
    return bytes;
}

// Every head start of both card sizes for both families, with the card's whole line and the
// shorter lines given.
template <class Check>
void ForEveryPlacement(std::initializer_list<int> shorter, Check check) {
    for (int family : {1, 3})
        for (BOOL smallCard : {FALSE, TRUE})
            for (int start = 0; start <= (smallCard ? 76 : 30); ++start) {
                check(family, HeadPlacement{start, smallCard ? 596 : 642});
                for (int dots : shorter) check(family, HeadPlacement{start, dots});
            }
}

// The wide packing (processors with AVX-512) and the sixteen-byte path give the same bytes, for
// lines shorter than the head's dots too, and levels with the bits above the six planes set
// (which no plane takes). Where the processor lacks the wide packing both runs take the
// sixteen-byte path.
TEST(ras_pipeline_packing, WideAndSixteenBytePackingAgree) {
    const std::vector<BYTE> levels = PatternBytes(642, 7);
    ForEveryPlacement({600, 17, 0}, [&](int family, const HeadPlacement& placement) {
        const size_t bytes = size_t(HeadBitPlaneBytes(family) * 6);
        std::vector<BYTE> wide(bytes, 0xEE), narrow(bytes, 0xDD);
        PackHeadColour(family, placement, levels.data(), wide.data());
        AllowWideForms(FALSE);
        PackHeadColour(family, placement, levels.data(), narrow.data());
        AllowWideForms(TRUE);
        ASSERT_EQ(wide, narrow) << "family " << family << " start " << placement.Start << " dots " << placement.Dots;
    });
}

// A resin line's dot goes where a colour line puts bit plane 0 of its level at the same dot, for
// whole and short lines and bit patterns whose last byte carries bits past the line's end (which
// no head position takes).
TEST(ras_pipeline_packing, ResinDotsLandWhereColourBitPlaneZeroDoes) {
    const std::vector<BYTE> bits = PatternBytes(81, 11);
    std::vector<BYTE> levels(642);
    ForEveryPlacement({601, 64, 3, 0}, [&](int family, const HeadPlacement& placement) {
        for (int x = 0; x < 642; ++x)
            levels[size_t(x)] = x < placement.Dots && (bits[size_t(x / 8)] & (0x80 >> x % 8)) ? 1 : 0;
        const int planeBytes = HeadBitPlaneBytes(family);
        std::vector<BYTE> resin(size_t(planeBytes), 0xEE), colour(size_t(planeBytes * 6), 0xDD);
        PackHeadResin(family, placement, bits.data(), resin.data());
        PackHeadColour(family, placement, levels.data(), colour.data());
        ASSERT_EQ(resin, std::vector<BYTE>(colour.begin(), colour.begin() + planeBytes))
            << "family " << family << " start " << placement.Start << " dots " << placement.Dots;
    });
}

// A colour line of families 1 and 3 sharpened (kernel {4, 1, 2}) or not, its ink and its packed
// bytes, by the baseline passes (SharpenLine, PackHeadColour's sixteen-byte path) and by the wide
// form that lays the line straight on the head's positions (where the processor has it).
struct HeadLineRun {
    BOOL ink;
    std::vector<BYTE> packed;
    bool operator==(const HeadLineRun&) const = default;
};

HeadLineRun BaselineHeadLine(int family, const HeadPlacement& placement, const BYTE* above, const BYTE* line,
                             const BYTE* below, int width, BOOL sharpen) {
    std::vector<BYTE> out(line, line + width), scratch(static_cast<size_t>(width));
    SharpenKernel kernel;
    SharpenKernelOf(0, &kernel);
    if (sharpen) SharpenLine(above, line, below, out.data(), scratch.data(), width, kernel, 64);
    HeadLineRun run{std::any_of(out.begin(), out.end(), [](BYTE b) { return b != 0; }),
                    std::vector<BYTE>(size_t(HeadBitPlaneBytes(family) * 6))};
    AllowWideForms(FALSE);
    PackHeadColour(family, {placement.Start, std::min(placement.Dots, width)}, out.data(), run.packed.data());
    AllowWideForms(TRUE);
    return run;
}

// The steps of a side's lines laid on the head, and the head as an earlier line of the side has
// left it (its levels on every position it writes); FALSE when the processor lacks the wide forms.
BOOL PrepareDirtiedHead(int family, const HeadPlacement& placement, int width, WideLineSteps* steps, WideHeadLine* head) {
    if (!PrepareWideLineSteps(FirstHeadPosition(family, placement.Start), width, std::min(placement.Dots, width),
                              HEAD_POSITIONS, steps))
        return FALSE;
    ClearWideHeadLine(head);
    const std::vector<BYTE> earlier(size_t(width), 255);
    WideSharpenLine(*steps, nullptr, earlier.data(), nullptr, FALSE, 64, head->Positions());
    return TRUE;
}

// The wide form, on a head that an earlier line of the side has left its levels on.
HeadLineRun WideHeadLineOf(int family, const HeadPlacement& placement, const BYTE* above, const BYTE* line,
                           const BYTE* below, int width, BOOL sharpen) {
    WideLineSteps steps;
    WideHeadLine head;
    if (!PrepareDirtiedHead(family, placement, width, &steps, &head)) return {};
    HeadLineRun run{WideSharpenLine(steps, above, line, below, sharpen, 64, head.Positions()),
                    std::vector<BYTE>(size_t(HeadBitPlaneBytes(family) * 6))};
    WidePackHeadLine(family, head.Positions(), run.packed.data());
    return run;
}

// A resin page plane's line (not 0 where resin) packed as one bit plane, by the baseline
// (PackHeadResin of its bit line) and laid on a dirtied head by the wide form.
HeadLineRun BaselineResinLine(int family, const HeadPlacement& placement, const BYTE* resin, int width, BYTE none) {
    std::vector<BYTE> bits(size_t(width + 7) / 8, 0);
    for (int x = 0; x < width; ++x)
        if (resin[x] != none) bits[size_t(x / 8)] |= BYTE(0x80 >> x % 8);
    HeadLineRun run{std::any_of(resin, resin + width, [none](BYTE b) { return b != none; }),
                    std::vector<BYTE>(size_t(HeadBitPlaneBytes(family)))};
    PackHeadResin(family, {placement.Start, std::min(placement.Dots, width)}, bits.data(), run.packed.data());
    return run;
}

HeadLineRun WideResinLineOf(int family, const HeadPlacement& placement, const BYTE* resin, int width, BYTE none) {
    WideLineSteps steps;
    WideHeadLine head;
    if (!PrepareDirtiedHead(family, placement, width, &steps, &head)) return {};
    HeadLineRun run{WideResinLine(steps, resin, none, head.Positions()), std::vector<BYTE>(size_t(HeadBitPlaneBytes(family)))};
    WidePackHeadResinLine(family, head.Positions(), run.packed.data());
    return run;
}

// The second family's lines: sharpened with limit 256 (or not) into exactly the line's bytes.
HeadLineRun BaselinePlainLine(const BYTE* above, const BYTE* line, const BYTE* below, int width, BOOL sharpen) {
    std::vector<BYTE> out(line, line + width), scratch(static_cast<size_t>(width));
    SharpenKernel kernel;
    SharpenKernelOf(0, &kernel);
    if (sharpen) SharpenLine(above, line, below, out.data(), scratch.data(), width, kernel, 256);
    return {std::any_of(out.begin(), out.end(), [](BYTE b) { return b != 0; }), out};
}

HeadLineRun WidePlainLine(const BYTE* above, const BYTE* line, const BYTE* below, int width, BOOL sharpen) {
    WideLineSteps steps;
    if (!PrepareWideLineSteps(0, width, width, width, &steps)) return {};
    // Guard bytes on both sides of the line stay as they are.
    std::vector<BYTE> out(size_t(width) + 128, 0xEE);
    HeadLineRun run{WideSharpenLine(steps, above, line, below, sharpen, 256, out.data() + 64), {}};
    if (std::count(out.begin(), out.begin() + 64, 0xEE) == 64 && std::count(out.end() - 64, out.end(), 0xEE) == 64)
        run.packed.assign(out.begin() + 64, out.end() - 64);
    return run;
}

// Every head start of both card sizes, lines of the head's length, past it and shorter (down to
// one dot, whose first dot is its last), placed dots fewer than the line's (ink past them still
// counts), sharpened or not, inner and edge lines, levels with bits above the six planes; resin
// lines packed as their one bit plane.
TEST(ras_pipeline_packing, LinesLaidOnTheHeadAgreeWithSharpenedAndPackedLines) {
    if (!WideFormRuns(WIDE_AVX512_VBMI)) GTEST_SKIP() << "the processor has no wide forms";
    const std::vector<BYTE> lines = PatternBytes(3 * 700, 5);
    const BYTE *above = lines.data(), *line = above + 700, *below = line + 700;
    std::vector<BYTE> inkPastDots(700, 0), sparseResin(700, 0);
    inkPastDots[650] = 9;
    for (size_t x = 0; x < sparseResin.size(); ++x) sparseResin[x] = line[x] % 3 ? 0 : line[x];
    ForEveryPlacement({600, 17, 0}, [&](int family, const HeadPlacement& placement) {
        for (int width : {642, 700, 596, 200, 65, 64, 2, 1})
            for (BOOL sharpen : {FALSE, TRUE})
                for (BOOL inner : {FALSE, TRUE}) {
                    const BYTE* a = inner ? above : nullptr;
                    const BYTE* b = inner ? below : nullptr;
                    ASSERT_EQ(WideHeadLineOf(family, placement, a, line, b, width, sharpen),
                              BaselineHeadLine(family, placement, a, line, b, width, sharpen))
                        << "family " << family << " start " << placement.Start << " dots " << placement.Dots << " width "
                        << width << (sharpen ? " sharpened" : "") << (inner ? " inner" : " edge");
                }
        for (BOOL sharpen : {FALSE, TRUE})
            ASSERT_EQ(WideHeadLineOf(family, placement, nullptr, inkPastDots.data(), nullptr, 700, sharpen),
                      BaselineHeadLine(family, placement, nullptr, inkPastDots.data(), nullptr, 700, sharpen))
                << "ink past the placed dots, family " << family << " start " << placement.Start;
        // Resin page plane lines (0 no resin) and the K surface's lightness (255 no resin).
        for (BYTE none : {0, 255})
            for (const std::vector<BYTE>* resin : {&sparseResin, &inkPastDots})
                for (int width : {700, 642, 200, 1}) {
                    std::vector<BYTE> dots(*resin);
                    for (BYTE& dot : dots) dot = BYTE(dot ^ none);
                    ASSERT_EQ(WideResinLineOf(family, placement, dots.data(), width, none),
                              BaselineResinLine(family, placement, dots.data(), width, none))
                        << "resin line without resin at " << int(none) << ", family " << family << " start "
                        << placement.Start << " dots " << placement.Dots << " width " << width;
                }
    });
}

// The second family's lines of its length and shorter, sharpened or not, inner and edge lines.
TEST(ras_pipeline_packing, SecondFamilyLinesSharpenedWideAgreeWithSharpenLine) {
    if (!WideFormRuns(WIDE_AVX512_VBMI)) GTEST_SKIP() << "the processor has no wide forms";
    const std::vector<BYTE> lines = PatternBytes(3 * 1036, 9);
    const BYTE *above = lines.data(), *line = above + 1036, *below = line + 1036;
    const std::vector<BYTE> empty(1036, 0);
    for (int width : {1036, 1000, 65, 64, 2, 1})
        for (BOOL sharpen : {FALSE, TRUE})
            for (BOOL inner : {FALSE, TRUE}) {
                const BYTE* a = inner ? above : nullptr;
                const BYTE* b = inner ? below : nullptr;
                ASSERT_EQ(WidePlainLine(a, line, b, width, sharpen), BaselinePlainLine(a, line, b, width, sharpen))
                    << "width " << width << (sharpen ? " sharpened" : "") << (inner ? " inner" : " edge");
                ASSERT_EQ(WidePlainLine(a, empty.data(), b, width, sharpen), BaselinePlainLine(a, empty.data(), b, width, sharpen))
                    << "line of zeros, width " << width << (sharpen ? " sharpened" : "") << (inner ? " inner" : " edge");
            }
}

// The wide sharpening for every centre value and every sum of its neighbours, both passes
// (EveryValueLines cut into lines of the card's length): six-bit levels packed, and the second
// family's eight-bit lines.
TEST(ras_pipeline_packing, WideSharpeningAgreesWithSharpenLineForEveryValue) {
    if (!WideFormRuns(WIDE_AVX512_VBMI)) GTEST_SKIP() << "the processor has no wide forms";
    const EveryValueLines lines;
    const Bytes &above = lines.above, &line = lines.line, &below = lines.below;
    const int width = 642;
    for (int family : {1, 3})
        for (size_t from = 0; from + width <= line.size(); from += width)
            ASSERT_EQ(WideHeadLineOf(family, {15, 642}, &above[from], &line[from], &below[from], width, TRUE),
                      BaselineHeadLine(family, {15, 642}, &above[from], &line[from], &below[from], width, TRUE))
                << "family " << family << " dots from " << from;
    // The second family's eight-bit levels, in lines of whole groups near its length.
    const size_t plain = 1035;
    for (size_t from = 0; from + plain <= line.size(); from += plain)
        ASSERT_EQ(WidePlainLine(&above[from], &line[from], &below[from], int(plain), TRUE),
                  BaselinePlainLine(&above[from], &line[from], &below[from], int(plain), TRUE))
            << "limit 256, dots from " << from;
}

class PlaneLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.AddPrinter(u"Card Printer", DriverNameOfModel(9)));
        printer_ = MachineRoot::Open(u"Card Printer");
    }
    void TearDown() override { ClosePrinter(printer_); }
    void SetHeadPosition(const void* value, DWORD size) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"PrintheadPosition"), size == 4 ? REG_DWORD : REG_BINARY,
                                  static_cast<LPBYTE>(const_cast<void*>(value)), size),
                  DWORD(ERROR_SUCCESS));
    }
    // A family's side with its line buffers and planes for `lines` work lines.
    void Prepare(TestPdev& pdev, int lines, SHORT format) {
        pdev->PrinterHandle = printer_;
        pdev.SetCardGeometry(static_cast<SHORT>(lines), CARD_DOTS_HEIGHT);
        if (pdev.settings().PrinterFamily == PRINTER_FAMILY_SARNET) {
            pdev->WorkWidth = SARNET_LINE_BYTES;
            pdev->WorkHeight = static_cast<SHORT>(lines);
        }
        pdev->LineWidth = pdev->WorkWidth;
        const int family = pdev.settings().PrinterFamily;
        pdev->PackedLineBytes = PackedColourLineBytes(family);
        pdev->PackedKLineBytes = PackedResinLineBytes(family);
        for (int i = 0; i < 3; ++i) {
            lineBuffers_[i].assign(size_t(pdev->LineWidth), 0);
            packed_[i].assign(pdev->PackedLineBytes, 0);
            pdev->LineBuffers[i] = lineBuffers_[i].data();
            pdev->PackedLines[i] = packed_[i].data();
        }
        packedK_.assign(pdev->PackedKLineBytes, 0);
        pdev->PackedKLine = packedK_.data();
        bits_ = std::make_unique<TestSurface>(pdev->WorkWidth, pdev->WorkHeight, 1);
        pdev->KLineBits = &bits_->so;
        pdev.AllocPlanes(TRUE, format);
    }

    MachineRoot root_;
    HANDLE printer_ = nullptr;
    std::vector<BYTE> lineBuffers_[3], packed_[3], packedK_;
    std::unique_ptr<TestSurface> bits_;
};

TEST_F(PlaneLineTest, HeadPositionComesFromPrinterDataLessTheOffset) {
    TestPdev pdev(9);
    pdev->PrinterHandle = printer_;
    pdev.settings().PrintheadOffset = 15;
    EXPECT_EQ(GetPrintheadPosition(pdev.get()), 50 - 15) << "missing: 50";
    DWORD position = 60;
    SetHeadPosition(&position, 4);
    EXPECT_EQ(GetPrintheadPosition(pdev.get()), 45);
    const WORD shortValue = 60;
    SetHeadPosition(&shortValue, 2);
    EXPECT_EQ(GetPrintheadPosition(pdev.get()), 50 - 15) << "not four bytes: 50";
}

TEST_F(PlaneLineTest, ColourLinesAppendPackedOrZeroBytes) {
    TestPdev pdev(0); // family 1
    Prepare(pdev, 3, COLOUR_FORMAT_YMC);
    std::vector<BYTE> empty(642, 0), inked(642, 0);
    inked[0] = 0x21;
    PackColourLine(pdev.get(), empty.data(), PLANE_MAGENTA, 1);
    const PlaneBuffer& magenta = pdev->Planes[FRONT_PLANES + PLANE_MAGENTA];
    EXPECT_EQ(magenta.Length, 504u);
    EXPECT_FALSE(magenta.HasData) << "a line without ink leaves the plane unmarked";
    PackColourLine(pdev.get(), inked.data(), PLANE_MAGENTA, 1);
    EXPECT_EQ(magenta.Length, 1008u);
    EXPECT_TRUE(magenta.HasData);
    EXPECT_EQ(magenta.Data[504 + 2], 0x80);
    EXPECT_EQ(magenta.Data[504 + 5 * 84 + 2], 0x80);
    // Every fourth byte when the source is the work bitmap (C, M, Y, K per dot).
    std::vector<BYTE> work(642 * 4, 0);
    work[1] = 1; // magenta of dot 0
    PackColourLine(pdev.get(), work.data() + 1, PLANE_MAGENTA, 4);
    EXPECT_EQ(magenta.Data[1008 + 2], 0x80);
    // A fourth line does not fit the plane of three.
    PackColourLine(pdev.get(), inked.data(), PLANE_MAGENTA, 1);
    EXPECT_EQ(magenta.Length, 3 * 504u);
}

TEST_F(PlaneLineTest, HeadPositionMovesThePackedDots) {
    TestPdev pdev(9);
    Prepare(pdev, 1, COLOUR_FORMAT_YMC);
    DWORD position = 80; // head start 0: dot 0 at position 0, even bit 0 of word 6
    SetHeadPosition(&position, 4);
    std::vector<BYTE> line(642, 0);
    line[0] = 1;
    PackColourLine(pdev.get(), line.data(), PLANE_CYAN, 1);
    EXPECT_EQ(pdev->Planes[FRONT_PLANES + PLANE_CYAN].Data[24], 0x80);
}

TEST_F(PlaneLineTest, OneSideUsesOneHeadPosition) {
    TestPdev pdev(9);
    Prepare(pdev, 3, COLOUR_FORMAT_YMC);
    std::vector<BYTE> line(642, 0);
    line[0] = 1;
    DWORD position = 80; // head start 0: byte 24 of the packed line
    SetHeadPosition(&position, 4);
    BeginSidePacking(pdev.get());
    PackColourLine(pdev.get(), line.data(), PLANE_CYAN, 1);
    position = 50; // moved while the side is packed: its lines keep the position they began with
    SetHeadPosition(&position, 4);
    PackColourLine(pdev.get(), line.data(), PLANE_CYAN, 1);
    EndSidePacking(pdev.get());
    PackColourLine(pdev.get(), line.data(), PLANE_CYAN, 1);
    const BYTE* data = pdev->Planes[FRONT_PLANES + PLANE_CYAN].Data;
    EXPECT_EQ(data[24], 0x80);
    EXPECT_EQ(data[576 + 24], 0x80);
    EXPECT_EQ(data[2 * 576 + 24 + 3], 0x02) << "head start 15: word 6 bit 30 once the side is done";
}

TEST_F(PlaneLineTest, EachRecordKeepsTheHeadPositionOfItsOwnSide) {
    TestPdev first(9), second(9);
    Prepare(first, 2, COLOUR_FORMAT_YMC);
    second->PrinterHandle = printer_;
    std::vector<BYTE> line(642, 0);
    line[0] = 1;
    DWORD position = 80; // head start 0: byte 24 of the packed line
    SetHeadPosition(&position, 4);
    BeginSidePacking(first.get());
    // Another device context of the process packs a whole side meanwhile, at another position.
    position = 50;
    SetHeadPosition(&position, 4);
    BeginSidePacking(second.get());
    EndSidePacking(second.get());
    PackColourLine(first.get(), line.data(), PLANE_CYAN, 1);
    EXPECT_EQ(first->Planes[FRONT_PLANES + PLANE_CYAN].Data[24], 0x80) << "the first side keeps head start 0";
    EndSidePacking(first.get());
}

TEST_F(PlaneLineTest, SecondFamilyLinesTravelAsTheyAre) {
    TestPdev pdev(53);
    Prepare(pdev, 2, COLOUR_FORMAT_YMCK);
    std::vector<BYTE> line(SARNET_LINE_BYTES);
    for (size_t i = 0; i < line.size(); ++i) line[i] = BYTE(i);
    PackColourLine(pdev.get(), line.data(), PLANE_YELLOW, 1);
    const PlaneBuffer& yellow = pdev->Planes[FRONT_PLANES + PLANE_YELLOW];
    ASSERT_EQ(yellow.Length, DWORD(SARNET_LINE_BYTES));
    EXPECT_EQ(std::vector<BYTE>(yellow.Data, yellow.Data + SARNET_LINE_BYTES), line);
    TestSurface k(SARNET_LINE_BYTES, 2, 8);
    std::vector<BYTE> resin(SARNET_LINE_BYTES, 0);
    resin[5] = 255;
    PackKLine(pdev.get(), resin.data(), &k.so, 0);
    const PlaneBuffer& plane = pdev->Planes[FRONT_PLANES + PLANE_RESIN];
    EXPECT_EQ(plane.Length, DWORD(SARNET_LINE_BYTES));
    EXPECT_TRUE(plane.HasData);
    EXPECT_EQ(plane.Data[5], 255);
}

TEST_F(PlaneLineTest, ResinLinesOfTheMainRange) {
    TestPdev pdev(9);
    Prepare(pdev, 2, COLOUR_FORMAT_YMCK);
    TestSurface k(CARD_DOTS_HEIGHT, 2, 8, 77);
    std::vector<BYTE> none(642, 0), first(642, 0);
    first[0] = 200; // any resin value prints a dot
    PackKLine(pdev.get(), none.data(), &k.so, 0);
    const PlaneBuffer& plane = pdev->Planes[FRONT_PLANES + PLANE_RESIN];
    EXPECT_EQ(plane.Length, 96u);
    EXPECT_FALSE(plane.HasData);
    EXPECT_EQ(k.Row(0)[0], 255) << "the first line of the K surface holds the inverted line";
    PackKLine(pdev.get(), first.data(), &k.so, 1);
    EXPECT_EQ(plane.Length, 192u);
    EXPECT_TRUE(plane.HasData);
    std::vector<BYTE> expected(96, 0);
    expected[27] = 0x02;
    EXPECT_EQ(std::vector<BYTE>(plane.Data + 96, plane.Data + 192), expected);
}

TEST_F(PlaneLineTest, KOnlySideIsHalftonedAndPacked) {
    TestPdev pdev(9);
    Prepare(pdev, 2, COLOUR_FORMAT_K);
    TestSurface page(CARD_DOTS_HEIGHT, 2, 24, 255), k(CARD_DOTS_HEIGHT, 2, 8, 255);
    k.Row(1)[0] = 0; // lightness 0: one black dot on the second line
    pdev->KImage = &k.so;
    pdev->ResinHalftone = 0;
    BuildKPlane(pdev.get(), &page.so);
    const PlaneBuffer& plane = pdev->Planes[FRONT_PLANES + PLANE_RESIN];
    ASSERT_EQ(plane.Length, 2 * 96u);
    EXPECT_TRUE(plane.HasData);
    std::vector<BYTE> expected(2 * 96, 0);
    expected[96 + 27] = 0x02;
    EXPECT_EQ(std::vector<BYTE>(plane.Data, plane.Data + 2 * 96), expected);
}

} // namespace
