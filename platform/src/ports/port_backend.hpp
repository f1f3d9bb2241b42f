// One open port of the layer's port monitors. Each kind of port (file, TCP, device) answers the
// calls of the monitor table; the table's entry points find the backend through the handle.
#pragma once

#include <memory>
#include <string>

#include "plat/kernel.h"
#include "plat/monitor.h"

namespace plat::ports {

// A port's record in the store, as the backends need it.
struct PortRecord {
    std::u16string name;
    DWORD kind = 0;
    std::u16string address; // file path, host or device socket; empty when not set
    DWORD number = 0;       // TCP port
};

// The record of a port by name; false with ERROR_UNKNOWN_PORT when there is none.
bool LoadPortRecord(const std::u16string& name, PortRecord* out);

class PortBackend {
public:
    virtual ~PortBackend() = default;
    // Every entry answers TRUE, or FALSE with the reason in the last error.
    virtual BOOL StartDoc(const std::u16string& printer, DWORD jobId, const DOC_INFO_1W* doc) = 0;
    virtual BOOL Write(const BYTE* data, DWORD size, DWORD* written) = 0;
    virtual BOOL Read(BYTE* data, DWORD size, DWORD* read) = 0;
    virtual BOOL EndDoc() = 0;
    // A device control code with its input; the answer in out, its length in *returned.
    virtual BOOL Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                         DWORD* returned);
    virtual BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    // Ends every call in progress on the port at once (the port is being closed); the calls fail.
    virtual void Cancel() {}
};

std::unique_ptr<PortBackend> MakeFilePort(const PortRecord& record);
// For a service that starts: cuts each file of a file port back to where the document began that
// a service left on its way in it (it ended half-way), before the job is held or sent again.
void CutBackDocumentsLeftOnTheirWay();
std::unique_ptr<PortBackend> MakeTcpPort(const PortRecord& record);
std::unique_ptr<PortBackend> MakeDevicePort(const PortRecord& record);

// How long a read may wait under the port's time-outs for `size` bytes (0: no wait).
DWORD ReadWaitOf(const COMMTIMEOUTS& timeouts, DWORD size);

} // namespace plat::ports
