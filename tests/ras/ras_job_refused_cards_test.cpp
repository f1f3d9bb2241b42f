// Cards the driver refuses rather than send changed or empty: a document's stripe text that the
// job cannot carry or the stripe cannot record, and a second-family card with nothing to print,
// encode or laminate. The page fails, nothing of the card reaches the job, and the user at the
// console gets a message that says why; what the printer can take still prints, read back by the
// printer simulator's decoder.
#include <string>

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

struct TrackCase {
    const char* name;
    const char16_t* driver;
    std::u16string text; // drawn as stripe text
    const char* refused; // what the message says, or nullptr when the card prints
    int track;           // the track the message names, or the decoded track
    const char* decoded; // the decoded track's text when the card prints
};

std::u16string Repeated(char16_t c, size_t n) { return std::u16string(n, c); }

const TrackCase kTrackCases[] = {
    // The text job: "," ends a track's data, and each track records its own characters.
    {"a comma in track 1", MODEL_FAMILY3, u"~1%AB,CD?", "holds \",\"", 1, nullptr},
    {"small letters in track 1", MODEL_FAMILY3, u"~1%abc?", "holds \"a\"", 1, nullptr},
    {"small letters the slot does not take", MODEL_FAMILY3, u"~1%xyz?", "holds \"x\"", 1, nullptr},
    {"a letter in track 2", MODEL_FAMILY3, u"~2;12A4?", "holds \"A\"", 2, nullptr},
    {"a dash in track 3", MODEL_FAMILY3, u"~3;1234-5678?", "holds \"-\"", 3, nullptr},
    {"track 1 longer than its stripe", MODEL_FAMILY3, u"~1%" + Repeated(u'A', 78) + u"?", "at most 79", 1, nullptr},
    {"track 3 longer than its stripe", MODEL_FAMILY3, u"~3;" + Repeated(u'5', 120) + u"?", "at most 107", 3, nullptr},
    {"a full ISO track 1", MODEL_FAMILY3, u"~1%" + Repeated(u'A', 77) + u"?", nullptr, 1, nullptr},
    {"seven-bit characters named for track 2", MODEL_FAMILY3, u"~2MPC7,ABC", nullptr, 2, "ABC"},
    {"a space and capitals in track 1", MODEL_FAMILY3, u"~1%AB CD?", nullptr, 1, "%AB CD?"},
    // The binary job records each track in its encoding's characters.
    {"small letters in a second-family track 1", MODEL_FAMILY4, u"~1%abc?", "holds \"a\"", 1, nullptr},
    {"a letter in a second-family track 2", MODEL_FAMILY4, u"~2;12A4?", "holds \"A\"", 2, nullptr},
    {"a second-family track 3 longer than its stripe", MODEL_FAMILY4, u"~3;" + Repeated(u'5', 120) + u"?",
     "at most 107", 3, nullptr},
    {"a comma in a second-family track 1", MODEL_FAMILY4, u"~1%AB,CD?", nullptr, 1, "%AB,CD?"},
    {"a second-family track 2", MODEL_FAMILY4, u"~2;1234?", nullptr, 2, ";1234?"},
};

TEST_F(RefusedCards, StripeTextTheStripeCannotRecordFailsTheCard) {
    for (const TrackCase& c : kTrackCases) {
        SCOPED_TRACE(c.name);
        plat::ClearSessionMessages();
        const std::u16string text = c.text;
        const trvsim::DecodeResult r = Print(c.driver, nullptr, {[&](HDC dc) {
                                                 Colour(dc);
                                                 StripeText(dc, text.c_str());
                                             }});
        ASSERT_EQ(pageResults_.size(), 1u);
        if (c.refused) {
            EXPECT_LE(pageResults_[0], 0) << "the page fails";
            EXPECT_TRUE(job_.empty()) << "nothing of the card reaches the job";
            const std::string shown = Shown();
            EXPECT_NE(shown.find("Track " + std::to_string(c.track) + " "), std::string::npos) << shown;
            EXPECT_NE(shown.find(c.refused), std::string::npos) << shown;
            continue;
        }
        EXPECT_GT(pageResults_[0], 0);
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        ASSERT_EQ(r.cards[0].sides.size(), 1u);
        ASSERT_EQ(r.cards[0].sides[0].tracks.count(c.track), 1u);
        if (c.decoded) EXPECT_EQ(r.cards[0].sides[0].tracks.at(c.track).text, c.decoded);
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
