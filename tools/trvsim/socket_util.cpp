/*
 * Wraps the POSIX calls the simulator and its client need: listening and connecting on IPv4 TCP
 * and Unix stream sockets, and loops that send or receive until done. Each open function returns a
 * descriptor or -1, and only the listeners put a message in *error. Every socket is made
 * close-on-exec so it does not pass into a program started by exec. Send and receive retry calls
 * that a signal interrupted.
 */
#include "socket_util.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace trvsim {

int ListenTcp(const std::string& host, uint16_t port, uint16_t* bound, std::string* error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // inet_pton returns 1 only for a dotted IPv4 address, so a name such as "localhost" is refused
    // here rather than resolved.
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        *error = "not an IPv4 address: " + host;
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    int one = 1;
    // Lets a restarted simulator bind the same port while connections from its last run still
    // linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        *error = host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    // With port 0 the kernel picks the port during bind, so reading the address back is how *bound
    // gets, say, 41233 instead of 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *bound = ntohs(addr.sin_port);
    return fd;
}

int ListenUnix(const std::string& path, std::string* error) {
    sockaddr_un addr{};
    // sun_path must also hold the terminating NUL copied below, so a path exactly as long as
    // sun_path is refused.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        *error = "socket path too long or empty: " + path;
        return -1;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    struct stat st {};
    // lstat does not follow a link and only a socket is removed; a regular file at the path stays,
    // and bind then fails on it.
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        *error = path + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectTcp(const std::string& host, uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectUnix(const std::string& path) {
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
    while (size) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that would end the whole process.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool RecvAll(int fd, uint8_t* data, size_t size) {
    while (size) {
        long n = RecvSome(fd, data, size);
        // End of stream before size bytes have arrived counts as failure; the bytes already read
        // stay in the buffer.
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

long RecvSome(int fd, uint8_t* data, size_t size) {
    for (;;) {
        ssize_t n = recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return long(n);
    }
}

void CloseFd(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace trvsim
