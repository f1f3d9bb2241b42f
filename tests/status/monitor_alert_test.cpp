// The whole road of a printer error: the simulated printer reports it, the main range's monitor
// publishes it in the status key and starts the status utility in the user's session, the
// utility's alert shows it in the user's language with the printer's picture and the answer
// buttons, the user answers, and the monitor sends the answer to the printer. The utility runs as
// its own process, answered by its automated build (automated_status_main.cpp). And the daily
// firmware check that the monitor starts: newer firmware from a loopback HTTPS server, installed
// by the user, reaches the printer whole. The same for a printer of the second family through its
// monitor SRNMON.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "../driver_files.h"
#include "../guard_wait.h"
#include "../monitor/monitor_fixture.h"
#include "firmware_fixture.h"
#include "plat/wts.h"
#include "test_http_server.h"

namespace {

class AlertFromThePrinter : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        fs::copy_file(fs::path(TRV_OUT_DIR) / "status_automated", DriverDirectory() / "status",
                      fs::copy_options::overwrite_existing);
        // The driver's libraries, which the utility's firmware document is printed through.
        ASSERT_TRUE(InstallDriverFiles({"TRVU.so", "TRVUI.so"}));
        report_ = root_ + "/alert-report.txt";
        setenv("TRV_STATUS_TEST_REPORT", report_.c_str(), 1);
        printerOut_ = root_ + "/printer-out";
        sim_ = StartPrinterWithOutput(&port_);
        ASSERT_NE(sim_, nullptr);
        AddPrinter(printer_, port_, driver_.c_str());
        // The daily firmware check stays out of the way.
        DWORD disabled = 1;
        Store(printer_, u"DisableFWCheck", REG_DWORD, &disabled, 4);
    }
    void TearDown() override {
        LetTheUtilityGo();
        unsetenv("TRV_STATUS_TEST_HOLD");
        unsetenv("TRV_STATUS_TEST_REPORT");
        unsetenv("TRV_STATUS_TEST_CLICK");
        unsetenv("TRV_STATUS_TEST_PNG");
        MonitorTest::TearDown();
    }

    // The user logged on in session 1.
    static void LogOn(const char16_t* user, bool administrator) {
        static TRV_SESSION_W session;
        session = {1, u"Console", WTSActive, user, administrator ? TRUE : FALSE, TRUE};
        ASSERT_TRUE(TrvSetSessions(&session, 1));
    }
    static void UserClicks(int control) { setenv("TRV_STATUS_TEST_CLICK", std::to_string(control).c_str(), 1); }
    static void PictureTo(const std::string& name) {
        fs::path folder = fs::path(TRV_OUT_DIR) / "status_pictures";
        fs::create_directories(folder);
        setenv("TRV_STATUS_TEST_PNG", (folder / name).string().c_str(), 1);
    }

    // The utility starts late: it waits at its start until the suite lets it go.
    void HoldTheUtility() {
        hold_ = root_ + "/utility-hold";
        ASSERT_EQ(mkfifo(hold_.c_str(), 0600), 0);
        setenv("TRV_STATUS_TEST_HOLD", hold_.c_str(), 1);
    }
    // Waits until a utility has started and waits to be let go (it has the FIFO open).
    bool UtilityWaiting() {
        return WaitFor([&] {
            if (holdWriter_ < 0) holdWriter_ = open(hold_.c_str(), O_WRONLY | O_NONBLOCK);
            return holdWriter_ >= 0;
        }, kGuardWaitMs / 1000);
    }
    void LetTheUtilityGo() {
        if (hold_.empty()) return;
        if (holdWriter_ < 0) holdWriter_ = open(hold_.c_str(), O_WRONLY | O_NONBLOCK);
        if (holdWriter_ >= 0) {
            EXPECT_EQ(write(holdWriter_, "g", 1), 1);
            close(holdWriter_);
        }
        holdWriter_ = -1;
    }
    // How often the printer was asked for its error item: once a poll.
    size_t ErrorItemReads() {
        size_t n = 0;
        for (const std::string& line : sim_->printer().Log()) n += line.find("JOB_GET item 8") != std::string::npos;
        return n;
    }

    // What the alert showed, once the utility has ended: key=value lines, "\n" in texts as "\\n".
    std::map<std::string, std::string> Report() {
        std::map<std::string, std::string> values;
        if (!WaitFor([&] { return fs::exists(report_); }, kGuardWaitMs / 1000)) return values;
        std::ifstream in(report_);
        reportText_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::istringstream lines(reportText_);
        for (std::string line; std::getline(lines, line);) {
            size_t eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

    // A text of a built language library, as its resources hold it, in the report's form.
    static std::string LibraryText(const char* file, UINT id) {
        std::string path = std::string(TRV_OUT_DIR) + "/" + file;
        HMODULE library = LoadLibraryExW(std::u16string(path.begin(), path.end()).c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
        WCHAR text[1024] = {};
        if (library) {
            LoadStringW(library, id, text, 1024);
            FreeLibrary(library);
        }
        std::string out;
        for (const char16_t* c = text; *c; ++c) {
            if (*c == u'\n') out += "\\n";
            else if (*c < 0x80) out.push_back(char(*c));
            else if (*c < 0x800) out += {char(0xC0 | (*c >> 6)), char(0x80 | (*c & 0x3F))};
            else out += {char(0xE0 | (*c >> 12)), char(0x80 | ((*c >> 6) & 0x3F)), char(0x80 | (*c & 0x3F))};
        }
        return out;
    }

    // A firmware file of 70000 bytes for the list's file name: served on the loopback HTTPS server
    // (the utility's endpoint A, trusted) with the signature of its offer (the list's group and
    // version) under the key the utility is given.
    std::string ServeFirmware(testhttp::TestHttpServer& server, const statustest::SigningKey& key,
                              const std::string& listPath, const std::string& listText, const std::string& filePath,
                              const std::string& group, unsigned version) {
        TrvSetTrustedCertificates(testhttp::TestCertificates::Trusted().c_str());
        statustest::SetFirmwareSetting(u"VersionEndpointA", server.WideBase() + u"/fw/");
        statustest::SetFirmwareSetting(u"FirmwarePublicKey", key.PublicHex());
        std::string firmware(70000, '\0');
        for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = char((i * 13 + i / 251) & 0xFF);
        server.Set(listPath, 200, listText);
        server.Set(filePath, 200, firmware);
        server.Set(filePath + ".sig", 200,
                   key.SignOffer(listPath.substr(listPath.rfind('/') + 1), group, version,
                                 filePath.substr(filePath.rfind('/') + 1), firmware));
        return firmware;
    }
    // The bytes of the one job the printer received (empty, with the failure recorded, when it
    // received none or more than one).
    std::string OnlyJobReceived() {
        if (!sim_->printer().WaitForJobs(1, kGuardWaitMs)) {
            ADD_FAILURE() << "no job reached the printer";
            return {};
        }
        auto jobs = sim_->printer().Jobs();
        if (jobs.size() != 1u) {
            ADD_FAILURE() << jobs.size() << " jobs reached the printer";
            return {};
        }
        std::ifstream in(jobs[0].dir + "/job.prn", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The last check was on another day: the monitor's first poll finds the check due.
    void FirmwareCheckDue() {
        SYSTEMTIME today;
        GetLocalTime(&today);
        DWORD otherDay = today.wDay % 28 + 1, enabled = 0;
        Store(u"Card Printer", u"FWCheckDate", REG_DWORD, &otherDay, 4);
        Store(u"Card Printer", u"DisableFWCheck", REG_DWORD, &enabled, 4);
    }

    // The daily check for a printer whose reply states a firmware version past the largest a
    // version number holds (a spoofed or garbled reply): the list is read and nothing is offered,
    // where a reading that wrapped round (to 4) would offer the list's older firmware.
    void ExpectNothingOfferedTo(const std::string& reported, const std::string& listPath, const std::string& listText,
                                const std::string& filePath, const std::string& group, unsigned version) {
        testhttp::TestHttpServer server;
        ASSERT_TRUE(server.Listening());
        statustest::SigningKey key;
        ServeFirmware(server, key, listPath, listText, filePath, group, version);
        ASSERT_TRUE(sim_->printer().Control("set firmware " + reported).find("OK") != std::string::npos);
        FirmwareCheckDue();
        LogOn(u"alice", true);
        UserClicks(1008);
        ASSERT_TRUE(TrvStartSpoolerService());
        // The alert's first pass runs the whole check before the report is written.
        auto shown = Report();
        ASSERT_FALSE(shown.empty()) << "the utility ran the check";
        EXPECT_NE(shown["install"], "shown Install..") << reportText_;
        EXPECT_EQ(server.Paths(), std::vector<std::string>{listPath}) << "no firmware file is fetched";
        EXPECT_TRUE(sim_->printer().Jobs().empty());
        TrvSetTrustedCertificates(nullptr);
    }

    // A network printer on its own loopback address that keeps what it receives in printerOut_.
    trvsim::Simulator* StartPrinterWithOutput(std::u16string* port) {
        trvsim::SimulatorOptions options;
        options.family = family_;
        options.printTimeMs = 0;
        options.outDir = printerOut_;
        std::string address;
        auto sim = StartOnOwnLoopbackAddress(options, &address);
        if (!sim) return nullptr;
        *port = u"IP_" + std::u16string(address.begin(), address.end());
        printers_.push_back(std::move(sim));
        return printers_.back().get();
    }

    trvsim::Simulator* sim_ = nullptr;
    std::u16string port_;
    std::string printerOut_;
    std::string report_, reportText_;
    std::string hold_;
    int holdWriter_ = -1;
    std::u16string printer_ = u"Card Printer";
};

TEST_F(AlertFromThePrinter, InEnglishTheRetryReachesThePrinter) {
    LogOn(u"alice", true);
    UserClicks(1009);
    PictureTo("monitor_alert_english.png");
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(sim_->printer().Control("error 2 1").find("OK") != std::string::npos);

    auto shown = Report();
    EXPECT_EQ(shown["caption"], "Trelvo Printer Status") << reportText_;
    EXPECT_EQ(shown["text"], "OUT OF CARDS\\nPlease refill hopper, and ensure cards are separated.\\nCode - 02:01");
    EXPECT_EQ(shown["printer"], "Card Printer");
    EXPECT_EQ(shown["port"], std::string(port_.begin(), port_.end()));
    EXPECT_EQ(shown["button1"], "shown Retry");
    EXPECT_EQ(shown["button2"], "shown Cancel");
    EXPECT_EQ(shown["picture"], "138") << "the picture of the M200";
    EXPECT_EQ(shown.count("message"), 0u);
    // The monitor takes the answer at its next poll and sends it; the printer goes on.
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, "OKY"); }, kGuardWaitMs / 1000));
    EXPECT_TRUE(WaitFor([&] { return sim_->printer().Snapshot().errorCode == 0; }, kGuardWaitMs / 1000));
}

