// The text command job of families 1 and 3, byte by byte on small cards: the frame, the header
// words in their order and conditions, the plane size list and the planes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "job_fixture.h"
#include "ras/job/text_job.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

// Planes of two lines: yellow 0x11, magenta 0x22, cyan 0x33, resin 0x44 (family 3 sizes).
void TwoLinePlanes(TestPdev& pdev, BOOL front, bool resinInk = true) {
    // Two lines per plane. In family 3 this gives 1152-byte colour planes and 192-byte resin
    // planes in the expected output.
    pdev->WorkHeight = 2;
    pdev.AllocPlanes(front, COLOUR_FORMAT_YMCK);
    pdev.FillPlane(front, PLANE_YELLOW, 0x11);
    pdev.FillPlane(front, PLANE_MAGENTA, 0x22);
    pdev.FillPlane(front, PLANE_CYAN, 0x33);
    // With resinInk false, the resin plane holds zeros marked as carrying no ink.
    pdev.FillPlane(front, PLANE_RESIN, resinInk ? 0x44 : 0x00, resinInk);
}

// The expected form of one plane: its bytes, the 0x1C separator, then its tag. Yellow goes under
// "B:", magenta under "G:", cyan under "R:" and resin under "K:".
std::string Plane(size_t size, char value, const char* tag) { return std::string(size, value) + "\x1C" + tag; }

TEST_F(JobTest, OneSidedFamily3CardWithOvercoat) {
    TestPdev pdev(9); // line GB
    PlainCard(pdev);
    OpenJob(pdev, 9);
    TwoLinePlanes(pdev, TRUE);
    // The calls must come in this order: header, size list, planes, then flush. The frame ends
    // with 0x03 only after the planes.
    ASSERT_TRUE(WriteJobHeader(pdev.get(), TRUE));
    ASSERT_TRUE(WritePlaneSizes(pdev.get(), TRUE));
    ASSERT_TRUE(WriteSidePlanes(pdev.get(), TRUE));
    ASSERT_TRUE(FlushJobBuffer(pdev.get()));
    // The default cut rectangle runs from 0,0 to one less than WID1016 and HGT642. The size list
    // ends with 0x1C before the first plane.
    const std::string expected = Preamble() + "NOC1,VER2.0.22.0,LANENG,TDT" JOB_TIME_HEX ",RSPDEF,COEH,KGE2,"
                                 "DPXOFF,PAG1,IMFBGRK,XCO0,YCO0,WID1016,HGT642,OVRON,NNNOFF,USFOFF,PCT0,0,1015,641,"
                                 "ICC0,SZB1152,SZG1152,SZR1152,SZK192\x1C" +
                                 Plane(1152, 0x11, "B:") + Plane(1152, 0x22, "G:") + Plane(1152, 0x33, "R:") +
                                 Plane(192, 0x44, "K:") + "\x03";
    EXPECT_EQ(JobBytes(), expected);
}

TEST_F(JobTest, Family1EncodeOnlyCardCarriesItsTracksAndNoPlanes) {
    TestPdev pdev(0);
    PlainCard(pdev);
    PrivateSettings& ps = pdev.settings();
    // Family 1 sends its copies as BBB2 while NOC stays 0.
    pdev->Devmode.Public.dmCopies = 2;
    ps.EncodeOnly = 1;
    ps.MagAutoInsert = 1;
    ps.MagCoercivity = 1;
    ps.MagBitsPerChar[0] = 1;
    ps.MagBitsPerInch[0] = 1;
    ps.MagBitsPerChar[1] = 0;
    ps.MagBitsPerInch[1] = 0;
    OpenJob(pdev, 0);
    // Track 1 takes the per-track settings at index 0 and track 2 those at index 1. They show up
    // as the MPC and BPI words ahead of each track's text.
    pdev.Capture(1, "1,%ABC?");
    pdev.Capture(2, "2,;123?");
    ASSERT_TRUE(WriteJobHeader(pdev.get(), TRUE));
    // An encode-only header ends with KEE and the frame closes with no size list or planes.
    EXPECT_EQ(JobBytes(), Preamble() + "NOC0,BBB2,VER2.0.22.0,LANENG,TDT" JOB_TIME_HEX ",COEL,"
                                       "MAG1,MPC5,BPI75,%ABC?,MAG2,MPC7,BPI210,;123?,KEE\x1C\x03");
    EXPECT_TRUE(plat::SessionMessages().empty()) << "tracks were given: no message";
}

