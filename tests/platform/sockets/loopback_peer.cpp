#include "loopback_peer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

// The state is heap-held so the thread's reference stays valid, and the destructor joins the
// thread before the state is freed.
struct LoopbackPeer::State {
    int listener = -1;
    int stopPipe[2] = {-1, -1};
    uint16_t port = 0;
    Mode mode;
    std::string reply;
    mutable std::mutex lock;
    std::string received;
    std::thread thread;
};

namespace {

// A socket bound to an ephemeral loopback port; listening on it when listen is set.
int Bind(uint16_t* port, bool listen) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (listen) ::listen(fd, 4);
    // The port was left 0, so bind chose a free one, and getsockname reads it back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

} // namespace

LoopbackPeer::LoopbackPeer(Mode mode, std::string reply) : state_(new State) {
    State& s = *state_;
    s.mode = mode;
    s.reply = std::move(reply);
    s.listener = Bind(&s.port, true);
    (void)!::pipe(s.stopPipe);
    s.thread = std::thread([&s] {
        pollfd p[2] = {{s.listener, POLLIN, 0}, {s.stopPipe[0], POLLIN, 0}};
        // A byte on the stop pipe ends the thread before any accept.
        if (::poll(p, 2, -1) <= 0 || p[1].revents) return;
        int conn = ::accept(s.listener, nullptr, nullptr);
        if (conn < 0) return;
        if (s.mode == Mode::CloseAtOnce) {
            ::close(conn);
            return;
        }
        pollfd q[2] = {{conn, POLLIN, 0}, {s.stopPipe[0], POLLIN, 0}};
        char buf[4096];
        // The stop pipe is polled beside the connection, so the destructor can end this loop while
        // the client stays silent.
        while (::poll(q, 2, -1) > 0 && !q[1].revents) {
            ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) break;
            {
                std::lock_guard<std::mutex> g(s.lock);
                s.received.append(buf, static_cast<size_t>(n));
            }
            // Each read is answered with the whole reply, and MSG_NOSIGNAL turns a send to a
            // closed client into an error rather than SIGPIPE.
            if (s.mode == Mode::Reply) ::send(conn, s.reply.data(), s.reply.size(), MSG_NOSIGNAL);
        }
        ::close(conn);
    });
}

LoopbackPeer::~LoopbackPeer() {
    (void)!::write(state_->stopPipe[1], "x", 1);
    // Joining before the closes keeps the thread from polling descriptors already closed.
    state_->thread.join();
    ::close(state_->listener);
    ::close(state_->stopPipe[0]);
    ::close(state_->stopPipe[1]);
}

uint16_t LoopbackPeer::Port() const { return state_->port; }

std::string LoopbackPeer::Received() const {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->received;
}

RefusingLoopbackPort::RefusingLoopbackPort() : fd_(Bind(&port_, false)) {}

RefusingLoopbackPort::~RefusingLoopbackPort() { ::close(fd_); }
