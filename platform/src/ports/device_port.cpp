// USB and parallel ports: the printer device reached through a Unix stream socket that speaks the
// device framing of plat/device_socket.h (a 12-byte head: magic, type, payload length; then the
// payload; one answer of the same type per request). The printer simulator includes the same
// header, so that both sides share one definition.
//
// A document lives on one connection to the device: when that connection is lost (the printer
// went away), the document is lost with it. Its later writes fail without connecting again (a new
// connection would take the rest of the bytes as requests, not as the document), and so does its
// end; the spooler sends the job again from its start. A printer that only takes nothing for a
// while (off line) keeps the document: its writes fail with ERROR_NOT_READY and are tried again.
//
// Each request of a document (its start, every write, its end) has the port's job time-out
// (job_bounds.hpp) for the whole exchange: a device that takes nothing of it, or does not answer,
// loses the document (ERROR_TIMEOUT). The document is delivered when the device acknowledges its
// end. Once its end has gone out whole, though, the device has the document and may print it: an
// acknowledgement that comes late or never, a connection dropped after the end, or a Cancel during
// that wait fails the end with TRV_ERROR_END_NOT_CONFIRMED, never as a lost document. Cancel ends
// every call in progress at once (ERROR_OPERATION_ABORTED) and aborts a document whose end has
// not gone out on the wire: its connection closes without END_DOC, so the device drops what it has
// of it; the port's next call connects again. A process that dies mid-document does the same: the
// kernel closes its connection, and no END_DOC went out.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "plat/device_socket.h"
#include "plat/clock.hpp"
#include "ports/job_bounds.hpp"
#include "ports/port_backend.hpp"
#include "process_settings.hpp"
#include "text.hpp"

