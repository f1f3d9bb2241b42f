/*
 * Builds paths of fixed-point figures, each a chain of line and cubic-curve records, and turns
 * them into pixel Regions limited to a caller's rectangle. Fills and wide strokes are drawn by
 * cairo, without antialiasing, into an 8-bit alpha mask over a box around the path, and that mask
 * is read back into row spans. Cosmetic or thin strokes take another route: the path is flattened
 * into pixel polylines and walked with Bresenham steps. A dash styler is carried from segment to
 * segment and figure to figure, and it sorts pixels into drawn and gap sets.
 */
#include "gdi/coverage.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace plat::gdi {

// ---- path building -----------------------------------------------------------------------------

void Path::MoveTo(double x, double y) {
    // MoveTo always opens a new figure. Its first record is a line record holding the start point.
    Figure f;
    f.records.push_back(PathRecord{false, {POINTFIX{ToFix(x), ToFix(y)}}});
    figures.push_back(std::move(f));
}

void Path::LineTo(double x, double y) {
    // With no figure, or after a closed one, a line starts a new figure at its point instead of
    // drawing.
    if (figures.empty() || figures.back().closed) {
        MoveTo(x, y);
        return;
    }
    Figure& f = figures.back();
    // Points after a curve go into a new line record, so each record holds only one kind of
    // segment.
    if (f.records.back().bezier) f.records.push_back(PathRecord{false, {}});
    f.records.back().points.push_back(POINTFIX{ToFix(x), ToFix(y)});
}

void Path::BezierTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    // A curve with no open figure is dropped, whereas LineTo would open one.
    if (figures.empty() || figures.back().closed) return;
    Figure& f = figures.back();
    // Consecutive curves share one record, with three points per segment.
    if (!f.records.back().bezier) f.records.push_back(PathRecord{true, {}});
    auto& pts = f.records.back().points;
    pts.push_back(POINTFIX{ToFix(x1), ToFix(y1)});
    pts.push_back(POINTFIX{ToFix(x2), ToFix(y2)});
    pts.push_back(POINTFIX{ToFix(x3), ToFix(y3)});
}

void Path::Close() {
    if (!figures.empty()) figures.back().closed = true;
}

bool Path::HasBeziers() const {
    for (const Figure& f : figures)
        for (const PathRecord& r : f.records)
            if (r.bezier) return true;
    return false;
}

