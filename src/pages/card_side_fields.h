// The settings of one card side in the private part of the record: the secondary dialogs of the
// card pages edit the front's fields for side 0 and the back's for side 1 (CurrentCardSide).
#pragma once

#include "common/card_devmode.h"

struct CardSideFields {
    SHORT* ColourFormat;
    LONG* Overcoat;
    LONG* Lumaseal;
    LONG* Lumapatch;
    SHORT* ResinHalftone;
    SHORT* BlackPrintedWith;
    SHORT* PicturesYmcOnly;
    SHORT* TextUsesResin;
    SHORT* MonoBitmapsUseResin;
    SHORT* PolygonsUseResin;
    SHORT* OvercoatAreasOn;
    SHORT* HolePreset;
    Rect* OvercoatArea; // two
    Rect* Hole;         // two
    Rect* ResinArea;    // ten
    SHORT* ResinAreaCount;
    SHORT* LumasealType;
    SHORT* LumasealWithLaminate;
    SHORT* CustomKeyDisable;
    DWORD* LumasealMask;
    SHORT* LumasealRotation;
    SHORT* ColourHole;
    DWORD* LumapatchMask;
};

// The fields of side 1 (back) or of any other side value (front).
CardSideFields CardSideFieldsOf(PrivateSettings* settings, int side);
