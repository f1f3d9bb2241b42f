// A small rendering library for the document-event tests: it writes "PAGE n\n" for each page,
// into the file that the escape 0x7FFD0000 names (its two input bytes hold the handle's low 16
// bits; 0 returns to the job of the device context) or else to the context's own job, and logs
// "CARDDRV page n -> h" to the debug sink, h being the file handle or 0 for the job.
#include <cstdio>
#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "plat/winddi.h"

namespace {

// Marks a live CardPdev. PdevOf rejects any surface whose dhpdev lacks it, and DisablePDEV clears
// it before freeing.
constexpr DWORD kSignature = 0x44435244; // "DRCD"
constexpr ULONG kEscapeSetCardOutput = 0x7FFD0000;
// The surface is 32 x 20 dots at 24 bits, reported at 300 dots per inch.
constexpr LONG kWidth = 32;
constexpr LONG kHeight = 20;

// cardOutput holds the escape's 16 bits, with 0 meaning the job. pages is only ever increased, so
// numbering runs on across every document of one device.
struct CardPdev {
    DWORD signature;
    HDEV hdev;
    HANDLE printer;
    HSURF surface;
    HPALETTE palette;
    WORD cardOutput;
    int pages;
};

// Returns null for a null surface or for a dhpdev that is not one of ours, so the calls below
// answer FALSE or 0.
CardPdev* PdevOf(SURFOBJ* so) {
    auto* p = so ? static_cast<CardPdev*>(so->dhpdev) : nullptr;
    return p && p->signature == kSignature ? p : nullptr;
}

// Copies each of GDIINFO and DEVINFO up to the smaller of GDI's buffer size and the structure's
// own size, so a shorter buffer is not overrun. Every pattern handle is set to null.
DHPDEV EnablePDEV(DEVMODEW*, LPWSTR, ULONG patterns, HSURF* pat, ULONG gdiSize, ULONG* gdi,
                  ULONG devSize, DEVINFO* dev, HDEV hdev, LPWSTR, HANDLE printer) {
    auto* p = new CardPdev{kSignature, hdev, printer, nullptr, nullptr, 0, 0};
    GDIINFO g{};
    g.ulVersion = 0x101;
    g.ulTechnology = DT_RASPRINTER;
    g.ulHorzRes = kWidth;
    g.ulVertRes = kHeight;
    g.cBitsPixel = 24;
    g.cPlanes = 1;
    g.ulLogPixelsX = g.ulLogPixelsY = 300;
    g.szlPhysSize = SIZEL{kWidth, kHeight};
    std::memcpy(gdi, &g, gdiSize < sizeof(g) ? gdiSize : sizeof(g));
    DEVINFO d{};
    d.iDitherFormat = BMF_24BPP;
    // The palette is kept in the PDEV so that DisablePDEV can delete it.
    d.hpalDefault = p->palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    std::memcpy(dev, &d, devSize < sizeof(d) ? devSize : sizeof(d));
    for (ULONG i = 0; pat && i < patterns; ++i) pat[i] = nullptr;
    return p;
}

// EnableSurface associates the bitmap with p->hdev, so it relies on this call having stored GDI's
// final handle first.
void CompletePDEV(DHPDEV dh, HDEV hdev) { static_cast<CardPdev*>(dh)->hdev = hdev; }

void DisablePDEV(DHPDEV dh) {
    auto* p = static_cast<CardPdev*>(dh);
    EngDeletePalette(p->palette);
    p->signature = 0;
    delete p;
}

// Returns null when the bitmap cannot be made, and the PDEV's surface then stays null.
HSURF EnableSurface(DHPDEV dh) {
    auto* p = static_cast<CardPdev*>(dh);
    HBITMAP b = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    if (!b) return nullptr;
    p->surface = b;
    EngAssociateSurface(b, p->hdev, 0);
    return b;
}

void DisableSurface(DHPDEV dh) {
    auto* p = static_cast<CardPdev*>(dh);
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
}

// These succeed only for a live PDEV of this library and write nothing.
BOOL StartDoc(SURFOBJ* so, LPWSTR, DWORD) { return PdevOf(so) ? TRUE : FALSE; }
BOOL StartPage(SURFOBJ* so) { return PdevOf(so) ? TRUE : FALSE; }
BOOL EndDoc(SURFOBJ* so, FLONG) { return PdevOf(so) ? TRUE : FALSE; }

BOOL SendPage(SURFOBJ* so) {
    CardPdev* p = PdevOf(so);
    if (!p) return FALSE;
    // The counter is increased first, so the first page is "PAGE 1", and the log line reports the
    // same number.
    const std::string page = "PAGE " + std::to_string(++p->pages) + "\n";
    char line[64];
    std::snprintf(line, sizeof line, "CARDDRV page %d -> %u", p->pages, unsigned(p->cardOutput));
    OutputDebugStringA(line);
    DWORD written = 0;
    if (p->cardOutput) {
        // The handle is rebuilt by widening the stored 16 bits.
        HANDLE file = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(p->cardOutput));
        return WriteFile(file, page.data(), DWORD(page.size()), &written, nullptr);
    }
    return EngWritePrinter(p->printer, const_cast<char*>(page.data()), DWORD(page.size()), &written);
}

// Answers 1 only when it took a handle. Any other escape, or input shorter than two bytes, answers
// 0 and leaves the output as it was. Only the first two input bytes are read, with memcpy, so
// their alignment does not matter.
ULONG Escape(SURFOBJ* so, ULONG escape, ULONG sizeIn, PVOID in, ULONG, PVOID) {
    CardPdev* p = PdevOf(so);
    if (!p || escape != kEscapeSetCardOutput) return 0;
    if (!in || sizeIn < sizeof(WORD)) return 0;
    std::memcpy(&p->cardOutput, in, sizeof(WORD));
    return 1;
}

DRVFN g_table[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PVOID>(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PVOID>(&CompletePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PVOID>(&DisablePDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PVOID>(&EnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PVOID>(&DisableSurface)},
    {INDEX_DrvStartDoc, reinterpret_cast<PVOID>(&StartDoc)},
    {INDEX_DrvStartPage, reinterpret_cast<PVOID>(&StartPage)},
    {INDEX_DrvSendPage, reinterpret_cast<PVOID>(&SendPage)},
    {INDEX_DrvEndDoc, reinterpret_cast<PVOID>(&EndDoc)},
    {INDEX_DrvEscape, reinterpret_cast<PVOID>(&Escape)},
};

} // namespace

// Refuses a caller older than the NT4 interface, a short DRVENABLEDATA or a null one. Otherwise it
// reports the NT4 version and the function table.
DRVEXPORT BOOL DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
    if (version < DDI_DRIVER_VERSION_NT4 || size < sizeof(DRVENABLEDATA) || !data) return FALSE;
    data->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    data->c = sizeof(g_table) / sizeof(g_table[0]);
    data->pdrvfn = g_table;
    return TRUE;
}
