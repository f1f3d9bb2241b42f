// The second family's monitor in the spooler service against simulated printers of that family,
// on the network (over loopback, status channel 9120) and on a USB port (the device socket): the
// poll publishes the printer's error pair and sends the user's answer, every value name answers
// its record with its size, the previews block comes whole, packets that other programs prepare
// are checked, sent and their replies read, the printer report says what the printer holds, and
// printers that vanish mid-answer leave nothing hung and nothing stale.
#include <future>

#include "../run_program.h"
#include "sarnet_fixture.h"

namespace {

template <class Call> bool Returns(Call call, int seconds = 120) {
    auto done = std::async(std::launch::async, call);
    return done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}

std::string Text(const std::vector<BYTE>& data, size_t from, size_t size = 32) {
    std::string t(reinterpret_cast<const char*>(data.data()) + from, size);
    return t.substr(0, t.find('\0'));
}

DWORD Word(const std::vector<BYTE>& data, size_t at) {
    DWORD v = 0;
    std::memcpy(&v, data.data() + at, 4);
    return v;
}

class Sarnet : public SarnetTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SarnetTest::SetUp();
        if (HasFatalFailure()) return;
        sim_ = ServePrinter(kName, Network(), kSarnetDriver);
        ASSERT_NE(sim_, nullptr);
        // The first poll reads the printer's error item and publishes a ready printer.
        ASSERT_TRUE(WaitFor([&] { return Received(sim_, ErrorRead()); }));
        ASSERT_TRUE(WaitFor([] { return StatusKeyText(u"Printer") == "Card Printer"; }));
    }
    bool Network() const { return GetParam(); }
    // What the simulator logs for a packet of the channel, or a USB vendor request.
    std::string Channel() const { return Network() ? "status " : "device "; }
    std::string ErrorRead() const { return Network() ? "status JOB_GET item 8" : "device vendor request 170 value 8"; }
    bool Control(const std::string& command) { return sim_->printer().Control(command).find("OK") != std::string::npos; }

    trvsim::Simulator* sim_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Connection, Sarnet, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Network" : "Usb"; });

TEST_P(Sarnet, ErrorPairReachesTheStatusKeyAndTheUsersAnswerTheMachine) {
    TRV_SESSION_W session{1, u"Console", WTSActive, u"alice", FALSE, TRUE};
    ASSERT_TRUE(TrvSetSessions(&session, 1));
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 0; }));
    DWORD debug = 9;
    EXPECT_TRUE(ReadDword(kName, u"bDebug", &debug));
    EXPECT_EQ(debug, 0u); // the defaults written by the first poll

    // Error 1012 with context 7 ("Dye film expired" family): 1012 x 65536 + 7.
    ASSERT_TRUE(Control("error 1012 7"));
    ASSERT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 66322439u; }));
    if (!Network()) EXPECT_EQ(StatusKeyText(u"Port"), "USB001");
    EXPECT_EQ(StatusKeyText(u"StatusDescriptor"), ""); // the main range's text is not written
    ASSERT_TRUE(WaitFor([&] { return StandInLog().find("printer=Card Printer") != std::string::npos; }));
    EXPECT_NE(StandInLog().find("user=alice"), std::string::npos) << StandInLog();

    DWORD retry = 1;
    Store(kName, u"SM_Action", REG_DWORD, &retry, 4);
    ASSERT_TRUE(WaitFor([&] { return Received(sim_, Channel() + "JOB_RESPONSE retry"); }));
    EXPECT_TRUE(WaitFor([&] { return sim_->printer().Snapshot().errorCode == 0; }));
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 0; }));
    DWORD action = 9;
    EXPECT_TRUE(WaitFor([&] { return ReadDword(kName, u"SM_Action", &action) && action == 0; }));

    ASSERT_TRUE(Control("error 1042 0"));
    ASSERT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 1042u * 65536; }));
    DWORD cancel = 2;
    Store(kName, u"SM_Action", REG_DWORD, &cancel, 4);
    ASSERT_TRUE(WaitFor([&] { return Received(sim_, Channel() + "JOB_RESPONSE cancel"); }));
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 0; }));
}

