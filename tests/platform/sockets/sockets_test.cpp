// The platform's socket functions as the monitors use them for the printer's status channel:
// start-up, connect, send and receive against the printer simulator, the receive time-out on the
// layer's clock, the errors a dead or silent printer gives, and the IPv4 name functions.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "../../guard_wait.h"
#include "../kernel/virtual_clock_fixture.hpp"
#include "loopback_peer.hpp"
#include "plat/winsock.h"
#include "simulator.h"

namespace {

// Waits until the thread of this process is blocked in the given system call, as its
// /proc/self/task/TID/syscall file shows ("running" while it runs, else the call's number);
// false when the thread is gone or the file cannot be read.
bool WaitUntilInSystemCall(pid_t thread, long call) {
    const std::string file = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    for (;;) {
        std::ifstream in(file);
        std::string first;
        if (!(in >> first)) return false;
        if (first != "running" && std::stol(first) == call) return true;
        std::this_thread::yield();
    }
}

class Sockets : public WithVirtualClock {
protected:
    void SetUp() override {
        WithVirtualClock::SetUp();
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    }
    void TearDown() override {
        EXPECT_EQ(WSACleanup(), 0);
        WithVirtualClock::TearDown();
    }
    // A connected socket to 127.0.0.1:port, or INVALID_SOCKET.
    static SOCKET Connect(uint16_t port, int* error = nullptr) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        EXPECT_NE(s, INVALID_SOCKET);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return s;
        if (error) *error = WSAGetLastError();
        closesocket(s);
        return INVALID_SOCKET;
    }
    static void ReceiveTimeout(SOCKET s, DWORD ms) {
        ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms), 0);
    }
};

TEST(SocketsStartUp, EveryCallNeedsStartUpAndCleanUpPairsWithIt) {
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(closesocket(s), 0);
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
}

// The quick-state request on the simulated printer's status channel: SOH ",REQ,GPS," FS ETX,
// answered by SOH, "GPS" and "0" for a ready printer.
TEST_F(Sockets, StatusRequestReachesThePrinterAndItsReplyComesBack) {
    trvsim::SimulatorOptions options;
    options.jobPort = -1;
    options.statusPort = 0;
    options.clock = std::make_shared<trvsim::ManualClock>();
    trvsim::Simulator sim(options);
    std::string why;
    ASSERT_TRUE(sim.Start(&why)) << why;
    // The printer answers in real time: the receive's virtual time-out must not pass while the
    // answer is on its way, however long a loaded machine takes to deliver it.
    clock->SetGrace(std::chrono::milliseconds(kGuardWaitMs));

    SOCKET s = Connect(sim.StatusPort());
    ASSERT_NE(s, INVALID_SOCKET);
    ReceiveTimeout(s, 3000);
    const char request[] = "\x01,REQ,GPS,\x1c\x03";
    ASSERT_EQ(send(s, request, sizeof request - 1, 0), static_cast<int>(sizeof request - 1));
    std::string reply; // until its closing ETX: the reply may come in pieces
    char buffer[1024];
    int got;
    while ((reply.empty() || reply.back() != '\x03') && (got = recv(s, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<size_t>(got));
    EXPECT_EQ(reply, "\x01GPS0\x03");
    EXPECT_EQ(shutdown(s, SD_SEND), 0);
    while (recv(s, buffer, sizeof buffer, 0) > 0) {
    }
    EXPECT_EQ(closesocket(s), 0);
    sim.Stop();
}

// A printer that accepts but never answers: each receive gives up after its 3000 ms on the
// layer's clock, so fifteen tries pass 45 seconds of virtual time at once.
TEST_F(Sockets, ReceiveTimeOutRunsOnTheLayersClock) {
    LoopbackPeer silent(LoopbackPeer::Mode::Silent);
    SOCKET s = Connect(silent.Port());
    ASSERT_NE(s, INVALID_SOCKET);
    ReceiveTimeout(s, 3000);
    DWORD value = 0;
    int length = sizeof value;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&value), &length), 0);
    EXPECT_EQ(value, 3000u);
    ULONGLONG start = GetTickCount64();
    char buffer[16];
    for (int attempt = 0; attempt < 15; ++attempt) {
        EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    }
    EXPECT_GE(GetTickCount64() - start, 45000u);
    EXPECT_EQ(send(s, "x", 1, 0), 1);
    closesocket(s);
}

