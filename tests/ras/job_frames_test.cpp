// What a document leaves in the job: raw documents only their pass-through bytes (also across a
// reset and without any page), cards one frame per side in the order the cards end, cards that
// only encode or laminate their headers without sizes or planes, and the card file named by the
// output escape in place of the document's output.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "common/devmode_defaults.h"
#include "plat/registry.h"
#include "plat/wts.h"
#include "render_root.h"

namespace {

const std::string kFrameStart = std::string(64, '\x05') + "\x01,";

class JobFrames : public RenderRoot {
protected:
    void TearDown() override {
        TrvResetSessions();
        RenderRoot::TearDown();
    }
    void Open(const std::function<void(CardDevmode&)>& change = nullptr, const char16_t* driver = MODEL_FAMILY3) {
        AddCardPrinter(driver);
        InstallEnglishTexts();
        InitDefaultDevmode(&settings_, driver);
        settings_.Private.AppOrientation = 0;
        settings_.Private.FrontOrientation = DMORIENT_LANDSCAPE;
        if (change) change(settings_);
        dc_ = CreateCardDC(&settings_.Public);
        ASSERT_NE(dc_, nullptr);
    }
    int StartDocument(const char16_t* name = u"Card") {
        const std::string o = Folder() + "/job.out";
        output_.assign(o.begin(), o.end());
        DOCINFOW doc = {sizeof(DOCINFOW), name, output_.c_str(), nullptr, 0};
        return StartDocW(dc_, &doc);
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string Output() const { return ReadFile(Folder() + "/job.out"); }
    // The frames of a job, each from its preamble up to the next one.
    static std::vector<std::string> Frames(const std::string& job) {
        std::vector<std::string> frames;
        size_t at = job.find(kFrameStart);
        while (at != std::string::npos) {
            size_t next = job.find(kFrameStart, at + kFrameStart.size());
            frames.push_back(job.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        return frames;
    }
    // Takes the language library out of the driver directory: no job header can name its language.
    void RemoveLanguageLibrary() {
        ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(Folder()) /
                                            "c/windows/system32/spool/drivers/x64/3/trvmeng.so"));
    }
    int PassThrough(const std::string& bytes, ULONG escape = 19) {
        std::string block(2, '\0');
        block[0] = static_cast<char>(bytes.size() & 0xFF);
        block[1] = static_cast<char>(bytes.size() >> 8);
        block += bytes;
        return ExtEscape(dc_, static_cast<int>(escape), static_cast<int>(block.size()), block.data(), 0, nullptr);
    }

    CardDevmode settings_;
    HDC dc_ = nullptr;
    std::u16string output_;
};

TEST_F(JobFrames, RawDocumentsCarryOnlyTheirPassThroughBytes) {
    Open();
    ASSERT_GT(StartDocument(u"Printer Data db936dfc-3cb6-45aa-8a1b-706938529361"), 0);
    EXPECT_EQ(PassThrough("ABC"), 3);
    EXPECT_EQ(PassThrough("DE", 0x7FFF0000), 2);
    // A settings change in the middle hands the document over; what was buffered goes out first.
    CardDevmode again = settings_;
    ASSERT_EQ(ResetDCW(dc_, &again.Public), dc_);
    EXPECT_EQ(PassThrough("FG"), 2);
    // No page is needed: the end of the document writes what is still buffered.
    ASSERT_GT(EndDoc(dc_), 0);
    EXPECT_EQ(Output(), "ABCDEFG");
    // Pages of a raw document add nothing.
    ASSERT_GT(StartDocument(u"Printer Firmware b037c5f8-613b-45ea-8bd0-e86ad35bc5a5"), 0);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(PassThrough(std::string(5000, 'x')), 5000);
    EndPage(dc_);
    ASSERT_GT(EndDoc(dc_), 0);
    EXPECT_EQ(Output(), std::string(5000, 'x'));
}

TEST_F(JobFrames, CardsBecomeOneFramePerSideInTheOrderTheyEnd) {
    Open([](CardDevmode& d) {
        d.Private.Duplex = SIDES_BOTH;
        d.Public.dmFields |= DM_DUPLEX;
        d.Public.dmDuplex = DMDUP_VERTICAL;
        d.Private.DocumentPageCount = 0;
    });
    ASSERT_GT(StartDocument(), 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(StartPage(dc_), 0);
        RECT r = {100, 100, 200, 200};
        FillRect(dc_, &r, red);
        EndPage(dc_);
        // The first card goes out with its back page; the third page's front waits.
        EXPECT_EQ(Frames(Output()).size(), page == 1 ? 0u : 2u) << page;
    }
    ASSERT_GT(EndDoc(dc_), 0);
    DeleteObject(red);
    const std::vector<std::string> frames = Frames(Output());
    ASSERT_EQ(frames.size(), 3u);
    // The first card's front announces its back; the back, which has ink, is the card's second
    // page; the last front is a card of its own.
    EXPECT_NE(frames[0].find("DPXON,"), std::string::npos);
    EXPECT_NE(frames[1].find("PAG2,"), std::string::npos);
    EXPECT_NE(frames[2].find("DPXOFF,"), std::string::npos);
    for (const std::string& f : frames) EXPECT_EQ(f.back(), '\x03');
}

// A card that only encodes or only laminates: one frame, its header closed right after the last
// word, with no plane sizes and no planes.
void ExpectHeaderOnlyCard(const std::vector<std::string>& frames) {
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].find("SZ"), std::string::npos);
    EXPECT_EQ(frames[0].find("K:"), std::string::npos);
    EXPECT_EQ(frames[0].substr(frames[0].size() - 2), "\x1C\x03");
}

