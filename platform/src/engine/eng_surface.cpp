// Engine services for surfaces, palettes, the device registry and the job output.
#include <cstring>
#include <new>
#include <map>
#include <mutex>
#include <unordered_set>

#include "engine/device.hpp"
#include "gdi/objects.hpp"
#include "plat/kernel.h"
#include "plat/spooler.h"

using namespace plat::gdi;

namespace plat::engine {
namespace {

// A Device's HDEV is its own address; the set lets a handle be checked against it before it is
// dereferenced.
struct Devices {
    std::mutex lock;
    std::unordered_set<Device*> live;
};
// Allocated once and never freed, so the registry is still usable while static objects are being
// destroyed.
Devices& D() {
    static Devices* d = new Devices;
    return *d;
}

// For each locked SURFOBJ: a shared reference that keeps its Surface alive, and the number of
// locks not yet released.
struct Locks {
    std::mutex lock;
    std::map<const SURFOBJ*, std::pair<std::shared_ptr<Surface>, int>> held;
};
Locks& LK() {
    static Locks* l = new Locks;
    return *l;
}

} // namespace

DriverFns FunctionsFrom(const DRVENABLEDATA& data) {
    DriverFns f;
    // Reads at most c entries and at most INDEX_LAST of them; a null array gives a table of null
    // entries. A repeated index keeps the last pointer given.
    for (ULONG i = 0; data.pdrvfn && i < data.c && i < INDEX_LAST; ++i) {
        void* p = data.pdrvfn[i].pfn;
        switch (data.pdrvfn[i].iFunc) {
        case INDEX_DrvEnablePDEV: f.enablePdev = reinterpret_cast<PFN_DrvEnablePDEV>(p); break;
        case INDEX_DrvCompletePDEV: f.completePdev = reinterpret_cast<PFN_DrvCompletePDEV>(p); break;
        case INDEX_DrvResetPDEV: f.resetPdev = reinterpret_cast<PFN_DrvResetPDEV>(p); break;
        case INDEX_DrvDisablePDEV: f.disablePdev = reinterpret_cast<PFN_DrvDisablePDEV>(p); break;
        case INDEX_DrvEnableSurface: f.enableSurface = reinterpret_cast<PFN_DrvEnableSurface>(p); break;
        case INDEX_DrvDisableSurface: f.disableSurface = reinterpret_cast<PFN_DrvDisableSurface>(p); break;
        case INDEX_DrvBitBlt: f.bitBlt = reinterpret_cast<PFN_DrvBitBlt>(p); break;
        case INDEX_DrvCopyBits: f.copyBits = reinterpret_cast<PFN_DrvCopyBits>(p); break;
        case INDEX_DrvStretchBlt: f.stretchBlt = reinterpret_cast<PFN_DrvStretchBlt>(p); break;
        case INDEX_DrvTextOut: f.textOut = reinterpret_cast<PFN_DrvTextOut>(p); break;
        case INDEX_DrvStrokePath: f.strokePath = reinterpret_cast<PFN_DrvStrokePath>(p); break;
        case INDEX_DrvFillPath: f.fillPath = reinterpret_cast<PFN_DrvFillPath>(p); break;
        case INDEX_DrvStrokeAndFillPath: f.strokeAndFillPath = reinterpret_cast<PFN_DrvStrokeAndFillPath>(p); break;
        case INDEX_DrvPaint: f.paint = reinterpret_cast<PFN_DrvPaint>(p); break;
        case INDEX_DrvLineTo: f.lineTo = reinterpret_cast<PFN_DrvLineTo>(p); break;
        case INDEX_DrvStartDoc: f.startDoc = reinterpret_cast<PFN_DrvStartDoc>(p); break;
        case INDEX_DrvEndDoc: f.endDoc = reinterpret_cast<PFN_DrvEndDoc>(p); break;
        case INDEX_DrvStartPage: f.startPage = reinterpret_cast<PFN_DrvStartPage>(p); break;
        case INDEX_DrvSendPage: f.sendPage = reinterpret_cast<PFN_DrvSendPage>(p); break;
        case INDEX_DrvEscape: f.escape = reinterpret_cast<PFN_DrvEscape>(p); break;
        case INDEX_DrvDrawEscape: f.drawEscape = reinterpret_cast<PFN_DrvDrawEscape>(p); break;
        case INDEX_DrvDitherColor: f.ditherColor = reinterpret_cast<PFN_DrvDitherColor>(p); break;
        case INDEX_DrvDisableDriver: f.disableDriver = reinterpret_cast<PFN_DrvDisableDriver>(p); break;
        default: break;
        }
    }
    return f;
}

void RegisterDevice(Device* d) {
    std::lock_guard<std::mutex> g(D().lock);
    D().live.insert(d);
    // Inserting the same device twice leaves one entry; its HDEV is the same pointer each time.
    d->hdev = reinterpret_cast<HDEV>(d);
}

void UnregisterDevice(Device* d) {
    std::lock_guard<std::mutex> g(D().lock);
    D().live.erase(d);
}

Device* DeviceFromHdev(HDEV hdev) {
    std::lock_guard<std::mutex> g(D().lock);
    auto* d = reinterpret_cast<Device*>(hdev);
    // A stale or foreign HDEV answers nullptr; the pointer is only compared, never read, before
    // the check.
    return D().live.count(d) ? d : nullptr;
}

Device* DeviceFromPrinter(HANDLE printer) {
    std::lock_guard<std::mutex> g(D().lock);
    // Linear search; if several devices share a printer handle, which one answers depends on the
    // set's order.
    for (Device* d : D().live)
        if (d->printer == printer) return d;
    return nullptr;
}

// A surface never associated with a device has no HDEV and belongs to no device.
Device* DeviceOf(const Surface& s) { return s.hdev ? DeviceFromHdev(s.hdev) : nullptr; }

} // namespace plat::engine

