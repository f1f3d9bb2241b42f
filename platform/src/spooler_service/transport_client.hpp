// The client's end of the transport (transport.hpp): what a process without the service asks
// the service of its root.
#pragma once

#include <string>

#include "plat/types.h"

namespace plat::spooler {

// Tells the service that a job is ready; nothing happens when no service listens.
void ForwardWake(DWORD jobId);
// Passes a printer-data request to the service; ERROR_FILE_NOT_FOUND when no service answers,
// ERROR_TIMEOUT when the service did not answer within the client's time-out.
DWORD ForwardPrinterData(const std::u16string& printer, const std::u16string& value, LPDWORD type,
                         LPBYTE data, DWORD size, LPDWORD needed);
// The calling thread's printer-data requests end within the milliseconds given from now, all
// together (ERROR_TIMEOUT once they have passed); 0 lifts the bound.
void SetRequestsDeadline(DWORD milliseconds);

} // namespace plat::spooler
