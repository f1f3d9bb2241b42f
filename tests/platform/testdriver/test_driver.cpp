// A small rendering library for the engine tests: it enables a 24-bit surface that hooks every
// drawing call, logs each entry point to the debug sink ("TD ..." lines) and ends each hook with
// the engine service. Its page end writes "PAGE n\n" to the job; escape 0x4321 writes its input
// to the job, escape 0x1234 answers "ok".
#include <cstdio>
#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "plat/winddi.h"

namespace {

// The marker that EnablePDEV stamps into each record it creates. PdevOf accepts a surface's dhpdev
// only while the marker is present, and DisablePDEV clears it before freeing the record.
constexpr DWORD kSig = 0x54445256; // "TDRV"

// One record per device. EnablePDEV creates it, EnableSurface gives it its bitmap, ResetPDEV
// carries its page count to the new record, SendPage advances that count, and DisablePDEV frees
// it. Every EngWritePrinter call here goes through its printer handle.
struct TdPdev {
    DWORD sig;
    HDEV hdev;
    HANDLE printer;
    HSURF surface;
    HPALETTE palette;
    LONG width, height;
    // The number of SendPage calls so far. It numbers the "PAGE n" lines and survives a ResetPDEV
    // because it is copied into the new record.
    int pages;
};

// Each line gets the "TD " prefix, so tests can pick the driver's lines out of the debug sink.
void Log(const std::string& s) { OutputDebugStringA(("TD " + s).c_str()); }

// Copies at most n code units, gives an empty string for a null s, and turns any unit at or above
// 0x80 into '?', so "Café" with n = 4 becomes "Caf?". It does not stop at a terminator inside n.
std::string Narrow(const WCHAR* s, size_t n) {
    std::string out;
    for (size_t i = 0; s && i < n; ++i) out.push_back(s[i] < 0x80 ? char(s[i]) : '?');
    return out;
}

// Gives null for a null surface or a dhpdev without the marker, so each hook then answers FALSE
// (Escape answers 0) without touching anything.
TdPdev* PdevOf(SURFOBJ* so) {
    auto* p = so ? static_cast<TdPdev*>(so->dhpdev) : nullptr;
    return p && p->sig == kSig ? p : nullptr;
}

DHPDEV EnablePDEV(DEVMODEW* dm, LPWSTR, ULONG patterns, HSURF* pat, ULONG gdiSize, ULONG* gdi,
                  ULONG devSize, DEVINFO* dev, HDEV hdev, LPWSTR, HANDLE printer) {
    // Landscape only when the devmode both flags DM_ORIENTATION and sets landscape. A null
    // devmode, or an orientation that is not flagged, gives portrait.
    bool landscape = dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
    Log(std::string("EnablePDEV ") + (landscape ? "landscape" : "portrait"));
    // Portrait is 100 wide by 200 high and landscape is 200 by 100. The page count starts at 0 and
    // the surface stays null until EnableSurface.
    auto* p = new TdPdev{kSig, hdev, printer, nullptr, nullptr, landscape ? 200 : 100, landscape ? 100 : 200, 0};
    GDIINFO g{};
    g.ulVersion = 0x101;
    g.ulTechnology = DT_RASPRINTER;
    g.ulHorzRes = ULONG(p->width);
    g.ulVertRes = ULONG(p->height);
    g.cBitsPixel = 24;
    g.cPlanes = 1;
    g.ulNumColors = 8;
    g.ulLogPixelsX = g.ulLogPixelsY = 300;
    g.szlPhysSize = SIZEL{p->width, p->height};
    g.ptlPhysOffset = POINTL{2, 3};
    // Copies no more than the caller's buffer holds, so a smaller gdiSize gets the first gdiSize
    // bytes of the GDIINFO and nothing past them.
    std::memcpy(gdi, &g, gdiSize < sizeof(g) ? gdiSize : sizeof(g));
    DEVINFO d{};
    d.flGraphicsCaps = GCAPS_HALFTONE;
    d.iDitherFormat = BMF_24BPP;
    // The palette is also kept in the record so that DisablePDEV can delete it.
    d.hpalDefault = p->palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    std::memcpy(dev, &d, devSize < sizeof(d) ? devSize : sizeof(d));
    // No standard patterns are supplied: every slot the engine offers is set to null.
    for (ULONG i = 0; pat && i < patterns; ++i) pat[i] = nullptr;
    return p;
}

void CompletePDEV(DHPDEV dh, HDEV hdev) {
    // Replaces the hdev that EnablePDEV was given with the engine's final handle. EnableSurface
    // needs this handle to associate the surface.
    static_cast<TdPdev*>(dh)->hdev = hdev;
    Log("CompletePDEV");
}

BOOL ResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) {
    auto* from = static_cast<TdPdev*>(oldPdev);
    // Carries the page count forward, so after a reset the "PAGE n" numbering continues instead of
    // starting again at 1.
    static_cast<TdPdev*>(newPdev)->pages = from->pages;
    Log("ResetPDEV");
    // The old record writes out what it holds, as a driver with an output buffer does.
    DWORD written = 0;
    // Writes through the old record's printer handle. The write's result is the reset's result, so
    // a failed write fails the ResetPDEV.
    return EngWritePrinter(from->printer, const_cast<char*>("RESET\n"), 6, &written);
}

