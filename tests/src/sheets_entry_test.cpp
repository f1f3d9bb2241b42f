// The property-sheet entry points as applications reach them: the document sheet through
// DocumentPropertiesW and AdvancedDocumentPropertiesW, the printer sheet through
// PrinterPropertiesW; the look, the pages, read-only sheets, the record the sheet leaves with the
// caller and as the printer's stored default, and the printer data it writes on the way.
#include <cstring>

#include "common/devmode_defaults.h"
#include "sheet_fixture.h"

#include "plat/clock.hpp"

namespace {

using namespace sheettest;

constexpr const char16_t* kGbPrinter = u"GB Printer";   // model 9, line GB, family 3
constexpr const char16_t* kGbDriver = u"Trelvo S300 (V2)";

// Fixture whose every test starts with the GB printer installed; a test that needs a second family
// adds that printer itself.
class SheetEntry : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // Each test depends on this printer existing, so a failure here stops the test before any
        // sheet opens.
        ASSERT_TRUE(AddPrinter(kGbPrinter, kGbDriver));
    }
    // Reads one DWORD from the printer's data through a use-only handle; data stays 0 when the
    // read fails, so found is the only way to tell a stored 0 from a missing value.
    static DWORD PrinterDword(const char16_t* value, bool* found = nullptr) {
        HANDLE handle = MachineRoot::Open(kGbPrinter, PRINTER_ACCESS_USE);
        DWORD data = 0;
        const bool read = ReadDword(handle, value, &data);
        ClosePrinter(handle);
        if (found) *found = read;
        return data;
    }
};

TEST_F(SheetEntry, ClassicDocumentSheetShowsItsPagesAndReturnsTheRecordOnOk) {
    // The six tab titles checked below belong to the classic look; the modern look lays its pages
    // out differently.
    UseClassicLook();
    std::vector<BYTE> out;
    std::vector<std::u16string> titles;
    // DM_IN_PROMPT shows the sheet and DM_OUT_BUFFER asks for the accepted record in out; the
    // handler runs on the open sheet and closes it with OK.
    const LONG answer = OpenDocumentSheet(
        kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
        [&](au::Dialog& d, const au::DialogEvent& e) {
            // The document sheet's caption is the card printer's product name, not the printer's
            // own name; the printer sheet's caption is the printer name instead.
            EXPECT_EQ(e.caption, u"Trelvo Card Printer Properties");
            titles = TabTitles(d);
            d.End(IDOK);
        },
        &out);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Printer", u"Card front", u"Advanced",
                                                   u"Magnetic encoding", u"Save/Restore", u"About"}));
    const CardDevmode& record = Record(out);
    // The public size, model 9 and ModernLook 0 match the GB printer in the classic look, and the
    // private part carries the printer's name.
    EXPECT_EQ(record.Public.dmSize, CARD_DM_PUBLIC_SIZE);
    EXPECT_EQ(record.Private.ModelNumber, 9);
    EXPECT_EQ(record.Private.ModernLook, 0);
    EXPECT_EQ(std::u16string(record.Private.PrinterName), kGbPrinter);
    // Accepted: the record is the printer's stored default now.
    const std::vector<BYTE> stored = StoredDefault(kGbPrinter);
    // The stored default is the full driver buffer, not only the public part.
    ASSERT_EQ(stored.size(), size_t(CARD_DM_BUFFER_SIZE));
    EXPECT_EQ(Record(stored).Private.ModelNumber, 9);
    bool found = false;
    // Accepting also writes Attributes into the printer's data; found proves the 0 was read from a
    // stored value and is not the fallback for a missing one.
    EXPECT_EQ(PrinterDword(u"Attributes", &found), 0u);
    EXPECT_TRUE(found);
}

