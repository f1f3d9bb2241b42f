// The bytes the library builds and reads without a printer: magnetic encode commands of both
// families, the decoding of a magnetic read record and the network-settings reply.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SDK/ip_settings.h"
#include "SDK/mag_commands.h"

namespace {

// Keeps exactly count bytes, zeros included, so a built count of 0 compares equal to "".
std::string Text(const BYTE* bytes, DWORD count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

// The whole frame an encode request is expected to become: 64 bytes of 0x05, a 0x01, the command
// text, then 0x1C and 0x03. Tests compare whole frames, so any change to the bytes around the
// command shows up.
std::string Frame(const std::string& command) {
    return std::string(64, '\x05') + '\x01' + command + "\x1C\x03";
}

// The returned count is the command's length. A refused command must build a count of 0, because
// the refused cases expect an empty string.
std::string TrackCommand(DWORD oemId, const TrackEncode& encode) {
    BYTE out[300];
    return Text(out, BuildTrackCommand(oemId, encode, out, sizeof(out)));
}

// Only the OEM_RASTEL family is asked here, into a 260-byte buffer. The builder writes its result
// code through refused.
std::string EncodeFrame(const MagEncodeRequestA& request, LONG* refused) {
    BYTE out[260];
    return Text(out, BuildEncodeFrame(OEM_RASTEL, request, out, sizeof(out), refused));
}

// Each TrackEncode lists the track, the length, the data, then the JIS flag, verify, coercivity,
// bits, density, parity and LRC codes, in the order the refused cases name them. Take the first
// case: coercivity 0 gives COEH, bits 0 adds no MPC word, density 2 gives BPI210, parity 3 gives
// PAREVEN and LRC 1 gives LRCOFF.
TEST(SdkMagCommands, OneTrackCommands) {
    const BYTE digits[] = {'1', '2', '3', '4'};
    const BYTE bits[] = {'1', '0', '1', '1'};
    struct Case {
        const char* name;
        DWORD oemId;
        TrackEncode encode;
        std::string command;
    };
    // The text ABC between two 0x7F marks. Both JIS cases must produce the same bytes, whether the
    // builder adds the marks or the data already has them.
    const std::string jisData = "\x7F" "ABC" "\x7F";
    const Case cases[] = {
        {"ISO track 2", OEM_RASTEL, {2, 4, digits, 0, 0, 0, 0, 2, 3, 1},
         "NOC1,COEH,MAG2,BPI210,PAREVEN,LRCOFF,1234"},
        {"every ISO word", OEM_RASTEL, {3, 4, digits, 0, 1, 2, 4, 1, 2, 3},
         "NOC1,MGVON,COEL,MAG3,MPC7,BPI75,PARODD,LRCEVEN,1234"},
        {"bits codes 1 and 3", OEM_RASTEL, {2, 4, digits, 0, 0, 1, 3, 0, 1, 2}, "NOC1,COEH,MAG2,MPC5,PAROFF,LRCODD,1234"},
        {"earlier printer type", 0, {2, 4, bits, 0, 0, 0, 1, 0, 0, 0}, "NOC0,BBB1,COEH,MAG2,MPC1,1011"},
        {"seven-bit characters on track 2", OEM_RASTEL, {2, 3, reinterpret_cast<const BYTE*>("A%B"), 0, 0, 0, 4, 0, 0, 0},
         "NOC1,COEH,MAG2,MPC7,A%B"},
        {"any other track is track 1", OEM_RASTEL, {-7, 4, digits, 0, 0, 0, 0, 0, 0, 0}, "NOC1,COEH,MAG1,1234"},
        {"negative codes add no word", OEM_RASTEL, {2, 4, digits, -1, -1, -1, -1, -1, -1, -1}, "NOC1,MAG2,1234"},
        {"JIS II adds its marks", OEM_RASTEL, {1, 3, reinterpret_cast<const BYTE*>("ABC"), 1, 0, 0, 4, 2, 3, 3},
         "NOC1,COEL,MAG1,JIS2," + jisData},
        {"JIS II data with its marks", OEM_RASTEL, {1, 5, reinterpret_cast<const BYTE*>(jisData.data()), 1, 0, 1, 0, 0, 0, 0},
         "NOC1,COEH,MAG1,JIS2," + jisData},
    };
    // Each command is compared whole, word order included.
    for (const Case& c : cases) EXPECT_EQ(TrackCommand(c.oemId, c.encode), c.command) << c.name;
}

TEST(SdkMagCommands, OneTrackCommandsRefused) {
    const BYTE digits[] = "1234";
    // Eighty 5s overflow the 79 characters track 1 takes. 180 binary 1s are refused because of the
    // buffer, not the stripe.
    const std::string long180(180, '5'), ones180(180, '1');
    struct Case {
        const char* name;
        TrackEncode encode;
    };
    const Case cases[] = {
        {"no data", {2, 4, nullptr, 0, 0, 0, 0, 0, 0, 0}},
        {"negative length", {2, -1, digits, 0, 0, 0, 0, 0, 0, 0}},
        {"JIS flag 2", {2, 4, digits, 2, 0, 0, 0, 0, 0, 0}},
        {"verify 2", {2, 4, digits, 0, 2, 0, 0, 0, 0, 0}},
        {"coercivity 3", {2, 4, digits, 0, 0, 3, 0, 0, 0, 0}},
        {"bits 5", {2, 4, digits, 0, 0, 0, 5, 0, 0, 0}},
        {"density 3", {2, 4, digits, 0, 0, 0, 0, 3, 0, 0}},
        {"parity 4", {2, 4, digits, 0, 0, 0, 0, 0, 4, 0}},
        {"LRC 4", {2, 4, digits, 0, 0, 0, 0, 0, 0, 4}},
        {"letter on track 2", {2, 4, reinterpret_cast<const BYTE*>("12A4"), 0, 0, 0, 0, 0, 0, 0}},
        {"small letter on track 1", {1, 3, reinterpret_cast<const BYTE*>("abc"), 0, 0, 0, 0, 0, 0, 0}},
        {"a comma would start a command word", {1, 7, reinterpret_cast<const BYTE*>("AB,RST,"), 0, 0, 0, 0, 0, 0, 0}},
        {"frame bytes", {1, 3, reinterpret_cast<const BYTE*>("A\x03" "B"), 0, 0, 0, 0, 0, 0, 0}},
        {"a letter in five-bit characters", {1, 3, reinterpret_cast<const BYTE*>("1A2"), 0, 0, 0, 3, 0, 0, 0}},
        {"a digit other than 0 and 1 in binary text", {3, 3, reinterpret_cast<const BYTE*>("102"), 0, 0, 0, 1, 0, 0, 0}},
        {"no characters", {2, 0, digits, 0, 0, 0, 0, 0, 0, 0}},
        {"JIS II without data", {1, 0, digits, 1, 0, 0, 0, 0, 0, 0}},
        {"text after the end sentinel", {2, 7, reinterpret_cast<const BYTE*>(";12?34?"), 0, 0, 0, 0, 0, 0, 0}},
        {"track 1 longer than its stripe holds", {1, 80, reinterpret_cast<const BYTE*>(long180.data()), 0, 0, 0, 0, 0, 0, 0}},
        {"JIS II longer than its stripe holds", {1, 71, reinterpret_cast<const BYTE*>(long180.data()), 1, 0, 0, 0, 0, 0, 0}},
        // 250 bytes hold the preamble, 181 command bytes, the closing bytes and a zero: binary
        // text, which a stripe holds up to 896 characters of, is bound by the buffer.
        {"too long for the buffer", {3, 180, reinterpret_cast<const BYTE*>(ones180.data()), 0, 0, 0, 1, 0, 0, 0}},
    };
    // Every refused encode builds no bytes at all.
    for (const Case& c : cases) EXPECT_EQ(TrackCommand(OEM_RASTEL, c.encode), "") << c.name;
    // The longest that fits: 181 command bytes with the words "NOC1,COEH,MAG3,MPC1,".
    const std::string fits(181 - 20, '1');
    // The 180 ones of the refused case would make 20 + 180 = 200 bytes, past this 181.
    EXPECT_EQ(TrackCommand(OEM_RASTEL, {3, LONG(fits.size()), reinterpret_cast<const BYTE*>(fits.data()), 0, 0, 0, 1, 0, 0, 0})
                  .size(),
              181u);
    // What a stripe holds is taken whole: 79 seven-bit characters on track 1, 70 JIS II
    // characters between their marks.
    const auto* fives = reinterpret_cast<const BYTE*>(long180.data());
    // 79 seven-bit characters fit track 1, while 80 are refused.
    EXPECT_EQ(TrackCommand(OEM_RASTEL, {1, 79, fives, 0, 0, 0, 0, 0, 0, 0}), "NOC1,COEH,MAG1," + long180.substr(0, 79));
    // 70 JIS II characters fit between their marks, while 71 are refused. With the JIS flag and
    // coercivity 0, the word is COEL.
    EXPECT_EQ(TrackCommand(OEM_RASTEL, {1, 70, fives, 1, 0, 0, 0, 0, 0, 0}),
              "NOC1,COEL,MAG1,JIS2,\x7F" + long180.substr(0, 70) + "\x7F");
}

// A request holds the mode, coercivity and verify, then three tracks. Each track gives its length,
// its text, then bits, density, parity and LRC codes. Here coercivity 2 gives COEL, verify 1 gives
// MGVON, and track 3 gives MPC7, BPI75, PARODD and LRCEVEN.
TEST(SdkMagCommands, EncodeRequestFrames) {
    // Starts as SDK_FAILED, so reading SDK_OK afterwards shows the builder wrote it.
    LONG refused = SDK_FAILED;
    MagEncodeRequestA third = {MAG_ISO, 2, 1, {}};
    third.Track[2] = {4, "1234", 4, 1, 2, 3};
    EXPECT_EQ(EncodeFrame(third, &refused), Frame("NOC1,MGVON,COEL,MAG3,MPC7,BPI75,PARODD,LRCEVEN,1234,,"));
    EXPECT_EQ(refused, SDK_OK);

    // A text is read up to its length, never past it, and stops at its zero.
    MagEncodeRequestA all = {MAG_ISO, 0, 0, {}};
    // Length 4 takes only "%ABC" of "%ABC?XYZ".
    all.Track[0] = {4, "%ABC?XYZ", 0, 0, 0, 0};
    // Length 50 stops at the zero after ";12?".
    all.Track[1] = {50, ";12?", 0, 0, 0, 0};
    // Length 0 leaves track 3 out of the frame.
    all.Track[2] = {0, ";99?", 0, 0, 0, 0};
    // The shared words NOC1 and COEH come once, then each sent track follows as MAG and its text,
    // and the frame closes with ",,".
    EXPECT_EQ(EncodeFrame(all, &refused), Frame("NOC1,COEH,MAG1,%ABC,MAG2,;12?,,"));

    // In JIS II mode the marks are added when missing and kept when present: both texts give one
    // frame.
    MagEncodeRequestA jis = {MAG_JIS2, 0, 0, {}};
    jis.Track[0] = {3, "ABC", 0, 0, 0, 0};
    EXPECT_EQ(EncodeFrame(jis, &refused), Frame("NOC1,COEL,MAG1,JIS2,\x7F" "ABC\x7F,,"));
    jis.Track[0] = {5, "\x7F" "ABC\x7F", 0, 0, 0, 0};
    EXPECT_EQ(EncodeFrame(jis, &refused), Frame("NOC1,COEL,MAG1,JIS2,\x7F" "ABC\x7F,,"));
}

TEST(SdkMagCommands, EncodeRequestsRefused) {
    const std::string track108(108, '1'), track1Full(107, 'A'), track2Full(107, '1');
    auto request = [](BYTE mode, BYTE coercivity, BYTE verify) { return MagEncodeRequestA{mode, coercivity, verify, {}}; };
    MagEncodeRequestA tooLong = request(MAG_ISO, 0, 0);
    tooLong.Track[1] = {108, track108.c_str(), 0, 0, 0, 0};
    MagEncodeRequestA badCode = request(MAG_ISO, 0, 0);
    badCode.Track[0] = {3, "ABC", 0, 3, 0, 0};
    MagEncodeRequestA badChar = request(MAG_ISO, 0, 0);
    badChar.Track[1] = {3, "1,2", 0, 0, 0, 0};
    MagEncodeRequestA jisEmpty = request(MAG_JIS2, 0, 0);
    const std::string track1Over(80, 'A');
    MagEncodeRequestA overStripe = request(MAG_ISO, 0, 0);
    overStripe.Track[0] = {80, track1Over.c_str(), 0, 0, 0, 0};
    MagEncodeRequestA smallLetter = request(MAG_ISO, 0, 0);
    smallLetter.Track[0] = {4, "%Ab?", 0, 0, 0, 0};
    MagEncodeRequestA threeFull = request(MAG_ISO, 0, 0);
    threeFull.Track[0] = {107, track1Full.c_str(), 0, 0, 0, 0};
    threeFull.Track[1] = {107, track2Full.c_str(), 0, 0, 0, 0};
    threeFull.Track[2] = {107, track2Full.c_str(), 0, 0, 0, 0};
    // No track would have the printer encode a card with nothing; a text shorter than its length
    // is read to its zero, and an empty one is no track to send.
    const MagEncodeRequestA none = request(MAG_ISO, 0, 0);
    MagEncodeRequestA emptyText = request(MAG_ISO, 0, 0);
    emptyText.Track[0] = {5, "", 0, 0, 0, 0};
    MagEncodeRequestA afterEnd = request(MAG_ISO, 0, 0);
    afterEnd.Track[0] = {6, "%ABC?X", 0, 0, 0, 0};
    MagEncodeRequestA sentinelsOnly = request(MAG_ISO, 0, 0);
    sentinelsOnly.Track[1] = {2, ";?", 0, 0, 0, 0};
    // The first three requests have a mode, coercivity or verify code outside what the builder
    // takes.
    const MagEncodeRequestA cases[] = {request(2, 0, 0), request(MAG_ISO, 3, 0), request(MAG_ISO, 0, 2),
                                       tooLong,          badCode,                badChar,
                                       jisEmpty,         threeFull,              overStripe,
                                       smallLetter,      none,                   emptyText,
                                       afterEnd,         sentinelsOnly};
    for (const MagEncodeRequestA& c : cases) {
        // Preset to SDK_OK, so the check below shows SDK_BAD_ARGUMENT was written.
        LONG refused = SDK_OK;
        EXPECT_EQ(EncodeFrame(c, &refused), "");
        EXPECT_EQ(refused, SDK_BAD_ARGUMENT);
    }
}

// Most significant byte first: 0x01020304 becomes 01 02 03 04.
void PutBigEndian(BYTE* at, DWORD value) {
    at[0] = BYTE(value >> 24);
    at[1] = BYTE(value >> 16);
    at[2] = BYTE(value >> 8);
    at[3] = BYTE(value);
}

// Filling the record with 0xEE makes every byte the decoder leaves alone stand out. The header
// sits at offset 0 and the three lengths at offsets 20, 24 and 28, all big-endian.
TEST(SdkMagDecode, CodesBecomeTextEndingAfterTheSentinel) {
    MagStripeData data;
    std::memset(&data, 0xEE, sizeof(data));
    auto* raw = reinterpret_cast<BYTE*>(&data);
    PutBigEndian(raw, 0x01020304);
    PutBigEndian(raw + 20, 3);
    PutBigEndian(raw + 24, 4);
    PutBigEndian(raw + 28, 2);
    // Track 1 codes become code + 0x20: 0x05 gives '%', 0x21 gives 'A' and 0x1F gives '?'.
    const BYTE track1[] = {0x05, 0x21, 0x1F};
    // Track 2 codes become code + 0x30: 0x0B gives ';', 0x01 gives '1' and 0x0F gives '?'.
    const BYTE track2[] = {0x0B, 0x01, 0x02, 0x0F};
    const BYTE track3[] = {0x3B, 0x47}; // high bits are not part of a four-bit code
    std::memcpy(data.Track[0], track1, sizeof(track1));
    std::memcpy(data.Track[1], track2, sizeof(track2));
    std::memcpy(data.Track[2], track3, sizeof(track3));
    // After decoding, the header and lengths read as host numbers.
    EXPECT_EQ(DecodeMagData(&data), SDK_OK);
    EXPECT_EQ(data.Header[0], 0x01020304u);
    EXPECT_EQ(data.TrackLength[0], 3u);
    EXPECT_EQ(data.TrackLength[1], 4u);
    // The string stops at the zero the decoder writes after the sentinel.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track[0])), "%A?");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.Track[1])), ";12?");
    // No end sentinel: the track is not ended by the decoder; what follows stays as received.
    EXPECT_EQ(data.Track[2][0], ';');
    EXPECT_EQ(data.Track[2][1], '7');
    EXPECT_EQ(data.Track[2][2], 0xEE);
    EXPECT_EQ(DecodeMagData(nullptr), SDK_FAILED);
}

// A length beyond the track's 172 bytes is held to them: the next track stays as received.
TEST(SdkMagDecode, LengthsAreHeldToTheTrack) {
    // Zeroing the record leaves track 3 a length of 0.
    MagStripeData data = {};
    auto* raw = reinterpret_cast<BYTE*>(&data);
    // 100000 and 173 are both held to 172.
    PutBigEndian(raw + 20, 100000);
    PutBigEndian(raw + 24, 173);
    std::memset(data.Track[0], 0x21, MAG_STRIPE_TRACK_BYTES); // "A" all along, no sentinel
    std::memset(data.Track[1], 0x01, MAG_STRIPE_TRACK_BYTES);
    data.Track[1][MAG_STRIPE_TRACK_BYTES - 1] = 0x0F; // the sentinel in the last byte
    data.Track[2][0] = 0x05;
    DecodeMagData(&data);
    EXPECT_EQ(data.TrackLength[0], 172u);
    EXPECT_EQ(data.TrackLength[1], 172u);
    // 0x21 all along decodes to 'A' up to the last byte.
    EXPECT_EQ(data.Track[0][171], 'A');
    EXPECT_EQ(data.Track[1][0], '1');
    // Track 2's sentinel in byte 171 ends it at the last byte, with no room left for a zero.
    EXPECT_EQ(data.Track[1][171], '?');
    EXPECT_EQ(data.Track[2][0], 0x05) << "no zero written past the track, nothing decoded there";
}

// After "NET$$" come comma-separated fields: addressing as 1, address, mask and gateway as hex,
// then twelve hex digits of hardware address. These split into ABCDEF for the upper half and
// 123456 for the lower.
TEST(SdkIpSettings, ReplyFields) {
    char reply[101] = "\x01NET$$,1,C0A80105,FFFFFF00,C0A801FE,ABCDEF123456\x03";
    IpSettings s = {};
    ParseIpSettingsReply(reply, &s);
    EXPECT_EQ(s.DynamicAddressing, 1);
    EXPECT_EQ(s.Address, 0xC0A80105u);
    EXPECT_EQ(s.SubnetMask, 0xFFFFFF00u);
    EXPECT_EQ(s.Gateway, 0xC0A801FEu);
    EXPECT_EQ(s.HardwareAddressUpper, 0xABCDEFu) << "all 48 bits of the hardware address";
    EXPECT_EQ(s.HardwareAddressLower, 0x123456u);

    // Without a hardware address both halves are 0; fields the text lacks keep their values.
    IpSettings partial = {7, 1, 2, 3, 4, 5};
    // Only two fields are given: mask and gateway keep 2 and 3, while both hardware halves become
    // 0.
    std::strcpy(reply, "\x01NET$$,0,A0B0C0D0");
    ParseIpSettingsReply(reply, &partial);
    EXPECT_EQ(partial.DynamicAddressing, 0);
    EXPECT_EQ(partial.Address, 0xA0B0C0D0u);
    EXPECT_EQ(partial.SubnetMask, 2u);
    EXPECT_EQ(partial.Gateway, 3u);
    EXPECT_EQ(partial.HardwareAddressUpper, 0u);
    EXPECT_EQ(partial.HardwareAddressLower, 0u);

    IpSettings untouched = {7, 1, 2, 3, 4, 5};
    // With no "$$" fields at all, every value stays as it was.
    std::strcpy(reply, "\x01NET");
    ParseIpSettingsReply(reply, &untouched);
    EXPECT_EQ(untouched.DynamicAddressing, 7);
    EXPECT_EQ(untouched.Address, 1u);
}

} // namespace
