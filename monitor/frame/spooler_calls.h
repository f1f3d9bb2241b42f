// The monitors' calls into the spooler: the port's printer, its printer-data values of the
// PrinterDataCode numbering, and the port status (PausePort, ControlSpooler).
#pragma once

#include "monitor/frame/port_records.h"

// The port's printer opened with the given access (0: the default access); NULL on failure.
HANDLE OpenPortPrinter(const PortRecord* port, DWORD access);

// Writes the code's value as REG_DWORD when it is missing or differs (printer opened with full
// access). The firmware text, "DisableFWCheck", numbers without a value name and codes outside
// the monitor's range do nothing.
void WritePrinterDataValue(PortRecord* port, int code, DWORD value);
// A DWORD printer-data value of the port's printer; FALSE when the printer does not open or the
// value is missing or is not a 4-byte REG_DWORD.
BOOL ReadPrinterDword(const PortRecord* port, LPCWSTR name, DWORD* value, DWORD access);

#define CONTROL_PAUSE 0
#define CONTROL_CLEAR_OFFLINE 1
#define CONTROL_JOB_COUNT 2
// Mode 0 as PausePort; mode 1 clears the port status when the printer shows exactly off line;
// mode 2 answers the number of queued jobs. 0 in modes 0 and 1 and on any failure.
DWORD ControlSpooler(PortRecord* port, DWORD mode);
// Marks the port off line unless it is a file port or the printer already shows exactly off line.
void PausePort(PortRecord* port);
