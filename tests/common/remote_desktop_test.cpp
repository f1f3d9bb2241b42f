// Inside the remote-desktop client program (this suite runs as "mstsc.exe") a card paper id from
// the caller becomes a user-defined paper of the card's size.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/model_table.h"
#include "plat/kernel.h"

namespace {

// One merge case: the caller's model, card size and paper id, then the paper id, length and width
// the target must end with. Length and width are in the tenths of a millimetre that DEVMODEW uses.
struct Case {
    const char* what;
    SHORT model;
    SHORT cardSize;
    SHORT callerPaper;
    SHORT paperSize;
    SHORT length;
    SHORT width;
};

// The card-paper conversion below is tied to running inside the remote-desktop client, so this
// first confirms that the test executable's path carries that program's name.
TEST(common_settings_remote_desktop, RunsAsTheClientProgram) {
    WCHAR path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    EXPECT_NE(std::u16string(path).find(u"mstsc.exe"), std::u16string::npos);
}

// Ids 261 and 262 become 256 with the card's size: 856 by 540 on the main range, 877 by 562 on the
// second family, and length 1016 for card size 3 on model 22. Id 9 or 256 leaves the target at 261
// with zero length and width.
TEST(common_settings_remote_desktop, CardPaperBecomesAUserDefinedSize) {
    const Case cases[] = {
        {"card paper, main range", 9, 0, 261, 256, 856, 540},
        {"card paper, second family", 53, 0, 262, 256, 877, 562},
        {"card paper, second family's other model", 54, 0, 261, 256, 877, 562},
        {"a standard paper id is no card paper", 9, 0, 9, 261, 0, 0},
        {"the user-defined id itself", 9, 0, 256, 261, 0, 0},
        {"extended card keeps its own length", 22, 3, 261, 256, 1016, 544},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = std::make_unique<CardDevmode>();
        auto caller = std::make_unique<CardDevmode>();
        InitDefaultDevmode(target.get(), DriverNameOfModel(c.model));
        InitDefaultDevmode(caller.get(), DriverNameOfModel(c.model));
        caller->Private.CardSize = c.cardSize;
        caller->Public.dmPaperSize = c.callerPaper;
        caller->Public.dmPaperLength = 0;
        caller->Public.dmPaperWidth = 0;
        // Only DM_PAPERSIZE is marked and length and width are zeroed, so any length or width the
        // target ends with comes from the conversion.
        caller->Public.dmFields = DM_PAPERSIZE;
        ASSERT_EQ(MergeDevmode(target.get(), &caller->Public), 1);
        const DEVMODEW& t = target->Public;
        EXPECT_EQ(t.dmPaperSize, c.paperSize);
        EXPECT_EQ(t.dmPaperLength, c.length);
        EXPECT_EQ(t.dmPaperWidth, c.width);
        if (c.paperSize == 256) {
            EXPECT_EQ(t.dmFields & (DM_PAPERSIZE | DM_FORMNAME), 0u);
            EXPECT_EQ(t.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH),
                      DM_PAPERLENGTH | DM_PAPERWIDTH);
        }
    }
}

} // namespace
