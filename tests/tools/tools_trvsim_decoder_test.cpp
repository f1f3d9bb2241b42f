// The job decoder on hand-built job files: whole cards of both families decode without a
// violation, and each kind of broken file is reported at its byte offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "decode_output.h"
#include "head_unpack.h"
#include "job_decoder.h"
#include "trvsim_job_bytes.h"

using namespace trvsim_test;
using trvsim::DecodeJob;
using trvsim::DecodeResult;

namespace {

// Hands the buffer's data pointer and size to a trvsim::ByteView, the form DecodeJob takes; every
// decode below goes through it.
trvsim::ByteView View(const Bytes& b) { return trvsim::ByteView(b.data(), b.size()); }

// Joins every violation as "offset: message" on its own line, so a failed assertion prints all
// that the decoder reported and where, not only the first.
std::string Messages(const DecodeResult& r) {
    std::string out;
    for (const auto& v : r.violations) out += std::to_string(v.offset) + ": " + v.message + "\n";
    return out;
}

// Looks a header word up by its three-letter name; callers dereference the result at once, so each
// name they ask for must be among the side's decoded words.
const trvsim::JobWord* Word(const trvsim::DecodedSide& side, const std::string& name) {
    return trvsim::FindWord(side.words, name);
}

// Head lines per plane, the same count that WID1016 announces in the header words; the decoder
// checks a plane's lines against WID.
constexpr int kLines = 1016;

}  // namespace

// The front's four planes are B, G, R and K; G and R get -1 and no dots, so they carry no ink.
TEST(TrvsimDecoder, TwoSidedMainRangeCardDecodesBothSidesWithTheirPlanes) {
    // Family 3: front YMCK with one yellow dot and one resin dot, back resin only.
    const std::string front =
        "NOC1,VER2.0.22.0,LANENG,TDT5F3A1B2C,KGE2,DPXON,BACK,PAG1,IMFBGRK,XCO0,YCO0,WID1016,HGT642,"
        "OVRON,NNNOFF,USFOFF,PCT0,0,1015,641,ICC0,";
    // The back names PAG2 and only a K plane; the front's DPXON announces it, so the decoder must
    // pair the two frames into one card.
    const std::string back = "NOC1,KGE2,DPXON,PAG2,IMFK,XCO0,YCO0,WID1016,HGT642,OVROFF,ICC0,";
    Bytes job = SideFrame(front, {{'B', PackPlane(3, 6, kLines, 10, {{0, 63}})},
                                  {'G', PackPlane(3, 6, kLines, -1, {})},
                                  {'R', PackPlane(3, 6, kLines, -1, {})},
                                  {'K', PackPlane(3, 1, kLines, 0, {{641, 1}})}});
    // One K dot on the last line, 1015, at card dot 0; the back's picture puts it at column 1015,
    // row 641.
    Bytes backFrame = SideFrame(back, {{'K', PackPlane(3, 1, kLines, 1015, {{0, 1}})}});
    // The back frame follows the front directly in the same byte stream, with nothing between
    // them.
    job.insert(job.end(), backFrame.begin(), backFrame.end());

    DecodeResult r = DecodeJob(View(job));
    ASSERT_TRUE(r.violations.empty()) << Messages(r);
    EXPECT_EQ(r.family, 3);
    ASSERT_EQ(r.cards.size(), 1u);
    ASSERT_EQ(r.cards[0].sides.size(), 2u);
    const auto& f = r.cards[0].sides[0];
    const auto& b = r.cards[0].sides[1];
    EXPECT_EQ(f.name, "front");
    EXPECT_EQ(b.name, "back");
    EXPECT_EQ(Word(f, "NOC")->value, "1");
    EXPECT_EQ(Word(f, "VER")->value, "2.0.22.0");
    // PCT's value keeps its own commas, so the word runs on through the three fields that follow
    // it.
    EXPECT_EQ(Word(f, "PCT")->value, "0,0,1015,641");
    EXPECT_EQ(Word(b, "PAG")->value, "2");
    ASSERT_EQ(f.planes.size(), 4u);
    // The six-level B plane takes 576 bytes a line, six times the 96 of the one-bit K plane: 1016
    // × 576 = 585216 bytes.
    EXPECT_EQ(f.planes[0].bytes.size(), size_t(kLines) * 576);
    EXPECT_EQ(f.planes[3].bytes.size(), size_t(kLines) * 96);
    for (const auto& p : f.planes) EXPECT_EQ(p.lines, size_t(kLines));
    // Every dot lies on the card, so no head bit falls outside it.
    EXPECT_EQ(f.strayBits, 0u);

    // Landscape view: head line l is column l, card dot d is row 641 - d.
    auto fp = trvsim::BuildSidePictures(3, f, 50);
    const uint8_t* yellow = fp.composite.At(10, 641);
    EXPECT_EQ(yellow[0], 255);
    EXPECT_EQ(yellow[1], 255);
    EXPECT_EQ(yellow[2], 0);
    // Panels show ink as 0 and bare card as 255, as the K panel's next column shows.
    EXPECT_EQ(*fp.panels['B'].At(10, 641), 0);
    EXPECT_EQ(*fp.panels['K'].At(0, 0), 0);
    EXPECT_EQ(fp.composite.At(0, 0)[0], 0);
    EXPECT_EQ(*fp.panels['K'].At(1, 0), 255);
    EXPECT_EQ(*fp.overcoat.At(500, 300), 200);  // overcoat laid over the whole card
    auto bp = trvsim::BuildSidePictures(3, b, 50);
    EXPECT_EQ(*bp.panels['K'].At(1015, 641), 0);
}

