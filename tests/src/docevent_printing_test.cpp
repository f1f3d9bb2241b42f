// Documents printed through a printer device context whose user-interface library is this
// library and whose rendering library is a small test library that writes "PAGE n\n" for each
// page into the file it is told to use: the pages land in the card jobs' spool files.
#include <cstdio>
#include <string>
#include <vector>

#include "docevent_fixture.h"
#include "plat/debug.hpp"
#include "../driver_record.h"

namespace {

// Each test prints through a real device context on kCardPrinter, whose rendering library writes
// the page text, while this library's document events decide which file each page goes to; dc is
// kept across Print calls, so a second document in one test goes through the same context.
class src_docevent_printing : public TrvUiTest {
protected:
    static constexpr const char16_t* kCardPrinter = u"Card Output Printer";

    void SetUp() override {
        TrvUiTest::SetUp();
        // The record pairs the test rendering library with this library, and the files installed
        // on the next line must match the names it gives.
        ASSERT_TRUE(AddTestDriverRecord({u"Card Output Test Driver", nullptr, u"trvcardtestdrv.dll", u"TRVUI.dll", u"TRVUI.dll"}));
        ASSERT_TRUE(InstallDriverFiles({"trvcardtestdrv.so", "TRVUI.so"}));
        ASSERT_TRUE(AddTestPrinter(kCardPrinter, u"Card Output Test Driver"));
        admin = MachineRoot::Open(kCardPrinter);
        ASSERT_NE(admin, nullptr);
        ASSERT_TRUE(WriteText(admin, u"DocumentName", u"Badges"));
        // Clearing the log after setup leaves only the pages printed by the test itself for
        // PageTargets to parse.
        plat::ClearDebugLines();
    }
    void TearDown() override {
        // The context is still open here when a test printed with end false and did not delete it.
        if (dc) DeleteDC(dc);
        if (admin) ClosePrinter(admin);
    }
    // The context is created on the first call only, from the record's public part; later calls
    // reuse it, so a later call's record is not applied. With end false the document stays open,
    // so a test can abandon it or delete the context mid-document.
    void Print(const CardDevmode& record, int pages, bool end = true) {
        if (!dc) dc = CreateDCW(u"WINSPOOL", kCardPrinter, nullptr, &record.Public);
        ASSERT_NE(dc, nullptr);
        DOCINFOW doc = {sizeof(DOCINFOW), u"Application document", nullptr, nullptr, 0};
        // StartDocW returns the application's own job id, which CardJobs and OwnJob use to tell
        // the card jobs apart from it.
        ownJob = StartDocW(dc, &doc);
        ASSERT_GT(ownJob, 0);
        for (int i = 0; i < pages; ++i) {
            ASSERT_GT(StartPage(dc), 0);
            ASSERT_GT(EndPage(dc), 0) << "page " << i + 1;
        }
        if (end) ASSERT_GT(EndDoc(dc), 0);
    }
    // The file each page went to, as the test rendering library logged it (0: its own job).
    static std::vector<unsigned> PageTargets() {
        std::vector<unsigned> targets;
        for (const std::string& line : plat::DebugLines()) {
            int page = 0;
            unsigned target = 0;
            // Lines not matching the pattern are skipped and the page number is dropped, so index
            // i is the target of the i-th page logged since the last ClearDebugLines.
            if (std::sscanf(line.c_str(), "CARDDRV page %d -> %u", &page, &target) == 2)
                targets.push_back(target);
        }
        return targets;
    }
    // The card jobs of the queue: every job but the application's own.
    std::vector<QueuedJob> CardJobs() const {
        std::vector<QueuedJob> cards;
        for (const QueuedJob& job : QueuedJobs(admin))
            if (job.id != DWORD(ownJob)) cards.push_back(job);
        return cards;
    }
    // A zero-initialised job, whose size is 0, comes back when the queue no longer holds the
    // application's job.
    QueuedJob OwnJob() const {
        for (const QueuedJob& job : QueuedJobs(admin))
            if (job.id == DWORD(ownJob)) return job;
        return {};
    }

