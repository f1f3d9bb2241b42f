// Merging a caller's settings record into a driver-made one, and copying records between the
// record versions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/model_table.h"

namespace {

// A driver-made record and a caller's record, both starting as the defaults of one model.
struct MergeCase {
    // Both records are made on the heap and start from the same model's defaults in the
    // constructor.
    std::unique_ptr<CardDevmode> target = std::make_unique<CardDevmode>();
    std::unique_ptr<CardDevmode> caller = std::make_unique<CardDevmode>();

    explicit MergeCase(SHORT model) {
        InitDefaultDevmode(target.get(), DriverNameOfModel(model));
        InitDefaultDevmode(caller.get(), DriverNameOfModel(model));
        // The caller's field bits are cleared so each test merges only the fields whose bits it
        // sets.
        caller->Public.dmFields = 0;
    }
    DEVMODEW& t() { return target->Public; }
    DEVMODEW& c() { return caller->Public; }
    // Merges the caller's public record, with whatever private part follows it, into target. The
    // tests treat 1 as merged and 0 as a caller record that was refused.
    int Merge() { return MergeDevmode(target.get(), &caller->Public); }
};

TEST(common_settings_merge, NoCallerRecordIsNothingToMerge) {
    MergeCase m(9);
    CardDevmode before = *m.target;
    // A null caller record returns 1 and leaves the target byte for byte as it was.
    EXPECT_EQ(MergeDevmode(m.target.get(), nullptr), 1);
    EXPECT_EQ(std::memcmp(&before, m.target.get(), sizeof(CardDevmode)), 0);
}

TEST(common_settings_merge, CallerRecordOfUnknownShapeFailsAndChangesNothing) {
    MergeCase m(9);
    // A 100-byte public part with spec version 0 is a shape the merge refuses; even with DM_COPIES
    // set nothing is taken.
    m.c().dmSize = 100;
    m.c().dmSpecVersion = 0;
    m.c().dmFields = DM_COPIES;
    m.c().dmCopies = 5;
    CardDevmode before = *m.target;
    EXPECT_EQ(m.Merge(), 0);
    EXPECT_EQ(std::memcmp(&before, m.target.get(), sizeof(CardDevmode)), 0);
}

// Each case merges one field under its own bit. Some values outside what the target keeps are
// replaced: orientation 3 or 0 becomes 1, copies of 0 or below become 1, duplex 0 becomes 1.
TEST(common_settings_merge, SimpleFieldsTakenByTheirBits) {
    struct Case {
        const char* what;
        DWORD bit;
        std::function<void(DEVMODEW&)> set;
        std::function<void(const DEVMODEW&)> check;
    };
    const Case cases[] = {
        {"orientation 3 becomes portrait", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 3; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmOrientation, 1); }},
        {"orientation 0 becomes portrait", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 0; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmOrientation, 1); }},
        {"portrait kept", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 1; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmOrientation, 1); }},
        {"copies 0 become 1", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 0; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 1); }},
        {"copies -3 become 1", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = -3; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 1); }},
        {"copies 7 kept", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 7; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 7); }},
        {"duplex 0 becomes simplex", DM_DUPLEX, [](DEVMODEW& d) { d.dmDuplex = 0; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmDuplex, 1); }},
        {"duplex 2 kept", DM_DUPLEX, [](DEVMODEW& d) { d.dmDuplex = 2; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmDuplex, 2); }},
        {"default source", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 4; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmDefaultSource, 4); }},
        {"TrueType option", DM_TTOPTION, [](DEVMODEW& d) { d.dmTTOption = 3; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmTTOption, 3); }},
        {"colour-management method", DM_ICMMETHOD, [](DEVMODEW& d) { d.dmICMMethod = 3; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmICMMethod, 3u); }},
        {"colour-management intent", DM_ICMINTENT, [](DEVMODEW& d) { d.dmICMIntent = 1; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmICMIntent, 1u); }},
        {"dither type", DM_DITHERTYPE, [](DEVMODEW& d) { d.dmDitherType = 5; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmDitherType, 5u); }},
        {"Y resolution", DM_YRESOLUTION, [](DEVMODEW& d) { d.dmYResolution = 600; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmYResolution, 600); }},
        {"collate", DM_COLLATE, [](DEVMODEW& d) { d.dmCollate = 1; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCollate, 1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MergeCase m(9);
        // The target's bits are cleared so that the check below shows the merge set exactly the
        // one bit it took.
        m.t().dmFields = 0;
        k.set(m.c());
        m.c().dmFields = k.bit;
        ASSERT_EQ(m.Merge(), 1);
        k.check(m.t());
        EXPECT_EQ(m.t().dmFields, k.bit);
    }
}