// Verification is not asked for without magnetic data. (A card set to encode only that has no
// track never reaches the header writer: the card is refused before, with the no-magnetic-data
// message, see ras_job_refused_cards_test.)
TEST_F(JobTest, HeaderWithoutTracksLeavesOutTheVerifyWord) {
    TestPdev pdev(9);
    PlainCard(pdev);
    pdev.settings().EncodeOnly = 1;
    pdev.settings().MagVerify = 1;
    OpenJob(pdev, 9);
    ASSERT_TRUE(WriteJobHeader(pdev.get(), TRUE));
    // Family 3 keeps its copy count.
    EXPECT_EQ(JobBytes(), Preamble() + "NOC1,VER2.0.22.0,LANENG,TDT" JOB_TIME_HEX ",RSPDEF,COEH,KGE2\x1C\x03");
    EXPECT_TRUE(plat::SessionMessages().empty());
}

TEST_F(JobTest, TwoSidedCardSendsTheFrontFrameThenTheBackFrame) {
    TestPdev pdev(9);
    PlainCard(pdev);
    pdev.settings().Duplex = SIDES_BOTH;
    pdev.settings().BackColourFormat = COLOUR_FORMAT_YMC;
    pdev->BackFollows = 1;
    OpenJob(pdev, 9);
    TwoLinePlanes(pdev, TRUE);
    pdev->WorkHeight = 2;
    pdev.AllocPlanes(FALSE, COLOUR_FORMAT_YMC);
    pdev.FillPlane(FALSE, PLANE_CYAN, 0x55);
    // The two sides form two full frames, each with its own preamble and closing 0x03.
    ASSERT_TRUE(WriteJobHeader(pdev.get(), TRUE));
    WritePlaneSizes(pdev.get(), TRUE);
    WriteSidePlanes(pdev.get(), TRUE);
    ASSERT_TRUE(WriteJobHeader(pdev.get(), FALSE));
    WritePlaneSizes(pdev.get(), FALSE);
    WriteSidePlanes(pdev.get(), FALSE);
    FlushJobBuffer(pdev.get());
    const std::string front = Preamble() + "NOC1,VER2.0.22.0,LANENG,TDT" JOB_TIME_HEX ",RSPDEF,COEH,KGE2,"
                              "DPXON,BACC,PAG1,IMFBGRK,XCO0,YCO0,WID1016,HGT642,OVRON,NNNOFF,USFOFF,PCT0,0,1015,641,"
                              "ICC0,SZB1152,SZG1152,SZR1152,SZK192\x1C" +
                              Plane(1152, 0x11, "B:") + Plane(1152, 0x22, "G:") + Plane(1152, 0x33, "R:") +
                              Plane(192, 0x44, "K:") + "\x03";
    // The back's header leaves out the version, language and time words, counts as PAG2 and turns
    // the overcoat off. Only cyan carries ink, so only SZR and its plane are sent.
    const std::string back = Preamble() + "NOC1,KGE2,DPXON,PAG2,IMFBGR,XCO0,YCO0,WID1016,HGT642,OVROFF,ICC0,"
                             "SZR1152\x1C" + Plane(1152, 0x55, "R:") + "\x03";
    EXPECT_EQ(JobBytes(), front + back);
}

