// Canvases and card printing: what the drawing exports put on a canvas, and the card ID_PrintCard
// prints through the real rendering library and the spooler, read back by the printer
// simulator's decoder.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

#include "../picture_files.h"
#include "../scratch_folder.h"
#include "head_unpack.h"
#include "job_decoder.h"
#include "sdk_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A JPEG file of one colour at the given resolution (dots per inch, as the file states it).
void WriteJpeg(const std::string& path, int width, int height, int dpi) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info = {};
    jpeg_error_mgr errors = {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.density_unit = 1;
    info.X_density = info.Y_density = static_cast<UINT16>(dpi);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) row[size_t(x) * 3] = 255; // red
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

bool IsRed(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

class SdkCanvas : public SdkPrinter {
protected:
    void SetUp() override {
        SdkPrinter::SetUp();
        session = Open();
        ASSERT_NE(session, nullptr);
    }
    HDC Canvas(BYTE slot) {
        HDC dc = nullptr;
        EXPECT_EQ(ID_CanvasInit(session, &dc, slot), SDK_OK);
        return dc;
    }
    // Dots of the canvas rectangle [left, right) x [top, bottom) that are not the colour.
    static int DotsOtherThan(HDC dc, COLORREF colour, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) != colour;
        return n;
    }
    CApiSession* session = nullptr;
};

// Cleared whole: no outline, and the last column and row too.
TEST_F(SdkCanvas, CanvasesStartWhiteOrBlackAndBelongToTheirSlots) {
    HDC colour = Canvas(CANVAS_FRONT_COLOUR);
    HDC resin = Canvas(CANVAS_BACK_RESIN);
    ASSERT_TRUE(colour && resin);
    for (auto [dc, ground] : {std::pair{colour, kWhite}, std::pair{resin, kBlack}}) {
        EXPECT_EQ(GetPixel(dc, 500, 300), ground);
        EXPECT_EQ(DotsOtherThan(dc, ground, 0, 0, 1016, 1), 0) << "first row";
        EXPECT_EQ(DotsOtherThan(dc, ground, 0, 641, 1016, 642), 0) << "last row";
        EXPECT_EQ(DotsOtherThan(dc, ground, 0, 0, 1, 642), 0) << "first column";
        EXPECT_EQ(DotsOtherThan(dc, ground, 1015, 0, 1016, 642), 0) << "last column";
    }

    HDC again = nullptr;
    EXPECT_EQ(ID_CanvasInit(session, &again, CANVAS_FRONT_COLOUR), SDK_ALREADY_OPEN);
    EXPECT_EQ(ID_CanvasInit(session, &again, 4), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_CanvasInit(session, nullptr, CANVAS_BACK_COLOUR), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_CanvasDelete(session, CANVAS_BACK_COLOUR), SDK_OK) << "no canvas there: nothing to do";
    EXPECT_EQ(ID_CanvasDelete(session, 4), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_CanvasDelete(session, CANVAS_FRONT_COLOUR), SDK_OK);
    EXPECT_NE(Canvas(CANVAS_FRONT_COLOUR), nullptr) << "a deleted slot can be made again";
}