TEST(common_settings_merge, FieldsWithoutTheirBitOrNeverTakenStayTheTargets) {
    MergeCase m(9);
    m.c().dmCopies = 9;
    m.c().dmOrientation = 1;
    m.c().dmScale = 50;
    m.c().dmPrintQuality = 600;
    m.c().dmColor = 1;
    m.c().dmMediaType = 3;
    m.c().dmFormName[0] = u'X';
    // Copies and orientation are set without their bits. Scale, print quality, colour, media type
    // and form name have their bits but are never taken, so every target value and the target's
    // bits stay as they were.
    m.c().dmFields = DM_SCALE | DM_PRINTQUALITY | DM_COLOR | DM_MEDIATYPE | DM_FORMNAME;
    ASSERT_EQ(m.Merge(), 1);
    EXPECT_EQ(m.t().dmCopies, 1);
    EXPECT_EQ(m.t().dmOrientation, 2);
    EXPECT_EQ(m.t().dmScale, 0);
    EXPECT_EQ(m.t().dmPrintQuality, 300);
    EXPECT_EQ(m.t().dmColor, 2);
    EXPECT_EQ(m.t().dmMediaType, 0u);
    EXPECT_EQ(m.t().dmFormName[0], 0);
    EXPECT_EQ(m.t().dmFields, 0xF703u);
}

// One paper case: the model and the caller's private card size and image length and paper, then
// the target paper, length and width expected and the field bits that must be set or cleared.
struct PaperCase {
    const char* what;
    SHORT model;
    SHORT cardSize;
    SHORT imageLength;
    SHORT callerPaper;
    SHORT paperSize;
    SHORT length;
    SHORT width;
    DWORD fieldsSet;
    DWORD fieldsCleared;
};

