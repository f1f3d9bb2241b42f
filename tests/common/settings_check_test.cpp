// The one check of a settings record's values: what no page can make is brought to the nearest
// value a page can make, areas are turned the right way round and held on the family's card, and
// every change is written to the debug output.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/devmode_defaults.h"
#include "common/model_table.h"
#include "common/settings_check.h"
#include "plat/debug.hpp"

namespace {

// Returns a fresh default record for the model's driver by value, so every case starts from
// untouched defaults.
CardDevmode Defaults(SHORT model) {
    CardDevmode record;
    InitDefaultDevmode(&record, DriverNameOfModel(model));
    return record;
}

// Defaults must already pass: the check reports no changes and leaves the record byte-for-byte as
// it was.
TEST(common_settings_check, EveryModelsDefaultsPassUnchanged) {
    const SHORT models[] = {0, 1, 7, 9, 10, 14, 22, 29, 38, 39, 41, 53, 54};
    for (SHORT model : models) {
        CardDevmode record = Defaults(model);
        const CardDevmode before = record;
        EXPECT_EQ(CheckCardSettings(&record, "test"), 0) << "model " << model;
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "model " << model;
    }
}

// set plants the out-of-range value and read widens the field to long, so SHORT, DWORD and gamma
// fields share one table and one comparison.
struct ValueCase {
    const char* name;
    SHORT model;
    std::function<void(CardDevmode&)> set;
    std::function<long(const CardDevmode&)> read;
    long expected;
};

// Each value comes to the nearest one a page can make. Main-range powers stay within 0 to 100,
// while the second family's page reaches down to -9999. A nonzero flag becomes 1, and eleven resin
// areas become ten.
TEST(common_settings_check, ValuesOutsideThePagesComeToTheNearestOne) {
    const ValueCase cases[] = {
        {"colour format above K", 7, [](CardDevmode& d) { d.Private.FrontColourFormat = 5; },
         [](const CardDevmode& d) { return long(d.Private.FrontColourFormat); }, COLOUR_FORMAT_K},
        {"colour format below YMC", 7, [](CardDevmode& d) { d.Private.BackColourFormat = -1; },
         [](const CardDevmode& d) { return long(d.Private.BackColourFormat); }, COLOUR_FORMAT_YMC},
        {"colour correction -1", 10, [](CardDevmode& d) { d.Private.ColourCorrection = -1; },
         [](const CardDevmode& d) { return long(d.Private.ColourCorrection); }, 0},
        {"colour correction 9", 10, [](CardDevmode& d) { d.Private.ColourCorrection = 9; },
         [](const CardDevmode& d) { return long(d.Private.ColourCorrection); }, 8},
        {"black printed with 3", 7, [](CardDevmode& d) { d.Private.FrontBlackPrintedWith = 3; },
         [](const CardDevmode& d) { return long(d.Private.FrontBlackPrintedWith); }, 1},
        {"document page count -1", 7, [](CardDevmode& d) { d.Private.DocumentPageCount = -1; },
         [](const CardDevmode& d) { return long(d.Private.DocumentPageCount); }, 0},
        {"main-range power -5", 7, [](CardDevmode& d) { d.Private.ResinPower = -5; },
         [](const CardDevmode& d) { return long(d.Private.ResinPower); }, 0},
        {"main-range power 150", 7, [](CardDevmode& d) { d.Private.ColourPower = 150; },
         [](const CardDevmode& d) { return long(d.Private.ColourPower); }, 100},
        {"second-family power -5 is one its page makes", 53, [](CardDevmode& d) { d.Private.ResinPower = -5; },
         [](const CardDevmode& d) { return long(d.Private.ResinPower); }, -5},
        {"second-family power -12000", 53, [](CardDevmode& d) { d.Private.OvercoatPower = -12000; },
         [](const CardDevmode& d) { return long(d.Private.OvercoatPower); }, -9999},
        {"a flag of 7", 7, [](CardDevmode& d) { d.Private.FrontOvercoat = 7; },
         [](const CardDevmode& d) { return long(d.Private.FrontOvercoat); }, 1},
        {"watermark map beyond 24 tiles", 7, [](CardDevmode& d) { d.Private.BackLumasealMask = 0xFF000001; },
         [](const CardDevmode& d) { return long(d.Private.BackLumasealMask); }, 1},
        {"dye film 5 is the first film's older name", 0, [](CardDevmode& d) { d.Private.DyeFilm = 5; },
         [](const CardDevmode& d) { return long(d.Private.DyeFilm); }, 1},
        {"eleven resin areas", 7, [](CardDevmode& d) { d.Private.FrontResinAreaCount = 11; },
         [](const CardDevmode& d) { return long(d.Private.FrontResinAreaCount); }, 10},
        {"a long card of no length", 22,
         [](CardDevmode& d) {
             d.Private.ImageType = 4;
             d.Private.ImageLength = 0;
         },
         [](const CardDevmode& d) { return long(d.Private.ImageLength); }, 860},
        {"card size beyond the model's list", 9, [](CardDevmode& d) { d.Private.CardSize = 2; },
         [](const CardDevmode& d) { return long(d.Private.CardSize); }, 1},
        {"no copies", 7, [](CardDevmode& d) { d.Public.dmCopies = 0; },
         [](const CardDevmode& d) { return long(d.Public.dmCopies); }, 1},
        {"user-defined paper of no length", 7,
         [](CardDevmode& d) {
             d.Public.dmPaperSize = DMPAPER_USER;
             d.Public.dmPaperLength = 0;
             d.Public.dmPaperWidth = 544;
         },
         [](const CardDevmode& d) { return long(d.Public.dmPaperLength); }, 860},
        {"gamma below the dialogs' range", 7, [](CardDevmode& d) { d.Private.ColourAdjustment.caRedGamma = 10; },
         [](const CardDevmode& d) { return long(d.Private.ColourAdjustment.caRedGamma); }, 100},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardDevmode record = Defaults(c.model);
        c.set(record);
        // Read before the check, so a value already allowed, such as the second family's -5, must
        // report zero changes, and any other value at least one.
        const long given = c.read(record);
        const int changes = CheckCardSettings(&record, "test");
        EXPECT_EQ(c.read(record), c.expected);
        if (given == c.expected) EXPECT_EQ(changes, 0);
        else EXPECT_GE(changes, 1);
        // A second check must change nothing, which shows that every correction lands on a value
        // the check itself accepts.
        EXPECT_EQ(CheckCardSettings(&record, "test"), 0) << "a checked record passes unchanged";
    }
}

struct AreaCase {
    const char* name;
    SHORT model;
    Rect given;
    Rect expected;
};

// Rects run x, width, y, height. A negative extent is flipped, so x 500 width -100 becomes x 400
// width 100. Areas are then cut to the card: 1016 by 642 on model 7, 1036 by 664 on model 53. So x
// 1000 width 100 keeps width 16, and y 600 height 100 keeps height 42. In the 32-bit case x plus
// width comes to -1 and y lies past 642, leaving x 0 width 0 and y 642 height 0.
TEST(common_settings_check, AreasComeTheRightWayRoundOntoTheFamilysCard) {
    const AreaCase cases[] = {
        {"inside the card", 7, {100, 200, 50, 60}, {100, 200, 50, 60}},
        {"inverted", 7, {500, -100, 300, -50}, {400, 100, 250, 50}},
        {"before the left and bottom edges", 7, {-50, 100, -20, 40}, {0, 50, 0, 20}},
        {"past the right and top edges", 7, {1000, 100, 600, 100}, {1000, 16, 600, 42}},
        {"corner beyond the card", 7, {2000, 10, 700, 10}, {1016, 0, 642, 0}},
        {"the second family's larger card", 53, {1000, 100, 600, 100}, {1000, 36, 600, 64}},
        {"the 32-bit ends", 7, {LONG(0x80000000), 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, {0, 0, 642, 0}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardDevmode record = Defaults(c.model);
        // The same Rect goes into a resin area, a hole and the erase area, and all three must come
        // out alike.
        record.Private.BackResinArea[3] = c.given;
        record.Private.FrontHole[1] = c.given;
        record.Private.EraseArea = c.given;
        CheckCardSettings(&record, "test");
        for (const Rect& r : {record.Private.BackResinArea[3], record.Private.FrontHole[1], record.Private.EraseArea}) {
            EXPECT_EQ(r.x, c.expected.x);
            EXPECT_EQ(r.width, c.expected.width);
            EXPECT_EQ(r.y, c.expected.y);
            EXPECT_EQ(r.height, c.expected.height);
        }
    }
}

// A zero signature marks the private part as foreign, so its colour format 9 stays. The public
// dmCopies -3 still becomes 1, and that single change produces the one debug line, tagged with the
// caller's context string.
TEST(common_settings_check, AForeignPrivatePartIsLeftAloneAndEveryChangeIsLogged) {
    CardDevmode record = Defaults(7);
    record.Private.Signature = 0;
    record.Private.FrontColourFormat = 9;
    record.Public.dmCopies = -3;
    // Cleared first so that only this check's lines are counted.
    plat::ClearDebugLines();
    EXPECT_EQ(CheckCardSettings(&record, "merge"), 1);
    EXPECT_EQ(record.Private.FrontColourFormat, 9);
    EXPECT_EQ(record.Public.dmCopies, 1);
    const std::vector<std::string> lines = plat::DebugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "TRV settings check (merge): dmCopies -3 -> 1");
}

} // namespace
