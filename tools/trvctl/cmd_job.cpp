// trvctl job list|delete|restart: the print queue of one printer or of every printer, and deleting
// or restarting a job, with the rights of the user who runs it (a user sees every job of a printer
// it may use and deletes or restarts its own; an administrator any).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.hpp"

namespace trvctl {
namespace {

// The printers' names; false with the last error when they cannot be listed.
bool PrinterNames(std::vector<std::u16string>* names) {
    DWORD count = 0;
    std::vector<BYTE> buffer;
    if (!Enumerate([](LPBYTE b, DWORD size, LPDWORD needed, LPDWORD n) {
            return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, b, size, needed, n);
        }, &buffer, &count))
        return false;
    auto* printers = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) names->emplace_back(printers[i].pPrinterName);
    return true;
}

// What the job's state is now, in words, then the spooler's own text when it has one (the reason
// of an error, say). The status bits also keep what happened before (a monitor's "printed" for an
// attempt that did not get through, an error of an attempt before), so one word is chosen, the
// state that holds now: a job on its way is printing, or retrying after an attempt that failed; one
// in error waits for the user to restart or delete it.
std::string StatusText(const JOB_INFO_1W& job) {
    const DWORD s = job.Status;
    const char* word = "queued";
    if (s & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) word = "deleting";
    else if (s & JOB_STATUS_SPOOLING) word = "spooling";
    else if (s & JOB_STATUS_PRINTING) word = s & JOB_STATUS_ERROR ? "retrying" : "printing";
    else if (s & JOB_STATUS_ERROR) word = "error";
    else if (s & JOB_STATUS_PAUSED) word = "paused";
    else if (s & JOB_STATUS_PRINTED) word = "printed";
    else if (s & JOB_STATUS_COMPLETE) word = "sent";
    std::string text = word;
    if (job.pStatus && *job.pStatus) text += ": " + Utf8(job.pStatus);
    return text;
}

struct Row {
    std::string id, printer, document, status, size;
};

// The jobs of one printer as rows; false with the last error set when its queue cannot be read.
bool AddJobs(const std::u16string& name, std::vector<Row>* rows) {
    HANDLE printer = nullptr;
    if (!OpenWithUsersRights(name, &printer)) return false;
    DWORD count = 0;
    std::vector<BYTE> buffer;
    BOOL ok = Enumerate([printer](LPBYTE b, DWORD size, LPDWORD needed, LPDWORD n) {
        return EnumJobsW(printer, 0, 0xFFFFFFFF, 2, b, size, needed, n);
    }, &buffer, &count);
    DWORD error = GetLastError();
    ClosePrinter(printer);
    if (!ok) {
        SetLastError(error);
        return false;
    }
    auto* jobs = reinterpret_cast<JOB_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        JOB_INFO_1W one{};
        one.Status = jobs[i].Status;
        one.pStatus = jobs[i].pStatus;
        rows->push_back({std::to_string(jobs[i].JobId), Utf8(name),
                         jobs[i].pDocument ? Utf8(jobs[i].pDocument) : std::string(), StatusText(one),
                         std::to_string(jobs[i].Size)});
    }
    return true;
}

int List(Args& args) {
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() > 2) return BadArgs("usage: job list [PRINTER]");
    std::vector<Row> rows;
    if (words.size() == 2) {
        if (!AddJobs(Wide(words[1]), &rows)) return Failed("the queue of the printer " + words[1], GetLastError());
    } else {
        std::vector<std::u16string> names;
        if (!PrinterNames(&names)) return Failed("listing the printers", GetLastError());
        for (const std::u16string& name : names)
            if (!AddJobs(name, &rows) && GetLastError() != ERROR_ACCESS_DENIED)
                return Failed("the queue of the printer " + Utf8(name), GetLastError());
    }
    if (rows.empty()) {
        std::printf("no jobs\n");
        return kOk;
    }
    rows.insert(rows.begin(), {"ID", "PRINTER", "DOCUMENT", "STATUS", "SIZE"});
    size_t id = 0, printer = 0, document = 0, status = 0;
    for (const Row& r : rows) {
        id = std::max(id, r.id.size());
        printer = std::max(printer, r.printer.size());
        document = std::max(document, r.document.size());
        status = std::max(status, r.status.size());
    }
    for (const Row& r : rows)
        std::printf("%-*s  %-*s  %-*s  %-*s  %s\n", static_cast<int>(id), r.id.c_str(), static_cast<int>(printer),
                    r.printer.c_str(), static_cast<int>(document), r.document.c_str(), static_cast<int>(status),
                    r.status.c_str(), r.size.c_str());
    return kOk;
}

