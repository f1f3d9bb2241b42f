// TCP ports: raw jobs to the printer's job port. Each document is one connection, opened at its
// first write and closed at its end, so that the printer takes every connection as one job.
#include <arpa/inet.h>

#include "ports/port_backend.hpp"
#include "sockets/fd_wait.hpp"
#include "sockets/host_sockets.hpp"
#include "text.hpp"

namespace plat::ports {
namespace {

// How long the end of a document waits for the printer to take the last bytes and close.
constexpr DWORD kEndOfJobWaitMs = 10000;

class TcpPort : public PortBackend {
public:
    explicit TcpPort(const PortRecord& record) : record_(record) {}
    ~TcpPort() override { Disconnect(); }

    BOOL StartDoc(const std::u16string&, DWORD, const DOC_INFO_1W*) override {
        Disconnect();
        inDocument_ = true;
        return TRUE;
    }

    BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
        *written = 0;
        if (fd_ < 0 && !Connect()) return FALSE;
        DWORD error = 0;
        long sent = net::SendAll(fd_, data, size, timeouts_.WriteTotalTimeoutConstant, &error);
        if (sent < 0) {
            Disconnect();
            SetLastError(error);
            return FALSE;
        }
        *written = static_cast<DWORD>(sent);
        return TRUE;
    }

    BOOL Read(BYTE* data, DWORD size, DWORD* read) override {
        *read = 0;
        if (fd_ < 0) {
            SetLastError(WSAENOTCONN);
            return FALSE;
        }
        DWORD wait = ReadWaitOf(timeouts_, size);
        if (!net::WaitForFd(fd_, net::FdEvent::Readable, wait)) return TRUE; // nothing arrived
        DWORD error = 0;
        long got = net::ReceiveSome(fd_, data, size, false, 0, &error);
        if (got < 0) {
            SetLastError(error);
            return FALSE;
        }
        *read = static_cast<DWORD>(got);
        return TRUE;
    }

    BOOL EndDoc() override {
        inDocument_ = false;
        if (fd_ >= 0) {
            // The printer takes the job when the connection ends: send the end, then wait for
            // the printer to close its side (or for the wait to pass).
            DWORD error = 0;
            net::ShutdownSocket(fd_, 1, &error);
            BYTE scratch[1024];
            while (net::WaitForFd(fd_, net::FdEvent::Readable, kEndOfJobWaitMs) &&
                   net::ReceiveSome(fd_, scratch, sizeof scratch, false, 0, &error) > 0) {
            }
        }
        Disconnect();
        return TRUE;
    }

    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts) override {
        timeouts_ = timeouts;
        return TRUE;
    }

private:
    bool Connect() {
        net::HostAddresses host;
        DWORD error = 0;
        if (!net::ResolveIPv4(Utf16ToUtf8(record_.address), &host, &error)) {
            SetLastError(error);
            return false;
        }
        int fd = net::OpenSocket(2, 1, 6, &error);
        if (fd < 0) {
            SetLastError(error);
            return false;
        }
        uint16_t port = static_cast<uint16_t>(record_.number ? record_.number : 9100);
        uint16_t networkPort = htons(port);
        if (!net::ConnectIPv4(fd, host.addresses[0], networkPort, net::ConnectTimeoutMs(), &error)) {
            net::CloseSocket(fd);
            SetLastError(error);
            return false;
        }
        fd_ = fd;
        return true;
    }

    void Disconnect() {
        if (fd_ >= 0) net::CloseSocket(fd_);
        fd_ = -1;
    }

    PortRecord record_;
    int fd_ = -1;
    bool inDocument_ = false;
    COMMTIMEOUTS timeouts_{};
};

} // namespace

std::unique_ptr<PortBackend> MakeTcpPort(const PortRecord& record) {
    return std::make_unique<TcpPort>(record);
}

} // namespace plat::ports
