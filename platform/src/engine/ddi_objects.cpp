/*
 * Connects the public driver-interface structs (clip, path, colour translation, brush, font,
 * string and transform objects) to the engine objects that hold them. The `pub` member of each
 * engine object is registered under its own address, together with the owner and a kind tag. The
 * exported query and enumeration functions look that address up to reach engine state. For structs
 * the caller built itself, they fall back to reading only the public fields. Enumeration cursors
 * live in the engine object, so each start call resets them and the matching enum call then walks
 * forward from there.
 */
#include "engine/ddi_objects.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "plat/kernel.h"

namespace plat::engine {
namespace {

// Maps a public struct's address to its owning engine object and kind tag; the mutex guards every
// read and write, since objects register and unregister from any thread.
struct Live {
    std::mutex lock;
    std::unordered_map<const void*, std::pair<void*, int>> set;
};
// Allocated once and never freed, so a destructor of `Registered` that runs during static
// destruction still finds the map.
Live& L() {
    static Live* l = new Live;
    return *l;
}
// Shared source of `iUniq` for clips and colour translations; each construction takes the next
// value, starting at 1.
std::atomic<ULONG> g_uniq{1};

} // namespace

// `operator[]` replaces any entry already at the same address, so the newest object built over
// that address wins.
Registered::Registered(const void* pub, void* owner, int kind) : pub_(pub) {
    std::lock_guard<std::mutex> g(L().lock);
    L().set[pub] = {owner, kind};
}
Registered::~Registered() {
    std::lock_guard<std::mutex> g(L().lock);
    L().set.erase(pub_);
}
bool IsEngineObject(const void* pub) {
    if (!pub) return false;
    std::lock_guard<std::mutex> g(L().lock);
    return L().set.count(pub) != 0;
}
// Yields null when the kind tag differs, so a struct registered as one kind is never cast to
// another owner type.
void* OwnerOf(const void* pub, int kind) {
    if (!pub) return nullptr;
    std::lock_guard<std::mutex> g(L().lock);
    auto it = L().set.find(pub);
    return it != L().set.end() && it->second.second == kind ? it->second.first : nullptr;
}

// ---- clip --------------------------------------------------------------------------------------

ClipImpl::ClipImpl(const Region& r, const RECT& surfaceBounds) : Registered(&pub, this, ClipImpl::kKind) {
    // The stored region is always clipped to the surface, so enumeration never yields rectangles
    // outside it.
    region = r.Intersect(surfaceBounds);
    pub.iUniq = g_uniq++;
    pub.rclBounds = region.Bounds();
    Region whole = Region::FromRect(surfaceBounds);
    // With surface 0,0,100,100: a region equal to that rectangle gives `DC_TRIVIAL`. A single
    // smaller rectangle, or an empty region, gives `DC_RECT`. Two or more rectangles give
    // `DC_COMPLEX`.
    pub.iDComplexity = region == whole ? DC_TRIVIAL : (region.Kind() == SIMPLEREGION || region.Empty() ? DC_RECT : DC_COMPLEX);
    pub.iFComplexity = pub.iDComplexity == DC_COMPLEX ? FC_COMPLEX : FC_RECT;
    pub.iMode = TC_RECTANGLES;
}

// A null clip means the whole surface. For a caller's own clip, only `rclBounds` is honoured
// unless it says `DC_TRIVIAL`.
Region ClipRegion(const CLIPOBJ* clip, const Surface& dst) {
    RECT all = dst.Bounds();
    if (!clip) return Region::FromRect(all);
    if (IsEngineObject(clip)) {
        auto* c = Owner<ClipImpl>(clip);
        return c->region.Intersect(all);
    }
    if (clip->iDComplexity == DC_TRIVIAL) return Region::FromRect(all);
    return Region::FromRect(clip->rclBounds).Intersect(all);
}

static ClipImpl* AsClip(CLIPOBJ* clip) {
    if (!IsEngineObject(clip)) return nullptr;
    return Owner<ClipImpl>(clip);
}

} // namespace plat::engine

using namespace plat::engine;
using plat::gdi::Region;

