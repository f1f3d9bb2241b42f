// The setting exports against the real rendering library: each group written is found in the
// device context's settings record and reads back; refused values change nothing.
#include <functional>

#include "sdk_fixture.h"

namespace {

// Every test here needs an open session. SetUp opens one through the base fixture's Open and
// asserts it is non-null before the test body runs.
class SdkSettings : public SdkPrinter {
protected:
    void SetUp() override {
        SdkPrinter::SetUp();
        session = Open();
        ASSERT_NE(session, nullptr);
    }
    // The open handle, used by every call in the tests below.
    CApiSession* session = nullptr;
};

TEST_F(SdkSettings, WrittenGroupsAreInTheRecordAndReadBack) {
    {
        SCOPED_TRACE("ID_CardSettings");
        // Fields in order: ColourFormat, Overcoat, Orientation, Rotate180. Side 1 writes the
        // record's Back fields; orientation 1 becomes DMORIENT_LANDSCAPE there, and the read
        // converts it back to 1.
        CardSettings back = {1, 1, 1, 1};
        ASSERT_EQ(ID_CardSettings(session, SDK_WRITE, 1, &back), SDK_OK);
        const PrivateSettings p = Settings().Private;
        EXPECT_EQ(p.BackColourFormat, 1);
        EXPECT_EQ(p.BackOrientation, DMORIENT_LANDSCAPE) << "landscape is stored as 2";
        EXPECT_EQ(p.BackRotate180, 1);
        CardSettings read = {};
        ASSERT_EQ(ID_CardSettings(session, SDK_READ, 1, &read), SDK_OK);
        EXPECT_EQ(read.ColourFormat, 1);
        EXPECT_EQ(read.Overcoat, 1);
        EXPECT_EQ(read.Orientation, 1);
        EXPECT_EQ(read.Rotate180, 1);
        // Side 0 writes the front fields. Orientation 0 becomes DMORIENT_PORTRAIT, colour format 2
        // is accepted, and Rotate180 5 is reduced to 1.
        CardSettings portrait = {2, 1, 0, 5};
        ASSERT_EQ(ID_CardSettings(session, SDK_WRITE, 0, &portrait), SDK_OK);
        EXPECT_EQ(Settings().Private.FrontOrientation, DMORIENT_PORTRAIT);
        EXPECT_EQ(Settings().Private.FrontRotate180, 1) << "a non-zero flag is sent as 1";
    }
    {
        SCOPED_TRACE("ID_AreaHole and ID_ResinArea");
        // Rect is filled as x, width, y, height, as the checks on .x and .height show. The
        // arguments are side 0, kind 1, slot 2, and slot 2 lands in FrontHole[1] because slots
        // count from 1.
        Rect hole = {100, 50, 200, 60};
        ASSERT_EQ(ID_AreaHole(session, SDK_WRITE, 0, 1, 2, &hole), SDK_OK);
        Rect resin = {10, 20, 30, 40};
        // Side 1 with slot 10 writes the back resin area at record index 9.
        ASSERT_EQ(ID_ResinArea(session, SDK_WRITE, 1, 10, &resin), SDK_OK);
        const PrivateSettings p = Settings().Private;
        EXPECT_EQ(p.FrontHole[1].x, 100);
        EXPECT_EQ(p.FrontHole[1].height, 60);
        EXPECT_EQ(p.FrontHolePreset, 5) << "a hole rectangle turns the custom holes on";
        EXPECT_EQ(p.BackResinArea[9].width, 20) << "slots 1 to 10 are the record's 0 to 9";
        Rect read = {};
        ASSERT_EQ(ID_AreaHole(session, SDK_READ, 0, 1, 2, &read), SDK_OK);
        // Both areas must read back byte for byte as written.
        EXPECT_EQ(std::memcmp(&read, &hole, sizeof(read)), 0);
        ASSERT_EQ(ID_ResinArea(session, SDK_READ, 1, 10, &read), SDK_OK);
        EXPECT_EQ(std::memcmp(&read, &resin, sizeof(read)), 0);
        // The corner must lie on the card; the size is the rendering library's to clip.
        Rect wide = {1000, 500, 600, 100};
        // Worked clip. The refused cases put the card's edge at x 1016 and y 642. So x 1000 with
        // width 500 reads back as width 16 (1016 − 1000), and y 600 with height 100 reads back as
        // height 42 (642 − 600). The corner is kept as written.
        ASSERT_EQ(ID_AreaHole(session, SDK_WRITE, 1, 0, 1, &wide), SDK_OK);
        ASSERT_EQ(ID_AreaHole(session, SDK_READ, 1, 0, 1, &read), SDK_OK);
        EXPECT_EQ(read.x, 1000);
        EXPECT_EQ(read.width, 16);
        EXPECT_EQ(read.y, 600);
        EXPECT_EQ(read.height, 42);
    }
    {
        SCOPED_TRACE("ID_Lumaseal and ID_Lumapatch");
        // Fields in order: WatermarkType 3, TileMask, Rotation 2, CustomKeyDisable 7, WithLaminate
        // 1. The write turns FrontLumaseal on and stores the type one lower; the read adds the one
        // back.
        LumasealSettings seal = {3, 0x00A5A5A5, 2, 7, 1};
        ASSERT_EQ(ID_Lumaseal(session, SDK_WRITE, 0, &seal), SDK_OK);
        const PrivateSettings p = Settings().Private;
        EXPECT_EQ(p.FrontLumaseal, 1);
        EXPECT_EQ(p.FrontLumasealType, 2) << "type 3 is the watermark type 2 plus one";
        EXPECT_EQ(p.FrontLumasealMask, 0x00A5A5A5u);
        LumasealSettings read = {};
        ASSERT_EQ(ID_Lumaseal(session, SDK_READ, 0, &read), SDK_OK);
        EXPECT_EQ(read.WatermarkType, 3);
        EXPECT_EQ(read.TileMask, 0x00A5A5A5u);
        EXPECT_EQ(read.Rotation, 2);
        // CustomKeyDisable was written as 7 and reads back as 1, so only whether the flag was
        // non-zero is kept.
        EXPECT_EQ(read.CustomKeyDisable, 1);
        EXPECT_EQ(read.WithLaminate, 1);
        // Patch position 24 sets mask bit 23: 1 << (24 − 1) = 0x800000. The read turns that single
        // bit back into position 24, and 25 is refused.
        LumapatchSettings patch = {24, 1};
        ASSERT_EQ(ID_Lumapatch(session, SDK_WRITE, &patch), SDK_OK);
        EXPECT_EQ(Settings().Private.FrontLumapatchMask, 0x800000u);
        LumapatchSettings patchRead = {};
        ASSERT_EQ(ID_Lumapatch(session, SDK_READ, &patchRead), SDK_OK);
        EXPECT_EQ(patchRead.PatchPosition, 24);
        EXPECT_EQ(patchRead.ColourHole, 1);
    }
    {
        SCOPED_TRACE("single values and powers");
        // Each value is at the edge of its accepted range: colour correction 8, sharpness −2,
        // print speed 1, overcoat power 100. The refusal test shows 9, −3, 3, 2 and 101 are
        // refused.
        BYTE correction = 8, speed = 1;
        signed char sharpness = -2;
        PowerLevels power = {10, 20, 100};
        ASSERT_EQ(ID_ColourCorrection(session, SDK_WRITE, &correction), SDK_OK);
        ASSERT_EQ(ID_Sharpness(session, SDK_WRITE, &sharpness), SDK_OK);
        ASSERT_EQ(ID_PrintSpeed(session, SDK_WRITE, &speed), SDK_OK);
        ASSERT_EQ(ID_PowerLevel(session, SDK_WRITE, &power), SDK_OK);
        const PrivateSettings p = Settings().Private;
        EXPECT_EQ(p.ColourCorrection, 8);
        EXPECT_EQ(p.Sharpness, -2);
        EXPECT_EQ(p.PrintSpeed, 1);
        EXPECT_EQ(p.OvercoatPower, 100);
        BYTE readByte = 0;
        signed char readSharpness = 0;
        PowerLevels readPower = {};
        ASSERT_EQ(ID_ColourCorrection(session, SDK_READ, &readByte), SDK_OK);
        EXPECT_EQ(readByte, 8);
        ASSERT_EQ(ID_Sharpness(session, SDK_READ, &readSharpness), SDK_OK);
        EXPECT_EQ(readSharpness, -2);
        ASSERT_EQ(ID_PrintSpeed(session, SDK_READ, &readByte), SDK_OK);
        EXPECT_EQ(readByte, 1);
        ASSERT_EQ(ID_PowerLevel(session, SDK_READ, &readPower), SDK_OK);
        EXPECT_EQ(readPower.ColourPower, 10);
        EXPECT_EQ(readPower.ResinPower, 20);
        EXPECT_EQ(readPower.OvercoatPower, 100);
    }
    {
        SCOPED_TRACE("ID_Rewritable");
        // EraseBeforePrint 3 is stored and read back as 1. The erase area and the three powers
        // must read back unchanged.
        RewritableSettings erase = {3, {5, 100, 6, 50}, 40, 50, 60};
        ASSERT_EQ(ID_Rewritable(session, SDK_WRITE, &erase), SDK_OK);
        EXPECT_EQ(Settings().Private.EraseBeforePrint, 1);
        RewritableSettings read = {};
        ASSERT_EQ(ID_Rewritable(session, SDK_READ, &read), SDK_OK);
        EXPECT_EQ(read.EraseBeforePrint, 1);
        EXPECT_EQ(std::memcmp(&read.EraseArea, &erase.EraseArea, sizeof(Rect)), 0);
        EXPECT_EQ(read.EraseStartPower, 40);
        EXPECT_EQ(read.EraseEndPower, 50);
        EXPECT_EQ(read.WritePower, 60);
    }
}

// The two user-interface locks live in the registry and the printer's data, not in the record.
// The printer's lock is written to the printer the record names, as the property sheets store it,
// and to the session's printer when the record names none (the application's own record).
TEST_F(SdkSettings, GuiControlIsTheInvertedLocks) {
    // Two passes. First the record's PrinterName is empty, so the printer lock goes to the
    // session's printer; then the name is set, so it goes to the printer the record names.
    for (bool named : {false, true}) {
        if (named) {
            // kPrinter's characters are copied into the record without a terminator, and the
            // record is handed to the printer's device context through ExtEscape. The call must
            // return 1 before the locks are written.
            CardDevmode record = Settings();
            std::memcpy(record.Private.PrinterName, kPrinter,
                        std::char_traits<char16_t>::length(kPrinter) * sizeof(WCHAR));
            ASSERT_EQ(ExtEscape(PrinterDc(), 15001, sizeof(record), reinterpret_cast<LPCSTR>(&record), 0, nullptr), 1);
        } else {
            ASSERT_EQ(Settings().Private.PrinterName[0], 0);
        }
        // Locked means 0 in both fields. The read is primed with 1s, so a read that writes nothing
        // fails the check. Writing 1 and 1 afterwards unlocks both, so each pass ends unlocked.
        GuiControlSettings locked = {0, 0};
        ASSERT_EQ(ID_GUIControl(session, SDK_WRITE, &locked), SDK_OK);
        GuiControlSettings read = {1, 1};
        ASSERT_EQ(ID_GUIControl(session, SDK_READ, &read), SDK_OK);
        EXPECT_EQ(read.UserSheetEnabled, 0);
        EXPECT_EQ(read.PrinterSheetEnabled, 0) << named;
        GuiControlSettings open = {1, 1};
        ASSERT_EQ(ID_GUIControl(session, SDK_WRITE, &open), SDK_OK);
        ASSERT_EQ(ID_GUIControl(session, SDK_READ, &read), SDK_OK);
        EXPECT_EQ(read.UserSheetEnabled, 1);
        EXPECT_EQ(read.PrinterSheetEnabled, 1);
    }
}

TEST_F(SdkSettings, RefusedArgumentsChangeNothing) {
    // Each case must be refused with SDK_BAD_ARGUMENT. Every value is one past a limit accepted in
    // the test above, or an out-of-range direction, side, slot or kind.
    PrintSettings print = {3, 1, 261};
    CardSettings badColour = {3, 0, 0, 0}, badOrientation = {0, 0, 2, 0};
    // Rects are x, width, y, height. x 1016 and y 642 are the first positions off the card, −1 is
    // before it, and fine is a valid 1 by 1 area for the slot and kind cases.
    Rect offCardX = {1016, 10, 0, 10}, offCardY = {0, 10, 642, 10}, negative = {-1, 10, 0, 10}, fine = {0, 1, 0, 1};
    LumasealSettings badType = {13, 0, 0, 0, 0}, badMask = {1, 0x1000000, 0, 0, 0}, badRotation = {1, 0, 4, 0, 0};
    LumapatchSettings badPatch = {25, 0};
    BYTE correction = 9, speed = 2;
    signed char sharpLow = -3, sharpHigh = 3;
    PowerLevels power = {100, 101, 0};
    RewritableSettings erasePower = {0, {0, 1, 0, 1}, 101, 0, 0}, eraseArea = {0, {1016, 1, 0, 1}, 0, 0, 0};
    GuiControlSettings gui = {};
    struct Case {
        const char* name;
        std::function<signed char()> call;
    };
    const std::vector<Case> cases = {
        {"duplex 3", [&] { return ID_PrintSettings(session, SDK_WRITE, &print); }},
        {"direction 2", [&] { return ID_PrintSettings(session, 2, &print); }},
        {"null record", [&] { return ID_PrintSettings(session, SDK_WRITE, nullptr); }},
        {"colour format 3", [&] { return ID_CardSettings(session, SDK_WRITE, 0, &badColour); }},
        {"orientation 2", [&] { return ID_CardSettings(session, SDK_WRITE, 0, &badOrientation); }},
        {"side 2", [&] { return ID_CardSettings(session, SDK_READ, 2, &badColour); }},
        {"area slot 0", [&] { return ID_AreaHole(session, SDK_WRITE, 0, 0, 0, &fine); }},
        {"area slot 3", [&] { return ID_AreaHole(session, SDK_WRITE, 0, 0, 3, &fine); }},
        {"area kind 2", [&] { return ID_AreaHole(session, SDK_WRITE, 0, 2, 1, &fine); }},
        {"area x 1016", [&] { return ID_AreaHole(session, SDK_WRITE, 0, 0, 1, &offCardX); }},
        {"area y 642", [&] { return ID_AreaHole(session, SDK_WRITE, 0, 0, 1, &offCardY); }},
        {"area x -1", [&] { return ID_AreaHole(session, SDK_WRITE, 0, 0, 1, &negative); }},
        {"resin slot 0", [&] { return ID_ResinArea(session, SDK_WRITE, 0, 0, &fine); }},
        {"resin slot 11", [&] { return ID_ResinArea(session, SDK_WRITE, 0, 11, &fine); }},
        {"resin x 1016", [&] { return ID_ResinArea(session, SDK_WRITE, 0, 1, &offCardX); }},
        {"watermark type 13", [&] { return ID_Lumaseal(session, SDK_WRITE, 0, &badType); }},
        {"mask bit 24", [&] { return ID_Lumaseal(session, SDK_WRITE, 0, &badMask); }},
        {"rotation 4", [&] { return ID_Lumaseal(session, SDK_WRITE, 1, &badRotation); }},
        {"patch 25", [&] { return ID_Lumapatch(session, SDK_WRITE, &badPatch); }},
        {"colour correction 9", [&] { return ID_ColourCorrection(session, SDK_WRITE, &correction); }},
        {"sharpness -3", [&] { return ID_Sharpness(session, SDK_WRITE, &sharpLow); }},
        {"sharpness 3", [&] { return ID_Sharpness(session, SDK_WRITE, &sharpHigh); }},
        {"print speed 2", [&] { return ID_PrintSpeed(session, SDK_WRITE, &speed); }},
        {"resin power 101", [&] { return ID_PowerLevel(session, SDK_WRITE, &power); }},
        {"erase power 101", [&] { return ID_Rewritable(session, SDK_WRITE, &erasePower); }},
        {"erase area x 1016", [&] { return ID_Rewritable(session, SDK_WRITE, &eraseArea); }},
        {"gui direction 7", [&] { return ID_GUIControl(session, 7, &gui); }},
    };
    // One snapshot before all the calls and one after. The byte comparison shows that no refused
    // call wrote even part of its group.
    const CardDevmode before = Settings();
    for (const Case& c : cases) EXPECT_EQ(c.call(), SDK_BAD_ARGUMENT) << c.name;
    const CardDevmode after = Settings();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
}

} // namespace
