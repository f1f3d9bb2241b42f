// The main range's monitor in the spooler service against simulated printers, on the network
// (over loopback, jobs on 9100, status on 9120) and on a USB port (the device socket): polls fill
// the printer data, printer errors reach the status key, the status utility and the user's answer,
// every value name of the client protocol answers as it should, and printers that vanish, answer
// slowly or answer garbage leave nothing hung and nothing lost.
#include <future>

#include "../run_program.h"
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
        sim_ = ServePrinter(kName, Network());
        ASSERT_NE(sim_, nullptr);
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

// A printer on a USB port only: an off-line USB printer keeps a job's document open (it takes no
// byte, and the spooler tries again), while an off-line network printer takes no job connection.
class UsbPrinter : public Printer {};
INSTANTIATE_TEST_SUITE_P(Connection, UsbPrinter, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return std::string("Usb"); });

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
        DWORD dword; // checked when the result is success and the size 4
    } cases[] = {
        {u"GetOEMID", 4, ERROR_SUCCESS, 4, 2},
        {u"GetModelNo", 4, ERROR_SUCCESS, 4, 0xFFFFFFFF},
        {u"ConnectionType", 4, ERROR_SUCCESS, 4, Network() ? 3u : 1u},
        {u"GeneralCommandPend", 4, ERROR_SUCCESS, 4, 0},
        {u"PrinterStatus", 4, ERROR_SUCCESS, 4, 1},
        {u"FeedCard", 0, ERROR_SUCCESS, 0, 0},
        {u"PrinterMessage", 16, ERROR_SUCCESS, 0, 0},
        // A buffer too small for a number is never written: the caller learns the size, as for
        // every other answer (a size query without a buffer included).
        {u"GetOEMID", 2, ERROR_MORE_DATA, 4, 0},
        {u"PrinterStatus", 2, ERROR_MORE_DATA, 4, 0},
        {u"PrinterStatus", 0, ERROR_MORE_DATA, 4, 0},
        {u"ConnectionType", 0, ERROR_MORE_DATA, 4, 0},
        {u"GeneralCommandPend", 0, ERROR_MORE_DATA, 4, 0},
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

// trvctl data get of a number the monitor answers: it answers (before, the size query that trvctl
// asked first was refused as an invalid parameter).
TEST_P(Printer, TrvctlDataGetAnswersTheMonitorsNumbers) {
    struct Case {
        const char* value;
        std::string shown;
    } cases[] = {
        {"PrinterStatus", "REG_BINARY 01000000\n"},
        {"GetOEMID", "REG_BINARY 02000000\n"},
        {"ConnectionType", Network() ? "REG_BINARY 03000000\n" : "REG_BINARY 01000000\n"},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunProgram("trvctl", {"--root", root_, "data", "get", "Card Printer", c.value},
                                    {{"TRV_OUT_DIR", TRV_OUT_DIR}});
        EXPECT_EQ(run.code, 0) << c.value << run.err;
        EXPECT_EQ(run.out, c.shown) << c.value;
    }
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
    // A buffer too small for the report, or none, gets nothing and learns the whole report's
    // size. Before, it learnt the length of the first line that did not fit.
    for (DWORD size : {10u, 0u}) {
        Answer small = Ask(kName, u"PrinterQuery", size);
        EXPECT_EQ(small.result, static_cast<DWORD>(ERROR_MORE_DATA)) << size;
        EXPECT_EQ(small.needed, report.needed) << size;
        EXPECT_EQ(small.data, std::vector<BYTE>(size, 0)) << size;
    }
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
// With polling switched off nothing asks the printer: the state is the one the last poll read,
// ever older, and a size query learns the size. Switched on again, the state follows the printer.
TEST_P(Printer, WithPollingSwitchedOffTheStateIsTheLastPolls) {
    ASSERT_TRUE(WaitFor([&] { return PolledState(kName).answer == kPollAnswered; }));
    const DWORD off = 1, on = 0;
    Store(kName, u"bPollingDisable", REG_DWORD, &off, 4);
    ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(Control("log-clear"));
    EXPECT_EQ(Ask(kName, u"PrinterStatus", 0).needed, 4u);
    EXPECT_EQ(Ask(kName, u"PrinterStatus", 4).Dword(), 1u) << "ready, as the last poll read it";
    EXPECT_EQ(PolledState(kName).state, 1u);
    // No poll reads the printer any more: the state grows old.
    EXPECT_TRUE(WaitFor([&] { return PolledState(kName).ageMs >= 1000; }));
    for (const std::string& line : sim_->printer().Log())
        EXPECT_EQ(line.rfind(Channel(), 0), std::string::npos) << line;
    Store(kName, u"bPollingDisable", REG_DWORD, &on, 4);
    ASSERT_TRUE(Control("error 12 3"));
    EXPECT_TRUE(WaitFor([&] { return Ask(kName, u"PrinterStatus", 4).Dword() == 6; }));
    Answer status = Ask(kName, u"ReadRastelStatus", 296);
    EXPECT_EQ(status.needed, 296u);
    EXPECT_EQ(status.Dword(), 1u) << "the full status came with the error";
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
        // A scrambled reply loses its closing ETX: the receive ends at the reply's deadline.
        EXPECT_TRUE(WaitFor([] {
            Answer s = Ask(kName, u"ReadRastelStatus", 296);
            return s.needed == 296 && s.Dword() == 1;
        })) << trouble;
    }
}

// A printer that trickles its replies (one byte every 0.3 s: a status reply takes over a minute)
// holds no exchange past the deadline of the whole reply: the poll says that the printer did not
// answer, and once it answers at speed again, the channel is in step. Before, the limit was counted
// per receive, and a poll lasted for as long as the printer trickled.
TEST_P(Printer, ATrickledReplyEndsAtTheDeadlineOfTheWholeReply) {
    ASSERT_TRUE(Control("error 12 3")); // a full status is asked on either connection
    ASSERT_TRUE(Control("trickle 300"));
    ASSERT_TRUE(WaitFor([&] { return PolledState(kName).answer == kPollNoAnswer; }, 60));
    ASSERT_TRUE(Control("trickle 0"));
    ASSERT_TRUE(Control("clear"));
    ASSERT_TRUE(Control("set firmware V4.07"));
    ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(WaitFor([] { return ReadText(kName, u"RS_FWVersion") == u"V4.07"; }));
    EXPECT_TRUE(WaitFor([&] { return PolledState(kName).answer == kPollAnswered; }));
}

// A reply too long for its buffer, or one behind junk, is dropped with what follows it: the
// printer's status and firmware are read again within a few polls, and its errors are seen.
// Before, a 1500-byte reply was read as 1023 bytes and its rest as the next reply, for ever.
TEST_P(Printer, AReplyTooLongOrOutOfFrameLeavesTheChannelInStep) {
    struct Case {
        const char* trouble;
        const char16_t* firmware;
    } cases[] = {{"long 1500", u"V4.01"}, {"shift 12", u"V4.02"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trouble);
        ASSERT_TRUE(Control(c.trouble));
        std::string firmware(c.firmware, c.firmware + 5);
        ASSERT_TRUE(Control("set firmware " + firmware));
        ASSERT_EQ(Ask(kName, u"PollRastelStatus", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(WaitFor([&] { return ReadText(kName, u"RS_FWVersion") == c.firmware; }));
    }
    ASSERT_TRUE(Control("error 12 3"));
    EXPECT_TRUE(WaitFor([&] { return StatusDescriptorIs("&&&RSL0012,0003"); }));
}

// A printer whose query never ends (every number answered with a line to skip) is asked a bounded
// number of times, and the report comes back. Before, the query ran for ever.
TEST_P(Printer, AQueryThatNeverEndsComesBack) {
    ASSERT_TRUE(Control("endless-query on"));
    Answer report;
    ASSERT_TRUE(Returns([&] { report = Ask(kName, u"PrinterQuery", 4096); }));
    EXPECT_EQ(report.needed, 0u) << "every line was one to skip";
    size_t asked = 0;
    for (const std::string& line : sim_->printer().Log()) asked += line.rfind(Channel() + "QPR", 0) == 0;
    EXPECT_GT(asked, 0u);
    EXPECT_LE(asked, 256u);
    ASSERT_TRUE(Control("endless-query off"));
    EXPECT_EQ(Ask(kName, u"PrinterQuery", 4096).Text().substr(0, 20), "Model: Trelvo SIM \r\n");
}

// The daily firmware check that falls due in the poll that finds the printer out of film: the
// error stays in the status record and the status key, beside the check. Before, the check cleared
// the error number, and for that poll the printer showed ready.
TEST_P(Printer, TheDailyFirmwareCheckHidesNoError) {
    const DWORD off = 1, on = 0;
    Store(kName, u"bPollingDisable", REG_DWORD, &off, 4); // the next poll to ask is the one that finds the error
    SYSTEMTIME now;
    GetLocalTime(&now);
    DWORD otherDay = now.wDay % 28 + 1; // not today: the check is due
    Store(kName, u"FWCheckDate", REG_DWORD, &otherDay, 4);
    ASSERT_TRUE(Control("film-out"));
    Store(kName, u"bPollingDisable", REG_DWORD, &on, 4);
    EXPECT_TRUE(WaitFor([&] { return Ask(kName, u"PrinterStatus", 4).Dword() == 6; })) << "error";
    Answer status = Ask(kName, u"ReadRastelStatus", 296);
    DWORD error = 0;
    std::memcpy(&error, status.data.data() + 208, 4);
    EXPECT_EQ(error, 8u);
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 6; }));
    EXPECT_EQ(StatusKeyDword(u"FWCheck"), 1u);
    EXPECT_TRUE(StatusDescriptorIs("&&&RSL0008,0000"));
}

