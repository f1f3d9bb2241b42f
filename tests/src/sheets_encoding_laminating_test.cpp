// The magnetic encoding page and the laminating page as a user drives them: the encoding choices
// and their rules (JIS, who supplies the settings, a printer without an encoder, the reduced
// templates, the second family's start position), the laminating profiles, the page's dependence
// on the laminator variant, and profile files saved, loaded and refused.
#include "sheets_options_fixture.h"

namespace {

using namespace sheettest;

constexpr const char16_t* kOlder = u"Older";   // model 0, family 1, full encoding page
constexpr const char16_t* kGc = u"GC";         // model 10, family 3, full encoding page
constexpr const char16_t* kGa = u"GA";         // model 7, family 3, reduced encoding page
constexpr const char16_t* kSarnet = u"Sarnet"; // model 53, family 4

class SettingsPages : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        UseClassicLook();
        ASSERT_TRUE(AddPrinter(kOlder, u"Trelvo K100 (V2)"));
        ASSERT_TRUE(AddPrinter(kGc, u"Trelvo D400 (V2)"));
        ASSERT_TRUE(AddPrinter(kGa, u"Trelvo M200 (V2)"));
        ASSERT_TRUE(AddPrinter(kSarnet, u"Trelvo N800 (V2)"));
    }
    // The sheet on the record given (the printer's own defaults when empty), the handler run on the
    // page of the title, then OK; the record the caller gets.
    std::vector<BYTE> Run(const std::u16string& printer, const std::u16string& title,
                          const std::function<void(au::Dialog&)>& body, std::vector<BYTE> in = {}) {
        if (in.empty()) in = RecordWithoutSheet(printer);
        std::vector<BYTE> out;
        OpenDocumentSheet(printer, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              EXPECT_TRUE(SelectPage(d, title));
                              body(d);
                              d.End(IDOK);
                          },
                          &out, reinterpret_cast<const DEVMODEW*>(in.data()));
        return out;
    }
    static bool Enabled(const au::Dialog& d, int id) {
        HWND control = d.Find(id);
        return control && IsWindowEnabled(control);
    }
    static bool Shown(const au::Dialog& d, int id) {
        HWND control = d.Find(id);
        return control && IsWindowVisible(control);
    }
    static int Selection(const au::Dialog& d, int id) { return int(d.SendItem(id, CB_GETCURSEL)); }
    std::string Path(const char* name) const { return (RootFolder() / name).string(); }
};

// ---- magnetic encoding ---------------------------------------------------------------------------

TEST_F(SettingsPages, TheTrackChoicesFollowWhoSuppliesTheEncodingSettings) {
    const std::vector<BYTE> out = Run(kOlder, u"Magnetic encoding", [](au::Dialog& d) {
        EXPECT_FALSE(Enabled(d, 22018)); // the application supplies them
        EXPECT_FALSE(Enabled(d, 22017));
        EXPECT_TRUE(d.Check(10880, true));
        EXPECT_TRUE(Enabled(d, 22018));
        EXPECT_TRUE(d.Select(22018, 1)); // track 1: 5 bits per character
        EXPECT_TRUE(d.Select(22022, 0)); // track 2: 210 bits per inch
        EXPECT_TRUE(d.Check(10840, true));
        EXPECT_TRUE(d.Check(10842, true));
        // JIS selects low coercivity and hides the track rows; clearing it shows them again.
        EXPECT_TRUE(d.Check(10882, true));
        EXPECT_EQ(Selection(d, 22017), 1);
        EXPECT_FALSE(Shown(d, 22018));
        EXPECT_FALSE(Shown(d, 10895));
        EXPECT_TRUE(d.Check(10882, false));
        EXPECT_TRUE(Shown(d, 22018));
        EXPECT_EQ(Selection(d, 22017), 1);
    });
    const PrivateSettings& p = Record(out).Private;
    EXPECT_EQ(p.MagAutoInsert, 1);
    EXPECT_EQ(p.MagBitsPerChar[0], 1);
    EXPECT_EQ(p.MagBitsPerInch[1], 0);
    EXPECT_EQ(p.MagCoercivity, 1);
    EXPECT_EQ(p.EncodeOnly, 1);
    EXPECT_EQ(p.MagVerify, 1);
    EXPECT_EQ(p.MagJis, 0);
}

TEST_F(SettingsPages, APrinterThatReportedNoEncoderGreysTheEncodingUnlessDynamicUiIsOff) {
    for (const bool dynamicOff : {false, true}) {
        if (dynamicOff) {
            const DWORD one = 1;
            SetUserValue(u"DisableDynamicUI", nullptr, &one);
        }
        Run(kGc, u"Magnetic encoding", [&](au::Dialog& d) {
            for (int id : {10840, 10842, 10882, 10850})
                EXPECT_EQ(Enabled(d, id), dynamicOff) << id;
            // The coercivity list follows "Auto insert" here, off in the defaults.
            EXPECT_FALSE(Enabled(d, 22017));
            // The classic page leaves the two radio buttons usable.
            EXPECT_TRUE(Enabled(d, 10870));
            EXPECT_TRUE(Enabled(d, 10880));
        });
    }
}