TEST_F(AlertFromThePrinter, InTheUsersLanguageTheCancelReachesThePrinter) {
    LogOn(u"bert", true);
    // Bert chose German; the 32-bit driver directory holds the German library.
    TrvSetUserName(u"bert");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Lang", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    DWORD german = 1031;
    RegSetValueExW(key, u"LANGID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&german), sizeof german);
    RegCloseKey(key);
    TrvSetUserName(u"tester");
    fs::path thirtyTwoBit = fs::path(root_) / "c/windows/system32/spool/drivers/w32x86/3";
    fs::create_directories(thirtyTwoBit);
    fs::copy_file(fs::path(TRV_OUT_DIR) / "trvmdeu.so", thirtyTwoBit / "trvmdeu.so");
    UserClicks(1010);
    PictureTo("monitor_alert_german.png");
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(sim_->printer().Control("error 2 1").find("OK") != std::string::npos);

    auto shown = Report();
    EXPECT_EQ(shown["caption"], LibraryText("trvmdeu.so", 61010));
    EXPECT_EQ(shown["text"], LibraryText("trvmdeu.so", 62052) + "02:01");
    EXPECT_EQ(shown["button1"], "shown " + LibraryText("trvmdeu.so", 61032));
    EXPECT_EQ(shown["button2"], "shown " + LibraryText("trvmdeu.so", 61036));
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, "CAN"); }, kGuardWaitMs / 1000));
}