void DisablePDEV(DHPDEV dh) {
    auto* p = static_cast<TdPdev*>(dh);
    Log("DisablePDEV");
    EngDeletePalette(p->palette);
    // Clearing the marker before the delete makes PdevOf reject this record from now on.
    p->sig = 0;
    delete p;
}

HSURF EnableSurface(DHPDEV dh) {
    auto* p = static_cast<TdPdev*>(dh);
    Log("EnableSurface");
    // A 24-bit top-down bitmap of the record's size; the null bits pointer lets the engine
    // allocate the pixels.
    HBITMAP b = EngCreateBitmap(SIZEL{p->width, p->height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    if (!b) return nullptr;
    p->surface = b;
    // These flags choose which drawing calls the engine routes to this driver. Each hooked
    // function below logs its call and then hands the same arguments to the matching Eng routine.
    EngAssociateSurface(b, p->hdev,
                        HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                            HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS);
    return b;
}

void DisableSurface(DHPDEV dh) {
    auto* p = static_cast<TdPdev*>(dh);
    Log("DisableSurface");
    EngDeleteSurface(p->surface);
    // Nulled so the record no longer holds the deleted surface.
    p->surface = nullptr;
}

BOOL BitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* r,
            POINTL* sp, POINTL* mp, BRUSHOBJ* brush, POINTL* bo, ROP4 rop4) {
    if (!PdevOf(dst)) return FALSE;
    char line[128];
    // Prints the ROP as four hex digits and the brush colour as eight, or 0 without a brush. For
    // example, ROP 0xCC with colour 0xFF0000 gives "BitBlt rop=00CC colour=00FF0000".
    std::snprintf(line, sizeof line, "BitBlt rop=%04X colour=%08X", unsigned(rop4),
                  brush ? unsigned(brush->iSolidColor) : 0u);
    std::string text = line;
    // A source's translation table, as the driver reads it to tell grey pictures from colour.
    if (src && xlate && (xlate->flXlate & XO_TABLE))
        for (ULONG i = 0; i < xlate->cEntries; ++i) {
            std::snprintf(line, sizeof line, " %06X", unsigned(xlate->pulXlate[i]));
            text += line;
        }
    Log(text);
    // The engine does the drawing with the unchanged arguments, and its result is returned as is.
    return EngBitBlt(dst, src, mask, clip, xlate, r, sp, mp, brush, bo, rop4);
}

BOOL CopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* r, POINTL* sp) {
    if (!PdevOf(dst)) return FALSE;
    Log("CopyBits");
    return EngCopyBits(dst, src, clip, xlate, r, sp);
}

BOOL StretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                COLORADJUSTMENT* ca, POINTL* org, RECTL* dr, RECTL* sr, POINTL* mp, ULONG mode) {
    if (!PdevOf(dst)) return FALSE;
    Log("StretchBlt mode=" + std::to_string(mode) + " colourfulness=" +
        std::to_string(ca ? ca->caColorfulness : 0));
    return EngStretchBlt(dst, src, mask, clip, xlate, ca, org, dr, sr, mp, mode);
}

