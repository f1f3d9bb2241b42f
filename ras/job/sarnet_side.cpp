// The planes and the preview picture of one side of a second-family print packet. Each plane is
// 664 lines of 1036 bytes; the preview is the side as it will print, shrunk to 236 x 148 dots of
// 16 bits (red 5, green 6, blue 5), bottom row first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "plat/kernel.h"
#include "ras/job/sarnet_job.h"
#include "ras/job/text_job.h"
#include "ras/pipeline/byte_vectors.h"
#include "ras/render_api.h"

namespace {

#define PREVIEW_SOURCE_WIDTH SARNET_LINE_BYTES // 1036 dots along the card
#define PREVIEW_SOURCE_HEIGHT 664

const BYTE kZeros[SARNET_LINE_BYTES * 16] = {};

// Exactly the plane size the header announced: the plane's bytes, then zeros for any it lacks.
void WritePlaneBytes(RenderPdev* pdev, const PlaneBuffer* plane) {
    DWORD have = plane && plane->Data ? std::min<DWORD>(plane->Length, SARNET_PLANE_BYTES) : 0;
    if (have) WriteJobData(pdev, plane->Data, have);
    for (DWORD left = SARNET_PLANE_BYTES - have; left;) {
        DWORD piece = std::min<DWORD>(left, sizeof kZeros);
        WriteJobData(pdev, kZeros, piece);
        left -= piece;
    }
}

// Where a destination row or column of the bilinear shrink reads: the source index at or before
// its position, the next one (the same at the source's end), and the share of the next.
struct BilinearTap {
    int Near, Far;
    double Share;
};
BilinearTap TapOf(int index, int sourceSize, int destinationSize) {
    const double at = index * (static_cast<double>(sourceSize) / destinationSize);
    const int near = static_cast<int>(std::floor(at));
    return {near, near + 1 < sourceSize ? near + 1 : near, at - near};
}

// The preview is worked in dots of one word: the 0x00RRGGBB of YmckToRgb. The shrink works the
// bytes of a word alike, so that a column's tap moves one dot's colours at once.
#define DOT_BYTES 4
#define PREVIEW_ROW_BYTES (SARNET_PREVIEW_WIDTH * DOT_BYTES)

// The preview's columns: the picture's dots that each column's two taps read, and the weights of
// the two, repeated for each byte of a dot. The same for every side, so they are worked out once.
struct PreviewColumns {
    int NearDot[SARNET_PREVIEW_WIDTH], FarDot[SARNET_PREVIEW_WIDTH];
    double NearWeight[PREVIEW_ROW_BYTES], FarWeight[PREVIEW_ROW_BYTES];
};

PreviewColumns TapColumns() {
    PreviewColumns columns;
    for (int j = 0; j < SARNET_PREVIEW_WIDTH; ++j) {
        const BilinearTap x = TapOf(j, PREVIEW_SOURCE_WIDTH, SARNET_PREVIEW_WIDTH);
        columns.NearDot[j] = x.Near;
        columns.FarDot[j] = x.Far;
        for (int b = 0; b < DOT_BYTES; ++b) {
            columns.NearWeight[j * DOT_BYTES + b] = 1 - x.Share;
            columns.FarWeight[j * DOT_BYTES + b] = x.Share;
        }
    }
    return columns;
}

const PreviewColumns& Columns() {
    static const PreviewColumns columns = TapColumns();
    return columns;
}

// One line of a plane: its bytes where the plane holds the whole line, zeros where it holds none of
// it (a plane without data is all zero), else what it holds copied to scratch and the rest zero.
const BYTE* PlaneLine(const PlaneBuffer& plane, int line, BYTE* scratch) {
    const size_t start = static_cast<size_t>(line) * SARNET_LINE_BYTES;
    const size_t have = plane.Data && plane.Length > start ? std::min<size_t>(plane.Length - start, SARNET_LINE_BYTES) : 0;
    if (have == SARNET_LINE_BYTES) return plane.Data + start;
    if (have == 0) return kZeros;
    memcpy(scratch, plane.Data + start, have);
    memset(scratch + have, 0, SARNET_LINE_BYTES - have);
    return scratch;
}

// A line's dots as colour words, in the line's order or turned (last dot first).
WIDE_VECTOR_PASS void LineColours(const BYTE* yellow, const BYTE* magenta, const BYTE* cyan, const BYTE* resin,
                                  BOOL turned, uint32_t* __restrict dots) {
    if (!turned) {
        for (int d = 0; d < SARNET_LINE_BYTES; ++d) dots[d] = YmckToRgb(yellow[d], magenta[d], cyan[d], resin[d]);
        return;
    }
    for (int d = 0, from = SARNET_LINE_BYTES - 1; d < SARNET_LINE_BYTES; ++d, --from)
        dots[d] = YmckToRgb(yellow[from], magenta[from], cyan[from], resin[from]);
}

// The side as the preview's picture, a row at a time: row r of a front is its line r; a back is
// seen turned by half a turn, so its row r is line 663 - r, last dot first.
struct SidePicture {
    const PlaneBuffer* Planes;
    BOOL Front;
};

void PictureRow(const SidePicture& picture, int row, uint32_t* dots) {
    const int line = picture.Front ? row : PREVIEW_SOURCE_HEIGHT - 1 - row;
    BYTE scratch[PLANES_PER_SIDE][SARNET_LINE_BYTES];
    const BYTE* dye[PLANES_PER_SIDE];
    for (int p = 0; p < PLANES_PER_SIDE; ++p) dye[p] = PlaneLine(picture.Planes[p], line, scratch[p]);
    LineColours(dye[PLANE_YELLOW], dye[PLANE_MAGENTA], dye[PLANE_CYAN], dye[PLANE_RESIN], !picture.Front, dots);
}

// A row shrunk along, column by column as the bilinear formula has it: near x (1 - share) + far x
// share, in doubles, cut to a whole number. Each product and the sum are rounded as doubles on
// their own (the wide build is AVX2 without fused multiply-add), so every build gives the
// formula's bytes.
WIDE_VECTOR_PASS void ShrinkAlong(const uint32_t* nearDots, const uint32_t* farDots, const double* nearWeight,
                                  const double* farWeight, uint32_t* shrunkDots) {
    const BYTE* near = reinterpret_cast<const BYTE*>(nearDots);
    const BYTE* far = reinterpret_cast<const BYTE*>(farDots);
    BYTE* shrunk = reinterpret_cast<BYTE*>(shrunkDots);
    for (int j = 0; j < PREVIEW_ROW_BYTES; ++j)
        shrunk[j] = static_cast<BYTE>(static_cast<int>(near[j] * nearWeight[j] + far[j] * farWeight[j]));
}

// Two rows shrunk along, shrunk across into a preview row: lower x share + upper x (1 - share).
WIDE_VECTOR_PASS void ShrinkAcross(const uint32_t* upperDots, const uint32_t* lowerDots, double share,
                                   uint32_t* rowDots) {
    const BYTE* upper = reinterpret_cast<const BYTE*>(upperDots);
    const BYTE* lower = reinterpret_cast<const BYTE*>(lowerDots);
    BYTE* row = reinterpret_cast<BYTE*>(rowDots);
    for (int j = 0; j < PREVIEW_ROW_BYTES; ++j)
        row[j] = static_cast<BYTE>(static_cast<int>(lower[j] * share + upper[j] * (1 - share)));
}

// One row of the picture shrunk along: the row is made whole, then each column's two dots taken.
void ShrunkRow(const SidePicture& picture, int row, uint32_t* shrunk) {
    uint32_t dots[PREVIEW_SOURCE_WIDTH];
    PictureRow(picture, row, dots);
    const PreviewColumns& columns = Columns();
    uint32_t nearDots[SARNET_PREVIEW_WIDTH], farDots[SARNET_PREVIEW_WIDTH];
    for (int j = 0; j < SARNET_PREVIEW_WIDTH; ++j) {
        nearDots[j] = dots[columns.NearDot[j]];
        farDots[j] = dots[columns.FarDot[j]];
    }
    ShrinkAlong(nearDots, farDots, columns.NearWeight, columns.FarWeight, shrunk);
}

} // namespace