// Error numbers of 2^31 and above are shown as the printer sends them, not as negative numbers.
TEST_P(Printer, LargeErrorNumbersAreShownUnsigned) {
    ASSERT_TRUE(Control("error 3000000000 7"));
    ASSERT_TRUE(WaitFor([&] { return StatusDescriptorIs("&&&RSL3000000000,0007"); }));
    Answer text = Ask(kName, u"RastelMessage", 512);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.data.data())),
              u"????? Unknown Error ????? : 3000000000:07");
}

// "ReadIPSettings" asks the printer on its own: a command that waits in the command buffer (here
// with polling switched off, so that no poll sends it) is still sent afterwards. Before, the
// request put NET into the buffer in its place, and the command was never sent.
TEST_P(Printer, ReadingTheNetworkSettingsKeepsAQueuedCommand) {
    const DWORD off = 1, on = 0;
    Store(kName, u"bPollingDisable", REG_DWORD, &off, 4);
    ASSERT_EQ(Ask(kName, u"EjectCard", 0).result, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Ask(kName, u"GeneralCommandPend", 4).Dword(), 1u);
    Answer reply = Ask(kName, u"ReadIPSettings", 100);
    EXPECT_EQ(reply.Text().substr(0, 7), "\x01NET$$,");
    EXPECT_EQ(Ask(kName, u"GeneralCommandPend", 4).Dword(), 1u) << "the command still waits";
    Store(kName, u"bPollingDisable", REG_DWORD, &on, 4);
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, Channel() + ",REQ,EJT,"); }));
}

