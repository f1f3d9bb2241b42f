#include "spooler_service/transport_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "process_settings.hpp"
#include "spooler_service/transport.hpp"

namespace plat::spooler {
namespace {

// A failed accept (out of descriptors), or a connection refused for want of a thread, is followed
// by a wait for a connection to end, or this long, before the next client is taken.
constexpr int kAcceptRetryMs = 100;
// Descriptors a connection may never take: what the service needs for its own work meanwhile (the
// store, spool files, the ports' files and connections, a monitor's status channel). Clients that
// hold connections open must not leave it without them: every call that needs one would fail, and
// the jobs with them.
constexpr rlim_t kDescriptorReserve = 16;
// The stack of a connection's thread: a request runs the store's queries and a monitor's answer,
// which need a small part of this (the sanitizers' larger frames included). The process's default
// (8 MiB) would make the connection limit cost half a gigabyte of address space.
constexpr size_t kConnectionStackBytes = 1024 * 1024;

// The identity of the peer's Unix user on the root; 0 for a peer that may not ask the service
// anything (only processes of the service's own user and of root may).
int PeerIdentity(int fd) {
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0) return 0;
    if (peer.uid != ::geteuid() && peer.uid != 0) return 0;
    return IdentityOfUser(peer.uid);
}

// Whether a connection accepted on descriptor fd leaves the reserve free. Descriptors are handed
// out lowest first, so every one below fd is taken: a connection on one of the last descriptors
// below the limit would eat into the reserve.
bool LeavesReserve(int fd) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    return static_cast<rlim_t>(fd) + kDescriptorReserve < limit.rlim_cur;
}

} // namespace

