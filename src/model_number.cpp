/*
 * Finds a printer's model number by matching its driver name against the model table, taking that
 * name from the spooler for the context's printer or else from the first 32 characters of the
 * device name. A match also stores the model in LastModelNumber, which keeps the last model found
 * across calls; no match leaves it as it was and returns MODEL_UNKNOWN.
 */
#include "src/model_number.h"

#include "common/model_table.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

#define DRIVER_NAME_BUFFER_SIZE 1024
#define DEVICE_NAME_CHARS 32

SHORT LastModelNumber = MODEL_UNKNOWN;

SHORT GetModelNumber(DriverUiContext* context, LPCWSTR deviceName) {
    LPBYTE buffer = static_cast<LPBYTE>(LocalAlloc(LPTR, DRIVER_NAME_BUFFER_SIZE));
    if (!buffer) return 1;
    LPCWSTR name = nullptr;
    DWORD needed = 0;
    if (context && GetPrinterDriverW(context->Printer, nullptr, 1, buffer,
                                     DRIVER_NAME_BUFFER_SIZE, &needed))
        name = reinterpret_cast<DRIVER_INFO_1W*>(buffer)->pName;

    // The extra zeroed character ends a device name that is cut at 32 characters.
    WCHAR device[DEVICE_NAME_CHARS + 1] = {};
    if (!name && deviceName) {
        for (int i = 0; i < DEVICE_NAME_CHARS && deviceName[i]; ++i) device[i] = deviceName[i];
        name = device;
    }
    SHORT model = MODEL_UNKNOWN;
    for (const ModelTableRow& row : ModelTable) {
        if (name && lstrcmpW(row.DriverName, name) == 0) {
            model = row.ModelNumber;
            LastModelNumber = model;
            break;
        }
    }
    LocalFree(buffer);
    return model;
}
