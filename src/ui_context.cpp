/*
 * Builds the record of one sheet inside a private heap that holds the record and its strings, so
 * destroying the heap frees everything. Creation fills the working record in layers: the driver's
 * defaults, then the printer's stored record, then the caller's record. The self pointers at both
 * ends mark a live record.
 */
#include "src/ui_context.h"

#include <cstring>

#include "common/card_forms.h"
#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/spooler_info.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

// This is the initial size only; with a maximum of 0 the heap grows as needed.
#define UI_CONTEXT_HEAP_SIZE 8192

namespace {

// A null text gives an empty string. The zeroed block supplies the terminator: "abc" takes 8
// bytes, 3 characters are copied and the fourth stays 0. The result is null when the allocation
// fails.
LPWSTR CopyToHeap(HANDLE heap, LPCWSTR text) {
    size_t length = 0;
    if (text)
        while (text[length]) ++length;
    LPWSTR copy = static_cast<LPWSTR>(HeapAlloc(heap, HEAP_ZERO_MEMORY, (length + 1) * sizeof(WCHAR)));
    if (copy && length) std::memcpy(copy, text, length * sizeof(WCHAR));
    return copy;
}

// Fills the working record of a new context; FALSE when a step fails.
BOOL FillContext(DriverUiContext* context) {
    // The driver name is copied into the heap because the printer information is freed before
    // returning, on both paths.
    PRINTER_INFO_2W* info = GetPrinterInfo2(context->Printer);
    if (!info) return FALSE;
    context->DriverName = CopyToHeap(context->Heap, info->pDriverName);
    BOOL ok = context->DriverName != nullptr;
    if (ok) {
        InitDefaultDevmode(&context->Devmode, context->DriverName);
        ok = MergeDevmode(&context->Devmode, info->pDevMode);
    }
    LocalFree(info);
    return ok;
}

} // namespace

DriverUiContext* CreateUiContext(HANDLE printer, const DEVMODEW* callerRecord) {
    HANDLE heap = HeapCreate(0, UI_CONTEXT_HEAP_SIZE, 0);
    if (!heap) return nullptr;
    auto* context =
        static_cast<DriverUiContext*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(DriverUiContext)));
    if (!context) {
        HeapDestroy(heap);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // IsValidUiContext checks both marks, so a pointer to anything other than a created context
    // fails.
    context->Self = context;
    context->SelfEnd = context;
    context->Printer = printer;
    context->Heap = heap;

    if (!FillContext(context) || !MergeDevmode(&context->Devmode, callerRecord)) {
        // The error is saved first because HeapDestroy may overwrite it; destroying the heap also
        // frees the context.
        const DWORD error = GetLastError();
        HeapDestroy(heap);
        SetLastError(error);
        return nullptr;
    }
    PaperFormMatch form;
    MatchPaperForm(printer, &context->Devmode.Public, &form);
    InitPrinterData(&context->PrinterData);
    return context;
}

// The context lives inside its own heap, so the pointer dangles after this call.
void DestroyUiContext(DriverUiContext* context) {
    if (!context) return;
    HeapDestroy(context->Heap);
}

BOOL IsValidUiContext(const DriverUiContext* context) {
    return context && context->Self == context && context->SelfEnd == context;
}

HANDLE OpenSettingsPrinter(const PrivateSettings* settings, DWORD access) {
    // Forcing the last element to 0 terminates a full-length PrinterName and cuts a longer one.
    WCHAR name[sizeof(settings->PrinterName) / sizeof(WCHAR)];
    std::memcpy(name, settings->PrinterName, sizeof name);
    name[sizeof name / sizeof(WCHAR) - 1] = 0;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, &defaults)) return nullptr;
    return printer;
}

BOOL MayAdministerPrinter(const PrivateSettings* settings) {
    // The printer is opened only to test the right and is closed at once.
    HANDLE printer = OpenSettingsPrinter(settings, PRINTER_ACCESS_ADMINISTER);
    if (!printer) return FALSE;
    ClosePrinter(printer);
    return TRUE;
}
