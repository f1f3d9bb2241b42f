/*
 * Records in the store where each queue job's document began in its file, and lists those of jobs
 * still marked printing. Each function holds its own Session; the writes run inside a Transaction,
 * which rolls back unless committed.
 */
#include "store/document_starts.hpp"

#include "plat/spooler.h"
#include "store/database.hpp"

namespace plat::store {

bool RecordDocumentStart(DWORD jobId, const std::string& path, int64_t start) {
    // Job 0 is none of the queue's: nothing is recorded, and it counts as stored.
    if (jobId == 0) return true;
    Session s;
    if (!s.Ok()) return false;
    Transaction t(s);
    if (!t.Began()) return false;
    // Only a job of the queue has a record: the rows go with their job (ON DELETE CASCADE).
    if (!Stmt(s.Db(), "INSERT OR REPLACE INTO document_starts(job_id, path, start) "
                      "SELECT id, ?2, ?3 FROM jobs WHERE id = ?1")
             .Bind(1, static_cast<int64_t>(jobId))
             .Bind(2, path)
             .Bind(3, start)
             .Run())
        return false;
    // Without this commit, the Transaction's destructor rolls the insert back.
    return t.Commit();
}

void ForgetDocumentStart(DWORD jobId) {
    if (jobId == 0) return;
    Session s;
    if (!s.Ok()) return;
    Transaction t(s);
    if (!t.Began()) return;
    Stmt(s.Db(), "DELETE FROM document_starts WHERE job_id = ?1").Bind(1, static_cast<int64_t>(jobId)).Run();
    t.Commit();
}

std::vector<DocumentStart> DocumentsLeftOnTheirWay() {
    std::vector<DocumentStart> left;
    Session s;
    if (!s.Ok()) return left;
    // Only jobs whose status has the printing bit set are listed, in ascending job id.
    Stmt q(s.Db(), "SELECT d.job_id, d.path, d.start FROM document_starts d JOIN jobs j ON j.id = d.job_id "
                   "WHERE (j.status & ?1) != 0 ORDER BY d.job_id");
    q.Bind(1, static_cast<int64_t>(JOB_STATUS_PRINTING));
    while (q.Step()) left.push_back({static_cast<DWORD>(q.Int(0)), q.Text(1), q.Int(2)});
    return left;
}

} // namespace plat::store
