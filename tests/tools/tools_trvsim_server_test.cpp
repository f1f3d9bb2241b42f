// The simulated printer over loopback: every request of the contract answered in its format,
// error states with their answers, the second family's items with their sizes, the device
// endpoint, and the misbehaviour the control interface asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "simulator.h"
#include "trvsim_clients.h"

using namespace trvsim_test;

namespace {

// Copies the bytes into a string one for one, so control bytes such as 0x01 and 0x03 and any zero
// byte stay in the text that is compared.
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Every separator closes a field, so a string with k separators always gives k + 1 fields: "a,,b"
// gives three, a trailing comma gives a final empty field, and an empty string gives one empty
// field; a status body with 39 commas is what the 40-field check expects.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Reads four bytes at `at` as little-endian, so bytes 01 02 03 04 give 0x04030201; the top byte is
// widened before the shift by 24 so it never lands in the sign bit of an int; the caller must
// leave at + 3 inside `b`.
uint32_t Le32(const Bytes& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}
// Big-endian counterpart of Le32: bytes 00 00 00 04 give 4; the same four bytes from `at` must
// exist.
uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Each test starts its own printer through StartPrinter; tests that loop over rows call TearDown
// at the end of each row so the next StartPrinter gets a fresh folder and simulator, and the
// TearDown the framework runs afterwards then finds only a folder already removed.
class TrvsimSimulator : public ::testing::Test {
protected:
    void StartPrinter(trvsim::Family family) {
        // mkdtemp fills in the XXXXXX in place, so the folder name is read back from `tmpl`.
        char tmpl[] = "/tmp/trvsim-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        clock_ = std::make_shared<trvsim::ManualClock>();
        trvsim::SimulatorOptions o;
        o.family = family;
        // Port 0 leaves the choice to the simulator, and the asserts after Start check that real
        // ports were given.
        o.jobPort = 0;
        o.statusPort = 0;
        o.devicePath = dir_ + "/device";
        o.controlPath = dir_ + "/control";
        o.outDir = dir_ + "/out";
        // The printer runs on this manual clock, so printing, which takes printTimeMs, finishes
        // only when a test advances it, as QuickStateFollowsPrintingAndErrors does by exactly
        // 2000.
        o.clock = clock_;
        o.printTimeMs = 2000;
        sim_ = std::make_unique<trvsim::Simulator>(o);
        std::string error;
        ASSERT_TRUE(sim_->Start(&error)) << error;
        ASSERT_NE(sim_->StatusPort(), 0);
        ASSERT_NE(sim_->JobPort(), 0);
    }
    void TearDown() override {
        // The simulator is stopped before it is destroyed and before its socket and output folders
        // are removed from under it.
        if (sim_) sim_->Stop();
        sim_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Sends a control line to the printer in this process, not through the control socket; a line
    // it accepts answers "OK\n".
    std::string Ctl(const std::string& line) { return sim_->printer().Control(line); }
    // Sends a job on the job port, as the network port monitor does, and waits until it is handled.
    void SendJob(const Bytes& job, size_t jobsAfter) {
        // Closing the connection ends the job; `jobsAfter` is the running total the printer must
        // reach, so a second job passes 2, not 1.
        int fd = trvsim::ConnectTcp("127.0.0.1", sim_->JobPort());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(trvsim::SendAll(fd, job));
        trvsim::CloseFd(fd);
        ASSERT_TRUE(sim_->printer().WaitForJobs(jobsAfter, kGuardWaitMs));
    }
    std::vector<std::string> StatusFields(StatusClient& c) {
        // A full status reply is 0x01, "STA$$", the comma-separated fields and 0x03, at least 7
        // bytes with an empty body; the fields are bytes 6 up to the last.
        Bytes reply = c.Ask(Request("INF"));
        EXPECT_GE(reply.size(), 7u);
        EXPECT_EQ(reply.front(), 0x01);
        EXPECT_EQ(reply.back(), 0x03);
        EXPECT_EQ(Text(Bytes(reply.begin() + 1, reply.begin() + 6)), "STA$$");
        return Split(Text(Bytes(reply.begin() + 6, reply.end() - 1)), ',');
    }

    std::string dir_;
    std::shared_ptr<trvsim::ManualClock> clock_;
    std::unique_ptr<trvsim::Simulator> sim_;
};

}  // namespace

TEST_F(TrvsimSimulator, StatusReplyCarriesTheFieldsOfTheStatusRecord) {
    StartPrinter(trvsim::Family::Main);
    StatusClient c(sim_->StatusPort());
    ASSERT_TRUE(c.ok());
    auto f = StatusFields(c);
    ASSERT_EQ(f.size(), 40u);
    EXPECT_EQ(f[6], "V3.12");
    EXPECT_EQ(f[7], "3D150");   // density: "3", one character, then the number
    EXPECT_EQ(f[16], "50");     // printhead position
    EXPECT_EQ(f[19], "0");
    EXPECT_EQ(f[20], "0");
    // The two numbers of "error" show up in fields 19 and 20, and the head position in field 16.
    ASSERT_EQ(Ctl("error 12 3"), "OK\n");
    ASSERT_EQ(Ctl("set head-position 64"), "OK\n");
    f = StatusFields(c);
    EXPECT_EQ(f[19], "12");
    EXPECT_EQ(f[20], "3");
    EXPECT_EQ(f[16], "64");
}

TEST_F(TrvsimSimulator, QuickStateFollowsPrintingAndErrors) {
    StartPrinter(trvsim::Family::Main);
    StatusClient c(sim_->StatusPort());
    // Each quick-state reply is six bytes, with the state digit at index 4 between "GPS" and the
    // ETX.
    auto gps = [&] { return c.Ask(Request("GPS")); };
    EXPECT_EQ(gps(), (Bytes{0x01, 'G', 'P', 'S', '0', 0x03}));
    SendJob(SmallFamily1Card(), 1);
    EXPECT_EQ(gps(), (Bytes{0x01, 'G', 'P', 'S', '1', 0x03}));
    clock_->Advance(2000);
    EXPECT_EQ(gps(), (Bytes{0x01, 'G', 'P', 'S', '0', 0x03}));
    Ctl("error 4 1");
    EXPECT_NE(gps()[4], '0');  // neither ready nor busy: the monitor asks the full status
    EXPECT_NE(gps()[4], '1');
}

TEST_F(TrvsimSimulator, ErrorHoldsTheCardUntilOkOrCancel) {
    // The answer comes as the monitor's request word, or as an application's command (the SDK).
    struct Row {
        const char* answer;
        uint32_t printed;
        bool command;
    } rows[] = {{"OKY", 1, false}, {"CAN", 0, false}, {"OKY", 1, true}, {"CAN", 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.answer) + (row.command ? " command" : " request"));
        StartPrinter(trvsim::Family::Main);
        StatusClient c(sim_->StatusPort());
        Ctl("error 6 2");
        SendJob(SmallFamily1Card(), 1);
        EXPECT_EQ(sim_->printer().Jobs()[0].status, "held");
        EXPECT_EQ(sim_->printer().Snapshot().totalCardsPrinted, 0u);
        // The command form carries the word with a trailing comma inside a command frame; the
        // request form sends the bare word.
        ASSERT_TRUE(c.Send(row.command ? CommandFrame(std::string(row.answer) + ",") : Request(row.answer)));
        // OKY and CAN have no reply; the next request shows their effect.
        auto f = StatusFields(c);
        EXPECT_EQ(f[19], "0");
        EXPECT_EQ(f[9], std::to_string(row.printed));
        TearDown();
    }
}

