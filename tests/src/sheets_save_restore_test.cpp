// The Save/Restore page as a user drives it: a settings file written with every page's values at
// the offsets of its format and restored into another sheet; files cut short, without the tag or
// with values no page can make refused with a message and no change; the factory defaults with
// their questions; the modern Save tab.
#include <sys/stat.h>

#include <cstddef>
#include <functional>

#include "sheets_options_fixture.h"

namespace {

using namespace sheettest;

constexpr const char16_t* kPrinter = u"Desk";
constexpr const char16_t* kDriver = u"Trelvo D400 (V2)"; // model 10, line GC, family 3
constexpr WORD kSave = 11020, kRestore = 11010, kDefaults = 11040;

class SaveRestore : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        UseClassicLook();
        ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
        defaults_ = RecordWithoutSheet(kPrinter);
        ASSERT_EQ(Record(defaults_).Private.ModelNumber, 10);
    }
    std::string Path(const char* name) const { return (RootFolder() / name).string(); }
    // The printer's monitor flags as an administrator (or the monitor) left them.
    static void StoreMonitorFlags(const char16_t* printer, DWORD pausing, DWORD polling) {
        HANDLE admin = MachineRoot::Open(printer, PRINTER_ALL_ACCESS);
        ASSERT_TRUE(WriteDword(admin, u"bPausing", pausing));
        ASSERT_TRUE(WriteDword(admin, u"bPollingDisable", polling));
        ClosePrinter(admin);
    }

    // The defaults with values of every page changed, as an application hands them to the sheet.
    std::vector<BYTE> Edited() const {
        std::vector<BYTE> bytes = defaults_;
        CardDevmode& r = *reinterpret_cast<CardDevmode*>(bytes.data());
        r.Public.dmCopies = 3;
        r.Private.FrontResinAreaCount = 2;
        r.Private.FrontResinArea[1] = {100, 200, 50, 60};
        r.Private.BackLumapatchMask = 0x800000;
        r.Private.Sharpness = -2;
        r.Private.ResinPower = 70;
        r.Public.dmOrientation = DMORIENT_PORTRAIT;
        r.Private.FrontOrientation = 1;
        r.Private.MagJis = 1;
        r.Private.MagBitsPerInch[2] = 1;
        // The caller's old copies of the printer's monitor flags, which the sheet does not take.
        r.Private.PauseSpooler = 1;
        r.Private.DisableStatusPolling = 0;
        const std::u16string description = u"Front desk overlay";
        std::memcpy(r.Private.LaminateDescription, description.c_str(), (description.size() + 1) * 2);
        r.Private.ColourAdjustment.caContrast = 30;
        r.Private.ColourAdjustment.caRedGamma = 22000;
        return bytes;
    }

    // Opens the sheet on the record, clicks one button of the Save/Restore page with the file
    // dialog answered, and closes the sheet with OK; the record the caller gets.
    std::vector<BYTE> RunPage(const std::vector<BYTE>& in, WORD button, const std::string& path) {
        std::vector<BYTE> out;
        OpenDocumentSheet(
            kPrinter, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER,
            [&](au::Dialog& d, const au::DialogEvent&) {
                EXPECT_TRUE(SelectPage(d, u"Save/Restore"));
                AnswerNextFileDialog(path, &seen_);
                EXPECT_TRUE(d.Click(button));
                d.End(IDOK);
            },
            &out, reinterpret_cast<const DEVMODEW*>(in.data()));
        return out;
    }

    std::vector<BYTE> defaults_;
    FileDialogSeen seen_;
};

