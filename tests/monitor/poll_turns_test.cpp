// Polls and client requests take turns with the printer. A client's "PrinterStatus" asks the
// printer nothing: it answers the state the last poll read, with its age, at once, whether or not
// a poll is talking to the printer. "PrinterQuery" and "ReadIPSettings" talk to the printer
// themselves, only between polls: a poll that runs when they come is let finish first, so that the
// two never talk on the status channel at once. A request that asks for a poll waits for one that
// began after it asked, not for the end of one that was already running.
//
// The port records are made here, on a simulated network printer (status channel on port 9120 of
// its own loopback address) and on a stand-in monitor plug-in whose polls the test holds, so that
// every interleaving is the one the test sets up.
#include <atomic>
#include <cstring>
#include <thread>

#include "monitor/trvmon.h"
#include "monitor_fixture.h"

namespace {

#define PS_ERROR_STATE 6u

// A port record of TRVMON's own on a simulated network printer; no spooler service runs, so the
// only polls are the test's.
class StateQuery : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        sim_ = StartNetworkPrinter(&portName_);
        ASSERT_NE(sim_, nullptr);
        AddPrinter(kName, portName_);
        std::u16string root = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TRVMON";
        ASSERT_NE(FrameInitializePrintMonitor(root.data(), &RastelPlugIn), nullptr);
        port_ = static_cast<PortRecord*>(LocalAlloc(LPTR, sizeof(PortRecord)));
        port_->Signature = PORT_RECORD_SIGNATURE;
        port_->PrinterName = const_cast<LPWSTR>(kName);
        port_->PortName = portName_.data();
        InitializeCriticalSection(&port_->SessionLock);
        ASSERT_TRUE(lmhStartSession(port_));
        ASSERT_TRUE(port_->Instance->SocketOpen);
        // A quiet API session: the printer's errors start no status utility here.
        port_->Instance->ApiSession = 1;
        port_->Instance->Quiet = 1;
        ASSERT_TRUE(Control("log-clear"));
    }
    void TearDown() override {
        if (port_) {
            if (port_->Instance) lmhEndSession(port_);
            DeleteCriticalSection(&port_->SessionLock);
            LocalFree(port_);
        }
        MonitorTest::TearDown();
    }
    bool Control(const std::string& command) {
        return sim_->printer().Control(command).find("OK") != std::string::npos;
    }
    // The client's "PrinterStatus" with the poll's answer behind the state, as the request frame
    // runs its worker.
    struct State {
        BOOL answered = FALSE;
        DWORD error = 0, state = 0xBAD, length = 0;
        PollAnswer poll{};
    };
    State AskState() {
        BYTE answer[sizeof(DWORD) + sizeof(PollAnswer)] = {};
        State s;
        s.answered = lmhGetPrinterKey(port_, 4 /* PrinterStatus */, nullptr, 0, answer, sizeof answer, &s.length);
        s.error = GetLastError();
        std::memcpy(&s.state, answer, sizeof s.state);
        std::memcpy(&s.poll, answer + sizeof s.state, sizeof s.poll);
        return s;
    }
    // The requests the printer's status channel received, in order ("GPS", "INF", ...).
    std::vector<std::string> StatusRequests() {
        std::vector<std::string> words;
        for (const std::string& line : sim_->printer().Log())
            if (line.rfind("status ", 0) == 0) words.push_back(line.substr(7));
        return words;
    }
    size_t Requested(const std::string& word) {
        size_t n = 0;
        for (const std::string& w : StatusRequests()) n += w == word;
        return n;
    }

    static constexpr const char16_t* kName = u"Card Printer";
    trvsim::Simulator* sim_ = nullptr;
    std::u16string portName_;
    PortRecord* port_ = nullptr;
};

