// The spooler's printer events and the driver upgrade.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plat/clock.hpp"
#include "trvui_fixture.h"

namespace {

// The name of the form the initialise event adds; CardFormCount compares against it exactly.
const std::u16string kCardForm = u"CR80 Card 85.6mm x 54mm";

// Counts the printer's forms named kCardForm, or returns -1 if the enumeration fails. The first
// call only learns the buffer size, so its failure is expected and ignored.
int CardFormCount(HANDLE printer) {
    DWORD needed = 0, count = 0;
    EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return -1;
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    int found = 0;
    for (DWORD i = 0; i < count; ++i)
        if (forms[i].pName && std::u16string(forms[i].pName) == kCardForm) ++found;
    return found;
}

// Installs a virtual clock so the wait of the initialise event advances virtual time, which the
// tests can measure without sleeping; TearDown restores the real clock.
class src_trvui_printer_event : public TrvUiTest {
protected:
    void SetUp() override {
        TrvUiTest::SetUp();
        clock = std::make_shared<plat::VirtualClock>();
        plat::SetClock(clock);
        printer = MachineRoot::Open(PrinterName());
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
        plat::ResetClock();
    }
    // Copies the name because PrinterEvent takes a writable string.
    BOOL Event(INT event, const std::u16string& name = u"Card Printer") {
        std::u16string n = name;
        return TrvUi().PrinterEvent(n.data(), event, 0, 0);
    }
    std::shared_ptr<plat::VirtualClock> clock;
    HANDLE printer = nullptr;
};

// Initialise must advance the virtual clock by at least 10000 ms. It must then leave 0xFFFF in
// FWCheckDate, 2 in Forms, and exactly one CR80 form.
TEST_F(src_trvui_printer_event, InitialiseWaitsThenResetsTheCheckDateAndAddsTheCardForm) {
    const ULONGLONG before = clock->NowMs();
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_GE(clock->NowMs() - before, 10000u);
    DWORD value = 0;
    EXPECT_TRUE(ReadDword(printer, u"FWCheckDate", &value));
    EXPECT_EQ(value, 0xFFFFu);
    EXPECT_TRUE(ReadDword(printer, u"Forms", &value));
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(CardFormCount(printer), 1);
}

// The form is deleted and the date set to 14 between two initialise calls. The second call resets
// the date to 0xFFFF again, but the form count stays 0, so the form is added only once.
TEST_F(src_trvui_printer_event, SecondInitialiseResetsTheDateButAddsNoForm) {
    ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    std::u16string form = kCardForm;
    ASSERT_TRUE(DeleteFormW(printer, form.data()));
    ASSERT_TRUE(WriteDword(printer, u"FWCheckDate", 14));
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    DWORD value = 0;
    EXPECT_TRUE(ReadDword(printer, u"FWCheckDate", &value));
    EXPECT_EQ(value, 0xFFFFu);
    EXPECT_EQ(CardFormCount(printer), 0);
}

// The four other events, an unknown printer and a standard user's initialise all return TRUE. Yet
// the clock is unchanged, and neither FWCheckDate nor Forms exists afterwards.
TEST_F(src_trvui_printer_event, OtherEventsAndFailuresReportSuccessAndTouchNothing) {
    const ULONGLONG before = clock->NowMs();
    for (INT event : {PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE,
                      PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_ATTRIBUTES_CHANGED})
        EXPECT_TRUE(Event(event)) << event;
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE, u"No Such Printer"));
    // A standard user cannot open the printer for administration.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    // Restored so the reads below run as administrator.
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    EXPECT_EQ(clock->NowMs(), before);
    DWORD value = 0;
    EXPECT_FALSE(ReadDword(printer, u"FWCheckDate", &value));
    EXPECT_FALSE(ReadDword(printer, u"Forms", &value));
}

class src_trvui_upgrade : public TrvUiTest {
protected:
    void SetUp() override {
        TrvUiTest::SetUp();
        printer = MachineRoot::Open(PrinterName());
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
    }
    HANDLE printer = nullptr;
};

// A 16-byte PrinterData value is written first. The upgrade must replace it with a 3432-byte
// record that begins with the given eight bytes, store that size in PrinterDataSize, reset
// FWCheckDate to 0xFFFF, and set TcpMaxDataRetransmissions to 7.
TEST_F(src_trvui_upgrade, RewritesPrinterWideRecordDateAndRetransmissions) {
    WCHAR dataName[] = u"PrinterData";
    BYTE old[16] = {1, 2, 3};
    ASSERT_EQ(SetPrinterDataW(printer, dataName, REG_BINARY, old, sizeof(old)), ERROR_SUCCESS);

    std::u16string name = PrinterName();
    DRIVER_UPGRADE_INFO_1W info = {name.data(), nullptr};
    ASSERT_TRUE(TrvUi().UpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));

    DWORD value = 0;
    EXPECT_TRUE(ReadDword(printer, u"FWCheckDate", &value));
    EXPECT_EQ(value, 0xFFFFu);
    EXPECT_TRUE(ReadDword(printer, u"PrinterDataSize", &value));
    EXPECT_EQ(value, 3432u);
    DWORD type = 0, needed = 0;
    // 4000 bytes leaves room beyond the expected 3432, so needed reports the record's true size
    // and the read is not cut short.
    std::vector<BYTE> record(4000);
    ASSERT_EQ(GetPrinterDataW(printer, dataName, &type, record.data(),
                              static_cast<DWORD>(record.size()), &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(needed, 3432u);
    const BYTE head[8] = {0x00, 0x04, 0x68, 0x0D, 0x07, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(record.data(), head, sizeof(head)), 0);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"SYSTEM\\CurrentControlSet\\services\\Tcpip\\Parameters", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD size = sizeof(value);
    EXPECT_EQ(RegQueryValueExW(key, u"TcpMaxDataRetransmissions", nullptr, &type,
                               reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 7u);
    RegCloseKey(key);
}

// Each malformed request must fail with ERROR_INVALID_PARAMETER: the wrong level, no structure, no
// printer name, or a printer that does not exist.
TEST_F(src_trvui_upgrade, RefusedRequests) {
    std::u16string name = PrinterName();
    std::u16string unknown = u"No Such Printer";
    DRIVER_UPGRADE_INFO_1W good = {name.data(), nullptr};
    DRIVER_UPGRADE_INFO_1W noName = {nullptr, nullptr};
    DRIVER_UPGRADE_INFO_1W missing = {unknown.data(), nullptr};
    struct Case {
        const char* what;
        DWORD level;
        DRIVER_UPGRADE_INFO_1W* info;
    };
    const Case cases[] = {
        {"level 2", 2, &good},
        {"no information", 1, nullptr},
        {"no printer name", 1, &noName},
        {"unknown printer", 1, &missing},
    };
    for (const Case& c : cases) {
        // Cleared first, so the error checked comes from this call.
        SetLastError(0);
        EXPECT_FALSE(TrvUi().UpgradePrinter(c.level, reinterpret_cast<LPBYTE>(c.info))) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
    // None of the refused requests may have written the check date.
    DWORD value = 0;
    EXPECT_FALSE(ReadDword(printer, u"FWCheckDate", &value));
}

} // namespace
