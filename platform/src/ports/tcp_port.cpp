// TCP ports: raw jobs to the printer's job port. Each document is one connection, opened at its
// first write and closed at its end, so that the printer takes every connection as one job.
//
// A document whose connection could not be made or was lost is lost as a whole: the rest of its
// bytes would reach the printer on a new connection as a job of their own, so every later write
// of the document fails, and so does its end. The spooler then sends the job again from its start.
// The end of a document counts as delivered only when the printer closes the connection in order
// after taking the bytes; a printer that resets it has not taken the job.
#include <arpa/inet.h>

#include <atomic>
#include <mutex>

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
        lostError_ = 0;
        return TRUE;
    }

    BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
        *written = 0;
        if (lostError_) return Lost(lostError_);
        if (fd_ < 0 && !Connect()) return Lost(GetLastError());
        DWORD error = 0;
        long sent = net::SendAll(fd_, data, size, timeouts_.WriteTotalTimeoutConstant, &error);
        if (sent < 0) return Lost(error);
        if (PrinterClosed()) return Lost(WSAECONNRESET);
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
        DWORD error = lostError_;
        if (!error && fd_ >= 0) error = Delivered();
        Disconnect();
        return error ? Lost(error) : TRUE;
    }

    void Cancel() override {
        std::lock_guard<std::mutex> g(fdLock_);
        if (fd_ >= 0) net::AbortSocket(fd_);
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
        std::lock_guard<std::mutex> g(fdLock_);
        fd_ = fd;
        return true;
    }

    void Disconnect() {
        std::lock_guard<std::mutex> g(fdLock_);
        if (fd_ >= 0) net::CloseSocket(fd_);
        fd_ = -1;
    }

    // The document cannot go on: the error that lost it, for every later call until the next one.
    BOOL Lost(DWORD error) {
        if (!lostError_) lostError_ = error ? error : static_cast<DWORD>(WSAECONNRESET);
        SetLastError(lostError_);
        return FALSE;
    }

    // The printer has already closed or reset its side, before the document ended: it did not
    // take what was sent. (Bytes it sends back are left for Read.)
    bool PrinterClosed() {
        if (!net::WaitForFd(fd_, net::FdEvent::Readable, 0)) return false;
        BYTE peek = 0;
        DWORD error = 0;
        return net::ReceiveSome(fd_, &peek, 1, true, 0, &error) <= 0;
    }

    // The end of the document: the printer takes the job when the connection ends. Send the end,
    // then wait for the printer to close its side in order (or for the wait to pass: a printer that
    // keeps the connection open has every byte). A reset, or a connection already gone, means the
    // printer did not take the job. Answers 0 when delivered, else the error.
    DWORD Delivered() {
        DWORD error = 0;
        if (PrinterClosed()) return WSAECONNRESET;
        if (!net::ShutdownSocket(fd_, 1, &error)) return error ? error : static_cast<DWORD>(WSAECONNRESET);
        BYTE scratch[1024];
        while (net::WaitForFd(fd_, net::FdEvent::Readable, kEndOfJobWaitMs)) {
            long got = net::ReceiveSome(fd_, scratch, sizeof scratch, false, 0, &error);
            if (got == 0) return 0;
            if (got < 0) return error ? error : static_cast<DWORD>(WSAECONNRESET);
        }
        return 0;
    }

    PortRecord record_;
    std::mutex fdLock_; // the descriptor's opening and closing, and Cancel beside a call in progress
    std::atomic<int> fd_{-1};
    DWORD lostError_ = 0; // the error that lost the current document; 0 while it goes on
    COMMTIMEOUTS timeouts_{};
};

} // namespace

std::unique_ptr<PortBackend> MakeTcpPort(const PortRecord& record) {
    return std::make_unique<TcpPort>(record);
}

} // namespace plat::ports
