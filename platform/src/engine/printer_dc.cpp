// Printer device contexts: the rendering library is loaded by the printer's driver record and
// enabled in the engine's order (DrvEnableDriver, DrvEnablePDEV, DrvCompletePDEV,
// DrvEnableSurface; at the end DrvDisableSurface, DrvDisablePDEV, DrvDisableDriver), documents
// and pages go to the driver and the spooler, escapes go to DrvEscape, and the user-interface
// library's DrvDocumentEvent is called around the driver's calls: before the driver for creation,
// reset, document start, page start, page end (the end-of-page event comes before the driver
// finishes the page), document end, abort and deletion; after it for the "post" events.
#include <cstring>

#include "engine/printer_context.hpp"
#include "icm/colour_profiles.hpp"
#include "gdi/dc.hpp"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "plat/user.h"
#include "text.hpp"

using namespace plat::gdi;

namespace plat::engine {
namespace {

// Upper bound on a copied settings record, counting the public part and the driver's private bytes
// together.
constexpr size_t kMaxDevmode = 64 * 1024;

// Copies a settings record with its driver-private tail into an owned buffer; an empty result is
// the only failure signal callers test. It refuses null, a dmSize too short to reach dmFormName, a
// dmSize above four times the public structure, and a total over kMaxDevmode. For example, dmSize
// 200 with dmDriverExtra 1000 copies 1200 bytes.
std::vector<BYTE> CopyDevmode(const DEVMODEW* dm) {
    if (!dm || dm->dmSize < offsetof(DEVMODEW, dmFormName) || dm->dmSize > sizeof(DEVMODEW) * 4)
        return {};
    size_t total = size_t(dm->dmSize) + dm->dmDriverExtra;
    if (total > kMaxDevmode) return {};
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(p, p + total);
}

// Runs the size-query pattern: the first call, with no buffer, reports the size needed, and the
// second fills a buffer of that size. An empty vector means the size was zero, the size was above
// 16 MiB, or the second call failed. A reported 512, for example, gives a 512-byte buffer.
template <class T> std::vector<BYTE> TwoCall(T&& call) {
    DWORD needed = 0;
    call(nullptr, 0, &needed);
    if (needed == 0 || needed > (16u << 20)) return {};
    std::vector<BYTE> buf(needed);
    if (!call(buf.data(), needed, &needed)) return {};
    return buf;
}

// Enables a device record for the settings record on an already loaded driver.
bool EnableDevice(Device& d, std::vector<BYTE> devmode, bool withSurface) {
    // The device takes the record by value, so the caller's copy is left untouched. Registration
    // comes before the driver is called and is undone on each failure path below.
    d.devmode = std::move(devmode);
    RegisterDevice(&d);
    // The driver fills the hatch pattern slots here; they are not kept after this call.
    HSURF patterns[HS_DDI_MAX] = {};
    // A local copy supplies the writable name pointers the driver interface takes. It is passed as
    // both the log-address and the device name, so printerName itself is never handed out.
    std::u16string name = d.printerName;
    d.dhpdev = d.fn.enablePdev(d.devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(d.devmode.data()),
                               name.data(), HS_DDI_MAX, patterns, sizeof(GDIINFO),
                               reinterpret_cast<ULONG*>(&d.gdi), sizeof(DEVINFO), &d.devinfo, d.hdev,
                               name.data(), d.printer);
    // When the driver failed without setting an error, ERROR_INVALID_PARAMETER is set so callers
    // always find a reason.
    if (!d.dhpdev) {
        UnregisterDevice(&d);
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // rgbPalette is updated only when the driver's default palette handle names a live palette
    // object.
    if (auto pal = FindObject(d.devinfo.hpalDefault); pal && pal->Type() == OBJ_PAL)
        d.rgbPalette = static_cast<PaletteObj&>(*pal).mode == PAL_RGB;
    d.fn.completePdev(d.dhpdev, d.hdev);
    // ResetDCW stops here and enables the surface itself once the old device has handed over its
    // document.
    if (!withSurface) return true;
    d.surface = d.fn.enableSurface(d.dhpdev);
    auto bm = d.surface ? BitmapOf(d.surface) : nullptr;
    // A surface that does not resolve to a bitmap undoes the physical device and the registration,
    // leaving the device as it was before the call.
    if (!bm) {
        d.fn.disablePdev(d.dhpdev);
        UnregisterDevice(&d);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Only surfaces not yet tied to a device are associated with this one.
    if (!bm->surface->hdev) EngAssociateSurface(d.surface, d.hdev, 0);
    d.surf = bm->surface;
    return true;
}

// Tears down in reverse order of enabling: the surface, then the physical device, then the
// registration. Fields are cleared, so a repeated call makes no further driver calls.
void DisableDevice(Device& d) {
    if (d.surf || d.surface) {
        if (d.fn.disableSurface) d.fn.disableSurface(d.dhpdev);
        d.surf.reset();
        d.surface = nullptr;
    }
    if (d.dhpdev && d.fn.disablePdev) d.fn.disablePdev(d.dhpdev);
    d.dhpdev = nullptr;
    UnregisterDevice(&d);
}

// Returns the context only for printer contexts that still have a device; any other valid handle
// sets ERROR_INVALID_HANDLE.
std::shared_ptr<DcObj> PrinterDcOf(HDC dc) {
    auto d = DcOf(dc);
    if (!d) return nullptr;
    if (d->kind != DcObj::Kind::Printer || !d->printer || !d->printer->device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return d;
}

// Drivers' document and page calls receive null when the device has no surface.
SURFOBJ* DriverSurface(PrinterContext& pc) {
    return pc.device->surf ? &pc.device->surf->so : nullptr;
}

} // namespace

PrinterContext::~PrinterContext() = default;

// Information-only contexts report no target, so nothing is rendered through them even though
// CreatePrinterDC enabled a surface for their device.
gdi::Surface* PrinterContext::Target() const {
    return device && device->surf && !infoOnly ? device->surf.get() : nullptr;
}

// Returns DOCUMENTEVENT_UNSUPPORTED without calling the library when there is no entry point, no
// device, or a filter that does not list the event. Otherwise it returns the library's own result.
int PrinterContext::Event(HDC dc, int event, ULONG sizeIn, PVOID in, ULONG sizeOut, PVOID out) {
    if (!docEvent || !device) return DOCUMENTEVENT_UNSUPPORTED;
    if (filtered) {
        bool wanted = false;
        for (DWORD e : filter) wanted |= e == DWORD(event);
        if (!wanted) return DOCUMENTEVENT_UNSUPPORTED;
    }
    return docEvent(device->printer, dc, event, sizeIn, in, sizeOut, out);
}

// Order matters here. An open document is aborted while the driver is still enabled, and the
// deletion event goes out while the device still exists. The driver is disabled before its module
// is unloaded, and the printer handle is closed last. Without a device this returns at once, so a
// second call does nothing.
void PrinterContext::Delete(HDC dc) {
    if (!device) return;
    if (docOpen) AbortDoc(dc);
    Event(dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    DisableDevice(*device);
    if (device->fn.disableDriver) device->fn.disableDriver();
    if (device->driverModule) FreeLibrary(device->driverModule);
    if (uiModule) FreeLibrary(uiModule);
    if (device->printer) ClosePrinter(device->printer);
    device.reset();
}

// Opens the printer and reads its driver record. The user-interface library then sees the settings
// and may replace them, after which the rendering library is loaded and enabled and a printer
// context is published. Each failure after the printer is opened goes through fail, which releases
// what was acquired so far.
HDC CreatePrinterDC(LPCWSTR driver, LPCWSTR deviceName, LPCWSTR output, const DEVMODEW* dm,
                    bool infoOnly) {
    (void)output; // the document names its output at StartDoc
    // A device name is required; the driver name is optional.
    if (!deviceName || !*deviceName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Shared because the published context object keeps a reference to it.
    auto pc = std::make_shared<PrinterContext>();
    pc->infoOnly = infoOnly;
    pc->device = std::make_unique<Device>();
    Device& d = *pc->device;
    d.printerName = deviceName;
    std::vector<BYTE> devmode;
    // A settings record that is given but fails CopyDevmode rejects the call instead of falling
    // back to the printer's default.
    if (dm) {
        devmode = CopyDevmode(dm);
        if (devmode.empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    PRINTER_DEFAULTSW defaults{nullptr, devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()),
                               PRINTER_ACCESS_USE};
    std::u16string name = deviceName;
    if (!OpenPrinterW(name.data(), &d.printer, &defaults)) return nullptr;
    // Releases the libraries and the printer handle and keeps one error code: the one passed in,
    // else the current last error, else ERROR_INVALID_PARAMETER. So fail(0) after a failed
    // LoadLibraryW reports the loader's error.
    auto fail = [&](DWORD err) -> HDC {
        DWORD e = err ? err : GetLastError();
        if (pc->uiModule) FreeLibrary(pc->uiModule);
        if (d.driverModule) FreeLibrary(d.driverModule);
        ClosePrinter(d.printer);
        SetLastError(e ? e : ERROR_INVALID_PARAMETER);
        return nullptr;
    };
    // Level 2 driver information names the rendering library, the user-interface library (the
    // configuration file) and the data file.
    auto info = TwoCall([&](LPBYTE b, DWORD n, LPDWORD need) {
        return GetPrinterDriverW(d.printer, nullptr, 2, b, n, need);
    });
    if (info.empty()) return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    auto* di = reinterpret_cast<DRIVER_INFO_2W*>(info.data());
    d.driverPath = Wide(di->pDriverPath);
    d.configFile = Wide(di->pConfigFile);
    d.dataFile = Wide(di->pDataFile);
    // Without a caller's record the printer's own default is used; if that cannot be read, the
    // driver gets a null record.
    if (devmode.empty()) {
        auto p2 = TwoCall([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(d.printer, 2, b, n, need); });
        if (!p2.empty()) devmode = CopyDevmode(reinterpret_cast<PRINTER_INFO_2W*>(p2.data())->pDevMode);
    }

    // The user-interface library: its filter, then the creation event, which may give the record.
    if (!d.configFile.empty()) {
        // The document-event entry point is optional; without it every Event call reports
        // unsupported.
        pc->uiModule = LoadLibraryW(d.configFile.c_str());
        if (pc->uiModule)
            pc->docEvent = reinterpret_cast<PFN_DrvDocumentEvent>(reinterpret_cast<void*>(GetProcAddress(pc->uiModule, "DrvDocumentEvent")));
    }
    if (pc->docEvent) {
        // DOCEVENT_FILTER ends in a one-element event array, so 31 more DWORDs after it give room
        // for 32 events. cbSize and cElementsAllocated describe the whole block.
        struct {
            DOCEVENT_FILTER f;
            DWORD more[31];
        } filter{};
        filter.f.cbSize = sizeof(filter);
        filter.f.cElementsAllocated = 32;
        if (pc->docEvent(d.printer, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, sizeof(filter), &filter) ==
            DOCUMENTEVENT_SUCCESS) {
            pc->filtered = true;
            // The returned count is clamped to the 32 allocated slots, so a larger count cannot
            // read past the block.
            UINT n = std::min<UINT>(filter.f.cElementsReturned, 32);
            const DWORD* calls = filter.f.aDocEventCall; // the record's list runs into `more`
            for (UINT i = 0; i < n; ++i) pc->filter.push_back(calls[i]);
        }
        // When no driver name is given, WINSPOOL is reported to the library.
        std::u16string drv = driver ? std::u16string(driver) : std::u16string(u"WINSPOOL");
        DOCEVENT_CREATEDCPRE pre{drv.data(), name.data(),
                                 devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()),
                                 infoOnly ? TRUE : FALSE};
        DEVMODEW* given = nullptr;
        // Only an explicit failure cancels creation; unsupported and success both continue. This
        // call already honours the filter just read.
        if (pc->Event(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof(pre), &pre, sizeof(given), &given) ==
            DOCUMENTEVENT_FAILURE)
            return fail(ERROR_CANCELLED);
        // A replacement record from the library is used only if it passes CopyDevmode; otherwise
        // the earlier record stays.
        if (given) {
            auto replaced = CopyDevmode(given);
            if (!replaced.empty()) devmode = std::move(replaced);
        }
    }

    // The rendering library.
    d.driverModule = LoadLibraryW(d.driverPath.c_str());
    // fail(0) keeps the loader's own error.
    if (!d.driverModule) return fail(0);
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(reinterpret_cast<void*>(GetProcAddress(d.driverModule, "DrvEnableDriver")));
    DRVENABLEDATA ded{};
    // A missing DrvEnableDriver export or a FALSE result is reported as ERROR_BAD_EXE_FORMAT.
    if (!enable || !enable(DDI_DRIVER_VERSION_NT5_01, sizeof(ded), &ded)) return fail(ERROR_BAD_EXE_FORMAT);
    d.fn = FunctionsFrom(ded);
    // These five entry points are required; the document, page, escape and reset functions are
    // optional and tested where they are called. The driver is disabled before fail unloads its
    // module.
    if (!d.fn.enablePdev || !d.fn.completePdev || !d.fn.disablePdev || !d.fn.enableSurface ||
        !d.fn.disableSurface) {
        if (d.fn.disableDriver) d.fn.disableDriver();
        return fail(ERROR_PROC_NOT_FOUND);
    }
    // Cleared so EnableDevice can tell whether the driver set an error of its own.
    SetLastError(ERROR_SUCCESS);
    if (!EnableDevice(d, devmode, true)) {
        if (d.fn.disableDriver) d.fn.disableDriver();
        return fail(0);
    }

    auto dcObj = std::make_shared<DcObj>();
    dcObj->kind = DcObj::Kind::Printer;
    dcObj->printer = pc;
    // Resolution falls back to 300 dots per inch when the driver reports zero, and the compatible
    // depth falls back to 24 bits when there is no surface.
    dcObj->dpiX = d.gdi.ulLogPixelsX ? int(d.gdi.ulLogPixelsX) : 300;
    dcObj->dpiY = d.gdi.ulLogPixelsY ? int(d.gdi.ulLogPixelsY) : 300;
    dcObj->compatibleBpp = d.surf ? d.surf->bpp : 24;
    // A printer's context starts with the colour profile associated with the printer.
    dcObj->icmProfile = plat::icm::AssociatedColourProfile(d.printer);
    // State is initialised before AddDc publishes the handle.
    InitDcState(*dcObj);
    HDC h = AddDc(dcObj);
    DEVMODEW* used = d.devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(d.devmode.data());
    // The post-creation event gets a pointer to the record the device was enabled with, which may
    // be the library's replacement. Its result is ignored because the context already exists.
    pc->Event(h, DOCUMENTEVENT_CREATEDCPOST, sizeof(used), &used, 0, nullptr);
    return h;
}

} // namespace plat::engine

using namespace plat::engine;

// A case-insensitive DISPLAY driver name gives a surface context of the screen's size;
// TrvGetScreen may overwrite the starting values of 1024 by 768 at 96 dpi. Any other name goes
// down the printer path.
PLATAPI HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* initData) {
    if (driver && plat::EqualsNoCase(driver, u"DISPLAY")) {
        int width = 1024, height = 768, dpi = 96;
        TrvGetScreen(&width, &height, &dpi); // the window system's screen setting
        auto s = MakeSurface(width, height, 32);
        return CreateSurfaceDC(s, dpi);
    }
    return CreatePrinterDC(driver, device, output, initData, false);
}

// Display information contexts are full display contexts. Printer ones are created with infoOnly
// set, which makes StartDocW refuse them and removes the drawing target.
PLATAPI HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* initData) {
    if (driver && plat::EqualsNoCase(driver, u"DISPLAY")) return CreateDCW(driver, device, output, initData);
    return CreatePrinterDC(driver, device, output, initData, true);
}

// Printer contexts answer from the driver's GDIINFO and DEVINFO. Every other context answers from
// its target surface, its resolution and fixed capability values. An unknown handle gives 0.
PLATAPI int GetDeviceCaps(HDC dc, int index) {
    auto d = DcOf(dc);
    if (!d) return 0;
    if (d->kind == DcObj::Kind::Printer && d->printer && d->printer->device) {
        const GDIINFO& g = d->printer->device->gdi;
        switch (index) {
        case DRIVERVERSION: return int(g.ulVersion);
        case TECHNOLOGY: return int(g.ulTechnology);
        case HORZSIZE: return int(g.ulHorzSize);
        case VERTSIZE: return int(g.ulVertSize);
        case HORZRES: return int(g.ulHorzRes);
        case VERTRES: return int(g.ulVertRes);
        case BITSPIXEL: return int(g.cBitsPixel);
        case PLANES: return int(g.cPlanes);
        case NUMBRUSHES:
        case NUMPENS: return -1;
        case NUMFONTS: return int(d->printer->device->devinfo.cFonts);
        case NUMCOLORS: return int(g.ulNumColors);
        case CURVECAPS: return 0xFF;
        case LINECAPS: return 0xFE;
        case POLYGONALCAPS: return 0xFF;
        case TEXTCAPS: return int(g.flTextCaps);
        case CLIPCAPS: return 1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
                   RC_SCALING;
        case ASPECTX: return int(g.ulAspectX);
        case ASPECTY: return int(g.ulAspectY);
        case ASPECTXY: return int(g.ulAspectXY);
        case LOGPIXELSX: return int(g.ulLogPixelsX);
        case LOGPIXELSY: return int(g.ulLogPixelsY);
        case SIZEPALETTE:
        case NUMRESERVED: return 0;
        case COLORRES: return 24;
        case PHYSICALWIDTH: return g.szlPhysSize.cx;
        case PHYSICALHEIGHT: return g.szlPhysSize.cy;
        case PHYSICALOFFSETX: return g.ptlPhysOffset.x;
        case PHYSICALOFFSETY: return g.ptlPhysOffset.y;
        default: return 0;
        }
    }
    // Without a target surface the display branch assumes 1024 by 768 pixels.
    Surface* t = d->Target();
    int bpp = d->compatibleBpp;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return t ? t->width : 1024;
    case VERTRES: return t ? t->height : 768;
    // Millimetres from pixels: 1024 pixels at 96 dpi give MulDiv(1024, 254, 960) = 271.
    case HORZSIZE: return MulDiv(t ? t->width : 1024, 254, d->dpiX * 10);
    case VERTSIZE: return MulDiv(t ? t->height : 768, 254, d->dpiY * 10);
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    // Palette depths report their colour count, so 8 bits gives 256; deeper surfaces report -1.
    case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return d->dpiX;
    case LOGPIXELSY: return d->dpiY;
    case COLORRES: return 24;
    case SHADEBLENDCAPS: return 0x7F;
    default: return 0;
    }
}

// Refused when a document is already open or the context is information-only. The start event can
// cancel before any job exists. Output goes to a named file with job id 1 or to a RAW spooler job,
// and the driver's startDoc then gets the job id. docOpen is set only after every step succeeds,
// and the job id is returned.
PLATAPI int StartDocW(HDC dc, const DOCINFOW* info) {
    auto d = PrinterDcOf(dc);
    if (!d) return -1;
    PrinterContext& pc = *d->printer;
    if (!info || pc.docOpen || pc.infoOnly) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Device& dev = *pc.device;
    const DOCINFOW* in = info;
    // The event receives a pointer to the caller's DOCINFOW pointer.
    if (pc.Event(dc, DOCUMENTEVENT_STARTDOCPRE, sizeof(in), &in, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return -1;
    }
    pc.docName = plat::Wide(info->lpszDocName);
    // writeFailed is reset per document; EndPage and EndDoc fold it into their results.
    dev.writeFailed = false;
    if (info->lpszOutput && *info->lpszOutput) {
        dev.outputFile = CreateFileW(info->lpszOutput, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileW's own error is left as the reason.
        if (dev.outputFile == INVALID_HANDLE_VALUE) {
            dev.outputFile = nullptr;
            return -1;
        }
        pc.jobId = 1;
    } else {
        std::u16string type = u"RAW";
        DOC_INFO_1W di{pc.docName.empty() ? nullptr : pc.docName.data(), nullptr, type.data()};
        // A zero job id is the spooler's failure, and its error is left in place.
        pc.jobId = StartDocPrinterW(dev.printer, 1, reinterpret_cast<LPBYTE>(&di));
        if (pc.jobId == 0) return -1;
        dev.spoolerDoc = true;
    }
    BOOL ok = TRUE;
    if (dev.fn.startDoc)
        ok = dev.fn.startDoc(DriverSurface(pc), pc.docName.empty() ? nullptr : pc.docName.data(), pc.jobId);
    // A failed driver start undoes the job or file just opened. It keeps the driver's error, or
    // sets ERROR_CANCELLED when the driver set none.
    if (!ok) {
        DWORD err = GetLastError();
        if (dev.spoolerDoc) AbortPrinter(dev.printer);
        if (dev.outputFile) CloseHandle(dev.outputFile);
        dev.outputFile = nullptr;
        dev.spoolerDoc = false;
        SetLastError(err ? err : ERROR_CANCELLED);
        return -1;
    }
    pc.docOpen = true;
    DWORD job = pc.jobId;
    // The post event gets the job id by pointer; its result is ignored.
    pc.Event(dc, DOCUMENTEVENT_STARTDOCPOST, sizeof(job), &job, 0, nullptr);
    return static_cast<int>(pc.jobId);
}

// Needs an open document and no open page. The event may cancel before the spooler or driver sees
// the page, and the spooler page starts before the driver's startPage.
PLATAPI int StartPage(HDC dc) {
    auto d = PrinterDcOf(dc);
    if (!d) return -1;
    PrinterContext& pc = *d->printer;
    if (!pc.docOpen || pc.pageOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (pc.Event(dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return -1;
    }
    Device& dev = *pc.device;
    if (dev.spoolerDoc) StartPagePrinter(dev.printer);
    if (dev.fn.startPage && !dev.fn.startPage(DriverSurface(pc))) return -1;
    pc.pageOpen = true;
    return 1;
}

PLATAPI int EndPage(HDC dc) {
    auto d = PrinterDcOf(dc);
    if (!d) return -1;
    PrinterContext& pc = *d->printer;
    if (!pc.pageOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The end-of-page event comes before the driver finishes the page; a failed event still lets
    // the driver finish it, so that no drawn page is lost, and is reported by the result.
    int ev = pc.Event(dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
    Device& dev = *pc.device;
    // The driver sends the page before the spooler's page is closed, and pageOpen is cleared
    // whatever the results.
    BOOL ok = dev.fn.sendPage ? dev.fn.sendPage(DriverSurface(pc)) : TRUE;
    if (dev.spoolerDoc) EndPagePrinter(dev.printer);
    pc.pageOpen = false;
    if (ev == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return -1;
    }
    // Also returns -1 when any write since StartDocW failed, even if this page was sent.
    return ok && !dev.writeFailed ? 1 : -1;
}

// Closes whichever output the document used: abort discards a spooler job, otherwise the job is
// ended. Flags are cleared, so a second call does nothing.
static void CloseOutput(Device& dev, bool abort) {
    if (dev.outputFile) {
        CloseHandle(dev.outputFile);
        dev.outputFile = nullptr;
    }
    if (dev.spoolerDoc) {
        if (abort) AbortPrinter(dev.printer);
        else EndDocPrinter(dev.printer);
        dev.spoolerDoc = false;
    }
}

// An open page is finished first and its result ignored. The driver ends the document before the
// output is closed, and docOpen is cleared before the post event.
PLATAPI int EndDoc(HDC dc) {
    auto d = PrinterDcOf(dc);
    if (!d) return -1;
    PrinterContext& pc = *d->printer;
    if (!pc.docOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (pc.pageOpen) EndPage(dc);
    pc.Event(dc, DOCUMENTEVENT_ENDDOCPRE, 0, nullptr, 0, nullptr);
    Device& dev = *pc.device;
    BOOL ok = dev.fn.endDoc ? dev.fn.endDoc(DriverSurface(pc), 0) : TRUE;
    CloseOutput(dev, false);
    pc.docOpen = false;
    pc.Event(dc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
    return ok && !dev.writeFailed ? 1 : -1;
}

// The abort event goes first; then the driver ends the document with ED_ABORTDOC and the spooler
// job is discarded. Both the document and page flags are cleared, and 1 is returned whenever a
// document was open.
PLATAPI int AbortDoc(HDC dc) {
    auto d = PrinterDcOf(dc);
    if (!d) return -1;
    PrinterContext& pc = *d->printer;
    if (!pc.docOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    pc.Event(dc, DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr);
    Device& dev = *pc.device;
    if (dev.fn.endDoc) dev.fn.endDoc(DriverSurface(pc), ED_ABORTDOC);
    CloseOutput(dev, true);
    pc.docOpen = false;
    pc.pageOpen = false;
    return 1;
}

// Builds a second device on the same loaded driver, printer handle and paths, enabled with the new
// record but with no surface yet. The old device hands the running document to it through
// resetPdev and is disabled. Only then does the new device get its surface and replace the old
// one, and an open document and page are restarted on it. A failure before the handover leaves the
// old device in place.
PLATAPI HDC ResetDCW(HDC dc, const DEVMODEW* devmode) {
    auto d = PrinterDcOf(dc);
    if (!d) return nullptr;
    PrinterContext& pc = *d->printer;
    // A record is required here; a null or rejected one fails with ERROR_INVALID_PARAMETER.
    std::vector<BYTE> copy = CopyDevmode(devmode);
    if (copy.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DEVMODEW* in = reinterpret_cast<DEVMODEW*>(copy.data());
    if (pc.Event(dc, DOCUMENTEVENT_RESETDCPRE, sizeof(in), &in, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    Device& old = *pc.device;
    auto fresh = std::make_unique<Device>();
    fresh->fn = old.fn;
    fresh->driverModule = old.driverModule;
    fresh->printer = old.printer;
    fresh->printerName = old.printerName;
    fresh->driverPath = old.driverPath;
    fresh->dataFile = old.dataFile;
    fresh->configFile = old.configFile;
    if (!EnableDevice(*fresh, copy, false)) return nullptr;
    // Both records write to the document's output while the old one hands over (it writes out
    // what it has buffered), whichever of them the printer handle finds.
    fresh->outputFile = old.outputFile;
    fresh->spoolerDoc = old.spoolerDoc;
    // The new record takes over the running document before the old one is disabled.
    if (old.fn.resetPdev && !old.fn.resetPdev(old.dhpdev, fresh->dhpdev)) {
        DWORD err = GetLastError();
        // On failure the new device drops its references to the output before it is torn down, and
        // the old device stays in use.
        fresh->outputFile = nullptr;
        fresh->spoolerDoc = false;
        fresh->fn.disablePdev(fresh->dhpdev);
        UnregisterDevice(fresh.get());
        SetLastError(err ? err : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    fresh->writeFailed = old.writeFailed;
    // After a successful handover only the new device refers to the document's output.
    old.outputFile = nullptr;
    old.spoolerDoc = false;
    DisableDevice(old);
    fresh->surface = fresh->fn.enableSurface(fresh->dhpdev);
    // If the new surface does not resolve to a bitmap, the device is kept without one and
    // DriverSurface then yields null.
    if (auto bm = fresh->surface ? BitmapOf(fresh->surface) : nullptr) {
        if (!bm->surface->hdev) EngAssociateSurface(fresh->surface, fresh->hdev, 0);
        fresh->surf = bm->surface;
    }
    pc.device = std::move(fresh);
    // Resolution changes only when the driver reports a non-zero value; otherwise the previous one
    // is kept.
    d->dpiX = pc.device->gdi.ulLogPixelsX ? int(pc.device->gdi.ulLogPixelsX) : d->dpiX;
    d->dpiY = pc.device->gdi.ulLogPixelsY ? int(pc.device->gdi.ulLogPixelsY) : d->dpiY;
    Device& dev = *pc.device;
    // The running document and page are restarted on the new device with the same name and job id;
    // their results are ignored.
    if (pc.docOpen && dev.fn.startDoc)
        dev.fn.startDoc(DriverSurface(pc), pc.docName.empty() ? nullptr : pc.docName.data(), pc.jobId);
    if (pc.pageOpen && dev.fn.startPage) dev.fn.startPage(DriverSurface(pc));
    // The post event sees the same record pointer as the pre event.
    pc.Event(dc, DOCUMENTEVENT_RESETDCPOST, sizeof(in), &in, 0, nullptr);
    return dc;
}

// Returns the driver's surface handle, or null when the device has none.
PLATAPI HSURF TrvGetDeviceSurface(HDC dc) {
    auto d = PrinterDcOf(dc);
    if (!d) return nullptr;
    return d->printer->device->surface;
}

// Sizes must be non-negative, and a non-zero size needs its buffer. Non-printer contexts, drivers
// without an escape entry point and devices without a surface all return 0. The escape event is
// sent before the driver call and its result is ignored.
PLATAPI int ExtEscape(HDC dc, int escape, int sizeIn, LPCSTR in, int sizeOut, LPSTR out) {
    auto d = DcOf(dc);
    if (!d) return -1;
    if (sizeIn < 0 || sizeOut < 0 || (sizeIn && !in) || (sizeOut && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (d->kind != DcObj::Kind::Printer || !d->printer || !d->printer->device) return 0;
    PrinterContext& pc = *d->printer;
    Device& dev = *pc.device;
    if (!dev.fn.escape) return 0;
    struct {
        ULONG escape;
        ULONG sizeIn;
        LPCSTR in;
    } ev{ULONG(escape), ULONG(sizeIn), in};
    pc.Event(dc, DOCUMENTEVENT_ESCAPE, sizeof(ev), &ev, 0, nullptr);
    SURFOBJ* so = DriverSurface(pc);
    if (!so) return 0;
    return static_cast<int>(dev.fn.escape(so, ULONG(escape), ULONG(sizeIn),
                                          const_cast<char*>(in), ULONG(sizeOut), out));
}

// Handles the old document escapes through the document functions and passes everything else to
// ExtEscape.
PLATAPI int Escape(HDC dc, int escape, int sizeIn, LPCSTR in, LPVOID out) {
    auto d = DcOf(dc);
    if (!d) return -1;
    switch (escape) {
    case QUERYESCSUPPORT: {
        // The escapes GDI answers itself are supported; others are the driver's to say.
        if (sizeIn >= 4 && in) {
            DWORD which;
            std::memcpy(&which, in, 4);
            if (which == NEWFRAME || which == ABORTDOC || which == SETABORTPROC || which == STARTDOC ||
                which == ENDDOC || which == QUERYESCSUPPORT)
                return 1;
        }
        break;
    }
    // NEWFRAME ends the current page and starts the next; if ending fails, no page is started.
    case NEWFRAME: return EndPage(dc) > 0 ? StartPage(dc) : -1;
    case ABORTDOC: return AbortDoc(dc);
    case ENDDOC: return EndDoc(dc);
    // An abort procedure is accepted but not stored.
    case SETABORTPROC: return 1;
    case STARTDOC: {
        std::u16string name;
        // The input is a narrow document name ending at its first NUL or at sizeIn bytes,
        // converted from UTF-8. The document and its first page are then started.
        if (in && sizeIn > 0) name = plat::Utf8ToUtf16(std::string(in, strnlen(in, size_t(sizeIn))));
        DOCINFOW di{sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
        return StartDocW(dc, &di) > 0 ? StartPage(dc) : -1;
    }
    default: break;
    }
    // Other escapes reach the driver with no room declared for output.
    return ExtEscape(dc, escape, sizeIn, in, 0, static_cast<LPSTR>(out));
}
