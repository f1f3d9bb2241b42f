// GDI object functions: stock objects, pens, brushes, fonts, palettes, selection, deletion and
// GetObject.
#include <cstring>
#include <mutex>

#include "gdi/dc.hpp"
#include "plat/kernel.h"
#include "plat/user.h"

namespace plat::gdi {
namespace {

// GetStockObject serves indices 0 to kStockCount - 1; the table in StockObject has one extra slot
// for the memory-context bitmap.
constexpr int kStockCount = 20;
constexpr int kStockBitmap = kStockCount; // the one-pixel monochrome bitmap of memory contexts

// Builds a fresh object for one stock index; an index with no case returns nullptr, and
// StockObject then leaves that handle null.
std::shared_ptr<GdiObject> MakeStock(int i) {
    auto pen = [](DWORD style, COLORREF c) {
        auto p = std::make_shared<PenObj>();
        p->style = style;
        p->color = c;
        return p;
    };
    auto brush = [](UINT style, COLORREF c) {
        auto b = std::make_shared<BrushObj>();
        b->lb = LOGBRUSH{style, c, 0};
        return b;
    };
    // The face is copied with its terminator, so each face given here must fit in lfFaceName.
    auto font = [](const char16_t* face, LONG height, LONG weight) {
        auto f = std::make_shared<FontObj>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = weight;
        f->lf.lfCharSet = ANSI_CHARSET;
        std::u16string n(face);
        std::memcpy(f->lf.lfFaceName, n.c_str(), (n.size() + 1) * sizeof(WCHAR));
        return f;
    };
    switch (i) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, 0);
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, 0);
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(u"Courier New", 16, FW_NORMAL);
    case ANSI_VAR_FONT: return font(u"MS Sans Serif", 13, FW_NORMAL);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font(u"System", 16, FW_BOLD);
    case DEFAULT_GUI_FONT: return font(u"MS Shell Dlg", -11, FW_NORMAL);
    case DEFAULT_PALETTE: {
        static const BYTE kColours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        auto p = std::make_shared<PaletteObj>();
        for (auto& c : kColours) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        return p;
    }
    // Flagged dcBrush; the stored white is what GetObjectW reports for it.
    case DC_BRUSH: {
        auto b = brush(BS_SOLID, RGB(255, 255, 255));
        b->dcBrush = true;
        return b;
    }
    case DC_PEN: {
        auto p = pen(PS_SOLID, 0);
        p->dcPen = true;
        return p;
    }
    // What memory contexts report through GetCurrentObject and SelectObject when they hold no
    // bitmap of their own.
    case kStockBitmap: {
        auto s = MakeSurface(1, 1, 1);
        s->monoDdb = true;
        s->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        auto b = std::make_shared<BitmapObj>();
        b->surface = s;
        return b;
    }
    default: return nullptr;
    }
}

} // namespace

// Builds every stock object once, under std::call_once, marking each as stock before AddObject so
// that DeleteObject leaves it in place and ObjectCount skips it. Indices outside 0..kStockCount,
// or with no stock object, give nullptr and set no error.
HGDIOBJ StockObject(int index) {
    static std::once_flag once;
    static HGDIOBJ handles[kStockCount + 1] = {};
    std::call_once(once, [] {
        for (int i = 0; i <= kStockCount; ++i) {
            auto o = MakeStock(i);
            if (!o) continue;
            o->stock = true;
            handles[i] = AddObject(o);
            // GetCurrentObject and SelectObject read a bitmap's handle from its surface, so the
            // stock bitmap's surface must carry its own handle.
            if (i == kStockBitmap) {
                auto b = std::static_pointer_cast<BitmapObj>(o);
                b->surface->handle = reinterpret_cast<HBITMAP>(handles[i]);
            }
        }
    });
    return index >= 0 && index <= kStockCount ? handles[index] : nullptr;
}

} // namespace plat::gdi

using namespace plat::gdi;