// An application hands the sheet a record of another family's printer (an N800's on a line-GB
// printer): the sheet stays this printer's (its pages, model, family and device name), and so
// does the record it returns and stores as the printer's default.
TEST_F(SheetEntry, ARecordOfAnotherFamilyLeavesTheSheetThisPrintersOwn) {
    UseClassicLook();
    // A second printer, of family 4, supplies the foreign record.
    ASSERT_TRUE(AddPrinter(u"N800", u"Trelvo N800 (V2)"));
    std::vector<BYTE> foreign(CARD_DM_BUFFER_SIZE, 0);
    HANDLE n800 = MachineRoot::Open(u"N800");
    std::u16string n800Name = u"N800";
    // With only DM_OUT_BUFFER no sheet opens; the call fills foreign with the N800's record, which
    // is checked to be family 4 before it is handed on.
    ASSERT_EQ(DocumentPropertiesW(nullptr, n800, n800Name.data(), reinterpret_cast<DEVMODEW*>(foreign.data()),
                                  nullptr, DM_OUT_BUFFER),
              IDOK);
    ClosePrinter(n800);
    ASSERT_EQ(Record(foreign).Private.PrinterFamily, 4);

    std::vector<BYTE> out;
    std::vector<std::u16string> titles;
    // DM_IN_BUFFER hands the N800 record in as the sheet's starting point; the sheet must still
    // show the GB printer's six pages.
    EXPECT_EQ(OpenDocumentSheet(kGbPrinter, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER,
                                [&](au::Dialog& d, const au::DialogEvent&) {
                                    titles = TabTitles(d);
                                    d.End(IDOK);
                                },
                                &out, &Record(foreign).Public),
              IDOK);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Printer", u"Card front", u"Advanced",
                                                   u"Magnetic encoding", u"Save/Restore", u"About"}));
    // Both the caller's record and the stored default must carry family 3, model 9 and the GB
    // driver's name as device name, keeping none of the N800's identity.
    for (const std::vector<BYTE>& kept : {out, StoredDefault(kGbPrinter)}) {
        ASSERT_EQ(kept.size(), size_t(CARD_DM_BUFFER_SIZE));
        EXPECT_EQ(Record(kept).Private.PrinterFamily, 3);
        EXPECT_EQ(Record(kept).Private.ModelNumber, 9);
        EXPECT_EQ(std::u16string(Record(kept).Public.dmDeviceName), kGbDriver);
    }
}

TEST_F(SheetEntry, AnApplicationThatMayOnlyUseThePrinterStoresNoDefault) {
    UseClassicLook();
    std::vector<BYTE> out;
    // The extra argument opens the printer with use-only access; the sheet still returns its
    // record to the caller but writes no stored default, so StoredDefault stays empty.
    EXPECT_EQ(OpenDocumentSheet(kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                                [](au::Dialog& d, const au::DialogEvent&) { d.End(IDOK); }, &out,
                                nullptr, PRINTER_ACCESS_USE),
              IDOK);
    EXPECT_EQ(Record(out).Private.ModelNumber, 9);
    EXPECT_TRUE(StoredDefault(kGbPrinter).empty());
}

TEST_F(SheetEntry, CancelLeavesTheCallersRecordAndTheStoredDefaultAlone) {
    UseClassicLook();
    std::vector<BYTE> out;
    const LONG answer = OpenDocumentSheet(
        kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER, [](au::Dialog& d, const au::DialogEvent&) { d.End(IDCANCEL); },
        &out);
    EXPECT_EQ(answer, IDCANCEL);
    // A dmSize of 0 shows nothing was written into out, and no stored default exists afterwards.
    EXPECT_EQ(Record(out).Public.dmSize, 0);
    EXPECT_TRUE(StoredDefault(kGbPrinter).empty());
}

TEST_F(SheetEntry, TheUsersLookAndThePermissionChooseTheLook) {
    // One row per way of choosing the look: the user's UITYPE value, DM_NOPERMISSION in the mode,
    // and the printer's GUIDISABLE switch; look is the expected ModernLook and readOnly whether
    // every control on the first page is disabled.
    struct Case {
        bool classic;
        DWORD mode;
        DWORD printerSwitch; // "GUIDISABLE" in the printer's data
        LONG look;
        bool readOnly;
    } cases[] = {
        {false, 0, 0, 1, false},              // no "UITYPE": the modern pages
        {true, 0, 0, 0, false},               // "UITYPE" "1": the classic tabs
        {false, DM_NOPERMISSION, 0, 0, true}, // no permission: classic and read-only
        {false, 0, 1, 1, true},               // the printer's switch: read-only in its look
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "classic " << c.classic << " mode " << c.mode
                                        << " switch " << c.printerSwitch);
        const std::u16string look = c.classic ? u"1" : u"0";
        // Set in each round, so a case never inherits the previous case's look.
        SetUserValue(u"UITYPE", &look, nullptr);
        HANDLE admin = MachineRoot::Open(kGbPrinter);
        // Written in each round, 0 included, so the switch from the last case does not stay on.
        WriteDword(admin, u"GUIDISABLE", c.printerSwitch);
        ClosePrinter(admin);
        std::vector<BYTE> out;
        // Starts at -1 so that a handler that never runs fails both the read-only check and the
        // editable check.
        int enabled = -1;
        OpenDocumentSheet(
            kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER | c.mode,
            [&](au::Dialog& d, const au::DialogEvent&) {
                enabled = 0;
                // Counts the enabled controls on the page showing when the sheet opens; a
                // read-only sheet leaves the count at 0.
                for (HWND control : Controls(d.CurrentPage())) enabled += IsWindowEnabled(control) ? 1 : 0;
                d.End(IDOK);
            },
            &out);
        EXPECT_EQ(Record(out).Private.ModernLook, c.look);
        if (c.readOnly) EXPECT_EQ(enabled, 0);
        else EXPECT_GT(enabled, 0);
    }
}

