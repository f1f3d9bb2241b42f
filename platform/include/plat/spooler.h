// The spooler's records, kept in the machine root's store: drivers, printers, printer data, forms,
// ports, monitors and jobs. Shapes follow the original platform's functions; returned records use
// the two-call pattern (ERROR_INSUFFICIENT_BUFFER with the size needed, strings packed behind the
// fixed part of the record in the caller's buffer).
#pragma once

#include "devmode.h"
#include "errors.h"
#include "types.h"

#define SERVER_ACCESS_ADMINISTER 0x00000001
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define PRINTER_ALL_ACCESS 0x000F000Cu
#define PRINTER_READ 0x00020008u

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_ICON8 0x00800000

#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_MANUAL_FEED 0x00000020
#define PRINTER_STATUS_PAPER_PROBLEM 0x00000040
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_IO_ACTIVE 0x00000100
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400
#define PRINTER_STATUS_OUTPUT_BIN_FULL 0x00000800
#define PRINTER_STATUS_NOT_AVAILABLE 0x00001000
#define PRINTER_STATUS_WAITING 0x00002000
#define PRINTER_STATUS_PROCESSING 0x00004000
#define PRINTER_STATUS_INITIALIZING 0x00008000
#define PRINTER_STATUS_WARMING_UP 0x00010000
#define PRINTER_STATUS_TONER_LOW 0x00020000
#define PRINTER_STATUS_NO_TONER 0x00040000
#define PRINTER_STATUS_PAGE_PUNT 0x00080000
#define PRINTER_STATUS_USER_INTERVENTION 0x00100000
#define PRINTER_STATUS_OUT_OF_MEMORY 0x00200000
#define PRINTER_STATUS_DOOR_OPEN 0x00400000
#define PRINTER_STATUS_SERVER_UNKNOWN 0x00800000
#define PRINTER_STATUS_POWER_SAVE 0x01000000

// Spooler results that the shared error list does not carry.
#ifndef ERROR_SPL_NO_STARTDOC
#define ERROR_PRINT_MONITOR_ALREADY_INSTALLED 3006L
#define ERROR_SPL_NO_STARTDOC 3004L
#define ERROR_SPL_NO_ADDJOB 3005L
#endif

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    DEVMODEW* pDevMode;
    DWORD DesiredAccess;
};
typedef PRINTER_DEFAULTSW* LPPRINTER_DEFAULTSW;

struct PRINTER_INFO_1W {
    DWORD Flags;
    LPWSTR pDescription;
    LPWSTR pName;
    LPWSTR pComment;
};

struct PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    DEVMODEW* pDevMode; // the printer's default record, dmSize + dmDriverExtra bytes
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    LPVOID pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};

struct PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
};

struct PRINTER_INFO_5W {
    LPWSTR pPrinterName;
    LPWSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
};

struct DRIVER_INFO_1W {
    LPWSTR pName;
};

struct DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath; // rendering library
    LPWSTR pDataFile;
    LPWSTR pConfigFile; // user-interface library
};

struct DRIVER_INFO_3W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath; // rendering library
    LPWSTR pDataFile;
    LPWSTR pConfigFile; // user-interface library
    LPWSTR pHelpFile;
    LPWSTR pDependentFiles; // names separated by zeros, ending with two zeros
    LPWSTR pMonitorName;    // the language monitor of the driver's printers
    LPWSTR pDefaultDataType;
};

// The environment of every driver of this machine and its driver version.
#define TRV_DRIVER_ENVIRONMENT u"Windows x64"
#define TRV_DRIVER_VERSION 3

// ---- monitors and ports ------------------------------------------------------------------------
struct MONITOR_INFO_1W {
    LPWSTR pName;
};

struct MONITOR_INFO_2W {
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDLLName; // the monitor's module, e.g. "TRVMON.dll"
};

struct PORT_INFO_1W {
    LPWSTR pName;
};

#define PORT_TYPE_WRITE 0x0001
#define PORT_TYPE_READ 0x0002
#define PORT_TYPE_REDIRECTED 0x0004
#define PORT_TYPE_NET_ATTACHED 0x0008

struct PORT_INFO_2W {
    LPWSTR pPortName;
    LPWSTR pMonitorName;
    LPWSTR pDescription;
    DWORD fPortType;
    DWORD Reserved;
};

#define PORT_STATUS_OFFLINE 1
#define PORT_STATUS_PAPER_JAM 2
#define PORT_STATUS_PAPER_OUT 3
#define PORT_STATUS_OUTPUT_BIN_FULL 4
#define PORT_STATUS_PAPER_PROBLEM 5
#define PORT_STATUS_NO_TONER 6
#define PORT_STATUS_DOOR_OPEN 7
#define PORT_STATUS_USER_INTERVENTION 8
#define PORT_STATUS_OUT_OF_MEMORY 9
#define PORT_STATUS_TONER_LOW 10
#define PORT_STATUS_WARMING_UP 11
#define PORT_STATUS_POWER_SAVE 12

