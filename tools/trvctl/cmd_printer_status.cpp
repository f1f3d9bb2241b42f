// trvctl printer status NAME: what the printer's language monitor knows about that printer, as a
// short block: its state as the monitor's last poll read it for the printer (never the machine-wide
// status key, which holds whichever printer was polled last), how old that is, its message, and the
// values the monitor stores for it or the records it reads. The state comes at once, whatever
// holds the printer; a state that is not known (the printer does not answer, its reply was out of
// step, no monitor answers) is said to be so with the side that did not answer, and the command
// then fails. Everything the monitor answers shares one short bound (kStatusWithinMs): a record
// the printer does not give in time (it answers slowly, a poll or a job holds it) is shown as not
// read in time, and the command fails, so that it comes back within seconds whatever the printer
// does. What a monitor answers needs the root's spooler service.
// trvctl printer report NAME: the printer's report ("PrinterQuery") as the monitor builds it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.hpp"
#include "common/poll_answer.h"
#include "common/printer_data_codes.h"
#include "common/sarnet_protocol.h"
#include "monitor_answers.hpp"
#include "plat/monitor.h"

namespace trvctl {
namespace {

// The bound of everything printer status asks the monitor, all together.
constexpr DWORD kStatusWithinMs = 5000;

// Why the monitor gave no answer; one that did not come within the command's bound says so.
std::string FailureText(DWORD result) {
    if (result == ERROR_TIMEOUT) return "not read within " + std::to_string(kStatusWithinMs / 1000) + " s";
    return MonitorFailureText(result);
}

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

// A state as shown: its line, the line of its poll's age, and whether it is known.
struct StateShown {
    std::string State;
    std::string Polled;
    bool Known = false;
};

std::string NotKnown(const std::string& why) { return "not known (" + why + ")"; }

std::string AgeText(const PollAnswer& answer) {
    if (answer.AgeMs == POLL_AGE_NONE) return "never (no poll has read the printer yet)";
    if (answer.AgeMs < 1000) return "less than a second ago";
    return std::to_string(answer.AgeMs / 1000) + " s ago";
}

// The state words of a poll that read the printer, or why it is not known.
StateShown Shown(const std::string& state, const PollAnswer& answer) {
    switch (answer.Answer) {
    case POLL_ANSWERED: return {state, AgeText(answer), true};
    case POLL_OUT_OF_STEP: return {NotKnown(MonitorFailureText(ERROR_INVALID_DATA)), AgeText(answer), false};
    default: return {NotKnown(MonitorFailureText(ERROR_NOT_READY)), AgeText(answer), false};
    }
}

// The main range's state: "PrinterStatus", with the age of the poll behind it.
StateShown MainState(HANDLE printer) {
    MonitorAnswer state = Asked(printer, u"PrinterStatus", sizeof(DWORD) + sizeof(PollAnswer));
    if (state.Result != ERROR_SUCCESS) return {NotKnown(FailureText(state.Result)), "", false};
    if (state.Length != sizeof(DWORD) + sizeof(PollAnswer)) return {NotKnown("the monitor gave no state"), "", false};
    DWORD code = 0;
    PollAnswer answer{};
    std::memcpy(&code, state.Bytes.data(), sizeof code);
    std::memcpy(&answer, state.Bytes.data() + sizeof code, sizeof answer);
    switch (code) {
    case 0: return Shown("off line", answer);
    case 1: return Shown("ready", answer);
    case 2: return Shown("busy", answer);
    case 6: return Shown("error", answer);
    default: return Shown("code " + std::to_string(code), answer);
    }
}

void PrintState(const StateShown& state) {
    std::printf("  state          %s\n", state.State.c_str());
    if (!state.Polled.empty()) std::printf("  polled         %s\n", state.Polled.c_str());
}

// The message code and its text in the user's language, on one line.
std::string MessageText(HANDLE printer) {
    MonitorAnswer code = Asked(printer, u"PrinterMessage", 64);
    if (code.Result != ERROR_SUCCESS) return NotKnown(FailureText(code.Result));
    if (code.Length == 0) return "none";
    code.Bytes.resize(code.Length);
    MonitorAnswer text = Asked(printer, u"RastelMessage", 1024);
    std::u16string wide(reinterpret_cast<const char16_t*>(text.Bytes.data()), text.Bytes.size() / 2);
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    for (char16_t& c : wide)
        if (c == u'\n') c = u' ';
    return text.Result != ERROR_SUCCESS || wide.empty() ? code.Bytes : code.Bytes + " " + Utf8(wide);
}

// A record or report the monitor answers, whole; empty, with the request's result, when it gave
// none. (The monitor lets a running poll finish before it reads.)
std::vector<BYTE> AskedWhole(HANDLE printer, const char16_t* name, DWORD size, DWORD* result) {
    std::vector<BYTE> answer(size);
    DWORD type = 0, needed = 0, rc;
    // A report longer than the first guess is asked again with the room it needs (it may grow a
    // little between two asks: the printer goes on).
    for (int ask = 0; ask < 3; ++ask) {
        rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, answer.data(), DWORD(answer.size()), &needed);
        if (rc != ERROR_MORE_DATA || needed <= answer.size()) break;
        answer.resize(needed + 256);
    }
    *result = rc;
    if (rc != ERROR_SUCCESS || needed == 0 || needed > answer.size()) return {};
    answer.resize(needed);
    return answer;
}

// A record whole; false with the reason when the monitor gave none.
template <class Record> bool ReadRecord(HANDLE printer, const char16_t* name, Record* record, std::string* why) {
    DWORD rc = ERROR_SUCCESS;
    std::vector<BYTE> answer = AskedWhole(printer, name, sizeof(Record), &rc);
    if (answer.size() != sizeof(Record)) {
        *why = rc != ERROR_SUCCESS ? FailureText(rc) : "the monitor gave no record";
        return false;
    }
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

// The second family's state: the printer's error pair as the last poll read it for this printer
// ("ReadError"), with the age of that poll.
StateShown SarnetState(HANDLE printer) {
    MonitorAnswer error = Asked(printer, u"ReadError", sizeof(PrinterError) + sizeof(PollAnswer));
    if (error.Result != ERROR_SUCCESS) return {NotKnown(FailureText(error.Result)), "", false};
    if (error.Length != sizeof(PrinterError) + sizeof(PollAnswer)) return {NotKnown("the monitor gave no state"), "", false};
    PrinterError pair;
    PollAnswer answer{};
    std::memcpy(&pair, error.Bytes.data(), sizeof pair);
    std::memcpy(&answer, error.Bytes.data() + sizeof pair, sizeof answer);
    if (pair.ErrorCode == 0 && pair.ErrorContext == 0) return Shown("ready", answer);
    return Shown("error " + std::to_string(pair.ErrorCode) + ", context " + std::to_string(pair.ErrorContext), answer);
}

// The records are read from the printer only when its last poll found it answering: a printer
// that does not answer holds the command no longer than its state. Each record that is not read
// says why on its own line; the others are still shown.
int ShowSarnet(HANDLE printer) {
    StateShown state = SarnetState(printer);
    PrintState(state);
    if (!state.Known) {
        std::printf("  records        not read\n");
        return kFailed;
    }
    int rc = kOk;
    auto notRead = [&](const char* label, const std::string& why) {
        std::printf("  %-14s %s\n", label, NotKnown(why).c_str());
        rc = kFailed;
    };
    std::string why;
    PrinterIdentity identity{};
    if (ReadRecord(printer, u"ReadIdentity", &identity, &why)) {
        std::printf("  model          %s\n", Field(identity.Model).c_str());
        std::printf("  serial         %s\n", Field(identity.SerialNumber).c_str());
        std::printf("  firmware       %s\n", Field(identity.FirmwareVersion).c_str());
    } else {
        notRead("identity", why);
    }
    PrinterUsage usage{};
    if (ReadRecord(printer, u"ReadUsage", &usage, &why)) std::printf("  cards printed  %u\n", usage.TotalCardsPrinted);
    else notRead("cards printed", why);
    PrinterMedia media{};
    if (ReadRecord(printer, u"ReadMedia", &media, &why))
        std::printf("  dye film       %s, %u of %u prints left\n", Field(media.DyeFilmType).c_str(),
                    media.DyeFilmRemaining, media.DyeFilmTotal);
    else notRead("dye film", why);
    PrinterCleaning cleaning{};
    if (ReadRecord(printer, u"ReadClean", &cleaning, &why))
        std::printf("  cleaning due   %s (%u cards since the last cleaning)\n", cleaning.CleaningOverdue ? "yes" : "no",
                    cleaning.CardsSinceClean);
    else notRead("cleaning due", why);
    return rc;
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
    DWORD result = ERROR_SUCCESS;
    std::vector<BYTE> report = AskedWhole(printer, u"PrinterQuery", 16384, &result);
    ClosePrinter(printer);
    if (result != ERROR_SUCCESS) return Failed("printer report of " + words[1] + ": " + MonitorFailureText(result));
    if (report.empty()) return Failed("the printer's monitor gave no report: the printer answered no lines");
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
    TrvSetPrinterDataDeadline(kStatusWithinMs);
    if (MonitorOf(printer) == u"SRNMON") {
        std::printf("%s\n", words[1].c_str());
        int rc = ShowSarnet(printer);
        ClosePrinter(printer);
        return rc;
    }
    std::string cleaning = StoredNumber(printer, PDC_CLEAN_REQUIRED);
    StateShown state = MainState(printer);
    std::printf("%s\n", words[1].c_str());
    PrintState(state);
    std::printf("  message        %s\n", MessageText(printer).c_str());
    std::printf("  model          %s\n", StoredNumber(printer, PDC_MODEL).c_str());
    std::printf("  firmware       %s\n", StoredText(printer, PDC_FW_VERSION).c_str());
    std::printf("  panels         colour %s, resin %s, overcoat %s\n", StoredNumber(printer, PDC_COLOUR_LENGTH).c_str(),
                StoredNumber(printer, PDC_RESIN_LENGTH).c_str(), StoredNumber(printer, PDC_OVERLAY_LENGTH).c_str());
    std::printf("  cleaning due   %s\n", cleaning == "-" ? "-" : cleaning == "0" ? "no" : "yes");
    std::printf("  head position  %s\n", StoredNumber(printer, PDC_PRINTHEAD_POSITION).c_str());
    ClosePrinter(printer);
    return state.Known ? kOk : kFailed;
}

} // namespace trvctl
