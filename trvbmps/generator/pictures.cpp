/*
 * Draws each picture of the library with cairo from its BitmapSpec. DrawPicture chooses the
 * drawing by the spec's Art, scales most shapes by the spec's width and height, and returns the
 * Backdrop that tells WriteBmp how to store untouched pixels. Pictures that the pages show over
 * their own ground are drawn on transparency and return the key-colour backdrop. Those that paint
 * every pixel return Opaque, and the 32-bit navigation and printer icons return Alpha. The
 * file-local helpers draw composite pictures for several kinds, while cards, printers, arrows,
 * gears and text come from shapes.hpp. DrawCleaningIcon draws a separate square icon scaled to the
 * given size.
 */
#include "pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/card_area_geometry.h"
#include "shapes.hpp"

namespace trvbmps {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Ink, blue and white shared by many pictures, so the same roles keep the same colour throughout.
const Colour kWhite{1, 1, 1}, kInk{0.2, 0.22, 0.26}, kBlue{0.1, 0.45, 0.75};

// Paints the whole surface, giving Opaque pictures their ground before anything else is drawn.
void Fill(cairo_t* cr, Colour c) {
    SetColour(cr, c);
    cairo_paint(cr);
}

// The gradient runs from y = 0 to y = h and fills the full picture, so it can serve as an opaque
// ground. The pattern is released once the fill has used it.
void VerticalGradient(cairo_t* cr, double w, double h, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A document sheet with a folded corner and an arrow in or out.
void DrawDocument(cairo_t* cr, double w, double h, int arrow) {
    // The sheet spans 55% of the width from 12% in, which leaves the right side free for the
    // arrow. Example: at 40 by 40 the sheet is 22 wide starting at 4.8, with a 6.6 fold.
    double dx = w * 0.12, dy = h * 0.06, dw = w * 0.55, dh = h * 0.82, fold = dw * 0.3;
    cairo_move_to(cr, dx, dy);
    cairo_line_to(cr, dx + dw - fold, dy);
    cairo_line_to(cr, dx + dw, dy + fold);
    cairo_line_to(cr, dx + dw, dy + dh);
    cairo_line_to(cr, dx, dy + dh);
    cairo_close_path(cr);
    SetColour(cr, kWhite);
    // The path is kept so that the same outline can be stroked in ink.
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, std::max(1.0, w / 40));
    cairo_stroke(cr);
    // Four text lines at 35%, 49%, 63% and 77% of the sheet height, gathered into one path and
    // filled together below.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, dx + dw * 0.15, dy + dh * (0.35 + i * 0.14), dw * 0.6, std::max(1.0, h / 40));
    }
    cairo_fill(cr);
    // Arrow 2 is orange and the others are green. Any arrow value other than 0 to 2 sets the
    // colour but draws nothing.
    SetColour(cr, arrow == 2 ? Colour{0.85, 0.35, 0.1} : Colour{0.15, 0.6, 0.3});
    // Arrow 0 points outward to the right edge and arrow 1 points inward from it. Arrow 2 is an
    // open arc from -0.2π to 1.3π, three quarters of a circle.
    if (arrow == 0) DrawArrow(cr, w * 0.5, h * 0.5, w * 0.95, h * 0.5, std::max(1.5, w / 14));
    if (arrow == 1) DrawArrow(cr, w * 0.95, h * 0.5, w * 0.55, h * 0.5, std::max(1.5, w / 14));
    if (arrow == 2) {
        cairo_set_line_width(cr, std::max(1.5, w / 14));
        cairo_arc(cr, w * 0.72, h * 0.6, w * 0.18, -kPi * 0.2, kPi * 1.3);
        cairo_stroke(cr);
    }
}

