// One setting at a time by DriverSettingCode: the get-setting and set-setting escapes read and
// change single fields of a device context's settings record.
#pragma once

#include "common/card_devmode.h"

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

// Escape answers of a setting request.
#define SETTING_DONE 1
#define SETTING_REFUSED (-1)

// How many 32-bit words a request of the code uses, and how many bytes its get answers; 0 words
// for a code outside 0 to 29.
int SettingRequestWords(LONG code, BOOL set);
int SettingAnswerBytes(LONG code);

// Get and set on the settings record (codes 27 and 28 are not record fields and answer
// SETTING_REFUSED here). words holds every word the code uses; a get writes 4 bytes (16 for the
// rectangle codes) to answer.
int GetRecordSetting(const CardDevmode* record, const LONG* words, BYTE* answer);
int SetRecordSetting(CardDevmode* record, const LONG* words);

// A rectangle clipped to the card side: x and y at most 1016 and 642, width and height at most
// what is left of the card from the caller's x and y.
Rect ClipRectToCard(const Rect& r);
