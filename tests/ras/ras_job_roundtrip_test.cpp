// Cards printed through a printer device context, read back by the printer simulator's decoder,
// which is written from the printer's side of the formats: every job must decode without a
// violation and carry the planes, dots and tracks that were drawn.
#include "roundtrip_fixture.h"

namespace {

TEST_F(RoundTrip, Family3CardWithColourResinAndATrack) {
    const trvsim::DecodeResult r = Print(MODEL_FAMILY3, nullptr, {[](HDC dc) {
        Fill(dc, RGB(255, 0, 0), 100, 100); // page columns and rows 100..199
        Fill(dc, RGB(0, 0, 0), 300, 300);
        StripeText(dc, u"~2;1234567890?");
    }});
    EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
    ASSERT_EQ(r.family, 3);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].sides.size(), 1u);
    const trvsim::DecodedSide& side = r.cards[0].sides[0];
    ASSERT_EQ(side.tracks.count(2), 1u);
    EXPECT_EQ(side.tracks.at(2).text, ";1234567890?");
    const trvsim::DecodedPlane *yellow = PlaneOf(side, 'B'), *magenta = PlaneOf(side, 'G'), *cyan = PlaneOf(side, 'R'),
                               *resin = PlaneOf(side, 'K');
    ASSERT_TRUE(yellow && magenta && resin);
    EXPECT_EQ(cyan, nullptr) << "red and resin black leave the cyan plane empty: it is not sent";
    EXPECT_EQ(yellow->lines, 1016u);
    // A landscape page turns a quarter: page row r, column c is dot 641 - r of line c.
    EXPECT_EQ(Dot(*magenta, 3, 150, 641 - 150), 63);
    EXPECT_EQ(Dot(*yellow, 3, 150, 641 - 150), 63);
    EXPECT_EQ(Dot(*resin, 3, 150, 641 - 150), 0);
    EXPECT_NE(Dot(*resin, 3, 350, 641 - 350), 0) << "pure black prints with resin";
    EXPECT_EQ(Dot(*magenta, 3, 350, 641 - 350), 0) << "and without colour under its middle";
    EXPECT_EQ(Dot(*magenta, 3, 10, 10), 0);
    EXPECT_EQ(Dot(*resin, 3, 540, 641 - 515), 0) << "the stripe text is not printed";
}

TEST_F(RoundTrip, Family1TwoSidedCardWithAResinBack) {
    const trvsim::DecodeResult r = Print(
        MODEL_FAMILY1,
        [](CardDevmode& d) {
            BothSides(d);
            d.Private.BackColourFormat = COLOUR_FORMAT_K;
        },
        {[](HDC dc) { Fill(dc, RGB(0, 0, 255), 100, 100); }, [](HDC dc) { Fill(dc, RGB(0, 0, 0), 100, 100); }});
    EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
    ASSERT_EQ(r.family, 1);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].sides.size(), 2u);
    const trvsim::DecodedSide& back = r.cards[0].sides[1];
    ASSERT_EQ(back.planes.size(), 1u);
    EXPECT_EQ(back.planes[0].tag, 'K');
    EXPECT_TRUE(PlaneOf(r.cards[0].sides[0], 'R'));
}

