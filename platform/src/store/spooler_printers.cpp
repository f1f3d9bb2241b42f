// Printers: opening with rights by identity, adding, deleting, reading and changing the records.
#include "process_settings.hpp"
#include "store/registry_keys.hpp"
#include "store/spooler_common.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// GrantAccess reserves these bits for administrators, except kMaximumAllowedRight, which it turns
// into a concrete set and then clears. DeletePrinter also accepts kDeleteRight in place of the
// administer right.
constexpr DWORD kDeleteRight = 0x00010000u;
constexpr DWORD kWriteDac = 0x00040000u;
constexpr DWORD kWriteOwner = 0x00080000u;
constexpr DWORD kMaximumAllowedRight = 0x02000000u;
// This is the longest printer name, in UTF-16 units, that ValidPrinterName lets AddPrinterW and
// SetPrinterW store.
constexpr size_t kMaxPrinterName = 220;

// The rights a caller gets for `requested`; false when a standard user asks for more than use.
bool GrantAccess(DWORD requested, bool server, DWORD* granted) {
    bool admin = IsAdministrator();
    // The low 24 bits are kept as requested. The generic bits above them are replaced by printer
    // rights below, so they never reach the granted mask.
    DWORD access = requested & 0x00FFFFFFu;
    if (requested & 0x80000000u) access |= PRINTER_READ;       // GENERIC_READ
    if (requested & 0x40000000u) access |= PRINTER_READ;       // GENERIC_WRITE
    if (requested & 0x20000000u) access |= PRINTER_READ;       // GENERIC_EXECUTE
    if (requested & 0x10000000u) access |= PRINTER_ALL_ACCESS; // GENERIC_ALL
    // Administrators get the full set for their handle kind and anyone else gets read rights. The
    // bit itself is then cleared, so no handle ever stores it.
    if (requested & kMaximumAllowedRight)
        access |= admin ? (server ? 0xF0003u : PRINTER_ALL_ACCESS) : PRINTER_READ;
    access &= ~kMaximumAllowedRight;
    // A request that maps to nothing, such as OpenPrinterW with null defaults, still gets the
    // basic right of its handle kind.
    if (access == 0) access = server ? 0x00020002u /*SERVER_READ*/ : PRINTER_ACCESS_USE;
    DWORD adminOnly = PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ADMINISTER | kDeleteRight |
                      kWriteDac | kWriteOwner;
    // The check runs after the mapping, so a standard user asking for GENERIC_ALL fails here just
    // as one asking for PRINTER_ACCESS_ADMINISTER directly does. OpenPrinterW turns false into
    // ERROR_ACCESS_DENIED.
    if (!admin && (access & adminOnly)) return false;
    *granted = access;
    return true;
}

// A valid name has 1 to kMaxPrinterName units with no comma or backslash. As a result, no stored
// printer name can start with the ",XcvPort " prefix that OpenPrinterW reads as a port.
bool ValidPrinterName(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxPrinterName) return false;
    return name.find_first_of(u",\\") == std::u16string_view::npos;
}

// The stored form of a settings record: dmSize + dmDriverExtra bytes, zero-padded to a multiple
// of 8. False for a record whose header cannot be right.
bool StoredDevmode(const DEVMODEW* dm, std::vector<BYTE>* out) {
    if (!RecordHeaderHolds(dm)) return false;
    size_t size = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
    // For example, dmSize 220 plus dmDriverExtra 10 gives 230 bytes, rounded up to 232 with the
    // last two bytes zero.
    out->assign((size + 7) & ~size_t{7}, 0);
    std::memcpy(out->data(), dm, size);
    return true;
}

// The port is looked up by its folded name and returned with the spelling as stored, so callers
// keep the stored case. The result is empty when no row matches.
std::u16string StoredPortName(Session& s, std::u16string_view port) {
    Stmt q(s.Db(), "SELECT name FROM ports WHERE folded = ?1");
    return q.Bind(1, FoldedUtf8(port)).Step() ? Utf8ToUtf16(q.Text(0)) : std::u16string();
}

