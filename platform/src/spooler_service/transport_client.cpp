#include "spooler_service/transport_client.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "plat/errors.h"
#include "plat/process.h"
#include "process_settings.hpp"
#include "spooler_service/transport.hpp"

namespace plat::spooler {
namespace {

// A wake-up is answered at once; a service that does not answer within this real time is
// taken as stuck and the caller goes on.
constexpr DWORD kWakeGuardMs = 5000;

// The thread's own bound on its printer-data requests (TrvSetPrinterDataDeadline); none when unset.
thread_local std::optional<Deadline> t_requestsEndBy;

// The root's service socket path, kept by each thread while the root stays: every printer-data
// value the store does not hold goes this way, and making the path costs more than the rest of it.
const std::string& SocketPath() {
    thread_local uint64_t madeAt = ~uint64_t(0);
    thread_local std::string path;
    const uint64_t changes = RootChanges(); // read first: a change while the path is made is seen next time
    if (changes != madeAt) {
        path = ServiceSocketPath().string();
        madeAt = changes;
    }
    return path;
}

// No service of this root listens without its socket file (the usual case of a program printing
// on its own): a connect would fail, so nothing more is done.
bool ServiceMayListen() { return ::access(SocketPath().c_str(), F_OK) == 0; }

// A connection to the root's service, made within the time given: a service that serves as many
// clients as it may leaves new ones waiting to be accepted.
class Connection {
public:
    explicit Connection(DWORD waitMs) {
        const std::string& path = SocketPath();
        sockaddr_un address{};
        if (path.size() >= sizeof address.sun_path || !ServiceMayListen()) return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        timeval wait{static_cast<time_t>(waitMs / 1000), static_cast<suseconds_t>(waitMs % 1000 * 1000)};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait); // bounds the connect
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            timedOut_ = errno == EAGAIN || errno == EINPROGRESS;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    // The service was there but did not take the connection in time.
    bool TimedOut() const { return timedOut_; }

private:
    int fd_ = -1;
    bool timedOut_ = false;
};

// The error a printer-data request reports for a transfer that did not end whole.
DWORD TransferError(Transfer t) {
    return t == Transfer::TimedOut ? static_cast<DWORD>(ERROR_TIMEOUT) : static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
}

} // namespace

void ForwardWake(DWORD jobId) {
    const Deadline deadline = DeadlineIn(kWakeGuardMs);
    Connection c(kWakeGuardMs);
    if (c.fd() < 0) return;
    std::vector<BYTE> payload;
    PutU32(payload, jobId);
    uint32_t type = 0;
    std::vector<BYTE> answer;
    if (SendMessage(c.fd(), TRANSPORT_WAKE, payload, deadline) == Transfer::Done)
        ReceiveMessage(c.fd(), &type, &answer, 16, deadline);
}

DWORD ForwardPrinterData(const std::u16string& printer, const std::u16string& value, LPDWORD type,
                         LPBYTE data, DWORD size, LPDWORD needed) {
    if (printer.size() > kTransportMaxName || value.size() > kTransportMaxName)
        return ERROR_INVALID_PARAMETER;
    if (!ServiceMayListen()) return ERROR_FILE_NOT_FOUND;
    // The whole exchange, the monitor's work included, within the client's time-out, and within
    // the thread's own bound when it set one.
    DWORD timeout = ReadTransportLimits().clientTimeoutMs;
    if (t_requestsEndBy) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*t_requestsEndBy - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ERROR_TIMEOUT;
        timeout = static_cast<DWORD>(std::min<long long>(timeout, left.count()));
    }
    const Deadline deadline = DeadlineIn(timeout);
    Connection c(timeout);
    if (c.fd() < 0) return c.TimedOut() ? ERROR_TIMEOUT : ERROR_FILE_NOT_FOUND;
    DWORD sent = data ? std::min<DWORD>(size, kTransportMaxData) : 0;
    std::vector<BYTE> payload;
    PutU32(payload, static_cast<uint32_t>(TrvGetIdentity()));
    PutU32(payload, (type ? kWantsType : 0) | (data ? kHasBuffer : 0));
    PutU32(payload, sent);
    PutU32(payload, static_cast<uint32_t>(printer.size()));
    PutU32(payload, static_cast<uint32_t>(value.size()));
    PutUnits(payload, printer);
    PutUnits(payload, value);
    if (data) payload.insert(payload.end(), data, data + sent);
    if (Transfer t = SendMessage(c.fd(), TRANSPORT_PRINTER_DATA, payload, deadline); t != Transfer::Done)
        return TransferError(t);
    uint32_t answerType = 0;
    std::vector<BYTE> answer;
    if (Transfer t = ReceiveMessage(c.fd(), &answerType, &answer, 16 + kTransportMaxData, deadline);
        t != Transfer::Done)
        return TransferError(t);
    if (answerType != TRANSPORT_PRINTER_DATA) return ERROR_FILE_NOT_FOUND;
    MessageReader r(answer.data(), answer.size());
    uint32_t result = 0, valueType = 0, bytesNeeded = 0, length = 0;
    const BYTE* buffer = nullptr;
    if (!r.U32(&result) || !r.U32(&valueType) || !r.U32(&bytesNeeded) || !r.U32(&length) ||
        length != sent || !r.Bytes(length, &buffer) || !r.AtEnd())
        return ERROR_FILE_NOT_FOUND;
    if (length) std::memcpy(data, buffer, length);
    if (type) *type = valueType;
    *needed = bytesNeeded;
    return result;
}

void SetRequestsDeadline(DWORD milliseconds) {
    if (milliseconds == 0) t_requestsEndBy.reset();
    else t_requestsEndBy = DeadlineIn(milliseconds);
}

} // namespace plat::spooler
