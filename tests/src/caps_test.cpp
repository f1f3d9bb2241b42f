// The device capabilities by model and the job attributes, asked of the library as the spooler
// asks them, with the English language library in the driver directory.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "plat/gdi.h"
#include "trvui_fixture.h"

namespace {

// Expected answers for one model. sizes and names run parallel to ids and are indexed by the ids'
// count, and binNames runs parallel to bins, so the vectors of each pair must be equally long.
struct PaperListCase {
    const char16_t* driver;
    std::vector<WORD> ids;
    std::vector<POINT> sizes; // {width, length} in tenths of a millimetre
    std::vector<std::u16string> names;
    std::vector<WORD> bins;
    std::vector<std::u16string> binNames;
};

// The bin names shared by every model with two bins.
const std::vector<std::u16string> kHopperAndHandFeed = {u"Hopper", u"Hand Feed"};

// Wherever id 256 appears, its size is {0, 0}. The N810 is the only model with a single paper and
// a single bin.
const PaperListCase kPaperLists[] = {
    {u"Trelvo K100 (V2)", {257, 258}, {{544, 860}, {544, 860}},
     {u"Edge to edge", u"CR80 white border"}, {7, 4}, kHopperAndHandFeed},
    {u"Trelvo K150 (V2)", {261, 256, 262, 263, 264, 265},
     {{544, 860}, {0, 0}, {544, 1016}, {544, 1524}, {544, 2032}, {544, 3048}},
     {u"CR80 card", u"Extended Card", u"Tape (4 inch)", u"Tape (6 inch)", u"Tape (8 inch)",
      u"Tape (12 inch)"},
     {7, 4}, kHopperAndHandFeed},
    {u"Trelvo X510 (V2)", {266, 267, 268, 256, 271, 272, 273},
     {{544, 860}, {544, 860}, {544, 860}, {0, 0}, {544, 1090}, {544, 1280}, {544, 1400}},
     {u"Standard Card (CR80)", u"Standard Card Duplex (CR80)", u"Extended Colour Card",
      u"Extended Monochrome Card", u"Extended Mono 109mm", u"Extended Mono 128mm",
      u"Extended Mono 140mm"},
     {7, 4}, kHopperAndHandFeed},
    {u"Trelvo N810 (V2)", {261}, {{562, 877}}, {u"CR80 card"}, {7}, {u"Hopper"}},
    {u"Trelvo S300 (V2)", {261, 260, 258}, {{544, 860}, {544, 860}, {544, 860}},
     {u"CR80 card", u"CR79 card", u"CR80 white border"}, {7, 4}, kHopperAndHandFeed},
};

// Fails each test at once when the library exports no DeviceCapabilities, and sets the locale
// before every test.
class src_caps_device : public TrvUiTest {
protected:
    void SetUp() override {
        TrvUiTest::SetUp();
        ASSERT_NE(TrvUi().DeviceCapabilities, nullptr);
        TrvSetLocale(0x0809, 0x0809);
    }
    // Asks the capability of a printer of the given driver, added on first use.
    DWORD Ask(const std::u16string& driver, WORD capability, void* output,
              DEVMODEW* record = nullptr) {
        // For example, "Printer Trelvo S300 (V2)", the name that ApplicationsAskThroughTheLayer
        // then looks up through the layer.
        const std::u16string name = u"Printer " + driver;
        // insert reports true only the first time, so each driver's printer is added once per test
        // and later asks reuse it.
        if (added.insert(name).second) EXPECT_TRUE(root.AddPrinter(name, driver));
        HANDLE printer = MachineRoot::Open(name, PRINTER_ACCESS_USE);
        EXPECT_NE(printer, nullptr);
        // The call takes a writable device buffer, so it gets a copy of the name.
        std::u16string device = name;
        const DWORD answer =
            TrvUi().DeviceCapabilities(printer, device.data(), capability, output, record);
        // The ask still goes ahead when opening failed, with a null handle; only a real handle is
        // closed.
        if (printer) ClosePrinter(printer);
        return answer;
    }
    // The names of a name list of count slots of slotChars characters; a slot must hold its name
    // followed by zeros only.
    static std::vector<std::u16string> Names(const std::vector<WCHAR>& slots, DWORD count,
                                             size_t slotChars) {
        // Slot i starts at i * slotChars characters. For "Hopper" in a bin slot, the six
        // characters are followed by a zero, and every later character of the slot must also be 0.
        // Because callers prefill with 0xFFFF, a library that writes only the terminator fails
        // this check.
        std::vector<std::u16string> names;
        for (DWORD i = 0; i < count; ++i) {
            const WCHAR* slot = slots.data() + i * slotChars;
            std::u16string name(slot);
            for (size_t c = name.size(); c < slotChars; ++c)
                EXPECT_EQ(slot[c], 0) << "slot " << i << " character " << c;
            names.push_back(name);
        }
        return names;
    }
    // Names of the printers added so far; the fixture is rebuilt for each test.
    std::set<std::u16string> added;
};

// Applications ask through the layer, which hands the question to this library.
TEST_F(src_caps_device, ApplicationsAskThroughTheLayer) {
    const std::u16string name = u"Printer Trelvo S300 (V2)";
    // Asking through the library first adds the printer, so the layer can find it by name.
    ASSERT_EQ(Ask(u"Trelvo S300 (V2)", DC_PAPERS, nullptr), 3u);
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS, nullptr, nullptr), 3);
    std::vector<WORD> ids(3);
    // For DC_PAPERS the output holds WORDs even though the parameter is typed LPWSTR.
    ASSERT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_PAPERS,
                                  reinterpret_cast<LPWSTR>(ids.data()), nullptr),
              3);
    EXPECT_EQ(ids, (std::vector<WORD>{261, 260, 258}));
    // The layer returns int and answers -1 for an unknown printer name and for a null name.
    EXPECT_EQ(DeviceCapabilitiesW(u"No such printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(DeviceCapabilitiesW(nullptr, nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(src_caps_device, PapersAndSourcesFollowTheModel) {
    // Paper and bin names come from the language library, so it is installed before any names are
    // asked for.
    ASSERT_TRUE(InstallEnglishTexts());
    for (const PaperListCase& c : kPaperLists) {
        // Widens each UTF-16 unit to a char for the trace; the driver names here are ASCII.
        SCOPED_TRACE(std::string(c.driver, c.driver + std::char_traits<char16_t>::length(c.driver)));
        const DWORD count = static_cast<DWORD>(c.ids.size());
        EXPECT_EQ(Ask(c.driver, DC_PAPERS, nullptr), count);
        // One extra element filled with 0xEEEE shows whether anything is written past the count.
        std::vector<WORD> ids(count + 1, 0xEEEE);
        ASSERT_EQ(Ask(c.driver, DC_PAPERS, ids.data()), count);
        EXPECT_EQ(std::vector<WORD>(ids.begin(), ids.begin() + count), c.ids);
        EXPECT_EQ(ids[count], 0xEEEE) << "written beyond the list";

        std::vector<POINT> sizes(count);
        ASSERT_EQ(Ask(c.driver, DC_PAPERSIZE, sizes.data()), count);
        for (DWORD i = 0; i < count; ++i) {
            EXPECT_EQ(sizes[i].x, c.sizes[i].x) << i;
            EXPECT_EQ(sizes[i].y, c.sizes[i].y) << i;
        }

        // DC_MEDIAREADY must answer with exactly the names of DC_PAPERNAMES. The slots are
        // prefilled with 0xFFFF so that unwritten tails show.
        for (WORD capability : {WORD(DC_PAPERNAMES), WORD(DC_MEDIAREADY)}) {
            std::vector<WCHAR> slots(count * CCHPAPERNAME, 0xFFFF);
            ASSERT_EQ(Ask(c.driver, capability, slots.data()), count) << capability;
            EXPECT_EQ(Names(slots, count, CCHPAPERNAME), c.names) << capability;
        }

        const DWORD bins = static_cast<DWORD>(c.bins.size());
        std::vector<WORD> binIds(bins);
        ASSERT_EQ(Ask(c.driver, DC_BINS, binIds.data()), bins);
        EXPECT_EQ(binIds, c.bins);
        std::vector<WCHAR> binSlots(bins * CCHBINNAME, 0xFFFF);
        ASSERT_EQ(Ask(c.driver, DC_BINNAMES, binSlots.data()), bins);
        EXPECT_EQ(Names(binSlots, bins, CCHBINNAME), c.binNames);
    }
}

// These answers do not depend on the model. The unsupported capabilities 23, 31, 0 and 1000 answer
// 0xFFFFFFFF, which is -1 as a DWORD.
TEST_F(src_caps_device, FixedAnswers) {
    struct Case {
        WORD capability;
        DWORD answer;
    };
    const Case cases[] = {
        {DC_FIELDS, 0xF703},         {DC_MINEXTENT, 0x00010001},   {DC_MAXEXTENT, 0x0BE80220},
        {DC_DUPLEX, 1},              {DC_SIZE, 220},               {DC_EXTRA, 3104},
        {DC_VERSION, 0x401},         {DC_DRIVER, 0x400},           {DC_TRUETYPE, 1},
        {DC_ORIENTATION, 270},       {DC_COPIES, 32767},           {DC_BINADJUST, 0},
        {DC_EMF_COMPLIANT, 1},       {DC_COLLATE, 1},              {DC_STAPLE, 0},
        {DC_COLORDEVICE, 1},         {23, 0xFFFFFFFF},             {31, 0xFFFFFFFF},
        {0, 0xFFFFFFFF},             {1000, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(kDriver, c.capability, nullptr), c.answer) << c.capability;
}

TEST_F(src_caps_device, ResolutionAndEmptyListsWriteOnlyWhenGivenAnOutput) {
    // A null output yields only the count. Given an output, the resolution is written as two LONGs
    // and the third stays -1.
    EXPECT_EQ(Ask(kDriver, DC_ENUMRESOLUTIONS, nullptr), 1u);
    LONG pair[3] = {-1, -1, -1};
    EXPECT_EQ(Ask(kDriver, DC_ENUMRESOLUTIONS, pair), 1u);
    EXPECT_EQ(pair[0], 300);
    EXPECT_EQ(pair[1], 300);
    EXPECT_EQ(pair[2], -1);
    // An empty list answers 0 whether or not an output is given. With an output, only the first
    // character is set to 0, an empty string, and the second stays 'y'.
    for (WORD capability : {WORD(DC_FILEDEPENDENCIES), WORD(DC_DATATYPE_PRODUCED)}) {
        EXPECT_EQ(Ask(kDriver, capability, nullptr), 0u);
        WCHAR text[2] = {u'x', u'y'};
        EXPECT_EQ(Ask(kDriver, capability, text), 0u);
        EXPECT_EQ(text[0], 0);
        EXPECT_EQ(text[1], u'y');
    }
}

// No InstallEnglishTexts here, so every name ask answers 0.
TEST_F(src_caps_device, NamesNeedTheLanguageLibrary) {
    // No language library in the driver directory: no names, while the ids are still known.
    std::vector<WCHAR> slots(8 * CCHPAPERNAME, 0xFFFF);
    EXPECT_EQ(Ask(kDriver, DC_PAPERNAMES, slots.data()), 0u);
    EXPECT_EQ(Ask(kDriver, DC_MEDIAREADY, slots.data()), 0u);
    EXPECT_EQ(Ask(kDriver, DC_BINNAMES, slots.data()), 0u);
    // The first slot is still 0xFFFF after all three asks, which shows none of them wrote.
    EXPECT_EQ(slots[0], 0xFFFF);
    // The counts still come back: kDriver has three papers and two bins.
    EXPECT_EQ(Ask(kDriver, DC_PAPERS, nullptr), 3u);
    EXPECT_EQ(Ask(kDriver, DC_BINS, nullptr), 2u);
}

TEST_F(src_caps_device, TheCallersRecordIsMergedAndTheDeviceNameStandsInForTheDriver) {
    // A caller's record that asks for a paper by its size: the field mask says so.
    CardDevmode sized;
    InitDefaultDevmode(&sized, kDriver);
    sized.Public.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    sized.Public.dmPaperLength = 1000;
    sized.Public.dmPaperWidth = 544;
    // The caller's field mask replaces paper size with length and width: 0xF703 without
    // DM_PAPERSIZE (0x2) is 0xF701, and adding DM_PAPERLENGTH (0x4) and DM_PAPERWIDTH (0x8) gives
    // 0xF70D.
    EXPECT_EQ(Ask(kDriver, DC_FIELDS, nullptr, &sized.Public), (0xF703u & ~DM_PAPERSIZE) |
                                                                    DM_PAPERLENGTH | DM_PAPERWIDTH);
    // Without a printer the device name names the model.
    std::u16string device = u"Trelvo N800 (V2)";
    EXPECT_EQ(TrvUi().DeviceCapabilities(nullptr, device.data(), DC_BINS, nullptr, nullptr), 1u);
    device = u"Trelvo K150 (V2)";
    // The count matches the K150's six papers in kPaperLists.
    EXPECT_EQ(TrvUi().DeviceCapabilities(nullptr, device.data(), DC_PAPERS, nullptr, nullptr), 6u);
}

class src_caps_job_attributes : public TrvUiTest {};

TEST_F(src_caps_job_attributes, LevelsFillTheirPartOfTheRecord) {
    ASSERT_NE(TrvUi().QueryJobAttributes, nullptr);
    DEVMODEW record = {};
    record.dmCopies = 5;
    record.dmPrintQuality = 300;
    record.dmYResolution = 600;
    // The 0 entry only aligns the index with the level. Levels 1 to 4 write exactly the size of
    // their structure; level 5 succeeds and writes nothing.
    const size_t sizes[] = {0, sizeof(ATTRIBUTE_INFO_1), sizeof(ATTRIBUTE_INFO_2),
                            sizeof(ATTRIBUTE_INFO_3), sizeof(ATTRIBUTE_INFO_4)};
    for (DWORD level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        // The buffer is big enough for level 4 plus 8 bytes, all 0xAB, so any byte written past a
        // level's size is caught.
        std::vector<BYTE> bytes(sizeof(ATTRIBUTE_INFO_4) + 8, 0xAB);
        EXPECT_TRUE(TrvUi().QueryJobAttributes(nullptr, &record, level, bytes.data()));
        const size_t written = level <= 4 ? sizes[level] : 0;
        for (size_t i = written; i < bytes.size(); ++i) {
            // Level 4 leaves the booklet flags to the caller.
            if (level == 4 && i >= offsetof(ATTRIBUTE_INFO_4, dwBookletFlags) &&
                i < offsetof(ATTRIBUTE_INFO_4, dwScalingPercentX))
                continue;
            ASSERT_EQ(bytes[i], 0xAB) << "byte " << i;
        }
        if (level > 4) continue;
        // Read as level 4 whatever the level. Each check below is gated by the level that writes
        // that field, because lower levels leave the later fields at 0xAB.
        ATTRIBUTE_INFO_4 info;
        std::memcpy(&info, bytes.data(), sizeof(info));
        EXPECT_EQ(info.dwJobNumberOfPagesPerSide, 1u);
        EXPECT_EQ(info.dwDrvNumberOfPagesPerSide, 1u);
        EXPECT_EQ(info.dwNupBorderFlags, 1u);
        EXPECT_EQ(info.dwJobPageOrderFlags, 0u);
        EXPECT_EQ(info.dwDrvPageOrderFlags, 0u);
        EXPECT_EQ(info.dwJobNumberOfCopies, 5u);
        // The driver-side copy count is 999 while the job's is the record's 5.
        EXPECT_EQ(info.dwDrvNumberOfCopies, 999u);
        if (level >= 2) EXPECT_EQ(info.dwColorOptimization, 0u);
        if (level >= 3) {
            EXPECT_EQ(info.dmPrintQuality, 300);
            EXPECT_EQ(info.dmYResolution, 600);
        }
        if (level == 4) {
            EXPECT_EQ(info.dwDuplexFlags, 2u);
            EXPECT_EQ(info.dwNupDirection, 1u);
            // Still the fill pattern, which proves the booklet flags were not written.
            EXPECT_EQ(info.dwBookletFlags, 0xABABABABu);
            EXPECT_EQ(info.dwScalingPercentX, 100u);
            EXPECT_EQ(info.dwScalingPercentY, 100u);
        }
    }
}

TEST_F(src_caps_job_attributes, CopiesBelowOneCountAsOne) {
    DEVMODEW record = {};
    record.dmCopies = -3;
    ATTRIBUTE_INFO_1 info = {};
    // A negative copy count in the record is reported as one copy.
    EXPECT_TRUE(TrvUi().QueryJobAttributes(nullptr, &record, 1, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(info.dwJobNumberOfCopies, 1u);
    // A null output buffer makes the call fail.
    EXPECT_FALSE(TrvUi().QueryJobAttributes(nullptr, &record, 1, nullptr));
}

} // namespace
