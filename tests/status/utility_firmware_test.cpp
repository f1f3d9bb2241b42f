// The daily firmware check against a versions server on a loopback HTTPS port: the list of the
// printer's firmware group, the version the printer reports, the download of a newer file with
// its signature, and its installation as a raw document to a printer whose port is a file; and
// every way the check ends without offering anything: nothing newer, a signature that fails, an
// endpoint that is not HTTPS, a file name that could lead elsewhere, no key to check against.
#include <cstring>
#include <fstream>
#include <iterator>

#include "status_fixture.h"
// After the fixture: the tables' helper reports through GoogleTest.
#include "../ras/colour_table_fixture.h"
#include "plat/monitor.h"
#include "firmware_fixture.h"
#include "test_http_server.h"

namespace {

using namespace statustest;
using HttpTestServer = testhttp::TestHttpServer;

// Comma-separated pairs of version and file name, one pair per firmware group, ending in CRLF. The
// 205 entry is the one most tests serve.
const std::string kMainList = "310,ambra_310.prn,205,rastel_205.prn,112,kestro_112.prn\r\n";

// Deterministic bytes from size and seed, so each case sends different content. The i / 997 term
// shifts the values every 997 bytes, so the pattern does not simply repeat every 256 bytes. For
// example, seed 1 gives 7 then 38.
std::string Pattern(size_t size, int seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = char((i * 31 + size_t(seed) * 7 + i / 997) & 0xFF);
    return s;
}

// The whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StatusFirmware : public StatusUtilityTest {
protected:
    // Trusts the test server's certificate and points both endpoints at its loopback base. It
    // stores the signing key's public half, which the utility checks signatures against.
    void SetUp() override {
        StatusUtilityTest::SetUp();
        ASSERT_TRUE(server_.Listening());
        TrvSetTrustedCertificates(testhttp::TestCertificates::Trusted().c_str());
        // Endpoint A serves the main list under /fw/, endpoint B the customer edition's list under
        // /cust/.
        SetFirmwareSetting(u"VersionEndpointA", server_.WideBase() + u"/fw/");
        SetFirmwareSetting(u"VersionEndpointB", server_.WideBase() + u"/cust/");
        SetFirmwareSetting(u"FirmwarePublicKey", key_.PublicHex());
    }
    void TearDown() override {
        // Stops the spooler that some tests start, before trust and the base fixture are reset.
        TrvStopSpoolerService();
        TrvSetTrustedCertificates(nullptr);
        StatusUtilityTest::TearDown();
    }

    // A firmware file on the server with the signature of its offer beside it: the file named
    // last in path, offered by the list under the group and version.
    void Serve(const std::string& path, const std::string& firmware, const std::string& list, const std::string& group,
               unsigned version) {
        server_.Set(path, 200, firmware);
        // The signature covers list name, group, version, file name and content. The file name is
        // what follows the last '/', e.g. "/fw/rastel_205.prn" gives "rastel_205.prn".
        server_.Set(path + ".sig", 200, key_.SignOffer(list, group, version, path.substr(path.rfind('/') + 1), firmware));
    }
    // The signature of the main range's Rastel offer of the list kMainList.
    std::string RastelSignature(const std::string& firmware) const {
        return key_.SignOffer("versions.txt", "Rastel", 205, "rastel_205.prn", firmware);
    }

