// The service's end of the client transport (transport.hpp): an accepting thread and one thread
// per connection, each answering one request. At most the root's connection limit are served at
// once: the accepting thread leaves further clients waiting until a connection ends (their request
// deadline ends the ones that send nothing). A connection whose thread cannot be started (the
// process has no room for its stack), or that would take one of the last descriptors the service
// keeps for its own work, is refused, and the next client waits until a connection ends or a
// moment passes: the service goes on.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "kernel/layer_threads.hpp"
#include "plat/types.h"
#include "spooler_service/transport.hpp"

namespace plat::spooler {

struct TransportHandlers {
    std::function<void(DWORD jobId)> wake;
    std::function<DWORD(const std::u16string& printer, const std::u16string& value, LPDWORD type,
                        LPBYTE data, DWORD size, LPDWORD needed)>
        printerData;
};

class TransportServer {
public:
    explicit TransportServer(TransportHandlers handlers) : handlers_(std::move(handlers)) {}
    ~TransportServer() { Stop(); }
    // Listens on the root's socket (a stale one is replaced: the caller holds the service lock).
    bool Start(std::string* why);
    // Stops accepting and waits for the requests in progress.
    void Stop();

private:
    void AcceptLoop();
    // Starts the connection's thread; false (errno set) when it cannot be started.
    bool StartConnection(int fd, int peerIdentity);
    // Waits until a connection ends, the server stops, or a moment passes.
    void WaitForAnEnd();
    // Answers the connection's request as its client (the peer's identity on the root).
    void Serve(int fd, int peerIdentity);
    // Joins the threads of the connections that ended (all: every one); answers how many run.
    size_t Reap(bool all);

    TransportHandlers handlers_;
    TransportLimits limits_{};
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int endedPipe_[2] = {-1, -1}; // a byte for each connection that ended
    JoinableThread acceptor_;
    std::mutex lock_;
    struct Connection {
        JoinableThread thread;
        bool done = false;
    };
    std::list<Connection> connections_;
};

} // namespace plat::spooler