TEST_F(SheetEntry, TheScreenDecidesTheDpiClass) {
    // Each screen DPI maps to a class: 96 gives 0, 120 gives 1, 144 gives 2, and 110, lying
    // between the first two, gives 0.
    const int dpis[] = {96, 120, 144, 110};
    const SHORT classes[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        TrvSetScreen(1280, 1024, dpis[i]);
        std::vector<BYTE> out;
        OpenDocumentSheet(kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [](au::Dialog& d, const au::DialogEvent&) { d.End(IDOK); }, &out);
        EXPECT_EQ(Record(out).Private.DpiClass, classes[i]) << dpis[i];
    }
}

TEST_F(SheetEntry, TheFirstSheetOfAMonthStartsTheFirmwareCheckDay) {
    auto clock = std::make_shared<plat::VirtualClock>();
    // SYSTEMTIME fields are year, month, day of week, day, hour, minute, second and milliseconds;
    // day 1 makes this the first sheet of the month.
    SYSTEMTIME first = {2026, 3, 0, 1, 10, 0, 0, 0};
    clock->SetLocalTime(first);
    plat::SetClock(clock);
    HANDLE admin = MachineRoot::Open(kGbPrinter);
    // A non-zero check day is stored first so the test can see the sheet replace it.
    WriteDword(admin, u"FWCheckDate", 0xFFFF);
    ClosePrinter(admin);
    std::vector<BYTE> out;
    // Cancel is enough: the check day is written when the sheet opens, not only on OK.
    OpenDocumentSheet(kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [](au::Dialog& d, const au::DialogEvent&) { d.End(IDCANCEL); }, &out);
    EXPECT_EQ(PrinterDword(u"FWCheckDate"), 0u);
    // A day already set is kept.
    SYSTEMTIME later = {2026, 3, 0, 17, 10, 0, 0, 0};
    // On the 17th the sheet opens again; the 0 written on the 1st must survive.
    clock->SetLocalTime(later);
    OpenDocumentSheet(kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [](au::Dialog& d, const au::DialogEvent&) { d.End(IDCANCEL); }, &out);
    EXPECT_EQ(PrinterDword(u"FWCheckDate"), 0u);
    // Restores the real clock so later tests do not run on the virtual time.
    plat::SetClock(std::make_shared<plat::RealClock>());
}

TEST_F(SheetEntry, AdvancedPropertiesCopyTheAcceptedRecord) {
    UseClassicLook();
    // AdvancedDocumentPropertiesW opens the sheet without OpenDocumentSheet, so a handler is
    // registered for any property sheet to press OK.
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet),
                 [](au::Dialog& d, const au::DialogEvent&) { d.End(IDOK); });
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE);
    HANDLE handle = MachineRoot::Open(kGbPrinter, PRINTER_ACCESS_USE);
    std::u16string name = kGbPrinter;
    // With no output record the call returns the size of the buffer a record needs instead of
    // showing the sheet's result.
    EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr), 3328);
    // With a buffer and the sheet accepted it returns 1 and copies the accepted record into out.
    EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, handle, name.data(),
                                          reinterpret_cast<DEVMODEW*>(out.data()), nullptr),
              1);
    ClosePrinter(handle);
    EXPECT_EQ(Record(out).Private.ModelNumber, 9);
}