// Refills the rectangle list from the region and rewinds the cursor; this must precede
// `CLIPOBJ_bEnum`. It gives 0xFFFFFFFF for a clip that is not an engine object. It also gives
// 0xFFFFFFFF when a nonzero limit is exceeded, e.g. limit 4 with 6 rectangles, although the list
// is still prepared.
PLATAPI ULONG CLIPOBJ_cEnumStart(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction,
                                 ULONG limit) {
    ClipImpl* c = AsClip(clip);
    if (!c) return 0xFFFFFFFF;
    c->rects.clear();
    c->next = 0;
    for (const RECT& r : c->region.Rects()) c->rects.push_back(r);
    bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
    bool left = direction == CD_LEFTDOWN || direction == CD_LEFTUP;
    if (up || left) {
        // For `CD_LEFTUP`, tops sort descending and then lefts descending. The stable sort keeps
        // the region's own order for equal keys; the down-right directions keep the region's order
        // untouched.
        std::stable_sort(c->rects.begin(), c->rects.end(), [&](const RECTL& a, const RECTL& b) {
            if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
            return left ? a.left > b.left : a.left < b.left;
        });
    }
    ULONG n = static_cast<ULONG>(c->rects.size());
    return limit && n > limit ? 0xFFFFFFFF : n;
}

