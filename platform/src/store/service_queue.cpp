#include "store/service_queue.hpp"

#include "plat/spooler.h"
#include "store/spooler_common.hpp"
#include "text.hpp"

namespace plat::store {
namespace {

// Jobs in any of these states are not ready to print.
constexpr int64_t kNotReady = JOB_STATUS_PAUSED | JOB_STATUS_ERROR | JOB_STATUS_DELETING |
                              JOB_STATUS_PRINTING | JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE |
                              JOB_STATUS_DELETED | JOB_STATUS_SPOOLING;

bool Update(const char* sql, DWORD id, int64_t flags) {
    Session s;
    if (!s.Ok()) return false;
    Transaction t(s);
    if (!t.Began()) return false;
    if (!Stmt(s.Db(), sql).Bind(1, flags).Bind(2, static_cast<int64_t>(id)).Run()) return false;
    return t.Commit();
}

} // namespace

std::vector<ServicePrinter> PrintersForService() {
    std::vector<ServicePrinter> out;
    Session s;
    if (!s.Ok()) return out;
    std::vector<std::pair<std::u16string, std::u16string>> drivers; // name, monitor
    Stmt d(s.Db(), "SELECT name, monitor FROM drivers");
    while (d.Step()) drivers.emplace_back(Utf8ToUtf16(d.Text(0)), Utf8ToUtf16(d.Text(1)));
    Stmt q(s.Db(), "SELECT name, port, driver FROM printers ORDER BY id");
    while (q.Step()) {
        ServicePrinter p{Utf8ToUtf16(q.Text(0)), Utf8ToUtf16(q.Text(1)), Utf8ToUtf16(q.Text(2)), {}};
        for (const auto& [name, monitor] : drivers)
            if (EqualsNoCase(name, p.driver)) p.monitor = monitor;
        out.push_back(std::move(p));
    }
    return out;
}

bool NextJobOnPort(std::u16string_view port, QueuedJob* job) {
    Session s;
    if (!s.Ok()) return false;
    Stmt q(s.Db(), "SELECT j.id, p.name, j.document, j.datatype, j.spool_file, p.port FROM jobs j "
                   "JOIN printers p ON p.id = j.printer_id "
                   "WHERE j.scheduled = 1 AND (j.status & ?1) = 0 AND (p.status & ?2) = 0 "
                   "ORDER BY j.id");
    q.Bind(1, kNotReady).Bind(2, static_cast<int64_t>(PRINTER_STATUS_PAUSED));
    while (q.Step()) {
        if (!EqualsNoCase(Utf8ToUtf16(q.Text(5)), port)) continue;
        job->id = static_cast<DWORD>(q.Int(0));
        job->printer = Utf8ToUtf16(q.Text(1));
        job->document = Utf8ToUtf16(q.Text(2));
        job->datatype = Utf8ToUtf16(q.Text(3));
        job->spoolFile = q.Text(4);
        return true;
    }
    return false;
}

bool ClaimJob(DWORD id) {
    Session s;
    if (!s.Ok()) return false;
    Transaction t(s);
    if (!t.Began()) return false;
    Stmt up(s.Db(), "UPDATE jobs SET status = (status | ?1) & ~?2 WHERE id = ?3 AND (status & ?4) = 0");
    up.Bind(1, static_cast<int64_t>(JOB_STATUS_PRINTING))
        .Bind(2, static_cast<int64_t>(JOB_STATUS_RESTART))
        .Bind(3, static_cast<int64_t>(id))
        .Bind(4, kNotReady);
    if (!up.Run() || s.Changes() != 1) return false;
    return t.Commit();
}

JobState StateOfJob(DWORD id) {
    Session s;
    if (!s.Ok()) return JobState::Other;
    Stmt q(s.Db(), "SELECT status FROM jobs WHERE id = ?1");
    if (!q.Bind(1, static_cast<int64_t>(id)).Step()) return q.Failed() ? JobState::Other : JobState::Gone;
    int64_t status = q.Int(0);
    if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) return JobState::Deleting;
    if (status & JOB_STATUS_PRINTED) return JobState::Printed;
    return JobState::Other;
}

bool MarkJobSent(DWORD id) {
    return Update("UPDATE jobs SET status = (status | ?1) & ~16 WHERE id = ?2", id, JOB_STATUS_COMPLETE);
}

namespace {

// Sets JOB_STATUS_ERROR with the reason as status text; clearMask goes off at the same time.
bool SetJobError(DWORD id, const std::u16string& reason, int64_t clearMask) {
    Session s;
    if (!s.Ok()) return false;
    Transaction t(s);
    if (!t.Began()) return false;
    if (!Stmt(s.Db(), "UPDATE jobs SET status = (status | ?1) & ~?4, status_text = ?2 WHERE id = ?3")
             .Bind(1, static_cast<int64_t>(JOB_STATUS_ERROR))
             .Bind(2, Utf16ToUtf8(reason))
             .Bind(3, static_cast<int64_t>(id))
             .Bind(4, clearMask)
             .Run())
        return false;
    return t.Commit();
}

} // namespace