// A two-page document whose settings record asks for two sides through dmDuplex prints one
// two-sided card, whether the record's private part is this driver's for this printer, missing
// its signature, or made for another family; the stored default the device context takes when an
// application gives none does the same.
TEST_F(RoundTrip, ARecordAskingForTwoSidesPrintsOneTwoSidedCard) {
    struct Case {
        const char* name;
        void (*privatePart)(CardDevmode&);
        bool storedDefault;
    } cases[] = {
        {"signed", [](CardDevmode&) {}, false},
        {"unsigned", [](CardDevmode& d) { d.Private.Signature = 0; }, false},
        {"of another family", [](CardDevmode& d) {
             d.Private.PrinterFamily = PRINTER_FAMILY_SARNET;
             d.Private.ModelNumber = 53;
         }, false},
        {"an unsigned stored default", [](CardDevmode& d) { d.Private.Signature = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintOptions options;
        options.storedDefault = c.storedDefault;
        const trvsim::DecodeResult r = Print(
            MODEL_FAMILY3,
            [&](CardDevmode& d) {
                d.Private.Duplex = SIDES_FRONT_ONLY;
                d.Public.dmFields |= DM_DUPLEX;
                d.Public.dmDuplex = DMDUP_VERTICAL;
                c.privatePart(d);
            },
            {[](HDC dc) { Fill(dc, RGB(0, 0, 255), 100, 100); }, [](HDC dc) { Fill(dc, RGB(0, 0, 0), 100, 100); }},
            options);
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        EXPECT_EQ(r.cards[0].sides.size(), 2u);
    }
}

// A side with nothing printed on a card that carries a track sends its header alone.
TEST_F(RoundTrip, OneSidedCardWithATrackAndNoInk) {
    const trvsim::DecodeResult one = Print(MODEL_FAMILY3, nullptr, {[](HDC dc) { StripeText(dc, u"~2;1234567890?"); }});
    EXPECT_EQ(one.violations.size(), 0u) << Violations(one);
    ASSERT_EQ(one.cards.size(), 1u);
    EXPECT_EQ(one.cards[0].kind, "print");
    ASSERT_EQ(one.cards[0].sides.size(), 1u);
    EXPECT_TRUE(one.cards[0].sides[0].noPlanes);
    EXPECT_EQ(one.cards[0].sides[0].tracks.at(2).text, ";1234567890?");
}

TEST_F(RoundTrip, TwoSidedCardWithATrackAndABackWithoutInk) {
    const auto front = [](HDC dc) {
        Fill(dc, RGB(0, 0, 255), 100, 100);
        StripeText(dc, u"~2;1234567890?");
    };
    const trvsim::DecodeResult two = Print(MODEL_FAMILY1, BothSides, {front, [](HDC) {}});
    EXPECT_EQ(two.violations.size(), 0u) << Violations(two);
    ASSERT_EQ(two.cards.size(), 1u);
    ASSERT_EQ(two.cards[0].sides.size(), 2u);
    EXPECT_FALSE(two.cards[0].sides[0].noPlanes);
    EXPECT_TRUE(two.cards[0].sides[1].noPlanes);
}

struct LinePrinter {
    const char16_t* driver;
    const char* what;
    DWORD film;
};

class LineRoundTrip : public RoundTrip, public ::testing::WithParamInterface<LinePrinter> {};

// A colour card through the colour table of the printer's line, with the model's own colour
// correction (an intent of the table) or the built-in matching that film type 4 reads from it.
TEST_P(LineRoundTrip, ColourCardsMatchThroughTheLinesTable) {
    const LinePrinter& p = GetParam();
    CardDevmode defaults;
    InitDefaultDevmode(&defaults, p.driver);
    const trvsim::DecodeResult r = Print(
        p.driver,
        [&](CardDevmode& d) {
            d.Private.ColourCorrection = p.film ? 3 : defaults.Private.ColourCorrection;
        },
        {[](HDC dc) {
            Fill(dc, RGB(255, 0, 0), 100, 100);
            Fill(dc, RGB(0, 160, 0), 300, 100);
            Fill(dc, RGB(40, 60, 200), 500, 100);
        }},
        p.film);
    EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].sides.size(), 1u);
    const trvsim::DecodedSide& side = r.cards[0].sides[0];
    for (char tag : {'B', 'G', 'R'}) {
        const trvsim::DecodedPlane* plane = PlaneOf(side, tag);
        ASSERT_NE(plane, nullptr) << "plane " << tag << " carries ink";
        EXPECT_TRUE(std::any_of(plane->bytes.begin(), plane->bytes.end(), [](uint8_t b) { return b != 0; }))
            << "plane " << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLine, LineRoundTrip,
                         ::testing::Values(LinePrinter{u"Trelvo D400 (V2)", "GC", 0},
                                           LinePrinter{u"Trelvo X500 (V2)", "GCX", 0},
                                           LinePrinter{u"Trelvo Q600 (V2)", "GDQ", 0},
                                           LinePrinter{u"Trelvo Q600 (V2)", "GDQFilm4", 4},
                                           LinePrinter{u"Trelvo N800 (V2)", "SecondFamily", 0}),
                         [](const ::testing::TestParamInfo<LinePrinter>& info) { return std::string(info.param.what); });

// Settings that bring in the header words of the text command job, printed and read back: the
// decoder checks each header against the word table (order, formats, the conditions the frame
// shows), and the words the settings ask for are there.
TEST_F(RoundTrip, HeaderWordsOfTheSettingsReadBackWithoutViolation) {
    const auto front = [](HDC dc) {
        Fill(dc, RGB(0, 0, 255), 100, 100);
        StripeText(dc, u"~2;1234?");
    };
    const auto resin = [](HDC dc) { Fill(dc, RGB(0, 0, 0), 100, 100); };
    const auto red = [](HDC dc) { Fill(dc, RGB(255, 0, 0), 100, 100); };
    const auto track = [](HDC dc) { StripeText(dc, u"~2;1234?"); };
    struct Case {
        const char* name;
        const char16_t* driver;
        std::function<void(CardDevmode&)> change;
        std::vector<std::function<void(HDC)>> pages;
        std::vector<std::string> words;
        const char* kind;
    };
    const Case cases[] = {
        {"family 3: erase, film, verify, watermark, patch, area, hole, powers, image start and end", MODEL_FAMILY3,
         [](CardDevmode& d) {
             PrivateSettings& p = d.Private;
             p.DyeFilm = 2;
             p.EraseBeforePrint = 1;
             p.EraseStartPower = 60;
             p.WritePower = 40;
             p.MagVerify = 1;
             p.FrontOvercoat = p.FrontLumaseal = p.FrontLumapatch = 1;
             p.FrontLumapatchMask = 0;
             p.FrontOvercoatAreasOn = 1;
             p.FrontOvercoatArea[0] = {10, 100, 20, 50};
             p.FrontHolePreset = 5;
             p.FrontHole[0] = {5, 10, 15, 20};
             p.ColourPower = 60;
             p.ResinPower = 40;
             p.OvercoatPower = 55;
             p.DddValue = 3;
             p.ImageStart = 2;
             p.ImageEnd = 3;
         },
         {front},
         {"FT3", "ERAON", "REA0,0,1016,642", "EAS39321", "EAW40", "MGVON", "MAG2", "OVRON", "USFON", "LST1", "CKION",
          "LSMFFFFFF", "TRO0", "PCT10,20,110,70", "PAT25", "LPAON", "NCT5,15,15,35", "CPW60", "KPW40", "OPW55", "DDD3",
          "SOI52", "EOI53"},
         "print"},
        {"family 1 laminating printer: hand feed, reject, laminating group, track options", u"Trelvo K100 (V2)",
         [](CardDevmode& d) {
             PrivateSettings& p = d.Private;
             p.Family1Variant = 3;
             p.CardReject = 1;
             p.LaminateSides = 1;
             p.HandFeed = 1;
             p.Huetrue = 1;
             p.MagAutoInsert = 1;
             p.MagCoercivity = 1;
             p.MagBitsPerChar[1] = 0;
             p.MagBitsPerInch[1] = 0;
             p.ImageStart = 2;
         },
         {front},
         {"HFDON", "REJON", "ESS1", "LAM5", "LAM_DEG140", "LAM_FLM1", "COEL", "MAG2", "MPC7", "BPI210", "SLWON",
          "SOI48"},
         "print"},
        {"family 1 laminate only", u"Trelvo K100 (V2)",
         [](CardDevmode& d) {
             d.Private.Family1Variant = 3;
             d.Private.LaminateOnly = 1;
             d.Private.LaminateSides = 2;
         },
         {resin},
         {"NOC0", "BBB1", "ESS2", "LAM2"},
         "laminate-only"},
        {"family 1 encode only", MODEL_FAMILY1, [](CardDevmode& d) { d.Private.EncodeOnly = 1; }, {track},
         {"NOC0", "BBB1", "MAG2"}, "encode-only"},
        {"family 3 encode only", MODEL_FAMILY3, [](CardDevmode& d) { d.Private.EncodeOnly = 1; }, {track},
         {"NOC1", "MAG2"}, "encode-only"},
        {"family 1 back only", MODEL_FAMILY1, [](CardDevmode& d) { d.Private.Duplex = SIDES_BACK_ONLY; }, {resin},
         {"DPXOFF", "PAG2"}, "print"},
        {"family 3 back only", MODEL_FAMILY3, [](CardDevmode& d) { d.Private.Duplex = SIDES_BACK_ONLY; }, {resin},
         {"BSO", "DPXOFF", "PAG1"}, "print"},
        {"family 3 two-sided with a colour and overcoat back", MODEL_FAMILY3,
         [](CardDevmode& d) {
             BothSides(d);
             d.Private.BackColourFormat = COLOUR_FORMAT_YMC;
             d.Private.BackOvercoat = 1;
             d.Private.ColourCorrection = 4;
         },
         {resin, red},
         {"DPXON", "BACCO", "PAG2", "IMFBGR", "ICC4", "CPW50"},
         "print"},
        {"family 3: the application's command text ends the header", MODEL_FAMILY3, nullptr,
         {[](HDC dc) {
             Fill(dc, RGB(0, 0, 0), 100, 100);
             StripeText(dc, u"~0XYZ 12?");
         }},
         {"XYZ 12"},
         "print"},
        {"line GC: the speed as SLW", u"Trelvo D400 (V2)", nullptr, {resin}, {"SLWON"}, "print"},
        {"line GCX: the image length", MODEL_FAMILY3_LONG, nullptr, {resin}, {"XLI0:1026"}, "print"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const trvsim::DecodeResult r = Print(c.driver, c.change, c.pages);
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        EXPECT_EQ(r.cards[0].kind, c.kind);
        for (const std::string& word : c.words) {
            bool sent = false;
            for (const trvsim::DecodedSide& side : r.cards[0].sides)
                sent = sent || std::any_of(side.words.begin(), side.words.end(),
                                           [&](const trvsim::JobWord& w) { return w.text == word; });
            EXPECT_TRUE(sent) << word;
        }
    }
}

// A two-sided card that is only encoded or laminated is sent as its front's frame and its back's
// frame, each ending with its closing word: the printer takes them as one card with two sides.
// (A laminate-only card carries no track: one with a track is refused, see
// ras_job_refused_cards_test.)
TEST_F(RoundTrip, TwoSidedCardsThatAreNotPrintedAreOneCard) {
    const auto track = [](HDC dc) { StripeText(dc, u"~2;1234?"); };
    const auto nothing = [](HDC) {};
    struct Case {
        const char* name;
        const char16_t* driver;
        void (*change)(PrivateSettings&);
        const char* kind;
        bool withTrack;
    };
    const Case cases[] = {
        {"family 3 encode only", MODEL_FAMILY3, [](PrivateSettings& p) { p.EncodeOnly = 1; }, "encode-only", true},
        {"family 1 encode only", MODEL_FAMILY1, [](PrivateSettings& p) { p.EncodeOnly = 1; }, "encode-only", true},
        {"family 1 laminate only", u"Trelvo K100 (V2)",
         [](PrivateSettings& p) {
             p.Family1Variant = 3;
             p.LaminateOnly = 1;
             p.LaminateSides = 3;
         },
         "laminate-only", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::function<void(HDC)>> pages = {nothing, nothing};
        if (c.withTrack) pages[0] = track;
        const trvsim::DecodeResult r = Print(
            c.driver,
            [&](CardDevmode& d) {
                BothSides(d);
                c.change(d.Private);
            },
            pages);
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        EXPECT_EQ(r.cards[0].kind, c.kind);
        ASSERT_EQ(r.cards[0].sides.size(), 2u);
        EXPECT_EQ(r.cards[0].sides[1].name, "back");
        for (const trvsim::DecodedSide& side : r.cards[0].sides) EXPECT_TRUE(side.planes.empty());
    }
}

TEST_F(RoundTrip, SecondFamilyCardMatchedThroughTheOutsideTable) {
    ras_test::PutDriverFile("TRVIOX.dll", ras_test::Compress(ras_test::TableRecords(false)));
    const trvsim::DecodeResult r = Print(MODEL_FAMILY4, [](CardDevmode& d) { d.Private.ColourCorrection = 1; },
                                         {[](HDC dc) {
                                             Fill(dc, RGB(255, 0, 0), 100, 100);
                                             Fill(dc, RGB(0, 0, 0), 300, 300);
                                         }});
    EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
    ASSERT_EQ(r.family, 4);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].sides.size(), 1u);
    const trvsim::DecodedSide& side = r.cards[0].sides[0];
    EXPECT_EQ(side.preview.size(), size_t(236 * 148 * 2));
    const trvsim::DecodedPlane *cyan = PlaneOf(side, 'R'), *resin = PlaneOf(side, 'K');
    ASSERT_TRUE(cyan && resin);
    // Landscape: page row r, column c is dot c of line 663 - r. Red 255 through intent 0 of the
    // test table: cyan 126 -> 128 three quarters of the way, rounded: 128 (magenta and yellow 0).
    EXPECT_EQ(cyan->bytes[size_t(663 - 150) * 1036 + 150], 128);
    EXPECT_EQ(resin->bytes[size_t(663 - 350) * 1036 + 350], 255);
    EXPECT_EQ(cyan->bytes[size_t(663 - 350) * 1036 + 350], 0);
}

// The printer's pictures of a second-family card show each side as it was drawn: a mark at the top
// left of the page is at the top left of the picture, on the back too (not mirrored either way).
TEST_F(RoundTrip, SecondFamilyPicturesShowEachSideAsDrawn) {
    const trvsim::DecodeResult r =
        Print(MODEL_FAMILY4,
              [](CardDevmode& d) {
                  BothSides(d);
                  d.Private.BackOrientation = DMORIENT_LANDSCAPE;
              },
              {[](HDC dc) { Fill(dc, RGB(0, 0, 0), 100, 100); }, [](HDC dc) { Fill(dc, RGB(0, 0, 0), 700, 100); }});
    EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
    ASSERT_EQ(r.family, 4);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].sides.size(), 2u);
    const trvsim::SidePictures front = trvsim::BuildSidePictures(4, r.cards[0].sides[0], 50);
    const trvsim::SidePictures back = trvsim::BuildSidePictures(4, r.cards[0].sides[1], 50);
    auto black = [](const trvsim::Picture& p, int x, int y) { return p.At(x, y)[0] == 0; };
    EXPECT_TRUE(black(front.composite, 150, 150));
    EXPECT_FALSE(black(front.composite, 150, 663 - 150)) << "not upside down";
    ASSERT_EQ(front.panels.count('K'), 1u);
    EXPECT_TRUE(black(front.panels.at('K'), 150, 150)) << "the resin panel as the composite";
    EXPECT_TRUE(black(back.composite, 750, 150));
    EXPECT_FALSE(black(back.composite, 1035 - 750, 150)) << "not mirrored left to right";
    EXPECT_FALSE(black(back.composite, 750, 663 - 150)) << "not upside down";
    // The job's own preview, a 236 x 148 shrink of the side: the mark near its top left.
    EXPECT_TRUE(black(front.preview, 150 * 236 / 1036, 150 * 148 / 664));
    EXPECT_FALSE(black(front.preview, 150 * 236 / 1036, 147 - 150 * 148 / 664)) << "not upside down";
    EXPECT_TRUE(black(back.preview, 750 * 236 / 1036, 150 * 148 / 664));
}

} // namespace