using namespace plat::engine;

PLATAPI HBITMAP EngCreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits) {
    // A format that FormatToBpp does not know gives 0 and is refused, as are empty or negative
    // sizes.
    int bpp = FormatToBpp(format);
    if (!bpp || size.cx <= 0 || size.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool topDown = flags & BMF_TOPDOWN;
    std::shared_ptr<Surface> s;
    if (bits) {
        // A positive width is the caller's stride in bytes; otherwise the DIB stride for the
        // format is used. Caller memory is bottom-up unless BMF_TOPDOWN is set.
        size_t stride = width > 0 ? size_t(width) : DibStride(size.cx, bpp);
        s = WrapSurface(size.cx, size.cy, bpp, bits, stride, !topDown);
    } else {
        s = MakeSurface(size.cx, size.cy, bpp);
        if (s && !topDown) {
            // Bottom-up memory: the first scan line is the last in memory.
            s->scan0 = s->own.data() + s->stride * size_t(s->height - 1);
            s->delta = -static_cast<ptrdiff_t>(s->stride);
        }
    }
    if (!s) return nullptr;
    // Brings the public SURFOBJ up to date with the geometry set above before the handle is handed
    // out.
    s->SyncSurfObj();
    return AddBitmap(s);
}

PLATAPI BOOL EngAssociateSurface(HSURF surface, HDEV hdev, FLONG hooks) {
    auto bm = FindObject(surface);
    Device* d = DeviceFromHdev(hdev);
    if (!bm || bm->Type() != OBJ_BITMAP || !d) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& s = *std::static_pointer_cast<BitmapObj>(bm)->surface;
    s.hdev = hdev;
    s.hooks = hooks;
    // Pixel values of 24 bpp and more are in RGB order when the device palette is PAL_RGB; lower
    // depths are left as they are.
    s.rgbOrder = d->rgbPalette && s.bpp >= 24;
    s.SyncSurfObj();
    // Lets the driver's hooks find their own device record from the SURFOBJ they are given.
    s.so.dhpdev = d->dhpdev;
    return TRUE;
}

PLATAPI SURFOBJ* EngLockSurface(HSURF surface) {
    auto bm = FindObject(surface);
    if (!bm || bm->Type() != OBJ_BITMAP) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto s = std::static_pointer_cast<BitmapObj>(bm)->surface;
    Locks& l = LK();
    std::lock_guard<std::mutex> g(l.lock);
    // Locking the same surface again adds to the count and returns the same SURFOBJ pointer.
    auto& entry = l.held[&s->so];
    entry.first = s;
    ++entry.second;
    return &s->so;
}

PLATAPI void EngUnlockSurface(SURFOBJ* surface) {
    Locks& l = LK();
    // Declared before the guard, so that a Surface released by the last unlock is destroyed only
    // after the mutex has been unlocked.
    std::shared_ptr<Surface> release;
    std::lock_guard<std::mutex> g(l.lock);
    auto it = l.held.find(surface);
    // Unlocking a SURFOBJ that holds no lock is ignored.
    if (it == l.held.end()) return;
    if (--it->second.second <= 0) {
        release = std::move(it->second.first);
        l.held.erase(it);
    }
}

PLATAPI BOOL EngDeleteSurface(HSURF surface) {
    auto bm = FindObject(surface);
    // Stock bitmaps are refused. A surface that is still locked loses its handle, but its Surface
    // lives until the last unlock.
    if (!bm || bm->Type() != OBJ_BITMAP || bm->stock) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return RemoveObject(surface) ? TRUE : FALSE;
}

PLATAPI HPALETTE EngCreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red, FLONG green,
                                  FLONG blue) {
    auto p = std::make_shared<PaletteObj>();
    p->mode = mode;
    if (mode == PAL_INDEXED) {
        // An indexed palette needs from 1 to 65536 colours.
        if (count == 0 || count > 65536 || !colors) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        for (ULONG i = 0; i < count; ++i) {
            ULONG c = colors[i]; // 0x00RRGGBB as the driver gives indexed colours
            // A driver colour of 0x00112233 gives red 0x11, green 0x22 and blue 0x33.
            p->entries.push_back(PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0});
        }
    } else if (mode == PAL_BITFIELDS) {
        p->masks[0] = red;
        p->masks[1] = green;
        p->masks[2] = blue;
    } else if (mode != PAL_RGB && mode != PAL_BGR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<HPALETTE>(AddObject(p));
}

