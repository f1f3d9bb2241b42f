/*
 * Creates and releases the buffers that one page of rendering needs. These are engine surfaces
 * (object map, rotated map, resin image, a one-bit line surface and the 32-bit work bitmap), heap
 * line buffers with one block for all page planes, and global plane buffers for each card side.
 * The side's colour format decides which exist: resin formats get the maps and the packed resin
 * line, and colour formats get the colour lines and page planes. Each allocator frees what it made
 * when a later step fails. Each release nulls its pointers, so repeating a release does nothing.
 */
#include "ras/page_buffers.h"

#include <cstring>

#include "plat/kernel.h"
#include "ras/card_geometry.h"
#include "ras/render_internal.h"

namespace {

// YMCK and K carry resin, and YMC and YMCK carry colour, so a YMCK side gets both sets of buffers.
bool PrintsResin(SHORT format) { return format == COLOUR_FORMAT_YMCK || format == COLOUR_FORMAT_K; }
bool PrintsColour(SHORT format) { return format == COLOUR_FORMAT_YMC || format == COLOUR_FORMAT_YMCK; }

// An engine bitmap associated with the device and locked for the library's own access.
BOOL MakeSurface(RenderPdev* pdev, LONG width, LONG height, ULONG format, HSURF* handle,
                 SURFOBJ** locked) {
    *handle = EngCreateBitmap(SIZEL{width, height}, 0, format, BMF_TOPDOWN, nullptr);
    if (!*handle) return FALSE;
    EngAssociateSurface(*handle, pdev->EngineDevice, 0);
    *locked = EngLockSurface(*handle);
    // If the lock fails, the new bitmap is deleted and the handle nulled, so the caller never
    // holds a surface it cannot reach.
    if (!*locked) {
        EngDeleteSurface(*handle);
        *handle = nullptr;
        return FALSE;
    }
    return TRUE;
}

// Unlocks before deleting. Either pointer may already be null, and both come back null.
void DropSurface(HSURF* handle, SURFOBJ** locked) {
    if (*locked) EngUnlockSurface(*locked);
    if (*handle) EngDeleteSurface(*handle);
    *locked = nullptr;
    *handle = nullptr;
}

// Sets whole scan lines using the absolute stride, so padding bytes are covered and a negative
// lDelta also works. For example, a 10-pixel 8-bit row with a 12-byte stride gets 12 bytes set.
void FillSurface(SURFOBJ* so, BYTE value) {
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
        std::memset(static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta, value,
                    static_cast<size_t>(so->lDelta < 0 ? -so->lDelta : so->lDelta));
}

// Zeroed blocks from the device's own heap.
BYTE* HeapBlock(RenderPdev* pdev, SIZE_T bytes) {
    return static_cast<BYTE*>(HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, bytes));
}
void HeapRelease(RenderPdev* pdev, BYTE** block) {
    if (*block) HeapFree(pdev->Heap, 0, *block);
    *block = nullptr;
}

} // namespace

// Family 1 and the binary-job family have their own widths; every other family uses the family-3
// width.
DWORD ColourLineBytes(SHORT family) {
    switch (family) {
    case PRINTER_FAMILY_OLDER: return FAMILY1_COLOUR_LINE_BYTES;
    case PRINTER_FAMILY_SARNET: return SARNET_LINE_BYTES;
    default: return FAMILY3_COLOUR_LINE_BYTES;
    }
}

DWORD ResinLineBytes(SHORT family) {
    switch (family) {
    case PRINTER_FAMILY_OLDER: return FAMILY1_RESIN_LINE_BYTES;
    case PRINTER_FAMILY_SARNET: return SARNET_LINE_BYTES;
    default: return FAMILY3_RESIN_LINE_BYTES;
    }
}

DWORD ResinPlaneLineBytes(const RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    // A K-only side on models 1, 22 or 41 gives its resin plane the family's colour line width;
    // every other case uses the resin width.
    const bool wideResin = ps.ModelNumber == 1 || ps.ModelNumber == 22 || ps.ModelNumber == 41;
    if (pdev->SideFormat == COLOUR_FORMAT_K && wideResin) return ColourLineBytes(ps.PrinterFamily);
    return ResinLineBytes(ps.PrinterFamily);
}

