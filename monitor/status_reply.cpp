// The printer's status reply: SOH, "STA$$", then fields each ended by ETX, "," or ":". The fields
// fill the port's RastelStatus (which clients receive raw) and then, field by field, the printer
// data that the other parts of the driver read, the printer message and the firmware check.
#include <cstring>

#include "common/printer_data_codes.h"
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/trvmon.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

#define STATUS_TAG "STA$$"
#define STATUS_FIELDS_AT 6      // SOH and the tag
#define LAST_STATUS_FIELD 39    // later fields are not read
#define IGNORED_FIELD 35
#define DEFAULT_DENSITY 3829
#define FIRMWARE_STORED_BYTES 100

BOOL IsSeparator(char c) { return c == FRAME_ETX || c == ',' || c == ':'; }

// A text field, cut to its width (one byte left for the NUL).
void CopyText(char* field, size_t width, const char* text) {
    size_t n = std::strlen(text);
    if (n > width - 1) n = width - 1;
    std::memcpy(field, text, n);
    field[n] = 0;
}

// The number fields of the record by field number; NULL for a field of another kind.
DWORD* NumberField(RastelStatus& s, int field) {
    switch (field) {
    case 0: return &s.Model;
    case 2: return &s.StaField2;
    case 8: return &s.HandFeed;
    case 9: return &s.TotalCardsPrinted;
    case 10: return &s.CardsOnPrinthead;
    case 11: return &s.StaField11;
    case 12: return &s.CleansSinceShipped;
    case 13: return &s.PanelsSinceClean;
    case 14: return &s.CardsSinceClean;
    case 15: return &s.CardsBetweenCleans;
    case 16: return &s.PrintheadPosition;
    case 17: return &s.StaField17;
    case 18: return &s.StaField18;
    case 19: return &s.ErrorCode;
    case 20: return &s.ErrorSubCode;
    case 22: return &s.FilmCapacity;
    case 23: return &s.FilmShotsUsed;
    case 25: return &s.ColourLength;
    case 26: return &s.ResinLength;
    case 27: return &s.OverlayLength;
    case 28: return &s.StaField28;
    case 29: return &s.StaField29;
    case 30: return &s.StaField30;
    case 31: return &s.FilmManufacturer;
    case 32: return &s.StaField32;
    case 34: return &s.StaField34;
    case 36: return &s.SmartOffset;
    default: return nullptr;
    }
}

// The text fields of the record by field number, with their width; NULL for another kind.
char* TextField(RastelStatus& s, int field, size_t* width) {
    switch (field) {
    case 1: *width = sizeof s.ModelName; return s.ModelName;
    case 3: *width = sizeof s.PrinterSerial; return s.PrinterSerial;
    case 4: *width = sizeof s.PrintheadSerial; return s.PrintheadSerial;
    case 5: *width = sizeof s.StaField5; return s.StaField5;
    case 21: *width = sizeof s.StaField21; return s.StaField21;
    case 24: *width = sizeof s.FilmType; return s.FilmType;
    default: return nullptr;
    }
}

// "RS_FWVersion" is rewritten only when the stored text is missing, of another type or differs.
void WriteFirmwareVersion(PortRecord* port, LPCWSTR version) {
    HANDLE printer = OpenPortPrinter(port, PRINTER_ALL_ACCESS);
    if (!printer) return;
    LPWSTR name = const_cast<LPWSTR>(PrinterDataValueName(PDC_FW_VERSION));
    WCHAR stored[FIRMWARE_STORED_BYTES / sizeof(WCHAR) + 1] = {};
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(stored),
                                   FIRMWARE_STORED_BYTES, &needed);
    if (status != ERROR_SUCCESS || type != REG_SZ || lstrcmpW(stored, version) != 0) {
        DWORD bytes = static_cast<DWORD>(lstrlenW(version) + 1) * sizeof(WCHAR);
        SetPrinterDataW(printer, name, REG_SZ, reinterpret_cast<LPBYTE>(const_cast<LPWSTR>(version)),
                        bytes);
    }
    ClosePrinter(printer);
}

