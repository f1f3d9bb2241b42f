// The print-monitor interface: the entry table of a port monitor (MONITOR), the table a language
// monitor hands the spooler (MONITOREX, from its exported InitializePrintMonitor), the control
// codes that GetPrinterDataFromPort passes to a USB or parallel device, the layer's own port
// monitors (the port backends behind FILE:, file paths, TCP, USB and parallel ports), and the
// spooler service that loads the language monitors and prints the queued jobs.
//
// How the pieces meet. The spooler service loads each registered monitor's module by its monitor
// record, calls its InitializePrintMonitor with the monitor's registry root and keeps the table.
// For every port of a printer whose driver names a monitor it calls the monitor's OpenPortEx with
// the port name, the printer name and the table of the underlying port monitor that owns the port
// (TrvGetPortMonitor below); the monitor reaches the printer only through that table. Jobs run
// StartDocPort, WritePort of the spool file in chunks, EndDocPort on the monitor's port handle;
// printers whose driver names no monitor go straight to the underlying table. GetPrinterDataW of
// a value that is not stored for a printer reaches the monitor's GetPrinterDataFromPort with
// ControlID 0, the value name, no input and the caller's output buffer.
#pragma once

#include "spooler.h"
#include "types.h"

#ifndef TRV_ACCESS_MASK_DEFINED
#define TRV_ACCESS_MASK_DEFINED
typedef DWORD ACCESS_MASK;
#endif

// Time-outs of a port (SetPortTimeOuts); milliseconds. A read waits at most
// ReadTotalTimeoutConstant + ReadTotalTimeoutMultiplier x bytes asked; 0 in all read fields reads
// what is there without waiting. MAXDWORD in ReadIntervalTimeout with both read totals MAXDWORD
// and a constant between 1 and MAXDWORD-1 waits up to the constant for the first bytes.
#ifndef TRV_COMMTIMEOUTS_DEFINED
#define TRV_COMMTIMEOUTS_DEFINED
struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};
typedef COMMTIMEOUTS* LPCOMMTIMEOUTS;
#endif

// ---- the monitor table -------------------------------------------------------------------------
// A port monitor's entry points in the platform's order. Unused entries are null. Handles are the
// monitor's own (a language monitor hands out its port record).
struct MONITOR {
    BOOL (*pfnEnumPorts)(LPWSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded,
                         LPDWORD pcReturned);
    BOOL (*pfnOpenPort)(LPWSTR pName, PHANDLE pHandle);
    BOOL (*pfnOpenPortEx)(LPWSTR pPortName, LPWSTR pPrinterName, PHANDLE pHandle,
                          MONITOR* pMonitor);
    BOOL (*pfnStartDocPort)(HANDLE hPort, LPWSTR pPrinterName, DWORD JobId, DWORD Level,
                            LPBYTE pDocInfo);
    BOOL (*pfnWritePort)(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuf, LPDWORD pcbWritten);
    BOOL (*pfnReadPort)(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbRead);
    BOOL (*pfnEndDocPort)(HANDLE hPort);
    BOOL (*pfnClosePort)(HANDLE hPort);
    BOOL (*pfnAddPort)(LPWSTR pName, HWND hWnd, LPWSTR pMonitorName);
    BOOL (*pfnAddPortEx)(LPWSTR pName, DWORD Level, LPBYTE lpBuffer, LPWSTR lpMonitorName);
    BOOL (*pfnConfigurePort)(LPWSTR pName, HWND hWnd, LPWSTR pPortName);
    BOOL (*pfnDeletePort)(LPWSTR pName, HWND hWnd, LPWSTR pPortName);
    // ControlID 0: a value name for a language monitor's client protocol; any other ControlID is
    // a device control code with input bytes (lpInBuffer, cbInBuffer) and an output buffer of
    // cbOutBuffer bytes; *lpcbReturned takes the answer's length. The buffers are bytes.
    BOOL (*pfnGetPrinterDataFromPort)(HANDLE hPort, DWORD ControlID, LPWSTR pValueName,
                                      LPWSTR lpInBuffer, DWORD cbInBuffer, LPWSTR lpOutBuffer,
                                      DWORD cbOutBuffer, LPDWORD lpcbReturned);
    BOOL (*pfnSetPortTimeOuts)(HANDLE hPort, LPCOMMTIMEOUTS lpCTO, DWORD reserved);
    BOOL (*pfnXcvOpenPort)(LPCWSTR pszObject, ACCESS_MASK GrantedAccess, PHANDLE phXcv);
    DWORD (*pfnXcvDataPort)(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData,
                            DWORD cbInputData, PBYTE pOutputData, DWORD cbOutputData,
                            PDWORD pcbOutputNeeded);
    BOOL (*pfnXcvClosePort)(HANDLE hXcv);
};
typedef MONITOR* LPMONITOR;
static_assert(sizeof(MONITOR) == 136, "the monitor table is 17 entries of 8 bytes");

