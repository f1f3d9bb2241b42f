// The main range's monitor in the spooler service against simulated printers, on the network
// (over loopback, jobs on 9100, status on 9120) and on a USB port (the device socket): polls fill
// the printer data, printer errors reach the status key, the status utility and the user's answer,
// every value name of the client protocol answers as it should, and printers that vanish, answer
// slowly or answer garbage leave nothing hung and nothing lost.
#include <future>

#include "monitor_fixture.h"

namespace {

// Runs a client request with a bound: a request that does not come back is a hang.
template <class Call> bool Returns(Call call, int seconds = 90) {
    auto done = std::async(std::launch::async, call);
    return done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}

class Printer : public MonitorTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        std::u16string port = u"USB001";
        sim_ = Network() ? StartNetworkPrinter(&port) : StartUsbPrinter();
        ASSERT_NE(sim_, nullptr);
        AddPrinter(kName, port);
        ASSERT_TRUE(TrvStartSpoolerService());
        // The first poll asks the full status; its last printer-data value is the film maker.
        ASSERT_TRUE(WaitFor([] { return ReadText(kName, u"RS_FWVersion") == u"V3.12"; }));
        DWORD maker = 0;
        ASSERT_TRUE(WaitFor([&] { return ReadDword(kName, u"RS_FilmManufacturer", &maker); }));
    }
    bool Network() const { return GetParam(); }
    std::string Channel() const { return Network() ? "status " : "device "; }
    bool Control(const std::string& command) {
        return sim_->printer().Control(command).find("OK") != std::string::npos;
    }
    // Whether the printer stores a value of that name (a read of one that is not stored would
    // reach the monitor).
    static bool IsStored(HANDLE printer, const std::u16string& value) {
        for (DWORD i = 0;; ++i) {
            char16_t name[128];
            BYTE data[512];
            DWORD nameNeeded = 0, type = 0, dataNeeded = 0;
            if (EnumPrinterDataW(printer, i, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded) !=
                ERROR_SUCCESS)
                return false;
            if (value == name) return true;
        }
    }
    bool StatusDescriptorIs(const std::string& text) { return StatusKeyText(u"StatusDescriptor") == text; }

    static constexpr const char16_t* kName = u"Card Printer";
    trvsim::Simulator* sim_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Connection, Printer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Network" : "Usb"; });

TEST_P(Printer, PollFillsThePrinterData) {
    struct Value {
        const char16_t* name;
        DWORD expected;
    } values[] = {
        {u"RS_Model", 2},         {u"PrintheadPosition", 50}, {u"RS_CleanRequired", 0},
        {u"RS_ColourLength", 300}, {u"RS_ResinLength", 300},    {u"RS_OverlayLength", 300},
        {u"RS_Density", 150},      {u"RS_FilmManufacturer", 1}, {u"bDebug", 0},
        {u"bPausing", 1},          {u"bPollingDisable", 0},
    };
    for (const Value& v : values) {
        DWORD stored = 0xBAD;
        EXPECT_TRUE(ReadDword(kName, v.name, &stored)) << std::string(v.name, v.name + 4);
        EXPECT_EQ(stored, v.expected);
    }
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 1; })); // ready
    EXPECT_EQ(StatusKeyText(u"Printer"), "Card Printer");

    // The printer changes: the next full status (asked for by a client) brings the new values.
    ASSERT_TRUE(Control("set firmware V4.01"));
    ASSERT_TRUE(Control("set head-position 61"));
    ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(WaitFor([] { return ReadText(kName, u"RS_FWVersion") == u"V4.01"; }));
    DWORD position = 0;
    EXPECT_TRUE(WaitFor([&] { return ReadDword(kName, u"PrintheadPosition", &position) && position == 61; }));
}

