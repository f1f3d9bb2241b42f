// Cards the driver refuses rather than send changed or empty: a document's stripe text that the
// job cannot carry or the stripe cannot record exactly as given, tracks on a card whose header
// cannot carry them, an encode-only card without a track, and a second-family card with nothing
// to print, encode or laminate. The page fails, nothing of the card reaches the job, and the user at the
// console gets a message that says why; what the printer can take still prints, read back by the
// printer simulator's decoder.
#include <map>
#include <string>
#include <vector>

#include "../track_texts.h"
#include "plat/wts.h"
#include "roundtrip_fixture.h"

namespace {

class RefusedCards : public RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        plat::ClearSessionMessages();
    }
    void TearDown() override {
        plat::ClearSessionMessages();
        RoundTrip::TearDown();
    }
    // The messages the console's user was shown, title and text.
    static std::string Shown() {
        std::string all;
        for (const plat::SessionMessage& m : plat::SessionMessages())
            all += std::string(m.title.begin(), m.title.end()) + ": " + std::string(m.text.begin(), m.text.end()) + "\n";
        return all;
    }
    static void Colour(HDC dc) { Fill(dc, RGB(0, 0, 255), 100, 100); }
};

// The printer's family, and the job form it takes.
struct Family {
    const char16_t* driver;
    bool binaryJob;
};
const Family kFamilies[] = {{MODEL_FAMILY1, false}, {MODEL_FAMILY3, false}, {MODEL_FAMILY4, true}};

// Every track text of the paths' common table, drawn as a document's stripe text on a printer of
// each job form (families 1 and 3 share the text job's rules): it reaches the stripe exactly as
// given, read back by the decoder, or the card fails with a message that names the track.
TEST_F(RefusedCards, TrackTextsReachTheStripeAsGivenOrFailTheCard) {
    for (const Family& f : {kFamilies[1], kFamilies[2]}) {
        for (const track_texts::TrackText& c : track_texts::Texts()) {
            SCOPED_TRACE(std::string(f.driver, f.driver + std::char_traits<char16_t>::length(f.driver)) + ": " + c.name);
            plat::ClearSessionMessages();
            const std::u16string text = u"~" + std::u16string(1, char16_t(u'0' + c.track)) + c.text;
            const trvsim::DecodeResult r = Print(f.driver, nullptr, {[&](HDC dc) {
                                                     Colour(dc);
                                                     StripeText(dc, text.c_str());
                                                 }});
            ASSERT_EQ(pageResults_.size(), 1u);
            if (const char* refused = f.binaryJob ? c.binaryJob : c.textJob) {
                EXPECT_LE(pageResults_[0], 0) << "the page fails";
                EXPECT_TRUE(job_.empty()) << "nothing of the card reaches the job";
                const std::string shown = Shown();
                EXPECT_NE(shown.find("Track " + std::to_string(c.track) + " "), std::string::npos) << shown;
                EXPECT_NE(shown.find(refused), std::string::npos) << shown;
                continue;
            }
            EXPECT_GT(pageResults_[0], 0);
            EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
            ASSERT_EQ(r.cards.size(), 1u);
            ASSERT_EQ(r.cards[0].sides[0].tracks.count(c.track), 1u);
            EXPECT_EQ(r.cards[0].sides[0].tracks.at(c.track).text, std::string(c.text.begin(), c.text.end()));
        }
    }
}

// What only a document's form of stripe text can say: inline option words, several tracks in one
// text, text spread over calls on one line (the concatenation setting), and texts longer than a
// capture slot holds.
struct DocumentText {
    const char* name;
    const char16_t* driver;
    bool concatenate;
    std::vector<std::u16string> lines; // each drawn as one call on a line of its own
    std::vector<std::u16string> oneLine; // then these drawn as calls on one line
    const char* refused;                 // the message's words, or nullptr when the card prints
    std::map<int, std::string> tracks;   // the decoded tracks when it prints
};