TEST(TrvsimDecoder, ResinOnlyFamily1CardPlacesTheFirstDotOnHeadPosition16) {
    const std::string words =
        "NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID1016,HGT642,OVROFF,ICC0,";
    Bytes plane = PackPlane(1, 1, kLines, 0, {{0, 1}});
    // The same position that the head-geometry test below gives as family 1's first dot, which
    // HeadPositionBit also maps to byte 2, mask 0x80.
    ASSERT_EQ(plane[2], 0x80);  // head position 16: word 0 bit 16, bit 0x80 of byte 2 once reversed
    Bytes job = SideFrame(words, {{'K', plane}});
    DecodeResult r = DecodeJob(View(job));
    ASSERT_TRUE(r.violations.empty()) << Messages(r);
    EXPECT_EQ(r.family, 1);
    ASSERT_EQ(r.cards.size(), 1u);
    EXPECT_EQ(r.cards[0].kind, "print");
    const auto& side = r.cards[0].sides[0];
    ASSERT_EQ(side.planes.size(), 1u);
    EXPECT_EQ(side.planes[0].lines, size_t(kLines));
    // A family-1 card is shown turned half round: line 0 is the right edge, dot 0 the top row.
    auto pics = trvsim::BuildSidePictures(1, side, 50);
    EXPECT_EQ(*pics.panels['K'].At(kLines - 1, 0), 0);
    EXPECT_EQ(*pics.panels['K'].At(kLines - 1, 1), 255);
    // OVROFF asks for no overcoat, so the overcoat picture stays empty; the front above, with
    // OVRON, gets one.
    EXPECT_TRUE(pics.overcoat.pixels.empty());
}

TEST(TrvsimDecoder, EncodeOnlyCardCarriesTracksAndNoPlanes) {
    // 64 preamble bytes of 0x05, then the start byte 0x01 at offset 64; the broken cases below
    // count from this same layout.
    Bytes job(64, 0x05);
    job.push_back(0x01);
    // The track texts keep their start and end sentinels, and the decoded tracks below carry them
    // unchanged.
    Put(job, ",NOC0,BBB1,VER2.0.22.0,LANENG,TDT1,MAG1,%JOHN SMITH?,MAG2,MPC7,;1234?,KEE");
    // 0x1C and 0x03 close the frame; with no plane sizes in between, the side has no planes.
    job.push_back(0x1C);
    job.push_back(0x03);
    DecodeResult r = DecodeJob(View(job));
    ASSERT_TRUE(r.violations.empty()) << Messages(r);
    ASSERT_EQ(r.cards.size(), 1u);
    EXPECT_EQ(r.cards[0].kind, "encode-only");
    const auto& side = r.cards[0].sides[0];
    EXPECT_TRUE(side.noPlanes);
    EXPECT_EQ(side.tracks.at(1).text, "%JOHN SMITH?");
    EXPECT_EQ(side.tracks.at(2).text, ";1234?");
    EXPECT_EQ(Word(side, "BBB")->value, "1");
}

