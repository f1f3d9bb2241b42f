// Jobs in the store: added jobs with their spool files, levels, commands and ownership, and raw
// documents spooled through a printer handle.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "spooler_fixture.hpp"

namespace {

// Gives null strings the text "<null>" so EXPECT_EQ can compare and print them; building a
// std::u16string straight from a null pointer is undefined.
std::u16string S(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// Narrows each UTF-16 unit to one char until the terminator, so a unit above 0x7F would keep only
// its low byte.
std::string HostPath(LPCWSTR path) {
    std::string out;
    for (; *path; ++path) out.push_back(static_cast<char>(*path)); // spool paths are ASCII
    return out;
}

// Reads in binary mode so no byte is translated; a file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Helpers built on SpoolerTest's Open and TwoCall; each test opens its own printer handles and
// closes them at its end.
class JobsTest : public SpoolerTest {
protected:
    // Adds a job the way the per-card split does: two calls that report the same size.
    DWORD AddJob(HANDLE h, std::string* spoolFile) {
        // The first call has no buffer, so it must fail with ERROR_INSUFFICIENT_BUFFER and report
        // the size; the second call must report that same size. A failed second call returns 0,
        // which the tests reject with ASSERT_NE.
        DWORD first = 0, second = 0;
        EXPECT_FALSE(AddJobW(h, 1, nullptr, 0, &first));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // The buffer holds the ADDJOB_INFO_1W and the path text that info->Path points to, so the
        // path is copied out before the buffer is freed on return.
        std::vector<BYTE> buffer(first);
        if (!AddJobW(h, 1, buffer.data(), first, &second)) return 0;
        EXPECT_EQ(second, first);
        auto* info = reinterpret_cast<ADDJOB_INFO_1W*>(buffer.data());
        *spoolFile = HostPath(info->Path);
        return info->JobId;
    }
    // The returned pointer points into *buffer and is valid only until the buffer is filled again,
    // which is why the tests call Job2 again after each change.
    JOB_INFO_2W* Job2(HANDLE h, DWORD id, std::vector<BYTE>* buffer) {
        *buffer = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetJobW(h, id, 2, b, size, n); });
        return reinterpret_cast<JOB_INFO_2W*>(buffer->data());
    }
};