bool TransportServer::Start(std::string* why) {
    std::filesystem::path path = ServiceSocketPath();
    std::string text = path.string();
    sockaddr_un address{};
    if (text.size() >= sizeof address.sun_path) {
        *why = "socket path too long: " + text;
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    ::unlink(text.c_str());
    limits_ = ReadTransportLimits();
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(text.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 || ::pipe2(stopPipe_, O_CLOEXEC) != 0 ||
        ::pipe2(endedPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        *why = "cannot listen on " + text + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        for (int* end : {&stopPipe_[0], &stopPipe_[1]})
            if (*end >= 0) ::close(std::exchange(*end, -1));
        return false;
    }
    listener_ = fd;
    if (!acceptor_.Start([this] { AcceptLoop(); })) {
        *why = std::string("cannot start the accepting thread: ") + std::strerror(errno);
        ::close(std::exchange(listener_, -1));
        for (int* end : {&stopPipe_[0], &stopPipe_[1], &endedPipe_[0], &endedPipe_[1]})
            ::close(std::exchange(*end, -1));
        ::unlink(text.c_str());
        return false;
    }
    return true;
}

void TransportServer::Stop() {
    if (listener_ < 0) return;
    (void)!::write(stopPipe_[1], "x", 1);
    acceptor_.Join();
    Reap(true);
    ::close(listener_);
    for (int end : {stopPipe_[0], stopPipe_[1], endedPipe_[0], endedPipe_[1]}) ::close(end);
    listener_ = -1;
    ::unlink(ServiceSocketPath().c_str());
}

void TransportServer::AcceptLoop() {
    for (;;) {
        // At the limit the listener is not looked at: clients wait to be accepted until a
        // connection ends, and the loop sleeps rather than spinning over them.
        const bool room = Reap(false) < limits_.connectionLimit;
        pollfd p[3] = {{stopPipe_[0], POLLIN, 0}, {endedPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        if (::poll(p, room ? 3 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[0].revents) return;
        if (p[1].revents) {
            char drained[64];
            while (::read(endedPipe_[0], drained, sizeof drained) > 0) {
            }
        }
        if (!room || !p[2].revents) continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors, say: wait for a connection to end (or a moment, when none runs)
            // instead of finding the same client waiting at once again.
            if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) WaitForAnEnd();
            continue;
        }
        if (!LeavesReserve(fd)) {
            // Refused as a connection without a thread is, and the next client waits until a
            // connection ends: the service keeps the descriptors its jobs need.
            OutputDebugStringA("spooler: a connection is refused: too few descriptors would be left\n");
            ::close(fd);
            WaitForAnEnd();
            continue;
        }
        const int peer = PeerIdentity(fd);
        if (!peer) {
            ::close(fd);
            continue;
        }
        if (!StartConnection(fd, peer)) {
            // No thread for it now: the client hears that the connection ended without an answer
            // and the service goes on, taking the next client once a connection has ended.
            OutputDebugStringA((std::string("spooler: a connection is refused: no thread (") +
                                std::strerror(errno) + ")\n").c_str());
            ::close(fd);
            WaitForAnEnd();
        }
    }
}

bool TransportServer::StartConnection(int fd, int peer) {
    std::lock_guard<std::mutex> g(lock_);
    connections_.emplace_back();
    Connection* c = &connections_.back();
    bool started = c->thread.Start(
        [this, fd, c, peer] {
            Serve(fd, peer);
            ::close(fd);
            {
                std::lock_guard<std::mutex> g2(lock_);
                c->done = true;
            }
            (void)!::write(endedPipe_[1], "x", 1);
        },
        kConnectionStackBytes);
    if (!started) {
        const int error = errno;
        connections_.pop_back();
        errno = error;
    }
    return started;
}

void TransportServer::WaitForAnEnd() {
    pollfd wait[2] = {{stopPipe_[0], POLLIN, 0}, {endedPipe_[0], POLLIN, 0}};
    ::poll(wait, 2, kAcceptRetryMs);
}

size_t TransportServer::Reap(bool all) {
    std::list<Connection> finished;
    size_t running = 0;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (all || it->done) finished.splice(finished.end(), connections_, it++);
            else ++it;
        }
        running = connections_.size();
    }
    for (auto& c : finished) c.thread.Join();
    return running;
}

void TransportServer::Serve(int fd, int peerIdentity) {
    uint32_t type = 0;
    std::vector<BYTE> payload;
    // A request carries at most the identity, the names and the caller's buffer.
    const uint32_t maxPayload = 20 + 4 * kTransportMaxName + kTransportMaxData;
    if (ReceiveMessage(fd, &type, &payload, maxPayload, DeadlineIn(limits_.requestDeadlineMs)) !=
        Transfer::Done)
        return;
    MessageReader r(payload.data(), payload.size());
    std::vector<BYTE> answer;
    if (type == TRANSPORT_WAKE) {
        uint32_t job = 0;
        if (!r.U32(&job) || !r.AtEnd()) return;
        if (handlers_.wake) handlers_.wake(job);
        PutU32(answer, 0);
        SendMessage(fd, type, answer, DeadlineIn(limits_.requestDeadlineMs));
        return;
    }
    if (type != TRANSPORT_PRINTER_DATA) return;
    uint32_t named = 0, flags = 0, size = 0, printerUnits = 0, valueUnits = 0;
    std::u16string printer, value;
    const BYTE* given = nullptr;
    if (!r.U32(&named) || !r.U32(&flags) || !r.U32(&size) || !r.U32(&printerUnits) || !r.U32(&valueUnits) ||
        size > kTransportMaxData || !r.Units(printerUnits, &printer) || !r.Units(valueUnits, &value))
        return;
    bool hasBuffer = (flags & kHasBuffer) != 0;
    if (hasBuffer && !r.Bytes(size, &given)) return;
    if (!r.AtEnd()) return;
    std::vector<BYTE> buffer(given, given + (hasBuffer ? size : 0));
    DWORD resultType = 0, needed = 0;
    // The request runs as its client: the peer's identity, lowered to the one it named.
    ClientIdentityScope asClient(LowerIdentity(peerIdentity, static_cast<int>(named)));
    DWORD result = handlers_.printerData
                       ? handlers_.printerData(printer, value, (flags & kWantsType) ? &resultType : nullptr,
                                               hasBuffer ? buffer.data() : nullptr,
                                               hasBuffer ? size : 0, &needed)
                       : static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
    PutU32(answer, result);
    PutU32(answer, resultType);
    PutU32(answer, needed);
    PutU32(answer, static_cast<uint32_t>(buffer.size()));
    answer.insert(answer.end(), buffer.begin(), buffer.end());
    SendMessage(fd, type, answer, DeadlineIn(limits_.requestDeadlineMs));
}

} // namespace plat::spooler