TEST(TrvsimDecoder, PrintSideWithoutInkOnACardWithATrackEndsAfterItsHeader) {
    // A side without ink on a card with a captured track sends neither a size list nor a plane:
    // its whole header, 0x1C and 0x03. The back of a two-sided card counts the front's tracks.
    const std::string frontWords =
        "NOC1,VER2.0.22.0,LANENG,TDT1,MAG2,;123?,KGE2,DPXON,PAG1,IMFK,XCO0,YCO0,WID1016,HGT642,OVROFF,ICC0,";
    // The back's words hold no PAG and no IMF, and it gets no planes.
    const std::string backWords = "NOC1,KGE2,DPXON,XCO0,YCO0,WID1016,HGT642,OVROFF,ICC0,";
    Bytes oneSided = SideFrame(
        "NOC1,VER2.0.22.0,LANENG,TDT1,MAG2,;123?,KGE2,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID1016,HGT642,OVROFF,ICC0,", {});
    Bytes twoSided = SideFrame(frontWords, {{'K', PackPlane(3, 1, kLines, 0, {{1, 1}})}});
    Bytes back = SideFrame(backWords, {});
    twoSided.insert(twoSided.end(), back.begin(), back.end());
    // In both jobs the last side is a side without ink: the only side of the one-sided card and
    // the back of the two-sided one.
    for (const Bytes& job : {oneSided, twoSided}) {
        DecodeResult r = DecodeJob(View(job));
        ASSERT_TRUE(r.violations.empty()) << Messages(r);
        ASSERT_EQ(r.cards.size(), 1u);
        EXPECT_EQ(r.cards[0].kind, "print");
        EXPECT_EQ(r.cards[0].sides[0].tracks.at(2).text, ";123?");
        EXPECT_TRUE(r.cards[0].sides.back().noPlanes);
    }
}

TEST(TrvsimDecoder, SecondFamilyCardWithMagneticRecord) {
    const uint32_t flags = 0x80 | 0x8 | 0x10000;
    // The header, the job record, the magnetic record, the resin plane and a trailing block: 64 +
    // 572 + 380 + 687904 + 69856 = 758776 bytes.
    const uint32_t length = 64 + 572 + 380 + 687904 + 69856;
    Bytes job = SarnetHeader(length, 3, flags, 1700000000);
    Bytes rec = SarnetJobRecord(1, false, 50, -5, 50);
    job.insert(job.end(), rec.begin(), rec.end());
    Bytes mag(380, 0);
    // The magnetic record holds verify at 12, track 1's bit count, density and data at 20, 24 and
    // 28, and track 2's at 140, 144 and 148; each track's data area is 112 bytes.
    SetLe32(mag, 12, 3);  // verify
    Bytes data;
    uint32_t bits1 = IsoBits("%AB?", 7, data);
    SetLe32(mag, 20, bits1);
    SetLe32(mag, 24, 210);
    std::copy(data.begin(), data.end(), mag.begin() + 28);
    uint32_t bits2 = IsoBits(";1234?", 5, data);
    SetLe32(mag, 140, bits2);
    SetLe32(mag, 144, 75);
    std::copy(data.begin(), data.end(), mag.begin() + 148);
    job.insert(job.end(), mag.begin(), mag.end());
    Bytes resin(687904, 0);
    resin[5 * 1036 + 7] = 255;
    job.insert(job.end(), resin.begin(), resin.end());
    // The trailing block stays zero, which still counts as a whole packet.
    job.resize(job.size() + 69856, 0);
    ASSERT_EQ(job.size(), length);

    DecodeResult r = DecodeJob(View(job));
    ASSERT_TRUE(r.violations.empty()) << Messages(r);
    EXPECT_EQ(r.family, 4);
    ASSERT_EQ(r.cards.size(), 1u);
    const auto& card = r.cards[0];
    EXPECT_EQ(card.kind, "print");
    EXPECT_EQ(card.copies, 1u);
    EXPECT_EQ(card.version, "2.0.22.0");
    EXPECT_EQ(card.verify, 3u);
    const auto& side = card.sides[0];
    EXPECT_EQ(side.resinPower, -5);
    ASSERT_EQ(side.tracks.size(), 2u);
    EXPECT_EQ(bits1, 35u);  // four codes and the check, seven bits each
    EXPECT_EQ(bits2, 35u);  // six codes and the check, five bits each
    EXPECT_EQ(side.tracks.at(1).text, "%AB?");
    EXPECT_EQ(side.tracks.at(1).encoding, "iso7");
    EXPECT_EQ(side.tracks.at(2).text, ";1234?");
    EXPECT_EQ(side.tracks.at(2).encoding, "iso5");
    EXPECT_EQ(side.tracks.at(2).density, 75u);
    EXPECT_TRUE(side.tracks.at(2).checkOk);
    ASSERT_EQ(side.planes.size(), 1u);
    EXPECT_EQ(side.planes[0].tag, 'K');
    auto pics = trvsim::BuildSidePictures(4, side, 50);
    // Line 5 is the sixth row from the card's bottom.
    EXPECT_EQ(pics.composite.At(7, 663 - 5)[0], 0);
    // Only position 7 is inked: its neighbour at column 8 stays 255.
    EXPECT_EQ(pics.composite.At(8, 663 - 5)[0], 255);
    EXPECT_EQ(pics.preview.width, 236);
}

