// Finished work lines become printhead lines and are appended to the current side's planes, top
// line first. Lines without ink are appended as zero bytes, so that every plane keeps one line per
// work line; a plane is only marked as carrying ink when some line had ink.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ras/pipeline/byte_runs.h"
#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/head_packing_wide.h"
#include "ras/pipeline/page_mapping.h"
#include "ras/pipeline/sharpening_wide.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

const BYTE kZeroLine[SARNET_LINE_BYTES] = {};

HeadPlacement PlacementOf(RenderPdev* pdev, int lineDots) {
    HeadPlacement p = HeadPlacementFor(PrintheadPositionForLine(pdev), pdev->Devmode.Public.dmPaperSize == 258);
    p.Dots = std::min(p.Dots, lineDots);
    return p;
}

// Bit 0x80 >> (x mod 8) of byte x / 8 set where dot x is not 255 (resin), for count dots.
void ResinBits(const BYTE* dots, int count, BYTE* bits) {
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        // Reversed, the byte mask holds the second eight dots in its low byte, the first dot of
        // each eight on top.
        const unsigned white = ByteIs16(Reverse16(Load16(dots + x)), 255);
        const unsigned resin = ~white & 0xFFFFu;
        bits[x / 8] = static_cast<BYTE>(resin >> 8);
        bits[x / 8 + 1] = static_cast<BYTE>(resin);
    }
    memset(bits + x / 8, 0, static_cast<size_t>(count - x + 7) / 8);
    for (; x < count; ++x)
        if (dots[x] != 255) bits[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
}

// Plane index 0..3 of the current side.
PlaneBuffer* SidePlane(RenderPdev* pdev, int plane) {
    return &pdev->Planes[(pdev->FrontSide ? FRONT_PLANES : BACK_PLANES) + plane];
}

// The room for the plane's next line of length bytes, taken (the line counts as appended, and the
// plane as carrying ink when hasInk): null when there is no plane or the line would pass the
// WorkHeight lines the plane was sized for. The caller fills the room.
BYTE* TakePlaneLine(RenderPdev* pdev, DWORD length, int plane, BOOL hasInk) {
    if (plane < 0 || plane >= PLANES_PER_SIDE) return nullptr;
    PlaneBuffer& buffer = *SidePlane(pdev, plane);
    if (!buffer.Data) return nullptr;
    DWORD capacity = SidePlaneCapacity(pdev, plane);
    // The block's size is asked once: the heap's look-up costs more than copying a line.
    if (!buffer.BlockSize) buffer.BlockSize = GlobalSize(buffer.Data);
    if (buffer.BlockSize && buffer.BlockSize < capacity) capacity = static_cast<DWORD>(buffer.BlockSize);
    if (length > capacity || buffer.Length > capacity - length) return nullptr;
    BYTE* room = buffer.Data + buffer.Length;
    buffer.Length += length;
    if (hasInk) buffer.HasData = 1;
    return room;
}

void AppendZeroLine(RenderPdev* pdev, DWORD length, int plane) {
    AppendPlaneLine(pdev, kZeroLine, std::min<DWORD>(length, sizeof kZeroLine), plane, FALSE);
}

// The room of a colour line of families 1 and 3 in its plane, packed: null when the line has no
// ink (a line of zero bytes is appended for it) or no room.
BYTE* PackedColourRoom(RenderPdev* pdev, int plane, BOOL ink) {
    const DWORD lineBytes = PackedColourLineBytes(pdev->Devmode.Private.PrinterFamily);
    if (!ink) {
        AppendZeroLine(pdev, lineBytes, plane);
        return nullptr;
    }
    if (!pdev->PackedLines[plane] || pdev->PackedLineBytes < lineBytes) return nullptr;
    BYTE* room = TakePlaneLine(pdev, lineBytes, plane, TRUE);
    // The packing writes each bit plane's eight bytes at a time, and every cache line of the room
    // is first read in for writing: the room of the plane's line after next is asked for now, so
    // that those reads overlap with the work of the lines before it. A prefetch past the plane's
    // block touches nothing.
    if (room)
        for (DWORD at = 0; at < lineBytes; at += 64) __builtin_prefetch(room + 2 * lineBytes + at, 1);
    return room;
}