TEST_P(Printer, ErrorReachesTheStatusKeyTheUtilityAndTheUsersAnswerTheMachine) {
    // The logged-on user is a standard user: the utility runs as that user, in that session.
    TRV_SESSION_W session{1, u"Console", WTSActive, u"alice", FALSE, TRUE};
    ASSERT_TRUE(TrvSetSessions(&session, 1));
    ASSERT_TRUE(Control("error 12 3"));
    ASSERT_TRUE(WaitFor([&] { return StatusDescriptorIs("&&&RSL0012,0003"); }));
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 6; }));
    ASSERT_TRUE(WaitFor([&] { return StandInLog().find("printer=Card Printer") != std::string::npos; }));
    std::string started = StandInLog();
    EXPECT_NE(started.find("args=1 printer=Card Printer user=alice identity=user session=1"), std::string::npos)
        << started;
    EXPECT_NE(started.find("descriptor=&&&RSL0012,0003 code=6"), std::string::npos) << started;

    Answer message = Ask(kName, u"PrinterMessage", 64);
    EXPECT_EQ(message.result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(message.needed, 15u);
    EXPECT_STREQ(reinterpret_cast<const char*>(message.data.data()), "&&&RSL0012,0003");
    Answer text = Ask(kName, u"RastelMessage", 512);
    ASSERT_EQ(text.result, static_cast<DWORD>(ERROR_SUCCESS));
    std::u16string expected = u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:03";
    EXPECT_EQ(text.needed, (expected.size() + 1) * 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.data.data())), expected);
    // The monitor keeps the text: nothing is stored under its name.
    HANDLE h = Open(kName);
    EXPECT_FALSE(IsStored(h, u"RastelMessage"));
    ClosePrinter(h);

    DWORD ok = 1;
    Store(kName, u"SM_Action", REG_DWORD, &ok, 4);
    ASSERT_TRUE(WaitFor([&] { return Received(sim_, Channel() + "OKY"); }));
    EXPECT_TRUE(WaitFor([&] { return sim_->printer().Snapshot().errorCode == 0; }));
    DWORD action = 9;
    EXPECT_TRUE(WaitFor([&] { return ReadDword(kName, u"SM_Action", &action) && action == 0; }));

    ASSERT_TRUE(Control("error 8 0"));
    ASSERT_TRUE(WaitFor([&] { return StatusDescriptorIs("&&&RSL0008,0000"); }));
    DWORD cancel = 2;
    Store(kName, u"SM_Action", REG_DWORD, &cancel, 4);
    ASSERT_TRUE(WaitFor([&] { return Received(sim_, Channel() + "CAN"); }));
}

