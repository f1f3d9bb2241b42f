/*
 * Builds the GDIINFO and DEVINFO that the engine asks for, from the record's devmode and the card
 * sizes it stores. FillGdiInfo recomputes the card's size in tenths through ComputeCardGeometry
 * for the millimetre fields, but takes the dot sizes and offsets from the record, and swaps the
 * axes for landscape. It takes the colour data from the printer's stored halftone information when
 * there is any, else from BuiltInColourInfo, and then resets the record's halftone state for the
 * colour mode. FillDevInfo swaps the record's palette for a new RGB one and names it as the
 * default palette.
 */
#include "ras/device_caps.h"

#include <algorithm>
#include <cstring>

#include "common/printer_data.h"
#include "plat/gdi.h"
#include "ras/card_geometry.h"

const COLORINFO BuiltInColourInfo = {
    {6810, 3050, 2897}, {2260, 6550, 6056}, {1810, 500, 1047},   {2000, 2450, 6912},
    {5210, 2100, 3732}, {4750, 5100, 9120}, {3324, 3474, 10000}, 10000,
    10000,              10000,              1422,                952,
    787,                495,                324,                 248,
};

namespace {

// The text capabilities: character and stroke precision, 90-degree rotation, underline,
// strike-out, raster and vector fonts.
const ULONG kTextCaps = 0x780F;
// Béziers, both fill modes, halftoning, colour dither and opaque rectangles.
const FLONG kGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |
                            GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_OPAQUERECT;

// Colour gets 8 bits per pixel and the colour kind; anything else gets 2 bits and the mono kind.
// The reset fields match the values DrvEnableSurface sets.
void SetHalftoneForColourMode(RenderPdev* pdev) {
    HalftoneState* ht = pdev->HalftoneState;
    // A record without halftone state is left alone; the GDIINFO is still filled.
    if (!ht) return;
    const bool colour = pdev->Devmode.Public.dmColor == DMCOLOR_COLOR;
    ht->Adjustment = pdev->Devmode.Private.ColourAdjustment;
    ht->BitsPerPixel = colour ? 8 : 2;
    ht->Kind = colour ? HALFTONE_KIND_COLOUR : HALFTONE_KIND_MONO;
    ht->ColourFlag = colour ? 1 : 0xFF;
    ht->Reset = 0;
    ht->Marker = 0xFF;
    ht->Zero = 0;
}

} // namespace

// The halftone state is set even when out is null, so this call also prepares the record for
// drawing.
void FillGdiInfo(RenderPdev* pdev, ULONG size, ULONG* out) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    const DEVMODEW& dm = pdev->Devmode.Public;
    const LONG resX = UsableResolution(ps.ResolutionX);
    const LONG resY = UsableResolution(ps.ResolutionY);
    CardGeometryInput in = {ps.PrinterFamily, ps.ModelNumber, ps.ImageType, ps.ImageLength,
                            dm.dmPaperSize,   ps.ResolutionX, ps.ResolutionY};
    const CardGeometry g = ComputeCardGeometry(in);
    const bool portrait = dm.dmOrientation == DMORIENT_PORTRAIT;

    GDIINFO gi = {};
    gi.ulVersion = 0x101;
    gi.ulTechnology = DT_RASPRINTER;
    // Integer division: 544 tenths give 54 mm and 860 tenths give 86 mm.
    const ULONG shortMm = static_cast<ULONG>(g.ShortTenths / 10);
    const ULONG longMm = static_cast<ULONG>(g.LongTenths / 10);
    gi.ulHorzSize = portrait ? shortMm : longMm;
    gi.ulVertSize = portrait ? longMm : shortMm;
    // Portrait puts the card's short side across, so the printable width becomes the horizontal
    // resolution.
    gi.ulHorzRes = static_cast<ULONG>(portrait ? pdev->PrintableWidth : pdev->PrintableLength);
    gi.ulVertRes = static_cast<ULONG>(portrait ? pdev->PrintableLength : pdev->PrintableWidth);
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.ulNumColors = 8;
    gi.ulLogPixelsX = static_cast<ULONG>(portrait ? resX : resY);
    gi.ulLogPixelsY = static_cast<ULONG>(portrait ? resY : resX);
    gi.ulAspectY = static_cast<ULONG>(portrait ? resX : resY);
    gi.ulAspectX = static_cast<ULONG>(portrait ? resY : resX);
    // Example: at 300 dpi, 300 * 1414 / 1000 = 424.
    gi.ulAspectXY = gi.ulAspectX * 1414u / 1000u;
    gi.flTextCaps = kTextCaps;
    gi.xStyleStep = 1;
    gi.yStyleStep = 1;
    // At 300 dpi the style step denominator is 12.
    gi.denStyleStep = resX / 25;
    gi.ptlPhysOffset = portrait ? POINTL{pdev->OffsetWidth, pdev->OffsetLength}
                                : POINTL{pdev->OffsetLength, pdev->OffsetWidth};
    gi.szlPhysSize = portrait ? SIZEL{pdev->PhysicalWidth, pdev->PhysicalLength}
                              : SIZEL{pdev->PhysicalLength, pdev->PhysicalWidth};
    gi.ulNumPalReg = 2;
    BYTE stored[DEVHTINFO_SIZE];
    // Without a printer handle, or when no halftone information can be read, the built-in colours
    // are used and the device dpi is the horizontal resolution.
    if (pdev->PrinterHandle && GetHalftoneInfo(pdev->PrinterHandle, stored)) {
        DEVHTINFO info;
        // The data is copied out of a byte buffer instead of being read through a cast, so its
        // alignment does not matter.
        std::memcpy(&info, stored, sizeof(info));
        gi.ciDevice = info.ColorInfo;
        gi.ulDevicePelsDPI = info.DevPelsDPI;
    } else {
        gi.ciDevice = BuiltInColourInfo;
        gi.ulDevicePelsDPI = static_cast<ULONG>(resX);
    }
    gi.ulPrimaryOrder = PRIMARY_ORDER_ABC;
    gi.ulHTPatternSize = HT_PATSIZE_16x16_M;
    // The halftone output is 4 bits per pixel only for colour; any other dmColor gets 1 bit.
    gi.ulHTOutputFormat = dm.dmColor == DMCOLOR_COLOR ? HT_FORMAT_4BPP : HT_FORMAT_1BPP;
    gi.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    gi.ulPanningHorzRes = gi.ulHorzRes;
    gi.ulPanningVertRes = gi.ulVertRes;
    SetHalftoneForColourMode(pdev);
    // A size below sizeof(GDIINFO) truncates the copy; a larger size copies no more than the
    // struct.
    if (out) std::memcpy(out, &gi, std::min<size_t>(size, sizeof(gi)));
}

BOOL FillDevInfo(RenderPdev* pdev, ULONG size, DEVINFO* out) {
    // Deleting the earlier palette first means repeated calls leave only one palette on the
    // record.
    if (pdev->Palette) {
        EngDeletePalette(pdev->Palette);
        pdev->Palette = nullptr;
    }
    pdev->Palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    // On failure the record's palette is null and out is left untouched.
    if (!pdev->Palette) return FALSE;
    DEVINFO di = {};
    di.flGraphicsCaps = kGraphicsCaps;
    di.cFonts = 0;
    di.iDitherFormat = BMF_24BPP;
    di.cxDither = 24;
    di.cyDither = 24;
    di.hpalDefault = pdev->Palette;
    // As with the GDIINFO, at most size bytes are copied, and a null out skips the copy.
    if (out) std::memcpy(out, &di, std::min<size_t>(size, sizeof(di)));
    return TRUE;
}