TEST_F(SdkCanvas, TextShapesAndLines) {
    HDC colour = Canvas(CANVAS_FRONT_COLOUR);
    HDC resin = Canvas(CANVAS_FRONT_RESIN);
    ASSERT_TRUE(colour && resin);

    const TextItemW text = {u"Hello", 100, 100, 0, u"DejaVu Sans", 20, kRed, TEXT_BOLD};
    ASSERT_EQ(ID_DrawTextW(session, CANVAS_FRONT_COLOUR, &text), SDK_OK);
    EXPECT_GT(DotsOtherThan(colour, kWhite, 100, 100, 400, 200), 500);
    // On a resin canvas whatever colour is asked for, the ink is white.
    const TextItemA ansi = {"Hello", 100, 100, 0, "DejaVu Sans", 20, kRed, 0};
    ASSERT_EQ(ID_DrawTextA(session, CANVAS_FRONT_RESIN, &ansi), SDK_OK);
    EXPECT_GT(DotsOtherThan(resin, kBlack, 100, 100, 400, 200), 300);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 400; ++x) {
            const COLORREF c = GetPixel(resin, x, y);
            ASSERT_EQ(GetRValue(c), GetBValue(c)) << "resin ink has no colour";
        }

    // Faces that no font has, or that are longer than a font description holds.
    const TextItemW unknown = {u"Hidden", 100, 300, 0, u"No Such Face At All", 20, kBlack, 0};
    EXPECT_EQ(ID_DrawTextW(session, CANVAS_FRONT_COLOUR, &unknown), SDK_BAD_ARGUMENT);
    const TextItemW longFace = {u"Hidden", 100, 300, 0, u"DejaVu Sans DejaVu Sans DejaVu Sa", 20, kBlack, 0};
    EXPECT_EQ(ID_DrawTextW(session, CANVAS_FRONT_COLOUR, &longFace), SDK_BAD_ARGUMENT);
    const TextItemW noText = {nullptr, 100, 300, 0, u"DejaVu Sans", 20, kBlack, 0};
    EXPECT_EQ(ID_DrawTextW(session, CANVAS_FRONT_COLOUR, &noText), SDK_BAD_ARGUMENT);
    EXPECT_EQ(DotsOtherThan(colour, kWhite, 100, 300, 500, 400), 0) << "nothing drawn";

    // Fill colour 5 is no fill: the outline alone.
    const ShapeItem outline = {SHAPE_RECTANGLE, kRed, 3, SHAPE_NO_FILL, 600, 300, 800, 450, {}};
    ASSERT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &outline), SDK_OK);
    EXPECT_TRUE(IsRed(GetPixel(colour, 601, 375)));
    EXPECT_EQ(GetPixel(colour, 700, 375), kWhite);
    const ShapeItem filled = {SHAPE_ELLIPSE, kBlack, 1, RGB(0, 0, 255), 850, 300, 950, 400, {}};
    ASSERT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &filled), SDK_OK);
    EXPECT_EQ(GetPixel(colour, 900, 350), RGB(0, 0, 255));
    const ShapeItem unknownShape = {5, kBlack, 1, kBlack, 0, 0, 10, 10, {}};
    EXPECT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &unknownShape), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, nullptr), SDK_BAD_ARGUMENT);

    const LineItem line = {kRed, 4, 100, 550, 900, 550};
    ASSERT_EQ(ID_DrawLine(session, CANVAS_FRONT_COLOUR, &line), SDK_OK);
    EXPECT_TRUE(IsRed(GetPixel(colour, 500, 550)));

    // Any slot but 1 to 3 draws on slot 0; a slot without a canvas draws nothing.
    const LineItem elsewhere = {kRed, 3, 100, 600, 900, 600};
    ASSERT_EQ(ID_DrawLine(session, 9, &elsewhere), SDK_OK);
    EXPECT_TRUE(IsRed(GetPixel(colour, 500, 600)));
    EXPECT_EQ(ID_DrawLine(session, CANVAS_BACK_COLOUR, &elsewhere), SDK_OK);
}

