// Raw documents written through a printer handle into a job's spool file; the job is scheduled
// for the spooler service when the document ends.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/job_events.hpp"
#include "store/jobs.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// The handle's open document, with its lock held; nullptr and the last error otherwise.
std::shared_ptr<PrinterObject> OpenDocument(HANDLE printer, std::unique_lock<std::mutex>* lock) {
    auto object = PrinterFromHandle(printer);
    if (!object) return nullptr;
    *lock = std::unique_lock<std::mutex>(object->docLock);
    // The lock is taken before docJob is checked, so an EndDoc or Abort running at the same time
    // is seen. On success the caller holds the lock until its unique_lock goes out of scope.
    if (!object->docJob) {
        lock->unlock();
        SetLastError(ERROR_SPL_NO_STARTDOC);
        return nullptr;
    }
    return object;
}

// A job that was deleted or is being deleted takes no more data.
bool JobCancelled(Session& s, DWORD jobId) {
    Stmt q(s.Db(), "SELECT status FROM jobs WHERE id = ?1");
    // A job row that no longer exists counts as cancelled.
    if (!q.Bind(1, static_cast<int64_t>(jobId)).Step()) return true;
    // status is a bit set, and only the DELETING bit decides.
    return (q.Int(0) & JOB_STATUS_DELETING) != 0;
}

// Resets the document state so that the handle can start another document. Both callers hold
// docLock, and the descriptor is closed only when one is open.
void CloseDocument(PrinterObject& object) {
    if (object.docFd >= 0) ::close(object.docFd);
    object.docFd = -1;
    object.docJob = 0;
    object.inPage = false;
    object.docPages = 0;
    object.docBytes = 0;
}

// size is replaced by the bytes written so far. The page count only grows because of max, so a
// lower count never shrinks total_pages.
bool RecordProgress(Session& s, const PrinterObject& object) {
    Stmt up(s.Db(), "UPDATE jobs SET size = ?1, total_pages = max(total_pages, ?2) WHERE id = ?3");
    return up.Bind(1, static_cast<int64_t>(object.docBytes))
        .Bind(2, static_cast<int64_t>(object.docPages))
        .Bind(3, static_cast<int64_t>(object.docJob))
        .Run();
}

} // namespace

// Returns the new job id, or 0 with the last error set. docLock and the docJob check allow one
// document per handle at a time. The handle is marked only after the job commits, so a failed
// commit leaves it without a document.
PLATAPI DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo) {
    auto object = PrinterFromHandle(printer);
    if (!object) return 0;
    if (level != 1 && level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return 0;
    }
    auto* di = reinterpret_cast<DOC_INFO_1W*>(docInfo); // level 2 begins with the same fields
    if (!di) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> g(object->docLock);
    if (object->docJob) {
        SetLastError(ERROR_INVALID_PRINTER_STATE);
        return 0;
    }
    Session s;
    if (!CheckPrinter(s, *object, PRINTER_ACCESS_USE)) return 0;
    Transaction t(s);
    if (!t.Began()) {
        SetLastError(s.Error(ERROR_CANTWRITE));
        return 0;
    }
    std::string file;
    int fd = -1; // locked: the job is this process's until the document ends (spool_locks.hpp)
    DWORD id = CreateJob(s, *object, Wide(di->pDocName), Wide(di->pDatatype), &file, &fd);
    if (!id) return 0;
    // When the commit fails, the spool file that CreateJob opened is closed and removed, so no
    // file remains for a job that was never stored.
    if (!t.Commit()) {
        ::close(fd);
        ::unlink(file.c_str());
        SetLastError(s.Error(ERROR_CANTWRITE));
        return 0;
    }
    object->docJob = id;
    object->docFd = fd;
    return id;
}

// Only marks a page as open. Pages are counted by EndPagePrinter and EndDocPrinter.
PLATAPI BOOL StartPagePrinter(HANDLE printer) {
    std::unique_lock<std::mutex> lock;
    auto object = OpenDocument(printer, &lock);
    if (!object) return FALSE;
    object->inPage = true;
    return TRUE;
}

