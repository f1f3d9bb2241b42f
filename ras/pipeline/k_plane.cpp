// The side's resin data become dots and, with the colour levels, the side's byte planes; YMCK sides
// then get colour under the edges of their resin, sharpening and packing.
#include <cstring>

#include "ras/pipeline/colour_planes.h"
#include "ras/pipeline/sharpening.h"
#include "ras/pipeline/sharpening_wide.h"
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
            for (int x = 0; x < width; ++x) {
                // Both read first, so that the compiler works many positions at once.
                const BYTE kOnly = resin[x], source = k[x];
                resin[x] = kOnly ? kOnly : source;
            }
        else
            memcpy(resin, k, static_cast<size_t>(width));
    }
}

void KFromObjectMap(RenderPdev* pdev) {
    SURFOBJ* kSource = pdev->KImage && pdev->KImage->pvScan0 ? pdev->KImage : nullptr;
    if (!kSource) return;
    // The resin extraction's word on where the grey dots are holds for this K image only.
    const RECTL greyArea = pdev->KGreyArea;
    pdev->KGreyArea = {};
    const BOOL known = greyArea.right > greyArea.left;
    if (pdev->MonoBitmapK && !DiffuseK(kSource, known ? &greyArea : nullptr)) MarkAllocFailed(pdev);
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
    // The K surface holds lightness (255 no resin); the second family's dots travel as they are.
    WideSideLines wide;
    const BOOL onWide = PrepareWideKLines(pdev, k, &wide);
    for (int line = 0; line < k->sizlBitmap.cy; ++line)
        if (onWide)
            AppendWideResinLine(pdev, &wide, SurfaceRow(k, line), 255);
        else
            PackKLine(pdev, nullptr, k, line);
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

namespace {

// The side's lines top to bottom: each colour line sharpened from its plane's lines as they stand
// (the planes themselves are left as they are, so the lines above keep their values from before
// sharpening) and packed; with it the resin line for a YMCK side. Where the processor has the
// wide forms, a colour line with the usual kernel or none is sharpened straight to where it goes
// (the head's positions, or the second family's plane), and the resin line laid there too;
// otherwise a colour line is sharpened into its line buffer and packed from there, and the resin
// line packed through the K surface's first line.
void SharpenAndPackLines(RenderPdev* pdev, BOOL withResin) {
    BeginSidePacking(pdev);
    const PrivateSettings& ps = pdev->Devmode.Private;
    const int width = pdev->LineWidth, height = pdev->WorkHeight;
    // Families 1 and 3 print six-bit levels.
    const int limit = ps.PrinterFamily != PRINTER_FAMILY_SARNET ? 64 : 256;
    SharpenKernel kernel;
    const BOOL sharpen = SharpenKernelOf(ps.Sharpness, &kernel);
    WideSideLines wide;
    const BOOL onWide = PrepareWideSideLines(pdev, !sharpen || IsUsualKernel(kernel), sharpen, limit, &wide);
    const BOOL colourWide = onWide && wide.Colour, resinWide = onWide && wide.Resin;
    HANDLE heap = GetProcessHeap();
    BYTE* scratch = sharpen && !colourWide ? static_cast<BYTE*>(HeapAlloc(heap, 0, static_cast<size_t>(width))) : nullptr;
    for (int y = 0; y < height; ++y) {
        if (withResin && resinWide)
            AppendWideResinLine(pdev, &wide, PagePlaneLine(pdev, PLANE_RESIN, y), 0);
        else if (withResin)
            PackKLine(pdev, PagePlaneLine(pdev, PLANE_RESIN, y), pdev->KImage, y);
        const BOOL inner = y > 0 && y < height - 1;
        for (int plane = PLANE_YELLOW; plane <= PLANE_CYAN; ++plane) {
            const BYTE* line = PagePlaneLine(pdev, plane, y);
            const BYTE* above = inner ? line - width : nullptr;
            const BYTE* below = inner ? line + width : nullptr;
            if (colourWide) {
                AppendWideColourLine(pdev, &wide, above, line, below, plane);
                continue;
            }
            BYTE* out = pdev->LineBuffers[plane];
            if (scratch && out) {
                SharpenLine(above, line, below, out, scratch, width, kernel, limit);
                line = out;
            }
            PackColourLine(pdev, line, plane, 1);
        }
    }
    if (scratch) HeapFree(heap, 0, scratch);
    EndSidePacking(pdev);
}

} // namespace

void ColourUnderK(RenderPdev* pdev) {
    if (!PagePlanesReady(pdev)) return;
    const int width = pdev->LineWidth, height = pdev->WorkHeight;
    const int radius = pdev->UnderKRadius > 0 ? pdev->UnderKRadius : UNDER_K_RADIUS;
    BYTE* const colours[] = {pdev->PagePlanes[PLANE_YELLOW], pdev->PagePlanes[PLANE_MAGENTA], pdev->PagePlanes[PLANE_CYAN]};
    // Without a line for the mask, the mask goes in its page plane and the fill follows.
    if (!ColourUnderResin(pdev->PagePlanes[PLANE_RESIN], colours, 3, width, height, radius)) {
        BuildUnderKMask(pdev->PagePlanes[PLANE_RESIN], pdev->PagePlanes[PAGE_PLANE_MASK], width, height, radius);
        FillUnderKPlanes(colours, 3, pdev->PagePlanes[PAGE_PLANE_MASK], width, height);
    }
    SharpenAndPackLines(pdev, TRUE);
}

void PackColourSide(RenderPdev* pdev) {
    if (PagePlanesReady(pdev)) SharpenAndPackLines(pdev, FALSE);
}
