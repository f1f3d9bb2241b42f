// Settings records with values that no page of the property sheets makes, handed to the renderer
// on each of its paths (an application's record, the printer's stored default, the whole-record
// escape, the single-setting escape), printed and read back by the printer simulator's decoder:
// every card comes out whole, with ink on each side and no header word the printer cannot read.
#include <string>
#include <utility>

#include "common/driver_escapes.h"
#include "roundtrip_fixture.h"

namespace {

class CheckedSettings : public RoundTrip {
protected:
    static void ColourAndBlack(HDC dc) {
        Fill(dc, RGB(0, 0, 255), 100, 100);
        Fill(dc, RGB(0, 0, 0), 300, 300);
    }
    static bool HasInk(const trvsim::DecodedSide& side) {
        for (const trvsim::DecodedPlane& plane : side.planes)
            for (uint8_t b : plane.bytes)
                if (b) return true;
        return false;
    }
    // The card a two- or one-sided document of colour and black pages must give.
    void ExpectOneCardWithInk(const trvsim::DecodeResult& r, size_t sides) {
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        ASSERT_EQ(r.cards[0].sides.size(), sides);
        for (const trvsim::DecodedSide& side : r.cards[0].sides) EXPECT_TRUE(HasInk(side)) << side.name;
    }
};

struct OutOfRange {
    const char* name;
    bool bothSides;
    void (*change)(PrivateSettings&);
};

const OutOfRange kRecords[] = {
    {"front colour format 5", false, [](PrivateSettings& p) { p.FrontColourFormat = 5; }},
    {"back colour format -1", true, [](PrivateSettings& p) { p.BackColourFormat = -1; }},
    {"colour correction -1", false, [](PrivateSettings& p) { p.ColourCorrection = -1; }},
    {"black printed with 3", false, [](PrivateSettings& p) { p.FrontBlackPrintedWith = 3; }},
    {"document page count -1", true, [](PrivateSettings& p) { p.DocumentPageCount = -1; }},
    {"resin power -5", false, [](PrivateSettings& p) { p.ResinPower = -5; }},
    {"overcoat area off the card, hole inverted", false,
     [](PrivateSettings& p) {
         p.FrontOvercoat = 1;
         p.FrontOvercoatAreasOn = 1;
         p.FrontOvercoatArea[0] = {-50, 100, 600, 100};
         p.FrontHolePreset = 5;
         p.FrontHole[0] = {500, -100, 300, -50};
     }},
    {"erase area past the card", false,
     [](PrivateSettings& p) {
         p.EraseBeforePrint = 1;
         p.EraseArea = {900, 500, -20, 700};
     }},
};

enum class Path { ApplicationRecord, StoredDefault, WholeRecordEscape };
const Path kPaths[] = {Path::ApplicationRecord, Path::StoredDefault, Path::WholeRecordEscape};
const char* NameOf(Path path) {
    switch (path) {
    case Path::ApplicationRecord: return "application's record";
    case Path::StoredDefault: return "stored default";
    case Path::WholeRecordEscape: return "whole-record escape";
    }
    return "";
}

TEST_F(CheckedSettings, OutOfRangeRecordsPrintWholeCardsOnEveryPath) {
    for (const OutOfRange& c : kRecords) {
        for (Path path : kPaths) {
            SCOPED_TRACE(std::string(c.name) + " through the " + NameOf(path));
            CardDevmode given = {};
            PrintOptions options;
            options.storedDefault = path == Path::StoredDefault;
            // The escape replaces a valid record of the context with the out-of-range one.
            options.beforeDocument = [&](HDC dc) {
                if (path != Path::WholeRecordEscape) return;
                EXPECT_EQ(ExtEscape(dc, int(DriverEscape::SetDevmode), sizeof given,
                                    reinterpret_cast<LPCSTR>(&given), 0, nullptr),
                          1);
            };
            const auto change = [&](CardDevmode& d) {
                if (c.bothSides) BothSides(d);
                given = d;
                c.change(given.Private);
                if (path != Path::WholeRecordEscape) d = given;
            };
            std::vector<std::function<void(HDC)>> pages = {ColourAndBlack};
            if (c.bothSides) pages.push_back(ColourAndBlack);
            ExpectOneCardWithInk(Print(MODEL_FAMILY3, change, pages, options), c.bothSides ? 2 : 1);
        }
    }
}

// The single-setting escape's own rules let negative values and areas before the card through;
// the record is checked after each set.
TEST_F(CheckedSettings, SettingEscapesThatPassNegativeValuesPrintWholeCards) {
    const std::vector<std::vector<LONG>> requests = {
        {DriverSettingCode::ColourCorrection, -1},
        {DriverSettingCode::ResinPower, -5},
        {DriverSettingCode::OvercoatAreaOrHole, 0, 0, 0, -50, 100, -10, 100},
        {DriverSettingCode::OvercoatAreaOrHole, 0, 1, 0, -20, 60, 600, 100},
        {DriverSettingCode::ResinArea, 0, 0, -100, 200, -100, 200},
    };
    PrintOptions options;
    options.beforeDocument = [&](HDC dc) {
        for (const std::vector<LONG>& words : requests)
            EXPECT_EQ(ExtEscape(dc, int(DriverEscape::SetSetting), int(words.size() * sizeof(LONG)),
                                reinterpret_cast<LPCSTR>(words.data()), 0, nullptr),
                      1);
    };
    const trvsim::DecodeResult r = Print(
        MODEL_FAMILY3, [](CardDevmode& d) { d.Private.FrontOvercoat = 1; }, {ColourAndBlack}, options);
    ExpectOneCardWithInk(r, 1);
    if (r.cards.empty()) return;
    // The checked values in the job's words: colour correction and resin power at 0, the
    // overcoat area and the hole from the card's edges.
    const std::pair<const char*, const char*> expected[] = {
        {"ICC", "0"}, {"KPW", "0"}, {"PCT", "0,0,50,90"}, {"NCT", "0,600,40,642"}};
    for (const auto& [name, value] : expected) {
        const trvsim::JobWord* word = trvsim::FindWord(r.cards[0].sides[0].words, name);
        ASSERT_NE(word, nullptr) << name;
        EXPECT_EQ(word->value, value) << name;
    }
}

} // namespace
