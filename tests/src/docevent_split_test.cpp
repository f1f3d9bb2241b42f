// The document events called as the graphics engine calls them, without a device context: the
// events the library asks for, the decision to split a document into card jobs, the card jobs'
// names and page counts, and what happens when the announcing printer data are missing or wrong.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docevent_fixture.h"
#include "plat/debug.hpp"

namespace {

class src_docevent_split : public TrvUiTest {
protected:
    void SetUp() override {
        TrvUiTest::SetUp();
        ASSERT_NE(TrvUi().DocumentEvent, nullptr);
        admin = MachineRoot::Open(PrinterName());
        ASSERT_NE(admin, nullptr);
        ASSERT_TRUE(WriteText(admin, u"DocumentName", u"Badges"));
    }
    void TearDown() override {
        // No split may outlive the test: the next test's context creation would find it.
        Event(DOCUMENTEVENT_ABORTDOC);
        if (printer) ClosePrinter(printer);
        if (admin) ClosePrinter(admin);
    }
    int Event(int event, ULONG sizeIn = 0, PVOID in = nullptr, ULONG sizeOut = 0,
              PVOID out = nullptr) {
        return TrvUi().DocumentEvent(printer, nullptr, event, sizeIn, in, sizeOut, out);
    }
    // The engine's creation events for a device context with the given settings record; the
    // events go to a printer handle opened for printing, as the engine opens it.
    void CreateDc(DEVMODEW* record) {
        if (!printer) printer = MachineRoot::Open(PrinterName(), PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
        std::u16string driver = u"WINSPOOL", device = PrinterName();
        DOCEVENT_CREATEDCPRE pre = {driver.data(), device.data(), record, FALSE};
        DEVMODEW* given = nullptr;
        EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, sizeof(pre), &pre, sizeof(given), &given), 1);
        EXPECT_EQ(given, nullptr);
        EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, sizeof(record), &record), 1);
    }
    // The end-of-page events of a number of pages, with their results.
    std::vector<int> EndPages(int pages) {
        std::vector<int> results;
        for (int i = 0; i < pages; ++i) results.push_back(Event(DOCUMENTEVENT_ENDPAGE));
        return results;
    }
    void Purge() { SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PURGE); }

    HANDLE admin = nullptr;
    HANDLE printer = nullptr;
};

TEST_F(src_docevent_split, TheFilterAsksForCreationPageEndTheEndAfterTheDocumentAndAbandonment) {
    struct {
        DOCEVENT_FILTER f;
        DWORD more[31];
    } filter = {};
    filter.f.cbSize = sizeof(filter);
    filter.f.cElementsAllocated = 32;
    ASSERT_EQ(Event(DOCUMENTEVENT_QUERYFILTER, 0, nullptr, sizeof(filter), &filter), 1);
    ASSERT_EQ(filter.f.cElementsReturned, 5u);
    EXPECT_EQ(filter.f.cElementsNeeded, 5u);
    const DWORD* calls = filter.f.aDocEventCall;
    EXPECT_EQ(std::vector<DWORD>(calls, calls + 5), (std::vector<DWORD>{1, 7, 12, 2, 9}));

    // A record with room for fewer events gets no partial list: every event is then sent.
    struct {
        DOCEVENT_FILTER f;
        DWORD more[2];
    } small = {};
    small.f.cbSize = sizeof(small);
    small.f.cElementsAllocated = 3;
    std::memset(small.f.aDocEventCall, 0xEE, sizeof(DWORD) * 3);
    EXPECT_EQ(Event(DOCUMENTEVENT_QUERYFILTER, 0, nullptr, sizeof(small), &small), 0);
    EXPECT_EQ(small.f.cElementsNeeded, 5u);
    EXPECT_EQ(small.f.cElementsReturned, 0u);
    EXPECT_EQ(small.more[1], 0xEEEEEEEEu);
    EXPECT_EQ(Event(DOCUMENTEVENT_QUERYFILTER), 0);

    for (int other : {3, 4, 5, 6, 8, 10, 11, 13, 15})
        EXPECT_EQ(Event(other), 0) << other;
}

enum class RecordKind {
    Driver,      // a record of the driver
    NoSignature, // the private part lacks the signature
    Oversized,   // more than the 4096 bytes kept of a context's record
};

struct SplitCase {
    const char* what;
    const char16_t* driver;
    SHORT sides;
    SHORT copies;
    SHORT imageType;
    SHORT documentPageCount;
    LONG pagesInDoc; // -1: no "iPagesInDoc"
    std::vector<DWORD> cardPages; // pages of each card job; none: no split
    RecordKind kind = RecordKind::Driver;
};

const char16_t* const kMainModel = u"Trelvo D400 (V2)";
const char16_t* const kExtendedModel = u"Trelvo X500 (V2)";