TEST_F(SdkCanvas, ImagesAreSizedByTheirResolution) {
    ScratchFolder scratch;
    const std::string picture = scratch.File("picture.jpg");
    WriteJpeg(picture, 100, 50, 150);
    const std::u16string path(picture.begin(), picture.end());
    HDC colour = Canvas(CANVAS_FRONT_COLOUR);
    ASSERT_NE(colour, nullptr);

    // Natural size: 100 x 50 pixels at 150 dpi cover 200 x 100 dots at 300 dpi.
    const ImageItemW natural = {path.c_str(), 100, 100, 0, 0};
    ASSERT_EQ(ID_DrawImageW(session, CANVAS_FRONT_COLOUR, &natural), SDK_OK);
    EXPECT_TRUE(IsRed(GetPixel(colour, 100, 100)));
    EXPECT_TRUE(IsRed(GetPixel(colour, 298, 198)));
    EXPECT_EQ(GetPixel(colour, 301, 150), kWhite);
    EXPECT_EQ(GetPixel(colour, 150, 201), kWhite);

    // Width 50 and no height: half the natural size.
    const ImageItemA half = {picture.c_str(), 400, 100, 50, 0};
    ASSERT_EQ(ID_DrawImageA(session, CANVAS_FRONT_COLOUR, &half), SDK_OK);
    EXPECT_TRUE(IsRed(GetPixel(colour, 498, 148)));
    EXPECT_EQ(GetPixel(colour, 501, 120), kWhite);
    EXPECT_EQ(GetPixel(colour, 450, 151), kWhite);

    // A negative corner lands on the last column.
    const ImageItemW left = {path.c_str(), -10, 300, 0, 0};
    ASSERT_EQ(ID_DrawImageW(session, CANVAS_FRONT_COLOUR, &left), SDK_OK);
    EXPECT_TRUE(IsRed(GetPixel(colour, 1015, 350)));
    EXPECT_EQ(GetPixel(colour, 1013, 350), kWhite);

    // A folder, and every file that is no picture read whole, is refused with the reason and
    // draws nothing: not half a photo, not a picture of more pixels than the loader holds.
    const std::string folder = scratch.File("");
    const ImageItemA folderItem = {folder.c_str(), 600, 400, 0, 0};
    SetLastError(0);
    EXPECT_EQ(ID_DrawImageA(session, CANVAS_FRONT_COLOUR, &folderItem), SDK_BAD_ARGUMENT);
    EXPECT_EQ(GetLastError(), picture_files::kBadFormat) << "a folder is no picture";
    for (const picture_files::BadPicture& c : picture_files::BadPictures()) {
        const std::string bad = picture_files::Write(folder, c);
        const ImageItemA item = {bad.c_str(), 600, 400, 0, 0};
        SetLastError(0);
        EXPECT_EQ(ID_DrawImageA(session, CANVAS_FRONT_COLOUR, &item), SDK_BAD_ARGUMENT) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(DotsOtherThan(colour, kWhite, 600, 400, 700, 500), 0) << c.name;
        // Refused whatever the slot, also where no canvas is.
        EXPECT_EQ(ID_DrawImageA(session, CANVAS_BACK_COLOUR, &item), SDK_BAD_ARGUMENT) << c.name;
    }
    const ImageItemW none = {nullptr, 0, 0, 0, 0};
    SetLastError(0);
    EXPECT_EQ(ID_DrawImageW(session, CANVAS_FRONT_COLOUR, &none), SDK_BAD_ARGUMENT);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Coordinates and sizes at the ends of their 32-bit range draw what part of them falls on the
// canvas, without a fault (the sanitizer build stops at any signed overflow).
TEST_F(SdkCanvas, ExtremeValuesDrawWithoutFault) {
    HDC colour = Canvas(CANVAS_FRONT_COLOUR);
    ASSERT_NE(colour, nullptr);
    constexpr LONG kMax = INT_MAX, kMin = INT_MIN;
    const TextItemW texts[] = {
        {u"Far", kMax, 100, 0, u"DejaVu Sans", 20, kRed, 0},   {u"Far", 100, kMin, 0, u"DejaVu Sans", 20, kRed, 0},
        {u"Far", kMin, kMax, 900, u"DejaVu Sans", 20, kRed, 0}, {u"Big", 10, 10, 0, u"DejaVu Sans", kMax, kRed, 0},
        {u"Big", 10, 10, kMin, u"DejaVu Sans", kMin, kRed, 0},
    };
    for (const TextItemW& t : texts) EXPECT_EQ(ID_DrawTextW(session, CANVAS_FRONT_COLOUR, &t), SDK_OK) << t.X;
    const ShapeItem shapes[] = {
        {SHAPE_RECTANGLE, kRed, 1 << 30, SHAPE_NO_FILL, 10, 10, 100, 100, {}},
        {SHAPE_ROUNDED_RECTANGLE, kRed, 1, kRed, 10, 10, 100, 100, {kMin, kMin, 0, 0}},
        {SHAPE_ROUNDED_RECTANGLE, kRed, kMax, kRed, kMin, kMin, kMax, kMax, {kMax, kMax, 0, 0}},
        {SHAPE_ELLIPSE, kRed, kMin, kRed, kMax, kMax, kMin, kMin, {}},
        {SHAPE_PIE, kRed, 3, kRed, kMin, 0, kMax, 600, {kMax, kMin, kMin, kMax}},
        {SHAPE_CHORD, kRed, 1 << 30, kRed, 0, kMin, 1000, kMax, {kMin, kMin, kMax, kMax}},
    };
    for (const ShapeItem& sh : shapes) EXPECT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &sh), SDK_OK) << sh.Shape;
    const LineItem lines[] = {
        {kRed, 1, kMin, kMin, kMax, kMax}, {kRed, 1 << 30, 0, 0, kMax, 10}, {kRed, kMax, kMin, 5, 5, kMax},
        {kRed, 1, kMax, kMax, kMax, kMax},
    };
    for (const LineItem& l : lines) EXPECT_EQ(ID_DrawLine(session, CANVAS_FRONT_COLOUR, &l), SDK_OK) << l.Width;

    // A filled rectangle over the whole 32-bit plane covers the whole canvas.
    ASSERT_EQ(ID_CanvasDelete(session, CANVAS_FRONT_COLOUR), SDK_OK);
    colour = Canvas(CANVAS_FRONT_COLOUR);
    const ShapeItem all = {SHAPE_RECTANGLE, kRed, 1, kRed, kMin, kMin, kMax, kMax, {}};
    ASSERT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &all), SDK_OK);
    for (POINT p : {POINT{0, 0}, POINT{1015, 641}, POINT{500, 300}}) EXPECT_TRUE(IsRed(GetPixel(colour, p.x, p.y)));
}