#define PORT_STATUS_TYPE_ERROR 1
#define PORT_STATUS_TYPE_WARNING 2
#define PORT_STATUS_TYPE_INFO 3

// A port's status as a monitor reports it; the printers on the port show it in their Status.
struct PORT_INFO_3W {
    DWORD dwStatus;
    LPWSTR pszStatus;
    DWORD dwSeverity;
};

// How the layer reaches a port (the record kept beside each port name).
#define TRV_PORT_FILE 1     // "FILE:" (Address empty) or a file path (Address holds it)
#define TRV_PORT_USB 2      // "USB001"...: Number is the device number
#define TRV_PORT_PARALLEL 3 // "LPT1:"...: Number is the port number
#define TRV_PORT_TCP 4      // "IP_<address>" (raw port 9100) or "<host>:<port>"

struct TRV_PORT_INFO_W {
    LPWSTR pName;
    DWORD Kind;
    LPWSTR pAddress; // file path or host; empty otherwise
    DWORD Number;    // TCP port, USB device or parallel port number
};

#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

struct FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    SIZEL Size;          // thousandths of a millimetre
    RECTL ImageableArea; // thousandths of a millimetre
};

struct DOC_INFO_1W {
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
};

struct ADDJOB_INFO_1W {
    LPWSTR Path; // the job's spool file
    DWORD JobId;
};

#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

struct JOB_INFO_1W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pDatatype;
    LPWSTR pStatus;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD TotalPages;
    DWORD PagesPrinted;
    SYSTEMTIME Submitted;
};

struct JOB_INFO_2W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pNotifyName;
    LPWSTR pDatatype;
    LPWSTR pPrintProcessor;
    LPWSTR pParameters;
    LPWSTR pDriverName;
    DEVMODEW* pDevMode;
    LPWSTR pStatus;
    LPVOID pSecurityDescriptor;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD TotalPages;
    DWORD Size;
    SYSTEMTIME Submitted;
    DWORD Time;
    DWORD PagesPrinted;
};

// ---- printers ----------------------------------------------------------------------------------
// Access is decided by the caller's identity: administrators get the rights they ask for (use when
// they give no defaults), standard users only use and read (asking for administer, delete or
// PRINTER_ALL_ACCESS fails with ERROR_ACCESS_DENIED). A null name opens the local server; the name
// ",XcvPort <port>" opens a port for XcvDataW.
// GetPrinterW and EnumPrintersW take levels 1, 2, 4 and 5. SetPrinterW takes level 2 (record,
// port, driver, attributes and texts) and level 0 with a PRINTER_CONTROL_ command; a settings
// record is stored as dmSize + dmDriverExtra bytes, padded with zeros to a multiple of 8.
PLATAPI BOOL OpenPrinterW(LPWSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults);
PLATAPI BOOL OpenPrinterA(LPSTR printerName, LPHANDLE printer, LPVOID defaults);
PLATAPI BOOL ClosePrinter(HANDLE printer);
PLATAPI BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
PLATAPI BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
PLATAPI HANDLE AddPrinterW(LPWSTR server, DWORD level, LPBYTE info); // level 2
PLATAPI BOOL DeletePrinter(HANDLE printer);
PLATAPI BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                           LPDWORD needed, LPDWORD returned);

// ---- drivers -----------------------------------------------------------------------------------
// Levels 2 and 3; an existing driver of the same name is replaced. File names without a folder are
// taken to lie in the driver directory and stored with its platform path. Administrators only.
PLATAPI BOOL AddPrinterDriverW(LPWSTR server, DWORD level, LPBYTE info);
PLATAPI BOOL EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                                 DWORD size, LPDWORD needed, LPDWORD returned);
PLATAPI BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer,
                               DWORD size, LPDWORD needed);
PLATAPI BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level,
                                        LPBYTE buffer, DWORD size, LPDWORD needed);

// ---- monitors and ports ------------------------------------------------------------------------
// AddMonitorW takes level 2 (administrators only); a second add of a name fails with
// ERROR_PRINT_MONITOR_ALREADY_INSTALLED.
PLATAPI BOOL AddMonitorW(LPWSTR server, DWORD level, LPBYTE info);
PLATAPI BOOL EnumMonitorsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                           LPDWORD returned);
PLATAPI BOOL EnumPortsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                        LPDWORD returned);
// Level 3: the port's status, shown in the Status of every printer on the port (a status of 0
// clears it).
PLATAPI BOOL SetPortW(LPWSTR server, LPWSTR portName, DWORD level, LPBYTE info);
// A port's configuration through a handle opened as ",XcvPort <name>": "IPAddress" answers the
// TCP port's address as wide text. The result is *status; the function fails only for a bad handle.
PLATAPI BOOL XcvDataW(HANDLE xcv, LPCWSTR dataName, LPBYTE input, DWORD inputSize, LPBYTE output,
                      DWORD outputSize, LPDWORD outputNeeded, LPDWORD status);

