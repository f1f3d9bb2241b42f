// The beginning and end that every poll of either monitor shares: the debug switch and the
// monitor's defaults from the printer's data, the polling switch and the port's poll flag.
#include "common/printer_data_codes.h"
#include "monitor/frame/monitor_frame.h"
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"

BOOL BeginPoll(PortRecord* port) {
    DWORD debug = 0;
    if (!ReadPrinterDword(port, PrinterDataValueName(PDC_DEBUG), &debug, PRINTER_ALL_ACCESS)) {
        WritePrinterDataValue(port, PDC_DEBUG, 0);
        WritePrinterDataValue(port, PDC_PAUSING, 1);
        WritePrinterDataValue(port, PDC_POLLING_DISABLE, 0);
    } else {
        SetDebugSwitch(debug & DEBUG_SWITCH_MASK);
        if (port->Status && debug != port->Status->LastDebug) {
            port->Status->LastDebug = debug;
            WriteStatusToRegistry(port);
        }
    }
    PortInstance* inst = port->Instance;
    if (!inst || !port->Status) {
        LmDebugOut("?????\n");
        return FALSE;
    }
    DWORD disabled = 0;
    ReadPrinterDword(port, PrinterDataValueName(PDC_POLLING_DISABLE), &disabled, 0);
    if (disabled) {
        LmDebugOut("@@@ No Poll - Disabled @@@\n");
        return FALSE;
    }
    if (!TakePollBusy(inst)) {
        LmDebugOut("Last Poll still busy - returning..\n");
        return FALSE;
    }
    return TRUE;
}

void EndPoll(PortRecord* port) {
    ReleasePollBusy(port->Instance);
    LmDebugF("%S - #############################################\n", port->PortName);
}
