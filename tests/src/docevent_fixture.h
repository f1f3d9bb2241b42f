// The document events on a fresh machine root: the printer data that announce a document, the
// settings record of a device context, and the printer's queue as the split leaves it.
#pragma once

#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "trvui_fixture.h"

// One job of the printer's queue.
struct QueuedJob {
    DWORD id;
    std::u16string document;
    std::u16string datatype;
    DWORD totalPages;
    DWORD size; // the spool file's bytes, known once the job is scheduled
    bool scheduled;
};

inline std::vector<QueuedJob> QueuedJobs(HANDLE printer) {
    DWORD needed = 0, count = 0;
    EnumJobsW(printer, 0, 1000, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    std::vector<QueuedJob> jobs;
    if (!EnumJobsW(printer, 0, 1000, 2, buffer.data(), needed, &needed, &count)) return jobs;
    const auto* info = reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        jobs.push_back({info[i].JobId, info[i].pDocument ? info[i].pDocument : u"",
                        info[i].pDatatype ? info[i].pDatatype : u"", info[i].TotalPages,
                        info[i].Size, (info[i].Status & JOB_STATUS_SPOOLING) == 0});
    return jobs;
}

inline bool WriteText(HANDLE printer, const std::u16string& value, const std::u16string& text) {
    std::u16string name = value;
    std::u16string data = text;
    return SetPrinterDataW(printer, name.data(), REG_SZ, reinterpret_cast<LPBYTE>(data.data()),
                           DWORD((data.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

inline bool DeleteValue(HANDLE printer, const std::u16string& value) {
    std::u16string name = value;
    return DeletePrinterDataW(printer, name.data()) == ERROR_SUCCESS;
}

// The settings of a device context: the defaults of a model with the sides printed (in the
// private field and, as the sheets save them, in the public duplex field) and copies.
inline CardDevmode CardRecord(const char16_t* driver, SHORT sides, SHORT copies = 1) {
    CardDevmode record;
    InitDefaultDevmode(&record, driver);
    record.Private.Duplex = sides;
    record.Public.dmFields |= DM_DUPLEX;
    record.Public.dmDuplex = sides == SIDES_BOTH ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
    record.Public.dmCopies = copies;
    return record;
}

// The card jobs' names and page counts as the split gives them, for comparing with a queue.
inline std::vector<std::u16string> CardJobNames(const std::u16string& document, DWORD count) {
    std::vector<std::u16string> names;
    for (DWORD i = 1; i <= count; ++i) {
        std::string number = std::to_string(i) + "/" + std::to_string(count);
        names.push_back(document + u" : " + std::u16string(number.begin(), number.end()));
    }
    return names;
}
