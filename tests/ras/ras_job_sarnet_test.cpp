// The second family's binary job byte by byte: packet header, job record with its side blocks,
// magnetic record, planes and previews, for print, magnetic-only and refused cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "job_decoder.h"
#include "job_fixture.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

// One byte per dot of a 1036 by 664 side, the geometry Prepare sets, so each plane in the packet
// takes exactly this many bytes.
constexpr size_t kPlane = 1036 * 664;     // 687,904
// A 236 by 148 preview at two bytes a dot, each dot a 5-6-5 red, green and blue word.
constexpr size_t kPreview = 236 * 148 * 2; // 69,856

// Writes v low byte first over four bytes that must already exist: it assigns by index and never
// grows the string. For example, 0x00060001 written at 20 becomes bytes 01 00 06 00.
void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
}
// Reads from the highest byte down so each shift moves the bytes already read upward. The uint8_t
// cast keeps a byte of 0x80 or more from sign-extending into the result.
uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}
// The two-byte form, used to read preview dots.
uint16_t Le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// The 64-byte header as the documents lay it out.
std::string Header(uint32_t length, uint32_t flags) {
    // Starts zero-filled, so every field not set below stays zero in the expected header.
    std::string h(64, '\0');
    h.replace(0, 8, "5ARN3T00");
    // The length word counts the whole packet, header included: the tests pass 636 (this header
    // plus the 572-byte record) plus everything after it.
    PutLe32(h, 8, length);
    PutLe32(h, 12, 3);
    // The flags word at 16 is the one each test builds from bits. In these cases each written
    // plane adds its bit (yellow 0x1, magenta 0x2, cyan 0x4, resin 0x8), and a second side's bits
    // sit eight places higher.
    PutLe32(h, 16, flags);
    PutLe32(h, 20, 0x00060001);
    PutLe32(h, 24, JOB_TIME_SECONDS);
    return h;
}

// One of the record's two side blocks. With powers false, the power fields stay zero, as in the
// magnetic-only record.
struct Block {
    uint32_t slot = 0, rotation = 0;
    int32_t colour = 0, resin = 0, overcoat = 0;
    bool powers = true;
};
// Builds the expected 572-byte job record: copies at 0, nine version bytes at 4 with their
// trailing NUL, the language at 20 and the back-alone word at 24. Two blocks follow at 164 and
// 368. Each block holds 64 at its start, the slot at +24, the rotation at +76, the colour power
// three times from +80, the resin power at +92 and the overcoat power at +96.
std::string JobRecord(uint32_t copies, bool backAlone, Block first, Block second) {
    std::string r(572, '\0');
    PutLe32(r, 0, copies);
    r.replace(4, 9, std::string("2.0.22.0\0", 9));
    r.replace(20, 4, std::string("ENG\0", 4));
    PutLe32(r, 24, backAlone ? 1 : 0);
    size_t at = 164;
    for (const Block& b : {first, second}) {
        PutLe32(r, at, 64);
        PutLe32(r, at + 24, b.slot);
        PutLe32(r, at + 76, b.rotation);
        if (b.powers) {
            for (int i = 0; i < 3; ++i) PutLe32(r, at + 80 + 4 * size_t(i), uint32_t(b.colour));
            // Negative powers go in as their unsigned 32-bit pattern, so the -3 set by Prepare is
            // stored as 0xFFFFFFFD.
            PutLe32(r, at + 92, uint32_t(b.resin));
            PutLe32(r, at + 96, uint32_t(b.overcoat));
        }
        // After the first pass this moves the write position to the second block's offset.
        at = 368;
    }
    return r;
}

