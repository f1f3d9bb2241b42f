// Documents split into card jobs with the real libraries: printer device contexts of a printer
// whose rendering library is TRVU and whose user-interface library is TRVUI, the card jobs left
// in the spooler's queue, and each job's spool file read back by the printer simulator's decoder.
// The card files are the split's alone: an application cannot name one, and a card whose file
// cannot be written fails its page.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../driver_files.h"
#include "docevent_fixture.h"
#include "job_decoder.h"
#include "plat/process.h"

namespace {

const char16_t* const kMainModel = u"Trelvo M200 (V2)";     // model 7
const char16_t* const kExtendedModel = u"Trelvo X500 (V2)"; // model 22

// What a spool file holds: the cards the decoder finds, each as its number of sides.
struct Decoded {
    std::vector<size_t> cards;
    std::string violations;
};

class src_docevent_cards : public TrvUiTest {
protected:
    void SetUp() override {
        TrvUiTest::SetUp();
        ASSERT_TRUE(InstallEnglishTexts());
        // Model 22 matches colours through its line's colour table, installed as trvctl init
        // installs it.
        ASSERT_TRUE(InstallDriverFiles({"TRVIRX.dll"}));
    }
    void TearDown() override {
        if (admin) ClosePrinter(admin);
    }

    // Adds a printer of the model, announcing the pages of its next document as "Badges".
    void UsePrinter(const char16_t* driver, DWORD pagesInDoc) {
        ASSERT_TRUE(root.AddPrinter(kCardPrinter, driver));
        admin = MachineRoot::Open(kCardPrinter);
        ASSERT_NE(admin, nullptr);
        ASSERT_TRUE(WriteText(admin, u"DocumentName", u"Badges"));
        ASSERT_TRUE(WriteDword(admin, u"iPagesInDoc", pagesInDoc));
    }

    // Prints the pages through a device context of the printer, each page with colour and black;
    // between(page) runs after each page's end. The results of every EndPage and of EndDoc.
    std::vector<int> Print(const CardDevmode& record, int pages,
                           const std::function<void(HDC, int)>& between = nullptr) {
        std::vector<int> results;
        HDC dc = CreateDCW(u"WINSPOOL", kCardPrinter, nullptr, &record.Public);
        EXPECT_NE(dc, nullptr);
        if (!dc) return results;
        DOCINFOW doc = {sizeof(DOCINFOW), u"Application document", nullptr, nullptr, 0};
        ownJob = StartDocW(dc, &doc);
        EXPECT_GT(ownJob, 0) << GetLastError();
        for (int page = 1; page <= pages; ++page) {
            if (StartPage(dc) <= 0) {
                results.push_back(-2); // the page could not even start
                continue;
            }
            Fill(dc, RGB(0, 0, 255), 100);
            Fill(dc, RGB(0, 0, 0), 300);
            results.push_back(EndPage(dc));
            if (between) between(dc, page);
        }
        results.push_back(EndDoc(dc));
        DeleteDC(dc);
        return results;
    }
    static void Fill(HDC dc, COLORREF colour, int at) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r = {at, at, at + 100, at + 100};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }

