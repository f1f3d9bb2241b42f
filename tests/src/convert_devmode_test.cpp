// The spooler's conversion entry point: buffer sizes, the older format and the driver default.
#include <cstring>
#include <string>
#include <vector>

#include "common/card_devmode.h"
#include "trvui_fixture.h"

namespace {

// Fixture that drives the user-interface library's ConvertDevMode for the fixture's printer; every
// test builds its source record from that printer's driver default.
class src_trvui_convert : public TrvUiTest {
protected:
    // The name is copied into a local string because ConvertDevMode takes a writable name pointer,
    // which a const string's contents cannot supply.
    BOOL Convert(DEVMODEW* in, DEVMODEW* out, LONG* needed, DWORD mode) {
        std::u16string name = PrinterName();
        return TrvUi().ConvertDevMode(name.data(), in, out, needed, mode);
    }
    // The printer's driver default, as the spooler asks for it when it adds a printer.
    std::vector<BYTE> DriverDefault() {
        std::vector<BYTE> out(CARD_DM_RECORD_SIZE);
        LONG needed = CARD_DM_RECORD_SIZE;
        // A failed call is only recorded, so the buffer, zero-filled, is still returned and the
        // test goes on with it.
        EXPECT_TRUE(Convert(nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &needed,
                            CDM_DRIVER_DEFAULT));
        return out;
    }
};

// Each size check in the table below is one row: the call fails with ERROR_INSUFFICIENT_BUFFER and
// reports the size it needs whenever the given size is short or there is no output buffer. For
// example, 691 given for the older format fails and reports 692. A missing output buffer fails
// even with 5000 bytes given.
TEST_F(src_trvui_convert, BufferSizesAnswered) {
    struct Case {
        const char* what;
        DWORD mode;
        LONG given;
        bool withOutput;
        BOOL result;
        LONG needed;
        DWORD error;
    };
    const Case cases[] = {
        {"older format, one byte short", CDM_CONVERT351, 691, true, FALSE, 692,
         ERROR_INSUFFICIENT_BUFFER},
        {"older format, no output", CDM_CONVERT351, 692, false, FALSE, 692,
         ERROR_INSUFFICIENT_BUFFER},
        {"older format, exact", CDM_CONVERT351, 692, true, TRUE, 692, 0},
        {"driver default, one byte short", CDM_DRIVER_DEFAULT, 3323, true, FALSE, 3324,
         ERROR_INSUFFICIENT_BUFFER},
        {"driver default, no output", CDM_DRIVER_DEFAULT, 5000, false, FALSE, 3324,
         ERROR_INSUFFICIENT_BUFFER},
        {"driver default, exact", CDM_DRIVER_DEFAULT, 3324, true, TRUE, 3324, 0},
    };
    std::vector<BYTE> source = DriverDefault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 4000 bytes is more than either needed size (692 or 3324), so the given size alone
        // decides each case, never the vector.
        std::vector<BYTE> out(4000);
        LONG needed = c.given;
        // The error is cleared so that a code read after a failing call can only come from that
        // call.
        SetLastError(0);
        const BOOL result =
            Convert(reinterpret_cast<DEVMODEW*>(source.data()),
                    c.withOutput ? reinterpret_cast<DEVMODEW*>(out.data()) : nullptr, &needed,
                    c.mode);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(needed, c.needed);
        if (!c.result) EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(src_trvui_convert, OlderFormatIs692BytesOfTheRecord) {
    std::vector<BYTE> source = DriverDefault();
    // The 16 spare bytes stay filled with 0xEE, so a write past the 692 bytes shows up at byte
    // 692.
    std::vector<BYTE> out(692 + 16, 0xEE);
    LONG needed = 692;
    ASSERT_TRUE(Convert(reinterpret_cast<DEVMODEW*>(source.data()),
                        reinterpret_cast<DEVMODEW*>(out.data()), &needed, CDM_CONVERT351));
    const DEVMODEW* o = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(o->dmSize, 188);
    EXPECT_EQ(o->dmSpecVersion, 0x320);
    EXPECT_EQ(o->dmDriverVersion, 0x350);
    EXPECT_EQ(o->dmDriverExtra, 504);
    EXPECT_EQ(std::u16string(o->dmDeviceName), u"Trelvo S300 (V2)");
    // Its private part is the first 504 bytes of the driver's, at byte 188.
    EXPECT_EQ(std::memcmp(out.data() + 188, source.data() + 220, 504), 0);
    EXPECT_EQ(out[692], 0xEE);
}

TEST_F(src_trvui_convert, DriverDefaultOfThePrintersModel) {
    // The four spare 0xEE bytes catch any write past the record; the public size 220 and extra
    // 3104 checked below add up to the 3324 bytes of BufferSizesAnswered.
    std::vector<BYTE> out(CARD_DM_RECORD_SIZE + 4, 0xEE);
    LONG needed = CARD_DM_RECORD_SIZE;
    ASSERT_TRUE(Convert(nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &needed,
                        CDM_DRIVER_DEFAULT));
    const CardDevmode* r = reinterpret_cast<const CardDevmode*>(out.data());
    EXPECT_EQ(std::u16string(r->Public.dmDeviceName), u"Trelvo S300 (V2)");
    EXPECT_EQ(r->Public.dmSize, 220);
    EXPECT_EQ(r->Public.dmDriverExtra, 3104);
    EXPECT_EQ(r->Public.dmPaperSize, 257);
    EXPECT_EQ(r->Private.Signature, 0x56595251u);
    EXPECT_EQ(r->Private.ModelNumber, 9);
    EXPECT_EQ(r->Private.PrinterFamily, 3);
    EXPECT_EQ(out[CARD_DM_RECORD_SIZE], 0xEE); // nothing written past the record
}

TEST_F(src_trvui_convert, DriverDefaultOfAnUnknownPrinterFails) {
    std::vector<BYTE> out(CARD_DM_RECORD_SIZE);
    LONG needed = CARD_DM_RECORD_SIZE;
    WCHAR name[] = u"No Such Printer";
    EXPECT_FALSE(TrvUi().ConvertDevMode(name, nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                        &needed, CDM_DRIVER_DEFAULT));
    EXPECT_NE(GetLastError(), 0u);
}

// With CDM_CONVERT the output's own dmSize and dmDriverExtra choose the shape written, and the
// given size must cover their sum. For example, 212 plus 100 needs 312, and 3323 given for 220
// plus 3104 is refused with ERROR_INVALID_PARAMETER, not as a short buffer.
TEST_F(src_trvui_convert, ConvertIntoTheOutputsOwnShape) {
    std::vector<BYTE> source = DriverDefault();
    // The copies count is set to 3 so the check below shows a public field carried into each
    // shape.
    reinterpret_cast<CardDevmode*>(source.data())->Public.dmCopies = 3;

    struct Case {
        const char* what;
        WORD outSize;
        WORD outExtra;
        LONG given;
        BOOL result;
    };
    const Case cases[] = {
        {"driver shape", 220, 3104, 3324, TRUE},
        {"212-byte shape", 212, 100, 312, TRUE},
        {"needed size below the output's size", 220, 3104, 3323, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> out(c.outSize + c.outExtra);
        DEVMODEW* o = reinterpret_cast<DEVMODEW*>(out.data());
        o->dmSize = c.outSize;
        o->dmDriverExtra = c.outExtra;
        o->dmSpecVersion = 0x401;
        LONG needed = c.given;
        SetLastError(0);
        EXPECT_EQ(Convert(reinterpret_cast<DEVMODEW*>(source.data()), o, &needed, CDM_CONVERT),
                  c.result);
        if (c.result) {
            // On success the size reported is the output shape's, not the source record's.
            EXPECT_EQ(needed, c.outSize + c.outExtra);
            EXPECT_EQ(o->dmCopies, 3);
            EXPECT_EQ(o->dmSize, c.outSize);
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        }
    }
}

// Each call here fails with ERROR_INVALID_PARAMETER: no size pointer, no output for CDM_CONVERT,
// or a source whose dmSize is 100.
TEST_F(src_trvui_convert, RefusedCalls) {
    std::vector<BYTE> source = DriverDefault();
    std::vector<BYTE> out(4000);
    DEVMODEW* in = reinterpret_cast<DEVMODEW*>(source.data());
    DEVMODEW* o = reinterpret_cast<DEVMODEW*>(out.data());

    SetLastError(0);
    EXPECT_FALSE(Convert(in, o, nullptr, CDM_CONVERT351));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    LONG needed = 3324;
    EXPECT_FALSE(Convert(in, nullptr, &needed, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A source of no shape the driver knows.
    std::vector<BYTE> bad(300);
    reinterpret_cast<DEVMODEW*>(bad.data())->dmSize = 100;
    needed = 692;
    EXPECT_FALSE(Convert(reinterpret_cast<DEVMODEW*>(bad.data()), o, &needed, CDM_CONVERT351));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    needed = 5000;
    // For this mode value only the failure is checked, not the error code.
    EXPECT_FALSE(Convert(in, o, &needed, 8));
}

} // namespace
