// The end of a document: a page left open (the document was aborted in it) is dropped, a last
// front still waiting for a back that never came goes out as a one-sided card, whatever is still
// buffered is written, and the outside colour table is loaded afresh by the next document.
#include "plat/kernel.h"
#include "ras/card_files.h"
#include "ras/page_output.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"

BOOL DrvEndDoc(SURFOBJ* surface, FLONG) {
    RenderPdev* pdev = PdevOfSurface(surface);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pdev->Flags &= ~(PDEV_FLAG_DOC_OPEN | PDEV_FLAG_CARRIED_OVER);
    // A page still open was given up with its document (an abort in the middle of it): its
    // buffers and the card it belonged to go with it, so that the next document starts clean.
    if (pdev->Flags & PDEV_FLAG_PAGE_OPEN) {
        ReleasePageResources(pdev);
        FreeSidePlanes(pdev, TRUE);
        FreeSidePlanes(pdev, FALSE);
        pdev->BackFollows = 0;
        pdev->Flags &= ~PDEV_FLAG_PAGE_OPEN;
    }
    BOOL sent = TRUE;
    if (pdev->BackFollows && pdev->Devmode.Private.DocumentPageCount == 0 && pdev->PageCount % 2 == 1) {
        pdev->BackFollows = 0;
        sent = WriteCard(pdev, TRUE, FALSE);
    }
    const DWORD reason = GetLastError();
    // Raw data sent without a page is still in the buffer: the document's end writes it out.
    FlushJobBuffer(pdev);
    ForgetExternalColourTable();
    // A last front that could not be sent fails the document's end, and its card.
    if (!sent) {
        SetLastError(reason);
        ReportFailedCard(pdev);
    }
    return sent;
}
