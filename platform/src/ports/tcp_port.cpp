// TCP ports: raw jobs to the printer's job port. Each document is one connection, opened at its
// first write and closed at its end, so that the printer takes every connection as one job.
//
// A document whose connection could not be made or was lost is lost as a whole: the rest of its
// bytes would reach the printer on a new connection as a job of their own, so every later write
// of the document fails, and so does its end. The spooler then sends the job again from its start.
//
// A document is delivered only when the printer has taken every byte: at its end the port sends
// its own end of the stream and waits for the printer to close its side in order, then for every
// byte and the end to be acknowledged. A printer that resets the connection or does not take the
// bytes within the port's job time-out (job_bounds.hpp) before they and the end are all
// acknowledged has not taken the job: it is lost, and the spooler sends it again. Each write has
// the same bound. Once every byte and the end are acknowledged, though, the printer has the whole
// document and may print it: a confirmation that does not come in time (the printer keeps the
// connection open, talking or not, or resets it) or a Cancel during that wait fails the end with
// TRV_ERROR_END_NOT_CONFIRMED, and the document must not go again on its own.
//
// The connection lingers 0 from the connect: closing it resets it, never ends it in order. So a
// document that did not end (lost, timed out, aborted by Cancel, or its process died, when the
// kernel closes the connection) is reset on the wire and the printer drops what it has of it rather
// than print a cut card. The document's orderly end is only the end of the stream that EndDoc sends.
//
// Calls of one document come from one thread, which alone opens and closes the connection; Cancel
// (from any thread) only signals, and every wait of the port ends at that signal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "ports/job_bounds.hpp"
#include "ports/port_backend.hpp"
#include "sockets/host_sockets.hpp"
#include "text.hpp"

namespace plat::ports {
namespace {

// How often the end of a document looks whether the printer acknowledged the last bytes, once it
// closed its side.
constexpr DWORD kAcknowledgeLookMs = 10;
// A printer's side may hold back its acknowledgement of the last bytes and the end a little (a
// delayed acknowledgement, at most 200 ms on common stacks): a wait for the confirmation that ends
// without it (an abort, the bound) still looks for them this long, in real time.
constexpr auto kAcknowledgeGrace = std::chrono::milliseconds(500);

class TcpPort : public PortBackend {
public:
    explicit TcpPort(const PortRecord& record) : record_(record) {}
    ~TcpPort() override { Drop(); }

    BOOL StartDoc(const std::u16string&, DWORD, const DOC_INFO_1W*) override {
        Drop(); // a connection left from a document that never ended
        abort_.Clear();
        lostError_ = 0;
        jobTimeout_ = JobTimeoutOf(record_);
        return TRUE;
    }

    BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
        *written = 0;
        if (abort_.Signalled()) return Lost(ERROR_OPERATION_ABORTED);
        if (lostError_) return Lost(lostError_);
        if (fd_ < 0 && !Connect()) return Lost(GetLastError());
        if (DWORD error = Send(data, size)) return Lost(error);
        if (PrinterClosed()) return Lost(WSAECONNRESET);
        *written = size;
        return TRUE;
    }

