// The parts of the card pages that work without a sheet, compiled from their sources: numbers
// typed into edits, the card preview's arithmetic, the watermark slot previews a second-family
// printer sends, the erase area's printer-data text, and the card page models against the record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "src/pages/card_page_numbers.h"
#include "src/pages/card_preview_geometry.h"
#include "src/pages/card_side_settings.h"
#include "src/pages/page_procs.h"
#include "src/pages/rewritable_erase.h"
#include "src/pages/security_slot_previews.h"

namespace {

TEST(EditNumbers, TheWholeTextIsOneNumber) {
    const struct {
        const char16_t* text;
        BOOL isSigned;
        EditNumberResult result;
        LONG value;
    } cases[] = {
        {u"12", FALSE, EDIT_NUMBER, 12},
        {u" 7 ", FALSE, EDIT_NUMBER, 7},
        {u"-5", TRUE, EDIT_NUMBER, -5},
        {u"+3", TRUE, EDIT_NUMBER, 3},
        {u"-5", FALSE, EDIT_NOT_A_NUMBER, 0},
        {u"12x", FALSE, EDIT_NOT_A_NUMBER, 0},
        {u"1 2", TRUE, EDIT_NOT_A_NUMBER, 0},
        {u"-", TRUE, EDIT_NOT_A_NUMBER, 0},
        {u"", FALSE, EDIT_EMPTY, 0},
        {u"   ", TRUE, EDIT_EMPTY, 0},
        // Beyond 32 bits the value is held at the end of the range, never wrapped.
        {u"99999999999", FALSE, EDIT_NUMBER, 0x7FFFFFFF},
        {u"4294967312", TRUE, EDIT_NUMBER, 0x7FFFFFFF},
        {u"-99999999999", TRUE, EDIT_NUMBER, LONG(-2147483647 - 1)},
    };
    for (const auto& c : cases) {
        LONG value = 99;
        EXPECT_EQ(ParseEditNumber(c.text, c.isSigned, &value), c.result)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(value, c.value);
    }
}

// ---- card preview --------------------------------------------------------------------------------

// Where the preview puts areas and what a drag over the drawn card stores is looked at in the
// preview's pixels (src_sheets_card_dialogs).

TEST(CardPreviewGeometry, DragsPastTheWindowStayOnTheCard) {
    for (const CardDots card : {CardDots{1016, 642}, CardDots{1036, 664}}) {
        for (const auto& [from, to] : {std::pair{POINT{-30, 400}, POINT{900, -40}}, std::pair{POINT{0, 141}, POINT{199, 0}}}) {
            const Rect r = CardRectFromDrag(from, to, 200, 142, card);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, card.Width);
            EXPECT_LE(r.y + r.height, card.Height);
            EXPECT_GT(r.width, card.Width - 10);
            EXPECT_GT(r.height, card.Height - 10);
        }
    }
}

TEST(CardPreviewGeometry, TypedSizesEndAtTheCardsEdges) {
    const struct {
        Rect in;
        LONG height, width;
    } cases[] = {
        {{0, 100, 600, 100}, 42, 100},  // y 600 on a 642-dot card: height 100 becomes 42
        {{0, 100, 100, 642}, 542, 100}, // height 642 with y 100
        {{1000, 100, 0, 10}, 10, 16},   // x 1000: width 100 becomes 16
        {{0, 1016, 0, 642}, 642, 1016}, // the whole card stays
    };
    for (const auto& c : cases) {
        Rect r = c.in;
        LimitAreaHeight(&r, 642);
        LimitAreaWidth(&r, 1016);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.width, c.width);
    }
}

// ---- watermark slots of the second family ------------------------------------------------------