PLATAPI BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written) {
    if (!written) return Fail(ERROR_INVALID_PARAMETER);
    *written = 0;
    std::unique_lock<std::mutex> lock;
    auto object = OpenDocument(printer, &lock);
    if (!object) return FALSE;
    // This check comes after OpenDocument, so a handle without a document reports
    // ERROR_SPL_NO_STARTDOC first.
    if (size && !data) return Fail(ERROR_INVALID_PARAMETER);
    {
        // The Session lives only for the cancellation check and ends before the file writes.
        Session s;
        if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
        if (JobCancelled(s, object->docJob)) return Fail(s.Error(ERROR_PRINT_CANCELLED));
    }
    auto* bytes = static_cast<const BYTE*>(data);
    DWORD done = 0;
    // Partial writes are repeated until all the data is written, and EINTR is retried. For
    // example, 8192 bytes might go out as 4096 and then 4096.
    while (done < size) {
        ssize_t n = ::write(object->docFd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero return or a real error stops the loop. The bytes written so far are still
        // reported and counted. ENOSPC and EDQUOT map to ERROR_DISK_FULL; everything else maps to
        // ERROR_WRITE_FAULT.
        if (n <= 0) {
            *written = done;
            object->docBytes += done;
            return Fail(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        }
        done += static_cast<DWORD>(n);
    }
    object->docBytes += done;
    *written = done;
    return TRUE;
}

PLATAPI BOOL EndPagePrinter(HANDLE printer) {
    std::unique_lock<std::mutex> lock;
    auto object = OpenDocument(printer, &lock);
    if (!object) return FALSE;
    object->inPage = false;
    // The page is counted even without a matching StartPagePrinter.
    ++object->docPages;
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    Transaction t(s);
    if (!t.Began() || !RecordProgress(s, *object)) return Fail(s.Error(ERROR_CANTWRITE));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

PLATAPI BOOL EndDocPrinter(HANDLE printer) {
    std::unique_lock<std::mutex> lock;
    auto object = OpenDocument(printer, &lock);
    if (!object) return FALSE;
    // A page left open without EndPagePrinter counts as one more page.
    if (object->inPage) ++object->docPages;
    Session s;
    Transaction t(s);
    // A transaction that fails to begin is treated like a cancelled job.
    bool cancelled = !t.Began() || JobCancelled(s, object->docJob);
    // Thanks to short-circuiting, the progress update, the scheduling update and the commit run
    // only for a job that is not cancelled. The scheduling update clears the SPOOLING bit and sets
    // scheduled.
    bool ok = !cancelled && RecordProgress(s, *object) &&
              Stmt(s.Db(), "UPDATE jobs SET scheduled = 1, status = status & ~?1 WHERE id = ?2")
                  .Bind(1, static_cast<int64_t>(JOB_STATUS_SPOOLING))
                  .Bind(2, static_cast<int64_t>(object->docJob))
                  .Run() &&
              t.Commit();
    DWORD job = object->docJob;
    // Once a document is open, every path closes it, so the handle can start a new document even
    // after a failure.
    CloseDocument(*object);
    if (cancelled) return Fail(s.Error(ERROR_PRINT_CANCELLED));
    if (!ok) return Fail(s.Error(ERROR_CANTWRITE));
    // The job is announced only after its scheduling commit succeeded.
    NotifyJobReady(job);
    return TRUE;
}

PLATAPI BOOL AbortPrinter(HANDLE printer) {
    std::unique_lock<std::mutex> lock;
    auto object = OpenDocument(printer, &lock);
    if (!object) return FALSE;
    DWORD job = object->docJob;
    // The document state is cleared before the job row is removed, so the handle is freed even
    // when the removal cannot commit.
    CloseDocument(*object);
    Session s;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    RemoveJob(s, job);
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}
