// Waiting for a host descriptor to become readable or writable on the layer's clock, so that a
// socket or device time-out passes at once under a test's virtual clock and in real time
// otherwise.
#pragma once

#include "plat/types.h"

namespace plat::net {

enum class FdEvent { Readable, Writable };

// True when the descriptor is ready (or has an error or hang-up to report) within timeoutMs;
// INFINITE waits without limit, 0 only looks.
bool WaitForFd(int fd, FdEvent event, DWORD timeoutMs);

} // namespace plat::net
