// The capture rules of magnetic-stripe text, call by call: which calls are taken, what each slot
// holds once closed (sentinels, option words, cuts), in one call and over several calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ras/mag_capture.h"

namespace {

struct Call {
    std::u16string text;
    LONG y;
    int captured;
};

struct CaptureSettings {
    SHORT family = PRINTER_FAMILY_MAIN;
    LONG concatenate = 0;
    SHORT autoInsert = 1;
    LONG jis = 0;
    SHORT bitsPerChar[3] = {0, 1, 1};
};

class CaptureRules : public ::testing::Test {
protected:
    void Start(const CaptureSettings& s) {
        std::memset(&pdev_, 0, sizeof(pdev_));
        PrivateSettings& ps = pdev_.Devmode.Private;
        ps.PrinterFamily = s.family;
        ps.MagConcatenate = s.concatenate;
        ps.MagAutoInsert = s.autoInsert;
        ps.MagJis = s.jis;
        for (int i = 0; i < 3; ++i) ps.MagBitsPerChar[i] = s.bitsPerChar[i];
        ps.MagBitsPerInch[0] = 1; // track 1 at 75 bits per inch, the others at 210
        InitMagTracks(&pdev_);
        pdev_.MagCaptureLineY = -1;
    }
    void Offer(const std::vector<Call>& calls) {
        for (const Call& c : calls)
            EXPECT_EQ(CaptureMagChars(&pdev_, c.text.data(), static_cast<ULONG>(c.text.size()), c.y),
                      c.captured)
                << std::string(c.text.begin(), c.text.end());
    }
    std::string Text(int slot) const { return pdev_.MagTracks[slot].Text; }
    RenderPdev pdev_;
};

TEST_F(CaptureRules, SingleCallsFillTheirSlots) {
    struct {
        const char* what;
        CaptureSettings setup;
        std::vector<Call> calls;
        std::vector<std::string> slots; // slots 0 to 4 afterwards
    } cases[] = {
        {"sentinels present", {}, {{u"~1%JOHN SMITH?", 10, 1}}, {"", "1,%JOHN SMITH?", "", "", ""}},
        {"sentinels added", {}, {{u"~2,1234567890", 10, 1}}, {"", "", "2,;1234567890?", "", ""}},
        {"no auto-insert", {.autoInsert = 0}, {{u"~2,1234", 10, 1}}, {"", "", "2,1234", "", ""}},
        // Characters outside a slot's set are dropped; upper-case letters pass on every track.
        {"dropped characters", {}, {{u"~3;12 ab#Z?", 10, 1}}, {"", "", "", "3,;12abZ?", ""}},
        {"header texts", {}, {{u"~0ABC,DEF", 10, 1}, {u"~4 x y ", 10, 1}}, {"0,ABC,DEF", "", "", "", "4, x y"}},
        // Too short, no digit, or a taken slot: the text prints.
        {"too short", {}, {{u"~1", 10, 0}}, {"", "", "", "", ""}},
        {"no digit", {}, {{u"~5;1?", 10, 0}}, {"", "", "", "", ""}},
        {"slot taken", {}, {{u"~2;1?", 10, 1}, {u"~2;9?", 10, 0}}, {"", "", "2,;1?", "", ""}},
        // Other families keep the option words in the text; the data start lies past them.
        {"family 3 option words", {}, {{u"~1BPI75,MPC5,ABC", 10, 1}}, {"", "1,BPI75,MPC5,%ABC?", "", "", ""}},
        {"family 4 option words", {.family = 4}, {{u"~1BPI75,MPC5,ABC", 10, 1}}, {"", "1,%ABC?", "", "", ""}},
        // Binary and hexadecimal data get no sentinels.
        {"family 4 binary", {.family = 4}, {{u"~2MPC1,0101010", 10, 1}}, {"", "", "2,0101010", "", ""}},
        {"JIS sentinels", {.jis = 1}, {{u"~1abc", 10, 1}}, {"", "1,\x7f" "abc\x7f", "", "", ""}},
    };
    for (const auto& c : cases) {
        Start(c.setup);
        Offer(c.calls);
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Text(slot), c.slots[slot]) << c.what << " slot " << slot;
    }
}

TEST_F(CaptureRules, SentinelsCountTheDataAndOptionsSetTheEncoding) {
    Start({});
    Offer({{u"~2,1234567890", 10, 1}});
    EXPECT_EQ(pdev_.MagTracks[2].DataLength, 11u);
    EXPECT_EQ(pdev_.MagTracks[2].Complete, 1u);
    EXPECT_EQ(pdev_.MagTracks[2].BitsPerInch, 210);
    EXPECT_EQ(pdev_.MagTracks[1].BitsPerInch, 75);

    Start({.family = 4});
    Offer({{u"~1BPI75,MPC5,ABC", 10, 1}, {u"~3BPI210,MPC4,COEL,A5A5A5", 10, 1}});
    EXPECT_EQ(pdev_.MagTracks[1].BitsPerInch, 75);
    EXPECT_EQ(pdev_.MagTracks[1].BitsPerChar, MAG_BITS_FIVE);
    EXPECT_EQ(pdev_.MagTracks[3].BitsPerInch, 210);
    EXPECT_EQ(pdev_.MagTracks[3].BitsPerChar, MAG_BITS_HEX);
    EXPECT_EQ(pdev_.MagTracks[3].Coercivity, 1);
    EXPECT_EQ(Text(3), "3,A5A5A5");
}