std::vector<DocumentText> DocumentTexts() {
    std::u16string alternating;
    for (int i = 0; i < 380; ++i) alternating += u"01";
    const std::u16string bits760 = u"~3MPC1," + alternating;
    const std::u16string bits700 = u"~3MPC1," + alternating.substr(0, 700);
    return {
        {"seven-bit characters named for track 2", MODEL_FAMILY3, false, {u"~2MPC7,ABC"}, {}, nullptr, {{2, "ABC"}}},
        {"a space and capitals in track 1", MODEL_FAMILY3, false, {u"~1%AB CD?"}, {}, nullptr, {{1, "%AB CD?"}}},
        {"two tracks in one text", MODEL_FAMILY3, false, {u"~1%AB?~2;12?"}, {}, nullptr, {{1, "%AB?"}, {2, ";12?"}}},
        {"two tracks in one text, second family", MODEL_FAMILY4, false, {u"~1%AB? ~2;12?"}, {}, nullptr,
         {{1, "%AB?"}, {2, ";12?"}}},
        {"two tracks in one text over calls", MODEL_FAMILY3, true, {u"~1%AB?~2;12?"}, {}, nullptr,
         {{1, "%AB?"}, {2, ";12?"}}},
        {"a track ended by the next one's tilde", MODEL_FAMILY3, true, {}, {u"~1%AB", u"~2;12?"}, nullptr,
         {{1, "%AB"}, {2, ";12?"}}},
        {"a track given twice", MODEL_FAMILY3, false, {u"~1%AB?~1%CD?"}, {}, "Track 1 is given twice", {}},
        {"a track that ends with its line", MODEL_FAMILY3, true, {u"~1", u"Name"}, {}, "Track 1 has no data", {}},
        {"a track of a space", MODEL_FAMILY3, false, {u"~1 "}, {}, "Track 1 has no data", {}},
        {"binary text beyond what a slot holds", MODEL_FAMILY4, false, {bits760}, {}, "more than the 748 characters", {}},
        {"binary text a slot holds", MODEL_FAMILY4, false, {bits700}, {}, nullptr,
         {{3, std::string(alternating.begin(), alternating.begin() + 700)}}},
        // The second family's encoders skip a leading space; the text job sends it.
        {"a leading space the encoder would skip", MODEL_FAMILY4, false, {u"~1 ABC?"}, {}, "begins with a space", {}},
        {"a leading space in the text job", MODEL_FAMILY3, false, {u"~1 ABC?"}, {}, nullptr, {{1, " ABC?"}}},
        {"binary text without a one", MODEL_FAMILY4, false, {u"~3MPC1,0000"}, {}, "Track 3 has no data", {}},
        {"hexadecimal text of an odd count", MODEL_FAMILY4, false, {u"~3MPC4,A5C"}, {}, "odd number", {}},
    };
}

TEST_F(RefusedCards, DocumentFormsOfStripeText) {
    for (const DocumentText& c : DocumentTexts()) {
        SCOPED_TRACE(c.name);
        plat::ClearSessionMessages();
        const trvsim::DecodeResult r =
            Print(c.driver, [&](CardDevmode& d) { d.Private.MagConcatenate = c.concatenate; },
                  {[&](HDC dc) {
                      Colour(dc);
                      int y = 100;
                      for (const std::u16string& line : c.lines) StripeText(dc, line.c_str(), 40, y += 60);
                      int x = 40;
                      for (const std::u16string& call : c.oneLine) StripeText(dc, call.c_str(), x += 300, 600);
                  }});
        ASSERT_EQ(pageResults_.size(), 1u);
        if (c.refused) {
            EXPECT_LE(pageResults_[0], 0) << "the page fails";
            EXPECT_TRUE(job_.empty());
            EXPECT_NE(Shown().find(c.refused), std::string::npos) << Shown();
            continue;
        }
        EXPECT_GT(pageResults_[0], 0) << Shown();
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        std::map<int, std::string> decoded;
        for (const auto& [n, t] : r.cards[0].sides[0].tracks) decoded[n] = t.text;
        EXPECT_EQ(decoded, c.tracks);
    }
}

// A card whose job has no header word for its tracks is refused, never printed without them: a
// family-1 card printed on its back alone (its back header carries the back's words only). A
// family-3 back printed alone carries a whole header, tracks and all.
TEST_F(RefusedCards, TracksOnACardWhoseHeaderCannotCarryThemFailTheCard) {
    const auto backAlone = [](CardDevmode& d) {
        d.Private.Duplex = SIDES_BACK_ONLY;
        d.Public.dmDuplex = DMDUP_SIMPLEX;
    };
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(std::string(f.driver, f.driver + std::char_traits<char16_t>::length(f.driver)));
        plat::ClearSessionMessages();
        const trvsim::DecodeResult r = Print(f.driver, backAlone, {[](HDC dc) {
                                                 Colour(dc);
                                                 StripeText(dc, u"~2;1234?");
                                             }});
        ASSERT_EQ(pageResults_.size(), 1u);
        if (std::u16string(f.driver) == MODEL_FAMILY1) {
            EXPECT_LE(pageResults_[0], 0);
            EXPECT_TRUE(job_.empty());
            EXPECT_NE(Shown().find("Track 2 cannot be encoded on a card that this printer prints on its back alone"),
                      std::string::npos)
                << Shown();
            continue;
        }
        EXPECT_GT(pageResults_[0], 0) << Shown();
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        ASSERT_EQ(r.cards[0].sides[0].tracks.count(2), 1u);
        EXPECT_EQ(r.cards[0].sides[0].tracks.at(2).text, ";1234?");
    }
    // The laminating printer's laminate-only card leaves out the magnetic words.
    plat::ClearSessionMessages();
    Print(u"Trelvo K100 (V2)",
          [](CardDevmode& d) {
              d.Private.Family1Variant = 3;
              d.Private.LaminateOnly = 1;
          },
          {[](HDC dc) { StripeText(dc, u"~2;1234?"); }});
    ASSERT_EQ(pageResults_.size(), 1u);
    EXPECT_LE(pageResults_[0], 0);
    EXPECT_TRUE(job_.empty());
    EXPECT_NE(Shown().find("Track 2 cannot be encoded on a card that is only laminated"), std::string::npos) << Shown();
}