class SarnetJob : public JobTest {
protected:
    // Every expected block carries these powers (55, -3, 40). Iso7810 starts off, so its flag
    // shows up only in the case that turns it on.
    void Prepare(TestPdev& pdev) {
        PlainCard(pdev);
        pdev.SetCardGeometry(1036, 664);
        PrivateSettings& ps = pdev.settings();
        ps.ColourPower = 55;
        ps.ResinPower = -3;
        ps.OvercoatPower = 40;
        ps.Iso7810 = 0;
        OpenJob(pdev, 53);
    }
    // The card as the page frame writes it: header, then unless it only encodes, each side's data.
    std::string WriteCard(TestPdev& pdev, BOOL front) {
        // The header is always written. Side data is left out for encode-only cards. When a back
        // follows, both sides are written, front first, whatever `front` says. The buffer is
        // flushed before the bytes are collected.
        WriteSarnetJobHeader(pdev.get(), front);
        if (!pdev.settings().EncodeOnly) {
            if (pdev->BackFollows) {
                WriteSidePlanes(pdev.get(), TRUE);
                WriteSidePlanes(pdev.get(), FALSE);
            } else {
                WriteSidePlanes(pdev.get(), front);
            }
        }
        FlushJobBuffer(pdev.get());
        return JobBytes();
    }
};

TEST_F(SarnetJob, OneSidedFrontWithWatermarkAndAllPlanes) {
    TestPdev pdev(53);
    Prepare(pdev);
    pdev.settings().FrontLumaseal = 1;
    pdev.settings().FrontLumasealType = 3;
    pdev.settings().FrontLumasealRotation = 1;
    pdev.AllocPlanes(TRUE, COLOUR_FORMAT_YMCK);
    pdev.FillPlane(TRUE, PLANE_YELLOW, 0x10);
    pdev.FillPlane(TRUE, PLANE_MAGENTA, 0x20);
    pdev.FillPlane(TRUE, PLANE_CYAN, 0x30);
    pdev.FillPlane(TRUE, PLANE_RESIN, 0x00);
    const std::string bytes = WriteCard(pdev, TRUE);
    // One side with four planes: the 636 bytes of header and record, four planes and one preview.
    const uint32_t length = 636 + kPreview + 4 * kPlane;
    ASSERT_EQ(bytes.size(), length);
    EXPECT_EQ(bytes.substr(0, 64), Header(length, 0x80 | 0x10 | 0x1 | 0x2 | 0x4 | 0x8));
    // Lumaseal type 3 becomes the first block's slot, and rotation setting 1 becomes 180. The
    // second block has no watermark, so its slot stays 0.
    EXPECT_EQ(bytes.substr(64, 572), JobRecord(1, false, {3, 180, 55, -3, 40}, {0, 0, 55, -3, 40}));
    // The planes follow the record in yellow, magenta, cyan and resin order, and the preview
    // follows them.
    size_t at = 636;
    for (char value : {0x10, 0x20, 0x30, 0x00}) {
        EXPECT_EQ(bytes.substr(at, kPlane), std::string(kPlane, value));
        at += kPlane;
    }
    // Every preview dot: red 255 - cyan, green 255 - magenta, blue 255 - yellow, as 5-6-5 bits.
    const uint16_t dot = uint16_t((207 >> 3) << 11 | (223 >> 2) << 5 | (239 >> 3));
    for (size_t i = 0; i < kPreview / 2; ++i) ASSERT_EQ(Le16(bytes, at + 2 * i), dot) << i;
}

