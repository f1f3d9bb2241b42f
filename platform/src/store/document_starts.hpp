// Where each document of a file port began in its file, kept with its job. A service that ends
// while a document is on its way (killed, say) leaves part of it in the file; the next service
// cuts the file back to where that document began before the job is held or sent again, so that
// a file port's file holds whole documents only. The record goes with its job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/types.h"

namespace plat::store {

// Stores that the job's document begins at `start` in the file at `path` (a host path); true
// when stored, or when the job is none of the queue's (a document sent outside it, which no
// service sends again). False when the store cannot be written.
bool RecordDocumentStart(DWORD jobId, const std::string& path, int64_t start);
// The job's document went whole into its file: nothing of it is to be cut any more.
void ForgetDocumentStart(DWORD jobId);

struct DocumentStart {
    DWORD job = 0;
    std::string path;
    int64_t start = 0;
};
// The documents of the jobs that a service left on their way (still printing, not sent whole).
std::vector<DocumentStart> DocumentsLeftOnTheirWay();

} // namespace plat::store