// One field's value into the record.
void StoreField(RastelStatus& s, int field, const char* text) {
    size_t width = 0;
    if (DWORD* number = NumberField(s, field)) {
        ParseDecimal(text, number);
    } else if (char* textField = TextField(s, field, &width)) {
        CopyText(textField, width, text);
    } else if (field == 6) {
        int n = MultiByteToWideChar(CP_ACP, 0, text, -1, s.FirmwareVersion, RASTEL_FIRMWARE_CHARS);
        if (n <= 0) {
            // Longer than the field: what fits of it.
            n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(std::strlen(text)),
                                    s.FirmwareVersion, RASTEL_FIRMWARE_CHARS - 1);
            s.FirmwareVersion[n > 0 ? n : 0] = 0;
        }
    } else if (field == 7) {
        // "3D" and the density; any other first character means the default film.
        if (text[0] == '3') {
            if (text[1] && text[2]) ParseDecimal(text + 2, &s.Density);
        } else {
            s.Density = DEFAULT_DENSITY;
        }
    } else if (field == 33) {
        s.OptionFlags = text[0] == '0' ? 1 : text[0] == '1' ? 2 : 0;
    } else if (field >= 37 && field <= 39 && text[0] == '1') {
        static const DWORD bits[] = {RASTEL_OPTION_EJECT_MODE, RASTEL_OPTION_ERASE_SPEED,
                                     RASTEL_OPTION_HORIZONTAL_EJECT};
        s.OptionFlags |= bits[field - 37];
    }
}

// What follows a field once the reply is in the record.
void ActOnField(PortRecord* port, int field) {
    const RastelStatus& s = port->Instance->Status;
    switch (field) {
    case 0: WritePrinterDataValue(port, PDC_MODEL, s.Model); break;
    case 6:
        WriteFirmwareVersion(port, s.FirmwareVersion);
        RunFirmwareCheck(port);
        break;
    case 7: WritePrinterDataValue(port, PDC_DENSITY, s.Density); break;
    case 15:
        WritePrinterDataValue(port, PDC_CLEAN_REQUIRED, s.CardsSinceClean >= s.CardsBetweenCleans ? 1 : 0);
        break;
    case 16: WritePrinterDataValue(port, PDC_PRINTHEAD_POSITION, s.PrintheadPosition); break;
    case 20: ShowPrinterMessage(port); break;
    case 25: WritePrinterDataValue(port, PDC_COLOUR_LENGTH, s.ColourLength); break;
    case 26: WritePrinterDataValue(port, PDC_RESIN_LENGTH, s.ResinLength); break;
    case 27: WritePrinterDataValue(port, PDC_OVERLAY_LENGTH, s.OverlayLength); break;
    case 31: WritePrinterDataValue(port, PDC_FILM_MANUFACTURER, s.FilmManufacturer); break;
    default: break;
    }
}

} // namespace

BOOL ParseDecimal(const char* text, DWORD* number) {
    if (!text || !*text) return FALSE;
    DWORD value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return FALSE;
        value = value * 10 + static_cast<DWORD>(*c - '0');
    }
    *number = value;
    return TRUE;
}

BOOL ProcessStatusReply(PortRecord* port, DWORD count, const char* reply) {
    LmDebugP("%S: %d, %s", NameOf(port).Text, count, reply);
    if (count > STATUS_FIELDS_AT - 1 && std::memcmp(reply + 1, STATUS_TAG, STATUS_FIELDS_AT - 1) == 0) {
        ParseStatusReply(port, reply + STATUS_FIELDS_AT);
        return TRUE;
    }
    EnterCriticalSection(&port->SessionLock);
    port->Instance->ReplyLength = 0;
    port->Instance->Status.Valid = 0;
    LeaveCriticalSection(&port->SessionLock);
    return FALSE;
}

BOOL StatusRecordHoldsNoError(PortRecord* port) {
    EnterCriticalSection(&port->SessionLock);
    const RastelStatus& status = port->Instance->Status;
    BOOL none = status.ErrorCode == 0 && status.ErrorSubCode == 0;
    LeaveCriticalSection(&port->SessionLock);
    return none;
}

void ParseStatusReply(PortRecord* port, const char* text) {
    // The whole reply goes into the record under the session lock, so that a client copying the
    // record never sees half of one reply and half of the last; what the fields set off (printer
    // data, the message, the firmware check) runs afterwards, outside the lock.
    int fields = 0;
    EnterCriticalSection(&port->SessionLock);
    RastelStatus& s = port->Instance->Status;
    s.Valid = 1;
    char field[STATUS_REPLY_BUFFER];
    size_t length = 0;
    for (const char* c = text; *c && fields <= LAST_STATUS_FIELD; ++c) {
        if (!IsSeparator(*c)) {
            if (length < sizeof field - 1) field[length++] = *c;
            continue;
        }
        field[length] = 0;
        if (fields != IGNORED_FIELD) StoreField(s, fields, field);
        ++fields;
        length = 0;
    }
    LeaveCriticalSection(&port->SessionLock);
    for (int number = 0; number < fields; ++number)
        if (number != IGNORED_FIELD) ActOnField(port, number);
}
