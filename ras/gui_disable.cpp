/*
 * Reads and writes the GUIDISABLE lock in two places: a DWORD under the current user's registry
 * key and a value in the printer's printer data. Both reads answer only 0 or 1 and treat a missing
 * or malformed value as 0. The user-side read also stores such a value back as 0, so it needs
 * write access to the key. The printer write opens the named printer on its own, with
 * administration rights.
 */
#include "ras/gui_disable.h"

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {
const WCHAR kUserKey[] = u"SOFTWARE\\Velmor";
WCHAR kValueName[] = u"GUIDISABLE";
} // namespace

LONG ReadGuiDisable(void) {
    HKEY key = nullptr;
    // Opened with full access because a bad value is rewritten below; a missing key gives 0 and is
    // not created here.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, value = 0, size = sizeof(value);
    // A value of another type or size (say a 2-byte binary) reads as 0 and is overwritten with a
    // 4-byte 0; the result of that write is not checked.
    if (RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value)) {
        value = 0;
        RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
    }
    RegCloseKey(key);
    return value != 0 ? 1 : 0;
}

void WriteGuiDisable(BOOL disable) {
    HKEY key = nullptr;
    // Created rather than opened, so the first write works even where the key does not exist yet;
    // a failure is silent.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = disable ? 1 : 0;
    RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
    RegCloseKey(key);
}

LONG ReadPrinterGuiDisable(HANDLE printer) {
    DWORD type = 0, value = 0, needed = 0;
    // needed must be exactly 4: a value of any other length counts as 0, even if its first bytes
    // are non-zero.
    if (GetPrinterDataW(printer, kValueName, &type, reinterpret_cast<LPBYTE>(&value), sizeof(value),
                        &needed) != ERROR_SUCCESS ||
        needed != sizeof(value))
        return 0;
    return value != 0 ? 1 : 0;
}

BOOL WritePrinterGuiDisable(LPCWSTR printerName, BOOL disable) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = nullptr;
    // On failure the last error is the one OpenPrinterW left, which the caller reports.
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &defaults)) return FALSE;
    DWORD value = disable ? 1 : 0;
    const DWORD status = SetPrinterDataW(printer, kValueName, REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                                         sizeof(value));
    ClosePrinter(printer);
    if (status == ERROR_SUCCESS) return TRUE;
    // SetPrinterDataW returns its status instead of setting the last error, so it is set here for
    // the escape that reports it.
    SetLastError(status);
    return FALSE;
}
