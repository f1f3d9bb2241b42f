// A TCP peer on 127.0.0.1 for the socket tests, on the host's sockets (kept apart from the
// platform socket header): it accepts one connection and then stays silent, closes it at once,
// or sends a fixed reply to whatever arrives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LoopbackPeer {
public:
    enum class Mode { Silent, CloseAtOnce, Reply };
    explicit LoopbackPeer(Mode mode, std::string reply = {});
    ~LoopbackPeer();
    uint16_t Port() const;
    // What arrived on the connection so far.
    std::string Received() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A loopback port on which nothing listens, for as long as the object lives: the port stays bound
// to a socket that never listens, so that no other process (another test running at the same
// time) can take it meanwhile, and a connection to it is refused.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;
    uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};
