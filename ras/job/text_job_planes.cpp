// After its header, a side of the text command job lists the sizes of its planes, ends the text
// with 0x1C, and carries each plane with ink followed by 0x1C and its tag; 0x03 ends the frame.
// A side without ink and without magnetic data still sends its own resin plane, so that the
// printer gets a card to feed.
#include <cstdio>

#include "ras/job/command_words.h"
#include "ras/job/sarnet_job.h"
#include "ras/job/text_job.h"
#include "ras/render_api.h"

namespace {

const char kSizeWords[PLANES_PER_SIDE][8] = {"SZB%u", "SZG%u", "SZR%u", "SZK%u"};
const char kTags[PLANES_PER_SIDE][3] = {"B:", "G:", "R:", "K:"};

DWORD OwnResinLength(const PlaneBuffer* planes) {
    return planes[PLANE_RESIN].Data ? planes[PLANE_RESIN].Length : 0;
}

} // namespace

BOOL WritePlane(RenderPdev* pdev, const BYTE* bytes, int type, DWORD length) {
    if (length) WriteFrameBytes(pdev, bytes, length);
    const BYTE end = FRAME_FS;
    WriteFrameBytes(pdev, &end, 1);
    return WriteWord(pdev, kTags[type]);
}

BOOL WritePlaneSizes(RenderPdev* pdev, BOOL front) {
    const PlaneBuffer* planes = SidePlanes(pdev, front);
    const int mask = SidePlaneMask(pdev, front);
    BOOL first = TRUE;
    for (int i = 0; i < PLANES_PER_SIDE; ++i) {
        if (!(mask & (1 << i))) continue;
        if (!first) WriteWord(pdev, ",");
        WriteCommand(pdev, 0, kSizeWords[i], planes[i].Length);
        first = FALSE;
    }
    if (mask == 0 && !AnyTrackCaptured(pdev)) WriteCommand(pdev, 0, "SZK%u", OwnResinLength(planes));
    const BYTE end = FRAME_FS;
    return WriteFrameBytes(pdev, &end, 1);
}

BOOL WriteSidePlanes(RenderPdev* pdev, BOOL front) {
    if (pdev->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET) return WriteSarnetSidePlanes(pdev, front);
    const PlaneBuffer* planes = SidePlanes(pdev, front);
    BOOL written = FALSE;
    for (int i = 0; i < PLANES_PER_SIDE; ++i) {
        if (!planes[i].Data || !planes[i].HasData) continue;
        WritePlane(pdev, planes[i].Data, i, planes[i].Length);
        written = TRUE;
    }
    if (!written && !AnyTrackCaptured(pdev))
        WritePlane(pdev, planes[PLANE_RESIN].Data, PLANE_RESIN, OwnResinLength(planes));
    const BYTE end = FRAME_ETX;
    return WriteFrameBytes(pdev, &end, 1);
}