// The printer and job of "job delete|restart PRINTER ID", the printer opened with the user's
// rights; 0, or the exit code of what was wrong.
int OpenJob(Args& args, const char* command, HANDLE* printer, DWORD* job) {
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() != 3) return BadArgs(std::string("usage: job ") + command + " PRINTER ID");
    char* end = nullptr;
    unsigned long id = std::strtoul(words[2].c_str(), &end, 10);
    if (words[2].empty() || *end || id == 0 || id > 0xFFFFFFFFul)
        return BadArgs(std::string("job ") + command + ": ID is a job's number");
    if (!OpenWithUsersRights(Wide(words[1]), printer)) return Failed("the printer " + words[1], GetLastError());
    *job = static_cast<DWORD>(id);
    DWORD needed = 0;
    GetJobW(*printer, *job, 1, nullptr, 0, &needed);
    if (needed == 0) {
        ClosePrinter(*printer);
        return Failed("no job " + words[2] + " on the printer " + words[1]);
    }
    return kOk;
}

int Delete(Args& args) {
    HANDLE printer = nullptr;
    DWORD job = 0;
    if (int rc = OpenJob(args, "delete", &printer, &job)) return rc;
    const auto& words = args.Words();
    BOOL ok = SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
    DWORD error = GetLastError();
    // A job on its way to the printer is aborted by the spooler service, which then lets go of it.
    DWORD needed = 0;
    bool stays = ok && (GetJobW(printer, job, 1, nullptr, 0, &needed), needed != 0);
    ClosePrinter(printer);
    if (!ok && error == ERROR_INVALID_PARAMETER) return Failed("no job " + words[2] + " on the printer " + words[1]);
    if (!ok) return Failed("deleting job " + words[2] + " of the printer " + words[1], error);
    if (stays) std::printf("job %s of %s is being deleted: it was being printed\n", words[2].c_str(), words[1].c_str());
    else std::printf("deleted job %s of %s\n", words[2].c_str(), words[1].c_str());
    return kOk;
}

// A job held in error (one that may have printed, say) goes to the printer again from its start.
int Restart(Args& args) {
    HANDLE printer = nullptr;
    DWORD job = 0;
    if (int rc = OpenJob(args, "restart", &printer, &job)) return rc;
    const auto& words = args.Words();
    BOOL ok = SetJobW(printer, job, 0, nullptr, JOB_CONTROL_RESTART);
    DWORD error = GetLastError();
    ClosePrinter(printer);
    if (!ok && error == ERROR_INVALID_PARAMETER) return Failed("no job " + words[2] + " on the printer " + words[1]);
    if (!ok) return Failed("restarting job " + words[2] + " of the printer " + words[1], error);
    std::printf("restarted job %s of %s\n", words[2].c_str(), words[1].c_str());
    return kOk;
}

} // namespace

int RunJob(Args& args) {
    const auto& words = args.Words();
    if (words.empty()) return BadArgs("job needs list, delete or restart");
    if (words[0] == "list") return List(args);
    if (words[0] == "delete") return Delete(args);
    if (words[0] == "restart") return Restart(args);
    return BadArgs("unknown job command " + words[0]);
}

} // namespace trvctl