    // The card jobs in the queue (every job but the application's own), in the order made.
    std::vector<QueuedJob> CardJobs() const {
        std::vector<QueuedJob> cards;
        for (const QueuedJob& job : QueuedJobs(admin))
            if (job.id != DWORD(ownJob)) cards.push_back(job);
        return cards;
    }
    static std::string SpoolFile(DWORD jobId) {
        char folder[1024] = {};
        TrvGetRoot(folder, sizeof(folder));
        char name[32];
        std::snprintf(name, sizeof name, "/spool/%05u.spl", unsigned(jobId));
        return std::string(folder) + name;
    }
    static Decoded Decode(DWORD jobId) {
        std::ifstream in(SpoolFile(jobId), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Decoded d;
        if (bytes.empty()) return d;
        const trvsim::DecodeResult r = trvsim::DecodeJob(bytes);
        for (const auto& card : r.cards) d.cards.push_back(card.sides.size());
        for (const auto& v : r.violations) d.violations += std::to_string(v.offset) + ": " + v.message + "\n";
        return d;
    }
    // The cards of every card job, each card as its sides; violations fail the test.
    std::vector<std::vector<size_t>> CardJobContents() const {
        std::vector<std::vector<size_t>> all;
        for (const QueuedJob& job : CardJobs()) {
            EXPECT_TRUE(job.scheduled) << "card job " << job.id << " was not released";
            const Decoded d = Decode(job.id);
            EXPECT_EQ(d.violations, "") << "card job " << job.id;
            all.push_back(d.cards);
        }
        return all;
    }
    std::vector<size_t> OwnJobContents() const {
        const Decoded d = Decode(DWORD(ownJob));
        EXPECT_EQ(d.violations, "");
        return d.cards;
    }

    static constexpr const char16_t* kCardPrinter = u"Badge Printer";
    HANDLE admin = nullptr;
    int ownJob = 0;
};

CardDevmode Record(const char16_t* driver, SHORT sides, SHORT imageType = 0, SHORT documentPageCount = 0) {
    CardDevmode record = CardRecord(driver, sides);
    record.Private.ImageType = imageType;
    record.Private.DocumentPageCount = documentPageCount;
    return record;
}

struct CardJobCase {
    const char* what;
    const char16_t* driver;
    SHORT sides;
    SHORT imageType;
    SHORT documentPageCount;
    DWORD announced; // "iPagesInDoc"
    int printed;
    std::vector<std::vector<size_t>> cardJobs; // per card job, the sides of each of its cards
    std::vector<size_t> ownJob;                // the cards in the application's job
};

void PrintTo(const CardJobCase& c, std::ostream* os) { *os << c.what; }

const CardJobCase kCardJobCases[] = {
    {"two-sided cards and a last front without its back", kMainModel, SIDES_BOTH, 0, 0, 3, 3, {{2}, {1}}, {}},
    {"fewer one-sided pages than announced", kMainModel, SIDES_FRONT_ONLY, 0, 0, 4, 2, {{1}, {1}}, {}},
    {"fewer two-sided pages than announced", kMainModel, SIDES_BOTH, 0, 0, 6, 3, {{2}, {1}}, {}},
    {"more than 1,000 pages announced", kMainModel, SIDES_FRONT_ONLY, 0, 0, 1001, 2, {}, {1, 1}},
    {"the two-sided card type of model 22", kExtendedModel, SIDES_FRONT_ONLY, 1, 2, 4, 4, {{2}, {2}}, {}},
    {"the extended colour card type of model 22", kExtendedModel, SIDES_FRONT_ONLY, 2, 2, 2, 2, {{1}, {1}}, {}},
    {"the two-sided card type in a document of one page", kExtendedModel, SIDES_FRONT_ONLY, 1, 1, 3, 3,
     {{1}, {1}, {1}}, {}},
};

class src_docevent_card_jobs : public src_docevent_cards, public ::testing::WithParamInterface<CardJobCase> {};

TEST_P(src_docevent_card_jobs, EachCardPrintsInItsOwnJob) {
    const CardJobCase& c = GetParam();
    UsePrinter(c.driver, c.announced);
    const std::vector<int> results = Print(Record(c.driver, c.sides, c.imageType, c.documentPageCount), c.printed);
    EXPECT_EQ(results, std::vector<int>(size_t(c.printed) + 1, 1)) << "every page and the document succeed";
    EXPECT_EQ(CardJobContents(), c.cardJobs);
    EXPECT_EQ(OwnJobContents(), c.ownJob);
}

INSTANTIATE_TEST_SUITE_P(Documents, src_docevent_card_jobs, ::testing::ValuesIn(kCardJobCases),
                         [](const ::testing::TestParamInfo<CardJobCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(src_docevent_cards, ADocumentWithoutANamePrintsInTheApplicationsJob) {
    UsePrinter(kMainModel, 2);
    ASSERT_TRUE(DeleteValue(admin, u"DocumentName"));
    EXPECT_EQ(Print(Record(kMainModel, SIDES_FRONT_ONLY), 2), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(CardJobs().empty());
    EXPECT_EQ(OwnJobContents(), (std::vector<size_t>{1, 1}));
}

TEST_F(src_docevent_cards, ContextsMadeDuringTheDocumentLeaveItsSplitAlone) {
    UsePrinter(kMainModel, 4);
    // After every page the application makes an information context and a device context of
    // one-sided settings, and lets them go again.
    const CardDevmode other = Record(kMainModel, SIDES_FRONT_ONLY);
    const std::vector<int> results = Print(Record(kMainModel, SIDES_BOTH), 4, [&](HDC, int) {
        HDC ic = CreateICW(u"WINSPOOL", kCardPrinter, nullptr, &other.Public);
        EXPECT_NE(ic, nullptr);
        HDC dc = CreateDCW(u"WINSPOOL", kCardPrinter, nullptr, &other.Public);
        EXPECT_NE(dc, nullptr);
        DeleteDC(ic);
        DeleteDC(dc);
    });
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(CardJobContents(), (std::vector<std::vector<size_t>>{{2}, {2}}));
    EXPECT_EQ(OwnJobContents(), std::vector<size_t>{});
}

TEST_F(src_docevent_cards, AnApplicationCannotDirectTheJobIntoAFileOfItsChoice) {
    UsePrinter(kMainModel, 1); // one card: no split
    const std::string path = SpoolFile(0) + ".mine";
    const std::u16string wide(path.begin(), path.end());
    HANDLE mine = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(mine, INVALID_HANDLE_VALUE);
    const std::vector<int> results = Print(Record(kMainModel, SIDES_FRONT_ONLY), 2, [&](HDC dc, int page) {
        if (page != 1) return;
        const WORD handle = LOWORD(reinterpret_cast<ULONG_PTR>(mine));
        EXPECT_EQ(ExtEscape(dc, 0x7FFD0000, sizeof(handle), reinterpret_cast<LPCSTR>(&handle), 0, nullptr), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    });
    CloseHandle(mine);
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(OwnJobContents(), (std::vector<size_t>{1, 1}));
}

TEST_F(src_docevent_cards, AFullDiskUnderACardsFileFailsItsPage) {
    UsePrinter(kMainModel, 2);
    // A job of our own tells which id comes next: the application's job takes it, the first
    // card job the one after. That card's spool file lies on a full disk.
    DWORD needed = 0;
    AddJobW(admin, 1, nullptr, 0, &needed);
    std::vector<BYTE> added(needed);
    ASSERT_TRUE(AddJobW(admin, 1, added.data(), needed, &needed));
    const DWORD probe = reinterpret_cast<const ADDJOB_INFO_1W*>(added.data())->JobId;
    std::filesystem::create_symlink("/dev/full", SpoolFile(probe + 2));

    const std::vector<int> results = Print(Record(kMainModel, SIDES_FRONT_ONLY), 2);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], -1) << "the first card did not reach its job";
    EXPECT_EQ(results[1], -2) << "nothing more is printed once a card is lost";
    EXPECT_EQ(ownJob, int(probe + 1));
    // The document was ended all the same: the lost card's job is not released half written, and
    // the card that got no page is not released empty.
    for (const QueuedJob& job : CardJobs()) EXPECT_EQ(job.id, probe) << "only the test's own job is left";
}

// The split pairs pages by the settings the rendering library prints with: a record whose private
// sides field says both sides while its public duplex field says one side is printed one-sided
// (the merge takes the sides from the public field), and is split so.
TEST_F(src_docevent_cards, PagesPairUpAsTheRendererPrintsThem) {
    UsePrinter(kMainModel, 3);
    CardDevmode record = Record(kMainModel, SIDES_FRONT_ONLY);
    record.Private.Duplex = SIDES_BOTH;
    EXPECT_EQ(Print(record, 3), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(CardJobContents(), (std::vector<std::vector<size_t>>{{1}, {1}, {1}}));
    EXPECT_EQ(OwnJobContents(), std::vector<size_t>{});
}

} // namespace
