#include "ras/page_output.h"

#include "ras/render_api.h"
#include "ras/render_internal.h"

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

} // namespace

void WriteCard(RenderPdev* pdev, BOOL front, BOOL bothSides) {
    if (!bothSides) {
        if (IsBinaryJob(pdev))
            WriteSarnetJobHeader(pdev, front);
        else
            WriteJobHeader(pdev, front);
        WriteSideData(pdev, front);
        FreeSidePlanes(pdev, front);
        return;
    }
    if (IsBinaryJob(pdev))
        WriteSarnetJobHeader(pdev, TRUE);
    else
        WriteJobHeader(pdev, TRUE);
    WriteSideData(pdev, TRUE);
    FreeSidePlanes(pdev, TRUE);
    if (!IsBinaryJob(pdev)) WriteJobHeader(pdev, FALSE);
    WriteSideData(pdev, FALSE);
    FreeSidePlanes(pdev, FALSE);
}
