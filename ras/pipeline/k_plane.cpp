// The side's resin data become dots and, with the colour levels, the side's byte planes; YMCK sides
// then get colour under the edges of their resin, sharpening and packing.
#include <cstring>

#include "ras/pipeline/colour_planes.h"
#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/k_halftone.h"
#include "ras/pipeline/separation.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

#define PAGE_PLANE_MASK 4

BOOL PagePlanesReady(const RenderPdev* pdev) {
    if (pdev->LineWidth <= 0 || pdev->WorkHeight <= 0) return FALSE;
    for (int i = 0; i < PAGE_PLANE_COUNT; ++i)
        if (!pdev->PagePlanes[i]) return FALSE;
    return TRUE;
}

BYTE* PagePlaneLine(RenderPdev* pdev, int plane, int y) {
    return pdev->PagePlanes[plane] + static_cast<size_t>(y) * pdev->LineWidth;
}

void MarkAllocFailed(RenderPdev* pdev) {
    pdev->AllocFailed = 2;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}

// Colour levels of the work bitmap (C, M, Y, K per pixel) into the yellow, magenta and cyan page
// planes; with kSource also the resin, into the resin page plane.
void SplitWorkLines(RenderPdev* pdev, SURFOBJ* work, SURFOBJ* kSource) {
    const int width = pdev->LineWidth < work->sizlBitmap.cx ? pdev->LineWidth : work->sizlBitmap.cx;
    const BOOL takeKOnly = kSource && pdev->BlackPrintedWith == 0;
    for (int y = 0; y < pdev->WorkHeight && y < work->sizlBitmap.cy; ++y) {
        const BYTE* pixel = SurfaceRow(work, y);
        BYTE* yellow = PagePlaneLine(pdev, PLANE_YELLOW, y);
        BYTE* magenta = PagePlaneLine(pdev, PLANE_MAGENTA, y);
        BYTE* cyan = PagePlaneLine(pdev, PLANE_CYAN, y);
        BYTE* __restrict k = kSource && y < kSource->sizlBitmap.cy ? SurfaceRow(kSource, y) : nullptr;
        BYTE* __restrict c = cyan;
        BYTE* __restrict m = magenta;
        BYTE* __restrict ye = yellow;
        for (int x = 0; x < width; ++x) {
            c[x] = pixel[4 * x];
            m[x] = pixel[4 * x + 1];
            ye[x] = pixel[4 * x + 2];
        }
        if (!k) continue;
        const int kWidth = width < kSource->sizlBitmap.cx ? width : kSource->sizlBitmap.cx;
        // The K-only pixels of the separation join the resin of the object map.
        if (takeKOnly)
            for (int x = 0; x < kWidth; ++x) k[x] = pixel[4 * x + 3] ? pixel[4 * x + 3] : k[x];
        memcpy(PagePlaneLine(pdev, PLANE_RESIN, y), k, static_cast<size_t>(kWidth));
    }
}

void KFromObjectMap(RenderPdev* pdev, SURFOBJ* work) {
    SURFOBJ* kSource = pdev->KImage && pdev->KImage->pvScan0 ? pdev->KImage : nullptr;
    if (kSource && pdev->MonoBitmapK && !DiffuseK(kSource)) MarkAllocFailed(pdev);
    SplitWorkLines(pdev, work, kSource);
}

void HalftoneK(RenderPdev* pdev, SURFOBJ* card, SURFOBJ* k) {
    const int family = pdev->Devmode.Private.PrinterFamily;
    if (pdev->ResinHalftone == 1) {
        const PageMapping m = PageMappingOf(pdev, card);
        if (family == PRINTER_FAMILY_SARNET)
            OrderedDitherK(m, card, k);
        else
            OrderedDitherKLevels(m, card, k);
    } else if (!DiffuseK(k)) {
        MarkAllocFailed(pdev);
    }
    BeginSidePacking(pdev);
    for (int line = 0; line < k->sizlBitmap.cy; ++line) PackKLine(pdev, nullptr, k, line);
    EndSidePacking(pdev);
}

} // namespace

void BuildKPlane(RenderPdev* pdev, SURFOBJ* card, SURFOBJ* workOrK) {
    // A new page: no head position of an earlier side is used for it.
    EndSidePacking(pdev);
    const PrivateSettings& ps = pdev->Devmode.Private;
    if (ps.EncodeOnly || ps.LaminateOnly) return;
    if (pdev->SideFormat == COLOUR_FORMAT_K) {
        // The K surface of a K-only side is the record's K image, which the separation filled.
        SURFOBJ* k = pdev->KImage;
        if (card && card->pvScan0 && k && k->pvScan0) HalftoneK(pdev, card, k);
        return;
    }
    SURFOBJ* work = workOrK ? workOrK : pdev->WorkSurface;
    if (!work || !work->pvScan0 || !PagePlanesReady(pdev)) return;
    if (pdev->SideFormat == COLOUR_FORMAT_YMCK)
        KFromObjectMap(pdev, work);
    else
        SplitWorkLines(pdev, work, nullptr);
}

void SharpenPlanes(RenderPdev* pdev, int sharpness, BOOL sixBit) {
    // Sharpening is the last step before a side's lines are packed (by the page frame for a YMC
    // side, by ColourUnderK for a YMCK side).
    BeginSidePacking(pdev);
    SharpenKernel kernel;
    if (!SharpenKernelOf(sharpness, &kernel) || !PagePlanesReady(pdev)) return;
    for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
        SharpenPlaneBytes(pdev->PagePlanes[plane], pdev->LineWidth, pdev->WorkHeight, kernel, sixBit ? 64 : 256);
}

void ColourUnderK(RenderPdev* pdev) {
    if (!PagePlanesReady(pdev)) return;
    const int width = pdev->LineWidth, height = pdev->WorkHeight;
    const int radius = pdev->UnderKRadius > 0 ? pdev->UnderKRadius : UNDER_K_RADIUS;
    BuildUnderKMask(pdev->PagePlanes[PLANE_RESIN], pdev->PagePlanes[PAGE_PLANE_MASK], width, height, radius);
    for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
        FillUnderK(pdev->PagePlanes[plane], pdev->PagePlanes[PAGE_PLANE_MASK], width, height);
    const PrivateSettings& ps = pdev->Devmode.Private;
    SharpenPlanes(pdev, ps.Sharpness, ps.PrinterFamily != PRINTER_FAMILY_SARNET);
    for (int y = 0; y < height; ++y) {
        PackKLine(pdev, PagePlaneLine(pdev, PLANE_RESIN, y), pdev->KImage, y);
        for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
            PackColourLine(pdev, PagePlaneLine(pdev, plane, y), plane, 1);
    }
    EndSidePacking(pdev);
}

void PackColourSide(RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    SharpenPlanes(pdev, ps.Sharpness, ps.PrinterFamily != PRINTER_FAMILY_SARNET);
    if (PagePlanesReady(pdev))
        for (int y = 0; y < pdev->WorkHeight; ++y)
            for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane)
                PackColourLine(pdev, PagePlaneLine(pdev, plane, y), plane, 1);
    EndSidePacking(pdev);
}
