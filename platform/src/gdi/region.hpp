// A region of device pixels kept as horizontal bands of disjoint x spans: the clip of every
// drawing call and the coverage of every shape and glyph run. Half-open: [x0, x1) x [top, bottom).
#pragma once

#include <vector>

#include "plat/types.h"

namespace plat::gdi {

struct Span {
    LONG x0;
    LONG x1;
    bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1; }
};

struct Band {
    LONG top;
    LONG bottom;
    std::vector<Span> spans; // sorted, disjoint, not touching
};

class Region {
public:
    Region() = default;
    static Region FromRect(const RECT& r);

    bool Empty() const { return bands_.empty(); }
    RECT Bounds() const;
    bool Contains(LONG x, LONG y) const;
    bool IsRect() const { return bands_.size() == 1 && bands_[0].spans.size() == 1; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    void Offset(LONG dx, LONG dy);
    std::vector<RECT> Rects() const;
    const std::vector<Band>& Bands() const { return bands_; }
    bool operator==(const Region& o) const;

    // The five combinations of regions (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY).
    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersect(const RECT& r) const { return Combine(*this, FromRect(r), 1); }

    // Builds a region from rows added top to bottom (each row's spans sorted and disjoint).
    class Builder {
    public:
        void AddRow(LONG y, std::vector<Span> spans);
        Region Finish();

    private:
        std::vector<Band> bands_;
    };

private:
    std::vector<Band> bands_;
    friend class Builder;
};

// Spans of [x0, x1) on row y that lie inside the region, in order.
template <class F> void ForEachSpan(const Region& region, F&& f) {
    for (const Band& b : region.Bands())
        for (LONG y = b.top; y < b.bottom; ++y)
            for (const Span& s : b.spans) f(y, s.x0, s.x1);
}

} // namespace plat::gdi
