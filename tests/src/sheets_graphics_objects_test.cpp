// The property sheets give back the graphics objects they take: going round the pages of a sheet
// again takes no more than the first round did, and a closed sheet leaves none behind. Counted
// with the layer's count of the process's live graphics objects, in both looks, for a printer of
// each family and the extended-card line.
#include "sheet_fixture.h"

namespace {

using namespace sheettest;

DWORD LiveObjects() {
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

class SheetGraphicsObjects : public SheetTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Opens the printer's document sheet, goes round its pages the given number of times, and
    // notes the live objects after the first round and after the last.
    void GoRound(const std::u16string& printer, int rounds, DWORD* afterFirst, DWORD* afterLast) {
        std::vector<BYTE> out;
        OpenDocumentSheet(
            printer, DM_IN_PROMPT | DM_OUT_BUFFER,
            [&](au::Dialog& d, const au::DialogEvent&) {
                HWND tab = reinterpret_cast<HWND>(d.Send(PSM_GETTABCONTROL));
                const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
                for (int round = 0; round < rounds; ++round) {
                    for (int i = 0; i < pages; ++i) {
                        EXPECT_TRUE(d.Send(PSM_SETCURSEL, WPARAM(i), 0)) << i;
                        d.Pump();
                    }
                    if (round == 0 && afterFirst) *afterFirst = LiveObjects();
                }
                if (afterLast) *afterLast = LiveObjects();
                d.End(IDCANCEL);
            },
            &out);
    }
};

TEST_P(SheetGraphicsObjects, PageVisitsTakeNoObjectsAndAClosedSheetLeavesNone) {
    if (!GetParam()) UseClassicLook();
    const struct {
        const char16_t* printer;
        const char16_t* driver;
    } printers[] = {
        {u"k100", u"Trelvo K100 (V2)"}, // family 1, eight pages
        {u"m200", u"Trelvo M200 (V2)"}, // family 3
        {u"x500", u"Trelvo X500 (V2)"}, // extended cards
        {u"n800", u"Trelvo N800 (V2)"}, // family 4
    };
    for (const auto& p : printers) {
        SCOPED_TRACE(std::string(p.printer, p.printer + 4));
        ASSERT_TRUE(AddPrinter(p.printer, p.driver));
        GoRound(p.printer, 1, nullptr,
                nullptr); // what the layer and the driver keep for the process
        const DWORD before = LiveObjects();
        DWORD afterFirst = 0, afterLast = 0;
        GoRound(p.printer, 3, &afterFirst, &afterLast);
        EXPECT_EQ(afterLast, afterFirst) << "objects taken by going round the pages again";
        EXPECT_EQ(LiveObjects(), before) << "objects left behind by the closed sheet";
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, SheetGraphicsObjects, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Modern" : "Classic");
                         });

} // namespace
