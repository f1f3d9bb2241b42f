// The simulated printer on the network and on a device socket: a job port (raw TCP, one job per
// connection), the status channel (TCP, requests answered as they arrive), the device endpoint of
// plat/device_socket.h and a control socket (one command line, one answer). Tests start it on port 0
// and read the chosen ports; the trvsim program starts it for people.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "printer_state.h"

namespace trvsim {

struct SimulatorOptions {
    Family family = Family::Main;
    std::string host = "127.0.0.1";
    int jobPort = 9100;      // -1: no job listener
    int statusPort = 9120;   // -1: no status listener
    std::string devicePath;  // empty: no device endpoint
    std::string controlPath; // empty: no control socket
    std::string outDir;      // empty: decoded jobs are not written out
    std::shared_ptr<SimClock> clock;  // the system clock when empty
    uint32_t printTimeMs = 2000;
};

class Simulator {
public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens every listener and starts answering. False with the reason when a listener cannot open.
    bool Start(std::string* error);
    // Closes the listeners and every connection, and waits for their threads.
    void Stop();

    uint16_t JobPort() const { return jobPort_; }
    uint16_t StatusPort() const { return statusPort_; }
    // One line per listener: "listening job 127.0.0.1:9100", "listening device PATH", ...
    std::vector<std::string> ListenerLines() const { return lines_; }
    Printer& printer() { return *printer_; }

private:
    enum class Kind { Job, Status, Device, Control };
    struct Listener {
        int fd;
        Kind kind;
    };
    void AcceptLoop();
    // Whether a new connection of the kind is refused now (and logs it).
    bool Refuses(Kind kind);
    static void ResetConnection(int fd);
    // Serves one connection; false when it is to be reset rather than closed in order.
    bool Serve(int fd, Kind kind);
    bool ServeJob(int fd);
    void ServeStatus(int fd);
    void ServeDevice(int fd);
    void ServeControl(int fd);
    // Sends a reply as the printer's reply plan says; false when the connection is to close.
    bool SendReply(int fd, Bytes reply);

    SimulatorOptions options_;
    std::unique_ptr<Printer> printer_;
    std::vector<Listener> listeners_;
    std::vector<std::string> lines_;
    uint16_t jobPort_ = 0, statusPort_ = 0;
    int wakePipe_[2] = {-1, -1};
    std::thread acceptor_;
    std::atomic<bool> stopping_{false};
    bool started_ = false;
    std::mutex connMu_;
    struct Connection {
        int fd;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<Connection> connections_;
};

}  // namespace trvsim
