// A printer device context's engine side: the printer, its rendering library enabled as an engine
// device, its user-interface library for document events, and the document and page state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device.hpp"
#include "plat/gdi.h"

namespace plat::engine {

struct PrinterContext {
    std::unique_ptr<Device> device;
    HMODULE uiModule = nullptr;
    PFN_DrvDocumentEvent docEvent = nullptr;
    std::vector<DWORD> filter; // events the user-interface library asked for
    bool filtered = false;
    bool infoOnly = false;
    bool docOpen = false;
    bool pageOpen = false;
    DWORD jobId = 0;
    std::u16string docName;

    ~PrinterContext();
    gdi::Surface* Target() const;
    // Document event to the user-interface library (when it handles the event); its result.
    int Event(HDC dc, int event, ULONG sizeIn, PVOID in, ULONG sizeOut, PVOID out);
    // Ends an open document (abort), disables the driver and releases everything.
    void Delete(HDC dc);
};

HDC CreatePrinterDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode,
                    bool infoOnly);

} // namespace plat::engine
