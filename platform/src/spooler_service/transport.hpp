// The spooler service's client transport: a Unix stream socket at $ROOT/run/spooler.sock through
// which the other processes of a machine root reach the service (the printer-data requests that
// go to a language monitor, and "job scheduled" wake-ups). The store itself is shared through
// its database, so nothing else needs to cross.
//
// One request per connection. Every message is a 12-byte head (u32 magic "TRVS" 0x53565254,
// u32 type, u32 payload length) and its payload; numbers are little-endian, names UTF-16LE.
//
//   WAKE          payload: u32 job id (0: look at every port).
//                 answer:  u32 0.
//   PRINTER_DATA  payload: u32 identity the client runs as (1 administrator, 2 standard user),
//                          u32 flags (1: the caller wants the type, 2: the caller gave a buffer),
//                          u32 buffer size, u32 printer-name units, u32 value-name units, the
//                          printer name, the value name, then the caller's buffer (buffer size
//                          bytes, when flag 2 is set).
//                 answer:  u32 result (an error value), u32 type, u32 bytes needed, u32 buffer
//                          length, then the buffer as the monitor left it (the whole buffer:
//                          a monitor may write into it without reporting a length).
//
// The service accepts connections only from processes of its own user and of root (the peer's
// credentials), checks every length against the message before using it, and refuses buffers
// above kTransportMaxData. The socket lies in $ROOT/run, which only that user may enter.
//
// A message is read in bounded pieces: the reader holds no more than the bytes that arrived,
// whatever length the head announces. The service gives a client a deadline to send its whole
// request (and itself the same to hand the answer over), serves a limited number of connections
// at once (more wait until one ends) and the client waits for the answer a limited time; the
// three are settings of the root (TransportLimits).
//
// Each request runs as its client. Who the client is comes from the peer's credentials (the
// identity its Unix user has on the root, IdentityOfUser); the identity the client names can only
// lower that, as a process's own setting can: a client may always ask for fewer rights than its
// user has, never for more.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/types.h"

namespace plat::spooler {

constexpr uint32_t kTransportMagic = 0x53565254;
constexpr uint32_t kTransportHeadSize = 12;
constexpr uint32_t kTransportMaxData = 64u * 1024 * 1024;
constexpr uint32_t kTransportMaxName = 32767;

enum TransportMessage : uint32_t {
    TRANSPORT_WAKE = 1,
    TRANSPORT_PRINTER_DATA = 2,
};

constexpr uint32_t kWantsType = 1;
constexpr uint32_t kHasBuffer = 2;

std::filesystem::path ServiceSocketPath();
std::filesystem::path ServiceLockPath();

// Little-endian writing and a bounds-checked reader of a message.
void PutU32(std::vector<BYTE>& out, uint32_t v);
void PutUnits(std::vector<BYTE>& out, const std::u16string& s);
class MessageReader {
public:
    MessageReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t* v);
    bool Units(uint32_t count, std::u16string* s);
    bool Bytes(uint32_t count, const BYTE** p);
    bool AtEnd() const { return pos_ == size_; }

private:
    const BYTE* data_;
    size_t size_, pos_ = 0;
};

// The transport's limits: REG_DWORD values under HKLM TRV_PRINT_CONTROL_KEY of the current root,
// each a default when missing or 0.
struct TransportLimits {
    DWORD requestDeadlineMs; // "SpoolerRequestDeadline": to send a request, or hand an answer over
    DWORD connectionLimit;   // "SpoolerConnectionLimit": connections the service serves at once
    DWORD clientTimeoutMs;   // "SpoolerClientTimeout": a client's wait for the whole answer
};
TransportLimits ReadTransportLimits();

// The end of a message's transfer: whole, the peer went away or broke the format, or the deadline
// passed first.
enum class Transfer { Done, Failed, TimedOut };
using Deadline = std::chrono::steady_clock::time_point;
inline Deadline DeadlineIn(DWORD milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// Whole-message output on a connected descriptor by the deadline.
Transfer SendMessage(int fd, uint32_t type, const std::vector<BYTE>& payload, Deadline deadline);
// Reads one message of at most maxPayload bytes by the deadline; Failed for a short, foreign or
// oversized one.
Transfer ReceiveMessage(int fd, uint32_t* type, std::vector<BYTE>* payload, uint32_t maxPayload,
                        Deadline deadline);

} // namespace plat::spooler
