// Where a pixel of the card surface lands in the work geometry of the printhead. Families 1 and 3
// print across the card's short side, so a landscape page is turned a quarter; the second family
// prints along the long side. Every step that moves data between the page, the object map and
// the K image uses this one mapping, so that a resin mark and the colour it replaces land on the
// same dot.
#pragma once

#include "ras/render_pdev.h"

struct PageMapping {
    int Family;      // PrivateSettings.PrinterFamily
    BOOL Landscape;  // the card surface is wider than tall
    BOOL Rotate180;  // RenderPdev.Rotate180
    int Rows;        // page rows visited (NR)
    int Columns;     // page columns visited (NC)
    int WorkWidth;
    int WorkHeight;
};

// The mapping of the record's current side for the given card surface. Rows and columns never
// exceed the surface.
PageMapping PageMappingOf(const RenderPdev* pdev, const SURFOBJ* card);

// Work position (x, y) of page pixel (row r, column c); FALSE when it falls outside the work
// geometry.
inline BOOL MapPagePixel(const PageMapping& m, int r, int c, int* x, int* y) {
    const int nr = m.Rows, nc = m.Columns;
    if (m.Family == PRINTER_FAMILY_SARNET) {
        if (m.Landscape) {
            if (!m.Rotate180) {
                *x = c;
                *y = m.WorkHeight - 1 - r;
            } else {
                *x = nc - 1 - c;
                *y = r;
            }
        } else if (!m.Rotate180) {
            *x = r;
            *y = c;
        } else {
            *x = nr - 1 - r;
            *y = nc - 1 - c;
        }
    } else if (m.Landscape) {
        if (!m.Rotate180) {
            *x = nr - 1 - r;
            *y = c;
        } else {
            *x = r;
            *y = nc - 1 - c;
        }
    } else if (!m.Rotate180) {
        *x = c;
        *y = r;
    } else {
        *x = nc - 1 - c;
        *y = nr - 1 - r;
    }
    return static_cast<unsigned>(*x) < static_cast<unsigned>(m.WorkWidth) &&
           static_cast<unsigned>(*y) < static_cast<unsigned>(m.WorkHeight);
}

// The page pixels of one page row that land inside a surface of limitWidth x limitHeight (and
// the work geometry): columns First to Last - 1, column c at work position (X0 + DX x c,
// Y0 + DY x c). Along a page row the work position moves by one dot in one direction, so a row's
// pixels are one run. Empty (First = Last) when none lands.
struct PageRowSpan {
    int First, Last;
    int X0, Y0, DX, DY;
};
PageRowSpan MapPageRow(const PageMapping& m, int r, int limitWidth, int limitHeight);

// Byte step between the positions of consecutive page pixels of a row in a surface of
// bytesPerDot bytes per dot.
inline ptrdiff_t SpanStep(const PageRowSpan& s, const SURFOBJ* surface, int bytesPerDot) {
    return static_cast<ptrdiff_t>(s.DX) * bytesPerDot + static_cast<ptrdiff_t>(s.DY) * surface->lDelta;
}

// Row pointer of an engine surface (top-down or bottom-up alike).
inline BYTE* SurfaceRow(const SURFOBJ* s, int row) {
    return static_cast<BYTE*>(s->pvScan0) + static_cast<ptrdiff_t>(row) * s->lDelta;
}

// The byte of the first page pixel of a span in a surface of bytesPerDot bytes per dot.
inline BYTE* SpanStart(const PageRowSpan& s, const SURFOBJ* surface, int bytesPerDot) {
    return SurfaceRow(surface, s.Y0 + s.DY * s.First) + static_cast<ptrdiff_t>(s.X0 + s.DX * s.First) * bytesPerDot;
}