TEST_F(JobFrames, CardsThatOnlyEncodeHaveNoPlanes) {
    Open([](CardDevmode& d) { d.Private.EncodeOnly = 1; });
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    HFONT font = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc_, font);
    SetTextColor(dc_, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"~2;123?", 7));
    EndPage(dc_);
    ASSERT_GT(EndDoc(dc_), 0);
    DeleteObject(font);
    ExpectHeaderOnlyCard(Frames(Output()));
}

TEST_F(JobFrames, CardsThatOnlyLaminateHaveNoPlanes) {
    Open([](CardDevmode& d) { d.Private.LaminateOnly = 1; });
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    EndPage(dc_);
    ASSERT_GT(EndDoc(dc_), 0);
    ExpectHeaderOnlyCard(Frames(Output()));
}

// Only the job split hands over card files (tests/src/docevent_cards_test.cpp prints through it):
// a file the caller opened itself does not take the job, which stays in the document's output.
TEST_F(JobFrames, AFileTheSplitDidNotHandOverTakesNothing) {
    Open();
    const std::string cardPath = Folder() + "/card.job";
    std::u16string wide(cardPath.begin(), cardPath.end());
    HANDLE card = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(card, INVALID_HANDLE_VALUE);
    ASSERT_LT(reinterpret_cast<ULONG_PTR>(card), 0x10000u);
    ASSERT_GT(StartDocument(), 0);
    WORD handle = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(card));
    EXPECT_EQ(ExtEscape(dc_, 0x7FFD0000, 2, reinterpret_cast<LPCSTR>(&handle), 0, nullptr), 0);
    ASSERT_GT(StartPage(dc_), 0);
    EndPage(dc_);
    ASSERT_GT(EndDoc(dc_), 0);
    CloseHandle(card);
    EXPECT_EQ(ReadFile(cardPath).size(), 0u);
    EXPECT_EQ(Frames(Output()).size(), 1u);
}

