// Documents and pages through a printer device context: which side each page prints, when a
// card's planes are written and freed (a front waits for its back, a last front goes out at the
// end), raw documents, stripe text kept for a card's back, refusals, the outside colour table and
// its message, the page-sized object map and a reset in the middle of a card.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/devmode_defaults.h"
#include "plat/wts.h"
#include "render_root.h"

namespace {

class Documents : public RenderRoot {
protected:
    void TearDown() override {
        TrvResetSessions();
        plat::ClearSessionMessages();
        RenderRoot::TearDown();
    }
    // A device context with the model's settings changed by the caller.
    void Open(const char16_t* driver, const std::function<void(CardDevmode&)>& change = nullptr) {
        AddCardPrinter(driver);
        InitDefaultDevmode(&settings_, driver);
        settings_.Private.AppOrientation = 0;
        settings_.Private.FrontOrientation = DMORIENT_LANDSCAPE;
        settings_.Private.FrontColourFormat = COLOUR_FORMAT_YMCK;
        settings_.Private.BackColourFormat = COLOUR_FORMAT_YMCK;
        if (change) change(settings_);
        dc_ = CreateCardDC(&settings_.Public);
        ASSERT_NE(dc_, nullptr);
        pdev_ = PdevOf(dc_);
        ASSERT_NE(pdev_, nullptr);
    }
    // Both sides: the settings' sides follow the public duplex field when the record is merged.
    static void BothSides(CardDevmode& d) {
        d.Private.Duplex = SIDES_BOTH;
        d.Public.dmFields |= DM_DUPLEX;
        d.Public.dmDuplex = DMDUP_VERTICAL;
    }
    int StartDocument(const char16_t* name = u"Card") {
        const std::string o = Folder() + "/job.out";
        output_.assign(o.begin(), o.end());
        DOCINFOW doc = {sizeof(DOCINFOW), name, output_.c_str(), nullptr, 0};
        return StartDocW(dc_, &doc);
    }
    int PlanesHeld(int first) const {
        int n = 0;
        for (int i = first; i < first + PLANES_PER_SIDE; ++i) n += pdev_->Planes[i].Data != nullptr;
        return n;
    }

    CardDevmode settings_;
    HDC dc_ = nullptr;
    RenderPdev* pdev_ = nullptr;
    std::u16string output_;
};

TEST_F(Documents, FrontsWaitForTheirBacksAndALastFrontGoesOutAtTheEnd) {
    Open(MODEL_FAMILY3, [](CardDevmode& d) {
        BothSides(d);
        d.Private.DocumentPageCount = 0;
    });
    ASSERT_GT(StartDocument(), 0);
    struct {
        DWORD front, backFollows;
        int frontPlanesAfterPage, backPlanesAfterPage;
    } pages[] = {{1, 1, 4, 0}, {0, 1, 0, 0}, {1, 1, 4, 0}};
    for (const auto& p : pages) {
        ASSERT_GT(StartPage(dc_), 0);
        EXPECT_EQ(pdev_->FrontSide, p.front);
        EXPECT_EQ(pdev_->BackFollows, p.backFollows);
        EXPECT_NE(pdev_->WorkBitmap, nullptr);
        EXPECT_NE(pdev_->Flags & PDEV_FLAG_PAGE_OPEN, 0u);
        EndPage(dc_);
        EXPECT_EQ(PlanesHeld(FRONT_PLANES), p.frontPlanesAfterPage);
        EXPECT_EQ(PlanesHeld(BACK_PLANES), p.backPlanesAfterPage);
        EXPECT_EQ(pdev_->WorkBitmap, nullptr);
        EXPECT_EQ(pdev_->ObjectMap, nullptr);
        EXPECT_EQ(pdev_->PagePlanes[0], nullptr);
        EXPECT_EQ(pdev_->Flags & PDEV_FLAG_PAGE_OPEN, 0u);
    }
    EXPECT_EQ(pdev_->PageCount, 3u);
    EndDoc(dc_);
    // The third page was a front without a back: it went out as a card of its own.
    EXPECT_EQ(PlanesHeld(FRONT_PLANES), 0);
    EXPECT_EQ(pdev_->BackFollows, 0u);
    EXPECT_EQ(pdev_->Flags & PDEV_FLAG_DOC_OPEN, 0u);
}

TEST_F(Documents, AKnownOddPageCountEndsWithAOneSidedCard) {
    Open(MODEL_FAMILY3, [](CardDevmode& d) {
        BothSides(d);
        d.Private.DocumentPageCount = 3;
    });
    ASSERT_GT(StartDocument(), 0);
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(StartPage(dc_), 0);
        EXPECT_EQ(pdev_->BackFollows, page == 3 ? 0u : 1u) << page;
        EndPage(dc_);
    }
    // Written at once: nothing is left for the end of the document.
    EXPECT_EQ(PlanesHeld(FRONT_PLANES), 0);
    EndDoc(dc_);
}