PLATAPI BOOL CLIPOBJ_bEnum(CLIPOBJ* clip, ULONG size, ULONG* out) {
    ClipImpl* c = AsClip(clip);
    if (!c || !out || size < sizeof(ENUMRECTS)) return FALSE;
    auto* er = reinterpret_cast<ENUMRECTS*>(out);
    // Counts the whole rectangles that fit after the header. With room for 3 and 7 left,
    // successive calls give 3 (TRUE), 3 (TRUE), then 1 (FALSE).
    size_t room = (size - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
    size_t n = std::min(room, c->rects.size() - c->next);
    for (size_t i = 0; i < n; ++i) er->arcl[i] = c->rects[c->next + i];
    er->c = static_cast<ULONG>(n);
    c->next += n;
    // TRUE only while rectangles remain; a call after the end reports a count of 0 and FALSE.
    return c->next < c->rects.size();
}

namespace plat::engine {

// ---- paths -------------------------------------------------------------------------------------

PathImpl::PathImpl(Path p) : Registered(&pub, this, PathImpl::kKind), path(std::move(p)) {
    pub.fl = path.HasBeziers() ? PO_BEZIERS : 0;
    ULONG curves = 0;
    for (const auto& f : path.figures)
        for (const auto& r : f.records) curves += static_cast<ULONG>(r.bezier ? r.points.size() / 3 : r.points.size());
    pub.cCurves = curves;
}

const Path* PathFrom(const PATHOBJ* po) {
    if (!IsEngineObject(po)) return nullptr;
    return &Owner<PathImpl>(po)
                ->path;
}

// ---- colour translation ------------------------------------------------------------------------

XlateImpl::XlateImpl(Xlate x, const Surface& src, const Surface& dst)
    : Registered(&pub, this, XlateImpl::kKind), xlate(std::move(x)) {
    pub.iUniq = g_uniq++;
    // The palette kind is taken from the surface: indexed, else RGB or BGR order by `rgbOrder`.
    pub.iSrcType = static_cast<USHORT>(src.Indexed() ? PAL_INDEXED : (src.rgbOrder ? PAL_RGB : PAL_BGR));
    pub.iDstType = static_cast<USHORT>(dst.Indexed() ? PAL_INDEXED : (dst.rgbOrder ? PAL_RGB : PAL_BGR));
    if (xlate.Identity()) pub.flXlate = XO_TRIVIAL;
    if (dst.bpp == 1) pub.flXlate |= XO_TO_MONO;
    if (src.Indexed()) {
        // Every source palette index is translated once up front. `pulXlate` then points into this
        // object's own table, which is not touched again after construction.
        for (size_t i = 0; i < src.palette.size(); ++i) table.push_back(xlate(static_cast<uint32_t>(i)));
        pub.flXlate |= XO_TABLE;
        pub.cEntries = static_cast<ULONG>(table.size());
        pub.pulXlate = table.data();
    }
}

// A caller's translation object is honoured only through its table. Without `XO_TABLE`, a pointer
// and a count, a default `Xlate` is used.
Xlate XlateFrom(const XLATEOBJ* xo) {
    if (!xo) return Xlate();
    if (IsEngineObject(xo))
        return Owner<XlateImpl>(xo)
            ->xlate;
    if ((xo->flXlate & XO_TABLE) && xo->pulXlate && xo->cEntries)
        return Xlate::FromTable(std::vector<uint32_t>(xo->pulXlate, xo->pulXlate + xo->cEntries));
    return Xlate();
}

// ---- brushes -----------------------------------------------------------------------------------

BrushImpl::BrushImpl(const Brush& b, COLORREF color) : Registered(&pub, this, BrushImpl::kKind), brush(b), rgb(color) {
    // 0xFFFFFFFF in `iSolidColor` marks a brush that is not solid.
    pub.iSolidColor = b.solid ? b.pixel : 0xFFFFFFFFu;
    pub.pvRbrush = nullptr;
}

// A caller's brush is read as solid, and its non-solid marker becomes pixel 0. A given origin
// overrides whatever the brush held.
bool BrushFrom(const BRUSHOBJ* bo, const POINTL* origin, Brush* out) {
    *out = Brush();
    if (!bo) return false;
    if (IsEngineObject(bo)) {
        *out = Owner<BrushImpl>(bo)
                   ->brush;
    } else {
        out->solid = true;
        out->pixel = bo->iSolidColor == 0xFFFFFFFFu ? 0 : bo->iSolidColor;
    }
    if (origin) out->origin = *origin;
    return true;
}

// ---- fonts and strings -------------------------------------------------------------------------

FontImpl::FontImpl(std::shared_ptr<gdi::RealizedFont> f, int dpiX, int dpiY)
    : Registered(&pub, this, FontImpl::kKind), font(std::move(f)) {
    // Without a realized font, the id and width stay 0 while the type flags still say TrueType.
    pub.iUniq = font ? font->Uniq() : 0;
    pub.iFace = 1;
    pub.cxMax = font ? static_cast<ULONG>(font->MaxWidth()) : 0;
    pub.flFontType = FO_TYPE_TRUETYPE;
    if (font && font->SimulatedBold()) pub.flFontType |= FO_SIM_BOLD;
    if (font && font->SimulatedItalic()) pub.flFontType |= FO_SIM_ITALIC;
    pub.iTTUniq = pub.iUniq;
    pub.sizLogResPpi = SIZE{dpiX, dpiY};
}

gdi::RealizedFont* FontFrom(const FONTOBJ* fo) {
    if (!IsEngineObject(fo)) return nullptr;
    return Owner<FontImpl>(fo)
        ->font.get();
}

StrImpl::StrImpl() : Registered(&pub, this, StrImpl::kKind) {}
XformImpl::XformImpl() : Registered(&pub, this, XformImpl::kKind) {}

// ---- lines -------------------------------------------------------------------------------------

gdi::StrokeStyle StyleFrom(const LINEATTRS* la) {
    gdi::StrokeStyle st;
    if (!la) return st;
    if (la->fl & LA_GEOMETRIC) {
        st.cosmetic = false;
        st.width = la->elWidth.e;
        if (!(st.width > 1.0)) st.cosmetic = true;
        st.join = la->iJoin;
        st.cap = la->iEndCap;
        st.miterLimit = la->eMiterLimit > 1 ? la->eMiterLimit : 10.0;
    }
    if (la->fl & LA_ALTERNATE) st.dashes = {1, 1};
    else if ((la->fl & LA_STYLED) && la->pstyle && la->cstyle)
        for (ULONG i = 0; i < la->cstyle && i < 16; ++i)
            st.dashes.push_back(std::max<LONG>(1, (la->fl & LA_GEOMETRIC) ? LONG(la->pstyle[i].e) : la->pstyle[i].l));
    st.startGap = (la->fl & LA_STARTGAP) != 0;
    return st;
}

} // namespace plat::engine

// ---- enumerators and queries of the driver interface -------------------------------------------

PLATAPI void PATHOBJ_vEnumStart(PATHOBJ* path) {
    // Rewinds to the first record of the first figure; `PATHOBJ_bEnum` continues from this cursor.
    if (!IsEngineObject(path)) return;
    auto* p = Owner<PathImpl>(path);
    p->figure = 0;
    p->record = 0;
}

// The output is cleared first, so every FALSE return leaves a count of 0 and a null point pointer.
PLATAPI BOOL PATHOBJ_bEnum(PATHOBJ* path, PATHDATA* data) {
    if (!data) return FALSE;
    data->flags = 0;
    data->count = 0;
    data->pptfx = nullptr;
    if (!IsEngineObject(path)) return FALSE;
    auto* p = Owner<PathImpl>(path);
    auto& figs = p->path.figures;
    // Figures with no records are skipped here, so they never produce a record of their own.
    while (p->figure < figs.size() && p->record >= figs[p->figure].records.size()) {
        ++p->figure;
        p->record = 0;
    }
    if (p->figure >= figs.size()) return FALSE;
    auto& fig = figs[p->figure];
    auto& rec = fig.records[p->record];
    if (p->record == 0) data->flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
    if (p->record + 1 == fig.records.size()) {
        data->flags |= PD_ENDSUBPATH;
        if (fig.closed) data->flags |= PD_CLOSEFIGURE;
    }
    if (rec.bezier) data->flags |= PD_BEZIERS;
    data->count = static_cast<ULONG>(rec.points.size());
    data->pptfx = rec.points.data();
    ++p->record;
    // More records follow when this was not the last record of the last figure.
    size_t f = p->figure, r = p->record;
    // Looks ahead past empty figures. For figures of 2 and 0 records, the second call returns the
    // last record with FALSE.
    while (f < figs.size() && r >= figs[f].records.size()) {
        ++f;
        r = 0;
    }
    return f < figs.size();
}

PLATAPI void PATHOBJ_vGetBounds(PATHOBJ* path, RECTFX* bounds) {
    if (!bounds) return;
    const plat::gdi::Path* p = PathFrom(path);
    *bounds = p ? p->Bounds() : RECTFX{0, 0, 0, 0};
}

PLATAPI void STROBJ_vEnumStart(STROBJ* str) {
    if (!IsEngineObject(str)) return;
    Owner<StrImpl>(str)->enumerated = false;
}

// An engine string hands out its glyphs once per `STROBJ_vEnumStart`. A caller's string hands out
// all of them on every call.
PLATAPI BOOL STROBJ_bEnum(STROBJ* str, ULONG* count, GLYPHPOS** glyphs) {
    if (count) *count = 0;
    if (glyphs) *glyphs = nullptr;
    if (!str || !count || !glyphs) return FALSE;
    if (IsEngineObject(str)) {
        auto* s = Owner<StrImpl>(str);
        if (s->enumerated) return FALSE;
        s->enumerated = true;
    }
    *count = str->cGlyphs;
    *glyphs = str->pgp;
    return FALSE; // every glyph comes in this one batch
}

PLATAPI IFIMETRICS* FONTOBJ_pifi(FONTOBJ* font) {
    plat::gdi::RealizedFont* f = FontFrom(font);
    return f ? const_cast<IFIMETRICS*>(f->Ifi()) : nullptr;
}

// Only `FO_GLYPHBITS` is served, and only for the first glyph asked for. The returned `GLYPHDEF`
// is per thread, so the next call on the same thread overwrites it.
PLATAPI ULONG FONTOBJ_cGetGlyphs(FONTOBJ* font, ULONG mode, ULONG count, HGLYPH* glyphs,
                                 PVOID* out) {
    plat::gdi::RealizedFont* f = FontFrom(font);
    if (!f || !glyphs || !out || count == 0 || mode != FO_GLYPHBITS) return 0;
    static thread_local GLYPHDEF def;
    def.pgb = f->Glyph(glyphs[0])->Bits();
    *out = &def;
    return 1;
}

PLATAPI ULONG XLATEOBJ_iXlate(XLATEOBJ* xlate, ULONG color) {
    return XlateFrom(xlate)(color);
}

PLATAPI PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* brush) { return brush ? brush->pvRbrush : nullptr; }

// An engine brush reports the colour it was built with; any other brush reports its `iSolidColor`.
PLATAPI ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* brush) {
    if (!brush) return 0xFFFFFFFF;
    if (IsEngineObject(brush))
        return Owner<BrushImpl>(brush)->rgb;
    return brush->iSolidColor;
}

// Any non-null object is reported as the identity transform.
PLATAPI ULONG XFORMOBJ_iGetXform(XFORMOBJ* xform, XFORML* out) {
    if (!xform) return 0xFFFFFFFF; // DDI_ERROR
    if (out) *out = XFORML{1, 0, 0, 1, 0, 0};
    return GX_IDENTITY;
}