TEST_F(SaveRestore, ASavedFileCarriesEveryPageAndRestoresIntoAnotherSheet) {
    const std::string file = Path("desk.mds");
    StoreMonitorFlags(kPrinter, 0, 1);
    RunPage(Edited(), kSave, file);
    EXPECT_EQ(seen_.filter, u"Settings files (*.mds)");

    const std::vector<BYTE> b = FileBytes(file);
    ASSERT_EQ(b.size(), 1300u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "2.16");
    EXPECT_EQ(At<SHORT>(b, 36), 3);                    // copies
    EXPECT_EQ(At<SHORT>(b, 324), 2);                   // front resin area count
    EXPECT_EQ(At<LONG>(b, 164 + 16 + 4), 200);         // second area's width
    EXPECT_EQ(At<DWORD>(b, 624), 0x800000u);           // back patch mask
    EXPECT_EQ(At<SHORT>(b, 638), -2);                  // sharpness
    EXPECT_EQ(At<LONG>(b, 644), 0);                    // pause spooler, as the printer holds it
    EXPECT_EQ(At<LONG>(b, 648), 1);                    // status polling disabled, the same
    EXPECT_EQ(At<SHORT>(b, 670), 70);                  // resin power
    EXPECT_EQ(At<LONG>(b, 720), 1);                    // JIS
    EXPECT_EQ(At<SHORT>(b, 738), 1);                   // track 3 bits per inch
    EXPECT_EQ(At<WORD>(b, 752), u'F');                 // laminating description
    EXPECT_EQ(At<SHORT>(b, 1278 + 14), 30);            // contrast, from the flags on
    EXPECT_EQ(At<WORD>(b, 1278 + 4), 22000);           // red gamma
    EXPECT_EQ(At<SHORT>(b, 38) | At<SHORT>(b, 630), 0); // no variant on this family, a reserved word

    // Restored into a sheet that starts from the defaults, on a printer whose flags were changed
    // since; no file is left half written beside it.
    StoreMonitorFlags(kPrinter, 1, 0);
    const std::vector<BYTE> out = RunPage(defaults_, kRestore, file);
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Public.dmCopies, 3);
    EXPECT_EQ(r.Public.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(r.Private.FrontResinAreaCount, 2);
    EXPECT_EQ(r.Private.FrontResinArea[1].height, 60);
    EXPECT_EQ(r.Private.Sharpness, -2);
    EXPECT_EQ(r.Private.MagJis, 1);
    EXPECT_EQ(std::u16string(r.Private.LaminateDescription), u"Front desk overlay");
    EXPECT_EQ(r.Private.ColourAdjustment.caRedGamma, 22000);
    EXPECT_EQ(r.Private.ColourAdjustment.caSize, 24);
    EXPECT_EQ(r.Private.ModelNumber, 10);
    EXPECT_EQ(r.Private.PrinterFamily, PRINTER_FAMILY_MAIN);
    // The restored monitor flags reach the printer at once.
    DWORD pausing = 9, polling = 9;
    ASSERT_TRUE(PrinterDword(kPrinter, u"bPausing", &pausing));
    ASSERT_TRUE(PrinterDword(kPrinter, u"bPollingDisable", &polling));
    EXPECT_EQ(pausing, 0u);
    EXPECT_EQ(polling, 1u);
    for (const auto& entry : fs::directory_iterator(RootFolder()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// Every choice of every page of the classic sheet changed once, as a user changes it: each box
// flipped, each list and slider moved on by one, each group of radio buttons set to another
// button, the copies typed; buttons that open dialogs are left alone, and questions are answered
// with OK.
void ChangeEveryChoice(const au::Dialog& sheet) {
    const int pages = int(SendMessageW(sheet.Item(IDC_PROPSHEET_TABCONTROL), TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < pages; ++index) {
        ASSERT_TRUE(sheet.SelectTab(index));
        const au::Dialog page(sheet.CurrentPage());
        std::vector<int> ids;
        for (HWND child = GetWindow(page.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            ids.push_back(GetDlgCtrlID(child));
        bool groupChanged = false; // a radio button of the group in hand was clicked
        for (int id : ids) {
            HWND control = page.Item(id);
            if (!control) continue;
            const LONG style = GetWindowLongW(control, GWL_STYLE);
            if (style & WS_GROUP) groupChanged = false;
            // A choice may have hidden or greyed what follows it.
            if (!IsWindowVisible(control) || !IsWindowEnabled(control)) continue;
            WCHAR kind[32] = {};
            GetClassNameW(control, kind, 32);
            const std::u16string cls(kind);
            if (cls == u"Button") {
                const LONG type = style & BS_TYPEMASK;
                if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
                    page.Click(id);
                } else if ((type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) && !groupChanged &&
                           page.SendItem(id, BM_GETCHECK) != BST_CHECKED) {
                    page.Click(id);
                    groupChanged = true;
                }
            } else if (cls == u"ComboBox") {
                const int count = int(page.SendItem(id, CB_GETCOUNT));
                const int now = int(page.SendItem(id, CB_GETCURSEL));
                if (count > 1) page.Select(id, (now + 1) % count);
            } else if (cls == u"msctls_trackbar32") {
                const int low = int(page.SendItem(id, TBM_GETRANGEMIN)), high = int(page.SendItem(id, TBM_GETRANGEMAX));
                const int now = int(page.SendItem(id, TBM_GETPOS));
                page.SetPosition(id, now < high ? now + 1 : low);
            } else if (cls == u"Edit" && index == 0 && id == 22050) {
                page.SetText(id, u"3"); // the copies
            }
        }
    }
}

// The record's values that a settings file carries, by name: each must come back from the file
// as it went in.
struct CarriedField {
    const char* name;
    size_t offset;
    size_t size;
};
#define PRIVATE_FIELD(f) {#f, offsetof(CardDevmode, Private) + offsetof(PrivateSettings, f), sizeof(PrivateSettings::f)},
#define PUBLIC_FIELD(f) {#f, offsetof(CardDevmode, Public) + offsetof(DEVMODEW, f), sizeof(DEVMODEW::f)},
const CarriedField kCarried[] = {
    PUBLIC_FIELD(dmOrientation) PUBLIC_FIELD(dmPaperSize) PUBLIC_FIELD(dmPaperLength) PUBLIC_FIELD(dmPaperWidth)
    PUBLIC_FIELD(dmCopies) PUBLIC_FIELD(dmDuplex)
    PRIVATE_FIELD(Family1Variant) PRIVATE_FIELD(Reserved560) PRIVATE_FIELD(Reserved580) PRIVATE_FIELD(Duplex)
    PRIVATE_FIELD(CardSize) PRIVATE_FIELD(AppOrientation) PRIVATE_FIELD(HandFeed) PRIVATE_FIELD(CardReject)
    PRIVATE_FIELD(EjectSide) PRIVATE_FIELD(ImageType) PRIVATE_FIELD(ImageLength) PRIVATE_FIELD(TapeLength)
    PRIVATE_FIELD(FrontColourFormat) PRIVATE_FIELD(FrontOvercoat) PRIVATE_FIELD(FrontLumaseal)
    PRIVATE_FIELD(FrontLumapatch) PRIVATE_FIELD(FrontRotate180) PRIVATE_FIELD(FrontOrientation)
    PRIVATE_FIELD(FrontResinHalftone) PRIVATE_FIELD(FrontBlackPrintedWith) PRIVATE_FIELD(FrontPicturesYmcOnly)
    PRIVATE_FIELD(FrontTextUsesResin) PRIVATE_FIELD(FrontMonoBitmapsUseResin) PRIVATE_FIELD(FrontPolygonsUseResin)
    PRIVATE_FIELD(FrontOvercoatAreasOn) PRIVATE_FIELD(FrontHolePreset) PRIVATE_FIELD(FrontOvercoatArea)
    PRIVATE_FIELD(FrontHole) PRIVATE_FIELD(FrontResinArea) PRIVATE_FIELD(FrontResinAreaCount)
    PRIVATE_FIELD(FrontLumasealType) PRIVATE_FIELD(FrontLumasealWithLaminate) PRIVATE_FIELD(FrontCustomKeyDisable)
    PRIVATE_FIELD(FrontLumasealMask) PRIVATE_FIELD(FrontLumasealRotation) PRIVATE_FIELD(FrontColourHole)
    PRIVATE_FIELD(FrontLumapatchMask) PRIVATE_FIELD(BackColourFormat) PRIVATE_FIELD(BackOvercoat)
    PRIVATE_FIELD(BackLumaseal) PRIVATE_FIELD(BackLumapatch) PRIVATE_FIELD(BackRotate180)
    PRIVATE_FIELD(BackOrientation) PRIVATE_FIELD(BackResinHalftone) PRIVATE_FIELD(BackBlackPrintedWith)
    PRIVATE_FIELD(BackPicturesYmcOnly) PRIVATE_FIELD(BackTextUsesResin) PRIVATE_FIELD(BackMonoBitmapsUseResin)
    PRIVATE_FIELD(BackPolygonsUseResin) PRIVATE_FIELD(BackOvercoatAreasOn) PRIVATE_FIELD(BackHolePreset)
    PRIVATE_FIELD(BackOvercoatArea) PRIVATE_FIELD(BackHole) PRIVATE_FIELD(BackResinArea)
    PRIVATE_FIELD(BackResinAreaCount) PRIVATE_FIELD(BackLumasealType) PRIVATE_FIELD(BackLumasealWithLaminate)
    PRIVATE_FIELD(BackCustomKeyDisable) PRIVATE_FIELD(BackLumasealMask) PRIVATE_FIELD(BackLumasealRotation)
    PRIVATE_FIELD(BackColourHole) PRIVATE_FIELD(BackLumapatchMask) PRIVATE_FIELD(ColourCorrection)
    PRIVATE_FIELD(Huetrue) PRIVATE_FIELD(PrintSpeed) PRIVATE_FIELD(Sharpness) PRIVATE_FIELD(DyeFilm)
    PRIVATE_FIELD(PauseSpooler) PRIVATE_FIELD(DisableStatusPolling) PRIVATE_FIELD(DisableDynamicUi)
    PRIVATE_FIELD(Reserved1208) PRIVATE_FIELD(ColourPower) PRIVATE_FIELD(ResinPower) PRIVATE_FIELD(OvercoatPower)
    PRIVATE_FIELD(PrintheadOffset) PRIVATE_FIELD(ImageStart) PRIVATE_FIELD(ImageEnd) PRIVATE_FIELD(EraseBeforePrint)
    PRIVATE_FIELD(EraseArea) PRIVATE_FIELD(EraseStartPower) PRIVATE_FIELD(EraseEndPower) PRIVATE_FIELD(WritePower)
    PRIVATE_FIELD(EncodeOnly) PRIVATE_FIELD(MagVerify) PRIVATE_FIELD(MagConcatenate) PRIVATE_FIELD(MagJis)
    PRIVATE_FIELD(MagAutoInsert) PRIVATE_FIELD(MagCoercivity) PRIVATE_FIELD(MagBitsPerChar)
    PRIVATE_FIELD(MagBitsPerInch) PRIVATE_FIELD(MagStartPosition) PRIVATE_FIELD(LaminateOnly)
    PRIVATE_FIELD(LaminateSides) PRIVATE_FIELD(LaminateProfile) PRIVATE_FIELD(LaminateDescription)
    PRIVATE_FIELD(LaminateTemperature) PRIVATE_FIELD(LaminateSpeed) PRIVATE_FIELD(LaminateDelay)
    PRIVATE_FIELD(LaminateLength) PRIVATE_FIELD(LaminateStartOffset) PRIVATE_FIELD(LaminateEndOffset)
    PRIVATE_FIELD(LaminateFilm)
    {"ColourAdjustment", offsetof(CardDevmode, Private) + offsetof(PrivateSettings, ColourAdjustment) + 2,
     sizeof(COLORADJUSTMENT) - 2}, // from its flags on
};
#undef PRIVATE_FIELD
#undef PUBLIC_FIELD

// A field's bytes, to be compared and shown.
std::vector<BYTE> Bytes(const std::vector<BYTE>& record, const CarriedField& f) {
    return std::vector<BYTE>(record.begin() + long(f.offset), record.begin() + long(f.offset + f.size));
}

// Every choice of every page saved to a file and restored into a sheet that starts from the
// defaults gives back the same record, field by field; and the restored sheet, saved again, writes
// the same file: a round trip changes no setting, the printer's monitor flags included.
TEST_F(SaveRestore, EveryChoiceOfEveryPageComesBackFromItsFile) {
    struct Case {
        const char16_t* printer;
        const char16_t* driver;
        bool twoSided; // both sides chosen at last (the older family's sides follow its variant)
    };
    // One printer of each group of page layouts: the older family, the main range, its long cards
    // and the second family.
    const Case cases[] = {
        {u"K100", u"Trelvo K100 (V2)", true}, {u"D400", u"Trelvo D400 (V2)", false},
        {u"X500", u"Trelvo X500 (V2)", false}, {u"N800", u"Trelvo N800 (V2)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer, c.printer + std::char_traits<char16_t>::length(c.printer)));
        ASSERT_TRUE(AddPrinter(c.printer, c.driver));
        // The monitor flags as the printer's monitor sets them at its first poll.
        HANDLE admin = MachineRoot::Open(c.printer, PRINTER_ALL_ACCESS);
        ASSERT_TRUE(WriteDword(admin, u"bPausing", 1));
        ASSERT_TRUE(WriteDword(admin, u"bPollingDisable", 0));
        ClosePrinter(admin);
        MessageBoxes boxes;
        boxes.Answer(IDOK);
        const std::string name(c.printer, c.printer + std::char_traits<char16_t>::length(c.printer));
        const std::string first = Path((name + ".mds").c_str()), again = Path((name + "-again.mds").c_str());
        std::vector<BYTE> chosen, restored;
        OpenDocumentSheet(c.printer, DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
            ChangeEveryChoice(d);
            if (c.twoSided) {
                EXPECT_TRUE(SelectPage(d, u"Printer"));
                EXPECT_TRUE(d.Select(22017, 1));
            }
            EXPECT_TRUE(SelectPage(d, u"Save/Restore"));
            AnswerNextFileDialog(first);
            EXPECT_TRUE(d.Click(kSave));
            d.End(IDOK);
        }, &chosen);
        DWORD pausing = 9, polling = 9;
        PrinterDword(c.printer, u"bPausing", &pausing);
        PrinterDword(c.printer, u"bPollingDisable", &polling);

        OpenDocumentSheet(c.printer, DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
            EXPECT_TRUE(SelectPage(d, u"Save/Restore"));
            AnswerNextFileDialog(first);
            EXPECT_TRUE(d.Click(kRestore));
            AnswerNextFileDialog(again);
            EXPECT_TRUE(d.Click(kSave));
            d.End(IDOK);
        }, &restored);
        // The pages' own warnings aside, nothing to tell.
        for (const std::u16string& text : boxes.texts)
            EXPECT_TRUE(text.find(u"did not reach") == std::u16string::npos &&
                        text.find(u"could not be passed") == std::u16string::npos);
        au::Remove(boxes.id);

        // The choices that went wrong before: the Printer page's orientation and sides.
        EXPECT_EQ(Record(chosen).Public.dmOrientation, DMORIENT_PORTRAIT);
        if (c.twoSided) EXPECT_EQ(Record(chosen).Public.dmDuplex, DMDUP_VERTICAL);
        for (const CarriedField& f : kCarried)
            EXPECT_EQ(Bytes(restored, f), Bytes(chosen, f)) << f.name;
        const std::vector<BYTE> firstBytes = FileBytes(first), againBytes = FileBytes(again);
        ASSERT_EQ(againBytes.size(), firstBytes.size());
        for (size_t at = 0; at < firstBytes.size(); ++at)
            EXPECT_EQ(againBytes[at], firstBytes[at]) << "the restored sheet saves the same file; offset " << at;
        DWORD pausingAfter = 9, pollingAfter = 9;
        PrinterDword(c.printer, u"bPausing", &pausingAfter);
        PrinterDword(c.printer, u"bPollingDisable", &pollingAfter);
        EXPECT_EQ(pausingAfter, pausing);
        EXPECT_EQ(pollingAfter, polling);
    }
}

TEST_F(SaveRestore, DamagedAndForeignFilesAreRefusedAndChangeNothing) {
    const std::string good = Path("good.mds");
    RunPage(Edited(), kSave, good);
    const std::vector<BYTE> bytes = FileBytes(good);
    ASSERT_EQ(bytes.size(), 1300u);
    const std::u16string eof = u"The file is not a whole settings file.", invalid = u"The file is not a settings file.";
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
        std::u16string reason;
    };
    const Case cases[] = {
        {"cut short", [](auto& b) { b.resize(1299); }, eof},
        {"empty", [](auto& b) { b.clear(); }, eof},
        {"wrong tag", [](auto& b) { b[3] = '5'; }, invalid},
        {"huge area count", [](auto& b) { Put<SHORT>(b, 324, 30000); }, invalid},
        {"count past the list", [](auto& b) { Put<SHORT>(b, 608, 11); }, invalid},
        {"area past the card", [](auto& b) { Put<LONG>(b, 164, 1010); Put<LONG>(b, 168, 100); }, invalid},
        {"colour correction past its list", [](auto& b) { Put<SHORT>(b, 628, 9); }, invalid},
        {"gamma of zero", [](auto& b) { Put<WORD>(b, 1282, 0); }, invalid},
        {"no copies", [](auto& b) { Put<SHORT>(b, 36, 0); }, invalid},
        {"more copies than the copies edit takes", [](auto& b) { Put<SHORT>(b, 36, 32767); }, invalid},
        {"a fourth bits-per-character choice, the second family's", [](auto& b) { Put<SHORT>(b, 728, 3); }, invalid},
        {"a dye film on a printer whose pages choose none", [](auto& b) { Put<SHORT>(b, 642, 4); }, invalid},
        {"an image type of a model with long cards", [](auto& b) { Put<SHORT>(b, 54, 6); }, invalid},
        {"a watermark design past the model's list", [](auto& b) { Put<SHORT>(b, 326, 5); }, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> damaged = bytes;
        c.damage(damaged);
        const std::string file = Path("damaged.mds");
        PutFile(file, damaged);
        MessageBoxes boxes;
        boxes.Answer(IDOK);
        const std::vector<BYTE> out = RunPage(defaults_, kRestore, file);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], std::u16string(file.begin(), file.end()) + u"\n\n" + c.reason);
        EXPECT_EQ(boxes.captions[0], u"Save/Restore");
        const CardDevmode& r = Record(out);
        EXPECT_EQ(r.Public.dmCopies, 1);
        EXPECT_EQ(r.Private.FrontResinAreaCount, 0);
        EXPECT_EQ(r.Private.Sharpness, 0);
        au::Remove(boxes.id);
    }
}

// A name that is no file is refused before it is read (a named pipe would wait for a writer for
// ever), and an error the system has no text for still says what went wrong.
TEST_F(SaveRestore, NamesThatAreNoFileAreRefusedWithAMessage) {
    const std::string pipe = Path("pipe.mds"), loop = Path("loop.mds");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(loop, loop);
    struct Case {
        const std::string& file;
        std::u16string reason;
    };
    const Case cases[] = {{pipe, u"The file is not a settings file."}, {loop, u"Error 31."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MessageBoxes boxes;
        boxes.Answer(IDOK);
        const std::vector<BYTE> out = RunPage(Edited(), kRestore, c.file);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], std::u16string(c.file.begin(), c.file.end()) + u"\n\n" + c.reason);
        EXPECT_EQ(Record(out).Private.Sharpness, -2) << "the record as it was";
        au::Remove(boxes.id);
    }
}

// A file made for another model carries that model's choices, but the sheet keeps its own model
// and family.
TEST_F(SaveRestore, AFileOfAnotherModelKeepsTheSheetsOwnModelAndFamily) {
    const std::string file = Path("long.mds");
    RunPage(Edited(), kSave, file);
    std::vector<BYTE> bytes = FileBytes(file);
    // Model 1's six-inch tape: card size 3, image type 4 (tape), tape length 1.
    Put<SHORT>(bytes, 34, 3);
    Put<SHORT>(bytes, 54, 4);
    Put<SHORT>(bytes, 58, 1);
    PutFile(file, bytes);
    ASSERT_TRUE(AddPrinter(u"Tape", u"Trelvo K150 (V2)")); // model 1, family 1
    std::vector<BYTE> out;
    OpenDocumentSheet(
        u"Tape", DM_IN_PROMPT | DM_OUT_BUFFER,
        [&](au::Dialog& d, const au::DialogEvent&) {
            EXPECT_TRUE(SelectPage(d, u"Save/Restore"));
            AnswerNextFileDialog(file);
            EXPECT_TRUE(d.Click(kRestore));
            d.End(IDOK);
        },
        &out);
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Private.ModelNumber, 1);
    EXPECT_EQ(r.Private.PrinterFamily, PRINTER_FAMILY_OLDER);
    EXPECT_EQ(r.Private.ImageType, 4);
    EXPECT_EQ(r.Private.TapeLength, 1);
    EXPECT_EQ(r.Private.Sharpness, -2);
}

