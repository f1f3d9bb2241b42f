// The settings file (*.mds) of the Save/Restore page: one 1300-byte record that carries the
// user-facing settings of a CardDevmode, begins with the four characters "2.16" and has no other
// header. Every field has the width and meaning of the settings record's field of the same name.
// Files written by earlier releases are read back, so the layout is a stored format: every offset
// is fixed and checked below. A settings file comes from outside: it is applied only when it is
// whole (1300 bytes; a longer file's further bytes are ignored), carries the tag and holds values
// the pages could have made; otherwise it changes nothing.
#pragma once

#include <cstddef>

#include "common/card_devmode.h"

#define SETTINGS_FILE_SIZE 1300
#define SETTINGS_FILE_TAG "2.16"

#pragma pack(push, 2)

// The colour adjustment from its flags on; the size field is not carried.
struct SettingsFileColourAdjustment {
    WORD Flags;
    WORD IlluminantIndex;
    WORD RedGamma;
    WORD GreenGamma;
    WORD BlueGamma;
    WORD ReferenceBlack;
    WORD ReferenceWhite;
    SHORT Contrast;
    SHORT Brightness;
    SHORT Colorfulness;
    SHORT RedGreenTint;
};

struct SettingsFile {
    CHAR Tag[4]; // "2.16", no terminator
    LONG Reserved560[5];
    SHORT Reserved580[4];
    SHORT Duplex;
    SHORT CardSize;
    SHORT Copies; // dmCopies of the record
    // The older family's printer variant (1 to 3), a choice of its Printer page on which its sides
    // depend; 0 in the files of other families and of earlier releases (the sheet's variant stays).
    SHORT Family1Variant;
    LONG AppOrientation;
    LONG HandFeed;
    LONG CardReject;
    SHORT EjectSide;
    SHORT ImageType;
    SHORT ImageLength;
    SHORT TapeLength;

    SHORT FrontColourFormat;
    SHORT Reserved62;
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
    SHORT Reserved98;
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

    SHORT BackColourFormat;
    SHORT Reserved346;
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
    SHORT Reserved382;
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
    SHORT Reserved630;
    LONG Huetrue;
    SHORT PrintSpeed;
    SHORT Sharpness;
    SHORT Reserved640;
    SHORT DyeFilm;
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
    SHORT Reserved706;
    LONG EncodeOnly;
    LONG MagVerify;
    LONG MagConcatenate;
    LONG MagJis;
    SHORT MagAutoInsert;
    SHORT MagCoercivity;
    SHORT MagBitsPerChar[3];
    SHORT MagBitsPerInch[3];
    LONG MagStartPosition;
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
    SettingsFileColourAdjustment ColourAdjustment;
};

#pragma pack(pop)