// On model 9, a caller paper of 9 (outside 257 to 273) is replaced by the card size's paper: 0
// gives 261, 1 gives 260, 2 gives 258. Ids 257 to 273 are kept and 274 is replaced. Models 48 and
// 54 get their default paper whatever the card size. Models 22 and 41 use 266 or 267, or a user
// paper 256 with length and width for their extended cards.
TEST(common_settings_merge, PaperByModelAndCardSize) {
    const DWORD kSizeBits = DM_PAPERSIZE;
    const DWORD kNotSize = DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH;
    const DWORD kUserBits = DM_PAPERLENGTH | DM_PAPERWIDTH;
    const DWORD kNotUser = DM_PAPERSIZE | DM_FORMNAME;
    // Length and width of the caller's record are 0 except where the case says otherwise.
    const PaperCase cases[] = {
        {"standard paper on model 9 gives the CR80 paper", 9, 0, 1016, 9, 261, 0, 0, kSizeBits, kNotSize},
        {"standard paper, CR79 card", 9, 1, 1016, 9, 260, 0, 0, kSizeBits, kNotSize},
        {"standard paper, white border", 9, 2, 1016, 9, 258, 0, 0, kSizeBits, kNotSize},
        {"card paper id taken", 9, 0, 1016, 265, 265, 0, 0, kSizeBits, kNotSize},
        {"lowest card paper id taken", 9, 0, 1016, 257, 257, 0, 0, kSizeBits, kNotSize},
        {"highest card paper id taken", 9, 0, 1016, 273, 273, 0, 0, kSizeBits, kNotSize},
        {"id above the card ids replaced", 9, 0, 1016, 274, 261, 0, 0, kSizeBits, kNotSize},
        {"model 0", 0, 0, 1016, 9, 257, 0, 0, kSizeBits, kNotSize},
        {"model 1", 1, 0, 1016, 1, 261, 0, 0, kSizeBits, kNotSize},
        {"model 53", 53, 0, 1016, 9, 261, 0, 0, kSizeBits, kNotSize},
        {"model 48 keeps its paper", 48, 1, 1016, 9, 257, 0, 0, kSizeBits, kNotSize},
        {"model 54 keeps its paper", 54, 0, 1016, 9, 261, 0, 0, kSizeBits, kNotSize},
        {"model 22, standard card", 22, 0, 1016, 9, 266, 0, 0, kSizeBits, kNotSize},
        {"model 41, two-sided standard card", 41, 1, 1016, 9, 267, 0, 0, kSizeBits, kNotSize},
        {"model 22, extended colour card", 22, 2, 1016, 261, 256, 860, 544, kUserBits, kNotUser},
        {"model 41, extended card of its image length", 41, 4, 1280, 261, 256, 1280, 544,
         kUserBits, kNotUser},
    };
    for (const PaperCase& k : cases) {
        SCOPED_TRACE(k.what);
        MergeCase m(k.model);
        m.caller->Private.CardSize = k.cardSize;
        m.caller->Private.ImageLength = k.imageLength;
        m.c().dmPaperSize = k.callerPaper;
        m.c().dmPaperLength = 0;
        m.c().dmPaperWidth = 0;
        m.c().dmFields = DM_PAPERSIZE | DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH;
        // DM_FORMNAME is set on the target first, so the cleared-bits check proves the merge
        // removes it.
        m.t().dmFields |= DM_FORMNAME;
        ASSERT_EQ(m.Merge(), 1);
        EXPECT_EQ(m.t().dmPaperSize, k.paperSize);
        EXPECT_EQ(m.t().dmPaperLength, k.length);
        EXPECT_EQ(m.t().dmPaperWidth, k.width);
        EXPECT_EQ(m.t().dmFields & k.fieldsSet, k.fieldsSet);
        EXPECT_EQ(m.t().dmFields & k.fieldsCleared, 0u);
    }
}

// DM_PAPERSIZE alone brings the caller's length and width along with size 262.
TEST(common_settings_merge, PaperSizeBitTakesTheCallersLengthAndWidth) {
    MergeCase m(9);
    m.c().dmPaperSize = 262;
    m.c().dmPaperLength = 700;
    m.c().dmPaperWidth = 500;
    m.c().dmFields = DM_PAPERSIZE;
    ASSERT_EQ(m.Merge(), 1);
    EXPECT_EQ(m.t().dmPaperSize, 262);
    EXPECT_EQ(m.t().dmPaperLength, 700);
    EXPECT_EQ(m.t().dmPaperWidth, 500);
}

// A user-defined paper 256 results only when both bits are set and both values are non-zero.
// Otherwise model 9 keeps its default paper 257, a length of 0 and its 0xF703 bits.
TEST(common_settings_merge, LengthAndWidthAloneGiveAUserDefinedPaper) {
    struct Case {
        SHORT length;
        SHORT width;
        DWORD bits;
        bool userPaper;
    };
    const Case cases[] = {
        {1000, 544, DM_PAPERLENGTH | DM_PAPERWIDTH, true},
        {1000, 0, DM_PAPERLENGTH | DM_PAPERWIDTH, false},
        {0, 544, DM_PAPERLENGTH | DM_PAPERWIDTH, false},
        {1000, 544, DM_PAPERLENGTH, false},
    };
    for (const Case& k : cases) {
        MergeCase m(9);
        m.c().dmPaperLength = k.length;
        m.c().dmPaperWidth = k.width;
        m.c().dmFields = k.bits;
        ASSERT_EQ(m.Merge(), 1);
        if (k.userPaper) {
            EXPECT_EQ(m.t().dmPaperSize, 256);
            EXPECT_EQ(m.t().dmPaperLength, k.length);
            EXPECT_EQ(m.t().dmPaperWidth, k.width);
            EXPECT_EQ(m.t().dmFields & (DM_PAPERSIZE | DM_FORMNAME), 0u);
            EXPECT_EQ(m.t().dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH),
                      DM_PAPERLENGTH | DM_PAPERWIDTH);
        } else {
            EXPECT_EQ(m.t().dmPaperSize, 257);
            EXPECT_EQ(m.t().dmPaperLength, 0);
            EXPECT_EQ(m.t().dmFields, 0xF703u);
        }
    }
}

