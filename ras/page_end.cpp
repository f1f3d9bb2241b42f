// The end of a page: the halftone gamma pass over the card surface, resin extraction, separation
// and the resin plane, then the side's output in the order of the job stream (a front whose back
// follows waits for it), and the page's buffers go.
#include "plat/kernel.h"
#include "ras/card_files.h"
#include "ras/mag_capture.h"
#include "ras/page_buffers.h"
#include "ras/page_output.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"

namespace {

// The colour adjustment of the gamma pass: the settings' own, changed for families 1 and 3 by
// the colour correction.
COLORADJUSTMENT GammaPassAdjustment(const RenderPdev* pdev) {
    COLORADJUSTMENT ca = pdev->HalftoneState->Adjustment;
    const PrivateSettings& ps = pdev->Devmode.Private;
    if (ps.PrinterFamily == PRINTER_FAMILY_SARNET) return ca;
    WORD* gammas[] = {&ca.caRedGamma, &ca.caGreenGamma, &ca.caBlueGamma};
    if (ps.ColourCorrection == 1) {
        for (WORD* g : gammas)
            if (*g < 60159) *g = static_cast<WORD>(*g + 5376);
    } else if (ps.ColourCorrection == 2) {
        ca.caIlluminantIndex = 4;
        if (ca.caReferenceBlack <= 0xFE00) ca.caReferenceBlack = static_cast<WORD>(ca.caReferenceBlack + 512);
        for (WORD* g : gammas)
            if (*g < 60535) *g = static_cast<WORD>(*g + 5000);
    }
    return ca;
}

void HalftoneGammaPass(RenderPdev* pdev, SURFOBJ* card) {
    if (!pdev->HalftoneState) return;
    COLORADJUSTMENT ca = GammaPassAdjustment(pdev);
    RECTL whole = {0, 0, card->sizlBitmap.cx, card->sizlBitmap.cy};
    POINTL origin = {0, 0};
    CLIPOBJ* clip = EngCreateClip();
    if (clip) {
        clip->iDComplexity = DC_RECT;
        clip->rclBounds = whole;
    }
    EngStretchBlt(card, card, nullptr, clip, nullptr, &ca, &origin, &whole, &whole, nullptr, HALFTONE);
    if (clip) EngDeleteClip(clip);
}

// FALSE, with the reason in the last error, when a side of the card could not be sent.
BOOL EmitSide(RenderPdev* pdev) {
    BOOL sent = TRUE;
    if (pdev->Devmode.Public.dmDriverExtra == CARD_DM_PRIVATE_SIZE) {
        if (pdev->SideFormat == COLOUR_FORMAT_YMCK) {
            pdev->UnderKRadius = 25;
            ColourUnderK(pdev);
        } else if (pdev->SideFormat == COLOUR_FORMAT_YMC) {
            PackColourSide(pdev);
        }
        if (!pdev->BackFollows)
            sent = WriteCard(pdev, pdev->FrontSide, FALSE);
        else if (!pdev->FrontSide)
            sent = WriteCard(pdev, TRUE, TRUE);
        // A front whose back follows keeps its planes until the back page.
    }
    FreeLineBuffers(pdev);
    FreeObjectSurfaces(pdev);
    return sent;
}

} // namespace

BOOL DrvSendPage(SURFOBJ* surface) {
    RenderPdev* pdev = PdevOfSurface(surface);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->RawDocument || !pdev->WorkBitmap) {
        FlushJobBuffer(pdev);
        return TRUE;
    }
    // Text still being collected when its page ends is closed with its page.
    CloseOpenCapture(pdev);
    HalftoneGammaPass(pdev, surface);
    ExtractResin(pdev, surface);
    if (!SeparateColours(pdev, surface)) {
        // The side cannot be printed as drawn (its colour table is missing): the page fails and
        // neither it nor a front waiting for it reaches the job.
        const DWORD error = GetLastError();
        FreeSidePlanes(pdev, TRUE);
        FreeSidePlanes(pdev, FALSE);
        FreeLineBuffers(pdev);
        FreeObjectSurfaces(pdev);
        pdev->Flags &= ~PDEV_FLAG_PAGE_OPEN;
        FreeWorkBitmap(pdev);
        SetLastError(error);
        ReportFailedCard(pdev);
        return FALSE;
    }
    BuildKPlane(pdev, surface);
    const BOOL sent = EmitSide(pdev);
    const DWORD reason = GetLastError();
    FlushJobBuffer(pdev);
    pdev->Flags &= ~PDEV_FLAG_PAGE_OPEN;
    FreeWorkBitmap(pdev);
    // A card side that could not be sent fails its page, and its card.
    if (!sent) {
        SetLastError(reason);
        ReportFailedCard(pdev);
    }
    return sent;
}
