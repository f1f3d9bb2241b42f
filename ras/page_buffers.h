// The buffers of a page and of a card side: the object surfaces (object map, turned map, K image,
// resin bit line), the per-line buffers and page planes, and the side's output planes.
#pragma once

#include "ras/render_pdev.h"

// Packed line sizes of the side planes by family (colour, resin).
DWORD ColourLineBytes(SHORT family);
DWORD ResinLineBytes(SHORT family);
// The size of a side's resin plane line: the colour line size for a K-only side of model 1, 22 or
// 41, else the resin line size.
DWORD ResinPlaneLineBytes(const RenderPdev* pdev);

// The object surfaces of the current side; FALSE when one cannot be made.
BOOL CreateObjectSurfaces(RenderPdev* pdev);
void FreeObjectSurfaces(RenderPdev* pdev);
// The per-line buffers and page planes (kept when an earlier page's still exist).
BOOL AllocLineBuffers(RenderPdev* pdev);
void FreeLineBuffers(RenderPdev* pdev);
// The output planes of the front or back set for the current side format.
BOOL AllocSidePlanes(RenderPdev* pdev, BOOL front);
// (FreeSidePlanes is declared with the engine-called functions.)

// The work bitmap of the page.
BOOL CreateWorkBitmap(RenderPdev* pdev);
void FreeWorkBitmap(RenderPdev* pdev);
