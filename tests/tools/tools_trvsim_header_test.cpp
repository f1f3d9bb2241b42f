// The decoder's reading of the header words of text command jobs: headers that use every word of
// the word table in its order decode without a violation, and each breach of the order, a value
// format or a condition the frame shows is reported at the offset of its word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "trvsim_job_bytes.h"

using namespace trvsim_test;
using trvsim::DecodeJob;
using trvsim::DecodeResult;

namespace {

// Joins every violation as "offset: message" on its own line, so a failed expectation prints all
// that the decoder reported, not just a count.
std::string Messages(const DecodeResult& r) {
    std::string out;
    for (const auto& v : r.violations)
        out += std::to_string(v.offset) + ": " + v.message + "\n";
    return out;
}

// Wraps the job's bytes in a ByteView over the vector's storage, so the job must stay alive for
// the whole DecodeJob call.
DecodeResult Decode(const Bytes& job) {
    return DecodeJob(trvsim::ByteView(job.data(), job.size()));
}

// A family-3 front header with every word its family may send, in the order of the word table:
// erase, film, magnetic tracks with their options, the closing word, image length, overcoat with
// watermark, area, patch and hole, colour correction 3 with its power, the other powers, image
// start and end, and the application's command text.
const std::string kFamily3Front = "NOC1,VER2.0.22.0-F1.07,LANENG,TDT5F3A1B2C,CR79,RSPDEF,ERAON,"
                                  "REA0,0,1016,642,EAS39321,EAE0,EAW40,FT3,JIS2,"
                                  "MGVON,COEH,MAG1,%AB?,MAG2,MPC7,BPI210,;12?,KGE2,XLI0:1026,"
                                  "DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVRON,"
                                  "NNNOFF,USFON,LST1,CKION,LSMFFFFFF,TRO90,PCT10,20,110,70,PAT25,"
                                  "LPAON,NCT5,15,15,35,ICC3,CPW50,KPW40,OPW55,"
                                  "DDD3,SOI52,EOI53,XYZ 12,";

// A family-1 laminating printer's front header: hand feed, card reject, the laminating group.
const std::string kFamily1Front = "NOC1,VER2.0.22.0,LANENG,TDT1,FT1,COEL,MAG2,MPC7,;12?,HFDON,"
                                  "REJON,ESS1,LAM5,LAM_DEG140,LAM_SPD4,LAM_DLY500,"
                                  "LAM_LEN86,LAM_STA-3,LAM_END16,LAM_FLM1,KEE,AS2,SLWON,XLI0:4,"
                                  "DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,"
                                  "ICC0,SOI48,";

// Builds one side frame around the header words with a single 'K' plane. The family-1 builder
// differs only in the first PackPlane argument, so the plane bytes agree with the family the
// header claims.
Bytes Family3Card(const std::string& words) {
    return SideFrame(words, {{'K', PackPlane(3, 1, 4, 0, {{3, 1}})}});
}
Bytes Family1Card(const std::string& words) {
    return SideFrame(words, {{'K', PackPlane(1, 1, 4, 0, {{3, 1}})}});
}

// Replaces only the first occurrence of `from`. If `from` is absent, it records a non-fatal
// failure and returns the text unchanged. A mistyped case therefore fails loudly instead of
// quietly testing the untouched header.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The offset of a word in a job: where the text ",word," (or ",word" before 0x1C) begins, plus one.
uint64_t OffsetOf(const Bytes& job, const std::string& word) {
    // Tries ",word," first and then ",word" followed by 0x1C, the byte that ends the header text.
    // The +1 skips the comma, so the offset is the word's first byte. Only the first match counts,
    // so a word that also appears earlier in the job resolves there. An empty word searches for
    // ",,". For "MAG2,MPC7,,HFDON" that finds the comma after MPC7, and +1 lands on the empty data
    // position.
    for (const std::string& s : {"," + word + ",", "," + word + "\x1C"}) {
        auto it = std::search(job.begin(), job.end(), s.begin(), s.end());
        if (it != job.end()) return uint64_t(it - job.begin()) + 1;
    }
    // Returns 0 after the failure, so the caller's offset comparison can still run.
    ADD_FAILURE() << "no word " << word;
    return 0;
}

// Two-sided family-3 card: front and back frames with resin planes.
Bytes TwoSided(const std::string& front, const std::string& back) {
    // Appends a second frame after the first. The decoder must read the pair as the front and back
    // of one card, and both frames carry family-3 planes.
    Bytes job = Family3Card(front);
    Bytes b = Family3Card(back);
    job.insert(job.end(), b.begin(), b.end());
    return job;
}

} // namespace