DWORD YmckToRgb(BYTE yellow, BYTE magenta, BYTE cyan, BYTE resin) {
    const DWORD red = 255 - std::min(cyan + resin, 255);
    const DWORD green = 255 - std::min(magenta + resin, 255);
    const DWORD blue = 255 - std::min(yellow + resin, 255);
    return red << 16 | green << 8 | blue;
}

namespace {

// Row i (top first) of the side's picture shrunk bilinearly to the preview's 236 x 148 dots: the
// two picture rows its taps land on, each shrunk along, then shrunk across.
void ResizeBilinearRow(const SidePicture& picture, int i, uint32_t* destination) {
    const BilinearTap y = TapOf(i, PREVIEW_SOURCE_HEIGHT, SARNET_PREVIEW_HEIGHT);
    uint32_t upper[SARNET_PREVIEW_WIDTH], lower[SARNET_PREVIEW_WIDTH];
    ShrunkRow(picture, y.Near, upper);
    ShrunkRow(picture, y.Far, lower);
    ShrinkAcross(upper, lower, y.Share, destination);
}

} // namespace

void BuildSarnetPreview(RenderPdev* pdev, BOOL front) {
    const SidePicture picture = {SidePlanes(pdev, front), front};
    for (int i = 0; i < SARNET_PREVIEW_HEIGHT; ++i) {
        uint32_t dots[SARNET_PREVIEW_WIDTH];
        ResizeBilinearRow(picture, i, dots);
        // Rows are stored bottom first, as 5-6-5 bits of red, green and blue.
        WORD* stored = pdev->SarnetPreview + static_cast<size_t>(SARNET_PREVIEW_HEIGHT - 1 - i) * SARNET_PREVIEW_WIDTH;
        for (int j = 0; j < SARNET_PREVIEW_WIDTH; ++j) {
            const uint32_t red = dots[j] >> 16 & 0xFF, green = dots[j] >> 8 & 0xFF, blue = dots[j] & 0xFF;
            stored[j] = static_cast<WORD>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
        }
    }
}

