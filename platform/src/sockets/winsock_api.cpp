// The socket functions of the platform surface on the host's sockets (host_sockets.cpp). Sockets
// are handles of the layer's table; every failure answers SOCKET_ERROR (or INVALID_SOCKET) with
// the WSA* value as the thread's last error.
#include <atomic>
#include <memory>

#include "handles.hpp"
#include "plat/winsock.h"
#include "sockets/host_sockets.hpp"

namespace plat {
namespace {

// Returned by setsockopt and getsockopt for any level and option pair they do not handle.
#define WSAENOPROTOOPT_VALUE 10042

// Owns one host descriptor and closes it on destruction. The descriptor therefore lives until the
// last shared_ptr goes, whether that is the handle table's or one held by a call in progress.
class SocketObject : public KernelObject {
public:
    explicit SocketObject(int descriptor) : fd(descriptor) {}
    ~SocketObject() override { net::CloseSocket(fd); }
    ObjectKind Kind() const override { return ObjectKind::Socket; }

    const int fd;
    // Atomic because setsockopt may change a timeout while another thread's send or recv is
    // reading it. The values are passed as is to SendAll and ReceiveSome.
    std::atomic<DWORD> receiveTimeout{0}; // milliseconds; 0: no limit
    std::atomic<DWORD> sendTimeout{0};
};

// WSAStartup calls not yet matched by WSACleanup. Every socket call fails with WSANOTINITIALISED
// while it is zero.
std::atomic<int> g_startups{0};

int SocketFail(DWORD error) {
    SetLastError(error);
    return SOCKET_ERROR;
}

bool Started() {
    if (g_startups.load() > 0) return true;
    SetLastError(WSANOTINITIALISED);
    return false;
}

// The socket behind a handle; nullptr with WSANOTINITIALISED or WSAENOTSOCK.
std::shared_ptr<SocketObject> SocketOf(SOCKET s) {
    // The returned shared_ptr keeps the object alive for the rest of the call, even if another
    // thread closes the handle meanwhile.
    if (!Started()) return nullptr;
    auto object = LookupHandleAs<SocketObject>(reinterpret_cast<HANDLE>(s), ObjectKind::Socket);
    if (!object) SetLastError(WSAENOTSOCK);
    return object;
}

} // namespace
} // namespace plat

using namespace plat;

PLATAPI int WSAStartup(WORD versionRequested, LPWSADATA data) {
    // The low byte is the major version and the high byte the minor. Below 1.1 is refused; above
    // 2.2 is answered as 2.2. For example, MAKEWORD(2,0) gives wVersion 2.0, and MAKEWORD(3,0)
    // gives 2.2.
    BYTE major = LOBYTE(versionRequested), minor = HIBYTE(versionRequested);
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    // Failures are returned, not set as the last error, and are not counted as startups.
    if (!data) return WSAEFAULT;
    *data = WSADATA{};
    data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    const char description[] = "Trelvo platform sockets";
    static_assert(sizeof description <= sizeof data->szDescription);
    // sizeof includes the terminator, so the copied text ends in NUL inside the zeroed structure.
    for (size_t i = 0; i < sizeof description; ++i) data->szDescription[i] = description[i];
    const char status[] = "Running";
    for (size_t i = 0; i < sizeof status; ++i) data->szSystemStatus[i] = status[i];
    ++g_startups;
    return 0;
}

PLATAPI int WSACleanup(void) {
    int count = g_startups.load();
    // Decrements only while the count is positive. On failure, compare_exchange_weak reloads
    // count, so concurrent cleanups cannot drive it below zero. A count already at zero gives
    // WSANOTINITIALISED.
    while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0) return SocketFail(WSANOTINITIALISED);
    return 0;
}

PLATAPI int WSAGetLastError(void) { return static_cast<int>(GetLastError()); }

PLATAPI void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

PLATAPI SOCKET socket(int af, int type, int protocol) {
    if (!Started()) return INVALID_SOCKET;
    DWORD error = 0;
    int fd = net::OpenSocket(af, type, protocol, &error);
    if (fd < 0) {
        SetLastError(error);
        return INVALID_SOCKET;
    }
    HANDLE h = AddHandle(std::make_shared<SocketObject>(fd));
    if (!h) {
        SetLastError(WSAEMFILE);
        return INVALID_SOCKET;
    }
    // The table handle itself serves as the SOCKET. SocketOf converts it back.
    return reinterpret_cast<SOCKET>(h);
}

