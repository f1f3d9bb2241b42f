// trvprint: prints a sample card on a printer of a machine root through the driver, as an
// application does (device context, document, pages), so that the card's job can be looked at.
//
//   trvprint [--root DIR] PRINTER [--out FILE] [--name TEXT] [--picture FILE]
//            [--track1 TEXT] [--track2 TEXT] [--track3 TEXT] [--back]
//
// With --out the driver writes the job into FILE; otherwise the job is spooled and printed by the
// root's spooler service (started here when no service runs on the root).
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/card_devmode.h"
#include "plat/gdi.h"
#include "plat/monitor.h"
#include "plat/platform.h"
#include "sample_card.hpp"

namespace {

std::u16string Wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

int Usage(const char* message) {
    if (message) std::fprintf(stderr, "trvprint: %s\n", message);
    std::fprintf(stderr,
                 "usage: trvprint [--root DIR] PRINTER [--out FILE] [--name TEXT] "
                 "[--picture FILE]\n                [--track1 TEXT] [--track2 TEXT] "
                 "[--track3 TEXT] [--back]\n");
    return 2;
}

int Fail(const std::string& what, DWORD error) {
    std::fprintf(stderr, "trvprint: %s (error %u)\n", what.c_str(), error);
    return 1;
}
int Fail(const std::string& what) { return Fail(what, GetLastError()); }

// The printer's default settings record, with the sides to print set.
std::vector<BYTE> SettingsFor(HANDLE printer, bool back) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    if (!pi->pDevMode || pi->pDevMode->dmSize != sizeof(DEVMODEW)) return {};
    std::vector<BYTE> record(CARD_DM_BUFFER_SIZE, 0);
    const size_t size = pi->pDevMode->dmSize + pi->pDevMode->dmDriverExtra;
    std::memcpy(record.data(), pi->pDevMode, std::min(size, record.size()));
    auto* dm = reinterpret_cast<CardDevmode*>(record.data());
    if (back) {
        dm->Public.dmDuplex = DMDUP_VERTICAL;
        dm->Public.dmFields |= DM_DUPLEX;
        if (dm->Private.Signature == CARD_DM_SIGNATURE) dm->Private.Duplex = SIDES_BOTH;
    }
    return record;
}

// The document name and page count that the application's print path announces to the driver.
void AnnounceDocument(HANDLE printer, const std::u16string& docName, DWORD pages) {
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"DocumentName"), REG_SZ,
                    reinterpret_cast<LPBYTE>(const_cast<char16_t*>(docName.c_str())),
                    static_cast<DWORD>((docName.size() + 1) * sizeof(char16_t)));
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"iPagesInDoc"), REG_DWORD,
                    reinterpret_cast<LPBYTE>(&pages), sizeof(pages));
}

std::string Utf8(const std::u16string& s) {
    if (s.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Why the job waits in the queue (the spooler's error text), or empty when it is not waiting in
// error (printed, or gone).
std::u16string WaitingReason(const std::u16string& printerName, DWORD job) {
    std::u16string name = printerName, reason;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &printer, &defaults)) return reason;
    DWORD needed = 0;
    GetJobW(printer, job, 1, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed && GetJobW(printer, job, 1, info.data(), needed, &needed)) {
        auto* j = reinterpret_cast<JOB_INFO_1W*>(info.data());
        if (j->Status & JOB_STATUS_ERROR) reason = j->pStatus && *j->pStatus ? j->pStatus : u"error";
    }
    ClosePrinter(printer);
    return reason;
}

} // namespace

int main(int argc, char** argv) {
    std::string root, printerName, out;
    SampleCard card;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") return Usage(nullptr), 0;
        if (a == "--back") {
            card.back = true;
            continue;
        }
        if (a.rfind("--", 0) == 0) {
            if (!(v = value(a.c_str()))) return Usage(("missing value after " + a).c_str());
            if (a == "--root") root = v;
            else if (a == "--out") out = v;
            else if (a == "--name") card.name = Wide(v);
            else if (a == "--picture") card.picture = Wide(v);
            else if (a == "--track1") card.track1 = Wide(v);
            else if (a == "--track2") card.track2 = Wide(v);
            else if (a == "--track3") card.track3 = Wide(v);
            else return Usage(("unknown option " + a).c_str());
            continue;
        }
        if (!printerName.empty()) return Usage("one printer name only");
        printerName = a;
    }
    if (printerName.empty()) return Usage("no printer named");
    if (!root.empty()) TrvSetRoot(root.c_str());
    // Only trvctl init makes a machine root: a root that is not there, or whose store does not
    // open whole, is said as trvctl says it.
    if (char message[8192] = {}; !TrvCheckMachineRoot(message, sizeof message)) {
        std::fprintf(stderr, "trvprint: %s\n", message);
        return 1;
    }

    std::u16string printer = Wide(printerName);
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(printer.data(), &handle, &defaults))
        return Fail("cannot open printer \"" + printerName + "\"");
    std::vector<BYTE> settings = SettingsFor(handle, card.back);
    const std::u16string docName = u"Sample card";
    AnnounceDocument(handle, docName, card.back ? 2 : 1);
    ClosePrinter(handle);

    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr,
                       settings.empty() ? nullptr
                                        : reinterpret_cast<const DEVMODEW*>(settings.data()));
    if (!dc) return Fail("cannot create a device context on \"" + printerName + "\"");

    std::u16string output = Wide(out);
    DOCINFOW doc = {sizeof(DOCINFOW), docName.c_str(), out.empty() ? nullptr : output.c_str(),
                    nullptr, 0};
    const int job = StartDocW(dc, &doc);
    if (job <= 0) {
        const DWORD reason = GetLastError();
        DeleteDC(dc);
        if (!out.empty()) DeleteFileW(output.c_str());
        return Fail("the document could not be started", reason);
    }
    std::string error;
    const bool drawn = DrawSampleCard(dc, card, error);
    DWORD reason = drawn ? ERROR_SUCCESS : GetLastError();
    if (!drawn) {
        AbortDoc(dc);
    } else if (EndDoc(dc) <= 0) {
        error = "the document could not be ended";
        reason = GetLastError();
    }
    DeleteDC(dc);
    if (!drawn || !error.empty()) {
        // The job file of a card that did not print whole is no job: it is not left behind.
        if (!out.empty()) DeleteFileW(output.c_str());
        return Fail(error, reason);
    }

    if (!out.empty()) {
        std::printf("card written to %s\n", out.c_str());
        return 0;
    }
    // A spooled job is printed by the root's service; run one here when none runs.
    const bool ownService = !TrvSpoolerServiceRunning() && TrvStartSpoolerService();
    const BOOL idle = TrvWaitSpoolerIdle(60000);
    if (ownService) TrvStopSpoolerService();
    if (!idle) return Fail("job " + std::to_string(job) + " did not finish printing");
    // A job the printer did not take stays queued with the reason, and goes again once it does.
    std::u16string waiting = WaitingReason(printer, static_cast<DWORD>(job));
    if (!waiting.empty()) {
        std::printf("job %d waits on \"%s\" for the printer: %s\n", job, printerName.c_str(), Utf8(waiting).c_str());
        return 0;
    }
    std::printf("job %d printed on \"%s\"\n", job, printerName.c_str());
    return 0;
}