void PutU32(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

TEST(SlotPreviews, RecordsOutsideTheBlockAreEmptySlots) {
    std::vector<BYTE> blob(SLOT_PREVIEW_BLOB_SIZE, 0);
    const DWORD last = SLOT_PREVIEW_BLOB_SIZE - SLOT_RECORD_HEADER - SLOT_MASK_BYTES;
    PutU32(blob, 4, 44);           // slot 1
    PutU32(blob, 12, last);        // slot 3: the last record that fits
    PutU32(blob, 16, last + 1);    // slot 4: would run past the end
    PutU32(blob, 40, 0xFFFFFFF0u); // slot 10: far outside
    EXPECT_EQ(SlotRecordOffset(blob.data(), 1), 44u);
    EXPECT_EQ(SlotRecordOffset(blob.data(), 2), 0u);
    EXPECT_EQ(SlotRecordOffset(blob.data(), 3), last);
    EXPECT_EQ(SlotRecordOffset(blob.data(), 4), 0u);
    EXPECT_EQ(SlotRecordOffset(blob.data(), 10), 0u);
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// A slot's preview is the default picture with the slot's mask (0 bits: the watermark) in silver
// in the rectangle (20, 20, 219 x 126); a slot without a record keeps its picture.
TEST(SlotPreviews, EachSlotWithARecordShowsItsMaskOverTheDefaultPicture) {
    std::vector<BYTE> blob(SLOT_PREVIEW_BLOB_SIZE, 0xFF);
    std::memset(blob.data(), 0, 44);
    PutU32(blob, 4 * 2, 44); // slot 2
    const size_t mask = 44 + SLOT_RECORD_HEADER;
    std::memset(blob.data() + mask, 0xFF, SLOT_MASK_BYTES);
    for (int y = 0; y < SLOT_MASK_HEIGHT / 2; ++y) // the top half is watermark
        for (int x = 0; x < SLOT_MASK_WIDTH; ++x) {
            const int bit = y * SLOT_MASK_WIDTH + x;
            blob[mask + bit / 8] &= BYTE(~(0x80 >> (bit % 8)));
        }
    HDC screen = GetDC(nullptr);
    HBITMAP white = CreateCompatibleBitmap(screen, 100, 60);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, white);
    const RECT all = {0, 0, 100, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);

    HBITMAP previews[SLOT_PREVIEW_SLOTS] = {};
    RenderWatermarkSlotPreviews(blob.data(), white, previews);
    for (int slot = 0; slot < SLOT_PREVIEW_SLOTS; ++slot) EXPECT_EQ(previews[slot] != nullptr, slot == 1) << slot;
    ASSERT_NE(previews[1], nullptr);
    EXPECT_EQ(PixelOf(previews[1], 30, 30), RGB(0xC0, 0xC0, 0xC0));   // watermark, top half
    EXPECT_EQ(PixelOf(previews[1], 30, 140), RGB(0xFF, 0xFF, 0xFF));  // bottom half
    EXPECT_EQ(PixelOf(previews[1], 5, 5), RGB(0xFF, 0xFF, 0xFF));     // outside the mask's rectangle
    DeleteObject(previews[1]);
    DeleteObject(white);
}

TEST(EraseAreaText, CornersInFiftyZeroFilledBytes) {
    const struct {
        Rect area;
        const char* text;
    } cases[] = {{{0, 1016, 0, 642}, "0:0:1016:642"}, {{10, 100, 20, 200}, "10:20:110:220"}};
    for (const auto& c : cases) {
        char buffer[ERASE_AREA_VALUE_SIZE];
        std::memset(buffer, 0x55, sizeof buffer);
        FormatEraseAreaText(c.area, buffer);
        EXPECT_STREQ(buffer, c.text);
        for (size_t i = std::strlen(c.text); i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0) << i;
    }
}

// ---- card page models ---------------------------------------------------------------------------

std::unique_ptr<DriverUiContext> Context(SHORT model) {
    auto context = std::make_unique<DriverUiContext>();
    context->Devmode.Private.ModelNumber = model;
    return context;
}

TEST(CardSideModels, BothSidesTakeTheRecordsOrientation) {
    auto context = Context(7);
    PrivateSettings& s = context->Devmode.Private;
    context->Devmode.Public.dmOrientation = DMORIENT_LANDSCAPE;
    s.BackOrientation = DMORIENT_PORTRAIT;
    LoadCardFrontSettings(context.get());
    LoadCardBackSettings(context.get());
    EXPECT_EQ(context->CardFrontPage.OrientationButton, ORIENTATION_RADIO_LANDSCAPE);
    EXPECT_EQ(context->CardBackPage.OrientationButton, ORIENTATION_RADIO_LANDSCAPE);
    EXPECT_EQ(s.BackOrientation, DMORIENT_LANDSCAPE);
    context->Devmode.Public.dmOrientation = DMORIENT_PORTRAIT;
    LoadCardFrontSettings(context.get());
    LoadCardBackSettings(context.get());
    SaveCardFrontSettings(context.get());
    SaveCardBackSettings(context.get());
    EXPECT_EQ(s.FrontOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(s.BackOrientation, DMORIENT_PORTRAIT);
}

TEST(CardSideModels, ThePatchTurnsTheColourHoleOnWhereThePatchStockNeedsIt) {
    for (SHORT model : {7, 25, 37, 39, 9, 22}) {
        auto context = Context(model);
        context->CardFrontPage.Patch = TRUE;
        SaveCardFrontSettings(context.get());
        const bool needsHole = model == 7 || model == 25 || model == 37 || model == 39;
        EXPECT_EQ(context->Devmode.Private.FrontColourHole, needsHole ? 1 : 0) << model;
        context->Devmode.Private.FrontColourHole = 0;
        context->CardFrontPage.Patch = FALSE;
        SaveCardFrontSettings(context.get());
        EXPECT_EQ(context->Devmode.Private.FrontColourHole, 0) << model;
    }
}

} // namespace
