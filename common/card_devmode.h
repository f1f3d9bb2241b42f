// The driver's settings record: the platform's 220-byte DEVMODEW followed by the 3104 private
// bytes of PrivateSettings. The record lives in printer data and in applications' saved print
// settings, so its layout is a stored format: every offset below is fixed and checked here.
#pragma once

#include <cstddef>

#include "common/card_rect.h"
#include "common/rastel_status.h"
#include "plat/devmode.h"

// Version fields of the records the driver writes.
#define CARD_DM_SPEC_VERSION 0x0401
#define CARD_DM_DRIVER_VERSION 0x0400
#define CARD_DM_PUBLIC_SIZE 220
#define CARD_DM_PRIVATE_SIZE 3104
// dmSize + dmDriverExtra of a record made by the driver.
#define CARD_DM_RECORD_SIZE 3324
// The size reported to callers, of the buffers the driver allocates and of the stored
// "DevmodeData" value; the last four bytes belong to no field and are zero.
#define CARD_DM_BUFFER_SIZE 3328

// Public-part sizes of the older record versions.
#define DM_SIZE_320 188
#define DM_SIZE_400 212
#define DM_SIZE_401 220
#define DM_SPEC_VERSION_320 0x0320
#define DM_SPEC_VERSION_400 0x0400

// The private part is trusted only when its first four bytes are "QRYV" in memory order.
#define CARD_DM_SIGNATURE 0x56595251u

// Printer families (PrivateSettings.PrinterFamily).
#define PRINTER_FAMILY_OLDER 1
#define PRINTER_FAMILY_MAIN 3
#define PRINTER_FAMILY_SARNET 4

// Sides printed (PrivateSettings.Duplex).
#define SIDES_FRONT_ONLY 0
#define SIDES_BOTH 1
#define SIDES_BACK_ONLY 2

// Card type (PrivateSettings.ImageType) of models 22 and 41 that prints a card on both sides
// whatever the sides setting says, once the application announces more than one page. The job
// split and the rendering library pair the pages by this one rule.
#define IMAGE_TYPE_TWO_SIDED_CARD 1
inline bool CardTypePrintsBothSides(SHORT model, SHORT imageType, SHORT documentPageCount) {
    return (model == 22 || model == 41) && imageType == IMAGE_TYPE_TWO_SIDED_CARD &&
           documentPageCount > 1;
}

// Colour formats of a side.
#define COLOUR_FORMAT_YMC 0
#define COLOUR_FORMAT_YMCK 1
#define COLOUR_FORMAT_K 2

// Card side in dots of 300 dpi.
#define CARD_DOTS_WIDTH 1016
#define CARD_DOTS_HEIGHT 642
#define SARNET_CARD_DOTS_WIDTH 1036
#define SARNET_CARD_DOTS_HEIGHT 664

// Handles of the holding process sit at 8-byte offsets of the private part, but the private part
// itself starts at byte 220 of the record: packing to 4 keeps the whole record free of padding.
#pragma pack(push, 4)

struct PrivateSettings {
    DWORD Signature;
    DWORD Flags;
    BYTE Spare8[4];
    SHORT Reserved12;
    BYTE Spare14[226];
    SHORT ResolutionX;
    SHORT ResolutionY;
    SHORT ModelNumber;
    SHORT PrinterFamily;
    SHORT Family1Variant;
    BYTE Spare250[2];
    SHORT Reserved252;
    BYTE Spare254[2];
    LONG ModernLook;
    BYTE LastStatus[RASTEL_STATUS_SIZE]; // the printer's last RastelStatus, copied whole
    SHORT DddValue;
    SHORT DocumentPageCount;
    LONG Reserved560[5];
    SHORT Reserved580[4];
    SHORT Duplex;
    SHORT CardSize;
    LONG AppOrientation;
    LONG HandFeed;
    LONG CardReject;
    SHORT EjectSide;
    SHORT ImageType;
    SHORT ImageLength;
    SHORT TapeLength;

    SHORT FrontColourFormat;
    BYTE Spare614[2];
    LONG FrontOvercoat;
    LONG FrontLumaseal;
    LONG FrontLumapatch;
    LONG FrontRotate180;
    SHORT FrontOrientation;
    SHORT FrontResinHalftone;
    SHORT FrontBlackPrintedWith;
    SHORT FrontPicturesYmcOnly;
    SHORT FrontTextUsesResin;
    SHORT FrontMonoBitmapsUseResin;
    SHORT FrontPolygonsUseResin;
    SHORT FrontOvercoatAreasOn;
    SHORT FrontHolePreset;
    BYTE Spare650[2];
    Rect FrontOvercoatArea[2];
    Rect FrontHole[2];
    Rect FrontResinArea[10];
    SHORT FrontResinAreaCount;
    SHORT FrontLumasealType;
    SHORT FrontLumasealWithLaminate;
    SHORT FrontCustomKeyDisable;
    DWORD FrontLumasealMask;
    SHORT FrontLumasealRotation;
    SHORT FrontColourHole;
    DWORD FrontLumapatchMask;