TEST_F(TrvsimSimulator, OutOfFilmHoldsCardsUntilRefilled) {
    StartPrinter(trvsim::Family::Main);
    // With room for one card the second job runs out of film: one card printed, and the error
    // shows as "8" in field 19.
    Ctl("set film-capacity 1");
    SendJob(SmallFamily1Card(), 1);
    SendJob(SmallFamily1Card(), 2);
    auto s = sim_->printer().Snapshot();
    EXPECT_EQ(s.totalCardsPrinted, 1u);
    EXPECT_EQ(s.errorCode, trvsim::kMainOutOfFilm);
    StatusClient c(sim_->StatusPort());
    // OKY without a refill does not clear the error, which is raised again; only after "refill"
    // does OKY let the held card print, giving 2.
    c.Send(Request("OKY"));  // still no film: the error comes back
    EXPECT_EQ(StatusFields(c)[19], "8");
    Ctl("refill");
    c.Send(Request("OKY"));
    auto f = StatusFields(c);
    EXPECT_EQ(f[19], "0");
    EXPECT_EQ(f[9], "2");
}

TEST_F(TrvsimSimulator, MagneticReadAnswersTheLastEncodedCard) {
    StartPrinter(trvsim::Family::Main);
    // The job opens with 64 bytes of 0x05 ahead of the 0x01 that starts the command frame, and
    // ends with 0x1C and 0x03.
    Bytes job(64, 0x05);
    job.push_back(0x01);
    // Track 1 "%AB?" gives 0x25-0x20, 0x41-0x20, 0x42-0x20, 0x3F-0x20, that is 05 21 22 1F; track
    // 2 ";12?" minus 0x30 gives 0B 01 02 0F; no track 3 is encoded, hence the lengths 4, 4 and 0.
    Put(job, ",NOC0,BBB1,VER2.0.22.0,LANENG,TDT1,MAG1,%AB?,MAG2,;12?,KEE");
    job.push_back(0x1C);
    job.push_back(0x03);
    SendJob(job, 1);
    StatusClient c(sim_->StatusPort());
    Bytes msv = {0x01};
    Put(msv, ",REQ,MSV");
    msv.push_back(0x07);
    Put(msv, ",");
    msv.push_back(0x1C);
    msv.push_back(0x03);
    // The expected length makes Ask read exactly 549 bytes instead of stopping at the first 0x03,
    // which the record's own bytes could contain.
    Bytes reply = c.Ask(msv, 549);
    ASSERT_EQ(reply.size(), 549u);  // the 548-byte record and the ETX that ends a network reply
    EXPECT_EQ(reply[548], 0x03);
    // The three track lengths are big-endian words at 20, 24 and 28; track 1 data starts at 32,
    // track 2 at 204.
    EXPECT_EQ(Be32(reply, 20), 4u);
    EXPECT_EQ(Be32(reply, 24), 4u);
    EXPECT_EQ(Be32(reply, 28), 0u);
    // Track 1 codes are character - 0x20, tracks 2 and 3 character - 0x30.
    EXPECT_EQ(Bytes(reply.begin() + 32, reply.begin() + 36), (Bytes{0x05, 0x21, 0x22, 0x1F}));
    EXPECT_EQ(Bytes(reply.begin() + 204, reply.begin() + 208), (Bytes{0x0B, 0x01, 0x02, 0x0F}));
}