namespace plat::ports {
namespace {

// The most bytes one write request carries; longer writes go in several requests.
constexpr DWORD kWriteChunk = 1u << 20;
// A read that waits for the printer asks again after 20 ms, then after twice as long each time,
// at most every 500 ms.
constexpr DWORD kReadRetryFirstMs = 20;
constexpr DWORD kReadRetryMostMs = 500;
// Seconds of real time after which a device that does not answer counts as gone.
constexpr long kAnswerGuardSeconds = 60;

void PutLe32(std::vector<BYTE>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

uint32_t GetLe32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool SendAllOn(int fd, const BYTE* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Receives exactly size bytes by the deadline (real time): 0, ERROR_SEM_TIMEOUT when the deadline
// passed first, ERROR_DEVICE_NOT_CONNECTED when the connection failed or closed.
DWORD ReceiveAllBy(int fd, BYTE* data, size_t size, std::chrono::steady_clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ERROR_SEM_TIMEOUT;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return ERROR_DEVICE_NOT_CONNECTED;
        if (ready == 0) continue;
        ssize_t n = ::recv(fd, data + done, size - done, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return ERROR_DEVICE_NOT_CONNECTED;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The default socket of a device port: $ROOT/run/devices/usb001.sock for "USB001",
// lpt1.sock for "LPT1:".
std::filesystem::path DefaultDevicePath(const std::u16string& port) {
    std::string name;
    for (char c : Utf16ToUtf8(FoldCase(port)))
        if (c != ':') name.push_back(c);
    return RootPath() / "run" / "devices" / (name + ".sock");
}

class DevicePort : public PortBackend {
public:
    explicit DevicePort(const PortRecord& record) : record_(record) {}
    ~DevicePort() override {
        Disconnect();
        DisconnectControl();
    }

    BOOL StartDoc(const std::u16string&, DWORD, const DOC_INFO_1W* doc) override {
        std::string name = doc && doc->pDocName ? Utf16ToUtf8(doc->pDocName) : std::string();
        std::vector<BYTE> answer;
        std::lock_guard<std::mutex> g(lock_);
        documentLost_ = false;
        documentCancels_ = cancels_.load();
        jobTimeout_ = JobTimeoutOf(record_);
        ULONGLONG deadline = DeadlineAfter(jobTimeout_);
        inDocument_ = Ask(device_socket::DEVICE_START_DOC, reinterpret_cast<const BYTE*>(name.data()),
                          name.size(), &answer, documentCancels_, &deadline);
        return inDocument_;
    }

    BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
        *written = 0;
        unsigned cancels = cancels_.load();
        ULONGLONG deadline = DeadlineAfter(jobTimeout_); // one bound for the whole write
        while (*written < size) {
            DWORD chunk = std::min(size - *written, kWriteChunk);
            std::vector<BYTE> answer;
            std::lock_guard<std::mutex> g(lock_);
            if (inDocument_ && cancels_.load() != documentCancels_) return Aborted();
            if (documentLost_) return Broken(lostError_);
            if (!Ask(device_socket::DEVICE_WRITE, data + *written, chunk, &answer,
                     inDocument_ ? documentCancels_ : cancels, inDocument_ ? &deadline : nullptr))
                return FALSE;
            DWORD accepted = answer.size() >= 4 ? GetLe32(answer.data()) : 0;
            if (accepted > chunk) accepted = chunk;
            *written += accepted;
            if (accepted < chunk) break;
        }
        if (*written == 0 && size > 0) {
            SetLastError(ERROR_NOT_READY); // the printer takes nothing: off line
            return FALSE;
        }
        return TRUE;
    }

    BOOL Read(BYTE* data, DWORD size, DWORD* read) override {
        *read = 0;
        COMMTIMEOUTS timeouts;
        {
            std::lock_guard<std::mutex> g(timeoutsLock_);
            timeouts = timeouts_;
        }
        auto clock = CurrentClock();
        unsigned cancels = cancels_.load();
        ULONGLONG deadline = clock->NowMs() + ReadWaitOf(timeouts, size);
        DWORD pause = kReadRetryFirstMs;
        for (;;) {
            std::vector<BYTE> want;
            PutLe32(want, size);
            std::vector<BYTE> answer;
            BOOL asked;
            {
                std::lock_guard<std::mutex> g(lock_);
                asked = Ask(device_socket::DEVICE_READ, want.data(), want.size(), &answer, cancels);
            }
            if (!asked) return FALSE;
            if (!answer.empty()) {
                DWORD n = static_cast<DWORD>(std::min<size_t>(answer.size(), size));
                std::memcpy(data, answer.data(), n);
                *read = n;
                return TRUE;
            }
            ULONGLONG now = clock->NowMs();
            if (now >= deadline) return TRUE; // nothing within the time-out
            clock->Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause, deadline - now)));
            pause = std::min(pause * 2, kReadRetryMostMs);
        }
    }

    BOOL EndDoc() override {
        std::vector<BYTE> answer;
        std::lock_guard<std::mutex> g(lock_);
        bool lost = documentLost_, open = inDocument_;
        inDocument_ = documentLost_ = false;
        if (open && cancels_.load() != documentCancels_) {
            Disconnect(); // the document ends without END_DOC: the device drops it
            return Aborted();
        }
        if (lost) return Broken(lostError_);
        ULONGLONG deadline = DeadlineAfter(jobTimeout_);
        bool endSent = false;
        if (Ask(device_socket::DEVICE_END_DOC, nullptr, 0, &answer, documentCancels_, &deadline, &endSent))
            return TRUE;
        if (endSent) SetLastError(TRV_ERROR_END_NOT_CONFIRMED); // the device has it all
        return FALSE;
    }

    // Control requests (the status bytes, the vendor requests) go on a connection of their own, as
    // on the device they go to its control pipe beside the data pipe: one never waits behind a
    // document's write, and one whose answer does not come in time is given up with its connection
    // (its late answer must not be taken for the next request's), the document untouched. The
    // answer is awaited for the read time-out set on the port, else for the answer guard.
    BOOL Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                 DWORD* returned) override {
        *returned = 0;
        unsigned cancels = cancels_.load();
        std::vector<BYTE> request;
        PutLe32(request, code);
        PutLe32(request, outSize);
        if (inSize) request.insert(request.end(), in, in + inSize);
        std::vector<BYTE> answer;
        std::lock_guard<std::mutex> g(controlLock_);
        if (!AskControl(request, ControlWaitMs(), &answer, cancels)) return FALSE;
        if (answer.size() < 4 || GetLe32(answer.data()) != 1) {
            SetLastError(ERROR_NOT_READY); // the printer did not answer
            return FALSE;
        }
        const size_t n = answer.size() - 4;
        if (n > outSize) {
            // The device sent more than was asked (it babbled): nothing of it is the answer.
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        if (n && !out) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (n) std::memcpy(out, answer.data() + 4, n);
        *returned = static_cast<DWORD>(n);
        return TRUE;
    }

    // The time-outs have a lock of their own: setting them never waits behind a document's write.
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts) override {
        std::lock_guard<std::mutex> g(timeoutsLock_);
        timeouts_ = timeouts;
        return TRUE;
    }

