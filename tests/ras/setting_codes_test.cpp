// The thirty setting codes on a settings record: what a get answers and what a set stores or
// refuses, code by code, and the rectangles held on the card.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "ras/setting_codes.h"

namespace {

using Words = std::vector<LONG>;

CardDevmode Blank() {
    CardDevmode r;
    std::memset(&r, 0, sizeof(r));
    r.Public.dmSize = CARD_DM_PUBLIC_SIZE;
    r.Public.dmDriverExtra = CARD_DM_PRIVATE_SIZE;
    r.Private.Signature = CARD_DM_SIGNATURE;
    return r;
}

LONG GetOne(const CardDevmode& r, Words w, int* result = nullptr) {
    BYTE answer[16];
    std::memset(answer, 0xEE, sizeof(answer));
    const int got = GetRecordSetting(&r, w.data(), answer);
    if (result) *result = got;
    LONG v;
    std::memcpy(&v, answer, sizeof(v));
    return v;
}

Rect GetRect(const CardDevmode& r, Words w) {
    BYTE answer[16];
    std::memset(answer, 0xEE, sizeof(answer));
    EXPECT_EQ(GetRecordSetting(&r, w.data(), answer), SETTING_DONE);
    Rect out;
    std::memcpy(&out, answer, sizeof(out));
    return out;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.width == b.width && a.y == b.y && a.height == b.height;
}

TEST(SettingCodes, SetRulesStoreClampOrRefuseAndGetAnswersTheStoredValue) {
    struct {
        Words set;         // the set request
        int result;        // what the set answers
        Words get;         // the get request read back afterwards
        LONG answer;       // what it answers
    } cases[] = {
        // Duplex: at most 2.
        {{0, 1}, 1, {0}, 1},
        {{0, 3}, -1, {0}, 0},
        // Copies: clamped to 32767, read with their sign.
        {{1, 40000}, 1, {1}, 32767},
        {{1, -2}, 1, {1}, -2},
        // Paper size: the low 16 bits, read with their sign.
        {{2, 0x12345}, 1, {2}, 0x2345},
        {{2, 0xFFFF}, 1, {2}, -1},
        // Colour format per side, clamped to 2.
        {{3, 1, 7}, 1, {3, 1}, 2},
        {{3, 0, 1}, 1, {3, 0}, 1},
        {{3, 2, 1}, -1, {3, 0}, 0},
        {{4, 0, 5}, 1, {4, 0}, 1},
        {{5, 1, 1}, 1, {5, 1}, 1},
        // Orientation: 1 or 2 only.
        {{6, 0, 2}, 1, {6, 0}, 2},
        {{6, 0, 3}, -1, {6, 0}, 0},
        {{6, 1, 0}, -1, {6, 1}, 0},
        // Sharpness: -2 to 2, read with its sign.
        {{7, -2}, 1, {7}, -2},
        {{7, 3}, -1, {7}, 0},
        {{7, -3}, -1, {7}, 0},
        {{8, 8}, 1, {8}, 8},
        {{8, 9}, -1, {8}, 0},
        {{9, 2}, 1, {9}, 2},
        {{9, 3}, -1, {9}, 0},
        // Powers: at most 100; negative values pass and are read with their sign.
        {{10, 100}, 1, {10}, 100},
        {{11, 101}, -1, {11}, 0},
        {{12, -5}, 1, {12}, -5},
        {{16, 1, 0x7ABCDEF0}, 1, {16, 1}, 0xBCDEF0},
        {{17, 0, 9}, 1, {17, 0}, 3},
        {{18, 1, 2}, 1, {18, 1}, 1},
        {{19, 0, 4}, 1, {19, 0}, 1},
        {{21, 7}, 1, {21}, 1},
        {{22, 9}, 1, {22}, 1},
        {{24, 100}, 1, {24}, 100},
        {{25, 101}, -1, {25}, 0},
        {{26, 50}, 1, {26}, 50},
        {{29, -3}, 1, {29}, 1},
        // Lumapatch: position 24 is bit 23, 25 and above refused; 0 turns it off.
        {{20, 24}, 1, {20}, 24},
        {{20, 1}, 1, {20}, 1},
        {{20, 25}, -1, {20}, 0},
        {{20, 0}, 1, {20}, 0},
        // Codes outside 0 to 29 and the two locks are not record fields.
        {{30, 1}, -1, {30}, 0},
        {{-1, 1}, -1, {-1}, 0},
    };
    for (const auto& c : cases) {
        CardDevmode r = Blank();
        EXPECT_EQ(SetRecordSetting(&r, c.set.data()), c.result) << "code " << c.set[0] << " value " << c.set.back();
        int got = 0;
        const LONG answer = GetOne(r, c.get, &got);
        if (c.get[0] < 0 || c.get[0] > 29) {
            EXPECT_EQ(got, -1);
            continue;
        }
        EXPECT_EQ(got, 1) << "code " << c.get[0];
        EXPECT_EQ(answer, c.answer) << "code " << c.set[0] << " value " << c.set.back();
    }
}

TEST(SettingCodes, DuplexAlsoSetsThePublicDuplexAndRefusalsChangeNothing) {
    CardDevmode r = Blank();
    ASSERT_EQ(SetRecordSetting(&r, Words{0, 1}.data()), 1);
    EXPECT_EQ(r.Private.Duplex, 1);
    EXPECT_EQ(r.Public.dmDuplex, DMDUP_VERTICAL);
    ASSERT_EQ(SetRecordSetting(&r, Words{0, 2}.data()), 1);
    EXPECT_EQ(r.Public.dmDuplex, DMDUP_SIMPLEX);
    r.Public.dmDuplex = 3;
    ASSERT_EQ(SetRecordSetting(&r, Words{0, -1}.data()), 1);
    EXPECT_EQ(r.Public.dmDuplex, 3); // other values leave it
    // A refused set leaves the whole record as it was.
    const CardDevmode before = r;
    for (Words w : {Words{0, 3}, Words{6, 0, 5}, Words{13, 2, 0, 0, 1, 1, 1, 1}, Words{14, 0, 10, 1, 1, 1, 1},
                    Words{13, 0, 2, 0, 1, 1, 1, 1}, Words{13, 0, 0, 2, 1, 1, 1, 1}, Words{15, 3, 1}})
        EXPECT_EQ(SetRecordSetting(&r, w.data()), -1) << w[0];
    EXPECT_EQ(std::memcmp(&before, &r, sizeof(r)), 0);
}

TEST(SettingCodes, LumasealTypeAnswersByTheSidesOvercoatAndWatermark) {
    CardDevmode r = Blank();
    ASSERT_EQ(SetRecordSetting(&r, Words{15, 0, 3}.data()), 1);
    EXPECT_EQ(r.Private.FrontLumaseal, 1);
    EXPECT_EQ(r.Private.FrontLumasealType, 2);
    EXPECT_EQ(GetOne(r, {15, 0}), 0); // overcoat off
    r.Private.FrontOvercoat = 1;
    EXPECT_EQ(GetOne(r, {15, 0}), 3);
    ASSERT_EQ(SetRecordSetting(&r, Words{15, 0, 0}.data()), 1);
    EXPECT_EQ(r.Private.FrontLumaseal, 0);
    EXPECT_EQ(r.Private.FrontLumasealType, -1);
    EXPECT_EQ(GetOne(r, {15, 0}), 0);
    // The back side keeps its own fields.
    r.Private.BackOvercoat = 1;
    ASSERT_EQ(SetRecordSetting(&r, Words{15, 1, 5}.data()), 1);
    EXPECT_EQ(GetOne(r, {15, 1}), 5);
}

TEST(SettingCodes, LumapatchPositionReadsTheLowestMaskBit) {
    struct {
        LONG patch;
        DWORD mask;
        LONG answer;
    } cases[] = {{0, 0x8, 0}, {1, 0x8, 4}, {1, 0x800000, 24}, {1, 0x1000000, 25}, {1, 0, 25}, {1, 0x6, 2}};
    for (const auto& c : cases) {
        CardDevmode r = Blank();
        r.Private.FrontLumapatch = c.patch;
        r.Private.FrontLumapatchMask = c.mask;
        EXPECT_EQ(GetOne(r, {20}), c.answer) << std::hex << c.mask;
    }
    CardDevmode r = Blank();
    ASSERT_EQ(SetRecordSetting(&r, Words{20, 24}.data()), 1);
    EXPECT_EQ(r.Private.FrontLumapatchMask, 0x800000u);
    ASSERT_EQ(SetRecordSetting(&r, Words{20, 0}.data()), 1);
    EXPECT_EQ(r.Private.FrontLumapatchMask, 0x80000000u);
    // A negative position wraps modulo 32 instead of shifting by a negative count.
    ASSERT_EQ(SetRecordSetting(&r, Words{20, -3}.data()), 1);
    EXPECT_EQ(r.Private.FrontLumapatchMask, 1u << 28);
}

// The values one below the lowest a 32-bit word holds are worked out without a signed overflow
// (the sanitizer build stops at one): their low bits are stored as the rules say.
TEST(SettingCodes, TheLowestValuesStoreTheirLowBits) {
    CardDevmode r = Blank();
    ASSERT_EQ(SetRecordSetting(&r, Words{15, 1, INT_MIN}.data()), 1);
    EXPECT_EQ(r.Private.BackLumaseal, 1);
    EXPECT_EQ(r.Private.BackLumasealType, -1); // the low 16 bits of 0x7FFFFFFF
    ASSERT_EQ(SetRecordSetting(&r, Words{20, INT_MIN}.data()), 1);
    EXPECT_EQ(r.Private.FrontLumapatch, 1);
    EXPECT_EQ(r.Private.FrontLumapatchMask, 0x80000000u); // 0x7FFFFFFF modulo 32 is 31
}

// A rectangle is stored clipped to the card from the caller's corner; one that lies off the card
// is stored empty at the edge it lies beyond, never turned into another area of the card.
TEST(SettingCodes, RectanglesAreHeldOnTheCardAndEmptyOffIt) {
    struct {
        Rect in, out;
    } cases[] = {
        {{1000, 100, 600, 100}, {1000, 16, 600, 42}},
        {{0, 2000, 0, 2000}, {0, 1016, 0, 642}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{1100, 5, 700, 5}, {1016, 0, 642, 0}},
        {{2000, 100, 700, 100}, {1016, 0, 642, 0}},
        {{3000, 100, 3000, 100}, {1016, 0, 642, 0}},
        {{-10, 5, -20, 5}, {0, 0, 0, 0}},
        // Extreme corners: the far side of the area is counted beyond 32 bits.
        {{INT_MIN, 5, INT_MIN, 5}, {0, 0, 0, 0}},
        {{INT_MIN, INT_MAX, INT_MIN, INT_MAX}, {0, 0, 0, 0}},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {1016, 0, 642, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.x);
        CardDevmode r = Blank();
        ASSERT_EQ(SetRecordSetting(&r, Words{14, 1, 3, c.in.x, c.in.width, c.in.y, c.in.height}.data()), 1);
        EXPECT_TRUE(SameRect(r.Private.BackResinArea[3], c.out));
        EXPECT_TRUE(SameRect(GetRect(r, {14, 1, 3}), c.out));
        ASSERT_EQ(SetRecordSetting(&r, Words{23, c.in.x, c.in.width, c.in.y, c.in.height}.data()), 1);
        EXPECT_TRUE(SameRect(r.Private.EraseArea, c.out));
        ASSERT_EQ(SetRecordSetting(&r, Words{13, 0, 1, 0, c.in.x, c.in.width, c.in.y, c.in.height}.data()), 1);
        EXPECT_TRUE(SameRect(r.Private.FrontHole[0], c.out));
    }
    // The second family's card is its own, 1036 x 664.
    CardDevmode second = Blank();
    second.Private.PrinterFamily = PRINTER_FAMILY_SARNET;
    second.Private.ModelNumber = 53;
    ASSERT_EQ(SetRecordSetting(&second, Words{14, 0, 0, 1020, 10, 650, 10}.data()), 1);
    EXPECT_TRUE(SameRect(second.Private.FrontResinArea[0], Rect{1020, 10, 650, 10}));
    ASSERT_EQ(SetRecordSetting(&second, Words{14, 0, 0, 1030, 20, 660, 20}.data()), 1);
    EXPECT_TRUE(SameRect(second.Private.FrontResinArea[0], Rect{1030, 6, 660, 4}));
}

TEST(SettingCodes, OvercoatAreasAndHolesSwitchTheirSidesFlags) {
    CardDevmode r = Blank();
    // An area turns the front's overcoat areas on; reading it needs them on.
    ASSERT_EQ(SetRecordSetting(&r, Words{13, 0, 0, 1, 10, 20, 30, 40}.data()), 1);
    EXPECT_EQ(r.Private.FrontOvercoatAreasOn, 1);
    EXPECT_TRUE(SameRect(GetRect(r, {13, 0, 0, 1}), Rect{10, 20, 30, 40}));
    // A hole slot read while the hole preset is not 5 answers zeros.
    r.Private.FrontHole[0] = Rect{1, 2, 3, 4};
    EXPECT_TRUE(SameRect(GetRect(r, {13, 0, 1, 0}), Rect{0, 0, 0, 0}));
    // Holes: preset 5 while any word of the side's two holes is set, 0 when both are zero,
    // whatever the overcoat areas hold.
    ASSERT_EQ(SetRecordSetting(&r, Words{13, 0, 1, 1, 0, 0, 0, 1}.data()), 1);
    EXPECT_EQ(r.Private.FrontHolePreset, 5);
    r.Private.FrontHole[0] = Rect{0, 0, 0, 0};
    ASSERT_EQ(SetRecordSetting(&r, Words{13, 0, 1, 1, 0, 0, 0, 0}.data()), 1);
    EXPECT_EQ(r.Private.FrontHolePreset, 0);
    EXPECT_EQ(r.Private.FrontOvercoatAreasOn, 1);
    // Clearing the last area turns the areas off; the back side is its own.
    ASSERT_EQ(SetRecordSetting(&r, Words{13, 0, 0, 1, 0, 0, 0, 0}.data()), 1);
    EXPECT_EQ(r.Private.FrontOvercoatAreasOn, 0);
    EXPECT_TRUE(SameRect(GetRect(r, {13, 0, 0, 1}), Rect{0, 0, 0, 0}));
    ASSERT_EQ(SetRecordSetting(&r, Words{13, 1, 0, 0, 2000, 1, 1, 1}.data()), 1);
    EXPECT_EQ(r.Private.BackOvercoatAreasOn, 1);
    EXPECT_TRUE(SameRect(r.Private.BackOvercoatArea[0], Rect{1016, 0, 1, 1}));
}

TEST(SettingCodes, RequestSizesFollowTheCode) {
    struct {
        LONG code;
        int getWords, setWords, answerBytes;
    } cases[] = {{0, 1, 2, 4},   {3, 2, 3, 4},  {13, 4, 8, 16}, {14, 3, 7, 16}, {15, 2, 3, 4},
                 {16, 2, 3, 4},  {20, 1, 2, 4}, {23, 1, 5, 16}, {27, 1, 2, 4},  {28, 1, 2, 4},
                 {29, 1, 2, 4},  {30, 0, 0, 4}, {-1, 0, 0, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(SettingRequestWords(c.code, FALSE), c.getWords) << c.code;
        EXPECT_EQ(SettingRequestWords(c.code, TRUE), c.setWords) << c.code;
        EXPECT_EQ(SettingAnswerBytes(c.code), c.answerBytes) << c.code;
    }
}

} // namespace
