// trvctl printer status NAME: what the printer's language monitor knows about that printer, as a
// short block: its state and message as the monitor answers them for the printer (never the
// machine-wide status key, which holds whichever printer was polled last), and the values it
// stores for it or the records it reads. A monitor that cannot answer is said to be so, with its
// reason; the state requests answer within seconds whatever holds the printer. What a monitor
// answers needs the root's spooler service.
// trvctl printer report NAME: the printer's report ("PrinterQuery") as the monitor builds it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.hpp"
#include "common/printer_data_codes.h"
#include "common/sarnet_protocol.h"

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

// The monitor's answer to a value name of its client protocol, with the request's result.
struct MonitorAnswer {
    DWORD Result = ERROR_SUCCESS;
    DWORD Length = 0;
    std::string Bytes;
};
MonitorAnswer Asked(HANDLE printer, const char16_t* name, DWORD size) {
    MonitorAnswer a;
    a.Bytes.assign(size, '\0');
    DWORD type = 0;
    a.Result = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(a.Bytes.data()),
                               size, &a.Length);
    return a;
}

// Why the monitor gave no answer, for a person.
std::string NotAnswered(DWORD result) {
    switch (result) {
    case ERROR_BUSY: return "not known (the monitor could not answer: a job or another request holds the printer)";
    case ERROR_FILE_NOT_FOUND: return "not known (no spooler service or monitor answers for the printer)";
    default: return "not known (the monitor could not answer: error " + std::to_string(result) + ")";
    }
}

std::string StateText(HANDLE printer) {
    MonitorAnswer state = Asked(printer, u"PrinterStatus", 4);
    if (state.Result != ERROR_SUCCESS || state.Length != 4) return NotAnswered(state.Result);
    switch (static_cast<unsigned char>(state.Bytes[0])) {
    case 0: return "off line";
    case 1: return "ready";
    case 2: return "busy";
    case 6: return "error";
    default: return "code " + std::to_string(static_cast<unsigned char>(state.Bytes[0]));
    }
}

// The message code and its text in the user's language, on one line.
std::string MessageText(HANDLE printer) {
    MonitorAnswer code = Asked(printer, u"PrinterMessage", 64);
    if (code.Result != ERROR_SUCCESS) return NotAnswered(code.Result);
    if (code.Length == 0) return "none";
    code.Bytes.resize(code.Length);
    MonitorAnswer text = Asked(printer, u"RastelMessage", 1024);
    std::u16string wide(reinterpret_cast<const char16_t*>(text.Bytes.data()), text.Bytes.size() / 2);
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    for (char16_t& c : wide)
        if (c == u'\n') c = u' ';
    return text.Result != ERROR_SUCCESS || wide.empty() ? code.Bytes : code.Bytes + " " + Utf8(wide);
}

// A record or report the monitor answers, whole; empty when nobody answers. (The monitor lets a
// running poll finish before it reads.)
std::vector<BYTE> AskedWhole(HANDLE printer, const char16_t* name, DWORD size) {
    std::vector<BYTE> answer(size);
    DWORD type = 0, needed = 0, rc;
    // A report longer than the first guess is asked again with the room it needs (it may grow a
    // little between two asks: the printer goes on).
    for (int ask = 0; ask < 3; ++ask) {
        rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, answer.data(), DWORD(answer.size()), &needed);
        if (rc != ERROR_MORE_DATA || needed <= answer.size()) break;
        answer.resize(needed + 256);
    }
    if (rc != ERROR_SUCCESS || needed == 0 || needed > answer.size()) return {};
    answer.resize(needed);
    return answer;
}

template <class Record> bool ReadRecord(HANDLE printer, const char16_t* name, Record* record) {
    std::vector<BYTE> answer = AskedWhole(printer, name, sizeof(Record));
    if (answer.size() != sizeof(Record)) return false;
    std::memcpy(record, answer.data(), sizeof(Record));
    return true;
}

std::string Field(const char (&field)[SARNET_TEXT_FIELD]) {
    char text[SARNET_TEXT_FIELD + 1];
    SarnetFieldText(text, field, sizeof field);
    return text;
}

// The printer's language monitor, from its driver.
std::u16string MonitorOf(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (!needed || !GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return {};
    auto* driver = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
    return driver->pMonitorName ? driver->pMonitorName : u"";
}

// The second family's state: the printer's error pair, read for this printer ("ReadError").
std::string SarnetState(HANDLE printer) {
    MonitorAnswer error = Asked(printer, u"ReadError", sizeof(PrinterError));
    if (error.Result != ERROR_SUCCESS) return NotAnswered(error.Result);
    if (error.Length != sizeof(PrinterError)) return "off line (the printer did not answer)";
    PrinterError pair;
    std::memcpy(&pair, error.Bytes.data(), sizeof pair);
    if (pair.ErrorCode == 0 && pair.ErrorContext == 0) return "ready";
    return "error " + std::to_string(pair.ErrorCode) + ", context " + std::to_string(pair.ErrorContext);
}

void ShowSarnet(HANDLE printer) {
    std::printf("  state          %s\n", SarnetState(printer).c_str());
    PrinterIdentity identity{};
    if (ReadRecord(printer, u"ReadIdentity", &identity)) {
        std::printf("  model          %s\n", Field(identity.Model).c_str());
        std::printf("  serial         %s\n", Field(identity.SerialNumber).c_str());
        std::printf("  firmware       %s\n", Field(identity.FirmwareVersion).c_str());
    } else {
        std::printf("  records        not answered (no spooler service or monitor answers for the printer)\n");
        return;
    }
    PrinterUsage usage{};
    if (ReadRecord(printer, u"ReadUsage", &usage))
        std::printf("  cards printed  %u\n", usage.TotalCardsPrinted);
    PrinterMedia media{};
    if (ReadRecord(printer, u"ReadMedia", &media))
        std::printf("  dye film       %s, %u of %u prints left\n", Field(media.DyeFilmType).c_str(),
                    media.DyeFilmRemaining, media.DyeFilmTotal);
    PrinterCleaning cleaning{};
    if (ReadRecord(printer, u"ReadClean", &cleaning))
        std::printf("  cleaning due   %s (%u cards since the last cleaning)\n", cleaning.CleaningOverdue ? "yes" : "no",
                    cleaning.CardsSinceClean);
}

HANDLE OpenNamed(const std::string& name) {
    std::u16string wide = Wide(name);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(wide.data(), &printer, nullptr)) return nullptr;
    return printer;
}

} // namespace

int PrinterReport(Args& args) {
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() != 2) return BadArgs("usage: printer report NAME");
    HANDLE printer = OpenNamed(words[1]);
    if (!printer) return Failed("opening the printer " + words[1], GetLastError());
    std::vector<BYTE> report = AskedWhole(printer, u"PrinterQuery", 16384);
    ClosePrinter(printer);
    if (report.empty()) return Failed("the printer's monitor gave no report (is the root's spooler service running?)");
    // Lines end in CR LF; the terminal takes LF.
    std::string text;
    for (size_t i = 0; i < report.size(); ++i)
        if (!(report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n')) text.push_back(char(report[i]));
    std::fputs(text.c_str(), stdout);
    return kOk;
}

int PrinterStatus(Args& args) {
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() != 2) return BadArgs("usage: printer status NAME");
    HANDLE printer = OpenNamed(words[1]);
    if (!printer) return Failed("opening the printer " + words[1], GetLastError());
    if (MonitorOf(printer) == u"SRNMON") {
        std::printf("%s\n", words[1].c_str());
        ShowSarnet(printer);
        ClosePrinter(printer);
        return kOk;
    }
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
