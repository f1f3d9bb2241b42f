// The parts of the extended-card options that work without a sheet: the preview's layout table
// (its keys and rows as the layout rule gives them), the image size edit's numbers, the length
// limits by model and card type, and the tape lengths.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "src/pages/extended_layout.h"
#include "src/pages/extended_length.h"

namespace {

// Short names for the three colour-format choices that key the preview rows.
constexpr WORD kYmc = COLOUR_FORMAT_RADIO_YMC, kYmck = COLOUR_FORMAT_RADIO_YMCK, kK = COLOUR_FORMAT_RADIO_K;

// A row's bitmap id, position and grey flag, copied out so that expected rows can be compared as
// text.
struct Overlay {
    WORD id, x, y, grey;
};

// The overlays of the row of a choice, or none when the table has no row for it.
std::vector<Overlay> Row(SHORT cardSize, bool landscape, WORD front, WORD back, bool frontRotated,
                         bool backRotated) {
    // The key packs all six choices; a choice without a row gives an empty vector, not an error.
    const ExtendedPreviewRow* row =
        FindExtendedPreviewRow(ExtendedPreviewKey(cardSize, landscape, front, back, frontRotated, backRotated));
    std::vector<Overlay> overlays;
    if (!row) return overlays;
    for (int i = 0; i < row->Count; ++i)
        overlays.push_back({row->Overlays[i].BitmapId, row->Overlays[i].X, row->Overlays[i].Y, row->Overlays[i].Grey});
    return overlays;
}

// The overlays are joined into one string so a mismatch prints the whole row at once.
std::string Text(const std::vector<Overlay>& overlays) {
    std::string text;
    for (const Overlay& o : overlays)
        text += "{" + std::to_string(o.id) + "," + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
                std::to_string(o.grey) + "}";
    return text;
}

// The keys in the set are distinct, one per row, and every combination of seven card types, two
// orientations, three front formats, three back formats and four rotation pairs finds a row: 7 * 2
// * 3 * 3 * 4 = 504 lookups.
TEST(ExtendedPreviewLayout, EveryChoiceHasExactlyOneRow) {
    std::set<DWORD> keys;
    for (const ExtendedPreviewRow& row : ExtendedPreviewLayout.Rows) keys.insert(row.Key);
    EXPECT_EQ(keys.size(), size_t(EXTENDED_PREVIEW_ROWS));
    int found = 0;
    for (SHORT size = 0; size <= 6; ++size)
        for (bool landscape : {true, false})
            for (WORD front : {kYmc, kYmck, kK})
                for (WORD back : {kYmc, kYmck, kK})
                    for (int rotations = 0; rotations < 4; ++rotations)
                        found += Row(size, landscape, front, back, rotations & 1, rotations & 2).empty() ? 0 : 1;
    EXPECT_EQ(found, 7 * 2 * 3 * 3 * 4);
    // A format that is none of the three (or a card type outside 0 to 6) has no row.
    EXPECT_TRUE(Row(0, true, 0, kYmck, false, false).empty());
    EXPECT_TRUE(Row(7, true, kYmck, kYmck, false, false).empty());
}

// Each case lists a row's overlays in table order, and the order matters because Text joins them
// in sequence.
TEST(ExtendedPreviewLayout, RowsFollowTheLayoutRule) {
    struct Case {
        const char* name;
        SHORT size;
        bool landscape;
        WORD front, back;
        bool frontRotated, backRotated;
        std::vector<Overlay> expected;
    };
    const Case cases[] = {
        {"standard card, landscape", 0, true, kYmck, kYmck, false, false,
         {{24306, 0, 0, 0}, {24660, 80, 7, 0}, {24652, 184, 36, 0}, {24650, 216, 8, 0}}},
        {"standard card, portrait, K only", 0, false, kK, kYmc, false, false,
         {{24306, 0, 0, 0}, {24662, 80, 7, 1}, {24654, 188, 36, 1}, {24650, 216, 8, 0}}},
        {"standard card, portrait, rotated", 0, false, kYmc, kYmc, true, false,
         {{24306, 0, 0, 0}, {24666, 80, 7, 0}, {24658, 184, 36, 0}, {24650, 216, 8, 0}}},
        {"both sides, landscape, both rotated, back K only", 1, true, kYmck, kK, true, true,
         {{24304, 0, 0, 0}, {24664, 4, 7, 0}, {24656, 108, 36, 0}, {24650, 140, 8, 0},
          {24664, 178, 7, 1}, {24656, 286, 36, 1}}},
        {"both sides, portrait, back rotated", 1, false, kYmc, kYmck, false, true,
         {{24304, 0, 0, 0}, {24662, 4, 7, 0}, {24654, 112, 36, 0}, {24650, 140, 8, 0},
          {24666, 178, 7, 0}, {24658, 284, 36, 0}}},
        {"extended colour card, landscape", 2, true, kYmck, kK, false, false,
         {{24304, 0, 0, 0}, {24660, 4, 7, 0}, {24652, 112, 36, 0}, {24650, 140, 8, 0},
          {24676, 238, 7, 1}, {24652, 178, 36, 1}}},
        {"extended colour card, portrait, back rotated", 2, false, kYmck, kYmck, false, true,
         {{24304, 0, 0, 0}, {24662, 4, 7, 0}, {24654, 112, 36, 0}, {24650, 140, 8, 0},
          {24676, 178, 7, 0}, {24658, 284, 36, 0}}},
        {"extended monochrome, landscape, front rotated", 5, true, kK, kK, true, false,
         {{24307, 0, 0, 0}, {24672, 37, 7, 1}, {24650, 171, 8, 0}, {24652, 230, 36, 1}}},
        {"extended monochrome, portrait", 3, false, kK, kK, false, false,
         {{24307, 0, 0, 0}, {24670, 37, 7, 1}, {24650, 171, 8, 0}, {24654, 230, 36, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Row(c.size, c.landscape, c.front, c.back, c.frontRotated, c.backRotated)), Text(c.expected))
            << c.name;
}

// ParseDecimalText reads a number into hundredths. 101.6 gives 10160, digits past the second
// decimal are dropped (7.256 gives 725), leading spaces are skipped, reading stops at the first
// other character (3.4x gives 340), text with no digits gives 0, and an overflow gives 0x7FFFFFFF.
TEST(ExtendedLength, TheEditsNumbersAreReadAndWritten) {
    const struct {
        const char16_t* text;
        LONG value;
    } parsed[] = {
        {u"101.6", 10160}, {u"4", 400},      {u"12.", 1200},  {u".5", 50},  {u"  7.25", 725},
        {u"7.256", 725},   {u"3.4x", 340},   {u"abc", 0},     {u"", 0},     {u".", 0},
        {u"99999999999", 0x7FFFFFFF},
    };
    for (const auto& p : parsed) EXPECT_EQ(ParseDecimalText(p.text), p.value) << std::string(p.text, p.text + 5);

    const struct {
        LONG value;
        BOOL imperial;
        const char16_t* text;
    } formatted[] = {{400, TRUE, u"4.00"}, {5, TRUE, u"0.05"}, {1016, FALSE, u"101.6"}, {860, FALSE, u"86.0"}};
    // With imperial set the value is written with two decimals (400 gives 4.00, 5 gives 0.05),
    // otherwise with one (1016 gives 101.6, 860 gives 86.0).
    for (const auto& f : formatted) {
        WCHAR text[16] = {};
        FormatDecimalText(f.value, f.imperial, text, 16);
        EXPECT_EQ(std::u16string(text), f.text) << f.value;
    }
    // Four WCHARs leave room for three characters of 101.6 plus the terminator.
    WCHAR small[4] = {};
    FormatDecimalText(1016, FALSE, small, 4); // cut to the buffer, still terminated
    EXPECT_EQ(std::u16string(small), u"101");
}

// In these cases the lower limit is always 860 metric or 339 imperial, and the upper limit follows
// the image type alone: 4 gives the longest, 3 a middle one, and 1 or 2 the shortest, whatever the
// model and card size.
TEST(ExtendedLength, LimitsFollowTheModelAndTheCardType) {
    const struct {
        SHORT model, imageType, cardSize;
        LengthLimits metric, imperial;
    } cases[] = {
        {1, 4, 0, {860, 3048}, {339, 1200}}, // tape
        {1, 3, 0, {860, 3000}, {339, 1181}}, // extended monochrome
        {1, 1, 0, {860, 1400}, {339, 551}},
        {22, 3, 5, {860, 3000}, {339, 1181}},
        {41, 2, 2, {860, 1400}, {339, 551}},
    };
    for (const auto& c : cases) {
        for (const BOOL imperial : {FALSE, TRUE}) {
            const LengthLimits limits = ImageLengthLimits(c.model, c.imageType, c.cardSize, imperial);
            const LengthLimits& expected = imperial ? c.imperial : c.metric;
            EXPECT_EQ(limits.Lower, expected.Lower) << c.model << " " << c.imageType;
            EXPECT_EQ(limits.Upper, expected.Upper) << c.model << " " << c.imageType;
        }
    }
    // LimitImageLength clamps a value into the limits: 20 rises to 860 and 3500 falls to 3000.
    EXPECT_EQ(LimitImageLength(20, {860, 3000}), 860);
    EXPECT_EQ(LimitImageLength(3500, {860, 3000}), 3000);
    // TapeLengthTenths maps indexes 0 to 3 to the four listed lengths, in rising order.
    const LONG tapes[] = {1016, 1524, 2032, 3048};
    for (SHORT i = 0; i < 4; ++i) EXPECT_EQ(TapeLengthTenths(i), tapes[i]);
}

} // namespace