// Pages shown before a restore still show the old values when the sheet closes; the restored
// values are what the caller gets.
TEST_F(SaveRestore, PagesVisitedBeforeARestoreKeepTheRestoredValues) {
    const std::string file = Path("plain.mds");
    RunPage(defaults_, kSave, file);
    const std::vector<BYTE> edited = Edited();
    std::vector<BYTE> out;
    OpenDocumentSheet(
        kPrinter, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER,
        [&](au::Dialog& d, const au::DialogEvent&) {
            for (const char16_t* page : {u"Advanced", u"Magnetic encoding", u"Printer"})
                EXPECT_TRUE(SelectPage(d, page));
            EXPECT_TRUE(SelectPage(d, u"Save/Restore"));
            AnswerNextFileDialog(file);
            EXPECT_TRUE(d.Click(kRestore));
            d.End(IDOK);
        },
        &out, reinterpret_cast<const DEVMODEW*>(edited.data()));
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Private.Sharpness, 0); // the Advanced page's
    EXPECT_EQ(r.Private.MagJis, 0);    // the encoding page's
    EXPECT_EQ(r.Public.dmCopies, 1);   // the Printer page's
}

TEST_F(SaveRestore, ACancelledSaveWritesNothing) {
    RunPage(Edited(), kSave, "");
    EXPECT_TRUE(seen_.opened);
    for (const auto& entry : fs::directory_iterator(RootFolder()))
        EXPECT_NE(entry.path().extension(), ".mds") << entry.path();
}

