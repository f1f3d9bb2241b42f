// Printer drivers: the record of each driver name (its libraries, data and help files, monitor)
// and the driver directory.
#include "process_settings.hpp"
#include "store/registry_keys.hpp"
#include "store/spooler_common.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// A driver as stored in the drivers table. Its file paths are the ones DriverFilePath produced
// when the driver was added.
struct DriverRow {
    std::u16string name, environment, driverPath, dataFile, configFile, helpFile, monitor,
        defaultDatatype;
    std::vector<BYTE> dependentFiles; // UTF-16 names separated by zeros, ending with two zeros
    // Defaults to the driver version this layer records; AddPrinterDriverW always stores that same
    // value.
    DWORD version = TRV_DRIVER_VERSION;
};

// A file named without a folder lies in the driver directory.
std::u16string DriverFilePath(LPCWSTR given) {
    // A bare name gets the driver file directory prepended, so "drv.dll" becomes that directory
    // plus "drv.dll". An empty name, or one containing a backslash or slash, stays as given.
    std::u16string file = Wide(given);
    if (file.empty() || file.find_first_of(u"\\/") != std::u16string::npos) return file;
    return kDriverFileDirectory + file;
}

bool EnvironmentOk(LPCWSTR environment) {
    // A null or empty environment means the default. Otherwise only the environment this layer
    // records is accepted, compared without regard to case.
    return !environment || !*environment || EqualsNoCase(environment, TRV_DRIVER_ENVIRONMENT);
}

// Copies a list that ends in two zeros, including both closing zeros. A null list gives no bytes,
// which AddPrinterDriverW stores as NULL.
std::vector<BYTE> MultiSzBytes(LPCWSTR list) {
    std::vector<BYTE> bytes;
    if (!list) return bytes;
    size_t n = 0;
    while (list[n] || list[n + 1]) ++n;
    bytes.resize((n + 2) * sizeof(WCHAR));
    std::memcpy(bytes.data(), list, bytes.size());
    return bytes;
}

// The column order is the one ReadDriver reads, and the trailing space leaves room for a WHERE or
// ORDER BY clause.
const char* const kDriverColumns =
    "SELECT name, environment, driver_path, data_file, config_file, help_file, monitor, "
    "default_datatype, dependent_files, version FROM drivers ";

DriverRow ReadDriver(const Stmt& q) {
    DriverRow d;
    d.name = Utf8ToUtf16(q.Text(0));
    d.environment = Utf8ToUtf16(q.Text(1));
    d.driverPath = Utf8ToUtf16(q.Text(2));
    d.dataFile = Utf8ToUtf16(q.Text(3));
    d.configFile = Utf8ToUtf16(q.Text(4));
    d.helpFile = Utf8ToUtf16(q.Text(5));
    d.monitor = Utf8ToUtf16(q.Text(6));
    d.defaultDatatype = Utf8ToUtf16(q.Text(7));
    if (!q.IsNull(8)) d.dependentFiles = q.Blob(8);
    d.version = static_cast<DWORD>(q.Int(9));
    return d;
}

// There is one Fill per record level, and PackAs picks the overload by the record type. Each Fill
// runs twice per row, once to measure and once to write.
void Fill(DRIVER_INFO_1W& r, Packer& p, const DriverRow& d) { r.pName = p.Str(d.name); }

void Fill(DRIVER_INFO_2W& r, Packer& p, const DriverRow& d) {
    r.cVersion = d.version;
    r.pName = p.Str(d.name);
    r.pEnvironment = p.Str(d.environment);
    r.pDriverPath = p.Str(d.driverPath);
    r.pDataFile = p.Str(d.dataFile);
    r.pConfigFile = p.Str(d.configFile);
}

void Fill(DRIVER_INFO_3W& r, Packer& p, const DriverRow& d) {
    r.cVersion = d.version;
    r.pName = p.Str(d.name);
    r.pEnvironment = p.Str(d.environment);
    r.pDriverPath = p.Str(d.driverPath);
    r.pDataFile = p.Str(d.dataFile);
    r.pConfigFile = p.Str(d.configFile);
    r.pHelpFile = p.OptStr(d.helpFile);
    // The dependent file list is copied as raw bytes together with its closing zeros. It is null
    // when the driver has none.
    r.pDependentFiles = d.dependentFiles.empty()
                            ? nullptr
                            : static_cast<LPWSTR>(p.Bytes(d.dependentFiles.data(),
                                                          d.dependentFiles.size()));
    r.pMonitorName = p.OptStr(d.monitor);
    r.pDefaultDataType = p.OptStr(d.defaultDatatype);
}

// Binds a vector of rows to PackRecords for a given record type.
template <class Record>
BOOL PackAs(const std::vector<DriverRow>& rows, LPBYTE buffer, DWORD size, LPDWORD needed) {
    return PackRecords<Record>(rows.size(), buffer, size, needed,
                               [&](Record& r, Packer& p, size_t i) { Fill(r, p, rows[i]); });
}

// An unknown level fails with ERROR_INVALID_LEVEL before anything is measured or written.
BOOL PackDrivers(DWORD level, const std::vector<DriverRow>& rows, LPBYTE buffer, DWORD size,
                 LPDWORD needed) {
    switch (level) {
    case 1: return PackAs<DRIVER_INFO_1W>(rows, buffer, size, needed);
    case 2: return PackAs<DRIVER_INFO_2W>(rows, buffer, size, needed);
    case 3: return PackAs<DRIVER_INFO_3W>(rows, buffer, size, needed);
    default: return Fail(ERROR_INVALID_LEVEL);
    }
}

} // namespace

