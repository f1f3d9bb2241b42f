/*
 * Holds one process-wide answer for printer data that the store lacks. SetPrinterDataFallback
 * wraps the answer in a shared_ptr and swaps it under a mutex. AskPrinterDataFallback copies that
 * pointer under the lock and calls it after releasing the lock, so an answer replaced mid-call
 * stays alive until the call returns.
 */
#include "store/printer_data_fallback.hpp"

#include <memory>
#include <mutex>

#include "kernel/thread_state.hpp"
#include "plat/errors.h"

namespace plat {
namespace {

// The mutex and the pointer live on the heap and are never deleted, so they stay usable during
// static destruction.
std::mutex& Lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::shared_ptr<PrinterDataFallback>& Current() {
    static auto* current = new std::shared_ptr<PrinterDataFallback>;
    return *current;
}

} // namespace

void SetPrinterDataFallback(PrinterDataFallback fallback) {
    auto next = fallback ? std::make_shared<PrinterDataFallback>(std::move(fallback)) : nullptr;
    std::lock_guard<std::mutex> g(Lock());
    Current() = std::move(next);
}

DWORD AskPrinterDataFallback(HANDLE printer, const std::u16string& printerName,
                             const std::u16string& valueName, LPDWORD type, LPBYTE data,
                             DWORD size, LPDWORD needed) {
    // A language monitor's own read stops here, before the lock is taken.
    if (InsideMonitorCall()) return ERROR_FILE_NOT_FOUND;
    std::shared_ptr<PrinterDataFallback> answer;
    {
        std::lock_guard<std::mutex> g(Lock());
        answer = Current();
    }
    if (!answer) return ERROR_FILE_NOT_FOUND;
    return (*answer)(printer, printerName, valueName, type, data, size, needed);
}

} // namespace plat
