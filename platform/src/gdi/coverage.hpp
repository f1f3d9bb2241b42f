// Coverage of paths: which device pixels a filled or stroked path covers, as a region. Paths are
// in device coordinates with pixel centres on integers (28.4 fixed point, as drivers see them).
// Fills follow the top-left rule (a pixel whose centre lies on a left or top edge is in, on a right
// or bottom edge out); cosmetic (one-pixel) strokes are stepped pixel by pixel with their style;
// wide strokes and fills are rasterised by cairo without antialiasing.
#pragma once

#include <vector>

#include "gdi/region.hpp"
#include "plat/winddi.h"

namespace plat::gdi {

struct PathRecord {
    bool bezier = false;          // points are cubic control/end point triples
    std::vector<POINTFIX> points; // a figure's first record starts with its start point
};
struct Figure {
    std::vector<PathRecord> records;
    bool closed = false;
};
struct Path {
    std::vector<Figure> figures;

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void BezierTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Close();
    bool Empty() const { return figures.empty(); }
    bool HasBeziers() const;
    RECTFX Bounds() const;
    // Common shapes, in device pixels; ellipse arcs are cubic Béziers.
    void AddPolygon(const POINT* pts, int count, bool close);
    void AddRectangle(double l, double t, double r, double b);
    void AddEllipse(double l, double t, double r, double b);
    // An elliptic arc inside the box from the radial through (xs, ys) counter-clockwise to the
    // radial through (xe, ye); starts a new figure unless connect is set.
    void AddArc(double l, double t, double r, double b, double xs, double ys, double xe,
                double ye, bool connect);
    void Offset(double dx, double dy);
};

// The plane the raster core draws in: points of paths, and device coordinates of the GDI front,
// are held within +-kDeviceLimit pixels and pens to kDeviceLimit wide, so that every point cairo
// is given fits its 24.8 fixed point. No surface comes near that size: what is held lies far off
// it (a far point stays far, at the edge of the plane).
constexpr LONG kDeviceLimit = 1 << 22;

// Pixels to 28.4 fixed point, held within the 32 bits of a FIX.
inline FIX ToFix(double v) {
    const double fixed = v * 16.0 + (v >= 0 ? 0.5 : -0.5);
    if (!(fixed > -2147483648.0)) return static_cast<FIX>(-2147483647 - 1); // also NaN
    if (fixed >= 2147483647.0) return static_cast<FIX>(2147483647);
    return static_cast<FIX>(fixed);
}
inline double FromFix(FIX v) { return v / 16.0; }

struct StrokeStyle {
    bool cosmetic = true;      // one pixel wide
    double width = 1.0;        // geometric width in pixels
    ULONG join = JOIN_ROUND;
    ULONG cap = ENDCAP_ROUND;
    double miterLimit = 10.0;
    std::vector<LONG> dashes;  // cosmetic style: on/off run lengths in pixels, empty for solid
    bool startGap = false;
};

// Pixels covered by the path's interior (fillMode FP_ALTERNATEMODE or FP_WINDINGMODE), limited to
// the bounds given.
Region FillCoverage(const Path& path, int fillMode, const RECT& limit);
// Pixels covered by the stroke. With a dashed cosmetic style, gaps holds the pixels of the gaps
// (for an opaque background) when given.
Region StrokeCoverage(const Path& path, const StrokeStyle& style, const RECT& limit,
                      Region* gaps = nullptr);

} // namespace plat::gdi