TEST_F(Documents, BackOnlyJobsPrintEveryPageAsABack) {
    Open(MODEL_FAMILY3, [](CardDevmode& d) {
        d.Private.Duplex = SIDES_BACK_ONLY;
        d.Private.BackColourFormat = COLOUR_FORMAT_K;
    });
    ASSERT_GT(StartDocument(), 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(StartPage(dc_), 0);
        EXPECT_EQ(pdev_->FrontSide, 0u);
        EXPECT_EQ(pdev_->SideFormat, COLOUR_FORMAT_K);
        // A K-only back: its resin plane only, in the back set.
        EXPECT_EQ(PlanesHeld(FRONT_PLANES), 0);
        EXPECT_EQ(PlanesHeld(BACK_PLANES), 1);
        EXPECT_NE(pdev_->Planes[BACK_PLANES + PLANE_RESIN].Data, nullptr);
        EndPage(dc_);
        EXPECT_EQ(PlanesHeld(BACK_PLANES), 0);
    }
    EndDoc(dc_);
}

TEST_F(Documents, RawDocumentsAreNeverRendered) {
    Open(MODEL_FAMILY3);
    ASSERT_GT(StartDocument(u"Printer Data db936dfc-3cb6-45aa-8a1b-706938529361"), 0);
    EXPECT_EQ(pdev_->RawDocument, 1u);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(pdev_->PageCount, 0u);
    EXPECT_EQ(pdev_->WorkBitmap, nullptr);
    EXPECT_EQ(pdev_->ObjectMap, nullptr);
    EndPage(dc_);
    EndDoc(dc_);
    // The names are compared exactly; the next document is an ordinary one.
    ASSERT_GT(StartDocument(u"printer data db936dfc-3cb6-45aa-8a1b-706938529361"), 0);
    EXPECT_EQ(pdev_->RawDocument, 0u);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(pdev_->PageCount, 1u);
    EXPECT_NE(pdev_->WorkBitmap, nullptr);
    EndPage(dc_);
    EndDoc(dc_);
    ASSERT_GT(StartDocument(u"Printer Firmware b037c5f8-613b-45ea-8bd0-e86ad35bc5a5"), 0);
    EXPECT_EQ(pdev_->RawDocument, 1u);
    EndDoc(dc_);
}

TEST_F(Documents, StripeTextOfAFrontStaysForItsBack) {
    Open(MODEL_FAMILY3, [](CardDevmode& d) {
        BothSides(d);
        d.Private.MagAutoInsert = 1;
    });
    ASSERT_GT(StartDocument(), 0);
    HFONT font = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc_, font);
    SetTextColor(dc_, RGB(0, 0, 0));
    ASSERT_GT(StartPage(dc_), 0);
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"~2;123?", 7));
    EndPage(dc_);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_STREQ(pdev_->MagTracks[2].Text, "2,;123?");
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"~4BACK", 6));
    EXPECT_STREQ(pdev_->MagTracks[4].Text, "4,BACK");
    EndPage(dc_);
    // The next card's front starts with empty slots.
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_STREQ(pdev_->MagTracks[2].Text, "");
    EXPECT_STREQ(pdev_->MagTracks[4].Text, "");
    EXPECT_EQ(pdev_->MagCaptureLineY, -1);
    EndPage(dc_);
    EndDoc(dc_);
    DeleteObject(font);
}

