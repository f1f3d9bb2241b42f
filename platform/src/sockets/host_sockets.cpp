/*
 * Carries out the layer's socket calls on host descriptors and turns each host errno into a WSA
 * value through WsaErrorOf. When a time-out applies, connect, send and receive wait through
 * WaitForFd and then make a non-blocking attempt, so the layer's clock decides when time runs out.
 * Connect makes the descriptor non-blocking only for the attempt and then sets it back to
 * blocking. Name resolution accepts dotted addresses directly, filters other names by their
 * characters, and asks getaddrinfo only for IPv4 answers. The connect time-out is a process-wide
 * atomic setting that is read and written without a lock.
 */
#include "sockets/host_sockets.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "plat/errors.h"
#include "sockets/fd_wait.hpp"

namespace plat::net {

// Errno values not listed become WSAEINVAL; EPIPE maps to WSAECONNRESET just as ECONNRESET does.
DWORD WsaErrorOf(int hostErrno) {
    switch (hostErrno) {
    case EINTR: return WSAEINTR;
    case EBADF: return 10009; // WSAEBADF
    case EFAULT: return 10014; // WSAEFAULT
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return 10024; // WSAEMFILE
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return 10036; // WSAEINPROGRESS
    case EALREADY: return 10037; // WSAEALREADY
    case ENOTSOCK: return 10038; // WSAENOTSOCK
    case EMSGSIZE: return 10040; // WSAEMSGSIZE
    case EPROTONOSUPPORT: return 10043; // WSAEPROTONOSUPPORT
    case ESOCKTNOSUPPORT: return 10044; // WSAESOCKTNOSUPPORT
    case EOPNOTSUPP: return 10045; // WSAEOPNOTSUPP
    case EAFNOSUPPORT: return 10047; // WSAEAFNOSUPPORT
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return 10049; // WSAEADDRNOTAVAIL
    case ENETDOWN: return 10050; // WSAENETDOWN
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return 10055; // WSAENOBUFS
    case EISCONN: return 10056; // WSAEISCONN
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return 10058; // WSAESHUTDOWN
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH:
    case EHOSTDOWN: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

namespace {

// Atomic, so one thread can change the setting while another reads it for a connect.
std::atomic<DWORD> g_connectTimeout{21000};

bool Failed(DWORD* error, DWORD value) {
    *error = value;
    return false;
}

// Reads the flags and writes them back, so only O_NONBLOCK changes and the other status flags stay
// as they were.
bool SetBlocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

DWORD ConnectTimeoutMs() { return g_connectTimeout.load(); }

void SetConnectTimeoutMs(DWORD milliseconds) { g_connectTimeout = milliseconds; }

int OpenSocket(int family, int type, int protocol, DWORD* error) {
    // Only family 2 with type 1 or 2 is accepted, and refusals never reach the host: type 3, for
    // example, gets 10044.
    if (family != 2) {
        *error = 10047; // WSAEAFNOSUPPORT
        return -1;
    }
    int hostType = type == 1 ? SOCK_STREAM : type == 2 ? SOCK_DGRAM : -1;
    if (hostType < 0) {
        *error = 10044; // WSAESOCKTNOSUPPORT
        return -1;
    }
    int fd = ::socket(AF_INET, hostType | SOCK_CLOEXEC, protocol);
    if (fd < 0) *error = WsaErrorOf(errno);
    return fd;
}

bool ConnectIPv4(int fd, uint32_t address, uint16_t port, DWORD timeoutMs, DWORD* error) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The port and address are stored as given, so the caller must pass them in network order.
    to.sin_port = port;
    to.sin_addr.s_addr = address;
    if (!SetBlocking(fd, false)) return Failed(error, WsaErrorOf(errno));
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    int why = rc == 0 ? 0 : errno;
    // EINPROGRESS means the connect goes on in the background; once the descriptor is writable,
    // SO_ERROR holds the real outcome. Any other error is reported at once.
    if (rc != 0 && why == EINPROGRESS) {
        if (!WaitForFd(fd, FdEvent::Writable, timeoutMs)) {
            SetBlocking(fd, true);
            return Failed(error, WSAETIMEDOUT);
        }
        socklen_t len = sizeof why;
        // If getsockopt itself fails, its own errno is reported.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &why, &len) != 0) why = errno;
    }
    // Blocking mode is restored on every path that got past the first SetBlocking, whether the
    // connect succeeded or failed.
    SetBlocking(fd, true);
    if (why != 0) return Failed(error, WsaErrorOf(why));
    return true;
}

long SendAll(int fd, const void* data, size_t size, DWORD timeoutMs, DWORD* error) {
    auto* bytes = static_cast<const char*>(data);
    size_t sent = 0;
    while (sent < size) {
        // The time-out applies to each wait, not to the whole transfer: three partial sends can
        // take up to three times timeoutMs. With 0, send blocks until everything is written.
        if (timeoutMs && !WaitForFd(fd, FdEvent::Writable, timeoutMs)) {
            *error = WSAETIMEDOUT;
            return -1;
        }
        // MSG_NOSIGNAL makes a broken connection fail with EPIPE, which WsaErrorOf turns into
        // WSAECONNRESET, instead of raising a signal.
        ssize_t n = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL | (timeoutMs ? MSG_DONTWAIT : 0));
        if (n < 0) {
            // An EAGAIN after the descriptor looked writable leads to another wait rather than a
            // failure.
            if (errno == EINTR || (timeoutMs && errno == EAGAIN)) continue;
            *error = WsaErrorOf(errno);
            return -1;
        }
        sent += static_cast<size_t>(n);
    }
    return static_cast<long>(sent);
}

// Returns after the first recv that yields data or end of stream: 0 means the peer closed, and
// with peek the bytes stay queued for the next call.
long ReceiveSome(int fd, void* data, size_t size, bool peek, DWORD timeoutMs, DWORD* error) {
    int flags = peek ? MSG_PEEK : 0;
    for (;;) {
        if (timeoutMs && !WaitForFd(fd, FdEvent::Readable, timeoutMs)) {
            *error = WSAETIMEDOUT;
            return -1;
        }
        ssize_t n = ::recv(fd, data, size, flags | (timeoutMs ? MSG_DONTWAIT : 0));
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR || (timeoutMs && errno == EAGAIN)) continue;
        *error = WsaErrorOf(errno);
        return -1;
    }
}

bool ShutdownSocket(int fd, int how, DWORD* error) {
    // 0 shuts the read side, 1 the write side, and any other value both.
    int hostHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(fd, hostHow) == 0) return true;
    return Failed(error, WsaErrorOf(errno));
}

