#include "ras/pipeline/page_mapping.h"

#include <algorithm>

PageMapping PageMappingOf(const RenderPdev* pdev, const SURFOBJ* card) {
    PageMapping m = {};
    m.Family = pdev->Devmode.Private.PrinterFamily;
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