    BOOL Read(BYTE* data, DWORD size, DWORD* read) override {
        *read = 0;
        if (fd_ < 0) {
            SetLastError(WSAENOTCONN);
            return FALSE;
        }
        switch (WaitUntil(fd_, false, abort_.Fd(), DeadlineAfter(ReadWaitOf(timeouts_, size)))) {
        case Waited::TimedOut: return TRUE; // nothing arrived
        case Waited::Aborted: SetLastError(ERROR_OPERATION_ABORTED); return FALSE;
        case Waited::Ready: break;
        }
        ssize_t got = ::recv(fd_, data, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return TRUE;
        if (got < 0) {
            SetLastError(net::WsaErrorOf(errno));
            return FALSE;
        }
        *read = static_cast<DWORD>(got);
        return TRUE;
    }

    BOOL EndDoc() override {
        DWORD error = abort_.Signalled() ? static_cast<DWORD>(ERROR_OPERATION_ABORTED) : lostError_;
        if (!error && fd_ >= 0) error = Delivered();
        Drop();
        return error ? Lost(error) : TRUE;
    }

    // Ends the call in progress at once and aborts the document: its later writes and its end fail
    // with ERROR_OPERATION_ABORTED, and the connection is reset, until the next document starts.
    void Cancel() override { abort_.Signal(); }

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
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
        if (fd < 0) {
            SetLastError(net::WsaErrorOf(errno));
            return false;
        }
        // Reset whenever it closes, by Drop or by the kernel for a process that ended (see the
        // top of the file). A socket that cannot be set so carries no document.
        linger reset{1, 0};
        if (::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) != 0) {
            SetLastError(net::WsaErrorOf(errno));
            ::close(fd);
            return false;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(record_.number ? record_.number : 9100));
        to.sin_addr.s_addr = host.addresses[0];
        int why = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 ? 0 : errno;
        if (why == EINPROGRESS) {
            switch (WaitUntil(fd, true, abort_.Fd(), DeadlineAfter(net::ConnectTimeoutMs()))) {
            case Waited::TimedOut: why = ETIMEDOUT; break;
            case Waited::Aborted: ::close(fd); SetLastError(ERROR_OPERATION_ABORTED); return false;
            case Waited::Ready: {
                socklen_t length = sizeof why;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &why, &length) != 0) why = errno;
                break;
            }
            }
        }
        if (why != 0) {
            ::close(fd);
            SetLastError(net::WsaErrorOf(why));
            return false;
        }
        fd_ = fd;
        return true;
    }

    // Lets go of the connection. It lingers 0, so a document that did not end is reset on the
    // wire; one that ended has nothing left to reset (both sides closed, everything acknowledged).
    void Drop() {
        if (fd_ < 0) return;
        ::close(fd_);
        fd_ = -1;
    }

    // The document cannot go on: the error that lost it, for every later call until the next one.
    BOOL Lost(DWORD error) {
        if (!lostError_) lostError_ = error ? error : static_cast<DWORD>(WSAECONNRESET);
        SetLastError(lostError_);
        return FALSE;
    }

    // Sends every byte within the job time-out; 0, or the error.
    DWORD Send(const BYTE* data, DWORD size) {
        ULONGLONG deadline = DeadlineAfter(jobTimeout_);
        DWORD sent = 0;
        while (sent < size) {
            ssize_t n = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<DWORD>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return net::WsaErrorOf(errno);
            switch (WaitUntil(fd_, true, abort_.Fd(), deadline)) {
            case Waited::TimedOut: return WSAETIMEDOUT; // the printer does not take the bytes
            case Waited::Aborted: return ERROR_OPERATION_ABORTED;
            case Waited::Ready: break;
            }
        }
        return 0;
    }

    // The printer has already closed or reset its side, before the document ended: it did not
    // take what was sent. (Bytes it sends back are left for Read.)
    bool PrinterClosed() {
        BYTE peek = 0;
        ssize_t n = ::recv(fd_, &peek, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) return false;
        if (n == 0) return true;
        return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }

    // The end of the document: send the end of the stream, wait for the printer to close its side
    // in order (what it sends meanwhile is dropped), then for every byte and the end to be
    // acknowledged; all within the job time-out. Answers 0 when delivered, else the error:
    // TRV_ERROR_END_NOT_CONFIRMED when the printer has every byte and the end but the wait ended
    // without its confirmation.
    DWORD Delivered() {
        ULONGLONG deadline = DeadlineAfter(jobTimeout_);
        if (PrinterClosed()) return WSAECONNRESET;
        if (::shutdown(fd_, SHUT_WR) != 0) return net::WsaErrorOf(errno);
        DWORD error = Confirmed(deadline);
        if (error && EndAcknowledged()) return static_cast<DWORD>(TRV_ERROR_END_NOT_CONFIRMED);
        return error;
    }

    // Every byte of the document and its end acknowledged by the printer's side (the end of the
    // stream counts in the queue until it is), now or within the grace of a delayed
    // acknowledgement. A connection the printer reset gets no more acknowledgements, but the count
    // of what it acknowledged before stays.
    bool EndAcknowledged() {
        const auto until = std::chrono::steady_clock::now() + kAcknowledgeGrace;
        for (;;) {
            int unsent = 0;
            if (::ioctl(fd_, SIOCOUTQ, &unsent) != 0) return false;
            if (unsent == 0) return true;
            tcp_info info{};
            socklen_t length = sizeof info;
            if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state == TCP_CLOSE)
                return false; // reset: nothing more comes
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kAcknowledgeLookMs));
        }
    }

    // The printer's confirmation of a document whose end went out: it closes its side in order and
    // acknowledges everything, by the deadline. 0, or the error that ended the wait.
    DWORD Confirmed(ULONGLONG deadline) {
        BYTE scratch[4096];
        for (bool timedOut = false;;) {
            switch (WaitUntil(fd_, false, abort_.Fd(), deadline)) {
            case Waited::TimedOut: timedOut = true; break; // one last look at what arrived
            case Waited::Aborted: return ERROR_OPERATION_ABORTED;
            case Waited::Ready: break;
            }
            ssize_t got = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
            if (got == 0) break;
            if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return net::WsaErrorOf(errno);
            if (timedOut && got < 0) return WSAETIMEDOUT; // still open: the job was not taken
        }
        for (;;) {
            int unsent = 0, pending = 0;
            socklen_t length = sizeof pending;
            if (::ioctl(fd_, SIOCOUTQ, &unsent) != 0) return net::WsaErrorOf(errno);
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending != 0)
                return net::WsaErrorOf(pending);
            if (unsent == 0) return 0;
            ULONGLONG look = std::min(deadline, DeadlineAfter(kAcknowledgeLookMs));
            if (WaitUntil(-1, false, abort_.Fd(), look) == Waited::Aborted) return ERROR_OPERATION_ABORTED;
            if (look == deadline) return WSAETIMEDOUT;
        }
    }

    PortRecord record_;
    int fd_ = -1;         // the document's connection; only the document's thread touches it
    AbortSignal abort_;   // set by Cancel until the next document starts
    DWORD lostError_ = 0; // the error that lost the current document; 0 while it goes on
    DWORD jobTimeout_ = kDefaultJobTimeoutMs; // each write's and the end's bound, read at StartDoc
    COMMTIMEOUTS timeouts_{};
};

} // namespace

std::unique_ptr<PortBackend> MakeTcpPort(const PortRecord& record) {
    return std::make_unique<TcpPort>(record);
}

} // namespace plat::ports
