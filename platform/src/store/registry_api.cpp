// Registry keys: open, create, close, delete, enumerate and describe.
#include <algorithm>
#include <cstring>

#include "plat/registry.h"
#include "store/registry_keys.hpp"
#include "store/schema.hpp"
#include "text.hpp"

using namespace plat;
using namespace plat::store;

namespace {

// The limit applies to each path component, in UTF-16 units, and is checked only when keys are
// created.
constexpr size_t kMaxKeyNameLength = 255;

// Checks what the caller asks of an existing key: it must be readable, and rights that change it
// need a hive the caller may write.
LONG CheckOpen(Session& s, KeyRef* ref, DWORD requested) {
    // Readability is a flag on each key row. It is checked before any rights are mapped.
    if (!KeyIsReadable(s, ref->id)) return s.Error(ERROR_ACCESS_DENIED);
    DWORD access = MapKeyAccess(*ref, requested);
    // Any write bit needs a hive the caller may write, whatever else was requested.
    if ((access & kKeyWriteBits) && !CanWriteHive(*ref)) return ERROR_ACCESS_DENIED;
    // The granted rights travel with the ref into the handle and are checked by later calls.
    ref->access = access;
    return ERROR_SUCCESS;
}

LONG HandOut(KeyRef ref, PHKEY result) {
    HKEY h = NewKeyHandle(std::move(ref));
    // A handle that cannot be allocated maps to ERROR_TOO_MANY_OPEN_FILES, and *result stays null.
    if (!h) return ERROR_TOO_MANY_OPEN_FILES;
    *result = h;
    return ERROR_SUCCESS;
}

// Covers the machine root and the HKEY_USERS root, the two roots with fixed ids.
bool IsFixedRoot(const KeyRef& ref) {
    return ref.id == kMachineRootId || ref.id == kUsersRootId;
}

} // namespace

// Resolves the base key, splits the path, walks it and checks the rights before handing out a new
// handle. An empty subKey yields no names, so the base key itself is opened as a new handle.
PLATAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Session s;
    KeyRef from, target;
    if (LONG rc = ResolveKeyHandle(s, key, &from); rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> names;
    if (LONG rc = SplitKeyPath(Wide(subKey), &names); rc != ERROR_SUCCESS) return rc;
    if (LONG rc = WalkKeyPath(s, from, names, &target); rc != ERROR_SUCCESS) return rc;
    if (LONG rc = CheckOpen(s, &target, access); rc != ERROR_SUCCESS) return rc;
    return HandOut(std::move(target), result);
}

PLATAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR cls, DWORD options,
                             DWORD access, LPSECURITY_ATTRIBUTES sa, PHKEY result,
                             LPDWORD disposition) {
    // Unlike RegOpenKeyExW, a null subKey is refused.
    if (!result || !subKey) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> names;
    if (LONG rc = SplitKeyPath(subKey, &names); rc != ERROR_SUCCESS) return rc;
    // Lengths are checked before anything is created, so a 256-character component fails with no
    // change made.
    for (const auto& name : names)
        if (name.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;

    // Every creation shares one transaction. An early return leaves it uncommitted.
    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    bool created = false;
    for (const auto& name : names) {
        std::string stored;
        int64_t id = FindChildKey(s, ref.id, name, &stored);
        // Zero means either not found or a failed query, and s.Failed() tells them apart.
        if (!id && s.Failed()) return s.Error(ERROR_CANTREAD);
        if (!id) {
            // Creating needs a hive the caller may write and a handle that may add subkeys.
            if (!CanWriteHive(ref) || !(ref.access & KEY_CREATE_SUB_KEY) ||
                ref.hive == HiveKind::UsersRoot)
                return ERROR_ACCESS_DENIED;
            // This is reached only for a missing component. HKEY_USERS itself never gains children
            // here, because user hives come from the user hive lookup.
            Stmt ins(s.Db(), "INSERT INTO reg_keys(parent, name, folded, last_write) "
                             "VALUES(?1, ?2, ?3, ?4)");
            ins.Bind(1, ref.id).Bind(2, Utf16ToUtf8(name)).Bind(3, FoldedUtf8(name))
                .Bind(4, NowMs());
            if (!ins.Run()) return s.Error(ERROR_CANTWRITE);
            // The parent's last write time moves forward because it gained a subkey.
            TouchKey(s, ref.id);
            id = s.LastInsertId();
            stored = Utf16ToUtf8(name);
            created = true;
        }
        // The next step walks by the stored spelling, so the ref's path keeps the case of the
        // existing key.
        std::vector<std::u16string> one{Utf8ToUtf16(stored)};
        KeyRef next;
        // WalkKeyPath also turns a child of HKEY_USERS into a user hive for the next step.
        if (LONG rc = WalkKeyPath(s, ref, one, &next); rc != ERROR_SUCCESS) return rc;
        // Keys further down are created with the rights of the caller in this hive.
        next.access = CanWriteHive(next) ? KEY_ALL_ACCESS : static_cast<DWORD>(KEY_READ);
        ref = std::move(next);
    }
    // The caller's requested rights are checked only on the final key. The keys in between carry
    // the hive's rights.
    if (LONG rc = CheckOpen(s, &ref, access); rc != ERROR_SUCCESS) return rc;
    if (!t.Commit()) return s.Error(ERROR_CANTWRITE);
    // One new component makes the whole call "created". For example, "A\B" with A existing and B
    // new gives REG_CREATED_NEW_KEY.
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return HandOut(std::move(ref), result);
}

PLATAPI LONG RegCloseKey(HKEY key) {
    // Predefined keys are not table handles, so closing them succeeds without any change.
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_USERS ||
        key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    auto object = LookupHandleAs<RegistryKeyObject>(reinterpret_cast<HANDLE>(key),
                                                    ObjectKind::RegistryKey);
    if (!object) return ERROR_INVALID_HANDLE;
    RemoveHandle(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
}

PLATAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    Session s;
    KeyRef from, target;
    if (LONG rc = ResolveKeyHandle(s, key, &from); rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> names;
    if (LONG rc = SplitKeyPath(subKey, &names); rc != ERROR_SUCCESS) return rc;

    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    // The walk runs inside the transaction, so the key found is the one deleted.
    if (LONG rc = WalkKeyPath(s, from, names, &target); rc != ERROR_SUCCESS) return rc;
    // Roots and hives stay; an unreadable key refuses deletion as it refuses opening; a key with
    // subkeys cannot be deleted (the original answers ERROR_ACCESS_DENIED for that too).
    if (IsFixedRoot(target) || !CanWriteHive(target) || !KeyIsReadable(s, target.id))
        return s.Error(ERROR_ACCESS_DENIED);
    Stmt children(s.Db(), "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1");
    if (children.Bind(1, target.id).Step()) return ERROR_ACCESS_DENIED;
    Stmt parent(s.Db(), "SELECT parent FROM reg_keys WHERE id = ?1");
    // parentId is 0 when the row has vanished. s.Failed() separates that case from a failed read.
    int64_t parentId = parent.Bind(1, target.id).Step() ? parent.Int(0) : 0;
    if (s.Failed()) return s.Error(ERROR_CANTREAD);
    // The key's values are deleted before its row, in the same transaction.
    if (!Stmt(s.Db(), "DELETE FROM reg_values WHERE key_id = ?1").Bind(1, target.id).Run() ||
        !Stmt(s.Db(), "DELETE FROM reg_keys WHERE id = ?1").Bind(1, target.id).Run())
        return s.Error(ERROR_CANTWRITE);
    // The parent's last write time moves forward because it lost a subkey.
    TouchKey(s, parentId);
    return t.Commit() ? ERROR_SUCCESS : s.Error(ERROR_CANTWRITE);
}

// Subkeys are ordered by folded name, so index follows case-insensitive order. *nameSize is in
// characters: on input it includes the terminator, on output it excludes it.
PLATAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                           LPDWORD reserved, LPWSTR cls, LPDWORD clsSize, FILETIME* lastWrite) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    Stmt q(s.Db(), "SELECT name, last_write FROM reg_keys WHERE parent = ?1 "
                   "ORDER BY folded LIMIT 1 OFFSET ?2");
    if (!q.Bind(1, ref.id).Bind(2, static_cast<int64_t>(index)).Step())
        return s.Error(ERROR_NO_MORE_ITEMS);
    std::u16string found = Utf8ToUtf16(q.Text(0));
    // The buffer must also hold the terminator, so "Abc" needs *nameSize of at least 4. On
    // ERROR_MORE_DATA, *nameSize is left unchanged.
    if (*nameSize <= found.size()) return ERROR_MORE_DATA;
    std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
    *nameSize = static_cast<DWORD>(found.size());
    // Keys here have no class, so a class buffer gets an empty string and its size is reported as
    // 0.
    if (cls && clsSize && *clsSize > 0) cls[0] = 0;
    if (clsSize) *clsSize = 0;
    if (lastWrite) *lastWrite = ToFileTime(q.Int(1));
    return ERROR_SUCCESS;
}

PLATAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR cls, LPDWORD clsSize, LPDWORD reserved,
                              LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen,
                              LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                              LPDWORD securityDescriptor, FILETIME* lastWrite) {
    Session s;
    KeyRef ref;
    if (LONG rc = ResolveKeyHandle(s, key, &ref); rc != ERROR_SUCCESS) return rc;
    // Describing a key needs KEY_QUERY_VALUE on the handle.
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    DWORD keyCount = 0, keyLen = 0, valueCount = 0, valueNameLen = 0, valueLen = 0;
    Stmt keys(s.Db(), "SELECT name FROM reg_keys WHERE parent = ?1");
    keys.Bind(1, ref.id);
    while (keys.Step()) {
        ++keyCount;
        // Name lengths are UTF-16 units after conversion from the stored UTF-8, without the
        // terminator.
        keyLen = std::max<DWORD>(keyLen, Utf8ToUtf16(keys.Text(0)).size());
    }
    Stmt vals(s.Db(), "SELECT name, length(data) FROM reg_values WHERE key_id = ?1");
    vals.Bind(1, ref.id);
    while (vals.Step()) {
        ++valueCount;
        valueNameLen = std::max<DWORD>(valueNameLen, Utf8ToUtf16(vals.Text(0)).size());
        valueLen = std::max<DWORD>(valueLen, static_cast<DWORD>(vals.Int(1)));
    }
    // Both scans are checked only after they finish, so a failed scan returns before any output is
    // written.
    if (keys.Failed() || vals.Failed()) return s.Error(ERROR_CANTREAD);
    if (cls && clsSize && *clsSize > 0) cls[0] = 0;
    if (clsSize) *clsSize = 0;
    if (subKeys) *subKeys = keyCount;
    if (maxSubKeyLen) *maxSubKeyLen = keyLen;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = valueCount;
    if (maxValueNameLen) *maxValueNameLen = valueNameLen;
    if (maxValueLen) *maxValueLen = valueLen;
    if (securityDescriptor) *securityDescriptor = 0;
    if (lastWrite) {
        Stmt t(s.Db(), "SELECT last_write FROM reg_keys WHERE id = ?1");
        *lastWrite = ToFileTime(t.Bind(1, ref.id).Step() ? t.Int(0) : 0);
        if (t.Failed()) return s.Error(ERROR_CANTREAD);
    }
    return ERROR_SUCCESS;
}

// Sets the readable flag of the key found by the path. CheckOpen and RegDeleteKeyW refuse a key
// whose flag is 0.
PLATAPI LONG TrvRegSetKeyReadable(HKEY root, LPCWSTR subKey, BOOL readable) {
    Session s;
    KeyRef from, target;
    if (LONG rc = ResolveKeyHandle(s, root, &from); rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> names;
    if (LONG rc = SplitKeyPath(Wide(subKey), &names); rc != ERROR_SUCCESS) return rc;
    Transaction t(s);
    if (!t.Began()) return s.Error(ERROR_CANTWRITE);
    if (LONG rc = WalkKeyPath(s, from, names, &target); rc != ERROR_SUCCESS) return rc;
    Stmt up(s.Db(), "UPDATE reg_keys SET readable = ?1 WHERE id = ?2");
    if (!up.Bind(1, readable ? 1 : 0).Bind(2, target.id).Run()) return s.Error(ERROR_CANTWRITE);
    return t.Commit() ? ERROR_SUCCESS : s.Error(ERROR_CANTWRITE);
}