TEST_F(JobTest, SideWithoutInkStillSendsItsOwnResinPlane) {
    struct Case {
        SHORT format;
        std::string tail;
    } cases[] = {
        {COLOUR_FORMAT_YMC, "SZK0\x1C\x1CK:\x03"},
        {COLOUR_FORMAT_YMCK, "SZK192\x1C" + std::string(192, '\0') + "\x1CK:\x03"},
    };
    for (const Case& c : cases) {
        TestPdev pdev(9);
        PlainCard(pdev);
        pdev->WorkHeight = 2;
        pdev.AllocPlanes(TRUE, c.format);
        if (c.format == COLOUR_FORMAT_YMCK) pdev.FillPlane(TRUE, PLANE_RESIN, 0, FALSE);
        // Yellow has a length but no ink, so no size word or data of its own appears in the tail.
        pdev->Planes[FRONT_PLANES + PLANE_YELLOW].Length = 1152; // lines without ink
        pdev->Devmode.Private.FrontColourFormat = c.format;
        OpenJob(pdev, 9);
        WritePlaneSizes(pdev.get(), TRUE);
        WriteSidePlanes(pdev.get(), TRUE);
        FlushJobBuffer(pdev.get());
        // No header was written, so the output is only the size list and the resin plane.
        EXPECT_EQ(JobBytes(), c.tail) << c.format;
    }
}

// Each case sets up a card, writes its header, then checks that every run in present appears and
// none in absent does.
struct WordCase {
    const char* what;
    SHORT model;
    std::function<void(TestPdev&)> change;
    std::vector<std::string> present; // runs of words that the header holds
    std::vector<std::string> absent;
};