TEST(TrvsimDecoder, MagneticOnlyPacketAndToolPacketsAreListed) {
    // Flags 0x10000 alone make a 1016-byte packet: header, job record and magnetic record, 64 +
    // 572 + 380.
    Bytes job = SarnetHeader(1016, 3, 0x10000, 1700000000);
    Bytes rec(572, 0);
    SetLe32(rec, 164, 64);
    SetLe32(rec, 368, 64);
    job.insert(job.end(), rec.begin(), rec.end());
    job.resize(1016, 0);
    // A bare 64-byte header follows the first packet; it is listed as a raw packet, not decoded as
    // a card.
    Bytes clean = SarnetHeader(64, 2, 0);
    job.insert(job.end(), clean.begin(), clean.end());
    DecodeResult r = DecodeJob(View(job));
    ASSERT_TRUE(r.violations.empty()) << Messages(r);
    ASSERT_EQ(r.cards.size(), 1u);
    EXPECT_EQ(r.cards[0].kind, "magnetic-only");
    ASSERT_EQ(r.raw.size(), 1u);
    EXPECT_EQ(r.raw[0].text, "JOB_CLEAN");
    // The raw entry's offset is where the second packet starts, just past the first packet's 1016
    // bytes.
    EXPECT_EQ(r.raw[0].offset, 1016u);
}

TEST(TrvsimDecoder, TypedCommandsAndRequestsAreListedNotDecodedAsCards) {
    Bytes job(64, 0x05);
    job.push_back(0x01);
    // A frame whose words begin with REQ is listed as a request with its text as sent, and no card
    // comes of it.
    Put(job, "REQ,CLN,");
    job.push_back(0x1C);
    job.push_back(0x03);
    DecodeResult r = DecodeJob(View(job));
    ASSERT_TRUE(r.violations.empty()) << Messages(r);
    EXPECT_TRUE(r.cards.empty());
    ASSERT_EQ(r.raw.size(), 1u);
    EXPECT_EQ(r.raw[0].kind, "request");
    EXPECT_EQ(r.raw[0].text, "REQ,CLN,");
}