// What a language monitor's InitializePrintMonitor returns: the table's size (136) and the table.
struct MONITOREX {
    DWORD dwMonitorSize;
    MONITOR Monitor;
};
typedef MONITOREX* LPMONITOREX;

// The entry a language monitor module exports under the name "InitializePrintMonitor". It gets
// the monitor's registry root under HKEY_LOCAL_MACHINE (TRV_MONITOR_REGISTRY_ROOT followed by the
// monitor's name) and answers its table, or NULL with the reason in the last error.
typedef MONITOREX* (*PFN_INITIALIZE_PRINT_MONITOR)(LPWSTR pRegistryRoot);
#define TRV_MONITOR_REGISTRY_ROOT u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\"

// ---- device control codes ----------------------------------------------------------------------
// The USB printer's status byte (one output byte): 0x18 ready, 0x08 busy, 0x10 error.
#define IOCTL_USBPRINT_GET_LPT_STATUS 0x220030u
// The parallel port's status byte (one output byte).
#define IOCTL_PAR_QUERY_INFORMATION 0x160004u
#define PARALLEL_BUSY 0x40
#define PARALLEL_SELECTED 0x80
// A USB vendor control-in request: input {request, value high byte, value low byte}, the answer
// in the output buffer.
#define IOCTL_USBPRINT_VENDOR_GET_COMMAND 0x22003Cu

// ---- the layer's port monitors (port backends) -------------------------------------------------
// The table of the port monitor that owns a port: "Local Port" for FILE:, file paths and parallel
// ports, "USB Monitor" for USB ports, "Standard TCP/IP Port" for TCP ports (PORT_INFO_2's monitor
// names). NULL with ERROR_UNKNOWN_PORT when the port is not recorded. The tables are the layer's
// and stay valid for the life of the process; callers copy them, never change them.
//
// What each port does:
// - FILE: writes each document to the output file of its DOC_INFO_1, or without one to
//   $ROOT/output/job-<id>.prn; a file-path port appends every document to its file (a platform
//   path maps into the root, a host path is taken as it is). Reads answer ERROR_NOT_SUPPORTED.
// - TCP: a document is one connection to the port's host and job port (9100 unless the port
//   names another), opened at the first write and closed at EndDocPort; ReadPort reads what the
//   printer sends back on it within the read time-out. XcvDataPort "IPAddress" answers the host.
//   EndDocPort answers TRUE only when the printer took every byte: it closed its side in order
//   and acknowledged the whole stream. A document that did not end so is reset on the wire.
// - TCP, USB and parallel: every write of a document and its end have a bound, the port's
//   "JobTimeout" (REG_DWORD, milliseconds) under HKLM TRV_MONITOR_REGISTRY_ROOT<port monitor>
//   \Ports\<port>, else under TRV_MONITOR_REGISTRY_ROOT<port monitor>, else 180000; a printer that
//   does not take the bytes within it fails the call (WSAETIMEDOUT, ERROR_TIMEOUT) and the document
//   is lost whole. Once the whole document and its end have gone out (TCP: the end of the stream
//   sent and every byte and the end acknowledged; USB and parallel: the document's end sent), an
//   EndDocPort that does not get the printer's confirmation (it comes late or never, the printer
//   drops the connection, the port is aborted meanwhile) fails with TRV_ERROR_END_NOT_CONFIRMED:
//   the printer has the document and may print it, so it must not be sent again on its own.
// - TCP: the job's connection is reset, never closed in order, when the process ends in the middle
//   of a document (SO_LINGER 0 from the connect; the document's orderly end is the end of the
//   stream that EndDocPort sends), so that the printer drops a cut document.
// - USB and parallel: a device reached through a Unix stream socket that speaks the simulator's
//   device framing (plat/device_socket.h): the path set by TrvSetPortDeviceW, else
//   $ROOT/run/devices/<port name in lower case without ":">.sock. The port opens whether or not
//   the device is there; calls made while it cannot be reached fail with
//   ERROR_DEVICE_NOT_CONNECTED and the next call connects again. GetPrinterDataFromPort carries
//   the three control codes above to the device. (A kernel printer device such as
//   /dev/usb/lp0 is not served yet.)
PLATAPI MONITOR* TrvGetPortMonitor(LPCWSTR portName);

