// trvctl data get|set|delete PRINTER VALUE: the printer's printer data.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "monitor_answers.hpp"
#include "value_text.hpp"

namespace trvctl {

namespace {

// Room for every answer of the monitors' value names and for nearly every stored value.
constexpr DWORD kFirstAskBytes = 64 * 1024;

} // namespace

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

    // A value is read with the rights the user has (an administrator reads what only
    // administrators may, such as the stored command); changing one needs administration.
    PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (action == "get" ? !OpenWithUsersRights(printerName, &printer)
                        : !OpenPrinterW(printerName.data(), &printer, &administer))
        return Failed("opening the printer " + printerText, GetLastError());

    DWORD rc = ERROR_SUCCESS;
    if (action == "get") {
        // Asked with room first: a value that the printer's monitor answers may act on the printer
        // (send a command or a packet), and a size query before it would act twice. Only an answer
        // longer than the room is asked again, with the room it needs.
        DWORD type = 0, needed = 0;
        std::vector<BYTE> bytes(kFirstAskBytes);
        rc = GetPrinterDataW(printer, valueName.data(), &type, bytes.data(), DWORD(bytes.size()), &needed);
        if (rc == ERROR_MORE_DATA && needed > bytes.size()) {
            bytes.resize(needed);
            rc = GetPrinterDataW(printer, valueName.data(), &type, bytes.data(), needed, &needed);
        }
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
    // A value that the printer's monitor answers says which side gave no answer.
    if (rc == ERROR_NOT_READY || rc == ERROR_INVALID_DATA || rc == ERROR_BUSY)
        return Failed(action + " " + valueText + " of " + printerText + ": " + MonitorFailureText(rc));
    if (rc != ERROR_SUCCESS) return Failed(action + " " + valueText + " of " + printerText, rc);
    return kOk;
}

} // namespace trvctl
