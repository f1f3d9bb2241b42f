// An engine device: one printer's rendering library enabled for one device context, with its
// function table, its device record (the driver's DHPDEV), its surface and hooks, its document
// state, and the printer's user-interface library for document events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/surface.hpp"
#include "plat/gdi.h"
#include "plat/winddi.h"

namespace plat::engine {

struct DriverFns {
    PFN_DrvEnablePDEV enablePdev = nullptr;
    PFN_DrvCompletePDEV completePdev = nullptr;
    PFN_DrvResetPDEV resetPdev = nullptr;
    PFN_DrvDisablePDEV disablePdev = nullptr;
    PFN_DrvEnableSurface enableSurface = nullptr;
    PFN_DrvDisableSurface disableSurface = nullptr;
    PFN_DrvBitBlt bitBlt = nullptr;
    PFN_DrvCopyBits copyBits = nullptr;
    PFN_DrvStretchBlt stretchBlt = nullptr;
    PFN_DrvTextOut textOut = nullptr;
    PFN_DrvStrokePath strokePath = nullptr;
    PFN_DrvFillPath fillPath = nullptr;
    PFN_DrvStrokeAndFillPath strokeAndFillPath = nullptr;
    PFN_DrvPaint paint = nullptr;
    PFN_DrvLineTo lineTo = nullptr;
    PFN_DrvStartDoc startDoc = nullptr;
    PFN_DrvEndDoc endDoc = nullptr;
    PFN_DrvStartPage startPage = nullptr;
    PFN_DrvSendPage sendPage = nullptr;
    PFN_DrvEscape escape = nullptr;
    PFN_DrvDrawEscape drawEscape = nullptr;
    PFN_DrvDitherColor ditherColor = nullptr;
    PFN_DrvDisableDriver disableDriver = nullptr;
};

// Reads a driver's table (unknown indices are ignored).
DriverFns FunctionsFrom(const DRVENABLEDATA& data);

struct Device {
    HDEV hdev = nullptr;   // this record's engine handle
    DHPDEV dhpdev = nullptr;
    DriverFns fn;
    HMODULE driverModule = nullptr;
    HANDLE printer = nullptr;
    std::u16string printerName, driverPath, dataFile, configFile;
    std::vector<BYTE> devmode; // the settings record the device was enabled with
    GDIINFO gdi{};
    DEVINFO devinfo{};
    HSURF surface = nullptr;   // the driver's surface
    std::shared_ptr<gdi::Surface> surf;
    bool rgbPalette = false;   // device palette PAL_RGB: red in the pixel value's low byte
    // The open document's output: a file named by the document, else the spooler job.
    HANDLE outputFile = nullptr;
    bool spoolerDoc = false;
    bool writeFailed = false;
};

void RegisterDevice(Device* d);   // gives the device its HDEV
void UnregisterDevice(Device* d);
Device* DeviceFromHdev(HDEV hdev);
Device* DeviceFromPrinter(HANDLE printer);
// The device a surface belongs to, when it is associated with one.
Device* DeviceOf(const gdi::Surface& s);

} // namespace plat::engine