// Only the value GetCurrentProcess returns is accepted; for it only GR_GDIOBJECTS is counted, and
// any other flag gives 0 with no error set.
PLATAPI DWORD GetGuiResources(HANDLE process, DWORD flags) {
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return flags == GR_GDIOBJECTS ? DWORD(ObjectCount()) : 0;
}

// The memory-context bitmap at index 20 is never handed out here.
PLATAPI HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= 20) return nullptr;
    return StockObject(index);
}

PLATAPI DWORD GetObjectType(HGDIOBJ object) {
    auto o = FindObject(object);
    if (!o) {
        SetInvalidHandle();
        return 0;
    }
    return o->Type();
}

// Returns the handles kept in the context state; OBJ_EXTPEN and any other unlisted type fail with
// ERROR_INVALID_PARAMETER. A context without its own bitmap reports the stock one.
PLATAPI HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    auto d = DcOf(dc);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_PEN: return d->st.hpen;
    case OBJ_BRUSH: return d->st.hbrush;
    case OBJ_FONT: return d->st.hfont;
    case OBJ_PAL: return d->st.hpalette;
    case OBJ_BITMAP:
        if (d->bitmap && d->bitmap->surface) return d->bitmap->surface->handle;
        return StockObject(20);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

PLATAPI int SelectClipRgn(HDC dc, HRGN region);

