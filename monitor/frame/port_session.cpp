// The per-port session: socket start-up, the PortInstance and StatusBlock, the connection type,
// and for a network port the status channel opened at once.
#include "monitor/frame/monitor_frame.h"
#include "monitor/frame/status_transport.h"
#include "plat/winsock.h"

namespace {

// Ports of remote sessions ("TS") and of network shares ("NE") open their channel at the first poll.
BOOL OpensSocketLater(LPCWSTR portName) {
    return portName && ((portName[0] == u'T' && portName[1] == u'S') ||
                        (portName[0] == u'N' && portName[1] == u'E'));
}

} // namespace

BOOL lmhStartSession(PortRecord* port) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) return FALSE;
    port->Instance = static_cast<PortInstance*>(GlobalAlloc(GPTR, sizeof(PortInstance)));
    port->Status = static_cast<StatusBlock*>(GlobalAlloc(GPTR, sizeof(StatusBlock)));
    if (!port->Instance || !port->Status) {
        if (port->Instance) GlobalFree(port->Instance);
        if (port->Status) GlobalFree(port->Status);
        port->Instance = nullptr;
        port->Status = nullptr;
        WSACleanup();
        return FALSE;
    }
    PortInstance* inst = port->Instance;
    inst->ConnectionType = ClassifyPort(port->PortName);
    if (inst->ConnectionType == CONN_NETWORK && !OpensSocketLater(port->PortName)) {
        LmDebugOut("EnsureSocketOpen lmhStartSession");
        LmDebugOut("EnsureSocketOpen - PortIs NOT Remote");
        BOOL open = EnsureSocketOpen(port);
        WCHAR name[DISPLAY_NAME_CHARS];
        GetPortDisplayName(port, name);
        if (open)
            LmDebugP("Socket Open --- Success --- (%S)\n", name);
        else
            LmDebugP("Socket Open ####### FAILURE ####### (%S)\n", name);
    }
    inst->NeedFullStatus = 1;
    return TRUE;
}

void lmhEndSession(PortRecord* port) {
    // The session owns its status channel: a socket still open is closed with it.
    if (port->Instance && port->Instance->SocketOpen) CloseStatusSocket(port);
    if (port->Instance) GlobalFree(port->Instance);
    if (port->Status) GlobalFree(port->Status);
    port->Instance = nullptr;
    port->Status = nullptr;
    WSACleanup();
}
