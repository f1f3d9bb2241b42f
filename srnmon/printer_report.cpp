// The printer report ("PrinterQuery"): every data record of the printer, its FPGA register and its
// error log, as ANSI text lines ended by CR LF. Its texts are the printer's own, as users and
// support know them from the printer's panel, spelling included. Each record is read into a buffer
// of its own; a record that cannot be read ends the report with what came before it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "srnmon/srnmon.h"

namespace {

// The report being written: appends never pass its room. A read that fails keeps its reason; no
// read starts after the deadline.
struct Report {
    // Destination of every append; Append never writes more than SARNET_REPORT_MAX bytes into it,
    // and no NUL is added after the text.
    char* Text;
    // Bytes written so far. It stays at or below SARNET_REPORT_MAX because every append is clipped
    // to the room left, and it becomes the reply length at the end.
    DWORD Length;
    // Tick against which TimeLeft measures the remaining time; it is checked only before a read
    // starts, never while one runs.
    ULONGLONG Deadline;
    DWORD Failure; // 0, REPLY_NO_ANSWER or REPLY_OUT_OF_STEP
};

// A read that failed: its reason is kept and its debug line written.
BOOL ReadFailed(Report* r, const char* failure) {
    // ReplyFailure turns the transport's last error into the reason kept for BuildPrinterReport.
    // Returning FALSE lets each section end with "return ReadFailed(...)" and stop the chain.
    r->Failure = ReplyFailure(GetLastError());
    LmDebugOut(failure);
    return FALSE;
}

// Whether the report may read on: the request still has time.
BOOL TimeForRead(Report* r) {
    // Once the deadline has passed, the reason is REPLY_NO_ANSWER. The report then keeps what it
    // has, or fails if nothing was written yet.
    if (TimeLeft(r->Deadline) > 0) return TRUE;
    r->Failure = REPLY_NO_ANSWER;
    LmDebugOut("SNLM - PrinterQuery: no time left\n");
    return FALSE;
}

// Clips instead of failing. For example, with Length at SARNET_REPORT_MAX - 1 and count 2, room is
// 1 and only one byte is copied. Once the buffer is full, every later append copies nothing, so
// the text may end in the middle of a line.
void Append(Report* r, const char* bytes, size_t count) {
    size_t room = SARNET_REPORT_MAX - r->Length;
    if (count > room) count = room;
    std::memcpy(r->Text + r->Length, bytes, count);
    r->Length += static_cast<DWORD>(count);
}

// One line: the formatted text and CR LF.
__attribute__((format(printf, 2, 3))) void Line(Report* r, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would have had. A negative result (an encoding
    // error) is treated as empty. A result of 600 is cut to 511, the bytes that actually fit
    // before the NUL.
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) n = 0;
    if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
    Append(r, text, static_cast<size_t>(n));
    Append(r, "\r\n", 2);
}

// A separator is a line whose text is one line feed; an empty line is CR LF alone.
void Separator(Report* r) { Line(r, "\n"); }
void EmptyLine(Report* r) { Append(r, "\r\n", 2); }

// Any nonzero flag counts as Yes, not only 1.
const char* YesNo(DWORD flag) { return flag ? "Yes" : "No"; }

// A fixed text field, whether or not the printer ended it with a NUL.
struct FieldText {
    // One byte more than the field, so the copy can always hold a terminating NUL.
    char Text[SARNET_TEXT_FIELD + 1];
};
// Returned by value. The temporary lives to the end of the full expression, so the .Text pointer
// handed to Line stays valid for the whole call.
FieldText Field(const char (&field)[SARNET_TEXT_FIELD]) {
    FieldText t;
    SarnetFieldText(t.Text, field, sizeof field);
    return t;
}

// Addresses print as four decimal bytes from the most significant one.
#define ADDRESS "%03u.%03u.%03u.%03u"
#define ADDRESS_BYTES(a) ((a) >> 24) & 0xFFu, ((a) >> 16) & 0xFFu, ((a) >> 8) & 0xFFu, (a) & 0xFFu

// The high nibble gives tens and the low nibble units, so 0x23 gives 23.
unsigned Bcd(BYTE b) { return (b >> 4) * 10u + (b & 0x0Fu); }

const char* GuiLanguageName(DWORD number) {
    static const char* const names[] = {"ENGLISH", "SPANISH", "PORTUGUESE", "FRENCH", "ITALIAN",
                                        "GERMAN",  "RUSSIAN", "INDIAN",     "CHINESE", "KOREAN",
                                        "ARABIC",  "DUTCH",   "POLISH"};
    // Any number from the count of names upward yields an empty name; the raw number is still
    // printed on the line before.
    return number < sizeof names / sizeof names[0] ? names[number] : "";
}

// Pairs a flag mask with the line printed when any of its bits is set in the tested value.
struct BitLine {
    DWORD Bit;
    const char* Text;
};
// Table order is print order; bits not listed here print nothing.
const BitLine CapabilityLines[] = {
    {SARNET_CAP_MAG_ENCODER, "\t\t\tMag Encoder fitted."},
    {SARNET_CAP_CHIP_ENCODER, "\t\t\tChip Encoder fitted."},
    {SARNET_CAP_CONTACTLESS_ENCODER, "\t\t\tContactless Encoder fitted."},
    {SARNET_CAP_DUPLEX, "\t\t\tDuplex enabled printer."},
    {SARNET_CAP_AUTO_CALIBRATED, "\t\t\tAuto calibration completed."},
    {SARNET_CAP_600_DPI_HEAD, "\t\t\t600 DPI printhead fitted."},
    {SARNET_CAP_FACTORY_MODE, "\t\t\tPrinter is in factory mode."},
    {SARNET_CAP_DEALER_MODE, "\t\t\tPrinter is in dealer mode."},
};
const BitLine CommsLines[] = {
    {SARNET_COMMS_USB, "USB communications active."},
    {SARNET_COMMS_ETHERNET, "Ethernet communications active."},
    {SARNET_COMMS_BUSY, "Printer Busy."},
};

// Several set bits give several lines in table order. A value of 0 prints no lines, leaving only
// the heading above.
template <size_t N> void BitLines(Report* r, DWORD value, const BitLine (&lines)[N]) {
    for (const BitLine& line : lines)
        if (value & line.Bit) Line(r, "%s", line.Text);
}

// One record through the port's data reads; a failed read writes the record's debug line.
template <class Record> BOOL Read(PortRecord* port, Report* r, DWORD item, Record* record, const char* failure) {
    // Checked at compile time: every record read this way fits the largest item SarnetGetData
    // handles.
    static_assert(sizeof(Record) <= SARNET_ITEM_MAX_SIZE);
    // Zeroed first, so a record the printer answered only in part, or not at all, holds zeros
    // rather than stack contents.
    std::memset(record, 0, sizeof *record);
    if (!TimeForRead(r)) return FALSE;
    // The size passed is the record's own, so SarnetGetData never copies beyond it.
    if (SarnetGetData(port, item, reinterpret_cast<BYTE*>(record), sizeof *record)) return TRUE;
    return ReadFailed(r, failure);
}

BOOL Identity(PortRecord* port, Report* r, PrinterIdentity* id) {
    // Identity is read first. If it fails, nothing has been written, so with a reason kept
    // BuildPrinterReport fails instead of returning an empty report.
    if (!Read(port, r, DAT_RO_IDENTITY, id, "SNLM - Could not read printer identity data.\n")) return FALSE;
    __time64_t now = _time64(nullptr);
    // _ctime64 yields null for a time it cannot show. The "\n" used then keeps the line shaped as
    // if the date had been there.
    const char* when = _ctime64(&now); // ends in a line feed
    Line(r, "Query response at %s", when ? when : "\n");
    Separator(r);
    Line(r, "Printer Identity data");
    EmptyLine(r);
    Line(r, "Printer manufacturer\t\t %s", Field(id->Manufacturer).Text);
    Line(r, "Printer model\t\t %s", Field(id->Model).Text);
    Line(r, "Serial Number\t\t %s", Field(id->SerialNumber).Text);
    Line(r, "Printhead Serial\t\t %s", Field(id->PrintheadSerial).Text);
    Line(r, "PCB Serial\t\t %s", Field(id->PcbSerial).Text);
    Line(r, "Mag encoder Serial\t\t %s", Field(id->MagEncoderSerial).Text);
    Line(r, "Firmware version \t\t %s", Field(id->FirmwareVersion).Text);
    Line(r, "Firmware size(Bytes)\t\t %u", id->FirmwareSize);
    return TRUE;
}

// Takes the identity read earlier because dealer, partner and capability lines are printed after
// the FPGA version. A failed register read therefore drops those identity lines too.
BOOL Register(PortRecord* port, Report* r, const PrinterIdentity& id) {
    BYTE value[SARNET_REGISTER_SIZE] = {};
    if (!TimeForRead(r)) return FALSE;
    if (!SarnetReadRegister(port, value)) return ReadFailed(r, "LM - Could not read printer identity data.\n");
    DWORD fpga;
    // Copied instead of cast, so the register bytes need no alignment; the first four bytes are
    // read in host byte order.
    std::memcpy(&fpga, value, sizeof fpga);
    Line(r, "FPGA version\t\t %x", fpga);
    Line(r, "Dealer code\t\t %u", id.DealerCode);
    Line(r, "Partner code\t\t %u", id.PartnerCode);
    // Padded to eight hex digits, unlike the FPGA version's plain %x.
    Line(r, "Capability flags\t\t %08x", id.CapabilityFlags);
    Line(r, "Printer Capabilities:");
    BitLines(r, id.CapabilityFlags, CapabilityLines);
    Separator(r);
    return TRUE;
}

BOOL Usage(PortRecord* port, Report* r) {
    PrinterUsage u;
    if (!Read(port, r, DAT_RO_USAGE, &u, "SNLM - Could not read printer usage data.\n")) return FALSE;
    Line(r, "Printer Usage data");
    Separator(r);
    Line(r, "Total cards printed\t\t %u", u.TotalCardsPrinted);
    Line(r, "Total panels printed\t\t %u", u.TotalPanelsPrinted);
    Line(r, "Total cards on printhead\t %u", u.CardsOnPrinthead);
    Line(r, "Total panels on printhead\t %u", u.PanelsOnPrinthead);
    Separator(r);
    return TRUE;
}

// Shared by the dye film and transfer film blocks so both print the same six lines in the same
// order.
void FilmLines(Report* r, const char (&type)[SARNET_TEXT_FIELD], const char (&serial)[SARNET_TEXT_FIELD],
               DWORD remaining, DWORD total, DWORD dealer, DWORD partner) {
    Line(r, "Film type\t\t\t %s", Field(type).Text);
    Line(r, "Film serial\t\t\t %s", Field(serial).Text);
    Line(r, "Film  remaining\t\t %u", remaining);
    Line(r, "Film total prints\t\t %u", total);
    Line(r, "Film dealer code\t\t %u", dealer);
    Line(r, "Film partner code\t\t %u", partner);
}

BOOL Media(PortRecord* port, Report* r) {
    PrinterMedia m;
    if (!Read(port, r, DAT_RO_MEDIA, &m, "SNLM - Could not read printer media data.\n")) return FALSE;
    Line(r, "Printer Media data");
    Separator(r);
    Line(r, "cards low\t\t\t %s", YesNo(m.CardsLow));
    Separator(r);
    Line(r, "Dye film data");
    Separator(r);
    FilmLines(r, m.DyeFilmType, m.DyeFilmSerial, m.DyeFilmRemaining, m.DyeFilmTotal, m.DyeFilmDealerCode,
              m.DyeFilmPartnerCode);
    Line(r, "Film YMC length\t\t %u", m.YmcLength);
    Line(r, "Film overcoat length\t\t %u", m.OvercoatLength);
    Line(r, "Film black 1 length\t\t %u", m.Black1Length);
    Line(r, "Film black 2 length\t\t %u", m.Black2Length);
    Line(r, "Film UV length\t\t %u", m.UvLength);
    Separator(r);
    Line(r, "Transfer film data");
    Separator(r);
    FilmLines(r, m.TransferFilmType, m.TransferFilmSerial, m.TransferFilmRemaining, m.TransferFilmTotal,
              m.TransferFilmDealerCode, m.TransferFilmPartnerCode);
    Separator(r);
    return TRUE;
}

BOOL Network(PortRecord* port, Report* r) {
    SarnetNetworkState now;
    SarnetNetworkSettings set;
    // Both records are read before any line is written; if the read-only one fails, the settings
    // are never asked for. A failure in either leaves no network lines at all.
    if (!Read(port, r, DAT_RO_NETWORK, &now, "SNLM - Could not read printer network RO data.\n") ||
        !Read(port, r, DAT_RW_NETWORK, &set, "SNLM - Could not read printer network RW data.\n"))
        return FALSE;
    Line(r, "Printer Network data");
    Separator(r);
    Line(r, "Static data");
    // The static block comes from the settings record; the dynamic block below, except its DHCP
    // flag, comes from the live state record.
    Line(r, "IP address\t\t " ADDRESS, ADDRESS_BYTES(set.Address));
    Line(r, "Subnet address\t\t " ADDRESS, ADDRESS_BYTES(set.SubnetMask));
    Line(r, "Gateway address\t\t " ADDRESS, ADDRESS_BYTES(set.Gateway));
    Line(r, "Syslog server\t\t " ADDRESS, ADDRESS_BYTES(set.SyslogServer));
    Line(r, "Hostname \t\t %s", Field(set.HostName).Text);
    Separator(r);
    Line(r, "Dynamic data");
    Line(r, "Use DCHP?\t\t %s", YesNo(set.DynamicAddressing));
    Line(r, "IP address\t\t " ADDRESS, ADDRESS_BYTES(now.Address));
    Line(r, "Subnet address\t\t " ADDRESS, ADDRESS_BYTES(now.SubnetMask));
    Line(r, "Gateway address\t\t " ADDRESS, ADDRESS_BYTES(now.Gateway));
    // Only the low three bytes of each word are used. For example, high 0x00112233 and low
    // 0x00445566 print as 11.22.33.44.55.66, and the top byte of each word is ignored.
    DWORD high = now.HardwareAddressHigh, low = now.HardwareAddressLow;
    Line(r, "MAC address\t\t %02x.%02x.%02x.%02x.%02x.%02x", (high >> 16) & 0xFFu, (high >> 8) & 0xFFu, high & 0xFFu,
         (low >> 16) & 0xFFu, (low >> 8) & 0xFFu, low & 0xFFu);
    Separator(r);
    return TRUE;
}

BOOL Print(PortRecord* port, Report* r) {
    SarnetPrintSettings p;
    if (!Read(port, r, DAT_RW_PRINT, &p, "SNLM - Could not read print RW data.\n")) return FALSE;
    Line(r, "Printer Print data");
    Line(r, "Printhead power\t\t %u", p.PrintheadPower);
    Line(r, "Traverse offset\t\t %u", p.TraverseOffset);
    Line(r, "Red duty cycle\t\t %u", p.RedDutyCycle);
    Line(r, "Green duty cycle\t\t %u", p.GreenDutyCycle);
    Line(r, "Blue duty cycle\t\t %u", p.BlueDutyCycle);
    Separator(r);
    return TRUE;
}

BOOL Transfer(PortRecord* port, Report* r) {
    SarnetTransferSettings t;
    if (!Read(port, r, DAT_RW_TRANSFER, &t, "SNLM - Could not read printer transfer RW data.\n")) return FALSE;
    Line(r, "Printer Transfer data");
    Line(r, "Transfer length\t\t %u", t.TransferLength);
    Line(r, "Card speed_1\t\t %u", t.CardSpeed1);
    Line(r, "Duty cycle index\t\t %u", t.DutyCycleIndex);
    Line(r, "Start offset\t\t %u", t.StartOffset);
    Line(r, "Target temperature\t\t %u", t.TargetTemperature);
    Line(r, "Card speed_2\t\t %u", t.CardSpeed2);
    SarnetTemperature actual;
    // The second read comes after the settings lines are written. If it fails, those lines stay in
    // the report and only the temperature line is missing.
    if (!Read(port, r, DAT_RO_TRANSFER, &actual, "SNLM - Could not read printer transfer RO data.\n")) return FALSE;
    Line(r, "Actual temperature\t\t %u", actual.ActualTemperature);
    Separator(r);
    return TRUE;
}

BOOL Error(PortRecord* port, Report* r) {
    PrinterError e;
    if (!Read(port, r, DAT_RO_ERROR, &e, "SNLM - Could not read printer transfer RO error data.\n")) return FALSE;
    Line(r, "Printer Error data");
    Line(r, "Error code\t\t %u", e.ErrorCode);
    Line(r, "Error context\t\t %u", e.ErrorContext);
    Separator(r);
    return TRUE;
}

BOOL Cleaning(PortRecord* port, Report* r) {
    PrinterCleaning c;
    if (!Read(port, r, DAT_RO_CLEAN, &c, "SNLM - Could not read printer cleaning data.\n")) return FALSE;
    Line(r, "Printer cleaning  data");
    Line(r, "Cards since last clean\t %u", c.CardsSinceClean);
    Line(r, "Panels since last clean\t %u", c.PanelsSinceClean);
    // Unlike YesNo, these texts start with a space.
    Line(r, "Cleaning overdue?\t\t %s", c.CleaningOverdue ? " Yes" : " No");
    SarnetCleanSettings s;
    // As in Transfer, the counters already written stay in the report if this settings read fails.
    if (!Read(port, r, DAT_RW_CLEAN, &s, "SNLM - Could not read printer cleaning data.\n")) return FALSE;
    Line(r, "Cards between prompts\t %u", s.CardsBetweenPrompts);
    Separator(r);
    return TRUE;
}

BOOL Laminator(PortRecord* port, Report* r) {
    SarnetLaminateSettings l;
    if (!Read(port, r, DAT_RW_LAMINATE, &l, "SNLM - Could not read printer RW laminate data.\n")) return FALSE;
    Line(r, "Laminator data");
    Line(r, "Laminate type\t\t %u", l.LaminateType);
    Line(r, "Laminate length\t\t %u", l.LaminateLength);
    Line(r, "Start offset\t\t %u", l.StartOffset);
    Line(r, "Card start offset\t\t %u", l.StartOffset);
    Line(r, "Card speed\t\t %u", l.CardSpeed);
    Line(r, "Take up speed\t\t %u", l.TakeUpSpeed);
    Line(r, "Target temperature\t\t %u", l.TargetTemperature);
    SarnetTemperature actual;
    // Read after the settings lines, so a failure here keeps them.
    if (!Read(port, r, DAT_RO_LAMINATE, &actual, "SNLM - Could not read printer ro laminate data.\n")) return FALSE;
    Line(r, "Actual temperature\t\t %u", actual.ActualTemperature);
    Separator(r);
    return TRUE;
}

BOOL Gui(PortRecord* port, Report* r) {
    SarnetGuiSettings g;
    if (!Read(port, r, DAT_RW_GUI, &g, "SNLM - Could not read gui data.\n")) return FALSE;
    Line(r, "GUI data");
    Line(r, "Language\t\t %u", g.Language);
    Line(r, "Selected language\t\t %s", GuiLanguageName(g.Language));
    Line(r, "Print preview\t\t %s", YesNo(g.PrintPreview));
    Line(r, "Run config wizard\t\t %s", YesNo(g.RunConfigWizard));
    Line(r, "In secure mode\t\t %s", YesNo(g.SecureMode));
    Separator(r);
    return TRUE;
}

BOOL Screen(PortRecord* port, Report* r) {
    SarnetScreenCalibration c;
    if (!Read(port, r, DAT_RW_SCREEN, &c, "SNLM - Could not read rw screen data.\n")) return FALSE;
    Line(r, "Touchscreen calibration data");
    Line(r, "Clock divider\t\t %u", c.ClockDivider);
    Line(r, "Lower left X\t\t %u", c.LowerLeftX);
    Line(r, "Lower left Y\t\t %u", c.LowerLeftY);
    Line(r, "Lower right X\t\t %u", c.LowerRightX);
    Line(r, "Lower right Y\t\t %u", c.LowerRightY);
    Line(r, "Upper left X\t\t %u", c.UpperLeftX);
    Line(r, "Upper left Y\t\t %u", c.UpperLeftY);
    Line(r, "Upper right X\t\t %u", c.UpperRightX);
    Line(r, "Uper right Y\t\t %u", c.UpperRightY);
    Separator(r);
    return TRUE;
}

BOOL Status(PortRecord* port, Report* r) {
    SarnetCommsStatus s;
    if (!Read(port, r, DAT_RO_STATUS, &s, "SNLM - Could not read status data.\n")) return FALSE;
    Line(r, "Printer status");
    Line(r, "Comms status\t\t %u", s.CommsStatus);
    // The raw value comes first, then one line for each known bit it carries.
    BitLines(r, s.CommsStatus, CommsLines);
    Separator(r);
    return TRUE;
}

// The log is a ring: the listing runs from the newest entry backwards, from index 0 on to the last
// slot, 126.
void ErrorLog(PortRecord* port, Report* r) {
    // LPTR zero-fills the block, so fields the printer did not send read as 0. A failed allocation
    // returns without a reason, and the report then ends successfully with everything before the
    // log.
    auto log = static_cast<SarnetErrorLog*>(LocalAlloc(LPTR, sizeof(SarnetErrorLog)));
    if (!log) return;
    // TimeForRead has already kept the reason; only the free below remains.
    if (!TimeForRead(r)) {
        // nothing more
    } else if (!SarnetReadErrorLog(port, reinterpret_cast<BYTE*>(log))) {
        ReadFailed(r, "SNLM - Could not read status data.\n");
    } else {
        Line(r, "Error Log V%u", log->Version);
        Line(r, "Error Log V%u", log->EntryCount);
        // A count larger than the ring is only logged. No entries are listed, and no reason is
        // kept, so the report still succeeds.
        if (log->EntryCount > SARNET_ERROR_LOG_ENTRIES) {
            LmDebugOut("SRNLM - corrupt log data received\n");
        } else {
            DWORD index = log->NewestIndex;
            // The index check stops the walk at once if the printer names a newest slot outside
            // the ring. Entries are numbered from 1 in listing order.
            for (DWORD n = 1; n <= log->EntryCount && index < SARNET_ERROR_LOG_ENTRIES; ++n) {
                const SarnetErrorLogEntry& e = log->Entries[index];
                // Each date and time byte is BCD-decoded and printed in the order day, month,
                // year, hour, minute, second.
                Line(r, "%03u:\tDate(DDMMYY) %02u-%02u-%02u\tTime %02u:%02u:%02u\tError %u:%u", n, Bcd(e.Day),
                     Bcd(e.Month), Bcd(e.Year), Bcd(e.Hours), Bcd(e.Minutes), Bcd(e.Seconds), e.ErrorCode,
                     e.ErrorContext);
                // Steps back one slot and wraps from 0 to the last slot. For example, with
                // NewestIndex 1 and EntryCount 3, slots 1, 0 and SARNET_ERROR_LOG_ENTRIES - 1 are
                // listed.
                index = index == 0 ? SARNET_ERROR_LOG_ENTRIES - 1 : index - 1;
            }
        }
    }
    // Reached on every path after a successful allocation, including the timeout and read-failure
    // branches.
    LocalFree(log);
}

} // namespace