// Before any poll has read the printer the state is not known: a caller of the state alone is told
// that the printer has not answered, one with room for the poll's answer learns that no poll has
// read it yet. Neither request reaches the printer.
TEST_F(StateQuery, BeforeAnyPollTheStateIsNotKnown) {
    State s = AskState();
    EXPECT_TRUE(s.answered);
    EXPECT_EQ(s.length, 12u);
    EXPECT_EQ(s.poll.AgeMs, POLL_AGE_NONE);
    EXPECT_EQ(s.poll.Answer, static_cast<DWORD>(POLL_NO_ANSWER));
    DWORD state = 0, length = 0;
    EXPECT_FALSE(lmhGetPrinterKey(port_, 4, nullptr, 0, reinterpret_cast<BYTE*>(&state), sizeof state, &length));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    EXPECT_TRUE(StatusRequests().empty());
}

// The state comes from the last poll and asks the printer nothing: after a poll that found the
// printer in error, the client is told so, and the printer's channel stays quiet.
TEST_F(StateQuery, TheStateIsTheLastPollsAndAsksThePrinterNothing) {
    ASSERT_TRUE(Control("error 12 3"));
    lmhPollStatus(port_);
    ASSERT_EQ(StatusRequests(), (std::vector<std::string>{"GPS", "INF"}));
    State s = AskState();
    EXPECT_TRUE(s.answered);
    EXPECT_EQ(s.state, PS_ERROR_STATE);
    EXPECT_EQ(s.poll.Answer, static_cast<DWORD>(POLL_ANSWERED));
    EXPECT_NE(s.poll.AgeMs, POLL_AGE_NONE);
    EXPECT_EQ(StatusRequests(), (std::vector<std::string>{"GPS", "INF"})) << "the client asked nothing";
}

// A client that asks while a poll holds the printer's channel (one that waits for a slow printer)
// is answered from the poll before it, at once. Before, the client waited up to 5 s for the channel
// and then ran an exchange of its own, or was told that the printer was busy.
TEST_F(StateQuery, AStateAskedWhileAPollHoldsTheChannelIsTheLastPolls) {
    lmhPollStatus(port_); // ready
    ASSERT_TRUE(Control("error 12 3"));
    ASSERT_TRUE(TakePollBusy(port_->Instance)); // a poll talks to the printer
    State s = AskState();
    ReleasePollBusy(port_->Instance);
    EXPECT_TRUE(s.answered);
    EXPECT_EQ(s.state, 1u) << "ready, as the poll before read it";
    EXPECT_EQ(s.poll.Answer, static_cast<DWORD>(POLL_ANSWERED));
    lmhPollStatus(port_);
    EXPECT_EQ(AskState().state, PS_ERROR_STATE);
    EXPECT_EQ(Requested("GPS"), 2u) << "only the polls asked";
}

// "PrinterQuery" and "ReadIPSettings" asked while a poll waits for the printer: each lets the poll
// finish and is answered at the first ask, its exchange after the poll's whole; a poll that starts
// while the request talks to the printer asks it nothing. Before, a request that met a running
// poll was not answered ("PrinterQuery" gave no report, "ReadIPSettings" failed).
TEST_F(StateQuery, RequestsMeetingARunningPollAreAnsweredAfterIt) {
    struct Case {
        const char* name;
        DWORD code;
        std::vector<std::string> exchange; // the request's words on the status channel
        std::string answer;
    } cases[] = {
        {"PrinterQuery", 20, {"QPR1", "QPR2"}, std::string("Model: Trelvo SIM \r\nEND\r\n")},
        {"ReadIPSettings", 21, {"NET"}, std::string("\x01NET$$,0,C0A80164,FFFFFF00,C0A80101,12340000AB\x03")},
    };
    ASSERT_TRUE(Control("query-clear"));
    ASSERT_TRUE(Control("query-line Model: Trelvo SIM"));
    ASSERT_TRUE(Control("error 12 3")); // the poll asks the state and then the full status
    ASSERT_TRUE(Control("slow 1000"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Control("log-clear"));
        std::thread poll([&] { lmhPollStatus(port_); });
        EXPECT_TRUE(WaitFor([&] { return Requested("GPS") == 1; }));
        BYTE answer[256] = {};
        DWORD length = 0;
        BOOL answered = FALSE;
        std::thread client([&] { answered = lmhGetPrinterKey(port_, c.code, nullptr, 0, answer, sizeof answer, &length); });
        // The request talks to the printer: a poll that starts now leaves at once.
        EXPECT_TRUE(WaitFor([&] { return Requested(c.exchange[0]) == 1; }));
        lmhPollStatus(port_);
        client.join();
        poll.join();
        EXPECT_TRUE(answered);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer), length), c.answer);
        std::vector<std::string> expected = {"GPS", "INF"};
        expected.insert(expected.end(), c.exchange.begin(), c.exchange.end());
        EXPECT_EQ(StatusRequests(), expected);
    }
}

