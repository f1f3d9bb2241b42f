// Settings records with values that no page of the property sheets makes, handed to the renderer
// on each of its paths (an application's record, the printer's stored default, the whole-record
// escape, the single-setting escape), printed and read back by the printer simulator's decoder:
// every card comes out whole, with ink on each side and no header word the printer cannot read;
// a record made for another printer keeps the printer's identity, and an area off the card is
// empty, whatever the path.
#include <cstring>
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

// The whole-record escape of an M200's device context given records of other printers: the card
// stays a family-3 text job of the M200. A record of another family gives only its public fields
// (the copies, not the overcoat); one of the printer's family is taken whole, but the model and
// the device name stay the printer's.
struct ForeignRecord {
    const char* name;
    SHORT family, model;
    const char* overcoat; // the OVR word the card carries
};
const ForeignRecord kForeignRecords[] = {
    {"the second family's N800", PRINTER_FAMILY_SARNET, 53, "ON"},
    {"family 2", 2, 7, "ON"},
    {"family -1", -1, 7, "ON"},
    {"family 32767", 32767, 7, "ON"},
    {"family 3, the long-card model 22", PRINTER_FAMILY_MAIN, 22, "OFF"},
    {"family 3, model -1", PRINTER_FAMILY_MAIN, -1, "OFF"},
};

TEST_F(CheckedSettings, WholeRecordsOfOtherPrintersKeepThePrintersIdentity) {
    for (const ForeignRecord& c : kForeignRecords) {
        SCOPED_TRACE(c.name);
        PrintOptions options;
        options.beforeDocument = [&](HDC dc) {
            CardDevmode own = {};
            ASSERT_TRUE(ReadSettings(dc, &own));
            CardDevmode given = own;
            given.Private.PrinterFamily = c.family;
            given.Private.ModelNumber = c.model;
            given.Public.dmCopies = 2;
            given.Public.dmFields |= DM_COPIES;
            given.Private.FrontOvercoat = 0;
            std::memset(given.Public.dmDeviceName, 0, sizeof given.Public.dmDeviceName);
            std::memcpy(given.Public.dmDeviceName, u"Another Printer", 15 * sizeof(WCHAR));
            EXPECT_EQ(ExtEscape(dc, int(DriverEscape::SetDevmode), sizeof given, reinterpret_cast<LPCSTR>(&given), 0,
                                nullptr),
                      1);
            CardDevmode now = {};
            ASSERT_TRUE(ReadSettings(dc, &now));
            EXPECT_EQ(now.Private.PrinterFamily, PRINTER_FAMILY_MAIN);
            EXPECT_EQ(now.Private.ModelNumber, 7);
            EXPECT_EQ(std::memcmp(now.Public.dmDeviceName, own.Public.dmDeviceName, sizeof own.Public.dmDeviceName), 0);
        };
        const trvsim::DecodeResult r = Print(
            MODEL_FAMILY3, [](CardDevmode& d) { d.Private.FrontOvercoat = 1; }, {ColourAndBlack}, options);
        EXPECT_EQ(r.family, 3) << "a text job of the main range";
        ExpectOneCardWithInk(r, 1);
        if (r.cards.empty()) continue;
        const std::pair<const char*, const char*> expected[] = {
            {"NOC", "2"}, {"OVR", c.overcoat}, {"WID", "1016"}, {"HGT", "642"}};
        for (const auto& [name, value] : expected) {
            const trvsim::JobWord* word = trvsim::FindWord(r.cards[0].sides[0].words, name);
            ASSERT_NE(word, nullptr) << name;
            EXPECT_EQ(word->value, value) << name;
        }
    }
}

// Areas through each path, as the single-setting escape, the whole-record escape and an
// application's record give them: an area that lies off the card is empty (no area word, or one
// of no size; no resin), one that reaches over the card's edge is cut at it, on every path alike.
struct AreaCase {
    const char* name;
    std::vector<LONG> request; // the single setting
    void (*put)(PrivateSettings&, const Rect&);
    Rect area;
    const char* word;  // the area word the card carries ...
    const char* value; // ... with this value, or nullptr when the card carries none
    bool resin;        // the card prints resin
};