// The defaults carry the signature, so the caller's private part is copied; Sharpness, MagJis and
// EraseArea show that. Duplex then follows the rule: caller sides 2 are kept, otherwise dmDuplex 2
// or 3 gives 1 and dmDuplex 1 gives 0.
TEST(common_settings_merge, SignedPrivatePartIsCopiedWithSidesFromDuplex) {
    struct Case {
        SHORT dmDuplex;
        SHORT callerSides;
        SHORT sides;
    };
    const Case cases[] = {
        {1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {1, 1, 0}, {1, 2, 2}, {2, 2, 2},
    };
    for (const Case& k : cases) {
        MergeCase m(9);
        m.c().dmDuplex = k.dmDuplex;
        m.c().dmFields = DM_DUPLEX;
        m.caller->Private.Duplex = k.callerSides;
        m.caller->Private.Sharpness = 2;
        m.caller->Private.MagJis = 1;
        m.caller->Private.EraseArea = {5, 6, 7, 8};
        ASSERT_EQ(m.Merge(), 1);
        EXPECT_EQ(m.target->Private.Duplex, k.sides) << k.dmDuplex << "/" << k.callerSides;
        EXPECT_EQ(m.target->Private.Sharpness, 2);
        EXPECT_EQ(m.target->Private.MagJis, 1);
        EXPECT_EQ(m.target->Private.EraseArea.height, 8);
    }
}

// The image length of a caller's record is held to the longest card the models take (model 1's
// 12-inch tape, 3048 tenths of a millimetre) and to no length below 0; the long card's paper of
// models 22 and 41 follows the held value.
TEST(common_settings_merge, ImageLengthIsHeldToTheLongestCard) {
    struct Case {
        SHORT model, length, held;
    };
    // For example, 32767 and 3049 become 3048, 3048 and 860 are kept, and -32768 becomes 0; on
    // model 22 the paper length takes the held value.
    const Case cases[] = {{1, 32767, 3048}, {1, 3049, 3048}, {1, 3048, 3048}, {1, 860, 860},
                          {1, 0, 0},        {1, -32768, 0},  {22, 32767, 3048}};
    for (const Case& k : cases) {
        MergeCase m(k.model);
        m.caller->Private.ImageLength = k.length;
        m.caller->Private.CardSize = 3;
        m.c().dmFields = DM_PAPERSIZE;
        ASSERT_EQ(m.Merge(), 1);
        EXPECT_EQ(m.target->Private.ImageLength, k.held) << k.model << "/" << k.length;
        // Only model 22's row checks the paper length.
        if (k.model == 22) EXPECT_EQ(m.t().dmPaperLength, k.held);
    }
}

TEST(common_settings_merge, UnsignedPrivatePartChangesOnlyPublicFieldsAndTheSides) {
    MergeCase m(9);
    // A signature the merge does not accept, so none of the caller's private fields should be
    // read.
    m.caller->Private.Signature = 0x12345678;
    m.caller->Private.Sharpness = 2;
    m.caller->Private.CardSize = 1; // would choose paper 260 if it were read
    m.c().dmPaperSize = 9;
    m.c().dmCopies = 3;
    m.c().dmDuplex = 2;
    m.c().dmFields = DM_PAPERSIZE | DM_COPIES | DM_DUPLEX;
    // A snapshot of the target's private part; only Duplex should differ after the merge.
    PrivateSettings before = m.target->Private;
    ASSERT_EQ(m.Merge(), 1);
    EXPECT_EQ(m.target->Private.Duplex, SIDES_BOTH) << "the sides follow dmDuplex";
    // Patching the snapshot's Duplex lets the memcmp prove that nothing else in the private part
    // moved.
    before.Duplex = SIDES_BOTH;
    EXPECT_EQ(std::memcmp(&before, &m.target->Private, sizeof(PrivateSettings)), 0);
    EXPECT_EQ(m.t().dmCopies, 3);
    EXPECT_EQ(m.t().dmDuplex, 2);
    EXPECT_EQ(m.t().dmPaperSize, 261); // the target's own card size 0
}

// The two-sided setting follows the caller's dmDuplex on every path a record takes into the
// driver's: a signed record of this printer's family (its own back-only choice kept), an
// unsigned one, one of another family (foreign), and a whole record taken as it stands. Without
// the duplex bit an unsigned or foreign record leaves the sides as they were; one side asked of a
// printer set to print the back alone keeps the back.
TEST(common_settings_merge, SidesFollowTheRecordsDuplexSignedOrNot) {
    enum Kind { Signed, Unsigned, Foreign, Whole };
    struct Case {
        Kind kind;
        SHORT dmDuplex;
        bool duplexBit;
        SHORT callerSides; // the caller's PrivateSettings.Duplex
        SHORT targetSides; // the printer's before the merge
        SHORT sides;       // after it
    };
    const Case cases[] = {
        {Signed, 2, true, 0, 0, SIDES_BOTH},        {Signed, 1, true, 1, 0, SIDES_FRONT_ONLY},
        {Signed, 2, true, 2, 0, SIDES_BACK_ONLY},   {Unsigned, 2, true, 0, 0, SIDES_BOTH},
        {Unsigned, 3, true, 0, 0, SIDES_BOTH},      {Unsigned, 1, true, 1, SIDES_BOTH, SIDES_FRONT_ONLY},
        {Unsigned, 1, true, 0, SIDES_BACK_ONLY, SIDES_BACK_ONLY},
        {Unsigned, 2, true, 0, SIDES_BACK_ONLY, SIDES_BOTH},
        {Unsigned, 2, false, 0, SIDES_FRONT_ONLY, SIDES_FRONT_ONLY},
        {Foreign, 2, true, 0, 0, SIDES_BOTH},       {Foreign, 1, true, 1, SIDES_BOTH, SIDES_FRONT_ONLY},
        {Whole, 2, true, 0, 0, SIDES_BOTH},         {Whole, 1, true, 1, 0, SIDES_FRONT_ONLY},
        {Whole, 1, true, 2, 0, SIDES_BACK_ONLY},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", dmDuplex " << k.dmDuplex << ", caller "
                                        << k.callerSides << ", printer " << k.targetSides);
        MergeCase m(9);
        // A Foreign caller is remade with model 53's defaults: signed, but of family 4 instead of
        // the target's family 3.
        if (k.kind == Foreign) InitDefaultDevmode(m.caller.get(), DriverNameOfModel(53));
        m.target->Private.Duplex = k.targetSides;
        // Keeps the printer's dmDuplex consistent with its own sides: vertical when it prints both
        // sides, simplex otherwise.
        m.t().dmDuplex = k.targetSides == SIDES_BOTH ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
        m.c().dmDuplex = k.dmDuplex;
        m.c().dmFields = k.duplexBit ? DM_DUPLEX : 0;
        m.caller->Private.Duplex = k.callerSides;
        // Zeroing the signature is what makes this caller record unsigned.
        if (k.kind == Unsigned) m.caller->Private.Signature = 0;
        // The Whole kind goes through TakeDriverRecord instead of the merge; its result is not
        // checked, only the sides.
        if (k.kind == Whole) TakeDriverRecord(m.target.get(), &m.caller->Public, "test");
        else ASSERT_EQ(m.Merge(), 1);
        EXPECT_EQ(m.target->Private.Duplex, k.sides);
    }
}

