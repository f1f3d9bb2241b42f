// The sheet's context record and the model lookup, built from the library's own sources.
#include <gtest/gtest.h>

#include <string>

#include "machine_root.h"
#include "src/model_number.h"
#include "src/ui_context.h"

namespace {

// Two printers are added, a D400 card printer and a non-Trelvo one, but only the card printer is
// opened (use access) and held in printer, which TearDown closes.
class src_trvui_context : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.AddPrinter(u"Card Printer", u"Trelvo D400 (V2)")); // model 10
        ASSERT_TRUE(root.AddPrinter(u"Plain Printer", u"Office Laser"));
        printer = MachineRoot::Open(u"Card Printer", PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
    }
    MachineRoot root;
    HANDLE printer = nullptr;
};

TEST_F(src_trvui_context, ContextHoldsThePrintersSettingsAndAFreshPrinterWideRecord) {
    // The caller's devmode sets only the copy count, so the context's copies (3) must come from it
    // while the model number (10) comes from the printer's driver.
    CardDevmode caller{};
    caller.Public.dmSpecVersion = 0x401;
    caller.Public.dmSize = 220;
    caller.Public.dmFields = DM_COPIES;
    caller.Public.dmCopies = 3;
    DriverUiContext* context = CreateUiContext(printer, &caller.Public);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(IsValidUiContext(context));
    EXPECT_EQ(context->Printer, printer);
    EXPECT_EQ(std::u16string(context->DriverName), u"Trelvo D400 (V2)");
    EXPECT_EQ(context->Devmode.Private.ModelNumber, 10);
    EXPECT_EQ(context->Devmode.Public.dmCopies, 3);
    EXPECT_EQ(context->PrinterData.Version, 1024);
    EXPECT_EQ(context->PrinterData.Size, 3432);
    // With Version 1024, Size 3432, Flags 7 and Permission 0, the printer-wide record is fresh
    // defaults, not anything the caller passed.
    EXPECT_EQ(context->PrinterData.Flags, 7u);
    EXPECT_EQ(context->Permission, 0);
    DestroyUiContext(context);
}

TEST_F(src_trvui_context, BrokenSelfPointersAndFailedCreation) {
    DriverUiContext* context = CreateUiContext(printer, nullptr);
    ASSERT_NE(context, nullptr);
    context->SelfEnd = nullptr;
    EXPECT_FALSE(IsValidUiContext(context));
    // SelfEnd is put back before Self is cleared, so each of the two checks fails on one broken
    // pointer alone.
    context->SelfEnd = context;
    context->Self = nullptr;
    EXPECT_FALSE(IsValidUiContext(context));
    DestroyUiContext(context);
    EXPECT_FALSE(IsValidUiContext(nullptr));
    // Without a printer handle no context is created.
    EXPECT_EQ(CreateUiContext(nullptr, nullptr), nullptr);
}

TEST_F(src_trvui_context, ModelFromTheInstalledDriverOrTheDeviceName) {
    DriverUiContext* context = CreateUiContext(printer, nullptr);
    ASSERT_NE(context, nullptr);
    // The context's printer has a readable Trelvo driver, so its model (10, D400) wins over the
    // N800 device name passed in, and LastModelNumber records it.
    EXPECT_EQ(GetModelNumber(context, u"Trelvo N800 (V2)"), 10);
    EXPECT_EQ(LastModelNumber, 10);
    DestroyUiContext(context);

    HANDLE plain = MachineRoot::Open(u"Plain Printer", PRINTER_ACCESS_USE);
    ASSERT_NE(plain, nullptr);
    DriverUiContext* other = CreateUiContext(plain, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetModelNumber(other, u"Trelvo N800 (V2)"), 7); // the driver name decides
    // LastModelNumber keeps 10 from the earlier call, so the 7 from a non-Trelvo driver is not
    // recorded.
    EXPECT_EQ(LastModelNumber, 10);
    // Without a readable driver, the device name decides.
    other->Printer = nullptr;
    // With Printer null the driver cannot be read, so the N800 device name gives 53, and that is
    // recorded.
    EXPECT_EQ(GetModelNumber(other, u"Trelvo N800 (V2)"), 53);
    EXPECT_EQ(LastModelNumber, 53);
    EXPECT_EQ(GetModelNumber(other, u"Trelvo M200 (V2)"), 7);
    // Unlike the non-Trelvo 7 above, this 7 is recorded, which tells the two apart.
    EXPECT_EQ(LastModelNumber, 7); // a table row of its own
    DestroyUiContext(other);
    ClosePrinter(plain);
}

} // namespace