TEST_F(SheetEntry, ASheetWithoutItsLanguageLibraryIsNotShown) {
    std::error_code ec;
    // Deletes every file in the driver folder whose name starts with trvm; ec keeps a failed
    // removal from throwing.
    for (const auto& entry : fs::directory_iterator(DriverFolder()))
        if (entry.path().filename().string().rfind("trvm", 0) == 0) fs::remove(entry.path(), ec);
    std::vector<BYTE> out;
    bool shown = false;
    // Without that library the call returns -1 and the handler never runs, so no sheet was shown.
    EXPECT_EQ(OpenDocumentSheet(kGbPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                                [&](au::Dialog& d, const au::DialogEvent&) {
                                    shown = true;
                                    d.End(IDOK);
                                },
                                &out),
              -1);
    EXPECT_FALSE(shown);
}

TEST_F(SheetEntry, PrinterSheetIsReadOnlyForAStandardUser) {
    struct Case {
        int identity;
        DWORD access;
        bool readOnly;
    } cases[] = {{TRV_IDENTITY_ADMINISTRATOR, PRINTER_ALL_ACCESS, false},
                 {TRV_IDENTITY_STANDARD_USER, PRINTER_ACCESS_USE, true}};
    for (const Case& c : cases) {
        TrvSetIdentity(c.identity);
        std::vector<std::u16string> titles;
        int enabled = -1;
        // OpenPrinterSheet returns the sheet's BOOL answer; its caption is the printer's name
        // followed by Properties.
        const BOOL answer = OpenPrinterSheet(kGbPrinter, c.access, [&](au::Dialog& d, const au::DialogEvent& e) {
            EXPECT_EQ(e.caption, std::u16string(kGbPrinter) + u" Properties");
            enabled = 0;
            for (HWND control : Controls(d.CurrentPage())) enabled += IsWindowEnabled(control) ? 1 : 0;
            d.End(IDOK);
        });
        EXPECT_TRUE(answer);
        if (c.readOnly) EXPECT_EQ(enabled, 0);
        else EXPECT_GT(enabled, 0);
    }
    // Puts the administrator identity back so later tests do not run as the standard user.
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
}

// A stored default with values that no page makes (written by an earlier release, or by hand) is
// checked as the printer sheet takes it: the pages work on, and store back, values they can show.
TEST_F(SheetEntry, AStoredDefaultWithValuesNoPageMakesIsChecked) {
    UseClassicLook();
    CardDevmode record;
    // Starts from the driver's normal default for the GB driver, then spoils three values.
    InitDefaultDevmode(&record, kGbDriver);
    record.Private.ColourCorrection = -1;
    record.Private.FrontColourFormat = 7;
    record.Private.FrontResinArea[0] = {-40, 100, 600, 100};
    std::vector<BYTE> bytes(CARD_DM_BUFFER_SIZE, 0);
    // The record goes into a zeroed buffer of the full stored size, the same size StoredDefault is
    // checked to have afterwards.
    std::memcpy(bytes.data(), &record, sizeof record);
    HANDLE admin = MachineRoot::Open(kGbPrinter, PRINTER_ALL_ACCESS);
    std::u16string name = u"DevmodeData";
    // Written straight into the DevmodeData value, which the printer sheet takes as the stored
    // default.
    ASSERT_EQ(SetPrinterDataW(admin, name.data(), REG_BINARY, bytes.data(), DWORD(bytes.size())), DWORD(ERROR_SUCCESS));
    ClosePrinter(admin);

    // OK stores the checked record back: a colour correction of -1 becomes 0, format 7 becomes K,
    // and the resin area comes back within what the page allows.
    EXPECT_TRUE(OpenPrinterSheet(kGbPrinter, PRINTER_ALL_ACCESS, [](au::Dialog& d, const au::DialogEvent&) {
        d.End(IDOK);
    }));
    const std::vector<BYTE> stored = StoredDefault(kGbPrinter);
    ASSERT_EQ(stored.size(), size_t(CARD_DM_BUFFER_SIZE));
    const PrivateSettings& p = Record(stored).Private;
    EXPECT_EQ(p.ColourCorrection, 0);
    EXPECT_EQ(p.FrontColourFormat, COLOUR_FORMAT_K);
    EXPECT_EQ(p.FrontResinArea[0].x, 0);
    EXPECT_EQ(p.FrontResinArea[0].width, 60);
    EXPECT_EQ(p.FrontResinArea[0].y, 600);
    EXPECT_EQ(p.FrontResinArea[0].height, 42);
}

} // namespace
