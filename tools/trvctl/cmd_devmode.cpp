// trvctl devmode PRINTER [--hex]: the printer's default settings record.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "value_text.hpp"
#ifdef TRVCTL_HAVE_DESCRIBE
#include "common/devmode_describe.h"
#endif

namespace trvctl {

// Opens the printer with PRINTER_ACCESS_USE rights and reads its level-2 record with a size query,
// then a filled call. It then prints the default settings record, either through the describer or
// as a hex dump.
int RunDevmode(Args& args) {
    bool hex = args.Flag("--hex");
    if (int rc = args.Finish()) return rc;
    if (args.Words().size() != 1) return BadArgs("usage: devmode PRINTER [--hex]");
    std::string printerText = args.Words()[0];
    std::u16string name = Wide(printerText);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, &defaults))
        return Failed("opening the printer " + printerText, GetLastError());
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    BOOL ok = needed && GetPrinterW(printer, 2, buffer.data(), needed, &needed);
    // Taken before ClosePrinter, which may set the last error itself.
    DWORD error = GetLastError();
    ClosePrinter(printer);
    if (!ok) return Failed("reading the printer " + printerText, error);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    if (!info->pDevMode) return Failed("the printer " + printerText + " has no default settings record");

    // The stored record: dmSize + dmDriverExtra bytes, padded to a multiple of 8.
    const BYTE* record = reinterpret_cast<const BYTE*>(info->pDevMode);
    // For example, dmSize 220 and dmDriverExtra 1000 give 1220 + 7 = 1227, and clearing the low
    // three bits gives 1224.
    size_t size = (static_cast<size_t>(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra + 7) &
                  ~size_t{7};
    // The padding may reach past the bytes the spooler returned, so the size is cut to what lies
    // between the record and the buffer's end.
    size = std::min(size, static_cast<size_t>(buffer.data() + buffer.size() - record));

    if (!hex) {
#ifdef TRVCTL_HAVE_DESCRIBE
        std::fputs(DescribeCardDevmode(record, static_cast<DWORD>(size)).c_str(), stdout);
        return kOk;
#else
        // This build has no describer, so the note is followed by the hex dump below.
        std::printf("(the readable field list is not part of this build; the stored bytes follow)\n");
#endif
    }
    std::fputs(HexDump(record, size).c_str(), stdout);
    return kOk;
}

} // namespace trvctl