PLATAPI int connect(SOCKET s, const sockaddr* name, int namelen) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    // A full sockaddr_in is required. Its port and address go on in network order, as stored, and
    // the timeout is the process-wide one set through TrvSetSocketConnectTimeout.
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in))) return SocketFail(WSAEFAULT);
    const auto* to = reinterpret_cast<const sockaddr_in*>(name);
    if (to->sin_family != AF_INET) return SocketFail(WSAEAFNOSUPPORT);
    DWORD error = 0;
    if (!net::ConnectIPv4(object->fd, to->sin_addr.s_addr, to->sin_port, net::ConnectTimeoutMs(),
                          &error))
        return SocketFail(error);
    return 0;
}

PLATAPI int send(SOCKET s, const char* buf, int len, int flags) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    // A null buffer is accepted only with a zero length.
    if (len < 0 || (!buf && len > 0)) return SocketFail(WSAEFAULT);
    DWORD error = 0;
    long sent = net::SendAll(object->fd, buf, static_cast<size_t>(len), object->sendTimeout.load(),
                             &error);
    if (sent < 0) return SocketFail(error);
    return static_cast<int>(sent);
}

PLATAPI int recv(SOCKET s, char* buf, int len, int flags) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    if (len < 0 || (!buf && len > 0)) return SocketFail(WSAEFAULT);
    DWORD error = 0;
    // Of the flags, only MSG_PEEK is passed on.
    long got = net::ReceiveSome(object->fd, buf, static_cast<size_t>(len), (flags & MSG_PEEK) != 0,
                                object->receiveTimeout.load(), &error);
    if (got < 0) return SocketFail(error);
    return static_cast<int>(got);
}

PLATAPI int shutdown(SOCKET s, int how) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    // how must lie in the range SD_RECEIVE to SD_BOTH.
    if (how < SD_RECEIVE || how > SD_BOTH) return SocketFail(WSAEINVAL);
    DWORD error = 0;
    if (!net::ShutdownSocket(object->fd, how, &error)) return SocketFail(error);
    return 0;
}

PLATAPI int closesocket(SOCKET s) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    // The handle is removed before any abort, so no new call can find the socket. If another
    // thread removed it first, this call fails with WSAENOTSOCK.
    if (!RemoveHandle(reinterpret_cast<HANDLE>(s))) return SocketFail(WSAENOTSOCK);
    // Another thread still inside a call on this socket is woken, as the platform aborts it; the
    // descriptor closes when the last call lets go.
    if (object.use_count() > 1) net::AbortSocket(object->fd);
    return 0;
}

PLATAPI int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    if (!optval || optlen < static_cast<int>(sizeof(DWORD))) return SocketFail(WSAEFAULT);
    DWORD value = 0;
    // Reads the first four bytes in little-endian order whatever the host's order. For example,
    // bytes 10 27 00 00 (hex) give 10000.
    for (size_t i = 0; i < sizeof value; ++i)
        value |= static_cast<DWORD>(static_cast<BYTE>(optval[i])) << (8 * i);
    DWORD error = 0;
    // Timeouts are kept only in the object and applied per call; the descriptor is not told.
    if (level == SOL_SOCKET && optname == SO_RCVTIMEO) {
        object->receiveTimeout = value;
        return 0;
    }
    if (level == SOL_SOCKET && optname == SO_SNDTIMEO) {
        object->sendTimeout = value;
        return 0;
    }
    net::SocketOption option;
    if (level == SOL_SOCKET && optname == SO_KEEPALIVE) option = net::SocketOption::KeepAlive;
    else if (level == SOL_SOCKET && optname == SO_REUSEADDR) option = net::SocketOption::ReuseAddress;
    else if (level == IPPROTO_TCP && optname == TCP_NODELAY) option = net::SocketOption::NoDelay;
    else return SocketFail(WSAENOPROTOOPT_VALUE);
    // A boolean option is on for any nonzero value.
    if (!net::SetSocketOption(object->fd, option, value != 0, &error)) return SocketFail(error);
    return 0;
}

PLATAPI int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    auto object = SocketOf(s);
    if (!object) return SOCKET_ERROR;
    if (!optval || !optlen || *optlen < static_cast<int>(sizeof(DWORD))) return SocketFail(WSAEFAULT);
    DWORD value;
    if (level == SOL_SOCKET && optname == SO_RCVTIMEO) value = object->receiveTimeout.load();
    else if (level == SOL_SOCKET && optname == SO_SNDTIMEO) value = object->sendTimeout.load();
    else if (level == SOL_SOCKET && optname == SO_ERROR) value = 0;
    else return SocketFail(WSAENOPROTOOPT_VALUE);
    // Writes the value in little-endian order and sets *optlen to 4.
    for (size_t i = 0; i < sizeof value; ++i) optval[i] = static_cast<char>(value >> (8 * i));
    *optlen = sizeof value;
    return 0;
}

// Sets the timeout used by every later connect in the process.
PLATAPI void TrvSetSocketConnectTimeout(DWORD milliseconds) { net::SetConnectTimeoutMs(milliseconds); }
