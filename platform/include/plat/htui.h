// The halftone colour-adjustment dialog ("htui.dll"): the platform's dialog in which the user sets
// the COLORADJUSTMENT that HALFTONE stretching applies, with a sample picture drawn through it.
// Callers load the library by name; the module file "htui" that the build places beside the layer
// makes LoadLibraryW find these functions. The dialog is one of the layer's own, answered by
// automation in tests (plat/automation.hpp) through the control ids below. Our own declarations.
#pragma once

#include "devmode.h"
#include "user.h"

// Shows the dialog modally (owned by the active window) on a copy of *adjustment, in the user's
// language (the window system's own texts): callerTitle in its caption, the packed device-independent bitmap in movable memory sampleDib (may be null)
// under sampleTitle. showMonochromeOnly greys the colourfulness and tint; without
// updatePermission every control is read-only. OK with updatePermission writes the copy back.
// Answers 1 when the record was changed, 0 when it was not (cancelled, or nothing changed), and
// -1 with ERROR_INVALID_PARAMETER when adjustment is null.
PLATAPI LONG HTUI_ColorAdjustmentW(LPWSTR callerTitle, HANDLE sampleDib, LPWSTR sampleTitle,
                                   COLORADJUSTMENT* adjustment, BOOL showMonochromeOnly,
                                   BOOL updatePermission);
typedef LONG (*PFNHTUICOLORADJUSTMENTW)(LPWSTR callerTitle, HANDLE sampleDib, LPWSTR sampleTitle,
                                        COLORADJUSTMENT* adjustment, BOOL showMonochromeOnly,
                                        BOOL updatePermission);
// The device's halftone set-up. The layer keeps none: answers 0 (nothing changed).
PLATAPI LONG HTUI_DeviceColorAdjustmentW(LPWSTR deviceName, void* deviceHalftoneData);
typedef LONG (*PFNHTUIDEVICECOLORADJUSTMENTW)(LPWSTR deviceName, void* deviceHalftoneData);

// Control ids of the dialog. The sliders carry the record's values directly (contrast,
// brightness, colourfulness and tint -100 to 100), the gammas in hundredths (25 to 650 for 2500
// to 65000), the references in tenths (black 0 to 400, white 600 to 1000).
#define HTUI_SAMPLE 0x0500
#define HTUI_CONTRAST 0x0501
#define HTUI_BRIGHTNESS 0x0502
#define HTUI_COLORFULNESS 0x0503
#define HTUI_TINT 0x0504
#define HTUI_RED_GAMMA 0x0505
#define HTUI_GREEN_GAMMA 0x0506
#define HTUI_BLUE_GAMMA 0x0507
#define HTUI_REFERENCE_BLACK 0x0508
#define HTUI_REFERENCE_WHITE 0x0509
#define HTUI_ILLUMINANT 0x050A  // combo box, the illuminant index 0 to 8
#define HTUI_NEGATIVE 0x050B    // check box, CA_NEGATIVE
#define HTUI_LOG_FILTER 0x050C  // check box, CA_LOG_FILTER
#define HTUI_DEFAULT 0x050D     // push button: the neutral record
#define HTUI_VALUE_OFFSET 0x0100 // each slider's value label: its id + this offset
#define HTUI_CAPTION_OFFSET 0x0200 // each slider's caption, and the illuminant's: its id + this
// The name the automation layer gives the dialog (its caption is in the user's language).
#define HTUI_DIALOG_NAME u"HTUI_COLORADJUSTMENT"