TEST_F(Documents, PagesAreRefusedAfterAFailedWriteOrWithAForeignSettingsRecord) {
    Open(MODEL_FAMILY3);
    ASSERT_GT(StartDocument(), 0);
    pdev_->Flags |= PDEV_FLAG_ABORTED;
    EXPECT_LE(StartPage(dc_), 0);
    pdev_->Flags &= ~PDEV_FLAG_ABORTED;
    pdev_->Devmode.Public.dmDriverExtra = 100;
    EXPECT_LE(StartPage(dc_), 0);
    pdev_->Devmode.Public.dmDriverExtra = CARD_DM_PRIVATE_SIZE;
    EXPECT_EQ(pdev_->PageCount, 0u);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(pdev_->PageCount, 1u);
    EndPage(dc_);
    EndDoc(dc_);
}

TEST_F(Documents, AMissingOrDamagedColourTableFailsTheDocumentThatMatchesThroughIt) {
    // Model 10 (line GC) matches colours through TRVIRX.dll with its default settings.
    const std::filesystem::path table = ras_test::DriverDirectory() / "TRVIRX.dll";
    InstallEnglishTexts();
    Open(u"Trelvo D400 (V2)");
    TRV_SESSION_W service = {0, u"Services", WTSDisconnected, nullptr, FALSE, FALSE};
    const struct {
        const char* what;
        bool damaged, console;
        DWORD error;
    } cases[] = {
        {"missing, someone at the console", false, true, ERROR_FILE_NOT_FOUND},
        {"damaged, someone at the console", true, true, ERROR_INVALID_DATA},
        {"missing, nobody at the console", false, false, ERROR_FILE_NOT_FOUND},
        {"damaged, nobody at the console", true, false, ERROR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        if (c.damaged)
            ras_test::PutDriverFile("TRVIRX.dll", std::vector<unsigned char>(4096, 0x5A));
        else
            std::filesystem::remove(table);
        TrvResetSessions();
        if (!c.console) ASSERT_TRUE(TrvSetSessions(&service, 1));
        plat::ClearSessionMessages();
        SetLastError(0);
        EXPECT_LE(StartDocument(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        auto messages = plat::SessionMessages();
        ASSERT_EQ(messages.size(), c.console ? 1u : 0u) << c.what;
        if (c.console) {
            EXPECT_EQ(messages[0].title, u"COLOUR MATCH TABLE");
            EXPECT_EQ(messages[0].text, u"External Colour match table not loaded. Aborting");
            EXPECT_EQ(messages[0].style, 0x40u);
            EXPECT_FALSE(messages[0].wait);
        }
    }
    // Documents that never read the table print without it: raw documents, and settings whose
    // colour correction does not match through it.
    TrvResetSessions();
    plat::ClearSessionMessages();
    ASSERT_GT(StartDocument(u"Printer Data db936dfc-3cb6-45aa-8a1b-706938529361"), 0);
    EndDoc(dc_);
    pdev_->Devmode.Private.ColourCorrection = 1;
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_GT(EndPage(dc_), 0);
    EndDoc(dc_);
    EXPECT_TRUE(plat::SessionMessages().empty());
}

TEST_F(Documents, FilmTypeFourTurnsTheBuiltInMatchingToItsTable) {
    // Model 24 (line GDQ) with the built-in matching: its own grids, unless the printer holds
    // film type 4, which the fifth variant of TRVIEY.dll serves.
    Open(u"Trelvo Q600 (V2)", [](CardDevmode& d) {
        d.Private.ColourCorrection = 3;
        NamePrinter(d);
    });
    std::filesystem::remove(ras_test::DriverDirectory() / "TRVIEY.dll");
    ASSERT_GT(StartDocument(), 0);
    EndDoc(dc_);
    HANDLE printer = OpenCardPrinter();
    DWORD film = 4;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"RS_FilmManufacturer"), REG_DWORD,
                              reinterpret_cast<LPBYTE>(&film), sizeof film),
              DWORD(ERROR_SUCCESS));
    EXPECT_LE(StartDocument(), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(Documents, APageThatMatchesThroughAMissingTableFailsAndWritesNoCard) {
    // The document starts without matching; its settings change before the page to an intent
    // that reads the table, which is not there.
    InstallEnglishTexts();
    Open(u"Trelvo D400 (V2)", [](CardDevmode& d) { d.Private.ColourCorrection = 1; });
    std::filesystem::remove(ras_test::DriverDirectory() / "TRVIRX.dll");
    ASSERT_GT(StartDocument(), 0);
    pdev_->Devmode.Private.ColourCorrection = 7;
    ASSERT_GT(StartPage(dc_), 0);
    RECT r = {100, 100, 200, 200};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc_, &r, red);
    DeleteObject(red);
    SetLastError(0);
    EXPECT_LE(EndPage(dc_), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(PlanesHeld(FRONT_PLANES), 0);
    EXPECT_EQ(pdev_->WorkBitmap, nullptr);
    EndDoc(dc_);
    std::ifstream job(Folder() + "/job.out", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(job)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("IMF"), std::string::npos) << "no card reached the job";
}

TEST_F(Documents, TheObjectMapHasThePagesOrientationInEveryFamily) {
    Open(MODEL_FAMILY4, [](CardDevmode& d) { d.Private.FrontOrientation = DMORIENT_PORTRAIT; });
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    ASSERT_NE(pdev_->ObjectMap, nullptr);
    EXPECT_EQ(pdev_->ObjectMap->sizlBitmap.cx, 664);
    EXPECT_EQ(pdev_->ObjectMap->sizlBitmap.cy, 1036);
    EXPECT_EQ(pdev_->WorkWidth, 1036);
    EXPECT_EQ(pdev_->WorkHeight, 664);
    // Black near the bottom of a portrait card is marked like anywhere else.
    RECT r = {10, 1000, 20, 1010};
    ASSERT_TRUE(FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    const BYTE* map = static_cast<const BYTE*>(pdev_->ObjectMap->pvScan0);
    EXPECT_EQ(map[1005 * pdev_->ObjectMap->lDelta + 15], 32);
    EndPage(dc_);
    EndDoc(dc_);
}

TEST_F(Documents, AResetBetweenFrontAndBackCarriesTheCardOver) {
    Open(MODEL_FAMILY3, [](CardDevmode& d) {
        BothSides(d);
        d.Private.DocumentPageCount = 0;
    });
    ASSERT_GT(StartDocument(), 0);
    ASSERT_GT(StartPage(dc_), 0);
    HFONT font = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc_, font);
    SetTextColor(dc_, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"~3;77?", 6));
    EndPage(dc_);
    BYTE* front = pdev_->Planes[PLANE_YELLOW].Data;
    ASSERT_NE(front, nullptr);
    CardDevmode again = settings_;
    ASSERT_EQ(ResetDCW(dc_, &again.Public), dc_);
    RenderPdev* fresh = PdevOf(dc_);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, pdev_);
    pdev_ = fresh;
    EXPECT_EQ(pdev_->Flags & (PDEV_FLAG_DOC_OPEN | PDEV_FLAG_CARRIED_OVER),
              PDEV_FLAG_DOC_OPEN | PDEV_FLAG_CARRIED_OVER);
    EXPECT_EQ(pdev_->PageCount, 1u);
    EXPECT_EQ(pdev_->Planes[PLANE_YELLOW].Data, front);
    EXPECT_STREQ(pdev_->MagTracks[3].Text, "3,;77?");
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(pdev_->PageCount, 2u);
    EXPECT_EQ(pdev_->FrontSide, 0u);
    EXPECT_STREQ(pdev_->MagTracks[3].Text, "3,;77?");
    EndPage(dc_);
    EXPECT_EQ(PlanesHeld(FRONT_PLANES), 0);
    EXPECT_EQ(PlanesHeld(BACK_PLANES), 0);
    EndDoc(dc_);
    DeleteObject(font);
}

} // namespace