BOOL TextOut(SURFOBJ* dst, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
             BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* org, MIX mix) {
    // Besides the surface check, a missing string or font also refuses the call.
    if (!PdevOf(dst) || !str || !font) return FALSE;
    IFIMETRICS* ifi = FONTOBJ_pifi(font);
    // Uses cGlyphs as the length of pwszOrg, so the logged text has exactly one character per
    // glyph.
    std::string line = "TextOut '" + Narrow(str->pwszOrg, str->cGlyphs) + "'";
    // Logs 4 when the font has the FO_TYPE_TRUETYPE bit and 0 otherwise; 255 stands for a font
    // with no IFIMETRICS.
    line += " type=" + std::to_string(font->flFontType & FO_TYPE_TRUETYPE ? 4 : 0);
    line += " charset=" + std::to_string(ifi ? ifi->jWinCharSet : 255);
    line += " colour=" + std::to_string(fore ? fore->iSolidColor : 0);
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    STROBJ_vEnumStart(str);
    // Only the first batch that STROBJ_bEnum returns is logged, so a string whose glyph positions
    // come in several batches shows just the first batch's points.
    STROBJ_bEnum(str, &count, &gp);
    for (ULONG i = 0; gp && i < count; ++i)
        line += " " + std::to_string(gp[i].ptl.x) + "," + std::to_string(gp[i].ptl.y);
    Log(line);
    return EngTextOut(dst, str, font, clip, extra, opaque, fore, back, org, mix);
}

BOOL StrokePath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xo, BRUSHOBJ* brush,
                POINTL* org, LINEATTRS* la, MIX mix) {
    if (!PdevOf(dst)) return FALSE;
    Log("StrokePath");
    return EngStrokePath(dst, path, clip, xo, brush, org, la, mix);
}

BOOL FillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* org, MIX mix,
              FLONG options) {
    if (!PdevOf(dst)) return FALSE;
    std::string line = "FillPath";
    // The path's records: flags (begin 1, end 2, close 8, Béziers 16) and point counts.
    PATHDATA pd{};
    PATHOBJ_vEnumStart(path);
    bool more;
    // A do-while so the last record is logged too: bEnum still fills pd when it returns FALSE for
    // the final batch.
    do {
        more = PATHOBJ_bEnum(path, &pd);
        // Masks the flags to the four named bits and prints them in decimal. A first subpath with
        // begin, end and close set and 4 points logs " 11:4".
        line += " " + std::to_string(pd.flags & (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS)) +
                ":" + std::to_string(pd.count);
        // Path points are in 28.4 fixed point, so dividing by 16 gives device pixels: a first
        // point of (160, 320) appends "@10,20".
        if (pd.count) line += "@" + std::to_string(pd.pptfx[0].x / 16) + "," + std::to_string(pd.pptfx[0].y / 16);
    } while (more);
    Log(line);
    return EngFillPath(dst, path, clip, brush, org, mix, options);
}

BOOL StrokeAndFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xo, BRUSHOBJ* stroke,
                       LINEATTRS* la, BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG options) {
    if (!PdevOf(dst)) return FALSE;
    Log("StrokeAndFillPath");
    return EngStrokeAndFillPath(dst, path, clip, xo, stroke, la, fill, org, mix, options);
}

BOOL Paint(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* org, MIX mix) {
    if (!PdevOf(dst)) return FALSE;
    std::string line = "Paint";
    // The clip's rectangles, a few at a time.
    struct {
        ULONG c;
        RECTL r[2];
    } batch;
    // Asks for the clip's rectangles in right-then-down order; each one is logged as
    // left,top,right,bottom, e.g. " 0,0,100,50".
    CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    bool more;
    do {
        more = CLIPOBJ_bEnum(clip, sizeof(batch), reinterpret_cast<ULONG*>(&batch));
        for (ULONG i = 0; i < batch.c; ++i)
            line += " " + std::to_string(batch.r[i].left) + "," + std::to_string(batch.r[i].top) + "," +
                    std::to_string(batch.r[i].right) + "," + std::to_string(batch.r[i].bottom);
    } while (more);
    Log(line);
    return EngPaint(dst, clip, brush, org, mix);
}

BOOL LineTo(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
            RECTL* bounds, MIX mix) {
    if (!PdevOf(dst)) return FALSE;
    Log("LineTo " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
        std::to_string(y2));
    return EngLineTo(dst, clip, brush, x1, y1, x2, y2, bounds, mix);
}

BOOL StartDoc(SURFOBJ* so, LPWSTR name, DWORD job) {
    if (!PdevOf(so)) return FALSE;
    size_t n = 0;
    while (name && name[n]) ++n;
    Log("StartDoc '" + Narrow(name, n) + "'");
    // StartDoc, StartPage and EndDoc only log. The job receives output only from SendPage,
    // ResetPDEV and escape 0x4321.
    return TRUE;
}

