// trvctl data get|set|delete PRINTER VALUE: the printer's printer data.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "value_text.hpp"

namespace trvctl {

int RunData(Args& args) {
    const auto& words = args.Words();
    if (words.empty()) return BadArgs("data needs get, set or delete");
    std::string action = words[0];
    if (action != "get" && action != "set" && action != "delete")
        return BadArgs("unknown data command " + action);
    TypedValue value;
    if (action == "set")
        if (int rc = TakeValueOption(args, &value)) return rc;
    if (int rc = args.Finish()) return rc;
    if (args.Words().size() != 3) return BadArgs("usage: data " + action + " PRINTER VALUE");
    std::string printerText = args.Words()[1], valueText = args.Words()[2];
    std::u16string printerName = Wide(printerText);
    std::u16string valueName = Wide(valueText);

    PRINTER_DEFAULTSW defaults{nullptr, nullptr,
                               action == "get" ? PRINTER_ACCESS_USE : PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName.data(), &printer, &defaults))
        return Failed("opening the printer " + printerText, GetLastError());

    DWORD rc = ERROR_SUCCESS;
    if (action == "get") {
        DWORD type = 0, needed = 0;
        rc = GetPrinterDataW(printer, valueName.data(), &type, nullptr, 0, &needed);
        std::vector<BYTE> bytes(needed);
        // Asked again only for the bytes: a request to the printer's monitor may act (send a
        // command) each time it is asked.
        if (rc == ERROR_MORE_DATA)
            rc = GetPrinterDataW(printer, valueName.data(), &type, bytes.data(), needed, &needed);
        if (rc == ERROR_SUCCESS) {
            bytes.resize(needed);
            std::printf("%s\n", FormatValue(type, bytes).c_str());
        }
    } else if (action == "set") {
        rc = SetPrinterDataW(printer, valueName.data(), value.type, value.bytes.data(),
                             static_cast<DWORD>(value.bytes.size()));
    } else {
        rc = DeletePrinterDataW(printer, valueName.data());
    }
    ClosePrinter(printer);
    if (rc != ERROR_SUCCESS) return Failed(action + " " + valueText + " of " + printerText, rc);
    return kOk;
}

} // namespace trvctl