// trvctl printer report on a printer whose query never ends comes back within the query's bound.
TEST_P(Printer, TrvctlReportOfAQueryThatNeverEndsComesBack) {
    ASSERT_TRUE(Control("endless-query on"));
    ProgramRun run;
    ASSERT_TRUE(Returns([&] {
        run = RunProgram("trvctl", {"--root", root_, "printer", "report", "Card Printer"}, {{"TRV_OUT_DIR", TRV_OUT_DIR}},
                         root_ + "/report.err");
    }));
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.err.find("gave no report"), std::string::npos) << run.err;
}

// trvctl while a job holds the printer (a USB printer off line: the spooler keeps the job's
// document open and tries its write again): the status answers at once from the last poll, says
// that the printer does not answer and fails; a value that does not touch the printer answers at
// once; the report, which must talk to the printer, says that the job holds it within seconds
// (it does not wait out a job). Before, every one of them waited for the job, and past two minutes
// the client gave up with "the spooler service did not answer in time"; later the report still
// waited a minute for the job.
TEST_P(UsbPrinter, TrvctlNamesTheSideThatHoldsOrDoesNotAnswer) {
    ASSERT_TRUE(Control("offline on"));
    HANDLE h = Open(kName);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    std::vector<BYTE> card = CommandFrame("NOC1,");
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(h, card.data(), DWORD(card.size()), &written));
    ASSERT_TRUE(EndDocPrinter(h));
    ASSERT_TRUE(WaitFor([&] {
        DWORD needed = 0;
        GetJobW(h, job, 1, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        return needed && GetJobW(h, job, 1, info.data(), needed, &needed) &&
               (reinterpret_cast<JOB_INFO_1W*>(info.data())->Status & JOB_STATUS_ERROR);
    }));
    ClosePrinter(h);
    auto trvctl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_});
        ProgramRun run;
        EXPECT_TRUE(Returns([&] { run = RunProgram("trvctl", args, {{"TRV_OUT_DIR", TRV_OUT_DIR}}, root_ + "/trvctl.err"); }, 60));
        return run;
    };
    ProgramRun status;
    ASSERT_TRUE(WaitFor([&] {
        status = trvctl({"printer", "status", "Card Printer"});
        return status.out.find("  state          not known (the printer does not answer)\n") != std::string::npos;
    })) << status.out;
    EXPECT_EQ(status.code, 1);
    EXPECT_NE(status.out.find("\n  polled         "), std::string::npos) << status.out;
    ProgramRun oem = trvctl({"data", "get", "Card Printer", "GetOEMID"});
    EXPECT_EQ(oem.code, 0) << oem.err;
    EXPECT_EQ(oem.out, "REG_BINARY 02000000\n");
    ProgramRun report = trvctl({"printer", "report", "Card Printer"});
    EXPECT_EQ(report.code, 1);
    EXPECT_NE(report.err.find("a job or another request holds the printer"), std::string::npos) << report.err;
    ASSERT_TRUE(Control("offline off"));
    EXPECT_TRUE(sim_->printer().WaitForJobs(1, 60000));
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
