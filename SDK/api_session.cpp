// The session's printer-data reads: each is a GetPrinterDataW of a value name that no printer
// stores, which the spooler hands to the printer's language monitor.
#include "SDK/api_session.h"

// The process's one session, null when none is open; IsOpenSession compares every export's handle
// with it.
CApiSession* OpenSession = nullptr;

// A linear search of the driver's DC_PAPERS list; with a PaperCount of 0 every paper is refused.
bool CApiSession::IsPaperSupported(LONG paper) const {
    for (LONG i = 0; i < PaperCount; ++i)
        if (Papers[i] == paper) return true;
    return false;
}

// Returns GetPrinterDataW's error code and drops the value type; answered receives the byte count
// the monitor reported, which after ERROR_MORE_DATA is the size the value needs.
DWORD CApiSession::ReadValue(LPCWSTR name, void* data, DWORD size, DWORD* answered) const {
    DWORD type = 0, needed = 0;
    const DWORD result = GetPrinterDataW(Printer, const_cast<LPWSTR>(name), &type,
                                         static_cast<LPBYTE>(data), size, &needed);
    if (answered) *answered = needed;
    return result;
}

LONG CApiSession::EjectCard() const {
    // The monitor queues the eject as a command of its own.
    if (const LONG present = CheckPrinterPresent(); present != SDK_OK) return present;
    return Deliver(u"EjectCard");
}

LONG CApiSession::ReadPrinterMessage(LPSTR buffer, LPDWORD bytes) const {
    DWORD needed = 0;
    // A null buffer is asked for with size 0, so only the needed size can come back; bytes itself
    // is written on failure and must not be null.
    const DWORD result = ReadValue(u"PrinterMessage", buffer, buffer ? *bytes : 0, &needed);
    if (result == ERROR_SUCCESS) return SDK_OK;
    *bytes = result == ERROR_MORE_DATA ? needed : 0;
    return SDK_FAILED;
}

LONG CApiSession::ReadRastelMessage(LPWSTR buffer, LPDWORD bytes) const {
    DWORD needed = 0;
    const DWORD result = ReadValue(u"RastelMessage", buffer, buffer ? *bytes : 0, &needed);
    if (result == ERROR_SUCCESS) return SDK_OK;
    // The older export reports twice the bytes needed; callers size their buffers by it.
    *bytes = result == ERROR_MORE_DATA ? needed * 2 : 0;
    return SDK_FAILED;
}

LONG CApiSession::QueryRastelMessage(LPWSTR buffer, LPDWORD bytes) const {
    DWORD needed = 0;
    const DWORD result = ReadValue(u"RastelMessage", buffer, buffer ? *bytes : 0, &needed);
    if (result == ERROR_SUCCESS) return SDK_OK;
    // Unlike ReadRastelMessage, the ID_ family gets the exact byte count: a needed 40 stays 40,
    // with SDK_BUFFER_TOO_SMALL.
    if (result == ERROR_MORE_DATA) {
        *bytes = needed;
        return SDK_BUFFER_TOO_SMALL;
    }
    *bytes = 0;
    return SDK_FAILED;
}

LONG CApiSession::GetConnectionType() const {
    DWORD type = 0;
    // A failed read gives SDK_FAILED (-2), which cannot be mistaken for the CONNECTION_ values 1
    // to 4.
    if (ReadValue(u"ConnectionType", &type, sizeof(type)) != ERROR_SUCCESS) return SDK_FAILED;
    return static_cast<LONG>(type);
}

LONG CApiSession::RequestMagData(LONG kind) const {
    // Kind 0 requests ISO data and kind 1 JIS II data; any other kind fails before anything is
    // asked.
    LPCWSTR name = kind == 0 ? u"Request_ISO_Data" : kind == 1 ? u"Request_JIS2_Data" : nullptr;
    if (!name || ReadValue(name, nullptr, 0) != ERROR_SUCCESS) return SDK_FAILED;
    return SDK_OK;
}

LONG CApiSession::ReadMagData(MagStripeData* data) const {
    // The record comes back raw; DecodeMagData turns it into text.
    return ReadValue(u"ReadMagData", data, sizeof(*data)) == ERROR_SUCCESS ? SDK_OK : SDK_FAILED;
}

// Asks for a fresh status; ReadRastelStatus then fetches the record.
LONG CApiSession::PollRastelStatus() const {
    return ReadValue(u"PollRastelStatus", nullptr, 0) == ERROR_SUCCESS ? SDK_OK : SDK_FAILED;
}

LONG CApiSession::ReadRastelStatus(RastelStatus* status) const {
    return ReadValue(u"ReadRastelStatus", status, sizeof(*status)) == ERROR_SUCCESS ? SDK_OK
                                                                                     : SDK_FAILED;
}

LONG CApiSession::GetStatus() const {
    DWORD state = 0;
    // Expected to be one of the PRINTER_ states.
    if (ReadValue(u"PrinterStatus", &state, sizeof(state)) != ERROR_SUCCESS) return SDK_FAILED;
    return static_cast<LONG>(state);
}

LONG CApiSession::ReadIPSettings(char* buffer, DWORD size) const {
    return ReadValue(u"ReadIPSettings", buffer, size) == ERROR_SUCCESS ? SDK_OK : SDK_FAILED;
}
