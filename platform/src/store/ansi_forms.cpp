// The "A" forms of the registry and printer-data functions: names and string data pass through
// the process's ANSI code page; the values themselves are stored as wide text like every other.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/codepages.hpp"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "store/printer_data_fallback.hpp"

using namespace plat;

namespace {

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::u16string WideName(LPCSTR name) { return name ? AnsiToWide(name) : std::u16string(); }

// Stored wide string bytes as ANSI bytes (terminators included as stored).
std::vector<BYTE> ToAnsiBytes(const std::vector<BYTE>& wide) {
    std::u16string text(wide.size() / sizeof(WCHAR), u'\0');
    if (!text.empty()) std::memcpy(text.data(), wide.data(), text.size() * sizeof(WCHAR));
    std::string ansi = WideToAnsi(text);
    return std::vector<BYTE>(ansi.begin(), ansi.end());
}

std::vector<BYTE> ToWideBytes(const BYTE* data, DWORD size) {
    std::u16string wide = AnsiToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<BYTE> bytes(wide.size() * sizeof(WCHAR));
    if (!bytes.empty()) std::memcpy(bytes.data(), wide.data(), bytes.size());
    return bytes;
}

// Hands bytes out with the two-call pattern of `moreData` (ERROR_MORE_DATA with the size).
LONG CopyOut(const std::vector<BYTE>& bytes, LPBYTE data, DWORD capacity, LPDWORD size) {
    *size = static_cast<DWORD>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (capacity < bytes.size()) return ERROR_MORE_DATA;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

} // namespace

PLATAPI LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, PHKEY result) {
    std::u16string wide = WideName(subKey);
    return RegOpenKeyExW(key, subKey ? wide.c_str() : nullptr, options, access, result);
}

PLATAPI LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    std::u16string wide = WideName(subKey);
    return RegDeleteKeyW(key, subKey ? wide.c_str() : nullptr);
}

PLATAPI LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                              LPDWORD size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::u16string wide = WideName(name);
    DWORD storedType = 0, storedSize = 0;
    LONG rc = RegQueryValueExW(key, wide.c_str(), nullptr, &storedType, nullptr, &storedSize);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<BYTE> stored(storedSize);
    rc = RegQueryValueExW(key, wide.c_str(), nullptr, &storedType, stored.data(), &storedSize);
    if (rc != ERROR_SUCCESS) return rc;
    stored.resize(storedSize);
    if (type) *type = storedType;
    if (!size) return ERROR_SUCCESS;
    return CopyOut(IsStringType(storedType) ? ToAnsiBytes(stored) : stored, data, *size, size);
}

PLATAPI LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size) {
    if (!data && size) return ERROR_NOACCESS;
    std::u16string wide = WideName(name);
    if (!IsStringType(type)) return RegSetValueExW(key, wide.c_str(), reserved, type, data, size);
    std::vector<BYTE> bytes = ToWideBytes(data, size);
    return RegSetValueExW(key, wide.c_str(), reserved, type, bytes.data(),
                          static_cast<DWORD>(bytes.size()));
}

PLATAPI LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                           LPSTR cls, LPDWORD clsSize, FILETIME* lastWrite) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    WCHAR wide[256];
    DWORD wideSize = 256;
    LONG rc = RegEnumKeyExW(key, index, wide, &wideSize, nullptr, nullptr, nullptr, lastWrite);
    if (rc != ERROR_SUCCESS) return rc;
    std::string ansi = WideToAnsi(std::u16string_view(wide, wideSize));
    if (*nameSize <= ansi.size()) return ERROR_MORE_DATA;
    std::memcpy(name, ansi.c_str(), ansi.size() + 1);
    *nameSize = static_cast<DWORD>(ansi.size());
    if (cls && clsSize && *clsSize > 0) cls[0] = 0;
    if (clsSize) *clsSize = 0;
    return ERROR_SUCCESS;
}

// The settings record of the defaults is not taken over from the ANSI form; the access and the
// data type are.
PLATAPI BOOL OpenPrinterA(LPSTR printerName, LPHANDLE printer, LPVOID defaults) {
    struct PrinterDefaultsA {
        LPSTR pDatatype;
        void* pDevMode;
        DWORD DesiredAccess;
    };
    std::u16string name = WideName(printerName);
    PRINTER_DEFAULTSW wide{};
    std::u16string datatype;
    if (defaults) {
        auto* a = static_cast<PrinterDefaultsA*>(defaults);
        wide.DesiredAccess = a->DesiredAccess;
        if (a->pDatatype) {
            datatype = AnsiToWide(a->pDatatype);
            wide.pDatatype = datatype.data();
        }
    }
    return OpenPrinterW(printerName ? name.data() : nullptr, printer, defaults ? &wide : nullptr);
}

PLATAPI DWORD GetPrinterDataA(HANDLE printer, LPSTR valueName, LPDWORD type, LPBYTE data,
                              DWORD size, LPDWORD needed) {
    if (!needed) return ERROR_INVALID_PARAMETER;
    std::u16string wide = WideName(valueName), printerName;
    // A stored value is read whole and converted. A value that is not stored goes to the
    // printer's monitor once, with the caller's own buffer and size: a second ask would repeat a
    // query or a packet, and a monitor may answer into the buffer without reporting a length.
    DWORD storedType = 0, storedSize = 0;
    bool notStored = false;
    std::vector<BYTE> stored;
    DWORD rc = ReadStoredPrinterData(printer, wide, &storedType, nullptr, 0, &storedSize,
                                     &notStored, &printerName);
    if (notStored) return AskPrinterDataFallback(printer, printerName, wide, type, data, size, needed);
    if (rc == ERROR_MORE_DATA) {
        stored.resize(storedSize);
        rc = ReadStoredPrinterData(printer, wide, &storedType, stored.data(), storedSize,
                                   &storedSize, &notStored, &printerName);
    }
    if (rc != ERROR_SUCCESS) return rc;
    stored.resize(std::min<size_t>(storedSize, stored.size()));
    if (type) *type = storedType;
    std::vector<BYTE> out = IsStringType(storedType) ? ToAnsiBytes(stored) : stored;
    *needed = static_cast<DWORD>(out.size());
    if (size < out.size() || (!data && !out.empty())) return ERROR_MORE_DATA;
    if (!out.empty()) std::memcpy(data, out.data(), out.size());
    return ERROR_SUCCESS;
}

PLATAPI DWORD SetPrinterDataA(HANDLE printer, LPSTR valueName, DWORD type, LPBYTE data,
                              DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    std::u16string wide = WideName(valueName);
    if (!IsStringType(type)) return SetPrinterDataW(printer, wide.data(), type, data, size);
    std::vector<BYTE> bytes = ToWideBytes(data, size);
    return SetPrinterDataW(printer, wide.data(), type, bytes.data(),
                           static_cast<DWORD>(bytes.size()));
}