const SplitCase kSplitCases[] = {
    {"three pages printed on both sides", kMainModel, 1, 1, 0, 0, 3, {2, 1}},
    {"four pages printed on both sides", kMainModel, 1, 1, 0, 0, 4, {2, 2}},
    {"two pages on both sides make one card", kMainModel, 1, 1, 0, 0, 2, {}},
    {"four single-sided cards", kMainModel, 0, 1, 0, 0, 4, {1, 1, 1, 1}},
    {"backs only count as single sides", kMainModel, 2, 1, 0, 0, 2, {1, 1}},
    {"four single-sided cards in two copies", kMainModel, 0, 2, 0, 0, 4, {}},
    {"copies do not stop a two-sided split", kMainModel, 1, 2, 0, 0, 3, {2, 1}},
    {"one single-sided card", kMainModel, 0, 1, 0, 0, 1, {}},
    {"no page count", kMainModel, 1, 1, 0, 0, -1, {}},
    // The card types of the extended models are split on a printer of such a model, as the
    // rendering library prints them (src_docevent_cards); this printer's model has none.
    {"an extended model's card type on a printer of another model", kExtendedModel, 0, 1, 1, 2, 2, {1, 1}},
    // Its sides come from its dmDuplex, as every record's do.
    {"a record without the private signature", kMainModel, 1, 1, 0, 0, 3, {2, 1}, RecordKind::NoSignature},
    {"a record with more private bytes than the driver's, merged as the renderer merges it",
     kMainModel, 1, 1, 0, 0, 3, {2, 1}, RecordKind::Oversized},
};

std::vector<BYTE> RecordBytes(const SplitCase& c) {
    CardDevmode record = CardRecord(c.driver, c.sides, c.copies);
    record.Private.ImageType = c.imageType;
    record.Private.DocumentPageCount = c.documentPageCount;
    if (c.kind == RecordKind::NoSignature) record.Private.Signature = 0;
    std::vector<BYTE> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    if (c.kind == RecordKind::Oversized) {
        bytes.resize(CARD_DM_PUBLIC_SIZE + 5000);
        reinterpret_cast<DEVMODEW*>(bytes.data())->dmDriverExtra = 5000;
    }
    return bytes;
}

TEST_F(src_docevent_split, ADocumentIsSplitIntoOneJobPerCard) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.what);
        Purge();
        if (c.pagesInDoc < 0) DeleteValue(admin, u"iPagesInDoc");
        else ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", DWORD(c.pagesInDoc)));
        std::vector<BYTE> record = RecordBytes(c);
        CreateDc(reinterpret_cast<DEVMODEW*>(record.data()));
        const int pages = c.pagesInDoc < 0 ? 3 : c.pagesInDoc;
        EXPECT_EQ(EndPages(pages), std::vector<int>(size_t(pages), 1));

        const DWORD count = DWORD(c.cardPages.size());
        std::vector<QueuedJob> jobs = QueuedJobs(admin);
        ASSERT_EQ(jobs.size(), count);
        for (const QueuedJob& job : jobs) EXPECT_FALSE(job.scheduled) << "before the document end";

        EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
        jobs = QueuedJobs(admin);
        ASSERT_EQ(jobs.size(), count);
        const std::vector<std::u16string> names = CardJobNames(u"Badges", count);
        for (DWORD i = 0; i < count; ++i) {
            EXPECT_EQ(jobs[i].document, names[i]);
            EXPECT_EQ(jobs[i].datatype, u"RAW");
            EXPECT_EQ(jobs[i].totalPages, c.cardPages[i]) << "card " << i + 1;
            EXPECT_TRUE(jobs[i].scheduled) << "card " << i + 1;
        }
    }
}

TEST_F(src_docevent_split, ADocumentWhoseNameCannotBeReadIsNotSplit) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 3));
    CardDevmode record = CardRecord(kMainModel, 0);
    struct Case {
        const char* what;
        bool (*write)(HANDLE);
    };
    const Case cases[] = {
        {"missing", [](HANDLE p) { return DeleteValue(p, u"DocumentName"); }},
        {"not text", [](HANDLE p) { return WriteDword(p, u"DocumentName", 7); }},
        {"256 characters",
         [](HANDLE p) { return WriteText(p, u"DocumentName", std::u16string(256, u'n')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write(admin));
        CreateDc(&record.Public);
        EXPECT_EQ(EndPages(3), (std::vector<int>{1, 1, 1}));
        EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
        EXPECT_TRUE(QueuedJobs(admin).empty());
    }
    // The value is read again for every page: once it is there, the split starts, and the card
    // job that no page reached is not printed.
    CreateDc(&record.Public);
    ASSERT_TRUE(DeleteValue(admin, u"DocumentName"));
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDPAGE), 1);
    ASSERT_TRUE(WriteText(admin, u"DocumentName", u"Late"));
    EXPECT_EQ(EndPages(2), (std::vector<int>{1, 1}));
    EXPECT_EQ(QueuedJobs(admin).size(), 3u);
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
    const std::vector<QueuedJob> jobs = QueuedJobs(admin);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].document, u"Late : 2/3");
}