TEST_F(JobTest, HeaderWordsFollowTheirConditions) {
    // Wraps a change that only needs the settings into one taking the TestPdev. Only captureless
    // lambdas convert to the function pointer.
    auto front = [](void (*f)(PrivateSettings&)) { return [f](TestPdev& p) { f(p.settings()); }; };
    const WordCase cases[] = {
        {"family-1 watermark", 0, front([](PrivateSettings& s) {
             s.FrontLumaseal = 1; s.FrontLumasealType = 2; s.FrontLumasealMask = 0xABCD; s.FrontLumasealRotation = 2; }),
         {"OVRON,NNNOFF,USFON,LST3,CKION,LSM00ABCD,TRO180,PCT0,0,1025,641,"}, {}},
        {"numbered watermark types of the Lumagraph models", 11, front([](PrivateSettings& s) {
             s.FrontLumaseal = 1; s.FrontLumasealType = 2; s.FrontCustomKeyDisable = 1; s.FrontLumasealMask = 0x123456;
             s.FrontLumasealRotation = 3; }),
         {"USFON,LST8,CKIOFF,LSM123456,TRO270,"}, {}},
        {"models 13, 14 and 29 turn the custom key off", 13, front([](PrivateSettings& s) {
             s.FrontLumaseal = 1; s.FrontLumasealType = 2; }),
         {"LST3,CKIOFF,"}, {}},
        {"... except for their front type 4", 13, front([](PrivateSettings& s) {
             s.FrontLumaseal = 1; s.FrontLumasealType = 4; }),
         {"LST5,CKION,"}, {}},
        {"model 38 numbers type 4 as 2", 38, front([](PrivateSettings& s) { s.FrontLumasealWithLaminate = 1; s.FrontLumasealType = 4; }),
         {"NNNON,USFOFF,LST2,"}, {}},
        {"model 21 numbers type 3 as 5", 21, front([](PrivateSettings& s) { s.FrontLumaseal = 1; s.FrontLumasealType = 3; }), {"LST5,"}, {}},
        {"model 35 numbers type 0 as 254", 35, front([](PrivateSettings& s) { s.FrontLumaseal = 1; s.FrontLumasealType = 0; }), {"LST254,"}, {}},
        {"patch without a slot", 9, front([](PrivateSettings& s) {
             s.FrontLumapatch = 1; s.FrontLumapatchMask = 0; s.FrontLumasealType = 0; s.FrontLumasealMask = 0;
             s.FrontLumasealRotation = 0; s.FrontCustomKeyDisable = 0; s.FrontColourHole = 0; }),
         {"USFOFF,LST1,CKION,LSM000000,TRO0,PCT0,0,1015,641,PAT25,LPAOFF,"}, {}},
        {"patch slot from the lowest bit", 9, front([](PrivateSettings& s) {
             s.FrontLumapatch = 1; s.FrontLumapatchMask = 0x900; s.FrontColourHole = 1; }),
         {"PAT9,LPAON,"}, {}},
        {"overcoat areas with a zero-width second area", 9, front([](PrivateSettings& s) {
             // Areas are given as left, width, top and height. The first area becomes
             // PCT10,20,110,70 (right 10 + 100, bottom 20 + 50). The second has width 0 and is
             // left out, along with the default PCT0.
             s.FrontOvercoatAreasOn = 1; s.FrontOvercoatArea[0] = {10, 100, 20, 50}; s.FrontOvercoatArea[1] = {5, 0, 5, 5}; }),
         {"USFOFF,PCT10,20,110,70,ICC0,"}, {"PCT0,"}},
        {"hole preset 3", 9, front([](PrivateSettings& s) { s.FrontHolePreset = 3; }), {"PCT0,0,1015,641,NCT0,420,1025,590,ICC0,"}, {}},
        {"own holes", 9, front([](PrivateSettings& s) {
             // The first hole has width 0 and is skipped. The second becomes NCT5,15,15,35 (right
             // 5 + 10, bottom 15 + 20).
             s.FrontHolePreset = 5; s.FrontHole[0] = {1, 0, 1, 1}; s.FrontHole[1] = {5, 10, 15, 20}; }),
         {"NCT5,15,15,35,ICC0,"}, {}},
        // A record given whole may hold any rectangle: right and bottom are the sums as unsigned
        // 32-bit numbers.
        {"holes and areas at the ends of the number range", 9, front([](PrivateSettings& s) {
             // Hole: INT_MAX + 10 gives right 2147483657 unsigned, and INT_MIN + -1 gives bottom
             // 2147483647. Area: -1 + INT_MIN gives right 2147483647, and 1 + INT_MAX gives bottom
             // 2147483648.
             s.FrontHolePreset = 5; s.FrontHole[0] = {INT_MAX, 10, INT_MIN, -1}; s.FrontHole[1] = {0, 0, 0, 0};
             s.FrontOvercoatAreasOn = 1; s.FrontOvercoatArea[0] = {-1, INT_MIN, 1, INT_MAX}; s.FrontOvercoatArea[1] = {}; }),
         {"PCT4294967295,1,2147483647,2147483648,NCT2147483647,2147483648,2147483657,2147483647,ICC0,"}, {}},
        {"no overcoat: no areas and no holes", 9, front([](PrivateSettings& s) { s.FrontOvercoat = 0; s.FrontHolePreset = 3; }),
         {"HGT642,OVROFF,ICC0,"}, {"NCT", "PCT"}},
        {"built-in matching keeps its number and power", 9, front([](PrivateSettings& s) { s.ColourCorrection = 3; }), {"ICC3,CPW50,"}, {}},
        {"correction 4", 9, front([](PrivateSettings& s) { s.ColourCorrection = 4; }), {"ICC4,CPW50,"}, {}},
        {"powers away from the middle; a negative one as unsigned", 9, front([](PrivateSettings& s) {
             // A resin power of -5 comes out as the unsigned 4294967291.
             s.ColourCorrection = 2; s.ColourPower = 60; s.ResinPower = -5; s.OvercoatPower = 70; s.DddValue = 7; }),
         {"ICC2,CPW60,KPW4294967291,OPW70,DDD7,"}, {}},
        {"image start and end, family 3", 9, front([](PrivateSettings& s) { s.ImageStart = 5; s.ImageEnd = -3; }), {"SOI55,EOI47,"}, {}},
        {"image start, family 1", 0, front([](PrivateSettings& s) { s.ImageStart = 5; }), {"SOI45,"}, {"EOI"}},
        {"long card of model 22", 22, front([](PrivateSettings& s) { s.ImageType = 3; s.ImageLength = 2000; }), {"SLWON,XLI2:2362,DPXOFF,"}, {}},
        {"standard card of model 22", 22, front([](PrivateSettings& s) { s.ImageType = 0; s.PrintSpeed = 0; }), {",SLWOFF,XLI0:1026,"}, {"RSP"}},
        {"model 1 uses its printable length", 1, front([](PrivateSettings& s) { s.ImageType = 2; s.Huetrue = 1; }),
         {"KEE,AS2,SLWON,XLI1:1016,DPXOFF,"}, {}},
        {"print speed of a GB model", 9, front([](PrivateSettings& s) { s.PrintSpeed = 2; }), {"RSPHQ,"}, {}},
        {"unknown print speed", 9, front([](PrivateSettings& s) { s.PrintSpeed = 5; }), {"TDT" JOB_TIME_HEX ",COEH,"}, {"RSP"}},
        {"erasing", 9, front([](PrivateSettings& s) {
             // The erase area is left, width, top and height, so right is 100 + 50 = 300 and
             // bottom is 200 + 60 = 260? No: it comes out REA100,50,300,110, so the fields read as
             // left 100, top 50, right 100 + 200 and bottom 50 + 60. The start and end powers are
             // scaled to 65535: 60% gives 39321 and 40% gives 26214.
             s.EraseBeforePrint = 1; s.EraseArea = {100, 200, 50, 60}; s.EraseStartPower = 60; s.EraseEndPower = 40; s.WritePower = 70; }),
         {"RSPDEF,ERAON,REA100,50,300,110,EAS39321,EAE26214,EAW70,COEH,"}, {}},
        {"film, JIS and the CR79 card", 9, [](TestPdev& p) {
             p.settings().DyeFilm = 5; p.settings().MagJis = 1; p->Devmode.Public.dmPaperSize = 260; },
         {"TDT" JOB_TIME_HEX ",CR79,RSPDEF,FT1,JIS2,COEH,"}, {}},
        {"film type 2", 9, front([](PrivateSettings& s) { s.DyeFilm = 2; }), {"FT3,"}, {}},
        {"film type 4", 9, front([](PrivateSettings& s) { s.DyeFilm = 4; }), {"FT8,"}, {}},
        {"hand feed", 0, front([](PrivateSettings& s) { s.HandFeed = 1; }), {",HFDON,KEE,"}, {}},
        {"no hand feed for a remote printer", 0, [](TestPdev& p) { p.settings().HandFeed = 1; p->RemotePrinter = 1; }, {}, {"HFD"}},
        {"reject and eject side of variant 2", 0, front([](PrivateSettings& s) {
             s.Family1Variant = 2; s.CardReject = 1; s.EjectSide = 1; }),
         {",REJON,ESS2,KEE,"}, {}},
        {"laminating only, both sides", 0, front([](PrivateSettings& s) {
             s.Family1Variant = 3; s.LaminateOnly = 1; s.LaminateSides = 2; s.LaminateTemperature = 150; s.LaminateSpeed = 3;
             s.LaminateDelay = 4; s.LaminateLength = 80; s.LaminateStartOffset = -2; s.LaminateEndOffset = 5; s.LaminateFilm = 0;
             s.MagAutoInsert = 1; }),
         {",REJOFF,ESS2,LAM2,LAM_DEG150,LAM_SPD3,LAM_DLY4,LAM_LEN80,LAM_STA-2,LAM_END5,LAM_FLM1,KEE\x1C\x03"}, {"COE", "NOC1"}},
        {"laminating a printed side", 0, front([](PrivateSettings& s) {
             s.Family1Variant = 3; s.LaminateSides = 1; s.LaminateFilm = 1; }),
         {"ESS1,LAM5,", "LAM_FLM0,KEE,"}, {}},
        {"closing word from the last status", 9, [](TestPdev& p) { p.settings().LastStatus[40] = 1; }, {"COEH,KEE1,"}, {}},
        {"closing word 2", 9, [](TestPdev& p) { p.settings().LastStatus[40] = 2; }, {"COEH,KEE4,"}, {}},
        {"the application's command text of the front", 9, [](TestPdev& p) { p.Capture(0, "0,XYZ 12?"); }, {"ICC0,XYZ 12,"}, {}},
        {"family 1 sends no command text", 0, [](TestPdev& p) { p.Capture(0, "0,XYZ 12?"); }, {}, {"XYZ"}},
        {"family 3 card printed on its back alone", 9, [](TestPdev& p) {
             p.settings().Duplex = SIDES_BACK_ONLY; p->FrontSide = 0; },
         {"NOC1,BSO,VER2.0.22.0,", "DPXOFF,XCO0,YCO0,"}, {"PAG"}},
    };
    // Each case opens its own model's job. The header is written for pdev->FrontSide, so the
    // back-only case, which clears it, writes a back header.
    for (const WordCase& c : cases) {
        TestPdev pdev(c.model);
        PlainCard(pdev);
        c.change(pdev);
        OpenJob(pdev, c.model);
        EXPECT_TRUE(WriteJobHeader(pdev.get(), pdev->FrontSide)) << c.what;
        const std::string bytes = JobBytes();
        for (const std::string& run : c.present)
            EXPECT_NE(bytes.find(run), std::string::npos) << c.what << ": " << run << " in " << bytes.substr(67);
        for (const std::string& run : c.absent)
            EXPECT_EQ(bytes.find(run), std::string::npos) << c.what << ": " << run << " in " << bytes.substr(67);
    }
}

