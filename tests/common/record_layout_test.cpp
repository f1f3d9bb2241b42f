// The settings record's layout against the table of its fields: offset from the start of the
// private part and size of every named field, the sizes of the whole and of the stored value.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/card_devmode.h"

namespace {

// Pairs what the compiler laid out with the table's numbers, so a failure message can show both
// for the named field.
struct FieldCase {
    const char* name;
    size_t actualOffset;
    size_t actualSize;
    size_t offset; // from the table
    size_t size;   // from the table's type column
};

// Stringises the member name for the failure message and takes its real offset and size from
// PrivateSettings. sizeof on a qualified non-static member is allowed because the operand is not
// evaluated.
#define FIELD(name, offset, size) \
    {#name, offsetof(PrivateSettings, name), sizeof(PrivateSettings::name), offset, size}

// Offsets count from the start of PrivateSettings, not from the whole record. Only listed fields
// are checked here; unlisted stretches such as bytes 14 to 240 and 2428 to 3004 are covered only
// by the whole-size check below.
TEST(common_settings_record, EveryPrivateFieldSitsAtItsTableOffset) {
    const FieldCase cases[] = {
        FIELD(Signature, 0, 4),
        FIELD(Flags, 4, 4),
        FIELD(Reserved12, 12, 2),
        FIELD(ResolutionX, 240, 2),
        FIELD(ResolutionY, 242, 2),
        FIELD(ModelNumber, 244, 2),
        FIELD(PrinterFamily, 246, 2),
        FIELD(Family1Variant, 248, 2),
        FIELD(Reserved252, 252, 2),
        FIELD(ModernLook, 256, 4),
        FIELD(LastStatus, 260, 296),
        FIELD(DddValue, 556, 2),
        FIELD(DocumentPageCount, 558, 2),
        FIELD(Reserved560, 560, 20),
        FIELD(Reserved580, 580, 8),
        FIELD(Duplex, 588, 2),
        FIELD(CardSize, 590, 2),
        FIELD(AppOrientation, 592, 4),
        FIELD(HandFeed, 596, 4),
        FIELD(CardReject, 600, 4),
        FIELD(EjectSide, 604, 2),
        FIELD(ImageType, 606, 2),
        FIELD(ImageLength, 608, 2),
        FIELD(TapeLength, 610, 2),
        FIELD(FrontColourFormat, 612, 2),
        FIELD(FrontOvercoat, 616, 4),
        FIELD(FrontLumaseal, 620, 4),
        FIELD(FrontLumapatch, 624, 4),
        FIELD(FrontRotate180, 628, 4),
        FIELD(FrontOrientation, 632, 2),
        FIELD(FrontResinHalftone, 634, 2),
        FIELD(FrontBlackPrintedWith, 636, 2),
        FIELD(FrontPicturesYmcOnly, 638, 2),
        FIELD(FrontTextUsesResin, 640, 2),
        FIELD(FrontMonoBitmapsUseResin, 642, 2),
        FIELD(FrontPolygonsUseResin, 644, 2),
        FIELD(FrontOvercoatAreasOn, 646, 2),
        FIELD(FrontHolePreset, 648, 2),
        FIELD(FrontOvercoatArea, 652, 32),
        FIELD(FrontHole, 684, 32),
        FIELD(FrontResinArea, 716, 160),
        FIELD(FrontResinAreaCount, 876, 2),
        FIELD(FrontLumasealType, 878, 2),
        FIELD(FrontLumasealWithLaminate, 880, 2),
        FIELD(FrontCustomKeyDisable, 882, 2),
        FIELD(FrontLumasealMask, 884, 4),
        FIELD(FrontLumasealRotation, 888, 2),
        FIELD(FrontColourHole, 890, 2),
        FIELD(FrontLumapatchMask, 892, 4),
        FIELD(DpiClass, 896, 2),
        FIELD(BackColourFormat, 898, 2),
        FIELD(BackOvercoat, 900, 4),
        FIELD(BackLumaseal, 904, 4),
        FIELD(BackLumapatch, 908, 4),
        FIELD(BackRotate180, 912, 4),
        FIELD(BackOrientation, 916, 2),
        FIELD(BackResinHalftone, 918, 2),
        FIELD(BackBlackPrintedWith, 920, 2),
        FIELD(BackPicturesYmcOnly, 922, 2),
        FIELD(BackTextUsesResin, 924, 2),
        FIELD(BackMonoBitmapsUseResin, 926, 2),
        FIELD(BackPolygonsUseResin, 928, 2),
        FIELD(BackOvercoatAreasOn, 930, 2),
        FIELD(BackHolePreset, 932, 2),
        FIELD(BackOvercoatArea, 936, 32),
        FIELD(BackHole, 968, 32),
        FIELD(BackResinArea, 1000, 160),
        FIELD(BackResinAreaCount, 1160, 2),
        FIELD(BackLumasealType, 1162, 2),
        FIELD(BackLumasealWithLaminate, 1164, 2),
        FIELD(BackCustomKeyDisable, 1166, 2),
        FIELD(BackLumasealMask, 1168, 4),
        FIELD(BackLumasealRotation, 1172, 2),
        FIELD(BackColourHole, 1174, 2),
        FIELD(BackLumapatchMask, 1176, 4),
        FIELD(ColourCorrection, 1180, 2),
        FIELD(Huetrue, 1184, 4),
        FIELD(PrintSpeed, 1188, 2),
        FIELD(Sharpness, 1190, 2),
        FIELD(DyeFilm, 1192, 2),
        FIELD(PauseSpooler, 1196, 4),
        FIELD(DisableStatusPolling, 1200, 4),
        FIELD(DisableDynamicUi, 1204, 4),
        FIELD(Reserved1208, 1208, 12),
        FIELD(ColourPower, 1220, 2),
        FIELD(ResinPower, 1222, 2),
        FIELD(OvercoatPower, 1224, 2),
        FIELD(PrintheadOffset, 1226, 2),
        FIELD(ImageStart, 1228, 2),
        FIELD(ImageEnd, 1230, 2),
        FIELD(EraseBeforePrint, 1232, 4),
        FIELD(EraseArea, 1236, 16),
        FIELD(EraseStartPower, 1252, 2),
        FIELD(EraseEndPower, 1254, 2),
        FIELD(WritePower, 1256, 2),
        FIELD(EncodeOnly, 1260, 4),
        FIELD(MagVerify, 1264, 4),
        FIELD(MagConcatenate, 1268, 4),
        FIELD(MagJis, 1272, 4),
        FIELD(MagAutoInsert, 1276, 2),
        FIELD(MagCoercivity, 1278, 2),
        FIELD(MagBitsPerChar, 1280, 6),
        FIELD(MagBitsPerInch, 1286, 6),
        FIELD(LaminateOnly, 1292, 4),
        FIELD(LaminateSides, 1296, 2),
        FIELD(LaminateProfile, 1298, 2),
        FIELD(LaminateDescription, 1300, 512),
        FIELD(LaminateTemperature, 1812, 2),
        FIELD(LaminateSpeed, 1814, 2),
        FIELD(LaminateDelay, 1816, 2),
        FIELD(LaminateLength, 1818, 2),
        FIELD(LaminateStartOffset, 1820, 2),
        FIELD(LaminateEndOffset, 1822, 2),
        FIELD(LaminateFilm, 1824, 2),
        FIELD(StatusDialogFlag, 1828, 4),
        FIELD(ImperialUnits, 1836, 2),
        FIELD(PrinterName, 1838, 586),
        FIELD(CardWidth, 2424, 2),
        FIELD(CardHeight, 2426, 2),
        FIELD(ColourAdjustment, 3004, 24),
        FIELD(LanguageLibrary, 3032, 8),
        FIELD(PrinterHandle, 3048, 8),
        FIELD(MagStartPosition, 3060, 4),
        FIELD(PreviewAdjusted, 3064, 4),
        FIELD(PreviewImage, 3068, 2),
        FIELD(FrontUv, 3072, 4),
        FIELD(BackUv, 3076, 4),
        FIELD(Iso7810, 3084, 4),
    };
    // EXPECT rather than ASSERT, so one run reports every misplaced field instead of only the
    // first.
    for (const FieldCase& c : cases) {
        EXPECT_EQ(c.actualOffset, c.offset) << c.name;
        EXPECT_EQ(c.actualSize, c.size) << c.name;
    }
}
#undef FIELD

// The public part is exactly a 220-byte DEVMODEW, so the private part starts there and 220 + 3104
// gives the 3324-byte record. For example, ModelNumber sits at 244 in the private part and at 464
// in the stored value.
TEST(common_settings_record, WholeRecordSizes) {
    EXPECT_EQ(sizeof(DEVMODEW), 220u);
    EXPECT_EQ(offsetof(CardDevmode, Private), 220u);
    EXPECT_EQ(sizeof(PrivateSettings), 3104u);
    EXPECT_EQ(sizeof(CardDevmode), 3324u);
    // Reported and stored in 3328 bytes: four more than dmSize + dmDriverExtra.
    EXPECT_EQ(CARD_DM_BUFFER_SIZE, 3328);
    // The two named sizes must add up to the same 3324 that sizeof(CardDevmode) gives.
    EXPECT_EQ(CARD_DM_PUBLIC_SIZE + CARD_DM_PRIVATE_SIZE, 3324);
    // In the stored value a private field sits 220 bytes further on.
    EXPECT_EQ(offsetof(CardDevmode, Private) + offsetof(PrivateSettings, ModelNumber), 464u);
}

// Each back-side field sits 284 bytes after its front-side twin, for example Overcoat at 616 and
// 900, and ResinArea at 716 and 1000. Colour format breaks the pattern: 612 + 284 is 896, where
// DpiClass sits, so BackColourFormat follows at 898, 286 bytes on.
TEST(common_settings_record, BackFieldsLie284BytesAfterFrontFieldsButColourFormat) {
    struct Pair {
        const char* name;
        size_t front;
        size_t back;
    };
// Token pasting builds both member names from one stem, so each list entry checks a front and back
// pair.
#define PAIR(name) {#name, offsetof(PrivateSettings, Front##name), offsetof(PrivateSettings, Back##name)}
    const Pair pairs[] = {
        PAIR(Overcoat), PAIR(Lumaseal), PAIR(Lumapatch), PAIR(Rotate180), PAIR(Orientation),
        PAIR(ResinHalftone), PAIR(BlackPrintedWith), PAIR(PicturesYmcOnly), PAIR(TextUsesResin),
        PAIR(MonoBitmapsUseResin), PAIR(PolygonsUseResin), PAIR(OvercoatAreasOn),
        PAIR(HolePreset), PAIR(OvercoatArea), PAIR(Hole), PAIR(ResinArea), PAIR(ResinAreaCount),
        PAIR(LumasealType), PAIR(LumasealWithLaminate), PAIR(CustomKeyDisable),
        PAIR(LumasealMask), PAIR(LumasealRotation), PAIR(ColourHole), PAIR(LumapatchMask),
    };
#undef PAIR
    // The subtraction is unsigned, so a back field placed before its twin would wrap to a huge
    // value and still fail.
    for (const Pair& p : pairs) EXPECT_EQ(p.back - p.front, 284u) << p.name;
    EXPECT_EQ(offsetof(PrivateSettings, FrontColourFormat), 612u);
    EXPECT_EQ(offsetof(PrivateSettings, BackColourFormat), 898u);
    EXPECT_EQ(offsetof(PrivateSettings, DpiClass), 896u);
}

// PrivatePartOf must go by the record's own dmSize: with dmSize 212 the private part starts at
// byte 212, not at the 220 of this build's DEVMODEW.
TEST(common_settings_record, PrivatePartFollowsTheRecordsOwnPublicSize) {
    // Zeroed and 8-aligned so the buffer can be viewed as a DEVMODEW, and 212 + 3104 bytes cover
    // the whole record it describes.
    alignas(8) BYTE bytes[212 + 3104] = {};
    DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(bytes);
    dm->dmSize = 212;
    dm->dmDriverExtra = 3104;
    EXPECT_EQ(reinterpret_cast<BYTE*>(PrivatePartOf(dm)), bytes + 212);
}

} // namespace
