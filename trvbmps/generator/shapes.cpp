/*
 * Draws the building blocks of the library's pictures with cairo: fitted text, arrows, gears,
 * small line motifs, ID cards and card printers. PrinterLookOfStyle turns a style number into a
 * PrinterLook, and DrawPrinter draws from it; DrawPrinter calls DrawCard for the card leaving its
 * slot, and DrawCard uses RoundedRect and DrawMotif. CentredText, DrawArrow, DrawMotif, DrawCard
 * and DrawPrinter wrap their work in cairo_save/cairo_restore, so line width, transforms and clips
 * do not reach the caller. SetColour and RoundedRect only change the source or add a path, and
 * DrawGear fills and then sets the fill rule to winding.
 */
#include "shapes.hpp"

#include <algorithm>
#include <cmath>

namespace trvbmps {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void SetColour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the smaller side so the corner arcs cannot overlap; for
    // example w=10, h=4, r=5 gives r=2, and the short sides become full semicircles.
    r = std::min({r, w / 2, h / 2});
    // A new sub-path keeps the first arc from being joined by a line to any current point. The
    // arcs run clockwise on screen from the top-right corner, and the closed path is left for the
    // caller to fill or stroke.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void CentredText(cairo_t* cr, const char* text, double x, double y, double w, double h, Colour c,
                 bool bold) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // The font starts at 80% of the box height and shrinks in proportion if the ink is wider than
    // 95% of the box. For example h=20 gives 16; if the text measures 40 in a box with w=30, the
    // size becomes 16*28.5/40=11.4.
    double size = h * 0.8;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    if (e.width > w * 0.95 && e.width > 0) {
        size *= w * 0.95 / e.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text, &e);
    }
    SetColour(cr, c);
    // Subtracting the bearings centres the ink box itself rather than the text origin, both across
    // and down.
    cairo_move_to(cr, x + (w - e.width) / 2 - e.x_bearing, y + (h - e.height) / 2 - e.y_bearing);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

void DrawArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    // The shaft stops 0.8 head-lengths before the tip so its round cap stays hidden under the
    // head. The head is a filled triangle whose sides are 2.5 line widths long and sit 0.45 rad
    // either side of the shaft.
    double angle = std::atan2(y1 - y0, x1 - x0);
    double head = width * 2.5;
    cairo_save(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1 - std::cos(angle) * head * 0.8, y1 - std::sin(angle) * head * 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - head * std::cos(angle - 0.45), y1 - head * std::sin(angle - 0.45));
    cairo_line_to(cr, x1 - head * std::cos(angle + 0.45), y1 - head * std::sin(angle + 0.45));
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawGear(cairo_t* cr, double cx, double cy, double radius) {
    // The outline is 16 arcs of pi/8 each, with radius alternating between full and 0.78.
    // cairo_arc joins each arc to the last with a straight line, which forms the tooth flanks, so
    // the even steps give 8 teeth.
    const int teeth = 8;
    cairo_new_path(cr);
    for (int i = 0; i < teeth * 2; ++i) {
        double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
        double r = (i % 2) ? radius * 0.78 : radius;
        cairo_arc(cr, cx, cy, r, a0, a1);
    }
    cairo_close_path(cr);
    // The central hole is a circle at 35% radius traced the opposite way; the even-odd rule leaves
    // it unfilled. The rule is then set to winding, cairo's default, whatever the caller had
    // before.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, radius * 0.35, 2 * kPi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void DrawMotif(cairo_t* cr, int motif, double cx, double cy, double s) {
    cairo_save(cr);
    // Strokes are 6% of the motif size, but never thinner than 1 unit.
    cairo_set_line_width(cr, std::max(1.0, s * 0.06));
    // Only motif % 16 matters, so 16 and 0 draw the same. A negative motif leaves a negative
    // remainder that matches no case, so nothing is drawn. Several pairs of values share one
    // drawing.
    switch (motif % 16) {
    case 0: // key
        cairo_arc(cr, cx - s * 0.25, cy, s * 0.18, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - s * 0.07, cy);
        cairo_line_to(cr, cx + s * 0.4, cy);
        cairo_move_to(cr, cx + s * 0.25, cy);
        cairo_line_to(cr, cx + s * 0.25, cy + s * 0.15);
        cairo_move_to(cr, cx + s * 0.36, cy);
        cairo_line_to(cr, cx + s * 0.36, cy + s * 0.12);
        cairo_stroke(cr);
        break;
    case 1: // interlocking rings
        for (int i = -1; i <= 1; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + i * s * 0.22, cy, s * 0.2, 0, 2 * kPi);
        }
        cairo_stroke(cr);
        break;
    case 2: case 9: // globe
        cairo_arc(cr, cx, cy, s * 0.38, 0, 2 * kPi);
        cairo_stroke(cr);
        // The squashed meridian ellipse is scaled only while its path is built. Restoring before
        // the stroke keeps the line width even instead of thinning it horizontally.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.45, 1.0);
        cairo_arc(cr, 0, 0, s * 0.38, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - s * 0.38, cy);
        cairo_line_to(cr, cx + s * 0.38, cy);
        cairo_stroke(cr);
        break;
    case 3: // cubes
        for (int i = 0; i < 3; ++i) {
            double ox = cx - s * 0.35 + i * s * 0.22, oy = cy - s * 0.1 + (i % 2) * s * 0.12;
            cairo_rectangle(cr, ox, oy, s * 0.2, s * 0.2);
            cairo_move_to(cr, ox, oy);
            cairo_line_to(cr, ox + s * 0.08, oy - s * 0.08);
            cairo_line_to(cr, ox + s * 0.28, oy - s * 0.08);
            cairo_line_to(cr, ox + s * 0.2, oy);
        }
        cairo_stroke(cr);
        break;
    case 4: case 5: // waves
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, cx - s * 0.4, cy + k * s * 0.15);
            for (int i = 1; i <= 16; ++i) {
                double t = i / 16.0;
                // Three sine rows, each sampled at 16 points, with two full periods across 0.8 s.
                // The motif number shifts the phase, so cases 4 and 5 give different waves.
                cairo_line_to(cr, cx - s * 0.4 + t * s * 0.8,
                              cy + k * s * 0.15 + std::sin(t * 4 * kPi + motif) * s * 0.06);
            }
        }
        cairo_stroke(cr);
        break;
    case 6: case 7: // logo lettering, a shield
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.3, cy);
        cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.25, cx, cy + s * 0.4, cx, cy + s * 0.4);
        cairo_curve_to(cr, cx, cy + s * 0.4, cx - s * 0.3, cy + s * 0.25, cx - s * 0.3, cy);
        cairo_close_path(cr);
        cairo_stroke(cr);
        break;
    case 8: case 13: // seal: a star
        for (int i = 0; i < 10; ++i) {
            // Ten points step by pi/5 from straight up, alternating outer radius 0.38 s and inner
            // radius 0.16 s. This gives a five-pointed star.
            double a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? s * 0.16 : s * 0.38;
            if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_stroke(cr);
        break;
    case 10: case 15: // flex: diagonal bands
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, cx + i * s * 0.15 - s * 0.2, cy + s * 0.3);
            cairo_line_to(cr, cx + i * s * 0.15 + s * 0.2, cy - s * 0.3);
        }
        cairo_stroke(cr);
        break;
    case 11: // quill
        cairo_move_to(cr, cx - s * 0.35, cy + s * 0.35);
        cairo_curve_to(cr, cx - s * 0.1, cy, cx + s * 0.1, cy - s * 0.2, cx + s * 0.35, cy - s * 0.38);
        cairo_curve_to(cr, cx + s * 0.2, cy, cx, cy + s * 0.1, cx - s * 0.35, cy + s * 0.35);
        cairo_stroke(cr);
        break;
    case 12: // padlock
        RoundedRect(cr, cx - s * 0.25, cy - s * 0.05, s * 0.5, s * 0.4, s * 0.05);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy - s * 0.05, s * 0.17, kPi, 2 * kPi);
        cairo_stroke(cr);
        break;
    case 14: // ondrell: nested ellipses
        // Three concentric circles with radii 0.13, 0.26 and 0.39 s are flattened to 55% height.
        // Each is stroked after restore, so the line width stays even.
        for (int i = 1; i <= 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, 1.0, 0.55);
            cairo_arc(cr, 0, 0, s * 0.13 * i, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_stroke(cr);
        }
        break;
    }
    cairo_restore(cr);
}

