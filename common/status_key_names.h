// What the language monitors publish and the status utility and the SDK read: the machine-wide
// status key, the status utility's single-instance mutex, the printer states, and the user's
// answer in "SM_Action".
#pragma once

// HKEY_LOCAL_MACHINE: the status of the printer a monitor polled last.
#define STATUS_KEY_PATH u"Software\\Velmor\\Status"
// "StatusDescriptor": the ANSI message code, stored in this many bytes.
#define STATUS_DESCRIPTOR_BYTES 256

// Exists while a status utility runs; the monitors start none then.
#define STATUS_UTILITY_MUTEX u"Global\\{9DA0BDED-7148-451a-B27D-C0419BDD378D}"

// PrinterState: "StatusCode" of the main range and the answer of "PrinterStatus".
#define PS_OFFLINE 0
#define PS_READY 1
#define PS_BUSY 2
#define PS_PRINTING 3
#define PS_ERROR 6

// The user's answer to a printer message, stored as printer data for the monitor to send.
#define SM_ACTION_VALUE u"SM_Action"
#define SM_ACTION_OK 1
#define SM_ACTION_CANCEL 2
