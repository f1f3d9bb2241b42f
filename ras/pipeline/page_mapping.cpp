/*
 * Maps the card page onto the work surface. PageMappingOf sizes the printable area by orientation
 * and clamps it to the card. MapPageRow turns one page row into a run of work-surface positions,
 * one per column, stepping in a direction set by family, orientation and 180-degree rotation. It
 * then trims that run to the columns that land inside the work area.
 */
#include "ras/pipeline/page_mapping.h"

#include <algorithm>

PageMapping PageMappingOf(const RenderPdev* pdev, const SURFOBJ* card) {
    PageMapping m = {};
    m.Family = pdev->Devmode.Private.PrinterFamily;
    // A card wider than tall is landscape: its rows then run along the printable width, and its
    // columns lose the length offset.
    m.Landscape = card->sizlBitmap.cx > card->sizlBitmap.cy;
    m.Rotate180 = pdev->Rotate180 != 0;
    if (m.Landscape) {
        m.Rows = pdev->PrintableWidth;
        m.Columns = pdev->PrintableLength - pdev->OffsetLength;
    } else {
        m.Rows = pdev->PrintableLength;
        m.Columns = pdev->PrintableWidth;
    }
    m.Rows = std::clamp<int>(m.Rows, 0, card->sizlBitmap.cy);
    m.Columns = std::clamp<int>(m.Columns, 0, card->sizlBitmap.cx);
    m.WorkWidth = pdev->WorkWidth;
    m.WorkHeight = pdev->WorkHeight;
    return m;
}

namespace {

// Narrows [first, last) to the columns c with 0 <= base + step x c < limit.
void KeepInside(int base, int step, int limit, int* first, int* last) {
    // With no step every column lands on base, so either all columns are kept or none are.
    if (step == 0) {
        if (base < 0 || base >= limit) *last = *first;
    } else if (step > 0) {
        *first = std::max(*first, -base);
        *last = std::min(*last, limit - base);
    } else {
        *first = std::max(*first, base - limit + 1);
        *last = std::min(*last, base + 1);
    }
    if (*last < *first) *last = *first;
}

} // namespace

PageRowSpan MapPageRow(const PageMapping& m, int r, int limitWidth, int limitHeight) {
    const int nr = m.Rows, nc = m.Columns;
    PageRowSpan s = {0, nc, 0, 0, 0, 0};
    // The mapping table, with the column as the running variable.
    if (m.Family == PRINTER_FAMILY_SARNET) {
        if (m.Landscape)
            s = m.Rotate180 ? PageRowSpan{0, nc, nc - 1, r, -1, 0} : PageRowSpan{0, nc, 0, m.WorkHeight - 1 - r, 1, 0};
        else
            s = m.Rotate180 ? PageRowSpan{0, nc, nr - 1 - r, nc - 1, 0, -1} : PageRowSpan{0, nc, r, 0, 0, 1};
    } else if (m.Landscape) {
        s = m.Rotate180 ? PageRowSpan{0, nc, r, nc - 1, 0, -1} : PageRowSpan{0, nc, nr - 1 - r, 0, 0, 1};
    } else {
        s = m.Rotate180 ? PageRowSpan{0, nc, nc - 1, nr - 1 - r, -1, 0} : PageRowSpan{0, nc, 0, r, 1, 0};
    }
    // Both calls narrow the same column range, so each kept column lands inside both the x and the
    // y bounds.
    KeepInside(s.X0, s.DX, std::min(limitWidth, m.WorkWidth), &s.First, &s.Last);
    KeepInside(s.Y0, s.DY, std::min(limitHeight, m.WorkHeight), &s.First, &s.Last);
    return s;
}