TEST_F(TrvsimSimulator, QueryAnswersNumberedLinesThenEnd) {
    StartPrinter(trvsim::Family::Main);
    Ctl("query-clear");
    Ctl("query-line Model: test");
    Ctl("query-line Cards: 0");
    StatusClient c(sim_->StatusPort());
    EXPECT_EQ(Text(c.Ask(Query(1))), "Model: test\x03");
    EXPECT_EQ(Text(c.Ask(Query(2))), "Cards: 0\x03");
    // Query 3 lies past the two lines set, so it answers END.
    EXPECT_EQ(Text(c.Ask(Query(3), 3)), "END"); // no ETX after it: read its three bytes
    // While busy, query 1 starts with "@@@", but query 2 still answers its line.
    Ctl("busy on");
    EXPECT_EQ(Text(c.Ask(Query(1))).substr(0, 3), "@@@");
    EXPECT_EQ(Text(c.Ask(Query(2))), "Model: test\x03");
}

TEST_F(TrvsimSimulator, NetworkSettingsAreReadAndChangedByCommands) {
    StartPrinter(trvsim::Family::Main);
    StatusClient c(sim_->StatusPort());
    // The settings commands of applications travel in the command frame.
    c.Send(CommandFrame("REQ,MOD,DYN0,"));
    // Each value is the unsigned word written as a signed number: 0xC0A80200 = 3232236032, minus
    // 2^32 gives -1062731264; likewise -256 is 0xFFFFFF00 and -1062731519 is 0xC0A80101.
    c.Send(CommandFrame("REQ,MOD,IPA-1062731264,"));  // 0xC0A80200 as a signed number
    c.Send(CommandFrame("REQ,MOD,SNM-256,"));
    c.Send(CommandFrame("REQ,MOD,GWY-1062731519,"));
    Bytes net = CommandFrame(",REQ,NET,");
    // The reply carries the flag set by DYN0, the three words in hex, and a MAC that no command
    // here set.
    Bytes reply = c.Ask(net);
    ASSERT_GT(reply.size(), 8u);
    int dyn = -1;
    unsigned address = 0, mask = 0, gateway = 0;
    unsigned long long mac = 0;
    // Read as the SDK reads it: from the reply's eighth byte on.
    ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(reply.data() + 7), "%d,%x,%x,%x,%llx", &dyn, &address, &mask,
                          &gateway, &mac),
              5)
        << Text(reply);
    EXPECT_EQ(dyn, 0);
    EXPECT_EQ(address, 0xC0A80200u);
    EXPECT_EQ(mask, 0xFFFFFF00u);
    EXPECT_EQ(gateway, 0xC0A80101u);
    EXPECT_EQ(mac, 0x0012340000ABull);
}

