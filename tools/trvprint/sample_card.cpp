/*
 * Prints a sample card through GDI as one or two pages of an open print document. DrawSampleCard
 * reads the page size and starts a page. DrawFront then paints the background gradient, header
 * band, photo frame (picture or silhouette), the name and card fields, and any stripe text before
 * the page is ended; when the card asks for a back, DrawBack fills a second page the same way.
 * Each helper creates its own font, brush or pen, selects it, draws, selects the old object back
 * and deletes its own. Any failing step stops the job and leaves a message in error.
 */
#include "sample_card.hpp"

namespace {

// The negative height asks GDI for a character height of that many device units, not a cell
// height; width 0 lets GDI pick a matching width.
HFONT MakeFont(int height, int weight) {
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, 0, 0, 0, u"Arial");
}

void Text(HDC dc, int x, int y, const std::u16string& text, int height, int weight,
          COLORREF colour) {
    // A fresh font per call lets any size and weight follow without shared state; the old font is
    // selected back before DeleteObject so the font is never deleted while selected.
    HFONT font = MakeFont(height, weight);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    // TRANSPARENT lets the gradient and boxes show between the glyphs instead of a filled text
    // background.
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // The pen takes the brush's colour, so Rectangle's outline does not add a border of another
    // colour.
    HPEN pen = CreatePen(0 /* solid */, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void Gradient(HDC dc, int width, int height, COLORREF from, COLORREF to) {
    TRIVERTEX v[2] = {};
    v[0].x = 0;
    v[0].y = 0;
    // Gradient vertices take 16-bit channels: shifting the 8-bit value into the high byte turns
    // 214 into 54784.
    v[0].Red = static_cast<USHORT>(GetRValue(from) << 8);
    v[0].Green = static_cast<USHORT>(GetGValue(from) << 8);
    v[0].Blue = static_cast<USHORT>(GetBValue(from) << 8);
    v[1].x = width;
    v[1].y = height;
    v[1].Red = static_cast<USHORT>(GetRValue(to) << 8);
    v[1].Green = static_cast<USHORT>(GetGValue(to) << 8);
    v[1].Blue = static_cast<USHORT>(GetBValue(to) << 8);
    GRADIENT_RECT r = {0, 1};
    // The one rectangle spans both vertices, the whole page, and GRADIENT_FILL_RECT_H runs the
    // colour from the left edge to the right.
    GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
}

// Stripe text is ordinary black TrueType text beginning with "~" and the track digit; the
// rendering library takes it out of the page and encodes it.
void Track(HDC dc, int digit, const std::u16string& data, int y) {
    if (data.empty()) return;
    std::u16string text = u"~";
    // The digit is added to '0', so track 1 with data "ABC" becomes "~1ABC".
    text += static_cast<char16_t>(u'0' + digit);
    text += data;
    Text(dc, 40, y, text, 20, 400, RGB(0, 0, 0));
}

bool DrawFront(HDC dc, const SampleCard& card, int w, int h) {
    Gradient(dc, w, h, RGB(214, 232, 250), RGB(255, 255, 255));
    FillBox(dc, 0, 0, w, 130, RGB(20, 60, 140));
    Text(dc, 40, 30, u"TRELVO", 64, 700, RGB(255, 255, 255));
    Text(dc, 380, 52, u"Identity card", 40, 400, RGB(255, 210, 60));

    // Photo frame: the picture when given (drawn whole, or the card fails), else a silhouette.
    FillBox(dc, 40, 170, 300, 560, RGB(180, 190, 200));
    if (card.picture) {
        // A picture that fails to draw returns before the page is ended, so DrawSampleCard reports
        // it and prints nothing more.
        if (!card.picture->Draw(dc, 45, 175, 250, 380)) return false;
    } else {
        // The silhouette is a head ellipse above a wider shoulder ellipse, filled with a
        // skin-coloured brush.
        HBRUSH skin = CreateSolidBrush(RGB(230, 180, 150));
        HGDIOBJ old = SelectObject(dc, skin);
        Ellipse(dc, 110, 210, 230, 350);
        Ellipse(dc, 70, 360, 270, 560);
        SelectObject(dc, old);
        DeleteObject(skin);
    }

    Text(dc, 340, 190, u"Name", 28, 400, RGB(90, 90, 90));
    Text(dc, 340, 225, card.name, 56, 700, RGB(0, 0, 0));
    Text(dc, 340, 320, u"Card number", 28, 400, RGB(90, 90, 90));
    Text(dc, 340, 355, u"0001 2345 6789", 44, 700, RGB(0, 0, 0));
    FillBox(dc, 340, 460, 960, 470, RGB(200, 40, 40));
    Text(dc, 340, 490, u"Valid until 12/2030", 32, 400, RGB(0, 0, 0));

    // Tracks sit 90, 60 and 30 units above the page bottom: on a page 1000 high they start at rows
    // 910, 940 and 970.
    Track(dc, 1, card.track1, h - 90);
    Track(dc, 2, card.track2, h - 60);
    Track(dc, 3, card.track3, h - 30);
    return true;
}

void DrawBack(HDC dc, int w, int h) {
    FillBox(dc, 0, 60, w, 160, RGB(0, 0, 0)); // where a stripe card carries its stripe
    Text(dc, 40, 220, u"If found, please return to:", 32, 400, RGB(0, 0, 0));
    Text(dc, 40, 270, u"Trelvo Card Services, 1 Sample Street", 32, 400, RGB(0, 0, 0));
    Text(dc, 40, h - 80, u"This card remains the property of its issuer.", 26, 400,
         RGB(0, 0, 0));
}

} // namespace

bool DrawSampleCard(HDC dc, const SampleCard& card, std::string& error) {
    // Page size in device pixels, shared by the front and the back.
    const int w = GetDeviceCaps(dc, HORZRES);
    const int h = GetDeviceCaps(dc, VERTRES);
    if (StartPage(dc) <= 0) {
        error = "the page could not be started";
        return false;
    }
    if (!DrawFront(dc, card, w, h)) {
        error = "the picture could not be drawn";
        return false;
    }
    // A page that the driver could not finish did not reach the job: the card is not printed.
    if (EndPage(dc) <= 0) {
        error = "the front page could not be printed";
        return false;
    }
    // The back page is started only when the card asks for it; otherwise the job holds the front
    // page alone.
    if (card.back) {
        if (StartPage(dc) <= 0) {
            error = "the back page could not be started";
            return false;
        }
        DrawBack(dc, w, h);
        if (EndPage(dc) <= 0) {
            error = "the back page could not be printed";
            return false;
        }
    }
    return true;
}