// A card set to encode only without a track to encode would feed a blank card: on every family
// the page fails with the no-magnetic-data message; with a track it is encoded.
TEST_F(RefusedCards, EncodeOnlyCardsWithoutATrackFailOnEveryFamily) {
    for (const Family& f : kFamilies) {
        for (bool track : {false, true}) {
            SCOPED_TRACE(std::string(f.driver, f.driver + std::char_traits<char16_t>::length(f.driver)) +
                         (track ? " with a track" : " without a track"));
            plat::ClearSessionMessages();
            const trvsim::DecodeResult r = Print(f.driver, [](CardDevmode& d) { d.Private.EncodeOnly = 1; },
                                                 {[&](HDC dc) {
                                                     Colour(dc);
                                                     if (track) StripeText(dc, u"~2;1234?");
                                                 }});
            ASSERT_EQ(pageResults_.size(), 1u);
            if (!track) {
                EXPECT_LE(pageResults_[0], 0);
                EXPECT_TRUE(job_.empty()) << job_.size() << " bytes";
                EXPECT_NE(Shown().find("No magnetic data"), std::string::npos) << Shown();
                continue;
            }
            EXPECT_GT(pageResults_[0], 0) << Shown();
            EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
            ASSERT_EQ(r.cards.size(), 1u);
            EXPECT_NE(r.cards[0].kind, "print");
            ASSERT_EQ(r.cards[0].sides[0].tracks.count(2), 1u);
            EXPECT_EQ(r.cards[0].sides[0].tracks.at(2).text, ";1234?");
        }
    }
}

// A two-sided card fails whole when its front's track cannot be recorded: the front waits for
// the back, and neither side reaches the job.
TEST_F(RefusedCards, ATwoSidedCardWithABadTrackSendsNeitherSide) {
    Print(MODEL_FAMILY3, BothSides, {[](HDC dc) {
                                         Colour(dc);
                                         StripeText(dc, u"~1%AB,CD?");
                                     },
                                     Colour});
    ASSERT_EQ(pageResults_.size(), 2u);
    EXPECT_LE(pageResults_[1], 0) << "the card is written, and refused, when its back page ends";
    EXPECT_TRUE(job_.empty());
    EXPECT_NE(Shown().find("Track 1 "), std::string::npos) << Shown();
}

// The second family's card is one packet: without ink to print and without a track to encode an
// encode-only or laminate-only card has nothing the packet could announce. Its page fails with
// the no-magnetic-data message; with a track the packet is the magnetic record alone (64 + 572 +
// 380 bytes, job flags 0x10000).
struct EmptyCard {
    const char* name;
    void (*change)(CardDevmode&);
    bool track;
};
const EmptyCard kEmptyCards[] = {
    {"encode only", [](CardDevmode& d) { d.Private.EncodeOnly = 1; }, false},
    {"laminate only", [](CardDevmode& d) { d.Private.LaminateOnly = 1; }, false},
    {"encode only, two-sided", [](CardDevmode& d) {
         d.Private.Duplex = SIDES_BOTH;
         d.Public.dmFields |= DM_DUPLEX;
         d.Public.dmDuplex = DMDUP_VERTICAL;
         d.Private.DocumentPageCount = 2;
         d.Private.EncodeOnly = 1;
     }, false},
    {"encode only with a track", [](CardDevmode& d) { d.Private.EncodeOnly = 1; }, true},
    {"laminate only with a track", [](CardDevmode& d) { d.Private.LaminateOnly = 1; }, true},
};

TEST_F(RefusedCards, SecondFamilyCardsWithNothingToSendFailTheirPage) {
    for (const EmptyCard& c : kEmptyCards) {
        SCOPED_TRACE(c.name);
        plat::ClearSessionMessages();
        const bool twoSided = std::string(c.name).find("two-sided") != std::string::npos;
        std::vector<std::function<void(HDC)>> pages = {[&](HDC dc) {
            Colour(dc);
            if (c.track) StripeText(dc, u"~2;1234?");
        }};
        if (twoSided) pages.push_back(Colour);
        const trvsim::DecodeResult r = Print(MODEL_FAMILY4, c.change, pages);
        ASSERT_EQ(pageResults_.size(), pages.size());
        if (!c.track) {
            EXPECT_LE(pageResults_.back(), 0) << "the page fails";
            EXPECT_TRUE(job_.empty()) << job_.size() << " bytes";
            EXPECT_NE(Shown().find("No magnetic data"), std::string::npos) << Shown();
            continue;
        }
        EXPECT_GT(pageResults_.back(), 0);
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(job_.size(), 64u + 572u + 380u);
        ASSERT_EQ(r.cards.size(), 1u);
        EXPECT_EQ(r.cards[0].flags, 0x10000u);
        ASSERT_FALSE(r.cards[0].sides.empty());
        ASSERT_EQ(r.cards[0].sides[0].tracks.count(2), 1u);
        EXPECT_EQ(r.cards[0].sides[0].tracks.at(2).text, ";1234?");
    }
}

} // namespace
