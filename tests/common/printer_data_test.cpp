// The printer-wide record and the printer-data and spooler helpers, on a temporary machine root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/name_fields.h"
#include "common/printer_data.h"
#include "common/spooler_info.h"
#include "machine_root.h"

namespace {

// The printer and driver names each fixture installs on its temporary root; the spooler tests
// reuse the driver name with printers of their own.
const std::u16string kPrinter = u"Card Printer";
const std::u16string kDriver = u"Trelvo S300 (V2)";

// Reads a value into an 8192-byte buffer and trims it to the byte count the spooler reports in
// needed. Any failure, including a value larger than the buffer, gives an empty vector, so an
// empty result cannot tell a missing value from an oversized one.
std::vector<BYTE> ReadBinary(HANDLE printer, const std::u16string& value, DWORD* type) {
    std::u16string name = value;
    DWORD needed = 0;
    std::vector<BYTE> data(8192);
    if (GetPrinterDataW(printer, name.data(), type, data.data(), static_cast<DWORD>(data.size()),
                        &needed) != ERROR_SUCCESS)
        return {};
    data.resize(needed);
    return data;
}

// Each test gets a fresh machine root holding kPrinter and a handle opened with Open's default
// access. TearDown closes that handle before the root member is destroyed, and skips it if SetUp
// stopped before opening it.
class common_settings_printer_data : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.AddPrinter(kPrinter, kDriver));
        printer = MachineRoot::Open(kPrinter);
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
    }
    MachineRoot root;
    HANDLE printer = nullptr;
};

