// Registry values: typed bytes stored exactly as the caller gave them (a REG_SZ keeps whatever
// terminator the caller included), read back with the two-call pattern.
#include <cstring>

#include "plat/registry.h"
#include "store/registry_keys.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// Copies stored bytes out with the two-call pattern of the registry: no buffer gives the size,
// a short buffer gives ERROR_MORE_DATA and the size.
LONG CopyOut(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD size) {
    // The size reported is the stored byte count. For example, a 6-byte value read into a 4-byte
    // buffer returns ERROR_MORE_DATA with *size set to 6 and nothing copied.
    DWORD needed = static_cast<DWORD>(bytes.size());
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    // *size is only read when a buffer is given; both callers reject a buffer without a size
    // before calling here.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty stored value copies nothing and reports size 0.
    if (needed) std::memcpy(data, bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

PLATAPI LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                              LPDWORD size) {
    // A buffer with no size cannot be checked against the stored length.
    if (data && !size) return ERROR_INVALID_PARAMETER;
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    // Reading needs only the right granted to the handle when it was opened; the hive's write rule
    // plays no part.
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Stmt q(s.Db(), "SELECT type, data FROM reg_values WHERE key_id = ?1 AND folded = ?2");
    // The lookup is on the folded name, so "Path" and "PATH" find the same row.
    if (!q.Bind(1, ref.id).Bind(2, FoldedUtf8(Wide(name))).Step())
        return s.Error(ERROR_FILE_NOT_FOUND);
    // The type is written even when no buffer is given, so the size query also yields the type.
    if (type) *type = static_cast<DWORD>(q.Int(0));
    return CopyOut(q.Blob(1), data, size);
}

PLATAPI LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size) {
    // Null data with size 0 is accepted and stores an empty value.
    if (!data && size) return ERROR_NOACCESS;
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    // Both checks must pass: a handle granted KEY_SET_VALUE is still refused on a hive the
    // caller's identity may not write.
    if (!(ref.access & KEY_SET_VALUE) || !CanWriteHive(ref)) return ERROR_ACCESS_DENIED;
    std::u16string valueName = Wide(name);
    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    // An existing value keeps its place in the enumeration order and the name it was created with.
    Stmt up(s.Db(), "UPDATE reg_values SET type = ?1, data = ?2 WHERE key_id = ?3 AND folded = ?4");
    up.Bind(1, static_cast<int64_t>(type)).BindBlob(2, data, size).Bind(3, ref.id)
        .Bind(4, FoldedUtf8(valueName));
    if (!up.Run()) return s.Error(ERROR_CANTWRITE);
    // No row matched the folded name, so a new one is inserted. It keeps the caller's spelling in
    // name, and UNIQUE(key_id, folded) allows one row per name.
    if (s.Changes() == 0) {
        Stmt ins(s.Db(), "INSERT INTO reg_values(key_id, name, folded, type, data) "
                         "VALUES(?1, ?2, ?3, ?4, ?5)");
        ins.Bind(1, ref.id).Bind(2, Utf16ToUtf8(valueName)).Bind(3, FoldedUtf8(valueName))
            .Bind(4, static_cast<int64_t>(type)).BindBlob(5, data, size);
        if (!ins.Run()) return s.Error(ERROR_CANTWRITE);
    }
    // This runs inside the same transaction, so its change commits together with the value.
    TouchKey(s, ref.id);
    return t.Commit() ? ERROR_SUCCESS : s.Error(ERROR_CANTWRITE);
}

PLATAPI LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_SET_VALUE) || !CanWriteHive(ref)) return ERROR_ACCESS_DENIED;
    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    Stmt del(s.Db(), "DELETE FROM reg_values WHERE key_id = ?1 AND folded = ?2");
    if (!del.Bind(1, ref.id).Bind(2, FoldedUtf8(Wide(name))).Run()) return s.Error(ERROR_CANTWRITE);
    // Nothing matched the name, so the call returns before Commit and nothing is stored.
    if (s.Changes() == 0) return s.Error(ERROR_FILE_NOT_FOUND);
    TouchKey(s, ref.id);
    return t.Commit() ? ERROR_SUCCESS : s.Error(ERROR_CANTWRITE);
}

PLATAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                           LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    // The name buffer and its size are required, while the data buffer is optional.
    if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Stmt q(s.Db(), "SELECT name, type, data FROM reg_values WHERE key_id = ?1 "
                   "ORDER BY rowid LIMIT 1 OFFSET ?2");
    // The index is an offset in rowid order. For example, with three values, index 3 finds no row
    // and gives ERROR_NO_MORE_ITEMS.
    if (!q.Bind(1, ref.id).Bind(2, static_cast<int64_t>(index)).Step())
        return s.Error(ERROR_NO_MORE_ITEMS);
    std::u16string found = Utf8ToUtf16(q.Text(0));
    // *nameSize counts characters including the terminator, so "Path" needs at least 5. With 4,
    // the call returns ERROR_MORE_DATA and leaves *nameSize unchanged.
    if (*nameSize <= found.size()) return ERROR_MORE_DATA;
    // The terminator is copied too, but the size written back excludes it.
    std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
    *nameSize = static_cast<DWORD>(found.size());
    if (type) *type = static_cast<DWORD>(q.Int(1));
    // Without dataSize, the check at entry guarantees data is null, so there is nothing more to
    // report.
    if (!dataSize) return ERROR_SUCCESS;
    return CopyOut(q.Blob(2), data, dataSize);
}