BOOL CreateObjectSurfaces(RenderPdev* pdev) {
    const LONG width = pdev->WorkWidth, height = pdev->WorkHeight;
    if (PrintsResin(pdev->SideFormat)) {
        // The object map is drawn in the card surface's coordinates, so it has the page's
        // orientation and size (for families 1 and 3 the work size, turned for landscape).
        LONG mapWidth = 0, mapHeight = 0;
        CardSurfaceSize(pdev->Devmode.Private.PrinterFamily, pdev->PrintableLength,
                        pdev->PrintableWidth, pdev->Devmode.Public.dmOrientation, &mapWidth,
                        &mapHeight);
        // The first surface that fails frees all those made so far; freeing skips surfaces that
        // were never made.
        if (!MakeSurface(pdev, mapWidth, mapHeight, BMF_8BPP, &pdev->ObjectMapBitmap, &pdev->ObjectMap) ||
            !MakeSurface(pdev, width, height, BMF_8BPP, &pdev->RotatedMapBitmap, &pdev->RotatedMap) ||
            !MakeSurface(pdev, width, height, BMF_8BPP, &pdev->KImageBitmap, &pdev->KImage)) {
            FreeObjectSurfaces(pdev);
            return FALSE;
        }
        FillSurface(pdev->ObjectMap, 0);
        FillSurface(pdev->RotatedMap, 0);
        // The maps start at 0, with no kind bit set, and every byte of the K image starts at 255.
        FillSurface(pdev->KImage, 255);
    }
    // The one-bit line surface is made for every format, including sides without resin.
    if (!MakeSurface(pdev, width, height, BMF_1BPP, &pdev->KLineBitsBitmap, &pdev->KLineBits)) {
        FreeObjectSurfaces(pdev);
        return FALSE;
    }
    FillSurface(pdev->KLineBits, 0);
    return TRUE;
}

void FreeObjectSurfaces(RenderPdev* pdev) {
    // The pipeline may have swapped the maps; each surface goes once.
    if (pdev->RotatedMapBitmap == pdev->ObjectMapBitmap) {
        pdev->RotatedMapBitmap = nullptr;
        pdev->RotatedMap = nullptr;
    }
    DropSurface(&pdev->ObjectMapBitmap, &pdev->ObjectMap);
    DropSurface(&pdev->RotatedMapBitmap, &pdev->RotatedMap);
    DropSurface(&pdev->KImageBitmap, &pdev->KImage);
    DropSurface(&pdev->KLineBitsBitmap, &pdev->KLineBits);
}

BOOL AllocLineBuffers(RenderPdev* pdev) {
    // Returns at once if any buffer already exists, so a second call keeps the first allocation
    // without checking the format again.
    if (pdev->LineBuffers[0] || pdev->PackedKLine || pdev->PagePlanes[0]) return TRUE;
    const SHORT family = pdev->Devmode.Private.PrinterFamily;
    pdev->LineWidth = pdev->WorkWidth;
    pdev->PackedLineBytes = ColourLineBytes(family);
    pdev->PackedKLineBytes = ResinLineBytes(family);
    const SIZE_T width = static_cast<SIZE_T>(pdev->LineWidth);
    bool ok = true;
    if (PrintsColour(pdev->SideFormat)) {
        for (int i = 0; i < 3 && ok; ++i) {
            // Each of the three colour channels gets an unpacked line of LineWidth bytes and a
            // packed line of the family's colour width.
            ok = (pdev->LineBuffers[i] = HeapBlock(pdev, width)) != nullptr &&
                 (pdev->PackedLines[i] = HeapBlock(pdev, pdev->PackedLineBytes)) != nullptr;
        }
        if (ok) {
            // One block holds every plane, each WorkHeight times LineWidth bytes. For example,
            // 1000 lines of 640 bytes put the planes at offsets 0, 640000, 1280000 and so on.
            const SIZE_T planeBytes = static_cast<SIZE_T>(pdev->WorkHeight) * width;
            BYTE* block = HeapBlock(pdev, PAGE_PLANE_COUNT * planeBytes);
            ok = block != nullptr;
            for (int i = 0; ok && i < PAGE_PLANE_COUNT; ++i) pdev->PagePlanes[i] = block + i * planeBytes;
        }
    }
    if (ok && PrintsResin(pdev->SideFormat))
        ok = (pdev->PackedKLine = HeapBlock(pdev, pdev->PackedKLineBytes)) != nullptr;
    // A partial allocation is undone in full, so the next call does not return early on leftovers.
    if (!ok) FreeLineBuffers(pdev);
    return ok ? TRUE : FALSE;
}