PLATAPI BOOL AddPrinterDriverW(LPWSTR server, DWORD level, LPBYTE info) {
    // Only levels 2 and 3 are taken. The cast below reads the level 2 fields for either level, and
    // the level 3 fields only when level is 3.
    if (level != 2 && level != 3) return Fail(ERROR_INVALID_LEVEL);
    // Level 3 begins with the fields of level 2.
    auto* di = reinterpret_cast<DRIVER_INFO_3W*>(info);
    // The name, driver path and config file are required, while the data file is not checked here.
    if (!di || !di->pName || !*di->pName || !di->pDriverPath || !di->pConfigFile)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!EnvironmentOk(di->pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
    // Rights are checked after the arguments, so a malformed request reports
    // ERROR_INVALID_PARAMETER even from a caller without rights.
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    std::u16string name = di->pName;
    // The dependent list is read from the caller's memory at level 3 only, and before the session
    // opens.
    std::vector<BYTE> dependent = level == 3 ? MultiSzBytes(di->pDependentFiles) : std::vector<BYTE>();

    Session s;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    // Under INSERT OR REPLACE, a row that conflicts on a uniqueness constraint is replaced instead
    // of failing the insert.
    Stmt up(s.Db(), "INSERT OR REPLACE INTO drivers(folded, name, version, environment, "
                    "driver_path, data_file, config_file, help_file, monitor, default_datatype, "
                    "dependent_files) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // The version and environment stored are always the layer's own, whatever the caller gave.
    // Level 2 stores an empty help file, monitor and default datatype.
    up.Bind(1, FoldedUtf8(name)).Bind(2, Utf16ToUtf8(name))
        .Bind(3, static_cast<int64_t>(TRV_DRIVER_VERSION))
        .Bind(4, Utf16ToUtf8(TRV_DRIVER_ENVIRONMENT))
        .Bind(5, Utf16ToUtf8(DriverFilePath(di->pDriverPath)))
        .Bind(6, Utf16ToUtf8(DriverFilePath(di->pDataFile)))
        .Bind(7, Utf16ToUtf8(DriverFilePath(di->pConfigFile)))
        .Bind(8, level == 3 ? Utf16ToUtf8(DriverFilePath(di->pHelpFile)) : "")
        .Bind(9, level == 3 ? Utf16ToUtf8(Wide(di->pMonitorName)) : "")
        .Bind(10, level == 3 ? Utf16ToUtf8(Wide(di->pDefaultDataType)) : "");
    if (dependent.empty()) up.BindNull(11);
    else up.BindBlob(11, dependent.data(), dependent.size());
    if (!up.Run()) return Fail(s.Error(ERROR_CANTWRITE));
    // The write only counts once the commit succeeds; a failed commit reports ERROR_CANTWRITE.
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

PLATAPI BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer,
                               DWORD size, LPDWORD needed) {
    // needed is zeroed first, so every failure before packing reports 0 bytes.
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    if (!EnvironmentOk(environment)) return Fail(ERROR_INVALID_ENVIRONMENT);
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    PrinterRow row;
    // The printer row gives the name of its driver, which is looked up next.
    if (!LoadPrinterRow(s, object->printerId, &row)) return Fail(s.Error(ERROR_PRINTER_DELETED));
    Stmt q(s.Db(), std::string(kDriverColumns) + "WHERE folded = ?1");
    // The driver name is matched without regard to case. A printer naming a driver that is not
    // recorded fails with ERROR_UNKNOWN_PRINTER_DRIVER.
    if (!q.Bind(1, FoldedUtf8(row.driver)).Step()) return Fail(s.Error(ERROR_UNKNOWN_PRINTER_DRIVER));
    // The level is checked only inside PackDrivers, after the lookups, so an unknown level on a
    // valid handle still fails with ERROR_INVALID_LEVEL.
    return PackDrivers(level, {ReadDriver(q)}, buffer, size, needed);
}

PLATAPI BOOL EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                                 DWORD size, LPDWORD needed, LPDWORD returned) {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    if (!EnvironmentOk(environment)) return Fail(ERROR_INVALID_ENVIRONMENT);
    // The level is checked here as well as in PackDrivers, so a bad level fails before the
    // database is opened.
    if (level < 1 || level > 3) return Fail(ERROR_INVALID_LEVEL);
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    std::vector<DriverRow> rows;
    Stmt q(s.Db(), std::string(kDriverColumns) + "ORDER BY folded");
    while (q.Step()) rows.push_back(ReadDriver(q));
    // A read error partway through the rows reports ERROR_CANTREAD instead of a shorter list.
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    if (!PackDrivers(level, rows, buffer, size, needed)) return FALSE;
    *returned = static_cast<DWORD>(rows.size());
    return TRUE;
}

PLATAPI BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level,
                                        LPBYTE buffer, DWORD size, LPDWORD needed) {
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!EnvironmentOk(environment)) return Fail(ERROR_INVALID_ENVIRONMENT);
    std::u16string folder = kDriverDirectory;
    // The size of the path in bytes, including its terminating zero.
    DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
    *needed = bytes;
    // needed is set before the size check, so the caller can retry with that many bytes.
    if (!buffer || size < bytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, folder.c_str(), bytes);
    return TRUE;
}
