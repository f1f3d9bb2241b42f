#include "src/card_split.h"

#include <cstddef>
#include <cstring>

#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/spooler_info.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

CardSplitState CardSplit = {};

// Longest card job name: the document name, " : " and the card's number and count.
#define CARD_JOB_NAME_CHARS 259
#define DOCUMENT_NAME_BYTES (CARD_SPLIT_NAME_CHARS * sizeof(WCHAR))

namespace {

BOOL PrintsBothSides() {
    const PrivateSettings& p = CardSplit.DcSettings.Private;
    // The two-sided card type of models 22 and 41 prints fronts and backs whatever the sides
    // setting says, by the rule the rendering library pairs the pages with.
    return p.Duplex == SIDES_BOTH || CardTypePrintsBothSides(p.ModelNumber, p.ImageType, p.DocumentPageCount);
}

DWORD ReadPagesInDoc() {
    DWORD type = 0, pages = 0, needed = 0;
    if (GetPrinterDataW(CardSplit.SplitPrinter, const_cast<LPWSTR>(u"iPagesInDoc"), &type,
                        reinterpret_cast<LPBYTE>(&pages), sizeof(pages),
                        &needed) != ERROR_SUCCESS ||
        needed != sizeof(pages))
        return 0;
    return pages;
}

// FALSE when the name is missing, not a string, or longer than 255 characters.
BOOL ReadDocumentName() {
    WCHAR name[CARD_SPLIT_NAME_CHARS] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(CardSplit.SplitPrinter, const_cast<LPWSTR>(u"DocumentName"), &type,
                        reinterpret_cast<LPBYTE>(name), DOCUMENT_NAME_BYTES,
                        &needed) != ERROR_SUCCESS ||
        type != REG_SZ)
        return FALSE;
    // A value that fills the whole room without a terminating zero is too long.
    int length = 0;
    while (length < CARD_SPLIT_NAME_CHARS && name[length]) ++length;
    if (length == CARD_SPLIT_NAME_CHARS) return FALSE;
    std::memcpy(CardSplit.JobDocumentName, name, sizeof(name));
    return TRUE;
}

void ClosePrinterOfSplit() {
    if (CardSplit.SplitPrinter) ClosePrinter(CardSplit.SplitPrinter);
    CardSplit.SplitPrinter = nullptr;
}

void FreeJobTables() {
    if (CardSplit.JobFiles) LocalFree(CardSplit.JobFiles);
    if (CardSplit.JobIds) LocalFree(CardSplit.JobIds);
    if (CardSplit.JobFailed) LocalFree(CardSplit.JobFailed);
    CardSplit.JobFiles = nullptr;
    CardSplit.JobIds = nullptr;
    CardSplit.JobFailed = nullptr;
    CardSplit.JobsMade = 0;
}

void ClearSplitState() {
    CardSplit.SplitActive = FALSE;
    CardSplit.JobsReady = FALSE;
    CardSplit.SplitDc = nullptr;
    CardSplit.SplitBothSides = FALSE;
    CardSplit.CurrentJob = 0;
    CardSplit.PagesSent = 0;
}

void DeleteCardJob(DWORD jobId) {
    SetJobW(CardSplit.SplitPrinter, jobId, 0, nullptr, JOB_CONTROL_DELETE);
}