// Five panels of w/5, each inset by 1 px. Variant 0 lights the first three, 1 the fourth and 2 the
// fifth, and any other value lights none. Example: at w = 110 each panel is 20 px wide with 2 px
// gaps.
void DrawPanel(cairo_t* cr, double w, double h, int which) {
    // A strip of dye film with one highlighted panel: colour, resin or overcoat.
    const Colour panels[] = {{0.98, 0.9, 0.1}, {0.85, 0.1, 0.55}, {0.1, 0.65, 0.9}, {0.1, 0.1, 0.1},
                             {0.9, 0.93, 0.97}};
    double pw = w / 5.0;
    for (int i = 0; i < 5; ++i) {
        bool lit = (which == 0 && i < 3) || (which == 1 && i == 3) || (which == 2 && i == 4);
        // Unlit panels pass 0.3 instead of 1.0 as the third argument of SetColour.
        SetColour(cr, panels[i], lit ? 1.0 : 0.3);
        cairo_rectangle(cr, i * pw + 1, h * 0.15, pw - 2, h * 0.7);
        cairo_fill(cr);
    }
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset puts the 1 px outline on whole pixels.
    cairo_rectangle(cr, 0.5, h * 0.15, w - 1, h * 0.7);
    cairo_stroke(cr);
}