    HANDLE admin = nullptr;
    HDC dc = nullptr;
    int ownJob = 0;
};

const size_t kPageBytes = 7; // "PAGE n\n" for pages 1 to 9

// Three announced pages printed on both sides make two cards: pages one and two share the first
// card's file, 2 * 7 = 14 bytes, and page three goes alone to a second file of 7 bytes.
TEST_F(src_docevent_printing, FrontsAndBacksOfEachCardGoIntoTheCardsJob) {
    // The announced page count is written before Print, so it is in place when the pages end.
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 3));
    Print(CardRecord(u"Trelvo D400 (V2)", 1), 3);
    const std::vector<unsigned> targets = PageTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[0], 0u);
    EXPECT_EQ(targets[1], targets[0]) << "the back of the first card";
    EXPECT_NE(targets[2], 0u);
    EXPECT_NE(targets[2], targets[0]);

    const std::vector<QueuedJob> cards = CardJobs();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].document, u"Badges : 1/2");
    EXPECT_EQ(cards[0].totalPages, 2u);
    EXPECT_EQ(cards[0].size, 2 * kPageBytes);
    EXPECT_EQ(cards[1].document, u"Badges : 2/2");
    EXPECT_EQ(cards[1].totalPages, 1u);
    EXPECT_EQ(cards[1].size, kPageBytes);
    EXPECT_TRUE(cards[0].scheduled && cards[1].scheduled);
    EXPECT_EQ(OwnJob().size, 0u) << "no page went to the application's job";
}

// Two announced single-sided pages make two one-page cards; the third page is beyond the
// announcement and goes to target 0, the application's own job, which then holds 7 bytes.
TEST_F(src_docevent_printing, PagesBeyondTheAnnouncedCountGoToTheApplicationsJob) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 2));
    Print(CardRecord(u"Trelvo D400 (V2)", 0), 3);
    const std::vector<unsigned> targets = PageTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[0], 0u);
    EXPECT_NE(targets[1], 0u);
    EXPECT_NE(targets[1], targets[0]);
    EXPECT_EQ(targets[2], 0u);
    const std::vector<QueuedJob> cards = CardJobs();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].size, kPageBytes);
    EXPECT_EQ(cards[1].size, kPageBytes);
    EXPECT_EQ(OwnJob().size, kPageBytes);
}

// A one-page single-sided document makes no split, so its page goes to target 0. The log is not
// cleared between the two documents, so its page is the third entry.
TEST_F(src_docevent_printing, ALaterDocumentThatIsNotSplitGoesToItsOwnJob) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 2));
    Print(CardRecord(u"Trelvo D400 (V2)", 0), 2);
    ASSERT_EQ(CardJobs().size(), 2u);
    // One card: the card files of the first document are closed, none of them may receive it.
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 1));
    // dc already exists, so this call reuses the first document's context.
    Print(CardRecord(u"Trelvo D400 (V2)", 0), 1);
    const std::vector<unsigned> targets = PageTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[2], 0u);
    EXPECT_EQ(OwnJob().size, kPageBytes);
}

// Two of three announced pages are printed before AbortDoc: all three card jobs exist once the
// split starts, and abandoning the document removes them.
TEST_F(src_docevent_printing, AnAbandonedDocumentLeavesNoCardJobsAndTheNextOneSplitsAfresh) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 3));
    Print(CardRecord(u"Trelvo D400 (V2)", 0), 2, false);
    ASSERT_EQ(CardJobs().size(), 3u);
    ASSERT_GT(AbortDoc(dc), 0);
    EXPECT_TRUE(CardJobs().empty());

    // The log and document name are reset so the second document's card names and sizes come from
    // its own split only.
    plat::ClearDebugLines();
    ASSERT_TRUE(WriteText(admin, u"DocumentName", u"Second"));
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 2));
    Print(CardRecord(u"Trelvo D400 (V2)", 0), 2);
    const std::vector<QueuedJob> cards = CardJobs();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].document, u"Second : 1/2");
    EXPECT_EQ(cards[0].size, kPageBytes);
    EXPECT_EQ(cards[1].document, u"Second : 2/2");
    EXPECT_EQ(cards[1].size, kPageBytes);
}

// Deleting the context with its document still open is expected to remove the four card jobs made
// for it, as abandoning does.
TEST_F(src_docevent_printing, DeletingTheContextMidDocumentLeavesNoCardJobs) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 4));
    Print(CardRecord(u"Trelvo D400 (V2)", 0), 1, false);
    ASSERT_EQ(CardJobs().size(), 4u);
    ASSERT_TRUE(DeleteDC(dc));
    // Cleared so TearDown does not delete the context a second time.
    dc = nullptr;
    EXPECT_TRUE(CardJobs().empty());
}

} // namespace