// A printer whose name has characters outside the ANSI code page: the utility gets the name whole
// and shows the printer's message.
class AlertForAWideName : public AlertFromThePrinter {
protected:
    AlertForAWideName() { printer_ = u"Печать Büro"; }
};

TEST_F(AlertForAWideName, TheUtilityGetsThePrintersWholeName) {
    LogOn(u"alice", true);
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(sim_->printer().Control("error 2 1").find("OK") != std::string::npos);

    auto shown = Report();
    EXPECT_EQ(shown["printer"], "Печать Büro") << reportText_;
    EXPECT_EQ(shown["text"], "OUT OF CARDS\\nPlease refill hopper, and ensure cards are separated.\\nCode - 02:01");
}

TEST_F(AlertFromThePrinter, AStandardUserIsToldThatTheAnswerCannotBeSent) {
    LogOn(u"carol", false);
    UserClicks(1009);
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(sim_->printer().Control("error 2 1").find("OK") != std::string::npos);

    auto shown = Report();
    EXPECT_EQ(shown["text"], "OUT OF CARDS\\nPlease refill hopper, and ensure cards are separated.\\nCode - 02:01") << reportText_;
    EXPECT_EQ(shown["message"], "Your answer could not be passed to the printer: answering needs the right to "
                                "administer the printer.\\nPlease ask your administrator, or answer on the printer "
                                "itself.");
    DWORD action = 9;
    EXPECT_FALSE(ReadDword(u"Card Printer", u"SM_Action", &action) && action != 0);
    EXPECT_EQ(sim_->printer().Snapshot().errorCode, 2u) << "the printer still waits for its answer";
}