// Each value name answers as the client protocol says.
TEST_P(Printer, EveryValueNameAnswers) {
    struct Case {
        const char16_t* name;
        DWORD size;
        DWORD result;
        DWORD needed;
        DWORD dword; // checked when needed is 0 and the result is success
    } cases[] = {
        {u"GetOEMID", 4, ERROR_SUCCESS, 0, 2},
        {u"GetModelNo", 4, ERROR_SUCCESS, 0, 0xFFFFFFFF},
        {u"ConnectionType", 4, ERROR_SUCCESS, 0, Network() ? 3u : 1u},
        {u"GeneralCommandPend", 4, ERROR_SUCCESS, 0, 0},
        {u"PrinterStatus", 4, ERROR_SUCCESS, 4, 1},
        {u"FeedCard", 0, ERROR_SUCCESS, 0, 0},
        {u"PrinterMessage", 16, ERROR_SUCCESS, 0, 0},
        // Buffers too small for the answer are never written.
        {u"GetOEMID", 2, ERROR_INVALID_PARAMETER, 0, 0},
        {u"PrinterStatus", 2, ERROR_INVALID_PARAMETER, 0, 0},
        {u"ConnectionType", 0, ERROR_INVALID_PARAMETER, 0, 0},
        // Nothing stored to send.
        {u"SendGeneralCommand", 0, ERROR_INVALID_PARAMETER, 0, 0},
        {u"SendEraseCommand", 0, ERROR_INVALID_PARAMETER, 0, 0},
        {u"NoSuchValue", 4, ERROR_INVALID_PARAMETER, 0, 0},
    };
    for (const Case& c : cases) {
        Answer a = Ask(kName, c.name, c.size);
        std::string name(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        EXPECT_EQ(a.result, c.result) << name;
        EXPECT_EQ(a.needed, c.needed) << name;
        if (c.result == ERROR_SUCCESS && c.size == 4) EXPECT_EQ(a.Dword(), c.dword) << name;
    }

    Answer status = Ask(kName, u"ReadRastelStatus", 296);
    ASSERT_EQ(status.result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(status.needed, 296u);
    EXPECT_EQ(status.Dword(), 1u); // Valid
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(status.data.data() + 104)), u"V3.12");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(status.data.data() + 8)), "Trelvo SIM");
    Answer small = Ask(kName, u"ReadRastelStatus", 100);
    EXPECT_EQ(small.result, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(small.needed, 296u);

    // Commands reach the printer with the next poll.
    struct Sent {
        const char16_t* name;
        std::string seen;
    } commands[] = {
        {u"APISession", "ADVON"},   {u"APISessionQuiet", "ADVOFF"}, {u"EjectCard", ",REQ,EJT,"},
        {u"SendCleanCommand", "CLN"}, {u"APISessionEnd", "ADVON"},
    };
    for (const Sent& s : commands) {
        sim_->printer().Control("log-clear");
        EXPECT_EQ(Ask(kName, s.name, 0).result, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(WaitFor([&] { return Received(sim_, Channel() + s.seen); })) << s.seen;
    }

    // The erase area is sent as the four numbers it holds; anything else is refused.
    HANDLE h = Open(kName);
    char area[50] = "10:20:30:40";
    ASSERT_EQ(SetPrinterDataA(h, const_cast<LPSTR>("EraseArea"), REG_SZ, reinterpret_cast<LPBYTE>(area), 50),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Ask(kName, u"SendEraseCommand", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, "REQ,ERASE10:20:30:40,"); }));
    char forged[50] = "1:2:3:4,\x1C\x03";
    ASSERT_EQ(SetPrinterDataA(h, const_cast<LPSTR>("EraseArea"), REG_SZ, reinterpret_cast<LPBYTE>(forged), 50),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Ask(kName, u"SendEraseCommand", 0).result, static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A stored command is sent once and then deleted; one with frame bytes inside is refused.
    std::vector<BYTE> command = CommandFrame("REQ,MOD,DYN1,");
    ASSERT_EQ(SetPrinterDataA(h, const_cast<LPSTR>("GeneralCommand"), REG_SZ, command.data(), DWORD(command.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Ask(kName, u"SendGeneralCommand", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, "MOD DYN1"); }));
    EXPECT_TRUE(WaitFor([&] { return Ask(kName, u"GeneralCommandPend", 4).Dword() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return !IsStored(h, u"GeneralCommand"); }));
    std::vector<BYTE> smuggled = CommandFrame("REQ,EJT,\x1C\x03\x01,REQ,CLN,");
    ASSERT_EQ(SetPrinterDataA(h, const_cast<LPSTR>("GeneralCommand"), REG_SZ, smuggled.data(), DWORD(smuggled.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Ask(kName, u"SendGeneralCommand", 0).result, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ClosePrinter(h);
}

TEST_P(Printer, MagneticReadAnswersTheRecordTheCardCarries) {
    const std::string track1 = "%TRELVO DEMO?", track2 = ";0124567?";
    ASSERT_TRUE(Control("set mag1 " + track1));
    ASSERT_TRUE(Control("set mag2 " + track2));
    ASSERT_EQ(Ask(kName, u"Request_ISO_Data", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(WaitFor([&] { return Received(sim_, Channel() + "MSV ISO"); }));
    Answer record;
    ASSERT_TRUE(WaitFor([&] {
        record = Ask(kName, u"ReadMagData", 548);
        return record.result == ERROR_SUCCESS && record.data[23] != 0; // the track 1 length has come
    }));
    EXPECT_EQ(record.needed, 548u);
    auto be32 = [&](size_t at) {
        return DWORD(record.data[at]) << 24 | DWORD(record.data[at + 1]) << 16 | DWORD(record.data[at + 2]) << 8 |
               record.data[at + 3];
    };
    ASSERT_EQ(be32(20), track1.size());
    ASSERT_EQ(be32(24), track2.size());
    EXPECT_EQ(be32(28), 0u);
    for (size_t i = 0; i < track1.size(); ++i) EXPECT_EQ(record.data[32 + i], track1[i] - 0x20) << i;
    for (size_t i = 0; i < track2.size(); ++i) EXPECT_EQ(record.data[204 + i], track2[i] - 0x30) << i;
}

TEST_P(Printer, QueryReportListsTheRepliesUpToEnd) {
    ASSERT_TRUE(Control("query-clear"));
    ASSERT_TRUE(Control("query-line Model: Trelvo SIM"));
    ASSERT_TRUE(Control("query-line Cards printed: 12"));
    ASSERT_TRUE(Control("busy on")); // a busy printer answers a line to skip first
    Answer report = Ask(kName, u"PrinterQuery", 4096);
    EXPECT_EQ(report.Text().substr(0, report.needed),
              "Model: Trelvo SIM \r\nCards printed: 12 \r\nEND\r\n");
    // A buffer too small for the report gets nothing and learns the room it needs.
    Answer small = Ask(kName, u"PrinterQuery", 10);
    EXPECT_EQ(small.result, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_GT(small.needed, 10u);
}

TEST_P(Printer, NetworkSettingsAnswerAndTheChannelStaysClean) {
    Answer reply = Ask(kName, u"ReadIPSettings", 100);
    EXPECT_EQ(reply.Text().substr(0, reply.needed), "\x01NET$$,0,C0A80164,FFFFFF00,C0A80101,12340000AB\x03");
    EXPECT_TRUE(Received(sim_, Channel() + "NET"));
    // The next exchanges read their own replies.
    EXPECT_EQ(Ask(kName, u"PrinterStatus", 4).Dword(), 1u);
    ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(WaitFor([] {
        Answer s = Ask(kName, u"ReadRastelStatus", 296);
        return s.needed == 296 && s.Dword() == 1;
    }));
}

// With polling switched off the monitor asks the printer nothing of its own accord, but
// "PrinterStatus" still asks it now: with the state comes the full status that is owed, and a
// printer whose full status holds no error is ready.
TEST_P(Printer, StateIsAskedWithPollingSwitchedOff) {
    const DWORD off = 1;
    Store(kName, u"bPollingDisable", REG_DWORD, &off, 4);
    ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Ask(kName, u"PrinterStatus", 4).Dword(), 1u);
    Answer status = Ask(kName, u"ReadRastelStatus", 296);
    EXPECT_EQ(status.needed, 296u);
    EXPECT_EQ(status.Dword(), 1u) << "the full status came with the state";
    ASSERT_TRUE(Control("error 12 3"));
    EXPECT_EQ(Ask(kName, u"PrinterStatus", 4).Dword(), 6u);
}

// A printer that stops answering, answers slowly, cuts its answer short or scrambles it: every
// request comes back, and once the printer is back the monitor reads it as before.
TEST_P(Printer, VanishingSlowAndGarbledPrintersHangNothing) {
    ASSERT_TRUE(Control("offline on"));
    Answer state;
    ASSERT_TRUE(Returns([&] { state = Ask(kName, u"PrinterStatus", 4); }));
    EXPECT_EQ(state.result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(state.Dword(), 1u); // not ready
    ASSERT_TRUE(Control("offline off"));
    EXPECT_TRUE(WaitFor([&] { return Ask(kName, u"PrinterStatus", 4).Dword() == 1; }));

    for (const char* trouble : {"slow 500", "drop", "malformed"}) {
        ASSERT_TRUE(Control(trouble));
        ASSERT_TRUE(Returns([&] {
            Ask(kName, u"PollRastelStatus", 0);
            Ask(kName, u"PrinterStatus", 4);
        })) << trouble;
        ASSERT_TRUE(Control("slow 0"));
        ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
        // A scrambled reply loses its closing ETX: the receive waits its time-outs out (15 x 3 s).
        EXPECT_TRUE(WaitFor(
            [] {
                Answer s = Ask(kName, u"ReadRastelStatus", 296);
                return s.needed == 296 && s.Dword() == 1;
            },
            120))
            << trouble;
    }
}

// The user's answer that cannot be sent while the printer is away waits for it.
TEST_P(Printer, AnswerWaitsForAVanishedPrinter) {
    ASSERT_TRUE(Control("error 12 3"));
    ASSERT_TRUE(WaitFor([&] { return StatusDescriptorIs("&&&RSL0012,0003"); }));
    ASSERT_TRUE(Control("offline on"));
    DWORD ok = 1;
    Store(kName, u"SM_Action", REG_DWORD, &ok, 4);
    DWORD action = 9;
    ASSERT_TRUE(WaitFor([&] { return ReadDword(kName, u"SM_Action", &action) && action == 0; }));
    ASSERT_TRUE(Control("offline off"));
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, Channel() + "OKY"); }));
    EXPECT_TRUE(WaitFor([&] { return sim_->printer().Snapshot().errorCode == 0; }));
}

} // namespace
