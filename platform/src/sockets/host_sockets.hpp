// The host's sockets behind the layer's socket functions, in terms free of either side's headers:
// descriptors, IPv4 addresses in network order and WSA* error values. Every call answers -1 (or
// false) with the WSA* value in *error on failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/types.h"

namespace plat::net {

// The WSA* value of a host errno value.
DWORD WsaErrorOf(int hostErrno);

// How long a connect waits for a peer that does not answer (a layer setting, 21000 ms).
DWORD ConnectTimeoutMs();
void SetConnectTimeoutMs(DWORD milliseconds);

// A socket of family 2 (IPv4) and type 1 (stream) or 2 (datagram); close-on-exec.
int OpenSocket(int family, int type, int protocol, DWORD* error);
// Connects to an IPv4 address and port (network order) within timeoutMs on the layer's clock.
bool ConnectIPv4(int fd, uint32_t address, uint16_t port, DWORD timeoutMs, DWORD* error);
// Sends every byte unless the connection fails (never raises SIGPIPE); a send time-out of 0
// waits without limit. Answers the bytes sent.
long SendAll(int fd, const void* data, size_t size, DWORD timeoutMs, DWORD* error);
// One receive within timeoutMs (INFINITE or 0 from the caller's option: 0 means no limit);
// answers the bytes received, 0 when the peer closed.
long ReceiveSome(int fd, void* data, size_t size, bool peek, DWORD timeoutMs, DWORD* error);
bool ShutdownSocket(int fd, int how, DWORD* error);
// Wakes every call blocked on the descriptor (used before closing it).
void AbortSocket(int fd);
void CloseSocket(int fd);
enum class SocketOption { KeepAlive, ReuseAddress, NoDelay };
bool SetSocketOption(int fd, SocketOption option, bool on, DWORD* error);

// One resolved IPv4 address with the name it was found under.
struct HostAddresses {
    std::string canonicalName;
    std::vector<uint32_t> addresses; // network order
};
// Host names must be letters, digits, '-' and '.' (at most 253 characters) or a dotted address;
// anything else is refused with WSAHOST_NOT_FOUND before any look-up.
bool ResolveIPv4(const std::string& name, HostAddresses* out, DWORD* error);
// Dotted IPv4 text (the classic forms: a.b.c.d, a.b.c, a.b, a, decimal, octal or hex parts).
bool ParseIPv4(const std::string& text, uint32_t* address);
std::string FormatIPv4(uint32_t address);

} // namespace plat::net