TEST_F(AlertFromThePrinter, NewerFirmwareFromTheDailyCheckReachesThePrinterWhole) {
    testhttp::TestHttpServer server;
    ASSERT_TRUE(server.Listening());
    statustest::SigningKey key;
    const std::string firmware =
        ServeFirmware(server, key, "/fw/versions.txt", "310,ambra_310.prn,205,rastel_205.prn,112,kestro_112.prn\r\n",
                      "/fw/rastel_205.prn", "Rastel", 205);
    ASSERT_TRUE(sim_->printer().Control("set firmware V2.04").find("OK") != std::string::npos);
    FirmwareCheckDue();
    LogOn(u"alice", true);
    UserClicks(1008);
    PictureTo("monitor_firmware_offer.png");
    ASSERT_TRUE(TrvStartSpoolerService());

    auto shown = Report();
    EXPECT_EQ(shown["text"], "NEW FIRMWARE\\nNew firmware is available for your printer. Press Install to update the "
                             "printer.") << reportText_;
    EXPECT_EQ(shown["install"], "shown Install..");
    EXPECT_EQ(shown.count("message"), 0u) << shown["message"];
    const std::string received = OnlyJobReceived();
    EXPECT_EQ(received.size(), firmware.size());
    EXPECT_TRUE(received == firmware) << "the printer gets the file unchanged";
    auto paths = server.Paths();
    EXPECT_EQ(paths, (std::vector<std::string>{"/fw/versions.txt", "/fw/rastel_205.prn", "/fw/rastel_205.prn.sig"}));
    TrvSetTrustedCertificates(nullptr);
}

TEST_F(AlertFromThePrinter, AReportedVersionPastTheLargestIsNoVersion) {
    ExpectNothingOfferedTo("V42949673.00", "/fw/versions.txt",
                           "310,ambra_310.prn,205,rastel_205.prn,112,kestro_112.prn\r\n", "/fw/rastel_205.prn",
                           "Rastel", 205);
}

// The same road for a printer of the second family: SRNMON publishes the printer's error pair as
// its status code, and sends the user's answer as a JOB_RESPONSE packet.
class SarnetAlertFromThePrinter : public AlertFromThePrinter {
protected:
    SarnetAlertFromThePrinter() {
        monitor_ = u"SRNMON";
        driver_ = u"Trelvo N800 (V2)";
        family_ = trvsim::Family::Sarnet;
    }
};