    // A printer of the driver printing into a file of its own; its reported firmware version.
    fs::path AddPrinter(const std::u16string& printer, const std::u16string& driver, const std::string& portFile) {
        // The port is a file under the test root, so what the spooler sends can be read back byte
        // for byte.
        fs::path port = fs::path(root_) / portFile;
        std::string host = port.string();
        EXPECT_TRUE(machine_.AddPrinter(printer, driver, 0, std::u16string(host.begin(), host.end())));
        return port;
    }
    void SetPrinterData(const std::u16string& printer, const char16_t* name, DWORD type, const void* data, DWORD size) {
        HANDLE h = MachineRoot::Open(printer);
        ASSERT_TRUE(h);
        std::u16string value = name;
        EXPECT_EQ(SetPrinterDataW(h, value.data(), type, static_cast<LPBYTE>(const_cast<void*>(data)), size),
                  DWORD(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    void ReportVersion(const std::u16string& printer, const std::u16string& version) {
        // The size is in bytes and includes the terminating null: (length + 1) * 2 for UTF-16, so
        // "V2.04" gives 12.
        SetPrinterData(printer, u"RS_FWVersion", REG_SZ, version.c_str(), DWORD((version.size() + 1) * 2));
    }
    // The check is due for the printer: the record as the monitor writes it then.
    static void CheckDue(const std::u16string& printer, const std::u16string& driver) {
        // firmwareCheck = 1 marks the check as due. Status 1 with no descriptor, the ready record,
        // leaves no error to show.
        WriteStatusRecord({.driver = driver, .printer = printer, .statusCode = 1, .firmwareCheck = 1});
    }
    // The user's own firmware folder.
    fs::path FirmwareFile(const std::string& name) const {
        return fs::path(root_) / "c/users/user/appdata/local/velmor/status" / name;
    }
    // The models whose cards go through the outside colour tables open them for raw documents
    // too; the tables are delivered with those models.
    static void DeliverColourTables(std::initializer_list<const char*> files) {
        // One compressed table, built once, is written under each named driver file.
        const auto table = ras_test::Compress(ras_test::TableRecords(false));
        for (const char* file : files) ras_test::PutDriverFile(file, table);
    }

    SigningKey key_;
    HttpTestServer server_;
};

TEST_F(StatusFirmware, NewerFirmwareIsOfferedAndInstalledThroughTheDriver) {
    struct Case {
        const char16_t* driver;
        const char16_t* reported;
        const char* listPath;
        std::string list;
        const char* filePath;
        const char* localName;
        size_t size;
        const char* group;
        unsigned version;
    };
    // Each reported version is older than its group's listed one, e.g. V2.04 against 205 and RSL
    // V3.09 against 310. Sizes 32768 and 32769 lie either side of 2^15. The customer list carries
    // a trailing "unused" field.
    const Case cases[] = {
        {u"Trelvo M200 (V2)", u"V2.04", "/fw/versions.txt", kMainList, "/fw/rastel_205.prn", "rastel.prn", 32769,
         "Rastel", 205},
        {u"Trelvo D400 (V2)", u"RSL V3.09", "/fw/versions.txt", kMainList, "/fw/ambra_310.prn", "ambrapro.prn", 1000,
         "Ambra", 310},
        {u"Trelvo S300 (V2)", u"V1.11", "/fw/versions.txt", kMainList, "/fw/kestro_112.prn", "kestro.prn", 32768,
         "Kestro", 112},
        // The customer edition reads its own list from the second endpoint.
        {u"Trelvo Q670 (V2)", u"V2.06", "/cust/ostrel.versions.txt", "207,ostrel_207.prn,unused", "/cust/ostrel_207.prn",
         "rastel.prn", 5000, "Rastel", 207},
    };
    DeliverColourTables({"TRVIRX.dll", "TRVIEX.dll"});
    // Install sends the file through the spooler, so the spooler is started before the first case.
    ASSERT_TRUE(TrvStartSpoolerService());
    int n = 0;
    for (const Case& c : cases) {
        // Names the printers Card Printer A, B and so on, so each case adds its own printer.
        const std::u16string printer = u"Card Printer " + std::u16string(1, char16_t(u'A' + n));
        // n is incremented here, so Pattern below gets 1 for the first case. The n == 1 check
        // further down therefore saves the first case's picture.
        const fs::path port = AddPrinter(printer, c.driver, "port-" + std::to_string(n++) + ".prn");
        ReportVersion(printer, c.reported);
        const std::string firmware = Pattern(c.size, n);
        server_.Set(c.listPath, 200, c.list);
        const std::string listPath = c.listPath;
        // The list name that is signed is the last path segment: "versions.txt" or
        // "ostrel.versions.txt".
        Serve(c.filePath, firmware, listPath.substr(listPath.rfind('/') + 1), c.group, c.version);
        CheckDue(printer, c.driver);
        const size_t requestsBefore = server_.Requests().size();
        bool ended = Run(printer, [&](AlertView& a) {
            ASSERT_TRUE(a.Shown()) << c.filePath;
            EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT),
                      u"NEW FIRMWARE\nNew firmware is available for your printer. Press Install to update the printer.");
            EXPECT_TRUE(a.Visible(IDC_INSTALL_BUTTON));
            EXPECT_EQ(a.Text(IDC_INSTALL_BUTTON), u"Install..");
            // The file is already saved in the user's folder under its local name by the time the
            // offer shows.
            EXPECT_EQ(ReadHostFile(FirmwareFile(c.localName)), firmware);
            if (n == 1) EXPECT_TRUE(a.SavePng("firmware_offer.png"));
            ASSERT_TRUE(a.Click(IDC_INSTALL_BUTTON));
        });
        EXPECT_TRUE(ended);
        auto requests = server_.Requests();
        // Exactly three new requests per case, in order: list, file, then signature.
        ASSERT_EQ(requests.size(), requestsBefore + 3);
        EXPECT_EQ(requests[requestsBefore].path, c.listPath);
        EXPECT_EQ(requests[requestsBefore + 1].path, c.filePath);
        EXPECT_EQ(requests[requestsBefore + 2].path, std::string(c.filePath) + ".sig");
        // Waits for the spooler's queue to empty before reading what reached the port file.
        ASSERT_TRUE(TrvWaitSpoolerIdle(30000));
        EXPECT_TRUE(ReadHostFile(port) == firmware) << "the printer gets the file unchanged: " << c.filePath;
    }
}

TEST_F(StatusFirmware, SecondFamilyFirmwareGoesWithItsPacketHeader) {
    DeliverColourTables({"TRVIOX.dll"});
    // The printer's own name differs from its driver's: the family comes from the driver.
    const fs::path port = AddPrinter(u"Desk Printer", u"Trelvo N800 (V2)", "sarnet-port.prn");
    // This printer reports its version in a 272-byte binary identity value that starts with
    // "1.19".
    BYTE identity[272] = {};
    std::memcpy(identity, "1.19", 4);
    SetPrinterData(u"Desk Printer", u"ReadIdentity", REG_BINARY, identity, sizeof identity);
    const std::string firmware = Pattern(40000, 3);
    server_.Set("/fw/versions-sarnet.txt", 200, "120,sarnet_120.zip\r\n");
    Serve("/fw/sarnet_120.zip", firmware, "versions-sarnet.txt", "Sarnet", 120);
    CheckDue(u"Desk Printer", u"Trelvo N800 (V2)");
    ASSERT_TRUE(TrvStartSpoolerService());
    bool ended = Run(u"Desk Printer", [&](AlertView& a) {
        ASSERT_TRUE(a.Visible(IDC_INSTALL_BUTTON));
        EXPECT_EQ(ReadHostFile(FirmwareFile("sarnet_firmware.zip")), firmware);
        ASSERT_TRUE(a.Click(IDC_INSTALL_BUTTON));
    });
    EXPECT_TRUE(ended);
    ASSERT_TRUE(TrvWaitSpoolerIdle(30000));
    // Tag, total length 40064, command 21 (firmware), argument 0, version word, zeros to 64 bytes.
    std::string header("5ARN3T00", 8);
    // 40064 is the 64-byte header plus the 40000-byte file. Each field is a little-endian 4-byte
    // word: "\x80\x9C" is 0x9C80 = 40064 and "\x15" is 21.
    header += std::string("\x80\x9C\x00\x00", 4) + std::string("\x15\x00\x00\x00", 4) + std::string(4, '\0') +
              std::string("\x01\x00\x06\x00", 4) + std::string(40, '\0');
    ASSERT_EQ(header.size(), 64u);
    const std::string sent = ReadHostFile(port);
    // The port holds the header followed by the unchanged file, nothing more.
    ASSERT_EQ(sent.size(), 64u + firmware.size());
    EXPECT_EQ(sent.substr(0, 64), header);
    EXPECT_TRUE(sent.substr(64) == firmware);
}

TEST_F(StatusFirmware, ACheckThatFindsNothingToInstallEndsUnseen) {
    struct Case {
        const char* name;
        const char16_t* driver;
        const char16_t* reported; // nullptr: the printer reports none
        HttpTestServer::Route list;
        HttpTestServer::Route file;
        HttpTestServer::Route signature;
        std::vector<std::string> requests;
    };
    using Route = HttpTestServer::Route;
    const std::string firmware = Pattern(3000, 1);
    // A firmware and its valid signature. Each case changes one route or the list from these.
    const Route good{200, firmware}, signed_{200, RastelSignature(firmware)};
    // Cases that stop after the list expect this single request. "all" is the full sequence of
    // three.
    const std::vector<std::string> listOnly = {"/fw/versions.txt"};
    const std::vector<std::string> all = {"/fw/versions.txt", "/fw/rastel_205.prn", "/fw/rastel_205.prn.sig"};
    // Cases that stop after the list: a version the same or newer, a missing, empty or over-long
    // list (250 spaces added), a file name that leaves the folder or server, or no reported
    // version. Cases that stop after the file or signature expect the longer sequences.
    const Case cases[] = {
        {"same version", u"Trelvo M200 (V2)", u"V2.05", Route{200, kMainList}, good, signed_, listOnly},
        {"printer newer", u"Trelvo M200 (V2)", u"V2.06", Route{200, kMainList}, good, signed_, listOnly},
        {"no list", u"Trelvo M200 (V2)", u"V2.04", Route{404, "missing"}, good, signed_, listOnly},
        {"empty list", u"Trelvo M200 (V2)", u"V2.04", Route{200, ""}, good, signed_, listOnly},
        {"list too long", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList + std::string(250, ' ')}, good, signed_,
         listOnly},
        // File names that could reach another folder or server are refused before anything is fetched.
        {"name with a folder", u"Trelvo M200 (V2)", u"V2.04", Route{200, "310,a.prn,205,../rastel.prn,112,k.prn"}, good,
         signed_, listOnly},
        {"name of another server", u"Trelvo M200 (V2)", u"V2.04",
         Route{200, "310,a.prn,205,//evil.invalid/x.prn,112,k.prn"}, good, signed_, listOnly},
        {"name with a user", u"Trelvo M200 (V2)", u"V2.04", Route{200, "310,a.prn,205,me@evil.invalid,112,k.prn"}, good,
         signed_, listOnly},
        {"name with a scheme", u"Trelvo M200 (V2)", u"V2.04", Route{200, "310,a.prn,205,http:x.prn,112,k.prn"}, good,
         signed_, listOnly},
        {"name with a query", u"Trelvo M200 (V2)", u"V2.04", Route{200, "310,a.prn,205,x.prn?y,112,k.prn"}, good, signed_,
         listOnly},
        {"name with a backslash", u"Trelvo M200 (V2)", u"V2.04", Route{200, "310,a.prn,205,..\\x.prn,112,k.prn"}, good,
         signed_, listOnly},
        {"no reported version", u"Trelvo M200 (V2)", nullptr, Route{200, kMainList}, good, signed_, listOnly},
        {"no firmware file", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, Route{404, "gone"}, signed_,
         {"/fw/versions.txt", "/fw/rastel_205.prn"}},
        {"firmware cut short", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList},
         Route{200, Pattern(50000, 2), HttpTestServer::Mode::CutShort}, signed_,
         {"/fw/versions.txt", "/fw/rastel_205.prn"}},
        {"no signature", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good, Route{404, "none"}, all},
        {"signature of other bytes", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, RastelSignature(firmware + "x")}, all},
        {"signature of another key", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, SigningKey().SignOffer("versions.txt", "Rastel", 205, "rastel_205.prn", firmware)}, all},
        {"signature too long", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, RastelSignature(firmware) + "x"}, all},
        {"signature of the file alone", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, key_.Sign(firmware)}, all},
        // A validly signed file offered as something it was not signed as: another group's
        // firmware, another version, another name, or what the customer edition's list offers.
        {"signed for another group", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, key_.SignOffer("versions.txt", "Ambra", 205, "rastel_205.prn", firmware)}, all},
        {"signed for an older version", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, key_.SignOffer("versions.txt", "Rastel", 204, "rastel_205.prn", firmware)}, all},
        {"signed under another name", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, key_.SignOffer("versions.txt", "Rastel", 205, "rastel_204.prn", firmware)}, all},
        {"signed for another list", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, key_.SignOffer("ostrel.versions.txt", "Rastel", 205, "rastel_205.prn", firmware)}, all},
        // The Ambra offer's file and signature, both valid, named by the list as the Rastel file.
        {"another group's signed file", u"Trelvo M200 (V2)", u"V2.04", Route{200, kMainList}, good,
         Route{200, key_.SignOffer("versions.txt", "Ambra", 310, "ambra_310.prn", firmware)}, all},
        // Models 32 and 33 belong to no firmware group: nothing is fetched for them.
        {"no group", u"Trelvo S330 (V2)", u"V0.01", Route{200, kMainList}, good, signed_, {}},
        {"no group", u"Trelvo M230 (V2)", u"V0.01", Route{200, kMainList}, good, signed_, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::u16string printer = u"Printer " + std::u16string(1, char16_t(u'A' + n++));
        // Every printer here shares port.prn, since no case is expected to send anything.
        AddPrinter(printer, c.driver, "port.prn");
        if (c.reported) ReportVersion(printer, c.reported);
        server_.Set("/fw/versions.txt", c.list);
        server_.Set("/fw/rastel_205.prn", c.file);
        server_.Set("/fw/rastel_205.prn.sig", c.signature);
        CheckDue(printer, c.driver);
        const size_t before = server_.Requests().size();
        // Both start true, so they count as false only if the lambda runs and finds neither an
        // alert nor an icon.
        bool shown = true, trayIcon = true;
        bool ended = Run(printer, [&](AlertView& a) {
            shown = a.Shown();
            trayIcon = !au::TrayIcons().empty();
        });
        EXPECT_TRUE(ended) << c.name;
        EXPECT_FALSE(shown) << c.name;
        EXPECT_FALSE(trayIcon) << c.name;
        // The expected path list is everything logged before this case plus exactly this case's
        // requests. Any extra or different request fails.
        EXPECT_EQ(server_.Paths(), [&] {
            auto paths = server_.Paths();
            paths.resize(before);
            paths.insert(paths.end(), c.requests.begin(), c.requests.end());
            return paths;
        }()) << c.name;
        // A refused download must not leave the file or its signature in the user's firmware
        // folder.
        EXPECT_FALSE(fs::exists(FirmwareFile("rastel.prn"))) << c.name << ": no firmware file stays behind";
        EXPECT_FALSE(fs::exists(FirmwareFile("rastel.prn.sig"))) << c.name;
    }
}

