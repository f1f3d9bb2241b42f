// The spooler's check of a queued job against the printer: the job's paper judged by the
// model's papers and the printer's forms, and the reason of a refusal in the error string.
#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "trvui_fixture.h"

namespace {

// The library's texts of the refusals (its own string table).
const std::u16string kSizeNotCard =
    u"This document's paper size does not fit a card. Choose a card paper in the print settings.";
// Expected when a sheet that is not a card is to be fed by hand: the by-hand case and the
// envelope-by-hand case both expect this text.
const std::u16string kManualFeedNotCard =
    u"This document's paper is not a card, and it is set to be fed by hand. Choose a card paper "
    u"or the card hopper in the print settings.";
// Expected when the record names a paper id the driver has no paper for.
const std::u16string kPaperNotCard = u"This document's paper is not a card that this printer can "
                                     u"print. Choose a card paper in the print settings.";
// Expected for a record whose header the driver cannot read, as in the test with dmSize 100 and
// spec version 0.
const std::u16string kRecordUnreadable =
    u"The print settings of this document cannot be read by the card printer driver.";

// One call's outcome: passes is the check's return, message is the text found in the error buffer
// (or "(untouched)" when its first character was never written), and needed is the cchNeeded the
// check reported, which counts the terminator.
struct Verdict {
    BOOL passes;
    std::u16string message;
    DWORD needed;
};

class src_caps_job_check : public TrvUiTest {
protected:
    // The check judges a paper by the printer's forms as well as by the model's papers, so each
    // test starts with the CR80 form added; without it, the cases that name the card form by its
    // size would have no form to match.
    void SetUp() override {
        TrvUiTest::SetUp();
        ASSERT_NE(TrvUi().QueryPrintEx, nullptr);
        printer = MachineRoot::Open(PrinterName());
        ASSERT_NE(printer, nullptr);
        // The card form, as the printer's initialisation adds it.
        FORM_INFO_1W form = {};
        form.Flags = FORM_PRINTER;
        form.pName = const_cast<LPWSTR>(u"CR80 Card 85.6mm x 54mm");
        form.Size = {85600, 54000};
        form.ImageableArea = {0, 0, 85600, 54000};
        ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)));
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
    }
    // Runs the check with an error buffer of room characters plus one sentinel slot. Every slot
    // starts as '#', so a write past room is caught, and a buffer that was never written is told
    // apart from an empty message.
    Verdict Check(DEVMODEW* record, DWORD room = 300) {
        std::vector<WCHAR> text(room + 1, u'#');
        DEVQUERYPRINT_INFO info = {};
        info.cbSize = sizeof(info);
        info.Level = 1;
        info.hPrinter = printer;
        info.pDevMode = record;
        // A room of zero passes no buffer at all, to test that the length is still reported.
        info.pszErrorStr = room ? text.data() : nullptr;
        info.cchErrorStr = room;
        Verdict v;
        v.passes = TrvUi().QueryPrintEx(&info);
        v.needed = info.cchNeeded;
        if (room) {
            EXPECT_EQ(text[room], u'#') << "written beyond the room";
            v.message = text[0] == u'#' ? u"(untouched)" : std::u16string(text.data());
        }
        return v;
    }
    // A record of the printer's model that asks only for the given paper width and length.
    static CardDevmode PaperOfSize(SHORT width, SHORT length) {
        CardDevmode r;
        InitDefaultDevmode(&r, kDriver);
        // Assigning dmFields drops whatever field flags the default set, so only the width and
        // length (in tenths of a millimetre) remain to judge; 856 by 540 matches the form's 85600
        // by 54000 thousandths.
        r.Public.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
        r.Public.dmPaperWidth = width;
        r.Public.dmPaperLength = length;
        return r;
    }
    // Takes the record by value and adds the source flag to its existing fields, so it composes
    // with PaperOfSize and leaves the caller's copy unchanged.
    static CardDevmode FedFrom(CardDevmode r, SHORT source) {
        r.Public.dmFields |= DM_DEFAULTSOURCE;
        r.Public.dmDefaultSource = source;
        return r;
    }
    HANDLE printer = nullptr;
};

