// The side's resin data become dots and, with the colour levels, the side's byte planes; YMCK sides
// then get colour under the edges of their resin, sharpening and packing.
#include <cstring>

#include "ras/pipeline/colour_planes.h"
#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/k_halftone.h"
#include "ras/pipeline/page_planes.h"
#include "ras/pipeline/separation.h"
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

void MarkAllocFailed(RenderPdev* pdev) {
    pdev->AllocFailed = 2;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}

// The side's resin into the resin page plane: the K source's dots, with the K-only pixels that
// the separation left there when black prints in resin.
void MergeResin(RenderPdev* pdev, SURFOBJ* kSource) {
    const int width = pdev->LineWidth < kSource->sizlBitmap.cx ? pdev->LineWidth : kSource->sizlBitmap.cx;
    const BOOL takeKOnly = pdev->BlackPrintedWith == 0;
    for (int y = 0; y < pdev->WorkHeight && y < kSource->sizlBitmap.cy; ++y) {
        BYTE* __restrict resin = PagePlaneLine(pdev, PLANE_RESIN, y);
        const BYTE* __restrict k = SurfaceRow(kSource, y);
        if (takeKOnly)
            for (int x = 0; x < width; ++x) resin[x] = resin[x] ? resin[x] : k[x];
        else
            memcpy(resin, k, static_cast<size_t>(width));
    }
}

void KFromObjectMap(RenderPdev* pdev) {
    SURFOBJ* kSource = pdev->KImage && pdev->KImage->pvScan0 ? pdev->KImage : nullptr;
    if (!kSource) return;
    if (pdev->MonoBitmapK && !DiffuseK(kSource)) MarkAllocFailed(pdev);
    MergeResin(pdev, kSource);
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

void BuildKPlane(RenderPdev* pdev, SURFOBJ* card) {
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
    // The separation left the colour levels in their page planes.
    if (pdev->SideFormat == COLOUR_FORMAT_YMCK && PagePlanesReady(pdev)) KFromObjectMap(pdev);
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