// Each value name answers its record with the record's size; a buffer too small for a record gets
// nothing and learns the size; the main range's names are not this monitor's.
TEST_P(Sarnet, ValueNamesAnswerTheirRecordsAndSizes) {
    struct Dword {
        const char16_t* name;
        DWORD size, result, needed, value;
    } dwords[] = {
        {u"GetOEMID", 4, ERROR_SUCCESS, 4, 3},
        {u"ConnectionType", 4, ERROR_SUCCESS, 4, Network() ? 3u : 1u},
        {u"APISession", 0, ERROR_SUCCESS, 0, 0},
        {u"APISessionEnd", 0, ERROR_SUCCESS, 0, 0},
        {u"GetOEMID", 2, ERROR_MORE_DATA, 4, 0},
        {u"ConnectionType", 0, ERROR_MORE_DATA, 4, 0},
        {u"PrinterStatus", 4, ERROR_INVALID_PARAMETER, 0, 0},
        {u"RastelMessage", 64, ERROR_INVALID_PARAMETER, 0, 0},
        {u"ReadRastelStatus", 296, ERROR_INVALID_PARAMETER, 0, 0},
        {u"NoSuchValue", 4, ERROR_INVALID_PARAMETER, 0, 0},
    };
    for (const Dword& c : dwords) {
        Answer a = Ask(kName, c.name, c.size);
        std::string name(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        EXPECT_EQ(a.result, c.result) << name;
        EXPECT_EQ(a.needed, c.needed) << name;
        if (c.size == 4 && c.result == ERROR_SUCCESS) EXPECT_EQ(a.Dword(), c.value) << name;
    }

    Answer identity = Ask(kName, u"ReadIdentity", 272);
    ASSERT_EQ(identity.result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(identity.needed, 272u);
    EXPECT_EQ(Text(identity.data, 0), "1.05");        // firmware
    EXPECT_EQ(Text(identity.data, 32), "SIM0000001"); // serial
    EXPECT_EQ(Text(identity.data, 192), "Trelvo SIM"); // model
    EXPECT_EQ(Word(identity.data, 232), 0x9u);        // magnetic encoder, two-sided
    EXPECT_TRUE(Received(sim_, Network() ? "status JOB_GET item 3" : "device vendor request 170 value 3"));

    ASSERT_TRUE(Control("set film-capacity 250"));
    struct Record {
        const char16_t* name;
        DWORD size;
        size_t at;
        DWORD value;
    } records[] = {
        {u"ReadUsage", 16, 0, 0},    // cards printed
        {u"ReadMedia", 184, 68, 250}, // dye film total
        {u"ReadClean", 16, 12, 0},    // cleans since shipped
    };
    for (const Record& r : records) {
        Answer a = Ask(kName, r.name, r.size);
        std::string name(r.name, r.name + std::char_traits<char16_t>::length(r.name));
        EXPECT_EQ(a.result, static_cast<DWORD>(ERROR_SUCCESS)) << name;
        EXPECT_EQ(a.needed, r.size) << name;
        EXPECT_EQ(Word(a.data, r.at), r.value) << name;
    }
    EXPECT_EQ(Text(Ask(kName, u"ReadMedia", 184).data, 4), "YMCKO");

    Answer small = Ask(kName, u"ReadIdentity", 100);
    EXPECT_EQ(small.result, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(small.needed, 272u);
    EXPECT_EQ(small.data, std::vector<BYTE>(100, 0)); // nothing copied
    // What the short read left unread is not taken for the next answer.
    EXPECT_EQ(Text(Ask(kName, u"ReadIdentity", 272).data, 192), "Trelvo SIM");

    // "JobGet" reads the item whose number "JobPrepare" holds; nothing stored asks for nothing.
    Answer none = Ask(kName, u"JobGet", 8);
    EXPECT_EQ(none.result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(none.needed, 0u);
    ASSERT_TRUE(Control("error 1012 7"));
    DWORD item = 8;
    StorePrepared({reinterpret_cast<BYTE*>(&item), reinterpret_cast<BYTE*>(&item) + 4});
    Answer error = Ask(kName, u"JobGet", 8);
    EXPECT_EQ(error.needed, 8u);
    EXPECT_EQ(Word(error.data, 0), 1012u);
    EXPECT_EQ(Word(error.data, 4), 7u);
    item = 14; // names no item
    StorePrepared({reinterpret_cast<BYTE*>(&item), reinterpret_cast<BYTE*>(&item) + 4});
    EXPECT_EQ(Ask(kName, u"JobGet", 8).result, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The watermark previews block is read whole, whatever the client's buffer; a short buffer gets
// what fits and the size it needs.
TEST_P(Sarnet, PreviewsComeWhole) {
    const DWORD kBlock = 56492;
    Answer previews = Ask(kName, u"LumasealPreviews", kBlock);
    ASSERT_EQ(previews.result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(previews.needed, kBlock);
    EXPECT_EQ(Word(previews.data, 0), kBlock);
    EXPECT_EQ(Word(previews.data, 4), 44u);         // slot 1's record
    EXPECT_EQ(Word(previews.data, 8), 44u + 5631u); // slot 2's, behind a 256-byte field and its mask
    EXPECT_EQ(Word(previews.data, 12), 0u);         // slot 3 is empty
    EXPECT_EQ(Text(previews.data, 44), "Watermark 1");
    EXPECT_EQ(Text(previews.data, 44 + 5631), "Watermark 2");
    EXPECT_TRUE(Received(sim_, Network() ? "status JOB_GET_LUMASEAL_PREVIEWS 1023" : "device vendor request 173 value 1023"));

    Answer small = Ask(kName, u"LumasealPreviews", 100);
    EXPECT_EQ(small.result, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(small.needed, kBlock);
    EXPECT_EQ(Word(small.data, 0), kBlock); // what fits is copied
    EXPECT_EQ(Word(small.data, 4), 44u);
    EXPECT_EQ(Text(Ask(kName, u"ReadIdentity", 272).data, 0), "1.05"); // nothing of the block is left behind
}

// A packet that another program prepared in "JobPrepare" goes to the printer once it is checked;
// its reply is read, so that the next request reads its own.
TEST_P(Sarnet, PreparedPacketsAreCheckedSentAndTheirRepliesRead) {
    // One request sends the packet once, at the first ask. (Before, a suite asked again until
    // the request went through.)
    StorePrepared(Packet(2, 0)); // JOB_CLEAN
    EXPECT_EQ(Ask(kName, u"JobCommand", 0).result, static_cast<DWORD>(ERROR_SUCCESS));

    // A read sent this way: its reply (head and identity) is read and dropped. It follows the
    // packet on the same channel, so the printer has taken the packet by its reply.
    StorePrepared(Packet(0, 3));
    EXPECT_EQ(Ask(kName, u"JobRequest", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(Received(sim_, Channel() + "JOB_GET item 3"));
    EXPECT_EQ(sim_->printer().Snapshot().cleansSinceShipped, 1u);
    EXPECT_TRUE(Received(sim_, Channel() + "JOB_CLEAN"));
    Answer usage = Ask(kName, u"ReadUsage", 16);
    EXPECT_EQ(usage.needed, 16u);
    EXPECT_EQ(Word(usage.data, 0), 0u);
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 0; }));
    StorePrepared(Packet(19, 0)); // JOB_GET_ERROR_LOG: 4096 bytes of reply
    EXPECT_EQ(Ask(kName, u"JobCommand", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Text(Ask(kName, u"ReadIdentity", 272).data, 0), "1.05");

    // Anything else is refused and nothing reaches the printer.
    sim_->printer().Control("log-clear");
    const std::vector<BYTE> refused[] = {
        Packet(2, 0, 64, "5ARN3T01"),       // another tag
        Packet(2, 0, 64, "5ARN3T00", 0x50001), // another version
        Packet(2, 0, 65),                    // a length that claims a payload
        Packet(3, 0x80, 64),                 // a print packet: a document's business
        Packet(21, 0),                       // a firmware image: likewise
        Packet(0, 14),                       // an item that does not exist
        Packet(77, 0),                       // no such command
        Packet(2, 0, 40),                    // a length shorter than a header
    };
    for (const auto& packet : refused) {
        StorePrepared(packet);
        EXPECT_EQ(Ask(kName, u"JobCommand", 0).result, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    std::vector<BYTE> cut = Packet(2, 0);
    cut.resize(40); // not even a header
    StorePrepared(cut);
    EXPECT_EQ(Ask(kName, u"JobCommand", 0).result, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    for (const std::string& line : sim_->printer().Log())
        EXPECT_EQ(line.find("JOB_CLEAN"), std::string::npos) << line;
}

// trvctl data get of "JobCommand" sends the prepared packet once: trvctl asks with room for the
// answer, never with a size query first. Before, the size query sent the packet too.
TEST_P(Sarnet, TrvctlDataGetSendsAPreparedPacketOnce) {
    StorePrepared(Packet(2, 0)); // JOB_CLEAN
    std::string name(kName, kName + std::char_traits<char16_t>::length(kName));
    ProgramRun run = RunProgram("trvctl", {"--root", root_, "data", "get", name, "JobCommand"},
                                {{"TRV_OUT_DIR", TRV_OUT_DIR}});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // A read on the same channel after it: by its answer the printer has taken whatever was sent.
    EXPECT_EQ(Ask(kName, u"ReadIdentity", 272).needed, 272u);
    size_t sent = 0;
    for (const std::string& line : sim_->printer().Log()) sent += line == Channel() + "JOB_CLEAN";
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(sim_->printer().Snapshot().cleansSinceShipped, 1u);
}

// The printer report: every record in its order and with its texts, and the error log from the
// newest entry back round the ring.
TEST_P(Sarnet, ReportSaysWhatThePrinterHolds) {
    ASSERT_TRUE(Control("set gui-language 3"));
    // 130 errors: the ring of 127 keeps the last 127, the newest in slot 129 mod 127 = 2.
    for (int n = 1; n <= 130; ++n) {
        ASSERT_TRUE(Control("error " + std::to_string(n) + " " + std::to_string(n % 7)));
        ASSERT_TRUE(Control("clear"));
    }
    Answer report = Ask(kName, u"PrinterQuery", 32768);
    ASSERT_EQ(report.result, static_cast<DWORD>(ERROR_SUCCESS));
    std::string text = report.Text().substr(0, report.needed);

    // The first line: the time of the report as the runtime writes it ("Tue Nov 14 22:13:20 2023\n").
    const std::string head = "Query response at ";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text.substr(0, 80);
    size_t end = text.find("\r\n");
    ASSERT_EQ(end, head.size() + 25);
    EXPECT_EQ(text[end - 1], '\n');

    std::string expected;
    auto lines = [&](std::initializer_list<std::string> list) {
        for (const std::string& l : list) expected += l + "\r\n";
    };
    const std::string sep = "\n";
    lines({sep, "Printer Identity data", "", "Printer manufacturer\t\t Velmor", "Printer model\t\t Trelvo SIM",
           "Serial Number\t\t SIM0000001", "Printhead Serial\t\t PH00000001", "PCB Serial\t\t PCB0000001",
           "Mag encoder Serial\t\t MAG0000001", "Firmware version \t\t 1.05", "Firmware size(Bytes)\t\t 1048576",
           "FPGA version\t\t 10203", "Dealer code\t\t 1", "Partner code\t\t 1", "Capability flags\t\t 00000009",
           "Printer Capabilities:", "\t\t\tMag Encoder fitted.", "\t\t\tDuplex enabled printer.", sep});
    lines({"Printer Usage data", sep, "Total cards printed\t\t 0", "Total panels printed\t\t 0",
           "Total cards on printhead\t 0", "Total panels on printhead\t 0", sep});
    lines({"Printer Media data", sep, "cards low\t\t\t No", sep, "Dye film data", sep, "Film type\t\t\t YMCKO",
           "Film serial\t\t\t DYE0000001", "Film  remaining\t\t 300", "Film total prints\t\t 300",
           "Film dealer code\t\t 0", "Film partner code\t\t 0", "Film YMC length\t\t 300",
           "Film overcoat length\t\t 300", "Film black 1 length\t\t 300", "Film black 2 length\t\t 0",
           "Film UV length\t\t 0", sep, "Transfer film data", sep, "Film type\t\t\t TRANSFER",
           "Film serial\t\t\t TRF0000001", "Film  remaining\t\t 300", "Film total prints\t\t 300",
           "Film dealer code\t\t 0", "Film partner code\t\t 0", sep});
    lines({"Printer Network data", sep, "Static data", "IP address\t\t 192.168.001.100",
           "Subnet address\t\t 255.255.255.000", "Gateway address\t\t 192.168.001.001",
           "Syslog server\t\t 000.000.000.000", "Hostname \t\t trvsim", sep, "Dynamic data", "Use DCHP?\t\t No",
           "IP address\t\t 192.168.001.100", "Subnet address\t\t 255.255.255.000",
           "Gateway address\t\t 192.168.001.001", "MAC address\t\t 00.12.34.00.00.ab", sep});
    lines({"Printer Print data", "Printhead power\t\t 50", "Traverse offset\t\t 0", "Red duty cycle\t\t 100",
           "Green duty cycle\t\t 100", "Blue duty cycle\t\t 100", sep});
    lines({"Printer Transfer data", "Transfer length\t\t 1036", "Card speed_1\t\t 20", "Duty cycle index\t\t 0",
           "Start offset\t\t 0", "Target temperature\t\t 175", "Card speed_2\t\t 20", "Actual temperature\t\t 175",
           sep});
    lines({"Printer Error data", "Error code\t\t 0", "Error context\t\t 0", sep});
    lines({"Printer cleaning  data", "Cards since last clean\t 0", "Panels since last clean\t 0",
           "Cleaning overdue?\t\t  No", "Cards between prompts\t 1000", sep});
    lines({"Laminator data", "Laminate type\t\t 0", "Laminate length\t\t 0", "Start offset\t\t 0",
           "Card start offset\t\t 0", "Card speed\t\t 0", "Take up speed\t\t 0", "Target temperature\t\t 160",
           "Actual temperature\t\t 160", sep});
    lines({"GUI data", "Language\t\t 3", "Selected language\t\t FRENCH", "Print preview\t\t Yes",
           "Run config wizard\t\t No", "In secure mode\t\t No", sep});
    lines({"Touchscreen calibration data", "Clock divider\t\t 4", "Lower left X\t\t 118", "Lower left Y\t\t 3990",
           "Lower right X\t\t 3975", "Lower right Y\t\t 3984", "Upper left X\t\t 112", "Upper left Y\t\t 96",
           "Upper right X\t\t 3968", "Uper right Y\t\t 101", sep});
    lines({"Printer status", Network() ? "Comms status\t\t 2" : "Comms status\t\t 1",
           Network() ? "Ethernet communications active." : "USB communications active.", sep});
    lines({"Error Log V1", "Error Log V127"});
    // Newest first: errors 130, 129, 128 in slots 2, 1, 0, then 127 in slot 126, down to error 4.
    char line[96];
    for (int n = 1; n <= 127; ++n) {
        int error = 131 - n;
        std::snprintf(line, sizeof line, "%03d:\tDate(DDMMYY) 14-11-23\tTime 22:13:20\tError %d:%d", n, error,
                      error % 7);
        lines({line});
    }
    EXPECT_EQ(text.substr(end + 2), expected);

    // A buffer too small for the report gets nothing and learns its length.
    Answer small = Ask(kName, u"PrinterQuery", 100);
    EXPECT_EQ(small.result, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(small.needed, report.needed);
    EXPECT_EQ(small.data, std::vector<BYTE>(100, 0));
}

// A printer that goes away in the middle of an answer, or altogether: every request comes back,
// answers nothing partial, and once the printer is back the records read clean again.
TEST_P(Sarnet, PrinterThatVanishesMidAnswerHangsNothing) {
    ASSERT_TRUE(Control("drop"));
    ASSERT_TRUE(Returns([&] {
        WaitFor([&] {
            Answer a = Ask(kName, u"ReadIdentity", 272);
            EXPECT_TRUE(a.needed == 0 || (a.needed == 272 && Text(a.data, 0) == "1.05")) << a.needed;
            return Received(sim_, "cut");
        });
    }));
    EXPECT_TRUE(Received(sim_, "cut"));
    EXPECT_EQ(Text(Ask(kName, u"ReadIdentity", 272).data, 192), "Trelvo SIM");

    ASSERT_TRUE(Control("error 1012 7"));
    ASSERT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 66322439u; }));
    ASSERT_TRUE(Control("offline on"));
    Answer report;
    ASSERT_TRUE(Returns([&] { report = Ask(kName, u"PrinterQuery", 32768); }));
    EXPECT_EQ(report.needed, 0u); // the identity read failed: nothing else is read
    if (!Network()) {
        // A USB printer whose error cannot be read is off line, and no longer shows the error it
        // had: the poll publishes status code 0.
        EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 0; }));
    }
    ASSERT_TRUE(Control("offline off"));
    EXPECT_EQ(Text(Ask(kName, u"ReadIdentity", 272).data, 0), "1.05");
    EXPECT_TRUE(WaitFor([&] { return Ask(kName, u"PrinterQuery", 32768).needed > 0; }));
}

// trvctl printer status shows each printer's own state, as its monitor reads it for that printer:
// two printers on one monitor, one in error, and one that then goes off line. Before, it showed the
// machine-wide status key, which holds whichever printer was polled last ("not known (another
// printer)" half the time, and "ready" for a printer that was off line).
TEST_F(SarnetTest, TrvctlShowsEachPrintersOwnState) {
    std::u16string portA, portB;
    trvsim::Simulator* a = StartNetworkPrinter(&portA);
    trvsim::Simulator* b = StartNetworkPrinter(&portB);
    ASSERT_TRUE(a && b);
    AddPrinter(u"Printer A", portA, kSarnetDriver);
    AddPrinter(u"Printer B", portB, kSarnetDriver);
    ASSERT_NE(a->printer().Control("error 1012 7").find("OK"), std::string::npos);
    ASSERT_TRUE(TrvStartSpoolerService());
    int code = -1;
    auto state = [&](const char* printer) {
        ProgramRun run = RunProgram("trvctl", {"--root", root_, "printer", "status", printer}, {{"TRV_OUT_DIR", TRV_OUT_DIR}});
        code = run.code;
        size_t at = run.out.find("  state          ");
        return at == std::string::npos ? run.out : run.out.substr(at + 17, run.out.find('\n', at) - at - 17);
    };
    // Each printer's first poll has read it.
    ASSERT_TRUE(WaitFor([&] { return state("Printer A") == "error 1012, context 7"; }));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(WaitFor([&] { return state("Printer B") == "ready"; }));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(state("Printer A"), "error 1012, context 7");
    // A printer gone off line: its state is not known, and the command says why and fails.
    ASSERT_NE(b->printer().Control("offline on").find("OK"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return state("Printer B") == "not known (the printer does not answer)"; }));
    EXPECT_EQ(code, 1);
}

// A printer of the family on the network whose replies misbehave, on real time (a trickled reply
// takes its time): every read has the deadline of a whole read, and a reply whose head names
// another item or size, or that runs longer than it should, is dropped with the channel, which
// starts again in step. Nothing such a reply holds is published.
class SarnetNetwork : public SarnetTest {
protected:
    SarnetNetwork() { clock_ = nullptr; }
    void SetUp() override {
        SarnetTest::SetUp();
        if (HasFatalFailure()) return;
        sim_ = ServePrinter(kName, true, kSarnetDriver);
        ASSERT_NE(sim_, nullptr);
        ASSERT_TRUE(WaitFor([] { return StatusKeyText(u"Printer") == "Card Printer"; }));
    }
    bool Control(const std::string& command) { return sim_->printer().Control(command).find("OK") != std::string::npos; }
    size_t ErrorReads() {
        size_t n = 0;
        for (const std::string& line : sim_->printer().Log()) n += line == "status JOB_GET item 8";
        return n;
    }
    trvsim::Simulator* sim_ = nullptr;
};

// A record trickled one byte every 0.1 s (28 s in all) is given up at the deadline of the whole
// read, and the next read is in step. Before, each receive had its own time-out and a read lasted
// as long as the printer trickled.
TEST_F(SarnetNetwork, ATrickledReadEndsAtItsDeadline) {
    ASSERT_TRUE(Control("trickle 100"));
    Answer identity;
    ASSERT_TRUE(Returns([&] { identity = Ask(kName, u"ReadIdentity", 272); }, 60));
    EXPECT_EQ(identity.needed, 0u) << "nothing of a record that did not come whole";
    ASSERT_TRUE(Control("trickle 0"));
    Answer again = Ask(kName, u"ReadIdentity", 272);
    EXPECT_EQ(again.needed, 272u);
    EXPECT_EQ(Text(again.data, 192), "Trelvo SIM");
}

// An error reply 12 bytes too long, one behind 12 bytes of junk (its head shifted), and a
// scrambled one: the polls after it publish no error and start no status utility, and the
// printer's real error is published once it has one. Before, the shifted reads published invented
// errors and started the utility again and again.
TEST_F(SarnetNetwork, AReplyTooLongOrWithAShiftedHeadPublishesNothing) {
    for (const char* trouble : {"long 12", "shift 12", "malformed"}) {
        SCOPED_TRACE(trouble);
        size_t before = ErrorReads();
        ASSERT_TRUE(Control(trouble));
        ASSERT_TRUE(WaitFor([&] { return ErrorReads() >= before + 4; }));
        EXPECT_EQ(StatusKeyDword(u"StatusCode"), 0u);
        EXPECT_EQ(StandInLog(), "");
    }
    ASSERT_TRUE(Control("error 1012 7"));
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 66322439u; }));
}

} // namespace
