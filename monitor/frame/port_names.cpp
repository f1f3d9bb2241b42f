// What a port's name tells: its connection type, whether it is a file port, and the name the
// debug lines show.
#include "monitor/frame/monitor_frame.h"

namespace {

BOOL StartsWith(LPCWSTR text, LPCWSTR prefix) {
    if (!text) return FALSE;
    for (; *prefix; ++prefix, ++text) {
        WCHAR a = *text, b = *prefix;
        if (a >= u'a' && a <= u'z') a = static_cast<WCHAR>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = static_cast<WCHAR>(b - u'a' + u'A');
        if (a != b) return FALSE;
    }
    return TRUE;
}

BOOL IsFileName(LPCWSTR name) { return StartsWith(name, u"FILE:") || StartsWith(name, u"NulPort"); }

} // namespace

BOOL IsFilePort(const PortRecord* port) { return IsFileName(port->PortName); }

DWORD ClassifyPort(LPCWSTR portName) {
    if (StartsWith(portName, u"USB")) return CONN_USB;
    if (g_Monitor.PlugIn && g_Monitor.PlugIn->ParallelPorts && StartsWith(portName, u"LPT"))
        return CONN_LPT;
    if (IsFileName(portName)) return CONN_FILE;
    return CONN_NETWORK;
}

void GetPortDisplayName(const PortRecord* port, WCHAR* name) {
    name[0] = 0;
    if (!port || !port->PortName) return;
    if (ClassifyPort(port->PortName) != CONN_NETWORK) {
        lstrcpynW(name, port->PortName, DISPLAY_NAME_CHARS);
        return;
    }
    // A network port: its name up to the first comma, and whether its status socket is open.
    DWORD n = 0;
    for (; port->PortName[n] && port->PortName[n] != u',' && n + 4 < DISPLAY_NAME_CHARS; ++n)
        name[n] = port->PortName[n];
    BOOL open = port->Instance && port->Instance->SocketOpen;
    for (const char16_t* tail = open ? u"(O)" : u"(C)"; *tail; ++tail) name[n++] = *tail;
    name[n] = 0;
    if (g_Monitor.PlugIn && g_Monitor.PlugIn->NamesNetworkPorts) OutputDebugStringW(name);
}

DisplayName NameOf(const PortRecord* port) {
    DisplayName name;
    GetPortDisplayName(port, name.Text);
    return name;
}