TEST_F(JobsTest, AddedJobIsWrittenThenScheduledWithItsSize) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::string file;
    DWORD id = AddJob(h, &file);
    ASSERT_NE(id, 0u);
    // The spool file sits directly in <root>/spool, with no per-printer folder.
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(root_) / "spool");
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        // The inner scope closes the stream, so all 14 bytes are on disk before ScheduleJob
        // measures the file.
        std::ofstream out(file, std::ios::binary);
        out << "card job bytes";
    }

    // Level 2 changed as the per-card split does it: data type, document name, total pages.
    std::vector<BYTE> buffer;
    JOB_INFO_2W* job = Job2(h, id, &buffer);
    EXPECT_EQ(S(job->pPrinterName), kPrinter);
    EXPECT_EQ(S(job->pUserName), u"tester");
    EXPECT_EQ(S(job->pDriverName), kDriver);
    EXPECT_TRUE(job->Status & JOB_STATUS_SPOOLING);
    // The pointers refer to test literals; SetJobW with level 2 and command 0 applies only the
    // structure's fields.
    job->pDatatype = const_cast<LPWSTR>(u"RAW");
    job->pDocument = const_cast<LPWSTR>(u"Badge : 1/3");
    job->TotalPages = 2;
    ASSERT_TRUE(SetJobW(h, id, 2, buffer.data(), 0));

    ASSERT_TRUE(ScheduleJob(h, id));
    // Once a job is scheduled it is no longer an added job, so a second ScheduleJob fails with
    // ERROR_SPL_NO_ADDJOB.
    EXPECT_FALSE(ScheduleJob(h, id));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_ADDJOB));

    job = Job2(h, id, &buffer);
    EXPECT_EQ(S(job->pDocument), u"Badge : 1/3");
    EXPECT_EQ(job->TotalPages, 2u);
    // 14 is the length of "card job bytes" as written to the spool file: 4 + 1 + 3 + 1 + 5.
    EXPECT_EQ(job->Size, 14u);
    EXPECT_FALSE(job->Status & JOB_STATUS_SPOOLING);
    // Position 1 because this is the only job in the fresh root's queue.
    EXPECT_EQ(job->Position, 1u);
    // Only a lower bound is checked, because the exact submission time depends on the clock.
    EXPECT_GE(job->Submitted.wYear, 2024);

    auto one = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetJobW(h, id, 1, b, size, n); });
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(one.data())->JobId, id);
    DWORD needed = 0;
    // An id that was never issued is reported as ERROR_INVALID_PARAMETER, not as a not-found code.
    EXPECT_FALSE(GetJobW(h, id + 100, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ClosePrinter(h);
}

TEST_F(JobsTest, CommandsChangeTheJobStatus) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::string file;
    DWORD id = AddJob(h, &file);
    // Gives a job-control command and the status bits it must set and clear.
    struct Step {
        DWORD command;
        DWORD set;
        DWORD cleared;
    };
    // The steps run in order on the same job: resume is checked after pause, and restart must
    // clear the COMPLETE and PRINTED bits that the two steps before it set.
    const Step steps[] = {
        {JOB_CONTROL_PAUSE, JOB_STATUS_PAUSED, 0},
        {JOB_CONTROL_RESUME, 0, JOB_STATUS_PAUSED},
        {JOB_CONTROL_SENT_TO_PRINTER, JOB_STATUS_COMPLETE, 0},
        {JOB_CONTROL_LAST_PAGE_EJECTED, JOB_STATUS_PRINTED, 0},
        {JOB_CONTROL_RESTART, JOB_STATUS_RESTART, JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE},
    };
    std::vector<BYTE> buffer;
    for (const auto& step : steps) {
        ASSERT_TRUE(SetJobW(h, id, 0, nullptr, step.command)) << step.command;
        DWORD status = Job2(h, id, &buffer)->Status;
        EXPECT_EQ(status & step.set, step.set) << step.command;
        EXPECT_EQ(status & step.cleared, 0u) << step.command;
    }
    // 99 is not a JOB_CONTROL value, so the call is refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(SetJobW(h, id, 0, nullptr, 99));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A restart ends a job's error, and the spooler's text of it goes too; a text beside no error
    // (an application's own) stays.
    for (DWORD error : {static_cast<DWORD>(JOB_STATUS_ERROR), 0u}) {
        JOB_INFO_1W change{};
        change.JobId = id;
        change.Status = error | JOB_STATUS_PAUSED; // a status of 0 would leave the job's as it is
        change.pStatus = const_cast<LPWSTR>(u"Error - it may have printed");
        ASSERT_TRUE(SetJobW(h, id, 1, reinterpret_cast<LPBYTE>(&change), 0));
        ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_RESTART));
        const JOB_INFO_2W* restarted = Job2(h, id, &buffer);
        EXPECT_EQ(restarted->Status & JOB_STATUS_ERROR, 0u);
        // A null pStatus counts as empty here.
        EXPECT_EQ(std::u16string(restarted->pStatus ? restarted->pStatus : u""),
                  error ? u"" : u"Error - it may have printed");
    }

    // Deleting a job removes it from the queue and also removes its spool file.
    ASSERT_TRUE(SetJobW(h, id, 0, nullptr, JOB_CONTROL_DELETE));
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(h, id, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(std::filesystem::exists(file));
    ClosePrinter(h);
}

TEST_F(JobsTest, StandardUsersControlOnlyTheirOwnJobs) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    std::string file;
    DWORD adminJob = AddJob(admin, &file);

    // The next calls run as the standard user "visitor"; the administrator's handle stays open.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    TrvSetUserName(u"visitor");
    HANDLE user = Open(PRINTER_ACCESS_USE);
    // file is overwritten and not used after this; only the job id matters.
    DWORD own = AddJob(user, &file);
    ASSERT_NE(own, 0u);
    EXPECT_TRUE(SetJobW(user, own, 0, nullptr, JOB_CONTROL_PAUSE));
    // The same user can pause his own job, but deleting or scheduling the administrator's job is
    // refused with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(SetJobW(user, adminJob, 0, nullptr, JOB_CONTROL_DELETE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ScheduleJob(user, adminJob));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // Level 1 changes of the user's own job keep him its owner.
    std::vector<BYTE> buffer = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) {
        return GetJobW(user, own, 1, b, size, n);
    });
    auto* j = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
    // Tries to hand the job to "tester". The check below shows the document name changes but the
    // owner stays "visitor".
    j->pUserName = const_cast<LPWSTR>(u"tester");
    j->pDocument = const_cast<LPWSTR>(u"renamed");
    ASSERT_TRUE(SetJobW(user, own, 1, buffer.data(), 0));
    buffer = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetJobW(user, own, 1, b, size, n); });
    j = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
    EXPECT_EQ(S(j->pDocument), u"renamed");
    EXPECT_EQ(S(j->pUserName), u"visitor");
    ClosePrinter(user);
    ClosePrinter(admin);
}