// Errors are ignored, and the descriptor stays open until CloseSocket.
void AbortSocket(int fd) { ::shutdown(fd, SHUT_RDWR); }

void CloseSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

bool SetSocketOption(int fd, SocketOption option, bool on, DWORD* error) {
    int value = on ? 1 : 0;
    // NoDelay is set at the TCP level and the other options at the socket level.
    int level = option == SocketOption::NoDelay ? IPPROTO_TCP : SOL_SOCKET;
    int name = option == SocketOption::KeepAlive      ? SO_KEEPALIVE
               : option == SocketOption::ReuseAddress ? SO_REUSEADDR
                                                      : TCP_NODELAY;
    if (::setsockopt(fd, level, name, &value, sizeof value) == 0) return true;
    return Failed(error, WsaErrorOf(errno));
}

bool ParseIPv4(const std::string& text, uint32_t* address) {
    in_addr a{};
    if (text.empty() || ::inet_aton(text.c_str(), &a) == 0) return false;
    *address = a.s_addr;
    return true;
}

std::string FormatIPv4(uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    // The zeroed buffer means a failed inet_ntop yields an empty string.
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

namespace {

bool ValidHostName(const std::string& name) {
    // Only the length and the characters are checked: underscores are refused, but a name such as
    // "a..b" still goes on to getaddrinfo.
    if (name.empty() || name.size() > 253) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

} // namespace

bool ResolveIPv4(const std::string& name, HostAddresses* out, DWORD* error) {
    out->addresses.clear();
    // Outputs are reset first, and the canonical name falls back to the name given, which is what
    // a numeric name keeps.
    out->canonicalName = name;
    uint32_t numeric = 0;
    if (ParseIPv4(name, &numeric)) {
        out->addresses.push_back(numeric);
        return true;
    }
    if (!ValidHostName(name)) return Failed(error, WSAHOST_NOT_FOUND);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        // EAI_AGAIN maps to 11002; "no such name", "no data" and "wrong family" map to
        // WSAHOST_NOT_FOUND; every other failure maps to 11003.
        DWORD why = rc == EAI_AGAIN ? 11002 /* WSATRY_AGAIN */
                    : rc == EAI_NONAME || rc == EAI_NODATA || rc == EAI_FAMILY ? WSAHOST_NOT_FOUND
                                                                               : 11003; // WSANO_RECOVERY
        return Failed(error, why);
    }
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        uint32_t addr = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        // The same address can come back in more than one entry, so each address is kept only
        // once, in its first position.
        for (uint32_t known : out->addresses) seen |= known == addr;
        if (!seen) out->addresses.push_back(addr);
        // The canonical name is taken only from the first entry, where getaddrinfo places it when
        // AI_CANONNAME is set.
        if (a->ai_canonname && a == found) out->canonicalName = a->ai_canonname;
    }
    ::freeaddrinfo(found);
    // An answer with no IPv4 entries counts as an unknown host.
    if (out->addresses.empty()) return Failed(error, WSAHOST_NOT_FOUND);
    return true;
}

} // namespace plat::net
