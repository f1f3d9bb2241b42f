// Printer data: typed values kept per printer, read with the two-call pattern of the spooler.
#include "plat/registry.h"
#include "store/printer_data_fallback.hpp"
#include "store/registry_keys.hpp"
#include "store/spooler_common.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// The printer behind a handle with the rights needed, or an error value.
DWORD Printer(HANDLE h, DWORD needed, Session& s, std::shared_ptr<PrinterObject>* out) {
    auto object = PrinterFromHandle(h);
    if (!object) return ERROR_INVALID_HANDLE;
    // CheckPrinter leaves its refusal as the last error, and that error becomes this helper's
    // result.
    if (!CheckPrinter(s, *object, needed)) return GetLastError();
    *out = std::move(object);
    return ERROR_SUCCESS;
}

// Whether the value is listed for administrators only (see GetPrinterDataW): ERROR_SUCCESS with
// *listed, or the error of a list that could not be read (the value is then not given either).
DWORD ForAdministratorsOnly(const std::u16string& name, bool* listed) {
    *listed = false;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, KEY_READ, &key);
    // A missing control key means there is no list, so nothing is restricted. Any other failure to
    // open it is returned, and the caller then withholds the value.
    if (rc != ERROR_SUCCESS) return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : static_cast<DWORD>(rc);
    DWORD type = 0, size = 0;
    std::u16string list;
    // The first query asks only for the type and the size. The list is read only when it is a
    // REG_MULTI_SZ of at least one character; otherwise it stays empty.
    rc = RegQueryValueExW(key, u"AdministratorPrinterData", nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type == REG_MULTI_SZ && size >= sizeof(WCHAR)) {
        // size is in bytes. For example, 28 bytes become 14 UTF-16 units, which hold the names and
        // their terminators.
        list.resize(size / sizeof(WCHAR));
        rc = RegQueryValueExW(key, u"AdministratorPrinterData", nullptr, &type,
                              reinterpret_cast<LPBYTE>(list.data()), &size);
    }
    RegCloseKey(key);
    // A missing value counts as an empty list. Other failures of either query are returned.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return static_cast<DWORD>(rc);
    if (rc != ERROR_SUCCESS) list.clear();
    // Walks the list one NUL-terminated name at a time and skips empty entries such as the final
    // terminator. For example, "Foo\0Bar\0\0" checks Foo at 0..3 and Bar at 4..7, then skips the
    // empty entry at 8. Names are compared without regard to case.
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(u'\0', at);
        if (end == std::u16string::npos) end = list.size();
        if (end > at && EqualsNoCase(list.substr(at, end - at), name)) *listed = true;
        at = end + 1;
    }
    return ERROR_SUCCESS;
}

} // namespace

DWORD plat::ReadStoredPrinterData(HANDLE printer, const std::u16string& name, LPDWORD type,
                                  LPBYTE data, DWORD size, LPDWORD needed, bool* notStored,
                                  std::u16string* printerName) {
    *notStored = false;
    Session s;
    std::shared_ptr<PrinterObject> object;
    // Reading a value needs only PRINTER_ACCESS_USE. Writing and deleting need administer rights.
    if (DWORD rc = Printer(printer, PRINTER_ACCESS_USE, s, &object); rc != ERROR_SUCCESS) return rc;
    Stmt q(s.Db(), "SELECT type, data FROM printer_data WHERE printer_id = ?1 AND folded = ?2");
    // Lookups use the printer id and the folded name, so a value is found whatever case the caller
    // uses.
    if (q.Bind(1, object->printerId).Bind(2, FoldedUtf8(name)).Step()) {
        // A handle without administer rights is refused for any name on the administrator list. It
        // is also refused when that list cannot be read.
        if (!HasAdminister(object->access)) {
            bool listed = false;
            if (DWORD rc = ForAdministratorsOnly(name, &listed); rc != ERROR_SUCCESS) return rc;
            if (listed) return ERROR_ACCESS_DENIED;
        }
        std::vector<BYTE> bytes = q.Blob(1);
        // The type is optional. It is written before the size check, so a size query also reports
        // it.
        if (type) *type = static_cast<DWORD>(q.Int(0));
        *needed = static_cast<DWORD>(bytes.size());
        // *needed is set before this check so that a first call can learn the length. For example,
        // a 12-byte value with size 8 sets needed to 12 and answers ERROR_MORE_DATA. An empty
        // value succeeds even with null data.
        if (size < bytes.size() || (!data && !bytes.empty())) return ERROR_MORE_DATA;
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        return ERROR_SUCCESS;
    }
    // A false Step means either no row or a failed query. Only the first case counts as not
    // stored.
    if (q.Failed()) return s.Error(ERROR_CANTREAD);
    *notStored = true;
    *printerName = object->name;
    return s.Error(ERROR_FILE_NOT_FOUND);
}