// A restore cancelled in its file dialog changes nothing: what the user changed on the other pages
// and has not applied yet (copies typed, orientation chosen, sharpness moved) is what the caller
// gets, in either look.
TEST_F(SaveRestore, ACancelledRestoreKeepsTheChangesOfTheOtherPages) {
    struct Case {
        const char* look;
        bool modern;
    } cases[] = {{"classic", false}, {"modern", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        if (c.modern) UseModernLook();
        FileDialogSeen seen;
        std::vector<BYTE> out;
        const std::vector<BYTE> edited = Edited(); // 3 copies, portrait, sharpness -2
        OpenDocumentSheet(
            kPrinter, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER,
            [&](au::Dialog& d, const au::DialogEvent&) {
                EXPECT_TRUE(c.modern ? d.Click(22001) : SelectPage(d, u"Printer"));
                EXPECT_TRUE(d.SetText(22050, u""));
                EXPECT_TRUE(d.Type(22050, u"7"));
                EXPECT_TRUE(d.Select(22022, 1)); // landscape
                EXPECT_TRUE(c.modern ? d.Click(22005) : SelectPage(d, u"Advanced"));
                EXPECT_TRUE(d.SetPosition(10830, 1));
                EXPECT_TRUE(c.modern ? d.Click(22007) : SelectPage(d, u"Save/Restore"));
                AnswerNextFileDialog("", &seen);
                EXPECT_TRUE(d.Click(kRestore));
                d.End(IDOK);
            },
            &out, reinterpret_cast<const DEVMODEW*>(edited.data()));
        EXPECT_TRUE(seen.opened);
        const CardDevmode& r = Record(out);
        EXPECT_EQ(r.Public.dmCopies, 7);
        EXPECT_EQ(r.Public.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(r.Private.Sharpness, 1);
        EXPECT_EQ(r.Private.MagJis, 1); // a page not visited keeps the caller's value
    }
}

// A standard user may restore a settings file into the sheet, but not the monitor flags it
// carries: the user is told, and the record keeps the flags as the printer holds them.
TEST_F(SaveRestore, AStandardUsersRestoreKeepsThePrintersMonitorFlags) {
    const std::string file = Path("flags.mds");
    StoreMonitorFlags(kPrinter, 0, 1);
    RunPage(Edited(), kSave, file); // pausing off, status polling disabled
    StoreMonitorFlags(kPrinter, 1, 0);

    MessageBoxes boxes;
    boxes.Answer(IDOK);
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    std::vector<BYTE> out;
    OpenDocumentSheet(
        kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
        [&](au::Dialog& d, const au::DialogEvent&) {
            EXPECT_TRUE(SelectPage(d, u"Save/Restore"));
            AnswerNextFileDialog(file);
            EXPECT_TRUE(d.Click(kRestore));
            d.End(IDOK);
        },
        &out, nullptr, PRINTER_ACCESS_USE);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(u"right to administer the printer"), std::u16string::npos);
    EXPECT_EQ(boxes.captions[0], u"Save/Restore");
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Private.Sharpness, -2); // the file's
    EXPECT_EQ(r.Private.PauseSpooler, 1);
    EXPECT_EQ(r.Private.DisableStatusPolling, 0);
    DWORD pausing = 9, polling = 9;
    ASSERT_TRUE(PrinterDword(kPrinter, u"bPausing", &pausing));
    ASSERT_TRUE(PrinterDword(kPrinter, u"bPollingDisable", &polling));
    EXPECT_EQ(pausing, 1u);
    EXPECT_EQ(polling, 0u);
    au::Remove(boxes.id);
}

