// What the library reports to the engine about the device: the GDIINFO (sizes, resolutions,
// halftone set-up) and the DEVINFO (capabilities, dither format, palette).
#pragma once

#include "ras/render_pdev.h"

// Fills the record's halftone state for the colour mode and copies the GDIINFO (at most size
// bytes) to out.
void FillGdiInfo(RenderPdev* pdev, ULONG size, ULONG* out);
// Creates the record's palette (deleting an earlier one) and copies the DEVINFO (at most size
// bytes) to out; FALSE when the palette cannot be made.
BOOL FillDevInfo(RenderPdev* pdev, ULONG size, DEVINFO* out);

// The device's colours when the printer has no halftone set-up of its own.
extern const COLORINFO BuiltInColourInfo;