// ---- the request's poll --------------------------------------------------------------------------

// A stand-in monitor whose polls count themselves; the first one is held until the test lets go.
std::atomic<int> g_PollsStarted{0}, g_LastPollEnded{0};
HANDLE g_ReleaseFirstPoll = nullptr;

void CountedPoll(PortRecord*) {
    const int n = ++g_PollsStarted;
    if (n == 1) WaitForSingleObject(g_ReleaseFirstPoll, 60000);
    g_LastPollEnded = n;
}

const MonitorPlugIn CountingPlugIn = [] {
    MonitorPlugIn p{};
    p.DebugPrefix = "TEST - ";
    p.PollStatus = CountedPoll;
    return p;
}();

class RequestPoll : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        // Polls come only when asked for (and the first one at the thread's start).
        std::u16string root = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\PollTurns";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const DWORD hour = 3600000;
        for (const char16_t* name : {u"IdleWaitTime", u"ErrorWaitTime"})
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hour), sizeof hour);
        RegCloseKey(key);
        ASSERT_NE(FrameInitializePrintMonitor(root.data(), &CountingPlugIn), nullptr);
        g_PollsStarted = 0;
        g_LastPollEnded = 0;
        g_ReleaseFirstPoll = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        port_ = static_cast<PortRecord*>(LocalAlloc(LPTR, sizeof(PortRecord)));
        port_->Signature = PORT_RECORD_SIGNATURE;
        port_->PortName = const_cast<LPWSTR>(u"FILE:");
        port_->WakeUpEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        port_->PollDoneEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        port_->PortAccessEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    }
    void TearDown() override {
        if (port_) {
            SetEvent(g_ReleaseFirstPoll);
            if (port_->StatusThread) {
                ClearPortFlag(port_, PORT_FLAG_THREAD_WANTED);
                SetEvent(port_->WakeUpEvent);
                EXPECT_EQ(WaitForSingleObject(port_->StatusThread, 60000), WAIT_OBJECT_0);
                CloseHandle(port_->StatusThread);
            }
            for (HANDLE event : {port_->WakeUpEvent, port_->PollDoneEvent, port_->PortAccessEvent})
                CloseHandle(event);
            LocalFree(port_);
        }
        CloseHandle(g_ReleaseFirstPoll);
        MonitorTest::TearDown();
    }
    PortRecord* port_ = nullptr;
};

// The request comes while the status thread's first poll runs: it waits for that poll, then for
// the one it asked for, and when it goes on no poll runs beside it.
TEST_F(RequestPoll, WaitsForAPollThatBeganAfterItAsked) {
    ASSERT_TRUE(StartStatusThread(port_));
    ASSERT_TRUE(WaitFor([] { return g_PollsStarted == 1; }));
    int started = 0, ended = 0;
    std::thread request([&] {
        PollAndWait(port_, 60000);
        started = g_PollsStarted;
        ended = g_LastPollEnded;
    });
    // Time for the request to begin its wait: only the fault this test guards against needs it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SetEvent(g_ReleaseFirstPoll);
    request.join();
    EXPECT_EQ(ended, 2) << "the request's own poll has ended";
    EXPECT_EQ(started, 2) << "and no poll runs beside what the request does next";
}

} // namespace