// Drivers use the same lookup. AddPrinterW and SetPrinterW store the returned spelling instead of
// the caller's text.
std::u16string StoredDriverName(Session& s, std::u16string_view driver) {
    Stmt q(s.Db(), "SELECT name FROM drivers WHERE folded = ?1");
    return q.Bind(1, FoldedUtf8(driver)).Step() ? Utf8ToUtf16(q.Text(0)) : std::u16string();
}

// At level 1 the description joins name, driver and location with commas, e.g. "Desk,Laser,Hall
// 2". An empty location still leaves a trailing comma.
void Fill(PRINTER_INFO_1W& r, Packer& p, const PrinterRow& row) {
    r.Flags = PRINTER_ENUM_ICON8;
    r.pDescription = p.Str(row.name + u"," + row.driver + u"," + row.location);
    r.pName = p.Str(row.name);
    r.pComment = p.Str(row.comment);
}

// At level 2 the settings record is copied into the caller's buffer only when one is stored.
// Server name and security descriptor are always null, and AveragePPM is always 0.
void Fill(PRINTER_INFO_2W& r, Packer& p, const PrinterRow& row) {
    r.pServerName = nullptr;
    r.pPrinterName = p.Str(row.name);
    r.pShareName = p.Str(row.shareName);
    r.pPortName = p.Str(row.port);
    r.pDriverName = p.Str(row.driver);
    r.pComment = p.Str(row.comment);
    r.pLocation = p.Str(row.location);
    r.pDevMode = row.devmode.empty()
                     ? nullptr
                     : static_cast<DEVMODEW*>(p.Bytes(row.devmode.data(), row.devmode.size()));
    r.pSepFile = p.Str(row.sepFile);
    r.pPrintProcessor = p.Str(row.printProcessor);
    r.pDatatype = p.Str(row.datatype);
    r.pParameters = p.Str(row.parameters);
    r.pSecurityDescriptor = nullptr;
    r.Attributes = row.attributes;
    r.Priority = row.priority;
    r.DefaultPriority = row.defaultPriority;
    r.StartTime = row.startTime;
    r.UntilTime = row.untilTime;
    r.Status = row.status;
    r.cJobs = row.jobs;
    r.AveragePPM = 0;
}

// Level 4 carries only the name and attributes, with no server name.
void Fill(PRINTER_INFO_4W& r, Packer& p, const PrinterRow& row) {
    r.pPrinterName = p.Str(row.name);
    r.pServerName = nullptr;
    r.Attributes = row.attributes;
}

// Both timeouts are fixed values, not read from the row.
void Fill(PRINTER_INFO_5W& r, Packer& p, const PrinterRow& row) {
    r.pPrinterName = p.Str(row.name);
    r.pPortName = p.Str(row.port);
    r.Attributes = row.attributes;
    r.DeviceNotSelectedTimeout = 15000;
    r.TransmissionRetryTimeout = 45000;
}

// Record i is filled from rows[i], and overload resolution picks the Fill that matches Record.
template <class Record>
BOOL PackAs(const std::vector<PrinterRow>& rows, LPBYTE buffer, DWORD size, LPDWORD needed) {
    return PackRecords<Record>(rows.size(), buffer, size, needed,
                               [&](Record& r, Packer& p, size_t i) { Fill(r, p, rows[i]); });
}

// Only levels 1, 2, 4 and 5 are packed. GetPrinterW reaches the ERROR_INVALID_LEVEL case here,
// while EnumPrintersW rejects other levels before loading any rows.
BOOL PackPrinters(DWORD level, const std::vector<PrinterRow>& rows, LPBYTE buffer, DWORD size,
                  LPDWORD needed) {
    switch (level) {
    case 1: return PackAs<PRINTER_INFO_1W>(rows, buffer, size, needed);
    case 2: return PackAs<PRINTER_INFO_2W>(rows, buffer, size, needed);
    case 4: return PackAs<PRINTER_INFO_4W>(rows, buffer, size, needed);
    case 5: return PackAs<PRINTER_INFO_5W>(rows, buffer, size, needed);
    default: return Fail(ERROR_INVALID_LEVEL);
    }
}