void FreeLineBuffers(RenderPdev* pdev) {
    for (int i = 0; i < 3; ++i) {
        HeapRelease(pdev, &pdev->LineBuffers[i]);
        HeapRelease(pdev, &pdev->PackedLines[i]);
    }
    HeapRelease(pdev, &pdev->PackedKLine);
    // The five page planes are one block that starts with the first.
    HeapRelease(pdev, &pdev->PagePlanes[0]);
    // Only the first plane pointer owns memory; the others are only cleared.
    for (int i = 1; i < PAGE_PLANE_COUNT; ++i) pdev->PagePlanes[i] = nullptr;
}

BOOL AllocSidePlanes(RenderPdev* pdev, BOOL front) {
    const int first = front ? FRONT_PLANES : BACK_PLANES;
    // Frees this side's earlier planes first, so the function can run again for each page.
    FreeSidePlanes(pdev, front);
    const SIZE_T lines = static_cast<SIZE_T>(pdev->WorkHeight);
    const SHORT family = pdev->Devmode.Private.PrinterFamily;
    // Every plane record from yellow to resin gets its Type set; planes the format does not print
    // keep null data.
    for (int plane = PLANE_YELLOW; plane <= PLANE_RESIN; ++plane) {
        const bool wanted = plane == PLANE_RESIN ? PrintsResin(pdev->SideFormat) : PrintsColour(pdev->SideFormat);
        PlaneBuffer& b = pdev->Planes[first + plane];
        b.Type = static_cast<DWORD>(plane);
        if (!wanted) continue;
        const SIZE_T lineBytes = plane == PLANE_RESIN ? ResinPlaneLineBytes(pdev) : ColourLineBytes(family);
        // GPTR gives fixed, zeroed memory: the side's line count times the plane's line width.
        b.Data = static_cast<BYTE*>(GlobalAlloc(GPTR, lines * lineBytes));
        if (!b.Data) {
            FreeSidePlanes(pdev, front);
            return FALSE;
        }
    }
    return TRUE;
}

void FreeSidePlanes(RenderPdev* pdev, BOOL front) {
    const int first = front ? FRONT_PLANES : BACK_PLANES;
    for (int plane = 0; plane < PLANES_PER_SIDE; ++plane) {
        PlaneBuffer& b = pdev->Planes[first + plane];
        if (b.Data) GlobalFree(b.Data);
        // Clears the whole record, Type included.
        std::memset(&b, 0, sizeof(b));
    }
}

BOOL CreateWorkBitmap(RenderPdev* pdev) {
    if (!MakeSurface(pdev, pdev->WorkWidth, pdev->WorkHeight, BMF_32BPP, &pdev->WorkBitmap,
                     &pdev->WorkSurface))
        return FALSE;
    return TRUE;
}

void FreeWorkBitmap(RenderPdev* pdev) { DropSurface(&pdev->WorkBitmap, &pdev->WorkSurface); }

// Releases the line buffers, object surfaces and work bitmap; the side planes are freed by
// FreeSidePlanes, not here.
void ReleasePageResources(RenderPdev* pdev) {
    FreeLineBuffers(pdev);
    FreeObjectSurfaces(pdev);
    FreeWorkBitmap(pdev);
}