// A printed card, decoded: the planes of each side.
class SdkPrintCard : public SdkCanvas {
protected:
    // Prints the canvases as a card and decodes the printed job; the sides of its one card, none
    // when the job is not one card or breaks a rule of the format.
    std::vector<trvsim::DecodedSide> PrintAndDecode() {
        EXPECT_EQ(ID_PrintCard(session), SDK_OK);
        std::vector<std::vector<uint8_t>> jobs = PrintedJobs();
        EXPECT_EQ(jobs.size(), 1u);
        if (jobs.size() != 1) return {};
        const trvsim::DecodeResult r = trvsim::DecodeJob(jobs[0]);
        EXPECT_TRUE(r.violations.empty()) << Violations(r);
        EXPECT_EQ(r.cards.size(), 1u);
        if (!r.violations.empty() || r.cards.size() != 1) return {};
        return r.cards[0].sides;
    }
    void PrintBothSides() {
        PrintSettings print = {};
        ASSERT_EQ(ID_PrintSettings(session, SDK_READ, &print), SDK_OK);
        print.Duplex = 1;
        ASSERT_EQ(ID_PrintSettings(session, SDK_WRITE, &print), SDK_OK);
    }
    static const trvsim::DecodedPlane* PlaneOf(const trvsim::DecodedSide& side, char tag) {
        for (const auto& p : side.planes)
            if (p.tag == tag) return &p;
        return nullptr;
    }
    // The level of one dot of a plane of a family-3 job (line, dot of the printhead line).
    static int Dot(const trvsim::DecodedPlane& plane, int line, int dot) {
        const bool resin = plane.tag == 'K';
        const size_t lineBytes = trvsim::BytesPerBitPlane(3) * (resin ? 1 : 6);
        if ((size_t(line) + 1) * lineBytes > plane.bytes.size()) return -1;
        std::vector<uint8_t> dots(642);
        trvsim::UnpackHeadLine(trvsim::MakeHeadGeometry(3, 642, 50), plane.bytes.data() + size_t(line) * lineBytes,
                               resin ? 1 : 6, dots.data());
        return dots[size_t(dot)];
    }
    static std::string Violations(const trvsim::DecodeResult& r) {
        std::string all;
        for (const auto& v : r.violations) all += std::to_string(v.offset) + ": " + v.message + "\n";
        return all;
    }
    // A side's card orientation: 0 portrait, 1 landscape.
    void Orient(BYTE side, BYTE orientation) {
        CardSettings card = {};
        ASSERT_EQ(ID_CardSettings(session, SDK_READ, side, &card), SDK_OK);
        card.Orientation = orientation;
        ASSERT_EQ(ID_CardSettings(session, SDK_WRITE, side, &card), SDK_OK);
    }
    void FillResin(BYTE slot, int left, int top, int right, int bottom) {
        const ShapeItem box = {SHAPE_RECTANGLE, kWhite, 1, kWhite, left, top, right, bottom, {}};
        ASSERT_EQ(ID_DrawShape(session, slot, &box), SDK_OK);
    }
    // A card printed on both sides: a red square on the front's colour canvas, a resin square on
    // the back's resin canvas.
    void DrawTwoSidedCard() {
        PrintBothSides();
        ASSERT_NE(Canvas(CANVAS_FRONT_COLOUR), nullptr);
        const ShapeItem red = {SHAPE_RECTANGLE, kRed, 1, kRed, 100, 100, 200, 200, {}};
        ASSERT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &red), SDK_OK);
        ASSERT_NE(Canvas(CANVAS_BACK_RESIN), nullptr);
        FillResin(CANVAS_BACK_RESIN, 300, 300, 400, 400);
    }
};