// A caller's record is merged into this printer's model and family: the family, model and device
// name are never the caller's. A record of another family keeps only what means the same on every
// printer (its public fields); its private part (pages, film, packets of the other family) leaves
// this printer's own. One of another model of the same family keeps its private settings. The
// document sheet's whole-record take (TakeDriverRecord) follows the same rule.
TEST(common_settings_merge, CallersRecordTakesThisPrintersModelAndFamily) {
    struct Case {
        SHORT target, caller; // models: 0 family 1, 7 and 9 family 3, 53 family 4
        bool privateTaken;
    } cases[] = {{0, 53, false}, {9, 53, false}, {53, 9, false}, {9, 0, false}, {53, 0, false}, {9, 7, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.caller << " on " << k.target);
        for (bool whole : {false, true}) {
            MergeCase m(k.target);
            // The caller becomes the other model's defaults. Sharpness and MagStartPosition then
            // get marked values that show whether its private part came across.
            InitDefaultDevmode(m.caller.get(), DriverNameOfModel(k.caller));
            m.c().dmFields = DM_COPIES | DM_ORIENTATION;
            m.c().dmCopies = 4;
            m.c().dmOrientation = DMORIENT_LANDSCAPE;
            m.caller->Private.Sharpness = -2;
            m.caller->Private.MagStartPosition = 1234;
            // A full copy taken before the merge, so the model, family, device name and private
            // part can be compared afterwards.
            const CardDevmode before = *m.target;
            if (whole) TakeDriverRecord(m.target.get(), &m.caller->Public, "test");
            else ASSERT_EQ(m.Merge(), 1);
            const PrivateSettings& p = m.target->Private;
            EXPECT_EQ(p.ModelNumber, before.Private.ModelNumber);
            EXPECT_EQ(p.PrinterFamily, before.Private.PrinterFamily);
            EXPECT_EQ(std::memcmp(m.t().dmDeviceName, before.Public.dmDeviceName, sizeof before.Public.dmDeviceName),
                      0);
            if (k.privateTaken) {
                EXPECT_EQ(p.Sharpness, -2);
                EXPECT_EQ(p.MagStartPosition, 1234);
            } else {
                // Across families the whole private part stays byte for byte the target's.
                EXPECT_EQ(std::memcmp(&p, &before.Private, sizeof p), 0);
            }
            // The public fields mean the same on every printer: the merge takes them; the whole
            // take leaves a foreign record out altogether.
            const bool publicTaken = !whole || k.privateTaken;
            EXPECT_EQ(m.t().dmCopies, publicTaken ? 4 : before.Public.dmCopies);
            EXPECT_EQ(m.t().dmOrientation, publicTaken ? DMORIENT_LANDSCAPE : before.Public.dmOrientation);
        }
    }
}

