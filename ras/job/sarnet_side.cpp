// The planes and the preview picture of one side of a second-family print packet. Each plane is
// 664 lines of 1036 bytes; the preview is the side as it will print, shrunk to 236 x 148 dots of
// 16 bits (red 5, green 6, blue 5), bottom row first.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plat/kernel.h"
#include "ras/job/sarnet_job.h"
#include "ras/job/text_job.h"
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

BYTE PlaneByte(const PlaneBuffer* planes, int plane, size_t at) {
    const PlaneBuffer& p = planes[plane];
    return p.Data && at < p.Length ? p.Data[at] : 0;
}

} // namespace

DWORD YmckToRgb(BYTE yellow, BYTE magenta, BYTE cyan, BYTE resin) {
    const DWORD red = 255 - std::min(cyan + resin, 255);
    const DWORD green = 255 - std::min(magenta + resin, 255);
    const DWORD blue = 255 - std::min(yellow + resin, 255);
    return red << 16 | green << 8 | blue;
}

namespace {

// Where a destination row or column of the bilinear shrink reads: the source index at or before
// its position, the next one (the same at the source's end), and the share of the next.
struct BilinearTap {
    int Near, Far;
    double Share;
};
BilinearTap TapOf(int index, double scale, int sourceSize) {
    const double at = index * scale;
    const int near = static_cast<int>(std::floor(at));
    return {near, near + 1 < sourceSize ? near + 1 : near, at - near};
}

} // namespace

void ResizeBilinear(const BYTE* source, int sourceWidth, int sourceHeight, BYTE* destination,
                    int destinationWidth, int destinationHeight) {
    const double yScale = static_cast<double>(sourceHeight) / destinationHeight;
    const double xScale = static_cast<double>(sourceWidth) / destinationWidth;
    auto at = [&](int row, int column, int channel) {
        return static_cast<double>(source[(static_cast<size_t>(row) * sourceWidth + column) * 3 + channel]);
    };
    // The columns' taps are the same on every row: worked out once, in pieces of a local array.
    constexpr int kPiece = 256;
    BilinearTap columns[kPiece];
    for (int j0 = 0; j0 < destinationWidth; j0 += kPiece) {
        const int width = std::min(kPiece, destinationWidth - j0);
        for (int j = 0; j < width; ++j) columns[j] = TapOf(j0 + j, xScale, sourceWidth);
        for (int i = 0; i < destinationHeight; ++i) {
            const BilinearTap y = TapOf(i, yScale, sourceHeight);
            for (int j = 0; j < width; ++j) {
                const BilinearTap& x = columns[j];
                const double fx = x.Share, fy = y.Share;
                BYTE* out = destination + (static_cast<size_t>(i) * destinationWidth + j0 + j) * 3;
                for (int c = 0; c < 3; ++c) {
                    const BYTE bottom = static_cast<BYTE>(
                        static_cast<int>(at(y.Far, x.Near, c) * (1 - fx) + at(y.Far, x.Far, c) * fx));
                    const BYTE top = static_cast<BYTE>(
                        static_cast<int>(at(y.Near, x.Near, c) * (1 - fx) + at(y.Near, x.Far, c) * fx));
                    out[c] = static_cast<BYTE>(static_cast<int>(bottom * fy + top * (1 - fy)));
                }
            }
        }
    }
}

BOOL BuildSarnetPreview(RenderPdev* pdev, BOOL front) {
    HANDLE heap = GetProcessHeap();
    const size_t sourceBytes = static_cast<size_t>(PREVIEW_SOURCE_WIDTH) * PREVIEW_SOURCE_HEIGHT * 3;
    const size_t previewBytes = static_cast<size_t>(SARNET_PREVIEW_WIDTH) * SARNET_PREVIEW_HEIGHT * 3;
    BYTE* picture = static_cast<BYTE*>(HeapAlloc(heap, 0, sourceBytes));
    BYTE* small = static_cast<BYTE*>(HeapAlloc(heap, 0, previewBytes));
    if (!picture || !small) {
        if (picture) HeapFree(heap, 0, picture);
        if (small) HeapFree(heap, 0, small);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    const PlaneBuffer* planes = SidePlanes(pdev, front);
    // Only the picture's rows and columns that the shrink reads are made.
    BYTE rowRead[PREVIEW_SOURCE_HEIGHT] = {}, columnRead[PREVIEW_SOURCE_WIDTH] = {};
    for (int i = 0; i < SARNET_PREVIEW_HEIGHT; ++i) {
        const BilinearTap tap = TapOf(i, double(PREVIEW_SOURCE_HEIGHT) / SARNET_PREVIEW_HEIGHT, PREVIEW_SOURCE_HEIGHT);
        rowRead[tap.Near] = rowRead[tap.Far] = 1;
    }
    for (int j = 0; j < SARNET_PREVIEW_WIDTH; ++j) {
        const BilinearTap tap = TapOf(j, double(PREVIEW_SOURCE_WIDTH) / SARNET_PREVIEW_WIDTH, PREVIEW_SOURCE_WIDTH);
        columnRead[tap.Near] = columnRead[tap.Far] = 1;
    }
    int readColumns[PREVIEW_SOURCE_WIDTH], readColumnCount = 0;
    for (int c = 0; c < PREVIEW_SOURCE_WIDTH; ++c)
        if (columnRead[c]) readColumns[readColumnCount++] = c;
    for (int r = 0; r < PREVIEW_SOURCE_HEIGHT; ++r) {
        if (!rowRead[r]) continue;
        for (int k = 0; k < readColumnCount; ++k) {
            const int c = readColumns[k];
            // A back side is seen turned by half a turn.
            const int line = front ? r : PREVIEW_SOURCE_HEIGHT - 1 - r;
            const int dot = front ? c : PREVIEW_SOURCE_WIDTH - 1 - c;
            const size_t at = static_cast<size_t>(line) * SARNET_LINE_BYTES + dot;
            DWORD rgb = YmckToRgb(PlaneByte(planes, PLANE_YELLOW, at), PlaneByte(planes, PLANE_MAGENTA, at),
                                  PlaneByte(planes, PLANE_CYAN, at), PlaneByte(planes, PLANE_RESIN, at));
            BYTE* px = picture + (static_cast<size_t>(r) * PREVIEW_SOURCE_WIDTH + c) * 3;
            px[0] = static_cast<BYTE>(rgb >> 16);
            px[1] = static_cast<BYTE>(rgb >> 8);
            px[2] = static_cast<BYTE>(rgb);
        }
    }
    ResizeBilinear(picture, PREVIEW_SOURCE_WIDTH, PREVIEW_SOURCE_HEIGHT, small, SARNET_PREVIEW_WIDTH,
                   SARNET_PREVIEW_HEIGHT);
    for (int i = 0; i < SARNET_PREVIEW_HEIGHT; ++i) {
        WORD* row = pdev->SarnetPreview + static_cast<size_t>(SARNET_PREVIEW_HEIGHT - 1 - i) * SARNET_PREVIEW_WIDTH;
        const BYTE* in = small + static_cast<size_t>(i) * SARNET_PREVIEW_WIDTH * 3;
        for (int j = 0; j < SARNET_PREVIEW_WIDTH; ++j, in += 3)
            row[j] = static_cast<WORD>((in[0] >> 3) << 11 | (in[1] >> 2) << 5 | (in[2] >> 3));
    }
    HeapFree(heap, 0, picture);
    HeapFree(heap, 0, small);
    return TRUE;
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