void DrawCard(cairo_t* cr, double x, double y, double w, double h, const CardLook& look) {
    cairo_save(cr);
    // Turning by pi about the card's centre flips it upside down in place.
    if (look.rotated) {
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_rotate(cr, kPi);
        cairo_translate(cr, -(x + w / 2), -(y + h / 2));
    }
    double r = std::min(w, h) * 0.07;
    // Card body with a faint shadow.
    SetColour(cr, {0, 0, 0}, 0.25);
    // The shadow is offset by 1.5 units and the body shrunk by 1.5, so body and shadow together
    // fill exactly w by h. cw and ch below are that shrunk size.
    RoundedRect(cr, x + 1.5, y + 1.5, w - 1.5, h - 1.5, r);
    cairo_fill(cr);
    SetColour(cr, {1, 1, 1});
    RoundedRect(cr, x, y, w - 1.5, h - 1.5, r);
    cairo_fill_preserve(cr);
    SetColour(cr, {0.55, 0.58, 0.62});
    cairo_set_line_width(cr, std::max(0.8, std::min(w, h) / 80));
    cairo_stroke(cr);
    double cw = w - 1.5, ch = h - 1.5;
    // Header band.
    cairo_pattern_t* band = cairo_pattern_create_linear(x, y, x + cw, y);
    if (look.colour) {
        cairo_pattern_add_color_stop_rgb(band, 0, 0.05, 0.35, 0.7);
        cairo_pattern_add_color_stop_rgb(band, 1, 0.1, 0.7, 0.85);
    } else {
        cairo_pattern_add_color_stop_rgb(band, 0, 0.15, 0.15, 0.15);
        cairo_pattern_add_color_stop_rgb(band, 1, 0.45, 0.45, 0.45);
    }
    // Clipping to the rounded body makes the header band and stripe follow its corners. The
    // restore afterwards removes the clip before anything else is drawn.
    cairo_save(cr);
    RoundedRect(cr, x, y, cw, ch, r);
    cairo_clip(cr);
    // The header band covers the top 20% of the card. The stripe below runs from 62% to 78% of the
    // height.
    cairo_rectangle(cr, x, y, cw, ch * 0.2);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    if (look.stripe) {
        SetColour(cr, {0.1, 0.1, 0.1});
        cairo_rectangle(cr, x, y + ch * 0.62, cw, ch * 0.16);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Photo and text lines (the photo sits left in landscape, top in portrait).
    double px, py, pw, ph;
    if (look.portrait) {
        pw = cw * 0.5, ph = ch * 0.32, px = x + (cw - pw) / 2, py = y + ch * 0.26;
    } else {
        pw = cw * 0.26, ph = ch * 0.5, px = x + cw * 0.06, py = y + ch * 0.28;
    }
    // Cards with a stripe get no photo, only text lines.
    if (!look.stripe) {
        SetColour(cr, look.colour ? Colour{0.95, 0.8, 0.65} : Colour{0.8, 0.8, 0.8});
        cairo_rectangle(cr, px, py, pw, ph);
        cairo_fill(cr);
        SetColour(cr, look.colour ? Colour{0.3, 0.45, 0.7} : Colour{0.35, 0.35, 0.35});
        cairo_arc(cr, px + pw / 2, py + ph * 0.38, std::min(pw, ph) * 0.2, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_move_to(cr, px + pw * 0.15, py + ph);
        cairo_curve_to(cr, px + pw * 0.2, py + ph * 0.6, px + pw * 0.8, py + ph * 0.6,
                       px + pw * 0.85, py + ph);
        cairo_fill(cr);
    }
    SetColour(cr, {0.35, 0.35, 0.38});
    int lines = 3;
    for (int i = 0; i < lines; ++i) {
        double lx = look.portrait ? x + cw * 0.15 : x + cw * 0.38;
        double ly = look.portrait ? y + ch * (0.66 + i * 0.09) : y + ch * (0.32 + i * 0.13);
        double lw = (look.portrait ? cw * 0.7 : cw * 0.52) * (1.0 - i * 0.18);
        // On landscape cards with a stripe, the text lines move up and closer together so they
        // clear the stripe.
        if (look.stripe && !look.portrait) ly = y + ch * (0.27 + i * 0.1);
        cairo_rectangle(cr, lx, ly, lw, std::max(1.0, ch * 0.045));
        cairo_fill(cr);
    }
    if (look.chip) {
        SetColour(cr, {0.85, 0.7, 0.3});
        RoundedRect(cr, x + cw * 0.08, y + ch * 0.4, cw * 0.14, ch * 0.18, 2);
        cairo_fill(cr);
    }
    // A negative watermark means none. Otherwise the value picks a DrawMotif drawing, centred
    // right of middle and sized at 55% of the card's short side.
    if (look.watermark >= 0) {
        SetColour(cr, {0.55, 0.65, 0.85}, 0.9);
        DrawMotif(cr, look.watermark, x + cw * 0.7, y + ch * 0.6, std::min(cw, ch) * 0.55);
    }
    if (look.patchTiles) {
        SetColour(cr, {0.75, 0.6, 0.95}, 0.55);
        // patchTiles is a 24-bit mask over a 6-by-4 grid. Bit t fills column t%6 of row t/6, so
        // bit 7 is column 1, row 1, and bits above 23 are ignored.
        for (int t = 0; t < 24; ++t)
            if (look.patchTiles & (1 << t))
                cairo_rectangle(cr, x + (t % 6) * cw / 6, y + (t / 6) * ch / 4, cw / 6, ch / 4);
        cairo_fill(cr);
    }
    if (look.overcoat) {
        // The diagonal sheen rises from clear to 55% white at 45% of the way across, then is clear
        // again from 60% onward.
        cairo_pattern_t* sheen = cairo_pattern_create_linear(x, y, x + cw, y + ch);
        cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(sheen, 0.6, 1, 1, 1, 0);
        RoundedRect(cr, x, y, cw, ch, r);
        cairo_set_source(cr, sheen);
        cairo_fill(cr);
        cairo_pattern_destroy(sheen);
    }
    cairo_restore(cr);
}

PrinterLook PrinterLookOfStyle(int style) {
    static const Colour bodies[] = {{0.86, 0.88, 0.9}, {0.25, 0.27, 0.3}, {0.93, 0.93, 0.9},
                                    {0.7, 0.74, 0.78}, {0.95, 0.96, 0.97}};
    static const Colour accents[] = {{0.1, 0.45, 0.75}, {0.85, 0.35, 0.1}, {0.15, 0.6, 0.35},
                                     {0.55, 0.2, 0.6},  {0.1, 0.6, 0.75}, {0.8, 0.1, 0.2},
                                     {0.2, 0.3, 0.55}};
    PrinterLook look;
    // The table lengths 5 and 7 share no factor, so body and accent pairs repeat only every 35
    // styles. For example style 5 gives body 0, accent 5, a laminator, a hopper at the back and
    // one-sided printing.
    look.body = bodies[style % 5];
    look.accent = accents[style % 7];
    look.dualSided = style % 3 == 1;
    look.laminator = style % 6 == 5;
    look.hopperOnTop = style % 2 == 0;
    return look;
}

void DrawPrinter(cairo_t* cr, double x, double y, double w, double h, const PrinterLook& look) {
    cairo_save(cr);
    // A laminator takes the right 30% of the width, and the printer body shrinks to the rest. The
    // body runs from 30% to 92% of the height.
    double lamW = look.laminator ? w * 0.3 : 0;
    double bw = w - lamW, bh = h * 0.62, by = y + h * 0.3;
    // Shadow on the ground.
    SetColour(cr, {0, 0, 0}, 0.18);
    cairo_save(cr);
    // A unit circle scaled to half the width and 5% of the height makes a flat shadow ellipse near
    // the bottom. The path is kept after restore, so the fill uses that shape.
    cairo_translate(cr, x + w / 2, y + h * 0.95);
    cairo_scale(cr, w * 0.5, h * 0.05);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    // Body with a vertical shade.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, by, 0, by + bh);
    // The body shades from 0.08 lighter at the top, capped at 1, to 75% of its colour at the
    // bottom.
    cairo_pattern_add_color_stop_rgb(shade, 0, std::min(1.0, look.body.r + 0.08),
                                     std::min(1.0, look.body.g + 0.08),
                                     std::min(1.0, look.body.b + 0.08));
    cairo_pattern_add_color_stop_rgb(shade, 1, look.body.r * 0.75, look.body.g * 0.75,
                                     look.body.b * 0.75);
    RoundedRect(cr, x + w * 0.02, by, bw - w * 0.04, bh, bh * 0.12);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    SetColour(cr, {0.2, 0.22, 0.25});
    cairo_set_line_width(cr, std::max(1.0, w / 140));
    cairo_stroke(cr);
    // Lid and accent stripe.
    SetColour(cr, look.accent);
    cairo_rectangle(cr, x + w * 0.06, by + bh * 0.38, bw - w * 0.12, bh * 0.06);
    cairo_fill(cr);
    // Card hopper: a stack of cards on top or at the back.
    double hx = x + bw * 0.55, hw = bw * 0.32, hy = look.hopperOnTop ? by - h * 0.2 : by - h * 0.1;
    SetColour(cr, {0.96, 0.96, 0.98});
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, hx + i * 1.2, hy + i * h * 0.035, hw, h * 0.03);
    }
    // fill_preserve keeps the path of all four strips so the same strips are then outlined.
    cairo_fill_preserve(cr);
    SetColour(cr, {0.45, 0.5, 0.55});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Output slot with a printed card coming out.
    SetColour(cr, {0.1, 0.1, 0.12});
    cairo_rectangle(cr, x + bw * 0.08, by + bh * 0.6, bw * 0.42, bh * 0.06);
    cairo_fill(cr);
    if (look.cardOut) {
        CardLook card;
        // The card uses a default CardLook and hangs from the slot down to the bottom of the body.
        DrawCard(cr, x + bw * 0.1, by + bh * 0.66, bw * 0.38, bh * 0.34, card);
    }
    // Panel lights.
    for (int i = 0; i < 3; ++i) {
        // The first light is green, the second uses the accent colour and the third is amber.
        Colour led = i == 0 ? Colour{0.2, 0.8, 0.3} : (i == 1 ? look.accent : Colour{0.95, 0.7, 0.1});
        SetColour(cr, led);
        cairo_arc(cr, x + bw * (0.66 + i * 0.08), by + bh * 0.72, std::max(1.2, bh * 0.045), 0,
                  2 * kPi);
        cairo_fill(cr);
    }
    if (look.dualSided) {
        // Flip module marked by a curved arrow.
        SetColour(cr, look.accent);
        cairo_set_line_width(cr, std::max(1.0, w / 90));
        // The arc from pi to 2pi is the upper half of the circle in cairo's downward-y space.
        cairo_arc(cr, x + bw * 0.2, by + bh * 0.22, bh * 0.12, kPi, 2 * kPi);
        cairo_stroke(cr);
    }
    if (look.laminator) {
        // The body's outline ends at x + bw - 0.02w, so the laminator starts at that edge and
        // reaches x + 0.98w.
        double lx = x + bw - w * 0.02;
        RoundedRect(cr, lx, by + bh * 0.1, lamW, bh * 0.9, bh * 0.1);
        SetColour(cr, {look.body.r * 0.9, look.body.g * 0.9, look.body.b * 0.9});
        cairo_fill_preserve(cr);
        SetColour(cr, {0.2, 0.22, 0.25});
        cairo_stroke(cr);
        SetColour(cr, {0.95, 0.55, 0.1});
        cairo_rectangle(cr, lx + lamW * 0.15, by + bh * 0.3, lamW * 0.7, bh * 0.08);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

} // namespace trvbmps
