// ExtFloodFill: paints with the context's brush the pixels joined to a start point (through their
// four neighbours) that have a given colour (FLOODFILLSURFACE) or that do not (FLOODFILLBORDER),
// within the context's clip.
#include <vector>

#include "gdi/draw_common.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;
using namespace plat::engine;

namespace {

// The filled pixels as a region: a scan-line fill over the clip's bounds, one mark per pixel.
Region FloodRegion(const Surface& target, const Region& clip, POINT start, uint32_t pixel,
                   bool surface) {
    const RECT box = clip.Bounds();
    const LONG width = box.right - box.left, height = box.bottom - box.top;
    std::vector<bool> filled(size_t(width) * size_t(height), false);
    auto fits = [&](LONG x, LONG y) {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
        if (filled[size_t(y - box.top) * width + (x - box.left)] || !clip.Contains(x, y)) return false;
        return (target.Get(x, y) == pixel) == surface;
    };
    std::vector<POINT> pending{start};
    while (!pending.empty()) {
        const POINT p = pending.back();
        pending.pop_back();
        if (!fits(p.x, p.y)) continue;
        LONG left = p.x, right = p.x;
        while (fits(left - 1, p.y)) --left;
        while (fits(right + 1, p.y)) ++right;
        for (LONG x = left; x <= right; ++x) {
            filled[size_t(p.y - box.top) * width + (x - box.left)] = true;
            pending.push_back(POINT{x, p.y - 1});
            pending.push_back(POINT{x, p.y + 1});
        }
    }
    Region::Builder rows;
    for (LONG y = 0; y < height; ++y) {
        std::vector<Span> spans;
        for (LONG x = 0; x < width; ++x) {
            if (!filled[size_t(y) * width + x]) continue;
            if (!spans.empty() && spans.back().x1 == box.left + x) ++spans.back().x1;
            else spans.push_back(Span{box.left + x, box.left + x + 1});
        }
        if (!spans.empty()) rows.AddRow(box.top + y, std::move(spans));
    }
    return rows.Finish();
}

} // namespace

PLATAPI BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    if (type != FLOODFILLBORDER && type != FLOODFILLSURFACE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const POINT start = ToDevice(c.dc->st, x, y);
    const uint32_t pixel = c.target->ToPixel(ResolveColor(c.dc->st, color));
    const bool surface = type == FLOODFILLSURFACE;
    // A start point outside the clip, or one that is itself a border, fills nothing.
    if (!c.clip.Contains(start.x, start.y) || (c.target->Get(start.x, start.y) == pixel) != surface)
        return FALSE;
    auto brush = c.SelectedBrush();
    if (!brush) return TRUE; // a hollow brush paints nothing
    const Region area = FloodRegion(*c.target, c.clip, start, pixel, surface);
    auto clip = c.ClipTo(area);
    return CallPaint(&c.target->so, &clip->pub, &brush->pub, c.BrushOrigin(), c.Mix());
}

PLATAPI BOOL FloodFill(HDC dc, int x, int y, COLORREF color) {
    return ExtFloodFill(dc, x, y, color, FLOODFILLBORDER);
}