// A card whose page the rendering library cannot make (its language library, which the job's
// header needs, is missing): ID_PrintCard fails, nothing reaches the printer, and the canvases
// stay; once the library is back the same canvases print as drawn.
class SdkPrintCardWithoutTexts : public SdkPrintCard {
protected:
    void SetUp() override {
        SdkPrinter::SetUp();
        std::filesystem::remove(Folder() + "/c/windows/system32/spool/drivers/x64/3/trvmeng.so");
        session = Open();
        ASSERT_NE(session, nullptr);
    }
};

TEST_F(SdkPrintCardWithoutTexts, AFailedPageAbortsTheCardAndKeepsTheCanvases) {
    DrawTwoSidedCard();

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ID_PrintCard(session), SDK_FAILED);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the reason travels up";
    EXPECT_TRUE(PrintedJobs().empty()) << "nothing reaches the printer";
    for (BYTE slot : {CANVAS_FRONT_COLOUR, CANVAS_BACK_RESIN}) {
        HDC dc = nullptr;
        EXPECT_EQ(ID_CanvasInit(session, &dc, slot), SDK_ALREADY_OPEN) << int(slot) << ": the canvas stays";
    }

    ASSERT_TRUE(InstallDriverFiles({"trvmeng.so"}));
    const std::vector<trvsim::DecodedSide> sides = PrintAndDecode();
    ASSERT_EQ(sides.size(), 2u);
    const trvsim::DecodedPlane* magenta = PlaneOf(sides[0], 'G');
    ASSERT_NE(magenta, nullptr);
    EXPECT_GT(Dot(*magenta, 150, 641 - 150), 0) << "the kept front canvas";
    const trvsim::DecodedPlane* backResin = PlaneOf(sides[1], 'K');
    ASSERT_NE(backResin, nullptr);
    EXPECT_NE(Dot(*backResin, 350, 641 - 350), 0) << "the kept back canvas";
}

TEST_F(SdkPrintCard, NothingToPrintWithoutACanvas) {
    EXPECT_EQ(ID_PrintCard(session), SDK_BAD_ARGUMENT);
}

