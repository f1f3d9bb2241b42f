// The graphics system's document events: the events this library asks for, and the per-card job
// split that they drive.
#include <cstddef>

#include "plat/gdi.h"
#include "src/card_split.h"

namespace {

// Device-context creation, page end, document end and abandonment; the creation events come
// first so that the record of the context is kept before anything else happens. The split ends
// after the rendering library's own document end, which writes a front still waiting for its
// back into the last card's file.
const DWORD kWantedEvents[] = {
    DOCUMENTEVENT_CREATEDCPRE,
    DOCUMENTEVENT_ENDPAGE,
    DOCUMENTEVENT_ENDDOCPOST,
    DOCUMENTEVENT_CREATEDCPOST,
    DOCUMENTEVENT_ABORTDOC,
};
const UINT kWantedCount = sizeof(kWantedEvents) / sizeof(kWantedEvents[0]);

// Lists the wanted events when the record has room for all of them. Without that room the
// answer is "not handled", so that the caller sends every event rather than a partial list.
int AnswerFilter(ULONG sizeOut, PVOID out) {
    auto* filter = static_cast<DOCEVENT_FILTER*>(out);
    const size_t header = offsetof(DOCEVENT_FILTER, aDocEventCall);
    if (!filter || sizeOut < header) return DOCUMENTEVENT_UNSUPPORTED;
    filter->cElementsNeeded = kWantedCount;
    filter->cElementsReturned = 0;
    if (filter->cElementsAllocated < kWantedCount ||
        sizeOut < header + kWantedCount * sizeof(DWORD))
        return DOCUMENTEVENT_UNSUPPORTED;
    for (UINT i = 0; i < kWantedCount; ++i) filter->aDocEventCall[i] = kWantedEvents[i];
    filter->cElementsReturned = kWantedCount;
    return DOCUMENTEVENT_SUCCESS;
}

} // namespace

DRVEXPORT int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG sizeIn, PVOID in,
                               ULONG sizeOut, PVOID out) {
    switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
        if (in && sizeIn >= sizeof(DOCEVENT_CREATEDCPRE)) {
            const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
            KeepDcSettings(printer, pre->pszDevice, pre->pdm);
        }
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_CREATEDCPOST: ResetCardSplit(dc); return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDPAGE: return SplitAtEndOfPage(printer, dc);
    case DOCUMENTEVENT_ENDDOCPOST: FinishCardSplit(dc); return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ABORTDOC: CancelCardSplit(dc); return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_QUERYFILTER: return AnswerFilter(sizeOut, out);
    default: return DOCUMENTEVENT_UNSUPPORTED;
    }
}