// Six sine lines of 41 points each, making one and a half periods across the width. Each line is
// phase-shifted by k and starts at 15% of the height plus 14% per line, with an amplitude of 6% of
// the height.
void DrawWaves(cairo_t* cr, double w, double h) {
    VerticalGradient(cr, w, h, {0.95, 0.97, 1}, {0.85, 0.9, 0.98});
    const Colour colours[] = {{0.9, 0.1, 0.1}, {0.95, 0.6, 0.1}, {0.95, 0.9, 0.1},
                              {0.1, 0.7, 0.2}, {0.1, 0.4, 0.9},  {0.5, 0.1, 0.7}};
    for (int k = 0; k < 6; ++k) {
        SetColour(cr, colours[k]);
        cairo_set_line_width(cr, h / 16);
        for (int i = 0; i <= 40; ++i) {
            double t = i / 40.0, x = t * w, y = h * (0.15 + k * 0.14) + std::sin(t * 3 * kPi + k) * h * 0.06;
            if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    }
}

// Six balls in a three-by-two grid. Centres are at 17%, 50% and 83% of the width and at 30% and
// 72% of the height, with a radius of 17% of the height. The radial gradient starts white, offset
// up and left, giving each ball a highlight.
void DrawBalls(cairo_t* cr, double w, double h) {
    VerticalGradient(cr, w, h, {0.3, 0.32, 0.36}, {0.1, 0.1, 0.12});
    const Colour colours[] = {{0.9, 0.15, 0.15}, {0.15, 0.7, 0.25}, {0.15, 0.35, 0.9},
                              {0.95, 0.8, 0.1},  {0.8, 0.2, 0.8},   {0.1, 0.8, 0.85}};
    for (int k = 0; k < 6; ++k) {
        double cx = w * (0.17 + (k % 3) * 0.33), cy = h * (0.3 + (k / 3) * 0.42), r = h * 0.17;
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, colours[k].r, colours[k].g, colours[k].b);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// The variant packs group * 2 + pressed, as the table builds it. The group picks the base tint,
// and the bottom is darker by 0.12, 0.1 and 0.06.
void DrawNavigationButton(cairo_t* cr, double w, double h, int variant) {
    int group = variant / 2;
    bool pressed = variant % 2;
    const Colour base[] = {{0.93, 0.95, 0.98}, {0.94, 0.96, 0.94}, {0.96, 0.95, 0.93}};
    Colour top = base[group], bottom{top.r - 0.12, top.g - 0.1, top.b - 0.06};
    // Pressed swaps the shading so the darker shade is at the top and the bottom turns light blue.
    if (pressed) std::swap(top, bottom), bottom = {0.75, 0.85, 0.97};
    // White first, because the rounded corners outside the button stay as drawn ground in an
    // Opaque picture.
    Fill(cr, kWhite);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    // The button is inset 1 px so that its border fits inside, with a corner radius of 20% of the
    // height: 6.8 at a height of 34.
    RoundedRect(cr, 1, 1, w - 2, h - 2, h * 0.2);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, pressed ? kBlue : Colour{0.7, 0.74, 0.8});
    cairo_set_line_width(cr, pressed ? 2 : 1);
    cairo_stroke(cr);
}

// The range's lettering over a swoosh: a logo stands for a group of models, so it names the range
// and no model of it.
void DrawLogo(cairo_t* cr, double w, double h, int variant) {
    // Colours repeat every four variants. The swoosh runs along the lower part, and the lettering
    // takes the top 72% of the height.
    const Colour colours[] = {kBlue, {0.8, 0.2, 0.15}, {0.85, 0.45, 0.05}, {0.35, 0.2, 0.6}};
    Colour c = colours[variant % 4];
    SetColour(cr, c);
    cairo_set_line_width(cr, std::max(1.0, h / 10));
    cairo_move_to(cr, w * 0.03, h * 0.85);
    cairo_curve_to(cr, w * 0.3, h * 0.6, w * 0.6, h * 1.0, w * 0.97, h * 0.7);
    cairo_stroke(cr);
    CentredText(cr, "Trelvo", 0, 0, w, h * 0.72, c, true);
}

void DrawExtendedBase(cairo_t* cr, double w, double h, int variant) {
    Fill(cr, {0.97, 0.98, 0.99});
    SetColour(cr, {0.8, 0.83, 0.88});
    cairo_set_line_width(cr, 1);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    cairo_stroke(cr);
    // Card outlines where the image blocks go: one side, two sides or a long card.
    SetColour(cr, {0.85, 0.88, 0.92});
    // Coordinates are fixed pixels laid out for the 350 by 120 base and do not scale with w and h.
    // Variant 0 has one card, 3 has the wider long card, and any other value has two side-by-side
    // cards.
    if (variant == 0) RoundedRect(cr, 74, 3, 180, 114, 8);
    else if (variant == 3) RoundedRect(cr, 30, 3, 190, 114, 8);
    else {
        RoundedRect(cr, 2, 3, 170, 114, 8);
        RoundedRect(cr, 176, 3, 170, 114, 8);
    }
    cairo_fill(cr);
}

void DrawNavigationIcon(cairo_t* cr, double w, double h, int which) {
    // Icons of the navigation pages: card front, card back, encoding, image, advanced, save,
    // laminating.
    double s = std::min(w, h);
    // The card shapes are 1.4s by 0.9s around the centre; at 76 by 50, s = 50 gives a 70 by 45
    // card.
    double cx = w / 2, cy = h / 2;
    CardLook card;
    // Taking which modulo 7 maps every variant to one of the seven icons.
    switch (which % 7) {
    case 0:
        DrawCard(cr, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.9, card);
        break;
    case 1:
        card.stripe = true;
        card.colour = false;
        DrawCard(cr, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.9, card);
        break;
    case 2:
        card.stripe = true;
        DrawCard(cr, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.9, card);
        SetColour(cr, {0.85, 0.35, 0.1});
        // The arrow runs along the card's bottom edge, under the stripe.
        DrawArrow(cr, cx - s * 0.6, cy + s * 0.45, cx + s * 0.6, cy + s * 0.45, s * 0.06);
        break;
    case 3:
        SetColour(cr, {0.55, 0.78, 0.95});
        RoundedRect(cr, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.9, s * 0.08);
        cairo_fill(cr);
        SetColour(cr, {0.95, 0.75, 0.1});
        cairo_arc(cr, cx + s * 0.35, cy - s * 0.2, s * 0.14, 0, 2 * kPi);
        cairo_fill(cr);
        SetColour(cr, {0.15, 0.55, 0.25});
        // The hill polygon closes along the card's bottom edge, so the ground fills the lower part
        // of the picture.
        cairo_move_to(cr, cx - s * 0.7, cy + s * 0.45);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.15, cy + s * 0.2);
        cairo_line_to(cr, cx + s * 0.35, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.7, cy + s * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 4:
        SetColour(cr, {0.4, 0.45, 0.52});
        DrawGear(cr, cx, cy, s * 0.42);
        break;
    case 5:
        // The save icon ignores s and uses the full w and h of the picture.
        DrawDocument(cr, w, h, 0);
        break;
    case 6:
        // Drawn from the back sheet (i = 2) to the front, so the yellow front sheet ends up on
        // top, with each sheet offset 4 px.
        for (int i = 2; i >= 0; --i) {
            SetColour(cr, i == 0 ? Colour{1, 0.85, 0.4} : Colour{0.85, 0.9, 0.97}, 0.9);
            RoundedRect(cr, cx - s * 0.7 + i * 4, cy - s * 0.45 + i * 4, s * 1.3, s * 0.8, 4);
            cairo_fill(cr);
        }
        break;
    }
}

// A picture whose background the page shows through: drawn on transparency, stored with the
// key colour.
Backdrop Keyed() { return Backdrop::KeyColour; }

} // namespace