// Stores both the object and its handle in the context state and returns the handle selected
// before. Regions go to SelectClipRgn, whose int result comes back cast to a handle. Palettes are
// refused here; SelectPalette selects them.
PLATAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto d = DcOf(dc);
    if (!d) return nullptr;
    auto o = FindObject(object);
    if (!o) {
        SetInvalidHandle();
        return nullptr;
    }
    DcState& st = d->st;
    switch (o->Type()) {
    case OBJ_PEN:
    // Plain and extended pens share one slot.
    case OBJ_EXTPEN: {
        HGDIOBJ old = st.hpen;
        st.pen = std::static_pointer_cast<PenObj>(o);
        st.hpen = reinterpret_cast<HPEN>(object);
        return old;
    }
    case OBJ_BRUSH: {
        HGDIOBJ old = st.hbrush;
        st.brush = std::static_pointer_cast<BrushObj>(o);
        st.hbrush = reinterpret_cast<HBRUSH>(object);
        return old;
    }
    case OBJ_FONT: {
        HGDIOBJ old = st.hfont;
        st.font = std::static_pointer_cast<FontObj>(o);
        st.hfont = reinterpret_cast<HFONT>(object);
        return old;
    }
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, reinterpret_cast<HRGN>(object))));
    case OBJ_BITMAP: {
        auto bm = std::static_pointer_cast<BitmapObj>(o);
        // A bitmap goes only into a memory context, and a non-stock bitmap into only one context
        // at a time; selecting it again into the same context is allowed.
        if (d->kind != DcObj::Kind::Memory || (bm->selectedInto && bm->selectedInto != dc)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        HGDIOBJ old = d->bitmap && d->bitmap->surface && d->bitmap->surface->handle
                          ? d->bitmap->surface->handle
                          : StockObject(20);
        // The outgoing bitmap's claim is released before the new claim is set, so a bitmap
        // selected again into the same context stays claimed by it.
        if (d->bitmap && d->bitmap->selectedInto == dc) d->bitmap->selectedInto = nullptr;
        d->bitmap = bm;
        // The stock bitmap is never claimed, so any number of memory contexts can hold it.
        if (!bm->stock) bm->selectedInto = dc;
        // Dropping the clip keeps a clip set for the previous surface from applying to the new
        // one.
        d->st.clip.reset();
        return old;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Stock objects report success without being removed; contexts fail with ERROR_INVALID_PARAMETER.
PLATAPI BOOL DeleteObject(HGDIOBJ object) {
    auto o = FindObject(object);
    if (!o) {
        SetInvalidHandle();
        return FALSE;
    }
    if (o->stock) return TRUE;
    if (o->Type() == OBJ_DC || o->Type() == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (o->Type() == OBJ_BITMAP && std::static_pointer_cast<BitmapObj>(o)->selectedInto) {
        // A bitmap still selected into a memory context stays until it is deselected.
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    return RemoveObject(object) ? TRUE : FALSE;
}

PLATAPI int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    auto o = FindObject(object);
    if (!o) {
        SetInvalidHandle();
        return 0;
    }
    // A null buffer makes this a size query that returns the full size. A size of 0 or less
    // returns 0. Otherwise min(n, size) bytes are copied, so a short buffer gets a truncated
    // prefix.
    auto put = [&](const void* data, int n) {
        if (!buffer) return n;
        if (size <= 0) return 0;
        int m = std::min(n, size);
        std::memcpy(buffer, data, size_t(m));
        return m;
    };
    switch (o->Type()) {
    case OBJ_PEN: {
        auto p = std::static_pointer_cast<PenObj>(o);
        // The width goes into lopnWidth.x, the only field CreatePenIndirect reads back.
        LOGPEN lp{p->style, POINT{LONG(p->width), 0}, p->color};
        return put(&lp, sizeof(lp));
    }
    case OBJ_EXTPEN: {
        auto p = std::static_pointer_cast<PenObj>(o);
        // Only style, width and colour are reported: the brush style is always BS_SOLID and no
        // user style entries are copied.
        EXTLOGPEN ep{};
        ep.elpPenStyle = p->style;
        ep.elpWidth = p->width;
        ep.elpBrushStyle = BS_SOLID;
        ep.elpColor = p->color;
        return put(&ep, sizeof(ep));
    }
    case OBJ_BRUSH: {
        auto b = std::static_pointer_cast<BrushObj>(o);
        return put(&b->lb, sizeof(LOGBRUSH));
    }
    case OBJ_FONT: {
        auto f = std::static_pointer_cast<FontObj>(o);
        return put(&f->lf, sizeof(LOGFONTW));
    }
    case OBJ_PAL: {
        auto p = std::static_pointer_cast<PaletteObj>(o);
        // Only the entry count is returned, as one WORD.
        WORD n = static_cast<WORD>(p->entries.size());
        return put(&n, sizeof(n));
    }
    case OBJ_BITMAP: {
        auto b = std::static_pointer_cast<BitmapObj>(o);
        const Surface& s = *b->surface;
        DIBSECTION ds{};
        ds.dsBm.bmWidth = s.width;
        ds.dsBm.bmHeight = s.height;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(s.bpp);
        if (s.dibSection) {
            ds.dsBm.bmWidthBytes = static_cast<LONG>(s.stride);
            // bmBits points at the lowest-addressed row: a bottom-up surface with height 4 and
            // delta -16 gives scan0 - 48. biHeight is negative for a top-down surface.
            ds.dsBm.bmBits = s.delta >= 0 ? s.scan0 : s.scan0 + s.delta * (s.height - 1);
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = s.width;
            ds.dsBmih.biHeight = s.delta >= 0 ? -s.height : s.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(s.bpp);
            ds.dsBmih.biSizeImage = static_cast<DWORD>(s.stride * size_t(s.height));
            // The full DIBSECTION is written only when the buffer can hold all of it. A size query
            // or a smaller buffer gets only the BITMAP part, and the size query returns
            // sizeof(BITMAP).
            if (buffer && size >= int(sizeof(DIBSECTION))) return put(&ds, sizeof(ds));
        } else {
            // Rows are padded to 16 bits: width 10 at 24 bpp gives (240 + 15) / 16 * 2 = 30 bytes;
            // bmBits stays null.
            ds.dsBm.bmWidthBytes = ((s.width * s.bpp + 15) / 16) * 2;
        }
        return put(&ds.dsBm, sizeof(BITMAP));
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// ---- pens and brushes --------------------------------------------------------------------------

PLATAPI HPEN CreatePen(int style, int width, COLORREF color) {
    // Styles past PS_INSIDEFRAME are refused, and only the bits inside PS_STYLE_MASK are stored; a
    // negative width is stored as 0.
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<PenObj>();
    p->style = static_cast<DWORD>(style) & PS_STYLE_MASK;
    p->width = width < 0 ? 0 : static_cast<DWORD>(width);
    p->color = color;
    return reinterpret_cast<HPEN>(AddObject(p));
}

PLATAPI HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// The style is stored unmasked and the pen is marked ext, so it reports OBJ_EXTPEN yet still
// passes ObjectAs with OBJ_PEN. Of the brush only lbStyle and lbColor are read. More than 16 style
// entries, or a count with no array, are refused.
PLATAPI HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                          const DWORD* styles) {
    if (!brush || (styleCount && !styles) || styleCount > 16) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<PenObj>();
    p->ext = true;
    p->style = style;
    p->width = width;
    p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    // A BS_NULL brush makes the pen PS_NULL with colour 0, keeping the bits outside the style
    // mask.
    if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    p->userStyle.assign(styles, styles + styleCount);
    return reinterpret_cast<HPEN>(AddObject(p));
}

PLATAPI HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<BrushObj>();
    b->lb = LOGBRUSH{BS_SOLID, color, 0};
    return reinterpret_cast<HBRUSH>(AddObject(b));
}

PLATAPI HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<BrushObj>();
    b->lb = LOGBRUSH{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
    return reinterpret_cast<HBRUSH>(AddObject(b));
}

// Copies pixels, palette, channel order and monoDdb into a new surface, each row taking the
// smaller stride, so later drawing into the bitmap does not change a pattern brush made from it.
static std::shared_ptr<Surface> CopySurface(const Surface& src) {
    auto s = MakeSurface(src.width, src.height, src.bpp);
    if (!s) return nullptr;
    s->palette = src.palette;
    s->rgbOrder = src.rgbOrder;
    s->monoDdb = src.monoDdb;
    for (int y = 0; y < src.height; ++y) std::memcpy(s->Row(y), src.Row(y), std::min(s->stride, src.stride));
    return s;
}

PLATAPI HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = BitmapOf(bitmap);
    if (!bm) return nullptr;
    auto b = std::make_shared<BrushObj>();
    // lbHatch keeps the bitmap handle for GetObjectW; painting uses the copy.
    b->lb = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    b->pattern = CopySurface(*bm->surface);
    if (!b->pattern) return nullptr;
    return reinterpret_cast<HBRUSH>(AddObject(b));
}

PLATAPI HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    auto* info = static_cast<const BITMAPINFO*>(packedDib);
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Depths up to 8 carry biClrUsed table entries, or 2^biBitCount when that is 0. Entries take 2
    // bytes for DIB_PAL_COLORS and 4 otherwise, and BI_BITFIELDS adds 12 bytes of masks. Example:
    // biSize 40, 4 bpp, biClrUsed 0 and DIB_RGB_COLORS put the bits at 40 + 16 x 4 = 104.
    size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t(1) << h.biBitCount)) : 0;
    if (colours > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    const BYTE* bits = reinterpret_cast<const BYTE*>(info) + h.biSize + colours * entry +
                       (h.biCompression == BI_BITFIELDS ? 12 : 0);
    auto b = std::make_shared<BrushObj>();
    // lbColor holds usage and lbHatch holds the caller's pointer, as GetObjectW reports them.
    b->lb = LOGBRUSH{BS_DIBPATTERNPT, usage, reinterpret_cast<ULONG_PTR>(packedDib)};
    b->pattern = SurfaceFromDib(info, bits, usage, nullptr, true);
    if (!b->pattern) return nullptr;
    return reinterpret_cast<HBRUSH>(AddObject(b));
}

PLATAPI HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // BS_NULL returns the shared stock null brush, so deleting the result does nothing.
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT:
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// ---- fonts -------------------------------------------------------------------------------------

PLATAPI HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_shared<FontObj>();
    f->lf = *font;
    // Setting the last slot to 0 cuts a name that fills every slot down to LF_FACESIZE - 1
    // characters.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return reinterpret_cast<HFONT>(AddObject(f));
}