TEST_F(StatusFirmware, NothingIsFetchedWithoutHttpsOrAKey) {
    AddPrinter(u"Card Printer", u"Trelvo M200 (V2)", "port.prn");
    ReportVersion(u"Card Printer", u"V2.04");
    // Serves the same three files as server_ and is the endpoint of the plain HTTP case.
    HttpTestServer plain("");
    for (HttpTestServer* server : {&server_, &plain}) {
        server->Set("/fw/versions.txt", 200, kMainList);
        server->Set("/fw/rastel_205.prn", 200, Pattern(3000, 1));
        server->Set("/fw/rastel_205.prn.sig", 200, RastelSignature(Pattern(3000, 1)));
    }
    struct Case {
        const char* name;
        std::u16string endpoint;
        std::u16string publicKey;
    };
    // "key too short" drops the first two hex digits; "key not hexadecimal" replaces them with
    // "zz", keeping the length.
    const Case cases[] = {
        {"plain HTTP endpoint", plain.WideBase() + u"/fw/", key_.PublicHex()},
        {"no key", server_.WideBase() + u"/fw/", u""},
        {"key too short", server_.WideBase() + u"/fw/", key_.PublicHex().substr(2)},
        {"key not hexadecimal", server_.WideBase() + u"/fw/", u"zz" + key_.PublicHex().substr(2)},
    };
    for (const Case& c : cases) {
        SetFirmwareSetting(u"VersionEndpointA", c.endpoint);
        SetFirmwareSetting(u"FirmwarePublicKey", c.publicKey);
        CheckDue(u"Card Printer", u"Trelvo M200 (V2)");
        bool shown = true;
        EXPECT_TRUE(Run(u"Card Printer", [&](AlertView& a) { shown = a.Shown(); })) << c.name;
        EXPECT_FALSE(shown) << c.name;
    }
    // Across all four cases neither server received a single request.
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(StatusFirmware, AFileChangedAfterItsCheckIsNotSentAndTheUserIsTold) {
    const fs::path port = AddPrinter(u"Card Printer", u"Trelvo M200 (V2)", "port.prn");
    ReportVersion(u"Card Printer", u"V2.04");
    server_.Set("/fw/versions.txt", 200, kMainList);
    Serve("/fw/rastel_205.prn", Pattern(5000, 4), "versions.txt", "Rastel", 205);
    std::vector<std::u16string> messages;
    // Every box is answered with OK; its caption and text are kept in order.
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent& e) {
        messages.push_back(e.caption + u": " + e.text);
        d.End(IDOK);
    }, 0);
    ASSERT_TRUE(TrvStartSpoolerService());

    // The file is changed on the disk between the offer and the install.
    CheckDue(u"Card Printer", u"Trelvo M200 (V2)");
    EXPECT_TRUE(Run(u"Card Printer", [&](AlertView& a) {
        ASSERT_TRUE(a.Visible(IDC_INSTALL_BUTTON));
        // Appends bytes to the downloaded file after the offer, so its content no longer matches
        // what was signed.
        std::ofstream(FirmwareFile("rastel.prn"), std::ios::binary | std::ios::app) << "tail";
        ASSERT_TRUE(a.Click(IDC_INSTALL_BUTTON));
    }));
    // The printer is gone between the offer and the install: nothing can be sent.
    CheckDue(u"Card Printer", u"Trelvo M200 (V2)");
    EXPECT_TRUE(Run(u"Card Printer", [&](AlertView& a) {
        ASSERT_TRUE(a.Visible(IDC_INSTALL_BUTTON));
        HANDLE printer = MachineRoot::Open(u"Card Printer");
        ASSERT_TRUE(printer);
        // The printer is deleted after the offer, so the click has no printer to send to.
        ASSERT_TRUE(DeletePrinter(printer));
        ClosePrinter(printer);
        ASSERT_TRUE(a.Click(IDC_INSTALL_BUTTON));
    }));
    ASSERT_TRUE(TrvWaitSpoolerIdle(30000));
    // One box per run, in run order: the signature failure first, then the failed send.
    const std::vector<std::u16string> expected = {
        u"Firmware update: The firmware file failed its signature check and was not sent to the printer.",
        u"Firmware update: The firmware could not be sent to the printer."};
    EXPECT_EQ(messages, expected);
    // Neither run wrote anything to the port file.
    EXPECT_FALSE(fs::exists(port)) << "nothing reached the printer";
}

