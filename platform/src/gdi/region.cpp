/*
 * Implements the banded region. Bands lie in y order, each covering rows [top, bottom) with
 * sorted, disjoint spans. Combine cuts both inputs at every band edge and merges the spans of each
 * slice with an edge walk. A slice is joined to the band above when it touches that band and has
 * the same spans; Builder merges rows the same way. Lookups such as SpansAt, Bounds and Contains
 * read the bands directly and depend on that ordering.
 */
#include "gdi/region.hpp"

#include <algorithm>

#include "plat/gdi.h"

namespace plat::gdi {
namespace {

// The spans of a band list that cover row y (empty when none does).
const std::vector<Span>* SpansAt(const std::vector<Band>& bands, LONG y) {
    // upper_bound finds the first band whose bottom exceeds y; bands are sorted and disjoint, so
    // only that band can hold y. It does so only if its top is at most y. Example: with bands
    // [0,5) and [8,10), y=6 finds [8,10), whose top 8 > 6, so the result is null.
    auto it = std::upper_bound(bands.begin(), bands.end(), y,
                               [](LONG v, const Band& b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y) return nullptr;
    return &it->spans;
}

// Any mode other than the four listed keeps a's membership alone.
bool Keep(bool a, bool b, int mode) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Each span list is read as a run of edges x0, x1, x0, x1…, so an even index is a start and an odd
// index an end of span i/2. Crossing an edge toggles membership. Output spans open when Keep turns
// true and close when it turns false. Example: a=[0,10), b=[5,15) with RGN_DIFF. At x=0 the result
// turns on; at x=5 it turns off and emits [0,5); the edges at 10 and 15 keep it off.
std::vector<Span> CombineSpans(const std::vector<Span>* a, const std::vector<Span>* b, int mode) {
    static const std::vector<Span> none;
    const std::vector<Span>& sa = a ? *a : none;
    const std::vector<Span>& sb = b ? *b : none;
    std::vector<Span> out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false;
    LONG start = 0;
    bool on = false;
    // Walk the span edges of both lists in x order.
    while (i < sa.size() * 2 || j < sb.size() * 2) {
        // An exhausted list yields the largest LONG, so the other list's edges always come first.
        LONG xa = i < sa.size() * 2 ? (i % 2 ? sa[i / 2].x1 : sa[i / 2].x0) : LONG(0x7FFFFFFF);
        LONG xb = j < sb.size() * 2 ? (j % 2 ? sb[j / 2].x1 : sb[j / 2].x0) : LONG(0x7FFFFFFF);
        LONG x = std::min(xa, xb);
        // Edges equal in both lists are consumed in the same step, so an end meeting a start
        // produces no momentary gap or overlap.
        if (xa == x) {
            inA = !inA;
            ++i;
        }
        if (xb == x) {
            inB = !inB;
            ++j;
        }
        bool now = Keep(inA, inB, mode);
        if (now && !on) start = x;
        // Zero-width spans are dropped, and a span that starts where the previous one ended is
        // joined to it, so spans never touch.
        if (!now && on && x > start) {
            if (!out.empty() && out.back().x1 == start) out.back().x1 = x;
            else out.push_back(Span{start, x});
        }
        on = now;
    }
    return out;
}

} // namespace

Region Region::FromRect(const RECT& r) {
    Region out;
    if (r.right > r.left && r.bottom > r.top)
        out.bands_.push_back(Band{r.top, r.bottom, {Span{r.left, r.right}}});
    return out;
}

// An empty region gives an all-zero rectangle. Because spans within a band are sorted, only each
// band's first and last span are needed for left and right.
RECT Region::Bounds() const {
    if (bands_.empty()) return RECT{0, 0, 0, 0};
    RECT r{0x7FFFFFFF, bands_.front().top, -0x7FFFFFFF, bands_.back().bottom};
    for (const Band& b : bands_) {
        r.left = std::min(r.left, b.spans.front().x0);
        r.right = std::max(r.right, b.spans.back().x1);
    }
    return r;
}

bool Region::Contains(LONG x, LONG y) const {
    const std::vector<Span>* s = SpansAt(bands_, y);
    if (!s) return false;
    for (const Span& sp : *s)
        if (x >= sp.x0 && x < sp.x1) return true;
    return false;
}

int Region::Kind() const {
    if (bands_.empty()) return NULLREGION;
    return IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(LONG dx, LONG dy) {
    for (Band& b : bands_) {
        b.top += dy;
        b.bottom += dy;
        for (Span& s : b.spans) {
            s.x0 += dx;
            s.x1 += dx;
        }
    }
}

std::vector<RECT> Region::Rects() const {
    std::vector<RECT> out;
    for (const Band& b : bands_)
        for (const Span& s : b.spans) out.push_back(RECT{s.x0, b.top, s.x1, b.bottom});
    return out;
}

bool Region::operator==(const Region& o) const {
    if (bands_.size() != o.bands_.size()) return false;
    for (size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].top != o.bands_[i].top || bands_[i].bottom != o.bands_[i].bottom ||
            bands_[i].spans != o.bands_[i].spans)
            return false;
    }
    return true;
}

// Between two consecutive cut points neither input changes, so the spans of the slice's top row
// stand for every row of the slice. RGN_COPY returns a unchanged and ignores b.
Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<LONG> ys;
    for (const Band& x : a.bands_) {
        ys.push_back(x.top);
        ys.push_back(x.bottom);
    }
    for (const Band& x : b.bands_) {
        ys.push_back(x.top);
        ys.push_back(x.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG y0 = ys[k], y1 = ys[k + 1];
        std::vector<Span> spans =
            CombineSpans(SpansAt(a.bands_, y0), SpansAt(b.bands_, y0), mode);
        if (spans.empty()) continue;
        if (!out.bands_.empty() && out.bands_.back().bottom == y0 &&
            out.bands_.back().spans == spans) {
            out.bands_.back().bottom = y1;
        } else {
            out.bands_.push_back(Band{y0, y1, std::move(spans)});
        }
    }
    return out;
}

// Rows must arrive in increasing y. An empty row is skipped, so no band is ever left without
// spans.
void Region::Builder::AddRow(LONG y, std::vector<Span> spans) {
    if (spans.empty()) return;
    if (!bands_.empty() && bands_.back().bottom == y && bands_.back().spans == spans) {
        bands_.back().bottom = y + 1;
        return;
    }
    bands_.push_back(Band{y, y + 1, std::move(spans)});
}

// The bands are moved out and the list cleared, so the builder can start another region.
Region Region::Builder::Finish() {
    Region r;
    r.bands_ = std::move(bands_);
    bands_.clear();
    return r;
}

} // namespace plat::gdi