// The steps of the side's lines of width dots: placed on the head for families 1 and 3, the
// plane's own line for the second family (whose lines without ink are as long).
BOOL PrepareSideSteps(RenderPdev* pdev, int width, WideSideLines* lines) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    if (family == PRINTER_FAMILY_SARNET)
        return width == SARNET_LINE_BYTES && PrepareWideLineSteps(0, width, width, width, &lines->Steps);
    const HeadPlacement placement = PlacementOf(pdev, width);
    if (!PrepareWideLineSteps(FirstHeadPosition(family, placement.Start), width, placement.Dots, HEAD_POSITIONS,
                              &lines->Steps))
        return FALSE;
    ClearWideHeadLine(&lines->Head);
    return TRUE;
}

// Resin lines of width dots may take the wide form as PackKLine would pack them: through a K
// surface as wide, and for families 1 and 3 a bit line at least as wide and the packed line.
BOOL ResinLinesFit(const RenderPdev* pdev, const SURFOBJ* k, int width) {
    if (!k || !k->pvScan0 || k->sizlBitmap.cx != width) return FALSE;
    const int family = pdev->Devmode.Private.PrinterFamily;
    if (family == PRINTER_FAMILY_SARNET) return TRUE;
    const SURFOBJ* bits = pdev->KLineBits;
    return bits && bits->pvScan0 && bits->sizlBitmap.cx >= width && pdev->PackedKLine &&
           pdev->PackedKLineBytes >= static_cast<DWORD>(HeadBitPlaneBytes(family));
}

} // namespace

void AppendPlaneLine(RenderPdev* pdev, const BYTE* bytes, DWORD length, int plane, BOOL hasInk) {
    if (BYTE* room = TakePlaneLine(pdev, length, plane, hasInk)) memcpy(room, bytes, length);
}

void PackColourLine(RenderPdev* pdev, const BYTE* source, int plane, int stride) {
    if (plane < PLANE_YELLOW || plane > PLANE_CYAN || !source || stride < 1) return;
    const int family = pdev->Devmode.Private.PrinterFamily;
    BYTE* line = pdev->LineBuffers[plane];
    const int width = pdev->LineWidth;
    if (!line || width <= 0) return;
    // A page plane's line is packed where it stands; the work bitmap's dots are gathered first.
    const BYTE* levels = source;
    if (stride > 1) {
        for (int x = 0; x < width; ++x) line[x] = source[static_cast<size_t>(x) * stride];
        levels = line;
    }
    const BOOL ink = AnyByteSet(levels, width);
    if (ink && family == PRINTER_FAMILY_SARNET) {
        AppendPlaneLine(pdev, levels, static_cast<DWORD>(width), plane, TRUE);
        return;
    }
    if (BYTE* room = PackedColourRoom(pdev, plane, ink)) PackHeadColour(family, PlacementOf(pdev, width), levels, room);
}

BOOL PrepareWideSideLines(RenderPdev* pdev, BOOL colour, BOOL sharpen, int limit, WideSideLines* lines) {
    const int width = pdev->LineWidth;
    if (width <= 0) return FALSE;
    for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
        if (!pdev->LineBuffers[plane]) return FALSE;
    lines->Colour = colour;
    lines->Sharpen = sharpen;
    lines->Limit = limit;
    lines->Resin = ResinLinesFit(pdev, pdev->KImage, width);
    return PrepareSideSteps(pdev, width, lines);
}

BOOL PrepareWideKLines(RenderPdev* pdev, const SURFOBJ* k, WideSideLines* lines) {
    if (!k || !ResinLinesFit(pdev, k, k->sizlBitmap.cx)) return FALSE;
    lines->Colour = FALSE;
    lines->Resin = TRUE;
    return PrepareSideSteps(pdev, k->sizlBitmap.cx, lines);
}

