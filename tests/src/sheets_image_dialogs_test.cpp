// The image position and rewritable-card dialogs driven from the Advanced page: edits, track bars
// and spinners kept in step, the values in the record and the printed card, the erase area drawn
// in the define dialog and "Erase now" handing it to the printer's monitor.
#include "../driver_files.h"
#include "card_sheet_fixture.h"
#include "plat/commctrl.h"

namespace {

using namespace cardsheet;

constexpr const char16_t* kPrinter = u"M200";
constexpr const char16_t* kDriver = u"Trelvo M200 (V2)"; // model 7, family 3
constexpr int kClassicAdvancedPage = 3;
constexpr WORD kImagePosition = 21120;
constexpr WORD kRewritable = 21130;
constexpr WORD kEraseArea = 21140;

int TrackBar(const au::Dialog& d, int id) { return int(d.SendItem(id, TBM_GETPOS)); }

class ImageDialogs : public CardSheetTest {};

TEST_F(ImageDialogs, ImagePositionsKeepTheirEditsInRangeAndReachTheJob) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    OnTemplate(kImagePosition, [](au::Dialog& p) {
        EXPECT_EQ(p.Text(22050), u"0");
        EXPECT_TRUE(p.SetText(22050, u"20")); // above 15: corrected at once
        EXPECT_EQ(p.Text(22050), u"15");
        EXPECT_EQ(TrackBar(p, 11125), 15);
        EXPECT_TRUE(p.SetText(22051, u"-60"));
        EXPECT_EQ(p.Text(22051), u"-50");
        EXPECT_EQ(TrackBar(p, 11145), -50);
        EXPECT_TRUE(p.SetPosition(11135, 7)); // the track bar writes its edit
        EXPECT_EQ(p.Text(22052), u"7");
        EXPECT_TRUE(p.SetText(22050, u"-3"));
        EXPECT_EQ(TrackBar(p, 11125), -3);
        p.Click(IDOK);
    });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kClassicAdvancedPage);
        EXPECT_TRUE(d.Click(10769));
        EXPECT_TRUE(IsWindowEnabled(d.Item(12321)));
        d.End(IDOK);
    });
    EXPECT_EQ(out.Private.PrintheadOffset, -3);
    EXPECT_EQ(out.Private.ImageStart, -50);
    EXPECT_EQ(out.Private.ImageEnd, 7);

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    EXPECT_EQ(Words(job.cards[0].sides[0], "SOI"), std::vector<std::string>{"0"});  // 50 + -50
    EXPECT_EQ(Words(job.cards[0].sides[0], "EOI"), std::vector<std::string>{"57"}); // 50 + 7
}

// The second family's modern dialog has no image end: OK leaves it as it was; Cancel changes nothing.
TEST_F(ImageDialogs, ImagePositionWithoutAnImageEndLeavesItAlone) {
    UseModernLook();
    ASSERT_TRUE(AddPrinter(u"N800", u"Trelvo N800 (V2)"));
    CardDevmode in = Defaults(u"N800");
    in.Private.ImageEnd = 9;
    in.Private.ImageStart = 4;
    OnTemplate(21726, [](au::Dialog& p) {
        EXPECT_EQ(p.Find(22052), nullptr);
        EXPECT_EQ(p.Text(22051), u"4");
        EXPECT_TRUE(p.SetText(22051, u"12"));
        p.Click(IDOK);
    });
    OnTemplate(21726, [](au::Dialog& p) {
        EXPECT_TRUE(p.SetText(22051, u"30"));
        p.Click(IDCANCEL);
    });
    const CardDevmode out = Drive(
        u"N800",
        [](au::Dialog& d) {
            GoTo(d, 5); // the modern Advanced tab
            EXPECT_TRUE(d.Click(10769));
            EXPECT_TRUE(d.Click(10769));
            d.End(IDOK);
        },
        &in);
    EXPECT_EQ(out.Private.ImageStart, 12);
    EXPECT_EQ(out.Private.ImageEnd, 9);
}

// Choosing the third card type on the modern Printer tab opens "Custom Card Type", whose OK keeps
// the image positions; the classic page opens nothing.
TEST_F(ImageDialogs, TheCustomCardTypeOpensFromTheModernPrinterTabAndKeepsThePositions) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    CardDevmode in = Defaults(kPrinter);
    in.Private.PrintheadOffset = -4;
    in.Private.ImageStart = 11;
    in.Private.ImageEnd = -12;
    auto chooseThirdCardType = [](au::Dialog& d) {
        GoTo(d, 0);
        EXPECT_TRUE(d.Select(22018, 2));
        d.End(IDOK);
    };
    auto customCardRuns = [] {
        int runs = 0;
        for (const au::Opened& o : au::Log()) runs += o.event.templateId == 21760;
        return runs;
    };
    const CardDevmode classic = Drive(kPrinter, chooseThirdCardType, &in);
    EXPECT_EQ(customCardRuns(), 0);

    UseModernLook();
    OnTemplate(21760, [](au::Dialog& c) { c.Click(IDOK); });
    const CardDevmode modern = Drive(kPrinter, chooseThirdCardType, &in);
    EXPECT_EQ(customCardRuns(), 1);
    for (const au::Opened& o : au::Log())
        if (o.event.templateId == 21760) {
            EXPECT_TRUE(o.answered);
            EXPECT_EQ(o.event.caption, u"Custom Card Type");
        }
    for (const CardDevmode* out : {&classic, &modern}) {
        EXPECT_EQ(out->Private.PrintheadOffset, -4);
        EXPECT_EQ(out->Private.ImageStart, 11);
        EXPECT_EQ(out->Private.ImageEnd, -12);
        EXPECT_EQ(out->Private.CardSize, 2);
    }
}