    // Ends every call in progress at once and aborts the open document (see the top of the file).
    void Cancel() override {
        std::lock_guard<std::mutex> g(fdLock_);
        ++cancels_;
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        if (controlFd_ >= 0) ::shutdown(controlFd_, SHUT_RDWR);
    }

private:
    // One request and its answer, under lock_; the connection opens on demand and closes after any
    // failure, so that the next request connects again (a printer that was switched off and on).
    // A document open on a connection that is lost is lost with it. `cancels` is the count of
    // Cancel calls when the call began: a Cancel since ends it. With a deadline the whole exchange
    // must be done by then (ERROR_TIMEOUT). *sent (when given) tells whether the whole request
    // went out, whatever became of its answer.
    BOOL Ask(uint32_t type, const BYTE* payload, size_t size, std::vector<BYTE>* answer,
             unsigned cancels, const ULONGLONG* deadline = nullptr, bool* sent = nullptr) {
        if (cancels_.load() != cancels) return Aborted();
        if (fd_ >= 0 && connectionCancels_ != cancels_.load()) Disconnect(); // shut by a Cancel
        if (fd_ < 0 && !Connect()) return Broken();
        std::vector<BYTE> message;
        PutLe32(message, device_socket::kDeviceMagic);
        PutLe32(message, type);
        PutLe32(message, static_cast<uint32_t>(size));
        if (size) message.insert(message.end(), payload, payload + size);
        timedOut_ = false;
        auto failed = [&] {
            if (cancels_.load() != cancels) {
                Disconnect();
                if (inDocument_) documentLost_ = true;
                return Aborted();
            }
            return Broken(timedOut_ ? static_cast<DWORD>(ERROR_TIMEOUT) : static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
        };
        if (!SendAll(message.data(), message.size(), deadline)) return failed();
        if (sent) *sent = true;
        BYTE head[device_socket::kDeviceHeadSize];
        if (!ReceiveAll(head, sizeof head, deadline)) return failed();
        uint32_t length = GetLe32(head + 8);
        if (GetLe32(head) != device_socket::kDeviceMagic || GetLe32(head + 4) != type ||
            length > device_socket::kDeviceMaxPayload)
            return Broken();
        answer->resize(length);
        if (length && !ReceiveAll(answer->data(), length, deadline)) return failed();
        return TRUE;
    }

    BOOL Broken(DWORD error = ERROR_DEVICE_NOT_CONNECTED) {
        Disconnect();
        if (inDocument_ && !documentLost_) {
            documentLost_ = true;
            lostError_ = error;
        }
        SetLastError(error);
        return FALSE;
    }

    BOOL Aborted() {
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }

    // The socket is looked up at each connection, so that a device socket set while the port is
    // open (trvctl port device beside a running spooler service) is taken at the next one.
    std::filesystem::path DevicePath() const {
        PortRecord now;
        const std::u16string& address = LoadPortRecord(record_.name, &now) ? now.address : record_.address;
        return address.empty() ? DefaultDevicePath(record_.name) : std::filesystem::path(Utf16ToUtf8(address));
    }

    bool Connect() {
        unsigned cancelsAtStart = cancels_.load();
        int fd = OpenDevice();
        if (fd < 0) return false;
        std::lock_guard<std::mutex> g(fdLock_);
        fd_ = fd;
        connectionCancels_ = cancels_.load();
        if (connectionCancels_ != cancelsAtStart) ::shutdown(fd, SHUT_RDWR); // a Cancel came meanwhile
        return true;
    }

    // A new connection to the device, or -1.
    int OpenDevice() const {
        std::string path = DevicePath().string();
        sockaddr_un address{};
        if (path.size() >= sizeof address.sun_path) return -1;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        // A device that stops answering must not hold the port for ever: a real-time guard, far
        // beyond any answer a working printer gives.
        timeval guard{kAnswerGuardSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
        return fd;
    }

    // How long a control request waits for its answer.
    DWORD ControlWaitMs() {
        std::lock_guard<std::mutex> g(timeoutsLock_);
        DWORD wait = ReadWaitOf(timeouts_, 1);
        return wait && wait < kAnswerGuardSeconds * 1000 ? wait : kAnswerGuardSeconds * 1000;
    }

    // One control request and its answer on the control connection, under controlLock_; the
    // connection opens on demand and closes after any failure or a late answer. A Cancel since
    // `cancels` ends the request; one that shut the connection before it began is opened anew.
    BOOL AskControl(const std::vector<BYTE>& payload, DWORD waitMs, std::vector<BYTE>* answer, unsigned cancels) {
        if (cancels_.load() != cancels) return Aborted();
        if (controlFd_ >= 0 && controlCancels_ != cancels_.load()) DisconnectControl();
        if (controlFd_ < 0) {
            int fd = OpenDevice();
            if (fd < 0) return ControlBroken(ERROR_DEVICE_NOT_CONNECTED, cancels);
            std::lock_guard<std::mutex> g(fdLock_);
            controlFd_ = fd;
            controlCancels_ = cancels_.load();
            if (controlCancels_ != cancels) ::shutdown(fd, SHUT_RDWR); // a Cancel came meanwhile
        }
        std::vector<BYTE> message;
        PutLe32(message, device_socket::kDeviceMagic);
        PutLe32(message, device_socket::DEVICE_CONTROL);
        PutLe32(message, static_cast<uint32_t>(payload.size()));
        message.insert(message.end(), payload.begin(), payload.end());
        if (!SendAllOn(controlFd_, message.data(), message.size()))
            return ControlBroken(ERROR_DEVICE_NOT_CONNECTED, cancels);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        BYTE head[device_socket::kDeviceHeadSize];
        DWORD error = ReceiveAllBy(controlFd_, head, sizeof head, deadline);
        if (error) return ControlBroken(error, cancels);
        uint32_t length = GetLe32(head + 8);
        if (GetLe32(head) != device_socket::kDeviceMagic || GetLe32(head + 4) != device_socket::DEVICE_CONTROL ||
            length > device_socket::kDeviceMaxPayload)
            return ControlBroken(ERROR_DEVICE_NOT_CONNECTED, cancels);
        answer->resize(length);
        if (length && (error = ReceiveAllBy(controlFd_, answer->data(), length, deadline)) != 0)
            return ControlBroken(error, cancels);
        return TRUE;
    }

    // The control connection closes after a failure: a Cancel since `cancels` made it.
    BOOL ControlBroken(DWORD error, unsigned cancels) {
        DisconnectControl();
        if (cancels_.load() != cancels) return Aborted();
        SetLastError(error);
        return FALSE;
    }

    void Disconnect() {
        std::lock_guard<std::mutex> g(fdLock_);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void DisconnectControl() {
        std::lock_guard<std::mutex> g(fdLock_);
        if (controlFd_ >= 0) ::close(controlFd_);
        controlFd_ = -1;
    }

    // Without a deadline each call may block up to the answer guard; with one, the whole transfer
    // must be done by then (a Cancel's shutdown ends the wait at once). False when it failed;
    // timedOut_ tells whether the deadline passed.
    bool SendAll(const BYTE* data, size_t size, const ULONGLONG* deadline) {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL | (deadline ? MSG_DONTWAIT : 0));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && deadline && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitFor(true, *deadline)) return false;
                continue;
            }
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool ReceiveAll(BYTE* data, size_t size, const ULONGLONG* deadline) {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::recv(fd_, data + done, size - done, deadline ? MSG_DONTWAIT : 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && deadline && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitFor(false, *deadline)) return false;
                continue;
            }
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool WaitFor(bool writable, ULONGLONG deadline) {
        if (WaitUntil(fd_, writable, -1, deadline) == Waited::Ready) return true;
        timedOut_ = true;
        return false;
    }

    PortRecord record_;
    std::mutex lock_;
    std::mutex fdLock_; // the descriptors' opening and closing, and Cancel beside a call in progress
    std::atomic<int> fd_{-1};
    std::mutex controlLock_;         // one control request at a time
    std::atomic<int> controlFd_{-1}; // the control connection, under controlLock_
    unsigned controlCancels_ = 0;    // under controlLock_: cancels_ when it was made
    std::mutex timeoutsLock_;        // timeouts_
    bool inDocument_ = false;   // under lock_: a document is open on the device
    bool documentLost_ = false; // under lock_: its connection was lost
    DWORD lostError_ = 0;       // under lock_: why
    bool timedOut_ = false;     // under lock_: the last exchange passed its deadline
    std::atomic<unsigned> cancels_{0};   // Cancel calls so far
    unsigned documentCancels_ = 0;       // under lock_: cancels_ when the document started
    unsigned connectionCancels_ = 0;     // under fdLock_: cancels_ when the connection was made
    std::atomic<DWORD> jobTimeout_{kDefaultJobTimeoutMs}; // the document's bound, read at its start
    COMMTIMEOUTS timeouts_{};
};

} // namespace

std::unique_ptr<PortBackend> MakeDevicePort(const PortRecord& record) {
    return std::make_unique<DevicePort>(record);
}

} // namespace plat::ports
