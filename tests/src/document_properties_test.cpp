// The document-properties entry points on their paths without a property sheet (the sheet path
// is the property-sheet suites').
#include <cstring>
#include <string>
#include <vector>

#include "common/card_devmode.h"
#include "trvui_fixture.h"

namespace {

// Each test calls DocumentProperties directly with no window and a printer handle opened for use,
// so only the entry point's paths without a property sheet run.
class src_trvui_document_properties : public TrvUiTest {
protected:
    void SetUp() override {
        TrvUiTest::SetUp();
        printer = MachineRoot::Open(PrinterName(), PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
    }
    // The local copy gives the entry point a writable name buffer.
    LONG Properties(DEVMODEW* out, DEVMODEW* in, DWORD mode) {
        std::u16string name = PrinterName();
        return TrvUi().DocumentProperties(nullptr, printer, name.data(), out, in, mode);
    }
    // A caller's record: the driver's shape with only the given fields marked.
    static std::vector<BYTE> CallerRecord(DWORD fields) {
        std::vector<BYTE> bytes(CARD_DM_BUFFER_SIZE);
        auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
        // Only the version and sizes are set, so the record takes the driver's shape; every other
        // byte stays zero, including the private part.
        dm->dmSpecVersion = 0x401;
        dm->dmSize = 220;
        dm->dmDriverExtra = 3104;
        dm->dmFields = fields;
        return bytes;
    }
    HANDLE printer = nullptr;
};

// A zero mode with an output buffer, DM_COPY with no output, and AdvancedDocumentProperties with
// no buffers all report the same size, the buffer a caller must allocate.
TEST_F(src_trvui_document_properties, SizeQueries) {
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE);
    EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), nullptr, 0), 3328);
    EXPECT_EQ(Properties(nullptr, nullptr, DM_COPY), 3328);
    EXPECT_EQ(TrvUi().AdvancedDocumentProperties(nullptr, printer, nullptr, nullptr, nullptr),
              3328);
}

// With DM_COPY the output is the printer's settings with only the copies and orientation marked in
// the input laid over them; ModelNumber comes from the printer, since the caller's private part is
// all zero.
TEST_F(src_trvui_document_properties, CopyGivesThePrintersSettingsWithTheCallersFields) {
    std::vector<BYTE> in = CallerRecord(DM_COPIES | DM_ORIENTATION);
    auto* dmIn = reinterpret_cast<DEVMODEW*>(in.data());
    dmIn->dmCopies = 4;
    dmIn->dmOrientation = 1;
    // The 0xEE fill exposes any byte the call leaves unwritten, as the last check shows.
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE, 0xEE);
    EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), dmIn, DM_COPY), IDOK);
    const auto* r = reinterpret_cast<const CardDevmode*>(out.data());
    EXPECT_EQ(r->Public.dmCopies, 4);
    EXPECT_EQ(r->Public.dmOrientation, 1);
    EXPECT_EQ(r->Public.dmSize, 220);
    EXPECT_EQ(r->Private.ModelNumber, 9);
    // The paper of a record that names only a paper size is matched to the card's size.
    EXPECT_EQ(r->Public.dmPaperWidth, 544);
    EXPECT_EQ(r->Public.dmPaperLength, 860);
    EXPECT_EQ(out[CARD_DM_RECORD_SIZE], 0xEE); // the reported size's last four bytes untouched
}

// The printer's stored default is written through level 2 first. A DM_COPY with no input returns
// it, and a DM_UPDATE input then overrides only the copies it marks, while duplex keeps the stored
// 2.
TEST_F(src_trvui_document_properties, PrintersStoredDefaultComesBeforeTheCallers) {
    std::vector<BYTE> stored = CallerRecord(DM_COPIES | DM_DUPLEX);
    auto* dmStored = reinterpret_cast<DEVMODEW*>(stored.data());
    dmStored->dmCopies = 2;
    dmStored->dmDuplex = 2;
    HANDLE admin = MachineRoot::Open(PrinterName());
    ASSERT_NE(admin, nullptr);
    PRINTER_INFO_2W* info = nullptr;
    DWORD needed = 0;
    GetPrinterW(admin, 2, nullptr, 0, &needed);
    std::vector<BYTE> infoBytes(needed);
    ASSERT_TRUE(GetPrinterW(admin, 2, infoBytes.data(), needed, &needed));
    info = reinterpret_cast<PRINTER_INFO_2W*>(infoBytes.data());
    // pDevMode points into stored, which is still alive when SetPrinterW reads it.
    info->pDevMode = dmStored;
    ASSERT_TRUE(SetPrinterW(admin, 2, infoBytes.data(), 0));
    ClosePrinter(admin);

    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE);
    ASSERT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_COPY), IDOK);
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 2);
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmDuplex, 2);

    std::vector<BYTE> in = CallerRecord(DM_COPIES);
    reinterpret_cast<DEVMODEW*>(in.data())->dmCopies = 6;
    ASSERT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()),
                         reinterpret_cast<DEVMODEW*>(in.data()), DM_UPDATE),
              IDOK);
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 6);
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmDuplex, 2);
}

// An input of version 0x320 with 188 public and 504 private bytes makes the output keep that
// shape, so byte 692, just past 188 + 504, keeps its fill.
TEST_F(src_trvui_document_properties, OutputTakesTheShapeOfAnOlderInput) {
    std::vector<BYTE> in(188 + 504);
    auto* dmIn = reinterpret_cast<DEVMODEW*>(in.data());
    dmIn->dmSpecVersion = 0x320;
    dmIn->dmDriverVersion = 0x350;
    dmIn->dmSize = 188;
    dmIn->dmDriverExtra = 504;
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE, 0xEE);
    ASSERT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), dmIn, DM_COPY), IDOK);
    const auto* o = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(o->dmSize, 188);
    EXPECT_EQ(o->dmSpecVersion, 0x320);
    EXPECT_EQ(o->dmDriverExtra, 504);
    EXPECT_EQ(out[692], 0xEE);
}

// DM_MODIFY without DM_COPY returns IDOK but writes nothing, so the first byte keeps its fill.
TEST_F(src_trvui_document_properties, ModeWithoutCopyLeavesTheOutputAlone) {
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE, 0xEE);
    EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_MODIFY), IDOK);
    EXPECT_EQ(out[0], 0xEE);
}

// A null printer handle and an input whose dmSize is 100 both make the call return -1.
TEST_F(src_trvui_document_properties, Failures) {
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE);
    DEVMODEW* o = reinterpret_cast<DEVMODEW*>(out.data());
    // No printer to make settings for.
    EXPECT_EQ(TrvUi().DocumentProperties(nullptr, nullptr, nullptr, o, nullptr, DM_COPY), -1);
    // A caller's record of no shape the driver knows.
    std::vector<BYTE> bad(400);
    reinterpret_cast<DEVMODEW*>(bad.data())->dmSize = 100;
    EXPECT_EQ(Properties(o, reinterpret_cast<DEVMODEW*>(bad.data()), DM_COPY), -1);
}

} // namespace