// needed is mandatory because every stored answer writes it.
PLATAPI DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data,
                              DWORD size, LPDWORD needed) {
    if (!needed) return ERROR_INVALID_PARAMETER;
    std::u16string name = Wide(valueName), printerName;
    bool notStored = false;
    DWORD rc = ReadStoredPrinterData(printer, name, type, data, size, needed, &notStored, &printerName);
    // Every answer except "not stored" is returned as it is, including access refusals and short
    // buffers. This function has already returned by the time the fallback runs, so the Session it
    // used is gone.
    if (!notStored) return rc;
    // Not stored: the spooler passes the request on (outside the store's lock).
    return AskPrinterDataFallback(printer, printerName, name, type, data, size, needed);
}

// Needs administer rights. The value is written in one transaction. An existing value is updated
// in place and keeps the spelling of its name; a new row is inserted only when no value of that
// folded name exists.
PLATAPI DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data,
                              DWORD size) {
    // Null data is accepted only with size 0, which stores an empty value.
    if (!data && size) return ERROR_INVALID_PARAMETER;
    Session s;
    std::shared_ptr<PrinterObject> object;
    if (DWORD rc = Printer(printer, PRINTER_ACCESS_ADMINISTER, s, &object); rc != ERROR_SUCCESS)
        return rc;
    std::u16string name = Wide(valueName);
    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    Stmt up(s.Db(), "UPDATE printer_data SET type = ?1, data = ?2 "
                    "WHERE printer_id = ?3 AND folded = ?4");
    up.Bind(1, static_cast<int64_t>(type)).BindBlob(2, data, size).Bind(3, object->printerId)
        .Bind(4, FoldedUtf8(name));
    if (!up.Run()) return s.Error(ERROR_CANTWRITE);
    // Changes() counts the rows the update touched. Zero means the printer has no value of that
    // folded name yet.
    if (s.Changes() == 0) {
        Stmt ins(s.Db(), "INSERT INTO printer_data(printer_id, name, folded, type, data) "
                         "VALUES(?1, ?2, ?3, ?4, ?5)");
        ins.Bind(1, object->printerId).Bind(2, Utf16ToUtf8(name)).Bind(3, FoldedUtf8(name))
            .Bind(4, static_cast<int64_t>(type)).BindBlob(5, data, size);
        if (!ins.Run()) return s.Error(ERROR_CANTWRITE);
    }
    return t.Commit() ? ERROR_SUCCESS : s.Error(ERROR_CANTWRITE);
}

// Needs administer rights. When no value of that folded name exists, the result is
// ERROR_FILE_NOT_FOUND and the transaction is not committed.
PLATAPI DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName) {
    Session s;
    std::shared_ptr<PrinterObject> object;
    if (DWORD rc = Printer(printer, PRINTER_ACCESS_ADMINISTER, s, &object); rc != ERROR_SUCCESS)
        return rc;
    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    Stmt del(s.Db(), "DELETE FROM printer_data WHERE printer_id = ?1 AND folded = ?2");
    if (!del.Bind(1, object->printerId).Bind(2, FoldedUtf8(Wide(valueName))).Run())
        return s.Error(ERROR_CANTWRITE);
    if (s.Changes() == 0) return s.Error(ERROR_FILE_NOT_FOUND);
    return t.Commit() ? ERROR_SUCCESS : s.Error(ERROR_CANTWRITE);
}