// Layer administration (trvctl and tests): adds a port, its kind found from the name ("FILE:",
// a file path, "USB001", "LPT1:", "IP_<address>", "<host>:<port>"); an existing port is kept and
// succeeds. ERROR_UNKNOWN_PORT for a name of no known kind; administrators only.
PLATAPI BOOL TrvAddPortW(LPCWSTR portName);
// The port's record as TRV_PORT_INFO_W, with the two-call pattern; ERROR_UNKNOWN_PORT when missing.
PLATAPI BOOL TrvGetPortW(LPCWSTR portName, LPBYTE buffer, DWORD size, LPDWORD needed);

// ---- printer data ------------------------------------------------------------------------------
// Results are error values: ERROR_MORE_DATA with *needed when the buffer is short,
// ERROR_FILE_NOT_FOUND when the value is missing (a value that is not stored is first offered to
// the printer's language monitor by the spooler service). Reading needs use access, writing and
// deleting administer access. Values that carry secrets (a printer command with a password) are
// read only through a handle with administer access: their names are listed in the machine's
// REG_MULTI_SZ "AdministratorPrinterData" under TRV_PRINT_CONTROL_KEY; any other handle gets
// ERROR_ACCESS_DENIED, and EnumPrinterDataW gives it their names without their data.
#define TRV_PRINT_CONTROL_KEY u"SYSTEM\\CurrentControlSet\\Control\\Print"
PLATAPI DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data,
                              DWORD size, LPDWORD needed);
PLATAPI DWORD GetPrinterDataA(HANDLE printer, LPSTR valueName, LPDWORD type, LPBYTE data,
                              DWORD size, LPDWORD needed);
PLATAPI DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data,
                              DWORD size);
PLATAPI DWORD SetPrinterDataA(HANDLE printer, LPSTR valueName, DWORD type, LPBYTE data,
                              DWORD size);
PLATAPI DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName);
PLATAPI DWORD EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD valueNameSize,
                               LPDWORD valueNameNeeded, LPDWORD type, LPBYTE data, DWORD dataSize,
                               LPDWORD dataNeeded);

// ---- forms -------------------------------------------------------------------------------------
// The standard list (letter, A4 and the rest) plus the forms added by AddFormW.
PLATAPI BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                        LPDWORD returned);
PLATAPI BOOL AddFormW(HANDLE printer, DWORD level, LPBYTE form);
PLATAPI BOOL DeleteFormW(HANDLE printer, LPWSTR formName);
PLATAPI BOOL GetFormW(HANDLE printer, LPWSTR formName, DWORD level, LPBYTE buffer, DWORD size,
                      LPDWORD needed);

// ---- jobs --------------------------------------------------------------------------------------
// AddJobW level 1 makes a job and its empty spool file (a host path under the root's spool folder,
// which the layer's file functions take as it is); the caller writes the file and calls
// ScheduleJob, which hands the job to the spooler service. GetJobW and EnumJobsW take levels 1 and
// 2; SetJobW takes level 0 with a command, or level 1 or 2 (document, user, data type, status,
// status text, priority, page counts) and an optional command. JOB_CONTROL_SENT_TO_PRINTER marks
// the job JOB_STATUS_COMPLETE and JOB_CONTROL_LAST_PAGE_EJECTED marks it JOB_STATUS_PRINTED; the
// spooler service removes printed jobs. Standard users control only their own jobs.
PLATAPI BOOL AddJobW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
PLATAPI BOOL ScheduleJob(HANDLE printer, DWORD jobId);
PLATAPI BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size,
                     LPDWORD needed);
PLATAPI BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD command);
PLATAPI BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD count, DWORD level, LPBYTE buffer,
                       DWORD size, LPDWORD needed, LPDWORD returned);
// A document written straight to the printer's queue (raw data): StartDocPrinterW makes the job,
// WritePrinter appends to its spool file, EndDocPrinter schedules it and AbortPrinter deletes it.
PLATAPI DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo); // job id or 0
PLATAPI BOOL StartPagePrinter(HANDLE printer);
PLATAPI BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written);
PLATAPI BOOL EndPagePrinter(HANDLE printer);
PLATAPI BOOL EndDocPrinter(HANDLE printer);
PLATAPI BOOL AbortPrinter(HANDLE printer);

// ---- the driver's user-interface library --------------------------------------------------------
// Calls that hand over to the entry point of the same purpose in the printer driver's
// user-interface library (the driver record's configuration file), loaded for the call:
// DrvDocumentProperties (a printer given by name alone is opened for the call; -1 when the
// library or the entry point is missing), DrvAdvancedDocumentProperties (0 then) and
// PrinterProperties (FALSE then).
PLATAPI LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                 DEVMODEW* input, DWORD mode);
PLATAPI LONG AdvancedDocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName,
                                         DEVMODEW* output, DEVMODEW* input);
PLATAPI BOOL PrinterPropertiesW(HWND window, HANDLE printer);
