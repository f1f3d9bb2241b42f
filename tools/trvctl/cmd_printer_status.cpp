// trvctl printer status NAME: what the printer's language monitor keeps about it, as a short
// block: the values it stores for the printer, and its state and current message, which it
// answers when the root's spooler service runs.
#include <cstdio>
#include <string>

#include "cli.hpp"
#include "common/printer_data_codes.h"

namespace trvctl {
namespace {

// A stored DWORD value as text, "-" when the monitor has not written it yet.
std::string StoredNumber(HANDLE printer, int code) {
    LPCWSTR name = PrinterDataValueName(code);
    DWORD value = 0, type = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value),
                        sizeof value, &needed) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return "-";
    return std::to_string(value);
}

std::string StoredText(HANDLE printer, int code) {
    LPCWSTR name = PrinterDataValueName(code);
    char16_t text[64] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(text),
                        sizeof text - sizeof(char16_t), &needed) != ERROR_SUCCESS ||
        type != REG_SZ)
        return "-";
    return Utf8(text);
}

// The monitor's answer to a value name of its client protocol; empty when nobody answers.
std::string Asked(HANDLE printer, const char16_t* name, DWORD size, DWORD* needed) {
    std::string answer(size, '\0');
    DWORD type = 0;
    *needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(answer.data()), size,
                        needed) != ERROR_SUCCESS)
        return {};
    return answer;
}

std::string StateText(HANDLE printer) {
    DWORD needed = 0;
    std::string state = Asked(printer, u"PrinterStatus", 4, &needed);
    if (needed != 4) return "not known (no spooler service or monitor answers for the printer)";
    switch (static_cast<unsigned char>(state[0])) {
    case 0: return "off line";
    case 1: return "ready";
    case 2: return "busy";
    case 6: return "error";
    default: return "code " + std::to_string(static_cast<unsigned char>(state[0]));
    }
}

// The message code and its text in the user's language, on one line.
std::string MessageText(HANDLE printer) {
    DWORD needed = 0;
    std::string code = Asked(printer, u"PrinterMessage", 64, &needed);
    if (needed == 0) return "none";
    code.resize(needed);
    std::string text = Asked(printer, u"RastelMessage", 1024, &needed);
    std::u16string wide(reinterpret_cast<const char16_t*>(text.data()), text.size() / 2);
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    for (char16_t& c : wide)
        if (c == u'\n') c = u' ';
    return wide.empty() ? code : code + " " + Utf8(wide);
}

} // namespace

int PrinterStatus(Args& args) {
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() != 2) return BadArgs("usage: printer status NAME");
    std::u16string name = Wide(words[1]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return Failed("opening the printer " + words[1], GetLastError());
    std::string cleaning = StoredNumber(printer, PDC_CLEAN_REQUIRED);
    std::printf("%s\n", words[1].c_str());
    std::printf("  state          %s\n", StateText(printer).c_str());
    std::printf("  message        %s\n", MessageText(printer).c_str());
    std::printf("  model          %s\n", StoredNumber(printer, PDC_MODEL).c_str());
    std::printf("  firmware       %s\n", StoredText(printer, PDC_FW_VERSION).c_str());
    std::printf("  panels         colour %s, resin %s, overcoat %s\n", StoredNumber(printer, PDC_COLOUR_LENGTH).c_str(),
                StoredNumber(printer, PDC_RESIN_LENGTH).c_str(), StoredNumber(printer, PDC_OVERLAY_LENGTH).c_str());
    std::printf("  cleaning due   %s\n", cleaning == "-" ? "-" : cleaning == "0" ? "no" : "yes");
    std::printf("  head position  %s\n", StoredNumber(printer, PDC_PRINTHEAD_POSITION).c_str());
    ClosePrinter(printer);
    return kOk;
}

} // namespace trvctl