TEST_F(SaveRestore, FactoryDefaultsAskFirstAndResetTheRecordAndTheMonitorFlags) {
    struct Case {
        INT_PTR answer;
        SHORT sharpness;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {IDCANCEL, -2, {u"Are you sure want to reset to factory defaults?", u"Reset to defaults cancelled"}},
        {IDOK, 0, {u"Are you sure want to reset to factory defaults?", u"Reset to defaults completed"}},
    };
    for (const Case& c : cases) {
        MessageBoxes boxes;
        boxes.Answer(c.answer, 1);
        MessageBoxes rest;
        rest.Answer(IDOK);
        const std::vector<BYTE> out = RunPage(Edited(), kDefaults, "");
        std::vector<std::u16string> texts = boxes.texts;
        texts.insert(texts.end(), rest.texts.begin(), rest.texts.end());
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(boxes.captions[0], u"Factory defaults");
        EXPECT_EQ(boxes.owners[0], nullptr); // task-modal, without an owner
        const CardDevmode& r = Record(out);
        EXPECT_EQ(r.Private.Sharpness, c.sharpness);
        au::Remove(rest.id);
    }
    // The defaults' flags: pausing on, polling on.
    DWORD pausing = 9, polling = 9;
    ASSERT_TRUE(PrinterDword(kPrinter, u"bPausing", &pausing));
    ASSERT_TRUE(PrinterDword(kPrinter, u"bPollingDisable", &polling));
    EXPECT_EQ(pausing, 1u);
    EXPECT_EQ(polling, 0u);
}

} // namespace
