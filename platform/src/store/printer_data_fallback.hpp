// GetPrinterDataW asks here for a value that is not stored for the printer. The spooler service
// installs an answer that passes the request to the printer's language monitor (the client
// protocol of value names); until then, and after a reset, the answer is ERROR_FILE_NOT_FOUND.
// A language monitor's own reads (kernel/thread_state.hpp) are never passed on: they see stored
// values only, so that a monitor never waits on itself.
#pragma once

#include <functional>
#include <string>

#include "plat/kernel.h"

namespace plat {

// printer: the caller's handle; printerName: the printer's name; the rest as GetPrinterDataW.
// Called without any lock of the store held, so the answer may use the spooler's functions.
using PrinterDataFallback =
    std::function<DWORD(HANDLE printer, const std::u16string& printerName,
                        const std::u16string& valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed)>;

// Installs the answer; an empty function restores the default.
PLATCXX void SetPrinterDataFallback(PrinterDataFallback fallback);

// Asks the installed answer; ERROR_FILE_NOT_FOUND for a monitor's own read.
PLATCXX DWORD AskPrinterDataFallback(HANDLE printer, const std::u16string& printerName,
                             const std::u16string& valueName, LPDWORD type, LPBYTE data,
                             DWORD size, LPDWORD needed);

// The stored half of GetPrinterDataW: the value as stored, with the two-call pattern. A value that
// is not stored answers ERROR_FILE_NOT_FOUND with *notStored set and the printer's name in
// *printerName, so that the caller can pass the request on itself.
DWORD ReadStoredPrinterData(HANDLE printer, const std::u16string& valueName, LPDWORD type,
                            LPBYTE data, DWORD size, LPDWORD needed, bool* notStored,
                            std::u16string* printerName);

} // namespace plat