// Each case returns its own Backdrop; the final return only covers Art values outside the switch.
Backdrop DrawPicture(cairo_t* cr, const BitmapSpec& s) {
    const double w = s.width, h = s.height;
    const int v = s.variant;
    CardLook card;
    switch (s.art) {
    case Art::PrintheadPower: {
        SetColour(cr, {0.3, 0.32, 0.36});
        RoundedRect(cr, w * 0.15, h * 0.15, w * 0.7, h * 0.3, 6);
        cairo_fill(cr);
        SetColour(cr, {0.9, 0.3, 0.1});
        cairo_set_line_width(cr, 2);
        // Seven zigzag heat lines below the head, swinging 3 px either side over six steps of 7%
        // of the height, all stroked by one call.
        for (int i = 0; i < 7; ++i) {
            double x = w * (0.22 + i * 0.09);
            cairo_move_to(cr, x, h * 0.5);
            for (int k = 1; k <= 6; ++k)
                cairo_line_to(cr, x + ((k % 2) ? 3 : -3), h * (0.5 + k * 0.07));
        }
        cairo_stroke(cr);
        return Keyed();
    }
    case Art::MagneticCard:
        card.stripe = true;
        DrawCard(cr, w * 0.05, h * 0.12, w * 0.9, h * 0.76, card);
        return Keyed();
    case Art::SaveDocument:
        DrawDocument(cr, w, h, 0);
        return Keyed();
    case Art::RestoreDocument:
        DrawDocument(cr, w, h, 1);
        return Keyed();
    case Art::FactoryDefaults:
        DrawDocument(cr, w, h, 2);
        return Keyed();
    case Art::FilmPanel:
        DrawPanel(cr, w, h, v);
        return Keyed();
    case Art::SampleWaves:
        DrawWaves(cr, w, h);
        return Backdrop::Opaque;
    case Art::SampleBalls:
        DrawBalls(cr, w, h);
        return Backdrop::Opaque;
    case Art::SampleCard:
        VerticalGradient(cr, w, h, {0.95, 0.96, 0.98}, {0.85, 0.88, 0.92});
        card.chip = v == 1;
        card.stripe = v == 1;
        // The card previews map card areas onto the card by this margin.
        DrawCard(cr, w * card_area::kPictureCardLeft / 100, h * card_area::kPictureCardTop / 100,
                 w * card_area::kPictureCardWidth / 100, h * card_area::kPictureCardHeight / 100, card);
        return Backdrop::Opaque;
    case Art::LaminatedCard:
        // The translucent yellow sheet is drawn after the card and extends past it on every side,
        // so the card shows through it.
        DrawCard(cr, w * 0.1, h * 0.25, w * 0.75, h * 0.5, card);
        SetColour(cr, {0.95, 0.75, 0.2}, 0.45);
        RoundedRect(cr, w * 0.04, h * 0.18, w * 0.88, h * 0.64, 4);
        cairo_fill(cr);
        return Keyed();
    case Art::TreeMarkers:
        Fill(cr, kWhite);
        // Each marker sits in its own 16 px half. The second is always a filled red square, and
        // variant 1 fills the first navy square too instead of outlining it.
        for (int i = 0; i < 2; ++i) {
            SetColour(cr, i == 0 ? Colour{0, 0, 0.5} : Colour{1, 0, 0});
            cairo_rectangle(cr, i * 16 + 3, 4, 10, 10);
            if (i == 1 || v == 1) cairo_fill(cr); else {
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        return Backdrop::Opaque;
    case Art::SecurityDesign:
        card.watermark = v;
        card.overcoat = true;
        DrawCard(cr, w * 0.04, h * 0.06, w * 0.92, h * 0.88, card);
        return Keyed();
    case Art::WatermarkPreview: {
        // The rotation is about the picture's centre, and this transform stays on the context
        // after the function returns.
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, (v % 4) * kPi / 2);
        bool quarter = v % 2;
        // Odd quarter turns take the card's extents from the other axis so the turned card still
        // fits. Example: at 142 by 97, v = 1 gives cw = 87.3 and ch = 88.04.
        double cw = quarter ? h * 0.9 : w * 0.92, ch = quarter ? w * 0.62 : h * 0.88;
        if (quarter && cw > w) cw = w * 0.9;
        // Each group of four variants gets its own motif: v 0 to 3 gives 0, 4 to 7 gives 5, 8 to
        // 11 gives 10, 12 to 15 gives 15, and 16 to 19 gives 20 % 16 = 4.
        card.watermark = (v / 4) * 5 % 16;
        DrawCard(cr, -cw / 2, -ch / 2, cw, ch, card);
        return Keyed();
    }
    case Art::PatchTile:
        SetColour(cr, v ? Colour{0.55, 0.35, 0.85} : Colour{0.92, 0.93, 0.95});
        cairo_paint(cr);
        SetColour(cr, v ? Colour{0.3, 0.15, 0.55} : Colour{0.6, 0.62, 0.66});
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        return Backdrop::Opaque;
    case Art::NavigationButton:
        DrawNavigationButton(cr, w, h, v);
        return Backdrop::Opaque;
    case Art::ColourStrip: {
        // Each one-pixel column gets its own vertical gradient. The top is a hue ramp: t = 0 gives
        // red (1, 0, 0) and t = 0.5 gives cyan (0, 1, 1). The bottom is white for variant 0 and
        // black otherwise.
        for (int x = 0; x < s.width; ++x) {
            double t = double(x) / w;
            double r = std::clamp(std::fabs(t * 6 - 3) - 1, 0.0, 1.0);
            double g = std::clamp(2 - std::fabs(t * 6 - 2), 0.0, 1.0);
            double b = std::clamp(2 - std::fabs(t * 6 - 4), 0.0, 1.0);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgb(p, 0, r, g, b);
            cairo_pattern_add_color_stop_rgb(p, 1, v ? 0 : 1, v ? 0 : 1, v ? 0 : 1);
            cairo_rectangle(cr, x, 0, 1, h);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        return Backdrop::Opaque;
    }
    case Art::ColourSwatch: {
        const Colour c[] = {{0.9, 0.2, 0.2}, {0.2, 0.7, 0.3}, {0.2, 0.4, 0.9}, {0.5, 0.5, 0.5}};
        // Variants wrap every four colours.
        Fill(cr, c[v % 4]);
        return Backdrop::Opaque;
    }
    case Art::AboutPrinter:
        VerticalGradient(cr, w, h, {0.97, 0.97, 0.98}, {0.86, 0.88, 0.92});
        DrawPrinter(cr, w * 0.12, h * 0.08, w * 0.76, h * 0.86, PrinterLookOfStyle(v));
        return Backdrop::Opaque;
    case Art::DimensionDrawing: {
        Fill(cr, {0.97, 0.97, 0.98});
        DrawPrinter(cr, w * 0.18, h * 0.05, w * 0.64, h * 0.72, PrinterLookOfStyle(3));
        SetColour(cr, kInk);
        cairo_set_line_width(cr, 1);
        // Two arrows from the centre outward along 85% of the height, with the label under them:
        // 460 mm for variant 0 and 18.1 in otherwise.
        DrawArrow(cr, w * 0.5, h * 0.85, w * 0.18, h * 0.85, 1);
        DrawArrow(cr, w * 0.5, h * 0.85, w * 0.82, h * 0.85, 1);
        CentredText(cr, v ? "18.1 in" : "460 mm", w * 0.35, h * 0.86, w * 0.3, h * 0.13, kInk,
                    false);
        return Backdrop::Opaque;
    }
    case Art::CardPicture:
        card.portrait = v == 2;
        card.stripe = v == 1;
        // A watermark value of -1 means no watermark; only variant 3 gets motif 12.
        card.watermark = v == 3 ? 12 : -1;
        if (card.portrait) DrawCard(cr, w * 0.22, h * 0.04, w * 0.56, h * 0.92, card);
        else DrawCard(cr, w * 0.03, h * 0.05, w * 0.94, h * 0.9, card);
        return Keyed();
    case Art::BarPiece:
        Fill(cr, {0.4, 0.6, 0.85});
        return Backdrop::Opaque;
    case Art::ColourFormat:
        // Variants 0 and 3 draw in colour, 1 without colour and 2 as line art. Variant 3 also adds
        // a black bar.
        card.colour = v == 0 || v == 3;
        if (v == 2) {
            // Line art: outlines only.
            SetColour(cr, kInk);
            cairo_set_line_width(cr, 1.5);
            RoundedRect(cr, w * 0.08, h * 0.2, w * 0.84, h * 0.6, 5);
            cairo_stroke(cr);
            cairo_move_to(cr, w * 0.15, h * 0.7);
            cairo_line_to(cr, w * 0.4, h * 0.35);
            cairo_line_to(cr, w * 0.6, h * 0.6);
            cairo_line_to(cr, w * 0.85, h * 0.3);
            cairo_stroke(cr);
        } else {
            DrawCard(cr, w * 0.06, h * 0.18, w * 0.88, h * 0.64, card);
            if (v == 3) {
                SetColour(cr, {0, 0, 0});
                cairo_rectangle(cr, w * 0.45, h * 0.62, w * 0.4, h * 0.06);
                cairo_fill(cr);
            }
        }
        return Keyed();
    case Art::Rotation:
        // Even variants are portrait, and variants 2 and 3 are rotated.
        card.portrait = v % 2 == 0;
        card.rotated = v >= 2;
        if (card.portrait) DrawCard(cr, w * 0.2, h * 0.04, w * 0.6, h * 0.92, card);
        else DrawCard(cr, w * 0.04, h * 0.2, w * 0.92, h * 0.6, card);
        return Keyed();
    case Art::AreaCard:
        DrawCard(cr, w * 0.04, h * 0.18, w * 0.92, h * 0.64, card);
        SetColour(cr, {0.9, 0.1, 0.1});
        cairo_set_line_width(cr, 1.5);
        static const double dash[] = {3, 2};
        // The dash pattern stays set on the context after return.
        cairo_set_dash(cr, dash, 2, 0);
        cairo_rectangle(cr, w * 0.5, h * 0.3, w * 0.35, h * 0.35);
        cairo_stroke(cr);
        return Keyed();
    case Art::Ruler: {
        Fill(cr, {0.98, 0.95, 0.8});
        SetColour(cr, kInk);
        cairo_set_line_width(cr, 1);
        // The orientation comes from the shape: wider than tall means horizontal.
        bool horizontal = w > h;
        double length = horizontal ? w : h, depth = horizontal ? h : w;
        // A tick every 5 px. Every tenth tick reaches 70% of the depth and every fifth 50%; the
        // rest reach 30%. Example: 235 wide gives ticks 0 to 46, the last at x = 230.
        for (int i = 0; i * 5 < length; ++i) {
            double tick = (i % 10 == 0) ? depth * 0.7 : (i % 5 == 0 ? depth * 0.5 : depth * 0.3);
            if (horizontal) cairo_move_to(cr, i * 5 + 0.5, 0), cairo_line_to(cr, i * 5 + 0.5, tick);
            else cairo_move_to(cr, 0, i * 5 + 0.5), cairo_line_to(cr, tick, i * 5 + 0.5);
        }
        cairo_stroke(cr);
        return Backdrop::Opaque;
    }
    case Art::PositionArrow:
        SetColour(cr, {0.85, 0.2, 0.1});
        if (v == 0) DrawArrow(cr, w * 0.5, h * 0.05, w * 0.5, h * 0.95, 2.5);
        else DrawArrow(cr, w * 0.05, h * 0.5, w * 0.95, h * 0.5, 2.5);
        return Keyed();
    case Art::FrameCorner:
        Fill(cr, kWhite);
        SetColour(cr, kBlue);
        cairo_set_line_width(cr, 3);
        // A 3 px line centred on 1.5 covers pixel columns and rows 0 to 2 along the left and top
        // edges.
        cairo_move_to(cr, 1.5, h);
        cairo_line_to(cr, 1.5, 1.5);
        cairo_line_to(cr, w, 1.5);
        cairo_stroke(cr);
        return Backdrop::Opaque;
    case Art::LargePicture: {
        // A picture stands for a group of models (several lines share one), so it names the range
        // and no model. The classic column's pictures show a printer beside the name; the modern
        // header's show the name alone at their left (the header's printer picture stands beside
        // them and covers what lies right of its left edge).
        PrinterLook look = PrinterLookOfStyle(v);
        // Ids from 23122 upward are the modern header pictures. Their lettering and swoosh keep
        // within side = min(0.48w, 2.6h): 153.6 at 320 by 80.
        if (s.id >= 23122) {
            const double side = std::min(w * 0.48, h * 2.6);
            CentredText(cr, "Trelvo", 0, h * 0.22, side, h * 0.46, look.accent, true);
            SetColour(cr, look.accent);
            cairo_set_line_width(cr, std::max(1.5, h / 30));
            cairo_move_to(cr, side * 0.1, h * 0.78);
            cairo_curve_to(cr, side * 0.35, h * 0.7, side * 0.6, h * 0.86, side * 0.9, h * 0.74);
            cairo_stroke(cr);
            return Keyed();
        }
        // Classic pictures put a printer 1.3 times as wide as side at the left and the text to its
        // right. At 300 by 64, side = 64, so the text starts at 89.6 and is 207.2 wide.
        double side = std::min(h, w * 0.4);
        DrawPrinter(cr, w * 0.02, (h - side) / 2, side * 1.3, side, look);
        CentredText(cr, "Trelvo", side * 1.4, h * 0.3, w - side * 1.45, h * 0.4, look.accent, true);
        return Keyed();
    }
    case Art::PrinterPicture:
        // The printer picture windows copy the bitmap as it is: an opaque page-coloured ground.
        Fill(cr, s.id >= 24000 || s.id == 23126 || s.id == 23127 ? kWhite : Colour{0.94, 0.94, 0.94});
        DrawPrinter(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.92, PrinterLookOfStyle(v));
        return Backdrop::Opaque;
    case Art::Strip:
        VerticalGradient(cr, w, h, {0.15, 0.45, 0.75}, {0.05, 0.25, 0.5});
        CentredText(cr, "Trelvo", 0, h * 0.15, w, h * 0.7, kWhite, true);
        return Backdrop::Opaque;
    case Art::Logo:
        DrawLogo(cr, w, h, v);
        return Keyed();
    case Art::ExtendedBase:
        DrawExtendedBase(cr, w, h, v);
        return Backdrop::Opaque;
    case Art::CardTypePicture:
        card.portrait = v == 2;
        card.stripe = v == 1 || v == 5;
        card.chip = v == 4;
        card.watermark = v == 3 ? 12 : -1;
        if (card.portrait) DrawCard(cr, w * 0.28, h * 0.04, w * 0.44, h * 0.92, card);
        else DrawCard(cr, w * 0.04, h * 0.06, w * 0.92, h * 0.88, card);
        return Keyed();
    case Art::NavigationIcon:
        DrawNavigationIcon(cr, w, h, v);
        return Backdrop::Alpha;
    case Art::PrinterIcon:
        DrawPrinter(cr, w * 0.06, h * 0.02, w * 0.88, h * 0.96, PrinterLookOfStyle(v));
        return Backdrop::Alpha;
    case Art::SecurityCard:
        // Overcoat off, overcoat on, watermark, patch, brand watermark, brand patch, large.
        card.overcoat = v != 0;
        // Variants 2 and 6 use motif 12 and variant 4 uses 14. Variants 3 and 5 use the fixed
        // patch mask.
        card.watermark = (v == 2 || v == 4 || v == 6) ? (v == 4 ? 14 : 12) : -1;
        card.patchTiles = (v == 3 || v == 5) ? 0x0C30C3 : 0;
        DrawCard(cr, w * 0.04, h * 0.06, w * 0.92, h * 0.88, card);
        return Keyed();
    case Art::FormatButton: {
        bool pressed = v >= 3;
        int format = v % 3;
        Fill(cr, pressed ? Colour{0.78, 0.87, 0.97} : Colour{0.95, 0.96, 0.98});
        SetColour(cr, pressed ? kBlue : Colour{0.7, 0.72, 0.76});
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        const Colour dots[] = {{0.98, 0.9, 0.1}, {0.85, 0.1, 0.55}, {0.1, 0.65, 0.9}, {0, 0, 0}};
        // Format 0 draws all four dots, format 1 the first three and format 2 only the black one.
        // Example: at h = 29 the dots are 4.64 in radius and spaced 11.02 apart, starting at 9.28.
        int first = format == 2 ? 3 : 0, last = format == 1 ? 2 : 3;
        for (int i = first; i <= last; ++i) {
            SetColour(cr, dots[i]);
            cairo_arc(cr, h * 0.32 + (i - first) * h * 0.38, h / 2, h * 0.16, 0, 2 * kPi);
            cairo_fill(cr);
        }
        static const char* labels[] = {"YMCK", "YMC", "K"};
        CentredText(cr, labels[format], w * 0.52, h * 0.2, w * 0.46, h * 0.6, kInk, true);
        return Backdrop::Opaque;
    }
    case Art::StatusSymbol:
        SetColour(cr, kBlue);
        DrawArrow(cr, w * 0.1, h * 0.5, w * 0.9, h * 0.5, 3);
        return Keyed();
    case Art::PreviewImage: {
        // Odd variants are portrait, and 2, 3, 6 and 7 are rotated; the card is inset 1 px on each
        // side.
        bool portrait = v % 2 == 1;
        card.portrait = portrait;
        card.rotated = v == 2 || v == 3 || v == 6 || v == 7;
        card.colour = true;
        DrawCard(cr, 1, 1, w - 2, h - 2, card);
        return Keyed();
    }
    case Art::PreviewDetail:
        SetColour(cr, {0.35, 0.35, 0.4});
        // Four bars, each 15% shorter than the one above, filled as one path.
        for (int i = 0; i < 4; ++i) cairo_rectangle(cr, w * 0.1, h * (0.15 + i * 0.2), w * 0.8 * (1 - i * 0.15), h * 0.09);
        cairo_fill(cr);
        return Keyed();
    }
    return Keyed();
}

// All coordinates are fractions of size, so the icon scales to any square. It shows two rollers at
// the left, a white card strip across them and a four-pointed sparkle at the top right.
void DrawCleaningIcon(cairo_t* cr, double size) {
    const double s = size;
    // Two rollers with the card between them, and a sparkle of a cleaned surface.
    SetColour(cr, {0.35, 0.38, 0.44});
    cairo_arc(cr, s * 0.32, s * 0.3, s * 0.16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, s * 0.32, s * 0.74, s * 0.16, 0, 2 * kPi);
    cairo_fill(cr);
    SetColour(cr, kWhite);
    RoundedRect(cr, s * 0.06, s * 0.45, s * 0.88, s * 0.12, s * 0.03);
    cairo_fill_preserve(cr);
    SetColour(cr, kBlue);
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    cairo_stroke(cr);
    SetColour(cr, {0.95, 0.75, 0.1});
    const double cx = s * 0.76, cy = s * 0.24, r = s * 0.2;
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r * 0.25, cy - r * 0.25);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx + r * 0.25, cy + r * 0.25);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r * 0.25, cy + r * 0.25);
    cairo_line_to(cr, cx - r, cy);
    cairo_line_to(cr, cx - r * 0.25, cy - r * 0.25);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace trvbmps