BOOL WriteSarnetSidePlanes(RenderPdev* pdev, BOOL front) {
    // A magnetic-only card, or one whose header could not be written, carries no side data.
    if (pdev->SarnetEncodeOnly) return TRUE;
    const PlaneBuffer* planes = SidePlanes(pdev, front);
    const int mask = SidePlaneMask(pdev, front);
    for (int i = 0; i < PLANES_PER_SIDE; ++i)
        if (mask & (1 << i)) WritePlaneBytes(pdev, &planes[i]);
    if (mask == 0) WritePlaneBytes(pdev, planes[PLANE_RESIN].Data ? &planes[PLANE_RESIN] : nullptr);
    BuildSarnetPreview(pdev, front);
    // The preview's 16-bit values travel little-endian, one stored row at a time.
    BYTE row[SARNET_PREVIEW_WIDTH * 2];
    for (int r = 0; r < SARNET_PREVIEW_HEIGHT; ++r) {
        const WORD* values = pdev->SarnetPreview + static_cast<size_t>(r) * SARNET_PREVIEW_WIDTH;
        for (int j = 0; j < SARNET_PREVIEW_WIDTH; ++j) {
            row[2 * j] = static_cast<BYTE>(values[j]);
            row[2 * j + 1] = static_cast<BYTE>(values[j] >> 8);
        }
        WriteJobData(pdev, row, sizeof row);
    }
    return !(pdev->Flags & PDEV_FLAG_ABORTED);
}