#define SETTINGS_FILE_OFFSET(field, offset) static_assert(offsetof(SettingsFile, field) == (offset))
SETTINGS_FILE_OFFSET(Reserved560, 4);
SETTINGS_FILE_OFFSET(Reserved580, 24);
SETTINGS_FILE_OFFSET(Family1Variant, 38);
SETTINGS_FILE_OFFSET(Duplex, 32);
SETTINGS_FILE_OFFSET(CardSize, 34);
SETTINGS_FILE_OFFSET(Copies, 36);
SETTINGS_FILE_OFFSET(AppOrientation, 40);
SETTINGS_FILE_OFFSET(HandFeed, 44);
SETTINGS_FILE_OFFSET(CardReject, 48);
SETTINGS_FILE_OFFSET(EjectSide, 52);
SETTINGS_FILE_OFFSET(ImageType, 54);
SETTINGS_FILE_OFFSET(ImageLength, 56);
SETTINGS_FILE_OFFSET(TapeLength, 58);
SETTINGS_FILE_OFFSET(FrontColourFormat, 60);
SETTINGS_FILE_OFFSET(FrontOvercoat, 64);
SETTINGS_FILE_OFFSET(FrontLumaseal, 68);
SETTINGS_FILE_OFFSET(FrontLumapatch, 72);
SETTINGS_FILE_OFFSET(FrontRotate180, 76);
SETTINGS_FILE_OFFSET(FrontOrientation, 80);
SETTINGS_FILE_OFFSET(FrontResinHalftone, 82);
SETTINGS_FILE_OFFSET(FrontBlackPrintedWith, 84);
SETTINGS_FILE_OFFSET(FrontPicturesYmcOnly, 86);
SETTINGS_FILE_OFFSET(FrontTextUsesResin, 88);
SETTINGS_FILE_OFFSET(FrontMonoBitmapsUseResin, 90);
SETTINGS_FILE_OFFSET(FrontPolygonsUseResin, 92);
SETTINGS_FILE_OFFSET(FrontOvercoatAreasOn, 94);
SETTINGS_FILE_OFFSET(FrontHolePreset, 96);
SETTINGS_FILE_OFFSET(FrontOvercoatArea, 100);
SETTINGS_FILE_OFFSET(FrontHole, 132);
SETTINGS_FILE_OFFSET(FrontResinArea, 164);
SETTINGS_FILE_OFFSET(FrontResinAreaCount, 324);
SETTINGS_FILE_OFFSET(FrontLumasealType, 326);
SETTINGS_FILE_OFFSET(FrontLumasealWithLaminate, 328);
SETTINGS_FILE_OFFSET(FrontCustomKeyDisable, 330);
SETTINGS_FILE_OFFSET(FrontLumasealMask, 332);
SETTINGS_FILE_OFFSET(FrontLumasealRotation, 336);
SETTINGS_FILE_OFFSET(FrontColourHole, 338);
SETTINGS_FILE_OFFSET(FrontLumapatchMask, 340);
SETTINGS_FILE_OFFSET(BackColourFormat, 344);
SETTINGS_FILE_OFFSET(BackOvercoat, 348);
SETTINGS_FILE_OFFSET(BackLumaseal, 352);
SETTINGS_FILE_OFFSET(BackLumapatch, 356);
SETTINGS_FILE_OFFSET(BackRotate180, 360);
SETTINGS_FILE_OFFSET(BackOrientation, 364);
SETTINGS_FILE_OFFSET(BackResinHalftone, 366);
SETTINGS_FILE_OFFSET(BackBlackPrintedWith, 368);
SETTINGS_FILE_OFFSET(BackPicturesYmcOnly, 370);
SETTINGS_FILE_OFFSET(BackTextUsesResin, 372);
SETTINGS_FILE_OFFSET(BackMonoBitmapsUseResin, 374);
SETTINGS_FILE_OFFSET(BackPolygonsUseResin, 376);
SETTINGS_FILE_OFFSET(BackOvercoatAreasOn, 378);
SETTINGS_FILE_OFFSET(BackHolePreset, 380);
SETTINGS_FILE_OFFSET(BackOvercoatArea, 384);
SETTINGS_FILE_OFFSET(BackHole, 416);
SETTINGS_FILE_OFFSET(BackResinArea, 448);
SETTINGS_FILE_OFFSET(BackResinAreaCount, 608);
SETTINGS_FILE_OFFSET(BackLumasealType, 610);
SETTINGS_FILE_OFFSET(BackLumasealWithLaminate, 612);
SETTINGS_FILE_OFFSET(BackCustomKeyDisable, 614);
SETTINGS_FILE_OFFSET(BackLumasealMask, 616);
SETTINGS_FILE_OFFSET(BackLumasealRotation, 620);
SETTINGS_FILE_OFFSET(BackColourHole, 622);
SETTINGS_FILE_OFFSET(BackLumapatchMask, 624);
SETTINGS_FILE_OFFSET(ColourCorrection, 628);
SETTINGS_FILE_OFFSET(Huetrue, 632);
SETTINGS_FILE_OFFSET(PrintSpeed, 636);
SETTINGS_FILE_OFFSET(Sharpness, 638);
SETTINGS_FILE_OFFSET(DyeFilm, 642);
SETTINGS_FILE_OFFSET(PauseSpooler, 644);
SETTINGS_FILE_OFFSET(DisableStatusPolling, 648);
SETTINGS_FILE_OFFSET(DisableDynamicUi, 652);
SETTINGS_FILE_OFFSET(Reserved1208, 656);
SETTINGS_FILE_OFFSET(ColourPower, 668);
SETTINGS_FILE_OFFSET(ResinPower, 670);
SETTINGS_FILE_OFFSET(OvercoatPower, 672);
SETTINGS_FILE_OFFSET(PrintheadOffset, 674);
SETTINGS_FILE_OFFSET(ImageStart, 676);
SETTINGS_FILE_OFFSET(ImageEnd, 678);
SETTINGS_FILE_OFFSET(EraseBeforePrint, 680);
SETTINGS_FILE_OFFSET(EraseArea, 684);
SETTINGS_FILE_OFFSET(EraseStartPower, 700);
SETTINGS_FILE_OFFSET(EraseEndPower, 702);
SETTINGS_FILE_OFFSET(WritePower, 704);
SETTINGS_FILE_OFFSET(EncodeOnly, 708);
SETTINGS_FILE_OFFSET(MagVerify, 712);
SETTINGS_FILE_OFFSET(MagConcatenate, 716);
SETTINGS_FILE_OFFSET(MagJis, 720);
SETTINGS_FILE_OFFSET(MagAutoInsert, 724);
SETTINGS_FILE_OFFSET(MagCoercivity, 726);
SETTINGS_FILE_OFFSET(MagBitsPerChar, 728);
SETTINGS_FILE_OFFSET(MagBitsPerInch, 734);
SETTINGS_FILE_OFFSET(MagStartPosition, 740);
SETTINGS_FILE_OFFSET(LaminateOnly, 744);
SETTINGS_FILE_OFFSET(LaminateSides, 748);
SETTINGS_FILE_OFFSET(LaminateProfile, 750);
SETTINGS_FILE_OFFSET(LaminateDescription, 752);
SETTINGS_FILE_OFFSET(LaminateTemperature, 1264);
SETTINGS_FILE_OFFSET(LaminateSpeed, 1266);
SETTINGS_FILE_OFFSET(LaminateDelay, 1268);
SETTINGS_FILE_OFFSET(LaminateLength, 1270);
SETTINGS_FILE_OFFSET(LaminateStartOffset, 1272);
SETTINGS_FILE_OFFSET(LaminateEndOffset, 1274);
SETTINGS_FILE_OFFSET(LaminateFilm, 1276);
SETTINGS_FILE_OFFSET(ColourAdjustment, 1278);
#undef SETTINGS_FILE_OFFSET
static_assert(sizeof(SettingsFile) == SETTINGS_FILE_SIZE);

