// Small POSIX socket helpers for the simulator's listeners and its command-line client.
#pragma once

#include <cstdint>
#include <string>

#include "bytes.h"

namespace trvsim {

// A listening TCP socket on host:port (port 0: any free port); the chosen port goes to *bound.
int ListenTcp(const std::string& host, uint16_t port, uint16_t* bound, std::string* error);
// A listening Unix socket at path; a stale socket file left at that path is replaced.
int ListenUnix(const std::string& path, std::string* error);
int ConnectTcp(const std::string& host, uint16_t port);
int ConnectUnix(const std::string& path);

bool SendAll(int fd, const uint8_t* data, size_t size);
inline bool SendAll(int fd, const Bytes& data) { return SendAll(fd, data.data(), data.size()); }
// Reads exactly size bytes; false on end of stream or error.
bool RecvAll(int fd, uint8_t* data, size_t size);
// Reads what is there (at least one byte); 0 at end of stream, -1 on error.
long RecvSome(int fd, uint8_t* data, size_t size);
void CloseFd(int fd);

}  // namespace trvsim
