// trvprint: prints a sample card on a printer of a machine root through the driver, as an
// application does (device context, document, pages), so that the card's job can be looked at.
//
//   trvprint [--root DIR] PRINTER [--out FILE] [--name TEXT] [--picture FILE]
//            [--track1 TEXT] [--track2 TEXT] [--track3 TEXT] [--back]
//
// With --out the driver writes the job into FILE; otherwise the job is spooled and printed by the
// root's spooler service (started here when no service runs on the root), and trvprint waits until
// the job is printed or stopped. Exit codes: see Usage.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/card_devmode.h"
#include "job_wait.hpp"
#include "plat/gdi.h"
#include "plat/image.hpp"
#include "plat/monitor.h"
#include "plat/platform.h"
#include "plat/wts.h"
#include "sample_card.hpp"

namespace {

std::u16string Wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::u16string& s) {
    if (s.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

// What the driver told the user at the console while it made the card (a message box on a
// desktop), so that the reason of a card it refused is read where trvprint was run.
void ShowDriverMessages() {
    for (const plat::SessionMessage& m : plat::SessionMessages())
        std::fprintf(stderr, "trvprint: %s: %s\n", Utf8(m.title).c_str(), Utf8(m.text).c_str());
}

// How long trvprint waits for its spooled job to print.
constexpr DWORD kJobWaitMs = 60000;

// The command line and what each exit code means: on standard output when asked for (exit 0),
// else on standard error after what was wrong with the command line (exit 2).
int Usage(const char* message) {
    std::FILE* to = message ? stderr : stdout;
    if (message) std::fprintf(stderr, "trvprint: %s\n", message);
    std::fprintf(to,
                 "usage: trvprint [--root DIR] PRINTER [--out FILE] [--name TEXT] "
                 "[--picture FILE]\n                [--track1 TEXT] [--track2 TEXT] "
                 "[--track3 TEXT] [--back]\n"
                 "exit codes:\n"
                 "  0  the card was written to FILE, or its job printed (the printer took it whole)\n"
                 "  1  no card: the printer, the picture, the document or a page failed (no FILE\n"
                 "     is left); the job was deleted or its printer removed; or the job is in\n"
                 "     error or did not print within %u s (it stays queued and prints once the\n"
                 "     printer takes it; the message gives the spooler's status text), or is held\n"
                 "     in error until it is restarted or deleted (one that may have printed, say);\n"
                 "     or no spooler service runs and none could be started (the message says why)\n"
                 "  2  the command line is wrong\n",
                 kJobWaitMs / 1000);
    return message ? 2 : 0;
}

// What an error says, as the layer puts it inside a sentence; empty for a number without a text.
std::string ErrorText(DWORD error) {
    char text[512];
    TrvErrorText(error, text, sizeof text);
    return text;
}

// "trvprint: WHAT: WHY (error N)": what failed, and what happened as the layer tells it.
int Fail(const std::string& what, DWORD error) {
    const std::string why = ErrorText(error);
    std::fprintf(stderr, "trvprint: %s%s%s (error %u)\n", what.c_str(), why.empty() ? "" : ": ", why.c_str(), error);
    return 1;
}
int Fail(const std::string& what) { return Fail(what, GetLastError()); }

// A picture that the loader did not read whole, with what was wrong with it.
int PictureFailure(const std::string& path, DWORD error) {
    const std::string named = "the picture \"" + path + "\"";
    if (error == ERROR_BAD_FORMAT) return Fail(named + " is not a whole BMP, PNG or JPEG picture", error);
    if (error == ERROR_FILE_TOO_LARGE)
        return Fail(named + " has more pixels than a card picture may have (" +
                        std::to_string(plat::Image::kMaxPixels / 1000000) + " million, at most " +
                        std::to_string(plat::Image::kMaxSide) + " a side)",
                    error);
    return Fail(named + " cannot be read", error);
}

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

} // namespace

int main(int argc, char** argv) {
    std::string root, printerName, out, picture;
    SampleCard card;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") return Usage(nullptr);
        if (a == "--back") {
            card.back = true;
            continue;
        }
        if (a.rfind("--", 0) == 0) {
            if (!(v = value(a.c_str()))) return Usage(("missing value after " + a).c_str());
            if (a == "--root") root = v;
            else if (a == "--out") out = v;
            else if (a == "--name") card.name = Wide(v);
            else if (a == "--picture") picture = v;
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
    if (char message[8192] = {}; !TrvCheckMachineRoot(message, sizeof message) ||
                                 !TrvCheckPrintFolders(message, sizeof message)) {
        std::fprintf(stderr, "trvprint: %s\n", message);
        return 1;
    }

    // The picture is read whole before anything is printed: a file that is not one is no card.
    if (!picture.empty()) {
        std::unique_ptr<plat::Image> image = plat::Image::Load(Wide(picture));
        if (!image) return PictureFailure(picture, GetLastError());
        card.picture = std::move(image);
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
    ShowDriverMessages();
    if (!drawn || !error.empty()) {
        // The job file of a card that did not print whole is no job: it is not left behind.
        if (!out.empty()) DeleteFileW(output.c_str());
        return Fail(error, reason);
    }

    if (!out.empty()) {
        std::printf("card written to %s\n", out.c_str());
        return 0;
    }
    // A spooled job is printed by the root's service; run one here when none runs. The wait ends
    // when the job is printed or stopped; a job the printer did not take stays in the queue. With
    // no service to print it (none runs, and none can start here) there is nothing to wait for.
    bool ownService = false;
    if (!TrvSpoolerServiceRunning()) {
        ownService = TrvStartSpoolerService();
        if (const DWORD error = GetLastError(); !ownService && error != ERROR_SERVICE_ALREADY_RUNNING) {
            const std::string why = ErrorText(error);
            std::fprintf(stderr,
                         "trvprint: job %d on \"%s\" is queued, but the spooler service could not be started: "
                         "%s (error %u); the job stays in the queue\n",
                         job, printerName.c_str(), why.empty() ? "no reason given" : why.c_str(), error);
            return 1;
        }
    }
    std::u16string status;
    const JobEnd end = WaitForJob(printer, static_cast<DWORD>(job), kJobWaitMs, &status);
    if (ownService) TrvStopSpoolerService();
    const std::string named = "job " + std::to_string(job) + " on \"" + printerName + "\"";
    switch (end) {
    case JobEnd::Printed: std::printf("job %d printed on \"%s\"\n", job, printerName.c_str()); return 0;
    case JobEnd::InError:
        std::fprintf(stderr, "trvprint: %s did not print: %s; the job stays in the queue\n", named.c_str(),
                     Utf8(status).c_str());
        return 1;
    case JobEnd::Held:
        std::fprintf(stderr, "trvprint: %s is held: %s; it stays in the queue until it is restarted or deleted\n",
                     named.c_str(), Utf8(status).c_str());
        return 1;
    case JobEnd::Deleted:
        std::fprintf(stderr, "trvprint: %s was deleted before it printed\n", named.c_str());
        return 1;
    case JobEnd::PrinterRemoved:
        std::fprintf(stderr, "trvprint: the printer \"%s\" was removed before job %d printed\n", printerName.c_str(), job);
        return 1;
    case JobEnd::TimedOut: break;
    }
    std::fprintf(stderr, "trvprint: %s did not finish printing within %u s; the job stays in the queue\n",
                 named.c_str(), kJobWaitMs / 1000);
    return 1;
}
