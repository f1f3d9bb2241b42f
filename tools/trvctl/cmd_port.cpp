// trvctl port list|device: the root's ports, and the device socket that a USB or parallel port
// reaches its printer through (a printer simulator's, for instance).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.hpp"
#include "plat/monitor.h"

namespace trvctl {
namespace {

const char* KindName(DWORD kind) {
    switch (kind) {
    case TRV_PORT_FILE: return "file";
    case TRV_PORT_USB: return "usb";
    case TRV_PORT_PARALLEL: return "parallel";
    case TRV_PORT_TCP: return "tcp";
    default: return "?";
    }
}

// Where the port leads: the file, the host and job port, or the device socket (the default one
// of the root when none is set).
std::string Destination(const TRV_PORT_INFO_W& port) {
    std::string address = port.pAddress ? Utf8(port.pAddress) : std::string();
    switch (port.Kind) {
    case TRV_PORT_FILE: return address.empty() ? "the job's output file" : address;
    case TRV_PORT_TCP: return address + ":" + std::to_string(port.Number);
    case TRV_PORT_USB:
    case TRV_PORT_PARALLEL: return address.empty() ? "device socket: the root's default" : "device socket: " + address;
    default: return address;
    }
}

std::vector<BYTE> PortRecord(const std::u16string& name) {
    DWORD needed = 0;
    TrvGetPortW(name.c_str(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (!needed || !TrvGetPortW(name.c_str(), buffer.data(), needed, &needed)) buffer.clear();
    return buffer;
}

int List(Args& args) {
    if (int rc = args.Finish()) return rc;
    if (args.Words().size() != 1) return BadArgs("port list takes no arguments");
    DWORD count = 0;
    std::vector<BYTE> buffer;
    if (!Enumerate([](LPBYTE b, DWORD size, LPDWORD needed, LPDWORD n) {
            return EnumPortsW(nullptr, 2, b, size, needed, n);
        }, &buffer, &count))
        return Failed("listing the ports", GetLastError());
    if (count == 0) {
        std::printf("no ports\n");
        return kOk;
    }
    auto* ports = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
    struct Row {
        std::string name, kind, destination;
    };
    std::vector<Row> rows{{"PORT", "KIND", "LEADS TO"}};
    size_t nameWidth = 4, kindWidth = 4;
    for (DWORD i = 0; i < count; ++i) {
        std::u16string name = ports[i].pPortName;
        std::vector<BYTE> record = PortRecord(name);
        if (record.empty()) continue; // removed meanwhile
        const auto* info = reinterpret_cast<const TRV_PORT_INFO_W*>(record.data());
        rows.push_back({Utf8(name), KindName(info->Kind), Destination(*info)});
        nameWidth = std::max(nameWidth, rows.back().name.size());
        kindWidth = std::max(kindWidth, rows.back().kind.size());
    }
    for (const Row& r : rows)
        std::printf("%-*s  %-*s  %s\n", static_cast<int>(nameWidth), r.name.c_str(), static_cast<int>(kindWidth),
                    r.kind.c_str(), r.destination.c_str());
    return kOk;
}

// A relative socket path is taken from the current folder: the spooler service that opens it
// runs elsewhere. An empty path returns the port to the root's default socket.
int Device(Args& args) {
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() != 3) return BadArgs("usage: port device PORT SOCKET (\"\" for the root's default)");
    std::string socket = words[2];
    if (!socket.empty()) {
        std::error_code ec;
        socket = std::filesystem::absolute(socket, ec).lexically_normal().string();
        if (ec) return BadArgs("bad socket path " + words[2]);
    }
    std::u16string port = Wide(words[1]), path = Wide(socket);
    if (!TrvSetPortDeviceW(port.c_str(), path.c_str())) {
        DWORD error = GetLastError();
        if (error == ERROR_UNKNOWN_PORT)
            return Failed("no port " + words[1] + " (printer add makes it)");
        if (error == ERROR_INVALID_PARAMETER)
            return Failed("the port " + words[1] + " is not a USB or parallel port");
        return Failed("setting the device socket of " + words[1], error);
    }
    if (socket.empty())
        std::printf("port %s reaches its printer through the root's default device socket\n", words[1].c_str());
    else
        std::printf("port %s reaches its printer through %s\n", words[1].c_str(), socket.c_str());
    return kOk;
}

} // namespace

int RunPort(Args& args) {
    const auto& words = args.Words();
    if (words.empty()) return BadArgs("port needs list or device");
    if (words[0] == "list") return List(args);
    if (words[0] == "device") return Device(args);
    return BadArgs("unknown port command " + words[0]);
}

} // namespace trvctl