PLATAPI BOOL EngDeletePalette(HPALETTE palette) {
    auto p = FindObject(palette);
    if (!p || p->Type() != OBJ_PAL || p->stock) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return RemoveObject(palette) ? TRUE : FALSE;
}

PLATAPI BOOL EngWritePrinter(HANDLE printer, LPVOID buffer, DWORD size, LPDWORD written) {
    // The count is zeroed first, so it holds 0 on every early failure.
    if (written) *written = 0;
    if (!buffer && size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Device* d = DeviceFromPrinter(printer);
    BOOL ok;
    DWORD done = 0;
    // A device with its own output file writes there; a handle with no registered device goes
    // straight to the spooler.
    if (d && d->outputFile) ok = WriteFile(d->outputFile, buffer, size, &done, nullptr);
    else ok = WritePrinter(printer, buffer, size, &done);
    if (written) *written = done;
    // The flag is only ever set here, never cleared, so one failed write marks the device's
    // document for good.
    if (!ok && d) d->writeFailed = true;
    return ok;
}

PLATAPI LPWSTR EngGetDriverName(HDEV hdev) {
    Device* d = DeviceFromHdev(hdev);
    // Points into the device's own string; it is valid only while the device lives and the string
    // is left unchanged.
    return d ? const_cast<LPWSTR>(d->driverPath.c_str()) : nullptr;
}

PLATAPI LPWSTR EngGetPrinterDataFileName(HDEV hdev) {
    Device* d = DeviceFromHdev(hdev);
    return d ? const_cast<LPWSTR>(d->dataFile.c_str()) : nullptr;
}

PLATAPI CLIPOBJ* EngCreateClip(void) {
    auto* c = new (std::nothrow) CLIPOBJ{};
    if (!c) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A new clip object is trivial: one rectangle, enumerated as rectangles.
    c->iDComplexity = DC_TRIVIAL;
    c->iFComplexity = FC_RECT;
    c->iMode = TC_RECTANGLES;
    return c;
}

// Deletes a plain CLIPOBJ such as EngCreateClip allocates.
PLATAPI void EngDeleteClip(CLIPOBJ* clip) { delete clip; }
