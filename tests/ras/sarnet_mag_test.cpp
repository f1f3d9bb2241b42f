// The magnetic record of the binary job: the five encoders on texts whose codes are worked out by
// hand from the code tables (parity, check character, bit reversal, packing), and the record's
// fields from the capture slots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ras/sarnet_mag.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Encoded {
    DWORD bits;
    Bytes data; // the leading bytes that carry bits; the rest must be zero
};

Encoded Encode(DWORD (*encoder)(const CHAR*, BYTE*), const char* text) {
    BYTE data[SARNET_TRACK_BYTES];
    std::memset(data, 0xEE, sizeof(data));
    Encoded e;
    e.bits = encoder(text, data);
    size_t used = (e.bits + 7) / 8;
    e.data.assign(data, data + used);
    for (size_t i = used; i < sizeof(data); ++i) EXPECT_EQ(data[i], 0) << text << " byte " << i;
    return e;
}

TEST(SarnetMagEncoders, EachEncoderWritesItsCodesChecksAndBitCount) {
    struct {
        const char* what;
        DWORD (*encoder)(const CHAR*, BYTE*);
        const char* text;
        DWORD bits;
        Bytes data;
    } cases[] = {
        // Five bits: ";" D0, "1" 80, "2" 40, "3" C8, "4" 20, "?" F8; the check's data bits are
        // their XOR (0000) with odd parity set: 08. Seven codes, 35 bits.
        {"iso5 with sentinels", MagEncodeIso5, ";1234?", 35, {0xD4, 0x11, 0x92, 0x7C, 0x20}},
        // Without sentinels the end sentinel is appended: 80 40 C8 20 F8, check D0.
        {"iso5 without sentinels", MagEncodeIso5, "1234", 30, {0x82, 0x32, 0x4F, 0xE8}},
        {"iso5 leading space", MagEncodeIso5, " 1234", 30, {0x82, 0x32, 0x4F, 0xE8}},
        // Seven bits: "%" A2, "A" 86, "B" 46, "?" F8 and coding stops at the doubled "?";
        // check 98. Five codes, 35 bits.
        {"iso7 doubled end", MagEncodeIso7, "%AB??X", 35, {0xA3, 0x0D, 0x1F, 0xC9, 0x80}},
        // JIS II: start FF, "A" 41, "B" 42, "C" C3, end FF, check 3F (without the start), each
        // bit-reversed.
        {"jis2", MagEncodeJis2, "ABC", 48, {0xFF, 0x82, 0x42, 0xC3, 0xFF, 0xFC}},
        {"binary", MagBitsFromBinaryText, "0101", 4, {0x50}},
        {"binary trailing zeros", MagBitsFromBinaryText, "0100", 2, {0x40}},
        {"binary across bytes", MagBitsFromBinaryText, " 111111111", 9, {0xFF, 0x80}},
        {"binary without ones", MagBitsFromBinaryText, "0000", 0, {}},
        {"binary refused", MagBitsFromBinaryText, "0210", 0, {}},
        // What follows the last "1" is cut before the characters are checked.
        {"binary cut", MagBitsFromBinaryText, "0120", 2, {0x40}},
        {"hex odd digit dropped", MagBitsFromHexText, "A5C", 8, {0xA5}},
        {"hex last one bit", MagBitsFromHexText, "A4", 6, {0xA4}},
        {"hex two bytes", MagBitsFromHexText, "ff80", 9, {0xFF, 0x80}},
        {"hex refused", MagBitsFromHexText, "A5G0", 0, {}},
        {"hex empty", MagBitsFromHexText, "", 0, {}},
    };
    for (const auto& c : cases) {
        Encoded e = Encode(c.encoder, c.text);
        EXPECT_EQ(e.bits, c.bits) << c.what;
        EXPECT_EQ(e.data, c.data) << c.what;
    }
}

TEST(SarnetMagEncoders, LongTextsStopAtEachFormatsLimit) {
    // 200 digits: 107 five-bit codes, the end sentinel and the check.
    std::string digits(200, '5');
    EXPECT_EQ(Encode(MagEncodeIso5, digits.c_str()).bits, (107u + 2) * 5);
    EXPECT_EQ(Encode(MagEncodeIso7, digits.c_str()).bits, (79u + 2) * 7);
    // JIS II: at most 72 codes with the start code, then the end code and the check.
    EXPECT_EQ(Encode(MagEncodeJis2, digits.c_str()).bits, (72u + 2) * 8);
    std::string ones(1000, '1');
    Encoded binary = Encode(MagBitsFromBinaryText, ones.c_str());
    EXPECT_EQ(binary.bits, 896u);
    EXPECT_EQ(binary.data, Bytes(112, 0xFF));
    std::string hex(300, 'F');
    EXPECT_EQ(Encode(MagBitsFromHexText, hex.c_str()).bits, 56u * 8);
}

TEST(SarnetMagRecordFields, TracksWithTextFillTheRecord) {
    RenderPdev pdev;
    std::memset(&pdev, 0, sizeof(pdev));
    SarnetMagRecord record;
    EXPECT_FALSE(BuildSarnetMagRecord(&pdev, &record));
    EXPECT_EQ(record.StartPosition, 0u);

    pdev.Devmode.Private.MagStartPosition = 12;
    pdev.Devmode.Private.MagVerify = 1;
    MagTrackRecord& t2 = pdev.MagTracks[2];
    std::strcpy(t2.Text, "2,;1234?");
    t2.BitsPerChar = MAG_BITS_FIVE;
    t2.BitsPerInch = 75;
    t2.Coercivity = 1;
    MagTrackRecord& t3 = pdev.MagTracks[3];
    std::strcpy(t3.Text, "3,A4");
    t3.BitsPerChar = MAG_BITS_HEX;
    t3.BitsPerInch = 210;
    t3.Coercivity = 0;
    // The header texts of slots 0 and 4 are no stripe data.
    std::strcpy(pdev.MagTracks[0].Text, "0,XYZ");
    ASSERT_TRUE(BuildSarnetMagRecord(&pdev, &record));
    EXPECT_EQ(record.Coercivity, 0u); // of track 3, the last with text
    EXPECT_EQ(record.StartPosition, 12u);
    EXPECT_EQ(record.Verify, 3u);
    EXPECT_EQ(record.Jis, 0u);
    EXPECT_EQ(record.Tracks[0].Bits, 0u);
    EXPECT_EQ(record.Tracks[0].Density, 0u);
    EXPECT_EQ(record.Tracks[1].Bits, 35u);
    EXPECT_EQ(record.Tracks[1].Density, 75u);
    EXPECT_EQ(record.Tracks[1].Data[0], 0xD4);
    EXPECT_EQ(record.Tracks[2].Bits, 6u);
    EXPECT_EQ(record.Tracks[2].Density, 210u);
    EXPECT_EQ(record.Tracks[2].Data[0], 0xA4);

    // With JIS set, track 1 takes the JIS II encoder whatever its format.
    std::memset(&pdev.MagTracks, 0, sizeof(pdev.MagTracks));
    pdev.Devmode.Private.MagJis = 1;
    std::strcpy(pdev.MagTracks[1].Text, "1,ABC");
    pdev.MagTracks[1].BitsPerChar = MAG_BITS_FIVE;
    ASSERT_TRUE(BuildSarnetMagRecord(&pdev, &record));
    EXPECT_EQ(record.Jis, 1u);
    EXPECT_EQ(record.Tracks[0].Bits, 48u);
    EXPECT_EQ(record.Tracks[0].Data[1], 0x82);
}

} // namespace