// A second-family printer that reported no encoder greys its whole encoding page: the start
// position's arrows too, which would otherwise still change the stored position.
TEST_F(SettingsPages, AGreyedSecondFamilyEncodingPageIsGreyedWhole) {
    const std::vector<BYTE> out = Run(kSarnet, u"Magnetic encoding", [](au::Dialog& d) {
        EXPECT_FALSE(Enabled(d, 22050));
        EXPECT_FALSE(Enabled(d, 22072));
        EXPECT_FALSE(d.SetPosition(22072, 8100));
        EXPECT_EQ(d.Text(22050), u"8000");
    });
    EXPECT_EQ(Record(out).Private.MagStartPosition, 8000);
}

TEST_F(SettingsPages, AReducedTemplateKeepsWhatItCannotShow) {
    std::vector<BYTE> in = RecordWithoutSheet(kGa);
    CardDevmode& r = *reinterpret_cast<CardDevmode*>(in.data());
    r.Private.MagAutoInsert = 0;
    r.Private.MagBitsPerChar[2] = 2;
    const std::vector<BYTE> out = Run(kGa, u"Magnetic encoding", [](au::Dialog& d) {
        EXPECT_EQ(GetDlgItem(d.CurrentPage(), 22018), nullptr);
        EXPECT_EQ(GetDlgItem(d.CurrentPage(), 10870), nullptr);
    }, in);
    EXPECT_EQ(Record(out).Private.MagAutoInsert, 0);
    EXPECT_EQ(Record(out).Private.MagBitsPerChar[2], 2);
}

TEST_F(SettingsPages, TheSecondFamilysStartPositionIsLimited) {
    const DWORD one = 1;
    SetUserValue(u"DisableDynamicUI", nullptr, &one);
    const std::vector<BYTE> out = Run(kSarnet, u"Magnetic encoding", [](au::Dialog& d) {
        EXPECT_EQ(d.Text(22050), u"8000");
        EXPECT_TRUE(Shown(d, 10912));
        EXPECT_EQ(d.SendItem(22018, CB_GETCOUNT), 4); // four bits per character on this family
        EXPECT_TRUE(d.SetText(22050, u"90000"));
    });
    EXPECT_EQ(Record(out).Private.MagStartPosition, 85000);
}

// ---- laminating ----------------------------------------------------------------------------------

std::vector<BYTE> LaminatorRecord(std::vector<BYTE> in) {
    reinterpret_cast<CardDevmode*>(in.data())->Private.Family1Variant = 3;
    return in;
}

TEST_F(SettingsPages, TheLaminatingPageIsUsableOnlyWithTheLaminator) {
    Run(kOlder, u"Laminating", [](au::Dialog& d) {
        HWND page = d.CurrentPage();
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) != 0)
                EXPECT_EQ(IsWindowEnabled(c) != FALSE, GetDlgCtrlID(c) == 3) << GetDlgCtrlID(c);
    });
}

TEST_F(SettingsPages, BuiltInProfilesFillTheValuesAndTheCustomProfileKeepsThem) {
    const std::vector<BYTE> out = Run(kOlder, u"Laminating", [](au::Dialog& d) {
        EXPECT_EQ(d.Text(22050), u"140"); // the record's own values: profile 0
        EXPECT_FALSE(Enabled(d, 13140));
        EXPECT_TRUE(d.Select(22018, 3)); // Overlay PVC
        const std::u16string values[] = {u"130", u"6", u"500", u"86", u"0", u"16"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Text(22050 + i), values[i]);
        EXPECT_EQ(Selection(d, 22019), 1);
        EXPECT_EQ(d.Text(22030), u"Overlay (thin) film, PVC cards");
        EXPECT_TRUE(d.Select(22018, 6)); // Custom profile
        EXPECT_EQ(d.Text(22030), u"Custom profile: not defined");
        EXPECT_EQ(d.Text(22051), u"6");
        EXPECT_TRUE(Enabled(d, 13140));
        EXPECT_TRUE(Enabled(d, 13150));
        EXPECT_TRUE(d.SetText(22030, u"Our own"));
        EXPECT_TRUE(d.SetText(22054, u"-20"));
        EXPECT_TRUE(d.Select(22017, 3)); // both sides
    }, LaminatorRecord(RecordWithoutSheet(kOlder)));
    const PrivateSettings& p = Record(out).Private;
    EXPECT_EQ(p.LaminateProfile, 6);
    EXPECT_EQ(std::u16string(p.LaminateDescription), u"Our own");
    EXPECT_EQ(p.LaminateTemperature, 130);
    EXPECT_EQ(p.LaminateStartOffset, -20);
    EXPECT_EQ(p.LaminateFilm, 1);
    EXPECT_EQ(p.LaminateSides, 3);
}