TEST_F(SarnetJob, TwoSidedCardWithAnEmptyBack) {
    TestPdev pdev(53);
    Prepare(pdev);
    pdev.settings().Duplex = SIDES_BOTH;
    pdev.settings().BackLumaseal = 1;
    pdev.settings().BackLumasealType = 2;
    pdev->BackFollows = 1;
    pdev.AllocPlanes(TRUE, COLOUR_FORMAT_YMC);
    pdev.FillPlane(TRUE, PLANE_YELLOW, 0x7F);
    pdev.AllocPlanes(FALSE, COLOUR_FORMAT_YMCK);
    pdev.FillPlane(FALSE, PLANE_RESIN, 0x00, FALSE);
    const std::string bytes = WriteCard(pdev, TRUE);
    // Each side sends one plane with ink and its own preview. The front sends yellow; the back
    // sends only its resin plane, which has no ink.
    const uint32_t length = 636 + 2 * kPreview + 2 * kPlane;
    ASSERT_EQ(bytes.size(), length);
    // Yellow sets 0x1 on the front. The back's resin and watermark bits are 0x8 and 0x10 moved up
    // eight places.
    EXPECT_EQ(bytes.substr(0, 64), Header(length, 0x80 | 0x8000 | 0x1 | 0x800 | 0x1000));
    // The back's lumaseal type 2 becomes the second block's slot.
    EXPECT_EQ(bytes.substr(64, 572), JobRecord(1, false, {0, 0, 55, -3, 40}, {2, 0, 55, -3, 40}));
    EXPECT_EQ(bytes.substr(636, kPlane), std::string(kPlane, '\x7F'));
    // The order is the front plane, the front preview, then the back plane, so the back's resin
    // sits after one preview.
    EXPECT_EQ(bytes.substr(636 + kPlane + kPreview, kPlane), std::string(kPlane, '\0')) << "the back's empty resin plane";

    // The packet is also checked by the decoder, which must find no rule broken and must read the
    // back's watermark slot from the second block.
    const trvsim::DecodeResult decoded = trvsim::DecodeJob({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(decoded.violations.empty()) << decoded.violations.front().message;
    ASSERT_EQ(decoded.cards.size(), 1u);
    ASSERT_EQ(decoded.cards[0].sides.size(), 2u);
    EXPECT_TRUE(decoded.cards[0].sides[1].watermark);
    EXPECT_EQ(decoded.cards[0].sides[1].watermarkSlot, 2u);
}

TEST_F(SarnetJob, PreviewRowsGoBottomFirstAndABackIsTurned) {
    for (BOOL front : {TRUE, FALSE}) {
        TestPdev pdev(53);
        Prepare(pdev);
        if (!front) pdev.settings().Duplex = SIDES_BACK_ONLY;
        pdev.AllocPlanes(front, COLOUR_FORMAT_K);
        pdev.FillPlane(front, PLANE_RESIN, 0x00);
        PlaneBuffer& resin = pdev->Planes[(front ? FRONT_PLANES : BACK_PLANES) + PLANE_RESIN];
        memset(resin.Data, 0xFF, 332 * 1036); // the top half of the side is resin
        const std::string bytes = WriteCard(pdev, front);
        ASSERT_EQ(bytes.size(), 636 + kPlane + kPreview);
        const size_t preview = 636 + kPlane;
        // Reads the first and last stored dots, which sample opposite edges of the side.
        const uint16_t firstStored = Le16(bytes, preview), lastStored = Le16(bytes, preview + kPreview - 2);
        // The first stored row is the picture's bottom row: white for a front, black for a back.
        EXPECT_EQ(firstStored, front ? 0xFFFF : 0x0000) << (front ? "front" : "back");
        EXPECT_EQ(lastStored, front ? 0x0000 : 0xFFFF) << (front ? "front" : "back");
        if (!front) {
            // Offset 64 + 24 is the record's back-alone word.
            EXPECT_EQ(Le32(bytes, 64 + 24), 1u) << "the back prints alone";
            // A back printed alone sets resin bit 0x8, not the second side's 0x800.
            EXPECT_EQ(Le32(bytes, 16), 0x80u | 0x8u) << "its planes count as the first side's";
        }
    }
}

// The preview as the documents describe it, dot by dot: the whole side as red, green and blue
// (each 255 less its dye and resin, a back turned by half a turn), shrunk bilinearly (source
// position index x size / preview size, its share toward the next dot), 5-6-5 bits, bottom row
// first.
std::vector<uint16_t> PlainPreview(const PlaneBuffer* planes, bool front) {
    // Builds the reference preview the same way the packet's preview should be made, so the test
    // can compare every dot.
    const int w = 1036, h = 664, pw = 236, ph = 148;
    std::vector<BYTE> picture(size_t(w) * h * 3);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // A back is read mirrored in both directions, which turns it half a turn: dot (0,0) of
            // the picture comes from the plane's last dot.
            const size_t at = size_t(front ? r : h - 1 - r) * w + size_t(front ? c : w - 1 - c);
            // Resin darkens all three channels, and the sum of dye and resin is capped at 255.
            const int k = planes[PLANE_RESIN].Data[at];
            BYTE* px = &picture[(size_t(r) * w + size_t(c)) * 3];
            px[0] = BYTE(255 - std::min(planes[PLANE_CYAN].Data[at] + k, 255));
            px[1] = BYTE(255 - std::min(planes[PLANE_MAGENTA].Data[at] + k, 255));
            px[2] = BYTE(255 - std::min(planes[PLANE_YELLOW].Data[at] + k, 255));
        }
    // Finds the source position for a preview index. For example, j = 1 gives 1 × 1036 / 236 ≈
    // 4.39, so near is 4, far is 5 and the share is about 0.39. far stays on the last line or
    // column when near + 1 would run past it.
    auto tap = [](int index, int size, int shrunk, int& near, int& far, double& share) {
        const double at = index * (double(size) / shrunk);
        near = int(std::floor(at));
        far = near + 1 < size ? near + 1 : near;
        share = at - near;
    };
    std::vector<uint16_t> preview(size_t(pw) * ph);
    for (int i = 0; i < ph; ++i)
        for (int j = 0; j < pw; ++j) {
            int y0, y1, x0, x1;
            double fy, fx;
            tap(i, h, ph, y0, y1, fy);
            tap(j, w, pw, x0, x1, fx);
            auto p = [&](int y, int x, int c) { return double(picture[(size_t(y) * w + size_t(x)) * 3 + size_t(c)]); };
            BYTE rgb[3];
            for (int c = 0; c < 3; ++c) {
                // Each of the two source lines is blended across x and cut to a byte before the
                // vertical blend. This cuts twice, as the preview under test does, and rounding
                // once would differ by one in some dots.
                const BYTE bottom = BYTE(int(p(y1, x0, c) * (1 - fx) + p(y1, x1, c) * fx));
                const BYTE top = BYTE(int(p(y0, x0, c) * (1 - fx) + p(y0, x1, c) * fx));
                rgb[c] = BYTE(int(bottom * fy + top * (1 - fy)));
            }
            // Preview row i goes into stored row ph - 1 - i, so the stored preview starts with the
            // picture's bottom row.
            preview[size_t(ph - 1 - i) * pw + size_t(j)] = uint16_t((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | (rgb[2] >> 3));
        }
    return preview;
}

TEST_F(SarnetJob, PreviewIsTheWholeSideShrunk) {
    for (BOOL front : {TRUE, FALSE}) {
        TestPdev pdev(53);
        Prepare(pdev);
        if (!front) pdev.settings().Duplex = SIDES_BACK_ONLY;
        pdev.AllocPlanes(front, COLOUR_FORMAT_YMCK);
        // Every plane a pattern of its own: smooth ramps with a scatter of sharp dots.
        uint32_t state = 7;
        for (int plane = 0; plane < 4; ++plane) {
            pdev.FillPlane(front, plane, 0);
            BYTE* data = pdev->Planes[(front ? FRONT_PLANES : BACK_PLANES) + plane].Data;
            for (size_t at = 0; at < kPlane; ++at) {
                state = state * 1664525u + 1013904223u;
                const size_t line = at / 1036, dot = at % 1036;
                // When the top byte of the state is below 16 (about one dot in sixteen), the dot
                // takes a random byte. Otherwise it lies on a ramp whose slopes differ per plane;
                // a ramp value over 255 wraps when cut to a byte.
                data[at] = (state >> 24) < 16 ? BYTE(state >> 8) : BYTE((line * (plane + 1) + dot * (3 - plane)) / 5);
            }
        }
        // Magenta ends in the middle of a line: the side prints no magenta past it, whatever the
        // plane's block holds there.
        PlaneBuffer* planes = &pdev->Planes[front ? FRONT_PLANES : BACK_PLANES];
        const size_t magentaEnd = 400 * 1036 + 517;
        planes[PLANE_MAGENTA].Length = DWORD(magentaEnd);
        // The reference works on copies, with magenta cleared past its length, so it sees what the
        // side prints rather than what the buffer holds.
        std::vector<BYTE> printed[4];
        PlaneBuffer asPrinted[4] = {};
        for (int plane = 0; plane < 4; ++plane) {
            printed[plane].assign(planes[plane].Data, planes[plane].Data + kPlane);
            asPrinted[plane].Data = printed[plane].data();
        }
        std::fill(printed[PLANE_MAGENTA].begin() + magentaEnd, printed[PLANE_MAGENTA].end(), BYTE(0));
        const std::string bytes = WriteCard(pdev, front);
        ASSERT_EQ(bytes.size(), 636 + 4 * kPlane + kPreview);
        const std::vector<uint16_t> expected = PlainPreview(asPrinted, front);
        // Every wrong dot is counted, but only the first five are reported.
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (Le16(bytes, 636 + 4 * kPlane + 2 * i) != expected[i] && ++wrong <= 5)
                ADD_FAILURE() << (front ? "front" : "back") << " preview dot " << i;
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SarnetJob, BackAloneCarriesTheBacksWatermarkInTheFirstBlock) {
    TestPdev pdev(53);
    Prepare(pdev);
    pdev.settings().Duplex = SIDES_BACK_ONLY;
    pdev.settings().BackLumaseal = 1;
    pdev.settings().BackLumasealType = 5;
    pdev.settings().FrontLumaseal = 0;
    pdev.AllocPlanes(FALSE, COLOUR_FORMAT_YMC);
    pdev.FillPlane(FALSE, PLANE_CYAN, 0x01);
    const std::string bytes = WriteCard(pdev, FALSE);
    // A back printed alone sets the first side's bits: 0x10 for its watermark and 0x4 for cyan.
    EXPECT_EQ(bytes.substr(0, 64), Header(636 + kPreview + kPlane, 0x80 | 0x10 | 0x4));
    // The back's lumaseal type 5 goes into the first block, and the back-alone word is 1.
    EXPECT_EQ(bytes.substr(64, 572), JobRecord(1, true, {5, 0, 55, -3, 40}, {0, 0, 55, -3, 40}));
}

struct MagCase {
    const char* what;
    std::function<void(TestPdev&)> change;
    bool packet;    // a packet is written at all
    uint32_t flags; // argument of a packet
};

TEST_F(SarnetJob, MagneticDataAndCardsWithoutPlanes) {
    // Captures track 2's text and sets the track record's fields that the magnetic record is
    // checked for below.
    auto track2 = [](TestPdev& p) {
        p.Capture(2, "2,;1234?");
        MagTrackRecord& t = p->MagTracks[2];
        t.BitsPerChar = 1;
        t.BitsPerInch = 210;
        t.Coercivity = 1;
    };
    auto inkedFront = [](TestPdev& p) {
        p.AllocPlanes(TRUE, COLOUR_FORMAT_YMC);
        p.FillPlane(TRUE, PLANE_MAGENTA, 0x40);
    };
    const MagCase cases[] = {
        {"encode only with a track", [&](TestPdev& p) { p.settings().EncodeOnly = 1; p.settings().MagVerify = 1; track2(p); inkedFront(p); },
         true, 0x10000},
        {"a track and no ink: magnetic only, no side data follows", [&](TestPdev& p) {
             // The planes are allocated but never filled, so the side has no ink and the card goes
             // out as magnetic only.
             track2(p); p.AllocPlanes(TRUE, COLOUR_FORMAT_YMC); p.settings().MagVerify = 1; },
         true, 0x10000},
        {"a track and ink: print packet with the magnetic record", [&](TestPdev& p) {
             track2(p); inkedFront(p); p.settings().Iso7810 = 1; p.settings().MagVerify = 1; },
         true, 0x80 | 0x10000 | 0x2},
        {"ISO 7810 for a one-sided card without magnetic data", [&](TestPdev& p) { inkedFront(p); p.settings().Iso7810 = 1; },
         true, 0x80 | 0x40000 | 0x2},
        {"encode only without any track: nothing to send", [&](TestPdev& p) { p.settings().EncodeOnly = 1; inkedFront(p); },
         false, 0},
    };
    for (const MagCase& c : cases) {
        TestPdev pdev(53);
        Prepare(pdev);
        c.change(pdev);
        const std::string bytes = WriteCard(pdev, TRUE);
        // A card with nothing to send writes no bytes at all, not even a header.
        if (!c.packet) {
            EXPECT_EQ(bytes, "") << c.what;
            continue;
        }
        ASSERT_GE(bytes.size(), 64u) << c.what;
        EXPECT_EQ(Le32(bytes, 16), c.flags) << c.what;
        EXPECT_EQ(Le32(bytes, 8), bytes.size()) << c.what << ": the length announces what follows";
        const trvsim::DecodeResult decoded = trvsim::DecodeJob({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        EXPECT_TRUE(decoded.violations.empty()) << c.what << ": " << decoded.violations.front().message;
        // A flags word of exactly 0x10000 is the magnetic-only packet: 1016 bytes, which is 636
        // plus a 380-byte magnetic record and no side data.
        if (c.flags == 0x10000) {
            ASSERT_EQ(bytes.size(), 1016u) << c.what;
            // Magnetic-only: copies, version, language and the two block marks.
            EXPECT_EQ(bytes.substr(64, 572), JobRecord(1, false, {.powers = false}, {.powers = false})) << c.what;
        }
        // Whenever this bit is set, the magnetic record starts right after the job record, at 636.
        // Its coercivity is at +0, verification at +12, the bit count at +140 and bits per inch at
        // +144.
        if (c.flags & 0x10000) {
            const size_t mag = 636;
            EXPECT_EQ(Le32(bytes, mag + 0), 1u) << "coercivity of the track";
            EXPECT_EQ(Le32(bytes, mag + 12), 3u) << "verification";
            EXPECT_EQ(Le32(bytes, mag + 140), 35u) << "';1234?' in five bits: six codes and the check";
            EXPECT_EQ(Le32(bytes, mag + 144), 210u);
            ASSERT_EQ(decoded.cards.size(), 1u);
            ASSERT_EQ(decoded.cards[0].sides.size(), 1u);
            ASSERT_EQ(decoded.cards[0].sides[0].tracks.count(2), 1u);
            EXPECT_EQ(decoded.cards[0].sides[0].tracks.at(2).text, ";1234?");
        }
    }
}

TEST_F(SarnetJob, NoLanguageLibraryNoPacketAndNoPlanes) {
    TestPdev pdev(53);
    Prepare(pdev);
    pdev.AllocPlanes(TRUE, COLOUR_FORMAT_YMC);
    pdev.FillPlane(TRUE, PLANE_YELLOW, 0x01);
    // Removing the language library from the test root leaves the writer unable to write a header,
    // and the card then writes nothing.
    std::filesystem::remove(std::filesystem::path(root_) / "c/windows/system32/spool/drivers/x64/3/trvmeng.so");
    EXPECT_EQ(WriteCard(pdev, TRUE), "");
}

} // namespace
