// Polls and client requests take turns with the printer. A client's "PrinterStatus" asks the
// printer itself, into flags of its own, and only between polls: a poll that starts beside it
// changes nothing of its answer, and a poll that runs when it comes is let finish first, so that
// the two never talk on the status channel at once; "PrinterQuery" and "ReadIPSettings" take the
// same turns. A request that asks for a poll waits for one that began after it asked, not for the
// end of one that was already running.
//
// The port records are made here, on a simulated network printer (status channel on port 9120 of
// its own loopback address) and on a stand-in monitor plug-in whose polls the test holds, so that
// every interleaving is the one the test sets up.
#include <atomic>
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
    // The client's "PrinterStatus", as the request frame runs its worker.
    DWORD AskState() {
        DWORD state = 0xBAD, length = 0;
        EXPECT_TRUE(lmhGetPrinterKey(port_, 4 /* PrinterStatus */, nullptr, 0, reinterpret_cast<BYTE*>(&state),
                                     sizeof state, &length));
        return state;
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

// The client's query waits for the full status of a printer in error, and a poll starts meanwhile
// (a card prints, so that poll asks the printer nothing): the client still answers the error it
// found. Before, the poll's start cleared the flags the client was filling, and it answered ready.
TEST_F(StateQuery, APollStartingBesideTheClientsQueryLeavesItsAnswer) {
    ASSERT_TRUE(Control("error 12 3"));
    ASSERT_TRUE(Control("slow 1000"));
    port_->Instance->Printing = 1;
    DWORD state = 0;
    std::thread client([&] { state = AskState(); });
    // The quick state said error: the client has asked for the full status and waits for it.
    EXPECT_TRUE(WaitFor([&] { return Requested("INF") == 1; }));
    lmhPollStatus(port_);
    client.join();
    EXPECT_EQ(state, PS_ERROR_STATE);
    EXPECT_EQ(StatusRequests(), (std::vector<std::string>{"GPS", "INF"})) << "the poll asked nothing";
}

// A poll waits for the printer's answer when the client asks: the client's exchange follows the
// poll's whole, never between its request and its reply.
TEST_F(StateQuery, TheClientsQueryWaitsForTheRunningPoll) {
    ASSERT_TRUE(Control("error 12 3"));
    ASSERT_TRUE(Control("slow 1000"));
    std::thread poll([&] { lmhPollStatus(port_); });
    EXPECT_TRUE(WaitFor([&] { return Requested("GPS") == 1; }));
    EXPECT_EQ(AskState(), PS_ERROR_STATE);
    poll.join();
    EXPECT_EQ(StatusRequests(), (std::vector<std::string>{"GPS", "INF", "GPS", "INF"}));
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