// Each case must decode with no violation and as exactly one card. The two-sided case therefore
// checks that a front and a back frame join into one card.
TEST(TrvsimHeader, HeadersWithEveryWordInTheirOrderDecodeWithoutViolation) {
    const std::string backOnlyFamily1 =
        "NOC1,KEE,AS2,SLWOFF,DPXOFF,PAG2,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC1,";
    const std::string backOnlyFamily3 =
        "NOC1,BSO,VER2.0.22.0,LANENG,TDT1,KGE2,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC0,";
    // The laminate-only job is put together byte by byte with no plane: 64 bytes of 0x05, then
    // 0x01, then header text that starts with a comma, and then 0x1C and the closing 0x03.
    Bytes laminateOnly(64, 0x05);
    laminateOnly.push_back(0x01);
    Put(laminateOnly,
        ",NOC0,BBB1,VER2.0.22.0,LANENG,TDT1,REJOFF,ESS2,LAM2,LAM_DEG140,LAM_SPD4,LAM_DLY500,"
        "LAM_LEN86,LAM_STA0,LAM_END16,LAM_FLM0,KEE\x1C\x03");
    // A two-sided card whose back prints colour and overcoat ("BACCO").
    Bytes colourBack =
        Family3Card("NOC1,VER2.0.22.0,LANENG,TDT1,KGE2,DPXON,BACCO,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,"
                    "OVROFF,ICC0,");
    // One packed plane is reused for the B, G and R planes that the back's IMFBGR names.
    Bytes colour = PackPlane(3, 6, 4, -1, {});
    // The back frame sends DPXON and PAG2 and prints colour with OVRON. That pairing is what the
    // front's BACCO announces, so no mismatch may be reported.
    Bytes back = SideFrame("NOC1,KGE2,DPXON,PAG2,IMFBGR,XCO0,YCO0,WID4,HGT642,OVRON,NNNOFF,USFOFF,"
                           "PCT0,0,1015,641,ICC0,",
                           {{'B', colour}, {'G', colour}, {'R', colour}});
    // The back frame follows the front in the same job, as TwoSided does for the family-3 case.
    colourBack.insert(colourBack.end(), back.begin(), back.end());
    // A track's data is read as data, whatever header word or closing word it spells.
    const std::string dataLikeWords = Replaced(kFamily1Front, "MAG2,MPC7,;12?", "MAG1,PATHFULL1,MAG2,MPC7,KEE");
    const struct {
        const char* name;
        Bytes job;
    } cases[] = {
        {"family 3 front", Family3Card(kFamily3Front)},
        {"track data that spells header words", Family1Card(dataLikeWords)},
        {"family 1 laminating front", Family1Card(kFamily1Front)},
        {"family 1 back only: a back header alone", Family1Card(backOnlyFamily1)},
        {"family 3 back only", Family3Card(backOnlyFamily3)},
        {"family 1 laminate only", laminateOnly},
        {"two-sided card with a colour and overcoat back", colourBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeResult r = Decode(c.job);
        EXPECT_TRUE(r.violations.empty()) << Messages(r);
        EXPECT_EQ(r.cards.size(), 1u);
    }
    // Decodes the data-like case again to inspect its tracks. Track numbers index them: with a
    // size of 2, at(1) and at(2) succeed only if they are keys and not positions.
    const DecodeResult r = Decode(Family1Card(dataLikeWords));
    ASSERT_EQ(r.cards.size(), 1u);
    const auto& tracks = r.cards[0].sides[0].tracks;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks.at(1).text, "PATHFULL1");
    EXPECT_EQ(tracks.at(2).text, "KEE");
}

