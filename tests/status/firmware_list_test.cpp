// The versions lists of the firmware check and the versions printers report: the fields each
// group reads, and lists that are malformed or try to lead a download elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "status/firmware/firmware_download.h"
#include "status/firmware/firmware_list.h"

namespace {

bool Main(const std::string& list, FirmwareGroup group, FirmwareOffer* offer) {
    return ParseMainRangeList(list.data(), DWORD(list.size()), group, offer) != FALSE;
}

TEST(VersionsList, MainRangeFieldsByGroup) {
    const std::string list = "310,ambra_310.prn,205,rastel_205.prn,112,kestro_112.prn\r\n";
    struct Case {
        FirmwareGroup group;
        DWORD version;
        const char* file;
    };
    const Case cases[] = {
        {FirmwareGroupAmbra, 310, "ambra_310.prn"},
        {FirmwareGroupRastel, 205, "rastel_205.prn"},
        {FirmwareGroupKestro, 112, "kestro_112.prn"},
    };
    for (const Case& c : cases) {
        FirmwareOffer offer{};
        ASSERT_TRUE(Main(list, c.group, &offer)) << c.group;
        EXPECT_EQ(offer.Version, c.version);
        EXPECT_STREQ(offer.FileName, c.file);
    }
    FirmwareOffer offer{};
    EXPECT_FALSE(Main(list, FirmwareGroupNone, &offer));
    EXPECT_FALSE(Main(list, FirmwareGroupSarnet, &offer));
    // Split from the end: a list with only the last two fields leaves the others empty.
    EXPECT_TRUE(Main("a,b,112,kestro.prn", FirmwareGroupKestro, &offer));
    EXPECT_FALSE(Main("112,kestro.prn", FirmwareGroupAmbra, &offer));
    EXPECT_FALSE(Main("112,kestro.prn", FirmwareGroupRastel, &offer));
}

TEST(VersionsList, OtherListsOfTheirOwnShape) {
    FirmwareOffer offer{};
    const std::string customer = "207,ostrel_207.prn,unused";
    ASSERT_TRUE(ParseCustomerList(customer.data(), DWORD(customer.size()), &offer));
    EXPECT_EQ(offer.Version, 207u);
    EXPECT_STREQ(offer.FileName, "ostrel_207.prn");
    const std::string noComma = "207";
    EXPECT_FALSE(ParseCustomerList(noComma.data(), DWORD(noComma.size()), &offer));
    const std::string oneComma = "207,ostrel_207.prn";
    EXPECT_FALSE(ParseCustomerList(oneComma.data(), DWORD(oneComma.size()), &offer));

    // The second family: the file name ends three characters after its first dot.
    const std::string sarnet = "120,sarnet_120.zipped and more\n";
    ASSERT_TRUE(ParseSarnetList(sarnet.data(), DWORD(sarnet.size()), &offer));
    EXPECT_EQ(offer.Version, 120u);
    EXPECT_STREQ(offer.FileName, "sarnet_120.zip");
    for (const std::string bad : {"120 sarnet.zip", "120,sarnet", ",sarnet.zip", "1x0,sarnet.zip"})
        EXPECT_FALSE(ParseSarnetList(bad.data(), DWORD(bad.size()), &offer)) << bad;
}

TEST(VersionsList, MalformedListsAreRefused) {
    static const char WithNul[] = "310,ambra.prn,205,rastel.prn\0,112,kestro.prn";
    const std::string field31(31, 'a');
    const std::string cases[] = {
        std::string(256, '1'),                                          // 256 bytes or more
        "310,ambra.prn,205," + field31 + ",112,kestro.prn",             // a field over 30 characters
        "310,ambra.prn,205,../../etc/rastel.prn,112,kestro.prn",        // a path in place of a name
        "310,ambra.prn,205,https://elsewhere.example/x,112,kestro.prn", // an address
        "310,ambra.prn,205,rastel.prn?x=1,112,kestro.prn",
        "310,ambra.prn,205,me@elsewhere.example,112,kestro.prn",         // a user at another server
        "310,ambra.prn,205,c:rastel.prn,112,kestro.prn",
        "310,ambra.prn,205,..\\rastel.prn,112,kestro.prn",
        "310,ambra.prn,205,a..b.prn,112,kestro.prn",
        "310,ambra.prn,205,.,112,kestro.prn",                           // the endpoint's folder itself
        "310,ambra.prn,205, . ,112,kestro.prn",
        "310,ambra.prn,205,rastel\t.prn,112,kestro.prn",                 // a control character
        "310,ambra.prn,20.5,rastel.prn,112,kestro.prn",                 // a version that is no number
        "310,ambra.prn,,rastel.prn,112,kestro.prn",
        "310,ambra.prn,205,,112,kestro.prn",
        std::string(WithNul, sizeof WithNul - 1),                       // a NUL inside
        "",
    };
    for (const std::string& list : cases) {
        FirmwareOffer offer{};
        EXPECT_FALSE(Main(list, FirmwareGroupRastel, &offer)) << list;
    }
    // A long list is refused even where the group's fields look right.
    std::string padded = "310,ambra.prn,205,rastel.prn,112,kestro.prn" + std::string(220, ' ');
    FirmwareOffer offer{};
    EXPECT_FALSE(Main(padded, FirmwareGroupRastel, &offer));
    EXPECT_FALSE(ParseSarnetList(padded.data(), DWORD(padded.size()), &offer));
}

// A printer's report is outside input: a spoofed status reply must not make an older firmware
// look newer than what the printer has by a number that wraps round.
TEST(ReportedVersions, MajorTimesHundredPlusMinor) {
    struct Case {
        const char* text;
        bool ok;
        DWORD version;
    };
    const Case reported[] = {
        {"V2.05", true, 205}, {"V2.04", true, 204}, {"RSL V3.10 B", true, 310},
        {"V12.05", true, 1205}, {"V7", true, 700}, {"Version V1.02", true, 102},
        {"2.05", false, 0}, {"V", false, 0}, {"", false, 0},
        // The largest version a DWORD holds; past it there is no version, never a small one.
        {"V42949672.95", true, 4294967295u}, {"V42949673.00", false, 0}, {"V4294967296", false, 0},
        {"V0.4294967296", false, 0}, {"V12345678901.05", false, 0}, {"V0000000000002.05", true, 205},
    };
    for (const Case& c : reported) {
        DWORD v = 0;
        EXPECT_EQ(ParseReportedVersion(c.text, &v) != FALSE, c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.version) << c.text;
    }
    const Case identity[] = {
        {"1.19", true, 119}, {"1.20", true, 120}, {"12.3", true, 1203}, {"119", false, 0},
        {"42949672.95", true, 4294967295u}, {"42949673.00", false, 0}, {"1234567890.05", false, 0},
        {"1.4294967296", false, 0}, {".05", false, 0},
    };
    for (const Case& c : identity) {
        DWORD v = 0;
        EXPECT_EQ(ParseIdentityVersion(c.text, &v) != FALSE, c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.version) << c.text;
    }
}

} // namespace

namespace {

TEST(FirmwareAddresses, JoinOneSlashAndEscapeTheName) {
    struct Case {
        const char16_t* base;
        const char16_t* name;
        const char16_t* address;
    };
    const Case cases[] = {
        {u"https://fw.example/trelvo/", u"versions.txt", u"https://fw.example/trelvo/versions.txt"},
        {u"https://fw.example/trelvo", u"versions.txt", u"https://fw.example/trelvo/versions.txt"},
        {u"https://fw.example/", u"rastel 2.05+b#1%.prn", u"https://fw.example/rastel%202.05%2Bb%231%25.prn"},
        {u"https://fw.example/", u"caf\u00e9.prn", u"https://fw.example/caf%E9.prn"},
    };
    for (const Case& c : cases) {
        WCHAR address[128];
        ASSERT_TRUE(JoinAddress(c.base, c.name, address, 128));
        EXPECT_EQ(std::u16string(address), c.address);
    }
    // 30 characters and the terminator fit in 31, one more does not.
    WCHAR small[31];
    EXPECT_TRUE(JoinAddress(u"https://fw.example/", u"version.txt", small, 31));
    EXPECT_FALSE(JoinAddress(u"https://fw.example/", u"versions.txt", small, 31));
}

} // namespace