TEST_F(Sockets, DeadAndClosingPrintersGiveTheirErrors) {
    int error = 0;
    RefusingLoopbackPort nobody;
    EXPECT_EQ(Connect(nobody.Port(), &error), INVALID_SOCKET);
    EXPECT_EQ(error, WSAECONNREFUSED);

    // A printer that closes the connection: the receive answers 0 at once. The close comes from
    // the peer's thread in real time, however late a loaded machine runs it: the receive's
    // virtual time-out must not pass meanwhile.
    clock->SetGrace(std::chrono::milliseconds(kGuardWaitMs));
    LoopbackPeer closing(LoopbackPeer::Mode::CloseAtOnce);
    SOCKET s = Connect(closing.Port());
    ASSERT_NE(s, INVALID_SOCKET);
    ReceiveTimeout(s, 3000);
    char buffer[16];
    EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), 0);
    closesocket(s);

    EXPECT_EQ(send(s, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(socket(AF_INET + 21, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
}

// Closing a socket that another thread receives on (without a time-out) ends that receive.
TEST_F(Sockets, ClosingASocketEndsAReceiveInProgress) {
    LoopbackPeer silent(LoopbackPeer::Mode::Silent);
    SOCKET s = Connect(silent.Port());
    ASSERT_NE(s, INVALID_SOCKET);
    int result = 1;
    std::atomic<pid_t> receiverThread{0};
    std::thread receiver([&] {
        receiverThread = static_cast<pid_t>(syscall(SYS_gettid));
        char buffer[16];
        result = recv(s, buffer, sizeof buffer, 0);
    });
    // Close only once the receiver waits inside the system's receive call.
    while (!receiverThread) std::this_thread::yield();
    EXPECT_TRUE(WaitUntilInSystemCall(receiverThread, SYS_recvfrom));
    EXPECT_EQ(closesocket(s), 0);
    receiver.join();
    EXPECT_LE(result, 0);
}

TEST_F(Sockets, AddressesAndHostNames) {
    struct Case {
        const char* text;
        ULONG expected; // network order as bytes a.b.c.d
    } cases[] = {
        {"192.168.1.100", 0x6401A8C0}, {"127.0.0.1", 0x0100007F}, {"10.0.0.5", 0x0500000A},
        {"1.2.3.256", INADDR_NONE},    {"", INADDR_NONE},         {"printer", INADDR_NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(inet_addr(c.text), c.expected) << c.text;
    in_addr a{};
    a.s_addr = inet_addr("10.1.2.3");
    EXPECT_STREQ(inet_ntoa(a), "10.1.2.3");
    u_short port = htons(0x1234);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&port)[0], 0x12);
    EXPECT_EQ(ntohl(htonl(0x01020304)), 0x01020304u);

    for (const char* name : {"127.0.0.1", "localhost"}) {
        hostent* host = gethostbyname(name);
        ASSERT_NE(host, nullptr) << name;
        EXPECT_EQ(host->h_addrtype, AF_INET);
        EXPECT_EQ(host->h_length, 4);
        EXPECT_EQ(std::memcmp(host->h_addr, "\x7f\x00\x00\x01", 4), 0) << name;
    }
    // A port name is no host name: refused before any look-up, so the monitors fall back to
    // the port's configuration at once.
    for (const char* name : {"IP_10.0.0.5", "printer,1", ""}) {
        EXPECT_EQ(gethostbyname(name), nullptr) << name;
        EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND) << name;
    }

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    ASSERT_EQ(getaddrinfo("127.0.0.1", "9120", &hints, &found), 0);
    ASSERT_NE(found, nullptr);
    auto* address = reinterpret_cast<sockaddr_in*>(found->ai_addr);
    EXPECT_EQ(address->sin_port, htons(9120));
    EXPECT_EQ(address->sin_addr.s_addr, inet_addr("127.0.0.1"));
    EXPECT_EQ(found->ai_protocol, IPPROTO_TCP);
    freeaddrinfo(found);
    EXPECT_NE(getaddrinfo("127.0.0.1", "raw-port", &hints, &found), 0);
}

} // namespace
