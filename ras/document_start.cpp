// The start of a document: raw documents that pass through unrendered, the outside colour table
// for the models that print with it, and the user's colour adjust percentages.
#include "plat/kernel.h"
#include "plat/registry.h"
#include "ras/console_message.h"
#include "ras/document_names.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"

namespace {

// Family 3 models of the lines that match colours with the outside tables.
bool UsesOutsideTable(SHORT family, SHORT model) {
    if (family == PRINTER_FAMILY_SARNET) return model == 53 || model == 54;
    if (family != PRINTER_FAMILY_MAIN) return false;
    switch (model) {
    case 10: case 17: case 20: case 21: case 22: case 24: case 25: case 26: case 27: case 28:
    case 29: case 30: case 31: case 34: case 35: case 37: case 38: case 39: case 40: case 41:
    case 42: case 43: case 44: case 46: case 47: case 49: case 50: case 51: case 52:
        return true;
    default: return false;
    }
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
    const PrivateSettings& ps = pdev->Devmode.Private;
    if (UsesOutsideTable(ps.PrinterFamily, ps.ModelNumber) &&
        !LoadExternalColourTable(pdev, &pdev->Devmode)) {
        // The user at the console is told and the document fails; without anyone at the console
        // the document renders without the table.
        if (ShowConsoleMessage(u"COLOUR MATCH TABLE",
                               u"External Colour match table not loaded. Aborting")) {
            // The engine opens no document, so the record keeps none open either.
            pdev->Flags &= ~PDEV_FLAG_DOC_OPEN;
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
    }
    ReadAdjustPercentages();
    return TRUE;
}
