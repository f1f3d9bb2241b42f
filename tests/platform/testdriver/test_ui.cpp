// A fake user-interface library for the engine tests: its DrvDocumentEvent logs each event to the
// debug sink ("TD Event n"), asks for every event but the escape event, and at the end of each
// page sends the page's context the test driver's escape 0x1234, as a card-splitting library
// does. Its document and printer properties entry points log their calls ("TD Properties ...")
// and answer fixed values.
#include <cstdio>

#include "plat/gdi.h"
#include "plat/driverui.h"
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

namespace {

void LogProperties(const char* entry, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DWORD mode) {
    char line[160];
    char name[64] = {};
    for (int i = 0; deviceName && deviceName[i] && i < 63; ++i) name[i] = char(deviceName[i]);
    std::snprintf(line, sizeof line, "TD Properties %s printer=%s device=%s out=%s mode=%lu", entry,
                  printer ? "yes" : "no", name, out ? "yes" : "no", static_cast<unsigned long>(mode));
    OutputDebugStringA(line);
}

} // namespace

DRVEXPORT LONG DrvDocumentProperties(HWND, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                     DEVMODEW*, DWORD mode) {
    LogProperties("document", printer, deviceName, out, mode);
    return mode == 0 ? 1234 : IDOK;
}

DRVEXPORT LONG DrvAdvancedDocumentProperties(HWND, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                             DEVMODEW*) {
    LogProperties("advanced", printer, deviceName, out, 0);
    return 1;
}

DRVEXPORT BOOL PrinterProperties(HWND, HANDLE printer) {
    LogProperties("printer", printer, nullptr, nullptr, 0);
    return TRUE;
}