RECTFX Path::Bounds() const {
    // The box starts inverted so the first point sets every edge. A path with no points gives an
    // all-zero box.
    RECTFX b{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    bool any = false;
    for (const Figure& f : figures)
        for (const PathRecord& r : f.records)
            for (const POINTFIX& p : r.points) {
                any = true;
                b.xLeft = std::min(b.xLeft, p.x);
                b.yTop = std::min(b.yTop, p.y);
                b.xRight = std::max(b.xRight, p.x);
                b.yBottom = std::max(b.yBottom, p.y);
            }
    return any ? b : RECTFX{0, 0, 0, 0};
}

void Path::AddPolygon(const POINT* pts, int count, bool close) {
    if (count <= 0) return;
    MoveTo(pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i) LineTo(pts[i].x, pts[i].y);
    if (close) Close();
}

void Path::AddRectangle(double l, double t, double r, double b) {
    MoveTo(l, t);
    LineTo(r, t);
    LineTo(r, b);
    LineTo(l, b);
    Close();
}

namespace {

// Parametric angle (counter-clockwise on the screen) of the point where the radial through
// (x, y) meets the ellipse.
double ParamAngle(double cx, double cy, double rx, double ry, double x, double y) {
    double dx = x - cx, dy = y - cy;
    // A point at the centre is taken as lying on the positive x axis. Zero radii are read as 1 so
    // the division stays finite, and dy is negated because screen y grows downward.
    if (dx == 0 && dy == 0) dx = 1;
    return std::atan2(-dy / (ry > 0 ? ry : 1), dx / (rx > 0 ? rx : 1));
}

void ArcBeziers(Path& p, double cx, double cy, double rx, double ry, double t0, double sweep,
                bool connect) {
    double x0 = cx + rx * std::cos(t0), y0 = cy - ry * std::sin(t0);
    if (connect) p.LineTo(x0, y0);
    else p.MoveTo(x0, y0);
    // Each curve covers at most a quarter turn. The epsilon keeps an exact 2π at 4 pieces rather
    // than 5.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    double step = sweep / pieces;
    // This is the cubic control distance for an arc of angle step. For a quarter turn it is 4/3
    // tan(π/8), about 0.5523.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double t = t0;
    for (int i = 0; i < pieces; ++i) {
        double t1 = t + step;
        double c0 = std::cos(t), s0 = std::sin(t), c1 = std::cos(t1), s1 = std::sin(t1);
        // The control points lie along the tangents at each end: (-sin, cos) at the start and its
        // reverse at the end.
        double u1 = c0 - k * s0, v1 = s0 + k * c0;
        double u2 = c1 + k * s1, v2 = s1 - k * c1;
        p.BezierTo(cx + rx * u1, cy - ry * v1, cx + rx * u2, cy - ry * v2, cx + rx * c1,
                   cy - ry * s1);
        t = t1;
    }
}

} // namespace

void Path::AddEllipse(double l, double t, double r, double b) {
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    // The ellipse is a full turn from angle 0 (its rightmost point), made of four curves and then
    // closed.
    ArcBeziers(*this, cx, cy, rx, ry, 0, 2 * M_PI, false);
    Close();
}

void Path::AddArc(double l, double t, double r, double b, double xs, double ys, double xe,
                  double ye, bool connect) {
    // fabs keeps the radii positive when right < left or bottom < top.
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    double a0 = ParamAngle(cx, cy, rx, ry, xs, ys);
    double a1 = ParamAngle(cx, cy, rx, ry, xe, ye);
    double sweep = a1 - a0;
    while (sweep <= 1e-9) sweep += 2 * M_PI;
    ArcBeziers(*this, cx, cy, rx, ry, a0, sweep, connect);
}

void Path::Offset(double dx, double dy) {
    // The offset is added in 64 bits and then clamped to the FIX range, so a far move saturates
    // instead of wrapping.
    const long long fx = ToFix(dx), fy = ToFix(dy);
    auto moved = [](long long v) {
        return static_cast<FIX>(std::clamp<long long>(v, -2147483647LL - 1, 2147483647LL));
    };
    for (Figure& f : figures)
        for (PathRecord& r : f.records)
            for (POINTFIX& p : r.points) {
                p.x = moved(p.x + fx);
                p.y = moved(p.y + fy);
            }
}

// ---- rasterising -------------------------------------------------------------------------------
namespace {

// A path's coordinate as cairo takes it: within the raster core's plane.
double Plane(FIX v) {
    // Each value is clamped to ±kDeviceLimit, so huge coordinates reach cairo as bounded values.
    return std::clamp(FromFix(v), -static_cast<double>(kDeviceLimit), static_cast<double>(kDeviceLimit));
}

void ToCairo(cairo_t* cr, const Path& path) {
    for (const Figure& f : path.figures) {
        bool first = true;
        for (const PathRecord& r : f.records) {
            size_t i = 0;
            // Only a figure's first point becomes a move. Later records continue from the previous
            // record's last point.
            if (first && !r.points.empty()) {
                cairo_move_to(cr, Plane(r.points[0].x), Plane(r.points[0].y));
                i = 1;
                first = false;
            }
            if (r.bezier) {
                // A trailing group of fewer than three points is skipped.
                for (; i + 3 <= r.points.size(); i += 3) {
                    cairo_curve_to(cr, Plane(r.points[i].x), Plane(r.points[i].y),
                                   Plane(r.points[i + 1].x), Plane(r.points[i + 1].y),
                                   Plane(r.points[i + 2].x), Plane(r.points[i + 2].y));
                }
            } else {
                for (; i < r.points.size(); ++i)
                    cairo_line_to(cr, Plane(r.points[i].x), Plane(r.points[i].y));
            }
        }
        if (f.closed) cairo_close_path(cr);
    }
}

// The pixel box the path can touch, widened by margin and limited to limit (worked out in
// doubles: a wide pen's margin may reach beyond 32 bits).
bool WorkBox(const Path& path, double margin, const RECT& limit, RECT* box) {
    RECTFX b = path.Bounds();
    auto within = [](double v, LONG low, LONG high) {
        return static_cast<LONG>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
    };
    // The box is the rounded bounds widened by the margin, plus one more pixel on the left and top
    // and two on the right and bottom. It returns false when the result is empty within the limit.
    box->left = within(std::floor(FromFix(b.xLeft) - margin) - 1, limit.left, limit.right);
    box->top = within(std::floor(FromFix(b.yTop) - margin) - 1, limit.top, limit.bottom);
    box->right = within(std::ceil(FromFix(b.xRight) + margin) + 2, limit.left, limit.right);
    box->bottom = within(std::ceil(FromFix(b.yBottom) + margin) + 2, limit.top, limit.bottom);
    return box->right > box->left && box->bottom > box->top;
}

Region FromMask(cairo_surface_t* s, const RECT& box) {
    // The flush makes cairo's drawing complete in memory before the pixels are read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    Region::Builder b;
    LONG w = box.right - box.left;
    for (LONG y = 0; y < box.bottom - box.top; ++y) {
        // Rows are stepped by cairo's stride, which can be larger than the width.
        const unsigned char* row = data + size_t(y) * stride;
        std::vector<Span> spans;
        LONG x = 0;
        while (x < w) {
            while (x < w && row[x] < 128) ++x;
            if (x >= w) break;
            LONG start = x;
            while (x < w && row[x] >= 128) ++x;
            spans.push_back(Span{start + box.left, x + box.left});
        }
        // Every row is added, empty or not. Spans are shifted back to device coordinates by the
        // box origin.
        b.AddRow(y + box.top, std::move(spans));
    }
    return b.Finish();
}

template <class Draw> Region Rasterise(const RECT& box, Draw&& draw) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_A8, box.right - box.left, box.bottom - box.top);
    // A surface cairo cannot create, for example one too large, gives an empty region.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return Region();
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -box.left, -box.top);
    draw(cr);
    cairo_destroy(cr);
    Region r = FromMask(s, box);
    cairo_surface_destroy(s);
    return r;
}