TEST_F(TrvsimSimulator, CommandWordsActAndAreLogged) {
    StartPrinter(trvsim::Family::Main);
    SendJob(SmallFamily1Card(), 1);
    StatusClient c(sim_->StatusPort());
    // One card printed so far; the CLN frame must bring field 14 back to 0.
    EXPECT_EQ(sim_->printer().Snapshot().cardsSinceClean, 1u);
    c.Send(CommandFrame(",REQ,CLN,"));
    c.Send(CommandFrame(",REQ,EJT,"));
    c.Send(CommandFrame(",REQ,ERASE0:0:100:100,"));
    c.Send(CommandFrame(",REQ,ADVON,"));
    EXPECT_EQ(StatusFields(c)[14], "0");  // cards since the last clean
    auto log = sim_->printer().Log();
    // True when any log line contains `s` anywhere, so a word can be found inside a longer logged
    // line.
    auto has = [&](const std::string& s) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(has("status CLN"));
    EXPECT_TRUE(has("REQ,EJT"));
    EXPECT_TRUE(has("ERASE0:0:100:100"));
    // Sending these command frames must leave the printer marked as holding an application
    // session.
    EXPECT_TRUE(sim_->printer().Snapshot().apiSession);
}

TEST_F(TrvsimSimulator, JobPortDecodesEachJobIntoItsFolder) {
    StartPrinter(trvsim::Family::Main);
    SendJob(SmallFamily1Card(), 1);
    auto jobs = sim_->printer().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].cards, 1u);
    EXPECT_EQ(jobs[0].violations, 0u);
    EXPECT_EQ(jobs[0].status, "printed");
    EXPECT_TRUE(std::filesystem::exists(jobs[0].dir + "/summary.json"));
    EXPECT_TRUE(std::filesystem::exists(jobs[0].dir + "/card1-front-resin.png"));
    EXPECT_TRUE(std::filesystem::exists(jobs[0].dir + "/card1-front-composite.png"));
    // A cut job is still taken, with its violations counted.
    Bytes cut = SmallFamily1Card();
    // Dropping the last 100 bytes still gives a listed job, but with violations above zero.
    cut.resize(cut.size() - 100);
    SendJob(cut, 2);
    EXPECT_GT(sim_->printer().Jobs()[1].violations, 0u);
}