TEST_F(src_docevent_split, ALongDocumentNameIsCutInTheCardJobsName) {
    const std::u16string name(255, u'n');
    ASSERT_TRUE(WriteText(admin, u"DocumentName", name));
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 12));
    CardDevmode record = CardRecord(kMainModel, 0);
    CreateDc(&record.Public);
    EXPECT_EQ(EndPages(12), std::vector<int>(12, 1));
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
    const std::vector<QueuedJob> jobs = QueuedJobs(admin);
    ASSERT_EQ(jobs.size(), 12u);
    EXPECT_EQ(jobs[0].document, (name + u" : 1/12").substr(0, 259));
    EXPECT_EQ(jobs[11].document, (name + u" : 12/12").substr(0, 259));
}

TEST_F(src_docevent_split, MoreThanAThousandAnnouncedPagesMakeNoJobs) {
    CardDevmode record = CardRecord(kMainModel, 0);
    for (DWORD announced : {1001u, 60000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(announced);
        ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", announced));
        CreateDc(&record.Public);
        EXPECT_EQ(EndPages(2), (std::vector<int>{1, 1}));
        EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
        EXPECT_TRUE(QueuedJobs(admin).empty());
    }
}

TEST_F(src_docevent_split, AFailedSplitLeavesNoCardJobsAndTheNextPageTriesAgain) {
    // A job of our own tells where the spooler keeps spool files and which job id comes next.
    DWORD needed = 0;
    AddJobW(admin, 1, nullptr, 0, &needed);
    std::vector<BYTE> added(needed);
    ASSERT_TRUE(AddJobW(admin, 1, added.data(), needed, &needed));
    const auto* probe = reinterpret_cast<const ADDJOB_INFO_1W*>(added.data());
    const std::u16string probePath = probe->Path;
    const std::filesystem::path probeFile(std::string(probePath.begin(), probePath.end()));
    char expectedName[32];
    std::snprintf(expectedName, sizeof expectedName, "%05u.spl", unsigned(probe->JobId));
    ASSERT_EQ(probeFile.filename().string(), expectedName) << "spool files are named otherwise";
    // A folder where the second card's spool file would go makes adding that job fail.
    std::snprintf(expectedName, sizeof expectedName, "%05u.spl", unsigned(probe->JobId + 2));
    const std::filesystem::path blocked = probeFile.parent_path() / expectedName;
    ASSERT_TRUE(std::filesystem::create_directory(blocked));

    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 3));
    CardDevmode record = CardRecord(kMainModel, 0);
    CreateDc(&record.Public);
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDPAGE), 0);
    std::vector<QueuedJob> jobs = QueuedJobs(admin);
    ASSERT_EQ(jobs.size(), 1u) << "the first card's job is deleted with the failed split";
    EXPECT_EQ(jobs[0].id, probe->JobId);

    std::filesystem::remove(blocked);
    EXPECT_EQ(EndPages(2), (std::vector<int>{1, 1}));
    ASSERT_EQ(QueuedJobs(admin).size(), 4u);
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
    // The two pages went to the first two cards; the third card's job got none.
    jobs = QueuedJobs(admin);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[1].document, u"Badges : 1/3");
    EXPECT_EQ(jobs[2].document, u"Badges : 2/3");
    EXPECT_TRUE(jobs[2].scheduled);
}

TEST_F(src_docevent_split, AnAbandonedDocumentsCardJobsAreDeleted) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 3));
    CardDevmode record = CardRecord(kMainModel, 0);
    CreateDc(&record.Public);
    EXPECT_EQ(EndPages(2), (std::vector<int>{1, 1}));
    ASSERT_EQ(QueuedJobs(admin).size(), 3u);
    EXPECT_EQ(Event(DOCUMENTEVENT_ABORTDOC), 1);
    EXPECT_TRUE(QueuedJobs(admin).empty());
    // The next document of the context starts a split of its own.
    ASSERT_TRUE(WriteText(admin, u"DocumentName", u"Second"));
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 2));
    EXPECT_EQ(EndPages(2), (std::vector<int>{1, 1}));
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
    const std::vector<QueuedJob> jobs = QueuedJobs(admin);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].document, u"Second : 1/2");
    EXPECT_EQ(jobs[1].document, u"Second : 2/2");
}

TEST_F(src_docevent_split, AStandardUsersDocumentIsSplit) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 2));
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    CardDevmode record = CardRecord(kMainModel, 0);
    CreateDc(&record.Public);
    EXPECT_EQ(EndPages(2), (std::vector<int>{1, 1}));
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    const std::vector<QueuedJob> jobs = QueuedJobs(admin);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].scheduled && jobs[1].scheduled);
}

// A context made without a record prints with the model's defaults, one side a card: its pages
// are not paired by the record of a context made before it.
TEST_F(src_docevent_split, ACreationWithoutARecordSplitsByTheModelsDefaults) {
    ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", 3));
    CardDevmode record = CardRecord(kMainModel, 1);
    CreateDc(&record.Public);
    CreateDc(nullptr);
    EXPECT_EQ(EndPages(3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOCPOST), 1);
    EXPECT_EQ(QueuedJobs(admin).size(), 3u);
}

} // namespace
