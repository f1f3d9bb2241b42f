// Jobs: added with a spool file of their own, read and changed by level, controlled by commands,
// and scheduled for the spooler service.
#include "store/jobs.hpp"
#include "store/job_events.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "kernel/files.hpp"
#include "process_settings.hpp"
#include "store/registry_keys.hpp"
#include "store/spool_locks.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace plat::store {

namespace {

// The job id is padded to five digits, e.g. id 42 gives "00042.spl" under SpoolFolder(). Longer
// ids are written in full.
std::string SpoolFileName(int64_t id) {
    char name[32];
    std::snprintf(name, sizeof name, "%05lld.spl", static_cast<long long>(id));
    return (SpoolFolder() / name).string();
}

} // namespace

// 4294967295 is the highest id CreateJob accepts, so its file name is the longest one. The length
// is in UTF-16 units, without the terminator.
size_t LongestSpoolPathLength() { return Utf8ToUtf16(SpoolFileName(4294967295LL)).size(); }

DWORD CreateJob(Session& s, const PrinterObject& printer, const std::u16string& document,
                const std::u16string& datatype, std::string* spoolFile, int* spoolFd) {
    PrinterRow row;
    if (!LoadPrinterRow(s, printer.printerId, &row)) return Fail(ERROR_PRINTER_DELETED);
    // A devmode set on the handle wins over the printer's stored one.
    const std::vector<BYTE>& devmode = printer.devmode.empty() ? row.devmode : printer.devmode;
    // The datatype is the caller's argument, else the handle's, else the printer's stored
    // datatype.
    std::u16string type = !datatype.empty()          ? datatype
                          : !printer.datatype.empty() ? printer.datatype
                                                      : row.datatype;
    // The new row starts as spooling, with priority 1 and the submit time in milliseconds. Its
    // spool path is filled in once the file exists.
    Stmt ins(s.Db(), "INSERT INTO jobs(printer_id, document, datatype, user_name, status, "
                     "priority, submitted, devmode) VALUES(?1, ?2, ?3, ?4, ?5, 1, ?6, ?7)");
    ins.Bind(1, printer.printerId).Bind(2, Utf16ToUtf8(document)).Bind(3, Utf16ToUtf8(type))
        .Bind(4, Utf16ToUtf8(UserName())).Bind(5, static_cast<int64_t>(JOB_STATUS_SPOOLING))
        .Bind(6, NowMs());
    if (devmode.empty()) ins.BindNull(7);
    else ins.BindBlob(7, devmode.data(), devmode.size());
    if (!ins.Run()) return Fail(ERROR_CANTWRITE);
    int64_t id = s.LastInsertId();
    // Zero is this function's failure value, and ids travel as DWORD. So the id must be in
    // 1..0xFFFFFFFF.
    if (id <= 0 || id > 0xFFFFFFFFLL) return Fail(ERROR_PRINTQ_FULL);
    std::string file = SpoolFileName(id);
    // The returned descriptor holds the lock. It passes to the caller through *spoolFd only on
    // success.
    int fd = CreateLockedSpoolFile(file);
    // What stopped it, as the user is told: the spool folder is missing, the disk is full, ...
    if (fd < 0) return Fail(ErrorFromErrno(errno, file));
    // If the path cannot be recorded, the file is closed and removed, so no spool file is left
    // that no row names. The inserted row stays in the caller's transaction, which the caller does
    // not commit after a 0 return.
    if (!Stmt(s.Db(), "UPDATE jobs SET spool_file = ?1 WHERE id = ?2").Bind(1, file).Bind(2, id).Run()) {
        ::close(fd);
        std::remove(file.c_str());
        return Fail(ERROR_CANTWRITE);
    }
    *spoolFile = file;
    *spoolFd = fd;
    return static_cast<DWORD>(id);
}

} // namespace plat::store