TEST_F(StatusFirmware, APooledPrinterRefusesTheInstall) {
    const fs::path first = fs::path(root_) / "pool-a.prn", second = fs::path(root_) / "pool-b.prn";
    // Two port files joined by a comma make a pooled printer.
    const std::string pool = first.string() + "," + second.string();
    ASSERT_TRUE(machine_.AddPrinter(u"Pooled Printer", u"Trelvo M200 (V2)", 0, std::u16string(pool.begin(), pool.end())));
    ReportVersion(u"Pooled Printer", u"V2.04");
    server_.Set("/fw/versions.txt", 200, kMainList);
    Serve("/fw/rastel_205.prn", Pattern(2000, 5), "versions.txt", "Rastel", 205);
    CheckDue(u"Pooled Printer", u"Trelvo M200 (V2)");
    std::u16string message, caption;
    bool alertStayed = false;
    // The user picks Exit in the tray while the box is up: the utility ends once the box returns.
    au::OnMenu([](HMENU, HWND) -> UINT { return ID_APP_EXIT; });
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent& e) {
        message = e.text;
        caption = e.caption;
        auto icons = au::TrayIcons();
        // Exit is chosen while the box is up. The pump lets the utility handle it before the alert
        // is checked.
        if (icons.size() == 1 && au::ClickTrayIcon(icons[0].window, icons[0].id, WM_RBUTTONUP)) d.Pump();
        HWND alert = FindWindowW(ALERT_CLASS_NAME, nullptr);
        // The alert's content child must still exist while the box is open.
        alertStayed = alert && IsWindow(GetDlgItem(alert, ALERT_CONTENT_ID));
        d.End(IDOK);
    });
    ASSERT_TRUE(TrvStartSpoolerService());
    bool ended = Run(u"Pooled Printer", [&](AlertView& a) { ASSERT_TRUE(a.Click(IDC_INSTALL_BUTTON)); });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(alertStayed) << "the alert outlives the box";
    EXPECT_EQ(FindWindowW(ALERT_CLASS_NAME, nullptr), nullptr);
    EXPECT_TRUE(au::TrayIcons().empty());
    // The pooled-printer refusal is shown in a box captioned "Firmware update".
    EXPECT_EQ(message, u"Printer Pooling is not supported for Firmware updates.\n\nDisable Printer Pooling to update your "
                       u"printer's firmware.\nFirmware checking is performed daily.");
    EXPECT_EQ(caption, u"Firmware update");
    ASSERT_TRUE(TrvWaitSpoolerIdle(30000));
    EXPECT_FALSE(fs::exists(pool)) << "nothing is sent";
    // The first port file must not exist: the refused install sent nothing.
    EXPECT_FALSE(fs::exists(first));
}

} // namespace