// The object is registered in the handle table. A null result sets ERROR_NOT_ENOUGH_MEMORY, so
// callers can simply return it.
HANDLE NewPrinterHandle(std::shared_ptr<PrinterObject> object) {
    HANDLE h = AddHandle(std::move(object));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

// Runs a PRINTER_CONTROL_ command on the printer.
BOOL RunPrinterCommand(Session& s, int64_t id, DWORD command, DWORD statusValue) {
    // Pause and resume touch only the low status bit (value 1): a status of 8 becomes 9 on pause
    // and 8 again on resume. SET_STATUS, by contrast, replaces the whole value. Callers run this
    // inside their own transaction and commit afterwards.
    switch (command) {
    case PRINTER_CONTROL_PAUSE:
        return Stmt(s.Db(), "UPDATE printers SET status = status | 1 WHERE id = ?1")
                   .Bind(1, id).Run() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
    case PRINTER_CONTROL_RESUME:
        return Stmt(s.Db(), "UPDATE printers SET status = status & ~1 WHERE id = ?1")
                   .Bind(1, id).Run() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
    case PRINTER_CONTROL_SET_STATUS:
        return Stmt(s.Db(), "UPDATE printers SET status = ?1 WHERE id = ?2")
                   .Bind(1, static_cast<int64_t>(statusValue)).Bind(2, id).Run()
                   ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
    case PRINTER_CONTROL_PURGE: {
        std::vector<int64_t> jobs;
        // All job ids are read before any job is removed, so the query has finished before
        // RemoveJob changes the jobs table. A read failure stops the purge with nothing removed.
        Stmt q(s.Db(), "SELECT id FROM jobs WHERE printer_id = ?1");
        q.Bind(1, id);
        while (q.Step()) jobs.push_back(q.Int(0));
        if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
        for (int64_t job : jobs) RemoveJob(s, job);
        return TRUE;
    }
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
}

} // namespace

PLATAPI BOOL OpenPrinterW(LPWSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
    if (!printer) return Fail(ERROR_INVALID_PARAMETER);
    *printer = nullptr;
    // The handle was cleared just above, so every failure below leaves the caller a null handle.
    std::u16string name = Wide(printerName);
    auto object = std::make_shared<PrinterObject>();
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));

    const std::u16string xcvPrefix = u",XcvPort ";
    // There are three name forms. An empty name opens the server; ",XcvPort " followed by a port
    // opens that port under its stored name; anything else must match a printer through
    // FindPrinterId.
    if (name.empty()) {
        object->target = PrinterObject::Target::Server;
    } else if (name.compare(0, xcvPrefix.size(), xcvPrefix) == 0) {
        object->target = PrinterObject::Target::XcvPort;
        object->name = StoredPortName(s, std::u16string_view(name).substr(xcvPrefix.size()));
        if (object->name.empty()) return Fail(s.Error(ERROR_INVALID_PRINTER_NAME));
    } else {
        object->printerId = FindPrinterId(s, name, &object->name);
        if (!object->printerId) return Fail(s.Error(ERROR_INVALID_PRINTER_NAME));
    }

    // Null defaults mean access 0, which GrantAccess turns into the basic right of the target
    // kind.
    DWORD requested = defaults ? defaults->DesiredAccess : 0;
    if (!GrantAccess(requested, object->target == PrinterObject::Target::Server, &object->access))
        return Fail(ERROR_ACCESS_DENIED);
    // The handle keeps its own padded copy of the caller's settings record, along with the
    // datatype. Both live on the handle object and are not written to the printer row.
    if (defaults && defaults->pDevMode && !StoredDevmode(defaults->pDevMode, &object->devmode))
        return Fail(ERROR_INVALID_PARAMETER);
    if (defaults && defaults->pDatatype) object->datatype = defaults->pDatatype;

    HANDLE h = NewPrinterHandle(std::move(object));
    if (!h) return FALSE;
    *printer = h;
    return TRUE;
}