TEST_F(src_caps_job_check, JobsAreJudgedByTheirPaper) {
    CardDevmode driverDefault;
    InitDefaultDevmode(&driverDefault, kDriver);
    CardDevmode extendedCard;
    InitDefaultDevmode(&extendedCard, u"Trelvo X500 (V2)");
    extendedCard.Private.CardSize = 2;
    // 259 lies among the driver's paper ids, but the driver has no paper of that id.
    CardDevmode noSuchPaper;
    InitDefaultDevmode(&noSuchPaper, kDriver);
    noSuchPaper.Public.dmPaperSize = 259;
    CardDevmode olderModelPaper;
    InitDefaultDevmode(&olderModelPaper, u"Trelvo K100 (V2)");

    // A null message means the job must pass and the error buffer must stay untouched; otherwise
    // the exact text, and its length plus the terminator, are expected.
    struct Case {
        const char* what;
        CardDevmode record;
        BOOL passes;
        const std::u16string* message;
    };
    // The letter sheet (2159 by 2794) passes from the hopper and from the form source, but is
    // refused when fed by hand, plain or as an envelope; 600 by 1000 matches neither the CR80 form
    // nor any card.
    const Case cases[] = {
        {"the driver's own card paper", driverDefault, TRUE, nullptr},
        {"an extended card, which names its size", extendedCard, TRUE, nullptr},
        {"the card form by its size", PaperOfSize(856, 540), TRUE, nullptr},
        {"the card form fed by hand", FedFrom(PaperOfSize(856, 540), 4), TRUE, nullptr},
        {"a letter sheet from the hopper", FedFrom(PaperOfSize(2159, 2794), 7), TRUE, nullptr},
        {"a letter sheet fed by hand", FedFrom(PaperOfSize(2159, 2794), 4), FALSE,
         &kManualFeedNotCard},
        {"a letter sheet fed by hand as an envelope", FedFrom(PaperOfSize(2159, 2794), 6), FALSE,
         &kManualFeedNotCard},
        {"a letter sheet from the form source", FedFrom(PaperOfSize(2159, 2794), 15), TRUE,
         nullptr},
        {"a size no form has and no card fits", PaperOfSize(600, 1000), FALSE, &kSizeNotCard},
        {"the older model's edge-to-edge card", olderModelPaper, TRUE, nullptr},
        {"a paper id the driver has no paper for", noSuchPaper, FALSE, &kPaperNotCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because Check takes a non-const pointer and the cases are const.
        CardDevmode record = c.record;
        const Verdict v = Check(&record.Public);
        EXPECT_EQ(v.passes, c.passes);
        if (c.message) {
            EXPECT_EQ(v.message, *c.message);
            // needed counts the terminator, so a full reason of n characters reports n + 1.
            EXPECT_EQ(v.needed, c.message->size() + 1);
        } else {
            EXPECT_EQ(v.message, u"(untouched)");
        }
    }
}

TEST_F(src_caps_job_check, AJobWithoutSettingsPassesAndAnUnreadableOneIsRefused) {
    // A job without a record is passed, while a null info structure is refused outright below.
    EXPECT_TRUE(Check(nullptr).passes);
    // The buffer has the full record size, so reading past the claimed dmSize of 100 stays inside
    // it; the bytes not set here are zero.
    std::vector<BYTE> odd(CARD_DM_BUFFER_SIZE);
    auto* record = reinterpret_cast<DEVMODEW*>(odd.data());
    record->dmSize = 100;
    record->dmSpecVersion = 0;
    const Verdict v = Check(record);
    EXPECT_FALSE(v.passes);
    EXPECT_EQ(v.message, kRecordUnreadable);
    EXPECT_FALSE(TrvUi().QueryPrintEx(nullptr));
}

TEST_F(src_caps_job_check, TheReasonIsCutToTheRoomAndItsFullLengthReported) {
    CardDevmode record = PaperOfSize(600, 1000);
    // With room for 10 characters the reason is cut to its first 9 and terminated, while needed
    // still reports the whole length.
    Verdict v = Check(&record.Public, 10);
    EXPECT_FALSE(v.passes);
    EXPECT_EQ(v.message, kSizeNotCard.substr(0, 9));
    EXPECT_EQ(v.needed, kSizeNotCard.size() + 1);
    // Room for one character holds only the terminator.
    v = Check(&record.Public, 1);
    EXPECT_EQ(v.message, u"");
    // With no room, no buffer is passed; the refusal and its full length are still reported.
    v = Check(&record.Public, 0);
    EXPECT_FALSE(v.passes);
    EXPECT_EQ(v.needed, kSizeNotCard.size() + 1);
}

} // namespace