    SHORT DpiClass;

    SHORT BackColourFormat;
    LONG BackOvercoat;
    LONG BackLumaseal;
    LONG BackLumapatch;
    LONG BackRotate180;
    SHORT BackOrientation;
    SHORT BackResinHalftone;
    SHORT BackBlackPrintedWith;
    SHORT BackPicturesYmcOnly;
    SHORT BackTextUsesResin;
    SHORT BackMonoBitmapsUseResin;
    SHORT BackPolygonsUseResin;
    SHORT BackOvercoatAreasOn;
    SHORT BackHolePreset;
    BYTE Spare934[2];
    Rect BackOvercoatArea[2];
    Rect BackHole[2];
    Rect BackResinArea[10];
    SHORT BackResinAreaCount;
    SHORT BackLumasealType;
    SHORT BackLumasealWithLaminate;
    SHORT BackCustomKeyDisable;
    DWORD BackLumasealMask;
    SHORT BackLumasealRotation;
    SHORT BackColourHole;
    DWORD BackLumapatchMask;

    SHORT ColourCorrection;
    BYTE Spare1182[2];
    LONG Huetrue;
    SHORT PrintSpeed;
    SHORT Sharpness;
    SHORT DyeFilm;
    BYTE Spare1194[2];
    LONG PauseSpooler;
    LONG DisableStatusPolling;
    LONG DisableDynamicUi;
    SHORT Reserved1208[6];
    SHORT ColourPower;
    SHORT ResinPower;
    SHORT OvercoatPower;
    SHORT PrintheadOffset;
    SHORT ImageStart;
    SHORT ImageEnd;
    LONG EraseBeforePrint;
    Rect EraseArea;
    SHORT EraseStartPower;
    SHORT EraseEndPower;
    SHORT WritePower;
    BYTE Spare1258[2];
    LONG EncodeOnly;
    LONG MagVerify;
    LONG MagConcatenate;
    LONG MagJis;
    SHORT MagAutoInsert;
    SHORT MagCoercivity;
    SHORT MagBitsPerChar[3];
    SHORT MagBitsPerInch[3];
    LONG LaminateOnly;
    SHORT LaminateSides;
    SHORT LaminateProfile;
    WCHAR LaminateDescription[256];
    SHORT LaminateTemperature;
    SHORT LaminateSpeed;
    SHORT LaminateDelay;
    SHORT LaminateLength;
    SHORT LaminateStartOffset;
    SHORT LaminateEndOffset;
    SHORT LaminateFilm;
    BYTE Spare1826[2];
    LONG StatusDialogFlag;
    BYTE Spare1832[4];
    SHORT ImperialUnits;
    WCHAR PrinterName[293]; // 292 characters and the terminating zero
    SHORT CardWidth;
    SHORT CardHeight;
    BYTE Spare2428[576];
    COLORADJUSTMENT ColourAdjustment;
    BYTE Spare3028[4];
    // The two handles lie at 4-byte alignment once the record is packed: read and write them by
    // value, never through a reference or pointer to the member.
    HMODULE LanguageLibrary; // meaningful only inside the process that wrote it
    BYTE Spare3040[8];
    HANDLE PrinterHandle; // meaningful only inside the process that wrote it
    BYTE Spare3056[4];
    LONG MagStartPosition;
    LONG PreviewAdjusted;
    SHORT PreviewImage;
    BYTE Spare3070[2];
    LONG FrontUv;
    LONG BackUv;
    BYTE Spare3080[4];
    LONG Iso7810;
    BYTE Spare3088[16];
};

struct CardDevmode {
    DEVMODEW Public;
    PrivateSettings Private;
};

#pragma pack(pop)

// The private part of a record given by anyone: it starts at the record's own dmSize.
inline PrivateSettings* PrivatePartOf(DEVMODEW* record) {
    return reinterpret_cast<PrivateSettings*>(reinterpret_cast<BYTE*>(record) + record->dmSize);
}
inline const PrivateSettings* PrivatePartOf(const DEVMODEW* record) {
    return reinterpret_cast<const PrivateSettings*>(reinterpret_cast<const BYTE*>(record) +
                                                    record->dmSize);
}

