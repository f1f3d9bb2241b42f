// The card surface on which every page is drawn, and the small entries that need no device work:
// dither colour, font management and glyph mode.
#include "plat/kernel.h"
#include "ras/card_geometry.h"
#include "ras/render_internal.h"

namespace {

// Every drawing call the library marks on its object map before the engine draws it.
const FLONG kCardHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT |
                         HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO |
                         HOOK_COPYBITS;

const ULONG kQueryEscSupport = 8;
const ULONG kExtendedTextMetrics = GETEXTENDEDTEXTMETRICS;
// The glyph mode the engine is told: glyph handles.
const ULONG kGlyphMode = 1;

} // namespace

HSURF DrvEnableSurface(DHPDEV dhpdev) {
    RenderPdev* pdev = CheckedPdev(dhpdev);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HalftoneState* ht = pdev->HalftoneState;
    if (ht) {
        if (ht->Kind == HALFTONE_KIND_COLOUR) {
            if (!ht->Table) {
                ht->Table = static_cast<BYTE*>(
                    HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, HALFTONE_TABLE_BYTES));
                if (!ht->Table) return nullptr;
            }
        } else if (ht->Table) {
            HeapFree(pdev->Heap, 0, ht->Table);
            ht->Table = nullptr;
        }
        ht->Reset = 0;
        ht->Marker = 0xFF;
        ht->Zero = 0;
    }
    LONG width = 0, height = 0;
    CardSurfaceSize(pdev->Devmode.Private.PrinterFamily, pdev->PrintableLength,
                    pdev->PrintableWidth, pdev->Devmode.Public.dmOrientation, &width, &height);
    HSURF surface = EngCreateBitmap(SIZEL{width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    if (!surface) return nullptr;
    if (!EngAssociateSurface(surface, pdev->EngineDevice, kCardHooks)) {
        EngDeleteSurface(surface);
        return nullptr;
    }
    pdev->Surface = surface;
    return surface;
}

void DrvDisableSurface(DHPDEV dhpdev) {
    RenderPdev* pdev = CheckedPdev(dhpdev);
    if (!pdev) return;
    if (pdev->HalftoneState && pdev->HalftoneState->Table) {
        HeapFree(pdev->Heap, 0, pdev->HalftoneState->Table);
        pdev->HalftoneState->Table = nullptr;
    }
    if (pdev->Surface) {
        EngDeleteSurface(pdev->Surface);
        pdev->Surface = nullptr;
    }
}

ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_HALFTONE; }

ULONG DrvFontManagement(SURFOBJ* surface, FONTOBJ*, ULONG mode, ULONG sizeIn, PVOID in, ULONG,
                        PVOID) {
    if (!PdevOfSurface(surface)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mode == kQueryEscSupport) {
        if (!in || sizeIn < sizeof(ULONG)) return FALSE;
        const ULONG asked = *static_cast<const ULONG*>(in);
        return asked == kQueryEscSupport || asked == kExtendedTextMetrics ? TRUE : FALSE;
    }
    // Extended text metrics answer device fonts only, and the driver has none.
    return FALSE;
}

ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return kGlyphMode; }