// docLock is held only long enough to read docJob and is released before EndDocPrinter runs. The
// handle is removed either way.
PLATAPI BOOL ClosePrinter(HANDLE printer) {
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    // A document still open on the handle is ended, so that its job does not stay spooling.
    bool docOpen;
    {
        std::lock_guard<std::mutex> g(object->docLock);
        docOpen = object->docJob != 0;
    }
    if (docOpen) EndDocPrinter(printer);
    RemoveHandle(printer);
    return TRUE;
}

PLATAPI HANDLE AddPrinterW(LPWSTR server, DWORD level, LPBYTE info) {
    // Only level 2 records can be added. Name, driver and port are required, and every argument
    // and rights check runs before a session is opened.
    if (level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return nullptr;
    }
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info);
    if (!pi || !pi->pPrinterName || !pi->pDriverName || !pi->pPortName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsAdministrator()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::u16string name = pi->pPrinterName;
    if (!ValidPrinterName(name)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    std::vector<BYTE> devmode;
    if (pi->pDevMode && !StoredDevmode(pi->pDevMode, &devmode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    Session s;
    Transaction t(s);
    if (!t.Began()) {
        SetLastError(s.Error(ERROR_CANTWRITE));
        return nullptr;
    }
    // Driver and port are looked up, along with the duplicate-name check, inside the same
    // transaction that later inserts the row.
    std::u16string driver = StoredDriverName(s, pi->pDriverName);
    std::u16string port = StoredPortName(s, pi->pPortName);
    // The first failing check wins. An existing name reports ERROR_PRINTER_ALREADY_EXISTS even
    // when the driver and port are unknown as well.
    DWORD error = FindPrinterId(s, name) ? ERROR_PRINTER_ALREADY_EXISTS
                  : driver.empty()       ? ERROR_UNKNOWN_PRINTER_DRIVER
                  : port.empty()         ? ERROR_UNKNOWN_PORT
                                         : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS || s.Failed()) {
        SetLastError(s.Error(error));
        return nullptr;
    }
    Stmt ins(s.Db(),
             "INSERT INTO printers(folded, name, driver, port, attributes, share_name, comment, "
             "location, sep_file, print_processor, datatype, parameters, devmode, priority, "
             "default_priority, start_time, until_time) "
             "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
    // The insert stores defaults. PRINTER_ATTRIBUTE_LOCAL is always added, a null print processor
    // becomes "winprint", a null datatype becomes "RAW", and priority 0 becomes 1. Null strings
    // are stored as empty text.
    ins.Bind(1, FoldedUtf8(name)).Bind(2, Utf16ToUtf8(name)).Bind(3, Utf16ToUtf8(driver))
        .Bind(4, Utf16ToUtf8(port))
        .Bind(5, static_cast<int64_t>(pi->Attributes | PRINTER_ATTRIBUTE_LOCAL))
        .Bind(6, Utf16ToUtf8(Wide(pi->pShareName))).Bind(7, Utf16ToUtf8(Wide(pi->pComment)))
        .Bind(8, Utf16ToUtf8(Wide(pi->pLocation))).Bind(9, Utf16ToUtf8(Wide(pi->pSepFile)))
        .Bind(10, pi->pPrintProcessor ? Utf16ToUtf8(pi->pPrintProcessor) : "winprint")
        .Bind(11, pi->pDatatype ? Utf16ToUtf8(pi->pDatatype) : "RAW")
        .Bind(12, Utf16ToUtf8(Wide(pi->pParameters)))
        .Bind(14, static_cast<int64_t>(pi->Priority ? pi->Priority : 1))
        .Bind(15, static_cast<int64_t>(pi->DefaultPriority))
        .Bind(16, static_cast<int64_t>(pi->StartTime))
        .Bind(17, static_cast<int64_t>(pi->UntilTime));
    // Parameter 13 is bound separately: NULL when no settings record was given, otherwise the
    // padded copy.
    if (devmode.empty()) ins.BindNull(13);
    else ins.BindBlob(13, devmode.data(), devmode.size());
    if (!ins.Run()) {
        SetLastError(s.Error(ERROR_CANTWRITE));
        return nullptr;
    }
    // The new handle gets full access without going through GrantAccess, since only administrators
    // reach this point. It is handed out only after the commit succeeds.
    auto object = std::make_shared<PrinterObject>();
    object->printerId = s.LastInsertId();
    object->name = name;
    object->access = PRINTER_ALL_ACCESS;
    if (!t.Commit()) {
        SetLastError(s.Error(ERROR_CANTWRITE));
        return nullptr;
    }
    return NewPrinterHandle(std::move(object));
}

PLATAPI BOOL DeletePrinter(HANDLE printer) {
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, 0)) return FALSE;
    // Either the administer right or the delete right is enough. A handle opened with only use or
    // read rights gets ERROR_ACCESS_DENIED.
    if (!HasAdminister(object->access) && !(object->access & kDeleteRight))
        return Fail(ERROR_ACCESS_DENIED);
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    // Job ids are gathered first and removed one by one. Then the printer's data rows and finally
    // its own row are deleted, all in one transaction that commits only if both deletes ran.
    std::vector<int64_t> jobs;
    {
        Stmt q(s.Db(), "SELECT id FROM jobs WHERE printer_id = ?1");
        q.Bind(1, object->printerId);
        while (q.Step()) jobs.push_back(q.Int(0));
    }
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    for (int64_t job : jobs) RemoveJob(s, job);
    if (!Stmt(s.Db(), "DELETE FROM printer_data WHERE printer_id = ?1")
             .Bind(1, object->printerId).Run() ||
        !Stmt(s.Db(), "DELETE FROM printers WHERE id = ?1").Bind(1, object->printerId).Run())
        return Fail(s.Error(ERROR_CANTWRITE));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

PLATAPI BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    PrinterRow row;
    // A printer deleted after the handle was opened has no row, which gives ERROR_PRINTER_DELETED.
    if (!LoadPrinterRow(s, object->printerId, &row)) return Fail(s.Error(ERROR_PRINTER_DELETED));
    // The single row goes through the same packer as EnumPrintersW, so sizes and short-buffer
    // behaviour match.
    return PackPrinters(level, {row}, buffer, size, needed);
}

PLATAPI BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_ADMINISTER)) return FALSE;
    // Level 0 only runs a command, so a zero command is refused.
    if (level == 0) {
        if (command == 0) return Fail(ERROR_INVALID_PARAMETER);
        // With PRINTER_CONTROL_SET_STATUS the "record" is the status value itself.
        DWORD status = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(info));
        Transaction t(s);
        if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
        if (!RunPrinterCommand(s, object->printerId, command, status)) return FALSE;
        return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
    }
    if (level != 2) return Fail(ERROR_INVALID_LEVEL);
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info);
    if (!pi) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<BYTE> devmode;
    // The settings record is checked before the transaction begins, so a malformed one fails
    // without touching the store.
    if (pi->pDevMode && !StoredDevmode(pi->pDevMode, &devmode)) return Fail(ERROR_INVALID_PARAMETER);

    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    PrinterRow row;
    if (!LoadPrinterRow(s, object->printerId, &row)) return Fail(s.Error(ERROR_PRINTER_DELETED));
    // Fields left null keep their stored values.
    if (pi->pPrinterName && row.name != pi->pPrinterName) {
        if (!ValidPrinterName(pi->pPrinterName)) return Fail(s.Error(ERROR_INVALID_PRINTER_NAME));
        // Finding the printer itself under the new name is allowed, but a name held by another
        // printer is refused.
        int64_t other = FindPrinterId(s, pi->pPrinterName);
        if (other && other != row.id) return Fail(ERROR_PRINTER_ALREADY_EXISTS);
        if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
        row.name = pi->pPrinterName;
    }
    // When given, port and driver are replaced by their stored spelling and must exist.
    if (pi->pPortName) {
        row.port = StoredPortName(s, pi->pPortName);
        if (row.port.empty()) return Fail(s.Error(ERROR_UNKNOWN_PORT));
    }
    if (pi->pDriverName) {
        row.driver = StoredDriverName(s, pi->pDriverName);
        if (row.driver.empty()) return Fail(s.Error(ERROR_UNKNOWN_PRINTER_DRIVER));
    }
    auto keep = [](std::u16string& field, LPWSTR given) {
        if (given) field = given;
    };
    keep(row.shareName, pi->pShareName);
    keep(row.comment, pi->pComment);
    keep(row.location, pi->pLocation);
    keep(row.sepFile, pi->pSepFile);
    keep(row.printProcessor, pi->pPrintProcessor);
    keep(row.datatype, pi->pDatatype);
    keep(row.parameters, pi->pParameters);
    if (pi->pDevMode) row.devmode = devmode;

    // Unlike the string fields, attributes, default priority and the start and until times always
    // come from the record. A caller must pass the current values to keep them. Priority 0 keeps
    // the stored one, and PRINTER_ATTRIBUTE_LOCAL is always added.
    Stmt up(s.Db(), "UPDATE printers SET folded = ?1, name = ?2, driver = ?3, port = ?4, "
                    "attributes = ?5, share_name = ?6, comment = ?7, location = ?8, "
                    "sep_file = ?9, print_processor = ?10, datatype = ?11, parameters = ?12, "
                    "devmode = ?13, priority = ?14, default_priority = ?15, start_time = ?16, "
                    "until_time = ?17 WHERE id = ?18");
    up.Bind(1, FoldedUtf8(row.name)).Bind(2, Utf16ToUtf8(row.name))
        .Bind(3, Utf16ToUtf8(row.driver)).Bind(4, Utf16ToUtf8(row.port))
        .Bind(5, static_cast<int64_t>(pi->Attributes | PRINTER_ATTRIBUTE_LOCAL))
        .Bind(6, Utf16ToUtf8(row.shareName)).Bind(7, Utf16ToUtf8(row.comment))
        .Bind(8, Utf16ToUtf8(row.location)).Bind(9, Utf16ToUtf8(row.sepFile))
        .Bind(10, Utf16ToUtf8(row.printProcessor)).Bind(11, Utf16ToUtf8(row.datatype))
        .Bind(12, Utf16ToUtf8(row.parameters))
        .Bind(14, static_cast<int64_t>(pi->Priority ? pi->Priority : row.priority))
        .Bind(15, static_cast<int64_t>(pi->DefaultPriority))
        .Bind(16, static_cast<int64_t>(pi->StartTime))
        .Bind(17, static_cast<int64_t>(pi->UntilTime)).Bind(18, row.id);
    if (row.devmode.empty()) up.BindNull(13);
    else up.BindBlob(13, row.devmode.data(), row.devmode.size());
    if (!up.Run()) return Fail(s.Error(ERROR_CANTWRITE));
    // A command runs after the update in the same transaction, taking its status from the record's
    // Status field. A failing command returns before Commit.
    if (command && !RunPrinterCommand(s, row.id, command, pi->Status)) return FALSE;
    if (!t.Commit()) return Fail(s.Error(ERROR_CANTWRITE));
    // The handle's cached name follows a rename only after the commit has succeeded.
    object->name = row.name;
    return TRUE;
}

PLATAPI BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                           LPDWORD needed, LPDWORD returned) {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    // The level is checked first, so a bad level fails even when nothing would be listed.
    if (level != 1 && level != 2 && level != 4 && level != 5) return Fail(ERROR_INVALID_LEVEL);
    std::vector<PrinterRow> rows;
    // Local printers are listed only when asked for local or by name with a null or empty name.
    // Any other flags or a named server give success with zero records.
    bool local = (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) && (!name || !*name);
    if (local) {
        Session s;
        if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
        rows = LoadAllPrinterRows(s);
        if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    }
    if (!PackPrinters(level, rows, buffer, size, needed)) return FALSE;
    *returned = static_cast<DWORD>(rows.size());
    return TRUE;
}