BOOL StartPage(SURFOBJ* so) {
    if (!PdevOf(so)) return FALSE;
    Log("StartPage");
    return TRUE;
}

BOOL SendPage(SURFOBJ* so) {
    TdPdev* p = PdevOf(so);
    if (!p) return FALSE;
    Log("SendPage");
    // The count is raised before it is formatted, so the first page writes "PAGE 1\n". The length
    // written below leaves out the terminator.
    std::string page = "PAGE " + std::to_string(++p->pages) + "\n";
    DWORD written = 0;
    return EngWritePrinter(p->printer, page.data(), DWORD(page.size()), &written);
}

BOOL EndDoc(SURFOBJ* so, FLONG flags) {
    if (!PdevOf(so)) return FALSE;
    Log("EndDoc " + std::to_string(flags));
    return TRUE;
}

ULONG Escape(SURFOBJ* so, ULONG esc, ULONG sizeIn, PVOID in, ULONG sizeOut, PVOID out) {
    TdPdev* p = PdevOf(so);
    if (!p) return 0;
    Log("Escape " + std::to_string(esc) + " in=" + std::to_string(sizeIn) + " out=" + std::to_string(sizeOut));
    if (esc == 0x1234) {
        // Needs an output buffer of at least 2 bytes, else it returns ULONG(-1). The answer is the
        // two bytes "ok" with no terminator.
        if (sizeOut < 2 || !out) return ULONG(-1);
        std::memcpy(out, "ok", 2);
        return 1;
    }
    if (esc == 0x4321) {
        DWORD written = 0;
        // Passes the input bytes unchanged to the job and returns 1 on success. A failed write
        // returns 0, the same value an unknown escape gets.
        return EngWritePrinter(p->printer, in, sizeIn, &written) ? 1 : 0;
    }
    return 0;
}

void DisableDriver() { Log("DisableDriver"); }

// Maps each DDI index to its function; DrvEnableDriver hands this table to the engine. The count
// is taken from the array's size, so adding an entry needs no other change.
DRVFN g_table[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PVOID>(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PVOID>(&CompletePDEV)},
    {INDEX_DrvResetPDEV, reinterpret_cast<PVOID>(&ResetPDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PVOID>(&DisablePDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PVOID>(&EnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PVOID>(&DisableSurface)},
    {INDEX_DrvBitBlt, reinterpret_cast<PVOID>(&BitBlt)},
    {INDEX_DrvCopyBits, reinterpret_cast<PVOID>(&CopyBits)},
    {INDEX_DrvStretchBlt, reinterpret_cast<PVOID>(&StretchBlt)},
    {INDEX_DrvTextOut, reinterpret_cast<PVOID>(&TextOut)},
    {INDEX_DrvStrokePath, reinterpret_cast<PVOID>(&StrokePath)},
    {INDEX_DrvFillPath, reinterpret_cast<PVOID>(&FillPath)},
    {INDEX_DrvStrokeAndFillPath, reinterpret_cast<PVOID>(&StrokeAndFillPath)},
    {INDEX_DrvPaint, reinterpret_cast<PVOID>(&Paint)},
    {INDEX_DrvLineTo, reinterpret_cast<PVOID>(&LineTo)},
    {INDEX_DrvStartDoc, reinterpret_cast<PVOID>(&StartDoc)},
    {INDEX_DrvStartPage, reinterpret_cast<PVOID>(&StartPage)},
    {INDEX_DrvSendPage, reinterpret_cast<PVOID>(&SendPage)},
    {INDEX_DrvEndDoc, reinterpret_cast<PVOID>(&EndDoc)},
    {INDEX_DrvEscape, reinterpret_cast<PVOID>(&Escape)},
    {INDEX_DrvDisableDriver, reinterpret_cast<PVOID>(&DisableDriver)},
};

} // namespace

DRVEXPORT BOOL DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
    // Refuses a version older than NT4, a DRVENABLEDATA that is too short, or a null pointer.
    if (version < DDI_DRIVER_VERSION_NT4 || size < sizeof(DRVENABLEDATA) || !data) return FALSE;
    Log("EnableDriver");
    // Always reports the NT4 interface, whatever newer version was offered.
    data->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    data->c = sizeof(g_table) / sizeof(g_table[0]);
    data->pdrvfn = g_table;
    return TRUE;
}