// The card job's record says what it carries: raw data, the document's name with the card's
// number, and its pages. A job whose record cannot be read or written keeps the spooler's.
void DescribeCardJob(DWORD jobId, DWORD number, BOOL bothSides) {
    DWORD needed = 0;
    if (GetJobW(CardSplit.SplitPrinter, jobId, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return;
    auto* buffer = static_cast<LPBYTE>(LocalAlloc(LPTR, needed));
    if (!buffer) return;
    DWORD again = 0;
    if (GetJobW(CardSplit.SplitPrinter, jobId, 2, buffer, needed, &again)) {
        auto* job = reinterpret_cast<JOB_INFO_2W*>(buffer);
        WCHAR name[1024];
        wsprintfW(name, u"%s : %d/%d", CardSplit.JobDocumentName, static_cast<int>(number),
                  static_cast<int>(CardSplit.JobCount));
        name[CARD_JOB_NAME_CHARS] = 0;
        job->JobId = jobId;
        job->pDatatype = const_cast<LPWSTR>(u"RAW");
        job->pDocument = name;
        if (!bothSides) job->TotalPages = 1;
        else if (number < CardSplit.JobCount) job->TotalPages = 2;
        else job->TotalPages = (CardSplit.PagesInDoc % 2) ? 1 : 2;
        SetJobW(CardSplit.SplitPrinter, jobId, 2, buffer, 0);
    }
    LocalFree(buffer);
}

// Adds one job and opens its spool file; FALSE, with no job left behind, when either fails.
BOOL AddOneCardJob(HANDLE* file, DWORD* jobId) {
    DWORD needed = 0;
    if (AddJobW(CardSplit.SplitPrinter, 1, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(ADDJOB_INFO_1W))
        return FALSE;
    auto* buffer = static_cast<LPBYTE>(LocalAlloc(LPTR, needed));
    if (!buffer) return FALSE;
    DWORD again = 0;
    if (!AddJobW(CardSplit.SplitPrinter, 1, buffer, needed, &again)) {
        LocalFree(buffer);
        return FALSE;
    }
    const auto* added = reinterpret_cast<const ADDJOB_INFO_1W*>(buffer);
    *jobId = added->JobId;
    *file = INVALID_HANDLE_VALUE;
    if (again == needed)
        *file = CreateFileW(added->Path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(buffer);
    // The rendering library is told the file in 16 bits, and 0 there means no file.
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(*file);
    if (*file != INVALID_HANDLE_VALUE && value != 0 && value <= 0xFFFF) return TRUE;
    if (*file != INVALID_HANDLE_VALUE) CloseHandle(*file);
    DeleteCardJob(*jobId);
    return FALSE;
}

void SendCardOutput(HDC dc, WORD handle) {
    CardSplit.OfferedOutput = handle;
    ExtEscape(dc, DRIVER_ESCAPE_SET_CARD_OUTPUT, sizeof(handle), reinterpret_cast<LPCSTR>(&handle),
              0, nullptr);
    CardSplit.OfferedOutput = 0;
}

// The card jobs that received a page; with fewer pages than announced the others got none. The
// last may hold a front whose back never came.
DWORD CardsWithPages() {
    const DWORD cards =
        CardSplit.SplitBothSides ? (CardSplit.PagesSent + 1) / 2 : CardSplit.PagesSent;
    return cards < CardSplit.JobsMade ? cards : CardSplit.JobsMade;
}

// Ends the split. The rendering library of dc, when given, goes back to the context's own job
// before the card files close (a later document of the context that is not split would go into
// one of them, or into whatever reuses the handle). With release the card jobs that got their
// pages whole are handed to the spooler; every other card job is deleted, so that none prints
// empty or half written.
void EndSplit(HDC dc, BOOL release) {
    if (dc && CardSplit.JobsReady) SendCardOutput(dc, 0);
    const DWORD filled = release ? CardsWithPages() : 0;
    for (DWORD i = 0; i < CardSplit.JobsMade; ++i) {
        CloseHandle(CardSplit.JobFiles[i]);
        if (i < filled && !CardSplit.JobFailed[i]) ScheduleJob(CardSplit.SplitPrinter, CardSplit.JobIds[i]);
        else DeleteCardJob(CardSplit.JobIds[i]);
    }
    FreeJobTables();
    ClearSplitState();
    ClosePrinterOfSplit();
}

// Steps from opening the printer to adding the card jobs, for a page of the device context dc
// that finds no split running. 1 to go on with the page, 0 to end the page's event with that
// result.
int StartSplit(LPWSTR printerName, HDC dc) {
    // Adding, naming and scheduling one's own jobs and reading printer data need no more than
    // the right to print.
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    CardSplit.SplitPrinter = nullptr;
    if (!OpenPrinterW(printerName, &CardSplit.SplitPrinter, &defaults) ||
        !CardSplit.SplitPrinter) {
        WCHAR line[1024];
        wsprintfW(line, u"OpenPrinter Error:%x:%s\n", static_cast<unsigned>(GetLastError()),
                  printerName ? printerName : u"");
        OutputDebugStringW(line);
        CardSplit.SplitPrinter = nullptr;
        return 1;
    }
    CardSplit.PagesInDoc = ReadPagesInDoc();
    // Without a name the card jobs cannot be named: the document prints in the application's
    // own job, and its pages print as they do there.
    if (!ReadDocumentName()) {
        ClosePrinterOfSplit();
        return 1;
    }

    CardSplit.SplitActive = FALSE;
    FreeJobTables();
    const BOOL bothSides = PrintsBothSides();
    const DWORD pages = CardSplit.PagesInDoc;
    if (pages > CARD_SPLIT_MOST_PAGES) {
        ClosePrinterOfSplit();
        return 1;
    }
    if (bothSides) {
        if (pages <= 2) {
            ClosePrinterOfSplit();
            return 1;
        }
        CardSplit.JobCount = pages / 2 + pages % 2;
    } else {
        if (pages <= 1 || CardSplit.DcSettings.Public.dmCopies != 1) {
            ClosePrinterOfSplit();
            return 1;
        }
        CardSplit.JobCount = pages;
    }
    CardSplit.SplitActive = TRUE;
    // The split belongs to this context's document: how its pages pair up is settled now, and
    // contexts made later do not change it.
    CardSplit.SplitDc = dc;
    CardSplit.SplitBothSides = bothSides;

    CardSplit.JobFiles = static_cast<HANDLE*>(LocalAlloc(LPTR, CardSplit.JobCount * sizeof(HANDLE)));
    CardSplit.JobIds = static_cast<DWORD*>(LocalAlloc(LPTR, CardSplit.JobCount * sizeof(DWORD)));
    CardSplit.JobFailed = static_cast<BOOL*>(LocalAlloc(LPTR, CardSplit.JobCount * sizeof(BOOL)));
    if (!CardSplit.JobFiles || !CardSplit.JobIds || !CardSplit.JobFailed || !AddCardJobs(bothSides)) {
        // Half a set of card jobs must not print: the ones made are deleted.
        EndSplit(nullptr, FALSE);
        return 0;
    }
    CardSplit.JobsReady = TRUE;
    return 1;
}

// Tells the rendering library which card's file receives the page, and moves on to the next
// card after each card's pages. Pages beyond the announced count go to the application's job;
// pages of another context's document are not the split's.
void DirectPage(HDC dc) {
    if (!CardSplit.JobsReady || dc != CardSplit.SplitDc) return;
    WORD handle = 0;
    if (CardSplit.CurrentJob < CardSplit.JobsMade)
        handle = LOWORD(reinterpret_cast<ULONG_PTR>(CardSplit.JobFiles[CardSplit.CurrentJob]));
    SendCardOutput(dc, handle);
    ++CardSplit.PagesSent;
    if (CardSplit.CurrentJob < CardSplit.JobsMade &&
        (!CardSplit.SplitBothSides || CardSplit.PagesSent % 2 == 0))
        ++CardSplit.CurrentJob;
}

} // namespace

void KeepDcSettings(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* record) {
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    InitDefaultDevmode(&CardSplit.DcSettings, info && info->pDriverName ? info->pDriverName : deviceName);
    if (info) LocalFree(info);
    // A record of a shape the driver does not know leaves the defaults, as it does there.
    MergeDevmode(&CardSplit.DcSettings, record);
}

void ResetCardSplit(HDC dc) {
    // The split's own context is gone (its handle is made anew) without its document's end.
    if (CardSplit.SplitActive && dc == CardSplit.SplitDc) EndSplit(nullptr, FALSE);
}

int SplitAtEndOfPage(HANDLE printer, HDC dc) {
    if (!CardSplit.SplitActive) {
        PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
        if (info) {
            const int started = StartSplit(info->pPrinterName, dc);
            LocalFree(info);
            if (started != 1) return started;
        }
    }
    DirectPage(dc);
    return 1;
}

void FinishCardSplit(HDC dc) {
    if (CardSplit.SplitActive && dc == CardSplit.SplitDc) EndSplit(dc, TRUE);
}

void CancelCardSplit(HDC dc) {
    if (CardSplit.SplitActive && dc == CardSplit.SplitDc) EndSplit(dc, FALSE);
}

DRVEXPORT BOOL CardOutputOffered(WORD handle) {
    return handle != 0 && handle == CardSplit.OfferedOutput;
}

DRVEXPORT void CardOutputFailed(WORD handle) {
    if (!CardSplit.JobsReady || handle == 0) return;
    for (DWORD i = 0; i < CardSplit.JobsMade; ++i)
        if (LOWORD(reinterpret_cast<ULONG_PTR>(CardSplit.JobFiles[i])) == handle) CardSplit.JobFailed[i] = TRUE;
}

BOOL AddCardJobs(BOOL bothSides) {
    while (CardSplit.JobsMade < CardSplit.JobCount) {
        HANDLE file = nullptr;
        DWORD jobId = 0;
        if (!AddOneCardJob(&file, &jobId)) return FALSE;
        CardSplit.JobFiles[CardSplit.JobsMade] = file;
        CardSplit.JobIds[CardSplit.JobsMade] = jobId;
        DescribeCardJob(jobId, CardSplit.JobsMade + 1, bothSides);
        ++CardSplit.JobsMade;
    }
    return TRUE;
}