bool MarkJobFailed(DWORD id, const std::u16string& reason) {
    // Not printed, whatever a monitor was told at the end of the port's document.
    return SetJobError(id, reason, JOB_STATUS_PRINTING | JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
}

void MarkJobRetrying(DWORD id, const std::u16string& reason) {
    // Not printed, whatever a monitor said at the end of an attempt that did not get through: a
    // job left so would count as done at the next service's start.
    SetJobError(id, reason, JOB_STATUS_PRINTED);
}

bool HoldJob(DWORD id, const std::u16string& reason) {
    Session s;
    if (!s.Ok()) return false;
    Transaction t(s);
    if (!t.Began()) return false;
    if (!Stmt(s.Db(), "UPDATE jobs SET status = (status | ?1) & ~?2, status_text = ?3 "
                      "WHERE id = ?4 AND (status & ?5) != 0")
             .Bind(1, static_cast<int64_t>(JOB_STATUS_ERROR))
             .Bind(2, static_cast<int64_t>(JOB_STATUS_PRINTING | JOB_STATUS_COMPLETE))
             .Bind(3, Utf16ToUtf8(reason))
             .Bind(4, static_cast<int64_t>(id))
             .Bind(5, static_cast<int64_t>(JOB_STATUS_PRINTING))
             .Run())
        return false;
    return t.Commit();
}

void ClearJobError(DWORD id) {
    Session s;
    if (!s.Ok()) return;
    Transaction t(s);
    if (!t.Began()) return;
    Stmt(s.Db(), "UPDATE jobs SET status = status & ~?1, status_text = '' WHERE id = ?2")
        .Bind(1, static_cast<int64_t>(JOB_STATUS_ERROR))
        .Bind(2, static_cast<int64_t>(id))
        .Run();
    t.Commit();
}

bool ReturnJob(DWORD id) {
    // The error it may show was its last attempt's, and so is a monitor's "printed" of an attempt
    // that did not get through: the next service tries it afresh.
    return Update("UPDATE jobs SET status = status & ~?1, status_text = '' WHERE id = ?2", id,
           JOB_STATUS_PRINTING | JOB_STATUS_COMPLETE | JOB_STATUS_ERROR | JOB_STATUS_PRINTED);
}

bool RemoveServiceJob(DWORD id) {
    Session s;
    if (!s.Ok()) return false;
    Transaction t(s);
    if (!t.Began()) return false;
    RemoveJob(s, id);
    return t.Commit();
}

size_t SweepPrintedJobs() {
    Session s;
    if (!s.Ok()) return 0;
    Transaction t(s);
    if (!t.Began()) return 0;
    std::vector<int64_t> printed;
    Stmt q(s.Db(), "SELECT id FROM jobs WHERE (status & ?1) != 0 AND (status & ?2) = 0");
    q.Bind(1, static_cast<int64_t>(JOB_STATUS_PRINTED)).Bind(2, static_cast<int64_t>(JOB_STATUS_PRINTING));
    while (q.Step()) printed.push_back(q.Int(0));
    for (int64_t id : printed) RemoveJob(s, id);
    return t.Commit() ? printed.size() : 0;
}

void RecoverJobs(const std::u16string& heldReason) {
    Session s;
    if (!s.Ok()) return;
    Transaction t(s);
    if (!t.Began()) return;
    // Done with: printed (the monitor saw the last page out), sent whole, or being deleted.
    std::vector<int64_t> done;
    Stmt q(s.Db(), "SELECT id FROM jobs WHERE (status & ?1) != 0 OR (status & ?2) = ?3");
    q.Bind(1, static_cast<int64_t>(JOB_STATUS_PRINTED | JOB_STATUS_DELETING | JOB_STATUS_DELETED))
        .Bind(2, static_cast<int64_t>(JOB_STATUS_COMPLETE | JOB_STATUS_PRINTING))
        .Bind(3, static_cast<int64_t>(JOB_STATUS_COMPLETE));
    while (q.Step()) done.push_back(q.Int(0));
    for (int64_t id : done) RemoveJob(s, id);
    // Left printing: the service ended (or could not store the outcome) while the job was on its
    // way, so it may have reached the printer, whatever error its last attempt showed. It is not
    // sent again unless a person restarts it.
    Stmt(s.Db(), "UPDATE jobs SET status = (status | ?1) & ~?2, status_text = ?3 WHERE (status & ?4) != 0")
        .Bind(1, static_cast<int64_t>(JOB_STATUS_ERROR))
        .Bind(2, static_cast<int64_t>(JOB_STATUS_PRINTING | JOB_STATUS_COMPLETE))
        .Bind(3, Utf16ToUtf8(heldReason))
        .Bind(4, static_cast<int64_t>(JOB_STATUS_PRINTING))
        .Run();
    t.Commit();
}

bool JobsPending() {
    Session s;
    if (!s.Ok()) return false;
    // Printing (also while its attempts fail), in error and not paused by the user, or ready.
    Stmt q(s.Db(), "SELECT 1 FROM jobs j JOIN printers p ON p.id = j.printer_id "
                   "WHERE j.scheduled = 1 AND ((j.status & ?1) != 0 OR "
                   "((j.status & ?4) != 0 AND (j.status & ?5) = 0) OR "
                   "((j.status & ?2) = 0 AND (p.status & ?3) = 0)) LIMIT 1");
    q.Bind(1, static_cast<int64_t>(JOB_STATUS_PRINTING)).Bind(2, kNotReady)
        .Bind(3, static_cast<int64_t>(PRINTER_STATUS_PAUSED))
        .Bind(4, static_cast<int64_t>(JOB_STATUS_ERROR))
        .Bind(5, static_cast<int64_t>(JOB_STATUS_PAUSED | JOB_STATUS_DELETING | JOB_STATUS_DELETED));
    return q.Step();
}

} // namespace plat::store