TEST_F(SettingsPages, ProfileFilesAreSavedWholeLoadedBackAndRefusedWhenDamaged) {
    std::vector<BYTE> in = LaminatorRecord(RecordWithoutSheet(kOlder));
    CardDevmode& r = *reinterpret_cast<CardDevmode*>(in.data());
    r.Private.LaminateProfile = 6;
    const std::u16string description = u"Front desk patch";
    std::memcpy(r.Private.LaminateDescription, description.c_str(), (description.size() + 1) * 2);
    r.Private.LaminateSpeed = 9;
    r.Private.LaminateStartOffset = -7;
    const std::string file = Path("desk.lmp");
    Run(kOlder, u"Laminating", [&](au::Dialog& d) {
        FileDialogSeen seen;
        AnswerNextFileDialog(file, &seen);
        EXPECT_TRUE(d.Click(13150));
        EXPECT_EQ(seen.filter, u"Profile files (*.lmp)");
    }, in);
    const std::vector<BYTE> bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 526u);
    EXPECT_EQ(At<WORD>(bytes, 0), u'F');
    EXPECT_EQ(At<WORD>(bytes, 2 * description.size()), 0);
    EXPECT_EQ(At<SHORT>(bytes, 512), 140);
    EXPECT_EQ(At<SHORT>(bytes, 514), 9);
    EXPECT_EQ(At<SHORT>(bytes, 520), -7);
    EXPECT_EQ(At<SHORT>(bytes, 524), 0);

    // Loaded into a sheet with other values: description and values come back, the film stays.
    std::vector<BYTE> other = LaminatorRecord(RecordWithoutSheet(kOlder));
    reinterpret_cast<CardDevmode*>(other.data())->Private.LaminateProfile = 6;
    reinterpret_cast<CardDevmode*>(other.data())->Private.LaminateFilm = 1;
    std::vector<BYTE> out = Run(kOlder, u"Laminating", [&](au::Dialog& d) {
        AnswerNextFileDialog(file);
        EXPECT_TRUE(d.Click(13140));
        EXPECT_EQ(d.Text(22030), u"Front desk patch");
        EXPECT_EQ(d.Text(22051), u"9");
    }, other);
    EXPECT_EQ(Record(out).Private.LaminateSpeed, 9);
    EXPECT_EQ(Record(out).Private.LaminateStartOffset, -7);
    EXPECT_EQ(Record(out).Private.LaminateFilm, 1);
    EXPECT_EQ(std::u16string(Record(out).Private.LaminateDescription), description);

    // Cut short, longer than a profile (a settings file), a value no edit can hold, or a
    // temperature of 0 (which would show the first profile's values): refused with a message,
    // nothing changes.
    struct Case {
        const char* what;
        size_t size;
        size_t offset;
        SHORT value;
        const char16_t* reason;
    };
    const std::u16string notWhole = u"The file is not a whole laminating profile.";
    const std::u16string notAProfile = u"The file is not a laminating profile.";
    const Case cases[] = {{"cut short", 500, 0, 0, notWhole.c_str()},
                          {"a settings file's size", 1300, 0, 0, notWhole.c_str()},
                          {"temperature no edit holds", 526, 512, 5000, notAProfile.c_str()},
                          {"temperature 0", 526, 512, 0, notAProfile.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> damaged = bytes;
        damaged.resize(c.size);
        if (c.offset) Put<SHORT>(damaged, c.offset, c.value);
        const std::string bad = Path("bad.lmp");
        PutFile(bad, damaged);
        MessageBoxes boxes;
        boxes.Answer(IDOK);
        out = Run(kOlder, u"Laminating", [&](au::Dialog& d) {
            AnswerNextFileDialog(bad);
            EXPECT_TRUE(d.Click(13140));
            EXPECT_EQ(d.Text(22051), u"4");
        }, other);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], std::u16string(bad.begin(), bad.end()) + u"\n\n" + c.reason);
        EXPECT_EQ(boxes.captions[0], u"Laminating");
        EXPECT_EQ(Record(out).Private.LaminateSpeed, 4);
        au::Remove(boxes.id);
    }
}

TEST_F(SettingsPages, ARecordWithoutLaminatingValuesShowsTheFirstProfile) {
    std::vector<BYTE> in = LaminatorRecord(RecordWithoutSheet(kOlder));
    reinterpret_cast<CardDevmode*>(in.data())->Private.LaminateTemperature = 0;
    const std::vector<BYTE> out = Run(kOlder, u"Laminating", [](au::Dialog& d) {
        EXPECT_EQ(d.Text(22050), u"140");
        EXPECT_EQ(d.Text(22030), u"Patch 0.6 mil or 1.0 mil, composite PET/PVC cards");
    }, in);
    EXPECT_EQ(Record(out).Private.LaminateTemperature, 140);
    EXPECT_EQ(Record(out).Private.LaminateEndOffset, 16);
}

} // namespace