// Collects single pixels into rows.
class PixelSet {
public:
    void Add(LONG x, LONG y, const RECT& limit) {
        // Pixels outside the limit are dropped.
        if (x < limit.left || x >= limit.right || y < limit.top || y >= limit.bottom) return;
        rows_[y].push_back(x);
    }
    Region Finish() {
        Region::Builder b;
        for (auto& [y, xs] : rows_) {
            // Sorting and then merging joins duplicate and adjacent pixels. For example, x 5, 3,
            // 4, 4, 8 gives spans [3,6) and [8,9).
            std::sort(xs.begin(), xs.end());
            std::vector<Span> spans;
            for (LONG x : xs) {
                if (!spans.empty() && x <= spans.back().x1) {
                    spans.back().x1 = std::max(spans.back().x1, x + 1);
                } else {
                    spans.push_back(Span{x, x + 1});
                }
            }
            b.AddRow(y, std::move(spans));
        }
        return b.Finish();
    }

private:
    // The ordered map hands rows to the builder in ascending y.
    std::map<LONG, std::vector<LONG>> rows_;
};

// The style of a cosmetic line: it advances one step per pixel along the major axis.
struct Styler {
    // Dash lengths in steps, alternately drawn and gap. Null or empty means a solid line.
    const std::vector<LONG>* dashes = nullptr;
    size_t index = 0;
    // The number of steps left in the current dash.
    LONG left = 0;
    bool on = true;
    void Reset(bool startGap) {
        index = 0;
        on = !startGap;
        left = dashes && !dashes->empty() ? (*dashes)[0] : 0;
    }
    bool Step() {
        if (!dashes || dashes->empty()) return true;
        bool drawn = on;
        // The state is read before the count drops, so a dash of 3 draws exactly 3 steps. A dash
        // of 0 or less still takes one step.
        if (--left <= 0) NextDash();
        return drawn;
    }
    // As many steps as count, a dash at a time, and whole turns of the pattern at once.
    void Skip(long long count) {
        if (!dashes || dashes->empty()) return;
        long long turn = 0;
        // One full turn of the pattern, with each dash counted as at least one step, as in Step.
        for (const LONG d : *dashes) turn += std::max<LONG>(d, 1);
        bool turned = false;
        while (count > 0) {
            const long long here = std::max<LONG>(left, 1);
            if (count < here) {
                left -= static_cast<LONG>(count);
                return;
            }
            count -= here;
            NextDash();
            // At the pattern's start once more, the state repeats with every turn.
            if (index == 0 && !turned) {
                turned = true;
                count %= turn;
            }
        }
    }

private:
    void NextDash() {
        index = (index + 1) % dashes->size();
        left = (*dashes)[index];
        on = !on;
        // With an odd number of dashes, each turn is forced to start drawn. So {3,2,1} draws 1 and
        // then 3 again instead of switching to a gap.
        if (dashes->size() % 2 == 1 && index == 0) on = true;
    }
};

