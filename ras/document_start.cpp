// The start of a document: raw documents that pass through unrendered, the outside colour table
// for the documents that match colours through it, and the user's colour adjust percentages.
#include "plat/kernel.h"
#include "plat/registry.h"
#include "ras/pipeline/printer_data_reads.h"
#include "ras/document_names.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"

namespace {

// True when the document's pages will match colours through the outside table: a rendered
// document with a colour side whose settings choose a matching that reads it. The printer's film
// type decides between the built-in grids and the table, and which table: *film4 receives it.
bool NeedsOutsideTable(RenderPdev* pdev, BOOL* film4) {
    *film4 = FALSE;
    const PrivateSettings& ps = pdev->Devmode.Private;
    if (pdev->RawDocument || ps.EncodeOnly || ps.LaminateOnly) return false;
    const bool frontPrints = ps.Duplex != SIDES_BACK_ONLY, backPrints = ps.Duplex != SIDES_FRONT_ONLY;
    if (!(frontPrints && ps.FrontColourFormat != COLOUR_FORMAT_K) && !(backPrints && ps.BackColourFormat != COLOUR_FORMAT_K))
        return false;
    if (!MatchingReadsExternalTable(&pdev->Devmode, FALSE) && !MatchingReadsExternalTable(&pdev->Devmode, TRUE))
        return false;
    *film4 = ReadFilmManufacturer(pdev) == 4;
    return MatchingReadsExternalTable(&pdev->Devmode, *film4);
}

bool SameText(LPCWSTR a, LPCWSTR b) { return lstrcmpW(a, b) == 0; }

// Each present, non-zero value replaces its percentage; the others keep theirs.
void ReadAdjustPercentages() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    struct {
        LPCWSTR name;
        SHORT* percent;
    } const values[] = {{u"CAdjust", &CyanAdjustPercent},
                        {u"MAdjust", &MagentaAdjustPercent},
                        {u"YAdjust", &YellowAdjustPercent}};
    for (const auto& v : values) {
        DWORD type = 0, value = 0, size = sizeof(value);
        if (RegQueryValueExW(key, v.name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof(value) && value != 0)
            *v.percent = static_cast<SHORT>(value);
    }
    RegCloseKey(key);
}

} // namespace

BOOL IsRawDocumentName(LPCWSTR name) {
    return name && (SameText(name, RAW_FIRMWARE_DOCUMENT) || SameText(name, RAW_DATA_DOCUMENT));
}

BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR docName, DWORD) {
    RenderPdev* pdev = PdevOfSurface(surface);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pdev->Flags |= PDEV_FLAG_DOC_OPEN;
    // A document without a name is an ordinary one.
    pdev->RawDocument = IsRawDocumentName(docName) ? 1 : 0;
    if (!(pdev->Flags & PDEV_FLAG_CARRIED_OVER)) {
        pdev->PageCount = 0;
        pdev->Flags &= ~PDEV_FLAG_PAGE_OPEN;
    }
    // A document that needs the outside table and cannot have it fails (the user at the console
    // is told), whether or not anyone is at the console: without the table its cards would print
    // without colour.
    BOOL film4 = FALSE;
    if (NeedsOutsideTable(pdev, &film4) && !RequireExternalColourTable(pdev, film4)) {
        // The engine opens no document, so the record keeps none open either.
        pdev->Flags &= ~PDEV_FLAG_DOC_OPEN;
        return FALSE;
    }
    ReadAdjustPercentages();
    return TRUE;
}
