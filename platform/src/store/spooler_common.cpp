/*
 * Turns a handle into its printer object and checks that the printer still exists under the
 * current root, with the rights asked for. It also checks settings records, maps a port status
 * onto printer status bits, loads printer rows, looks names up by their folded form, and removes a
 * job. Every printer row comes from one query that also counts the printer's jobs and takes its
 * port's status, so callers get a full row in one step. Each failing check sets the last error, so
 * callers can return FALSE directly.
 */
#include "store/spooler_common.hpp"

#include <filesystem>
#include <system_error>

#include "store/registry_keys.hpp"
#include "store/spool_locks.hpp"
#include "text.hpp"

namespace plat::store {

// The handle is looked up as a printer-kind object. An unknown handle or one of another kind gives
// nullptr and sets ERROR_INVALID_HANDLE, so callers return FALSE without setting an error of their
// own.
std::shared_ptr<PrinterObject> PrinterFromHandle(HANDLE h) {
    auto printer = LookupHandleAs<PrinterObject>(h, ObjectKind::Printer);
    if (!printer) SetLastError(ERROR_INVALID_HANDLE);
    return printer;
}

bool SameRoot(const PrinterObject& printer) {
    // A handle keeps the root generation that was current when it was opened. Once the root
    // changes, every handle opened before is refused.
    if (printer.generation == RootGeneration()) return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

bool HasUse(DWORD access) {
    // Administer counts as use, so a handle opened with only PRINTER_ACCESS_ADMINISTER also passes
    // a use check.
    return (access & (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER)) != 0;
}

bool HasAdminister(DWORD access) { return (access & PRINTER_ACCESS_ADMINISTER) != 0; }

// The checks run in this order: the database is open, the handle targets a printer (not a server
// or an Xcv port) of this root, the row still exists, then each right in needed. So a deleted
// printer reports ERROR_PRINTER_DELETED even when the handle also lacks rights.
bool CheckPrinter(Session& s, const PrinterObject& printer, DWORD needed) {
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    if (printer.target != PrinterObject::Target::Printer || !SameRoot(printer))
        return Fail(ERROR_INVALID_HANDLE);
    Stmt q(s.Db(), "SELECT 1 FROM printers WHERE id = ?1");
    if (!q.Bind(1, printer.printerId).Step()) return Fail(s.Error(ERROR_PRINTER_DELETED));
    if ((needed & PRINTER_ACCESS_ADMINISTER) && !HasAdminister(printer.access))
        return Fail(ERROR_ACCESS_DENIED);
    if ((needed & PRINTER_ACCESS_USE) && !HasUse(printer.access)) return Fail(ERROR_ACCESS_DENIED);
    return true;
}

bool RecordHeaderHolds(const DEVMODEW* record) {
    // The header must reach past the DWORD dmFields, so every field up to and including it can be
    // read. It is also capped at 1024 bytes, so for example a dmSize of 2000 is refused.
    return record->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) && record->dmSize <= 1024;
}

bool StoredRecordHolds(const std::vector<BYTE>& bytes) {
    // This length check comes before the copy below, so copying the header never reads past the
    // stored bytes.
    if (bytes.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
    DEVMODEW header;
    // Only the bytes before dmFields are copied. dmSize and dmDriverExtra lie within them, and
    // they are the only fields read from header.
    std::memcpy(&header, bytes.data(), offsetof(DEVMODEW, dmFields));
    // The stored bytes must also cover the driver's private part: a dmSize of 220 with a
    // dmDriverExtra of 100 needs at least 320 bytes.
    return RecordHeaderHolds(&header) &&
           bytes.size() >= static_cast<size_t>(header.dmSize) + header.dmDriverExtra;
}

// Matches whole values only. Any value not listed gives 0, which leaves the printer's own status
// bits unchanged when ORed in.
DWORD PrinterStatusOfPort(DWORD portStatus) {
    switch (portStatus) {
    case PORT_STATUS_OFFLINE: return PRINTER_STATUS_OFFLINE;
    case PORT_STATUS_PAPER_JAM: return PRINTER_STATUS_PAPER_JAM;
    case PORT_STATUS_PAPER_OUT: return PRINTER_STATUS_PAPER_OUT;
    case PORT_STATUS_OUTPUT_BIN_FULL: return PRINTER_STATUS_OUTPUT_BIN_FULL;
    case PORT_STATUS_PAPER_PROBLEM: return PRINTER_STATUS_PAPER_PROBLEM;
    case PORT_STATUS_NO_TONER: return PRINTER_STATUS_NO_TONER;
    case PORT_STATUS_DOOR_OPEN: return PRINTER_STATUS_DOOR_OPEN;
    case PORT_STATUS_USER_INTERVENTION: return PRINTER_STATUS_USER_INTERVENTION;
    case PORT_STATUS_OUT_OF_MEMORY: return PRINTER_STATUS_OUT_OF_MEMORY;
    case PORT_STATUS_TONER_LOW: return PRINTER_STATUS_TONER_LOW;
    case PORT_STATUS_WARMING_UP: return PRINTER_STATUS_WARMING_UP;
    case PORT_STATUS_POWER_SAVE: return PRINTER_STATUS_POWER_SAVE;
    default: return 0;
    }
}

namespace {

// Subqueries count each printer's jobs and take its port's status, and a printer whose port has no
// row gets a NULL status column. The trailing space lets callers append a WHERE or ORDER BY
// clause.
const char* const kPrinterColumns =
    "SELECT p.id, p.name, p.driver, p.port, p.share_name, p.comment, p.location, p.sep_file, "
    "p.print_processor, p.datatype, p.parameters, p.devmode, p.attributes, p.status, p.priority, "
    "p.default_priority, p.start_time, p.until_time, "
    "(SELECT count(*) FROM jobs j WHERE j.printer_id = p.id), "
    "(SELECT status FROM ports o WHERE o.name = p.port) "
    "FROM printers p ";

// The column indexes follow kPrinterColumns, with the job count at 18 and the port status at 19.
// Adding a column there means shifting the indexes here.
PrinterRow ReadRow(const Stmt& q) {
    PrinterRow r;
    r.id = q.Int(0);
    r.name = Utf8ToUtf16(q.Text(1));
    r.driver = Utf8ToUtf16(q.Text(2));
    r.port = Utf8ToUtf16(q.Text(3));
    r.shareName = Utf8ToUtf16(q.Text(4));
    r.comment = Utf8ToUtf16(q.Text(5));
    r.location = Utf8ToUtf16(q.Text(6));
    r.sepFile = Utf8ToUtf16(q.Text(7));
    r.printProcessor = Utf8ToUtf16(q.Text(8));
    r.datatype = Utf8ToUtf16(q.Text(9));
    r.parameters = Utf8ToUtf16(q.Text(10));
    if (!q.IsNull(11)) r.devmode = q.Blob(11);
    // A stored settings record that does not hold is handed out as none, rather than with a header
    // that claims more bytes than are there.
    if (!StoredRecordHolds(r.devmode)) r.devmode.clear();
    r.attributes = static_cast<DWORD>(q.Int(12));
    // The stored status is ORed with the status last recorded for the printer's port by SetPortW.
    // So a jammed port shows as a jammed printer without the printer row changing.
    r.status = static_cast<DWORD>(q.Int(13)) | PrinterStatusOfPort(static_cast<DWORD>(q.Int(19)));
    r.priority = static_cast<DWORD>(q.Int(14));
    r.defaultPriority = static_cast<DWORD>(q.Int(15));
    r.startTime = static_cast<DWORD>(q.Int(16));
    r.untilTime = static_cast<DWORD>(q.Int(17));
    r.jobs = static_cast<DWORD>(q.Int(18));
    return r;
}

} // namespace

// Fills row only when the printer exists; otherwise it returns false and leaves row untouched.
bool LoadPrinterRow(Session& s, int64_t id, PrinterRow* row) {
    Stmt q(s.Db(), std::string(kPrinterColumns) + "WHERE p.id = ?1");
    if (!q.Bind(1, id).Step()) return false;
    *row = ReadRow(q);
    return true;
}

std::vector<PrinterRow> LoadAllPrinterRows(Session& s) {
    std::vector<PrinterRow> rows;
    // Rows are ordered by the case-folded name, so the listing does not depend on letter case.
    Stmt q(s.Db(), std::string(kPrinterColumns) + "ORDER BY p.folded");
    while (q.Step()) rows.push_back(ReadRow(q));
    return rows;
}

// Matches on the folded name, so lookups ignore case. storedName gets the spelling kept in the
// row.
int64_t FindPrinterId(Session& s, std::u16string_view name, std::u16string* storedName) {
    Stmt q(s.Db(), "SELECT id, name FROM printers WHERE folded = ?1");
    // No match gives 0 and leaves storedName untouched.
    if (!q.Bind(1, FoldedUtf8(name)).Step()) return 0;
    if (storedName) *storedName = Utf8ToUtf16(q.Text(1));
    return q.Int(0);
}

bool DriverExists(Session& s, std::u16string_view name) {
    Stmt q(s.Db(), "SELECT 1 FROM drivers WHERE folded = ?1");
    return q.Bind(1, FoldedUtf8(name)).Step();
}

bool PortExists(Session& s, std::u16string_view name) {
    Stmt q(s.Db(), "SELECT 1 FROM ports WHERE folded = ?1");
    return q.Bind(1, FoldedUtf8(name)).Step();
}

// An error removing the file is swallowed into ec, so a spool file that cannot be removed still
// leaves the row deleted.
void RemoveJob(Session& s, int64_t jobId) {
    Stmt q(s.Db(), "SELECT spool_file FROM jobs WHERE id = ?1");
    if (q.Bind(1, jobId).Step()) {
        std::error_code ec;
        std::string file = q.Text(0);
        if (!file.empty()) std::filesystem::remove(file, ec);
        // Also lets go of the lock this process kept for a job spooled through its path; nothing
        // happens when no lock is kept.
        ReleaseSpoolFile(file); // a job this process was spooling
    }
    Stmt(s.Db(), "DELETE FROM jobs WHERE id = ?1").Bind(1, jobId).Run();
}

} // namespace plat::store
