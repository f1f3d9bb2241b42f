// GDI objects and their handle table. GDI handles have a table of their own (values from
// 0x00100000 up, never kernel handle values); a handle that is not in the table, or names an
// object of another type, is refused with ERROR_INVALID_HANDLE.
#pragma once

#include <memory>
#include <vector>

#include "gdi/fonts.hpp"
#include "gdi/paint.hpp"
#include "gdi/region.hpp"
#include "gdi/surface.hpp"

namespace plat::gdi {

class GdiObject {
public:
    virtual ~GdiObject() = default;
    virtual DWORD Type() const = 0;
    bool stock = false;
};

struct PenObj : GdiObject {
    DWORD Type() const override { return ext ? OBJ_EXTPEN : OBJ_PEN; }
    DWORD style = PS_SOLID; // full style bits
    DWORD width = 0;
    COLORREF color = 0;
    bool ext = false;
    bool dcPen = false; // the stock DC pen: colour from the device context
    std::vector<DWORD> userStyle;
};

struct BrushObj : GdiObject {
    DWORD Type() const override { return OBJ_BRUSH; }
    LOGBRUSH lb{BS_SOLID, 0, 0};
    bool dcBrush = false;
    std::shared_ptr<Surface> pattern; // BS_PATTERN and DIB patterns
};

struct FontObj : GdiObject {
    DWORD Type() const override { return OBJ_FONT; }
    LOGFONTW lf{};
    std::shared_ptr<RealizedFont> Realized();

private:
    std::shared_ptr<RealizedFont> realized_;
};

struct PaletteObj : GdiObject {
    DWORD Type() const override { return OBJ_PAL; }
    ULONG mode = PAL_INDEXED; // PAL_INDEXED, PAL_RGB, PAL_BGR or PAL_BITFIELDS
    std::vector<PALETTEENTRY> entries;
    ULONG masks[3] = {0, 0, 0};
};

struct BitmapObj : GdiObject {
    DWORD Type() const override { return OBJ_BITMAP; }
    std::shared_ptr<Surface> surface;
    HDC selectedInto = nullptr;
};

struct RegionObj : GdiObject {
    DWORD Type() const override { return OBJ_REGION; }
    Region region;
};

void SetInvalidHandle();
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ h); // nullptr when unknown (no error set)
bool RemoveObject(HGDIOBJ h);
// The live objects of every kind that the process made (stock objects, made once on first use,
// belong to no one and are not counted).
size_t ObjectCount();
// The object of that type behind a handle; nullptr with ERROR_INVALID_HANDLE otherwise.
template <class T> std::shared_ptr<T> ObjectAs(HGDIOBJ h, DWORD type) {
    auto o = FindObject(h);
    if (!o || (o->Type() != type && !(type == OBJ_PEN && o->Type() == OBJ_EXTPEN) &&
               !(type == OBJ_DC && o->Type() == OBJ_MEMDC))) {
        SetInvalidHandle();
        return nullptr;
    }
    return std::static_pointer_cast<T>(o);
}

// A new bitmap object over a surface.
HBITMAP AddBitmap(std::shared_ptr<Surface> surface);
std::shared_ptr<BitmapObj> BitmapOf(HGDIOBJ h);

// Realises a brush for a destination surface: false for a hollow brush.
bool RealizeBrush(const BrushObj& brush, const Surface& dst, COLORREF text, COLORREF bk,
                  int bkMode, COLORREF dcBrushColor, Brush* out);

// Builds a surface from a packed or split device-independent bitmap (colour table resolved with
// the palette for DIB_PAL_COLORS); nullptr with ERROR_INVALID_PARAMETER when the header or the
// bits are unusable. lines limits the rows taken from bits (0: the header's height).
std::shared_ptr<Surface> SurfaceFromDib(const BITMAPINFO* info, const void* bits, UINT usage,
                                        const PaletteObj* palette, bool copy, UINT lines = 0,
                                        size_t bitsSize = 0);

} // namespace plat::gdi