// Jobs that arrive together, each while others are still decoded: each takes its own number as
// it arrives, keeps its own folder, and the printer lists it once.
TEST_F(TrvsimSimulator, JobsArrivingTogetherKeepTheirOwnNumbersAndFolders) {
    StartPrinter(trvsim::Family::Main);
    constexpr size_t kJobs = 6;
    const Bytes card = SmallFamily1Card();
    std::vector<int> connections;
    // All six connections are opened and fully written before any is closed, so every job is still
    // being received while the others are.
    for (size_t i = 0; i < kJobs; ++i) {
        int fd = trvsim::ConnectTcp("127.0.0.1", sim_->JobPort());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(trvsim::SendAll(fd, card));
        connections.push_back(fd);
    }
    for (int fd : connections) trvsim::CloseFd(fd); // every job ends at once
    ASSERT_TRUE(sim_->printer().WaitForJobs(kJobs, kGuardWaitMs));
    auto jobs = sim_->printer().Jobs();
    ASSERT_EQ(jobs.size(), kJobs);
    std::set<std::string> folders;
    for (size_t i = 0; i < kJobs; ++i) {
        // Numbers follow the order of the connections, 1 to 6, and every job keeps its own folder.
        EXPECT_EQ(jobs[i].number, i + 1);
        EXPECT_EQ(jobs[i].cards, 1u);
        EXPECT_TRUE(std::filesystem::exists(jobs[i].dir + "/summary.json")) << jobs[i].dir;
        folders.insert(jobs[i].dir);
    }
    EXPECT_EQ(folders.size(), kJobs);
    const std::string listed = Ctl("jobs");
    for (size_t n = 1; n <= kJobs; ++n) {
        // The trailing comma keeps "number":1 from matching inside "number":10 and above.
        const std::string number = "\"number\":" + std::to_string(n) + ",";
        const size_t first = listed.find(number);
        EXPECT_NE(first, std::string::npos) << listed;
        // Searching again past the first match proves each number appears once in the listing.
        EXPECT_EQ(listed.find(number, first + 1), std::string::npos) << listed;
    }
}

TEST_F(TrvsimSimulator, DeviceEndpointAnswersStatusBytesRequestsAndJobs) {
    StartPrinter(trvsim::Family::Main);
    DeviceClient d(dir_ + "/device");
    ASSERT_TRUE(d.ok());
    struct Row {
        const char* setup;
        uint8_t usb, lpt;
    } rows[] = {{"clear", 0x18, 0x80}, {"busy on", 0x08, 0xC0}, {"error 3 0", 0x10, 0x08}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setup);
        // Clearing busy and any error before each setup keeps one row's state out of the next.
        Ctl("busy off");
        Ctl("clear");
        Ctl(row.setup);
        auto usb = d.Control(trvsim::kIoctlUsbGetLptStatus, 1);
        ASSERT_TRUE(usb.first);
        EXPECT_EQ(usb.second, Bytes{row.usb});
        auto lpt = d.Control(trvsim::kIoctlParQueryInformation, 1);
        ASSERT_TRUE(lpt.first);
        EXPECT_EQ(lpt.second, Bytes{row.lpt});
    }
    Ctl("clear");
    Ctl("offline on");
    // Off line, the device gives no answer to the control at all.
    EXPECT_FALSE(d.Control(trvsim::kIoctlUsbGetLptStatus, 1).first);  // no answer: off line
    Ctl("offline off");

    // A request written outside a document is answered through a read.
    EXPECT_EQ(Le32(d.Write(Request("INF")), 0), uint32_t(Request("INF").size()));
    Bytes reply = d.Read(1023);
    ASSERT_GT(reply.size(), 6u);
    EXPECT_EQ(Text(Bytes(reply.begin(), reply.begin() + 6)), "\x01STA$$");
    // A reply is handed out once; the read after it is empty.
    EXPECT_TRUE(d.Read(1023).empty());

    // The magnetic read over the device: the 548-byte record alone, without ETX.
    Bytes msv = {0x01};
    Put(msv, ",REQ,MSV");
    msv.push_back(0x0F);
    Put(msv, ",");
    msv.push_back(0x1C);
    msv.push_back(0x03);
    d.Write(msv);
    // Over the device the record comes without the ETX the network reply adds, 548 bytes instead
    // of 549.
    EXPECT_EQ(d.Read(4096).size(), 548u);

    // A job between document start and end.
    d.Call(device_socket::DEVICE_START_DOC, {});
    Bytes card = SmallFamily1Card();
    // The card is written in two pieces inside one document; the printer must join them into one
    // job with no violations.
    d.Write(Bytes(card.begin(), card.begin() + 100));
    d.Write(Bytes(card.begin() + 100, card.end()));
    d.Call(device_socket::DEVICE_END_DOC, {});
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(sim_->printer().Jobs()[0].channel, "device");
    EXPECT_EQ(sim_->printer().Jobs()[0].violations, 0u);
}