namespace {

// One way to break a job: the bytes, the offset where a violation must be reported, and a piece of
// its message.
struct BrokenCase {
    const char* name;
    Bytes bytes;
    uint64_t offset;
    const char* message;
};

// The small family-1 card breaks in many ways; its plane's bytes begin here.
size_t SmallCardPlaneStart() { return SmallFamily1Card().size() - 1 - 3 - 4 * 84; }

// Overwrites the first match in place; the replacements used are as long as what they replace, so
// the buffer keeps its size and every other offset stays put.
void Replace(Bytes& b, const std::string& from, const std::string& to) {
    auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
    ASSERT_NE(it, b.end());
    std::copy(to.begin(), to.end(), it);
}

// The offset of the first match, or the buffer's size when there is none.
size_t Find(const Bytes& b, const std::string& s) {
    return size_t(std::search(b.begin(), b.end(), s.begin(), s.end()) - b.begin());
}

std::vector<BrokenCase> BrokenCases() {
    std::vector<BrokenCase> cases;
    Bytes card = SmallFamily1Card();
    size_t planeStart = SmallCardPlaneStart();

    // Keeps 100 bytes of the 336-byte plane; the cut is reported where the plane began.
    Bytes cut(card.begin(), card.begin() + long(planeStart + 100));
    cases.push_back({"truncated plane", cut, planeStart, "truncated"});

    Bytes wrongSize = card;
    // Both size cases are reported at the size word, not at the plane it describes.
    Replace(wrongSize, "SZK336", "SZK340");
    cases.push_back({"size list larger than the plane", wrongSize, Find(card, "SZK336"), "announces 340"});

    Bytes smallerSize = card;
    Replace(smallerSize, "SZK336", "SZK300");
    cases.push_back({"size list smaller than the plane", smallerSize, Find(card, "SZK336"), "the plane holds 336"});

    // Without the last byte the closing byte is missing, and that is reported at the new end.
    Bytes noClose(card.begin(), card.end() - 1);
    cases.push_back({"missing closing byte", noClose, noClose.size(), "closing byte"});

    Bytes wrongTag = card;
    wrongTag[card.size() - 3] = 'G';
    cases.push_back({"wrong plane tag", wrongTag, card.size() - 3, "\"K:\" was expected"});

    // Dropping the first preamble byte leaves 63 bytes of 0x05, reported from offset 0.
    Bytes shortPreamble(card.begin() + 1, card.end());
    cases.push_back({"short preamble", shortPreamble, 0, "63 bytes 0x05"});

    Bytes noLeadingComma = card;
    // Offset 65 is the comma right after the start byte at 64.
    noLeadingComma.erase(noLeadingComma.begin() + 65);
    cases.push_back({"no comma after the start byte", noLeadingComma, 65, "does not begin"});

    Bytes garbage = {'G', 'A', 'R', 'B', 'A', 'G', 'E'};
    cases.push_back({"garbage", garbage, 0, "7 unrecognised bytes"});

    Bytes trailing = card;
    // Junk after a whole card is reported where the card ended.
    Put(trailing, "junk");
    cases.push_back({"garbage after a card", trailing, card.size(), "unrecognised"});

    // WID5 against a 4-line plane: a family-1 one-bit line is 84 bytes, so the plane is 336 bytes,
    // and after it come 4 closing bytes.
    Bytes lines = SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID5,HGT642,OVROFF,ICC0,",
                            {{'K', PackPlane(1, 1, 4, 0, {})}});
    cases.push_back({"plane lines differ from WID", lines, lines.size() - 4 - 336, "WID announces 5"});

    // 100 bytes is one 84-byte line and 16 bytes over.
    Bytes partLine = SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC0,",
                               {{'K', Bytes(100, 0)}});
    cases.push_back({"plane of part lines", partLine, partLine.size() - 4 - 100, "not a whole number"});

    // DPXON promises a back, and the file ends where it should begin.
    Bytes front = SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXON,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC0,",
                            {{'K', PackPlane(1, 1, 4, 0, {})}});
    cases.push_back({"two-sided card without its back", front, front.size(), "without its back"});

    // An empty plane list is allowed only when the card carries a track, as the no-ink test above
    // shows; here it has none, so this is reported at the 0x1C byte, two bytes before the end.
    Bytes noSizesNoTrack =
        SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC0,", {});
    cases.push_back({"side without planes on a card without a track", noSizesNoTrack, noSizesNoTrack.size() - 2,
                     "without a magnetic track"});

    // The header announces 1000 bytes, but flag 0x10000 needs 1016; the case expects the report at
    // header offset 8.
    Bytes magOnly = SarnetHeader(1000, 3, 0x10000);
    magOnly.resize(1016, 0);
    SetLe32(magOnly, 64 + 164, 64);
    SetLe32(magOnly, 64 + 368, 64);
    cases.push_back({"packet length against its flags", magOnly, 8, "flags announce 1016"});

    // The second family's magnetic record: a track whose text encoded nothing (its density set,
    // no bits), and one of more characters than its stripe holds.
    Bytes magRecord = SarnetHeader(1016, 3, 0x10000);
    magRecord.resize(1016, 0);
    SetLe32(magRecord, 64 + 164, 64);
    SetLe32(magRecord, 64 + 368, 64);
    // Track 2 gets a density of 75 but a bit count of zero, so the report points at its bit count
    // field.
    SetLe32(magRecord, 64 + 572 + 144, 75);
    cases.push_back({"a track of no bits", magRecord, 64 + 572 + 140, "track 2 carries no data"});
    Bytes longTrack = magRecord;
    Bytes data;
    // 81 characters with the check make 82 codes of 7 bits, 574 bits, about 72 bytes: they fit the
    // 112-byte data area, so the stripe's character limit is what fails.
    const uint32_t bits = IsoBits("%" + std::string(79, 'A') + "?", 7, data);
    SetLe32(longTrack, 64 + 572 + 20, bits);
    SetLe32(longTrack, 64 + 572 + 24, 210);
    std::copy(data.begin(), data.end(), longTrack.begin() + 64 + 572 + 28);
    cases.push_back({"a track over its stripe's limit", longTrack, 64 + 572 + 20, "track 1 holds 81 characters"});

    Bytes version = SarnetHeader(64, 2, 0);
    // Header byte 20 is set to a value the decoder rejects as a version.
    version[20] = 2;
    cases.push_back({"packet version", version, 20, "version"});

    // Flags 0x88 and the length announce a full print packet, but only 1000 plane bytes follow the
    // record, so the error lands at the packet's actual end.
    Bytes printCut = SarnetHeader(64 + 572 + 687904 + 69856, 3, 0x88);
    Bytes rec = SarnetJobRecord(1, false);
    printCut.insert(printCut.end(), rec.begin(), rec.end());
    printCut.resize(printCut.size() + 1000, 0);
    cases.push_back({"print packet cut inside a plane", printCut, printCut.size(), "packet ends inside the front plane K"});
    return cases;
}

}  // namespace

