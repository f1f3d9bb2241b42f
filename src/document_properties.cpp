// The document-properties entry points.
#include "src/document_properties.h"

#include "common/card_devmode.h"
#include "common/devmode_merge.h"
#include "src/sheets/property_sheets.h"
#include "src/ui_context.h"

// Without an output record, only the header's cbOut is returned as a size; with one, a mode
// lacking both DM_UPDATE and DM_COPY still returns 1 and leaves pdmOut untouched.
LONG CopyDevmodeWithoutUI(DOCUMENTPROPERTYHEADER* header) {
    if (!header->pdmOut) return static_cast<LONG>(header->cbOut);
    DriverUiContext* context = CreateUiContext(header->hPrinter, header->pdmIn);
    if (!context) return -1;
    if (header->fMode & (DM_UPDATE | DM_COPY))
        ConvertDevmodeOut(&context->Devmode.Public, header->pdmIn, header->pdmOut);
    // The context is destroyed only after the copy, because the public record being converted
    // lives inside it.
    DestroyUiContext(context);
    return 1;
}

LONG DocumentPropertiesCommon(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                              DEVMODEW* in, DWORD mode) {
    DOCUMENTPROPERTYHEADER header = {};
    header.cbSize = sizeof(header);
    header.hPrinter = printer;
    header.pszPrinterName = deviceName;
    header.pdmIn = in;
    header.pdmOut = out;
    header.fMode = mode;
    // The output size is fixed at the driver's own record size rather than taken from the caller.
    header.cbOut = CARD_DM_BUFFER_SIZE;
    if (mode & DM_PROMPT) {
        // The document sheet: 1 accepted, 0 cancelled, -1 when the common property-sheet library
        // or its entry point is missing or the sheet cannot be shown.
        DWORD result = 0;
        const LONG answer = CallCommonPropertySheetUI(window, DrvDocumentPropertySheets,
                                                      reinterpret_cast<LPARAM>(&header), &result);
        // Any negative answer becomes -1, while 0 and positive answers pass through unchanged.
        return answer < 0 ? -1 : answer;
    }
    // Mode 0 is a size query and needs no context.
    if (mode == 0) return CARD_DM_BUFFER_SIZE;
    return CopyDevmodeWithoutUI(&header);
}

DRVEXPORT LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                     DEVMODEW* out, DEVMODEW* in, DWORD mode) {
    // Example: mode 0 or a null out returns CARD_DM_BUFFER_SIZE before any work; DM_COPY alone
    // returns IDOK once copied, and a -1 from a failed context passes out unchanged.
    if (mode == 0 || !out) return CARD_DM_BUFFER_SIZE;
    const LONG result = DocumentPropertiesCommon(window, printer, deviceName, out, in, mode);
    if (result > 0) return IDOK;
    if (result == 0) return IDCANCEL;
    return result;
}

DRVEXPORT LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                             DEVMODEW* out, DEVMODEW* in) {
    if (!out) return CARD_DM_BUFFER_SIZE;
    const LONG result = DocumentPropertiesCommon(window, printer, deviceName, out, in,
                                                 DM_ADVANCED | DM_PROMPT | DM_COPY);
    // Cancel and failure both become 0, so this entry point reports only whether the sheet was
    // accepted.
    return result > 0 ? 1 : 0;
}
