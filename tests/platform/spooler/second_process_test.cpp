// The spooler service in a process of its own (the trvspool program) serving this process over
// the root's transport: wake-ups for the jobs scheduled here, and printer-data requests that its
// monitor answers, each as its client; clients that hold connections open, send nothing or
// announce more than they send leave it answering, a bound on its address space never ends it,
// and a client does not wait for ever on a service that does not answer.
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <fstream>
#include <future>

#include "service_fixture.hpp"
#include "../../service_program.h"

namespace {

class ServiceProcess : public ServiceRoot {
protected:
    void SetUp() override {
        ServiceRoot::SetUp();
        std::string path = Path("monitored.prn");
        AddPrinter(u"Monitored", std::u16string(path.begin(), path.end()), kMonitored);
    }
    void TearDown() override {
        for (int fd : held_) close(fd);
        ServiceRoot::TearDown();
    }
    // A connection to the service's socket that the test holds open; without waiting, a full
    // queue of clients waiting to be accepted gives none (false).
    bool Hold(bool wait) {
        const int fd = ConnectToService(wait);
        if (fd >= 0) held_.push_back(fd);
        return fd >= 0;
    }
    // Bounds the service's address space to room bytes beyond what it holds now (RLIM_INFINITY:
    // no bound).
    bool BoundAddressSpace(rlim_t room) {
        rlimit bound{RLIM_INFINITY, RLIM_INFINITY};
        if (room != RLIM_INFINITY) {
            std::ifstream status("/proc/" + std::to_string(service_.Pid()) + "/status");
            unsigned long long kib = 0;
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmSize:", 0) == 0) kib = std::stoull(line.substr(7));
            if (!kib) return false;
            bound.rlim_cur = kib * 1024 + room;
        }
        return prlimit(service_.Pid(), RLIMIT_AS, &bound, nullptr) == 0;
    }
    // A wake-up through a connection of its own: true when the service answered it, false when it
    // ended the connection without an answer.
    bool Wake() {
        if (!Hold(true)) return false;
        const int fd = held_.back();
        held_.pop_back();
        const BYTE wake[16] = {'T', 'R', 'V', 'S', 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
        BYTE answer[16];
        size_t got = 0;
        bool sent = send(fd, wake, sizeof wake, MSG_NOSIGNAL) == ssize_t(sizeof wake);
        while (sent && got < sizeof answer) {
            ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
            if (n <= 0) break;
            got += size_t(n);
        }
        close(fd);
        return got == sizeof answer;
    }
    // Whether the service has ended the connection (it sends nothing before an answer).
    static bool Refused(int fd) {
        pollfd p{fd, POLLIN, 0};
        BYTE byte;
        return poll(&p, 1, 0) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }
    DWORD AskEcho() {
        std::vector<BYTE> out;
        DWORD needed = 0;
        DWORD rc = Ask(u"Monitored", u"Echo", &out, 4, &needed);
        return rc == ERROR_SUCCESS && out != std::vector<BYTE>{'E', 'T', 'M', 'L'} ? ERROR_INVALID_DATA : rc;
    }

    ServiceProgram service_;
    std::vector<int> held_;
};

TEST_F(ServiceProcess, TrvspoolServesTheOtherProcessesOfItsRoot) {
    std::string path = Path("monitored.prn");
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_EQ(service_.Start(root_), "trvspool: serving " + root_);
    ASSERT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(out, (std::vector<BYTE>{'E', 'T', 'M', 'L'}));
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 3, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 4u);
    { // this process on another root, which no service serves, does not ask this root's service
        const std::string first = root_, other = root_ + "/other";
        ASSERT_TRUE(TrvSetRoot(other.c_str()));
        ASSERT_TRUE(TrvCreateMachineRoot());
        AddDriver(kPlain, nullptr);
        AddPrinter(u"Monitored", u"FILE:", kPlain);
        EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        ASSERT_TRUE(TrvSetRoot(first.c_str()));
        EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_FALSE(TrvStartSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));

