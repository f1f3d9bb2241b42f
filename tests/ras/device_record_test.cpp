// The library's entry points and its device record: the enable call and its table, the driver
// query, the device record with what it reports to the engine (GDIINFO, DEVINFO), the settings it
// ends with, the card surface, the hand-over at a reset and the small entries.
#include <cstring>

#include "common/card_devmode.h"
#include "common/devmode_defaults.h"
#include "render_root.h"

namespace {

// Tests of the driver's entry points and of the device record they build, run against a test
// printer from the RenderRoot fixture. Settings builds a model's default settings record and lets
// each test change it. Enable calls DrvEnablePDEV through the driver table and returns the record
// together with the GDIINFO and DEVINFO it filled in, and Disable gives the record back. Each test
// that calls Enable first adds a card printer and loads the driver. Other tests load the library
// by name, or reach the record through a device context.
class DeviceRecord : public RenderRoot {
protected:
    // A settings record of the model with the given changes, as an application would pass it.
    template <class Change> static CardDevmode Settings(const char16_t* driver, Change change) {
        // Each call starts again from the model's defaults, so one case's change never carries
        // into the next.
        CardDevmode dm;
        InitDefaultDevmode(&dm, driver);
        change(dm);
        return dm;
    }

    // Zero-initialised, so any block a failed call leaves unwritten reads as zeros in the checks.
    struct Enabled {
        RenderPdev* pdev = nullptr;
        GDIINFO gdi = {};
        DEVINFO dev = {};
    };
    // DrvEnablePDEV as the engine calls it, on the test printer.
    Enabled Enable(HANDLE printer, DEVMODEW* dm) {
        Enabled e;
        // The name is copied into a string the test owns because the entry takes non-const
        // pointers; it is passed both as the logical address and as the device name.
        std::u16string name = kPrinter;
        auto enable = Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
        // No pattern slots are asked for (count 0, null array), and the open printer handle goes
        // in as the driver handle.
        e.pdev = static_cast<RenderPdev*>(enable(dm, name.data(), 0, nullptr, sizeof(GDIINFO),
                                                 reinterpret_cast<ULONG*>(&e.gdi), sizeof(DEVINFO),
                                                 &e.dev, nullptr, name.data(), printer));
        return e;
    }
    void Disable(RenderPdev* pdev) { Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(pdev); }
};

TEST_F(DeviceRecord, EnableDriverRefusesOldEnginesAndHandsOutTheTableInItsOrder) {
    HMODULE module = LoadLibraryW(u"TRVU.dll");
    ASSERT_NE(module, nullptr);
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(
        reinterpret_cast<void*>(GetProcAddress(module, "DrvEnableDriver")));
    ASSERT_NE(enable, nullptr);
    EXPECT_NE(GetProcAddress(module, "DrvDisableDriver"), nullptr);
    EXPECT_NE(GetProcAddress(module, "DrvQueryDriverInfo"), nullptr);
    EXPECT_NE(GetProcAddress(module, "DllEntryPoint"), nullptr);
    // Each case gives an engine version, the size of the table block it offers, and whether the
    // call should succeed. A version below 0x20000 is refused, and so is a block of 15 bytes. A
    // newer engine with a 24-byte block is accepted.
    struct {
        ULONG version, size;
        bool accepted;
    } cases[] = {
        {0x1FFFF, 16, false}, {0x20000, 16, true}, {0x30100, 24, true}, {0x20000, 15, false}};
    for (const auto& c : cases) {
        DRVENABLEDATA data = {};
        // The error is cleared first so that 119 can only come from this call.
        SetLastError(0);
        EXPECT_EQ(enable(c.version, c.size, &data), c.accepted ? TRUE : FALSE) << std::hex << c.version;
        if (!c.accepted) {
            EXPECT_EQ(GetLastError(), 119u) << std::hex << c.version; // ERROR_BAD_DRIVER_LEVEL
            continue;
        }
        // The driver reports 0x20000 even to the 0x30100 engine.
        EXPECT_EQ(data.iDriverVersion, 0x20000u);
        ASSERT_EQ(data.c, 24u);
        // The function indices in the order the table lays them out. The check is by position, so
        // reordering the driver's table breaks it even when every entry is still present.
        const ULONG order[] = {0, 7, 1, 2, 3, 4, 18, 20, 19, 23, 32, 14, 15, 16, 13, 33, 35, 17, 31, 24, 25, 34, 37, 47};
        for (ULONG i = 0; i < 24; ++i) {
            EXPECT_EQ(data.pdrvfn[i].iFunc, order[i]) << i;
            EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << i;
        }
    }
    FreeLibrary(module);
}

TEST_F(DeviceRecord, QueryDriverInfoAnswersUserModeOnly) {
    HMODULE module = LoadLibraryW(u"TRVU.dll");
    ASSERT_NE(module, nullptr);
    auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(
        reinterpret_cast<void*>(GetProcAddress(module, "DrvQueryDriverInfo")));
    ASSERT_NE(query, nullptr);
    // The answer is a 4-byte value. A 3-byte or missing buffer fails, but still reports the 4
    // bytes needed. An unknown query fails with needed left at 0.
    struct {
        DWORD query, size;
        bool withBuffer;
        BOOL result;
        DWORD error, needed;
    } cases[] = {
        {DRVQUERY_USERMODE, 4, true, TRUE, 0, 4},
        {DRVQUERY_USERMODE, 3, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
        {DRVQUERY_USERMODE, 4, false, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
        {2, 4, true, FALSE, ERROR_INVALID_PARAMETER, 0},
    };
    for (const auto& c : cases) {
        // Both are seeded so that the checks can see whether the driver wrote them. On success the
        // value becomes 1.
        DWORD value = 0xCCCC, needed = 0;
        SetLastError(0);
        EXPECT_EQ(query(c.query, c.withBuffer ? &value : nullptr, c.size, &needed), c.result);
        EXPECT_EQ(needed, c.needed);
        if (c.result) EXPECT_EQ(value, 1u);
        else EXPECT_EQ(GetLastError(), c.error);
    }
    FreeLibrary(module);
}

TEST_F(DeviceRecord, GdiInfoReportsTheCardOfEachFamilyAndOrientation) {
    AddCardPrinter(MODEL_FAMILY4, u"Family 4");
    AddCardPrinter(MODEL_FAMILY3, u"Family 3");
    LoadDriver();
    // The sizes in millimetres are the dot counts at 300 dpi, truncated: 664 dots give 56.2 mm,
    // reported as 56, and 1036 give 87.7, reported as 87. In the last case the printable 596 x 986
    // sits centred in 642 x 1016, with (642 - 596) / 2 = 23 and (1016 - 986) / 2 = 15.
    struct {
        const char16_t *printer, *driver;
        SHORT frontOrientation, paperSize;
        ULONG horzRes, vertRes, horzSize, vertSize;
        LONG offsetX, offsetY, physX, physY;
    } cases[] = {
        // Family 4 in portrait: 664 x 1036 dots, 56 x 87 mm.
        {u"Family 4", MODEL_FAMILY4, 1, 0, 664, 1036, 56, 87, 0, 0, 664, 1036},
        // Family 3 in landscape: 1016 x 642 dots, 86 x 54 mm.
        {u"Family 3", MODEL_FAMILY3, 2, 0, 1016, 642, 86, 54, 0, 0, 1016, 642},
        // The card of paper size 258 prints 596 x 986 dots of 642 x 1016, from (23, 15).
        {u"Family 3", MODEL_FAMILY3, 1, 258, 596, 986, 50, 83, 23, 15, 642, 1016},
    };
    for (const auto& c : cases) {
        HANDLE printer = OpenCardPrinter(c.printer);
        ASSERT_NE(printer, nullptr);
        // With the application orientation cleared, the front orientation picks the shape: 1 gives
        // the portrait rows and 2 the landscape ones. Setting dmFields replaces the default field
        // mask rather than adding to it.
        CardDevmode dm = Settings(c.driver, [&](CardDevmode& d) {
            d.Private.AppOrientation = 0;
            d.Private.FrontOrientation = c.frontOrientation;
            if (c.paperSize) {
                d.Public.dmFields = DM_PAPERSIZE;
                d.Public.dmPaperSize = c.paperSize;
            }
        });
        Enabled e = Enable(printer, &dm.Public);
        ASSERT_NE(e.pdev, nullptr) << c.horzRes;
        const GDIINFO& g = e.gdi;
        EXPECT_EQ(g.ulVersion, 0x101u);
        EXPECT_EQ(g.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
        EXPECT_EQ(g.ulHorzRes, c.horzRes);
        EXPECT_EQ(g.ulVertRes, c.vertRes);
        EXPECT_EQ(g.ulPanningHorzRes, c.horzRes);
        EXPECT_EQ(g.ulPanningVertRes, c.vertRes);
        EXPECT_EQ(g.ulHorzSize, c.horzSize);
        EXPECT_EQ(g.ulVertSize, c.vertSize);
        EXPECT_EQ(g.ptlPhysOffset.x, c.offsetX);
        EXPECT_EQ(g.ptlPhysOffset.y, c.offsetY);
        EXPECT_EQ(g.szlPhysSize.cx, c.physX);
        EXPECT_EQ(g.szlPhysSize.cy, c.physY);
        EXPECT_EQ(g.cBitsPixel, 24u);
        EXPECT_EQ(g.ulNumColors, 8u);
        EXPECT_EQ(g.ulLogPixelsX, 300u);
        // 424 is the diagonal of a 300 x 300 dpi pel, since sqrt(300² + 300²) = 424.26.
        EXPECT_EQ(g.ulAspectXY, 424u);
        EXPECT_EQ(g.flTextCaps, 0x780Fu);
        EXPECT_EQ(g.denStyleStep, 12);
        EXPECT_EQ(g.ulNumPalReg, 2u);
        EXPECT_EQ(g.ulHTPatternSize, 15u);
        EXPECT_EQ(g.ulHTOutputFormat, static_cast<ULONG>(HT_FORMAT_4BPP));
        EXPECT_EQ(g.flHTFlags, 2u);
        // No halftone set-up of the printer's own: the built-in colours.
        EXPECT_EQ(g.ciDevice.Red.x, 6810);
        EXPECT_EQ(g.ciDevice.AlignmentWhite.Y, 10000);
        EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 248);
        EXPECT_EQ(g.ulDevicePelsDPI, 300u);
        Disable(e.pdev);
    }
}

TEST_F(DeviceRecord, DevInfoPatternsAndHalftoneStateFollowTheSettings) {
    AddCardPrinter(MODEL_FAMILY3);
    LoadDriver();
    HANDLE printer = OpenCardPrinter();
    CardDevmode dm = Settings(MODEL_FAMILY3, [&](CardDevmode& d) {
        // The copies field counts only with DM_COPIES set in the mask, which is why it is OR-ed
        // in.
        d.Public.dmFields |= DM_COPIES;
        d.Public.dmCopies = 3;
        d.Private.ColourAdjustment.caContrast = 17;
    });
    DEVINFO dev = {};
    GDIINFO gdi = {};
    HSURF patterns[HS_DDI_MAX];
    // Each slot is filled with a non-null pattern, so the later loop proves the driver wrote null
    // into every one of the HS_DDI_MAX slots.
    std::memset(patterns, 0x5A, sizeof(patterns));
    std::u16string name = kPrinter;
    auto* pdev = static_cast<RenderPdev*>(Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(
        &dm.Public, name.data(), HS_DDI_MAX, patterns, sizeof(gdi), reinterpret_cast<ULONG*>(&gdi),
        sizeof(dev), &dev, nullptr, name.data(), printer));
    ASSERT_NE(pdev, nullptr);
    for (HSURF p : patterns) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(dev.flGraphicsCaps, 0x13Du);
    EXPECT_EQ(dev.cFonts, 0u);
    EXPECT_EQ(dev.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    EXPECT_EQ(dev.cxDither, 24);
    EXPECT_EQ(dev.cyDither, 24);
    EXPECT_NE(dev.hpalDefault, nullptr);
    EXPECT_EQ(pdev->Signature, 0x54525644u);
    EXPECT_EQ(pdev->TailSignature, 0x54525644u);
    EXPECT_EQ(pdev->Copies, 3u);
    EXPECT_EQ(pdev->PageCount, 0u);
    // A new record starts with an empty output buffer of 4096 bytes, its write pointer at the
    // start.
    EXPECT_EQ(pdev->OutputCapacity, 4096u);
    EXPECT_EQ(pdev->OutputCount, 0u);
    EXPECT_EQ(pdev->OutputPointer, pdev->OutputBuffer);
    ASSERT_NE(pdev->PrinterRecord, nullptr);
    EXPECT_EQ(pdev->PrinterRecord->Version, 1024);
    EXPECT_EQ(pdev->PrinterRecord->Size, 3432);
    EXPECT_EQ(pdev->PrinterRecord->Flags, 7u);
    // A colour card: 8 bits, colour kind and flag, the settings' colour adjustment.
    const HalftoneState* ht = pdev->HalftoneState;
    ASSERT_NE(ht, nullptr);
    EXPECT_EQ(ht->BitsPerPixel, 8);
    EXPECT_EQ(ht->Kind, 2);
    EXPECT_EQ(ht->ColourFlag, 1);
    EXPECT_EQ(ht->Marker, 0xFF);
    EXPECT_EQ(ht->Adjustment.caContrast, 17);
    EXPECT_EQ(gdi.ulHTOutputFormat, static_cast<ULONG>(HT_FORMAT_4BPP));
    Disable(pdev);
}

TEST_F(DeviceRecord, PrintersOwnHalftoneSetupCountsOnlyAtItsExactSize) {
    AddCardPrinter(MODEL_FAMILY3);
    LoadDriver();
    HANDLE printer = OpenCardPrinter();
    // The same value is written at 132 bytes and then at 131, overwriting the first. Only at 132
    // are the red x of 1234 and 600 dpi taken; at 131 the built-in 6810 and 300 dpi come back.
    for (DWORD size : {132u, 131u}) {
        DEVHTINFO info = {};
        info.DevPelsDPI = 600;
        info.ColorInfo.Red.x = 1234;
        std::u16string value = u"CurDevHTInfo";
        ASSERT_EQ(SetPrinterDataW(printer, value.data(), REG_BINARY, reinterpret_cast<LPBYTE>(&info), size),
                  static_cast<DWORD>(ERROR_SUCCESS));
        Enabled e = Enable(printer, nullptr);
        ASSERT_NE(e.pdev, nullptr);
        EXPECT_EQ(e.gdi.ciDevice.Red.x, size == 132 ? 1234 : 6810) << size;
        EXPECT_EQ(e.gdi.ulDevicePelsDPI, size == 132 ? 600u : 300u) << size;
        Disable(e.pdev);
    }
}

TEST_F(DeviceRecord, RemotePrintersAreThoseSharedFromTheNetwork) {
    AddCardPrinter(MODEL_FAMILY3, u"Local");
    // Only the printer with both the shared and the network attribute counts as remote. Shared
    // alone stays local.
    AddCardPrinter(MODEL_FAMILY3, u"Shared", PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK);
    AddCardPrinter(MODEL_FAMILY3, u"Shared only", PRINTER_ATTRIBUTE_SHARED);
    LoadDriver();
    struct {
        const char16_t* printer;
        DWORD remote;
    } cases[] = {{u"Local", 0}, {u"Shared", 1}, {u"Shared only", 0}};
    for (const auto& c : cases) {
        Enabled e = Enable(OpenCardPrinter(c.printer), nullptr);
        ASSERT_NE(e.pdev, nullptr);
        EXPECT_EQ(e.pdev->RemotePrinter, c.remote);
        Disable(e.pdev);
    }
}

TEST_F(DeviceRecord, SettingsOrientationAndPaperOverrideTheCallersWhenTheApplicationSetsNone) {
    AddCardPrinter(MODEL_FAMILY3);
    // There is no LoadDriver here: the device context is made through CreateCardDC. The
    // application orientation is cleared, so the front orientation of 2 wins over the portrait in
    // dmOrientation.
    CardDevmode asked = Settings(MODEL_FAMILY3, [](CardDevmode& d) {
        d.Private.AppOrientation = 0;
        d.Private.FrontOrientation = 2;
        d.Public.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
        d.Public.dmOrientation = DMORIENT_PORTRAIT;
        d.Public.dmPaperSize = 261;
        std::memset(d.Public.dmDeviceName, 0, sizeof(d.Public.dmDeviceName));
        // 32 letters with no terminator. Index 30 holds 'A' + 4, because 30 mod 26 = 4.
        for (int i = 0; i < 32; ++i) d.Public.dmDeviceName[i] = u'A' + (i % 26);
    });
    HDC dc = CreateCardDC(&asked.Public);
    ASSERT_NE(dc, nullptr);
    CardDevmode held;
    ASSERT_TRUE(ReadSettings(dc, &held));
    EXPECT_EQ(held.Public.dmOrientation, DMORIENT_LANDSCAPE);
    // Named by size only: the card's paper in tenths of a millimetre after the match.
    EXPECT_EQ(held.Public.dmPaperWidth, 544);
    EXPECT_EQ(held.Public.dmPaperLength, 860);
    EXPECT_EQ(held.Public.dmPaperSize, 261);
    // The caller's device name, at most 31 characters.
    EXPECT_EQ(held.Public.dmDeviceName[30], u'A' + 4);
    EXPECT_EQ(held.Public.dmDeviceName[31], 0);
    // Landscape family 3, as in the GDIINFO test: 1016 x 642 dots.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1016);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 642);
}

TEST_F(DeviceRecord, CardSurfaceHasThePrintableLengthAndTheFamilysShortSide) {
    AddCardPrinter(MODEL_FAMILY3, u"Family 3");
    AddCardPrinter(MODEL_FAMILY4, u"Family 4");
    struct {
        const char16_t *printer, *driver;
        SHORT frontOrientation, paperSize;
        int width, height;
    } cases[] = {
        // Paper size 258 prints 596 dots across, but the surface keeps the 642 of the family.
        {u"Family 3", MODEL_FAMILY3, 1, 258, 642, 986},
        {u"Family 3", MODEL_FAMILY3, 2, 0, 1016, 642},
        {u"Family 4", MODEL_FAMILY4, 2, 0, 1036, 664},
        {u"Family 4", MODEL_FAMILY4, 1, 0, 664, 1036},
    };
    for (const auto& c : cases) {
        CardDevmode dm = Settings(c.driver, [&](CardDevmode& d) {
            d.Private.AppOrientation = 0;
            d.Private.FrontOrientation = c.frontOrientation;
            if (c.paperSize) {
                d.Public.dmFields = DM_PAPERSIZE;
                d.Public.dmPaperSize = c.paperSize;
            }
        });
        HDC dc = CreateCardDC(&dm.Public, c.printer);
        ASSERT_NE(dc, nullptr);
        // A readable last pixel, together with unreadable pixels one past each edge, pins the
        // surface to exactly width x height.
        EXPECT_NE(GetPixel(dc, c.width - 1, c.height - 1), CLR_INVALID) << c.width;
        EXPECT_EQ(GetPixel(dc, c.width, 0), CLR_INVALID) << c.width;
        EXPECT_EQ(GetPixel(dc, 0, c.height), CLR_INVALID) << c.height;
        DeleteCardDC(dc);
    }
}

// A long card whose image length lies beyond the longest card (model 1's 12-inch tape, 3048
// tenths of a millimetre), or below the shortest (86 mm), is held to it where the record enters:
// from the application and through the whole-record escape.
TEST_F(DeviceRecord, ImageLengthBeyondTheLongestCardIsHeldToIt) {
    AddCardPrinter(MODEL_FAMILY1);
    // Image type 3 is the long card, with its length given in tenths of a millimetre.
    auto longCard = [](SHORT length) {
        return Settings(MODEL_FAMILY1, [length](CardDevmode& d) {
            d.Private.ImageType = 3;
            d.Private.ImageLength = length;
        });
    };
    CardDevmode dm = longCard(32767);
    HDC dc = CreateCardDC(&dm.Public);
    ASSERT_NE(dc, nullptr);
    // 3048 tenths of a millimetre at 300 dots per inch.
    EXPECT_EQ(PdevOf(dc)->PrintableLength, 3600);
    // The physical length equals the printable length: 3048 / 254 = 12 inches, times 300 = 3600
    // dots.
    EXPECT_EQ(PdevOf(dc)->PhysicalLength, 3600);
    CardDevmode read;
    ASSERT_TRUE(ReadSettings(dc, &read));
    EXPECT_EQ(read.Private.ImageLength, 3048);

    // The whole-record escape 15001 returns 1 and clamps both ways. -32768 rises to the shortest
    // card, 860, and 30000 falls to 3048.
    CardDevmode given = longCard(-32768);
    ASSERT_EQ(ExtEscape(dc, 15001, sizeof(CardDevmode), reinterpret_cast<LPCSTR>(&given), 0, nullptr), 1);
    ASSERT_TRUE(ReadSettings(dc, &read));
    EXPECT_EQ(read.Private.ImageLength, 860);
    given = longCard(30000);
    ASSERT_EQ(ExtEscape(dc, 15001, sizeof(CardDevmode), reinterpret_cast<LPCSTR>(&given), 0, nullptr), 1);
    ASSERT_TRUE(ReadSettings(dc, &read));
    EXPECT_EQ(read.Private.ImageLength, 3048);
}

TEST_F(DeviceRecord, ResetCarriesAnOpenDocumentsFrontAndTracksToTheNewRecord) {
    AddCardPrinter(MODEL_FAMILY3);
    LoadDriver();
    HANDLE printer = OpenCardPrinter();
    auto reset = Fn<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
    // The same hand-over is run with a document open and with none. Two fresh records come from
    // the same printer each time.
    for (bool docOpen : {true, false}) {
        Enabled from = Enable(printer, nullptr), to = Enable(printer, nullptr);
        ASSERT_NE(from.pdev, nullptr);
        ASSERT_NE(to.pdev, nullptr);
        if (docOpen) from.pdev->Flags |= PDEV_FLAG_DOC_OPEN;
        from.pdev->PageCount = 3;
        // The resin plane gets a 16-byte block of its own, so the test can follow the pointer
        // across the reset.
        auto* plane = static_cast<BYTE*>(GlobalAlloc(GPTR, 16));
        from.pdev->Planes[PLANE_RESIN] = PlaneBuffer{plane, 16, PLANE_RESIN, 1};
        std::strcpy(from.pdev->MagTracks[2].Text, "2,;123?");
        EXPECT_TRUE(reset(from.pdev, to.pdev));
        if (docOpen) {
            // With a document open, the new record takes the page count, the plane and the stripe
            // text, and is marked as carried over. The old record's plane pointer is nulled, so
            // only the new record frees the block.
            EXPECT_EQ(to.pdev->Flags, PDEV_FLAG_DOC_OPEN | PDEV_FLAG_CARRIED_OVER);
            EXPECT_EQ(to.pdev->PageCount, 3u);
            EXPECT_EQ(to.pdev->Planes[PLANE_RESIN].Data, plane);
            EXPECT_EQ(to.pdev->Planes[PLANE_RESIN].Length, 16u);
            EXPECT_EQ(from.pdev->Planes[PLANE_RESIN].Data, nullptr);
            EXPECT_STREQ(to.pdev->MagTracks[2].Text, "2,;123?");
        } else {
            // With no document open nothing moves. The plane stays with the old record and its
            // Disable frees it.
            EXPECT_EQ(to.pdev->Flags, 0u);
            EXPECT_EQ(to.pdev->PageCount, 0u);
            EXPECT_EQ(to.pdev->Planes[PLANE_RESIN].Data, nullptr);
            EXPECT_STREQ(to.pdev->MagTracks[2].Text, "");
        }
        // Planes still held when a record is disabled go with it.
        Disable(from.pdev);
        Disable(to.pdev);
    }
    // A record whose signatures do not hold is refused.
    Enabled good = Enable(printer, nullptr);
    // An all-zero record fails the signature check, so the reset returns FALSE with
    // ERROR_INVALID_PARAMETER.
    RenderPdev bad = {};
    SetLastError(0);
    EXPECT_FALSE(reset(&bad, good.pdev));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A broken tail signature alone is enough for disable to refuse the record.
    good.pdev->TailSignature = 0;
    SetLastError(0);
    Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(good.pdev);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The signature is restored so that the final Disable releases the record instead of being
    // refused again.
    good.pdev->TailSignature = RENDER_PDEV_SIGNATURE;
    Disable(good.pdev);
}

TEST_F(DeviceRecord, SmallEntriesAnswerWithoutDeviceWork) {
    AddCardPrinter(MODEL_FAMILY3);
    LoadDriver();
    HDC dc = CreateCardDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Fn<PFN_DrvDitherColor>(INDEX_DrvDitherColor)(nullptr, 0, 0x123456, nullptr), 2u);
    EXPECT_EQ(Fn<PFN_DrvGetGlyphMode>(INDEX_DrvGetGlyphMode)(nullptr, nullptr), 1u);
    auto fonts = Fn<PFN_DrvFontManagement>(INDEX_DrvFontManagement);
    SURFOBJ* so = EngLockSurface(TrvGetDeviceSurface(dc));
    ASSERT_NE(so, nullptr);
    struct {
        ULONG mode, asked;
        ULONG result;
    } cases[] = {{8, 8, TRUE}, {8, 256, TRUE}, {8, 9, FALSE}, {256, 256, FALSE}, {3, 8, FALSE}};
    for (const auto& c : cases) {
        ULONG asked = c.asked;
        EXPECT_EQ(fonts(so, nullptr, c.mode, sizeof(asked), &asked, 0, nullptr), c.result) << c.mode;
    }
    // A copy of the locked surface with no record behind it is refused with
    // ERROR_INVALID_PARAMETER, while the real surface stays untouched for the unlock.
    SURFOBJ stranger = *so;
    stranger.dhpdev = nullptr;
    ULONG eight = 8;
    SetLastError(0);
    EXPECT_EQ(fonts(&stranger, nullptr, 8, sizeof(eight), &eight, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EngUnlockSurface(so);
}

} // namespace
