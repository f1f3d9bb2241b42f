// How the status utility reads what the monitors publish: the main range's message codes and the
// second family's status codes become message texts and answer buttons; driver names become the
// printer's picture code and firmware group. No language library is loaded here, so the texts
// are the utility's own English ones.
#include <gtest/gtest.h>

#include "status/model/message_localiser.h"
#include "status/model/resource_ids.h"
#include "status/model/status_decode.h"
#include "status/model/status_model.h"

namespace {

// Each test ends by deleting the localiser's instance, so that whatever one test's decoding leaves
// in it does not reach the next test.
class Decode : public ::testing::Test {
protected:
    void TearDown() override { CMessageLocaliser::DeleteInstance(); }
};

// A main-range descriptor holds a message number and a detail after the prefix. For example,
// "&&&RSL0012,0003" gives message 12's text followed by "Code - 12:03", and button row 12. Message
// 41, non-digits, or a bare prefix give "Unknown Error" with row -1. All zeros change nothing.
// Text without the prefix is shown as it stands.
TEST_F(Decode, MainRangeMessageCodes) {
    struct Case {
        const char* descriptor;
        bool changes;
        const char16_t* text;
        int row;
    };
    const Case cases[] = {
        {"&&&RSL0012,0003", true, u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:03", 12},
        {"&&&RSL0021,0000", true, u"CLEAN REQUIRED\nPlease clean rollers to avoid deterioration.\nCode - 21:00", 21},
        {"&&&RSL0001,0010", true, u"LID OPEN\nPlease close to continue.\nCode - 01:10", 1},
        {"&&&RSL0038,0002", true,
         u"PRINT DISABLED\nPrinting functions are disabled, your application must provide the correct password to "
         u"enable printing.\nCode - 38:02",
         38},
        // No text exists for message 27: the numbers stand alone.
        {"&&&RSL0027,0005", true, u"27:05", 27},
        {"&&&RSL0041,0000", true, u"Unknown Error", -1},
        {"&&&RSL00x2,0003", true, u"Unknown Error", -1},
        {"&&&RSL", true, u"Unknown Error", -1},
        {"&&&RSL0000,0000", false, u"", -1},
        {"Paper jam near the flipper", true, u"Paper jam near the flipper", -1},
    };
    for (const Case& c : cases) {
        // Text is compared only when the alert changes, since a code that changes nothing carries
        // no text the utility would show.
        AlertMessage m = DecodeMainRangeMessage(c.descriptor);
        EXPECT_EQ(bool(m.Changes), c.changes) << c.descriptor;
        if (c.changes) EXPECT_EQ(m.Text, c.text) << c.descriptor;
        EXPECT_EQ(m.Row, c.row) << c.descriptor;
    }
    // A detail that is not four digits is written as the number it reads as.
    EXPECT_EQ(DecodeMainRangeMessage("&&&RSL0012,00a3").Text, u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:-1");
}

// A second-family status packs the error into the high 16 bits and the detail into the low 16. The
// text ends in "error.detail", and the row picks the buttons.
TEST_F(Decode, SecondFamilyStatusCodes) {
    struct Case {
        DWORD error, detail;
        const char16_t* text;
        int row;
    };
    const Case cases[] = {
        {1030, 7, u"Heated roller cam error.\nCode - 1030.7", 49},
        {1041, 2, u"Transfer film expired.\nCode - 1041.2", 58},
        {1038, 0, u"Cover open.\nCode - 1038.0", 57},
        {9002, 1, u"The heater sensor is disconnected.\nCode -9002.1", 74},
        {9000, 0, u"The heater is over temperature.\nCode - 9000.0", 72},
        {2050, 4, u"The printer is too hot to clean.\nCode - 2050.4", 70},
        {104, 0, u"FPGA programming error.\nCode - 104.0", 41},
        {111, 3, u"FPGA programming error.\nCode - 111.3", 42},
        {115, 0, u"Lumaseal slot empty.\nCode - 115.0", 42},
        {14, 9, u"Flash write error.\nCode - 14.9", 39},
        {15, 0, u"Flash read error.\nCode - 15.0", 40},
        {500, 6, u"General error.\nCode - 500.6", 71},
        {1039, 0, u"1039.0", 56}, // text 64016 exists nowhere: the numbers stand alone
        // Beyond the table's last row: the general error's buttons.
        {1070, 1, u"1070.1", SARNET_OUT_OF_TABLE_ROW},
    };
    for (const Case& c : cases) {
        // For example, 1030 << 16 | 7 is 67502087; its decode reads error 1030 and detail 7,
        // giving "Code - 1030.7" and row 49.
        AlertMessage m = DecodeSarnetMessage(c.error << 16 | c.detail);
        EXPECT_TRUE(m.Changes) << c.error;
        EXPECT_EQ(m.Row, c.row) << c.error;
        EXPECT_EQ(m.Text, c.text) << c.error;
    }
    // These give no change: zero, error 13 with detail 5, error 9004 with detail 0, and 3 (error
    // 0, detail 3).
    for (DWORD code : {0u, 13u << 16 | 5, 9004u << 16, 3u})
        EXPECT_FALSE(DecodeSarnetMessage(code).Changes) << code;
}

// The rows the decoders return index StatusButtonRows. Each row gives the two buttons' caption
// resources and whether each is shown. For example, row 21 gives clean now and clean later, both
// shown.
TEST_F(Decode, ButtonRowsGiveCaptionsAndVisibility) {
    struct Case {
        int row;
        LONG caption1, caption2, show1, show2;
    };
    const Case cases[] = {
        {0, IDS_OK, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_SHOWN},       {12, IDS_OK, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_HIDDEN},
        {2, IDS_RETRY, IDS_CANCEL, BUTTON_SHOWN, BUTTON_SHOWN},     {21, IDS_CLEAN_NOW, IDS_CLEAN_LATER, BUTTON_SHOWN, BUTTON_SHOWN},
        {39, IDS_RETRY, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_SHOWN},   {49, IDS_RETRY, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_HIDDEN},
        {58, IDS_RETRY, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_SHOWN},   {74, IDS_RETRY, IDS_CANCEL, BUTTON_SHOWN, BUTTON_SHOWN},
        {86, IDS_RETRY, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_HIDDEN},  {37, IDS_OK, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_SHOWN},
    };
    for (const Case& c : cases) {
        // The rows checked here lie inside the table; an index outside it would read past its end.
        const StatusButtonRow& r = StatusButtonRows[c.row];
        EXPECT_EQ(r.Caption1, c.caption1) << c.row;
        EXPECT_EQ(r.Caption2, c.caption2) << c.row;
        EXPECT_EQ(r.Show1, c.show1) << c.row;
        EXPECT_EQ(r.Show2, c.show2) << c.row;
    }
}

// The printer's driver name picks its picture code. The match is case-sensitive, and text after
// the version is ignored. A known model with another version gives 0, for no picture. A lowercase
// name, a name without a version, or an empty name give 141.
TEST(StatusModel, CodesComeFromDriverNames) {
    struct Case {
        const char16_t* driver;
        SHORT code;
    };
    const Case cases[] = {
        {u"Trelvo M200 (V2)", 138},           {u"Trelvo K100 (V2)", 142},
        {u"Trelvo N800 (V2)", 176},           {u"Trelvo N810 (V2)", 191},
        {u"Trelvo Q670 (V2)", 179},           {u"Trelvo D400 (V2)", 141},
        {u"Trelvo N800 (V2) (Branch)", 176},  // a suffix behind the version is not compared
        {u"Trelvo M200 (X)", 0},              // no picture
        {u"trelvo m200 (V2)", 141},           // letter case counts
        {u"Trelvo M200", 141},                {u"", 141},
    };
    for (const Case& c : cases) EXPECT_EQ(FindStatusModelCode(c.driver), c.code) << std::string(c.driver, c.driver + 6);
    // 176 and 191, the N800 and N810 codes, are the second family, whose statuses
    // DecodeSarnetMessage reads. 141 is not.
    EXPECT_TRUE(IsSarnetCode(176));
    EXPECT_TRUE(IsSarnetCode(191));
    EXPECT_FALSE(IsSarnetCode(141));
}

// Each picture code maps to a firmware group. Each group with firmware has a local file name.
// Codes in no group, including 0, give FirmwareGroupNone.
TEST(StatusModel, FirmwareGroupsByCode) {
    struct Case {
        SHORT code;
        FirmwareGroup group;
        const char16_t* local;
    };
    const Case cases[] = {
        {141, FirmwareGroupAmbra, u"ambrapro.prn"}, {166, FirmwareGroupAmbra, u"ambrapro.prn"},
        {138, FirmwareGroupRastel, u"rastel.prn"},  {179, FirmwareGroupRastel, u"rastel.prn"},
        {145, FirmwareGroupKestro, u"kestro.prn"},  {188, FirmwareGroupKestro, u"kestro.prn"},
        {176, FirmwareGroupSarnet, u"sarnet_firmware.zip"},
        {171, FirmwareGroupNone, nullptr}, // model 32
        {172, FirmwareGroupNone, nullptr}, // model 33
        {142, FirmwareGroupNone, nullptr}, {146, FirmwareGroupNone, nullptr}, {0, FirmwareGroupNone, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirmwareGroupOfCode(c.code), c.group) << c.code;
        // For FirmwareGroupNone the name is null, so it is compared with nullptr instead of being
        // turned into a string.
        LPCWSTR local = FirmwareLocalName(c.group);
        if (c.local) EXPECT_EQ(std::u16string(local), c.local) << c.code;
        else EXPECT_EQ(local, nullptr) << c.code;
    }
}

} // namespace