TEST(TrvsimDecoder, EveryBrokenFileIsReportedAtItsOffset) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        DecodeResult r = DecodeJob(View(c.bytes));
        // Some violation must match both the exact offset and the piece of message; other
        // violations may appear as well.
        bool found = std::any_of(r.violations.begin(), r.violations.end(), [&](const trvsim::Violation& v) {
            return v.offset == c.offset && v.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << "expected at " << c.offset << " \"" << c.message << "\", got:\n" << Messages(r);
        // No report may point past the end of the bytes it was given.
        for (const auto& v : r.violations) EXPECT_LE(v.offset, c.bytes.size());
    }
}

TEST(TrvsimDecoder, EveryCutOfAJobIsReportedWithoutACrash) {
    // A valid small family-1 card and a magnetic-only packet; the bare 64-byte header is filled
    // out to 1016 bytes below as in the magnetic-only test.
    for (const Bytes& whole : {SmallFamily1Card(), SarnetHeader(1016, 3, 0x10000)}) {
        Bytes full = whole;
        if (full.size() == 64) {
            full.resize(1016, 0);
            SetLe32(full, 64 + 164, 64);
            SetLe32(full, 64 + 368, 64);
        }
        ASSERT_TRUE(DecodeJob(View(full)).violations.empty());
        // Every prefix, from empty to one byte short, must give at least one violation, none of
        // them past the cut.
        for (size_t n = 0; n < full.size(); ++n) {
            Bytes part(full.begin(), full.begin() + long(n));
            DecodeResult r = DecodeJob(View(part));
            EXPECT_FALSE(r.violations.empty()) << "cut at " << n;
            for (const auto& v : r.violations) EXPECT_LE(v.offset, n);
        }
    }
}

TEST(TrvsimHeadUnpack, HeadStartFollowsTheReportedHeadPosition) {
    struct Row {
        int family, dots, head, firstPosition;
    } rows[] = {
        {3, 642, 50, 15}, {1, 642, 50, 16}, {3, 642, 80, 0}, {3, 642, 20, 30}, {1, 596, 50, 39}, {3, 596, 5, 76},
    };
    // Each row gives a family, the card's dots and a head value with the expected first position;
    // for family 3 at 642 dots, head 50 gives 15, 80 gives 0 and 20 gives 30.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.family) + "/" + std::to_string(row.dots) + "/" + std::to_string(row.head));
        EXPECT_EQ(trvsim::MakeHeadGeometry(row.family, row.dots, row.head).firstPosition, row.firstPosition);
    }
    size_t byte;
    uint8_t mask;
    trvsim::HeadPositionBit(3, 15, &byte, &mask);  // word 6, bit 30
    EXPECT_EQ(byte, 27u);
    EXPECT_EQ(mask, 0x02);
    trvsim::HeadPositionBit(1, 16, &byte, &mask);  // word 0, bit 16
    EXPECT_EQ(byte, 2u);
    EXPECT_EQ(mask, 0x80);
}

