// Small clients for the simulator's tests: a status-channel connection, a device-endpoint
// connection speaking the framing of plat/device_socket.h, and the request frames of the main range.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "../guard_wait.h"
#include "plat/device_socket.h"
#include "socket_util.h"
#include "trvsim_job_bytes.h"

namespace trvsim_test {

// SOH ",REQ," word "," FS ETX: the status requests of the main range.
inline Bytes Request(const std::string& word) {
    Bytes b = {0x01};
    Put(b, ",REQ," + word + ",");
    b.push_back(0x1C);
    b.push_back(0x03);
    return b;
}
// A command in the command frame: 64 x ENQ, SOH, the text, FS, ETX.
inline Bytes CommandFrame(const std::string& text) {
    Bytes b(64, 0x05);
    b.push_back(0x01);
    Put(b, text);
    b.push_back(0x1C);
    b.push_back(0x03);
    return b;
}
// The network query: 8 x ENQ, SOH, ",QPR" and the number, ",", FS, ETX.
inline Bytes Query(int n) {
    Bytes b(8, 0x05);
    b.push_back(0x01);
    Put(b, ",QPR" + std::to_string(n) + ",");
    b.push_back(0x1C);
    b.push_back(0x03);
    return b;
}

// Waits for readable data with a real-time bound so that a broken server fails the test instead
// of hanging it; the simulator answers at once, so the bound is never reached when it works.
inline bool Readable(int fd, int ms = kGuardWaitMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
}

class StatusClient {
public:
    explicit StatusClient(uint16_t port) : fd_(trvsim::ConnectTcp("127.0.0.1", port)) {}
    ~StatusClient() { trvsim::CloseFd(fd_); }
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool Send(const Bytes& b) { return trvsim::SendAll(fd_, b); }
    // Receives until the last byte is ETX (as the monitor does), or exactly n bytes when n > 0.
    Bytes Receive(size_t n = 0) {
        Bytes out;
        uint8_t buf[4096];
        while (Readable(fd_)) {
            long got = trvsim::RecvSome(fd_, buf, n ? std::min(sizeof buf, n - out.size()) : sizeof buf);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
            if (n ? out.size() >= n : out.back() == 0x03) break;
        }
        return out;
    }
    // Everything until the server closes the connection.
    Bytes ReceiveToEnd() {
        Bytes out;
        uint8_t buf[4096];
        while (Readable(fd_)) {
            long got = trvsim::RecvSome(fd_, buf, sizeof buf);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    Bytes Ask(const Bytes& request, size_t n = 0) {
        Send(request);
        return Receive(n);
    }

private:
    int fd_;
};

class DeviceClient {
public:
    explicit DeviceClient(const std::string& path) : fd_(trvsim::ConnectUnix(path)) {}
    ~DeviceClient() { trvsim::CloseFd(fd_); }
    bool ok() const { return fd_ >= 0; }
    // Sends one message and returns the answer's payload; the answer's type must match.
    Bytes Call(uint32_t type, const Bytes& payload) {
        Bytes msg;
        PutLe32(msg, device_socket::kDeviceMagic);
        PutLe32(msg, type);
        PutLe32(msg, uint32_t(payload.size()));
        msg.insert(msg.end(), payload.begin(), payload.end());
        if (!trvsim::SendAll(fd_, msg) || !Readable(fd_)) return {};
        uint8_t head[12];
        if (!trvsim::RecvAll(fd_, head, 12)) return {};
        uint32_t len = uint32_t(head[8] | head[9] << 8 | head[10] << 16 | head[11] << 24);
        if (head[4] != type) return {};
        Bytes out(len);
        if (len && !trvsim::RecvAll(fd_, out.data(), len)) return {};
        return out;
    }
    Bytes Write(const Bytes& data) { return Call(device_socket::DEVICE_WRITE, data); }
    Bytes Read(uint32_t max) {
        Bytes p;
        PutLe32(p, max);
        return Call(device_socket::DEVICE_READ, p);
    }
    // Answers {answered, output}.
    std::pair<bool, Bytes> Control(uint32_t code, uint32_t outSize, const Bytes& input = {}) {
        Bytes p;
        PutLe32(p, code);
        PutLe32(p, outSize);
        p.insert(p.end(), input.begin(), input.end());
        Bytes a = Call(device_socket::DEVICE_CONTROL, p);
        if (a.size() < 4) return {false, {}};
        return {a[0] == 1, Bytes(a.begin() + 4, a.end())};
    }

private:
    int fd_;
};

}  // namespace trvsim_test