TEST_F(ImageDialogs, RewritableSettingsAndTheEraseAreaReachTheJob) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    OnTemplate(kRewritable, [](au::Dialog& r) {
        EXPECT_EQ(r.Text(22050), u"50");
        EXPECT_TRUE(r.Check(11210, true));
        EXPECT_TRUE(r.SetText(22050, u"150")); // above 100: corrected at once
        EXPECT_EQ(r.Text(22050), u"100");
        EXPECT_EQ(TrackBar(r, 11220), 100);
        EXPECT_TRUE(r.SetText(22051, u"-5")); // below 0
        EXPECT_EQ(r.Text(22051), u"0");
        EXPECT_TRUE(r.SetPosition(11228, 70));
        EXPECT_EQ(r.Text(22052), u"70");
        EXPECT_TRUE(r.Click(11214));
        r.Click(IDOK);
    });
    OnTemplate(kEraseArea, [](au::Dialog& a) {
        EXPECT_EQ(a.Text(22053), u"0"); // the stored erase area: the whole card
        EXPECT_EQ(a.Text(22051), u"1016");
        EXPECT_EQ(a.Text(22050), u"642");
        EXPECT_EQ(SendMessageW(a.Find(11630), TVM_GETCOUNT, 0, 0), 0);
        a.SetText(22053, u"100");
        a.SetText(22051, u"300");
        a.SetText(22052, u"50");
        a.SetText(22050, u"200");
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kClassicAdvancedPage);
        EXPECT_TRUE(d.Click(10775));
        d.End(IDOK);
    });
    bool titled = false;
    for (const au::Opened& opened : au::Log())
        if (opened.event.templateId == kEraseArea) titled = opened.event.caption == u"Rewritable Cards - Define Erase Area";
    EXPECT_TRUE(titled);
    const PrivateSettings& s = out.Private;
    EXPECT_EQ(s.EraseBeforePrint, 1);
    EXPECT_EQ(s.EraseStartPower, 100);
    EXPECT_EQ(s.EraseEndPower, 0);
    EXPECT_EQ(s.WritePower, 70);
    EXPECT_EQ(s.EraseArea.x, 100);
    EXPECT_EQ(s.EraseArea.width, 300);
    EXPECT_EQ(s.EraseArea.y, 50);
    EXPECT_EQ(s.EraseArea.height, 200);

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    const trvsim::DecodedSide& front = job.cards[0].sides[0];
    EXPECT_EQ(Words(front, "REA"), std::vector<std::string>{"100,50,400,250"});
    EXPECT_EQ(Words(front, "EAS"), std::vector<std::string>{"65535"});
    EXPECT_EQ(Words(front, "EAE"), std::vector<std::string>{"0"});
    EXPECT_EQ(Words(front, "EAW"), std::vector<std::string>{"70"});
}

// "Erase now" hands the area as it is in the record at that moment to the monitor, even when the
// dialog is cancelled afterwards.
TEST_F(ImageDialogs, EraseNowSendsTheAreaDefinedInTheSameRun) {
    ASSERT_TRUE(AddReportingPrinter(kPrinter, kDriver, MainStatus(false)));
    SheetMonitor::SetReply(u"SendEraseCommand", nullptr, 0);
    OnTemplate(kRewritable, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11214));
        SheetMonitor::Requests();
        EXPECT_TRUE(r.Click(11212));
        r.Click(IDCANCEL);
    });
    OnTemplate(kEraseArea, [](au::Dialog& a) {
        a.SetText(22053, u"10");
        a.SetText(22051, u"20");
        a.SetText(22052, u"30");
        a.SetText(22050, u"40");
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kClassicAdvancedPage);
        EXPECT_TRUE(d.Click(10775));
        d.End(IDOK);
    });
    // Asked once, at the click (the Advanced page asks its own values when it closes).
    const std::u16string requests = SheetMonitor::Requests();
    EXPECT_EQ(requests.rfind(u"SendEraseCommand\n", 0), 0u) << std::string(requests.begin(), requests.end());
    EXPECT_EQ(requests.find(u"SendEraseCommand", 1), std::u16string::npos);
    HANDLE printer = MachineRoot::Open(kPrinter);
    char text[64] = {};
    DWORD type = 0, needed = 0;
    std::u16string name = u"EraseArea";
    ASSERT_EQ(GetPrinterDataW(printer, name.data(), &type, reinterpret_cast<LPBYTE>(text), sizeof text, &needed),
              DWORD(ERROR_SUCCESS));
    ClosePrinter(printer);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(needed, 50u);
    EXPECT_STREQ(text, "10:30:30:70");
    EXPECT_EQ(out.Private.EraseArea.x, 10); // kept in the record though the dialog was cancelled
    EXPECT_EQ(out.Private.EraseArea.height, 40);
}

} // namespace