BOOL BuildPrinterReport(PortRecord* port, char* destination, ULONGLONG deadline) {
    // Cleared first, so a file port or a failed report leaves no stale reply length behind.
    port->Instance->ReplyLength = 0;
    // A file port has no printer to ask: success with an empty reply.
    if (IsFilePort(port)) return TRUE;
    Report r = {destination, 0, deadline, 0};
    PrinterIdentity identity;
    // The && chain stops at the first section that fails, keeping the text written so far.
    // ErrorLog runs only after all thirteen sections succeed, and its own failure is still kept in
    // r.Failure.
    if (Identity(port, &r, &identity) && Register(port, &r, identity) && Usage(port, &r) && Media(port, &r) &&
        Network(port, &r) && Print(port, &r) && Transfer(port, &r) && Error(port, &r) && Cleaning(port, &r) &&
        Laminator(port, &r) && Gui(port, &r) && Screen(port, &r) && Status(port, &r))
        ErrorLog(port, &r);
    // A reply out of step spoils the whole report: nothing of it is given. A printer that answered
    // nothing gives none; one that stopped answering, what came before.
    if (r.Failure == REPLY_OUT_OF_STEP || (r.Failure && r.Length == 0)) {
        // The caller reads the kept reason through GetLastError.
        SetLastError(r.Failure);
        return FALSE;
    }
    // Reached with no failure, or with a timeout or no answer after some text. In that case the
    // reply holds the sections written up to the failed read.
    port->Instance->ReplyLength = r.Length;
    return TRUE;
}
