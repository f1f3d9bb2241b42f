// The session of an application with its printer, and what the exports share: the process-wide
// session, the session checks of both families, the printer-data reads through the language
// monitor's client protocol, the command transport and the status waits.
#pragma once

#include "TrvApi.h"
#include "common/status_key_names.h"
#include "plat/platform.h"

struct CApiSession {
    HDC PrinterDc;        // the application's, not owned; every escape and canvas uses it
    HANDLE Printer;       // opened with PRINTER_ALL_ACCESS, closed with the session
    LPWSTR PrinterName;   // the full name the rendering library reported, owned
    DWORD Capabilities;   // RastelStatus.Model of the main range's printer, read at open; else 0
    DWORD OemId;          // OEM_RASTEL, OEM_SARNET or OEM_UNKNOWN
    WORD* Papers;         // DC_PAPERS of the printer's driver, owned
    LONG PaperCount;

    HDC GetPrinterDC() const { return PrinterDc; }
    DWORD GetCapabilities() const { return Capabilities; }
    DWORD GetOemId() const { return OemId; }
    bool IsPaperSupported(LONG paper) const;

    // Printer-data reads of a value name that the monitor answers. Read with no buffer: the
    // request is what counts.
    DWORD ReadValue(LPCWSTR name, void* data, DWORD size, DWORD* answered = nullptr) const;
    void Request(LPCWSTR name) const { ReadValue(name, nullptr, 0); }

    // Commands: a frame stored as "GeneralCommand", then the monitor is asked to send it. A
    // command is done once the monitor has sent it to the printer: SDK_OK; SDK_NO_PRINTER for a
    // printer that is gone (deleted, or its monitor finds nothing on the port), SDK_FAILED when no
    // monitor takes commands (no spooler service, or a monitor without a command transport),
    // SDK_TIMEOUT when the monitor still holds a command after the command wait time (30 s unless
    // the setting "CommandWaitTime" says otherwise; the command then stays with the monitor).
    LONG SendRawCommand(const BYTE* bytes, DWORD count) const;
    LONG SendCommand(LPCSTR text) const;
    LONG SendMagCommand(DWORD count, const BYTE* bytes) const;
    LONG FeedCard(DWORD mode, DWORD position) const;
    // SDK_NO_PRINTER when the monitor answers that the printer is off line (nothing answers on
    // its port), else SDK_OK: a monitor that does not answer the state decides nothing here.
    LONG CheckPrinterPresent() const;
    // Waits for the command before to go out, asks the monitor with the request name to take the
    // next one into its buffer, and waits for that one to go out too.
    LONG Deliver(LPCWSTR request) const;
    LONG EjectCard() const;

    LONG ReadPrinterMessage(LPSTR buffer, LPDWORD bytes) const;
    LONG ReadRastelMessage(LPWSTR buffer, LPDWORD bytes) const;
    LONG QueryRastelMessage(LPWSTR buffer, LPDWORD bytes) const;
    LONG GetConnectionType() const;
    LONG RequestMagData(LONG kind) const;
    LONG ReadMagData(MagStripeData* data) const;
    LONG PollRastelStatus() const;
    LONG ReadRastelStatus(RastelStatus* status) const;
    LONG GetStatus() const;
    LONG ReadIPSettings(char* buffer, DWORD size) const;
};

// The open session (null when none).
extern CApiSession* OpenSession;

// Session checks: true when the handle is the open session.
inline bool IsOpenSession(const CApiSession* session) {
    return session && session == OpenSession;
}

// The low byte of an older result, as the ID_ family passes it through.
inline signed char IdResult(LONG result) {
    return static_cast<signed char>(result);
}

// The result for a printer-data call that failed with error: SDK_NO_PRINTER when the printer is
// gone, else SDK_FAILED.
LONG TransportFailure(DWORD error);

// Whether a command text can travel in a command frame: no frame control bytes, and a frame of at
// most COMMAND_FRAME_MAX_BYTES.
bool IsSendableCommand(LPCSTR text);

// Wide text (up to its terminating zero, and at most maxChars characters when that is not
// negative) into the system's ANSI code page, zero-terminated in a LocalAlloc buffer the caller
// frees; null when a character has no ANSI form (a substitute would send something other than
// the caller's text) or memory runs out.
LPSTR WideToAnsi(LPCWSTR text, LONG maxChars = -1);

// Status waits (on the open session).
LONG WaitForPrinterState(const CApiSession* session);
LONG WaitAfterErrorResponse(const CApiSession* session);
LONG WaitForReadyOrError(const CApiSession* session);
