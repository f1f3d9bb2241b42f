// What every drawing call of the GDI front needs: the context and its target, the clip as a clip
// object, the selected pen and brush as driver records, the mix of the context's binary raster
// operation.
#pragma once

#include <memory>

#include "engine/ddi_objects.hpp"
#include "engine/dispatch.hpp"
#include "gdi/dc.hpp"

namespace plat::gdi {

struct DrawCall {
    std::shared_ptr<DcObj> dc;
    Surface* target = nullptr;
    Region clip;
    std::unique_ptr<engine::ClipImpl> clipObj;

    // False (with the last error) for a bad handle or a context without a surface.
    bool Begin(HDC h);
    CLIPOBJ* Clip() { return &clipObj->pub; }
    // A clip object limited further to a region (device units).
    std::unique_ptr<engine::ClipImpl> ClipTo(const Region& r) const;
    MIX Mix() const { return MIX((dc->st.rop2 << 8) | dc->st.rop2); }
    // The selected brush (nullptr when hollow), a solid brush of a colour, a brush by handle.
    std::unique_ptr<engine::BrushImpl> SelectedBrush() const;
    std::unique_ptr<engine::BrushImpl> SolidBrush(COLORREF c) const;
    std::unique_ptr<engine::BrushImpl> BrushFromHandle(HBRUSH b) const;
    POINTL* BrushOrigin() { return &brushOrg; }

    POINTL brushOrg{0, 0};
};

struct PenAttrs {
    bool null = true;
    COLORREF color = 0;
    bool cosmetic = true;
    LONG width = 1;
    bool insideFrame = false;
    bool styled = false;
    LINEATTRS la{};
    std::vector<FLOAT_LONG> style;
};
PenAttrs RealizePen(const DcObj& dc);

} // namespace plat::gdi