// Only a resin canvas: the page is black where something was drawn and white elsewhere. A
// landscape page turns a quarter on the card: page row r, column c is dot 641 - r of line c.
TEST_F(SdkPrintCard, ResinCanvasPrintsBlackWhereDrawn) {
    ASSERT_NE(Canvas(CANVAS_FRONT_RESIN), nullptr);
    FillResin(CANVAS_FRONT_RESIN, 100, 300, 200, 400);
    const std::vector<trvsim::DecodedSide> sides = PrintAndDecode();
    ASSERT_EQ(sides.size(), 1u);
    const trvsim::DecodedSide& side = sides[0];
    const trvsim::DecodedPlane* resin = PlaneOf(side, 'K');
    ASSERT_NE(resin, nullptr);
    EXPECT_NE(Dot(*resin, 150, 641 - 350), 0) << "drawn: black";
    EXPECT_EQ(Dot(*resin, 150, 641 - 450), 0) << "not drawn: white";
    EXPECT_EQ(Dot(*resin, 500, 641 - 350), 0);
    for (char tag : {'B', 'G', 'R'}) EXPECT_EQ(PlaneOf(side, tag), nullptr) << tag << ": no colour ink";

    // The printed canvas is gone: the slot can be made again.
    HDC again = nullptr;
    EXPECT_EQ(ID_CanvasInit(session, &again, CANVAS_FRONT_RESIN), SDK_OK);
}

TEST_F(SdkPrintCard, TwoSidedCardWithColourAndResin) {
    DrawTwoSidedCard();
    const std::vector<trvsim::DecodedSide> sides = PrintAndDecode();
    ASSERT_EQ(sides.size(), 2u);
    const trvsim::DecodedPlane* magenta = PlaneOf(sides[0], 'G');
    ASSERT_NE(magenta, nullptr);
    EXPECT_GT(Dot(*magenta, 150, 641 - 150), 0) << "red on the front";
    const trvsim::DecodedPlane* backResin = PlaneOf(sides[1], 'K');
    ASSERT_NE(backResin, nullptr);
    EXPECT_NE(Dot(*backResin, 350, 641 - 350), 0) << "resin on the back";
    for (BYTE slot = 0; slot < 4; ++slot) {
        HDC dc = nullptr;
        EXPECT_EQ(ID_CanvasInit(session, &dc, slot), SDK_OK) << "no canvas is left after the card";
    }
}

// Each page takes its side's orientation: a portrait back does not turn the landscape front. The
// portrait side's canvases are portrait (642 x 1016) and reach the card whole: what is drawn near
// the bottom of the canvas is printed.
TEST_F(SdkPrintCard, EachPageTakesItsSidesOrientation) {
    PrintBothSides();
    Orient(1, 0);
    CardSettings front = {};
    ASSERT_EQ(ID_CardSettings(session, SDK_READ, 0, &front), SDK_OK);
    ASSERT_EQ(front.Orientation, 1) << "the printer's default front is landscape";

    ASSERT_NE(Canvas(CANVAS_FRONT_RESIN), nullptr);
    FillResin(CANVAS_FRONT_RESIN, 100, 300, 200, 400);
    HDC back = Canvas(CANVAS_BACK_RESIN);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetPixel(back, 641, 1015), kBlack) << "the canvas is 642 x 1016";
    EXPECT_EQ(GetPixel(back, 642, 0), CLR_INVALID);
    FillResin(CANVAS_BACK_RESIN, 100, 300, 200, 400);
    FillResin(CANVAS_BACK_RESIN, 550, 900, 600, 1000);
    const std::vector<trvsim::DecodedSide> sides = PrintAndDecode();
    ASSERT_EQ(sides.size(), 2u);
    const trvsim::DecodedPlane* frontResin = PlaneOf(sides[0], 'K');
    const trvsim::DecodedPlane* backResin = PlaneOf(sides[1], 'K');
    ASSERT_TRUE(frontResin && backResin);
    EXPECT_NE(Dot(*frontResin, 150, 641 - 350), 0) << "the landscape page is turned";
    // The portrait back is not turned a quarter; it takes the half turn a portrait back side has
    // while its rotate flag is off: page row r, column c is dot 641 - c of line 1015 - r.
    EXPECT_EQ(Dot(*backResin, 150, 641 - 350), 0);
    EXPECT_NE(Dot(*backResin, 1015 - 350, 641 - 150), 0);
    EXPECT_NE(Dot(*backResin, 1015 - 950, 641 - 575), 0) << "the bottom of the portrait canvas is printed";
    EXPECT_EQ(Dot(*backResin, 1015 - 850, 641 - 575), 0);
}

