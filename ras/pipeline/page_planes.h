// The side's five page planes (yellow, magenta, cyan, resin and the under-K mask), each
// WorkHeight lines of LineWidth bytes in one block.
#pragma once

#include "ras/render_pdev.h"

#define PAGE_PLANE_MASK 4

inline BOOL PagePlanesReady(const RenderPdev* pdev) {
    if (pdev->LineWidth <= 0 || pdev->WorkHeight <= 0) return FALSE;
    for (int i = 0; i < PAGE_PLANE_COUNT; ++i)
        if (!pdev->PagePlanes[i]) return FALSE;
    return TRUE;
}

inline BYTE* PagePlaneLine(RenderPdev* pdev, int plane, int y) {
    return pdev->PagePlanes[plane] + static_cast<size_t>(y) * pdev->LineWidth;
}