PLATAPI HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                          DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                          DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                          DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied; the zeroed struct supplies the terminator,
    // and a null face leaves the name empty.
    for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

// ---- palettes ----------------------------------------------------------------------------------

PLATAPI HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // Entries, flags included, are copied as given.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<PaletteObj>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return reinterpret_cast<HPALETTE>(AddObject(p));
}

PLATAPI HPALETTE CreateHalftonePalette(HDC dc) {
    // A null dc is accepted; the palette never depends on the context.
    if (dc && !DcOf(dc)) return nullptr;
    auto p = std::make_shared<PaletteObj>();
    // A 6 x 6 x 6 colour cube followed by a grey ramp: 256 entries.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p->entries.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
    // The 40 remaining slots take greys i * 255 / 41 for i = 1 to 40, running from 6 to 248, so
    // the ramp repeats neither the black nor the white of the cube.
    for (int i = 1; p->entries.size() < 256; ++i) {
        BYTE v = static_cast<BYTE>(i * 255 / 41);
        p->entries.push_back(PALETTEENTRY{v, v, v, 0});
    }
    return reinterpret_cast<HPALETTE>(AddObject(p));
}

PLATAPI HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    auto d = DcOf(dc);
    if (!d) return nullptr;
    // A handle that is not a palette fails with ERROR_INVALID_HANDLE and leaves the selection
    // unchanged.
    auto p = ObjectAs<PaletteObj>(palette, OBJ_PAL);
    if (!p) return nullptr;
    HPALETTE old = d->st.hpalette;
    d->st.palette = p;
    d->st.hpalette = palette;
    return old;
}