// A canvas made before its side's orientation changed has the other shape: the card is refused,
// nothing is printed and the canvases stay.
TEST_F(SdkPrintCard, ACanvasOfTheOtherShapeIsRefused) {
    ASSERT_NE(Canvas(CANVAS_FRONT_RESIN), nullptr);
    FillResin(CANVAS_FRONT_RESIN, 100, 300, 200, 400);
    Orient(0, 0);
    EXPECT_EQ(ID_PrintCard(session), SDK_BAD_ARGUMENT);
    EXPECT_TRUE(PrintedJobs().empty());
    HDC again = nullptr;
    EXPECT_EQ(ID_CanvasInit(session, &again, CANVAS_FRONT_RESIN), SDK_ALREADY_OPEN) << "the canvas stays";
    // Made again after the change, it fits.
    ASSERT_EQ(ID_CanvasDelete(session, CANVAS_FRONT_RESIN), SDK_OK);
    ASSERT_NE(Canvas(CANVAS_FRONT_RESIN), nullptr);
    FillResin(CANVAS_FRONT_RESIN, 100, 300, 200, 400);
    EXPECT_EQ(PrintAndDecode().size(), 1u);
}

// A second-family printer's card is 1036 x 664 dots: its canvases have that size (turned for a
// portrait side) and cover the card whole, so that a canvas filled to its edges prints ink up to
// every edge of the card, the corners included.
class SdkSecondFamilyCard : public SdkPrintCard, public ::testing::WithParamInterface<bool> {
protected:
    const char16_t* PrinterModel() const override { return u"Trelvo N800 (V2)"; }
    void SetUp() override {
        SdkPrintCard::SetUp();
        if (HasFatalFailure()) return;
        // The second family's colour table, as trvctl init installs it.
        ASSERT_TRUE(InstallDriverFiles({"TRVIOX.dll"}));
    }
    bool Portrait() const { return GetParam(); }
};

TEST_P(SdkSecondFamilyCard, ACanvasCoversTheWholeCard) {
    Orient(0, Portrait() ? 0 : 1);
    HDC canvas = Canvas(CANVAS_FRONT_COLOUR);
    ASSERT_NE(canvas, nullptr);
    const int width = Portrait() ? CANVAS_SARNET_HEIGHT : CANVAS_SARNET_WIDTH;
    const int height = Portrait() ? CANVAS_SARNET_WIDTH : CANVAS_SARNET_HEIGHT;
    const COLORREF blue = RGB(0, 0, 255);
    HBRUSH brush = CreateSolidBrush(blue);
    const RECT all = {0, 0, 4000, 4000};
    FillRect(canvas, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(GetPixel(canvas, width - 1, height - 1), blue);
    EXPECT_EQ(GetPixel(canvas, width, 0), CLR_INVALID) << "the canvas is the card's size";
    EXPECT_EQ(GetPixel(canvas, 0, height), CLR_INVALID);

    const std::vector<trvsim::DecodedSide> sides = PrintAndDecode();
    ASSERT_EQ(sides.size(), 1u);
    // The planes hold one byte per dot, 664 lines of 1036 dots.
    const auto inked = [&](int line, int dot) {
        for (const trvsim::DecodedPlane& plane : sides[0].planes) {
            const size_t at = size_t(line) * 1036 + size_t(dot);
            if (at < plane.bytes.size() && plane.bytes[at] != 0) return true;
        }
        return false;
    };
    const struct {
        int line, dot;
    } dots[] = {{0, 0}, {0, 1035}, {663, 0}, {663, 1035}, {332, 1025}, {653, 518}, {10, 10}, {332, 518}};
    for (const auto& d : dots) EXPECT_TRUE(inked(d.line, d.dot)) << "line " << d.line << ", dot " << d.dot;
}

INSTANTIATE_TEST_SUITE_P(Orientation, SdkSecondFamilyCard, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Portrait" : "Landscape"; });

} // namespace