TEST(common_settings_merge, ShortOldRecordFillsOnlyItsOwnBytes) {
    // A 188-byte public part with 504 private bytes, as the older format has it.
    std::vector<BYTE> old(188 + 504);
    // The vector starts zeroed, so every field not set below reads 0.
    DEVMODEW* o = reinterpret_cast<DEVMODEW*>(old.data());
    o->dmSpecVersion = 0x320;
    o->dmDriverVersion = 0x350;
    o->dmSize = 188;
    o->dmDriverExtra = 504;
    o->dmFields = DM_COPIES;
    o->dmCopies = 4;
    PrivateSettings* op = PrivatePartOf(o);
    // Only the signature, model and family are set in the private part; everything else in its 504
    // bytes is zero.
    op->Signature = CARD_DM_SIGNATURE;
    op->ModelNumber = 9;
    op->PrinterFamily = 3;

    MergeCase m(9);
    ASSERT_EQ(MergeDevmode(m.target.get(), o), 1);
    EXPECT_EQ(m.t().dmCopies, 4);
    // The target keeps its own 220-byte shape and spec version 0x401, not the caller's 188 and
    // 0x320.
    EXPECT_EQ(m.t().dmSize, 220);
    EXPECT_EQ(m.t().dmSpecVersion, 0x401);
    // The first 504 private bytes are the caller's (its resolution of 0 brought to the 300 dots
    // per inch that every record prints at); the rest keep the target's defaults.
    EXPECT_EQ(m.target->Private.ModelNumber, 9);
    EXPECT_EQ(m.target->Private.ResolutionX, 300);
    EXPECT_EQ(m.target->Private.DddValue, 50);
    EXPECT_EQ(m.target->Private.ImageLength, 1016);
    EXPECT_EQ(m.target->Private.CardWidth, 856);
}