const AreaCase kAreaCases[] = {
    {"a hole off the card", {DriverSettingCode::OvercoatAreaOrHole, 0, 1, 0, 2000, 100, 700, 100},
     [](PrivateSettings& p, const Rect& a) {
         p.FrontHolePreset = 5;
         p.FrontHole[0] = a;
     },
     {2000, 100, 700, 100}, "NCT", nullptr, false},
    {"a hole over the card's corner", {DriverSettingCode::OvercoatAreaOrHole, 0, 1, 0, 1000, 100, 600, 100},
     [](PrivateSettings& p, const Rect& a) {
         p.FrontHolePreset = 5;
         p.FrontHole[0] = a;
     },
     {1000, 100, 600, 100}, "NCT", "1000,600,1016,642", false},
    {"an overcoat area off the card", {DriverSettingCode::OvercoatAreaOrHole, 0, 0, 0, 3000, 100, 3000, 100},
     [](PrivateSettings& p, const Rect& a) {
         p.FrontOvercoatAreasOn = 1;
         p.FrontOvercoatArea[0] = a;
     },
     {3000, 100, 3000, 100}, "PCT", nullptr, false},
    {"an erase area off the card", {DriverSettingCode::EraseArea, 3000, 100, 3000, 100},
     [](PrivateSettings& p, const Rect& a) { p.EraseArea = a; }, {3000, 100, 3000, 100}, "REA",
     "1016,642,1016,642", false},
    {"a resin area off the card", {DriverSettingCode::ResinArea, 0, 0, 3000, 100, 3000, 100},
     [](PrivateSettings& p, const Rect& a) { p.FrontResinArea[0] = a; }, {3000, 100, 3000, 100}, nullptr, nullptr,
     false},
    {"a resin area over the card's corner", {DriverSettingCode::ResinArea, 0, 0, 900, 300, 500, 300},
     [](PrivateSettings& p, const Rect& a) { p.FrontResinArea[0] = a; }, {900, 300, 500, 300}, nullptr, nullptr,
     true},
};

enum class AreaPath { SettingEscape, WholeRecordEscape, ApplicationRecord };

TEST_F(CheckedSettings, AreasOffTheCardAreEmptyOnEveryPath) {
    // Dark grey over the page: it prints with the three colours, and with resin only where a resin
    // area puts it.
    const auto darkPage = [](HDC dc) {
        HBRUSH brush = CreateSolidBrush(RGB(40, 40, 40));
        RECT r = {0, 0, 2000, 2000};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    for (const AreaCase& c : kAreaCases) {
        for (AreaPath path : {AreaPath::SettingEscape, AreaPath::WholeRecordEscape, AreaPath::ApplicationRecord}) {
            SCOPED_TRACE(std::string(c.name) + (path == AreaPath::SettingEscape       ? " through the single setting"
                                                : path == AreaPath::WholeRecordEscape ? " through the whole record"
                                                                                       : " in the application's record"));
            CardDevmode given = {};
            PrintOptions options;
            options.beforeDocument = [&](HDC dc) {
                if (path == AreaPath::SettingEscape)
                    EXPECT_EQ(ExtEscape(dc, int(DriverEscape::SetSetting), int(c.request.size() * sizeof(LONG)),
                                        reinterpret_cast<LPCSTR>(c.request.data()), 0, nullptr),
                              1);
                if (path == AreaPath::WholeRecordEscape)
                    EXPECT_EQ(ExtEscape(dc, int(DriverEscape::SetDevmode), sizeof given,
                                        reinterpret_cast<LPCSTR>(&given), 0, nullptr),
                              1);
            };
            const auto change = [&](CardDevmode& d) {
                d.Private.FrontOvercoat = 1;
                d.Private.EraseBeforePrint = 1;
                d.Private.FrontResinAreaCount = 1;
                d.Private.FrontResinArea[0] = {0, 0, 0, 0};
                given = d;
                c.put(given.Private, c.area);
                if (path == AreaPath::ApplicationRecord) d = given;
            };
            const trvsim::DecodeResult r = Print(MODEL_FAMILY3, change, {darkPage}, options);
            ExpectOneCardWithInk(r, 1);
            if (r.cards.empty()) continue;
            const trvsim::DecodedSide& side = r.cards[0].sides[0];
            if (c.word) {
                const trvsim::JobWord* word = trvsim::FindWord(side.words, c.word);
                if (c.value) {
                    ASSERT_NE(word, nullptr) << c.word;
                    EXPECT_EQ(word->value, c.value);
                } else {
                    EXPECT_EQ(word, nullptr) << word->text;
                }
            }
            const trvsim::DecodedPlane* resin = PlaneOf(side, 'K');
            bool anyResin = false;
            if (resin)
                for (uint8_t b : resin->bytes) anyResin = anyResin || b != 0;
            EXPECT_EQ(anyResin, c.resin);
        }
    }
}

} // namespace