TEST_F(CaptureRules, LongTrackTextStopsAtItsMaximum) {
    Start({});
    std::u16string text = u"~2" + std::u16string(800, u'7');
    Offer({{text, 10, 1}});
    const MagTrackRecord& t = pdev_.MagTracks[2];
    EXPECT_EQ(t.Truncated, 1u);
    EXPECT_EQ(Text(2), "2,;" + std::string(746, '7') + "?");
    EXPECT_EQ(Text(2).size(), 750u);
}

// A slot cut at its maximum whose data start is its last character has no room for two
// sentinels: the text stays as cut, at its limit.
TEST_F(CaptureRules, AFullSlotWithoutRoomForSentinelsKeepsItsText) {
    struct {
        const char* what;
        CaptureSettings setup;
        std::u16string text;
    } cases[] = {
        {"one call", {}, u"~1,BPI" + std::u16string(743, u'A') + u",XYZ"},
        {"over calls", {.concatenate = 1}, u"~1,BPI" + std::u16string(743, u'A') + u",XYZ"},
    };
    for (const auto& c : cases) {
        Start(c.setup);
        Offer({{c.text, 10, 1}});
        CloseOpenCapture(&pdev_);
        const MagTrackRecord& t = pdev_.MagTracks[1];
        EXPECT_EQ(Text(1), "1,BPI" + std::string(743, 'A') + ",X") << c.what;
        EXPECT_EQ(t.Truncated, 1u) << c.what;
        EXPECT_EQ(t.Complete, 1u) << c.what;
    }
    // One character more of room: the start sentinel takes the data start and the end sentinel
    // the last place.
    Start({});
    Offer({{u"~1,BPI" + std::u16string(742, u'A') + u",XYZ", 10, 1}});
    EXPECT_EQ(Text(1), "1,BPI" + std::string(742, 'A') + ",%?");
    EXPECT_EQ(Text(1).size(), 750u);
    EXPECT_EQ(pdev_.MagTracks[1].DataLength, 1u);
}

// Selecting a slot again over several calls starts its whole record afresh: what the earlier
// text found (sentinels, cut, length, closing) does not carry into the new one.
TEST_F(CaptureRules, ASlotSelectedAgainStartsAfresh) {
    Start({.concatenate = 1});
    Offer({{u"~2;" + std::u16string(800, u'1'), 10, 1}});
    CloseOpenCapture(&pdev_);
    ASSERT_EQ(pdev_.MagTracks[2].Truncated, 1u);
    Offer({{u"~2", 40, 1}, {u"345", 40, 1}, {u"Name", 80, 0}});
    const MagTrackRecord& t = pdev_.MagTracks[2];
    EXPECT_EQ(Text(2), "2,;345?");
    EXPECT_EQ(t.Truncated, 0u);
    EXPECT_EQ(t.DataLength, 4u);
    EXPECT_EQ(t.HasStart, 0u);
    EXPECT_EQ(t.HasEnd, 0u);
}

// In JIS mode both sentinels are 0x7F: the first starts the data, the next one ends them.
TEST_F(CaptureRules, JisSentinelsStartAndEndTheData) {
    for (LONG concatenate : {0, 1}) {
        Start({.concatenate = concatenate, .jis = 1});
        Offer({{u"~1\u007fAB\u007fCD", 10, 1}});
        CloseOpenCapture(&pdev_);
        const MagTrackRecord& t = pdev_.MagTracks[1];
        EXPECT_EQ(Text(1), "1,\x7f" "AB\x7f") << concatenate;
        EXPECT_EQ(t.HasStart, 1u) << concatenate;
        EXPECT_EQ(t.HasEnd, 1u) << concatenate;
        EXPECT_EQ(t.DataLength, 3u) << concatenate;
    }
}