TEST_F(TrvsimSimulator, ControlledMisbehaviourReachesTheClient) {
    StartPrinter(trvsim::Family::Main);
    {
        StatusClient c(sim_->StatusPort());
        Ctl("slow 1500");
        // "slow" makes the simulator advance its own manual clock before answering, so exactly
        // 1500 ms pass on it.
        uint64_t before = clock_->NowMs();
        EXPECT_EQ(c.Ask(Request("GPS")).size(), 6u);
        EXPECT_EQ(clock_->NowMs() - before, 1500u);  // the answer waited on the printer's clock
        Ctl("slow 0");
        Ctl("malformed");
        // A malformed reply may lack its ETX, so six bytes are read by count.
        Bytes bad = c.Ask(Request("GPS"), 6);
        ASSERT_EQ(bad.size(), 6u);
        EXPECT_EQ(bad[0], 0x01);
        EXPECT_NE(Text(Bytes(bad.begin() + 1, bad.begin() + 4)), "GPS");
        EXPECT_EQ(c.Ask(Request("GPS")), (Bytes{0x01, 'G', 'P', 'S', '0', 0x03}));  // only the next reply
        // "drop" cuts the next reply and closes the connection, so ReceiveToEnd reads until the
        // peer closes.
        Ctl("drop");
        c.Send(Request("INF"));
        Bytes half = c.ReceiveToEnd();
        EXPECT_GT(half.size(), 0u);
        EXPECT_NE(half.back(), 0x03);  // cut inside the reply, then the connection closes
    }
    // Off line, a new connection receives nothing before it is closed.
    Ctl("offline on");
    StatusClient c(sim_->StatusPort());
    c.Send(Request("INF"));
    EXPECT_TRUE(c.ReceiveToEnd().empty());
}

// "excess N": every answer runs on N bytes of junk beyond its end, on the status channel, through
// the device's reads and in the device's control answers (beyond the room asked for), until it is
// turned off; "long N" makes only the next answer longer.
TEST_F(TrvsimSimulator, ExcessRunsOnBehindEveryAnswerUntilTurnedOff) {
    const Bytes gps = {0x01, 'G', 'P', 'S', '0', 0x03};
    {
        StartPrinter(trvsim::Family::Main);
        StatusClient c(sim_->StatusPort());
        DeviceClient d(dir_ + "/device");
        ASSERT_EQ(Ctl("excess 3"), "OK\n");
        Bytes runOn = gps;
        runOn.insert(runOn.end(), 3, '#');
        // Both replies carry the three '#' bytes, so the run-on lasts rather than hitting one
        // reply; nine bytes are read, six plus three.
        for (int reply = 0; reply < 2; ++reply) EXPECT_EQ(c.Ask(Request("GPS"), 9), runOn) << reply;
        // One byte was asked for and four come back: the status byte and three '#'.
        EXPECT_EQ(d.Control(trvsim::kIoctlUsbGetLptStatus, 1).second, (Bytes{0x18, '#', '#', '#'}));
        d.Write(Request("GPS"));
        EXPECT_EQ(d.Read(1023), runOn);
        ASSERT_EQ(Ctl("excess 0"), "OK\n");
        EXPECT_EQ(c.Ask(Request("GPS")), gps);
        EXPECT_EQ(d.Control(trvsim::kIoctlUsbGetLptStatus, 1).second, Bytes{0x18});
        TearDown();
    }
    StartPrinter(trvsim::Family::Sarnet);
    StatusClient c(sim_->StatusPort());
    DeviceClient d(dir_ + "/device");
    ASSERT_EQ(Ctl("excess 4"), "OK\n");
    // Item 4 is 16 bytes after the 8-byte head; the four run-on bytes of this family are 0xA5,
    // read as one word.
    Bytes usage = c.Ask(SarnetHeader(64, 0, 4), 8 + 16 + 4); // JOB_GET DAT_RO_USAGE
    ASSERT_EQ(usage.size(), 28u);
    EXPECT_EQ(Le32(usage, 24), 0xA5A5A5A5u) << "behind the reply head and the 16-byte item";
    // 0xAA with 00 04 selects item 4 as over the network; 16 bytes asked, 20 returned while excess
    // is on.
    auto vendor = d.Control(trvsim::kIoctlUsbVendorGetCommand, 16, {0xAA, 0x00, 0x04});
    ASSERT_TRUE(vendor.first);
    ASSERT_EQ(vendor.second.size(), 20u) << "the device runs on beyond the 16 bytes asked for";
    EXPECT_EQ(Le32(vendor.second, 16), 0xA5A5A5A5u);
    ASSERT_EQ(Ctl("excess 0"), "OK\n");
    EXPECT_EQ(d.Control(trvsim::kIoctlUsbVendorGetCommand, 16, {0xAA, 0x00, 0x04}).second.size(), 16u);
}