// The printer's firmware text goes into the "VER" word when it is text a word may carry; one
// with a word separator or a byte outside printable ASCII is left out whole, so that it makes no
// word of its own (a copy count the user never set).
TEST_F(JobTest, Family3HeaderCarriesTheFirmwareVersion) {
    TestPdev pdev(9);
    PlainCard(pdev);
    OpenJob(pdev, 9);
    const std::u16string versions[] = {u"F1.2.3", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"V3,NOC9,ZZ", u"V3\u0003X",
                                       u"V3\u00E9", u"V3 beta"};
    // A plain version is joined with a hyphen. The long one is cut to 19 letters. Versions holding
    // a comma, a control byte or é drop the suffix whole. A space is kept.
    const std::string words[] = {"VER2.0.22.0-F1.2.3,", "VER2.0.22.0-ABCDEFGHIJKLMNOPQRS,", ",VER2.0.22.0,LANENG,",
                                 ",VER2.0.22.0,LANENG,", ",VER2.0.22.0,LANENG,", "VER2.0.22.0-V3 beta,"};
    for (int i = 0; i < 6; ++i) {
        std::u16string v = versions[i];
        // The value is stored as UTF-16 text, and its byte count includes the closing NUL.
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"RS_FWVersion"), REG_SZ, reinterpret_cast<LPBYTE>(v.data()),
                                  DWORD((v.size() + 1) * 2)),
                  DWORD(ERROR_SUCCESS));
        // The first job was opened above. Each later pass opens the job again before writing its
        // header.
        if (i) OpenJob(pdev, 9);
        WriteJobHeader(pdev.get(), TRUE);
        EXPECT_NE(JobBytes().find(words[i]), std::string::npos) << words[i];
    }
}

TEST_F(JobTest, NoLanguageLibraryNoHeader) {
    TestPdev pdev(9);
    PlainCard(pdev);
    OpenJob(pdev, 9);
    std::filesystem::remove(std::filesystem::path(root_) / "c/windows/system32/spool/drivers/x64/3/trvmeng.so");
    // Without the language library the header writer fails and leaves the buffer empty.
    EXPECT_FALSE(WriteJobHeader(pdev.get(), TRUE));
    EXPECT_EQ(JobBytes(), "");
}

} // namespace
