#include "ras/page_output.h"

#include "plat/kernel.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"
#include "ras/track_check.h"

namespace {

bool OnlyEncodesOrLaminates(const RenderPdev* pdev) {
    return pdev->Devmode.Private.EncodeOnly || pdev->Devmode.Private.LaminateOnly;
}
bool IsBinaryJob(const RenderPdev* pdev) {
    return pdev->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET;
}

// A side's sizes (text job only) and planes. A binary packet that only encodes announced no
// planes, so none follow its header.
void WriteSideData(RenderPdev* pdev, BOOL front) {
    if (OnlyEncodesOrLaminates(pdev)) return;
    if (IsBinaryJob(pdev)) {
        if (!pdev->SarnetEncodeOnly) WriteSidePlanes(pdev, front);
        return;
    }
    WritePlaneSizes(pdev, front);
    WriteSidePlanes(pdev, front);
}

// The header of a side (of the whole card for the binary job); FALSE, with the reason in the last
// error, when the side cannot be framed (a binary card with nothing to print, encode or laminate
// has no packet at all).
BOOL WriteHeader(RenderPdev* pdev, BOOL front) {
    if (!IsBinaryJob(pdev)) return WriteJobHeader(pdev, front);
    return WriteSarnetJobHeader(pdev, front);
}

// The side's data when its header was written, then its planes go. A side without its header is
// not sent at all: its sizes and planes would reach the printer without a frame. A write that
// failed on the way aborted the record: the side did not reach the job whole.
BOOL FinishSide(RenderPdev* pdev, BOOL front, BOOL framed) {
    if (framed) WriteSideData(pdev, front);
    FreeSidePlanes(pdev, front);
    return framed && !(pdev->Flags & PDEV_FLAG_ABORTED);
}

} // namespace

BOOL WriteCard(RenderPdev* pdev, BOOL front, BOOL bothSides) {
    // Stripe text that cannot be recorded as given, or a card its job cannot carry as set, fails
    // the whole card before any of it is sent.
    if (!CheckCardTracks(pdev, front, bothSides)) {
        const DWORD reason = GetLastError();
        FinishSide(pdev, bothSides || front, FALSE);
        if (bothSides) FinishSide(pdev, FALSE, FALSE);
        SetLastError(reason);
        return FALSE;
    }
    if (!bothSides) return FinishSide(pdev, front, WriteHeader(pdev, front));
    const BOOL frontFramed = FinishSide(pdev, TRUE, WriteHeader(pdev, TRUE));
    // The binary job's one header frames both sides; the text job frames the back on its own.
    const BOOL backFramed = FinishSide(pdev, FALSE, IsBinaryJob(pdev) ? frontFramed : WriteHeader(pdev, FALSE));
    return frontFramed && backFramed;
}