TEST_F(TrvsimSimulator, ControlSocketTakesCommandLines) {
    StartPrinter(trvsim::Family::Main);
    int fd = trvsim::ConnectUnix(dir_ + "/control");
    ASSERT_GE(fd, 0);
    auto ask = [&](const std::string& line) {
        std::string l = line + "\n";
        trvsim::SendAll(fd, reinterpret_cast<const uint8_t*>(l.data()), l.size());
        std::string out;
        char buf[4096];
        // Reads while data is waiting, stopping early once the answer's last whole line is "OK" or
        // starts with "ERR".
        while (Readable(fd)) {
            long n = trvsim::RecvSome(fd, reinterpret_cast<uint8_t*>(buf), sizeof buf);
            if (n <= 0) break;
            out.append(buf, size_t(n));
            // The answer ends with a whole line "OK" or one beginning with "ERR".
            if (out.back() != '\n') continue;
            // Searching from size - 2 skips the final newline and finds the one before the last
            // line: "x\nOK\n" gives 1, and the last line is "OK\n"; npos means the answer is a
            // single line.
            size_t last = out.rfind('\n', out.size() - 2);
            std::string line = out.substr(last == std::string::npos ? 0 : last + 1);
            if (line == "OK\n" || line.rfind("ERR", 0) == 0) break;
        }
        return out;
    };
    EXPECT_EQ(ask("error 21 0"), "OK\n");
    std::string state = ask("state");
    EXPECT_NE(state.find("\"error\":21"), std::string::npos) << state;
    EXPECT_EQ(ask("frobnicate").substr(0, 3), "ERR");
    // Lines taken by the control interface are logged with a "control" prefix.
    EXPECT_NE(ask("log").find("control error 21 0"), std::string::npos);
    trvsim::CloseFd(fd);
}

// ---- second family ----------------------------------------------------------------------------

TEST_F(TrvsimSimulator, SecondFamilyAnswersEachDataItemWithItsSize) {
    StartPrinter(trvsim::Family::Sarnet);
    StatusClient c(sim_->StatusPort());
    struct Item {
        uint32_t number, size;
    } items[] = {{0, 20}, {1, 24}, {2, 4},  {3, 272}, {4, 16},  {5, 184}, {6, 52},  {7, 20},
                 {8, 8},  {9, 4},  {10, 16}, {11, 28}, {12, 4}, {13, 20}, {15, 20}, {16, 4}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.number);
        Bytes reply = c.Ask(SarnetHeader(64, 0, item.number), 8 + item.size);
        ASSERT_EQ(reply.size(), 8u + item.size);  // the 8-byte reply head, then the item
    }
    Bytes identity = c.Ask(SarnetHeader(64, 0, 3), 8 + 272);
    // The identity item holds a zero-ended text right after the reply head.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&identity[8])), "1.05");
    // Kinds 13, 19 and 25 answer without the 8-byte head: a 4-byte register, a 4096-byte log, and
    // a block whose first little-endian word gives its whole length.
    Bytes reg = c.Ask(SarnetHeader(64, 13, 0x1001), 4);
    EXPECT_EQ(reg.size(), 4u);
    Bytes log = c.Ask(SarnetHeader(64, 19, 0), 4096);
    EXPECT_EQ(log.size(), 4096u);
    Bytes head = c.Ask(SarnetHeader(64, 25, 1023), 172);
    ASSERT_EQ(head.size(), 172u);
    uint32_t size = Le32(head, 0);
    EXPECT_EQ(size, 56492u);
    EXPECT_EQ(c.Receive(size - 172).size(), size - 172);  // the block is as long as its first word says
}