#define CARD_DM_OFFSET(field, offset) static_assert(offsetof(PrivateSettings, field) == (offset))
CARD_DM_OFFSET(Signature, 0);
CARD_DM_OFFSET(Flags, 4);
CARD_DM_OFFSET(Reserved12, 12);
CARD_DM_OFFSET(ResolutionX, 240);
CARD_DM_OFFSET(ResolutionY, 242);
CARD_DM_OFFSET(ModelNumber, 244);
CARD_DM_OFFSET(PrinterFamily, 246);
CARD_DM_OFFSET(Family1Variant, 248);
CARD_DM_OFFSET(Reserved252, 252);
CARD_DM_OFFSET(ModernLook, 256);
CARD_DM_OFFSET(LastStatus, 260);
CARD_DM_OFFSET(DddValue, 556);
CARD_DM_OFFSET(DocumentPageCount, 558);
CARD_DM_OFFSET(Reserved560, 560);
CARD_DM_OFFSET(Reserved580, 580);
CARD_DM_OFFSET(Duplex, 588);
CARD_DM_OFFSET(CardSize, 590);
CARD_DM_OFFSET(AppOrientation, 592);
CARD_DM_OFFSET(HandFeed, 596);
CARD_DM_OFFSET(CardReject, 600);
CARD_DM_OFFSET(EjectSide, 604);
CARD_DM_OFFSET(ImageType, 606);
CARD_DM_OFFSET(ImageLength, 608);
CARD_DM_OFFSET(TapeLength, 610);
CARD_DM_OFFSET(FrontColourFormat, 612);
CARD_DM_OFFSET(FrontOvercoat, 616);
CARD_DM_OFFSET(FrontLumaseal, 620);
CARD_DM_OFFSET(FrontLumapatch, 624);
CARD_DM_OFFSET(FrontRotate180, 628);
CARD_DM_OFFSET(FrontOrientation, 632);
CARD_DM_OFFSET(FrontResinHalftone, 634);
CARD_DM_OFFSET(FrontBlackPrintedWith, 636);
CARD_DM_OFFSET(FrontPicturesYmcOnly, 638);
CARD_DM_OFFSET(FrontTextUsesResin, 640);
CARD_DM_OFFSET(FrontMonoBitmapsUseResin, 642);
CARD_DM_OFFSET(FrontPolygonsUseResin, 644);
CARD_DM_OFFSET(FrontOvercoatAreasOn, 646);
CARD_DM_OFFSET(FrontHolePreset, 648);
CARD_DM_OFFSET(FrontOvercoatArea, 652);
CARD_DM_OFFSET(FrontHole, 684);
CARD_DM_OFFSET(FrontResinArea, 716);
CARD_DM_OFFSET(FrontResinAreaCount, 876);
CARD_DM_OFFSET(FrontLumasealType, 878);
CARD_DM_OFFSET(FrontLumasealWithLaminate, 880);
CARD_DM_OFFSET(FrontCustomKeyDisable, 882);
CARD_DM_OFFSET(FrontLumasealMask, 884);
CARD_DM_OFFSET(FrontLumasealRotation, 888);
CARD_DM_OFFSET(FrontColourHole, 890);
CARD_DM_OFFSET(FrontLumapatchMask, 892);
CARD_DM_OFFSET(DpiClass, 896);
CARD_DM_OFFSET(BackColourFormat, 898);
CARD_DM_OFFSET(BackOvercoat, 900);
CARD_DM_OFFSET(BackLumaseal, 904);
CARD_DM_OFFSET(BackLumapatch, 908);
CARD_DM_OFFSET(BackRotate180, 912);
CARD_DM_OFFSET(BackOrientation, 916);
CARD_DM_OFFSET(BackResinHalftone, 918);
CARD_DM_OFFSET(BackBlackPrintedWith, 920);
CARD_DM_OFFSET(BackPicturesYmcOnly, 922);
CARD_DM_OFFSET(BackTextUsesResin, 924);
CARD_DM_OFFSET(BackMonoBitmapsUseResin, 926);
CARD_DM_OFFSET(BackPolygonsUseResin, 928);
CARD_DM_OFFSET(BackOvercoatAreasOn, 930);
CARD_DM_OFFSET(BackHolePreset, 932);
CARD_DM_OFFSET(BackOvercoatArea, 936);
CARD_DM_OFFSET(BackHole, 968);
CARD_DM_OFFSET(BackResinArea, 1000);
CARD_DM_OFFSET(BackResinAreaCount, 1160);
CARD_DM_OFFSET(BackLumasealType, 1162);
CARD_DM_OFFSET(BackLumasealWithLaminate, 1164);
CARD_DM_OFFSET(BackCustomKeyDisable, 1166);
CARD_DM_OFFSET(BackLumasealMask, 1168);
CARD_DM_OFFSET(BackLumasealRotation, 1172);
CARD_DM_OFFSET(BackColourHole, 1174);
CARD_DM_OFFSET(BackLumapatchMask, 1176);
CARD_DM_OFFSET(ColourCorrection, 1180);
CARD_DM_OFFSET(Huetrue, 1184);
CARD_DM_OFFSET(PrintSpeed, 1188);
CARD_DM_OFFSET(Sharpness, 1190);
CARD_DM_OFFSET(DyeFilm, 1192);
CARD_DM_OFFSET(PauseSpooler, 1196);
CARD_DM_OFFSET(DisableStatusPolling, 1200);
CARD_DM_OFFSET(DisableDynamicUi, 1204);
CARD_DM_OFFSET(Reserved1208, 1208);
CARD_DM_OFFSET(ColourPower, 1220);
CARD_DM_OFFSET(ResinPower, 1222);
CARD_DM_OFFSET(OvercoatPower, 1224);
CARD_DM_OFFSET(PrintheadOffset, 1226);
CARD_DM_OFFSET(ImageStart, 1228);
CARD_DM_OFFSET(ImageEnd, 1230);
CARD_DM_OFFSET(EraseBeforePrint, 1232);
CARD_DM_OFFSET(EraseArea, 1236);
CARD_DM_OFFSET(EraseStartPower, 1252);
CARD_DM_OFFSET(EraseEndPower, 1254);
CARD_DM_OFFSET(WritePower, 1256);
CARD_DM_OFFSET(EncodeOnly, 1260);
CARD_DM_OFFSET(MagVerify, 1264);
CARD_DM_OFFSET(MagConcatenate, 1268);
CARD_DM_OFFSET(MagJis, 1272);
CARD_DM_OFFSET(MagAutoInsert, 1276);
CARD_DM_OFFSET(MagCoercivity, 1278);
CARD_DM_OFFSET(MagBitsPerChar, 1280);
CARD_DM_OFFSET(MagBitsPerInch, 1286);
CARD_DM_OFFSET(LaminateOnly, 1292);
CARD_DM_OFFSET(LaminateSides, 1296);
CARD_DM_OFFSET(LaminateProfile, 1298);
CARD_DM_OFFSET(LaminateDescription, 1300);
CARD_DM_OFFSET(LaminateTemperature, 1812);
CARD_DM_OFFSET(LaminateSpeed, 1814);
CARD_DM_OFFSET(LaminateDelay, 1816);
CARD_DM_OFFSET(LaminateLength, 1818);
CARD_DM_OFFSET(LaminateStartOffset, 1820);
CARD_DM_OFFSET(LaminateEndOffset, 1822);
CARD_DM_OFFSET(LaminateFilm, 1824);
CARD_DM_OFFSET(StatusDialogFlag, 1828);
CARD_DM_OFFSET(ImperialUnits, 1836);
CARD_DM_OFFSET(PrinterName, 1838);
CARD_DM_OFFSET(CardWidth, 2424);
CARD_DM_OFFSET(CardHeight, 2426);
CARD_DM_OFFSET(ColourAdjustment, 3004);
CARD_DM_OFFSET(LanguageLibrary, 3032);
CARD_DM_OFFSET(PrinterHandle, 3048);
CARD_DM_OFFSET(MagStartPosition, 3060);
CARD_DM_OFFSET(PreviewAdjusted, 3064);
CARD_DM_OFFSET(PreviewImage, 3068);
CARD_DM_OFFSET(FrontUv, 3072);
CARD_DM_OFFSET(BackUv, 3076);
CARD_DM_OFFSET(Iso7810, 3084);
#undef CARD_DM_OFFSET

static_assert(sizeof(PrivateSettings::LanguageLibrary) == 8 && sizeof(PrivateSettings::PrinterHandle) == 8);
static_assert(sizeof(PrivateSettings) == CARD_DM_PRIVATE_SIZE);
static_assert(offsetof(CardDevmode, Private) == CARD_DM_PUBLIC_SIZE);
static_assert(sizeof(CardDevmode) == CARD_DM_RECORD_SIZE);
