// Fuzz target of the printer's status reply, outside input that the monitor parses on every poll:
// any bytes, taken as the monitor receives them (at most 1023 and a NUL), must be parsed or
// refused without a read or write outside the status record, and leave every text field of the
// record terminated. Built for libFuzzer under clang; otherwise main() replays built-in replies,
// every prefix of them and each with one byte damaged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "monitor/trvmon.h"
#include "plat/platform.h"
#include "../../driver_record.h"

namespace {

std::string RootFolder;

PortRecord* FuzzPort() {
    static PortRecord* port = [] {
        char pattern[] = "/tmp/trv-monitor-fuzz-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root) std::abort();
        RootFolder = root;
        TrvSetRoot(root);
        if (!TrvCreateMachineRoot()) std::abort();
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        TrvAddPortW(u"FILE:");
        AddTestDriverRecord({u"Trelvo M200 (V2)", nullptr, u"TRVU.dll", u"TRVU.dll", u"TRVU.dll"});
        AddTestPrinter(u"Fuzz Printer", u"Trelvo M200 (V2)");
        std::u16string registryRoot = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TRVMON";
        FrameInitializePrintMonitor(registryRoot.data(), &RastelPlugIn);
        auto* p = static_cast<PortRecord*>(LocalAlloc(LPTR, sizeof(PortRecord)));
        p->Signature = PORT_RECORD_SIGNATURE;
        p->PrinterName = const_cast<LPWSTR>(u"Fuzz Printer");
        p->PortName = const_cast<LPWSTR>(u"FILE:");
        InitializeCriticalSection(&p->SessionLock);
        if (!lmhStartSession(p)) std::abort();
        p->Instance->ApiSession = 1; // a quiet session: no status utility for its messages
        p->Instance->Quiet = 1;
        return p;
    }();
    return port;
}

bool Terminated(const char* field, size_t width) { return std::memchr(field, 0, width) != nullptr; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PortRecord* port = FuzzPort();
    char reply[STATUS_REPLY_BUFFER] = {};
    size_t count = size < sizeof reply - 1 ? size : sizeof reply - 1;
    std::memcpy(reply, data, count);
    ProcessStatusReply(port, static_cast<DWORD>(count), reply);
    const RastelStatus& s = port->Instance->Status;
    if (!Terminated(s.ModelName, sizeof s.ModelName) || !Terminated(s.PrinterSerial, sizeof s.PrinterSerial) ||
        !Terminated(s.FilmType, sizeof s.FilmType) || s.FirmwareVersion[RASTEL_FIRMWARE_CHARS - 1] != 0 ||
        !Terminated(port->Status->MessageText, MESSAGE_TEXT_MAX_CHARS + 1))
        std::abort();
    return 0;
}

#ifdef TRV_FUZZ_REPLAY
int main() {
    std::string whole = "\x01STA$$2,Trelvo SIM,0,SIM0000001,PH00000001,SIM,V3.12,3D150,0,0,0,0,0,0,0,1000,50,0,0,12,3,SIM,"
                        "300,0,YMCKO,300,300,300,0,0,0,1,0,2,0,0,0,1,1,1\x03";
    std::string longFields = "\x01STA$$" + std::string(600, '9') + "," + std::string(300, 'N') + ":" +
                             std::string(80, 'F') + ",\x03";
    std::vector<std::string> replies = {whole, longFields, "\x01STA$$", "\x01GPS0\x03", "\x01STA$$,,,,::::\x03\x03"};
    for (const std::string& reply : replies) {
        auto bytes = reinterpret_cast<const uint8_t*>(reply.data());
        for (size_t n = 0; n <= reply.size(); ++n) LLVMFuzzerTestOneInput(bytes, n);
        for (size_t at = 0; at < reply.size() && reply.size() < 200; ++at) {
            std::string damaged = reply;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
        }
    }
    TrvSetRoot((RootFolder + "-closed").c_str());
    std::filesystem::remove_all(RootFolder);
    return 0;
}
#endif