// Seeds a 100-byte record of 0x5A with a matching size of 100. The upgrade must still report 1 and
// leave a fresh 3432-byte record, its size, a zero free-memory value and a halftone value, none of
// them shaped by the old bytes.
TEST_F(common_settings_printer_data, UpgradeWritesThePrinterWideRecordWhateverWasStored) {
    std::vector<BYTE> old(100, 0x5A);
    WCHAR dataName[] = u"PrinterData";
    ASSERT_EQ(SetPrinterDataW(printer, dataName, REG_BINARY, old.data(), 100), ERROR_SUCCESS);
    ASSERT_TRUE(WriteDword(printer, u"PrinterDataSize", 100));

    ASSERT_EQ(UpgradePrinterData(printer), 1);

    DWORD type = 0;
    std::vector<BYTE> record = ReadBinary(printer, u"PrinterData", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(record.size(), 3432u);
    // Version 1024, size 3432, flags 7, free memory 0, little-endian; then zeros.
    const BYTE head[12] = {0x00, 0x04, 0x68, 0x0D, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(record.data(), head, sizeof(head)), 0);
    // Everything past the 12-byte header must be zero; the streamed index names the first
    // offending byte, and the assertion stops there.
    for (size_t i = 12; i < record.size(); ++i) ASSERT_EQ(record[i], 0) << i;

    // freeMem starts at 1, so the expected 0 can only come from the stored value.
    DWORD size = 0, freeMem = 1;
    EXPECT_TRUE(ReadDword(printer, u"PrinterDataSize", &size));
    EXPECT_EQ(size, 3432u);
    EXPECT_TRUE(ReadDword(printer, u"FreeMem", &freeMem));
    EXPECT_EQ(freeMem, 0u);
    std::vector<BYTE> halftone = ReadBinary(printer, u"PrinterHT", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(halftone, (std::vector<BYTE>{1, 0, 0, 0})); // flags 7 have bit 1 set
}

// Pair indexes 0, 1 and 2 each name a size value and a data value. Saving five bytes must store
// the dword 5 under the first and the bytes themselves under the second; index 3 has no pair and
// returns 0.
TEST_F(common_settings_printer_data, PairsNameTheirSizeAndDataValues) {
    struct Case {
        int pair;
        const char16_t* sizeName;
        const char16_t* dataName;
    };
    const Case cases[] = {
        {0, u"TTFontSubTableSize", u"TTFontSubTable"},
        {1, u"TrayFormSize", u"TrayFormTable"},
        {2, u"PrinterDataSize", u"PrinterData"},
    };
    const BYTE data[5] = {1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        ASSERT_EQ(SavePrinterDataPair(printer, data, sizeof(data), c.pair), 1);
        DWORD size = 0, type = 0;
        EXPECT_TRUE(ReadDword(printer, c.sizeName, &size));
        EXPECT_EQ(size, 5u);
        EXPECT_EQ(ReadBinary(printer, c.dataName, &type), std::vector<BYTE>(data, data + 5));
    }
    EXPECT_EQ(SavePrinterDataPair(printer, data, sizeof(data), 3), 0);
}

// A handle opened with only PRINTER_ACCESS_USE cannot set printer data, so both the pair save and
// the upgrade report 0 instead of 1. The fixture closes only its own handle, so this one is closed
// here.
TEST_F(common_settings_printer_data, PairWriteWithoutAdministrationIsReported) {
    HANDLE user = MachineRoot::Open(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    const BYTE data[4] = {};
    EXPECT_EQ(SavePrinterDataPair(user, data, sizeof(data), PRINTER_DATA_PAIR_PRINTER_DATA), 0);
    EXPECT_EQ(UpgradePrinterData(user), 0);
    ClosePrinter(user);
}

// GetHalftoneInfo fails before any value exists, then for 131 and 133 stored bytes, and succeeds
// for exactly 132. Each case overwrites the previous value.
TEST_F(common_settings_printer_data, HalftoneInfoOnlyWhenExactly132Bytes) {
    WCHAR name[] = u"CurDevHTInfo";
    BYTE buffer[DEVHTINFO_SIZE];
    EXPECT_FALSE(GetHalftoneInfo(printer, buffer));
    struct Case {
        DWORD size;
        BOOL found;
    };
    for (const Case& c : {Case{131, FALSE}, Case{133, FALSE}, Case{132, TRUE}}) {
        std::vector<BYTE> stored(c.size, 0x42);
        ASSERT_EQ(SetPrinterDataW(printer, name, REG_BINARY, stored.data(), c.size), ERROR_SUCCESS);
        // Zeroed before each call so that a 0x42 in the last byte can only come from copying all
        // 132 stored bytes.
        std::memset(buffer, 0, sizeof(buffer));
        EXPECT_EQ(GetHalftoneInfo(printer, buffer), c.found) << c.size;
        if (c.found) EXPECT_EQ(buffer[131], 0x42);
    }
}

// The in-memory record is freed with LocalFree, and its header holds the same values the upgrade
// writes to the stored record.
TEST_F(common_settings_printer_data, FreshRecordInMemory) {
    PrinterData* data = NewPrinterData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Version, 1024);
    EXPECT_EQ(data->Size, 3432);
    EXPECT_EQ(data->Flags, 7u);
    EXPECT_EQ(data->FreeMemory, 0u);
    LocalFree(data);
}

// Only the port TSHOST:9100, or the shared and network attributes together, make a printer remote;
// either attribute alone does not. All five printers live on one root under their own names.
TEST(common_settings_spooler, RemotePrinters) {
    struct Case {
        const char16_t* printer;
        const char16_t* port;
        DWORD attributes;
        BOOL remote;
    };
    const Case cases[] = {
        {u"Session printer", u"TSHOST:9100", 0, TRUE},
        {u"Shared network printer", u"FILE:", PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK,
         TRUE},
        {u"Shared local printer", u"FILE:", PRINTER_ATTRIBUTE_SHARED, FALSE},
        {u"Network printer", u"FILE:", PRINTER_ATTRIBUTE_NETWORK, FALSE},
        {u"Plain printer", u"FILE:", 0, FALSE},
    };
    MachineRoot root;
    for (const Case& c : cases) {
        ASSERT_TRUE(root.AddPrinter(c.printer, kDriver, c.attributes, c.port));
        HANDLE printer = MachineRoot::Open(c.printer, PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(IsRemotePrinter(printer), c.remote)
            << std::string(c.printer, c.printer + std::char_traits<char16_t>::length(c.printer));
        ClosePrinter(printer);
    }
}

// Each helper returns one buffer that the caller frees with LocalFree; a null handle gives
// nullptr, and for forms also a count of 0.
TEST(common_settings_spooler, RecordsInNewBuffers) {
    MachineRoot root;
    ASSERT_TRUE(root.AddPrinter(kPrinter, kDriver));
    HANDLE printer = MachineRoot::Open(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::u16string(info->pDriverName), kDriver);
    LocalFree(info);
    DRIVER_INFO_2W* driver = GetDriverInfo2(printer);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(std::u16string(driver->pName), kDriver);
    LocalFree(driver);
    DWORD count = 0;
    FORM_INFO_1W* forms = EnumPrinterForms(printer, &count);
    ASSERT_NE(forms, nullptr);
    EXPECT_GT(count, 0u);
    LocalFree(forms);
    ClosePrinter(printer);
    // count still holds the earlier form count here, so the final check shows that the null-handle
    // path resets it to 0.
    EXPECT_EQ(GetPrinterInfo2(nullptr), nullptr);
    EXPECT_EQ(EnumPrinterForms(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

// CopyName32 copies at most 31 characters and zero-fills the rest of the 32-character field. A
// 32-character name therefore loses its last character, and a null source leaves the field empty.
TEST(common_settings_names, WideNamesInto32CharacterFields) {
    struct Case {
        const char16_t* source;
        std::u16string wide;
    };
    const Case cases[] = {
        {u"Card", u"Card"},
        {u"A name of exactly thirty-one ch", u"A name of exactly thirty-one ch"},
        {u"A name of thirty-two characters!", u"A name of thirty-two characters"},
        {nullptr, u""},
    };
    for (const Case& c : cases) {
        WCHAR field[32];
        // Filled with 0xFF first, so any slot the copy leaves uncleared fails the padding loop.
        std::memset(field, 0xFF, sizeof(field));
        CopyName32(field, c.source);
        EXPECT_EQ(std::u16string(field), c.wide);
        for (size_t i = c.wide.size(); i < 32; ++i) EXPECT_EQ(field[i], 0);
    }
}

// WideToAnsi32 converts through the code page set by TrvSetAnsiCodePage and always leaves byte 31
// as the terminator. Under code page 932, thirty x bytes plus one two-byte character would need 32
// bytes, more than the 31 available, so that character is dropped and 30 bytes remain.
TEST(common_settings_names, AnsiNamesInto32ByteFields) {
    struct Case {
        UINT codePage;
        const char16_t* source;
        std::string ansi;
    };
    const std::string thirty(30, 'x');
    const Case cases[] = {
        {1252, u"Caf\u00E9", "Caf\xE9"},
        {1252, u"A name of thirty-two characters!", "A name of thirty-two characters"},
        // A double-byte character that does not fit whole is left out.
        {932, u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u65E5", thirty},
        {1252, nullptr, ""},
    };
    for (const Case& c : cases) {
        TrvSetAnsiCodePage(c.codePage);
        CHAR field[32];
        std::memset(field, 0x7F, sizeof(field));
        WideToAnsi32(field, c.source);
        EXPECT_EQ(field[31], 0);
        EXPECT_EQ(std::string(field), c.ansi);
    }
    // Set back to 1252 so that tests running after this one do not convert through 932.
    TrvSetAnsiCodePage(1252);
}

} // namespace