TEST(common_settings_convert, RecordsBetweenVersions) {
    struct Case {
        const char* what;
        WORD sourceSize;
        WORD sourceSpec;
        WORD sourceExtra;
        WORD targetSize;
        WORD targetSpec;
        WORD targetExtra;
        int result;
        WORD resultSpec;
    };
    // The result is the smaller public size plus the smaller private size. For example, 220 to 188
    // gives 188 + 504 = 692, and extra 5000 into 3104 gives 220 + 3104 = 3324. An unknown size
    // with spec version 0 on either side gives -1. A 212-byte target gets spec version 0x400.
    const Case cases[] = {
        {"driver record to the older format", 220, 0x401, 3104, 188, 0x320, 504, 692, 0x320},
        {"older format to the driver record", 188, 0x320, 504, 220, 0x401, 3104, 692, 0x401},
        {"212-byte record to the driver record", 212, 0x400, 3104, 220, 0x401, 3104, 3316, 0x401},
        {"driver record to a 212-byte record", 220, 0x401, 3104, 212, 0x100, 3104, 3316, 0x400},
        {"unknown source size with a version", 100, 0x401, 40, 220, 0x401, 3104, 140, 0x401},
        {"unknown source size without a version", 100, 0, 40, 220, 0x401, 3104, -1, 0},
        {"known source size without a version", 212, 0, 0, 220, 0x401, 3104, 212, 0x401},
        {"unknown target size keeps its version", 220, 0x401, 3104, 240, 0x500, 100, 320, 0x500},
        {"unknown target size without a version", 220, 0x401, 3104, 240, 0, 100, -1, 0},
        {"source extra beyond the target's", 220, 0x401, 5000, 220, 0x401, 3104, 3324, 0x401},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each record in a buffer of exactly its stated size, so that a read or write past it
        // is caught.
        std::vector<BYTE> src(k.sourceSize + k.sourceExtra, 0x11);
        std::vector<BYTE> dst(k.targetSize + k.targetExtra, 0x22);
        auto* s = reinterpret_cast<DEVMODEW*>(src.data());
        auto* d = reinterpret_cast<DEVMODEW*>(dst.data());
        s->dmSize = k.sourceSize;
        s->dmSpecVersion = k.sourceSpec;
        s->dmDriverVersion = 0x999;
        s->dmDriverExtra = k.sourceExtra;
        // Marks the first private byte so the check below shows the private part lands at the
        // target's own size.
        if (k.sourceExtra) src[k.sourceSize] = 0xAA; // first private byte
        d->dmSize = k.targetSize;
        d->dmSpecVersion = k.targetSpec;
        d->dmDriverVersion = 0x777;
        d->dmDriverExtra = k.targetExtra;

        const int result = ConvertDevmode(s, d);
        EXPECT_EQ(result, k.result);
        // On -1 nothing about the target is checked.
        if (k.result < 0) continue;
        EXPECT_EQ(d->dmSpecVersion, k.resultSpec);
        // The driver version is never taken from the source: 0x777 stays.
        EXPECT_EQ(d->dmDriverVersion, 0x777);
        EXPECT_EQ(d->dmSize, k.targetSize);
        EXPECT_EQ(d->dmDriverExtra, k.targetExtra);
        // The last public byte copied carries the source's 0x11 fill, and the byte after it, when
        // the target's public part is larger, keeps its 0x22.
        const size_t publicCopied = std::min(k.sourceSize, k.targetSize);
        EXPECT_EQ(dst[publicCopied - 1], 0x11);
        if (publicCopied < k.targetSize) EXPECT_EQ(dst[publicCopied], 0x22);
        if (k.sourceExtra && k.targetExtra) EXPECT_EQ(dst[k.targetSize], 0xAA);
    }
}