TEST_F(CaptureRules, ConcatenatedCaptureFollowsOneLine) {
    struct {
        const char* what;
        std::vector<Call> calls;
        std::vector<std::string> slots;
    } cases[] = {
        {"two calls on one line", {{u"~1", 10, 1}, {u"%DATA?", 10, 1}}, {"", "1,%DATA?", "", "", ""}},
        // A call lower on the page closes the slot and starts fresh: plain text prints.
        {"lower line", {{u"~2,12", 10, 1}, {u"34", 10, 1}, {u"Name", 40, 0}}, {"", "", "2,;1234?", "", ""}},
        {"the comma after the digit only", {{u"~0", 10, 1}, {u",A,B", 10, 1}, {u"x", 50, 0}}, {"0,A,B", "", "", "", ""}},
        // Without a digit the text prints, and the next call's first character is the digit.
        {"no digit", {{u"~X", 10, 0}, {u"3;12?", 10, 1}}, {"", "", "", "3,;12?", ""}},
        {"two tracks", {{u"~1%AB?", 10, 1}, {u"~2;12?", 10, 1}}, {"", "1,%AB?", "2,;12?", "", ""}},
        // The end sentinel or a "~" ends the slot; a "~" and a digit after it begin the next one,
        // in the same call or the next one on the line.
        {"one call two tracks", {{u"~1%AB?~2;12?", 10, 1}}, {"", "1,%AB?", "2,;12?", "", ""}},
        {"a tilde between two tracks", {{u"~1%AB", 10, 1}, {u"~2;12?", 10, 1}}, {"", "1,%AB?", "2,;12?", "", ""}},
        {"tilde ends a slot", {{u"~3;55~", 10, 1}}, {"", "", "", "3,;55?", ""}},
    };
    for (const auto& c : cases) {
        Start({.concatenate = 1});
        Offer(c.calls);
        // A slot still collecting at the page's end is closed with it.
        CloseOpenCapture(&pdev_);
        for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Text(slot), c.slots[slot]) << c.what << " slot " << slot;
    }
}

TEST_F(CaptureRules, DataStartLiesPastTheOptionWords) {
    struct {
        const char* text;
        int start;
    } cases[] = {{"2,1234", 2}, {"1,MPC5,ABC", 7}, {"1,BPI210,COEH,X", 14}, {"1,MPC5,", 0},
                 {"1,CHIP,JIS2,A", 12}, {"1,", 0}};
    for (const auto& c : cases) {
        MagTrackRecord t = {};
        std::strcpy(t.Text, c.text);
        EXPECT_EQ(FindDataStart(&t), c.start) << c.text;
    }
}

// What a document gives and no slot takes is remembered with the track, so that its card is
// refused rather than encoded with other data: a wide character whose low byte is a digit or a
// letter, characters after a track's end sentinel, a track given twice; and a track that ends
// with its line before any data stays empty.
TEST_F(CaptureRules, WhatNoSlotTakesIsRemembered) {
    struct {
        const char* what;
        CaptureSettings setup;
        std::vector<Call> calls;
        int slot;
        std::string text;
        DWORD dropped, afterEnd, givenTwice;
        WCHAR first; // the first character dropped or after the end
    } cases[] = {
        {"a letter beyond U+00FF", {}, {{u"~1%KOWALSKI/\u0141UKASZ?", 10, 1}}, 1, "1,%KOWALSKI/UKASZ?", 1, 0, 0, 0x141},
        {"a dotless i", {}, {{u"~2;\u013123?", 10, 1}}, 2, "2,;23?", 1, 0, 0, 0x131},
        {"per mille", {}, {{u"~2;12\u2030?", 10, 1}}, 2, "2,;12?", 1, 0, 0, 0x2030},
        {"after the end sentinel", {}, {{u"~1%AB?CD?", 10, 1}}, 1, "1,%AB?", 0, 3, 0, u'C'},
        {"after the end over calls", {.concatenate = 1}, {{u"~2;12?34?", 10, 1}}, 2, "2,;12?", 0, 3, 0, u'3'},
        {"a trailing space is no character", {}, {{u"~1%AB? ", 10, 1}}, 1, "1,%AB?", 0, 0, 0, 0},
        {"a track given twice in one call", {}, {{u"~1%AB?~1%CD?", 10, 1}}, 1, "1,%AB?", 0, 0, 1, 0},
        {"a track given twice over calls", {.concatenate = 1}, {{u"~1%AB?", 10, 1}, {u"~1%CD?", 10, 1}}, 1, "1,%CD?",
         0, 0, 1, 0},
        {"a track that ends with its line", {.concatenate = 1, .autoInsert = 0}, {{u"~1", 10, 1}, {u"Name", 40, 0}}, 1,
         "1,", 0, 0, 0, 0},
        {"a text after a tilde that names no slot", {.concatenate = 1}, {{u"~1%AB~X", 10, 1}}, 1, "1,%AB?", 0, 1, 0, u'X'},
    };
    for (const auto& c : cases) {
        Start(c.setup);
        Offer(c.calls);
        CloseOpenCapture(&pdev_);
        const MagTrackRecord& t = pdev_.MagTracks[c.slot];
        EXPECT_EQ(Text(c.slot), c.text) << c.what;
        EXPECT_EQ(t.Dropped, c.dropped) << c.what;
        EXPECT_EQ(t.AfterEnd, c.afterEnd) << c.what;
        EXPECT_EQ(t.GivenTwice, c.givenTwice) << c.what;
        if (c.dropped) EXPECT_EQ(t.FirstDropped, c.first) << c.what;
        if (c.afterEnd) EXPECT_EQ(t.FirstAfterEnd, c.first) << c.what;
    }
}

} // namespace
