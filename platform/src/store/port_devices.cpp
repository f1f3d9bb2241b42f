// The device socket of a USB or parallel port, kept as the port's address in the store.
#include "process_settings.hpp"
#include "plat/monitor.h"
#include "store/registry_keys.hpp"
#include "store/spooler_common.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

// Sets the stored address of a USB or parallel port after checking that the name is not empty and
// that the caller is an administrator. The kind check and the update run in one transaction, so
// the port's kind cannot change between them.
PLATAPI BOOL TrvSetPortDeviceW(LPCWSTR portName, LPCWSTR devicePath) {
    if (!portName || !*portName) return Fail(ERROR_INVALID_PARAMETER);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    Session s;
    Transaction t(s);
    if (!t.Began()) return Fail(s.Error(ERROR_CANTWRITE));
    Stmt q(s.Db(), "SELECT kind FROM ports WHERE folded = ?1");
    // The port is found by its folded name, so case is ignored. No matching row answers
    // ERROR_UNKNOWN_PORT.
    if (!q.Bind(1, FoldedUtf8(portName)).Step()) return Fail(s.Error(ERROR_UNKNOWN_PORT));
    DWORD kind = static_cast<DWORD>(q.Int(0));
    // Any other kind of port is refused in the same way as an empty name.
    if (kind != TRV_PORT_USB && kind != TRV_PORT_PARALLEL) return Fail(ERROR_INVALID_PARAMETER);
    Stmt up(s.Db(), "UPDATE ports SET address = ?1 WHERE folded = ?2");
    if (!up.Bind(1, Utf16ToUtf8(Wide(devicePath))).Bind(2, FoldedUtf8(portName)).Run())
        return Fail(s.Error(ERROR_CANTWRITE));
    return t.Commit() ? TRUE : Fail(s.Error(ERROR_CANTWRITE));
}