TEST_F(SarnetAlertFromThePrinter, TheRetryReachesThePrinter) {
    LogOn(u"alice", true);
    UserClicks(1009);
    PictureTo("monitor_alert_second_family.png");
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(sim_->printer().Control("error 1025 3").find("OK") != std::string::npos);

    auto shown = Report();
    EXPECT_EQ(shown["caption"], "Trelvo Printer Status") << reportText_;
    EXPECT_EQ(shown["text"], "Out of cards.\\nCode - 1025.3");
    EXPECT_EQ(shown["printer"], "Card Printer");
    EXPECT_EQ(shown["button1"], "shown Retry");
    EXPECT_EQ(shown["button2"], "shown Cancel");
    EXPECT_EQ(shown["picture"], "176") << "the picture of the second family";
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, "JOB_RESPONSE retry"); }, kGuardWaitMs / 1000));
    EXPECT_TRUE(WaitFor([&] { return sim_->printer().Snapshot().errorCode == 0; }, kGuardWaitMs / 1000));
}

// The daily check for a printer of the second family: its version from the printer's identity
// record (through SRNMON), the family's own list, and the file sent behind a firmware packet header.
TEST_F(SarnetAlertFromThePrinter, NewerFirmwareFromTheDailyCheckReachesThePrinterBehindItsHeader) {
    testhttp::TestHttpServer server;
    ASSERT_TRUE(server.Listening());
    statustest::SigningKey key;
    const std::string firmware =
        ServeFirmware(server, key, "/fw/versions-sarnet.txt", "120,sarnet_120.zip\r\n", "/fw/sarnet_120.zip", "Sarnet",
                      120);
    ASSERT_TRUE(sim_->printer().Control("set firmware 1.19").find("OK") != std::string::npos);
    FirmwareCheckDue();
    // SRNMON checks at every poll; the utility starts late, after many polls since the check
    // (the check date is today's then): the notice waits in the status key until it is read.
    HoldTheUtility();
    LogOn(u"alice", true);
    UserClicks(1008);
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(UtilityWaiting());
    const size_t reads = ErrorItemReads();
    ASSERT_TRUE(WaitFor([&] { return ErrorItemReads() >= reads + 4; }, kGuardWaitMs / 1000));
    EXPECT_EQ(StatusKeyDword(u"FWCheck"), 1u);
    LetTheUtilityGo();

    auto shown = Report();
    EXPECT_EQ(shown["install"], "shown Install..") << reportText_;
    EXPECT_EQ(shown.count("message"), 0u) << shown["message"];
    const std::string received = OnlyJobReceived();
    // The header: the tag, the total length, command 21 (firmware), argument 0, the version word.
    ASSERT_EQ(received.size(), firmware.size() + 64);
    EXPECT_EQ(received.substr(0, 8), "5ARN3T00");
    DWORD words[4];
    std::memcpy(words, received.data() + 8, sizeof words);
    EXPECT_EQ(words[0], firmware.size() + 64);
    EXPECT_EQ(words[1], 21u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 0x00060001u);
    EXPECT_EQ(received.substr(24, 40), std::string(40, '\0'));
    EXPECT_TRUE(received.substr(64) == firmware) << "the file follows unchanged";
    EXPECT_TRUE(Received(sim_, "JOB_FIRMWARE 70000 bytes"));
    EXPECT_EQ(server.Paths(),
              (std::vector<std::string>{"/fw/versions-sarnet.txt", "/fw/sarnet_120.zip", "/fw/sarnet_120.zip.sig"}));
    // Read, the notice goes.
    EXPECT_TRUE(WaitFor([&] { return StatusKeyDword(u"FWCheck") == 0; }, kGuardWaitMs / 1000));
    TrvSetTrustedCertificates(nullptr);
}

TEST_F(SarnetAlertFromThePrinter, AnIdentityVersionPastTheLargestIsNoVersion) {
    ExpectNothingOfferedTo("42949673.00", "/fw/versions-sarnet.txt", "120,sarnet_120.zip\r\n", "/fw/sarnet_120.zip",
                           "Sarnet", 120);
}

} // namespace