TEST_F(JobsTest, RawDocumentIsSpooledAndScheduledAtItsEnd) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    DWORD written = 0;
    // Writing before any StartDocPrinterW fails with ERROR_SPL_NO_STARTDOC.
    EXPECT_FALSE(WritePrinter(h, const_cast<char*>("x"), 1, &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));

    // The fields are the document name, no output file, and data type RAW.
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Raw card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u); // one at a time
    // The lengths are given explicitly because the pages hold control bytes. 8 + 6 gives the Size
    // of 14 checked below.
    const std::string pages[] = {std::string("\x05\x01,front", 8), std::string("back\x1C\x03", 6)};
    for (const auto& page : pages) {
        ASSERT_TRUE(StartPagePrinter(h));
        ASSERT_TRUE(WritePrinter(h, const_cast<char*>(page.data()), static_cast<DWORD>(page.size()),
                                 &written));
        EXPECT_EQ(written, page.size());
        ASSERT_TRUE(EndPagePrinter(h));
    }
    std::vector<BYTE> buffer = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetJobW(h, id, 2, b, size, n); });
    // Until EndDocPrinter the job still shows as spooling.
    EXPECT_TRUE(reinterpret_cast<JOB_INFO_2W*>(buffer.data())->Status & JOB_STATUS_SPOOLING);
    ASSERT_TRUE(EndDocPrinter(h));

    buffer = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetJobW(h, id, 2, b, size, n); });
    auto* job = reinterpret_cast<JOB_INFO_2W*>(buffer.data());
    EXPECT_EQ(S(job->pDocument), u"Raw card");
    // Two pages counted, one for each StartPagePrinter/EndPagePrinter pair.
    EXPECT_EQ(job->TotalPages, 2u);
    EXPECT_EQ(job->Size, 14u);
    EXPECT_FALSE(job->Status & JOB_STATUS_SPOOLING);
    // The spool name is the id padded with zeros to five digits plus ".spl"; for example, id 7
    // gives "00007.spl".
    std::string spool = ReadFile(root_ + "/spool/" + std::string(5 - std::to_string(id).size(), '0') +
                                 std::to_string(id) + ".spl");
    // The pages are stored back to back in the order written, with nothing between them.
    EXPECT_EQ(spool, pages[0] + pages[1]);
    // Once the document has ended, a second EndDocPrinter finds no open document.
    EXPECT_FALSE(EndDocPrinter(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
    ClosePrinter(h);
}

TEST_F(JobsTest, AbortedOrCancelledDocumentTakesNoMoreData) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    // A null data type is accepted for the document.
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Aborted"), nullptr, nullptr};
    DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(id, 0u);
    // Aborting removes the job completely: a later GetJobW for that id fails with
    // ERROR_INVALID_PARAMETER.
    ASSERT_TRUE(AbortPrinter(h));
    DWORD needed = 0, written = 0;
    EXPECT_FALSE(GetJobW(h, id, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Cancelled from another handle (the queue's owner) while the document is being written.
    id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(id, 0u);
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    ASSERT_TRUE(SetJobW(admin, id, 0, nullptr, JOB_CONTROL_CANCEL));
    // After a cancel from another handle, the writer's next write fails with ERROR_PRINT_CANCELLED
    // and its EndDocPrinter fails too.
    EXPECT_FALSE(WritePrinter(h, const_cast<char*>("late"), 4, &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
    EXPECT_FALSE(EndDocPrinter(h));
    ClosePrinter(admin);
    ClosePrinter(h);
}

TEST_F(JobsTest, JobsAreListedInOrderFromAnyStart) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::string file;
    DWORD ids[3];
    for (DWORD& id : ids) id = AddJob(h, &file);
    DWORD needed = 0, returned = 0;
    // The first call only sizes the buffer, and its result is ignored. FirstJob 1 is a zero-based
    // index, so the first job is skipped, and asking for 5 returns the 2 that remain.
    EnumJobsW(h, 1, 5, 1, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumJobsW(h, 1, 5, 1, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 2u);
    auto* jobs = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
    EXPECT_EQ(jobs[0].JobId, ids[1]);
    // Positions stay 1-based across the whole queue, so the listed jobs keep positions 2 and 3.
    EXPECT_EQ(jobs[0].Position, 2u);
    EXPECT_EQ(jobs[1].JobId, ids[2]);
    EXPECT_EQ(jobs[1].Position, 3u);

    // Closing the handle ends a document still open on it, so its job does not stay spooling.
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Left open"), nullptr, nullptr};
    // The document is left open on purpose; ClosePrinter must end it.
    DWORD open = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ClosePrinter(h);
    // A new handle is opened because the old one is closed; the job must still exist.
    h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> info = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetJobW(h, open, 1, b, size, n); });
    EXPECT_FALSE(reinterpret_cast<JOB_INFO_1W*>(info.data())->Status & JOB_STATUS_SPOOLING);
    ClosePrinter(h);
}

} // namespace