// A null source or a null target gives -1.
TEST(common_settings_convert, AbsentRecords) {
    CardDevmode a{}, b{};
    InitDefaultDevmode(&a, u"Trelvo S300 (V2)");
    InitDefaultDevmode(&b, u"Trelvo S300 (V2)");
    EXPECT_EQ(ConvertDevmode(nullptr, &b.Public), -1);
    EXPECT_EQ(ConvertDevmode(&a.Public, nullptr), -1);
}

TEST(common_settings_convert, OutputShapedLikeTheSmallerRecord) {
    CardDevmode record{};
    InitDefaultDevmode(&record, u"Trelvo S300 (V2)");
    record.Private.Sharpness = -2;

    struct Case {
        const char* what;
        WORD inSize;
        WORD inSpec;
        WORD inDriverVersion;
        WORD inExtra;
        WORD outSize;
        WORD outSpec;
        WORD outDriverVersion;
        WORD outExtra;
    };
    // Output sizes and versions follow the input record. The exception is the input with a
    // 4000-byte private part: it gets 3104 private bytes and driver version 0x400.
    const Case cases[] = {
        {"older caller", 188, 0x320, 0x350, 504, 188, 0x320, 0x350, 504},
        {"same shape", 220, 0x401, 0x400, 3104, 220, 0x401, 0x400, 3104},
        {"caller without private part", 220, 0x401, 0x123, 0, 220, 0x401, 0x123, 0},
        {"caller with a bigger private part", 212, 0x400, 0x500, 4000, 212, 0x400, 0x400, 3104},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<BYTE> in(k.inSize + k.inExtra);
        auto* i = reinterpret_cast<DEVMODEW*>(in.data());
        i->dmSize = k.inSize;
        i->dmSpecVersion = k.inSpec;
        i->dmDriverVersion = k.inDriverVersion;
        i->dmDriverExtra = k.inExtra;
        std::vector<BYTE> out(k.outSize + k.outExtra);
        auto* o = reinterpret_cast<DEVMODEW*>(out.data());
        EXPECT_EQ(ConvertDevmodeOut(&record.Public, i, o), 1);
        EXPECT_EQ(o->dmSize, k.outSize);
        EXPECT_EQ(o->dmSpecVersion, k.outSpec);
        EXPECT_EQ(o->dmDriverVersion, k.outDriverVersion);
        EXPECT_EQ(o->dmDriverExtra, k.outExtra);
        EXPECT_EQ(o->dmCopies, 1);
        EXPECT_EQ(std::u16string(o->dmDeviceName), u"Trelvo S300 (V2)");
        // Sharpness is checked only when the whole private part fits in the output.
        if (k.outExtra >= 3104)
            EXPECT_EQ(PrivatePartOf(o)->Sharpness, -2);
    }
}

TEST(common_settings_convert, OutputWithoutInputTakesTheWholeRecord) {
    CardDevmode record{};
    InitDefaultDevmode(&record, u"Trelvo S300 (V2)");
    std::vector<BYTE> out(3324, 0xEE);
    EXPECT_EQ(ConvertDevmodeOut(&record.Public, nullptr, reinterpret_cast<DEVMODEW*>(out.data())),
              1);
    // Without an input record the output is the whole record, 220 + 3104 = 3324 bytes, copied as
    // it stands.
    EXPECT_EQ(std::memcmp(out.data(), &record, 3324), 0);
    // A null output returns 0.
    EXPECT_EQ(ConvertDevmodeOut(&record.Public, &record.Public, nullptr), 0);
}

} // namespace