// A cosmetic line from (x0, y0) to (x1, y1), the end pixel excluded, by Bresenham's steps along
// the major axis. Only the steps whose major coordinate lies in the limit are walked: the state
// at the first of them (the minor steps taken and the error) is worked out at once, so that a
// line from far off the surface costs no more than one across it.
void Line(LONG x0, LONG y0, LONG x1, LONG y1, Styler& st, PixelSet& on, PixelSet* off,
          const RECT& limit) {
    // The deltas are worked out in 64 bits so differences between far-apart LONG coordinates
    // cannot overflow.
    const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
    // At exactly 45 degrees the line walks along x.
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int majorStep = (xMajor ? x0 < x1 : y0 < y1) ? 1 : -1;
    const int minorStep = (xMajor ? y0 < y1 : x0 < x1) ? 1 : -1;
    const long long majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const long long low = xMajor ? limit.left : limit.top, high = xMajor ? limit.right : limit.bottom;
    // Steps i in [first, last) have their major coordinate in [low, high).
    long long first = majorStep > 0 ? low - majorStart : majorStart - (high - 1);
    long long last = majorStep > 0 ? high - majorStart : majorStart - low + 1;
    first = std::clamp<long long>(first, 0, major);
    last = std::clamp<long long>(last, first, major);
    // A tie steps along the minor axis when that runs forwards.
    const int tie = minorStep > 0 ? 1 : 0;
    // Minor steps taken in the first k steps.
    long long taken = 0;
    if (first > 0) {
        // This is the closed form of Bresenham's minor steps. For minor 1, major 4, a forward tie
        // and first 3: reach = 6 - 4 - 1 + 1 = 2, so taken = 1 and err = -4, the same as walking
        // three steps.
        const long long reach = 2 * minor * first - major - 1 + tie;
        taken = reach >= 0 ? reach / (2 * major) + 1 : 0;
    }
    long long err = 2 * minor - major + 2 * minor * first - 2 * major * taken;
    long long a = majorStart + majorStep * first, b = minorStart + minorStep * taken;
    // The styler is advanced past the skipped steps so the dashes land where a full walk would put
    // them.
    st.Skip(first);
    for (long long i = first; i < last; ++i) {
        const LONG x = static_cast<LONG>(xMajor ? a : b), y = static_cast<LONG>(xMajor ? b : a);
        // Drawn steps go to on. Gap steps are kept only when the caller wants gaps.
        if (st.Step()) on.Add(x, y, limit);
        else if (off) off->Add(x, y, limit);
        if (err > 0 || (err == 0 && tie)) {
            b += minorStep;
            err -= 2 * major;
        }
        err += 2 * minor;
        a += majorStep;
    }
    // The steps beyond the limit are skipped as well, so the next segment's dash continues in
    // phase. The styler advances major steps in all, and the end pixel is left to the next
    // segment.
    st.Skip(major - last);
}

