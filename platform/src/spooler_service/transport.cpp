/*
 * Implements the wire format that transport.hpp describes. PutU32 and PutUnits encode numbers and
 * names little-endian, and MessageReader decodes them without reading past the message.
 * SendMessage writes the 12-byte head and then the payload. ReceiveMessage reads the head, checks
 * its magic and length, and then reads the payload. Both go through WaitReady, which polls until
 * the descriptor is ready, together with non-blocking send and recv, so every transfer ends by its
 * deadline. ReadTransportLimits reads the three limits from the root's registry.
 */
#include "spooler_service/transport.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plat/registry.h"
#include "plat/spooler.h"
#include "process_settings.hpp"

namespace plat::spooler {

std::filesystem::path ServiceSocketPath() { return RootPath() / "run" / "spooler.sock"; }
std::filesystem::path ServiceLockPath() { return RootPath() / "run" / "spooler.lock"; }

// The low byte goes first, so 0x01020304 is written as 04 03 02 01.
void PutU32(std::vector<BYTE>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutUnits(std::vector<BYTE>& out, const std::u16string& s) {
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
}

bool MessageReader::U32(uint32_t* v) {
    // The check subtracts rather than adding to pos_, so it cannot overflow. pos_ only moves after
    // a check passes, which keeps pos_ <= size_ and stops size_ - pos_ from wrapping.
    if (size_ - pos_ < 4) return false;
    const BYTE* p = data_ + pos_;
    *v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    pos_ += 4;
    return true;
}

bool MessageReader::Units(uint32_t count, std::u16string* s) {
    // Only whole units count: with 5 bytes left, at most 2 units can be read. A count above
    // kTransportMaxName fails before any byte is read.
    if (count > kTransportMaxName || (size_ - pos_) / 2 < count) return false;
    s->clear();
    for (uint32_t i = 0; i < count; ++i) {
        const BYTE* p = data_ + pos_ + 2 * i;
        s->push_back(static_cast<char16_t>(p[0] | p[1] << 8));
    }
    pos_ += 2 * static_cast<size_t>(count);
    return true;
}

bool MessageReader::Bytes(uint32_t count, const BYTE** p) {
    // The pointer points into the reader's buffer, so it stays valid only as long as that buffer
    // does.
    if (size_ - pos_ < count) return false;
    *p = data_ + pos_;
    pos_ += count;
    return true;
}

namespace {

// The defaults of the transport's limits: a request of the largest buffer sends in far less than
// the deadline; a client waits for a monitor that waits for a card being printed.
constexpr DWORD kDefaultRequestDeadlineMs = 10000;
constexpr DWORD kDefaultConnectionLimit = 64;
constexpr DWORD kDefaultClientTimeoutMs = 120000;
// Bytes read from a connection at a time.
constexpr size_t kPiece = 64 * 1024;

DWORD Setting(HKEY key, const char16_t* name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    // The fallback is returned when there is no key, when the query fails (including a value wider
    // than a DWORD), when the type is not REG_DWORD, or when the value is 0.
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
                    ERROR_SUCCESS ||
        type != REG_DWORD || value == 0)
        return fallback;
    return value;
}

// Waits until the descriptor is ready for `events` or the deadline passes.
Transfer WaitReady(int fd, short events, Deadline deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return Transfer::TimedOut;
        pollfd p{fd, events, 0};
        // Each poll waits at most 60 s. This keeps the timeout inside an int, and the loop then
        // recomputes the time left; a poll that returns 0 just goes round again.
        int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Transfer::Failed;
        // A hung-up peer also returns here. The send or recv that follows then gets 0 or an error
        // and reports Failed.
        if (n > 0) return Transfer::Done; // ready, or hung up: the next call tells which
    }
}

Transfer WriteAll(int fd, const BYTE* data, size_t size, Deadline deadline) {
    size_t done = 0;
    while (done < size) {
        if (Transfer t = WaitReady(fd, POLLOUT, deadline); t != Transfer::Done) return t;
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. MSG_DONTWAIT turns a readiness
        // that went away into EAGAIN, and the loop then polls again.
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return Transfer::Failed;
        done += static_cast<size_t>(n);
    }
    return Transfer::Done;
}

// Appends exactly `size` bytes to `out`, a piece at a time as they arrive.
Transfer ReadAppend(int fd, size_t size, std::vector<BYTE>* out, Deadline deadline) {
    BYTE piece[kPiece];
    while (size > 0) {
        if (Transfer t = WaitReady(fd, POLLIN, deadline); t != Transfer::Done) return t;
        ssize_t n = ::recv(fd, piece, std::min(size, sizeof piece), MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // If recv returns 0 before all size bytes have arrived, the peer closed the connection
        // mid-message.
        if (n <= 0) return Transfer::Failed;
        out->insert(out->end(), piece, piece + n);
        size -= static_cast<size_t>(n);
    }
    return Transfer::Done;
}

} // namespace

TransportLimits ReadTransportLimits() {
    HKEY key = nullptr;
    // A key that fails to open stays null, so every Setting call returns its default.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    TransportLimits limits{Setting(key, u"SpoolerRequestDeadline", kDefaultRequestDeadlineMs),
                           Setting(key, u"SpoolerConnectionLimit", kDefaultConnectionLimit),
                           Setting(key, u"SpoolerClientTimeout", kDefaultClientTimeoutMs)};
    if (key) RegCloseKey(key);
    return limits;
}

Transfer SendMessage(int fd, uint32_t type, const std::vector<BYTE>& payload, Deadline deadline) {
    std::vector<BYTE> head;
    PutU32(head, kTransportMagic);
    PutU32(head, type);
    PutU32(head, static_cast<uint32_t>(payload.size()));
    Transfer t = WriteAll(fd, head.data(), head.size(), deadline);
    if (t != Transfer::Done || payload.empty()) return t;
    return WriteAll(fd, payload.data(), payload.size(), deadline);
}

Transfer ReceiveMessage(int fd, uint32_t* type, std::vector<BYTE>* payload, uint32_t maxPayload,
                        Deadline deadline) {
    std::vector<BYTE> head;
    if (Transfer t = ReadAppend(fd, kTransportHeadSize, &head, deadline); t != Transfer::Done)
        return t;
    MessageReader r(head.data(), head.size());
    uint32_t magic = 0, length = 0;
    // The results are not checked because ReadAppend returned Done, so the head holds exactly 12
    // bytes and all three reads succeed.
    r.U32(&magic);
    r.U32(type);
    r.U32(&length);
    // An oversized length is refused before any payload is read, so nothing is allocated for it.
    if (magic != kTransportMagic || length > maxPayload) return Transfer::Failed;
    // The announced length is only a bound: the payload grows with what arrives.
    payload->clear();
    return ReadAppend(fd, length, payload, deadline);
}

} // namespace plat::spooler