PLATAPI UINT RealizePalette(HDC dc) {
    auto d = DcOf(dc);
    if (!d) return GDI_ERROR;
    // True-colour targets need no mapping; indexed targets take their colours per pixel.
    return d->st.palette ? static_cast<UINT>(d->st.palette->entries.size()) : 0;
}

PLATAPI UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto p = ObjectAs<PaletteObj>(palette, OBJ_PAL);
    if (!p) return 0;
    UINT n = static_cast<UINT>(p->entries.size());
    // A null array returns the palette size. Otherwise the copy is clamped to the end: with 20
    // entries, start 16 and count 10, it copies and returns 4.
    if (!entries) return n;
    if (start >= n) return 0;
    UINT m = std::min(count, n - start);
    std::memcpy(entries, p->entries.data() + start, m * sizeof(PALETTEENTRY));
    return m;
}

PLATAPI UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                               const PALETTEENTRY* entries) {
    auto p = ObjectAs<PaletteObj>(palette, OBJ_PAL);
    // Stock palettes are never changed: the call returns 0 for them.
    if (!p || p->stock || !entries) return 0;
    UINT n = static_cast<UINT>(p->entries.size());
    if (start >= n) return 0;
    UINT m = std::min(count, n - start);
    std::memcpy(p->entries.data() + start, entries, m * sizeof(PALETTEENTRY));
    return m;
}

PLATAPI UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto p = ObjectAs<PaletteObj>(palette, OBJ_PAL);
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    long bestD = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = long(e.peRed) - GetRValue(color), dg = long(e.peGreen) - GetGValue(color),
             db = long(e.peBlue) - GetBValue(color);
        long dd = dr * dr + dg * dg + db * db;
        // The smallest squared RGB distance wins, the first one on ties. Against a black and white
        // palette, RGB(100, 100, 100) scores 30000 and 72075 and gives index 0.
        if (bestD < 0 || dd < bestD) {
            bestD = dd;
            best = i;
        }
    }
    return best;
}

PLATAPI COLORREF GetNearestColor(HDC dc, COLORREF color) {
    auto d = DcOf(dc);
    if (!d) return CLR_INVALID;
    COLORREF c = ResolveColor(d->st, color);
    Surface* t = d->Target();
    if (!t) return c;
    // Round-tripping through the target's pixel format yields the colour the target would actually
    // store.
    return t->ToColor(t->ToPixel(c));
}
