// The monitor's start: the port-list lock at attach, the time-outs under the monitor's registry
// root, and the MONITOREX handed to the spooler.
#include "monitor/frame/monitor_frame.h"
#include "plat/registry.h"

MonitorState g_Monitor;

namespace {

// One time-out: read into a zeroed 64-bit value with room for 8 bytes (a shorter REG_DWORD reads
// as its little-endian number); when the read fails, 2000 is written back as 8 binary bytes.
BOOL ReadTimeout(HKEY key, LPCWSTR name, ULONGLONG* value) {
    ULONGLONG read = 0;
    DWORD type = 0, size = sizeof read;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size) ==
        ERROR_SUCCESS) {
        *value = read;
        return TRUE;
    }
    read = DEFAULT_WAIT_TIME;
    *value = read;
    return RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&read),
                          sizeof read) == ERROR_SUCCESS;
}

// A limit that is not written back when missing: the monitor's own then holds.
DWORD ReadLimit(HKEY key, LPCWSTR name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && value != 0)
        return value;
    return fallback;
}

} // namespace

void FrameProcessAttach() {
    if (g_Monitor.LockReady) return;
    InitializeCriticalSection(&g_Monitor.PortListLock);
    g_Monitor.LockReady = TRUE;
}

void FrameProcessDetach() {
    if (!g_Monitor.LockReady) return;
    DeleteCriticalSection(&g_Monitor.PortListLock);
    g_Monitor.LockReady = FALSE;
}

MONITOREX* FrameInitializePrintMonitor(LPWSTR registryRoot, const MonitorPlugIn* plugIn) {
    if (!registryRoot || !registryRoot[0] || !plugIn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FrameProcessAttach(); // a module loaded without its attach notification still gets its lock
    g_Monitor.PlugIn = plugIn;

    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, registryRoot, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return nullptr;
    BOOL ok = ReadTimeout(key, u"EOJTimeout", &g_Monitor.EojTimeout) &&
              ReadTimeout(key, u"ErrorWaitTime", &g_Monitor.ErrorWaitTime) &&
              ReadTimeout(key, u"IdleWaitTime", &g_Monitor.IdleWaitTime);
    g_Monitor.ReplyTimeout =
        ReadLimit(key, u"ReplyTimeout", plugIn->ReplyTimeLimit ? plugIn->ReplyTimeLimit : DEFAULT_REPLY_TIME_LIMIT);
    RegCloseKey(key);
    if (!ok) return nullptr;

    MONITOREX& table = g_Monitor.Table;
    table = MONITOREX{};
    table.dwMonitorSize = sizeof(MONITOR);
    table.Monitor.pfnOpenPortEx = FrameOpenPortEx;
    table.Monitor.pfnStartDocPort = FrameStartDocPort;
    table.Monitor.pfnWritePort = FrameWritePort;
    table.Monitor.pfnReadPort = FrameReadPort;
    table.Monitor.pfnEndDocPort = FrameEndDocPort;
    table.Monitor.pfnClosePort = FrameClosePort;
    table.Monitor.pfnGetPrinterDataFromPort = FrameGetPrinterDataFromPort;
    return &table;
}
