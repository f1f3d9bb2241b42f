// A fake user-interface library for the engine tests: its DrvDocumentEvent logs each event to the
// debug sink ("TD Event n"), asks for every event but the escape event, and at the end of each
// page sends the page's context the test driver's escape 0x1234, as a card-splitting library
// does.
#include <cstdio>

#include "plat/gdi.h"
#include "plat/kernel.h"

DRVEXPORT int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG sizeIn, PVOID in,
                               ULONG sizeOut, PVOID out) {
    char line[64];
    std::snprintf(line, sizeof line, "TD Event %d", event);
    OutputDebugStringA(line);
    switch (event) {
    case DOCUMENTEVENT_QUERYFILTER: {
        auto* f = static_cast<DOCEVENT_FILTER*>(out);
        static const DWORD kWanted[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
        if (!f || f->cElementsAllocated < sizeof(kWanted) / sizeof(kWanted[0])) return DOCUMENTEVENT_FAILURE;
        DWORD* calls = f->aDocEventCall;
        for (DWORD i = 0; i < sizeof(kWanted) / sizeof(kWanted[0]); ++i) calls[i] = kWanted[i];
        f->cElementsReturned = sizeof(kWanted) / sizeof(kWanted[0]);
        return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_ENDPAGE: {
        char answer[2] = {};
        ExtEscape(dc, 0x1234, 0, nullptr, sizeof(answer), answer);
        return DOCUMENTEVENT_SUCCESS;
    }
    default: return DOCUMENTEVENT_SUCCESS;
    }
}
