// The start of a page: which card side it prints, the side's settings (colour format, resin rules,
// resin areas, turn), and the buffers the page needs.
#include <cstring>

#include "common/card_area_geometry.h"
#include "plat/kernel.h"
#include "ras/mag_capture.h"
#include "ras/page_buffers.h"
#include "ras/page_side.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"

namespace {

void SetSideSettings(RenderPdev* pdev, bool back) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    pdev->SideFormat = GetSideColourFormat(pdev, back);
    pdev->BlackPrintedWith = back ? ps.BackBlackPrintedWith : ps.FrontBlackPrintedWith;
    pdev->ResinHalftone = back ? ps.BackResinHalftone : ps.FrontResinHalftone;
    pdev->ResinAreaRectCount =
        ResinAreaRectangles(back ? ps.BackResinArea : ps.FrontResinArea,
                            back ? ps.BackResinAreaCount : ps.FrontResinAreaCount,
                            card_area::CardOf(ps.PrinterFamily, ps.ModelNumber).Height, pdev->ResinAreaRects);
}

void SetTurn(RenderPdev* pdev, bool front) {
    const DEVMODEW& dm = pdev->Devmode.Public;
    if (dm.dmFields & DM_ORIENTATION)
        pdev->LandscapeRequested = dm.dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
    pdev->Rotate180 = SideRotate180(pdev->Devmode.Private, dm.dmOrientation, pdev->LandscapeRequested, front);
}

// The side's resin rules and buffers, for the side that the page start chose.
BOOL PrepareSide(RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    pdev->TextToResin = pdev->PolygonsToResin = pdev->MonoBitmapsToResin = 0;
    pdev->PicturesYmcOnly = pdev->ResinRulesActive = 0;
    if (pdev->SideFormat == COLOUR_FORMAT_YMCK) {
        const bool front = pdev->FrontSide != 0;
        pdev->TextToResin = (front ? ps.FrontTextUsesResin : ps.BackTextUsesResin) != 0;
        pdev->PolygonsToResin = (front ? ps.FrontPolygonsUseResin : ps.BackPolygonsUseResin) != 0;
        pdev->MonoBitmapsToResin = (front ? ps.FrontMonoBitmapsUseResin : ps.BackMonoBitmapsUseResin) != 0;
        pdev->PicturesYmcOnly = (front ? ps.FrontPicturesYmcOnly : ps.BackPicturesYmcOnly) != 0;
        pdev->ResinRulesActive = 1;
    }
    pdev->AllocFailed = 0;
    if (!CreateObjectSurfaces(pdev) || !AllocLineBuffers(pdev) || !AllocSidePlanes(pdev, pdev->FrontSide)) {
        pdev->AllocFailed = 2;
        FreeLineBuffers(pdev);
        FreeObjectSurfaces(pdev);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL DrvStartPage(SURFOBJ* surface) {
    RenderPdev* pdev = PdevOfSurface(surface);
    if (!pdev || pdev->Devmode.Public.dmDriverExtra != CARD_DM_PRIVATE_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->Flags & PDEV_FLAG_ABORTED) return FALSE;
    if ((pdev->Flags & PDEV_FLAG_PAGE_OPEN) || pdev->RawDocument) return TRUE;
    if (!surface->pvBits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(surface->pvBits, 0xFF, surface->cjBits);
    pdev->MagCaptureLineY = -1;
    ++pdev->PageCount;

    const PrivateSettings& ps = pdev->Devmode.Private;
    if (ps.PrinterFamily == PRINTER_FAMILY_SARNET) {
        pdev->WorkWidth = SARNET_CARD_DOTS_WIDTH;
        pdev->WorkHeight = SARNET_CARD_DOTS_HEIGHT;
    } else {
        pdev->WorkWidth = CARD_DOTS_HEIGHT;
        pdev->WorkHeight = pdev->PrintableLength;
    }
    // One choice of side serves both what the page is drawn as and what it is written as, so that
    // a two-sided long card's back is rendered with the back's settings as well.
    const SideChoice side = ChooseSide(ps.Duplex, ps.DocumentPageCount, ps.ModelNumber, ps.ImageType,
                                       pdev->PageCount);
    pdev->FrontSide = side.FrontSide;
    pdev->BackFollows = side.BackFollows;
    const bool back = side.FrontSide == 0;
    // Tracks captured on a front page stay for the back page of its card.
    if (!back || !side.SecondSide) InitMagTracks(pdev);
    SetSideSettings(pdev, back);
    // A side of no colour format the printer knows would reach the job without planes: the page
    // fails instead.
    if (pdev->SideFormat < COLOUR_FORMAT_YMC || pdev->SideFormat > COLOUR_FORMAT_K) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    SetTurn(pdev, !back);

    if (!CreateWorkBitmap(pdev)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (!PrepareSide(pdev)) {
        FreeWorkBitmap(pdev);
        return FALSE;
    }
    pdev->Flags |= PDEV_FLAG_PAGE_OPEN;
    return TRUE;
}
