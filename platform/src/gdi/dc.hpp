// Device contexts: a target surface (a memory context's selected bitmap, a printer's driver
// surface, or any surface the layer gives it, such as a window's), the selected objects and the
// drawing attributes, with a stack for SaveDC/RestoreDC.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/objects.hpp"
#include "plat/devmode.h"

namespace plat::engine {
struct PrinterContext;
}

namespace plat::gdi {

struct DcState {
    std::shared_ptr<PenObj> pen;
    std::shared_ptr<BrushObj> brush;
    std::shared_ptr<FontObj> font;
    std::shared_ptr<PaletteObj> palette;
    HPEN hpen = nullptr;
    HBRUSH hbrush = nullptr;
    HFONT hfont = nullptr;
    HPALETTE hpalette = nullptr;
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT pos{0, 0};
    POINT brushOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    COLORREF dcBrush = 0xFFFFFF;
    COLORREF dcPen = 0;
    COLORADJUSTMENT adjust{};
    std::optional<Region> clip; // device coordinates
};

struct DcObj : GdiObject {
    enum class Kind { Memory, Printer, Surface, Info };
    DWORD Type() const override { return kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC; }

    Kind kind = Kind::Memory;
    HDC handle = nullptr;
    DcState st;
    std::vector<DcState> saved;
    std::shared_ptr<BitmapObj> bitmap; // memory context: the selected bitmap
    std::shared_ptr<Surface> surface;  // Surface kind: the target given by the layer
    std::shared_ptr<engine::PrinterContext> printer;
    int dpiX = 96, dpiY = 96;
    int compatibleBpp = 32; // depth of compatible bitmaps
    int icmMode = ICM_OFF;
    std::u16string icmProfile;

    // The surface drawing goes to (nullptr for an information context).
    Surface* Target() const;
};

std::shared_ptr<DcObj> DcOf(HDC dc); // ERROR_INVALID_HANDLE when unknown
HDC AddDc(std::shared_ptr<DcObj> dc);
// Gives a new context the stock objects and default attributes.
void InitDcState(DcObj& dc);
HGDIOBJ StockObject(int index);

// A context over a surface that the layer owns (a window's surface): the window system's way in.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, int dpi);

// Helpers of the drawing calls. A logical point is moved by the origins in 64 bits and then held
// within the raster core's plane (kDeviceLimit, coverage.hpp), so that the sums and widths the
// drawing adds to a device value never leave 32 bits.
LONG ClampDevice(long long value);
// A logical value worked out in 64 bits, held within 32.
LONG Saturate(long long value);
POINT ToDevice(const DcState& st, LONG x, LONG y);
RECT ToDevice(const DcState& st, const RECT& r);
COLORREF ResolveColor(const DcState& st, COLORREF c);
// The context's clip on its target: the clip region (when set) within the surface.
Region ClipOn(const DcState& st, const Surface& target);

} // namespace plat::gdi