// A document given up in the middle of a page takes that page with it: the next document of the
// same device context prints its card as the first one did, its resin plane included, also when
// the given-up page printed its side in colour only.
TEST_F(JobFrames, ADocumentAbortedInAPageLeavesNothingForTheNext) {
    Open();
    auto frontFormat = [this](LONG format) {
        LONG set[3] = {3, 0, format};
        EXPECT_EQ(ExtEscape(dc_, 65538, sizeof(set), reinterpret_cast<LPCSTR>(set), 0, nullptr), 1);
    };
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The sizes and planes of a one-card document, after the header with its time word.
    auto planes = [&]() {
        EXPECT_GT(StartDocument(), 0);
        EXPECT_GT(StartPage(dc_), 0);
        RECT r = {100, 100, 300, 300}, k = {400, 100, 500, 300};
        FillRect(dc_, &r, red);
        FillRect(dc_, &k, black);
        EXPECT_GT(EndPage(dc_), 0);
        EXPECT_GT(EndDoc(dc_), 0);
        const std::string job = Output();
        return job.substr(job.find("SZB"));
    };
    const std::string first = planes();
    ASSERT_NE(first.find(",SZK"), std::string::npos); // the black block went to the resin plane

    frontFormat(COLOUR_FORMAT_YMC);
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    RECT r = {0, 0, 1000, 600};
    FillRect(dc_, &r, red);
    ASSERT_GT(AbortDoc(dc_), 0);
    const RenderPdev* pdev = PdevOf(dc_);
    EXPECT_EQ(pdev->Flags & PDEV_FLAG_PAGE_OPEN, 0u);
    EXPECT_EQ(pdev->WorkBitmap, nullptr);
    EXPECT_EQ(pdev->ObjectMap, nullptr);
    EXPECT_EQ(pdev->PagePlanes[0], nullptr);
    EXPECT_EQ(pdev->LineBuffers[0], nullptr);
    for (const PlaneBuffer& plane : pdev->Planes) EXPECT_EQ(plane.Data, nullptr);

    frontFormat(COLOUR_FORMAT_YMCK);
    const std::string again = planes();
    // The size list, then the planes byte for byte.
    EXPECT_EQ(again.substr(0, again.find('\x1C')), first.substr(0, first.find('\x1C')));
    EXPECT_TRUE(again == first);
    DeleteObject(red);
}

// A side whose header cannot be written (no language library) is not sent: its sizes and planes
// would reach the printer without a frame. The page, or the document's end that writes a last
// front, fails with ERROR_MOD_NOT_FOUND, and the job stays empty.
TEST_F(JobFrames, ASideWithoutItsHeaderIsNotSent) {
    Open([](CardDevmode& d) { d.Private.DocumentPageCount = 0; });
    RemoveLanguageLibrary();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    auto page = [&]() {
        EXPECT_GT(StartPage(dc_), 0);
        RECT r = {100, 100, 300, 300};
        FillRect(dc_, &r, red);
        SetLastError(0);
        return EndPage(dc_);
    };
    ASSERT_GT(StartDocument(), 0);
    EXPECT_LE(page(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_GT(EndDoc(dc_), 0);
    EXPECT_EQ(Output().size(), 0u);

    // Both sides: a two-sided card goes out with its back page; a last front at the document's end.
    LONG bothSides[2] = {0, 1};
    ASSERT_EQ(ExtEscape(dc_, 65538, sizeof(bothSides), reinterpret_cast<LPCSTR>(bothSides), 0, nullptr), 1);
    ASSERT_GT(StartDocument(), 0);
    EXPECT_GT(page(), 0); // the front waits for its back
    EXPECT_LE(page(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_GT(page(), 0);
    SetLastError(0);
    EXPECT_LE(EndDoc(dc_), 0);
    EXPECT_EQ(Output().size(), 0u);
    const RenderPdev* pdev = PdevOf(dc_);
    for (const PlaneBuffer& plane : pdev->Planes) EXPECT_EQ(plane.Data, nullptr);
    DeleteObject(red);
}

TEST_F(JobFrames, TheUsersCyanAdjustmentTakesEffectAtTheNextDocument) {
    // Model 1 matches colours with the built-in tables at colour correction 3.
    Open([](CardDevmode& d) {
        d.Private.ColourCorrection = 3;
        d.Private.FrontColourFormat = COLOUR_FORMAT_YMC;
    }, MODEL_FAMILY1);
    HBRUSH blue = CreateSolidBrush(RGB(40, 90, 200));
    // The planes of a one-card document, after the header with its time word.
    auto planes = [&]() {
        EXPECT_GT(StartDocument(), 0);
        EXPECT_GT(StartPage(dc_), 0);
        RECT r = {100, 100, 300, 300};
        FillRect(dc_, &r, blue);
        EndPage(dc_);
        EXPECT_GT(EndDoc(dc_), 0);
        const std::string job = Output();
        return job.substr(job.find('\x1C'));
    };
    auto setCyan = [](DWORD percent) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"CAdjust", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&percent), sizeof(percent));
        RegCloseKey(key);
    };
    const std::string full = planes();
    setCyan(50);
    const std::string halved = planes();
    EXPECT_NE(halved, full);
    // A value of 0 leaves the percentage the last document used.
    setCyan(0);
    EXPECT_EQ(planes(), halved);
    setCyan(100);
    EXPECT_EQ(planes(), full);
    DeleteObject(blue);
}

TEST_F(JobFrames, ColourCorrectionTurnsTheGammaOfThePageForThatPageOnly) {
    Open([](CardDevmode& d) { d.Private.FrontColourFormat = COLOUR_FORMAT_YMC; });
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    auto planes = [&](SHORT correction) {
        LONG set[2] = {8, correction};
        EXPECT_EQ(ExtEscape(dc_, 65538, sizeof(set), reinterpret_cast<LPCSTR>(set), 0, nullptr), 1);
        EXPECT_GT(StartDocument(), 0);
        EXPECT_GT(StartPage(dc_), 0);
        RECT r = {100, 100, 300, 300};
        FillRect(dc_, &r, grey);
        EndPage(dc_);
        EXPECT_GT(EndDoc(dc_), 0);
        const std::string job = Output();
        return job.substr(job.find('\x1C'));
    };
    const COLORADJUSTMENT before = PdevOf(dc_)->HalftoneState->Adjustment;
    const std::string plain = planes(0);
    EXPECT_NE(planes(1), plain);
    EXPECT_NE(planes(2), plain);
    // The record's own adjustment is as it was, so the next page without correction is the same.
    EXPECT_EQ(std::memcmp(&PdevOf(dc_)->HalftoneState->Adjustment, &before, sizeof(before)), 0);
    EXPECT_EQ(planes(0), plain);
    DeleteObject(grey);
}

// The binary job of the second family: one packet per card whose header counts every byte that
// follows it.
class BinaryJobs : public JobFrames {
protected:
    static DWORD PacketLength(const std::string& job) {
        DWORD length = 0;
        if (job.size() >= 12) std::memcpy(&length, job.data() + 8, 4);
        return length;
    }
    static size_t Packets(const std::string& job) {
        size_t n = 0;
        for (size_t at = job.find("5ARN3T00"); at != std::string::npos; at = job.find("5ARN3T00", at + 8)) ++n;
        return n;
    }
};

TEST_F(BinaryJobs, ACardWithOnlyStripeDataIsAMagneticPacket) {
    Open([](CardDevmode& d) { d.Private.MagAutoInsert = 1; }, MODEL_FAMILY4);
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    HFONT font = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc_, font);
    SetTextColor(dc_, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"~2;123?", 7));
    EndPage(dc_);
    ASSERT_GT(EndDoc(dc_), 0);
    DeleteObject(font);
    const std::string job = Output();
    // Header, job record and magnetic record, and nothing after them.
    EXPECT_EQ(job.size(), 64u + 572u + 380u);
    EXPECT_EQ(job.substr(0, 8), "5ARN3T00");
    EXPECT_EQ(PacketLength(job), 1016u);
}