TEST(TrvsimHeadUnpack, InkOutsideTheCardIsCountedAsStray) {
    trvsim::HeadGeometry g = trvsim::MakeHeadGeometry(3, 642, 50);
    Bytes line(96, 0);
    // For family 3 with head 50 the card begins at position 15, which HeadPositionBit puts in byte
    // 27, mask 0x02.
    line[27] = 0x02;         // card dot 0
    line[24 + 0] |= 0x80;    // head position 0, before the card (word 6, bit 0)
    std::vector<uint8_t> dots(642);
    // The bit before the card is counted as the one stray bit and is left out of the card's dots.
    EXPECT_EQ(trvsim::UnpackHeadLine(g, line.data(), 1, dots.data()), 1u);
    EXPECT_EQ(dots[0], 1);
    EXPECT_EQ(std::count(dots.begin(), dots.end(), 1), 1);
}

namespace {
// JIS II codes: seven bits of the character with even parity over eight bits in bit 7, a start and
// end code 0xFF, the check the XOR of all codes but the start code; each code bit-reversed.
uint32_t JisBits(const std::string& text, Bytes& data) {
    // Sets bit 7 when the seven low bits hold an odd number of ones, so every code has an even
    // count over eight bits.
    auto code = [](uint8_t c) {
        c &= 0x7F;
        int ones = 0;
        for (int b = 0; b < 7; ++b) ones += (c >> b) & 1;
        return uint8_t(c | (ones % 2 ? 0x80 : 0));
    };
    std::vector<uint8_t> codes = {0xFF};
    for (char c : text) codes.push_back(code(uint8_t(c)));
    codes.push_back(0xFF);
    uint8_t check = 0;
    // The XOR starts at index 1, skipping the start code but taking in the end code.
    for (size_t i = 1; i < codes.size(); ++i) check ^= codes[i];
    codes.push_back(check);
    data.assign(112, 0);
    uint32_t bits = 0;
    for (uint8_t c : codes) {
        // Bit i moves to bit 7 - i before the eight bits are packed.
        uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            if (c & (1 << i)) r |= uint8_t(0x80 >> i);
        PackBits(data, bits, r, 8);
    }
    return bits;
}
}  // namespace

TEST(TrvsimMagTracks, BitStreamsDecodeByTheirCharacterCodes) {
    Bytes data;
    struct Row {
        int track;
        uint32_t bits;
        bool jis;
        std::string text, encoding;
    };
    std::vector<std::pair<Row, Bytes>> rows;
    uint32_t b = IsoBits(";1234?", 5, data);
    rows.push_back({{2, b, false, ";1234?", "iso5"}, data});
    // IsoBits appends the "?" that "1234" lacks, and the decoded text shows it.
    b = IsoBits("1234", 5, data);
    EXPECT_EQ(b, 30u);  // four digits, the appended "?" and the check
    rows.push_back({{3, b, false, "1234?", "iso5"}, data});
    b = IsoBits("%AB?", 7, data);
    rows.push_back({{1, b, false, "%AB?", "iso7"}, data});
    b = JisBits("ABC", data);
    // Start, three characters, end and check: six codes of 8 bits, 48 bits.
    EXPECT_EQ(b, 48u);
    // The decoded text shows the start and end codes 0xFF as 0x7F, their seven character bits.
    rows.push_back({{1, b, true, "\x7F" "ABC\x7F", "jis2"}, data});
    for (auto& [row, bytes] : rows) {
        SCOPED_TRACE(row.text);
        trvsim::DecodedTrack t = trvsim::DecodeTrackBits(row.track, bytes.data(), row.bits, row.jis);
        EXPECT_EQ(t.text, row.text);
        EXPECT_EQ(t.encoding, row.encoding);
        EXPECT_TRUE(t.checkOk);
    }
    Bytes raw(112, 0);
    raw[0] = 0x50;  // binary text "0101": four bits that fit no character code
    trvsim::DecodedTrack t = trvsim::DecodeTrackBits(2, raw.data(), 4, false);
    // When the bits form no character code, the decoder falls back to listing them as 0s and 1s.
    EXPECT_EQ(t.encoding, "bits");
    EXPECT_EQ(t.text, "0101");
}