namespace {

// One row of kJobColumns as ReadJob reads it. ReadJob leaves parameters empty.
struct JobRow {
    int64_t id = 0;
    std::u16string printer, driver, document, datatype, user, machine, notifyName, statusText,
        printProcessor, parameters;
    std::vector<BYTE> devmode;
    DWORD status = 0, priority = 0, position = 0, totalPages = 0, pagesPrinted = 0, size = 0;
    int64_t submitted = 0;
};

// The trailing space lets callers append a WHERE clause. The subquery gives the job's 1-based
// position among its printer's jobs in id order: with jobs 3, 7 and 9 on a printer, job 7 gets
// position 2.
const char* const kJobColumns =
    "SELECT j.id, p.name, p.driver, j.document, j.datatype, j.user_name, j.machine, "
    "j.notify_name, j.status_text, p.print_processor, j.devmode, j.status, j.priority, "
    "j.total_pages, j.pages_printed, j.size, j.submitted, "
    "(SELECT count(*) FROM jobs k WHERE k.printer_id = j.printer_id AND k.id <= j.id) "
    "FROM jobs j JOIN printers p ON p.id = j.printer_id ";

// Column indexes must follow the order of kJobColumns.
JobRow ReadJob(const Stmt& q) {
    JobRow r;
    r.id = q.Int(0);
    r.printer = Utf8ToUtf16(q.Text(1));
    r.driver = Utf8ToUtf16(q.Text(2));
    r.document = Utf8ToUtf16(q.Text(3));
    r.datatype = Utf8ToUtf16(q.Text(4));
    r.user = Utf8ToUtf16(q.Text(5));
    r.machine = Utf8ToUtf16(q.Text(6));
    r.notifyName = Utf8ToUtf16(q.Text(7));
    r.statusText = Utf8ToUtf16(q.Text(8));
    r.printProcessor = Utf8ToUtf16(q.Text(9));
    if (!q.IsNull(10)) r.devmode = q.Blob(10);
    // A stored devmode that does not hold a whole record is dropped, and Fill then reports no
    // devmode.
    if (!StoredRecordHolds(r.devmode)) r.devmode.clear();
    r.status = static_cast<DWORD>(q.Int(11));
    r.priority = static_cast<DWORD>(q.Int(12));
    r.totalPages = static_cast<DWORD>(q.Int(13));
    r.pagesPrinted = static_cast<DWORD>(q.Int(14));
    r.size = static_cast<DWORD>(q.Int(15));
    r.submitted = q.Int(16);
    r.position = static_cast<DWORD>(q.Int(17));
    return r;
}

// Turns milliseconds since the epoch into UTC fields. For example, 1500 gives second 1 and 500
// milliseconds of the first minute of 1970.
SYSTEMTIME SystemTimeOf(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return st;
}

void Fill(JOB_INFO_1W& r, Packer& p, const JobRow& j) {
    r.JobId = static_cast<DWORD>(j.id);
    r.pPrinterName = p.Str(j.printer);
    r.pMachineName = p.Str(j.machine);
    r.pUserName = p.Str(j.user);
    r.pDocument = p.Str(j.document);
    r.pDatatype = p.Str(j.datatype);
    r.pStatus = p.OptStr(j.statusText);
    r.Status = j.status;
    r.Priority = j.priority;
    r.Position = j.position;
    r.TotalPages = j.totalPages;
    r.PagesPrinted = j.pagesPrinted;
    r.Submitted = SystemTimeOf(j.submitted);
}

void Fill(JOB_INFO_2W& r, Packer& p, const JobRow& j) {
    r.JobId = static_cast<DWORD>(j.id);
    r.pPrinterName = p.Str(j.printer);
    r.pMachineName = p.Str(j.machine);
    r.pUserName = p.Str(j.user);
    r.pDocument = p.Str(j.document);
    // The notify name falls back to the job's user when none was set.
    r.pNotifyName = p.Str(j.notifyName.empty() ? j.user : j.notifyName);
    r.pDatatype = p.Str(j.datatype);
    r.pPrintProcessor = p.Str(j.printProcessor);
    r.pParameters = p.Str(j.parameters);
    r.pDriverName = p.Str(j.driver);
    // The devmode bytes are copied into the caller's buffer, or the pointer is null when there are
    // none.
    r.pDevMode = j.devmode.empty()
                     ? nullptr
                     : static_cast<DEVMODEW*>(p.Bytes(j.devmode.data(), j.devmode.size()));
    r.pStatus = p.OptStr(j.statusText);
    r.pSecurityDescriptor = nullptr;
    r.Status = j.status;
    r.Priority = j.priority;
    r.Position = j.position;
    // Start, until and elapsed times are not stored, so they are reported as zero.
    r.StartTime = 0;
    r.UntilTime = 0;
    r.TotalPages = j.totalPages;
    r.Size = j.size;
    r.Submitted = SystemTimeOf(j.submitted);
    r.Time = 0;
    r.PagesPrinted = j.pagesPrinted;
}

// Packs levels 1 and 2. Any other level fails with ERROR_INVALID_LEVEL, which is the only level
// check GetJobW gets.
BOOL PackJobs(DWORD level, const std::vector<JobRow>& rows, LPBYTE buffer, DWORD size,
              LPDWORD needed) {
    if (level == 1)
        return PackRecords<JOB_INFO_1W>(rows.size(), buffer, size, needed,
                                        [&](JOB_INFO_1W& r, Packer& p, size_t i) {
                                            Fill(r, p, rows[i]);
                                        });
    if (level == 2)
        return PackRecords<JOB_INFO_2W>(rows.size(), buffer, size, needed,
                                        [&](JOB_INFO_2W& r, Packer& p, size_t i) {
                                            Fill(r, p, rows[i]);
                                        });
    return Fail(ERROR_INVALID_LEVEL);
}

// The lookup is limited to the handle's printer, so a job of another printer reads as not found.
bool LoadJob(Session& s, int64_t printerId, DWORD jobId, JobRow* row) {
    Stmt q(s.Db(), std::string(kJobColumns) + "WHERE j.id = ?1 AND j.printer_id = ?2");
    if (!q.Bind(1, static_cast<int64_t>(jobId)).Bind(2, printerId).Step()) return false;
    *row = ReadJob(q);
    return true;
}

// Administrators control every job, other users their own.
bool MayControl(const JobRow& job) { return IsAdministrator() || EqualsNoCase(job.user, UserName()); }

// Works out the new status from the loaded row and writes status, pages printed and status text in
// one update. Cancel and delete of a job that is not printing remove it at once instead.
BOOL RunJobCommand(Session& s, const JobRow& job, DWORD command) {
    DWORD status = job.status;
    int64_t pagesPrinted = job.pagesPrinted;
    bool errorGoes = false; // the spooler's text of an error that the command ends goes with it
    switch (command) {
    case JOB_CONTROL_PAUSE: status |= JOB_STATUS_PAUSED; break;
    case JOB_CONTROL_RESUME: status &= ~static_cast<DWORD>(JOB_STATUS_PAUSED); break;
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE:
        // A job that is printing goes once the spooler service lets go of it.
        if (!(status & JOB_STATUS_PRINTING)) {
            RemoveJob(s, job.id);
            return TRUE;
        }
        status |= JOB_STATUS_DELETING;
        break;
    case JOB_CONTROL_RESTART:
        // Restart clears the finished and error bits and marks the job for restart. For example,
        // PRINTING|ERROR with 5 pages printed becomes RESTART with 0 pages, and the error text is
        // cleared.
        status &= ~static_cast<DWORD>(JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE | JOB_STATUS_ERROR |
                                      JOB_STATUS_PRINTING);
        status |= JOB_STATUS_RESTART;
        pagesPrinted = 0;
        errorGoes = (job.status & JOB_STATUS_ERROR) != 0;
        break;
    case JOB_CONTROL_SENT_TO_PRINTER: status |= JOB_STATUS_COMPLETE; break;
    case JOB_CONTROL_LAST_PAGE_EJECTED: status |= JOB_STATUS_PRINTED; break;
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
    // ?4 is bound as 0 or 1, so the CASE keeps or empties the stored status text.
    Stmt up(s.Db(), "UPDATE jobs SET status = ?1, pages_printed = ?2, "
                    "status_text = CASE WHEN ?4 THEN '' ELSE status_text END WHERE id = ?3");
    return up.Bind(1, static_cast<int64_t>(status))
                   .Bind(2, pagesPrinted)
                   .Bind(3, job.id)
                   .Bind(4, static_cast<int64_t>(errorGoes))
                   .Run()
               ? TRUE
               : Fail(s.Error(ERROR_CANTWRITE));
}

// The fields that levels 1 and 2 change; null strings keep the stored text. The job's user is
// not changed: ownership decides who may control the job.
struct JobChange {
    LPWSTR document, datatype, statusText, notifyName;
    DEVMODEW* devmode;
    DWORD status, priority, totalPages, pagesPrinted;
};

// Merges the caller's fields into a copy of the loaded row and writes every column back. A zero
// status or priority keeps the stored value, while total pages and pages printed are always taken
// as given, zero included.
BOOL ApplyJobChange(Session& s, const JobRow& job, const JobChange& c) {
    JobRow r = job;
    if (c.document) r.document = c.document;
    if (c.datatype) r.datatype = c.datatype;
    if (c.statusText) r.statusText = c.statusText;
    if (c.notifyName) r.notifyName = c.notifyName;
    if (c.status) r.status = c.status;
    if (c.priority) {
        // A nonzero priority above 99 is refused, so a stored priority set here stays in 1..99.
        if (c.priority > 99) return Fail(ERROR_INVALID_PARAMETER);
        r.priority = c.priority;
    }
    r.totalPages = c.totalPages;
    r.pagesPrinted = c.pagesPrinted;
    if (c.devmode) {
        if (!RecordHeaderHolds(c.devmode)) return Fail(ERROR_INVALID_PARAMETER);
        // The record size is its header size plus its driver-extra bytes, e.g. 220 + 16 stores 236
        // bytes. This is read only after RecordHeaderHolds accepts the header.
        size_t bytes = static_cast<size_t>(c.devmode->dmSize) + c.devmode->dmDriverExtra;
        r.devmode.assign(reinterpret_cast<const BYTE*>(c.devmode),
                         reinterpret_cast<const BYTE*>(c.devmode) + bytes);
    }
    Stmt up(s.Db(), "UPDATE jobs SET document = ?1, datatype = ?2, status_text = ?3, "
                    "notify_name = ?4, status = ?5, priority = ?6, total_pages = ?7, "
                    "pages_printed = ?8, devmode = ?9 WHERE id = ?10");
    up.Bind(1, Utf16ToUtf8(r.document)).Bind(2, Utf16ToUtf8(r.datatype))
        .Bind(3, Utf16ToUtf8(r.statusText)).Bind(4, Utf16ToUtf8(r.notifyName))
        .Bind(5, static_cast<int64_t>(r.status)).Bind(6, static_cast<int64_t>(r.priority))
        .Bind(7, static_cast<int64_t>(r.totalPages)).Bind(8, static_cast<int64_t>(r.pagesPrinted))
        .Bind(10, r.id);
    if (r.devmode.empty()) up.BindNull(9);
    else up.BindBlob(9, r.devmode.data(), r.devmode.size());
    return up.Run() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

} // namespace

PLATAPI BOOL AddJobW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    if (level != 1) return Fail(ERROR_INVALID_LEVEL);
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    // The size is that of the longest path a job can have, so both calls report the same size.
    size_t pathOffset = (sizeof(ADDJOB_INFO_1W) + alignof(void*) - 1) & ~(alignof(void*) - 1);
    DWORD total = static_cast<DWORD>(pathOffset + (LongestSpoolPathLength() + 1) * sizeof(WCHAR));
    *needed = total;
    // *needed is set before the size check, so a caller with a short or null buffer learns the
    // size to retry with.
    if (!buffer || size < total) return Fail(ERROR_INSUFFICIENT_BUFFER);

    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    std::string file;
    int fd = -1;
    DWORD id = CreateJob(s, *object, u"", u"", &file, &fd);
    if (!id) return FALSE;
    // If the commit fails, the job never becomes visible, so its file is closed and removed.
    if (!t.Commit()) {
        ::close(fd);
        std::remove(file.c_str());
        return Fail(s.Error(ERROR_CANTWRITE));
    }
    // The caller writes the file through its path; the lock stays until the job is scheduled.
    KeepSpoolFileLocked(file, fd);
    std::u16string path = Utf8ToUtf16(file);
    ADDJOB_INFO_1W info{};
    // Path points into the caller's own buffer, just past the record, so it stays valid as long as
    // the buffer does.
    info.Path = reinterpret_cast<LPWSTR>(buffer + pathOffset);
    info.JobId = id;
    std::memcpy(buffer + pathOffset, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    std::memcpy(buffer, &info, sizeof info);
    return TRUE;
}

PLATAPI BOOL ScheduleJob(HANDLE printer, DWORD jobId) {
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    JobRow job;
    // The lookup, the checks and the update share one transaction.
    if (!LoadJob(s, object->printerId, jobId, &job)) return Fail(s.Error(ERROR_INVALID_PARAMETER));
    if (!MayControl(job)) return Fail(ERROR_ACCESS_DENIED);
    Stmt q(s.Db(), "SELECT spool_file, scheduled FROM jobs WHERE id = ?1");
    if (!q.Bind(1, job.id).Step()) return Fail(s.Error(ERROR_INVALID_PARAMETER));
    // A job can be scheduled only once. A second call fails with ERROR_SPL_NO_ADDJOB.
    if (q.Int(1)) return Fail(ERROR_SPL_NO_ADDJOB);
    const std::string spoolFile = q.Text(0);
    std::error_code ec;
    // The job's size is the spool file's size at scheduling. If the file is gone, the call fails
    // before anything is written.
    auto bytes = std::filesystem::file_size(spoolFile, ec);
    if (ec) return Fail(ERROR_SPOOL_FILE_NOT_FOUND);
    // Only the spooling bit is cleared. Other status bits stay as they are.
    Stmt up(s.Db(), "UPDATE jobs SET scheduled = 1, size = ?1, status = status & ~?2 WHERE id = ?3");
    if (!up.Bind(1, static_cast<int64_t>(bytes)).Bind(2, static_cast<int64_t>(JOB_STATUS_SPOOLING))
             .Bind(3, job.id).Run())
        return Fail(s.Error(ERROR_CANTWRITE));
    if (!t.Commit()) return Fail(s.Error(ERROR_CANTWRITE));
    // The lock is released and the listener told only after the commit, so the service reads the
    // scheduled row.
    ReleaseSpoolFile(spoolFile); // spooled: the lock has done its part
    NotifyJobReady(jobId);
    return TRUE;
}

PLATAPI BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size,
                     LPDWORD needed) {
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    JobRow job;
    if (!LoadJob(s, object->printerId, jobId, &job)) return Fail(s.Error(ERROR_INVALID_PARAMETER));
    // The level is checked by PackJobs.
    return PackJobs(level, {job}, buffer, size, needed);
}

PLATAPI BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE info, DWORD command) {
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    if (level > 2) return Fail(ERROR_INVALID_LEVEL);
    // Level 0 carries no fields, so it is valid only with a command.
    if (level == 0 && command == 0) return Fail(ERROR_INVALID_PARAMETER);
    if (level != 0 && !info) return Fail(ERROR_INVALID_PARAMETER);
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    JobRow job;
    if (!LoadJob(s, object->printerId, jobId, &job)) return Fail(s.Error(ERROR_INVALID_PARAMETER));
    if (!MayControl(job)) return Fail(ERROR_ACCESS_DENIED);
    if (level == 1) {
        auto* j = reinterpret_cast<JOB_INFO_1W*>(info);
        // Level 1 has no notify name or devmode, so those stay as stored.
        JobChange c{j->pDocument, j->pDatatype, j->pStatus, nullptr, nullptr,
                    j->Status,    j->Priority,  j->TotalPages, j->PagesPrinted};
        if (!ApplyJobChange(s, job, c)) return FALSE;
    } else if (level == 2) {
        auto* j = reinterpret_cast<JOB_INFO_2W*>(info);
        JobChange c{j->pDocument, j->pDatatype, j->pStatus, j->pNotifyName, j->pDevMode,
                    j->Status,    j->Priority,  j->TotalPages, j->PagesPrinted};
        if (!ApplyJobChange(s, job, c)) return FALSE;
    }
    if (command) {
        // After a level 1 or 2 change, the row is reloaded so the command works on the updated
        // status. Level 0 uses the row already loaded.
        if (level != 0 && !LoadJob(s, object->printerId, jobId, &job))
            return Fail(s.Error(ERROR_INVALID_PARAMETER));
        if (!RunJobCommand(s, job, command)) return FALSE;
    }
    if (!t.Commit()) return Fail(s.Error(ERROR_CANTWRITE));
    // Resume and restart make the job ready again, so the service is woken after the commit.
    if (command == JOB_CONTROL_RESUME || command == JOB_CONTROL_RESTART) NotifyJobReady(jobId);
    // A job deleted while it prints: the service aborts it on its way at once.
    if ((command == JOB_CONTROL_DELETE || command == JOB_CONTROL_CANCEL) && (job.status & JOB_STATUS_PRINTING))
        NotifyJobReady(jobId);
    return TRUE;
}

PLATAPI BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD count, DWORD level, LPBYTE buffer,
                       DWORD size, LPDWORD needed, LPDWORD returned) {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    auto object = PrinterFromHandle(printer);
    if (!object) return FALSE;
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return FALSE;
    if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
    std::vector<JobRow> rows;
    // firstJob skips that many jobs in id order, and count caps the rows. For example, firstJob 2
    // with count 3 returns the third to fifth jobs.
    Stmt q(s.Db(), std::string(kJobColumns) + "WHERE j.printer_id = ?1 ORDER BY j.id "
                                              "LIMIT ?2 OFFSET ?3");
    q.Bind(1, object->printerId).Bind(2, static_cast<int64_t>(count))
        .Bind(3, static_cast<int64_t>(firstJob));
    while (q.Step()) rows.push_back(ReadJob(q));
    // A step failure ends the loop early, so the session is checked before anything is packed.
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    if (!PackJobs(level, rows, buffer, size, needed)) return FALSE;
    *returned = static_cast<DWORD>(rows.size());
    return TRUE;
}
