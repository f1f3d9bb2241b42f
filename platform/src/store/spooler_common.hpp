// Pieces shared by the spooler's functions: printer handles, access checks, the printer rows and
// the packing of returned records into the caller's buffer.
#pragma once

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "handles.hpp"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "store/database.hpp"

namespace plat::store {

// What a printer handle stands for, with the rights granted when it was opened.
class PrinterObject : public KernelObject {
public:
    enum class Target { Printer, Server, XcvPort };
    ObjectKind Kind() const override { return ObjectKind::Printer; }

    Target target = Target::Printer;
    int64_t printerId = 0;
    std::u16string name; // the printer's name, or the port's for an Xcv handle
    DWORD access = 0;
    std::vector<BYTE> devmode; // the record given in the defaults, for the handle's jobs
    std::u16string datatype;
    uint64_t generation = RootGeneration(); // the root the printer belongs to

    // The raw document in progress on this handle (StartDocPrinterW to EndDocPrinter).
    std::mutex docLock;
    DWORD docJob = 0;
    int docFd = -1;
    bool inPage = false;
    DWORD docPages = 0;
    uint64_t docBytes = 0;
};

// The object behind a printer handle, or nullptr with ERROR_INVALID_HANDLE as the last error.
std::shared_ptr<PrinterObject> PrinterFromHandle(HANDLE h);
// The handle must stand for a printer that still exists and carry the rights `needed` (use or
// administer): otherwise FALSE with ERROR_INVALID_HANDLE, ERROR_PRINTER_DELETED or
// ERROR_ACCESS_DENIED as the last error.
bool CheckPrinter(Session& s, const PrinterObject& printer, DWORD needed);
// False with ERROR_INVALID_HANDLE when the handle was opened on another machine root.
bool SameRoot(const PrinterObject& printer);

bool HasUse(DWORD access);
bool HasAdminister(DWORD access);

// Fails with the last error set; for the BOOL functions.
inline BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Driver directory and the platform path of a driver file given by name.
inline const char16_t* const kDriverDirectory = u"C:\\Windows\\System32\\spool\\drivers\\x64";
inline const char16_t* const kDriverFileDirectory =
    u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Settings records in printers and jobs. A record's header holds when its public part has at least
// the fields up to dmFields and at most 1024 bytes; a stored record holds when its header does and
// it has the dmSize + dmDriverExtra bytes the header announces. A record that does not hold is
// refused when given and handed out as none when found stored (a damaged store, a writer that is
// not the layer): its readers read as many bytes as the header says.
bool RecordHeaderHolds(const DEVMODEW* record);
bool StoredRecordHolds(const std::vector<BYTE>& bytes);

// One printer as GetPrinterW and EnumPrintersW report it.
struct PrinterRow {
    int64_t id = 0;
    std::u16string name, driver, port, shareName, comment, location, sepFile, printProcessor,
        datatype, parameters;
    std::vector<BYTE> devmode;
    DWORD attributes = 0, status = 0, priority = 0, defaultPriority = 0, startTime = 0,
          untilTime = 0, jobs = 0;
};
bool LoadPrinterRow(Session& s, int64_t id, PrinterRow* row);
std::vector<PrinterRow> LoadAllPrinterRows(Session& s);
// The printer id of a name (case-insensitive), or 0; with the name as stored when asked.
int64_t FindPrinterId(Session& s, std::u16string_view name, std::u16string* storedName = nullptr);
// Whether a driver or port of that name is recorded.
bool DriverExists(Session& s, std::u16string_view name);
bool PortExists(Session& s, std::u16string_view name);
// The printer status bits that a port status stands for.
DWORD PrinterStatusOfPort(DWORD portStatus);

// Removes a job's row and its spool file.
void RemoveJob(Session& s, int64_t jobId);

// Packs records and what they point to into a caller's buffer: the fixed records first, then the
// strings and blobs, each at a pointer-aligned offset. Measuring runs with no buffer.
class Packer {
public:
    Packer(BYTE* buffer, size_t start) : buffer_(buffer), used_(start) {}
    LPWSTR Str(std::u16string_view s) {
        auto* p = static_cast<WCHAR*>(Take((s.size() + 1) * sizeof(WCHAR)));
        if (p) {
            if (!s.empty()) std::memcpy(p, s.data(), s.size() * sizeof(WCHAR));
            p[s.size()] = 0;
        }
        return p;
    }
    // A string that stays null when empty.
    LPWSTR OptStr(std::u16string_view s) { return s.empty() ? nullptr : Str(s); }
    void* Bytes(const void* data, size_t size) {
        void* p = Take(size);
        if (p && size) std::memcpy(p, data, size);
        return p;
    }
    size_t Used() const { return used_; }

private:
    void* Take(size_t size) {
        used_ = (used_ + alignof(void*) - 1) & ~(alignof(void*) - 1);
        void* p = buffer_ ? buffer_ + used_ : nullptr;
        used_ += size;
        return p;
    }
    BYTE* buffer_;
    size_t used_;
};

// Fills `count` records of type Record with fill(record, packer, index) and answers with the
// two-call pattern: ERROR_INSUFFICIENT_BUFFER and *needed when the buffer is short.
template <class Record, class Fill>
BOOL PackRecords(size_t count, LPBYTE buffer, DWORD size, LPDWORD needed, Fill fill) {
    Packer measure(nullptr, count * sizeof(Record));
    for (size_t i = 0; i < count; ++i) {
        Record scratch{};
        fill(scratch, measure, i);
    }
    size_t total = measure.Used();
    if (needed) *needed = static_cast<DWORD>(total);
    if (size < total || (total && !buffer)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    Packer real(buffer, count * sizeof(Record));
    for (size_t i = 0; i < count; ++i) {
        Record record{};
        fill(record, real, i);
        std::memcpy(buffer + i * sizeof(Record), &record, sizeof(Record));
    }
    return TRUE;
}

} // namespace plat::store