// Writes the factory defaults for the working record's model and family into the record; the tag
// and the reserved fields are left as they are (zero in a zeroed record).
void FillDefaultSettingsRecord(SettingsFile* record, const CardDevmode* working);
// Copies every carried field of the working record (its dmCopies, and the older family's variant)
// into the record.
void BuildSettingsRecord(SettingsFile* record, const CardDevmode* working);
// ERROR_SUCCESS when the record carries the tag and every value is one that the pages of the
// working record's model can make: put into a copy of the working record, the record passes the
// settings check unchanged and keeps within the lists and ranges of the model's own pages; else
// ERROR_INVALID_DATA.
DWORD CheckSettingsRecord(const SettingsFile* record, const CardDevmode* working);
// Puts the record into the working record: the paper fields for the model and the new card size,
// every carried field, dmDuplex, dmCopies and dmOrientation, and on the older family a variant the
// record names. The model and family stay the working record's.
void PutSettingsRecord(const SettingsFile* record, CardDevmode* working);
// PutSettingsRecord, then the pause and polling monitor flags of the working record's printer.
// ERROR_SUCCESS; or, when the printer did not take a flag that it holds otherwise, the reason
// (access denied: the user may not administer it): the working record then shows the flag as
// the printer holds it (as it was, where the printer holds none), for the caller to tell the user.
DWORD ApplySettingsRecord(const SettingsFile* record, CardDevmode* working);

// 1 when the file could be opened, whether or not its record was applied; 0 otherwise. When it
// was opened, the last error tells what happened: ERROR_SUCCESS applied, ERROR_HANDLE_EOF shorter
// than a record, ERROR_INVALID_DATA no settings file or a value out of range (the working record
// then is unchanged). *flagsError (when given) is ApplySettingsRecord's answer, ERROR_SUCCESS
// when nothing was applied.
int ReadSettingsFile(LPCWSTR fileName, CardDevmode* working, DWORD* flagsError = nullptr);
// Non-zero when all 1300 bytes were written; the file is written whole or not at all. The working
// record is not changed.
int WriteSettingsFile(LPCWSTR fileName, const CardDevmode* working);