void AppendWideColourLine(RenderPdev* pdev, WideSideLines* lines, const BYTE* above, const BYTE* line,
                          const BYTE* below, int plane) {
    if (plane < PLANE_YELLOW || plane > PLANE_CYAN) return;
    const int family = pdev->Devmode.Private.PrinterFamily;
    if (family == PRINTER_FAMILY_SARNET) {
        // Sharpened straight into the plane: a line without ink is all zero bytes, as the zero
        // line appended for it would be.
        BYTE* room = TakePlaneLine(pdev, static_cast<DWORD>(pdev->LineWidth), plane, FALSE);
        if (room && WideSharpenLine(lines->Steps, above, line, below, lines->Sharpen, lines->Limit, room))
            SidePlane(pdev, plane)->HasData = 1;
        return;
    }
    BYTE* positions = lines->Head.Positions();
    const BOOL ink = WideSharpenLine(lines->Steps, above, line, below, lines->Sharpen, lines->Limit, positions);
    if (BYTE* room = PackedColourRoom(pdev, plane, ink)) WidePackHeadLine(family, positions, room);
}

void AppendWideResinLine(RenderPdev* pdev, WideSideLines* lines, const BYTE* resin, BYTE none) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    if (family == PRINTER_FAMILY_SARNET) {
        // The line as it is, straight into the plane (a line without resin is all zero bytes).
        BYTE* room = TakePlaneLine(pdev, SARNET_LINE_BYTES, PLANE_RESIN, FALSE);
        if (room && WideSharpenLine(lines->Steps, nullptr, resin, nullptr, FALSE, 256, room))
            SidePlane(pdev, PLANE_RESIN)->HasData = 1;
        return;
    }
    const DWORD lineBytes = static_cast<DWORD>(HeadBitPlaneBytes(family));
    BYTE* positions = lines->Head.Positions();
    if (!WideResinLine(lines->Steps, resin, none, positions)) {
        AppendZeroLine(pdev, lineBytes, PLANE_RESIN);
        return;
    }
    if (BYTE* room = TakePlaneLine(pdev, lineBytes, PLANE_RESIN, TRUE)) WidePackHeadResinLine(family, positions, room);
}

void PackKLine(RenderPdev* pdev, const BYTE* source, SURFOBJ* kSurface, int line) {
    if (!kSurface || !kSurface->pvScan0) return;
    const int family = pdev->Devmode.Private.PrinterFamily;
    const int width = kSurface->sizlBitmap.cx;
    BYTE* dots;
    if (source) {
        // The first line of the K surface is free by now and holds the line to pack; families 1
        // and 3 take lightness there (255 no resin).
        dots = SurfaceRow(kSurface, 0);
        const int count = std::min<int>(width, pdev->LineWidth);
        for (int x = 0; x < count; ++x)
            dots[x] = family == PRINTER_FAMILY_SARNET ? source[x] : static_cast<BYTE>(255 - source[x]);
    } else {
        if (line < 0 || line >= kSurface->sizlBitmap.cy) return;
        dots = SurfaceRow(kSurface, line);
    }

    if (family == PRINTER_FAMILY_SARNET) {
        const DWORD count = std::min<DWORD>(static_cast<DWORD>(width), SARNET_LINE_BYTES);
        const BOOL ink = AnyByteSet(dots, static_cast<int>(count));
        if (ink && count == SARNET_LINE_BYTES)
            AppendPlaneLine(pdev, dots, SARNET_LINE_BYTES, PLANE_RESIN, TRUE);
        else
            AppendZeroLine(pdev, SARNET_LINE_BYTES, PLANE_RESIN);
        return;
    }

    const DWORD lineBytes = static_cast<DWORD>(HeadBitPlaneBytes(family));
    const BOOL ink = AnyByteSet(dots, width, 255);
    if (!ink || !pdev->KLineBits || !pdev->PackedKLine || pdev->PackedKLineBytes < lineBytes) {
        AppendZeroLine(pdev, lineBytes, PLANE_RESIN);
        return;
    }
    BYTE* bits = SurfaceRow(pdev->KLineBits, 0);
    const int bitWidth = std::min<int>(width, pdev->KLineBits->sizlBitmap.cx);
    ResinBits(dots, bitWidth, bits);
    const HeadPlacement placement = PlacementOf(pdev, bitWidth);
    if (BYTE* room = TakePlaneLine(pdev, lineBytes, PLANE_RESIN, TRUE)) PackHeadResin(family, placement, bits, room);
}