    DWORD job = PrintRaw(u"Monitored", Bytes("printed elsewhere"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(kGuardWaitMs));
    EXPECT_EQ(FileText(path), "printed elsewhere");
    EXPECT_EQ(JobCount(u"Monitored"), 0u);
    std::string log = CallLog(u"Monitored");
    EXPECT_NE(log.find("start " + std::to_string(job) + " Card 1\nend " + std::to_string(job) + " 17\n"),
              std::string::npos)
        << log;

    EXPECT_TRUE(service_.Stop());
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // With the other service gone, this process may run one.
    EXPECT_TRUE(TrvStartSpoolerService());
}

// The service runs each request as its client: the administrator that this test process is, or
// the standard user it makes itself, whatever the service itself is; a thread the monitor starts
// meanwhile runs as the service.
TEST_F(ServiceProcess, EachRequestRunsAsItsClient) {
    ASSERT_EQ(service_.Start(root_), "trvspool: serving " + root_);
    struct Case {
        int client;
        DWORD expected[2];
    } cases[] = {{TRV_IDENTITY_ADMINISTRATOR, {TRV_IDENTITY_ADMINISTRATOR, TRV_IDENTITY_ADMINISTRATOR}},
                 {TRV_IDENTITY_STANDARD_USER, {TRV_IDENTITY_STANDARD_USER, TRV_IDENTITY_ADMINISTRATOR}}};
    for (const Case& c : cases) {
        HANDLE h = Open(u"Monitored");
        TrvSetIdentity(c.client);
        DWORD identities[2] = {}, type = 0, needed = 0;
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(u"Caller"), &type, reinterpret_cast<LPBYTE>(identities),
                                   sizeof identities, &needed);
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        ClosePrinter(h);
        ASSERT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(identities[0], c.expected[0]) << c.client;
        EXPECT_EQ(identities[1], c.expected[1]) << c.client;
    }
    EXPECT_TRUE(service_.Stop());
}

// Forty clients announce the largest request (64 MiB) and send no more: the service holds only
// what arrived, answers the others meanwhile and ends as asked once they go. The sanitizer's
// allocation cap stands in for a machine without the memory of the requests announced.
TEST_F(ServiceProcess, AnnouncedRequestsThatNeverComeCostNothing) {
    std::string options = "max_allocation_size_mb=16";
    if (const char* set = getenv("ASAN_OPTIONS"); set && *set) options = std::string(set) + ":" + options;
    ASSERT_EQ(service_.Start(root_, {{"ASAN_OPTIONS", options.c_str()}}), "trvspool: serving " + root_);
    const BYTE head[12] = {'T', 'R', 'V', 'S', 2, 0, 0, 0, 0, 0, 0, 4}; // PRINTER_DATA, 64 MiB
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(Hold(true)) << i;
        ASSERT_EQ(send(held_.back(), head, sizeof head, MSG_NOSIGNAL), ssize_t(sizeof head));
        ASSERT_EQ(send(held_.back(), "partial", 7, MSG_NOSIGNAL), 7);
    }
    EXPECT_EQ(AskEcho(), static_cast<DWORD>(ERROR_SUCCESS));
    ProgramRun list = RunProgram("trvctl", {"printer", "list"}, {{"TRV_ROOT", root_.c_str()}});
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("Monitored"), std::string::npos) << list.out;
    for (int fd : held_) close(fd);
    held_.clear();
    EXPECT_TRUE(service_.Stop()); // it never ended on its own
}

// Clients that connect and send nothing: the service serves its few connections at once, drops
// each silent one at the request deadline, and the client that asks something is answered. Both
// settings are made short for the test.
TEST_F(ServiceProcess, SilentConnectionsEndAtTheDeadline) {
    SetTransport(u"SpoolerRequestDeadline", 200);
    SetTransport(u"SpoolerConnectionLimit", 4);
    ASSERT_EQ(service_.Start(root_), "trvspool: serving " + root_);
    int connected = 0;
    for (int i = 0; i < 60; ++i) connected += Hold(false) ? 1 : 0;
    EXPECT_GT(connected, 4); // more than the service takes at once
    auto asked = std::async(std::launch::async, [this] { return AskEcho(); });
    ASSERT_EQ(asked.wait_for(std::chrono::milliseconds(kGuardWaitMs)), std::future_status::ready);
    EXPECT_EQ(asked.get(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(service_.Stop());
}

// Under a bound on its address space (ulimit -v), the service serves forty clients that hold
// request heads at once: a connection's thread takes the small stack it needs, not the default
// 8 MiB (forty of which would not fit). With no room for even one more thread, each connection is
// refused and the service goes on: it answers once there is room again and ends as asked. The
// bound is set on the running service as room beyond what it holds, so that it means the same
// with the sanitizers' reservations; glibc's per-thread heaps are kept to one.
TEST_F(ServiceProcess, ConnectionsUnderAnAddressSpaceBoundNeverEndTheService) {
    SetTransport(u"SpoolerRequestDeadline", 600000); // the held connections stay until they are closed
    ASSERT_EQ(service_.Start(root_, {{"MALLOC_ARENA_MAX", "1"}}), "trvspool: serving " + root_);
    const BYTE head[12] = {'T', 'R', 'V', 'S', 2, 0, 0, 0, 0, 1, 0, 0}; // PRINTER_DATA, 64 KiB
    struct Case {
        const char* what;
        rlim_t room;
        bool served;
    } cases[] = {{"no room for another stack", 256 * 1024, false},
                 {"room for forty small stacks, not for forty of 8 MiB", 160 * 1024 * 1024, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BoundAddressSpace(c.room));
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(Hold(true)) << i;
            // A refused connection may be closed before its head is sent.
            const ssize_t sent = send(held_.back(), head, sizeof head, MSG_NOSIGNAL);
            if (c.served) ASSERT_EQ(sent, ssize_t(sizeof head)) << i;
        }
        // A wake-up behind them is taken once the forty were: answered, or refused like them.
        EXPECT_EQ(Wake(), c.served);
        size_t refused = 0;
        for (int fd : held_) refused += Refused(fd) ? 1 : 0;
        EXPECT_EQ(refused, c.served ? 0u : 40u);
        EXPECT_TRUE(service_.Running());
        for (int fd : held_) close(fd);
        held_.clear();
        ASSERT_TRUE(BoundAddressSpace(RLIM_INFINITY));
        EXPECT_TRUE(WaitFor([&] { return AskEcho() == ERROR_SUCCESS; }));
    }
    EXPECT_TRUE(service_.Stop());
}

// A service that takes the connection and never answers: the client gives up at its time-out
// (made short for the test) with ERROR_TIMEOUT rather than waiting for ever.
TEST_F(ServiceProcess, ClientGivesUpOnAServiceThatDoesNotAnswer) {
    SetTransport(u"SpoolerClientTimeout", 200);
    std::filesystem::create_directories(root_ + "/run");
    int stuck = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = SocketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(stuck, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(stuck, 4), 0);
    auto asked = std::async(std::launch::async, [this] { return AskEcho(); });
    ASSERT_EQ(asked.wait_for(std::chrono::milliseconds(kGuardWaitMs)), std::future_status::ready);
    EXPECT_EQ(asked.get(), static_cast<DWORD>(ERROR_TIMEOUT));
    close(stuck);
}

} // namespace
