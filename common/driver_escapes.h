// The rendering library's own escapes and the numbers of the settings that its get-setting and
// set-setting escapes read and change one at a time. The rendering library answers them; the SDK
// library and the property sheets send them on a device context of this driver.
#pragma once

#include "common/card_output.h"
#include "plat/types.h"

namespace DriverEscape {
enum : ULONG {
    Identify = 9001,
    GetDevmode = 15000,
    SetDevmode = 15001,
    GetDevmodeSize = 15002,
    GetPrinterName = 15003,
    GetSetting = 65537,
    SetSetting = 65538,
    SetCardOutput = DRIVER_ESCAPE_SET_CARD_OUTPUT,
    RawData = 0x7FFF0000,
};
}

// A setting request is a run of 32-bit words: the code, then (per-side codes) the side, then the
// value; the rectangle codes carry side, kind or slot and a Rect.
namespace DriverSettingCode {
enum : LONG {
    Duplex = 0,
    Copies = 1,
    PaperSize = 2,
    ColourFormat = 3,
    Overcoat = 4,
    Rotate180 = 5,
    Orientation = 6,
    Sharpness = 7,
    ColourCorrection = 8,
    PrintSpeed = 9,
    ColourPower = 10,
    ResinPower = 11,
    OvercoatPower = 12,
    OvercoatAreaOrHole = 13,
    ResinArea = 14,
    LumasealType = 15,
    LumasealMask = 16,
    LumasealRotation = 17,
    CustomKeyDisable = 18,
    LumasealWithLaminate = 19,
    LumapatchPosition = 20,
    ColourHole = 21,
    EraseBeforePrint = 22,
    EraseArea = 23,
    EraseStartPower = 24,
    EraseEndPower = 25,
    WritePower = 26,
    GuiDisableUser = 27,
    GuiDisablePrinter = 28,
    HandFeed = 29,
};
}

// Answer of an escape that did what was asked; the SDK compares every answer with it.
#define DRIVER_ESCAPE_DONE 1