// The last error of an EndDocPort whose document reached the printer whole with its end but was
// not confirmed (see above). An application-defined code (bit 29 set): no system error means this.
// Numbered after the layer's other values (plat/errors.h), none of which it may share.
#define TRV_ERROR_END_NOT_CONFIRMED 0x20000008L

// Aborts what is under way on every open handle of the port: a call in progress ends at once,
// and the document open on it is aborted on the wire (TCP: the connection reset; USB and parallel:
// the device's connection closed without the document's end, so that the device drops it): its
// writes and its end fail with ERROR_OPERATION_ABORTED until the next StartDocPort. The spooler
// service calls it when the job it sends is deleted or stopped, its printer removed, or the
// service stops. ERROR_INVALID_PARAMETER without a name; a port with no open handle is left as it is.
PLATAPI BOOL TrvAbortPortW(LPCWSTR portName);

// Sets the device socket of a USB or parallel port (administrators only); an empty path returns
// to the default; an open port takes it at its next connection to the device. ERROR_UNKNOWN_PORT
// for a missing port, ERROR_INVALID_PARAMETER for a port of another kind.
PLATAPI BOOL TrvSetPortDeviceW(LPCWSTR portName, LPCWSTR devicePath);

// ---- the spooler service -----------------------------------------------------------------------
// The service of the current machine root, run inside this process: it loads the monitors, opens
// the ports of the printers through them, prints every scheduled job in order per port, answers
// the printer-data requests that reach a monitor, and listens on $ROOT/run/spooler.sock for other
// processes of the root (their printer-data requests and "job scheduled" wake-ups). One service
// per root: a second start anywhere on the root fails with ERROR_SERVICE_ALREADY_RUNNING.
// Changing the process's root stops the service.
PLATAPI BOOL TrvStartSpoolerService(void);
PLATAPI BOOL TrvStopSpoolerService(void);
PLATAPI BOOL TrvSpoolerServiceRunning(void);
// Bounds, all together, the calling thread's printer-data requests that reach a monitor through the
// service of another process: from now on they end within the milliseconds given, each with
// ERROR_TIMEOUT once that time has passed (one that could not answer in time). 0 lifts the bound.
// For a program that shows several answers of a printer and must come back in time whatever the
// printer does (trvctl printer status).
PLATAPI void TrvSetPrinterDataDeadline(DWORD milliseconds);
// Waits until every job of the root is printed, or held by the user (a paused job, a job of a
// paused printer). A job in error is not done: it keeps the wait going until it prints, or the
// user restarts or deletes it. FALSE with WAIT_TIMEOUT as last error when the time passes first;
// the wait goes through the layer's clock.
PLATAPI BOOL TrvWaitSpoolerIdle(DWORD milliseconds);

#ifndef ERROR_SERVICE_ALREADY_RUNNING
#define ERROR_SERVICE_ALREADY_RUNNING 1056L
#endif
#ifndef ERROR_SERVICE_NOT_ACTIVE
#define ERROR_SERVICE_NOT_ACTIVE 1062L
#endif