TEST(TrvsimHeader, EveryBreachIsReportedAtItsWord) {
    const std::string f3 = kFamily3Front;
    const std::string f1 = kFamily1Front;
    // A minimal two-sided pair. The front's DPXON with BACK announces a back that prints K, and
    // the back sends DPXON and PAG2. Each two-sided case below spoils exactly one of these
    // agreements.
    const std::string front2 =
        "NOC1,VER2.0.22.0,LANENG,TDT1,KGE2,DPXON,BACK,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC0,";
    const std::string back2 = "NOC1,KGE2,DPXON,PAG2,IMFK,XCO0,YCO0,WID4,HGT642,OVROFF,ICC0,";
    struct Case {
        const char* name;
        Bytes job;
        // The message is matched as a substring, so only the telling part of each violation text
        // is pinned.
        std::string word; // the word at whose offset the violation stands
        const char* message;
    };
    // Each case changes one spot of a header that decodes cleanly. The expected violation is then
    // caused by that change, and its offset is where the changed or following word begins. For
    // example, dropping "ICC3," makes CPW50 the first word that shows the missing correction.
    std::vector<Case> cases = {
        {"words out of order",
         Family3Card(Replaced(f3, "LANENG,TDT5F3A1B2C", "TDT5F3A1B2C,LANENG")), "LANENG",
         "out of the order"},
        {"a word no header has", Family1Card(Replaced(f1, "FT1,", "FT1,FOO2,")), "FOO2",
         "not a word of the job header"},
        {"a word of the other family", Family1Card(Replaced(f1, "TDT1,", "TDT1,RSPDEF,")), "RSPDEF",
         "not a word of family 1"},
        {"a number with a leading zero", Family3Card(Replaced(f3, "KPW40", "KPW040")), "KPW040",
         "KPW takes"},
        {"ON or OFF", Family3Card(Replaced(f3, "DPXOFF", "DPXNO")), "DPXNO", "DPX takes"},
        {"lower-case hexadecimal time", Family3Card(Replaced(f3, "TDT5F3A1B2C", "TDT5f3a1b2c")),
         "TDT5f3a1b2c", "TDT takes"},
        {"another driver version", Family1Card(Replaced(f1, "VER2.0.22.0", "VER2.0.21.0")),
         "VER2.0.21.0", "VER takes"},
        {"a firmware suffix from family 1",
         Family1Card(Replaced(f1, "VER2.0.22.0", "VER2.0.22.0-F1")), "VER2.0.22.0-F1", "VER takes"},
        {"an unknown language word", Family3Card(Replaced(f3, "LANENG", "LANXXX")), "LANXXX",
         "LAN takes"},
        {"a power at its default", Family3Card(Replaced(f3, "OPW55", "OPW50")), "OPW50",
         "never sent"},
        {"an erase power at its default", Family3Card(Replaced(f3, "EAS39321", "EAS32767")),
         "EAS32767", "never sent"},
        {"a patch number above 25", Family3Card(Replaced(f3, "PAT25", "PAT26")), "PAT26",
         "from 1 to 25"},
        {"a missing colour correction", Family3Card(Replaced(f3, "ICC3,", "")), "CPW50",
         "ICC missing"},
        {"the power colour correction 3 needs", Family3Card(Replaced(f3, "CPW50,", "")), "KPW40",
         "CPW missing"},
        {"REA without ERAON", Family3Card(Replaced(f3, "ERAON,", "")), "REA0,0,1016,642",
         "only after ERAON"},
        {"MGVON without a track", Family3Card(Replaced(f3, "MAG1,%AB?,MAG2,MPC7,BPI210,;12?,", "")),
         "MGVON", "without a magnetic track"},
        {"a word after a track's data (the data held a \",\")",
         Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2,MPC7,;12,34?")), "34?", "not a word of the job header"},
        {"a track longer than its stripe holds",
         Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2," + std::string(5000, '1'))), std::string(5000, '1'),
         "its stripe holds at most 107"},
        {"seven-bit characters over what a stripe holds",
         Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2,MPC7," + std::string(80, 'A'))), std::string(80, 'A'),
         "its stripe holds at most 79"},
        // Each track's data against its characters, its end and its emptiness.
        {"small letters on track 1", Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG1,%ab?")), "%ab?",
         "track 1 holds \"a\", which its ISO seven-bit characters cannot record"},
        {"a letter on track 2", Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2,;1A?")), ";1A?",
         "track 2 holds \"A\", which its ISO five-bit characters cannot record"},
        {"text after the end sentinel", Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2,;12?34?")), ";12?34?",
         "track 2 holds \"3\" after its end"},
        {"an empty track", Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2,MPC7,")), "", "track 2 carries no data"},
        {"a bare end sentinel", Family1Card(Replaced(f1, "MAG2,MPC7,;12?", "MAG2,?")), "?", "track 2 carries no data"},
        {"a firmware text with a control byte", Family3Card(Replaced(f3, "-F1.07", "-F1\x02" "07")),
         "VER2.0.22.0-F1\x02" "07", "VER takes"},
        {"tracks out of order",
         Family3Card(Replaced(f3, "MAG1,%AB?,MAG2,MPC7,BPI210,;12?", "MAG2,;12?,MAG1,%AB?")),
         "MAG1", "out of the order"},
        {"watermark words after OVROFF",
         Family3Card(Replaced(
             f3, "OVRON,NNNOFF,USFON,LST1,CKION,LSMFFFFFF,TRO90,PCT10,20,110,70,PAT25,LPAON,",
             "OVROFF,PCT10,20,110,70,")),
         "PCT10,20,110,70", "after OVROFF"},
        {"a watermark without its mask", Family3Card(Replaced(f3, "LSMFFFFFF,", "")), "TRO90",
         "LSM missing"},
        {"a mask of five digits", Family3Card(Replaced(f3, "LSMFFFFFF", "LSMFFFFF")), "LSMFFFFF",
         "LSM takes"},
        {"a patch without the watermark words",
         Family3Card(Replaced(f3, "USFON,LST1,CKION,LSMFFFFFF,TRO90,", "USFOFF,")), "PAT25",
         "PAT comes after"},
        {"an overcoat area before the card's left edge",
         Family3Card(Replaced(f3, "PCT10,20,110,70,", "PCT4294967246,20,50,70,")), "PCT4294967246,20,50,70",
         "corners of an area on the card"},
        {"a hole turned inside out", Family3Card(Replaced(f3, "NCT5,15,15,35", "NCT15,35,5,15")), "NCT15,35,5,15",
         "corners of an area on the card"},
        {"a power below 0 sent unsigned", Family3Card(Replaced(f3, "KPW40", "KPW4294967291")), "KPW4294967291",
         "from 0 to 100"},
        {"a third overcoat area",
         Family3Card(Replaced(f3, "PCT10,20,110,70,", "PCT1,1,2,2,PCT3,3,4,4,PCT5,5,6,6,")),
         "PCT5,5,6,6", "more often than 2"},
        {"a front header with PAG2", Family3Card(Replaced(f3, "PAG1", "PAG2")), "PAG2",
         "front header sends PAG1"},
        {"IMF missing after PAG", Family3Card(Replaced(f3, "IMFK,", "")), "XCO0",
         "IMF must follow PAG"},
        {"BAC on a one-sided card", Family3Card(Replaced(f3, "DPXOFF,", "DPXOFF,BACK,")), "BACK",
         "two-sided card"},
        {"a back header with front words",
         TwoSided(front2, Replaced(back2, "KGE2,", "LANDEU,KGE2,")), "LANDEU",
         "stands in a back header"},
        {"the back of a two-sided card with DPXOFF",
         TwoSided(front2, Replaced(back2, "DPXON", "DPXOFF")), "DPXOFF", "sends DPXON"},
        {"BAC that does not match the back",
         TwoSided(front2, Replaced(back2, "OVROFF", "OVRON,NNNOFF,USFOFF")), "BACK",
         "the back frame prints \"KO\""},
        {"a plane the side's IMF does not name", Family3Card(Replaced(f3, "IMFK", "IMFBGR")),
         "SZK384", "whose planes are BGR"},
        {"a missing XCO", Family1Card(Replaced(f1, "XCO0,", "")), "YCO0", "XCO missing"},
        {"SLW not right after AS2", Family1Card(Replaced(f1, "AS2,SLWON,XLI0:4", "AS2,XLI0:4")),
         "XLI0:4", "SLW must follow AS2"},
        {"an image length that is not the card's", Family1Card(Replaced(f1, "XLI0:4", "XLI1:9")),
         "XLI1:9", "printable length"},
        {"an eject side that does not go with the lamination mode",
         Family1Card(Replaced(f1, "ESS1", "ESS2")), "ESS2", "ejects on side 1"},
        {"a laminating group cut short", Family1Card(Replaced(f1, "LAM_END16,", "")), "LAM_FLM1",
         "LAM_END missing"},
        {"BBB on a print side", Family1Card(Replaced(f1, "NOC1,", "NOC0,BBB1,")), "BBB1",
         "encode-only or laminate-only"},
        {"family-3 command text over 255 bytes",
         Family3Card(Replaced(f3, "XYZ 12", std::string(256, 'A'))), std::string(256, 'A'),
         "at most 255"},
    };
    // The plane size is written by the frame builder, not by the header text, so the leading zero
    // is inserted into the built bytes. The +3 skips "SZK", turning "SZK384" into "SZK0384" at the
    // first match.
    Bytes leadingZero = Family3Card(f3);
    const std::string size = "SZK384";
    leadingZero.insert(std::search(leadingZero.begin(), leadingZero.end(), size.begin(), size.end()) + 3, '0');
    cases.push_back({"a plane size with a leading zero", leadingZero, "SZK0384", "not a plain decimal number"});
    // A case passes if any violation matches both its offset and its message. Other violations the
    // same change sets off are allowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeResult r = Decode(c.job);
        const uint64_t offset = OffsetOf(c.job, c.word);
        bool found =
            std::any_of(r.violations.begin(), r.violations.end(), [&](const trvsim::Violation& v) {
                return v.offset == offset && v.message.find(c.message) != std::string::npos;
            });
        EXPECT_TRUE(found) << "expected at " << offset << " \"" << c.message << "\", got:\n"
                           << Messages(r);
    }
}