// The path flattened into polylines (pixel points), one per figure, with the closed flag.
std::vector<std::pair<std::vector<POINT>, bool>> Flatten(const Path& path) {
    std::vector<std::pair<std::vector<POINT>, bool>> out;
    // Without curves, fixed-point points round straight to pixels, halves upward. For example, 40
    // (2.5) becomes (40 + 8) >> 4 = 3.
    if (!path.HasBeziers()) {
        for (const Figure& f : path.figures) {
            std::vector<POINT> pts;
            for (const PathRecord& r : f.records)
                for (const POINTFIX& p : r.points)
                    pts.push_back(POINT{static_cast<LONG>((static_cast<long long>(p.x) + 8) >> 4),
                                        static_cast<LONG>((static_cast<long long>(p.y) + 8) >> 4)});
            out.emplace_back(std::move(pts), f.closed);
        }
        return out;
    }
    // The 1x1 surface only gives a context for building and flattening the path. Nothing is drawn
    // on it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    // Curves are replaced by lines within a quarter of a pixel.
    cairo_set_tolerance(cr, 0.25);
    ToCairo(cr, path);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    std::vector<POINT> cur;
    bool closed = false;
    auto flush = [&] {
        if (!cur.empty()) out.emplace_back(std::move(cur), closed);
        cur.clear();
        closed = false;
    };
    // Each header's length counts the header and its points, so i moves from one element to the
    // next.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& d = flat->data[i];
        auto pt = [&](int k) {
            return POINT{static_cast<LONG>(std::lround(flat->data[i + k].point.x)),
                         static_cast<LONG>(std::lround(flat->data[i + k].point.y))};
        };
        switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
            flush();
            cur.push_back(pt(1));
            break;
        case CAIRO_PATH_LINE_TO: {
            POINT p = pt(1);
            // Consecutive points that round to the same pixel are merged.
            if (cur.empty() || cur.back().x != p.x || cur.back().y != p.y) cur.push_back(p);
            break;
        }
        case CAIRO_PATH_CLOSE_PATH: {
            closed = true;
            POINT start = cur.empty() ? POINT{0, 0} : cur.front();
            flush();
            cur.push_back(start); // cairo continues from the figure's start
            break;
        }
        default: break;
        }
    }
    // A trailing polyline of only one point, such as the start pushed after a close, is dropped.
    if (cur.size() > 1) flush();
    cairo_path_destroy(flat);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

} // namespace

Region FillCoverage(const Path& path, int fillMode, const RECT& limit) {
    RECT box;
    // An empty path or an empty box gives an empty region. A margin of 1 covers the half-pixel
    // shift below.
    if (path.Empty() || !WorkBox(path, 1, limit, &box)) return Region();
    return Rasterise(box, [&](cairo_t* cr) {
        // Pixel centres lie on integers: shifting the path by half a pixel less a little puts
        // centres on left and top edges inside and those on right and bottom edges outside.
        cairo_translate(cr, 0.5 - 1.0 / 64, 0.5 - 1.0 / 64);
        ToCairo(cr, path);
        cairo_set_fill_rule(cr, fillMode == FP_WINDINGMODE ? CAIRO_FILL_RULE_WINDING
                                                           : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    });
}

Region StrokeCoverage(const Path& path, const StrokeStyle& style, const RECT& limit,
                      Region* gaps) {
    if (path.Empty()) return Region();
    // Cosmetic pens and widths of one pixel or less are walked with Bresenham steps. A single
    // styler spans every figure, so the dash pattern carries across segments.
    if (style.cosmetic || style.width <= 1.0) {
        PixelSet on, off;
        Styler st;
        st.dashes = &style.dashes;
        st.Reset(style.startGap);
        for (auto& [pts, closed] : Flatten(path)) {
            // A lone open point draws nothing. A lone closed point draws its single pixel below.
            if (pts.size() == 1 && !closed) continue;
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                Line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, st, on,
                     gaps ? &off : nullptr, limit);
            // The closing segment runs from the last point back to the first.
            if (closed && pts.size() > 1)
                Line(pts.back().x, pts.back().y, pts[0].x, pts[0].y, st, on,
                     gaps ? &off : nullptr, limit);
            if (closed && pts.size() == 1) on.Add(pts[0].x, pts[0].y, limit);
        }
        if (gaps) *gaps = off.Finish();
        return on.Finish();
    }
    RECT box;
    // What the pen reaches beyond the path (its miters too) stays within half the plane again.
    const double reach = std::max(1.0, style.miterLimit);
    const double width = std::min(style.width, kDeviceLimit / reach);
    // For example, a width of 10 with miter limit 4 gives a margin of 10 × 4 / 2 + 2 = 22 pixels
    // around the bounds.
    double margin = width * reach / 2 + 2;
    if (!WorkBox(path, margin, limit, &box)) return Region();
    // Wide strokes have no gap pixels, so gaps comes back empty.
    if (gaps) *gaps = Region();
    return Rasterise(box, [&](cairo_t* cr) {
        // The half-pixel shift puts device pixel centres, which lie on integers, on cairo's sample
        // points.
        cairo_translate(cr, 0.5, 0.5);
        ToCairo(cr, path);
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, style.join == JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                                : style.join == JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                           : CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, style.cap == ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                               : style.cap == ENDCAP_BUTT ? CAIRO_LINE_CAP_BUTT
                                                          : CAIRO_LINE_CAP_ROUND);
        cairo_set_miter_limit(cr, style.miterLimit);
        cairo_stroke(cr);
    });
}

} // namespace plat::gdi