// Without a language library the card's packet has no header: nothing is sent and the page fails.
TEST_F(BinaryJobs, ACardWithoutItsHeaderIsNotSent) {
    Open(nullptr, MODEL_FAMILY4);
    RemoveLanguageLibrary();
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    RECT r = {100, 100, 200, 200};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc_, &r, red);
    SetLastError(0);
    EXPECT_LE(EndPage(dc_), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_GT(EndDoc(dc_), 0);
    EXPECT_EQ(Output().size(), 0u);
    DeleteObject(red);
}

TEST_F(BinaryJobs, ATwoSidedCardIsOnePacketWrittenWithItsBack) {
    Open([](CardDevmode& d) {
        d.Private.Duplex = SIDES_BOTH;
        d.Public.dmFields |= DM_DUPLEX;
        d.Public.dmDuplex = DMDUP_VERTICAL;
        d.Private.DocumentPageCount = 2;
    }, MODEL_FAMILY4);
    ASSERT_GT(StartDocument(), 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(StartPage(dc_), 0);
        RECT r = {100, 100, 200, 200};
        FillRect(dc_, &r, red);
        EndPage(dc_);
        EXPECT_EQ(Packets(Output()), page == 1 ? 0u : 1u) << page;
    }
    ASSERT_GT(EndDoc(dc_), 0);
    DeleteObject(red);
    const std::string job = Output();
    EXPECT_EQ(Packets(job), 1u);
    EXPECT_EQ(PacketLength(job), job.size());
}

} // namespace
