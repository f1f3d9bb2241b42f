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

#define PRINTER_ENUM_LOCAL 0x00000002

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
// Access is decided by the caller's identity: administrators may administer, standard users may use.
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
PLATAPI BOOL AddPrinterDriverW(LPWSTR server, DWORD level, LPBYTE info); // level 2
PLATAPI BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer,
                               DWORD size, LPDWORD needed);
PLATAPI BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level,
                                        LPBYTE buffer, DWORD size, LPDWORD needed);

// ---- printer data ------------------------------------------------------------------------------
// Results are error values: ERROR_MORE_DATA with *needed when the buffer is short,
// ERROR_FILE_NOT_FOUND when the value is missing.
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
PLATAPI BOOL AddJobW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
PLATAPI BOOL ScheduleJob(HANDLE printer, DWORD jobId);
PLATAPI BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size,
                     LPDWORD needed);
PLATAPI BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD command);
PLATAPI BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD count, DWORD level, LPBYTE buffer,
                       DWORD size, LPDWORD needed, LPDWORD returned);
// A document written straight to the printer's queue (raw data).
PLATAPI DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo); // job id or 0
PLATAPI BOOL StartPagePrinter(HANDLE printer);
PLATAPI BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written);
PLATAPI BOOL EndPagePrinter(HANDLE printer);
PLATAPI BOOL EndDocPrinter(HANDLE printer);
PLATAPI BOOL AbortPrinter(HANDLE printer);