TEST_F(TrvsimSimulator, SecondFamilyErrorAndItsRetryAndCancelAnswers) {
    struct Row {
        uint32_t answer;
        uint32_t printed;
    } rows[] = {{0, 1}, {1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        StartPrinter(trvsim::Family::Sarnet);
        StatusClient c(sim_->StatusPort());
        Ctl("error 1030 7");
        // Item 8 holds the error number and its context at offsets 8 and 12, behind the reply
        // head.
        Bytes err = c.Ask(SarnetHeader(64, 0, 8), 16);
        ASSERT_EQ(err.size(), 16u);
        EXPECT_EQ(Le32(err, 8), 1030u);
        EXPECT_EQ(Le32(err, 12), 7u);
        // A 1016-byte job: the header, one record, then zero padding up to 1016.
        Bytes job = SarnetHeader(1016, 3, 0x10000, 1700000000);
        Bytes rec = SarnetJobRecord(1, false);
        job.insert(job.end(), rec.begin(), rec.end());
        job.resize(1016, 0);
        SendJob(job, 1);
        EXPECT_EQ(sim_->printer().Jobs()[0].status, "held");
        // Kind 10 carries the answer and has no reply; the next ask shows the error cleared.
        c.Send(SarnetHeader(64, 10, row.answer));
        err = c.Ask(SarnetHeader(64, 0, 8), 16);
        EXPECT_EQ(Le32(err, 8), 0u);
        Bytes log = c.Ask(SarnetHeader(64, 19, 0), 4096);
        // The log's first word counts entries; the single entry keeps its error number and context
        // at 32 and 36, after the answer too.
        EXPECT_EQ(Le32(log, 0), 1u);            // one entry
        EXPECT_EQ(Le32(log, 32), 1030u);        // its error number and context
        EXPECT_EQ(Le32(log, 36), 7u);
        EXPECT_EQ(sim_->printer().Snapshot().held.size(), 0u);
        auto logLines = sim_->printer().Log();
        bool printed = std::any_of(logLines.begin(), logLines.end(),
                                   [](const std::string& l) { return l.find("printed") != std::string::npos; });
        EXPECT_EQ(printed, row.printed == 1);
        TearDown();
    }
}

TEST_F(TrvsimSimulator, SecondFamilyVendorRequestsOverTheDevice) {
    StartPrinter(trvsim::Family::Sarnet);
    DeviceClient d(dir_ + "/device");
    struct Row {
        Bytes input;
        uint32_t outSize;
        size_t expected;
    } rows[] = {
        {{0xAA, 0x00, 0x03}, 272, 272},   // identity item
        {{0xAA, 0x00, 0x08}, 8, 8},       // error item
        {{0xAA, 0x00, 0x03}, 100, 100},   // cut to the caller's buffer
        {{0xAB, 0x10, 0x01}, 4, 4},       // FPGA register
        {{0xAC, 0x00, 0x00}, 4096, 4096}, // error log
        {{0xAD, 0x03, 0xFF}, 60000, 56492},
    };
    for (const Row& row : rows) {
        auto a = d.Control(trvsim::kIoctlUsbVendorGetCommand, row.outSize, row.input);
        ASSERT_TRUE(a.first);
        EXPECT_EQ(a.second.size(), row.expected);
    }
    // A first byte none of the rows use gets no answer.
    EXPECT_FALSE(d.Control(trvsim::kIoctlUsbVendorGetCommand, 16, {0xAF, 0, 0}).first);
}
