// The end of a document: a last front still waiting for a back that never came goes out as a
// one-sided card, whatever is still buffered is written, and the outside colour table is loaded
// afresh by the next document.
#include "plat/kernel.h"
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
    if (pdev->BackFollows && pdev->Devmode.Private.DocumentPageCount == 0 && pdev->PageCount % 2 == 1) {
        pdev->BackFollows = 0;
        WriteCard(pdev, TRUE, FALSE);
    }
    // Raw data sent without a page is still in the buffer: the document's end writes it out.
    FlushJobBuffer(pdev);
    ForgetExternalColourTable();
    return TRUE;
}
