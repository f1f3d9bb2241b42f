// Ports and monitors: the port table with each port's kind and address, the port status that
// monitors report, the port configuration exchange, and the monitor records.
#include <cctype>

#include "process_settings.hpp"
#include "store/registry_keys.hpp"
#include "store/spooler_common.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// The parsed form of a port name: its kind, the host or path for TCP and file ports, and the USB
// or LPT number or the TCP port.
struct PortSpec {
    DWORD kind = 0;
    std::u16string address;
    DWORD number = 0;
};

bool AllDigits(std::u16string_view s) {
    // At most five digits are allowed, so the value stays below 100000 and fits a DWORD. The
    // host:port branch still checks the 65535 limit itself.
    if (s.empty() || s.size() > 5) return false;
    for (char16_t c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

DWORD Number(std::u16string_view digits) {
    DWORD n = 0;
    // Callers pass only strings that passed AllDigits, so every character is a decimal digit.
    for (char16_t c : digits) n = n * 10 + (c - u'0');
    return n;
}

// Host names and addresses: letters, digits, '.', '-' (and ':' inside an IPv6 address).
bool ValidHost(std::u16string_view host, bool allowColon) {
    // 253 characters is the longest host name DNS allows.
    if (host.empty() || host.size() > 253) return false;
    for (char16_t c : host) {
        bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                  c == u'.' || c == u'-' || (allowColon && c == u':');
        if (!ok) return false;
    }
    return true;
}

bool StartsNoCase(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// The kind of a port from its name, as the port monitors that own such names would take it.
bool ClassifyPort(std::u16string_view name, PortSpec* spec) {
    // The bare FILE: port is a file port with no address.
    if (EqualsNoCase(name, u"FILE:")) {
        spec->kind = TRV_PORT_FILE;
        return true;
    }
    // A drive path needs a letter, a colon, a backslash and at least one more character, as in
    // C:\out.prn.
    bool drivePath = name.size() > 3 && name[1] == u':' && name[2] == u'\\' &&
                     ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    // A slash followed by at least one character, or a drive path, makes a file port whose address
    // is the name itself; a lone slash is refused here.
    if ((name.size() > 1 && name[0] == u'/') || drivePath) {
        spec->kind = TRV_PORT_FILE;
        spec->address = name;
        return true;
    }
    // USB followed by one to five digits, so USB001 gives number 1.
    if (StartsNoCase(name, u"USB") && AllDigits(name.substr(3))) {
        spec->kind = TRV_PORT_USB;
        spec->number = Number(name.substr(3));
        return true;
    }
    // LPT, then one to five digits and a closing colon, so LPT1: gives number 1. LPT: alone fails
    // the size test.
    if (StartsNoCase(name, u"LPT") && name.size() > 4 && name.back() == u':' &&
        AllDigits(name.substr(3, name.size() - 4))) {
        spec->kind = TRV_PORT_PARALLEL;
        spec->number = Number(name.substr(3, name.size() - 4));
        return true;
    }
    if (StartsNoCase(name, u"IP_") && ValidHost(name.substr(3), true)) {
        spec->kind = TRV_PORT_TCP;
        spec->address = name.substr(3);
        spec->number = 9100;
        return true;
    }
    // Otherwise the name is read as host:port, split at the last colon so the host cannot contain
    // one. For example, printer.local:631 gives address printer.local and port 631, while port 0
    // or anything above 65535 is refused.
    size_t colon = name.rfind(u':');
    if (colon != std::u16string_view::npos && ValidHost(name.substr(0, colon), false) &&
        AllDigits(name.substr(colon + 1))) {
        DWORD port = Number(name.substr(colon + 1));
        if (port == 0 || port > 65535) return false;
        spec->kind = TRV_PORT_TCP;
        spec->address = name.substr(0, colon);
        spec->number = port;
        return true;
    }
    return false;
}

// Parallel and file ports, and any other kind not listed, fall through to Local Port.
const char16_t* MonitorOfKind(DWORD kind) {
    switch (kind) {
    case TRV_PORT_USB: return u"USB Monitor";
    case TRV_PORT_TCP: return u"Standard TCP/IP Port";
    default: return u"Local Port";
    }
}

const char16_t* DescriptionOfKind(DWORD kind) {
    switch (kind) {
    case TRV_PORT_USB: return u"Virtual printer port for USB";
    case TRV_PORT_TCP: return u"Standard TCP/IP Port";
    default: return u"Local Port";
    }
}

struct PortRow {
    std::u16string name, address;
    DWORD kind = 0, number = 0;
};

// With only set, the result is at most the rows matching that name without regard to case. Without
// it, the result is every port, ordered by folded name.
std::vector<PortRow> LoadPorts(Session& s, const std::u16string* only) {
    std::vector<PortRow> rows;
    Stmt q(s.Db(), only ? "SELECT name, kind, address, port_number FROM ports WHERE folded = ?1"
                        : "SELECT name, kind, address, port_number FROM ports ORDER BY folded");
    if (only) q.Bind(1, FoldedUtf8(*only));
    while (q.Step())
        rows.push_back({Utf8ToUtf16(q.Text(0)), Utf8ToUtf16(q.Text(2)),
                        static_cast<DWORD>(q.Int(1)), static_cast<DWORD>(q.Int(3))});
    return rows;
}

bool EnvironmentOk(LPCWSTR environment) {
    return !environment || !*environment || EqualsNoCase(environment, TRV_DRIVER_ENVIRONMENT);
}

} // namespace

// The name is classified before rights are checked, so a name that cannot be parsed fails with
// ERROR_UNKNOWN_PORT for any caller.
PLATAPI BOOL TrvAddPortW(LPCWSTR portName) {
    if (!portName || !*portName) return Fail(ERROR_INVALID_PARAMETER);
    PortSpec spec;
    if (!ClassifyPort(portName, &spec)) return Fail(ERROR_UNKNOWN_PORT);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    Session s;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    // Adding a port that is already recorded, under any letter case, succeeds without changing it
    // or committing.
    if (PortExists(s, portName)) return TRUE;
    Stmt ins(s.Db(), "INSERT INTO ports(folded, name, kind, address, port_number, monitor, "
                     "description) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // The monitor and description are derived from the kind and stored here, while EnumPortsW
    // derives them from the kind again when listing.
    ins.Bind(1, FoldedUtf8(portName)).Bind(2, Utf16ToUtf8(portName))
        .Bind(3, static_cast<int64_t>(spec.kind)).Bind(4, Utf16ToUtf8(spec.address))
        .Bind(5, static_cast<int64_t>(spec.number))
        .Bind(6, Utf16ToUtf8(MonitorOfKind(spec.kind)))
        .Bind(7, Utf16ToUtf8(DescriptionOfKind(spec.kind)));
    if (!ins.Run()) return Fail(s.Error(ERROR_CANTWRITE));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

PLATAPI BOOL TrvGetPortW(LPCWSTR portName, LPBYTE buffer, DWORD size, LPDWORD needed) {
    if (!portName || !needed) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    std::u16string name = portName;
    std::vector<PortRow> rows = LoadPorts(s, &name);
    // A name with no port row fails with needed left at 0.
    if (rows.empty()) return Fail(s.Error(ERROR_UNKNOWN_PORT));
    // Packs a single record; needed gets its size including the name and address strings.
    return PackRecords<TRV_PORT_INFO_W>(1, buffer, size, needed,
                                        [&](TRV_PORT_INFO_W& r, Packer& p, size_t) {
                                            r.pName = p.Str(rows[0].name);
                                            r.Kind = rows[0].kind;
                                            r.pAddress = p.Str(rows[0].address);
                                            r.Number = rows[0].number;
                                        });
}

PLATAPI BOOL EnumPortsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                        LPDWORD returned) {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    std::vector<PortRow> rows = LoadPorts(s, nullptr);
    // A read failure reports ERROR_CANTREAD instead of a partial list.
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    BOOL ok;
    if (level == 1) {
        ok = PackRecords<PORT_INFO_1W>(rows.size(), buffer, size, needed,
                                       [&](PORT_INFO_1W& r, Packer& p, size_t i) {
                                           r.pName = p.Str(rows[i].name);
                                       });
    } else if (level == 2) {
        ok = PackRecords<PORT_INFO_2W>(rows.size(), buffer, size, needed,
                                       [&](PORT_INFO_2W& r, Packer& p, size_t i) {
                                           r.pPortName = p.Str(rows[i].name);
                                           r.pMonitorName = p.Str(MonitorOfKind(rows[i].kind));
                                           r.pDescription = p.Str(DescriptionOfKind(rows[i].kind));
                                           // Every port is reported as both writable and readable,
                                           // whatever its kind.
                                           r.fPortType = PORT_TYPE_WRITE | PORT_TYPE_READ;
                                           r.Reserved = 0;
                                       });
    } else {
        return Fail(ERROR_INVALID_LEVEL);
    }
    if (!ok) return FALSE;
    *returned = static_cast<DWORD>(rows.size());
    return TRUE;
}

// Records the status reported for a port. ReadRow later ORs the matching printer status into each
// printer that uses this port.
PLATAPI BOOL SetPortW(LPWSTR server, LPWSTR portName, DWORD level, LPBYTE info) {
    if (level != 3) return Fail(ERROR_INVALID_LEVEL);
    auto* pi = reinterpret_cast<PORT_INFO_3W*>(info);
    if (!portName || !pi) return Fail(ERROR_INVALID_PARAMETER);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    Session s;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    Stmt up(s.Db(), "UPDATE ports SET status = ?1, status_text = ?2, severity = ?3 "
                    "WHERE folded = ?4");
    // The port is matched by its folded name, so the update ignores letter case.
    up.Bind(1, static_cast<int64_t>(pi->dwStatus)).Bind(2, Utf16ToUtf8(Wide(pi->pszStatus)))
        .Bind(3, static_cast<int64_t>(pi->dwSeverity)).Bind(4, FoldedUtf8(portName));
    if (!up.Run()) return Fail(s.Error(ERROR_CANTWRITE));
    // If no row changed there is no such port, and returning before the commit leaves the update
    // uncommitted.
    if (s.Changes() == 0) return Fail(s.Error(ERROR_UNKNOWN_PORT));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

// Answers only the IPAddress data name on an Xcv port handle. Call-level failures return FALSE
// with the last error set. Port-level answers return TRUE with the result in status, so callers
// must check both.
PLATAPI BOOL XcvDataW(HANDLE xcv, LPCWSTR dataName, LPBYTE input, DWORD inputSize, LPBYTE output,
                      DWORD outputSize, LPDWORD outputNeeded, LPDWORD status) {
    auto object = PrinterFromHandle(xcv);
    if (!object) return FALSE;
    // A printer or server handle is refused here, as is a missing status or outputNeeded pointer.
    if (object->target != PrinterObject::Target::XcvPort || !status || !outputNeeded)
        return Fail(ERROR_INVALID_PARAMETER);
    *outputNeeded = 0;
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    std::vector<PortRow> rows = LoadPorts(s, &object->name);
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    // A port that no longer has a row is reported through status, not through the return value.
    if (rows.empty()) {
        *status = ERROR_UNKNOWN_PORT;
        return TRUE;
    }
    if (!dataName || !EqualsNoCase(dataName, u"IPAddress")) {
        *status = ERROR_INVALID_PARAMETER;
        return TRUE;
    }
    // Only TCP ports have an address to hand out.
    if (rows[0].kind != TRV_PORT_TCP) {
        *status = ERROR_NOT_SUPPORTED;
        return TRUE;
    }
    const std::u16string& address = rows[0].address;
    DWORD bytes = static_cast<DWORD>((address.size() + 1) * sizeof(WCHAR));
    *outputNeeded = bytes;
    // outputNeeded is set before this check, so the caller can retry with that size, which
    // includes the terminating zero.
    if (!output || outputSize < bytes) {
        *status = ERROR_INSUFFICIENT_BUFFER;
        return TRUE;
    }
    std::memcpy(output, address.c_str(), bytes);
    *status = ERROR_SUCCESS;
    return TRUE;
}

PLATAPI BOOL AddMonitorW(LPWSTR server, DWORD level, LPBYTE info) {
    if (level != 2) return Fail(ERROR_INVALID_LEVEL);
    auto* mi = reinterpret_cast<MONITOR_INFO_2W*>(info);
    // Both the monitor name and the module name are required and must not be empty.
    if (!mi || !mi->pName || !*mi->pName || !mi->pDLLName || !*mi->pDLLName)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!EnvironmentOk(mi->pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    Session s;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    Stmt exists(s.Db(), "SELECT 1 FROM monitors WHERE folded = ?1");
    // A monitor name already recorded under any letter case is refused. Unlike AddPrinterDriverW,
    // nothing is replaced.
    if (exists.Bind(1, FoldedUtf8(mi->pName)).Step())
        return Fail(ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
    Stmt ins(s.Db(), "INSERT INTO monitors(folded, name, environment, module) "
                     "VALUES(?1, ?2, ?3, ?4)");
    // The caller's environment is only validated; the layer's own environment is what gets stored.
    ins.Bind(1, FoldedUtf8(mi->pName)).Bind(2, Utf16ToUtf8(mi->pName))
        .Bind(3, Utf16ToUtf8(TRV_DRIVER_ENVIRONMENT)).Bind(4, Utf16ToUtf8(mi->pDLLName));
    if (!ins.Run()) return Fail(s.Error(ERROR_CANTWRITE));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}

PLATAPI BOOL EnumMonitorsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                           LPDWORD returned) {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    // Both levels use the same rows, and the level only decides which fields are packed.
    if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
    Session s;
    if (!s.Ok()) return Fail(s.Error(ERROR_CANTOPEN));
    struct MonitorRow {
        std::u16string name, environment, module;
    };
    std::vector<MonitorRow> rows;
    Stmt q(s.Db(), "SELECT name, environment, module FROM monitors ORDER BY folded");
    while (q.Step())
        rows.push_back({Utf8ToUtf16(q.Text(0)), Utf8ToUtf16(q.Text(1)), Utf8ToUtf16(q.Text(2))});
    if (s.Failed()) return Fail(s.Error(ERROR_CANTREAD));
    BOOL ok = level == 1
                  ? PackRecords<MONITOR_INFO_1W>(rows.size(), buffer, size, needed,
                                                 [&](MONITOR_INFO_1W& r, Packer& p, size_t i) {
                                                     r.pName = p.Str(rows[i].name);
                                                 })
                  : PackRecords<MONITOR_INFO_2W>(rows.size(), buffer, size, needed,
                                                 [&](MONITOR_INFO_2W& r, Packer& p, size_t i) {
                                                     r.pName = p.Str(rows[i].name);
                                                     r.pEnvironment = p.Str(rows[i].environment);
                                                     r.pDLLName = p.Str(rows[i].module);
                                                 });
    // returned stays 0 when the buffer is short, while needed holds the required size.
    if (!ok) return FALSE;
    *returned = static_cast<DWORD>(rows.size());
    return TRUE;
}
