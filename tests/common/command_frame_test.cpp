// The command frames that the monitor, the renderer, the SDK and the sheets share: the exact bytes
// of each kind, buffers too small for them, and which stored bytes count as one command frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/command_frame.h"

namespace {

using Bytes = std::vector<BYTE>;

// Expected frame bytes: enq ENQ (0x05) bytes, then SOH, the text, FS and ETX. For example,
// Frame(0, ",REQ,INF,") is 1 + 9 + 1 + 1 = 12 bytes.
Bytes Frame(size_t enq, const std::string& text) {
    Bytes b(enq, 0x05);
    b.push_back(0x01);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0x1C);
    b.push_back(0x03);
    return b;
}

// Runs a builder into a 300-byte buffer and keeps only the count it returns, so a builder that
// returns 0 gives an empty vector.
Bytes Built(DWORD (*build)(BYTE*, DWORD)) {
    BYTE out[300];
    DWORD n = build(out, sizeof out);
    return Bytes(out, out + n);
}

// The builders differ in preamble: a command frame gets 64 ENQs, a status request none and a query
// request 8. Each adds the trailing comma to its text, and a TRUE query flag also puts a comma
// before QPR.
TEST(common_protocol_frames, EachKindHasItsBytes) {
    EXPECT_EQ(Built([](BYTE* o, DWORD s) { return BuildCommandFrame(",REQ,EJT", o, s); }),
              Frame(64, ",REQ,EJT,"));
    EXPECT_EQ(Built([](BYTE* o, DWORD s) { return BuildStatusRequest("INF", o, s); }),
              Frame(0, ",REQ,INF,"));
    EXPECT_EQ(Built([](BYTE* o, DWORD s) { return BuildStatusRequest("MSV\x0F", o, s); }),
              Frame(0, ",REQ,MSV\x0F,"));
    EXPECT_EQ(Built([](BYTE* o, DWORD s) { return BuildQueryRequest(12, FALSE, o, s); }),
              Frame(8, "QPR12,"));
    EXPECT_EQ(Built([](BYTE* o, DWORD s) { return BuildQueryRequest(1, TRUE, o, s); }),
              Frame(8, ",QPR1,"));
}

TEST(common_protocol_frames, FrameThatDoesNotFitIsNotBuilt) {
    BYTE out[80];
    // 64 + SOH + 9 + FS + ETX = 76 bytes: fits with its NUL in 80, not in 75.
    EXPECT_EQ(BuildCommandFrame(",REQ,EJT", out, 80), 76u);
    // With room to spare the builder leaves a NUL just past the 76 frame bytes.
    EXPECT_EQ(out[76], 0);
    // An exact 76-byte buffer still builds the frame, so the NUL is not required to fit.
    EXPECT_EQ(BuildCommandFrame(",REQ,EJT", out, 76), 76u);
    EXPECT_EQ(BuildCommandFrame(",REQ,EJT", out, 75), 0u);
    // A GPS status frame needs SOH + 9 text bytes + FS + ETX = 12 bytes, far more than 5, so 0 is
    // returned.
    EXPECT_EQ(BuildStatusRequest("GPS", out, 5), 0u);
}

// The reported length counts only the frame itself. Trailing NULs after the ETX are left out; an
// ETX, ENQ or FS inside the text, a preamble of 63 ENQs, more than 260 bytes or a missing ETX give
// 0.
TEST(common_protocol_frames, StoredBytesCountAsACommandOnlyWhenWholeAndClean) {
    Bytes ok = Frame(64, "REQ,MOD,DYN1,");
    Bytes withNuls = ok;
    withNuls.insert(withNuls.end(), {0, 0});
    Bytes control = Frame(64, "REQ,\x03X,");
    Bytes enqInside = Frame(64, "A\x05" "B,");
    Bytes fsInside = Frame(64, "A\x1C" "B,");
    Bytes shortPreamble = Frame(63, "REQ,EJT,");
    // 64 ENQs + SOH + FS + ETX take 67 bytes, so 193 'A's make exactly 260 bytes and 194 make 261.
    Bytes longest = Frame(64, std::string(260 - 67, 'A'));
    Bytes tooLong = Frame(64, std::string(261 - 67, 'A'));
    Bytes unclosed = ok;
    unclosed.pop_back();
    struct Case {
        const char* name;
        const Bytes& bytes;
        DWORD length;
    } cases[] = {
        {"frame", ok, DWORD(ok.size())},
        {"trailing NULs", withNuls, DWORD(ok.size())},
        {"ETX inside", control, 0},
        {"ENQ inside", enqInside, 0},
        {"FS inside", fsInside, 0},
        {"short preamble", shortPreamble, 0},
        {"260 bytes", longest, 260},
        {"261 bytes", tooLong, 0},
        {"no ETX", unclosed, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandFrameLength(c.bytes.data(), DWORD(c.bytes.size())), c.length) << c.name;
    // A null pointer gives 0 even when a non-zero length is passed.
    EXPECT_EQ(CommandFrameLength(nullptr, 10), 0u);
}

} // namespace