PLATAPI DWORD EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD valueNameSize,
                               LPDWORD valueNameNeeded, LPDWORD type, LPBYTE data, DWORD dataSize,
                               LPDWORD dataNeeded) {
    if (!valueNameNeeded || !dataNeeded) return ERROR_INVALID_PARAMETER;
    Session s;
    std::shared_ptr<PrinterObject> object;
    if (DWORD rc = Printer(printer, PRINTER_ACCESS_USE, s, &object); rc != ERROR_SUCCESS) return rc;
    // With both sizes 0 the answer is the largest name (bytes with terminator) and data.
    if (valueNameSize == 0 && dataSize == 0) {
        // A size query ignores index except to bound it. The maxima cover every value of the
        // printer, not just the one at index.
        Stmt q(s.Db(), "SELECT name, length(data) FROM printer_data WHERE printer_id = ?1");
        q.Bind(1, object->printerId);
        DWORD maxName = 0, maxData = 0, count = 0;
        while (q.Step()) {
            ++count;
            // The length is counted in UTF-16 units after conversion from the stored UTF-8, plus
            // the terminator, times two. For example, "Paper" gives (5+1)*2 = 12 bytes.
            DWORD bytes = static_cast<DWORD>((Utf8ToUtf16(q.Text(0)).size() + 1) * sizeof(WCHAR));
            maxName = std::max(maxName, bytes);
            maxData = std::max(maxData, static_cast<DWORD>(q.Int(1)));
        }
        if (s.Failed()) return s.Error(ERROR_CANTREAD);
        // An index at or past the count answers ERROR_NO_MORE_ITEMS. Otherwise this mode answers
        // ERROR_MORE_DATA.
        if (index >= count) return s.Error(ERROR_NO_MORE_ITEMS);
        *valueNameNeeded = maxName;
        *dataNeeded = maxData;
        return ERROR_MORE_DATA;
    }
    Stmt q(s.Db(), "SELECT name, type, data FROM printer_data WHERE printer_id = ?1 "
                   "ORDER BY rowid LIMIT 1 OFFSET ?2");
    // Index is a position in rowid order, so deleting a value shifts the values after it down by
    // one.
    if (!q.Bind(1, object->printerId).Bind(2, static_cast<int64_t>(index)).Step())
        return s.Error(ERROR_NO_MORE_ITEMS);
    std::u16string name = Utf8ToUtf16(q.Text(0));
    std::vector<BYTE> bytes = q.Blob(2);
    // Unlike GetPrinterDataW, names on the administrator list are still enumerated for other
    // callers, but with empty data.
    if (!HasAdminister(object->access)) {
        bool listed = false;
        if (DWORD rc = ForAdministratorsOnly(name, &listed); rc != ERROR_SUCCESS) return rc;
        if (listed) bytes.clear();
    }
    DWORD nameBytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    *valueNameNeeded = nameBytes;
    *dataNeeded = static_cast<DWORD>(bytes.size());
    // Both needed sizes are set before this check. The name buffer is mandatory; data may be null
    // only when the value is empty.
    if (!valueName || valueNameSize < nameBytes || dataSize < bytes.size() ||
        (!data && !bytes.empty()))
        return ERROR_MORE_DATA;
    // nameBytes includes the terminator, so the copied name is NUL-terminated.
    std::memcpy(valueName, name.c_str(), nameBytes);
    // Here the type is written only on success, unlike ReadStoredPrinterData.
    if (type) *type = static_cast<DWORD>(q.Int(1));
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}
